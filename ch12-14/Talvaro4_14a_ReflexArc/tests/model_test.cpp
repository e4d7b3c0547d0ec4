// The reflex model without windows: muscle parameters and curves, the
// equilibrium searches and the angle solve, spindles and feedback, the
// firing rasters and EMG, the device's byte conversions and the cartoon's
// geometry. Each test runs in its own process, so the model starts from zero.
#include "reflexarc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The panel inputs of a start without a settings file, with drives and
// gains as given; "Low" resolution at S = 2048 (n = 128).
void Inputs(double driveE, double driveF, double gain, double gamma = 0.1)
{
    GammaBase = GammaCoactivation = gamma;
    for (double& g : ReflexGain)
        g = gain;
    DriveExtensor = driveE;
    DriveFlexor = driveF;
    SweepSamples = 2048;
    ResolutionDivisor = 16;
    SamplesPerTick = 128;
    RasterLayout(600, 500);
    KineticsLayout(600, 600);
}

void Ticks(int n)
{
    for (int i = 0; i < n; ++i)
        ReflexTick();
}

// The sample indices of the spikes of one raster row (marked b/2 above the
// row's baseline) in the strip of S points.
std::vector<int> Spikes(int channel)
{
    std::vector<int> at;
    for (int i = 0; i < SweepSamples; ++i)
        if (RasterPoints[channel][i].y == RasterBaseline[channel] - RasterSpacing / 2)
            at.push_back(i);
    return at;
}

}  // namespace

TEST(ReflexMuscles, TypeAndFibrosisSetStiffnessOptimumAndPassiveTerms)
{
    struct Case {
        int type, fibrosis;
        double k, L0, p, q;
    };
    const Case cases[] = {
        {0, 0, 9.6, 38.4, 0.38, 8.0},   {1, 1, 8.0, 48.0, 0.399, 9.0},
        {2, 2, 6.4, 57.6, 0.418, 9.6},  {2, 0, 6.4, 57.6, 0.38, 12.0},
    };
    for (const Case& c : cases) {
        const MuscleParameters m = ParametersOf(c.type, c.fibrosis);
        EXPECT_NEAR(m.k, c.k, 1e-12) << c.type << c.fibrosis;
        EXPECT_NEAR(m.L0, c.L0, 1e-12) << c.type << c.fibrosis;
        EXPECT_NEAR(m.p, c.p, 1e-12) << c.type << c.fibrosis;
        EXPECT_NEAR(m.q, c.q, 1e-12) << c.type << c.fibrosis;
    }
    // The tendon term for one force grows with k: short fibres (k 9.6) take
    // 1.5 times the term of long ones (k 6.4).
    EXPECT_NEAR(TendonTermOf(ParametersOf(0, 1), 0.5) / TendonTermOf(ParametersOf(2, 1), 0.5), 1.5, 1e-12);
}

TEST(ReflexMuscles, CurvesPeakAtTheOptimumAndZeroAlphaLeavesThePassiveMuscle)
{
    const MuscleParameters m = ParametersOf(2, 1);
    MuscleCurves c;
    FillMuscleCurves(m, ActiveForceParabola(1.0, m.L0), c);
    int peak = 0;
    for (int j = 0; j < TablePoints; ++j)
        if (c.active[j] > c.active[peak])
            peak = j;
    EXPECT_NEAR(peak * 80.0 / 256, 57.6, 0.32);
    // The tendon curve carries exp(x·1.625/k - 6.625) at tendon term x.
    EXPECT_DOUBLE_EQ(c.tendon[100], std::exp(100 * 80 * 0.00390625 * 1.625 / m.k - 6.625));

    FillMuscleCurves(m, ActiveForceParabola(0.0, m.L0), c);
    for (int j = 0; j < TablePoints; ++j) {
        EXPECT_EQ(c.active[j], 0.0) << j;
        EXPECT_EQ(c.total[j], c.passive[j]) << j;
    }
}

