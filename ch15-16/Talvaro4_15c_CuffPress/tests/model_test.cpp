// The catheter measurement model on its own: the catheter's physics, the
// response tables, the beat buffer and rings, the spectra, the shift
// analysis, the preset list and the picture's arc.
#include "cuffpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "program_testing.h"
#include "shell.h"

namespace {

constexpr double Pi = 3.141592653;

void Start(double heartRate, double ps, double pd, double fc, double zc)
{
    HeartRate = heartRate;
    Systole = ps;
    Diastole = pd;
    CatheterHz = fc;
    CatheterOmega = fc * 2 * Pi;
    CatheterDamping = zc;
    FilterHz = 10;
    FilterDamping = 0.7;
    FilterOn = false;
    AxisMode = 0;
    RebuildBeat = true;
    SourceCount = 0;
    CatheterState = FilterState = BiquadState{};
    for (double& v : AverageTrue)
        v = 0;
    for (double& v : AverageMeasured)
        v = 0;
}

// Runs ticks k .. k + n - 1 as the frame does, the counter kept in TickCount.
void Ticks(int n)
{
    for (int i = 0; i < n; ++i) {
        MeasurementTick(TickCount);
        ++TickCount;
    }
}

void WriteFile(const char* name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

}  // namespace

TEST(CuffPressModel, CatheterPhysicsFromLengthAndBubble)
{
    struct Case {
        double lengthMm, bubbleMm, fc, zc;
    };
    for (const Case& c : {Case{1000, 0, 28.39, 0.111}, Case{1000, 1, 24.66, 0.127}, Case{2000, 10, 9.74, 0.323}}) {
        SCOPED_TRACE(c.lengthMm + c.bubbleMm / 100);
        CatheterLengthMm = c.lengthMm;
        BubbleMm = c.bubbleMm;
        CatheterBubbleElements();
        CatheterLengthElements();
        CatheterFromElements();
        EXPECT_NEAR(CatheterHz, c.fc, 0.005);
        EXPECT_NEAR(CatheterDamping, c.zc, 0.0005);
        EXPECT_DOUBLE_EQ(CatheterOmega, CatheterHz * 2 * Pi);
    }
    CatheterLengthMm = 1000;
    BubbleMm = 0;
    CatheterBubbleElements();
    CatheterLengthElements();
    EXPECT_NEAR(Catheter.R, 6.21e10, 0.005e10);
    EXPECT_NEAR(Catheter.L, 1.572e9, 0.0005e9);
    EXPECT_DOUBLE_EQ(Catheter.C, 2e-14);
}

TEST(CuffPressModel, ResponseTablesOnBothAxes)
{
    // Catheter 20 Hz with damping 0.2, filter 10 Hz with 0.7.
    Start(60, 120, 80, 20, 0.2);
    SectionDesign();
    ResponseTablesBuild();
    // The linear axis starts at 0 Hz: gain 1, phase 0, and the delay's limit.
    EXPECT_DOUBLE_EQ(ResponseGain[ResponseCatheter][0], 1.0);
    EXPECT_NEAR(ResponsePhase[ResponseCatheter][0], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(ResponseDelay[ResponseCatheter][0], -2 * 0.2 / (20 * 2 * Pi) * 1000);
    // Around the resonance the ratio peaks at 1/(2ζ) and the phase passes -π/2.
    const int atResonance = static_cast<int>(20 / (100.0 / 4096));
    EXPECT_NEAR(ResponseGain[ResponseCatheter][atResonance], 2.5, 0.05);
    EXPECT_NEAR(ResponsePhase[ResponseCatheter][atResonance], -Pi / 2, 0.02);
    // With the filter off the chain is the catheter.
    for (int i : {0, 100, 4095}) {
        EXPECT_EQ(ResponseGain[ResponseCumulative][i], ResponseGain[ResponseCatheter][i]);
        EXPECT_EQ(ResponseDelay[ResponseCumulative][i], ResponseDelay[ResponseCatheter][i]);
    }
    FilterOn = true;
    ResponseTablesBuild();
    EXPECT_DOUBLE_EQ(ResponseGain[ResponseCumulative][500],
                     ResponseGain[ResponseCatheter][500] * ResponseGain[ResponseFilter][500]);
    AxisMode = 1;
    ResponseTablesBuild();
    EXPECT_NEAR(ResponseGain[ResponseCatheter][0], 0.0, 1e-5);   // 0.01 Hz
    EXPECT_LT(ResponsePhase[ResponseCatheter][4095], -3.0);       // near -π at 99.8 Hz
    EXPECT_DOUBLE_EQ(ResponseGain[ResponseCumulative][4000],
                     ResponseGain[ResponseCatheter][4000] + ResponseGain[ResponseFilter][4000]);
    EXPECT_DOUBLE_EQ(ResponseDelay[ResponseCumulative][4000],
                     ResponseDelay[ResponseCatheter][4000] + ResponseDelay[ResponseFilter][4000]);
}

TEST(CuffPressModel, BeatBufferAndTrueRing)
{
    // 40 bpm: two beats of 1500 samples; 120/80 mmHg.
    TickCount = 0;
    Start(40, 120, 80, 100, 0.7);
    Ticks(1);
    EXPECT_EQ(BeatCount, 2);
    EXPECT_EQ(SourceCount, 50);
    EXPECT_DOUBLE_EQ(BeatBuffer[0], BeatBuffer[1500]);
    EXPECT_DOUBLE_EQ(TruePressureRing[0], (40 * BeatBuffer[1] + 80) / 120);
    Ticks(80);
    double lo = 2, hi = 0;
    for (double v : TruePressureRing) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    EXPECT_NEAR(lo, 80.0 / 120, 1e-3);
    EXPECT_NEAR(hi, 0.9958 * 40 / 120 + 80.0 / 120, 1e-3);

    // 140 bpm chosen in the middle of a 3-s period acts at the next boundary.
    Ticks(10);   // 91 ticks: 4550 samples
    HeartRate = 140;
    RebuildBeat = true;
    Ticks(29);   // 6000 samples: the boundary is reached, not yet crossed
    EXPECT_EQ(BeatCount, 2);
    Ticks(1);
    EXPECT_EQ(BeatCount, 7);
    EXPECT_FALSE(RebuildBeat);
}

TEST(CuffPressModel, FastCatheterFollowsTheWaveAndTheSearchFindsItsDelay)
{
    // 100 Hz, ζ 0.7, no filter: the low-frequency delay 2ζ/ωc is 2.2 ms.
    TickCount = 0;
    Start(60, 120, 80, 100, 0.7);
    Ticks(100);
    const int64_t t = 50 * TickCount;
    const int shift = OptimalShiftSearch(t);
    EXPECT_GE(shift, 1);
    EXPECT_LE(shift, 5);
    EXPECT_LT(ShiftedErrorSum(shift, t), ShiftedErrorSum(0, t));
    // Both averaged spectra converge to nearly the same curve below 10 Hz.
    for (int k : {66, 131, 328})
        EXPECT_NEAR(DisplayMeasured[k] / DisplayTrue[k], 1.0, 0.05) << k;

    // A slow, ringing catheter rings near its own frequency: the measured
    // spectrum has a peak near 5 Hz that the true one lacks.
    Start(60, 120, 80, 5, 0.1);
    Ticks(100);
    const int bin5Hz = static_cast<int>(5 * 65536 / 1000.0);
    EXPECT_GT(AverageMeasured[bin5Hz], 20 * AverageTrue[bin5Hz]);
}

TEST(CuffPressModel, ShiftAnalysisEdgeCases)
{
    // Identical rings: every difference is 0, so the search gives 0.
    FilterOn = false;
    for (int i = 0; i < RingLength; ++i)
        TruePressureRing[i] = CatheterOutputRing[i] = 0.5 + 0.4 * std::sin(i * 0.01);
    EXPECT_EQ(OptimalShiftSearch(0), 0);
    EXPECT_EQ(ShiftedErrorSum(0, 0), 0.0);

    // Shift -1 at t = 0 starts writing at the ring's last slot.
    ErrorRing[RingLength - 1] = 99;
    ShiftedErrorSum(-1, 0);
    EXPECT_EQ(ErrorRing[RingLength - 1], TruePressureRing[0] - CatheterOutputRing[RingLength - 1]);
    EXPECT_EQ(ShiftedErrorSum(RingLength, 0), 0.0);

    // A measured wave lagging 40 ms: the search lines it up again.
    for (int i = 0; i < RingLength; ++i)
        CatheterOutputRing[i] = 0.5 + 0.4 * std::sin((i - 40) * 0.01);
    const int shift = OptimalShiftSearch(123);
    EXPECT_NEAR(shift, 40, 1);
    EXPECT_LT(ShiftedErrorSum(shift, 123), ShiftedErrorSum(0, 123) / 10);

    // Systolic and diastolic errors compare the extremes of both rings.
    Systole = 100;
    for (int i = 0; i < RingLength; ++i) {
        TruePressureRing[i] = 0.8;
        CatheterOutputRing[i] = 0.7;
    }
    TruePressureRing[10] = 1.0;
    CatheterOutputRing[20] = 1.1;
    ExtremeErrors(0, 0);
    EXPECT_NEAR(SystolicError, 10.0, 1e-9);
    EXPECT_NEAR(DiastolicError, -10.0, 1e-9);
}

TEST(CuffPressModel, ZeroAveragesShowAsFiniteDecibels)
{
    Start(60, 120, 80, 100, 0.7);
    for (int i = 0; i < RingLength; ++i)
        TruePressureRing[i] = CatheterOutputRing[i] = 0;
    AxisMode = 1;
    AveragedSpectra();
    for (int k : {0, 1, SpectrumBins - 1}) {
        EXPECT_TRUE(std::isfinite(DisplayTrue[k]));
        EXPECT_DOUBLE_EQ(DisplayMeasured[k], -600.0);
    }
}

TEST(CuffPressModel, PresetListsReadOnlyWorkingPairs)
{
    progtest::FreshDirectory();
    std::string many = "30000\n";
    for (int i = 0; i < 30000; ++i)
        many += std::to_string(1 + i % 90) + "\t0.5\n";
    struct Case {
        const char* name;
        std::string text;
        int count;
        double firstFrequency, firstDamping;
    };
    const Case cases[] = {
        {"degenerate pairs skipped", "2\n0\t0\n20\t0.5\n", 1, 20, 0.5},
        {"fewer pairs than counted", "10\n20\t0.5\n10\t0.3\r\n5\t0.1\n", 3, 20, 0.5},
        {"more than the table holds", many, PresetCapacity, 1, 0.5},
        {"a pair that does not parse ends the list", "3\n7\t0.2\nabc\t1\n5\t0.1\n", 1, 7, 0.2},
        {"count 0", "0\n20\t0.5\n", 0, 0, 0},
        {"negative damping and huge counts", "99999999999\n5\t-1\n1e400\t0.5\n8\t0.4\n", 1, 8, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetFrequency[0] = PresetDamping[0] = 0;
        WriteFile("cuffpress_presets.txt", c.text);
        ASSERT_TRUE(PresetListLoad("cuffpress_presets.txt"));
        EXPECT_EQ(PresetCount, c.count);
        EXPECT_EQ(PresetFrequency[0], c.firstFrequency);
        EXPECT_EQ(PresetDamping[0], c.firstDamping);
    }
    EXPECT_EQ(PresetFrequency[PresetCapacity - 1], 1 + (PresetCapacity - 1) % 90);
    EXPECT_FALSE(PresetListLoad("no_such_presets.txt"));
}

TEST(CuffPressModel, CatheterArcDepthFollowsTheLength)
{
    struct Case {
        double lengthMm;
        int depth;
    };
    for (const Case& c : {Case{500, 76}, Case{1000, 275}, Case{2000, 846}, Case{2500, 1169}})
        EXPECT_EQ(CatheterArcDepth(c.lengthMm), c.depth) << c.lengthMm;
}
