// The measurement chain against values computed here: clipping, sampling
// positions, the shared phase counter, the averaged spectrum of a constant
// block, the curves the panel derives and the periodic repetition of the
// spectrum by sampling.
#include "aliasview.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "shell.h"
#include "signal_testsignals.h"

namespace {

constexpr double Pi = 3.141592653;

template <size_t N> void Zero(double (&a)[N])
{
    for (double& v : a)
        v = 0;
}

// A fresh model: the given signal, rate and filter positions, the panel's
// derived values, all rings and histories empty.
void Reset(int kind, int rateIndex, int damping, int natural)
{
    TickCount = 0;
    SampleCounter = 0;
    SignalKind = kind;
    NoiseOn = 0;
    SineFrequency = SineAmplitude = NoiseFrequency = NoiseAmplitude = 0;
    Zero(AnalogRing);
    Zero(FilteredAnalogRing);
    Zero(SampledValues);
    Zero(HeldStream);
    Zero(FilteredStream);
    Zero(AveragedSpectrum);
    AntiAliasState = BiquadState{};
    ReconstructionState = Reconstruction8State{};
    SetSamplingRate(rateIndex);
    SetAntiAliasFilter(damping, natural);
    CommandTail();
}

void Tick()
{
    AliasModelStep();
    ++TickCount;
}

}  // namespace

TEST(AliasModel, AmplifierScalesByTenAndSaturatesAtTen)
{
    Reset(2, 0, 100, 1000);
    SineFrequency = FrequencyFor(20);    // 10 Hz
    SineAmplitude = AmplitudeFor(100);   // 1 V
    for (int t = 0; t < 16; ++t)
        Tick();
    double lo = 0, hi = 0;
    for (double v : AnalogRing) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    EXPECT_NEAR(hi, 10.0, 1e-6);
    EXPECT_NEAR(lo, -10.0, 1e-6);
    EXPECT_LT(hi, 10.0 + 1e-12);

    // A 1 V interference on top: the sum clips at ±10 over whole stretches.
    NoiseOn = 1;
    NoiseFrequency = FrequencyFor(6);
    NoiseAmplitude = 1;
    for (int t = 0; t < 16; ++t)
        Tick();
    int atTop = 0;
    for (double v : AnalogRing) {
        EXPECT_LE(std::fabs(v), 10.0);
        atTop += v == 10.0;
    }
    EXPECT_GT(atTop, 100);
}

TEST(AliasModel, SamplesAreTakenAtFixedRingPositionsAndHeldEightTimes)
{
    struct Case {
        int rateIndex, perTick, held, spacing;
    };
    for (const Case c : {Case{0, 1, 8, 128}, Case{2, 4, 32, 32}, Case{4, 16, 128, 8}}) {
        Reset(1, c.rateIndex, 100, 1000);   // aortic pressure, fn 100 Hz, ζ 1
        EXPECT_EQ(SamplesPerTick, c.perTick);
        EXPECT_EQ(HeldPerTick, c.held);
        for (int t = 0; t < 5; ++t)
            Tick();
        // Tick 4: samples at ring positions 512 + i·spacing.
        for (int i = 0; i < c.perTick; ++i) {
            const int r = 512 + i * c.spacing;
            const int q = r * SampleCount / RingLength;
            EXPECT_EQ(q, i + 4 * c.perTick);
            EXPECT_DOUBLE_EQ(SampledValues[q], FilteredAnalogRing[r] / 10) << c.rateIndex << " " << i;
            for (int m = 0; m < 8; ++m)
                EXPECT_DOUBLE_EQ(HeldStream[8 * q + m], SampledValues[q]);
        }
    }
}

TEST(AliasModel, ReconstructionFilterRunsOnTheHeldStreamWhateverTheMode)
{
    Reset(1, 4, 100, 1000);
    ReconstructionMode = 0;
    for (int t = 0; t < 3; ++t)
        Tick();
    // The same filter run here on the held values, in sampling order.
    Reconstruction8State s;
    for (int q = 0; q < 3 * 16; ++q)
        for (int m = 0; m < 8; ++m)
            EXPECT_DOUBLE_EQ(FilteredStream[8 * q + m],
                             ReconstructionLowPass8Step(ReconstructionCoefficients, s, HeldStream[8 * q + m]));
}

TEST(AliasModel, FrequencyBarsRescaleTheSharedCounter)
{
    struct Case {
        int64_t counter;
        int from, to;   // bar positions
        int64_t expected;
    };
    // 10 → 20 Hz at 1023, 15 → 45 Hz at 999, from 0 Hz, to 0 Hz.
    for (const Case c : {Case{1023, 20, 40, 512}, Case{999, 30, 90, 333}, Case{777, 0, 50, 0}, Case{777, 50, 0, 777}}) {
        Reset(2, 0, 100, 1000);
        SineFrequency = FrequencyFor(c.from);
        SampleCounter = c.counter;
        SetSineFrequency(c.to);
        EXPECT_EQ(SampleCounter, c.expected);
        EXPECT_DOUBLE_EQ(SineFrequency, FrequencyFor(c.to));

        // The interference bar moves the same counter.
        NoiseFrequency = FrequencyFor(c.from);
        SampleCounter = c.counter;
        SetNoiseFrequency(c.to);
        EXPECT_EQ(SampleCounter, c.expected);
    }
}

