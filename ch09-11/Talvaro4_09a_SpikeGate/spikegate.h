// Nerve action potential: a Hodgkin-Huxley membrane under a stimulus pulse
// or a voltage clamp, a patch of up to ten potassium channels opening at
// random with the membrane's n⁴, and the averaged spectrum of the patch
// current beside a Lorentzian curve. Model state and the six child windows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_membrane.h"

// ------------------------------------------------------------------ sizes
constexpr int StepsPerTick = 500;
constexpr int SweepSamples = 16000;
constexpr int SpectrumLength = 16384;   // the sweep padded with zeros
constexpr int SpectrumBins = 8192;
constexpr int ShownBins = 512;
constexpr int MaxChannels = 10;
constexpr double ClampCurrentLimit = 500.0;
constexpr double RestPotential = -68.0;
constexpr double DwellScale = 20.0;     // ms

// ------------------------------------------------------------------ settings (in file order)
extern int ClampVoltageIndex, GainIndex, StimWidthIndex, StimAmplitudeIndex;
extern int PatchSizeIndex, CurveFitIndex, SweepTimeIndex;
// the eighth is the shell's SpeedIndex

// ------------------------------------------------------------------ tables
extern const double ClampVoltageTable[31];
extern const double GainTable[18];
extern const double StimWidthTable[19];
extern const double StimAmplitudeTable[32];
extern const int PatchSizeTable[10];
extern const int CurveFitTable[61];
extern const double SweepTimeTable[4];
extern const int SpikeSpeedTable[7];

// ------------------------------------------------------------------ clamp and stimulus
extern MembraneState Membrane;
extern double SweepTime;          // ms
extern double TimeStep;           // ms, SweepTime/16000
extern double ClampVoltage, ClampGain;
extern bool ClampOn;
extern double StimPulseWidth;     // µs
extern double StimPulseAmplitude; // µA/cm²
extern int StimPulseSteps;
extern bool StimulusPending;

extern double ClampTrace[StepsPerTick], InputCurrent[StepsPerTick];
extern double VmStep[StepsPerTick], INaStep[StepsPerTick], IKStep[StepsPerTick];
extern double gNaStep[StepsPerTick], gKStep[StepsPerTick];

// The drawn records, oldest first; x set by the windows, y by the tick.
enum { TraceVm = 0, TraceVc, TraceIs, TraceINa, TraceIK, TraceGNa, TraceGK, TraceCount };
extern POINT SweepPoints[TraceCount][SweepSamples];

// The plot geometry of windows 3 and 4, as their WM_SIZE leaves it.
struct ClampPlotGeometry {
    int W = 0, H = 0;
    int plotWidth = 0, plotHeight = 0, x0 = 0, y1 = 0, y2 = 0;
};
extern ClampPlotGeometry ClampPlots[2];   // 0: window 3, 1: window 4

// Start-up values of the membrane: Vm 0, all gates closed.
void MembraneRestart();
// 500 membrane steps with the channel update, then the sweep records.
void ClampTick();
// SweepTime → TimeStep, and the pulse steps of the present width.
void SetSweepTime(double ms);
void UpdatePulseSteps();

// ------------------------------------------------------------------ channel patch
extern int PatchSize, ChannelCount;
extern int32_t ChannelSeed[MaxChannels];
extern int32_t ChannelDwell[MaxChannels];
extern bool ChannelOpen[MaxChannels];
extern double PatchStep[StepsPerTick];
extern double PatchRecord[SpectrumLength];
extern POINT PatchPoints[SweepSamples];

// One step of a channel's stream: the next u in (0, 1); the state is kept
// in its masked form.
double ParkMillerStream(int32_t& seed);
void ChannelReset();
void ChannelUpdate(int c, double gK);

// ------------------------------------------------------------------ spectrum
extern double SpectrumWork[SpectrumLength];
extern double PatchSpectrum[SpectrumBins];
extern double AverageSpectrum[SpectrumBins];
extern int SpectrumPointsY[ShownBins];
extern double TopFrequency, BottomFrequency;
extern double FitCornerFrequency;

void SetFrequencyRange();
void SpectrumTick();
// 20·log10(x) placed on a plot whose 0 dB line is y0 and whose -60 dB line
// is y0 + hs; a value with no finite level (x = 0) lies on the bottom line.
int DecibelY(double db, int y0, int hs);

// The geometry of window 6, as its WM_SIZE leaves it.
struct PatchPlotGeometry {
    int W = 0, H = 0;
    int plotWidth = 0, x0 = 0, hp = 0, yP = 0, hs = 0, yS = 0;
};
extern PatchPlotGeometry PatchPlot;

// ------------------------------------------------------------------ windows
extern HPEN BluePen, RedPen, OrangePen, GreyPen;
extern HBRUSH PatchBrush;

LRESULT CALLBACK MdiVoltageClampControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiPatchClampControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExperimentDiagramChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiVoltageClampSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCalculatedAverageSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiPatchClampSignalsChildProc(HWND, UINT, WPARAM, LPARAM);

// Child windows in creation order.
enum { ChildClampPanel = 0, ChildPatchPanel, ChildDiagram, ChildClampSignals, ChildAverageSignals,
       ChildPatchSignals };

// Window 6's curve, as the last paint computed it.
extern double FitCurveDb[ShownBins];
extern POINT FitCurve[ShownBins];
extern int SpectrumPointsX[ShownBins];

// Cursors of windows 3 and 4.
extern int CursorX[2];
extern int CursorOffset;

enum {
    IdClampButton = 5009,
    IdStimulateButton = 5010,
    IdClampVoltageBar = 5011,
    IdGainBar = 5012,
    IdStimWidthBar = 5013,
    IdStimAmplitudeBar = 5014,
    IdPatchSizeBar = 5015,
    IdCurveFitBar = 5016,
    IdSweepTimeBar = 5017,
    IdSpeedBar = 5018,
};

// The read-outs and the "Gain" label, for tests.
extern HWND ClampVoltageReadout, GainReadout, StimWidthReadout, StimAmplitudeReadout;
extern HWND PatchSizeReadout, CurveFitReadout, SweepTimeReadout, SpeedReadout;
extern HWND GainLabel;
