// The measurement model on its own: beat trains, the rebuild's position
// rule, the heart-sound buffer and block, the artery section and the flow.
#include "pumpbeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "signal_heart.h"

namespace {

// Drives MeasurementStep directly, without a window, and compares the trains, buffers and rings it
// fills with values worked out here. The model lives in globals that outlast a test, so each test
// begins with this function: it sets the inputs, designs the artery, clears the filter state and
// both positions, and raises RebuildTrains so that the first step builds the trains. The rings are
// not cleared, so a test may read only the slots its own steps have written.
void Start(double heartRate, double ps, double pd)
{
    HeartRate = heartRate;
    Systole = ps;
    Diastole = pd;
    ArteryR = 2e8;
    ArteryL = 2e7;
    ArteryC = 1e-10;
    CapillariesR = 1e9;
    ArteryDesign();
    ArteryState = BiquadState{};
    SamplePosition = 0;
    AudioPosition = 0;
    BeatCount = static_cast<int>(heartRate * 12000 / 60000);
    RebuildTrains = true;
}

}  // namespace

TEST(PumpBeatModel, ArteryDesignOfTheWorkedExample)
{
    // With L = 2e7 and C = 1e-10, 1/sqrt(L·C) = sqrt(500) = 22.36 rad/s, and dividing by 2π gives
    // 3.56 Hz.
    Start(60, 120, 80);
    EXPECT_NEAR(NaturalFrequency, 22.36, 0.005);
    EXPECT_NEAR(NaturalFrequencyHz, 3.56, 0.005);
    EXPECT_NEAR(Damping, 0.894, 0.0005);
}

TEST(PumpBeatModel, BeatTrainsAtTheirRatesAndThePositionKeepsItsPlaceInTheBeat)
{
    struct Case {
        double rate;
        int count, beatLength;
    };
    for (const Case& c : {Case{60, 12, 1000}, Case{200, 40, 300}, Case{40, 8, 1500}}) {
        SCOPED_TRACE(c.rate);
        Start(c.rate, 120, 80);
        ASSERT_TRUE(MeasurementStep(0));
        EXPECT_EQ(BeatCount, c.count);
        for (int b : {0, 1, c.count - 1}) {
            EXPECT_EQ(AorticTrain[b * c.beatLength], AorticBeat12000[0]);
            // A train steps through the 12000-value beat table count entries at a time, so a beat
            // lasts 12000/count samples: 1000 for 12 beats, 300 for 40.
            EXPECT_EQ(AorticTrain[b * c.beatLength + 1], AorticBeat12000[c.count]);
            EXPECT_EQ(EcgTrain[b * c.beatLength + 2], EcgBeat12000[2 * c.count]);
        }
        EXPECT_EQ(SamplePosition, 250);
    }

    // 60 -> 120 bpm at P = 6000: P = 3000, then the tick's 250 samples.
    Start(60, 120, 80);
    ASSERT_TRUE(MeasurementStep(0));
    // Sample 6000 is six whole beats of 1000 ms; at 120 bpm six beats of 500 ms end at 3000, so
    // the place in the beat is kept.
    SamplePosition = 6000;
    HeartRate = 120;
    RebuildTrains = true;
    ASSERT_TRUE(MeasurementStep(1));
    EXPECT_EQ(BeatCount, 24);
    EXPECT_EQ(SamplePosition, 3250);
    // Tick 1 writes from ring slot 250, and the position is advanced before each read, hence 3001
    // and not 3000.
    EXPECT_EQ(EcgRing[250], EcgTrain[3001]);
}

