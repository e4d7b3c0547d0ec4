// The short-time Fourier transform model against values worked out by hand:
// the sine's peak for every block length and padding, the averaging weight,
// the DC bin, the records and their jitter, and long runs.
#include "spectromap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

#include "shell.h"
#include "signal_testsignals.h"

namespace {

constexpr double TwoPi = 6.283185306;

// The model as the panel leaves it: the constant 0.5 window over 512 entries.
void Reset(int kind, int blockIndex, int paddingIndex, int averagingIndex)
{
    TickCount = 0;
    SineCounter = 0;
    SignalKind = kind;
    SpectrumGain = SpectrumGainFor(kind);
    BlockLength = BlockLengthFor(blockIndex);
    PaddingFactor = PaddingFactorFor(paddingIndex);
    PaddedLength = BlockLength * PaddingFactor;
    AveragingFactor = AveragingFactorFor(averagingIndex);
    for (double& w : AnalysisWindow)
        w = 0.5;
    for (double& v : SignalRing)
        v = 0;
    for (double& v : AveragedSpectrum)
        v = 0;
}

void Tick()
{
    StftModelStep();
    ++TickCount;
}

// The first n ring entries holding an exact sine of f Hz from sample 0.
void FillSine(double f, int n = RingLength)
{
    const double twoPi = 2 * std::acos(-1.0);
    for (int i = 0; i < n; ++i)
        SignalRing[i] = std::sin(i / 256.0 * f * twoPi);
}

}  // namespace

// 8 Hz with the 0.5 window: |X| = N·0.5/2 at the 8 Hz bin, so
// P = (N/4)²/N²·16 = 1 whatever the block length and the padding; the bins
// from M/2 on are never written.
TEST(StftSpectrum, SineAt8HzPeaksAtOneInTheBinOf8Hz)
{
    struct Case {
        int blockIndex, paddingIndex;
        int bins;       // M/2
        int peak;       // the bin of 8 Hz (256/M Hz apart)
    };
    for (Case c : {Case{1, 0, 256, 16}, Case{0, 0, 128, 8}, Case{1, 3, 2048, 128}, Case{0, 2, 512, 32}}) {
        SCOPED_TRACE(testing::Message() << "N index " << c.blockIndex << ", M index " << c.paddingIndex);
        Reset(SignalSine, c.blockIndex, c.paddingIndex, 0);
        for (int j = c.bins; j < SpectrumLength; ++j)
            AveragedSpectrum[j] = -7;
        SineFrequency = SineFrequencyFor(80);
        EXPECT_EQ(SineFrequency, 8.0);
        for (int t = 0; t < 60; ++t)
            Tick();
        // The model's 2π (6.283185306) makes the sine periodic to about 1e-10.
        EXPECT_NEAR(AveragedSpectrum[c.peak], 1.0, 1e-8);
        EXPECT_EQ(AveragedSpectrum[0], 0.0);
        // Without padding the other bins are empty; padding interpolates
        // between the block's own bins, below the peak.
        for (int j = 1; j < c.bins; ++j) {
            if (j == c.peak)
                continue;
            EXPECT_LT(AveragedSpectrum[j], 0.99) << j;
            if (c.paddingIndex == 0) {
                EXPECT_NEAR(AveragedSpectrum[j], 0.0, 1e-8) << j;
            }
        }
        for (int j = c.bins; j < SpectrumLength; ++j)
            ASSERT_EQ(AveragedSpectrum[j], -7) << j;
    }
}

// One block (N = 512) into an empty average: P/(f + 1); two blocks (N = 256)
// of the same sine: P·(f/(f + 1)² + 1/(f + 1)).
TEST(StftSpectrum, AveragingWeighsTheNewBlockByOneOverFPlusOne)
{
    for (int index = 0; index < 4; ++index) {
        const double f = AveragingFactorFor(index);
        Reset(SignalSine, 1, 0, index);
        FillSine(8);
        AverageBlockSpectra();
        EXPECT_NEAR(AveragedSpectrum[16], 1 / (f + 1), 1e-12) << f;
        AverageBlockSpectra();
        EXPECT_NEAR(AveragedSpectrum[16], (f / (f + 1) + 1) / (f + 1), 1e-12) << f;

        Reset(SignalSine, 0, 0, index);
        FillSine(8);
        AverageBlockSpectra();
        EXPECT_NEAR(AveragedSpectrum[8], f / ((f + 1) * (f + 1)) + 1 / (f + 1), 1e-12) << f;
    }
    EXPECT_EQ(AveragingFactorFor(3), 64);
}

// The blocks are taken in ring array order: with the second half of the
// ring silent, only the first N = 256 block adds power.
TEST(StftSpectrum, BlocksAreCutInRingArrayOrder)
{
    Reset(SignalSine, 0, 0, 0);
    FillSine(8, 256);
    AverageBlockSpectra();
    // First block: (0 + 1)/2; second (silent): (1·0.5 + 0)/2.
    EXPECT_NEAR(AveragedSpectrum[8], 0.25, 1e-12);
}

