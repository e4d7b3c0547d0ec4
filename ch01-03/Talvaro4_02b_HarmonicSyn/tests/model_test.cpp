// The harmonic synthesis, the presets and the bar-position rule.
#include "harmonicsyn.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shell.h"

namespace {

// Position 0 means amplitude 1 and phase 0. Both counters go back together so that slot 0 again
// holds t = 0. The rings keep their old contents, so a test may read only slots written after the
// reset.
void ResetModel()
{
    for (int k = 0; k < HarmonicCount; ++k)
        MagnitudePosition[k] = PhasePosition[k] = 0;
    ValuesFromPositions();
    SampleCounter = 0;
    TickCount = 0;
}

// The order matters: SynthesisStep picks its slots from TickCount, so advancing first would put
// the first block in slots 16 to 31.
void RunTick()
{
    SynthesisStep();
    ++TickCount;
}

}  // namespace

TEST(HarmonicSynthesis, FirstStartIsAPulseTrainOfHeight21)
{
    ResetModel();
    for (int k = 0; k < HarmonicCount; ++k) {
        EXPECT_EQ(Amplitude[k], 1.0);
        EXPECT_EQ(Phase[k], 0.0);
    }
    // 16 samples per tick at 256 samples/s: one whole second every 16 ticks.
    for (int second = 0; second < 60; ++second) {
        // Taken before RunTick moves TickCount. At second 4 it is 64 * 16 = 1024, which wraps to
        // slot 0.
        const int64_t index = (TickCount * SynthSamplesPerTick) % SynthRingLength;
        RunTick();
        // The shortened value of two pi shifts the angle by about a millionth of a radian after a
        // minute, but a cosine is flat at its peak, so the sum stays well within 1e-9.
        EXPECT_NEAR(SumRing[index], 21.0, 1e-9) << "at " << second << " s";
        for (int i = 1; i < 16; ++i)
            RunTick();
    }
    // Half a second after a peak the sum is -1 + 1 - 1 ... = 1 (k even +1, odd -1).
    ResetModel();
    // Nine ticks fill slots 0 to 143; eight would stop at 127, just short of the half second at
    // slot 128.
    for (int i = 0; i < 9; ++i)
        RunTick();
    EXPECT_NEAR(SumRing[128], 1.0, 1e-6);
    EXPECT_NEAR(HarmonicRing[3][128], -1.0, 1e-6);
}

TEST(HarmonicSynthesis, PositionsTurnedIntoValuesAndBackAreUnchanged)
{
    // Goes far beyond both bars' ranges because stored positions may lie outside them.
    for (int p = -400; p <= 800; ++p) {
        EXPECT_EQ(MagnitudePositionFrom(AmplitudeFromPosition(p)), p);
        EXPECT_EQ(PhasePositionFrom(PhaseFromPosition(p)), p);
    }
    // Away from whole numbers the rule truncates toward zero.
    EXPECT_EQ(PhasePositionFrom(-0.01227), 0);
    EXPECT_EQ(MagnitudePositionFrom(0.505), 49);
    // 100 - 101.5 is -1.5, which truncates to -1, where rounding down would give -2.
    EXPECT_EQ(MagnitudePositionFrom(1.015), -1);
}

TEST(HarmonicPresets, SquareAndBloodPressureSetTheBarsTheTablesImply)
{
    static const double squareA[HarmonicCount] = {5.12, 5.093, 0.0, 1.698, 0.0, 1.019, 0.0, 0.7285, 0.0, 0.567, 0.0,
                                                  0.4644, 0.0, 0.3934, 0.0, 0.3415, 0.0, 0.3018, 0.0, 0.2705, 0.0};
    static const double squarePhi[HarmonicCount] = {0.0, -0.01227, 0.0, 3.105, 0.0, -0.06136, 0.0, 3.056, 0.0, -0.1104,
                                                    0.0, 3.007, 0.0, -0.1595, 0.0, 2.958, 0.0, -0.2086, 0.0, 2.908, 0.0};
    ApplyPreset(PresetSquare);
    PositionsFromValues();
    for (int k = 0; k < HarmonicCount; ++k) {
        // The expected value uses plain truncation: for k = 1, 5.093 / 5.12 gives about 0.53,
        // hence 0.
        EXPECT_EQ(MagnitudePosition[k], static_cast<int>(std::trunc(100.0 - squareA[k] / 5.12 * 100.0))) << k;
        EXPECT_EQ(PhasePosition[k], static_cast<int>(std::trunc(squarePhi[k] * 180.0 / 3.141592653))) << k;
    }
    EXPECT_EQ(MagnitudePosition[0], 0);    // offset 1.0: the top
    EXPECT_EQ(MagnitudePosition[2], 100);  // even harmonics at the bottom
    EXPECT_EQ(PhasePosition[1], 0);        // -0.703 degrees

    ApplyPreset(PresetBp);
    PositionsFromValues();
    EXPECT_DOUBLE_EQ(Amplitude[0], 1.6);
    EXPECT_EQ(MagnitudePosition[0], -60);
    EXPECT_EQ(MagnitudePosition[1], static_cast<int>(std::trunc(100.0 - 4015.0 / 5000.0 * 100.0)));
    EXPECT_EQ(PhasePosition[1], static_cast<int>(std::trunc(3.169 * 180.0 / 3.141592653)));

    ApplyPreset(PresetManual);
    PositionsFromValues();
    for (int k = 0; k < HarmonicCount; ++k) {
        EXPECT_EQ(MagnitudePosition[k], 100);
        EXPECT_EQ(PhasePosition[k], 0);
    }
}

// Relies on no earlier draw in the same process; the tests above use presets that draw nothing. A
// test placed before this one that draws numbers would shift the expected values.
TEST(HarmonicPresets, RandomDrawsTheFixedSequenceAndDiffersEachTime)
{
    // A fresh process: the generator's first values are 41, 18467, ...
    ApplyPreset(PresetRandom);
    EXPECT_DOUBLE_EQ(Amplitude[0], 41.0 / 32767.0);
    EXPECT_DOUBLE_EQ(Phase[0], 18467.0 / 32767.0 * 6.283185306);
    double first[HarmonicCount];
    for (int k = 0; k < HarmonicCount; ++k) {
        first[k] = Amplitude[k];
        EXPECT_GE(Amplitude[k], 0.0);
        EXPECT_LE(Amplitude[k], 1.0);
    }
    // The second call continues the sequence instead of restarting it.
    ApplyPreset(PresetRandom);
    int same = 0;
    for (int k = 0; k < HarmonicCount; ++k)
        same += Amplitude[k] == first[k];
    // Single values may coincide by chance, so one difference is enough.
    EXPECT_LT(same, HarmonicCount);

    ApplyPreset(PresetWhiteNoise);
    for (int k = 0; k < HarmonicCount; ++k) {
        EXPECT_EQ(Amplitude[k], 0.5);
        EXPECT_GE(Phase[k], 0.0);
        // The bound is inclusive because the random fraction can be exactly 1.
        EXPECT_LE(Phase[k], 6.283185306);
    }
}