TEST(ReflexMoments, LoadRaisesOnlyTheMomentsOfTheMuscleItActsWith)
{
    const MuscleParameters m = ParametersOf(1, 1);
    const ParabolaCoefficients a = ActiveForceParabola(0.3, m.L0);
    MomentAngleTable e0, e1, f0, f1, fNeg, eNeg;
    ExtensorMomentTable(m, a, 0.0, e0);
    FlexorMomentTable(m, a, 0.0, f0);
    ExtensorMomentTable(m, a, 0.02, e1);
    FlexorMomentTable(m, a, 0.02, f1);
    ExtensorMomentTable(m, a, -0.02, eNeg);
    FlexorMomentTable(m, a, -0.02, fNeg);
    // Near either end the triangle of the attachments closes and the moments vanish.
    for (int i = 3; i < TablePoints - 6; ++i) {
        EXPECT_GT(e1.moment[i], e0.moment[i]) << i;
        EXPECT_EQ(f1.moment[i], f0.moment[i]) << i;
        EXPECT_GT(fNeg.moment[i], f0.moment[i]) << i;
        EXPECT_EQ(eNeg.moment[i], e0.moment[i]) << i;
    }
    // Fibre plus tendon fill the path at every angle (to a search step).
    for (int i = 0; i < TablePoints; ++i) {
        const double flexorPath = std::sqrt(4392 - 792 * std::cos(TableAngle(i)));
        EXPECT_NEAR(f0.fibre[i] + f0.tendon[i], flexorPath, 0.05) << i;
        const double extensorPath = std::sqrt(4392 - 792 * std::cos(3.141592653 - TableAngle(i)));
        EXPECT_NEAR(e0.fibre[i] + e0.tendon[i], extensorPath, 0.05) << i;
    }
}

TEST(ReflexMoments, AParameterThatIsNotANumberEndsTheSearchWithAFiniteTable)
{
    MuscleParameters m = ParametersOf(1, 1);
    m.k = std::numeric_limits<double>::quiet_NaN();
    MomentAngleTable f, e;
    FlexorMomentTable(m, ActiveForceParabola(0.5, m.L0), 0.0, f);
    ExtensorMomentTable(m, ActiveForceParabola(0.5, m.L0), 0.0, e);
    for (int i = 0; i < TablePoints; ++i) {
        EXPECT_TRUE(std::isfinite(f.moment[i]) && std::isfinite(f.tendon[i]) && std::isfinite(f.fibre[i])) << i;
        EXPECT_TRUE(std::isfinite(e.moment[i]) && std::isfinite(e.tendon[i]) && std::isfinite(e.fibre[i])) << i;
    }
}

TEST(ReflexAngleSolve, CrossingsAndThePeakRuleChooseTheIndex)
{
    struct Case {
        const char* name;
        double (*extensor)(int);
        double (*flexor)(int);
        int index;
    };
    const Case cases[] = {
        {"flexor stronger everywhere", [](int) { return 1.0; }, [](int) { return 2.0; }, 3},
        {"extensor stronger everywhere", [](int) { return 2.0; }, [](int) { return 1.0; }, 253},
        // Candidates 100 .. 103 and 160 .. 163: the one nearest 128 wins.
        {"crossing near 100", [](int i) { return 1.0 + 0.01 * (i - 100); }, [](int i) { return 1.0 + 0.009 * (i - 100); },
         103},
        {"crossing near 160", [](int i) { return 1.0 - 0.01 * (i - 160); }, [](int) { return 1.0; }, 160},
        // A crossing at or below 128 gives way to an extensor peak more than
        // 1.25 times the flexor's, and one above 128 to a flexor peak.
        {"extensor peak wins", [](int i) { return 0.01 * i; }, [](int) { return 1.0; }, 253},
        {"flexor peak wins", [](int) { return 1.0; }, [](int i) { return 0.01 * (i - 50); }, 3},
    };
    for (const Case& c : cases) {
        double ME[TablePoints], MF[TablePoints];
        for (int i = 0; i < TablePoints; ++i) {
            ME[i] = c.extensor(i);
            MF[i] = c.flexor(i);
        }
        EXPECT_EQ(SolveAngleIndex(ME, MF), c.index) << c.name;
    }
}