TEST(AliasModel, InterferenceFrequencyMovesTheEcgPhase)
{
    Reset(0, 0, 100, 1000);
    NoiseFrequency = FrequencyFor(10);
    SampleCounter = 1000;
    SetNoiseFrequency(40);   // 5 → 20 Hz: the counter drops to a quarter
    EXPECT_EQ(SampleCounter, 250);
    Tick();
    for (int j = 0; j < 128; ++j)
        EXPECT_DOUBLE_EQ(AnalogRing[j], std::fmin(10.0, 10 * EcgBeat512[(251 + j) % 512] * 0.25)) << j;
}

TEST(AliasModel, ConstantBlockDrivesBinZeroToTheWindowsPower)
{
    struct Case {
        int kind;
        double factor;   // 2 (A Σw)² / N² per A²
    };
    for (const Case c : {Case{2, 0.5}, Case{0, 0.58126}}) {
        Reset(c.kind, 0, 100, 1000);
        const double A = 3;
        for (double& v : AnalogRing)
            v = A;
        for (int t = 0; t < 60; ++t)
            AverageRawSpectrum();
        EXPECT_NEAR(AveragedSpectrum[0], c.factor * A * A, 1e-4 * A * A) << c.kind;
        EXPECT_EQ(AveragedSpectrum[SpectrumBins], 0.0);
        EXPECT_EQ(BlockLength, c.kind == 2 ? 1024 : 512);
    }
}

TEST(AliasModel, CurvesFollowTheControls)
{
    Reset(2, 0, 10, 100);   // ζ 0.1, fn 10 Hz, Fs 8 Hz
    EXPECT_NEAR(AntiAliasGain[0], 1.0, 1e-12);
    EXPECT_NEAR(AntiAliasGain[20], 5.0, 1e-6);
    EXPECT_NEAR(AntiAliasGain[2047], 9.55e-5, 0.01e-5);
    EXPECT_DOUBLE_EQ(ZeroOrderHoldGain[0], 1.0);
    EXPECT_NEAR(ZeroOrderHoldGain[8], 2 / Pi, 1e-9);
    EXPECT_NEAR(ZeroOrderHoldGain[16], 0.0, 1e-9);
    EXPECT_EQ(ZeroOrderHoldGain[SpectrumBins], 0.0);

    SetSamplingRate(4);
    CommandTail();
    EXPECT_NEAR(ReconstructionGain[0], 0.98855, 1e-5);
    // The first zero near 86.6 Hz (grid point 173), after the pass band.
    EXPECT_LT(ReconstructionGain[173], 2e-3);
    EXPECT_GT(ReconstructionGain[150], 0.9);
    EXPECT_NEAR(ZeroOrderHoldGain[256], 0.0, 1e-9);   // at 128 Hz

    // A missing settings file (both bars 0) and ζ = 0 give finite curves.
    SetAntiAliasFilter(0, 0);
    for (double g : AntiAliasGain)
        EXPECT_EQ(g, 0.0);
    SetAntiAliasFilter(0, 100);
    for (double g : AntiAliasGain)
        ASSERT_TRUE(std::isfinite(g));
}

TEST(AliasModel, WithoutNaturalFrequencyTheFilteredSignalStaysZero)
{
    Reset(0, 4, 0, 0);
    for (int t = 0; t < 20; ++t)
        Tick();
    for (int i = 0; i < RingLength; ++i) {
        EXPECT_EQ(FilteredAnalogRing[i], 0.0);
        EXPECT_EQ(FilteredStream[i], 0.0);
    }
    bool analog = false;
    for (double v : AnalogRing)
        analog |= v != 0;
    EXPECT_TRUE(analog);
}

TEST(AliasModel, SamplingRepeatsTheSpectrumEveryFs)
{
    Reset(2, 0, 100, 1000);   // Fs 8 Hz: every 16 bins
    for (double& g : AntiAliasGain)
        g = 1;
    AveragedSpectrum[20] = 1;   // a 10 Hz line
    static DerivedSpectra d;
    ComputeDerivedSpectra(d);
    EXPECT_EQ(d.F[20], 1.0);
    EXPECT_EQ(d.F[SpectrumBins], 0.0);
    EXPECT_EQ(d.B[SpectrumBins + 20], 1.0);
    EXPECT_EQ(d.B[SpectrumBins - 20], 1.0);
    // Lines at ±10 + 8k Hz: bins ≡ ±20 (mod 16), among them ±4 (±2 Hz)
    // inside the band; nothing elsewhere.
    // (Copies shift by at most ±1024 bins, so the ends lack some.)
    for (int i = -1000; i <= 1000; ++i) {
        const int m = ((i % 16) + 16) % 16;
        const bool line = m == 4 || m == 12;
        EXPECT_EQ(d.D[SpectrumBins + i] > 0, line) << i;
    }
    EXPECT_GE(d.D[SpectrumBins + 4], 1.0);
    EXPECT_GE(d.D[SpectrumBins - 4], 1.0);

    // D[0] (bin −1024) sums B[0], B[16] … B[1024]: B[1024] = F[0].
    Zero(AveragedSpectrum);
    AveragedSpectrum[0] = 2;
    ComputeDerivedSpectra(d);
    EXPECT_EQ(d.D[0], 2.0);
}

TEST(AliasModel, CountersNearThe32BitLimitKeepIndicesInRange)
{
    Reset(0, 4, 50, 500);
    TickCount = INT_MAX - 10;
    SampleCounter = 128LL * (INT_MAX - 10);
    NoiseOn = 1;
    NoiseFrequency = 7;
    NoiseAmplitude = 0.5;
    for (int t = 0; t < 20; ++t)
        Tick();
    EXPECT_GT(TickCount, INT_MAX);
    for (double v : SampledValues)
        ASSERT_TRUE(std::isfinite(v));
    for (double v : FilteredStream)
        ASSERT_TRUE(std::isfinite(v));
}
