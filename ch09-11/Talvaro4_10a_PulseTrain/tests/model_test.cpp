// The receptor model, the online and offline demodulation, the low-pass
// design and the couplings of the stimulus panel, without windows.
#include "pulsetrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell.h"
#include "signal_numeric.h"

namespace {

// The state of a fresh start, with the given stimulus and filter.
void Start(double meanForce, double amplitude, double frequency, double cutoff = 0, double damping = 0)
{
    for (double* ring : {ForceRing, MembraneRing, SpikeRing, FlatRateRing, LowpassRing, OfflineEstimate})
        for (int i = 0; i < RingLength; ++i)
            ring[i] = 0;
    TickCount = -1;
    NextWriteIndex = SampleClock = VibrationCounter = ReceptorCounter = 0;
    PreviousVibrationFrequency = PreviousForce = PotentialU1 = PotentialU2 = LastSpikeTime = 0;
    LowpassX1 = LowpassX2 = LowpassY1 = LowpassY2 = ForceBarLevel = 0;
    MeanForce = meanForce;
    VibrationAmplitude = amplitude;
    VibrationFrequency = frequency;
    LowpassCutoff = cutoff;
    LowpassDamping = damping;
    LowpassDesign();
}

int Newest() { return static_cast<int>((NextWriteIndex + RingLength - 1) % RingLength); }

}  // namespace

TEST(ReceptorModel, SteadyTenNewtonsFireEveryTwelveOrThirteenSamples)
{
    Start(10.0, 0, 0, 1.0, 1.0);
    std::vector<int64_t> spikes;
    std::vector<double> flat;
    ReceptorTick();
    // The first tick writes the end of the rings and then points at their start.
    EXPECT_EQ(TickCount, 0);
    EXPECT_EQ(NextWriteIndex, 0);
    EXPECT_DOUBLE_EQ(ForceRing[2040], 10.0);
    EXPECT_DOUBLE_EQ(ForceRing[2047], 10.0);
    EXPECT_DOUBLE_EQ(ForceRing[0], 0.0);
    EXPECT_DOUBLE_EQ(ForceBarLevel, 10.0 / 8);
    for (int i = 2040; i < 2048; ++i)
        if (SpikeRing[i] == 1) {
            spikes.push_back(i - 2039);
            flat.push_back(FlatRateRing[i]);
        }
    while (SampleClock < 80) {
        const int64_t base = SampleClock;
        ReceptorTick();
        for (int i = 0; i < SamplesPerTick; ++i) {
            const int p = static_cast<int>(Mod(8 * (TickCount - 1) + i, RingLength));
            if (SpikeRing[p] == 1) {
                spikes.push_back(base + i + 1);
                flat.push_back(FlatRateRing[p]);
            }
        }
    }
    EXPECT_EQ(spikes, (std::vector<int64_t>{4, 17, 30, 43, 55, 68}));
    ASSERT_EQ(flat.size(), 6u);
    EXPECT_DOUBLE_EQ(flat[0], 32.0);
    EXPECT_NEAR(flat[1], 128.0 / 13, 1e-9);
    EXPECT_NEAR(flat[4], 128.0 / 12, 1e-9);
    // Between spikes the rate is held.
    EXPECT_NEAR(FlatRateRing[Newest()], 128.0 / 13, 1e-9);

    // After some seconds the low-pass output settles near the rate / 128.
    for (int t = 0; t < 200; ++t)
        ReceptorTick();
    double mean = 0;
    for (int j = 0; j < 4 * 128; ++j)
        mean += LowpassRing[(NextWriteIndex + RingLength - 1 - j) % RingLength];
    mean /= 4 * 128;
    EXPECT_NEAR(mean, 10.0 / 128, 0.004);
    for (int i = 1; i < RingLength; ++i)
        EXPECT_FALSE(SpikeRing[i] == 1 && SpikeRing[i - 1] == 1) << i;
}

TEST(ReceptorModel, NoForceNoSpikesAndTheFlatEstimateHolds)
{
    Start(5.0, 0, 0, 1.0, 1.0);
    for (int t = 0; t < 40; ++t)
        ReceptorTick();
    const double held = FlatRateRing[Newest()];
    EXPECT_GT(held, 4.0);
    const int64_t k = ReceptorCounter;
    MeanForce = 0;
    ReceptorTick();   // the first sample of zero force may still mark a spike
    for (int t = 0; t < 200; ++t) {
        ReceptorTick();
        for (int i = 0; i < SamplesPerTick; ++i)
            ASSERT_EQ(SpikeRing[Mod(8 * (TickCount - 1) + i, RingLength)], 0);
    }
    EXPECT_EQ(ReceptorCounter, k);
    EXPECT_DOUBLE_EQ(FlatRateRing[Newest()], held);
    EXPECT_NEAR(LowpassRing[Newest()], 0.0, 1e-6);
    // Force again: the counter starts from 1.
    MeanForce = 5.0;
    ReceptorTick();
    EXPECT_EQ(ReceptorCounter, 8);
}

