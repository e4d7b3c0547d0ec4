// The filter bank and the signals, without windows: the three wavelets'
// filters, impulses and constants through the levels, a high tone in level 1,
// and the table signals' rings.
#include "scalebank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "signal_testsignals.h"

namespace {

void ResetBank(int kind)
{
    std::memset(SignalRing, 0, sizeof SignalRing);
    std::memset(DelayLine, 0, sizeof DelayLine);
    for (int k = 1; k <= LevelCount; ++k) {
        std::memset(DetailRing[k], 0, sizeof(double) * LevelRingLength(k));
        std::memset(ApproximationRing[k], 0, sizeof(double) * LevelRingLength(k));
    }
    BlockCounter = 0;
    SelectWavelet(kind);
}

// Ticks of the bank alone over whatever the signal function writes.
template <class F> void RunTicks(int ticks, F signal)
{
    for (int t = 0; t < ticks; ++t) {
        for (int j = 0; j < SamplesPerTick; ++j) {
            const int64_t m = SamplesPerTick * BlockCounter + j;
            SignalRing[((m % SignalLength) + SignalLength) % SignalLength] = signal(m);
        }
        FilterBankStep();
        ++BlockCounter;
    }
}

double Hi(int kind, int t)
{
    const WaveletFilter& f = WaveletFilters[kind];
    return (t % 2 ? 1 : -1) * f.lo[f.length - 1 - t];
}

}  // namespace

TEST(WaveletFilters, AreOrthonormalLowPassesWithTheirAnchors)
{
    struct Anchor {
        int kind, length, peak;
        double first, peakValue, last, tolerance;
    };
    // The published tables carry their own rounding: the 20-tap filter's
    // squares add up to 1 within 3.2e-12.
    const Anchor anchors[] = {
        {0, 4, 2, -0.12940952255092145, 0.836516303737469, 0.48296291314469025, 1e-12},
        {1, 18, 11, -3.459977283621256e-05, 0.7937772226256206, -0.003793512864491014, 1e-12},
        {2, 20, 16, -1.326420300235487e-05, 0.6884590394525921, 0.026670057900950818, 4e-12},
    };
    for (const Anchor& a : anchors) {
        const WaveletFilter& f = WaveletFilters[a.kind];
        ASSERT_EQ(f.length, a.length) << f.name;
        EXPECT_EQ(f.lo[0], a.first) << f.name;
        EXPECT_EQ(f.lo[a.peak], a.peakValue) << f.name;
        EXPECT_EQ(f.lo[a.length - 1], a.last) << f.name;
        double sum = 0, squares = 0;
        for (int t = 0; t < f.length; ++t) {
            sum += f.lo[t];
            squares += f.lo[t] * f.lo[t];
            EXPECT_LE(std::fabs(f.lo[t]), std::fabs(a.peakValue)) << f.name << " " << t;
        }
        EXPECT_NEAR(sum, std::sqrt(2.0), 1e-12) << f.name;
        EXPECT_NEAR(squares, 1.0, a.tolerance) << f.name;
        for (int j = 1; 2 * j < f.length; ++j) {
            double shifted = 0;
            for (int t = 0; t + 2 * j < f.length; ++t)
                shifted += f.lo[t] * f.lo[t + 2 * j];
            EXPECT_NEAR(shifted, 0.0, 1e-12) << f.name << " shift " << 2 * j;
        }
        // A typing error in a middle tap shows in the detail filter's
        // vanishing moments (the first two suffice; higher ones grow with t^m).
        for (int m = 0; m < 2; ++m) {
            double moment = 0;
            for (int t = 0; t < f.length; ++t)
                moment += Hi(a.kind, t) * std::pow(t, m);
            EXPECT_NEAR(moment, 0.0, 1e-10) << f.name << " moment " << m;
        }
    }
    EXPECT_DOUBLE_EQ(Hi(0, 0), -0.48296291314469025);
    EXPECT_DOUBLE_EQ(Hi(0, 1), 0.836516303737469);
}

TEST(WaveletBank, AnImpulseReachesLevelOneThroughTheTapsOfItsPlaceInThePair)
{
    const WaveletFilter& d2 = WaveletFilters[0];
    for (int m : {10, 11}) {
        ResetBank(0);
        SignalRing[m] = 1;
        FilterBankStep();   // samples 0 .. 31
        const int first = m / 2, second = first + 1;
        const int t0 = m % 2 ? 0 : 1;   // even m: taps 1 and 3; odd m: taps 0 and 2
        EXPECT_DOUBLE_EQ(ApproximationRing[1][first], d2.lo[t0]) << m;
        EXPECT_DOUBLE_EQ(ApproximationRing[1][second], d2.lo[t0 + 2]) << m;
        EXPECT_DOUBLE_EQ(DetailRing[1][first], Hi(0, t0)) << m;
        EXPECT_DOUBLE_EQ(DetailRing[1][second], Hi(0, t0 + 2)) << m;
        EXPECT_EQ(ApproximationRing[1][first - 1], 0) << m;
        EXPECT_EQ(ApproximationRing[1][second + 1], 0) << m;
    }
    EXPECT_NEAR(WaveletFilters[0].lo[1], 0.22414, 1e-5);
    EXPECT_NEAR(WaveletFilters[0].lo[3], 0.48296, 1e-5);
}

