// The muscle model on its own: twitch and smoothing filters, force-length
// relations, delivered stimulus rates, the fatigue clock and the isotonic
// length search.
#include "twitchsum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A fresh muscle of the given type at frequency index f, as after start-up.
void Fresh(int type = TypeSlow, int f = 0, int mode = Isometric)
{
    MuscleType = type;
    ShowFatigue = 1;
    ExperimentMode = mode;
    MuscleLength = 30;
    LoadForce = 0;
    Stimulating = 0;
    StimPhase = -1;
    FatigueOffset = 50000;
    FatigueFactor = 1.0;
    Twitch = TwitchState{};
    SetModelConstants();
    SetFrequencyIndex(f);
    MuscleStartValues();
}

int ImpulsesIn(int blocks)
{
    int count = 0;
    for (int b = 0; b < blocks; ++b) {
        MuscleBlock();
        for (double s : StimulusBlock)
            count += s == 0.62;
    }
    return count;
}

}  // namespace

TEST(MuscleModel, TwitchFilterCoefficientsAndSingleTwitchPeak)
{
    struct Case {
        int type;
        double a0, a1, a2, gain;
        int peakAt;
    };
    for (const Case& c : {Case{TypeSlow, 268830, -524228, 255518, 7, 44}, Case{TypeFast, 275576, -524048, 248952, 14, 22}}) {
        const TwitchCoefficients tw = TwitchCoefficientsOf(c.type);
        EXPECT_DOUBLE_EQ(tw.a0, c.a0);
        EXPECT_DOUBLE_EQ(tw.a1, c.a1);
        EXPECT_DOUBLE_EQ(tw.a2, c.a2);
        EXPECT_DOUBLE_EQ(tw.gain, c.gain);
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, peak = 0;
        int at = -1;
        for (int k = 0; k < 512; ++k) {
            const double x = k == 0 ? 0.62 : 0;
            const double y = (tw.gain * (x + 2 * x1 + x2) - tw.a1 * y1 - tw.a2 * y2) / tw.a0;
            if (y > peak) {
                peak = y;
                at = k;
            }
            x2 = x1, x1 = x, y2 = y1, y1 = y;
        }
        EXPECT_NEAR(peak, 0.00101, 0.00001) << c.type;
        EXPECT_EQ(at, c.peakAt) << c.type;
    }
}

TEST(MuscleModel, ConstantsOfTheParabolasAndTheSmoothingSection)
{
    SetModelConstants();
    EXPECT_DOUBLE_EQ(ModelParabola.c, -0.005333333333333333);
    EXPECT_DOUBLE_EQ(ModelParabola.b, 0.32);
    EXPECT_DOUBLE_EQ(ModelParabola.a, -3.5999999999999996);
    EXPECT_DOUBLE_EQ(SmoothingSection.a0, 1112.781329871394);
    EXPECT_DOUBLE_EQ(SmoothingSection.a1, -2022.4798571950173);
    EXPECT_DOUBLE_EQ(SmoothingSection.a2, 921.6985273236234);
    // Unit gain at zero frequency.
    EXPECT_NEAR((3 + 6 + 3) / (SmoothingSection.a0 + SmoothingSection.a1 + SmoothingSection.a2), 1.0, 1e-12);

    // At 40 Hz the displayed active curve peaks at 0.30 N at 30 mm (0.5 × 0.5 of the parabola).
    StimFrequency = 40;
    ComputeDisplayParabola();
    EXPECT_NEAR(ActiveCurveAt(DisplayParabola, 30) * 0.25, 0.30, 1e-12);
    EXPECT_EQ(ActiveCurveAt(DisplayParabola, 14.9), 0.0);
    EXPECT_EQ(ActiveCurveAt(DisplayParabola, 45.1), 0.0);
    StimFrequency = 0.25;
    ComputeDisplayParabola();
    EXPECT_NEAR(ActiveCurveAt(DisplayParabola, 30) * 0.25, 0.001875, 1e-12);
}

TEST(MuscleModel, PassiveForceGrowsFromZero)
{
    EXPECT_EQ(PassiveForce(0), 0.0);
    EXPECT_NEAR(PassiveForce(30), 0.174, 0.001);
    EXPECT_NEAR(PassiveForce(45), 1.01, 0.01);
    EXPECT_NEAR(PassiveForce(50), 1.70, 0.01);
    EXPECT_NEAR(0.5 * PassiveForce(49.75), 0.83, 0.01);
}

