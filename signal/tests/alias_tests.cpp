// Anti-aliasing and reconstruction filters: coefficients, running filters
// and gain curves, including the start without settings (fn = 0) and zero
// damping.
#include "signal_alias.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

TEST(AntiAliasLowPass, GainCurveAndCoefficients)
{
    BiquadCoefficients c;
    std::vector<double> g(AliasCurvePoints);
    AntiAliasLowPass(10, 0.1, c, g.data());
    EXPECT_EQ(g[0], 1.0);
    EXPECT_NEAR(g[20], 5.0, 1e-9);
    EXPECT_NEAR(g[2047], 0.0000955, 5e-7);

    AntiAliasLowPass(100, 1, c, g.data());
    EXPECT_NEAR(c.a0, 7162680.88, 0.01);
    EXPECT_EQ(c.b0 + c.b1 + c.b2, c.a0 + c.a1 + c.a2);  // DC gain exactly 1
    BiquadState s;
    double y = 0;
    for (int i = 0; i < 5000; ++i) y = BiquadStep(c, s, 1.0);
    EXPECT_NEAR(y, 1.0, 1e-9);
}

TEST(AntiAliasLowPass, MissingSettingsAndZeroDampingGiveFiniteCurves)
{
    BiquadCoefficients c;
    std::vector<double> g(AliasCurvePoints);
    AntiAliasLowPass(0, 0, c, g.data());  // the defaults of a start without settings file
    for (int i = 0; i < AliasCurvePoints; ++i) ASSERT_EQ(g[i], 0.0) << i;
    EXPECT_EQ(c.b0, 0.0);
    BiquadState s;
    EXPECT_EQ(BiquadStep(c, s, 1.0), 0.0);

    AntiAliasLowPass(10, 0, c, g.data());  // undamped: the point at fn has no denominator
    for (int i = 0; i < AliasCurvePoints; ++i) ASSERT_TRUE(std::isfinite(g[i])) << i;
    EXPECT_EQ(g[20], 1e6);
    EXPECT_NEAR(g[10], 1.0 / (1 - 0.25), 1e-9);  // other points unchanged
}

TEST(ReconstructionLowPass8, CoefficientsAndRunningFilter)
{
    Reconstruction8Coefficients c;
    std::vector<double> g(AliasCurvePoints);
    ReconstructionLowPass8(128, c, g.data());
    EXPECT_EQ(c.G, 0.002876332);
    EXPECT_EQ(c.b[0], 1.26997150832);
    EXPECT_EQ(c.b[4], 42.4399025785);
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(c.b[k], c.b[8 - k]);
    EXPECT_EQ(c.a[0], 1.0);
    EXPECT_EQ(c.a[4], 46.23278032338);
    EXPECT_EQ(c.a[8], 0.537410118753);

    // A constant 1 settles at the DC gain 0.98856.
    Reconstruction8State s;
    double y = 0;
    for (int i = 0; i < 20000; ++i) y = ReconstructionLowPass8Step(c, s, 1.0);
    EXPECT_NEAR(y, 0.98856, 1e-5);

    // The running filter is the digital image: 3 dB down near 0.061 of its
    // rate, at least 50 dB down from 0.067 on.
    auto H = [&](double f) {  // f as a fraction of the running rate
        const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f);
        std::complex<double> num = 0, den = 0, p = 1;
        for (int k = 0; k <= 8; ++k, p *= z1) {
            num += c.b[k] * p;
            den += c.a[k] * p;
        }
        return std::abs(c.G * num / den);
    };
    double ripple = 0;
    for (double f = 0; f <= 0.059; f += 0.0005)
        ripple = std::fmax(ripple, std::fabs(20 * std::log10(H(f) / H(0))));
    EXPECT_LT(ripple, 0.101);  // "within 0.1 dB", to the constants' rounding
    double f3 = 0;
    while (20 * std::log10(H(f3) / H(0)) > -3.0) f3 += 0.0001;
    EXPECT_NEAR(f3, 0.061, 0.001);
    for (double f = 0.067; f < 0.5; f += 0.001) EXPECT_LT(20 * std::log10(H(f)), -50.8) << f;
}

TEST(ReconstructionLowPass8, GainCurveIsTheUnwarpedPrototype)
{
    Reconstruction8Coefficients c;
    std::vector<double> g128(AliasCurvePoints), g64(AliasCurvePoints);
    ReconstructionLowPass8(128, c, g128.data());
    ReconstructionLowPass8(64, c, g64.data());
    EXPECT_NEAR(g128[0], 0.98855, 1e-5);
    // First zero at Ω = ω / (4 Fs) = 1.0625: f ≈ 86.6 Hz, grid point 173.
    int lowest = 160;
    for (int i = 160; i < 180; ++i) {
        if (g128[i] < g128[lowest]) lowest = i;
    }
    EXPECT_EQ(lowest, 173);
    EXPECT_LT(g128[173], 0.01);
    EXPECT_GT(g128[100], 0.9);
    // The same curve stretched in f for every rate.
    for (int i = 0; i < 1024; ++i) EXPECT_NEAR(g64[i], g128[2 * i], 1e-12) << i;
    for (int i = 0; i < AliasCurvePoints; ++i) ASSERT_TRUE(std::isfinite(g128[i]));
}