TEST(ReflexAngleSolve, TheCandidateTestDividesByTheDifferenceThreeStepsAhead)
{
    // d(j) = 0.5·(j - 140.5): the test Y = (k - 3) - 6·d(k - 3)/d(k + 3) as
    // written, which accepts k from 139 on; the first accepted k nearest 128 wins.
    double ME[TablePoints], MF[TablePoints];
    for (int i = 0; i < TablePoints; ++i) {
        ME[i] = 1.0 + 0.5 * (i - 140.5) / 100;
        MF[i] = 1.0;
    }
    int expected = -1;
    for (int k = 3; k <= 252 && expected < 0; ++k) {
        const double Y = (k - 3) - 6 * (ME[k - 3] - MF[k - 3]) / (ME[k + 3] - MF[k + 3]);
        if (Y >= k - 3 && Y <= k + 3)
            expected = k;
    }
    ASSERT_GT(expected, 128);
    EXPECT_EQ(SolveAngleIndex(ME, MF), expected);
}

TEST(ReflexLoop, NoDrivesAndNoGainsKeepTheAlphasZeroAndTheJointAtThePassiveBalance)
{
    Inputs(0.0, 0.0, 0.0);
    Ticks(3);
    const double balance = JointAngle;
    EXPECT_GT(balance, 0.14);
    EXPECT_LT(balance, 3.0);
    Ticks(20);
    EXPECT_EQ(AlphaRaw[Extensor], 0.0);
    EXPECT_EQ(AlphaRaw[Flexor], 0.0);
    EXPECT_EQ(AlphaFiltered[Extensor], 0.0);
    EXPECT_EQ(JointAngle, balance);
    EXPECT_EQ(TableAngle(AngleIndex), AngleIndex * 3.141592653 * 0.00390625);
}

TEST(ReflexLoop, AFullDriveToOneMuscleTurnsTheJointToItsLimit)
{
    Inputs(0.0, 1.0, 0.0);
    Ticks(10);
    EXPECT_EQ(AngleIndex, 3);
    EXPECT_DOUBLE_EQ(JointAngle, 0.14);
    DriveExtensor = 1.0;
    DriveFlexor = 0.0;
    Ticks(10);
    EXPECT_EQ(AngleIndex, 253);
    EXPECT_DOUBLE_EQ(JointAngle, 3.0);
}

TEST(ReflexLoop, FeedbackGainsActOnTheAlphaSumsThreeTicksLater)
{
    // The extensor's Ia raises its own alpha through the spindle gain and
    // lowers the flexor's through the flexor's reciprocal gain.
    Inputs(0.5, 0.5, 0.0);
    Ticks(4);
    const double iaE = ReflexDelay[LineIaE][2];
    const double ibE = ReflexDelay[LineIbE][2], ibF = ReflexDelay[LineIbF][2];
    ReflexGain[GainExtSpindle] = 0.05;
    ReflexGain[GainFlxReciprocal] = 0.05;
    ReflexTick();
    EXPECT_DOUBLE_EQ(AlphaRaw[Extensor], std::max(0.0, iaE * 0.05 + 0.5));
    EXPECT_DOUBLE_EQ(AlphaRaw[Flexor], std::max(0.0, 0.5 - iaE * 0.05));
    // The tendon organs' signals: the extensor's also stands one element early.
    EXPECT_EQ(ReflexDelay[LineIbE][1], ReflexDelay[LineIbE][0]);
    EXPECT_EQ(ReflexDelay[LineIbE][3], ibE);
    EXPECT_EQ(ReflexDelay[LineIbF][3], ibF);
}