TEST(MuscleModel, DeliveredImpulseRatesForTheFifteenFrequencies)
{
    const double perSecond[FrequencyCount] = {0.25, 0.5, 1, 2, 4, 4, 6, 8, 12, 14, 16, 22, 26, 32, 44};
    const int interval[FrequencyCount] = {1024, 512, 256, 128, 85, 64, 51, 36, 25, 21, 17, 12, 10, 8, 6};
    for (int f = 0; f < FrequencyCount; ++f) {
        // As the frame's creation leaves it (blocks per period 0 below one block) ...
        Fresh(TypeSlow, f);
        EXPECT_EQ(StimInterval, interval[f]);
        SetStimulation(true);
        EXPECT_DOUBLE_EQ(ImpulsesIn(32) / 16.0, perSecond[f]) << f;
        // ... and as the frequency bar sets it.
        Fresh(TypeSlow, f);
        SetFrequencyIndex(f);
        SetStimulation(true);
        EXPECT_DOUBLE_EQ(ImpulsesIn(32) / 16.0, perSecond[f]) << f;
    }
}

TEST(MuscleModel, FirstImpulseAfterStimulateComesWhenThePhaseWraps)
{
    Fresh(TypeSlow, 0);   // 0.25 Hz: eight blocks per period
    SetStimulation(true);
    for (int tick = 1; tick <= 8; ++tick)
        EXPECT_EQ(ImpulsesIn(1), tick == 8 ? 1 : 0) << tick;
}

TEST(MuscleModel, FatigueStartsNearPointNineTwoAndRecoversWhenReleased)
{
    Fresh(TypeSlow, 10);
    SetStimulation(true);
    EXPECT_EQ(FatigueOffset, 0);
    MuscleBlock();
    EXPECT_NEAR(FatigueFactor, 0.923, 0.001);
    for (int i = 0; i < 200; ++i)
        MuscleBlock();
    const double tired = FatigueFactor;
    EXPECT_LT(tired, 0.923);
    SetStimulation(false);
    MuscleBlock();
    // The recovery curve continues from where the fatigue left off.
    EXPECT_NEAR(FatigueFactor, tired, 0.01);
    for (int i = 0; i < 2000; ++i)
        MuscleBlock();
    EXPECT_GT(FatigueFactor, 0.999);
}

TEST(MuscleModel, WithoutShowFatigueTheFactorReadsOneAfterEveryTick)
{
    Fresh(TypeFast, 14);
    ShowFatigue = 0;
    SetStimulation(true);
    double fresh[BlockLength];
    for (int i = 0; i < 50; ++i) {
        MuscleBlock();
        EXPECT_EQ(FatigueFactor, 1.0);
    }
    for (int k = 0; k < BlockLength; ++k)
        fresh[k] = ForceBlock[k];
    // The same run with fatigue acting gives less force.
    Fresh(TypeFast, 14);
    SetStimulation(true);
    for (int i = 0; i < 50; ++i)
        MuscleBlock();
    EXPECT_LT(ForceBlock[64], fresh[64]);
}

TEST(MuscleModel, TwoTypeClicksInOneTickLeaveTheFactorWhereOneClickDoes)
{
    Fresh(TypeSlow, 5);
    SetStimulation(true);
    for (int i = 0; i < 100; ++i)
        MuscleBlock();
    ChooseMuscleType(TypeFast);
    EXPECT_EQ(FatigueFactor, 0.0);
    EXPECT_EQ(Stimulating, 0);
    EXPECT_EQ(StimPhase, -2);
    const int64_t once = FatigueOffset;
    ChooseMuscleType(TypeFast);
    EXPECT_EQ(FatigueOffset, once);
    ChooseMuscleType(TypeSlow);
    EXPECT_EQ(FatigueOffset, once);
    EXPECT_EQ(FatigueTau, 160000 / 4.0);
    MuscleBlock();
    EXPECT_GT(FatigueFactor, 0.5);
    EXPECT_LT(FatigueFactor, 1.0);
}

