// The learning neuron against the formulas computed here independently: the
// tanh guard, learning from zero weights, the frozen weights and the input
// error history.
#include "tanhunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "frame_testing.h"
#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

namespace {

// Checks the neuron against a second calculation made with the library's tanh and cosh, and then
// at its edges: frozen weights, no inputs, no noise and the highest rate. The model lives in
// globals, so each test that ticks begins with Reset, which puts back the frame and then this
// program's own defaults; a test's own levels and sizes must be set after it. Tick runs one model
// step and then counts it. The rings are indexed by the absolute sample number modulo 1024.
void Reset()
{
    frametest::ResetFrameModel();
    InputLayerSize = 3;
    LearningRate = 0.0004;
    LearningMode = 0;
    for (double& v : InputErrorHistory)
        v = 0;
    for (double& w : NeuronWeights)
        w = 0;
}

// The step reads TickCount, so the count goes up afterwards; the newest sample is then 32 *
// TickCount - 1.
void Tick()
{
    NeuronModelStep();
    ++TickCount;
}

// Lies 0.1875 above the middle, so at level 5 the random part of each sample is 0.09375.
double FixedDraw() { return 0.6875; }

}  // namespace

TEST(NeuronTanh, LiteralFormsInRangeAndSignBeyondTheExponentials)
{
    const double s = 0.3, eta = 0.25, e = -0.4;
    EXPECT_EQ(NeuronOutput(s), (std::exp(s) - std::exp(-s)) / (std::exp(s) + std::exp(-s)));
    EXPECT_EQ(NeuronGradient(eta, e, s), eta * 2 * e * 4 / (std::exp(2 * s) + 2 + std::exp(-2 * s)));
    // e^710 would be infinite, so this needs the sign branch; 699 below still goes through the
    // exponentials.
    EXPECT_EQ(NeuronOutput(710), 1.0);
    EXPECT_EQ(NeuronOutput(-710), -1.0);
    EXPECT_EQ(NeuronGradient(eta, e, 710), 0.0);
    EXPECT_EQ(NeuronGradient(eta, e, -1e300), 0.0);
    EXPECT_EQ(NeuronOutput(0), 0.0);
    EXPECT_NEAR(NeuronOutput(699), 1.0, 1e-15);
}

// An ECG with mains hum and fixed noise draws, L = 4, η = 0.05, a shift of 3
// and both error measures, over ten ticks.
TEST(NeuronModel, LearningFollowsTheFormulasFromZeroWeights)
{
    Reset();
    InjectUniformDraws(&FixedDraw);
    EmiLevel = 6;
    RandomLevel = 5;
    InputLayerSize = 4;
    LearningRate = 0.05;
    IoShift = 3;
    AveragingWindow = 20;

    // The first tick's sample -32 sits at index 0, and ten ticks use 320 of the 352 places.
    std::vector<double> clean(32 * 11), input(32 * 11), output(32 * 11);
    auto at = [](int64_t n) { return static_cast<size_t>(n + 32); };
    // Before the first sample the cleared ring reads as 0.
    auto x = [&](int64_t m) { return m >= -32 ? input[at(m)] : 0.0; };
    double w[4] = {0, 0, 0, 0};
    int64_t c = 0, d = 0;
    for (int tick = 0; tick < 10; ++tick) {
        // The measure changes halfway, while the averaging window still reaches back into older
        // samples; these must then be counted in the new measure too.
        CostKind = tick < 5 ? 0 : 1;
        Tick();
        const int64_t first = 32 * (tick - 1);
        for (int j = 0; j < 32; ++j) {
            ++c;
            // c / 256 is the time in seconds, so this is a 50 Hz hum of amplitude 0.6 plus the
            // fixed draw.
            const double noise = std::sin(c / 256.0 * 314.1592653) * 6 / 10.0 + (0.6875 - 0.5) * 5 / 10.0;
            // The first sample takes entry 1 of the beat, not entry 0.
            const double s = EcgBeat256[(d + j + 1) % 256] * 0.25;
            clean[at(first + j)] = s;
            input[at(first + j)] = s + noise;
        }
        d += 32;
        for (int j = 0; j < 32; ++j) {
            const int64_t n = first + j;
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += w[k] * x(n - k);
            const double y = std::tanh(s);
            if (tick == 0 && j == 0) {
                EXPECT_EQ(OutputRing[Mod(n, 1024)], 0.0);   // all weights 0
            }
            ASSERT_NEAR(OutputRing[Mod(n, 1024)], y, 1e-12) << n;
            output[at(n)] = y;
            const double e = y - clean[at(n)];
            // 4 / (e^2s + 2 + e^-2s) equals 1 / cosh² s. The step is reached by another route,
            // hence a tolerance instead of equality.
            const double g = 0.05 * 2 * e / (std::cosh(s) * std::cosh(s));
            for (int k = 0; k < 4; ++k)
                w[k] -= g * x(n - k);
        }
        for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(NeuronWeights[k], w[k], 1e-12) << tick << " " << k;
        for (int j = 0; j < 32; ++j) {
            const int64_t n = first + j;
            double eo = 0, ei = 0;
            // Twenty samples ending at n, divided by 20 even near the start. The output is held
            // against the clean signal 3 samples earlier, the input against the clean signal of
            // the same moment.
            for (int64_t m = n - 19; m <= n; ++m) {
                const double ref = m - 3 >= -32 ? clean[at(m - 3)] : 0;
                const double out = m >= -32 ? output[at(m)] : 0;
                const double cl = m >= -32 ? clean[at(m)] : 0;
                eo += CostKind == 0 ? (ref - out) * (ref - out) : std::fabs(ref - out);
                ei += CostKind == 0 ? (cl - x(m)) * (cl - x(m)) : std::fabs(cl - x(m));
            }
            ASSERT_NEAR(OutputErrorHistory[Mod(n, 1024)], eo / 20, 1e-12) << n;
            ASSERT_NEAR(InputErrorHistory[Mod(n, 1024)], ei / 20, 1e-12) << n;
        }
    }
    // Every weight moved, each its own way.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(NeuronWeights[k], 0.0) << k;
        for (int l = k + 1; l < 4; ++l)
            EXPECT_NE(NeuronWeights[k], NeuronWeights[l]) << k << " " << l;
    }
    EXPECT_EQ(NeuronWeights[4], 0.0);
    // The fixed draw is global and would otherwise reach into later tests.
    InjectUniformDraws(nullptr);
}

