// Filter designs, their running step and the analog prototype responses.
#include "signal_filters.h"
#include "signal_muscle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// Filter coefficients are checked in two ways: by evaluating their transfer function on the unit
// circle, and by running samples through the step functions until the start-up transient has died
// out. A step carries its history in a BiquadState, so each run begins with a fresh one. The
// analog responses are compared with complex arithmetic on a logarithmic grid whose index 256 is 1
// Hz, which is why several cases place their characteristic frequency there. The constant is a
// shortened 2π, so tolerances leave room for its error.
const double TwoPi = 6.283185306;

// Evaluates numerator over denominator at one frequency. a0 is part of the denominator, so the
// coefficients need not be normalised to a0 = 1, as those of BilinearBiquad are not.
std::complex<double> DigitalResponse(const BiquadCoefficients& c, double f, double fs)
{
    // At f = fs/2 the angle is -π and z1 is -1; at f = 0 it is 1. These are the two points where
    // the tests expect exact gains.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);  // z^-1
    return (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (c.a0 + c.a1 * z1 + c.a2 * z1 * z1);
}

// Peak absolute output over the last `tail` of n samples of sin(2π f k / fs).
double SteadySineAmplitude(const BiquadCoefficients& c, double f, double fs, int n, int tail)
{
    BiquadState s;
    double peak = 0;
    for (int k = 0; k < n; ++k) {
        double y = BiquadStep(c, s, std::sin(2.0 * M_PI * f * k / fs));
        // Only the tail counts, so the transient from the zero state is left out. The largest
        // sample can fall a little short of the true crest: 40 Hz at 256 per second visits 32
        // phases, so it may miss by up to π/32, a loss of about 0.5 %.
        if (k >= n - tail) peak = std::fmax(peak, std::fabs(y));
    }
    return peak;
}

}  // namespace

TEST(NotchBiquad, DesignAtFiftyHertz)
{
    BiquadCoefficients c = NotchBiquad(50, 2, 512);
    // The listed values obey a2 = 2·b0 - 1: 2 · 0.98787632 - 1 = 0.97575264, equal to the listed
    // a2 within the tolerance.
    EXPECT_NEAR(c.b0, 0.98787632, 5e-9);
    EXPECT_NEAR(c.b2, 0.98787632, 5e-9);
    EXPECT_NEAR(c.b1, -1.61534536, 5e-9);
    EXPECT_NEAR(c.a1, -1.61534536, 5e-9);
    EXPECT_NEAR(c.a2, 0.97575265, 5e-9);
    EXPECT_EQ(c.a0, 1.0);
    // With b1 equal to a1, b0 equal to b2 and a2 = 2·b0 - 1, numerator and denominator agree at z
    // = 1 and z = -1, so the gain is 1 at zero and at half the sampling frequency.
    EXPECT_EQ(c.b1, c.a1);
}

TEST(NotchBiquad, RemovesMainsAndPassesOtherFrequencies)
{
    BiquadCoefficients c = NotchBiquad(50, 2, 512);
    BiquadState s;
    double peak = 0;
    for (int k = 0; k < 6000; ++k) {
        double y = NotchBiquadStep(c, s, MainsHum(k));
        // The transient shrinks by about sqrt(a2) = 0.988 per sample, so after 5000 samples
        // nothing of it is left and the peak measures the steady remainder alone.
        if (k >= 5000) peak = std::fmax(peak, std::fabs(y));
    }
    EXPECT_LT(peak, 1e-3);  // of an amplitude of 500
    EXPECT_NEAR(std::abs(DigitalResponse(c, 10, 512)), 1.0, 1e-3);
    EXPECT_NEAR(std::abs(DigitalResponse(c, 150, 512)), 1.0, 1e-3);
}

TEST(NotchBiquad, ZeroBandwidthIsTheIdentity)
{
    // Zero bandwidth puts the poles on the unit circle, exactly on the zeros, so they cancel and
    // the output is the input. Rounding errors then no longer decay, hence a small tolerance over
    // the 2000 steps instead of equality.
    BiquadCoefficients c = NotchBiquad(50, 0, 512);
    EXPECT_EQ(c.a2, 1.0);
    EXPECT_EQ(c.b0, 1.0);
    BiquadState s;
    for (int k = 0; k < 2000; ++k) {
        double x = std::sin(0.37 * k) + 0.5 * std::cos(2.1 * k) + MainsHum(k) / 500;
        ASSERT_NEAR(NotchBiquadStep(c, s, x), x, 1e-9) << k;
    }
}

