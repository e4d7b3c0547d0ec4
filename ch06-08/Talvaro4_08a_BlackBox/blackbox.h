// System identification: a hidden first- or second-order low-pass system is
// driven by a sine, a step or random noise at 200 samples per second; the
// program shows input and output, the true gain at the sine frequency and,
// for the random test, the smoothed spectra and their ratio, against which
// the student fits a trial system. Model state and the five child windows.
#pragma once

#include <windows.h>

#include <cstdint>

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 1024;
constexpr int SamplesPerTick = 32;
constexpr int GridLength = 512;
constexpr int FftLength = 1024;
constexpr double SampleRate = 200;

// One system of the model: the settings of its panel and the values derived
// from them.
struct SystemRecord {
    int order = 1;             // 1 or 2
    int cutoffSetting = 1;     // 1 .. 1000
    int dampingSetting = 1;    // 1 .. dampingMax
    int naturalSetting = 1;    // 1 .. 1000
    int dampingMax = 150;      // 150 unknown, 1000 trial
    double cutoffHz = 0;       // fc
    double tau = 0;            // τ, s
    double zeta = 0;           // ζ
    double naturalHz = 0;      // fn
    double omegaN = 0;         // ωn, rad/s
};

// ------------------------------------------------------------------ settings and model state
extern SystemRecord UnknownSystem, TrialSystem;
extern int SineSetting;        // 1 .. 256
extern int TestKind;           // 0 sine, 1 step, 2 random
extern int WindowExponent;     // 0 .. 2
extern int BlockLength;        // N = 256·2^WindowExponent
extern double SineFrequency;   // Hz
extern int64_t SineSampleCounter;
extern double StepLevel;
extern double InputRing[RingLength], OutputRing[RingLength];
extern double FilterX1, FilterX2, FilterY1, FilterY2;
extern double TrueLogGain[GridLength], TrueLinearGain[GridLength];
extern double TrialLogGain[GridLength], TrialLinearGain[GridLength];
extern double InputSpectrum[GridLength], OutputSpectrum[GridLength];

// Derived values of a system from its settings.
void SetCutoff(SystemRecord& s, int setting);
void SetDamping(SystemRecord& s, int setting);
void SetNatural(SystemRecord& s, int setting);
double SineFrequencyFor(int setting);     // setting/256·64 Hz
// The new sine setting: f and the phase-keeping counter.
void SetSine(int setting);
// N = 256·2^exponent.
void SetWindowExponent(int exponent);

// Grids: 10^(i/64 − 2) Hz and j/512·200·0.5 Hz.
double LogGridHz(int i);
double LinearGridHz(int j);
// |H| of a system at f Hz.
double SystemGain(const SystemRecord& s, double f);
// One sample through the unknown system (its memory is shared by both orders).
double UnknownSystemStep(double x);
// Hamming weights over the block, the transform buffers and the spectra.
void SpectraStep();

// One tick of the model (after the re-arm and the pause test).
void BlackBoxModelStep();

// ------------------------------------------------------------------ windows
// A window's client width and height.
inline void ClientSize(HWND hwnd, int& W, int& H)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right - rc.left;
    H = rc.bottom - rc.top;
}

LRESULT CALLBACK MdiDefineUnknownSystemChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiTestProcedureChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiTestSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiFrequencyPlotsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCalculatedParametersChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdFirstOrder = 2001,
    IdSecondOrder = 2002,
    IdCutoffBar = 2010,
    IdTimeConstLabel = 2011,
    IdCutoffLabel = 2012,
    IdDampingLabel = 2020,
    IdDampingBar = 2021,
    IdNaturalLabel = 2022,
    IdNaturalBar = 2023,
    IdBlackBoxPause = 2030,
    IdStepRadio = 2031,
    IdRandomRadio = 2032,
    IdSineRadio = 2034,
    IdSineBar = 2035,
    IdSpeedBar = 2060,
    IdBlockBar = 2021,        // on the input-output plot
};

// The controls of a system panel the tests reach.
struct SystemPanelControls {
    HWND firstOrder, secondOrder;
    HWND cutoffBar, timeConstLabel, tauReadout, cutoffLabel, fcReadout;
    HWND dampingLabel, dampingBar, zetaReadout, naturalLabel, naturalBar, fnReadout;
};
extern SystemPanelControls UnknownPanel, TrialPanel;
extern HWND SineReadout, SpeedReadout, DisplaySpeedLabel;
extern HWND BlockBar;

// Drawing tools beyond the reference set.
extern HFONT ItalicTimes16, VerticalTimes16;
extern HPEN RedPen0, BluePen0;

// Mouse position on the input-output plot and the cursor read-out it last
// gave while paused: the time text and the ring slot shown (for tests).
extern int SignalsMouseX, SignalsMouseY;
const char* CursorTimeText();
int64_t CursorSlotShown();
