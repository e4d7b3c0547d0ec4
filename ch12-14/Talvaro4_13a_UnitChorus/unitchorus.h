// EMG simulation: 32 motor units firing at rates set by the subject's effort,
// recorded by a concentric needle or two bipolar surface pairs, in a normal,
// myopathic or neuropathic (reinnervated) muscle. 8000 samples per second;
// one second of both channels is built at every fourth tick and shown a
// quarter per tick, with five analyses of it and its sound.
// Model state, the analyses and the six child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_audio_out.h"

// ------------------------------------------------------------------ sizes
constexpr int UnitCount = 32;
constexpr int Rate = 8000;               // samples per second
constexpr int Quarter = 2000;            // samples shown per tick
constexpr int SignalLength = 16000;      // this second and what spills into the next
constexpr int MaxFirings = 64;           // per unit and second
constexpr int MaxFibres = 320;
constexpr int WeightLength = 7872;       // electrode weights per unit
constexpr int SourceLength = 128;        // a unit's summed current, 16 ms
constexpr int FftPoints = 2048;
constexpr int MaxTurns = 8000;
constexpr int AmplitudeStepCount = 20;

// ------------------------------------------------------------------ settings (in file order)
extern int Condition;            // 0 normal, 1 myopathy, 2 neuropathy
extern int MyopathyLevel;        // m: FibreFraction = 1/m
extern int NeuropathyLevel;      // n
extern int ReinnervationLevel;   // r
extern int VolitionLevel;        // v, 0 .. 33
extern int AudioSetting;         // 1 after a switch-on attempt, 0 after off
extern int ElectrodeSetting;     // 1 needle, 0 surface
extern int InsertionPosition;    // needle insertion bar, 0 .. 25
extern int ShiftPosition;        // needle shift bar, 0 .. 60 (mm)
extern int SeparationSetting;    // surface site separation, mm
extern int SpacingASetting;      // surface pair A spacing, mm
extern int SpacingBSetting;      // surface pair B spacing, mm
extern int AmplitudeScalePosition;   // EMG window amplitude bar, 0 .. 5
extern int TimeScalePosition;        // EMG window time bar, 0 .. 3
extern int AnalysisType;             // 0 raster, 1 turns, 2 mean-rectified, 3 spectrum, 4 cross-correlation
extern int TriggerPosition;          // raster trigger bar, -100 .. 100
extern int GainPosition;             // analysed-signals gain bar, 0 .. 7
extern int KeptSetting;              // read and written, used by nothing
extern int SpanPosition;             // analysed-signals span bar, 0 .. 4

constexpr int AnalysisRaster = 0, AnalysisTurns = 1, AnalysisEnvelope = 2, AnalysisSpectrum = 3, AnalysisCorrelation = 4;

// ------------------------------------------------------------------ tables
extern const int UnitFibres[UnitCount];
extern const int UnitVelocity[UnitCount];
extern int FiringRates[UnitCount][34];   // Hz by volition level; filled at start
extern const int LossOrder[16];
extern double AmplitudeSteps[AmplitudeStepCount];
void FillRateTable();

// ------------------------------------------------------------------ model state
extern int TickPhase;
extern bool PauseRequest;
extern double SignalA[SignalLength], SignalB[SignalLength];
extern double FibreFraction;
extern double ElectrodeX, ElectrodeY, ElectrodeShift;
extern double PairSpacingA, PairSpacingB, SiteSeparation, GainA, GainB;

extern double UnitCentreX[UnitCount], UnitCentreY[UnitCount];
extern double FibreDepth[UnitCount][MaxFibres];
extern int ReinnervatingUnit[UnitCount];
extern int FiringTimes[UnitCount][MaxFirings];
extern int FiringCount[UnitCount];
extern int RecruitedCount;
extern int EndPlateRecord[UnitCount][MaxFibres];   // entries 1 .. EndPlateCount[u]
extern int EndPlateCount[UnitCount];
extern double UnitSource[UnitCount][SourceLength];
extern double TemplateA[UnitCount][Rate], TemplateB[UnitCount][Rate];

extern AudioOutStream Stream;

