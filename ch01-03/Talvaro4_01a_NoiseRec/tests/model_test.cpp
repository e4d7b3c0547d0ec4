// The measurement-and-noise model, against values computed here from its
// formulas: electrode geometry, the mains term, the amplifier and the rings,
// the biological events and the notch.
#include "noiserec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "shell.h"

namespace {

// Drives the model directly, without windows, and compares its global state with values worked out
// here from closed formulas. A test sets the globals through Reset, may start an event, and then
// calls Tick, which adds four samples to the rings. Expected ring values combine the 50 Hz sine at
// 512 samples per second with distances in picture coordinates. Since all state is global, the
// order of setting parameters, redesigning the notch and ticking decides what each sample
// contains.
double Hum(int64_t k) { return 500.0 * std::sin(k * (1.0 / 512.0) * 314.1592653); }
double Dist(double x0, double y0, double x1, double y1) { return std::hypot(x0 - x1, y0 - y1); }

// A fresh model as the frame and the panel set it up.
void Reset(int spacing, int cmrr, int gainIndex, int notchOn, int f0, int bw, int kind)
{
    // The rings are not cleared here, so a check on a slot not yet written relies on the process
    // having started fresh.
    TickCount = 0;
    MainsCount = 0;
    BioCount = 0;
    BioActive = false;
    SourceStrength = 0;
    NotchState = BiquadState{};
    P1x = P2x = ElectrodeX;
    SpacingIndex = spacing;
    Cmrr = cmrr;
    GainIndex = gainIndex;
    NotchOn = notchOn;
    NotchFreq = f0;
    NotchBw = bw;
    SignalKind = kind;
    // These three derive their results from the globals assigned above, so they come last.
    SetElectrodeGap();
    SetCommonModeGain();
    DesignNotch();
}

void Tick()
{
    // The step writes slots TickCount * 4 to TickCount * 4 + 3, modulo the ring length, so the
    // count rises only afterwards.
    NoiseModelStep();
    ++TickCount;
}

}  // namespace

TEST(NoiseModel, ElectrodePositionsFollowTheSpacing)
{
    struct Case { int index, p1y, p2y; };
    // c = trunc(2 mm / 5), P = 190 ± c/2
    const Case cases[] = {{0, 191, 189}, {1, 192, 188}, {6, 200, 180}, {8, 214, 166}, {9, 226, 154}};
    for (const Case& c : cases) {
        SpacingIndex = c.index;
        P1x = P2x = ElectrodeX;
        SetElectrodeGap();
        EXPECT_EQ(P1x, 490);
        EXPECT_EQ(P1y, c.p1y) << c.index;
        EXPECT_EQ(P2y, c.p2y) << c.index;
    }
}

TEST(NoiseModel, MainsHumIsFiftyHertzAtFiveHundredAndTwelveSamples)
{
    for (int64_t k : {int64_t{0}, int64_t{1}, int64_t{3}, int64_t{128}, int64_t{511}, (int64_t{1} << 33) + 5})
        EXPECT_DOUBLE_EQ(MainsHum(k, 500.0, 512.0), Hum(k)) << k;
    // Sample 128 is a quarter second, or 12.5 mains periods, where the sine crosses zero; the
    // tolerance absorbs the shortened constant in Hum.
    EXPECT_NEAR(Hum(128), 500.0 * std::sin(12.5 * 2 * 3.141592653589793), 1e-3);
}

TEST(NoiseModel, FirstSamplesOfTheRingsWithHighRejection)
{
    Reset(0, 120, 0, 0, 0, 0, 0);
    Tick();
    Tick();
    const double dM1 = Dist(300, 700, 490, 191), dM2 = Dist(300, 700, 490, 189);
    // 120 dB gives 10^(-120/20) = 1e-6. Gain index 0 multiplies by 10.
    const double acm = 1e-6;
    for (int k = 0; k < 8; ++k) {
        const double h = Hum(k);
        EXPECT_DOUBLE_EQ(EaRing[k], h / dM2) << k;
        EXPECT_DOUBLE_EQ(EbRing[k], h / dM1) << k;
        const double expected = 10 * ((h / dM2 - h / dM1) - acm * (h / dM2 + h / dM1));
        EXPECT_NEAR(VRing[k], expected, 1e-12 * (1 + std::fabs(expected))) << k;
    }
    EXPECT_EQ(MainsCount, 8);
    EXPECT_DOUBLE_EQ(EaRing[8], 0.0);
}

