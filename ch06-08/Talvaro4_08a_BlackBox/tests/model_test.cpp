// The system identification model against values computed here: the two
// orders of the unknown system, the gain tables, the spectra and the step.
#include "blackbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell.h"
#include "signal_fft.h"
#include "signal_random.h"

namespace {

void Reset(int kind, int exponent)
{
    TickCount = -1;
    TestKind = kind;
    SetWindowExponent(exponent);
    SineSampleCounter = 0;
    SineFrequency = 0;
    StepLevel = 0;
    FilterX1 = FilterX2 = FilterY1 = FilterY2 = 0;
    for (int i = 0; i < RingLength; ++i)
        InputRing[i] = OutputRing[i] = 0;
    for (int k = 0; k < GridLength; ++k)
        InputSpectrum[k] = OutputSpectrum[k] = 0;
    UnknownSystem = SystemRecord{};
    TrialSystem = SystemRecord{};
    TrialSystem.dampingMax = 1000;
}

void Configure(SystemRecord& s, int order, int cutoff, int damping, int natural)
{
    s.order = order;
    SetCutoff(s, cutoff);
    SetDamping(s, damping);
    SetNatural(s, natural);
}

}  // namespace

// A random input with a change of order halfway: the output equals the
// first- and second-order steps written out here, with one memory for both.
TEST(BlackBoxModel, UnknownSystemFollowsBothOrdersAcrossAChange)
{
    Reset(2, 1);
    SeedUniformSource(7);
    Configure(UnknownSystem, 1, 37, 40, 120);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int t = 0; t < 20; ++t) {
        if (t == 10)
            UnknownSystem.order = 2;
        const int64_t base = 32 * TickCount;
        BlackBoxModelStep();
        for (int j = 0; j < 32; ++j) {
            const int slot = static_cast<int>((base + j) & 511);
            const double x = InputRing[slot];
            double y;
            if (t < 10) {
                const double wc = 1 / UnknownSystem.tau;
                const double a = 2 * std::tan(wc * (1 / 200.0) / 2);
                y = (a * x + a * x1 - (a - 2) * y1) / (a + 2);
            } else {
                const double wn = UnknownSystem.omegaN, z = UnknownSystem.zeta, K = 400;
                y = (wn * wn * (x + 2 * x1 + x2) - (2 * wn * wn - 2 * K * K) * y1 -
                     (K * K - 2 * z * wn * K + wn * wn) * y2) /
                    (K * K + 2 * z * wn * K + wn * wn);
            }
            ASSERT_EQ(OutputRing[slot], y) << t << " " << j;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
    }
}

TEST(BlackBoxModel, GainTablesOnBothGrids)
{
    EXPECT_DOUBLE_EQ(LogGridHz(256), 100.0);
    EXPECT_DOUBLE_EQ(LogGridHz(0), 0.01);
    EXPECT_DOUBLE_EQ(LinearGridHz(511), 99.8046875);

    struct Case {
        int order, cutoff, damping, natural;
    };
    for (const Case c : {Case{1, 1, 1, 1}, Case{1, 100, 1, 1}, Case{2, 1, 1, 1}, Case{2, 1, 150, 1000},
                         Case{2, 500, 3, 250}}) {
        Reset(1, 1);
        Configure(UnknownSystem, c.order, c.cutoff, c.damping, c.natural);
        Configure(TrialSystem, c.order, c.cutoff, c.damping, c.natural);
        TrialSystem.zeta = UnknownSystem.zeta;   // the trial bar has another scale
        BlackBoxModelStep();
        EXPECT_EQ(TrueLinearGain[0], 1.0) << c.order << " " << c.cutoff;
        for (int i : {0, 89, 256, 511}) {
            const double w = LogGridHz(i) * 2 * 3.141592653;
            double g;
            if (c.order == 1) {
                const double wc = 1 / UnknownSystem.tau;
                g = wc / std::sqrt(w * w + wc * wc);
            } else {
                const double wn = UnknownSystem.omegaN, z = UnknownSystem.zeta;
                g = wn * wn / std::sqrt((w * w - wn * wn) * (w * w - wn * wn) + (2 * z * w * wn) * (2 * z * w * wn));
            }
            EXPECT_DOUBLE_EQ(TrueLogGain[i], 20 * std::log10(g)) << i;
            EXPECT_DOUBLE_EQ(TrialLogGain[i], TrueLogGain[i]) << i;
        }
        for (int j : {1, 100, 511})
            EXPECT_DOUBLE_EQ(TrialLinearGain[j], TrueLinearGain[j]) << j;
    }
    Reset(1, 1);
    Configure(UnknownSystem, 1, 100, 1, 1);
    BlackBoxModelStep();
    EXPECT_NEAR(TrueLogGain[256], -20.04, 0.005);
}

