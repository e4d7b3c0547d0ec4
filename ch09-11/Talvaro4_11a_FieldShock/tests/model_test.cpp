// The electrode field and the fibre cables, one fibre's FibreTick at a time,
// against a lone membrane and the threshold behaviour the course describes.
#include "fieldshock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Electrodes placed as panel 1 and the picture do.
void PlaceElectrodes(int proximalDistal, int medialLateral, int orientation, int spacing)
{
    ProximalDistal = proximalDistal;
    MedialLateral = medialLateral;
    ElectrodeOrientation = orientation;
    ElectrodeAngle = orientation * 3.141592653 / 180;
    ElectrodeSpacing = spacing;
    ComputeLongitudinalCoordinates();
    ComputeLateralCoordinates();
}

// A lone membrane from -72 mV with closed gates, settled for `steps` steps.
MembraneState Settled(int steps)
{
    MembraneState s{RestPotential, 0, 0, 0};
    for (int i = 0; i < steps; ++i)
        HhMembraneStep(s, 0, ModelStep, RestPotential, RateVoltageFloor);
    return s;
}

void SettleFibre(int fibre)
{
    const MembraneState rest = Settled(20000);
    for (MembraneState& s : Fibres[fibre].membrane)
        s = rest;
}

// One pulse of `samples` steps at `amplitude` µA, then `ticks` ticks in all;
// returns the highest displayed potential of the fibre.
double PulsePeak(int fibre, double amplitude, int samples, int ticks)
{
    double peak = -1e9;
    for (int tick = 0; tick < ticks; ++tick) {
        std::fill(StimulusBuffer, StimulusBuffer + StepsPerTick, 0.0);
        if (tick == 0)
            for (int i = 1; i <= samples && i < StepsPerTick; ++i)
                StimulusBuffer[i] = amplitude;
        FibreTick(fibre, false);
        for (const auto& row : ResponseRows[fibre])
            for (int c = DisplayColumns - StepsPerTick; c < DisplayColumns; ++c)
                peak = std::max(peak, row[c]);
    }
    return peak;
}

}  // namespace

TEST(FibreModel, SecondDifferenceUsesOneSidedQuotientsAtTheEnds)
{
    double a[CompartmentCount], work[CompartmentCount], out[CompartmentCount];
    for (int j = 0; j < CompartmentCount; ++j)
        a[j] = 0.5 * j * j;   // two central passes: ((j+2)² - 2j² + (j-2)²)/2 over 0.1·0.1
    SecondDifference(a, work, out);
    EXPECT_NEAR(out[600], 4.0 / 0.01, 1e-6);
    // The ends from the one-sided quotients of the first pass.
    const double d0 = (a[1] - a[0]) / 0.05, d1 = (a[2] - a[0]) / 0.1;
    EXPECT_NEAR(out[0], (d1 - d0) / 0.05, 1e-9);
    const double dl = (a[1199] - a[1198]) / 0.05, dm = (a[1199] - a[1197]) / 0.1;
    EXPECT_NEAR(out[1199], (dl - dm) / 0.05, 1e-6);
}

TEST(FibreModel, WithoutStimulusEveryCompartmentFollowsOneMembrane)
{
    // The lone membrane's course: a small rise, then rest.
    MembraneState s{RestPotential, 0, 0, 0};
    double peak = -100;
    int peakStep = 0;
    for (int i = 1; i <= 20000; ++i) {
        HhMembraneStep(s, 0, ModelStep, RestPotential, RateVoltageFloor);
        if (s.Vm > peak) {
            peak = s.Vm;
            peakStep = i;
        }
    }
    EXPECT_NEAR(peak, -71.06, 0.005);
    EXPECT_NEAR(peakStep * ModelStep, 13.08, 0.02);
    EXPECT_NEAR(s.Vm, -71.948, 0.0005);
    EXPECT_NEAR(s.n, 0.3185, 0.0001);
    EXPECT_NEAR(s.m, 0.0533, 0.0001);
    EXPECT_NEAR(s.h, 0.5943, 0.0001);

    // The fibre from closed gates, with the electrodes anywhere.
    PlaceElectrodes(100, 0, 0, 20);
    Fibres[FibreRadial] = {};
    Fibres[FibreRadial].LateralOffset = 20;
    std::fill(StimulusBuffer, StimulusBuffer + DisplayColumns, 0.0);
    FibreTick(FibreRadial, true);
    FibreTick(FibreRadial, false);
    const MembraneState lone = Settled(2 * StepsPerTick);
    for (int j : {0, 1, 400, 599, 1199}) {
        EXPECT_EQ(Fibres[FibreRadial].membrane[j].Vm, lone.Vm) << j;
        EXPECT_EQ(Fibres[FibreRadial].membrane[j].h, lone.h) << j;
    }
    EXPECT_EQ(ResponseRows[FibreRadial][49][3999], lone.Vm);
}

