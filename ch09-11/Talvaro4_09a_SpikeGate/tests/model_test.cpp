// The clamp and stimulus tick, the channel patch and the patch spectrum,
// run directly (no windows: every plot geometry is 0).
#include "spikegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "signal_numeric.h"

namespace {

// The start-up state with a sweep time, nothing clamped or pending.
void Restart(double sweepMs)
{
    MembraneRestart();
    SetSweepTime(sweepMs);
    ClampOn = false;
    StimulusPending = false;
    ClampGain = 0;
    ClampVoltage = 0;
    ChannelCount = 4;
    ChannelReset();
    std::memset(PatchRecord, 0, sizeof PatchRecord);
    std::memset(AverageSpectrum, 0, sizeof AverageSpectrum);
}

void Ticks(int n)
{
    for (int i = 0; i < n; ++i)
        ClampTick();
}

double MinOf(const double* v) { return *std::min_element(v, v + StepsPerTick); }
double MaxOf(const double* v) { return *std::max_element(v, v + StepsPerTick); }

}  // namespace

TEST(ClampTick, TheClampHoldsPinsAndOvershootsAsTheAmplifierAllows)
{
    struct Case {
        double sweep, vc, gain;
        double vmLow, vmHigh, iLow, iHigh;   // over the last tick
    };
    const Case cases[] = {
        {200, -60, 60, -60.08, -60.06, 4.38, 4.48},     // holds, with a small steady current
        {200, 0, 60, -8.56, -8.46, 500, 500},           // needs more than 500: pinned there
    };
    for (const Case& c : cases) {
        Restart(c.sweep);
        ClampOn = true;
        ClampVoltage = c.vc;
        ClampGain = c.gain;
        Ticks(64);
        EXPECT_GE(MinOf(VmStep), c.vmLow) << c.vc;
        EXPECT_LE(MaxOf(VmStep), c.vmHigh) << c.vc;
        EXPECT_GE(MinOf(InputCurrent), c.iLow) << c.vc;
        EXPECT_LE(MaxOf(InputCurrent), c.iHigh) << c.vc;
        for (int k = 0; k < StepsPerTick; ++k)
            ASSERT_EQ(ClampTrace[k], c.vc);
    }

    // Gain 200 with the 500 ms sweep overshoots in every step; the upper
    // limit keeps the swing bounded (from the settled membrane).
    Restart(500);
    Ticks(40);
    ClampOn = true;
    ClampVoltage = -60;
    ClampGain = 200;
    Ticks(20);
    EXPECT_NEAR(MinOf(VmStep), -129, 2);
    EXPECT_NEAR(MaxOf(VmStep), -47, 2);
    EXPECT_NEAR(MinOf(InputCurrent), -2620, 40);
    EXPECT_EQ(MaxOf(InputCurrent), 500);
}

TEST(ClampTick, AStimulusIsAppliedOnceAtStepsOneToItsWidth)
{
    Restart(200);
    Ticks(64);   // settled near -73.1 mV
    const double rest = Membrane.Vm;
    EXPECT_NEAR(rest, -73.099, 0.002);

    // The defaults: 70 µA/cm² for 50 µs are four steps and about +3.5 mV.
    StimPulseWidth = 50;
    UpdatePulseSteps();
    ASSERT_EQ(StimPulseSteps, 4);
    StimPulseAmplitude = 70;
    StimulusPending = true;
    ClampTick();
    EXPECT_FALSE(StimulusPending);
    EXPECT_EQ(InputCurrent[0], 0);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(InputCurrent[c], 70) << c;
    EXPECT_EQ(InputCurrent[5], 0);
    EXPECT_NEAR(MaxOf(VmStep) - rest, 3.5, 0.2);
    ClampTick();
    EXPECT_EQ(MaxOf(InputCurrent), 0);

    // 30 µA/cm² for 320 µs fires.
    Ticks(40);
    StimPulseWidth = 320;
    UpdatePulseSteps();
    StimPulseAmplitude = 30;
    StimulusPending = true;
    ClampTick();
    double peak = MaxOf(VmStep);
    ClampTick();
    peak = std::max(peak, MaxOf(VmStep));
    EXPECT_NEAR(peak, 28.9, 1.5);

    // With the clamp on, the pending pulse is consumed without effect.
    ClampOn = true;
    ClampGain = 0;
    StimulusPending = true;
    ClampTick();
    EXPECT_FALSE(StimulusPending);
    EXPECT_EQ(MaxOf(InputCurrent), 0);
}

TEST(ClampTick, PulseStepsFollowTheTimeStep)
{
    struct Case {
        double sweep, width;
        int steps;
    };
    const Case cases[] = {{500, 320, 10}, {200, 320, 25}, {100, 320, 51}, {50, 320, 102},
                          {200, 50, 4},   {50, 50, 16},   {500, 20, 0},   {200, 0, 0}};
    for (const Case& c : cases) {
        SetSweepTime(c.sweep);
        StimPulseWidth = c.width;
        UpdatePulseSteps();
        EXPECT_EQ(StimPulseSteps, c.steps) << c.sweep << " ms, " << c.width << " us";
    }
    // A width of no steps consumes the click and applies nothing.
    Restart(500);
    StimPulseWidth = 20;
    UpdatePulseSteps();
    StimPulseAmplitude = 250;
    StimulusPending = true;
    ClampTick();
    EXPECT_FALSE(StimulusPending);
    EXPECT_EQ(MaxOf(InputCurrent), 0);
}

