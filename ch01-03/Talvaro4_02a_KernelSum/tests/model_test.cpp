// The convolution model against values computed here: the kernel shapes,
// the input signals, the held sweep and its sums.
#include "kernelsum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell.h"
#include "signal_testsignals.h"

namespace {

// The model as the frame and the panel leave it after a start.
void Reset(int kind, int shape, int width, int shiftPosition)
{
    TickCount = -1;
    SampleCounter = 0;
    SignalKind = kind;
    KernelShape = shape;
    KernelWidth = width;
    KernelShift = shiftPosition - 64;
    KernelAreaScale = shape == 1 ? 200 : 100;
    NoiseLevel = 0;
    SineFrequency = 0;
    Held = false;
    CalcRunning = false;
    ConvPosition = ConvFirst;
    for (double& v : InputBuffer)
        v = 0;
    for (double& v : ReversedInput)
        v = 0;
    for (double& v : ConvOutputs)
        v = 0;
}

std::vector<double> Kernel(int shape, int width, int shiftPosition)
{
    std::vector<double> t(BufferLength, -1.0);
    BuildKernel(t.data(), shape, width, shiftPosition - 64);
    return t;
}

// Enters the hold with the calculation running and sweeps to the end.
int Sweep()
{
    Held = true;
    CalcRunning = true;
    int ticks = 0;
    while (CalcRunning && ticks < 1000) {
        KernelModelStep();
        ++ticks;
    }
    return ticks;
}

}  // namespace