TEST(FibreModel, MedianFibreFiresAtOneMilliampereButNotAt700Microampere)
{
    PlaceElectrodes(100, 0, 0, 20);
    SettleFibre(FibreMedian);
    EXPECT_NEAR(PulsePeak(FibreMedian, 700, PulseSamplesOf(0.1), 4), -60.7, 0.05);

    // 1000 µA fires under electrode 2 (290 mm, row 22), and the action
    // potential runs out along the fibre both ways, about 4 mm in 0.46 ms.
    SettleFibre(FibreMedian);
    double peak[ResponseRowCount];
    int when[ResponseRowCount];
    std::fill(peak, peak + ResponseRowCount, -1e9);
    for (int tick = 0; tick < 4; ++tick) {
        std::fill(StimulusBuffer, StimulusBuffer + StepsPerTick, 0.0);
        if (tick == 0)
            for (int i = 1; i <= 100; ++i)
                StimulusBuffer[i] = 1000;
        FibreTick(FibreMedian, false);
        for (int r = 0; r < ResponseRowCount; ++r)
            for (int c = 3750; c < DisplayColumns; ++c)
                if (ResponseRows[FibreMedian][r][c] > peak[r]) {
                    peak[r] = ResponseRows[FibreMedian][r][c];
                    when[r] = tick * StepsPerTick + c - 3750;
                }
    }
    EXPECT_NEAR(*std::max_element(peak, peak + ResponseRowCount), 30.8, 0.1);
    for (int r : {8, 36}) {
        EXPECT_GT(peak[r], 20.0) << r;
        EXPECT_GT(when[r], when[22] + 300) << r;
    }
    EXPECT_LT(peak[0], -70.0);   // not yet arrived after 10 ms

    // The radial fibre lies 20 mm to the side.
    SettleFibre(FibreRadial);
    EXPECT_NEAR(PulsePeak(FibreRadial, 5000, PulseSamplesOf(0.1), 4), -61.6, 0.05);
}

TEST(FibreModel, CrossedOrCoincidentElectrodesGiveTheMedianFibreNoDrive)
{
    struct Case {
        int orientation, spacing;
    };
    for (const Case c : {Case{90, 20}, Case{0, 0}}) {
        PlaceElectrodes(100, 0, c.orientation, c.spacing);
        SettleFibre(FibreMedian);
        const double before = Fibres[FibreMedian].membrane[600].Vm;
        const double peak = PulsePeak(FibreMedian, 5000, PulseSamplesOf(1.0), 1);
        double drive = 0;
        for (const auto& row : Fibres[FibreMedian].ActivatingDrive)
            for (double d : row)
                drive = std::max(drive, std::fabs(d));
        EXPECT_LT(drive, 1e-5) << c.orientation << " deg, " << c.spacing << " mm";
        EXPECT_NEAR(peak, before, 1e-6);
    }
}

TEST(FibreModel, PulseWidthsAndViewsFromTheirTables)
{
    const int samples[9] = {0, 50, 100, 150, 200, 300, 500, 700, 1000};
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ(PulseSamplesOf(StimWidthTable[p]), samples[p]) << p;
    const double gains[4] = {0.64, 0.51, 0.3599999999999999, 0.18999999999999995};
    for (int v = 0; v < 4; ++v) {
        ApplyView(v);
        EXPECT_EQ(WaterfallGain, gains[v]) << v;
    }
    // The electrode tables agree with the formulas of their positions.
    for (int p = 0; p <= 20; ++p)
        EXPECT_EQ(ProximalDistalTable[p], 10 * p);
    for (int p = 0; p <= 14; ++p)
        EXPECT_EQ(MedialLateralTable[p], 5 * p - 35);
    for (int p = 0; p <= 12; ++p)
        EXPECT_EQ(OrientationTable[p], 15 * p);
    for (int p = 0; p <= 16; ++p)
        EXPECT_EQ(SpacingTable[p], 5 * p);
}

TEST(FibreModel, LongPulsesLast249StepsOfTheTick)
{
    StimPulseAmplitude = 300;
    StimPulseSamples = PulseSamplesOf(0.7);
    StimulusPending = true;
    StimulusTick();
    EXPECT_EQ(StimulusBuffer[0], 0.0);
    EXPECT_EQ(StimulusBuffer[1], 300.0);
    EXPECT_EQ(StimulusBuffer[249], 300.0);
    EXPECT_FALSE(StimulusPending);
    // The next tick clears what it reads: one press, one pulse.
    StimulusTick();
    for (int i = 0; i < StepsPerTick; ++i)
        ASSERT_EQ(StimulusBuffer[i], 0.0) << i;
}
