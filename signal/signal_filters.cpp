/*
 * Turns analog filter parameters into digital coefficients, runs the sections sample by sample and
 * evaluates the analog prototypes for plotting. A design function returns a BiquadCoefficients,
 * which a step function applies together with a BiquadState that belongs to one signal. The choice
 * of step matters: BiquadStep divides by a0, while NotchBiquadStep expects that division to have
 * been done already. The response functions work on the analog parameters alone and do not use the
 * digital coefficients.
 */
#include "signal_filters.h"

#include <cmath>

namespace {
constexpr double Pi = 3.141592653;
constexpr double HalfPi = 1.5707963265;
}

BiquadCoefficients BilinearBiquad(int form, double wn, double zeta, double fs)
{
    const double K = 2.0 * fs;
    BiquadCoefficients c;
    if (form == FormBandStop) {
        // Prewarping offsets the frequency compression of the bilinear transform, so the digital
        // notch falls exactly on wn. The tangent grows without limit as wn nears π·fs.
        const double wp = K * std::tan(wn * (1.0 / fs) * 0.5);
        c.b0 = K * K + wp * wp;
        c.b1 = 2.0 * wp * wp - 2.0 * K * K;
        c.b2 = K * K + wp * wp;
        c.a0 = K * K + 2.0 * zeta * wp * K + wp * wp;
        c.a1 = 2.0 * wp * wp - 2.0 * K * K;
        c.a2 = K * K - 2.0 * zeta * wp * K + wp * wp;
        return c;
    }
    // The three remaining forms share this denominator and differ only in the numerator. For the
    // low-pass both coefficient sums are 4·wn², which gives a gain of 1 at zero frequency.
    c.a0 = K * K + 2.0 * zeta * wn * K + wn * wn;
    c.a1 = 2.0 * wn * wn - 2.0 * K * K;
    c.a2 = K * K - 2.0 * zeta * wn * K + wn * wn;
    switch (form) {
    case FormHighPass:
        c.b0 = K * K;
        c.b1 = -2.0 * K * K;
        c.b2 = K * K;
        break;
    case FormBandPass:
        c.b0 = 2.0 * zeta * wn * K;
        c.b1 = 0.0;
        c.b2 = -2.0 * zeta * wn * K;
        break;
    default:  // low-pass
        c.b0 = wn * wn;
        c.b1 = 2.0 * wn * wn;
        c.b2 = wn * wn;
        break;
    }
    return c;
}

BiquadCoefficients FirstOrderBilinear(int form, double tau, double fs, bool prewarped)
{
    const double T = 1.0 / fs;
    // Both branches yield the cut-off times T, the first one prewarped. For small T / tau they
    // nearly agree, since tan(x) is close to x.
    const double a = prewarped ? 2.0 * std::tan((1.0 / tau) * T * 0.5) : T / tau;
    BiquadCoefficients c;
    if (form == FormHighPass) {
        c.b0 = 2.0;
        c.b1 = -2.0;
    } else {
        c.b0 = a;
        c.b1 = a;
    }
    c.b2 = 0.0;
    c.a0 = a + 2.0;
    c.a1 = a - 2.0;
    c.a2 = 0.0;
    return c;
}