TEST(MuscleModel, LongStimulationStaysFiniteAndRecoversFromZero)
{
    Fresh(TypeFast, 14, /*mode computing no force*/ 2);
    SetStimulation(true);
    // 2·10⁷ samples of stimulation: the clock at its last block.
    BlockCount = 20000000 / 128 - 1;
    MuscleBlock();
    EXPECT_EQ(FatigueFactor, 0.0);

    // A frequency change while stimulating continues from 0.
    SetFrequencyIndex(13);
    EXPECT_LE(FatigueOffset, 1000000000);
    for (int i = 0; i < 10; ++i) {
        MuscleBlock();
        EXPECT_TRUE(std::isfinite(FatigueFactor));
        EXPECT_LT(FatigueFactor, 1e-6);
    }
    BlockCount = 20000000 / 128;
    MuscleBlock();
    EXPECT_EQ(FatigueFactor, 0.0);

    // A type click with the factor worn down to 0 starts the recovery from its beginning.
    ChooseMuscleType(TypeSlow);
    EXPECT_EQ(FatigueOffset, 0);
    MuscleBlock();
    EXPECT_NEAR(FatigueFactor, 1.0 / (std::exp(-0.14 * (0.128 - 100)) / 100000 + 1), 1e-12);
    for (int i = 0; i < 2000; ++i)
        MuscleBlock();
    EXPECT_GT(FatigueFactor, 0.999);

    // Stimulation switched on while the factor is 0 starts the fatigue curve at its beginning.
    ChooseMuscleType(TypeSlow);
    SetStimulation(true);
    EXPECT_EQ(FatigueOffset, 0);
    MuscleBlock();
    EXPECT_NEAR(FatigueFactor, 0.923, 0.001);
}

TEST(MuscleModel, IsometricForceFollowsLengthAndIsZeroAtZeroLength)
{
    Fresh(TypeSlow, 14);
    MuscleLength = 0;
    SetStimulation(true);
    for (int i = 0; i < 4; ++i)
        MuscleBlock();
    for (double f : ForceBlock)
        EXPECT_EQ(f, 0.0);
    // At the optimal length a tetanus of either type reaches about the same force.
    double tetanus[2];
    for (int type : {TypeSlow, TypeFast}) {
        Fresh(type, 14);
        ShowFatigue = 0;
        SetStimulation(true);
        for (int i = 0; i < 20; ++i)
            MuscleBlock();
        tetanus[type] = ForceBlock[127];
    }
    EXPECT_NEAR(tetanus[0], tetanus[1], 0.1 * tetanus[0]);
    EXPECT_GT(tetanus[0], PassiveForce(30) + 0.3);
}

TEST(MuscleModel, IsotonicSearchSettlesOnTheLoadAndIsometricKeepsTheLength)
{
    Fresh(TypeSlow, 0, Isotonic);
    LoadForce = 1.0;
    MuscleBlock();
    EXPECT_NEAR(MuscleLength, 45, 0.5);
    EXPECT_GE(ForceBlock[0], 1.0);
    EXPECT_LT(PassiveForce(MuscleLength - 0.1), 1.0);
    const double settled = MuscleLength;
    ExperimentMode = Isometric;
    MuscleBlock();
    EXPECT_EQ(MuscleLength, settled);

    // No load: 10 mm and no force; a load beyond the passive force at 50 mm: capped at 50 mm.
    ExperimentMode = Isotonic;
    LoadForce = 0;
    MuscleBlock();
    EXPECT_EQ(MuscleLength, 10.0);
    EXPECT_EQ(ForceBlock[127], 0.0);
    LoadForce = 3.0;
    MuscleBlock();
    EXPECT_EQ(MuscleLength, 50.0);
    EXPECT_GE(ForceBlock[127], 3.0);
}

TEST(MuscleModel, CartoonAndPlotGeometry)
{
    EXPECT_EQ(SarcomereWidth(30), 648);
    EXPECT_EQ(SarcomereWidth(16), 324);
    EXPECT_EQ(SarcomereWidth(0), 324);
    EXPECT_EQ(SarcomereWidth(16.01), 345);
    EXPECT_EQ(BellyWidth(30), 154);
    EXPECT_EQ(SupportToHook(30), 900);
    EXPECT_EQ(BellyWidth(0), BellyWidth(1));
    EXPECT_EQ(WeightSide(1.0), 300);
    EXPECT_EQ(WeightSide(0.125), 150);
    EXPECT_EQ(WeightSide(0.0), 0);
    EXPECT_EQ(WorkingPointIndex(0), 0);
    EXPECT_EQ(WorkingPointIndex(30), 120);
    EXPECT_EQ(WorkingPointIndex(50), 199);
}