// The number of units recruited at volition level v (0 .. 32).
int RecruitedAt(int v);
// The force read-out's sum F (model units; newtons are F/400).
double ForceSum();
// Draws a new geometry: centres, fibre depths, reinnervating units.
void NewMuscle();
// The firing times of every unit for the next second.
void FireSecond();
// Stage 2: new muscle; 1: the fibre fraction changed; 0: an electrode changed.
void BuildTemplates(int stage);
// The next second of both channels from the templates and the firing times.
void SynthesiseSecond();
// Needle depth q from an insertion bar position, and the tip placed there.
int NeedleDepth(int position);
void PlaceNeedleTip(int position);
// The electrode values of the needle (tip from the insertion bar) or of the
// two surface pairs (spacings and separation from the settings).
void UseNeedle();
void UseSurface();
// Electrode setting 0 is surface, every other value the needle.
inline bool NeedleSelected() { return ElectrodeSetting != 0; }

// ------------------------------------------------------------------ analyses
extern int RasterRows[8][Quarter];
extern int RasterBase[8];
extern int RasterRowHeight;
extern double TriggerLevel;
extern double AnalysisGain, AnalysisGainB;
extern int TurnList[MaxTurns];
extern int TurnCount;
extern double EnvelopeA, EnvelopeB;
extern double EnvelopeTraceA[Quarter], EnvelopeTraceB[Quarter];
extern double SpectrumA[FftPoints / 2], SpectrumB[FftPoints / 2];
extern double CrossCorrelation[FftPoints];

void RunAnalysis(int type, int phase);
// Turns closer than 5 samples become the one with the larger |A| (the
// earlier when equal); one pass over TurnList.
void MergeCloseTurns(const double* A);
// The electrode's rule for setting 15 (needle: at most 3; surface: at least 2).
int AllowedAnalysis(int type);

// One timer tick: phase, build, analysis, sound and invalidation, pause.
void EmgTick();

// ------------------------------------------------------------------ windows
enum {
    IdNewMuscle = 2001,
    IdNeuropathy = 2002,
    IdMyopathy = 2003,
    IdNormalMuscle = 2004,
    IdNeuropathyBar = 2006,
    IdMyopathyBar = 2007,
    IdReinnervationBar = 2008,
    IdVolitionBar = 2022,
    IdEmgPauseBox = 2023,
    IdAudioBox = 1999,
    IdSurface = 2024,
    IdNeedle = 2025,
    IdSeparationBar = 2027,
    IdPairABar = 2028,
    IdPairBBar = 2029,
    IdTimeBar = 2030,
    IdShiftBar = 2033,
    IdInsertionBar = 2034,
    IdAmplitudeBar = 2035,
    IdTriggerBar = 2036,
    IdCartoonBar = 2037,
    IdRasterRadio = 2040,   // 2040 .. 2044 in analysis-type order
    IdGainBar = 2050,
    IdSpanBar = 2052,
};

// Drawing tools kept by the frame.
extern HFONT PauseFont16;
extern HPEN PenBlack, PenGreen, PenBlue, PenRed, PenBlackWide, PenLightGrey, PenGrey, PenPink, PenSalmonWide;
extern HBRUSH BrushGrey, BrushBlack;
void CreateEmgTools();

// Windows other children address.
extern HWND ForceReadout, InsertionReadout, ShiftReadout, ShiftBar, InsertionBar, CartoonBar;
extern HWND TriggerReadout;

LRESULT CALLBACK MdiMusclePhysiologyVolitionChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExaminerControlBoxChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiAnalysisToolsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiEMGsignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMuscleCartoonChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiAnalyzedSignalsChildProc(HWND, UINT, WPARAM, LPARAM);

// Child windows by number (1 .. 6), as created.
HWND Child(int number);

// The needle insertion moved (examiner bar or cartoon bar) to position p.
void InsertionMoved(int p);
// Enables the needle or the surface controls after an examiner command.
void EnableElectrodeControls();
// The analysis tools panel's rule applied to its radios and the analysed-
// signals window's bars.
void ApplyAnalysisTypeRule();
void EnableAnalysedBars();

// Histories of the displays (window coordinates).
extern POINT TraceHistoryA[Rate], TraceHistoryB[Rate];
extern POINT EnvelopeHistoryA[Rate], EnvelopeHistoryB[Rate];
extern int TurnsHistory[8][AmplitudeStepCount];
extern int TurnsNewestRow;
// The turns class (0 .. 19) of an amplitude.
int TurnClass(double amplitude);