TEST(NoiseModel, ZeroCmrrGivesUnitCommonModeGain)
{
    Reset(3, 0, 3, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(Acm, 1.0);
    Tick();
    // Slot 1 is used because the hum is zero at sample 0. With unit common-mode gain the
    // expression reduces to -2 * eb.
    const double ea = EaRing[1], eb = EbRing[1];
    EXPECT_DOUBLE_EQ(VRing[1], -1.0 * ((ea + eb) - (ea - eb)));
}

TEST(NoiseModel, PropagatingEventRunsDownThePathIn128Samples)
{
    Reset(9, 100, 1, 0, 50, 2, 0);
    StartExcitation();
    // 31 ticks of four samples reach 124, with the event still active; the next tick reaches 128
    // and ends it.
    for (int t = 0; t < 31; ++t)
        Tick();
    EXPECT_TRUE(BioActive);
    EXPECT_EQ(BioCount, 124);
    Tick();
    EXPECT_FALSE(BioActive);
    EXPECT_EQ(BioCount, 128);
    EXPECT_EQ(PropagatingY(128), 290);
    EXPECT_DOUBLE_EQ(DistQ1, Dist(464, 290, 490, 226));
    EXPECT_DOUBLE_EQ(DistQ2, Dist(464, 290, 490, 154));
    // The last sample (ring index 127) carries the biological term 16 / dQ.
    const double h = Hum(127);
    EXPECT_DOUBLE_EQ(EaRing[127], h / Dist(300, 700, 490, 154) + 16.0 / DistQ1);
    // After the event the rings hold the mains alone.
    Tick();
    EXPECT_DOUBLE_EQ(EaRing[128], Hum(128) / Dist(300, 700, 490, 154));
}

TEST(NoiseModel, LocalSourceStrengthChangesSignAtTwentyMilliseconds)
{
    Reset(0, 100, 0, 0, 50, 2, 1);
    StartExcitation();
    auto strengthAfter = [](int samples) {
        // The count moves in steps of four, so the targets are multiples of four and must rise
        // from call to call.
        while (BioCount < samples) {
            Tick();
        }
        return SourceStrength;
    };
    // The event's clock takes one count as one millisecond, unlike the mains at 1/512 s. At count
    // 12 the factor 2 - 100t is 0.8; it reaches zero at count 20 and is negative by 32.
    const double t12 = 0.012;
    EXPECT_DOUBLE_EQ(strengthAfter(12), 16 * 500 * t12 * (2 - 100 * t12) * std::exp(-100 * t12));
    EXPECT_GT(SourceStrength, 0);
    EXPECT_NEAR(strengthAfter(20), 0.0, 1e-9);
    EXPECT_LT(strengthAfter(32), 0);
    EXPECT_DOUBLE_EQ(DistQ1, Dist(454, 214, 490, 191));
    strengthAfter(128);
    const double last = SourceStrength;
    Tick();
    EXPECT_FALSE(BioActive);
    EXPECT_DOUBLE_EQ(SourceStrength, last);   // kept for the diagram
}

// Peak of |V| over the newest 128 samples, in amplifier units.
static double PeakV(double gain)
{
    double peak = 0;
    // Every slot of the ring is scanned, so older samples count until they are overwritten.
    for (double v : VRing)
        peak = std::fmax(peak, std::fabs(v / gain));
    return peak;
}

TEST(NoiseModel, NotchAtFiftyHertzRemovesTheMains)
{
    Reset(9, 20, 3, 0, 50, 2, 0);
    // 64 ticks make 256 samples, enough to fill the ring once with unfiltered hum. The 2000 ticks
    // after switching on let the filter's start-up transient die away before the peak is taken
    // again.
    for (int t = 0; t < 64; ++t)
        Tick();
    const double unfiltered = PeakV(1);
    ASSERT_GT(unfiltered, 0.01);
    NotchOn = 1;
    for (int t = 0; t < 2000; ++t)
        Tick();
    EXPECT_LT(PeakV(1), unfiltered * 0.01);

    // A biological event still passes.
    StartExcitation();
    for (int t = 0; t < 16; ++t)
        Tick();
    EXPECT_GT(PeakV(1), unfiltered * 0.01);
}

TEST(NoiseModel, ZeroBandwidthSetWhileTheNotchRunsKeepsRinging)
{
    Reset(9, 20, 3, 1, 50, 2, 0);
    for (int t = 0; t < 500; ++t)
        Tick();
    // The filter state is deliberately left as it is: the energy stored while the bandwidth was 2
    // Hz is what keeps oscillating once the damping is gone.
    NotchBw = 0;
    DesignNotch();
    // With b = a the output is the input plus an undamped oscillation at f0.
    auto ringingPeak = [] {
        double peak = 0;
        for (int i = 0; i < RingLength; ++i) {
            const double ea = EaRing[i], eb = EbRing[i];
            // Rebuilds the filter's input from the electrode rings. Gain index 3 only flips the
            // sign, so -VRing is the filter's output and the difference is the ringing alone.
            const double v = Acm * (ea + eb) - (ea - eb);
            peak = std::fmax(peak, std::fabs(-VRing[i] - v));
        }
        return peak;
    };
    // Refills all 256 slots, so that no sample from before the redesign enters the early peak.
    for (int t = 0; t < 64; ++t)
        Tick();
    const double early = ringingPeak();
    for (int t = 0; t < 4000; ++t)
        Tick();
    const double late = ringingPeak();
    EXPECT_GT(early, 1e-6);
    EXPECT_NEAR(late, early, early * 0.02);
}

TEST(NoiseModel, GainChangeAffectsOnlyLaterSamples)
{
    Reset(9, 20, 0, 0, 50, 2, 0);
    Tick();
    // Slot 2 belongs to the first tick and slot 6 to the second, on either side of the gain
    // change.
    const double before = VRing[2];
    GainIndex = 3;
    Tick();
    EXPECT_DOUBLE_EQ(VRing[2], before);
    const double ea = EaRing[6], eb = EbRing[6];
    EXPECT_DOUBLE_EQ(VRing[6], -1.0 * (Acm * (ea + eb) - (ea - eb)));
}

TEST(NoiseModel, CountersPastThirtyTwoBitsStayInRange)
{
    Reset(0, 60, 0, 1, 50, 2, 0);
    // Ten ticks later the tick count passes 2^31, beyond a signed 32-bit integer.
    TickCount = (int64_t{1} << 31) - 10;
    MainsCount = (int64_t{1} << 33) - 10;
    StartExcitation();
    for (int t = 0; t < 20; ++t)
        Tick();
    EXPECT_EQ(TickCount, (int64_t{1} << 31) + 10);
    // The ring slots of the last tick: (TickCount - 1) * 4 + j mod 256.
    const int64_t base = ((TickCount - 1) * 4) % 256;
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(std::isfinite(VRing[base + j]));
}