// The tolerance is the amplitude times 1e-7 rad per second times the elapsed seconds. At k =
// 1000000, about 1953 s, it reaches roughly 0.098, while for the first samples it stays near 1e-9.
TEST(MainsHum, FiftyHertzAtSampleTime)
{
    // 314.1592653 for 100π: the phase error grows by about 6e-8 rad per second.
    for (int64_t k : {0, 1, 3, 100, 511, 1000000})
        EXPECT_NEAR(MainsHum(k), 500 * std::sin(2 * M_PI * 50 * k / 512.0), 1e-9 + 500 * 1e-7 * k / 512)
            << k;
    // The cases above rely on the defaults, amplitude 500 and 512 samples per second. Here both
    // are given: the phase is 0.942 rad and the value about 1.618.
    EXPECT_NEAR(MainsHum(3, 2.0, 1000), 2 * std::sin(2 * M_PI * 50 * 3 / 1000.0), 1e-9);
}

// The sum of the coefficients is the polynomial at z = 1, zero frequency, and the alternating sum
// is its value at z = -1, half the sampling frequency.
TEST(BilinearBiquad, PassBandGainsAreExact)
{
    struct Case { double wn, zeta, fs; };
    // The cases mix under-damped, critical and over-damped sections, with natural frequencies from
    // 0.01 Hz to 100 Hz, the latter close to the limit of 128 Hz.
    const Case cases[] = {{TwoPi * 1, 0.7, 256}, {TwoPi * 100, 0.05, 256}, {TwoPi * 3, 1.5, 1024},
                          {TwoPi * 30, 0.3, 200}, {TwoPi * 0.01, 1.0, 256}};
    for (const Case& k : cases) {
        BiquadCoefficients lp = BilinearBiquad(FormLowPass, k.wn, k.zeta, k.fs);
        // Exact up to the rounding of the denominator's sum (K² against ωn²).
        const double tol = 1e-15 * k.fs * k.fs * 4 / (k.wn * k.wn) + 1e-15;
        EXPECT_NEAR((lp.b0 + lp.b1 + lp.b2) / (lp.a0 + lp.a1 + lp.a2), 1.0, tol) << k.wn;
        BiquadCoefficients hp = BilinearBiquad(FormHighPass, k.wn, k.zeta, k.fs);
        EXPECT_DOUBLE_EQ((hp.b0 - hp.b1 + hp.b2) / (hp.a0 - hp.a1 + hp.a2), 1.0) << k.wn;
        EXPECT_EQ(hp.b0 + hp.b1 + hp.b2, 0.0);
        BiquadCoefficients bp = BilinearBiquad(FormBandPass, k.wn, k.zeta, k.fs);
        // Both sums being 0 forces b1 = 0 and b2 = -b0, so a band-pass blocks both ends of the
        // frequency range.
        EXPECT_EQ(bp.b0 + bp.b1 + bp.b2, 0.0);
        EXPECT_EQ(bp.b0 - bp.b1 + bp.b2, 0.0);
        EXPECT_GT(lp.a0, 0.0);
    }
    // The constants at 256 samples per second.
    BiquadCoefficients hp = BilinearBiquad(FormHighPass, 10, 0.5, 256);
    // K = 2·256 = 512 and K² = 262144. The denominator starts with K² + 2Kζωn + ωn² = 262144 +
    // 5120 + 100 = 267364, with ωn = 10 entering as given.
    EXPECT_EQ(hp.b0, 262144.0);
    EXPECT_EQ(hp.b1, -524288.0);
    EXPECT_EQ(hp.a1, 200.0 - 524288.0);
    EXPECT_EQ(hp.a0, 262144.0 + 1024 * 0.5 * 10 + 100);
}