TEST(PumpBeatModel, HeartSoundsLieOnTheBeatsAndTheBlockRepeatsEveryFortyEightTicks)
{
    Start(60, 120, 80);
    ASSERT_TRUE(MeasurementStep(0));
    for (int beat = 0; beat < 12; ++beat) {
        const int s = 8000 * beat;
        EXPECT_EQ(HeartSoundBuffer[s + 143], HeartSoundS1[143]) << beat;
        EXPECT_EQ(HeartSoundBuffer[s + 3000 + 118], 1.5 * HeartSoundS2[118]) << beat;
        EXPECT_EQ(HeartSoundBuffer[s + 2000], 0.0) << beat;
    }
    // The first block starts one sample on; the display takes every eighth sample.
    EXPECT_EQ(SoundBlock[142], HeartSoundS1[143]);
    EXPECT_EQ(AudioPosition, 2000);
    EXPECT_EQ(SoundRing[17], HeartSoundBuffer[8 * 18]);

    // On the display, S1 lies on the beat's R wave and S2 37.5 % of a beat later.
    for (int t = 1; t < 16; ++t) ASSERT_TRUE(MeasurementStep(t));
    for (int i = 0; i < RingLength; ++i) {
        const int p = (i + 1) % 1000;   // the sample's time within its beat (ms)
        const bool sounding = (p > 0 && p < 98) || (p >= 375 && p < 471);
        if (!sounding) ASSERT_EQ(SoundRing[i], 0.0) << i;
    }
    // The buffer holds 96000/2000 = 48 blocks. Tick 16 moves the position from 2000 to 4000, and
    // 48 more ticks reach 100000, at the same place in the buffer.
    AudioPosition = 2000;
    ASSERT_TRUE(MeasurementStep(16));
    std::vector<double> first(SoundBlock, SoundBlock + SoundPerTick);
    for (int t = 17; t <= 64; ++t) ASSERT_TRUE(MeasurementStep(t));
    EXPECT_EQ(AudioPosition, 50 * 2000);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), SoundBlock));

    // 200 bpm: beats 2400 samples apart, S2 900 after S1, the last ending at 95299.
    Start(200, 120, 80);
    ASSERT_TRUE(MeasurementStep(0));
    EXPECT_EQ(HeartSoundBuffer[2400 + 143], HeartSoundS1[143]);
    EXPECT_EQ(HeartSoundBuffer[2400 + 900 + 145], 1.5 * HeartSoundS2[145]);
    EXPECT_EQ(HeartSoundBuffer[93600 + 900 + 763], 1.5 * HeartSoundS2[763]);
    EXPECT_TRUE(std::all_of(HeartSoundBuffer + 95300, HeartSoundBuffer + SoundLength, [](double v) { return v == 0; }));
}

TEST(PumpBeatModel, ArterySectionAndFlowFollowTheDirectRecursion)
{
    Start(60, 120, 80);
    // Bilinear transform at 1 ms: s becomes 2000(1 - 1/z)/(1 + 1/z), which gives the 4e6 and the
    // 4000·z·w terms. The gain at zero frequency is 1.
    const double w = NaturalFrequency, z = Damping;
    const double b0 = w * w, b1 = 2 * w * w, a0 = 4e6 + 4000 * z * w + w * w, a1 = 2 * w * w - 8e6,
                 a2 = 4e6 - 4000 * z * w + w * w;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double lo = 1, hi = 0;
    // The ring wraps after 16 ticks, so each tick's samples are checked before they are
    // overwritten. The four delayed values carry over between ticks, as the filter's state must.
    for (int t = 0; t < 40; ++t) {
        ASSERT_TRUE(MeasurementStep(t));
        for (int k = 0; k < SamplesPerTick; ++k) {
            const int i = (250 * t + k) % RingLength;
            const double x = AortaRing[i];
            const double y = (b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2) / a0;
            ASSERT_DOUBLE_EQ(PeripheralRing[i], y) << t << " " << k;
            ASSERT_DOUBLE_EQ(FlowRing[i], y * 133.32 / 1e9 / 1.6e-5);
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
    }
    // Between Pd/Ps and the beat's peak, as fractions of Ps.
    EXPECT_GE(lo, (40 * -0.000216 + 80) / 120 - 1e-12);
    EXPECT_LE(hi, (40 * 0.995832 + 80) / 120 + 1e-12);
    EXPECT_NEAR(lo, 0.6666, 0.001);
    EXPECT_NEAR(hi, 0.9986, 0.001);
    EXPECT_NEAR(0.7 * 133.32 / 1e9 / 1.6e-5, 0.00583, 0.00001);
}

TEST(PumpBeatModel, FortyBeatsPerMinuteRebuildsWithEightBeats)
{
    Start(40, 60, 30);
    BeatCount = 8;
    // 123456789 leaves 789 after division by 12000, and eight beats stay eight, so nothing is
    // rescaled: the result is 789 + 250 = 1039.
    SamplePosition = 123456789;
    ASSERT_TRUE(MeasurementStep(0));
    EXPECT_EQ(BeatCount, 8);
    EXPECT_EQ(SamplePosition, 123456789 % 12000 + 250);
}
