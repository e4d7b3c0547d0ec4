// The linear filters model against values computed here: bar values and
// their read-outs, the filtered output of every form and order, the
// responses and poles, and the states that have no valid design.
#include "lineartune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "shell.h"
#include "signal_testsignals.h"

namespace {

constexpr double Pi = 3.141592653;

void Reset(int order, int type, int cutoff, int damping, int natural, int kind, int noise)
{
    TickCount = -1;
    SampleCounter = 0;
    MainsCounter = 0;
    FilterOrder = order;
    FilterType = type;
    SignalKind = kind;
    NoiseKind = noise;
    SetTimeConstant(cutoff);
    SetDamping(damping);
    SetNaturalFrequency(natural);
    SineFrequency = 0;
    FilterState = BiquadState{};
    FirstOrderCoefficients = {0, 0, 0, 0, 0, 0};
    SecondOrderCoefficients = {0, 0, 0, 0, 0, 0};
    for (double& v : InputRing)
        v = 0;
    for (double& v : OutputRing)
        v = 0;
}

// One shell tick: the model step, then the count.
void Tick()
{
    FilterModelStep();
    ++TickCount;
}

// The samples of the ticks run so far (at most 32, a full ring), oldest first.
std::vector<double> Samples(const double* ring, int ticks)
{
    std::vector<double> s;
    for (int64_t n = -32; n < 32 * (ticks - 1); ++n)
        s.push_back(ring[((n % 1024) + 1024) % 1024]);
    return s;
}

std::string Format(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Coefficients b0 b1 b2 a0 a1 a2 of the bilinear designs at 256 samples/s.
std::vector<double> Design(int order, int type, double tau, double wn, double zeta)
{
    const double K = 512;
    if (order == 1) {
        const double a = 2 * std::tan(1 / tau / 256 * 0.5);
        if (type == 1)
            return {2, -2, 0, a + 2, a - 2, 0};
        return {a, a, 0, a + 2, a - 2, 0};
    }
    double w = wn;
    if (type == 3)
        w = K * std::tan(wn / 256 * 0.5);
    const double a0 = K * K + 2 * zeta * w * K + w * w, a1 = 2 * w * w - 2 * K * K,
                 a2 = K * K - 2 * zeta * w * K + w * w;
    switch (type) {
    case 0: return {w * w, 2 * w * w, w * w, a0, a1, a2};
    case 1: return {K * K, -2 * K * K, K * K, a0, a1, a2};
    case 2: return {2 * zeta * w * K, 0, -2 * zeta * w * K, a0, a1, a2};
    default: return {K * K + w * w, 2 * w * w - 2 * K * K, K * K + w * w, a0, a1, a2};
    }
}

std::vector<double> Filter(const std::vector<double>& c, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        y[n] = (c[0] * x[n] + c[1] * x1 + c[2] * x2 - c[4] * y1 - c[5] * y2) / c[3];
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = y[n];
    }
    return y;
}

}  // namespace

TEST(FilterReadouts, BarPositionsGiveTheDocumentedValues)
{
    EXPECT_EQ(Format("%5.3f s", TimeConstantFor(50)), "0.159 s");
    EXPECT_EQ(Format("%5.2f Hz", 1 / (TimeConstantFor(50) * 6.283185306)), " 1.00 Hz");
    EXPECT_EQ(Format("%5.2f", DampingFor(150)), " 1.50");
    EXPECT_EQ(Format("%5.2f", NaturalHzFor(125)), " 1.00");
    EXPECT_EQ(Format("%3.1f Hz", SineFrequencyFor(100)), "64.0 Hz");
    // The damping floor applies to position 0 alone.
    EXPECT_DOUBLE_EQ(DampingFor(0), 0.01);
    EXPECT_DOUBLE_EQ(DampingFor(1), 0.01);
    EXPECT_DOUBLE_EQ(DampingFor(2), 0.02);
    EXPECT_NEAR(NaturalHzFor(0), 0.01, 1e-15);
    EXPECT_NEAR(1 / (TimeConstantFor(100) * 6.283185306), 100, 1e-9);
}

