// Neuromuscular control: the spinal reflex loop of the elbow. Central drives
// to an extensor and a flexor, spindle (Ia), tendon organ (Ib) and reciprocal
// feedback give the alpha drives; each muscle-tendon unit is solved for its
// equilibrium at 256 joint angles, and the joint settles where the two
// moments balance. A haptic elbow device on a serial port can supply the
// external force or hold the angle. 256 samples per second; one model step
// of n samples per tick.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_eeg.h"
#include "signal_filters.h"
#include "signal_muscle.h"

// ------------------------------------------------------------------ sizes
constexpr int TablePoints = 256;      // curves and moment tables
constexpr int MaxSweep = 2048;        // raster and strip points
constexpr int MaxBlock = 128;         // samples per tick at most
constexpr int DelayLength = 40;
constexpr int RasterCount = 8;        // extensor rows 0 .. 3, flexor rows 0 .. 3

enum { Extensor = 0, Flexor = 1 };

// ------------------------------------------------------------------ settings (in file order)
extern int GammaBasePosition, CoactivationPosition;          // 0 .. 7
extern int GainPosition[6];       // E spindle, E Golgi, E reciprocal, F spindle, F Golgi, F reciprocal
extern int ExtensorType, ExtensorFibrosis, FlexorType, FlexorFibrosis;   // 0 .. 2
extern int LoadPosition;          // 0 .. 250
extern int DriveExtensorPosition, DriveFlexorPosition;        // 0 .. 100
extern int EmgSetting;            // 0/1
extern int LoadAppliedSetting;    // 0/1
extern int CoContractionSetting;  // 0/1
extern int EmgGainPosition;       // 0 .. 3
// SpeedIndex (shell.h) is the 20th value.
extern int SweepIndex;            // 0 .. 3
extern int ResolutionSetting;     // 0 "Low", 1 "High"

// ------------------------------------------------------------------ tables
extern const int ReflexSpeedTable[6];
extern const int SweepTable[4];
extern const double GammaTable[8];
extern const int EmgGainTable[4];

// ------------------------------------------------------------------ panel inputs
extern double GammaBase, GammaCoactivation;
// gE_sp, gE_ib, gE_rc, gF_sp, gF_ib, gF_rc
extern double ReflexGain[6];
enum { GainExtSpindle = 0, GainExtGolgi, GainExtReciprocal, GainFlxSpindle, GainFlxGolgi, GainFlxReciprocal };
extern double LoadSlider;         // Ls = (position - 125)/125
extern double DriveExtensor, DriveFlexor;   // position/100
extern bool LoadApplied;
extern bool CoContraction;
extern int SweepSamples;          // S
extern int ResolutionDivisor;     // 16 or 64
extern int SamplesPerTick;        // n
extern int CursorSample;
extern bool EmgOn;
extern int EmgGain;               // G

// ------------------------------------------------------------------ model state
struct MuscleParameters {
    double k = 0, L0 = 0, p = 0, q = 0;
};
struct MuscleCurves {
    double passive[TablePoints], active[TablePoints], total[TablePoints], tendon[TablePoints];
};
struct MomentAngleTable {
    double moment[TablePoints], tendon[TablePoints], fibre[TablePoints];
};
struct OperatingPointValues {
    double fibre = 0, tendon = 0;
};

extern double JointAngle;
extern int AngleIndex;
enum { LineAlphaE = 0, LineAlphaF, LineIaE, LineIaF, LineIbE, LineIbF };
extern double ReflexDelay[6][DelayLength];
extern double ExternalForce;      // Fx of the last tick
extern double FilteredForce;      // Ff
extern double AlphaFiltered[2];   // αE, αF
extern double AlphaRaw[2];        // aE, aF
extern double DriveClamped[2];    // cE, cF
extern double SpindleStatic[2];   // s of the previous tick
extern MuscleParameters Muscle[2];
extern ParabolaCoefficients MuscleParabola[2];
extern int TendonDrawLength[2];
extern MuscleCurves Curves[2];
extern MomentAngleTable Moments[2];
extern OperatingPointValues OperatingPoint[2];
extern double JointLoad;          // P
extern double ForceBlock[MaxBlock], AngleBlock[MaxBlock], ExtensorFibreBlock[MaxBlock], FlexorFibreBlock[MaxBlock];

// The firing rasters: a phase counter, the previous sine value, the rate of
// the previous tick and the strip's y values (window coordinates of child 4).
struct FiringRaster {
    int64_t counter = 1000;
    double previousSine = 0;
    double previousRate = 0;
};
extern FiringRaster Rasters[RasterCount];
extern POINT RasterPoints[RasterCount][MaxSweep];
extern Ar4State EmgShaper[2];
// Raster geometry (child 4): baselines of the eight rows and the row spacing.
extern int RasterBaseline[RasterCount];
extern int RasterSpacing;

