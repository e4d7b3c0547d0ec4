// Muscle contraction: a muscle driven by a train of impulses, whose twitches
// sum towards a tetanus with a force set by its length (passive elasticity
// plus an active parabola peaking at 30 mm), its fibre type and, optionally,
// fatigue; held at a fixed length (isometric) or shortening against a load
// (isotonic). 256 samples per second, one block of 128 samples per tick.
// Model state and the six child windows of the program.
#pragma once

#include <windows.h>

#include <string.h>

#include <cstdint>

#include "signal_filters.h"
#include "signal_muscle.h"

// ------------------------------------------------------------------ sizes
constexpr int BlockLength = 128;
constexpr int FrequencyCount = 15;
constexpr int ChartMaxPoints = 16384;
constexpr int CurvePoints = 200;

enum { TypeSlow = 0, TypeFast = 1 };
enum { Isometric = 0, Isotonic = 1 };

// ------------------------------------------------------------------ settings (in file order)
extern int MuscleType;          // 0 type I, 1 type II
extern int ShowFatigue;         // 1: the fatigue factor acts on the active force
extern int ExperimentMode;      // 0 isometric, 1 isotonic; any other value computes nothing
extern int LengthPosition;      // MuscleLength = position·50/200 mm (bar 50 .. 200)
extern int LoadPosition;        // LoadForce = position/40 (bar 0 .. 40)
extern int FrequencyIndex;      // into FrequencyTable
// SpeedIndex (shell.h) is the seventh value.
extern int TimeWindowIndex;     // force chart span, 0 .. 4
extern int GainPosition;        // force chart gain 5 - position (bar 1 .. 4)

// ------------------------------------------------------------------ tables
extern const double FrequencyTable[FrequencyCount];
extern const int TwitchSpeedTable[9];
extern const double TwitchRateB[2], TwitchRateC[2], ActiveScale[2], FatigueBase[2];
extern const int ChartWindowTable[5];

// ------------------------------------------------------------------ model state
extern double MuscleLength;     // mm
extern double LoadForce;        // model force units
extern unsigned char Stimulating;
extern double StimFrequency;    // Hz
extern int StimInterval;        // samples between impulses
extern int BlocksPerPeriod;     // 0 acts like 1
extern int StimPhase;           // block counter within the stimulus period
extern int64_t BlockCount;      // blocks since the fatigue clock last restarted
extern int64_t FatigueOffset;   // samples added to the fatigue clock
extern double FatigueTau;       // samples
extern double FatigueFactor;    // 1 = fresh
extern double StimulusBlock[BlockLength];
extern double ForceBlock[BlockLength];

struct TwitchState {
    double x1 = 0, x2 = 0;   // last two inputs
    double y1 = 0, y2 = 0;   // last two twitch outputs
    double n1 = 0, n2 = 0;   // last two smoothed outputs
};
extern TwitchState Twitch;

extern ParabolaCoefficients ModelParabola;     // peak 1.2 at 30 mm
extern ParabolaCoefficients DisplayParabola;   // peak 1.2·f/40 at 30 mm
extern BiquadCoefficients SmoothingSection;    // the Bessel low-pass, a = 0.0628

// Passive force in model units at length L mm.
double PassiveForce(double L);
// max(0, c·L² + b·L + a).
double ActiveCurveAt(const ParabolaCoefficients& q, double L);

// The twitch filter's denominator for a muscle type (a0, a1, a2) and its
// numerator factor B - C.
struct TwitchCoefficients {
    double gain, a0, a1, a2;
};
TwitchCoefficients TwitchCoefficientsOf(int type);

// The constants set when the frame is created: the model parabola and the
// smoothing section.
void SetModelConstants();
// DisplayParabola for the present StimFrequency.
void ComputeDisplayParabola();
// StimInterval = trunc(256/f) and FatigueTau for the present frequency and type;
// BlocksPerPeriod as the frequency bar sets it.
void ApplyFrequency();

// The callers of the fatigue clock restart.
enum class Restart {
    TypeIChosen,
    TypeIIChosen,
    StimulationOn,
    StimulationOff,
    FrequencyWhileStimulating,
};
// Sets FatigueOffset so that the next tick continues the fatigue or recovery
// curve from the present FatigueFactor (BlockCount is the caller's).
void FatigueRestart(Restart caller);

// A click on a muscle-type radio (also on the chosen one).
void ChooseMuscleType(int type);
// The "Stimulate" button switched on or off.
void SetStimulation(bool on);
// The frequency bar moved to index.
void SetFrequencyIndex(int index);

// One block of 128 samples (no invalidation).
void MuscleBlock();
// The tick's model step: one block, then windows 6, 5, 4, 3 are invalidated.
void MuscleTick();

// The frame's creation, after the children: parabola, stimulus interval,
// blocks per period, counters.
void MuscleStartValues();

// ------------------------------------------------------------------ windows
enum {
    IdTypeI = 5020,
    IdTypeII = 5021,
    IdShowFatigue = 5025,
    IdLengthBar = 5031,
    IdLoadBar = 5032,
    IdFrequencyBar = 5033,
    IdIsometric = 5034,
    IdIsotonic = 5035,
    IdStimulate = 5036,
    IdSpeedBar = 5041,
    IdTimeWindowBar = 5042,
    IdGainBar = 5043,
};

// Small drawing helpers of the program's windows.
inline void ClientSize(HWND hwnd, int& W, int& H)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right - rc.left;
    H = rc.bottom - rc.top;
}
inline void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}
inline void Text(HDC dc, int x, int y, const char* s) { TextOutA(dc, x, y, s, static_cast<int>(strlen(s))); }

// Drawing tools kept by the frame.
extern HFONT Times64Thin, Times96Thin, Arial12, Arial16, PauseFont16;
extern HPEN BlackPen0, GreenPen0, BluePen1, RedPen0, BlackPen2, BlackPen4, LightGreyPen1, GreyPen1,
    PinkPen3;
extern HBRUSH LightGreyBrush, GreyBrush, BlackBrush, PinkBrush, BlueBrush, WhiteBrush;
void CreateMuscleTools();

extern HWND LengthReadout, LoadReadout, FrequencyReadout, SpeedReadout, SpeedLabel;

extern int ChartCount;
extern int ChartGain;

LRESULT CALLBACK MdiMuscleTypeChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExperimentControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiLengthTensionPropertiesChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiSarcomereViewChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExperimentPictureChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMuscleForceChildProc(HWND, UINT, WPARAM, LPARAM);

// Geometry the cartoons and the plot draw (for tests).
int SarcomereWidth(double L);            // canvas pixels
int BellyWidth(double L);                // canvas units
int SupportToHook(double L);             // y1 - y0, canvas units
int WeightSide(double load);             // canvas units
int WorkingPointIndex(double L);         // 0 .. 199
extern double PassiveCurve[CurvePoints], ActiveCurve[CurvePoints], TotalCurve[CurvePoints];
// The y coordinates of the force chart's points.
extern POINT StimulusPoints[ChartMaxPoints], ForcePoints[ChartMaxPoints];
