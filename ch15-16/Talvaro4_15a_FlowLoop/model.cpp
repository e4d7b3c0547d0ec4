// The systemic flow model: the design from the panel's choices and the
// 250-sample step of each tick.
#include "flowloop.h"

#include <cmath>
#include <cstring>

#include "shell.h"
#include "signal_circulation.h"
#include "signal_numeric.h"

// Turns the panel's choices into filter coefficients and advances the circulation by 250 samples
// per tick, writing the results straight into the traces as pixel heights. FlowModelStep drives
// CirculationStep, which reads the source buffer, runs the four branch filters and feeds their
// flows back into the next sample. SetHeartRate has to precede FillSourcePressure, and
// CirculationDesign the first step. The peripheral resistances must be set and not zero before
// either, since both divide by them.
int HeartRatePosition = 0;
int MyocardiumStrength = 0;
int DiameterChoice[BranchCount] = {};
int ComplianceChoice[BranchCount] = {};

double HeartRate = 0;
int BeatCount = 0;
double AorticResistance = 0;
double PeripheralResistance[BranchCount] = {};

double HeartResistance = 0;
Branch Branches[BranchCount];

double SourcePressure[SourceLength] = {};
BiquadState BranchStates[BranchCount];
double PreviousBrainFlow = 0;
double PreviousTrunkFlow = 0;

PlotLayout PressureLayout, FlowLayout;
POINT PressureTraces[TraceCount][TraceLength] = {};
POINT FlowTraces[TraceCount][TraceLength] = {};

namespace {
constexpr double Pi = 3.141592653;
constexpr double BranchLength[BranchCount] = {0.18, 0.18, 0.2, 0.2};
constexpr double WallThickness[BranchCount] = {0.0015, 0.0014, 0.0015, 0.0015};
constexpr double BaseDiameter = 0.0028;
}  // namespace

void SetHeartRate(int position)
{
    // The position is used directly as an index, so it must lie in 0 .. 8.
    HeartRate = HeartRateSteps[position];
    // The cast drops a partial beat: 50 beats per minute give 2.5 and count as 2.
    BeatCount = static_cast<int>(HeartRate * 3000 / 60000);
}

void CirculationDesign()
{
    // The radius is 3.6 mm at strength 0 and grows by a quarter per step. The resistance falls
    // with its fourth power, so each step divides it by about 2.44.
    const double r = 0.0072 * 0.5 * std::pow(1.25, MyocardiumStrength);
    const double A = Pi * r * r;
    HeartResistance = 1.00530964896 / A / A;

    for (int i = 0; i < BranchCount; ++i) {
        Branch& b = Branches[i];
        const double l = BranchLength[i];
        const double Rp = PeripheralResistance[i];
        // The diameter choices give 2.8, 3.5 and 4.375 mm, and the line below gives elasticities
        // of 60000, 180000 and 540000 Pa. A wider branch has less resistance and inertance but
        // more compliance; a stiffer wall lowers the compliance alone.
        b.D = std::pow(1.25, DiameterChoice[i]) * BaseDiameter;
        b.E = (std::pow(3.0, ComplianceChoice[i]) * 0.3) * 200000;
        const double Ai = Pi * (b.D / 2) * (b.D / 2);
        b.R = 0.100530964896 * l / Ai / Ai;
        b.L = 1060 * l / Ai;
        b.C = l * Ai * b.D / b.E / WallThickness[i];

        b.omega0 = std::sqrt((b.R + Rp) / (b.L * b.C * Rp));
        b.zeta = (b.R * Rp * b.C + b.L) / (2 * std::sqrt(b.L * Rp * b.C * (b.R + Rp)));
        // The rate of 1000 per second has to match the 1 ms spacing of the source samples.
        b.section = BilinearBiquad(FormLowPass, b.omega0, b.zeta, 1000.0);
        b.kp = 1 + 2000 * Rp * b.C;
        b.km = 1 - 2000 * Rp * b.C;
    }
}