TEST(KernelTable, ShapesForWidthAndShift)
{
    struct Case {
        int shape, width, shiftPosition;
        int first;                     // index of the first listed value
        std::vector<double> values;    // the table from `first` on; the rest is 0
    };
    const Case cases[] = {
        {1, 8, 64, 256, {0, .25, .5, .75, 1, .75, .5, .25}},
        {1, 9, 64, 256, {0, .25, .5, .75, 1, .75, .5, .25, 0}},
        {1, 2, 64, 256, {0, 1}},
        {1, 3, 64, 256, {0, 1, 0}},
        {1, 1, 64, 256, {1}},          // the peak alone, no 0/0
        {1, 0, 64, 256, {}},
        {0, 0, 1, 193, {}},
        {2, 0, 30, 222, {1}},          // a vanishing time constant: 1 at s0
        {0, 3, 128, 320, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = Kernel(c.shape, c.width, c.shiftPosition);
        for (int j = 0; j < BufferLength; ++j) {
            const int k = j - c.first;
            const double expected = k >= 0 && k < static_cast<int>(c.values.size()) ? c.values[k] : 0.0;
            ASSERT_DOUBLE_EQ(t[j], expected) << "shape " << c.shape << " width " << c.width << " j " << j;
        }
    }
}

TEST(KernelTable, WidestRectangleAtTheFirstShift)
{
    const std::vector<double> t = Kernel(0, 128, 1);
    for (int j = 0; j < BufferLength; ++j)
        EXPECT_EQ(t[j], j >= 193 && j <= 320 ? 1.0 : 0.0) << j;
}

TEST(KernelTable, ExponentialDecaysByEEveryWidthToTheEnd)
{
    const std::vector<double> t = Kernel(2, 32, 64);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(t[j], 0.0);
    EXPECT_DOUBLE_EQ(t[256], 1.0);
    EXPECT_NEAR(t[288], std::exp(-1.0), 1e-15);
    EXPECT_NEAR(t[320], std::exp(-2.0), 1e-15);
    EXPECT_NEAR(t[511], std::exp(-255.0 / 32), 1e-15);
    // The longest and latest exponential still ends inside the table.
    const std::vector<double> last = Kernel(2, 128, 128);
    EXPECT_DOUBLE_EQ(last[320], 1.0);
    EXPECT_NEAR(last[511], std::exp(-191.0 / 128), 1e-15);
}

TEST(KernelModel, TableInputsAreRewrittenWholeWithTheirScaling)
{
    struct Case { int kind; int axisLabel; double (*value)(int i); };
    const Case cases[] = {
        {2, 4, [](int i) { return EcgBeat256[i & 255] * 0.25; }},
        {3, 110, [](int i) { return (AorticBeat256[i & 255] + 60) / 110; }},
        {4, 1, [](int i) { return SlowFastWave256[i & 255]; }},
    };
    for (const Case& c : cases) {
        Reset(c.kind, 0, 10, 64);
        KernelModelStep();
        EXPECT_EQ(InputAxisLabel, c.axisLabel);
        EXPECT_EQ(TickCount, 0);
        for (int i = 0; i < BufferLength; ++i)
            ASSERT_NEAR(InputBuffer[i], c.value(i), 1e-12) << c.kind << " " << i;
    }
    // Noise of level 1 stays within ±0.5 before the scaling.
    Reset(4, 0, 10, 64);
    NoiseLevel = 1.0;
    KernelModelStep();
    for (int i = 0; i < BufferLength; ++i)
        ASSERT_LE(std::fabs(InputBuffer[i] - SlowFastWave256[i & 255]), 0.5);
}

TEST(KernelModel, SineFillsItsRingThirtyTwoSamplesPerTick)
{
    Reset(5, 0, 10, 64);
    SineFrequency = 2.5;
    KernelModelStep();   // TickCount −1: slots 480 .. 511
    KernelModelStep();   // TickCount 0: slots 0 .. 31
    EXPECT_EQ(SampleCounter, 64);
    for (int n = 0; n < 64; ++n) {
        const int slot = (480 + n) % BufferLength;
        ASSERT_DOUBLE_EQ(InputBuffer[slot], std::sin(2.5 * 6.283185306 * (n / 256.0))) << n;
    }
    EXPECT_EQ(InputBuffer[32], 0.0);

    // Far beyond 32-bit tick counts the ring slots stay in range.
    TickCount = (int64_t{1} << 31) - 10;
    for (int t = 0; t < 20; ++t)
        KernelModelStep();
    EXPECT_EQ(TickCount, (int64_t{1} << 31) + 10);
    for (double v : InputBuffer)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(KernelModel, HoldFreezesInputKernelAndTickCount)
{
    Reset(2, 0, 16, 64);
    KernelModelStep();
    KernelModelStep();
    const std::vector<double> input(InputBuffer, InputBuffer + BufferLength);
    Held = true;
    KernelWidth = 100;
    SignalKind = 3;
    for (int t = 0; t < 5; ++t)
        KernelModelStep();
    EXPECT_EQ(TickCount, 1);
    EXPECT_EQ(ConvPosition, ConvFirst);   // idle: not calculating
    EXPECT_EQ(std::vector<double>(InputBuffer, InputBuffer + BufferLength), input);
    EXPECT_EQ(KernelTable[256 + 16], 0.0);
    // The reversed input: ring position 32·TickCount (the oldest) last.
    for (int k = 0; k < BufferLength; ++k)
        ASSERT_EQ(ReversedInput[511 - k], InputBuffer[(32 + k) % BufferLength]);
}

TEST(KernelModel, SweepEqualsTheDirectConvolution)
{
    Reset(5, 1, 37, 90);
    SineFrequency = 3.5;
    NoiseLevel = 0.4;
    for (int t = 0; t < 23; ++t)
        KernelModelStep();

    EXPECT_EQ(Sweep(), 385);
    EXPECT_EQ(ConvPosition, 386);
    EXPECT_FALSE(CalcRunning);

    // x in time order (oldest first) as the ring holds it, and h; the output
    // at position p is sample 511 + p of their full convolution, over 1/256.
    const int64_t c = 32 * TickCount;
    std::vector<double> x(BufferLength), h(KernelTable, KernelTable + BufferLength);
    for (int k = 0; k < BufferLength; ++k)
        x[k] = InputBuffer[(c + k) % BufferLength];
    for (int p = ConvFirst; p <= ConvLast; p += 2) {
        double y = 0;
        for (int j = 0; j < BufferLength; ++j) {
            const int n = 511 + p - j;
            if (n >= 0 && n < BufferLength)
                y += h[j] * x[n];
        }
        ASSERT_NEAR(ConvOutputAt(p), y / 256, 1e-12) << p;
    }
}

TEST(KernelModel, ConstantInputGivesWidthOver256AtFullOverlap)
{
    for (int w : {1, 7, 64, 128}) {
        Reset(0, 0, w, 64);
        for (double& v : InputBuffer)
            v = 1.0;
        KernelModelStep();   // builds the kernel; the input stays as set
        Held = true;
        CalcRunning = true;
        while (ConvPosition < 0)
            KernelModelStep();
        EXPECT_DOUBLE_EQ(ConvOutputAt(0), w / 256.0) << w;
    }
}

TEST(KernelModel, MissingFileStartSweepsCleanly)
{
    // Every value 0: no input kind, width 0, shift −64.
    for (int shape : {0, 1, 2}) {
        Reset(0, shape, 0, 0);
        KernelModelStep();
        EXPECT_EQ(Sweep(), 385);
        for (double v : KernelTable)
            ASSERT_TRUE(std::isfinite(v));
        for (double v : ConvOutputs)
            ASSERT_EQ(v, 0.0);
    }
}

TEST(KernelModel, ReleasingTheHoldResetsTheSweep)
{
    Reset(2, 0, 16, 64);
    KernelModelStep();
    Held = true;
    CalcRunning = true;
    for (int t = 0; t < 50; ++t)
        KernelModelStep();
    EXPECT_EQ(ConvPosition, ConvFirst + 100);
    Held = false;
    HoldChanged();
    EXPECT_EQ(ConvPosition, ConvFirst);
    EXPECT_FALSE(CalcRunning);
    // Back in the hold, the sweep stays at rest until it is started again.
    Held = true;
    HoldChanged();
    KernelModelStep();
    EXPECT_EQ(ConvPosition, ConvFirst);
}
