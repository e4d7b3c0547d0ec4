// The cost-minimising filter frame: a test signal with mains interference and
// random noise, a processing step (a hand-tuned FIR filter, or a learning
// neuron in the chapter 6b program) and the cost between its output and the
// clean signal, recorded over time. Everything here is shared by both
// programs; what differs (the processing step, window 1, the picture, the
// settings and the caption) each program supplies.
#pragma once

#include <windows.h>

#include <cstdint>

struct SettingsFile;
struct ShellProgram;

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 1024;           // 4 s at 256 samples per second
constexpr int SamplesPerTick = 32;
constexpr int HistoryCapacity = 65536;
constexpr int MaxTaps = 256;

// ------------------------------------------------------------------ settings shared by both programs
extern int CostKind;          // 0 mean squared error, 1 mean absolute error
extern int SignalKind;        // 0 ECG, 1 aortic pressure, 3 sine; others write nothing
extern int ReservedSlot;      // read and written back, used by nothing
extern int ShiftPosition;     // `IoShift` bar position, samples
extern int SinePosition;      // 1 .. 100

// ------------------------------------------------------------------ model state
extern int64_t NoiseCounter;       // c, incremented before each noise sample
extern int64_t SignalCounter;      // d
extern double SineFrequency;       // f, Hz
extern int EmiLevel, RandomLevel;  // 0 .. 10, not saved
extern int AveragingWindow;        // W, 1 .. 256
extern int IoShift;                // S, samples
extern double NoiseBlock[SamplesPerTick];
extern double CleanRing[RingLength], InputRing[RingLength], OutputRing[RingLength];
// The error history window 4 draws (the output error history of the neuron).
extern double ErrorHistory[HistoryCapacity];
extern int HistoryLength;

// Steps 1 and 2 of a tick: the noise block, then the test signal into
// `CleanRing` and `InputRing` (nothing for an unknown `SignalKind`).
void NoiseStep();
void SignalStep();
// The cost of sample n by `CostKind` over the last W samples m of
// e(m) = reference[(m - shift) mod 1024] - compared[m mod 1024]; false (and
// *cost untouched) for an unknown `CostKind`.
bool CostAt(int64_t n, const double* reference, int64_t shift, const double* compared, double* cost);
// The 32 costs of this tick of OutputRing against CleanRing shifted by S,
// into history[n mod `HistoryLength`].
void RecordOutputCosts(double* history);

// Clears `ErrorHistory` (frame creation).
void ClearErrorHistory();

double SineFrequencyFor(int position);    // position/100·64 Hz
// Sets f from the sine position, keeping the sine's phase.
void SetSineFrequency(int position);

// ------------------------------------------------------------------ the program's own parts
// The picture window 3 shows (a file in the current directory).
extern const char* DiagramPictureFile;

// Fills the shell description both programs share: frame, children (window 1
// with the program's panel), layout, fixed timer and drawing tools. The
// program adds its caption part, settings and model step.
void MakeErrorTrimFrame(ShellProgram& p, WNDPROC windowOneProc, const char* captionPart);

// ------------------------------------------------------------------ control panels
// What a control panel does with its messages; the panel procedure does the
// rest (child record, menu switch). A null paint is an empty paint.
struct PanelHooks {
    void (*create)(HWND);
    void (*layout)(HWND);
    void (*paint)(HWND);
    void (*command)(WPARAM);
    void (*scroll)(WPARAM, LPARAM);
};
LRESULT PanelMessage(HWND, UINT, WPARAM, LPARAM, const PanelHooks& hooks);
// A static label, and a horizontal scroll bar, at the provisional place.
HWND PanelLabel(HWND parent, const char* text, int id);
HWND PanelBar(HWND parent, const char* text, int id);

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiInputSignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCostFunctionChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiDiagramChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiErrorHistoryChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiOutputSignalChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdEcgRadio = 2000,
    IdAorticRadio = 2001,
    IdSineRadio = 2010,
    IdSineBar = 2011,
    IdEmiLabel = 2021,
    IdRandomLabel = 2022,
    IdEmiBar = 2023,
    IdRandomBar = 2024,
    IdAveragingLabel = 4005,
    IdAveragingBar = 4006,
    IdMseRadio = 2063,
    IdMaeRadio = 2064,
    IdShiftBar = 2031,
    IdShiftLabel = 2030,
    IdShiftSecondsLabel = 2029,
    IdGainBar = 4001,
    IdLengthBar = 4002,
};

// Read-outs of the shared panels, for tests.
extern HWND SineReadout, EmiReadout, RandomReadout;
extern HWND AveragingReadout, ShiftReadout, ShiftSecondsReadout;

// What the plots last measured and show, for tests.
struct PlotState {
    int W, H, x0, w, y0, h;
    int mouseX, cursor;   // the mouse's x and the cursor index d
};
PlotState ErrorPlotNow();
PlotState OutputPlotNow();
extern int GainIndex, LengthIndex;
// The error plot's span label (the first three characters of "%f s" of the
// history's length in seconds) and its top label ("%6.2f" of 1/gain).
void HistoryLabelTexts(char span[4], char top[16]);
extern const double HistoryGainTable[8];
extern const int HistoryLengthTable[7];

// Drawing tools beyond the reference set.
extern HFONT VerticalTimes16;
extern HPEN RedPen1;