TEST(BilinearBiquad, RunningSections)
{
    // Low-pass step input settles at 1.
    BiquadCoefficients lp = BilinearBiquad(FormLowPass, TwoPi * 1, 0.7, 256);
    BiquadState s;
    double y = 0;
    for (int k = 0; k < 4000; ++k) y = BiquadStep(lp, s, 1.0);
    EXPECT_NEAR(y, 1.0, 1e-9);

    // High-pass: a constant decays to 0, the alternating sequence keeps amplitude 1.
    BiquadCoefficients hp = BilinearBiquad(FormHighPass, TwoPi * 5, 0.4, 256);
    BiquadState h;
    for (int k = 0; k < 4000; ++k) y = BiquadStep(hp, h, 1.0);
    EXPECT_NEAR(y, 0.0, 1e-9);
    // A separate state keeps the remains of the constant input out of this run.
    BiquadState a;
    for (int k = 0; k < 4000; ++k) y = BiquadStep(hp, a, (k & 1) ? -1.0 : 1.0);
    // The alternating input is half the sampling frequency, where the gain is 1. The absolute
    // value is taken because the sign depends on the parity of the last index.
    EXPECT_NEAR(std::fabs(y), 1.0, 1e-9);

    // Prewarped band-stop at 10 Hz removes exactly 10 Hz.
    BiquadCoefficients bs = BilinearBiquad(FormBandStop, TwoPi * 10, 0.3, 256);
    // Without prewarping the null would sit at (256/π)·atan(62.83/512), about 9.95 Hz, and 10 Hz
    // would leak through.
    EXPECT_LT(std::abs(DigitalResponse(bs, 10, 256)), 1e-8);
    EXPECT_LT(SteadySineAmplitude(bs, 10, 256, 8000, 1000), 1e-6);
    EXPECT_GT(SteadySineAmplitude(bs, 40, 256, 8000, 1000), 0.95);
}

