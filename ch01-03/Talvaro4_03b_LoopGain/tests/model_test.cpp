// The feedback control model: designs, poles and the running loop.
#include "loopgain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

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
