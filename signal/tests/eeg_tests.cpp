// The EEG noise model: its constants, its filters and its alertness setting.
#include "signal_eeg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Scales the tolerance with the size of want, using fabs because some coefficients are negative. A
// want of 0 would demand equality.
void ExpectRelative(double got, double want, double rel, const char* what)
{
    EXPECT_NEAR(got, want, std::fabs(want) * rel) << what;
}

}  // namespace

TEST(BesselSection, HighPassRowsFromTheFormula)
{
    struct Row { double fc; const BiquadCoefficients* table; };
    for (Row r : {Row{10, &EegHighPass10Hz}, Row{8, &EegHighPass8Hz}}) {
        BiquadCoefficients c = BesselSectionHighPass(r.fc, 256);
        ExpectRelative(c.b0, r.table->b0, 1e-12, "B0");
        ExpectRelative(c.b1, r.table->b1, 1e-12, "B1");
        ExpectRelative(c.b2, r.table->b2, 1e-12, "B2");
        ExpectRelative(c.a1, r.table->a1, 1e-12, "A1");
        ExpectRelative(c.a2, r.table->a2, 1e-12, "A2");
        EXPECT_EQ(c.a0, 1.0);
        // Gain 0 at DC and 1 at the Nyquist frequency.
        EXPECT_NEAR(c.b0 + c.b1 + c.b2, 0.0, 1e-15);
        // At the Nyquist frequency z is -1, so the odd coefficients change sign; the 1 in the
        // denominator is a0.
        EXPECT_NEAR((c.b0 - c.b1 + c.b2) / (1 - c.a1 + c.a2), 1.0, 1e-12);
    }
    EXPECT_EQ(EegHighPass10Hz.b0, 0.8867304660275159);
    EXPECT_EQ(EegHighPass8Hz.a2, 0.8217252919046529);
}

TEST(EegNoiseModel, StartState)
{
    EegNoiseModel m;
    EXPECT_EQ(m.b, 1.0);
    EXPECT_EQ(m.g, 3.0);
    // The corner is (b + 8) · 6.283185306 = 56.5487 for b = 1, and its square is this b0. b1 is
    // twice that, and the a coefficients add up to the same sum as the b ones, which gives gain 1
    // at DC.
    ExpectRelative(m.lowPass.b0, 3197.7518247522794, 1e-13, "C0");
    ExpectRelative(m.lowPass.b1, 6395.503649504559, 1e-13, "C1");
    ExpectRelative(m.lowPass.b2, 3197.7518247522794, 1e-13, "C2");
    ExpectRelative(m.lowPass.a0, 282713.50255878107, 1e-13, "D0");
    ExpectRelative(m.lowPass.a1, -517892.49635049544, 1e-13, "D1");
    ExpectRelative(m.lowPass.a2, 247970.00109072347, 1e-13, "D2");
    EXPECT_EQ(m.highPass.a1, EegHighPass10Hz.a1);
}

TEST(EegNoiseModel, AlertnessSetting)
{
    EegNoiseModel m;
    EegNoiseModelSetAlertness(m, 1, 10);
    EXPECT_NEAR(m.b, 2.3333, 1e-4);
    // The expected g values follow 1 + 2 / b: 3 at the start with b = 1, 1.8571 for 2.3333 and
    // 1.1395 for 14.3333.
    EXPECT_NEAR(m.g, 1.8571, 1e-4);
    const double w1 = (m.b + 8) * 6.283185306;
    EXPECT_DOUBLE_EQ(m.lowPass.b0, w1 * w1);
    // 262144 is 4 · 256², from the sampling rate; the damping rises from 0.397222 here to
    // 0.8972222 at setting 10.
    EXPECT_NEAR(m.lowPass.a0, 262144 + 4 * 0.397222 * w1 * 256 + w1 * w1, 0.5);
    EXPECT_EQ(m.highPass.a1, EegHighPass8Hz.a1);
    // Set again on the same model: the result depends on the new setting and does not build on the
    // previous one.
    EegNoiseModelSetAlertness(m, 10, 10);
    EXPECT_NEAR(m.b, 14.3333, 1e-4);
    EXPECT_NEAR(m.g, 1.1395, 1e-4);
    const double w10 = 22.3333333333333 * 6.283185306;
    EXPECT_NEAR(m.lowPass.a0, 262144 + 4 * 0.8972222 * w10 * 256 + w10 * w10, 1.0);
}

TEST(EegNoiseModel, ChainFiltersAndShaper)
{
    // The shaper is the autoregressive recursion.
    Ar4State a;
    EXPECT_EQ(Ar4Shaper(a, 1.0), 1.0);
    EXPECT_EQ(Ar4Shaper(a, 0.0), 0.37);
    // The impulse response: the last output times 0.37 minus the one before times 0.24, here
    // 0.1369 - 0.24 = -0.1031.
    EXPECT_DOUBLE_EQ(Ar4Shaper(a, 0.0), 0.37 * 0.37 - 0.24);
    // A constant into the shaper settles at c / (1 - 0.37 + 0.24 + 0.18 + 0.25).
    Ar4State s;
    double q = 0;
    for (int i = 0; i < 500; ++i) q = Ar4Shaper(s, 1.3);
    // The divisor in the comment above adds up to 1.3, so an input of 1.3 settles at 1.
    EXPECT_NEAR(q, 1.3 / 1.3, 1e-12);

    // A constant draw (u - 0.5 constant) gives an EEG that decays to 0: the
    // high-pass blocks DC.
    EegNoiseModel m;
    double y = 0;
    for (int i = 0; i < 5000; ++i) y = EegNoiseModelStep(m, 0.9);
    EXPECT_NEAR(y, 0.0, 1e-9);

    // The low-pass alone passes a constant unchanged.
    BiquadState st;
    // Runs on a fresh state, so the history the model has built up plays no part.
    for (int i = 0; i < 5000; ++i) y = BiquadStep(m.lowPass, st, 2.5);
    EXPECT_NEAR(y, 2.5, 1e-9);
}

TEST(EegNoiseModel, NoiseRunsBoundedAndKeepsHistoriesAcrossChanges)
{
    EegNoiseModel m;
    unsigned x = 12345;
    double peak = 0, sumSq = 0;
    for (int i = 0; i < 20000; ++i) {
        if (i == 10000) EegNoiseModelSetAlertness(m, 5, 10);
        // A fixed sequence keeps the bounds below repeatable. The product wraps in unsigned
        // arithmetic, and the top 24 of 32 bits divided by 2^24 give a draw in [0, 1).
        x = x * 1664525u + 1013904223u;
        double y = EegNoiseModelStep(m, (x >> 8) / 16777216.0);
        ASSERT_TRUE(std::isfinite(y));
        peak = std::fmax(peak, std::fabs(y));
        sumSq += y * y;
        // Looks at the step just before the change, to show that the new coefficients take over
        // running histories and not zeros.
        if (i == 9999) {
            EXPECT_NE(m.y1, 0.0);
        }
    }
    // The mean square catches noise that dies out; the peak catches a filter that runs away or
    // jumps at the change.
    EXPECT_GT(sumSq / 20000, 1e-3);
    EXPECT_LT(peak, 20.0);
}