// Kinetics window (child 6) point arrays and geometry.
extern POINT MomentPoints[2][TablePoints];   // [Extensor], [Flexor]
extern POINT FibrePoints[2][MaxSweep];
extern POINT AnglePoints[MaxSweep], ForcePoints[MaxSweep];
struct KineticsGeometry {
    int w3 = 0, h3 = 0, xL = 0, xR = 0, yTop = 0, yBot = 0, ls = 16;
};
extern KineticsGeometry Kinetics;

// ------------------------------------------------------------------ model
// The tendon stiffness, optimum length and passive terms of a muscle type and fibrosis.
MuscleParameters ParametersOf(int type, int fibrosis);
// Muscle force at fibre length x, and the tendon term that carries force F.
double MuscleForceAt(const MuscleParameters& m, const ParabolaCoefficients& a, double x);
double TendonTermOf(const MuscleParameters& m, double F);
// The four 256-point curves of a muscle.
void FillMuscleCurves(const MuscleParameters& m, const ParabolaCoefficients& a, MuscleCurves& out);
// The equilibrium searches over the 256 joint angles, with the joint load P.
void FlexorMomentTable(const MuscleParameters& m, const ParabolaCoefficients& a, double P, MomentAngleTable& out);
void ExtensorMomentTable(const MuscleParameters& m, const ParabolaCoefficients& a, double P, MomentAngleTable& out);
// The table index where the extensor's and flexor's moments balance.
int SolveAngleIndex(const double* ME, const double* MF);
// The angle of table index i.
double TableAngle(int i);
// A raster's counter after a rate change from previousRate to rate.
int64_t RescaledCounter(int64_t counter, double previousRate, double rate);
// The model step of one tick, without the invalidations.
void ReflexTick();

// ------------------------------------------------------------------ haptic device
extern bool HapticPortOpen;
extern HANDLE HapticPort;
extern int HapticMode;            // 0 run, 1 load cell test, 2 servo test
extern unsigned char HapticLastByte;
constexpr int MaxPorts = 16;
extern char PortNameList[MaxPorts][33];
extern int PortCount;
// The time-outs the port gets.
COMMTIMEOUTS HapticTimeouts();
// Fx from a byte of the load cell.
double ForceFromByte(unsigned char b);
// Opens "COMn" (or the list's name) for reading and writing, exclusively.
HANDLE OpenHapticPort(const char* name);
// Lists the ports that open (entry 0 "None").
void ProbePorts();
// Applies 19200 8N1 and the time-outs.
void ConfigureHapticPort(HANDLE h);
void CloseHapticPort();
// The tick's exchange (step 1): the external force, and the angle in modes 1 and 2.
double HapticExchange();

// ------------------------------------------------------------------ windows
enum {
    IdGammaBaseBar = 3001,
    IdCoactivationBar = 3002,
    IdLoadBar = 3003,
    IdDriveFlexorBar = 3004,
    IdPortCombo = 3005,       // also the "CNS->Extensor" bar
    IdDriveExtensorBar = 3005,
    IdExtFibrosis = 4001,
    IdExtType = 4002,
    IdFlxFibrosis = 4003,
    IdFlxType = 4004,
    IdCoContraction = 5002,
    IdEmgBox = 5003,
    IdLoadBox = 5004,
    IdEmgGainBar = 5011,
    IdGainBarFirst = 6001,    // 6001 .. 6006
    IdSpeedBar = 6010,
    IdSweepBar = 6011,
    IdCursorBar = 6012,
    IdLow = 6021,
    IdHigh = 6022,
    IdHapticsRun = 7010,
    IdTestLoadCell = 7011,
    IdTestServo = 7012,
};

// Drawing tools kept by the frame.
extern HFONT Times12, Times16, Arial12, Arial14, Arial16, Vertical12, Vertical16;
extern HPEN PenBlack, PenGreen, PenBlue, PenDarkGreen, PenRed, PenBlackWide, PenDotGrey, PenGrey, PenGreyWide;
extern HBRUSH BrushSalmon, BrushLightGrey, BrushGrey, BrushRed;
void CreateReflexTools();

// Controls other parts of the program write to.
extern HWND LoadReadout, LoadBar, LoadBox, VolitionPanel, TimeResolutionLabel, PortCombo, ModeButtons[3];
extern HWND EmgBox, EmgGainBar;

// The volition panel's port selection (any notification of the combo box).
void PortSelection(HWND panel);

// Geometry computed by the windows (for the tick and for tests).
void RasterLayout(int w, int h);
void KineticsLayout(int w, int h);
int DiscRadiusOfDrive(int position);
struct CartoonPoint {
    int x, y;
};
CartoonPoint HandPoint(double angle);

LRESULT CALLBACK MdiNeuralPropertiesChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiSubjectExaminerVolitionChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMusclePropertiesChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiNeuralFiringChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiJointCartoonChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiKineticsKinematicsChildProc(HWND, UINT, WPARAM, LPARAM);