// Mean force 0 with amplitude -1 N (the coupling's result): the force swings
// through zero every second; the receptor goes on firing at |F| with its
// counter in range.
TEST(ReceptorModel, ForceThroughZeroKeepsFiringWithTheCounterInRange)
{
    Start(0.0, -1.0, 0.5, 1.0, 1.0);
    int64_t largest = 0;
    int spikes = 0;
    for (int t = 0; t < 100000; ++t) {
        ReceptorTick();
        largest = std::max(largest, ReceptorCounter < 0 ? -ReceptorCounter : ReceptorCounter);
        for (int i = 0; i < SamplesPerTick; ++i) {
            const int p = static_cast<int>(Mod(8 * (TickCount - 1) + i, RingLength));
            ASSERT_TRUE(std::isfinite(MembraneRing[p]) && std::isfinite(FlatRateRing[p]) &&
                        std::isfinite(LowpassRing[p]))
                << t;
            spikes += SpikeRing[p] == 1;
        }
    }
    EXPECT_LT(largest, int64_t(1) << 62);
    EXPECT_GT(spikes, 1000);   // |F| averages about 0.32 N over 6250 s

    // A steady negative force runs the phase backwards and fires at |F|.
    Start(-2.0, 0, 0);
    for (int t = 0; t < 200; ++t)
        ReceptorTick();
    EXPECT_NEAR(FlatRateRing[Newest()], 2.0, 0.05);
}

TEST(ReceptorModel, VibrationStaysContinuousThroughFrequencyChanges)
{
    // 1.00 Hz -> 0.01 Hz after 10^8 samples: the counter grows past 32 bits.
    Start(5.0, 2.0, 1.0);
    VibrationCounter = 100000000;
    PreviousVibrationFrequency = 1.0;
    ReceptorTick();
    const double before = ForceRing[Newest()];
    VibrationFrequency = 0.01;
    ReceptorTick();
    EXPECT_GT(VibrationCounter, int64_t(10000000000));
    const double after = ForceRing[(NextWriteIndex - 8 + RingLength) % RingLength];
    EXPECT_TRUE(std::isfinite(after));
    EXPECT_NEAR(after, before, 2.0 * 0.5 * 6.3 / 128);

    // To 0 Hz: no rescale, the force is the mean; back to a frequency: the
    // counter restarts at 1.
    VibrationFrequency = 0;
    const int64_t held = VibrationCounter;
    ReceptorTick();
    EXPECT_EQ(VibrationCounter, held + 8);
    EXPECT_DOUBLE_EQ(ForceRing[Newest()], 5.0);
    VibrationFrequency = 0.5;
    ReceptorTick();
    EXPECT_EQ(VibrationCounter, 8);
}

TEST(LowpassDesign, CoefficientsOfTheProgramsOwnFormula)
{
    LowpassCutoff = 1.0;
    LowpassDamping = 1.0;
    LowpassDesign();
    EXPECT_NEAR(b0, 5.73877e-4, 1e-9);
    EXPECT_DOUBLE_EQ(b1, 2 * b0);
    EXPECT_DOUBLE_EQ(b2, b0);
    EXPECT_NEAR(a1, -1.904177, 1e-6);
    EXPECT_NEAR(a2, 0.906473, 1e-6);
    EXPECT_EQ(a0, 1.0);
    EXPECT_NEAR((b0 + b1 + b2) / (1 + a1 + a2), 1.0, 1e-12);

    // Stable over the bars' ranges.
    for (int fc = 1; fc <= 40; ++fc)
        for (int z = 1; z <= 20; ++z) {
            LowpassCutoff = fc / 10.0;
            LowpassDamping = z / 10.0;
            LowpassDesign();
            EXPECT_LT(std::fabs(a2), 1.0) << fc << " " << z;
            EXPECT_LT(std::fabs(a1), 1 + a2) << fc << " " << z;
        }

    // The missing-file zeros: no output at all.
    Start(10.0, 0, 0, 0, 0);
    EXPECT_EQ(b0, 0.0);
    EXPECT_EQ(b1, 0.0);
    EXPECT_EQ(b2, 0.0);
    EXPECT_EQ(a1, -2.0);
    EXPECT_EQ(a2, 1.0);
    for (int t = 0; t < 100; ++t)
        ReceptorTick();
    for (double y : LowpassRing)
        ASSERT_EQ(y, 0.0);
}

