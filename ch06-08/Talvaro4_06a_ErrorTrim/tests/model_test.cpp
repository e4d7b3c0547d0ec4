// The FIR design, the filter and the cost of the cost-minimising program,
// checked against the formulas computed here independently.
#include "fir.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame_testing.h"
#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

namespace {

// Recomputes the windowed sinc, the filter sum and the cost from plain formulas and compares them
// with what the program leaves in its rings. Tests that run the model start with Reset, because
// the model state is global and survives from one test to the next, and then step it through Tick.
// As TickCount starts at -1, the first tick yields samples -32 to -1, and many of the slot numbers
// expected below follow from that.
double Hamming(int i, int n) { return 0.54 - 0.46 * std::cos(6.283185306 * i / (n - 1)); }

// The shared reset does not touch the filter's own length and cutoff, so they are set here.
void Reset()
{
    frametest::ResetFrameModel();
    FirLength = 8;
    CutoffHz = 4;
}

// The step must see the old TickCount, so the counter moves on afterwards; a check after Tick
// finds the samples just written from 32 * (TickCount - 1) on.
void Tick()
{
    FirModelStep();
    ++TickCount;
}

double FixedDraw() { return 0.8125; }

}  // namespace

TEST(FirDesign, EightTapsAtFourHertz)
{
    double taps[MaxTaps], sum;
    DesignFir(8, 4, taps, &sum);
    // Tap 0 is the window edge 0.08 times the sinc at four samples before the centre: the angle is
    // about -0.3927, the sinc 0.9745 and the tap 0.0780.
    EXPECT_NEAR(taps[0], 0.08 * std::sin(-4 * 4 / 256.0 * 6.283185306) / (-4 * 4 / 256.0 * 6.283185306), 1e-12);
    EXPECT_NEAR(Hamming(0, 8), 0.08, 1e-9);
    EXPECT_NEAR(Hamming(7, 8), 0.08, 1e-9);
    EXPECT_DOUBLE_EQ(taps[4], Hamming(4, 8));   // sinc 1 at tap N/2
    double expect = 0;
    for (int i = 0; i < 8; ++i) {
        const double a = 4 * (1.0 / 256) * 6.283185306 * (i - 4);
        expect += Hamming(i, 8) * (a == 0 ? 1 : std::sin(a) / a);
    }
    EXPECT_DOUBLE_EQ(sum, expect);
    EXPECT_NEAR(sum, 3.84486, 1e-5);
}

// The filter output is divided by the tap sum, so a sum near 0 would blow it up. All 1500 pairs of
// length and whole-number cutoff are tried, and the smallest sum is pinned to its place.
TEST(FirDesign, TapSumStaysAboveHalfForEveryLengthAndCutoff)
{
    double smallest = 1e9;
    int atN = 0, atFc = 0;
    for (int e = 3; e <= 8; ++e)
        for (int fc = 1; fc <= 250; ++fc) {
            double taps[MaxTaps], sum;
            DesignFir(1 << e, fc, taps, &sum);
            if (sum < smallest) {
                smallest = sum;
                atN = 1 << e;
                atFc = fc;
            }
        }
    EXPECT_GT(smallest, 0.51);
    EXPECT_LT(smallest, 0.52);
    EXPECT_EQ(atN, 128);
    EXPECT_EQ(atFc, 250);
}

TEST(FirModel, ConstantInputComesOutUnchangedAndTheFirstTickFillsTheRingEnd)
{
    Reset();
    FirLength = 32;
    CutoffHz = 20;
    SignalKind = 0;
    Tick();   // n = -32 .. -1: slots 992 .. 1023 and the last 32 history slots
    // The first tick starts with SignalCounter 0, so sample j of it takes table entry j + 1 and
    // lands in slot 992 + j.
    for (int r = 992; r < 1024; ++r)
        EXPECT_EQ(CleanRing[r], EcgBeat256[r - 992 + 1] * 0.25) << r;
    for (int r = 0; r < 992; ++r)
        ASSERT_EQ(CleanRing[r], 0) << r;
    for (int i = 992; i < 1024; ++i)
        EXPECT_GT(ErrorHistory[i], -1.0) << i;   // written (0 or more)
    EXPECT_EQ(SignalCounter, 32);

    // A constant input: every slot holds 0.3, the filter gives 0.3 back.
    for (int i = 0; i < RingLength; ++i)
        InputRing[i] = CleanRing[i] = 0.3;
    SignalKind = 2;   // writes nothing
    // The cost at n = 31 then averages samples 0 to 31, just those of this tick; the default
    // window of 256 would take in older outputs that are not 0.3.
    AveragingWindow = 32;
    Tick();
    for (int n = 0; n < 32; ++n)
        EXPECT_NEAR(OutputRing[n], 0.3, 1e-12) << n;
    EXPECT_NEAR(ErrorHistory[31], 0.0, 1e-20);
}

