// The feedback control model: designs, poles and the running loop.
#include "loopgain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

#include "shell.h"

namespace {

void SetGains(int kp, int ki, int kd)
{
    GainPositions[0] = kp;
    GainPositions[1] = ki;
    GainPositions[2] = kd;
    GainsFromPositions();
}

void Start(int plant, bool feedback, int kp, int ki, int kd)
{
    FeedbackOn = feedback;
    SetGains(kp, ki, kd);
    SetSweep(0);
    LoopSampleCounter = 0;
    GeneratorPhase = 0;
    ClearTraces();
    SelectPlant(plant);
}

// A step of 1 at sample 0 through the manual input.
void StepInput()
{
    Waveform = 3;
    ManualLevel = PreviousLevel = 1.0;
}

void RunTicks(int ticks)
{
    for (int i = 0; i < ticks; ++i)
        LoopModelTick();
}

// The newest filtered sample (the outputs lag the input by one tick).
double LastOutput()
{
    return OutputTrace[(LoopSampleCounter - 9) % SweepLength];
}

std::string PoleText(int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "P%d=%7.2f+j%7.2f", i, ClosedLoopPoles[i].re, ClosedLoopPoles[i].im);
    return text;
}


// The roots of the monic polynomial s^n + c[0] s^(n-1) + ... + c[n-1], found
// independently of the program: simultaneous (Durand-Kerner) iteration in long
// double, each root then polished by Newton's method on the polynomial itself.
std::vector<std::complex<long double>> ExactRoots(const std::vector<long double>& c)
{
    using C = std::complex<long double>;
    auto f = [&](C z) {
        C v = 1;
        for (long double k : c)
            v = v * z + k;
        return v;
    };
    auto df = [&](C z) {
        C v = 0, d = 0;
        for (size_t i = 0; i <= c.size(); ++i) {
            d = d * z + v;
            v = v * z + (i == 0 ? 1.0L : c[i - 1]);
        }
        return d;
    };
    long double r = 1;
    for (long double k : c)
        r = std::max(r, 1 + std::fabs(k));
    std::vector<C> z;
    for (size_t i = 0; i < c.size(); ++i)
        z.push_back(std::pow(C(0.4L, 0.9L), static_cast<int>(i + 1)) * r);
    for (int it = 0; it < 5000; ++it) {
        long double moved = 0;
        for (size_t i = 0; i < z.size(); ++i) {
            C d = 1;
            for (size_t j = 0; j < z.size(); ++j)
                if (j != i)
                    d *= z[i] - z[j];
            const C step = f(z[i]) / d;
            z[i] -= step;
            moved = std::max(moved, std::abs(step) / (1 + std::abs(z[i])));
        }
        if (moved < 1e-19L)
            break;
    }
    for (C& root : z)
        for (int it = 0; it < 20; ++it) {
            const C d = df(root);
            if (std::abs(d) == 0)
                break;
            root -= f(root) / d;
        }
    return z;
}

