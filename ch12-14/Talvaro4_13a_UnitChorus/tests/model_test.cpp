// The EMG model without its windows: the firing of the pool, the units'
// potentials and the synthesis of a second, and the five analyses against
// sums computed here.
#include "unitchorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "signal_random.h"

namespace {

// Uniform draws the test chooses: u1, u2 alternate, so every deviate is
// sqrt(-2 ln u1)·cos(6.283185306·u2).
double DrawU1 = 0.25, DrawU2 = 0.25;
// A deviate uses up two draws, so this flag must be true when one begins. FixDeviate and NoJitter
// reset it, in case an earlier test stopped between the two.
bool NextIsU1 = true;
double Chosen()
{
    const double u = NextIsU1 ? DrawU1 : DrawU2;
    NextIsU1 = !NextIsU1;
    return u;
}
// Every deviate equals g (for g in [0, 1]: u2 = 0 gives cos 1).
void FixDeviate(double g)
{
    // This is the deviate formula solved for u1. For g = 0.1, u1 is exp(-0.005), about 0.995, and
    // sqrt(-2 ln u1) gives back 0.1.
    DrawU1 = std::exp(-g * g / 2);
    DrawU2 = 0;
    NextIsU1 = true;
    InjectUniformDraws(&Chosen);
}
// Deviates of 0: u2 = 0.25 puts the cosine at its zero.
void NoJitter()
{
    // u1 must not be 0, whose logarithm is infinite; 0.25 gives a finite factor of about 1.67. As
    // 6.283185306 is slightly short of two pi, the deviate is about 5e-10 and not exactly 0, far
    // too little to move a firing by a sample.
    DrawU1 = DrawU2 = 0.25;
    NextIsU1 = true;
    InjectUniformDraws(&Chosen);
}

// The model keeps its state in globals, so each test starts by putting the levels, the muscle and
// the signals back to known values. Tests that raise a level need not restore it.
class EmgModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillRateTable();
        InjectUniformDraws(nullptr);
        // The injected source is cleared and the seed set before NewMuscle, so whatever it draws
        // is the same in every run.
        SeedUniformSource(12345);
        VolitionLevel = 1;
        NeuropathyLevel = ReinnervationLevel = 1;
        MyopathyLevel = 1;
        FibreFraction = 1;
        RecruitedCount = RecruitedAt(VolitionLevel);
        NewMuscle();
        for (double& x : SignalA) x = 0;
        for (double& x : SignalB) x = 0;
    }
    // Without this, the fixed draws of one test would still be in place for later tests that do
    // not use this fixture.
    void TearDown() override { InjectUniformDraws(nullptr); }
};

TEST_F(EmgModel, LevelOneFiresUnitZeroAloneEveryQuarterSecondWithAJitterOfAnEighthOfItsInterval)
{
    NoJitter();
    FireSecond();
    for (int u = 1; u < UnitCount; ++u)
        EXPECT_EQ(FiringCount[u], 0) << u;
    ASSERT_EQ(FiringCount[0], 4);
    // Four firings a second are 2000 samples apart at 8000 samples a second, and the first comes
    // after half an interval.
    const int expected[4] = {1000, 3000, 5000, 7000};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(FiringTimes[0][k], expected[k]);

    // One deviate of 0.1 moves the first firing by 0.1 of the jitter: 250
    // samples at neuropathy 1, 64 times as much at 16.
    struct Case {
        int neuropathy, first;
    } cases[] = {{1, 1025}, {4, 1200}, {16, 2600}};
    // The first firing is expected at 1000 plus 0.1 of the jitter. The jitter is 250 samples at
    // level 1, 8 times as much at 4 and 64 times at 16, so the shifts are 25, 200 and 1600. The
    // tolerance of 1 allows for rounding to a sample.
    for (const Case& c : cases) {
        NeuropathyLevel = c.neuropathy;
        FixDeviate(0.1);
        FireSecond();
        // Only one firing is required, as the wide jitter may push others out of this second; the
        // assertion also guards the read of entry 0 below.
        ASSERT_GE(FiringCount[0], 1);
        EXPECT_NEAR(FiringTimes[0][0], c.first, 1) << c.neuropathy;
    }
}