void FillSourcePressure()
{
    // With no beats the buffer keeps its former contents.
    if (BeatCount > 0)
        BeatTrainFill(SourcePressure, SourceLength, PressureBeat3000, HeartRate,
                      SystolicPressure - DiastolicPressure, DiastolicPressure);
}

static int TracePixel(const PlotLayout& layout, int t, double scaled)
{
    // Subtracting moves larger values up the screen. The offset is cut toward zero first: with a
    // zero line at 100, 12.7 gives 88 and -12.7 gives 112.
    return PixelFromDouble(layout.base[t] - std::trunc(scaled));
}

void CirculationStep(int64_t T)
{
    // Twelve ticks of 250 samples are exactly the buffer's 3000, so a rebuild falls where reading
    // wraps to index 0 and a new heart rate never starts in mid-buffer.
    if (T % RebuildTicks == 0)
        FillSourcePressure();

    for (int t = 0; t < TraceCount; ++t) {
        // Ascending order reads each height before it is overwritten. Only y moves, as x belongs
        // to the layout.
        for (int j = 0; j < TraceLength - SamplesPerTick; ++j) {
            PressureTraces[t][j].y = PressureTraces[t][j + SamplesPerTick].y;
            FlowTraces[t][j].y = FlowTraces[t][j + SamplesPerTick].y;
        }
    }

    const double Sp = PressureLayout.S, Sq = FlowLayout.S;
    for (int k = 0; k < SamplesPerTick; ++k) {
        const int64_t n = SamplesPerTick * T + k;
        const double Ps = SourcePressure[Mod(n, SourceLength)];
        // The flows are those of the previous sample, because the current ones depend on this very
        // pressure.
        const double u = Ps - (PreviousBrainFlow + PreviousTrunkFlow) * HeartResistance;
        const double w = u - PreviousTrunkFlow * AorticResistance;

        double P[BranchCount], Q[BranchCount];
        for (int i = 0; i < BranchCount; ++i) {
            BiquadState& s = BranchStates[i];
            P[i] = BiquadStep(Branches[i].section, s, i == 0 ? u : w);
            // After the step y2 holds the previous distal pressure.
            Q[i] = (Branches[i].kp * P[i] + Branches[i].km * s.y2) / PeripheralResistance[i];
        }
        const double Qt = Q[1] + Q[2] + Q[3];
        // Stored after the branch loop, so all four branches see the same inlet pressures.
        PreviousBrainFlow = Q[0];
        PreviousTrunkFlow = Qt;

        const int j = TraceLength - SamplesPerTick + k;
        // A trace height S spans 200 mmHg: with S = 100, 130 mmHg rises 65 pixels.
        PressureTraces[0][j].y = TracePixel(PressureLayout, 0, Ps / 133.32 * Sp / 200);
        FlowTraces[0][j].y = TracePixel(FlowLayout, 0, (Q[0] + Qt) / 1.6e-5 * Sq);
        for (int i = 0; i < BranchCount; ++i) {
            PressureTraces[i + 1][j].y = TracePixel(PressureLayout, i + 1, P[i] / 133.32 * Sp / 200);
            FlowTraces[i + 1][j].y = TracePixel(FlowLayout, i + 1, Q[i] / 1.6e-5 * Sq);
        }
    }
}

void FlowModelStep()
{
    ++TickCount;
    CirculationStep(TickCount);
}

void LayoutPlot(PlotLayout& layout, POINT (*traces)[TraceLength], int w, int h)
{
    layout.pw = (3 * w) / 4;
    layout.S = h / 7;
    layout.x0 = (3 * layout.pw) / 16;
    for (int t = 0; t < TraceCount; ++t) {
        // A client height of 600 puts the zero lines at 150, 250 and so on to 550. Heights already
        // drawn keep their old scale.
        layout.base[t] = ((t + 1) * h) / 6 + h / 12;
        for (int j = 0; j < TraceLength; ++j)
            traces[t][j].x = layout.x0 + static_cast<int>((static_cast<int64_t>(j) * layout.pw) / TraceLength);
    }
}