// Damping 0 (a hand-edited file) becomes 0.01; the trial bar's first step
// is 0.0015.
TEST(BlackBoxModel, DampingFromItsBar)
{
    SystemRecord s;
    s.dampingMax = 150;
    SetDamping(s, 0);
    EXPECT_EQ(s.zeta, 0.01);
    SetDamping(s, 1);
    EXPECT_DOUBLE_EQ(s.zeta, 0.01);
    s.dampingMax = 1000;
    SetDamping(s, 1);
    EXPECT_DOUBLE_EQ(s.zeta, 0.0015);
}

// The first random tick: every spectrum point is 0.025 times the magnitude
// of an independent paired transform of the block weighted in slot order.
TEST(BlackBoxModel, FirstRandomTickGivesAScaledPairedTransform)
{
    for (int exponent : {0, 2}) {
        Reset(2, exponent);
        SeedUniformSource(3);
        Configure(UnknownSystem, 2, 1, 20, 50);
        TickCount = 5;   // the newest slot is not the last one
        BlackBoxModelStep();
        const int n = BlockLength;
        std::vector<double> w(n), a(1024, 0.0), b(1024, 0.0), A(2048), B(2048);
        SpectralWindow(WindowHamming, n, w.data());
        for (int i = 0; i < n; ++i) {
            a[i] = InputRing[i] * w[i] / 5;
            b[i] = OutputRing[i] * w[i] / 5;
        }
        PairedRealFft(a.data(), b.data(), 1024, A.data(), B.data());
        for (int k = 0; k < GridLength; ++k) {
            ASSERT_DOUBLE_EQ(InputSpectrum[k], 0.025 * std::hypot(A[2 * k], A[2 * k + 1])) << k;
            ASSERT_DOUBLE_EQ(OutputSpectrum[k], 0.025 * std::hypot(B[2 * k], B[2 * k + 1])) << k;
        }
    }
}

// With the unknown system equal to the trial system, the measured gain
// settles on the trial curve below the cutoff.
TEST(BlackBoxModel, MeasuredGainSettlesOnTheTrialCurve)
{
    Reset(2, 2);
    SeedUniformSource(11);
    Configure(UnknownSystem, 1, 200, 1, 1);   // 20 Hz
    Configure(TrialSystem, 1, 200, 1, 1);
    for (int t = 0; t < 60; ++t)
        BlackBoxModelStep();
    // Bins 10 .. 200 (2 to 39 Hz) against the gain at the bin's frequency.
    double worst = 0;
    for (int k = 10; k <= 200; ++k) {
        const double r = OutputSpectrum[k] / InputSpectrum[k];
        const double g = SystemGain(TrialSystem, k * 200.0 / 1024);
        worst = std::fmax(worst, std::fabs(r - g));
    }
    EXPECT_LT(worst, 0.15);
}

TEST(BlackBoxModel, StepPeriodFollowsTheBlock)
{
    Reset(1, 0);   // N = 256: the input changes every eight ticks
    std::vector<double> levels;
    for (int t = 0; t < 18; ++t) {
        const int64_t base = 32 * TickCount;
        BlackBoxModelStep();
        levels.push_back(InputRing[(base + 31) & 255]);
    }
    const std::vector<double> expected = {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(levels, expected);
}
