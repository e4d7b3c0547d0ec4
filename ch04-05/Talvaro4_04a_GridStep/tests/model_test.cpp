// The sampling-and-quantisation model against values computed here: the
// ring signals, the averaged spectrum, quantisation and the replica weight,
// the sampling of the latest tick and the spectra window's two curves.
#include "gridstep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "shell.h"
#include "signal_fft.h"
#include "signal_testsignals.h"

namespace {

constexpr double Pi2 = 6.283185306;

void Reset(int signal, int sinePosition, int rateIndex, int quantIndex)
{
    TickCount = 0;
    SineCounter = 0;
    SignalKind = signal;
    SpectrumGain = signal == 2 ? 12 : 512;
    SinePosition = sinePosition;
    SineFrequency = SineFrequencyFor(sinePosition);
    RateIndex = rateIndex;
    SampleCount = SampleCountFor(rateIndex);
    SamplingRate = SampleCount / 2;
    QuantIndex = quantIndex;
    QuantLevels = QuantLevelsFor(quantIndex);
    DeriveSamplingValues();
    SpectralWindow(WindowNone, BlockLength, AnalysisWindow);
    for (double& v : AnalogRing)
        v = 0;
    for (double& v : AveragedSpectrum)
        v = 0;
    for (double& v : SampledValues)
        v = 0;
    for (double& v : HeldStream)
        v = 0;
    for (double& v : FilteredStream)
        v = 0;
    ReconstructionHistory = Reconstruction8State{};
}

// One shell tick: the model step, then the count.
void Tick()
{
    SamplingModelStep();
    ++TickCount;
}

// The power of bin b of the first half of the ring as the model defines it:
// the block times 0.5, zero-padded to 2048 points, with the DC bin doubled.
double BinPower(int b, double gain)
{
    std::complex<double> X = 0;
    for (int n = 0; n < BlockLength; ++n)
        X += AnalogRing[n] * 0.5 * std::polar(1.0, 2 * 3.141592653589793 * b * n / TransformPoints);
    const double p = std::norm(X) * (b == 0 ? 2 : 1);
    return p * 3.814697265625e-6 * gain;
}

}  // namespace

TEST(GridStepSignals, SineWritesItsTicksSamplesAndRecordsFillTheWholeRing)
{
    Reset(2, 16, 0, 0);
    for (int i = 0; i < 17; ++i)
        Tick();
    // Tick 16 wrote ring positions 0 .. 63 (mod 1024) with samples 1024 .. 1087.
    for (int j = 0; j < 64; j += 9)
        EXPECT_DOUBLE_EQ(AnalogRing[j], std::sin((1024 + j) * 0.001953125 * (8.0 * Pi2))) << j;
    EXPECT_EQ(SineCounter, 17 * 64);

    Reset(0, 16, 0, 0);
    Tick();
    EXPECT_DOUBLE_EQ(AnalogRing[600], EcgBeat512[88] * 0.25);
    EXPECT_DOUBLE_EQ(AnalogRing[57], EcgBeat512[57] * 0.25);
    Reset(1, 16, 0, 0);
    Tick();
    EXPECT_DOUBLE_EQ(AnalogRing[1023], (AorticBeat512[511] + 60) / 110);
    EXPECT_DOUBLE_EQ(AnalogRing[200], (AorticBeat512[200] + 60) / 110);
}

TEST(GridStepSpectrum, EightHertzSineSettlesAtThreeQuartersInBin32)
{
    Reset(2, 16, 0, 0);
    for (int i = 0; i < 16; ++i)
        Tick();
    // With a full ring and a cleared average, each half closes a fifth of
    // the gap to 0.75: 0.15, then 0.27.
    for (double& v : AveragedSpectrum)
        v = 0;
    UpdateAveragedSpectrum();
    EXPECT_NEAR(AveragedSpectrum[32], 0.27, 1e-9);
    for (int i = 0; i < 40; ++i)
        Tick();
    EXPECT_NEAR(AveragedSpectrum[32], 0.75, 1e-6);
    // The block holds whole periods: the other whole-hertz bins stay near 0.
    for (int b = 0; b < SpectrumBins; b += 4) {
        if (b != 32) {
            EXPECT_LT(AveragedSpectrum[b], 1e-9) << b;
        }
    }
    for (int b = SpectrumBins; b < SpectrumRoom; ++b)
        ASSERT_EQ(AveragedSpectrum[b], 0.0) << b;
}

TEST(GridStepSpectrum, EcgHalvesGiveTheSameSpectrumWithTheDcDoubled)
{
    Reset(0, 16, 0, 0);
    Tick();
    // Two equal halves from a zero average: P/5, then (4P/5 + P)/5 = 9P/25.
    for (int b : {0, 1, 4, 40, 123}) {
        const double p = BinPower(b, 512);
        EXPECT_NEAR(AveragedSpectrum[b], 0.36 * p, 1e-9 * (1 + p)) << b;
    }
}