TEST_F(EmgModel, NeuropathyRemovesUnitsInItsOrderAndReinnervatedUnitsFireWithTheirNewAxon)
{
    VolitionLevel = 33;
    NoJitter();
    NeuropathyLevel = 16;
    FireSecond();
    // Level n removes the first n - 1 units of this order, so 16 removes all fifteen. Unit 17 is
    // odd but not listed, and even units are never lost, so both must go on firing.
    const int removed[15] = {1, 9, 5, 13, 3, 11, 7, 15, 19, 23, 21, 27, 29, 25, 31};
    for (int u : removed)
        EXPECT_EQ(FiringCount[u], 0) << u;
    EXPECT_GT(FiringCount[17], 0);
    for (int u = 0; u < UnitCount; u += 2)
        EXPECT_GT(FiringCount[u], 0) << u;

    // Level 5 removes 1, 9, 5 and 13. Reinnervation 3 gives the first two of them back, each
    // firing in step with the even unit that took it over, while 5 and 13 stay silent.
    NeuropathyLevel = 5;
    ReinnervationLevel = 3;
    FireSecond();
    for (int c : {1, 9}) {
        const int e = ReinnervatingUnit[c];
        EXPECT_EQ(e % 2, 0);
        ASSERT_EQ(FiringCount[c], FiringCount[e]) << c;
        for (int k = 0; k < FiringCount[c]; ++k)
            EXPECT_EQ(FiringTimes[c][k], FiringTimes[e][k]);
    }
    EXPECT_EQ(FiringCount[5], 0);
    EXPECT_EQ(FiringCount[13], 0);
}

TEST_F(EmgModel, TheReinnervatingUnitIsTheNearestEvenUnit)
{
    for (int c : LossOrder) {
        const int e = ReinnervatingUnit[c];
        // The distance to the chosen unit must not exceed that to any even unit. An equally near
        // unit passes too, so the test does not fix how ties are broken.
        const double best = std::hypot(UnitCentreX[c] - UnitCentreX[e], UnitCentreY[c] - UnitCentreY[e]);
        for (int i = 0; i < UnitCount; i += 2)
            EXPECT_GE(std::hypot(UnitCentreX[c] - UnitCentreX[i], UnitCentreY[c] - UnitCentreY[i]), best);
    }
}

// The seeded draws stay in use here, since fixed deviates would not spread the firings. Sixty
// seconds in a row also cover firings that one second might hand on to the next.
TEST_F(EmgModel, StrongestNeuropathicFiringKeepsAtMostSixtyFourFiringsPerUnitForAMinute)
{
    NeuropathyLevel = ReinnervationLevel = 16;
    VolitionLevel = 33;
    for (int s = 0; s < 60; ++s) {
        FireSecond();
        for (int u = 0; u < UnitCount; ++u) {
            // The count is asserted before the loop, which would otherwise read past the end of
            // the unit's list.
            ASSERT_LE(FiringCount[u], MaxFirings);
            for (int k = 0; k < FiringCount[u]; ++k)
                ASSERT_TRUE(FiringTimes[u][k] >= 0 && FiringTimes[u][k] < Rate);
        }
    }
}

TEST_F(EmgModel, ForceCountsRecruitedUnitsWithTheRatesTheyFireAt)
{
    RecruitedCount = RecruitedAt(1);
    // Only unit 0 is recruited at level 1: its weight of 32 times its rate of 4 firings a second.
    EXPECT_DOUBLE_EQ(ForceSum(), 32 * 4);   // 0.32 N
    EXPECT_EQ(RecruitedAt(0), 0);
    EXPECT_EQ(RecruitedAt(20), 20);
    // The volition setting goes up to 33, but the count stops at 32.
    EXPECT_EQ(RecruitedAt(33), 32);

    // Units 1 and 9 reinnervated; at level 3 unit 9 is not recruited and
    // does not count, though it fires with its new axon's unit.
    VolitionLevel = 3;
    // ForceSum works from RecruitedCount, which does not follow VolitionLevel by itself, so both
    // are set.
    RecruitedCount = RecruitedAt(3);
    NeuropathyLevel = ReinnervationLevel = 3;
    const int e1 = ReinnervatingUnit[1];
    // Units 0, 1 and 2 are recruited. Units 0 and 2 count with their own rates, but unit 1 keeps
    // its own weight of 32 and takes the rate of the unit that reinnervates it.
    const double expected = 32.0 * FiringRates[0][3] + 32.0 * FiringRates[e1][3] + 36.0 * FiringRates[2][3];
    EXPECT_DOUBLE_EQ(ForceSum(), expected);
    FireSecond();
    EXPECT_EQ(FiringCount[9], FiringCount[ReinnervatingUnit[9]]);
}