TEST(ClampTick, ADivergingClampRestartsTheMembraneAndKeepsEveryTraceFinite)
{
    Restart(500);
    Ticks(40);
    ClampOn = true;
    ClampVoltage = -100;
    ClampGain = 90;
    bool restarted = false;
    for (int t = 0; t < 100; ++t) {
        ClampTick();
        for (int c = 0; c < StepsPerTick; ++c) {
            ASSERT_TRUE(std::isfinite(VmStep[c]) && std::isfinite(INaStep[c]) && std::isfinite(IKStep[c]) &&
                        std::isfinite(gNaStep[c]) && std::isfinite(gKStep[c]) && std::isfinite(InputCurrent[c]))
                << t << " " << c;
            restarted = restarted || VmStep[c] == 0;
        }
    }
    EXPECT_TRUE(restarted);
    // A lower gain then clamps as usual.
    ClampGain = 10;
    Ticks(40);
    EXPECT_LT(MaxOf(VmStep), -80);
    EXPECT_GT(MinOf(VmStep), -110);
}

TEST(ChannelPatch, StreamsDrawTheirKnownSequences)
{
    int32_t s = 0;
    const double u[3] = {0.242578299, 0.013469575, 0.383138850};
    const int32_t states[3] = {520932930, 28925691, 822784415};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ParkMillerStream(s), u[i], 1e-9) << i;
        EXPECT_EQ(s ^ 123459876, states[i]) << i;
    }
    ChannelReset();
    EXPECT_EQ(ChannelSeed[9], -189);
    EXPECT_NEAR(ParkMillerStream(ChannelSeed[1]), 0.757319958, 1e-9);
}

TEST(ChannelPatch, OpenCountsFollowTheOpeningProbability)
{
    SetSweepTime(200);
    // p = 0: every closed channel draws again in each step and never opens.
    ChannelCount = 10;
    ChannelReset();
    for (int c = 0; c < 100; ++c) {
        PatchStep[0] = 0;
        ChannelUpdate(0, 0.0);
        ASSERT_EQ(PatchStep[0], 0);
        ASSERT_LE(ChannelDwell[0], 0);
    }
    // p = 1: all ten open at the first step and the trace reaches the top.
    ChannelReset();
    PatchStep[0] = 0;
    ChannelUpdate(0, 12.0);
    EXPECT_EQ(PatchStep[0], 10);

    // Four channels: the others keep their reset values.
    ChannelCount = 4;
    ChannelReset();
    ChannelUpdate(0, 12.0);
    for (int i = 4; i < MaxChannels; ++i) {
        EXPECT_EQ(ChannelDwell[i], 0);
        EXPECT_EQ(ChannelSeed[i], -21 * i);
    }

    // The mean open count is N·p.
    ChannelCount = 10;
    ChannelReset();
    double sum = 0;
    const int steps = 4000000;
    for (int c = 0; c < steps; ++c) {
        PatchStep[0] = 0;
        ChannelUpdate(0, 12.0 * 0.3);
        sum += PatchStep[0];
    }
    EXPECT_NEAR(sum / steps, 3.0, 0.2);
}

TEST(PatchSpectrum, BinsAreTheAmplitudesOfTheSweepSpectrum)
{
    // A record of counts: amplitudes against a direct transform.
    for (int k = 0; k < SpectrumLength; ++k)
        PatchRecord[k] = k < SweepSamples ? (k * 7919 % 11) % 5 : 0;
    std::memset(AverageSpectrum, 0, sizeof AverageSpectrum);
    PatchPlot.yS = 100;
    PatchPlot.hs = 300;
    SpectrumTick();
    for (int bin : {1, 2, 7, 100, 511, 4095, 8191}) {
        std::complex<double> z = 0;
        for (int n = 0; n < SweepSamples; ++n)
            z += PatchRecord[n] * std::polar(1.0, 2 * M_PI * double(bin) * n / SpectrumLength);
        EXPECT_NEAR(PatchSpectrum[bin], std::abs(z) / SpectrumBins, 1e-9) << bin;
        EXPECT_DOUBLE_EQ(AverageSpectrum[bin], PatchSpectrum[bin] / 2) << bin;
    }
    EXPECT_EQ(AverageSpectrum[0], 1);
    EXPECT_EQ(SpectrumPointsY[0], 100);
    const double db = 20 * std::log10(AverageSpectrum[3]);
    EXPECT_EQ(SpectrumPointsY[3], 100 - static_cast<int>(db / 60 * 300));

    // No channel open yet: every bin but 0 lies on the bottom line.
    std::memset(PatchRecord, 0, sizeof PatchRecord);
    std::memset(AverageSpectrum, 0, sizeof AverageSpectrum);
    SpectrumTick();
    EXPECT_EQ(SpectrumPointsY[0], 100);
    for (int k = 1; k < ShownBins; ++k)
        ASSERT_EQ(SpectrumPointsY[k], 400) << k;
}

TEST(PatchSpectrum, FrequencyRangeFollowsTheSweepTime)
{
    const double sweeps[4] = {500, 200, 100, 50}, tops[4] = {1000, 2500, 5000, 10000};
    for (int i = 0; i < 4; ++i) {
        SetSweepTime(sweeps[i]);
        SetFrequencyRange();
        EXPECT_DOUBLE_EQ(TopFrequency, tops[i]);
        EXPECT_DOUBLE_EQ(BottomFrequency, tops[i] / 1000);
    }
    EXPECT_EQ(DecibelY(-INFINITY, 50, 120), 170);
    EXPECT_EQ(DecibelY(NAN, 50, 120), 170);
    EXPECT_EQ(DecibelY(-30, 50, 120), 110);
}