TEST(FilterModel, OutputEqualsTheDifferenceEquationOfEachDesign)
{
    struct Case { int order, type; };
    const Case cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    for (const Case& c : cases) {
        Reset(c.order, c.type, 60, 40, 150, 3, 2);
        SineFrequency = 3.2;
        const int ticks = 30;
        for (int t = 0; t < ticks; ++t)
            Tick();
        const std::vector<double> x = Samples(InputRing, ticks);
        const std::vector<double> y = Samples(OutputRing, ticks);
        const std::vector<double> expected =
            Filter(Design(c.order, c.type, TimeConstant, NaturalFrequency, DampingRatio), x);
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_NEAR(y[n], expected[n], 1e-9 * (1 + std::fabs(expected[n])))
                << "order " << c.order << " type " << c.type << " n " << n;
    }
}

TEST(FilterModel, InputsFollowTheirTablesAndTheSharedCounter)
{
    Reset(1, 0, 50, 0, 0, 0, 0);
    Tick();
    Tick();
    EXPECT_EQ(SampleCounter, 64);
    for (int n = 0; n < 64; ++n)
        ASSERT_DOUBLE_EQ(InputRing[(992 + n) % 1024], EcgBeat256[(n + 1) & 255] * 0.25) << n;

    // 50 Hz interference: 0.2 sin(c/256 · 314.16) with c counted from 1.
    Reset(1, 0, 50, 0, 0, 1, 1);
    Tick();
    for (int k = 0; k < 32; ++k)
        ASSERT_NEAR(InputRing[992 + k] - (AorticBeat256[(k + 1) & 255] + 60) / 110,
                    0.2 * std::sin((k + 1) / 256.0 * 314.1592653), 1e-12);
    EXPECT_EQ(MainsCounter, 32);

    // The sine counts before each sample and is scaled by 1/1.1.
    Reset(1, 0, 50, 0, 0, 3, 0);
    SineFrequency = 64;
    Tick();
    EXPECT_NEAR(InputRing[992], std::sin(64 * 6.283185306 / 256) / 1.1, 1e-12);
    EXPECT_NEAR(InputRing[993], std::sin(64 * 6.283185306 * 2 / 256) / 1.1, 1e-12);
}

TEST(FilterModel, LightlyDampedLowPassPeaksNearFourteenDecibels)
{
    Reset(2, 0, 50, 10, 125, 0, 0);   // ζ = 0.1, fn = 1 Hz
    Tick();
    int peak = 0;
    for (int i = 1; i < TableLength; ++i)
        if (GainTable[i] > GainTable[peak])
            peak = i;
    EXPECT_NEAR(GainTable[peak], 20 * std::log10(1 / (2 * 0.1 * std::sqrt(1 - 0.01))), 0.1);
    EXPECT_NEAR(peak, 256, 2);
    EXPECT_NEAR(PhaseTable[0], 0, 0.01);
    EXPECT_NEAR(PhaseTable[511], -Pi, 0.05);
    // Two poles close to the imaginary axis, mirrored.
    EXPECT_EQ(PoleCount, 2);
    EXPECT_NEAR(PoleRe[0], -0.1 * 2 * Pi, 1e-9);
    EXPECT_NEAR(PoleIm[0], 2 * Pi * std::sqrt(0.99), 1e-9);
    EXPECT_NEAR(PoleIm[1], -PoleIm[0], 1e-12);
    EXPECT_NEAR(ImpulseNorm, 2 * Pi, 1e-9);
}

TEST(FilterModel, BandStopNotchesAtItsNaturalFrequency)
{
    Reset(2, 3, 50, 30, 125, 0, 0);
    Tick();
    int deepest = 0;
    for (int i = 1; i < TableLength; ++i)
        if (GainTable[i] < GainTable[deepest])
            deepest = i;
    EXPECT_EQ(deepest, 256);   // the middle tick, 1.00 Hz
    EXPECT_TRUE(std::isfinite(GainTable[256]));
    EXPECT_LT(PhaseTable[255], 0);
    EXPECT_GT(PhaseTable[257], 0);
    // Its zeros lie on the imaginary axis at ±2π fn.
    EXPECT_NEAR(NaturalFrequency, 6.283185306, 1e-9);
}