// Adds a selected needle to the model's starting state. The base SetUp must be called by name,
// because this override replaces it.
class EmgSynthesis : public EmgModel {
protected:
    void SetUp() override
    {
        EmgModel::SetUp();
        ElectrodeSetting = 1;
        UseNeedle();
    }
};

TEST_F(EmgSynthesis, MyopathyKeepsAFractionOfTheFibresWithEndPlatesAfterTheOffset)
{
    // Set directly, since only SettingsLoaded derives the fraction from MyopathyLevel and it does
    // not run here.
    FibreFraction = 1.0 / 16;
    BuildTemplates(1);
    struct Case {
        int unit, kept, offset;
    } cases[] = {{0, 2, 2}, {14, 4, 4}, {30, 9, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(EndPlateCount[c.unit], c.kept) << c.unit;
        // Records count from 1. Unit 14, for example, keeps four end plates, in entries 1 to 4,
        // each between 5 and 67.
        for (int i = 1; i <= c.kept; ++i) {
            EXPECT_GE(EndPlateRecord[c.unit][i], 1 + c.offset);
            EXPECT_LE(EndPlateRecord[c.unit][i], 63 + c.offset);
        }
    }
}

TEST_F(EmgSynthesis, TemplatesAreTheSourceSeenThroughTheNeedleTripole)
{
    InsertionPosition = 11;
    // The needle is placed again after the insertion changes and before the templates are built,
    // so that they and the distance below use the same position.
    UseNeedle();
    BuildTemplates(1);
    const int u = 5;
    const double c = UnitVelocity[u];
    const double rho = std::hypot(ElectrodeX - UnitCentreX[u], ElectrodeY - UnitCentreY[u]);
    // The 0.5 added to the radial distance keeps E above zero, so the roots below never divide by
    // zero even with the needle at the unit's centre.
    const double E = (rho + 0.5) * (rho + 0.5), h = 0.25;
    // The weight of three poles spaced h apart, the middle one counting 2 and the outer ones -1
    // each. Far from the needle the three terms nearly cancel. Sample 3936 lies at z = 0, and one
    // sample is 0.125 ms of travel at the unit's velocity.
    auto w = [&](int i) {
        const double z = (i - 3936) * 0.125 * c;
        return 20 * (2 / std::sqrt(z * z + E) - 1 / std::sqrt((z - h) * (z - h) + E) -
                     1 / std::sqrt((z + h) * (z + h) + E));
    };
    // The samples cover both ends, where the sum has few terms or has run past the source, and the
    // stretch around the centre, where the potential is large.
    for (int j : {0, 100, 3950, 3990, 7999}) {
        double sum = 0;
        // Terms outside the weights are left out, not wrapped round: at j = 0 only k = 0
        // contributes.
        for (int k = 0; k < SourceLength; ++k)
            if (j - k >= 0 && j - k < WeightLength)
                sum += UnitSource[u][k] * w(j - k);
        // The relative part of the tolerance covers large values, the absolute part those near
        // zero.
        EXPECT_NEAR(TemplateA[u][j], sum, 1e-12 + 1e-9 * std::fabs(sum)) << j;
        EXPECT_EQ(TemplateB[u][j], 0.0);
    }
}

TEST_F(EmgSynthesis, SurfacePairsAtNoSeparationWithEqualSpacingsRecordTheSameSignal)
{
    ElectrodeSetting = 0;
    SeparationSetting = 0;
    SpacingASetting = SpacingBSetting = 12;
    UseSurface();
    BuildTemplates(1);
    for (int u : {0, 17, 31})
        for (int j = 0; j < Rate; j += 97)
            ASSERT_EQ(TemplateB[u][j], TemplateA[u][j]) << u << " " << j;
    // The counter-check: with the pairs apart the channels must differ, so a model that merely
    // copied A into B would fail here.
    SeparationSetting = 20;
    UseSurface();
    BuildTemplates(0);
    EXPECT_NE(TemplateB[17][3950], TemplateA[17][3950]);
}

TEST_F(EmgSynthesis, AFiringAtTheLastSampleSpillsIntoTheNextSecond)
{
    BuildTemplates(1);
    // The firings are written by hand in place of FireSecond, leaving a single potential whose
    // samples can be compared exactly.
    for (int u = 0; u < UnitCount; ++u)
        FiringCount[u] = 0;
    FiringCount[3] = 1;
    FiringTimes[3][0] = 7999;
    SynthesiseSecond();
    for (int k = 0; k < 7999; ++k)
        ASSERT_EQ(SignalA[k], 0.0);
    // SignalA runs on past the 8000 samples of the second, and this tail holds the rest of the
    // potential until the next synthesis.
    for (int j = 0; j < Rate; j += 7)
        ASSERT_EQ(SignalA[7999 + j], TemplateA[3][j]);
    FiringCount[3] = 0;
    SynthesiseSecond();
    // The tail moves back by 8000 samples: new sample k was 8000 + k, which is 7999 + (k + 1),
    // hence template sample k + 1. The loop stops at 7998 because the template ends at 7999.
    for (int k = 0; k < 7999; ++k)
        ASSERT_EQ(SignalA[k], TemplateA[3][k + 1]);
    for (int k = 0; k < SignalLength; ++k)
        ASSERT_EQ(SignalB[k], 0.0);   // the needle has no channel B
}

// ------------------------------------------------------------------ analyses
class EmgAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (double& x : SignalA) x = 0;
        for (double& x : SignalB) x = 0;
        RasterRowHeight = 40;
        for (int i = 0; i < 8; ++i)
            RasterBase[i] = 30 + 40 * i;
        AnalysisGain = 1;
    }
};

