// The flow model alone: the design from the choices, the plot layout and
// where the step puts pressures and flows on the traces.
#include "flowloop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "signal_circulation.h"

namespace {

// Checks the circulation model through its shared globals, without opening a window. The choices
// are set first, CirculationDesign then turns them into branch and heart values, LayoutPlot fixes
// the scales, and CirculationStep writes the trace points. The globals outlive a test, so the
// tests set again the values they depend on.
void NormalChoices()
{
    AorticResistance = 2444619.9263504576;
    for (double& rp : PeripheralResistance)
        rp = 65189864702.67888;
    MyocardiumStrength = 1;
    for (int i = 0; i < BranchCount; ++i)
        DiameterChoice[i] = ComplianceChoice[i] = 1;
}

void ExpectRelative(double actual, double expected, double tolerance)
{
    // Comparing the ratio with 1 lets one tolerance serve values from 1e-11 to 1e8. The expected
    // value must not be zero.
    EXPECT_NEAR(actual / expected, 1.0, tolerance) << actual << " against " << expected;
}

}  // namespace

TEST(CirculationDesign, NormalBranchesAndTheHeart)
{
    NormalChoices();
    CirculationDesign();
    const Branch& brain = Branches[0];
    ExpectRelative(brain.R, 1.9549e8, 1e-4);
    ExpectRelative(brain.L, 1.9831e7, 1e-4);
    ExpectRelative(brain.C, 2.2449e-11, 1e-4);
    EXPECT_NEAR(brain.omega0, 47.46, 0.005);
    EXPECT_NEAR(brain.zeta, 0.111, 0.0005);
    EXPECT_NEAR(brain.kp, 2927.9, 0.05);
    // The two always add up to 2: with kp at 2927.9, km is -2925.9.
    EXPECT_NEAR(brain.km, 2 - brain.kp, 1e-9);
    EXPECT_NEAR(Branches[2].omega0, 42.73, 0.005);
    EXPECT_NEAR(Branches[2].zeta, 0.123, 0.0005);
    ExpectRelative(HeartResistance, 2.4840e8, 1e-4);

    // The low-pass section from K = 2000, its gain 1 at zero frequency.
    const BiquadCoefficients& c = brain.section;
    const double w2 = brain.omega0 * brain.omega0;
    EXPECT_DOUBLE_EQ(c.b0, w2);
    EXPECT_DOUBLE_EQ(c.b1, 2 * w2);
    // With K = 2000, K squared is 4000000 and 2K is 4000; a1 below holds minus twice K squared.
    EXPECT_DOUBLE_EQ(c.a0, 4000000 + 4000 * brain.zeta * brain.omega0 + w2);
    EXPECT_DOUBLE_EQ(c.a1, 2 * w2 - 8000000);
    // At zero frequency the gain is the ratio of the coefficient sums, so the large K terms must
    // cancel in the denominator.
    EXPECT_NEAR((c.b0 + c.b1 + c.b2) / (c.a0 + c.a1 + c.a2), 1.0, 1e-9);
}

TEST(CirculationDesign, StiffnessStrengthAndTheTypedChoice)
{
    NormalChoices();
    // Strength applies to the heart and compliance to branch 0; the other choices stay normal.
    struct Case {
        int strength, compliance;
        double omega0, zeta, heart;
    };
    // Changing the wall leaves the heart at 2.4840e8, and changing the strength leaves the branch
    // alone. Each step in stiffness multiplies omega0 by about 1.73.
    const Case cases[] = {
        {1, 2, 82.21, 0.0724, 2.4840e8},
        {1, 0, 27.40, 0.184, 2.4840e8},
        {0, 1, 47.46, 0.111, 6.0644e8},
        {2, 1, 47.46, 0.111, 1.0174e8},
    };
    // Both inputs are set in every round, so no case inherits a value from the one before.
    for (const Case& k : cases) {
        MyocardiumStrength = k.strength;
        ComplianceChoice[0] = k.compliance;
        CirculationDesign();
        EXPECT_NEAR(Branches[0].omega0, k.omega0, 0.005) << k.compliance;
        EXPECT_NEAR(Branches[0].zeta, k.zeta, 0.0005) << k.compliance;
        ExpectRelative(HeartResistance, k.heart, 1e-4);
    }
    // A combo holding typed text gives -1: a smaller artery and a softer wall.
    DiameterChoice[1] = ComplianceChoice[1] = -1;
    MyocardiumStrength = -1;
    CirculationDesign();
    EXPECT_NEAR(Branches[1].D, 0.0028 / 1.25, 1e-12);
    EXPECT_NEAR(Branches[1].E, 20000, 1e-6);
    EXPECT_TRUE(std::isfinite(Branches[1].omega0));
    // The resistance goes with one over the squared area. A radius of 0.0036 / 1.25 = 0.00288
    // gives about 1.48e9, above the 6.0644e8 of strength 0.
    ExpectRelative(HeartResistance, 1.00530964896 / std::pow(3.141592653 * std::pow(0.0036 / 1.25, 2), 2), 1e-12);
}

