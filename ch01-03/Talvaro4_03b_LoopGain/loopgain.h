// Feedback control: a function generator drives one of 30 plants directly
// (open loop) or through a PID controller in a unity-feedback loop, at 1024
// samples per second. Model state, designs and the five child windows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_filters.h"

constexpr double LoopFs = 1024;
constexpr double LoopT = 0.0009765625;
constexpr int LoopSamplesPerTick = 8;
constexpr int TraceLength = 4096;
constexpr int PlantCount = 30;
constexpr int ResponsePoints = 512;

struct PlaneValue {
    double re, im;
};

// ------------------------------------------------------------------ settings (in file order)
extern int SystemIndex;      // 0 .. 29
extern int Waveform;         // 0 square, 1 triangle, 2 sine, 3 manual
extern int FrequencyIndex;   // 0 .. 9
extern int SweepIndex;       // 0 .. 5
extern int StoredGains[3];   // Kp, Ki, Kd bar positions kept while the loop is open

// ------------------------------------------------------------------ model
extern int PlantOrder;
extern double Tau, Wn, Zeta;
extern const double FrequencyTable[10];
extern double Frequency;
extern double ManualLevel, PreviousLevel;
extern double GeneratorPhase;
extern int SweepLength;
extern int64_t LoopSampleCounter;
extern double InputTrace[TraceLength], PlantTrace[TraceLength], ClosedLoopTrace[TraceLength],
    OutputTrace[TraceLength];
extern bool FeedbackOn;
extern int GainPositions[3];     // the current positions of the PID bars
extern double Kp, Ki, Kd;
extern BiquadCoefficients PlantCoefficients;
extern double ClosedLoopCoefficients[8];  // N0 .. N3, D0 .. D3
extern PlaneValue PlantPoles[2], PidZeros[2], ClosedLoopPoles[3];
extern int PlantPoleCount, PidZeroCount, ClosedLoopPoleCount;
extern double PlantGainDb[ResponsePoints], PlantPhase[ResponsePoints];
extern double ClosedLoopGainDb[ResponsePoints], ClosedLoopPhase[ResponsePoints];

void SelectPlant(int s);
void DesignPlant();
void DesignClosedLoop();
void PlantResponse();
void ClosedLoopResponse();
void ClearTraces();
void FunctionGenerator();
void LoopModelTick();
// Kp, Ki, Kd from the current bar positions (each position divided by 10).
void GainsFromPositions();
// The real root of s^3 + a2 s^2 + a1 s + a0 (all coefficients positive).
double CubicRealRoot(double a2, double a1, double a0);
// SweepLength from the sweep index.
void SetSweep(int index);

// ------------------------------------------------------------------ windows
constexpr int IdSquare = 1051, IdTriangle = 1052, IdSine = 1053, IdManual = 1055;
constexpr int IdLevelBar = 1056, IdFeedback = 1004, IdFreqBar = 1058, IdSpeedBar = 1060,
              IdSweepBar = 1062, IdSystemList = 1121;
constexpr int IdKpBar = 1011, IdKiBar = 1012, IdKdBar = 1013;
constexpr int IdScaleBar = 1120;

extern const int PoleZeroScaleTable[11];
extern int ScalePosition;

// Drawing tools beyond the reference set.
struct LoopTools {
    HFONT Times[5];         // 12, 14, 16, 18, 22
    HFONT Arial[3];         // 12, 14, 16
    HFONT VerticalArial14;
    HPEN Black, Red1, Grey1;
    HPEN RedRamp[24], GreenRamp[24], BlueRamp[24], BlackRamp[24];
};
extern LoopTools LT;
void CreateLoopTools();
HFONT TimesFont(int height);   // 12, 14, 16, 18 or 22
HFONT ArialFont(int height);   // 12, 14 or 16

LRESULT CALLBACK MdiControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiPoleZeroPlotsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiControlSystemExperimentChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiBodePlotsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiOscilloscopeChildProc(HWND, UINT, WPARAM, LPARAM);

// The PID window sets its bars from GainPositions and enables them with the loop.
void ShowGainBars();
// Minimise and restore a child, so it lays itself out and repaints.
void RelayoutChild(int index);