TEST(GridStepQuantisation, RoundsUpToTheNextLevel)
{
    struct Case {
        double x;
        int levels;
        double q;
    };
    const Case cases[] = {
        {0.3, 2, 2.0},      {1e-9, 2, 2.0},  {0.0, 2, 0.0},     {-0.7, 2, 0.0},
        {0.0, 32, 0.0},     {1.0, 32, 32.0 / 31}, {-1.0, 32, -30.0 / 31},
        {0.5, 4, 2.0 / 3},  {-0.2, 8, 0.0},  {0.2, 8, 2.0 / 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Quantise(c.x, c.levels), c.q) << c.x << " at L = " << c.levels;
}

TEST(GridStepReplicas, WeightFollowsTheDoubledFrequencyInDoubles)
{
    EXPECT_EQ(SineFrequencyFor(57), 28.499999999999996);
    struct Case {
        int position;
        int fs;
        double weight;
    };
    const Case cases[] = {
        {16, 8, 0}, {17, 8, 1}, {57, 8, 0}, {58, 8, 1}, {29, 8, 1}, {64, 32, 0},
        {32, 64, 1}, {0, 8, 0}, {-1000, 8, 0}, {2147483647, 64, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplicaWeightFor(SineFrequencyFor(c.position), c.fs), c.weight) << c.position << " at " << c.fs;
}

TEST(GridStepSampling, SixtyFourHertzTakesEightSamplesEightPositionsApartBeforeTheFirstTick)
{
    Reset(2, 16, 3, 4);
    ASSERT_EQ(SamplesPerTick, 8);
    for (int i = 0; i < RingLength; ++i)
        AnalogRing[i] = (i % 7) / 7.0 - 0.4;
    // TickCount 0: the latest positions are 960 .. 1023, slots 120 .. 127.
    SampleLatestTick();
    for (int j = 0; j < 8; ++j) {
        const int pos = 960 + 8 * j, k = 120 + j;
        EXPECT_DOUBLE_EQ(SampledValues[k], Quantise(AnalogRing[pos], 32)) << j;
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(HeldStream[8 * k + m], SampledValues[k]);
    }
    for (int k = 0; k < 120; ++k)
        ASSERT_EQ(SampledValues[k], 0.0) << k;
}

TEST(GridStepSampling, EightHertzTakesOneSampleAtTheTicksFirstPosition)
{
    Reset(2, 16, 0, 0);
    for (int i = 0; i < RingLength; ++i)
        AnalogRing[i] = i == 256 ? 0.5 : -0.5;
    TickCount = 5;   // the latest tick wrote 256 .. 319
    SampleLatestTick();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(SampledValues[k], k == 4 ? 2.0 : 0.0) << k;
    EXPECT_EQ(HeldStream[39], 2.0);
    EXPECT_EQ(HeldStream[40], 0.0);
}

TEST(GridStepSampling, FilterRunsAgainOnTheSameHeldSamplesAndIsNeverReset)
{
    Reset(2, 16, 0, 0);
    for (double& v : AnalogRing)
        v = 0.9;
    SampleLatestTick();
    const double first = FilteredStream[8 * 15 + 7];
    EXPECT_NE(first, 0.0);
    SampleLatestTick();
    EXPECT_EQ(SampledValues[15], 2.0);
    EXPECT_NE(FilteredStream[8 * 15 + 7], first);
    // Fed long enough, the filter settles at its DC gain times the level.
    for (int i = 0; i < 400; ++i)
        SampleLatestTick();
    EXPECT_NEAR(FilteredStream[8 * 15 + 7], 2 * 0.98856, 2e-4);
}

TEST(GridStepCurves, CopiesAreShiftedCopiesOfTheAnalogCurveOnly)
{
    Reset(2, 16, 0, 0);   // 8 Hz: 32 copies per side, 32 points apart
    static double F[CurvePoints], D[CurvePoints];
    AveragedSpectrum[8] = 1;   // 2 Hz: points ±8
    ReplicaWeight = 1;
    BuildSpectrumCurves(F, D);
    EXPECT_EQ(F[1024 + 8], 1.0);
    EXPECT_EQ(F[1024 - 8], 1.0);
    EXPECT_EQ(F[0], 0.0);   // the leftmost point reads entry 1024
    for (int i : {-8 + 32, 8 + 32, 8 + 64, 8 - 32 * 32, 8 + 31 * 32, -8 - 32 * 31})
        EXPECT_EQ(D[1024 + i], 1.0) << i;
    for (int i : {0, 16, 36, 1023})
        EXPECT_EQ(D[1024 + i], 0.0) << i;
    double sum = 0;
    for (double v : D)
        sum += v;
    EXPECT_EQ(sum, 2.0 * 64);   // every copy of both lines stays on the axis once

    // Weight 0: the lower curve is the upper one.
    ReplicaWeight = 0;
    BuildSpectrumCurves(F, D);
    for (int i = 0; i < CurvePoints; ++i)
        ASSERT_EQ(D[i], F[i]) << i;

    // 64 Hz: 4 copies per side, 256 points apart; one reaches the leftmost point.
    Reset(2, 16, 3, 0);
    AveragedSpectrum[0] = 1;
    ReplicaWeight = 1;
    BuildSpectrumCurves(F, D);
    for (int i : {-1024, -768, -512, -256, 0, 256, 512, 768})
        EXPECT_EQ(D[1024 + i], 1.0) << i;
    EXPECT_EQ(D[1024 + 128], 0.0);
}

TEST(GridStepCurves, AorticPressureClearsTheFourBinsNearestZeroInTheAverage)
{
    Reset(1, 16, 0, 0);
    Tick();
    EXPECT_GT(AveragedSpectrum[0], 1.0);
    const double bin4 = AveragedSpectrum[4];
    static double F[CurvePoints], D[CurvePoints];
    BuildSpectrumCurves(F, D);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(AveragedSpectrum[b], 0.0);
        EXPECT_EQ(F[1024 + b], 0.0);
        EXPECT_EQ(F[1024 - b], 0.0);
    }
    EXPECT_EQ(AveragedSpectrum[4], bin4);
    EXPECT_EQ(F[1024 - 4], bin4);

    // The ECG keeps its DC bin.
    Reset(0, 16, 0, 0);
    Tick();
    BuildSpectrumCurves(F, D);
    EXPECT_GT(AveragedSpectrum[0], 0.0);
}
