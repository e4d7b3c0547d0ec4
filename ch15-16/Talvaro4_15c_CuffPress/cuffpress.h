// Arterial pressure measurement through a fluid-filled catheter: a true
// arterial pressure wave (50 samples of 1 ms per 50-ms tick) passes through
// the catheter, a second-order low-pass set directly or from its length and
// an air bubble, and an electronic low-pass filter. The program keeps their
// frequency responses, averaged spectra of the true and the measured wave,
// the shift that best lines the two up and the errors that remain, logs
// results to a text file and can step the catheter through a preset list.
// Model state, settings and the six child windows of the program.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <cstdint>

#include "signal_filters.h"

// ------------------------------------------------------------------ sizes
constexpr int BeatLength = 3000;        // 3 s at 1 ms
constexpr int RingLength = 4000;        // 4 s at 1 ms
constexpr int SamplesPerTick = 50;
constexpr int ResponsePoints = 4096;
constexpr int SpectrumPoints = 65536;   // real samples of the padded record
constexpr int SpectrumBins = 6553;      // bins 0 .. 6552 (up to 99.98 Hz)
constexpr int PresetCapacity = 25000;
constexpr int MaxShift = 256;

// ------------------------------------------------------------------ settings (in file order)
extern int CatheterDampingPosition;    // 1 .. 160: (161 - p)/160 · 1.5
extern int CatheterFrequencyPosition;  // 1 .. 1000: (1001 - p)/1000 · 100 Hz
extern int LengthPosition;             // 500 .. 2000: 2500 - p mm
extern int BubblePosition;             // 0 .. 100: (100 - p)/10 mm
extern int HeartRateIndex;             // 0 .. 8 into HeartRateSteps
extern int SystolePosition;            // 0 .. 2400: p/10 + 60 mmHg
extern int DiastolePosition;           // 0 .. 1400: p/10 + 30 mmHg
extern int FilterFrequencyPosition;    // 1 .. 1000: p/1000 · 100 Hz
extern int FilterDampingPosition;      // 1 .. 160: p/160 · 1.5
// Colour choices 0 .. 6 ("None", "Red" ... "Black").
enum {
    ColourCatheter = 0,   // window 3
    ColourFilter,
    ColourCumulative,
    ColourTrue,           // windows 5 and 4
    ColourMeasured,
    ColourCursor3,
    ColourCursor4,
    ColourCursor5,
    ColourCount
};
extern int TraceColour[ColourCount];

// ------------------------------------------------------------------ model parameters
extern double HeartRate;           // beats per minute
extern double Systole, Diastole;   // Ps, Pd in mmHg
extern double CatheterHz;          // fc
extern double CatheterOmega;       // ωc, rad/s
extern double CatheterDamping;     // ζc
extern double FilterHz;            // ff
extern double FilterOmega;         // ωf (computed by the tick)
extern double FilterDamping;       // ζf
extern bool FilterOn;              // the "Filter" box: the filter's output is measured
extern int AxisMode;               // 0 linear, 1 logarithmic
extern bool RebuildBeat;
extern bool PhysicalMode;
extern double CatheterLengthMm;    // from the length bar
extern double BubbleMm;            // from the bubble bar

// The catheter's lumped elements (SI units) and its length in m.
struct CatheterElements {
    double l = 0, R = 0, L = 0, Cb = 0, C = 0;
};
extern CatheterElements Catheter;

// ------------------------------------------------------------------ model state
extern int64_t SourceCount;        // c: samples taken from the beat buffer so far
extern double BeatBuffer[BeatLength];
extern double TruePressureRing[RingLength];
extern double CatheterOutputRing[RingLength];
extern double FilterOutputRing[RingLength];
extern BiquadCoefficients CatheterSection, FilterSection;
extern BiquadState CatheterState, FilterState;
extern int BeatCount;

// Gain, phase (rad) and delay (ms) of each section and of the whole chain.
enum { ResponseCatheter = 0, ResponseFilter, ResponseCumulative, ResponseKinds };
extern double ResponseGain[ResponseKinds][ResponsePoints];
extern double ResponsePhase[ResponseKinds][ResponsePoints];
extern double ResponseDelay[ResponseKinds][ResponsePoints];

// Averaged power spectra (true, measured) and what the plot shows of them.
extern double AverageTrue[SpectrumBins], AverageMeasured[SpectrumBins];
extern double DisplayTrue[SpectrumBins], DisplayMeasured[SpectrumBins];

extern int Shift;                  // ms, 0 .. 256
extern double ErrorRing[RingLength];
extern double MeanError, SystolicError, DiastolicError;   // mmHg

// The ring that is measured: the filter's output with "Filter" checked.
const double* MeasuredRing();