TEST(FilterModel, OverdampedPolesAreRealAndFinite)
{
    Reset(2, 0, 50, 150, 125, 0, 0);   // ζ = 1.5
    Tick();
    const double wn = NaturalFrequency, spread = wn * std::sqrt(1.5 * 1.5 - 1);
    EXPECT_EQ(PoleCount, 2);
    EXPECT_NEAR(PoleRe[0], -1.5 * wn + spread, 1e-9);
    EXPECT_NEAR(PoleRe[1], -1.5 * wn - spread, 1e-9);
    EXPECT_EQ(PoleIm[0], 0.0);
    EXPECT_EQ(PoleIm[1], 0.0);
    for (double v : OutputRing)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(FilterModel, FirstOrderBandPassWithoutADesignOutputsZeroUntilLowPass)
{
    // A saved "1st-Order" with "BPF": no first-order design exists yet.
    Reset(1, 2, 50, 0, 0, 0, 2);
    for (int t = 0; t < 10; ++t)
        Tick();
    for (double v : OutputRing)
        ASSERT_EQ(v, 0.0);
    for (double h : ImpulseTable)
        ASSERT_EQ(h, 0.0);
    for (double g : GainTable)
        ASSERT_FALSE(std::isnan(g));
    EXPECT_EQ(FilterState.y1, 0.0);

    // "LPF" filters at once, from a state at rest.
    FilterType = 0;
    const int64_t first = 32 * TickCount;
    Tick();
    std::vector<double> x, y;
    for (int k = 0; k < 32; ++k) {
        x.push_back(InputRing[(first + k) % 1024]);
        y.push_back(OutputRing[(first + k) % 1024]);
    }
    const std::vector<double> expected = Filter(Design(1, 0, TimeConstant, 0, 0), x);
    for (int k = 0; k < 32; ++k)
        ASSERT_NEAR(y[k], expected[k], 1e-12) << k;
    EXPECT_NE(y[31], 0.0);
    // Back to "BPF": the last low-pass design keeps filtering.
    FilterType = 2;
    Tick();
    EXPECT_NE(OutputRing[(first + 63) % 1024], 0.0);
}

TEST(FilterModel, NonFiniteStateIsResetAndNeverSticks)
{
    const BiquadCoefficients c = FirstOrderBilinear(FormLowPass, 0.1, 256, true);
    BiquadState s;
    s.y1 = std::nan("");
    s.x2 = INFINITY;
    const double y = SafeFilterStep(c, s, 1.0);
    EXPECT_DOUBLE_EQ(y, c.b0 / c.a0);
    EXPECT_TRUE(std::isfinite(s.x2) && std::isfinite(s.y1));
    // A section with a0 = 0 is not run and leaves the state alone.
    BiquadState kept;
    kept.x1 = 0.5;
    EXPECT_EQ(SafeFilterStep(BiquadCoefficients{0, 0, 0, 0, 0, 0}, kept, 3.0), 0.0);
    EXPECT_EQ(kept.x1, 0.5);
}

TEST(FilterModel, MissingFileStartCreepsUpSlowlyFromZero)
{
    // Order 1, LPF, every position 0: cut-off 0.01 Hz on the ECG.
    Reset(1, 0, 0, 0, 0, 0, 0);
    for (int t = 0; t < 30; ++t)
        Tick();
    const std::vector<double> y = Samples(OutputRing, 30);
    EXPECT_EQ(y[0], 0.0);
    double biggest = 0;
    for (double v : y) {
        ASSERT_TRUE(std::isfinite(v));
        biggest = std::fmax(biggest, std::fabs(v));
    }
    EXPECT_GT(biggest, 0.0);
    EXPECT_LT(biggest, 0.01);
    EXPECT_NEAR(ImpulseTable[1] / ImpulseNorm, 0.5, 0.01);
}