namespace {

// Spikes at ring positions (NextWriteIndex + j) for the window offsets j.
void FrozenTrain(int tick, const std::vector<int>& offsets)
{
    for (int i = 0; i < RingLength; ++i)
        SpikeRing[i] = FlatRateRing[i] = 0;
    TickCount = tick;
    NextWriteIndex = 8 * tick;
    for (int j : offsets)
        SpikeRing[(NextWriteIndex + j) % RingLength] = 1;
}

}  // namespace

TEST(OfflineDemodulation, OneSpike)
{
    FrozenTrain(5, {700});
    OfflineMethod = 1;
    OfflineTick();
    for (double e : OfflineEstimate)
        ASSERT_EQ(e, 0.0);

    SincCutoff = 2.0;
    SincWidth = 128 / SincCutoff;
    OfflineMethod = 2;
    OfflineTick();
    EXPECT_EQ(SpikeCount, 1);
    EXPECT_DOUBLE_EQ(OfflineEstimate[700], 2.0);
    for (int n = 0; n < RingLength; ++n)
        ASSERT_LE(OfflineEstimate[n], 2.0) << n;
    EXPECT_NEAR(OfflineEstimate[690], OfflineEstimate[710], 1e-12);

    // A cut-off of 0 (only from a file): nothing.
    SincCutoff = 0;
    SincWidth = 128 / SincCutoff;
    OfflineTick();
    for (double e : OfflineEstimate)
        ASSERT_EQ(e, 0.0);
}

TEST(OfflineDemodulation, SteadyTrainRampsLinearlyAndReplaysFlat)
{
    const int D = 13;
    std::vector<int> offsets;
    for (int j = 5; j < RingLength; j += D)
        offsets.push_back(j);
    const int last = offsets.back();
    FrozenTrain(300, offsets);   // the window starts in the middle of the rings
    for (int i = 0; i < RingLength; ++i)
        FlatRateRing[i] = 128.0 / D;

    OfflineMethod = 1;
    OfflineTick();
    EXPECT_EQ(SpikeCount, static_cast<int>(offsets.size()));
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(OfflineEstimate[j], 0.0) << j;
    for (int g = 0; g < D; ++g)
        EXPECT_NEAR(OfflineEstimate[5 + g], g * (128.0 / D) / D, 1e-12) << g;
    for (int j = 5 + D; j < last; ++j)
        ASSERT_NEAR(OfflineEstimate[j], 128.0 / D, 1e-12) << j;
    for (int j = last; j < RingLength; ++j)
        ASSERT_EQ(OfflineEstimate[j], 0.0) << j;

    OfflineMethod = 0;
    OfflineTick();
    for (double e : OfflineEstimate)
        ASSERT_DOUBLE_EQ(e, 128.0 / D);

    // Another method computes nothing: the estimate stays.
    OfflineMethod = 3;
    FrozenTrain(300, {});
    OfflineTick();
    EXPECT_DOUBLE_EQ(OfflineEstimate[1000], 128.0 / D);
}

struct CouplingCase {
    const char* name;
    int meanPosition, amplitudePosition;
    bool meanMoved;   // else the amplitude bar moved
    int expectedMean, expectedAmplitude;
};

class StimulusCoupling : public ::testing::TestWithParam<CouplingCase> {};

TEST_P(StimulusCoupling, MovesTheOtherBarToTheTruncatedPosition)
{
    const CouplingCase& c = GetParam();
    MeanForcePosition = c.meanPosition;
    AmplitudePosition = c.amplitudePosition;
    FrequencyPosition = 0;
    DeriveStimulus();
    if (c.meanMoved)
        CoupleAmplitudeToMeanForce();
    else
        CoupleMeanForceToAmplitude();
    EXPECT_EQ(MeanForcePosition, c.expectedMean);
    EXPECT_EQ(AmplitudePosition, c.expectedAmplitude);
    EXPECT_DOUBLE_EQ(MeanForce, c.expectedMean / 10.0);
    EXPECT_DOUBLE_EQ(VibrationAmplitude, c.expectedAmplitude / 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StimulusCoupling,
    ::testing::Values(CouplingCase{"MeanDownToOnePointFive", 15, 40, true, 15, 20},
                      CouplingCase{"AmplitudeUpToFour", 10, 40, false, 30, 40},
                      CouplingCase{"MeanSix", 6, 50, true, 6, 1},
                      CouplingCase{"MeanSeven", 7, 50, true, 7, 3},
                      CouplingCase{"AmplitudeThreeOverSmallMean", 1, 3, false, 11, 3},
                      CouplingCase{"MeanToZero", 0, 30, true, 0, -10},
                      CouplingCase{"MeanEqualToHalfAmplitude", 20, 40, true, 20, 40},
                      CouplingCase{"AmplitudeEqualToTwiceMean", 20, 40, false, 20, 40}),
    [](const ::testing::TestParamInfo<CouplingCase>& info) { return std::string(info.param.name); });