TEST(FirstOrderBilinear, PrewarpedLowPassIsThreeDecibelsDownAtCutOff)
{
    // The second argument is a time constant τ = 1/(2π · 10), not a frequency. A first-order
    // section leaves b2 and a2 at 0, so the same biquad step can run it.
    BiquadCoefficients c = FirstOrderBilinear(FormLowPass, 1.0 / (TwoPi * 10), 256, true);
    EXPECT_EQ(c.b2, 0.0);
    EXPECT_EQ(c.a2, 0.0);
    EXPECT_NEAR(20 * std::log10(std::abs(DigitalResponse(c, 10, 256))), -3.0103, 1e-4);
    EXPECT_DOUBLE_EQ((c.b0 + c.b1) / (c.a0 + c.a1), 1.0);

    // Without prewarping the digital cut-off is lower than 10 Hz.
    BiquadCoefficients u = FirstOrderBilinear(FormLowPass, 1.0 / (TwoPi * 100), 1024, false);
    // Without prewarping b0 is the sample period over τ: 628.3/1024, about 0.614.
    EXPECT_DOUBLE_EQ(u.b0, (1.0 / 1024) / (1.0 / (TwoPi * 100)));

    BiquadCoefficients hp = FirstOrderBilinear(FormHighPass, 0.1, 256, true);
    EXPECT_EQ(hp.b0, 2.0);
    EXPECT_EQ(hp.b1, -2.0);
    // At 128 Hz z is -1 and the numerator is 2 + 2 = 4, so a gain of 1 requires a0 - a1 = 4
    // whatever τ is.
    EXPECT_NEAR(std::abs(DigitalResponse(hp, 128, 256)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(DigitalResponse(hp, 0, 256)), 0.0, 1e-15);
}

TEST(SectionImpulseResponse, FirstOrderLowPassFromRest)
{
    BiquadCoefficients c = FirstOrderBilinear(FormLowPass, 1.0, 256, true);
    // The call is given no length, so the buffer must have room for the 512 values read below.
    double h[512];
    SectionImpulseResponse(c, 256, h);
    // The impulse arrives at index 1 with height fs, so its area is 1. Index 0 therefore still
    // shows the section at rest.
    EXPECT_EQ(h[0], 0.0);
    EXPECT_NEAR(h[1], 0.499, 1e-3);
    // The second value adds the b1 term to the decayed first one: 0.499 + 0.499 · 0.9961 = 0.996.
    // From index 3 on no input term is left and only the pole's ratio r acts.
    EXPECT_NEAR(h[2], 0.996, 1e-3);
    const double r = -c.a1 / c.a0;
    EXPECT_NEAR(r, 0.9961, 1e-4);
    for (int k = 3; k < 512; ++k) EXPECT_NEAR(h[k], h[k - 1] * r, 1e-12) << k;

    // A second-order section gives the same as the running step fed fs at index 1.
    BiquadCoefficients lp = BilinearBiquad(FormLowPass, TwoPi * 4, 0.2, 256);
    SectionImpulseResponse(lp, 256, h);
    BiquadState s;
    for (int k = 0; k < 512; ++k)
        EXPECT_NEAR(h[k], BiquadStep(lp, s, k == 1 ? 256.0 : 0.0), 1e-9) << k;
}

TEST(LogFrequencyGrid, FourDecadesFromOneHundredthHertz)
{
    EXPECT_DOUBLE_EQ(LogFrequencyGrid(0), 0.01);
    // The grid has 128 points per decade, f = 10^(j/128 - 2). Equality is demanded here because
    // the analog tests use index 256 as exactly 1 Hz. The last point, 98.2 Hz, stops one step
    // short of 100.
    EXPECT_EQ(LogFrequencyGrid(256), 1.0);
    EXPECT_NEAR(LogFrequencyGrid(511), 98.2, 0.05);
    EXPECT_NEAR(LogFrequencyGrid(128), 0.1, 1e-15);
}

TEST(LogFrequencyGrid, OtherPointCountsSpanTheSameDecades)
{
    EXPECT_DOUBLE_EQ(LogFrequencyGrid(0, 4096), 0.01);
    EXPECT_EQ(LogFrequencyGrid(2048, 4096), 1.0);
    // The points per decade are a quarter of the count, 1024 here, so the last point moves up to
    // about 99.8 Hz. The loop below shows that the default count is 512.
    EXPECT_DOUBLE_EQ(LogFrequencyGrid(4095, 4096), std::pow(10.0, 4095.0 / 1024.0 - 2.0));
    for (int j : {1, 100, 333, 511})
        EXPECT_EQ(LogFrequencyGrid(j, 512), LogFrequencyGrid(j));
}

// The low-pass form from a = ωc·T: the muscle program's constants, unit
// gain at zero frequency, and the prototype 3/(p² + 3p + 3) at the digital
// frequency onto which the bilinear transform maps ωc.
TEST(BesselSectionLowPass, ConstantsUnitDcGainAndPrototypeAtTheCutOff)
{
    const BiquadCoefficients m = BesselSectionLowPass(0.0628);
    // With k = 2/a = 31.847 the denominator is k² + 3k + 3, 6 - 2k², k² - 3k + 3. Its sum is 12
    // for every a, equal to 3 + 6 + 3, which gives the unit gain at zero frequency.
    EXPECT_DOUBLE_EQ(m.a0, 1112.781329871394);
    EXPECT_DOUBLE_EQ(m.a1, -2022.4798571950173);
    EXPECT_DOUBLE_EQ(m.a2, 921.6985273236234);
    EXPECT_EQ(m.b0, 3.0);
    EXPECT_EQ(m.b1, 6.0);
    EXPECT_EQ(m.b2, 3.0);

    for (double a : {0.0628, 0.5 * 62.83185306, 0.125 * 6.283185306, 0.01}) {
        SCOPED_TRACE(a);
        const BiquadCoefficients c = BesselSectionLowPass(a);
        BiquadState s;
        double y = 0;
        for (int k = 0; k < 20000; ++k) y = BiquadStep(c, s, 1.0);
        EXPECT_NEAR(y, 1.0, 1e-9);
        const double fs = 256.0;
        // The arctangent keeps this below fs/2 even for a large a: a = 31.4 gives about 122.8 Hz
        // of the possible 128. The choice of fs does not matter, since the filter depends on a
        // alone and fs cancels in the response.
        const double fd = fs * std::atan(a / 2.0) / M_PI;   // (2/T)·atan(ωc T/2) in Hz
        const std::complex<double> h = DigitalResponse(c, fd, fs);
        // At the cut-off p = i, so p² + 3p + 3 = 2 + 3i and the magnitude is 3/√13, about 0.832.
        const std::complex<double> expected = 3.0 / std::complex<double>(2.0, 3.0);
        EXPECT_NEAR(std::abs(h - expected), 0.0, 1e-9);
    }
}

TEST(ActiveForceParabola, PeakAtTheOptimalLengthZerosAtHalfAndThreeHalves)
{
    const ParabolaCoefficients q = ActiveForceParabola(1.2, 30.0);
    // For peak p at length L0 the coefficients are c = -4p/L0², b = 8p/L0 and a = -3p. Here that
    // is -4.8/900, 9.6/30 and -3.6, and at L = 30 the terms add up to -4.8 + 9.6 - 3.6 = 1.2.
    EXPECT_DOUBLE_EQ(q.c, -0.005333333333333333);
    EXPECT_DOUBLE_EQ(q.b, 0.32);
    EXPECT_DOUBLE_EQ(q.a, -3.5999999999999996);
    for (double p : {1.2, 0.03, 0.9}) {
        const ParabolaCoefficients r = ActiveForceParabola(p, 30.0);
        // Mind the order: c belongs to L² and a is the constant term.
        auto at = [&](double L) { return r.c * L * L + r.b * L + r.a; };
        EXPECT_NEAR(at(30.0), p, 1e-12);
        EXPECT_NEAR(at(15.0), 0.0, 1e-12);
        EXPECT_NEAR(at(45.0), 0.0, 1e-12);
        EXPECT_LT(at(29.0), p);
        EXPECT_LT(at(31.0), p);
    }
}

TEST(AnalogSecondOrderResponse, MatchesThePrototypesEverywhere)
{
    std::vector<double> f(LogGridPoints), gain(LogGridPoints), phase(LogGridPoints);
    for (int j = 0; j < LogGridPoints; ++j) f[j] = LogFrequencyGrid(j);
    const double wn = TwoPi * 2.5, zeta = 0.35;
    for (int form : {FormLowPass, FormHighPass, FormBandPass, FormBandStop}) {
        // The last argument receives the poles and zeros; a null pointer leaves them out.
        AnalogSecondOrderResponse(form, wn, zeta, f.data(), LogGridPoints, gain.data(),
                                  phase.data(), nullptr);
        for (int j = 0; j < LogGridPoints; ++j) {
            const std::complex<double> s(0, f[j] * 2 * 3.141592653);
            const std::complex<double> den = s * s + 2 * zeta * wn * s + wn * wn;
            // The four forms share one denominator, so only the numerator is replaced; low-pass is
            // the starting value.
            std::complex<double> num = wn * wn;
            if (form == FormHighPass) num = s * s;
            if (form == FormBandPass) num = 2 * zeta * wn * s;
            if (form == FormBandStop) num = s * s + wn * wn;
            const std::complex<double> H = num / den;
            EXPECT_NEAR(gain[j], 20 * std::log10(std::abs(H)), 1e-9) << form << " " << j;
            EXPECT_NEAR(phase[j], std::arg(H), 1e-8) << form << " " << j;
        }
    }
    // The notch point itself is finite and deep; its phase turns from - to +.
    AnalogSecondOrderResponse(FormBandStop, TwoPi * 1, 0.5, f.data(), LogGridPoints, gain.data(),
                              phase.data(), nullptr);
    // Index 256 is the notch itself, where the numerator vanishes and a plain logarithm could give
    // minus infinity. The gain has to remain a finite number that can be plotted.
    EXPECT_TRUE(std::isfinite(gain[256]));
    EXPECT_LT(gain[256], -50);
    EXPECT_LT(phase[255], 0.0);
    EXPECT_GT(phase[257], 0.0);
    EXPECT_NEAR(phase[0], 0.0, 0.02);
    EXPECT_NEAR(phase[511], 0.0, 0.02);

    // Low-pass at ωn: -20 log10(2ζ) dB and -π/2.
    AnalogSecondOrderResponse(FormLowPass, TwoPi * 1, 0.25, f.data(), LogGridPoints, gain.data(),
                              phase.data(), nullptr);
    // With ζ = 0.25 the response at ωn is 1/(2ζi) = -2i, a resonance of +6.02 dB.
    EXPECT_NEAR(gain[256], -20 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(phase[256], -M_PI / 2, 1e-8);
}

TEST(AnalogSecondOrderResponse, FirstOrderPrototypes)
{
    std::vector<double> f(LogGridPoints), gain(LogGridPoints), phase(LogGridPoints);
    for (int j = 0; j < LogGridPoints; ++j) f[j] = LogFrequencyGrid(j);
    // This time constant puts the corner at 1 Hz, index 256, where both forms are 3.01 dB down and
    // turned by 45 degrees.
    const double tau = 1.0 / (TwoPi * 1);
    PrototypePolesZeros pz;
    AnalogSecondOrderResponse(FormLowPass, tau, f.data(), LogGridPoints, gain.data(), phase.data(), &pz);
    EXPECT_NEAR(gain[256], -3.0103, 1e-4);
    EXPECT_NEAR(phase[256], -M_PI / 4, 1e-8);
    EXPECT_EQ(pz.poleCount, 1);
    EXPECT_DOUBLE_EQ(pz.poleRe[0], -1.0 / tau);
    EXPECT_EQ(pz.zeroCount, 0);
    // The same pz is passed again, so the zero count must be overwritten: it was 0 for the
    // low-pass and becomes 1.
    AnalogSecondOrderResponse(FormHighPass, tau, f.data(), LogGridPoints, gain.data(), phase.data(), &pz);
    EXPECT_NEAR(gain[256], -3.0103, 1e-4);
    EXPECT_NEAR(phase[256], M_PI / 4, 1e-8);
    EXPECT_NEAR(gain[0], 20 * std::log10(0.01 / std::sqrt(1.0001)), 1e-6);
    EXPECT_EQ(pz.zeroCount, 1);
}

TEST(AnalogSecondOrderResponse, PolesForAllDampings)
{
    // Under-damped: the complex pair.
    PrototypePolesZeros pz = SecondOrderPolesZeros(FormLowPass, 10, 0.6);
    EXPECT_EQ(pz.poleCount, 2);
    // The pair is -ζωn ± iωn√(1 - ζ²) = -6 ± 8i, with the positive imaginary part first.
    EXPECT_DOUBLE_EQ(pz.poleRe[0], -6.0);
    EXPECT_DOUBLE_EQ(pz.poleIm[0], 8.0);
    EXPECT_DOUBLE_EQ(pz.poleIm[1], -8.0);
    EXPECT_EQ(pz.zeroCount, 0);

    // Over-damped: two real poles, no NaN.
    pz = SecondOrderPolesZeros(FormLowPass, 100, 5);
    // Above ζ = 1 the root is taken of ζ² - 1: -500 ± 489.90. The slower pole, nearer to zero,
    // comes first, an order the band-stop case also checks.
    EXPECT_NEAR(pz.poleRe[0], -10.10, 5e-3);
    EXPECT_NEAR(pz.poleRe[1], -989.90, 5e-3);
    EXPECT_EQ(pz.poleIm[0], 0.0);
    EXPECT_EQ(pz.poleIm[1], 0.0);
    pz = SecondOrderPolesZeros(FormBandStop, TwoPi * 10, 1.5);
    EXPECT_LT(pz.poleRe[0], 0.0);
    EXPECT_LT(pz.poleRe[1], pz.poleRe[0]);
    // The product of the poles is ωn² for any damping, which tests both together without listing
    // them.
    EXPECT_NEAR(pz.poleRe[0] * pz.poleRe[1], TwoPi * 10 * TwoPi * 10, 1e-6);
    EXPECT_EQ(pz.zeroCount, 2);
    EXPECT_DOUBLE_EQ(pz.zeroIm[0], TwoPi * 10);
    EXPECT_DOUBLE_EQ(pz.zeroIm[1], -TwoPi * 10);

    // Critically damped: a double real pole.
    pz = SecondOrderPolesZeros(FormHighPass, 7, 1.0);
    EXPECT_DOUBLE_EQ(pz.poleRe[0], -7.0);
    EXPECT_EQ(pz.poleIm[0], 0.0);
    EXPECT_EQ(pz.zeroCount, 2);
    // The zeros follow the numerators: none for low-pass, one for band-pass, two for high-pass and
    // an imaginary pair at ±ωn for band-stop.
    EXPECT_EQ(SecondOrderPolesZeros(FormBandPass, 7, 0.5).zeroCount, 1);
}