double BiquadStep(const BiquadCoefficients& c, BiquadState& s, double x)
{
    // The output is formed before the histories shift, and x2 and y2 are filled before x1 and y1
    // are replaced; otherwise a delayed sample would be lost.
    const double y = (c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2) / c.a0;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

double LogFrequencyGrid(int j, int points)
{
    // With 512 points, j = 0 gives 0.01 Hz and j = 256 gives 1 Hz. The last point, j = 511, stays
    // just below 100 Hz.
    return std::pow(10.0, j * (1.0 / points) * 4 - 2);
}

PrototypePolesZeros SecondOrderPolesZeros(int form, double wn, double zeta)
{
    PrototypePolesZeros pz;
    pz.poleCount = 2;
    const double re = -zeta * wn;
    if (zeta <= 1.0) {
        const double im = wn * std::sqrt(1.0 - zeta * zeta);
        pz.poleRe[0] = re;
        pz.poleIm[0] = im;
        pz.poleRe[1] = re;
        pz.poleIm[1] = -im;
    } else {
        // Overdamped: two real poles.
        const double spread = wn * std::sqrt(zeta * zeta - 1.0);
        pz.poleRe[0] = re + spread;
        pz.poleRe[1] = re - spread;
    }
    switch (form) {
    case FormHighPass:
        pz.zeroCount = 2;  // double zero at the origin
        break;
    case FormBandPass:
        // The zero lies at the origin, which the zero-initialised arrays already describe.
        pz.zeroCount = 1;
        break;
    case FormBandStop:
        pz.zeroCount = 2;
        pz.zeroIm[0] = wn;
        pz.zeroIm[1] = -wn;
        break;
    default:
        pz.zeroCount = 0;
        break;
    }
    return pz;
}

void AnalogSecondOrderResponse(int form, double wn, double zeta, const double* freqHz, int count,
                               double* gainDb, double* phase, PrototypePolesZeros* pz)
{
    for (int j = 0; j < count; ++j) {
        const double w = freqHz[j] * 2 * Pi;
        // The denominator at jw is -d + jq. Using atan2 with both signs reversed, plus a fixed
        // offset per form, keeps the phase continuous through resonance: at w = wn the low-pass
        // gives -π/2, the high-pass +π/2 and the band-pass 0.
        const double d = w * w - wn * wn;
        const double q = 2.0 * zeta * wn * w;
        const double D = std::sqrt(d * d + q * q);
        switch (form) {
        case FormHighPass:
            gainDb[j] = 20.0 * std::log10(w * w / D);
            phase[j] = -std::atan2(-q, d);
            break;
        case FormBandPass:
            gainDb[j] = 20.0 * std::log10(q / D);
            phase[j] = -HalfPi - std::atan2(-q, d);
            break;
        case FormBandStop: {
            double m = std::fabs(wn * wn - w * w);
            double e = wn * wn - w * w;
            // Close to wn the numerator vanishes, so a small positive value replaces it to keep
            // the logarithm and the quotient finite.
            if (m < 5e-6) {
                m = 0.005;
                e = 0.005;
            }
            gainDb[j] = 20.0 * std::log10(m / D);
            phase[j] = -std::atan(q / e);
            break;
        }
        default:
            gainDb[j] = 20.0 * std::log10(wn * wn / D);
            phase[j] = -Pi - std::atan2(-q, d);
            break;
        }
    }
    if (pz)
        *pz = SecondOrderPolesZeros(form, wn, zeta);
}

void AnalogSecondOrderResponse(int form, double tau, const double* freqHz, int count,
                               double* gainDb, double* phase, PrototypePolesZeros* pz)
{
    const double wc = 1.0 / tau;
    for (int j = 0; j < count; ++j) {
        const double w = freqHz[j] * 2 * Pi;
        if (form == FormHighPass) {
            gainDb[j] = 20.0 * std::log10(w / std::sqrt(w * w + wc * wc));
            phase[j] = std::atan2(wc, w);
        } else {
            gainDb[j] = 20.0 * std::log10(wc / std::sqrt(w * w + wc * wc));
            phase[j] = std::atan2(-w, wc);
        }
    }
    // The whole structure is reset first, so entries left by an earlier second-order result do not
    // remain.
    if (pz) {
        *pz = PrototypePolesZeros{};
        pz->poleCount = 1;
        pz->poleRe[0] = -1.0 / tau;
        pz->zeroCount = form == FormHighPass ? 1 : 0;
    }
}

void SectionImpulseResponse(const BiquadCoefficients& c, double fs, double h[512])
{
    h[0] = 0.0;
    // An input of height fs lasting 1/fs has unit area. The numerator acts at indices 1 to 3 only;
    // from index 4 the response is pure feedback.
    h[1] = fs * c.b0 / c.a0;
    h[2] = (fs * c.b1 - c.a1 * h[1]) / c.a0;
    h[3] = (fs * c.b2 - c.a1 * h[2] - c.a2 * h[1]) / c.a0;
    for (int k = 4; k < 512; ++k)
        h[k] = (-c.a1 * h[k - 1] - c.a2 * h[k - 2]) / c.a0;
}

double MainsHum(int64_t k, double amplitude, double fs)
{
    return amplitude * std::sin(static_cast<double>(k) * (1.0 / fs) * 314.1592653);
}

BiquadCoefficients NotchBiquad(double f0, double bw, double fs)
{
    const double w0 = 6.283185306 * f0 / fs;
    const double k = std::tan(6.283185306 * 0.5 * bw / fs);
    BiquadCoefficients c;
    c.a0 = 1.0;
    c.a2 = (1.0 - k) / (1.0 + k);
    c.a1 = -2.0 * std::cos(w0) / (1.0 + k);
    // Because b1 equals a1 and b0 equals 1 / (1 + k), the numerator is b0·(1 - 2cos(w0)z^-1 +
    // z^-2). Its zeros lie on the unit circle at w0, so f0 is removed completely, while the gain
    // at zero frequency is 1.
    c.b1 = c.a1;
    c.b0 = (1.0 + c.a2) / 2.0;
    c.b2 = c.b0;
    return c;
}

double NotchBiquadStep(const BiquadCoefficients& c, BiquadState& s, double x)
{
    // There is no division by a0 here, so coefficients with any other a0 than 1 belong in
    // BiquadStep.
    const double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

BiquadCoefficients BesselSectionHighPass(double fc, double fs)
{
    const double h = 6.283185306 * fc / fs;
    // Dividing every coefficient by this value gives a0 = 1. The numerator sums to zero, which
    // blocks a constant input.
    const double a0 = 4.0 + 2.0 * h + h * h / 3.0;
    BiquadCoefficients c;
    c.b0 = 4.0 / a0;
    c.b1 = -8.0 / a0;
    c.b2 = 4.0 / a0;
    c.a0 = 1.0;
    c.a1 = (2.0 * h * h / 3.0 - 8.0) / a0;
    c.a2 = (4.0 - 2.0 * h + h * h / 3.0) / a0;
    return c;
}

BiquadCoefficients BesselSectionLowPass(double a)
{
    BiquadCoefficients c;
    c.b0 = 3.0;
    c.b1 = 6.0;
    c.b2 = 3.0;
    // For a = 1 the denominator is 13, -2, 1, whose sum of 12 matches the numerator's. The value a
    // must not be zero.
    c.a0 = 4.0 / (a * a) + 6.0 / a + 3.0;
    c.a1 = 6.0 - 8.0 / (a * a);
    c.a2 = 4.0 / (a * a) - 6.0 / a + 3.0;
    return c;
}