TEST_F(EmgAnalysis, TheRasterTriggersOnTheFirstCrossingAndCentresTheNewRowOnIt)
{
    struct Case {
        double level;
        int at;          // the crossing sample after the quarter's middle, -1: none
        bool flat;
    } cases[] = {
        {0.2, 300, false}, {-0.2, 300, false}, {0.0, 10, false}, {0.2, 1999, true}, {0.2, -1, true}};
    const int p = 3;
    for (const Case& c : cases) {
        for (double& x : SignalA) x = 0;
        if (c.at >= 0)
            SignalA[Quarter * p + 1000 + c.at] = c.level > 0 ? 0.25 : c.level < 0 ? -0.25 : 0.1;
        // A value on the other side of the level just before it never triggers.
        SignalA[Quarter * p + 1000] = c.level < 0 ? 0.3 : -0.3;
        TriggerLevel = c.level;
        for (int k = 0; k < Quarter; ++k)
            RasterRows[7][k] = 5;
        // For at = 300 the middle of quarter 3 is sample 7000 and the crossing is at 7300. The row
        // then starts at 6300, which puts the crossing in column 1000.
        RunAnalysis(AnalysisRaster, p);
        // The old newest row moves up one place and its heights move with it: 5 becomes 5 - 40 =
        // -35.
        EXPECT_EQ(RasterRows[6][0], 5 + (RasterBase[6] - RasterBase[7]));
        if (c.flat) {
            for (int k = 0; k < Quarter; ++k)
                ASSERT_EQ(RasterRows[7][k], RasterBase[7]) << c.at;
            continue;
        }
        for (int k = 0; k < Quarter; ++k)
            ASSERT_EQ(RasterRows[7][k],
                      RasterBase[7] - static_cast<int>(40 * SignalA[Quarter * p + c.at + k]))
                << c.level << " " << k;
        EXPECT_NE(RasterRows[7][1000], RasterBase[7]);
    }
}