TEST(ReflexRasters, RateOneFiresEveryHundredSamplesAcrossTicks)
{
    Inputs(1.0, 0.5, 0.0);
    Ticks(20);
    const std::vector<int> cns = Spikes(0);
    ASSERT_GE(cns.size(), 19u);
    for (size_t i = 1; i < cns.size(); ++i) {
        EXPECT_GE(cns[i] - cns[i - 1], 99) << i;
        EXPECT_LE(cns[i] - cns[i - 1], 101) << i;
    }
    // Equal raw alphas: the flexor's muscle row fires twice as often.
    DriveExtensor = DriveFlexor = 0.5;
    Ticks(20);
    const size_t extensor = Spikes(3).size(), flexor = Spikes(7).size();
    EXPECT_NEAR(double(flexor), 2.0 * extensor, 1.0);
    EXPECT_GE(extensor, 9u);
}

TEST(ReflexRasters, ARateChangeContinuesThePhaseAndRateZeroKeepsTheCounter)
{
    EXPECT_EQ(RescaledCounter(255, 5, 10), 128);
    EXPECT_EQ(RescaledCounter(255, 10, 5), 512);
    EXPECT_EQ(RescaledCounter(77, 5, 0), 77);
    EXPECT_EQ(RescaledCounter(77, 0, 3), 0);
    // A tiny rate would push the counter past any phase: the train restarts.
    int64_t c = RescaledCounter(1000, 5, 1e-12);
    EXPECT_EQ(c, 0);
    c = RescaledCounter(c, 1e-12, 5);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(RescaledCounter(1000, std::numeric_limits<double>::infinity(), 1), 0);
}

TEST(ReflexRasters, EmgFollowsTheAlphaAndTheFirstNoiseValueUsesTheFirstRandomNumber)
{
    Inputs(1.0, 0.0, 0.0);
    EmgOn = true;
    EmgGain = 8;
    ReflexTick();
    const int S = SweepSamples, n = SamplesPerTick;
    const double e = 8 * ((41 / 32767.0 - 0.5) * AlphaRaw[Extensor]) * 0.5;
    EXPECT_EQ(AlphaRaw[Extensor], 1.0);
    EXPECT_EQ(RasterPoints[3][S - n].y, RasterBaseline[3] - static_cast<int>(RasterSpacing * e));
    // The flexor has no alpha: its muscle row is flat at the baseline.
    for (int m = 0; m < n; ++m)
        EXPECT_EQ(RasterPoints[7][S - n + m].y, RasterBaseline[7]) << m;
}

TEST(ReflexHaptics, LoadCellBytesAndPortTimeouts)
{
    struct Case {
        unsigned char byte;
        double force;
    };
    for (const Case c : {Case{128, 0.0}, Case{0, -1.0}, Case{255, 0.9921875}, Case{192, 0.5}})
        EXPECT_EQ(ForceFromByte(c.byte), c.force) << int(c.byte);
    const COMMTIMEOUTS t = HapticTimeouts();
    EXPECT_EQ(t.ReadIntervalTimeout, 500u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 10u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 500u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 10u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 50u);
}

TEST(ReflexCartoon, HandPositionAndDiscRadii)
{
    const CartoonPoint hand = HandPoint(1.5707963265);
    EXPECT_EQ(hand.x, 2029);
    EXPECT_EQ(hand.y, 934);
    const CartoonPoint down = HandPoint(3.0);
    EXPECT_NEAR(down.x, 1485 + 544 * std::cos(3.0 - 1.5707963265), 1);
    EXPECT_GT(down.y, 934 + 500);
    struct Case {
        int position, radius;
    };
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{15, 4}, Case{16, 8}, Case{80, 8}, Case{81, 12}, Case{100, 12}})
        EXPECT_EQ(DiscRadiusOfDrive(c.position), c.radius) << c.position;
}
