// External stimulation of nerves: two skin electrodes pass a current pulse
// and three nerve fibres 10 mm below (radial, median, ulnar), each a cable of
// 1200 Hodgkin-Huxley compartments driven by the second spatial difference of
// the electrodes' field, stay below threshold or fire. Model state, settings
// and the six child windows of the program.
#pragma once

#include <windows.h>

#include "signal_membrane.h"

// ------------------------------------------------------------------ model sizes and constants
constexpr int CompartmentCount = 1200;
constexpr int StepsPerTick = 250;
constexpr int DisplayColumns = 4000;     // the last 16 ticks
constexpr int ResponseRowCount = 50;     // compartments 400, 408, ... 792
constexpr double ModelStep = 0.01;       // ms
constexpr double RestPotential = -72.0;  // mV
constexpr double RateVoltageFloor = -10.0;
constexpr double AxialCoefficient = 0.24;
constexpr double ElectrodeDepth = 10.0;  // mm

enum { FibreRadial = 0, FibreMedian = 1, FibreUlnar = 2, FibreCount = 3 };

struct FibreState {
    double LateralOffset;                      // mm, added to the electrodes' lateral coordinates
    MembraneState membrane[CompartmentCount];  // Vm, n, m, h of every compartment
    // The drive of the tick's 250 stimulus samples, sample-major.
    double ActivatingDrive[StepsPerTick][CompartmentCount];
    double Ve[CompartmentCount];
    double H[CompartmentCount];
    double AxialCurrent[CompartmentCount];
    double work[CompartmentCount];             // the first difference of a row
};

extern FibreState Fibres[FibreCount];
extern double ResponseRows[FibreCount][ResponseRowCount][DisplayColumns];  // mV
extern double StimulusBuffer[DisplayColumns];                             // µA

// Electrode coordinates (mm): along the limb from panel 1, across it from the
// picture's paint and the end of every tick.
extern double Electrode1X, Electrode2X, Electrode1Y, Electrode2Y;
extern double Electrode1PictureX, Electrode2PictureX;

// The two quotients of a row: d[0] and d[1199] one-sided over 0.05, the
// interior central over 0.1; applied twice. out may not alias a or work.
void SecondDifference(const double* a, double* work, double* out);

// One tick of one fibre: the field of the 250 stimulus samples, then 250
// cable steps; writes the new values into columns 3750 .. 3999 of the
// fibre's response rows. With initialise, every Vm starts at -72 mV first.
void FibreTick(int fibre, bool initialise);

// Frame start: the stimulus cleared, the response rows at -72 mV, and one
// initialising tick of each fibre.
void ModelStart();
// The frame's running tick: the stimulus samples, the pulse, the three fibres.
void StimulusTick();
// The lateral coordinates from Medial-Lateral, Orientation and Spacing.
void ComputeLateralCoordinates();
// The positions along the limb (for the model and for the picture).
void ComputeLongitudinalCoordinates();

// ------------------------------------------------------------------ settings (in file order)
extern int ProximalDistalPosition, MedialLateralPosition, OrientationPosition, SpacingPosition;
extern int StimWidthPosition, StimAmplitudePosition, ViewIndex;
extern int TraceSelection[FibreCount];   // radial, median, ulnar: 0 .. 50
extern int CursorPosition[FibreCount];   // 0 .. 400

// ------------------------------------------------------------------ values of the panels
extern const int ProximalDistalTable[21];
extern const int MedialLateralTable[15];
extern const int OrientationTable[13];
extern const int SpacingTable[17];
extern const double StimWidthTable[9];
extern const double StimAmplitudeTable[17];
extern const int ViewTable[4];
extern const int FieldShockSpeedTable[8];

extern int ProximalDistal, MedialLateral, ElectrodeOrientation, ElectrodeSpacing;
extern double ElectrodeAngle;
extern double StimPulseWidth, StimPulseAmplitude;
extern int StimPulseSamples;
extern bool StimulusPending;
extern double WaterfallShiftX, WaterfallShiftY, WaterfallGain;

int PulseSamplesOf(double widthMs);
void ApplyView(int index);

// ------------------------------------------------------------------ windows and tools
enum {
    IdProximalDistal = 3001,
    IdMedialLateral = 3002,
    IdOrientation = 3003,
    IdSpacing = 3004,
    IdStimWidth = 3005,
    IdStimAmplitude = 3006,
    IdViewingAngle = 3010,
    IdDisplaySpeed = 3011,
    IdStimulate = 3015,
    IdPause = 3016,
    IdTraceBarBase = 5004,    // + fibre
    IdCursorBarBase = 5014,   // + fibre
};

struct FieldShockTools {
    HFONT Times[4], Arial[4];     // heights 10, 12, 14, 16
    HFONT VerticalArial12, VerticalArial16;
    HPEN White, Black, Green, Blue, Red;          // width 0
    HPEN Black2, Green2, Red2, Blue2;             // width 2
    HPEN DottedGrey, LightGrey1, Grey1, Grey3;
    HBRUSH LightBlueBrush, PinkBrush, LightGreyBrush, GreyBrush, WhiteBrush, BlackBrush, GreenBrush;
};
extern FieldShockTools Pens;

extern HWND StimWidthLabel;   // the focus goes here after "Stimulate"
extern HWND ElectrodeReadouts[4], StimReadouts[4];
extern HWND TraceReadouts[FibreCount], CursorReadouts[FibreCount];

// What every child leaves to the shell: the menu switch on activation, the
// child record's release, and the default MDI child procedure.
LRESULT ChildDefault(HWND, UINT, WPARAM, LPARAM);

LRESULT CALLBACK MdiElectrodesControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiStimulationControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExperimentalArrangementChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiRadialNerveResponseChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMedianNerveResponseChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiUlnarNerveResponseChildProc(HWND, UINT, WPARAM, LPARAM);

// The picture pixel of a limb position (x along, y across, mm).
POINT PicturePointOf(double xMm, double yMm);