TEST_F(EmgAnalysis, ALateTriggerBeforeTheLastQuarterKeepsTheNewestRow)
{
    // Sample 2200 is 1200 past the middle of quarter 0. Unlike in the last quarter, where a flat
    // row is drawn, the row from before must stay as it was.
    SignalA[1000 + 1200] = 0.5;
    TriggerLevel = 0.2;
    for (int k = 0; k < Quarter; ++k)
        RasterRows[7][k] = 7;
    RunAnalysis(AnalysisRaster, 0);
    for (int k = 0; k < Quarter; ++k)
        ASSERT_EQ(RasterRows[7][k], 7);
}

// A triangular peak of height a and half-width 10 at sample c.
void Peak(int c, double a)
{
    // Both ends of the loop come out as 0, so the peak joins a flat signal without a step. The
    // centre must be at least 10, or the first index would be negative.
    for (int n = c - 10; n <= c + 10; ++n)
        SignalA[n] = a * (1 - std::abs(n - c) / 10.0);
}

TEST_F(EmgAnalysis, TurnsAreFoundOncePerSecondAndTheTwinTurnsOfAPeakMergeIntoItsApex)
{
    // Phase 3 is needed here too, so that the count of 0 comes from a real search of the flat
    // signal.
    RunAnalysis(AnalysisTurns, 3);
    EXPECT_EQ(TurnCount, 0);   // a flat signal

    Peak(1000, 0.5);
    Peak(3000, -0.4);
    Peak(5000, 0.02);          // too small to count
    RunAnalysis(AnalysisTurns, 2);
    EXPECT_EQ(TurnCount, 0);   // only the last quarter's tick counts turns
    RunAnalysis(AnalysisTurns, 3);
    ASSERT_EQ(TurnCount, 2);
    // The rounded comparison at a peak's top can yield two neighbouring turns; the list must hold
    // the apex alone.
    EXPECT_EQ(TurnList[0], 1000);
    EXPECT_EQ(TurnList[1], 3000);
}

TEST_F(EmgAnalysis, TurnsCloserThanFiveSamplesMergeIntoTheLargerOneInOnePass)
{
    struct Case {
        std::vector<int> turns;
        std::vector<double> heights;   // |A| at each turn
        std::vector<int> merged;
    } cases[] = {
        {{100, 104}, {0.3, 0.5}, {104}},
        {{100, 104}, {0.5, 0.3}, {100}},
        {{100, 104}, {0.4, 0.4}, {100}},             // equal: the earlier stays
        {{100, 105}, {0.3, 0.5}, {100, 105}},        // 5 apart: both stay
        {{100, 103, 106}, {0.3, 0.2, 0.6}, {100, 106}},   // only the first pair merges
        {{100, 101, 102, 103}, {0.1, 0.2, 0.3, 0.4}, {101, 103}},
    };
    for (const Case& c : cases) {
        for (double& x : SignalA) x = 0;
        TurnCount = static_cast<int>(c.turns.size());
        for (int i = 0; i < TurnCount; ++i) {
            TurnList[i] = c.turns[i];
            // The signs alternate, so a merge that compared signed values instead of sizes would
            // pick the wrong turn.
            SignalA[c.turns[i]] = i % 2 ? -c.heights[i] : c.heights[i];
        }
        MergeCloseTurns(SignalA);
        ASSERT_EQ(TurnCount, static_cast<int>(c.merged.size())) << c.turns[1];
        for (int i = 0; i < TurnCount; ++i)
            EXPECT_EQ(TurnList[i], c.merged[i]) << c.turns[1];
    }
}