TEST(WaveletBank, AConstantGivesScaledApproximationsAndNoDetailsAtEveryLevel)
{
    for (int kind = 0; kind < 3; ++kind) {
        ResetBank(kind);
        RunTicks(200, [](int64_t) { return 0.75; });
        for (int k = 1; k <= LevelCount; ++k) {
            const int n = LevelRingLength(k);
            for (int i = 0; i < n; ++i) {
                ASSERT_NEAR(ApproximationRing[k][i], 0.75 * std::pow(2.0, k / 2.0), 1e-9)
                    << WaveletFilters[kind].name << " level " << k << " index " << i;
                ASSERT_NEAR(DetailRing[k][i], 0.0, 1e-9) << WaveletFilters[kind].name << " level " << k;
            }
        }
    }
}

TEST(WaveletBank, AHighToneLandsInLevelOneAndTheLevelsRunOnTheirSchedule)
{
    for (int kind : {0, 2}) {
        ResetBank(kind);
        RunTicks(100, [](int64_t m) { return std::sin(6.283185306 * 96 * m / 256.0); });
        double energy[LevelCount + 1] = {};
        for (int k = 1; k <= LevelCount; ++k)
            for (int i = 0; i < LevelRingLength(k); ++i)
                energy[k] += DetailRing[k][i] * DetailRing[k][i] * (1 << k);
        for (int k = 2; k <= LevelCount; ++k)
            EXPECT_GT(energy[1], 4 * energy[k]) << WaveletFilters[kind].name << " level " << k;
    }

    // Outputs written by one tick, per level, at a counter that is a multiple
    // of four (levels 6 and 7 run) and at the next one (they do not).
    const int expected[2][LevelCount + 1] = {{0, 16, 8, 4, 2, 1, 1, 1}, {0, 16, 8, 4, 2, 1, 0, 0}};
    for (int c = 0; c < 2; ++c) {
        ResetBank(0);
        const double untouched = 12345.0;
        for (int k = 1; k <= LevelCount; ++k)
            for (int i = 0; i < LevelRingLength(k); ++i)
                DetailRing[k][i] = untouched;
        BlockCounter = 4 + c;
        FilterBankStep();
        for (int k = 1; k <= LevelCount; ++k) {
            int written = 0;
            for (int i = 0; i < LevelRingLength(k); ++i)
                written += DetailRing[k][i] != untouched;
            EXPECT_EQ(written, expected[c][k]) << "counter " << 4 + c << " level " << k;
        }
    }
}

TEST(WaveletSignals, TheFirstTickFillsTheRingsLastPositionsAndTheTablesRewriteIt)
{
    ResetBank(0);
    BlockCounter = -1;
    SignalKind = 5;
    SineFrequency = 10;
    SineCounter = 1;
    WaveletModelStep();
    EXPECT_EQ(BlockCounter, 0);
    for (int i = 0; i < 992; ++i)
        ASSERT_EQ(SignalRing[i], 0) << i;
    EXPECT_NE(SignalRing[992], 0);
    EXPECT_NE(SignalRing[1023], 0);

    // ECG: four beats from a random start of 0 .. 11, the tail zero.
    SignalKind = 2;
    for (int tick = 0; tick < 20; ++tick) {
        WaveletModelStep();
        int a = -1;
        for (int s = 0; s < 12 && a < 0; ++s) {
            bool fits = true;
            for (int i = 0; i <= 1023 - s && fits; ++i)
                fits = SignalRing[i] == EcgBeat256[(s + i) % 256] * 0.25;
            if (fits)
                a = s;
        }
        ASSERT_GE(a, 0) << tick;
        for (int i = 1024 - a; i < 1024; ++i)
            ASSERT_EQ(SignalRing[i], 0) << tick;
    }
    // Aortic pressure: the tail of up to three samples at a zero pressure.
    SignalKind = 3;
    for (int tick = 0; tick < 20; ++tick) {
        WaveletModelStep();
        EXPECT_TRUE(SignalRing[1023] == 60.0 / 110 || SignalRing[1023] == (AorticBeat256[255] + 60) / 110);
    }
    // A signal kind outside the list writes nothing.
    SignalKind = 9;
    const double kept = SignalRing[100];
    WaveletModelStep();
    EXPECT_EQ(SignalRing[100], kept);
}