// Several ticks of an aortic beat with mains hum and fixed noise draws, a
// shift of 5 samples, first the mean squared then the mean absolute error.
TEST(FirModel, OutputsAndCostsFollowTheFormulas)
{
    Reset();
    InjectUniformDraws(&FixedDraw);
    SignalKind = 1;
    EmiLevel = 7;
    RandomLevel = 4;
    FirLength = 16;
    CutoffHz = 30;
    IoShift = 5;
    AveragingWindow = 40;

    // The expected signals lie in straight arrays without wrapping. Twelve ticks need 384 entries,
    // and the offset of 32 makes room for the samples before 0.
    double clean[64 * 32 + 1024] = {}, input[64 * 32 + 1024] = {}, output[64 * 32 + 1024] = {};
    // Sample n is stored at index n + 32.
    auto at = [](int64_t n) { return static_cast<size_t>(n + 32); };
    // Independent copies of NoiseCounter and SignalCounter, advanced by hand.
    int64_t c = 0, d = 0;
    for (int tick = 0; tick < 12; ++tick) {
        CostKind = tick < 6 ? 0 : 1;
        Tick();
        const int64_t first = 32 * (tick - 1);
        for (int j = 0; j < 32; ++j) {
            ++c;
            // 314.159 is 2 * pi * 50, the 50 Hz hum; the fixed draw adds a constant 0.125.
            const double noise = std::sin(c / 256.0 * 314.1592653) * 7 / 10.0 + (0.8125 - 0.5) * 4 / 10.0;
            const double s = (AorticBeat256[(d + j + 1) % 256] + 60) / 110;
            clean[at(first + j)] = s;
            input[at(first + j)] = s + noise;
        }
        d += 32;
        double h[16], sum = 0;
        for (int i = 0; i < 16; ++i) {
            const double a = 30 * (1.0 / 256) * 6.283185306 * (i - 8);
            h[i] = Hamming(i, 16) * (a == 0 ? 1 : std::sin(a) / a);
            sum += h[i];
        }
        for (int j = 0; j < 32; ++j) {
            const int64_t n = first + j;
            double y = 0;
            // Samples before -32 count as 0, as the rings were cleared and 384 samples do not wrap
            // round to those slots.
            for (int k = 0; k < 16; ++k)
                y += (n - k >= -32 ? input[at(n - k)] : 0) * h[k];
            output[at(n)] = y / sum;
            ASSERT_NEAR(OutputRing[Mod(n, 1024)], output[at(n)], 1e-12) << n;
        }
        for (int j = 0; j < 32; ++j) {
            const int64_t n = first + j;
            double e2 = 0;
            // The window of 40 samples ends at n, and the clean reference is taken 5 samples
            // earlier than the output.
            for (int64_t m = n - 39; m <= n; ++m) {
                const double ref = m - 5 >= -32 ? clean[at(m - 5)] : 0;
                const double out = m >= -32 ? output[at(m)] : 0;
                e2 += CostKind == 0 ? (ref - out) * (ref - out) : std::fabs(ref - out);
            }
            ASSERT_NEAR(ErrorHistory[Mod(n, 1024)], e2 / 40, 1e-12) << n;
        }
    }
    // Takes the fixed draw out again so that it does not carry over into other tests.
    InjectUniformDraws(nullptr);
}

TEST(FirModel, UnknownSignalKindFreezesTheRingsAndUnknownCostStoresNothing)
{
    Reset();
    SignalKind = 3;
    SetSineFrequency(50);   // 32 Hz
    // Four ticks write samples -32 to 95, so the next two, with nothing new coming in, filter
    // slots 96 to 159.
    for (int t = 0; t < 4; ++t)
        Tick();
    double clean[RingLength], input[RingLength];
    for (int i = 0; i < RingLength; ++i) {
        clean[i] = CleanRing[i];
        input[i] = InputRing[i];
    }
    const int64_t d = SignalCounter;
    SignalKind = 2;
    Tick();
    Tick();
    for (int i = 0; i < RingLength; ++i) {
        ASSERT_EQ(CleanRing[i], clean[i]);
        ASSERT_EQ(InputRing[i], input[i]);
    }
    EXPECT_EQ(SignalCounter, d);
    // The filter still runs on the frozen rings: slots 96 .. 159 are new.
    EXPECT_NE(OutputRing[96], 0.0);
    CostKind = 5;
    // A cost cannot be negative, so -7 marks the slot. Tick then raises TickCount, which is why
    // the check below subtracts 1 to reach the same slot.
    ErrorHistory[Mod(32 * TickCount, 1024)] = -7;
    Tick();
    EXPECT_EQ(ErrorHistory[Mod(32 * (TickCount - 1), 1024)], -7);
}

TEST(FirModel, ShiftOfARingLengthComparesWithTheSameSlot)
{
    Reset();
    SignalKind = 0;
    EmiLevel = 5;
    // Forty ticks make 1280 samples, more than the 1024 slots, so the whole ring holds signal.
    for (int t = 0; t < 40; ++t)
        Tick();
    double a, b;
    IoShift = 0;
    ASSERT_TRUE(CostAt(1000, CleanRing, 0, OutputRing, &a));
    ASSERT_TRUE(CostAt(1000, CleanRing, 1024, OutputRing, &b));
    // The shift is a whole turn of the ring, so both calls read identical slots in the same order
    // and the sums match exactly.
    EXPECT_EQ(a, b);
}