TEST(NeuronModel, UsingFreezesAndASmallerLayerKeepsTheWeightsBeyondIt)
{
    Reset();
    EmiLevel = 4;
    InputLayerSize = 6;
    LearningRate = 0.01;
    for (int t = 0; t < 10; ++t)
        Tick();
    double before[MaxWeights];
    std::memcpy(before, NeuronWeights, sizeof before);
    LearningMode = 1;
    const double lastOut = OutputRing[Mod(32 * TickCount - 1, 1024)];
    for (int t = 0; t < 5; ++t)
        Tick();
    EXPECT_EQ(std::memcmp(before, NeuronWeights, sizeof before), 0);
    EXPECT_NE(OutputRing[Mod(32 * TickCount - 1, 1024)], lastOut);   // the output goes on

    LearningMode = 0;
    // Learning resumes with two inputs, so only weights 0 and 1 may move.
    InputLayerSize = 2;
    Tick();
    EXPECT_NE(NeuronWeights[0], before[0]);
    EXPECT_NE(NeuronWeights[1], before[1]);
    for (int k = 2; k < MaxWeights; ++k)
        ASSERT_EQ(NeuronWeights[k], before[k]) << k;
}

TEST(NeuronModel, NoInputsGiveOutputZeroAndNoWeightChange)
{
    Reset();
    EmiLevel = 10;
    RandomLevel = 10;
    InputLayerSize = 0;
    LearningRate = 1.0;
    // A weight other than 0 shows that an empty layer neither uses nor changes it.
    NeuronWeights[0] = 0.5;
    for (int t = 0; t < 5; ++t)
        Tick();
    for (double y : OutputRing)
        ASSERT_EQ(y, 0.0);
    EXPECT_EQ(NeuronWeights[0], 0.5);
}

TEST(NeuronModel, NoiselessInputHasZeroInputError)
{
    Reset();
    SignalKind = 1;
    for (int t = 0; t < 20; ++t)
        Tick();
    // Without noise the input is the clean signal itself, so the error is exactly 0. The positive
    // output error below shows that the model did run.
    for (double v : InputErrorHistory)
        ASSERT_EQ(v, 0.0);
    double biggest = 0;
    for (double v : OutputErrorHistory)
        biggest = std::fmax(biggest, v);
    EXPECT_GT(biggest, 0.0);
}

// The largest rate with every weight in use, full noise and a sine: the sum
// crosses the range of the exponentials, and the weights stay finite.
TEST(NeuronModel, HighestRateStaysFinite)
{
    Reset();
    SignalKind = 3;
    SetSineFrequency(50);
    EmiLevel = 10;
    RandomLevel = 10;
    InputLayerSize = 256;
    LearningRate = 1.0;
    // These are 64000 samples, with a weight step after each.
    for (int t = 0; t < 2000; ++t)
        Tick();
    for (double w : NeuronWeights)
        ASSERT_TRUE(std::isfinite(w));
    for (double y : OutputRing)
        ASSERT_TRUE(std::isfinite(y));
    for (double v : OutputErrorHistory)
        ASSERT_TRUE(std::isfinite(v));
}