TEST(FlowModel, PlotLayoutAndWhereZeroAndFullScaleLie)
{
    LayoutPlot(PressureLayout, PressureTraces, 400, 840);
    LayoutPlot(FlowLayout, FlowTraces, 400, 840);
    EXPECT_EQ(PressureLayout.pw, 300);
    EXPECT_EQ(PressureLayout.S, 120);
    EXPECT_EQ(PressureLayout.x0, 56);
    // The zero lines are 140 pixels apart and a trace is 120 high, which leaves 20 between
    // neighbours.
    const int bases[TraceCount] = {210, 350, 490, 630, 770};
    for (int t = 0; t < TraceCount; ++t)
        EXPECT_EQ(PressureLayout.base[t], bases[t]);
    EXPECT_EQ(PressureTraces[2][0].x, 56);
    // 3999 * 300 / 4000 is 299 in integers, so the last point lies one pixel inside the right
    // edge.
    EXPECT_EQ(PressureTraces[2][3999].x, 56 + 3999 * 300 / 4000);

    // A flat source: 0 Pa on the zero line, 26664 Pa one trace height above.
    NormalChoices();
    CirculationDesign();
    // The flat values survive both steps because the source is not rebuilt before tick 12.
    for (double& p : SourcePressure)
        p = 0;
    BeatCount = 0;
    CirculationStep(1);
    EXPECT_EQ(PressureTraces[0][3999].y, 210);
    EXPECT_EQ(FlowTraces[0][3999].y, 210);
    for (double& p : SourcePressure)
        p = 26664;
    CirculationStep(2);
    EXPECT_EQ(PressureTraces[0][3999].y, 210 - 120);
    EXPECT_EQ(PressureTraces[0][3750].y, 210 - 120);
    // The earlier tick has moved 250 points to the left; before it, nothing was written.
    EXPECT_EQ(PressureTraces[0][3749].y, 210);
    EXPECT_EQ(PressureTraces[0][3500].y, 210);
    // Two ticks fill only points 3500 to 3999. This one keeps its initial 0, which holds only if
    // no step ran earlier in the process.
    EXPECT_EQ(PressureTraces[0][3499].y, 0);
}

TEST(FlowModel, BranchesSettleAndTheSourceIsRebuiltEveryTwelfthTick)
{
    NormalChoices();
    CirculationDesign();
    LayoutPlot(PressureLayout, PressureTraces, 400, 840);
    LayoutPlot(FlowLayout, FlowTraces, 400, 840);
    // Filter states and previous flows carry over from tick to tick, so a former test would
    // otherwise leak into this one.
    for (BiquadState& s : BranchStates)
        s = BiquadState{};
    PreviousBrainFlow = PreviousTrunkFlow = 0;
    SetHeartRate(1);
    // Position 1 means 60 beats a minute, which is 3 beats in the 3000 samples, taken as
    // milliseconds, that twelve ticks of 250 use up.
    EXPECT_EQ(HeartRate, 60);
    EXPECT_EQ(BeatCount, 3);
    FillSourcePressure();
    EXPECT_DOUBLE_EQ(SourcePressure[0], 6666 * PressureBeat3000[0] + 10665.6);

    // A new rate reaches the source only at tick 12.
    SetHeartRate(8);
    // At 200 beats a minute a beat lasts 300 samples, so sample 300 becomes the start of the
    // second beat once the source is rebuilt.
    const double before = SourcePressure[300];
    for (int64_t T = 1; T <= 11; ++T)
        CirculationStep(T);
    EXPECT_EQ(SourcePressure[300], before);
    CirculationStep(12);
    EXPECT_DOUBLE_EQ(SourcePressure[300], 6666 * PressureBeat3000[0] + 10665.6);
    // Forty-eight ticks cover 12000 samples, enough for the start from zero to die away.
    for (int64_t T = 13; T <= 48; ++T)
        CirculationStep(T);

    // The distal pressures stay near the source's range.
    for (int i = 0; i < BranchCount; ++i) {
        const double P = BranchStates[i].y1;
        EXPECT_GT(P, 5000) << i;
        EXPECT_LT(P, 20000) << i;
    }
    EXPECT_TRUE(std::isfinite(PreviousBrainFlow));
    EXPECT_TRUE(std::isfinite(PreviousTrunkFlow));
    // Smaller y is higher on the screen, so each point must lie between its zero line and one
    // trace height above it.
    for (int t = 0; t < TraceCount; ++t)
        for (int j = 0; j < TraceLength; ++j) {
            ASSERT_LE(PressureTraces[t][j].y, PressureLayout.base[t]);
            ASSERT_GE(PressureTraces[t][j].y, PressureLayout.base[t] - PressureLayout.S);
        }
}