// Every displayed closed-loop pole lies on a root of the loop's characteristic
// polynomial, each root used once: within 1e-6 relative or 1e-9 absolute.
::testing::AssertionResult PolesMatchTheCharacteristicPolynomial()
{
    std::vector<long double> c;
    if (PlantOrder == 1) {
        const long double tk = static_cast<long double>(Tau) + Kd;
        c = {(1.0L + Kp) / tk, Ki / tk};
    } else {
        c = {static_cast<long double>(Wn) * Wn * Kd + 2.0L * Zeta * Wn, (1.0L + Kp) * Wn * Wn,
             static_cast<long double>(Ki) * Wn * Wn};
    }
    std::vector<std::complex<long double>> roots = ExactRoots(c);
    if (ClosedLoopPoleCount != static_cast<int>(roots.size()))
        return ::testing::AssertionFailure() << ClosedLoopPoleCount << " poles";
    for (int i = 0; i < ClosedLoopPoleCount; ++i) {
        const std::complex<long double> p(ClosedLoopPoles[i].re, ClosedLoopPoles[i].im);
        size_t best = 0;
        for (size_t j = 1; j < roots.size(); ++j)
            if (std::abs(roots[j] - p) < std::abs(roots[best] - p))
                best = j;
        const long double err = std::abs(roots[best] - p);
        if (err > std::max(1e-6L * std::abs(roots[best]), 1e-9L)) {
            return ::testing::AssertionFailure()
                   << PoleText(i) << ", nearest root " << static_cast<double>(roots[best].real()) << "+j"
                   << static_cast<double>(roots[best].imag());
        }
        roots.erase(roots.begin() + static_cast<long>(best));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(LoopDesign, ClosedLoopPolesOfPlant29WithKp10Ki10)
{
    Start(29, true, 100, 100, 0);
    EXPECT_DOUBLE_EQ(Kp, 10.0);
    EXPECT_DOUBLE_EQ(Ki, 10.0);
    ASSERT_EQ(ClosedLoopPoleCount, 3);
    EXPECT_NEAR(ClosedLoopPoles[0].re, -0.91013, 1e-5);
    EXPECT_EQ(ClosedLoopPoles[0].im, 0.0);
    EXPECT_NEAR(ClosedLoopPoles[1].re, -69.545, 1e-3);
    EXPECT_NEAR(ClosedLoopPoles[1].im, 324.094, 1e-3);
    EXPECT_NEAR(ClosedLoopPoles[2].im, -324.094, 1e-3);
    EXPECT_EQ(PoleText(0), "P0=  -0.91+j   0.00");
    EXPECT_EQ(PoleText(1), "P1= -69.54+j 324.09");
    ASSERT_EQ(PidZeroCount, 1);
    EXPECT_DOUBLE_EQ(PidZeros[0].re, -1.0);
}

TEST(LoopDesign, CyclingNewtonCaseEndsWithTheRealRoot)
{
    // a2 = 54, a1 = 400, a0 = 5000: the plain iteration cycles for ever.
    Start(10, true, 30, 500, 5);
    const double s = ClosedLoopPoles[0].re;
    EXPECT_NEAR(s, -47.822, 1e-3);
    auto f = [](std::complex<double> z) { return ((z + 54.0) * z + 400.0) * z + 5000.0; };
    for (int i = 1; i < 3; ++i) {
        const std::complex<double> z(ClosedLoopPoles[i].re, ClosedLoopPoles[i].im);
        EXPECT_LT(std::abs(f(z)), 1e-3 * 5000) << i;
    }
    EXPECT_NEAR(CubicRealRoot(140, 110000, 100000), -0.91013, 1e-5);
}

TEST(LoopDesign, LargeRealRootIsFoundToFullPrecisionBeforeDeflation)
{
    // Plant 29 with Kp 0.5, Ki 5, Kd 20: a stable loop, poles -200139.925 and
    // -0.0375 +- j 0.4984; a coarse real root spoils the deflated quadratic.
    Start(29, true, 5, 50, 200);
    EXPECT_TRUE(PolesMatchTheCharacteristicPolynomial());
    EXPECT_NEAR(ClosedLoopPoles[0].re, -200139.925, 1e-3);
    EXPECT_NEAR(ClosedLoopPoles[1].re, -0.0375, 1e-4);
    EXPECT_NEAR(std::fabs(ClosedLoopPoles[1].im), 0.4984, 1e-4);
    EXPECT_EQ(PoleText(1).substr(0, 10), "P1=  -0.04");
}

TEST(LoopDesign, NewtonStopFarFromAnyRealRootFallsBackToBisection)
{
    // Plant 10 with Kp 0.1, Ki 0.1, Kd 20: the iteration's small step at
    // s = -0.063 is no root (the real root is -2003.945); the stable pair is
    // -0.027 +- j 0.065.
    Start(10, true, 1, 1, 200);
    EXPECT_TRUE(PolesMatchTheCharacteristicPolynomial());
    EXPECT_NEAR(ClosedLoopPoles[0].re, -2003.945, 1e-3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(ClosedLoopPoles[i].re, -0.027, 1e-3) << i;
        EXPECT_NEAR(std::fabs(ClosedLoopPoles[i].im), 0.065, 1e-3) << i;
    }
}

TEST(LoopDesign, PolesOverTheDesignGridMatchTheCubicAndStableLoopsStayLeft)
{
    const int kps[] = {1, 5, 10, 100, 1000}, kis[] = {0, 1, 50, 100, 2000}, kds[] = {0, 1, 10, 50, 100, 200};
    for (int plant = 0; plant < PlantCount; ++plant)
        for (int kp : kps)
            for (int ki : kis)
                for (int kd : kds) {
                    Start(plant, true, kp, ki, kd);
                    EXPECT_TRUE(PolesMatchTheCharacteristicPolynomial()) << plant << " " << kp << " " << ki << " " << kd;
                    // Routh-Hurwitz: every first-order loop with Ki > 0 is stable, a
                    // second-order one when a2 a1 > a0.
                    const double a2 = Wn * Wn * Kd + 2 * Zeta * Wn, a1 = (1 + Kp) * Wn * Wn, a0 = Ki * Wn * Wn;
                    if (Ki > 0 && (PlantOrder == 1 || a2 * a1 > a0)) {
                        for (int i = 0; i < ClosedLoopPoleCount; ++i)
                            EXPECT_LT(ClosedLoopPoles[i].re, 0.0) << plant << " " << kp << " " << ki << " " << kd;
                    }
                }
}

TEST(LoopDesign, EveryPlantAndGainGivesFinitePoles)
{
    const int kps[] = {1, 10, 100, 1000}, kis[] = {0, 1, 100, 2000}, kds[] = {0, 1, 50, 200};
    for (int plant = 0; plant < PlantCount; ++plant)
        for (int kp : kps)
            for (int ki : kis)
                for (int kd : kds) {
                    Start(plant, true, kp, ki, kd);
                    for (int i = 0; i < ClosedLoopPoleCount; ++i)
                        ASSERT_TRUE(std::isfinite(ClosedLoopPoles[i].re) && std::isfinite(ClosedLoopPoles[i].im))
                            << plant << " " << kp << " " << ki << " " << kd;
                }
    // The overdamped plant has two real poles.
    SelectPlant(25);
    EXPECT_EQ(PlantPoles[0].im, 0.0);
    EXPECT_NEAR(PlantPoles[0].re * PlantPoles[1].re, 100.0 * 100.0, 1e-6);
    EXPECT_NEAR(PlantPoles[0].re + PlantPoles[1].re, -2 * 5.0 * 100.0, 1e-9);
}

TEST(LoopRun, OpenLoopStepOfPlant0Reaches63PercentAfter102Samples)
{
    Start(0, false, 10, 0, 0);
    StepInput();
    RunTicks(14);
    EXPECT_NEAR(OutputTrace[101], 0.6289, 1e-4);
    EXPECT_EQ(OutputTrace[101], PlantTrace[101]);
}

TEST(LoopRun, ProportionalLoopSettlesAtHalfAndIntegralActionRemovesTheError)
{
    Start(5, true, 10, 0, 0);
    StepInput();
    RunTicks(2000);
    EXPECT_NEAR(LastOutput(), 0.5, 1e-4);

    // Plant 0 with Kp 10, Ki 100: poles -10 and -100, a 0.1 Hz square wave.
    Start(0, true, 100, 1000, 0);
    Waveform = 0;
    Frequency = 0.1;
    RunTicks(620);   // 4.84 s into the first positive half period
    EXPECT_EQ(InputTrace[(LoopSampleCounter - 9) % SweepLength], 1.0);
    EXPECT_NEAR(LastOutput(), 1.0, 1e-6);
}

TEST(LoopRun, UnstableLoopDoesNotBreakTheTick)
{
    Start(20, true, 1, 2000, 0);
    Waveform = 0;
    RunTicks(2000);
    // Any later design clears the state, and the loop runs again.
    SetGains(100, 100, 0);
    DesignClosedLoop();
    ClearTraces();
    StepInput();
    RunTicks(20);
    EXPECT_TRUE(std::isfinite(LastOutput()));
}

TEST(LoopRun, ManualLevelRampsOverOneTick)
{
    Start(0, false, 10, 0, 0);
    Waveform = 3;
    ManualLevel = PreviousLevel = 0;
    RunTicks(1);
    ManualLevel = 0.48;
    RunTicks(2);
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(InputTrace[8 + j], 0.06 * j, 1e-12);
    EXPECT_DOUBLE_EQ(InputTrace[16], 0.48);
}

TEST(LoopRun, SineContinuesWithoutAJumpWhenTheFrequencyChanges)
{
    Start(0, false, 10, 0, 0);
    Waveform = 2;
    Frequency = 1;
    RunTicks(10);
    const double before = InputTrace[79];
    Frequency = 2;
    RunTicks(1);
    // The next sample is the continuation of the same phase.
    EXPECT_NEAR(InputTrace[80], before, 0.05);
}

TEST(LoopRun, SweepLengthChangedWhileRunningStaysInsideTheRings)
{
    Start(13, false, 10, 0, 0);
    Waveform = 2;
    Frequency = 10;
    RunTicks(700);   // the counter passes 4096
    for (int index : {5, 0, 3}) {
        SetSweep(index);
        RunTicks(3);
        EXPECT_TRUE(std::isfinite(LastOutput()));
    }
    EXPECT_EQ(SweepLength, 512);
}
