// Systemic blood flow: the heart drives pressure beats through its outflow
// resistance and the aorta into four elastic arteries (brain, portal, renal,
// muscle), each a second-order low-pass from its inlet to its distal
// pressure whose flow loads the heart. Model state and the four child
// windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_filters.h"

// ------------------------------------------------------------------ sizes
constexpr int SourceLength = 3000;       // 3 s of source pressure, 1 ms per sample
constexpr int TraceLength = 4000;        // 4 s per trace
constexpr int SamplesPerTick = 250;
constexpr int TraceCount = 5;            // aorta and the four branches
constexpr int BranchCount = 4;           // brain, portal, renal, muscle
constexpr int RebuildTicks = 12;         // the source is rebuilt every 12th tick

// ------------------------------------------------------------------ settings (in file order)
extern int HeartRatePosition;             // 0 .. 8
extern int MyocardiumStrength;            // s: 0 "Weak", 1 "Normal", 2 "Strong"
extern int DiameterChoice[BranchCount];   // d_i: 0 "Constricted", 1 "Normal", 2 "Dilated"
extern int ComplianceChoice[BranchCount]; // c_i: 0 "Compliant", 1 "Normal", 2 "Stiff"
// (`SpeedIndex` of the shell is the seventh value.)

// ------------------------------------------------------------------ model inputs and constants
extern double HeartRate;                  // beats per minute
extern int BeatCount;                     // beats in the 3-second source buffer
extern double AorticResistance;           // Ra, Pa·s/m³
extern double PeripheralResistance[BranchCount];  // Rp_i, Pa·s/m³

constexpr double SystolicPressure = 17331.6;   // Pa (130 mmHg)
constexpr double DiastolicPressure = 10665.6;  // Pa (80 mmHg)

// ------------------------------------------------------------------ derived by CirculationDesign
struct Branch {
    double D = 0, E = 0;          // diameter (m), wall elasticity (Pa)
    double R = 0, L = 0, C = 0;   // resistance, inertance, compliance
    double omega0 = 0, zeta = 0;  // natural frequency (rad/s), damping
    BiquadCoefficients section;   // inlet to distal pressure, DC gain 1
    double kp = 0, km = 0;        // flow coefficients
};
extern double HeartResistance;            // Rh, Pa·s/m³
extern Branch Branches[BranchCount];

// ------------------------------------------------------------------ model state
extern double SourcePressure[SourceLength];  // Pa
// Per branch: the inlet's two previous values (x1, x2: the root pressure for
// the brain, the trunk pressure for the others) and the distal pressure's
// two previous values (y1, y2).
extern BiquadState BranchStates[BranchCount];
extern double PreviousBrainFlow;          // Q0[n-1]
extern double PreviousTrunkFlow;          // Qt[n-1]

// ------------------------------------------------------------------ traces
// The geometry of one plot window: plot width, trace height, left edge and
// the five zero lines, as its last layout set them.
struct PlotLayout {
    int pw = 0, S = 0, x0 = 0;
    int base[TraceCount] = {};
};
extern PlotLayout PressureLayout, FlowLayout;
// The ten traces: the model writes the y coordinates (with the layout in
// force at the time), the plots' layout the x coordinates.
extern POINT PressureTraces[TraceCount][TraceLength];
extern POINT FlowTraces[TraceCount][TraceLength];

// Sets HR and BeatCount from the heart-rate position.
void SetHeartRate(int position);
// The heart's outflow resistance and each branch's elements and coefficients
// from the current choices; the histories stay as they are.
void CirculationDesign();
// Fills the source buffer with BeatCount beats (when BeatCount > 0).
void FillSourcePressure();
// Samples 250·T .. 250·T + 249 of tick T (T = 1 on the first tick).
void CirculationStep(int64_t T);

// The tick's model step: counts the tick, then runs CirculationStep with it.
void FlowModelStep();

// Layout of a plot window of client size w × h: pw, S, x0, the zero lines,
// and the x coordinates of the window's traces.
void LayoutPlot(PlotLayout& layout, POINT (*traces)[TraceLength], int w, int h);

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiCardiovascularPhysiologyChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCardiovascularSystemDiagramChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiBranchPressuresChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiBranchFlowsChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdHeartRateBar = 5010,
    IdMyocardiumCombo = 5011,
    IdDiameterCombo = 5020,     // 5020 .. 5023
    IdComplianceCombo = 5030,   // 5030 .. 5033
    IdSpeedBar = 5060,
};

// Windows of the panel the tests reach.
extern HWND HeartRateReadout, SpeedReadout;

// The point index under the shared cursor in a plot of width pw, and
// whether the read-out shows values there (0 .. 3999; never for pw <= 0).
bool CursorPoint(int pw, int* index);
// The cursor value of trace t as the read-out shows it (pressures in mmHg,
// flows in litres per minute), read back from the drawn pixel.
double CursorValue(bool pressures, int t, int index);

// The diagram's ellipse index: the ellipse is 14·k pixels wide.
constexpr int EllipseIndex = 1;

// Drawing tools beyond the reference set.
extern HFONT VerticalArial12;
extern HPEN RedPen0;
extern HPEN BlueRamp[24];
extern HBRUSH PeachBrush;