// ------------------------------------------------------------------ model
// The catheter's elements from CatheterLengthMm and BubbleMm (the length
// and bubble steps; fc and ζc unchanged).
void CatheterLengthElements();
void CatheterBubbleElements();
// fc, ωc and ζc from the elements.
void CatheterFromElements();
// Both sections' coefficients from fc, ζc, ff and ζf (ωf recomputed).
void SectionDesign();
// The response tables from the current parameters and axis.
void ResponseTablesBuild();
// The spectra step of the tick.
void AveragedSpectra();
// One tick, k = ticks completed before it.
void MeasurementTick(int64_t k);
// The frame's model step: the tick, then windows 6 .. 2 invalidated.
void CuffPressTick();

// The measured wave advanced by s ms against the true one, from the oldest
// sample t: fills ErrorRing and returns the sum of the absolute errors.
double ShiftedErrorSum(int s, int64_t t);
// The shift 0 .. 255 at which the error sum's slope changes sign.
int OptimalShiftSearch(int64_t t);
// Systolic and diastolic errors over the stretch that shift s compares.
void ExtremeErrors(int s, int64_t t);

// ------------------------------------------------------------------ results log and presets
extern FILE* ResultsLog;
extern int RowNumber;
extern double PresetFrequency[PresetCapacity], PresetDamping[PresetCapacity];
extern int PresetCount, PresetIndex, PresetTicks;
extern bool PresetRunning;

void ResultsLogOpen();
void ResultsLogClose();
// Increments the row number, shows it and writes one row (when the log is open).
void WriteResultsRow();
// Reads the list; returns false when it cannot be opened. At most
// PresetCapacity pairs are kept; reading stops at the first pair that does
// not parse, and pairs that make no working catheter are skipped.
bool PresetListLoad(const char* name);
// The end of every unpaused tick.
void PresetRunner();

// ------------------------------------------------------------------ windows
enum {
    IdHeartRateBar = 2035,
    IdSystoleBar = 2036,
    IdDiastoleBar = 2037,
    IdPhysicalBox = 2002,
    IdLengthBar = 2061,
    IdBubbleBar = 2071,
    IdFilterBox = 2015,
    IdFilterFrequencyBar = 2038,
    IdFilterDampingBar = 2039,
    IdFrequencyBar = 2051,
    IdDampingBar = 2041,
    IdLinearRadio = 2090,
    IdLogarithmicRadio = 2091,
    IdPresetBox = 5002,
    IdSaveValues = 5000,
    IdCatheterCombo = 3004,
    IdFilterCombo = 3005,
    IdCumulativeCombo = 3006,
    IdResponseCursorCombo = 3007,
    IdResponseZoomBar = 4001,
    IdResponseGainBar = 4011,
    IdDelayScaleBar = 4012,
    IdSpectraZoomBar = 4002,
    IdSpectraGainBar = 4013,
    IdTrueCombo = 3001,
    IdMeasuredCombo = 3002,
    IdPressureCursorCombo = 3003,
    IdOptimalShiftBox = 5001,
    IdShiftBar = 4020,
};

extern HFONT VerticalTimes16;   // vertical axis titles and cursor values

// Window 1's read-outs and bars the runner and the tests reach.
extern HWND HeartRateReadout, RiseRateReadout, SystoleReadout, DiastoleReadout, LengthReadout, BubbleReadout,
    FilterFrequencyReadout, FilterDampingReadout, FrequencyReadout, DampingReadout;
extern HWND FrequencyBar, DampingBar, PresetBox, PanelFocusLabel;
// Window 2's row-number read-out.
extern HWND RowReadout;
// How far below the line from the artery to the transducer the catheter
// hangs in the setup picture, in picture pixels, for this length in mm.
int CatheterArcDepth(double lengthMm);
// Window 5's shift controls.
extern HWND ShiftBar, ShiftReadout, ShiftLabel, OptimalShiftBox;
extern bool OptimalShiftOn;

// The catheter bars and read-outs to fc and ζc (the runner, leaving physical mode).
void ShowCatheterOnBars();
// WM_MDIACTIVATE of windows 1 and 2: "MdiMenuInit" on activation and on
// deactivation alike, so the full menu shows only with a plot window active.
LRESULT ShortMenuOnActivation();
// The rise rate read-out.
void ShowRiseRate();
// The zoom bars of windows 3 and 4 follow the axis mode.
void EnableZoomBars(bool enabled);
// Windows 3 and 4 recompute their coordinates.
void MoveFrequencyPlots();

// Shared state of windows 3 and 4 (for tests).
extern int ZoomIndex;
extern const int FrequencyZoomSteps[6];
int ResponsePointCount();    // points window 3 draws
int SpectrumPointCount();    // bins window 4 draws

LRESULT CALLBACK MdiCatheterParametersChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCatheterSetupChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiSystemFrequencyResponseChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiTrueAndMeasuredSpectraChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiTrueAndMeasuredPressureChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMeasurementErrorChildProc(HWND, UINT, WPARAM, LPARAM);