// Records with a large mean still leave bin 0 at 0, after every block.
TEST(StftSpectrum, BinZeroStaysZeroForEverySignal)
{
    for (int kind = SignalEeg; kind <= SignalSine; ++kind) {
        Reset(kind, 0, 1, 0);
        SineFrequency = 0.1;
        for (int t = 0; t < 20; ++t) {
            Tick();
            ASSERT_EQ(AveragedSpectrum[0], 0.0) << kind;
        }
        double total = 0;
        for (int j = 1; j < 256; ++j) {
            ASSERT_TRUE(std::isfinite(AveragedSpectrum[j]));
            total += AveragedSpectrum[j];
        }
        EXPECT_GT(total, 0.0) << kind;
    }
}

// The ECG is shifted by a = 0 .. 7 samples and its last a entries are 0; the
// aortic pressure by 0 .. 3 with a tail of 0.5; the slow-fast wave not at all.
TEST(StftSignals, RecordsJitterAndTheirTailsHoldTheirRestValues)
{
    struct Case {
        int kind, shifts;
        double tail;
        double (*value)(int);
    };
    const Case cases[] = {
        {SignalEcg, 8, 0.0, [](int k) { return EcgBeat256[k % 256] * 0.25; }},
        {SignalAortic, 4, 0.5, [](int k) { return (AorticBeat256[k % 256] + 50) / 100; }},
        {SignalSlowFast, 1, 0.0, [](int k) { return SlowFastWave256[k % 256]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Reset(c.kind, 1, 0, 0);
        std::set<int> seen;
        for (int t = 0; t < 300; ++t) {
            Tick();
            int shift = -1;
            for (int a = 0; a < c.shifts && shift < 0; ++a) {
                bool all = true;
                for (int i = 0; i < RingLength - a && all; ++i)
                    all = SignalRing[i] == c.value(a + i);
                if (all)
                    shift = a;
            }
            ASSERT_GE(shift, 0) << "tick " << t;
            for (int i = RingLength - shift; i < RingLength; ++i)
                ASSERT_EQ(SignalRing[i], c.tail);
            seen.insert(shift);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.shifts);
    }
}

// The sine and the EEG write 32 new samples a tick at 32·TickCount mod 512,
// also where 32 bits would long have overflowed.
TEST(StftSignals, SineAndEegWriteTheirTickAtItsRingPosition)
{
    Reset(SignalSine, 1, 0, 0);
    SineFrequency = 8;
    TickCount = (int64_t{1} << 31) - 10;
    SineCounter = 100;
    for (double& v : SignalRing)
        v = 7;
    Tick();
    const int at = static_cast<int>(((int64_t{1} << 31) - 10) * 32 % 512);
    for (int i = 0; i < RingLength; ++i) {
        if (i >= at && i < at + 32)
            EXPECT_NEAR(SignalRing[i], std::sin((100 + i - at) * 0.00390625 * (8 * TwoPi)), 1e-12) << i;
        else
            EXPECT_EQ(SignalRing[i], 7) << i;
    }
    EXPECT_EQ(SineCounter, 132);

    SignalKind = SignalEeg;
    Eeg = EegNoiseModel{};
    for (int t = 0; t < 40; ++t)
        Tick();
    for (double v : SignalRing) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_NE(v, 7);
    }
    TickCount = INT64_MAX / 64;
    Tick();
}

TEST(StftDisplay, AxisLabelsFollowZoomAndGainWithTheFormatSwitchAtPosition4)
{
    struct Case {
        int zoom, gain;
        const char* frequency;
        const char* power;
    };
    // Position 0 is 1/64 = 0.015625, an exact tie: either rounding is fine.
    for (Case c : {Case{0, 0, "128 Hz", "0.01562"}, Case{1, 1, "64 Hz", "0.03125"}, Case{2, 3, "32 Hz", "0.12500"},
                   Case{3, 4, "16 Hz", " 0.25"}, Case{4, 9, "8 Hz", " 8.00"}}) {
        FrequencyZoom = FrequencyZoomFor(c.zoom);
        GainPosition = c.gain;
        SpectrumScale = SpectrumScaleFor(c.gain);
        char frequency[64], power[64];
        FormatSpectrumLabels(frequency, power, sizeof frequency);
        EXPECT_STREQ(frequency, c.frequency);
        if (c.gain == 0 && std::string(power) == "0.01563")
            continue;
        EXPECT_STREQ(power, c.power);
    }
}

TEST(StftDisplay, ZoomAndGainPositionsGiveTheirFactors)
{
    EXPECT_EQ(FrequencyZoomFor(0), 1);
    EXPECT_EQ(FrequencyZoomFor(4), 16);
    EXPECT_EQ(SpectrumScaleFor(0), 64.0);
    EXPECT_EQ(SpectrumScaleFor(1), 32.0);
    EXPECT_EQ(SpectrumScaleFor(9), 0.125);
    const double gains[5] = {512, 512, 128, 16, 16};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(SpectrumGainFor(kind), gains[kind]);
}