TEST_F(EmgAnalysis, SpectraAreSmoothedMagnitudesOfTheWindowedQuarter)
{
    const int p = 2;
    for (int i = 0; i < Quarter; ++i) {
        // The offset of 0.3 gives bin 0 something to measure. The sine peaks near bin 23 (0.07 *
        // 2048 / 6.283 = 22.8) and the cosine of channel B near bin 101, which is why those bins
        // are checked.
        SignalA[Quarter * p + i] = std::sin(0.07 * i) + 0.3;
        SignalB[Quarter * p + i] = std::cos(0.31 * i) * 0.5;
    }
    // Starting from 1.0 makes the smoothing visible: a fifth of the new magnitude plus 0.8 of the
    // old value.
    for (int k = 0; k < FftPoints / 2; ++k)
        SpectrumA[k] = SpectrumB[k] = 1.0;
    RunAnalysis(AnalysisSpectrum, p);
    // One bin summed directly, without a fast transform. The 2000 windowed samples count as padded
    // with zeros to 2048. The sign of the exponent does not matter, since the magnitude of a real
    // signal's bin is the same either way.
    auto magnitude = [&](const double* x, int k) {
        std::complex<double> s = 0;
        for (int i = 0; i < Quarter; ++i) {
            const double w = 0.54 - 0.46 * std::cos(6.283185306 * i / 1999);
            s += x[Quarter * p + i] * w * std::polar(1.0, 2 * M_PI * k * i / FftPoints);
        }
        return std::abs(s) * 16 / 2048;
    };
    for (int k : {0, 1, 23, 101, 1023}) {
        EXPECT_NEAR(SpectrumA[k], 0.2 * magnitude(SignalA, k) + 0.8, 1e-9) << k;
        EXPECT_NEAR(SpectrumB[k], 0.2 * magnitude(SignalB, k) + 0.8, 1e-9) << k;
    }
}

TEST_F(EmgAnalysis, CrossCorrelationIsTheSmoothedCircularProductOfTheWindowedQuarters)
{
    const int p = 1;
    // The entries beyond the quarter's 2000 samples stay zero, as padding for the circular
    // product.
    std::vector<double> a(FftPoints, 0.0), b(FftPoints, 0.0);
    for (int i = 0; i < Quarter; ++i) {
        SignalA[Quarter * p + i] = std::sin(0.05 * i) * std::exp(-i / 700.0);
        SignalB[Quarter * p + i] = std::sin(0.05 * (i - 30)) * std::exp(-i / 900.0);
        const double w = 0.54 - 0.46 * std::cos(6.283185306 * i / 1999);
        a[i] = SignalA[Quarter * p + i] * w;
        b[i] = SignalB[Quarter * p + i] * w;
    }
    for (double& x : CrossCorrelation) x = 2.0;
    RunAnalysis(AnalysisCorrelation, p);
    for (int m : {0, 3, 30, 1024, 2045}) {
        double sum = 0;
        // Adding FftPoints before the remainder keeps the index from going negative: n = 0 and m =
        // 3 read b[2045]. Large m are negative lags, so 2045 stands for -3.
        for (int n = 0; n < FftPoints; ++n)
            sum += a[n] * b[(n - m + FftPoints) % FftPoints];
        // The old value of 2.0 contributes 0.8 * 2.0 = 1.6.
        EXPECT_NEAR(CrossCorrelation[m], 0.2 * sum + 1.6, 1e-8) << m;
    }
}

TEST_F(EmgAnalysis, TheEnvelopeFollowsTheRectifiedSignalAcrossTicks)
{
    EnvelopeA = EnvelopeB = 0;
    // The sign flips at every sample, so without rectification the envelope would stay near zero.
    for (int i = 0; i < Rate; ++i)
        SignalA[i] = (i % 2 ? -1 : 1) * 0.5;
    RunAnalysis(AnalysisEnvelope, 0);
    double e = 0;
    // The same recursion run here: after 2000 steps it has climbed to about 0.49 of the 0.5 it
    // approaches.
    for (int k = 0; k < Quarter; ++k)
        e = 0.998 * e + 0.002 * 0.5;
    EXPECT_NEAR(EnvelopeTraceA[Quarter - 1], e, 1e-12);
    RunAnalysis(AnalysisEnvelope, 1);
    // The second tick must go on from the first one's end; a restart from zero would give 0.001
    // here.
    EXPECT_GT(EnvelopeTraceA[0], e);
    EXPECT_EQ(EnvelopeTraceB[Quarter - 1], 0.0);
}

TEST(EmgTurnClasses, AmplitudesFallIntoTwentyClassesOfFiftyMicrovolts)
{
    struct Case {
        double y;
        int k;
    } cases[] = {{0.0, 0}, {0.03, 0}, {0.05, 1}, {0.0999, 1}, {0.1, 2}, {-0.47, 9}, {0.95, 19}, {1.2, 19},
                 {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TurnClass(c.y), c.k) << c.y;
}

}  // namespace
