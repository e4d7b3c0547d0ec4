// Convolution: a two-second input signal x(t) and a kernel h(t); while the
// input is held, the time-reversed input slides across the kernel and each
// output point y(t) = (1/256) Σ x(t − T) h(T) is computed in turn.
// Model state, tables and the four child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

// ------------------------------------------------------------------ sizes
constexpr int BufferLength = 512;         // 2 s at 256 samples per second
constexpr int KernelCenter = 256;         // index of T = 0
constexpr int ConvFirst = -384;           // first output position
constexpr int ConvLast = 386;             // last output position
constexpr int ConvCount = ConvLast - ConvFirst + 1;   // 771
constexpr int KernelSpeedCount = 7;
extern const int KernelSpeedTable[KernelSpeedCount];  // 320 .. 10 ms

// ------------------------------------------------------------------ settings (in file order)
extern int SignalKind;        // 2 ECG, 3 aortic pressure, 4 slow-fast wave, 5 sine
extern int KernelShape;       // 0 rectangle, 1 triangle, 2 exponential
extern int SinePosition;      // 1 .. 10
extern int NoisePosition;     // 1 .. 10
extern int WidthPosition;     // 1 .. 128 (0 .. 128 after a missing file)
extern int ShiftPosition;     // 1 .. 128 (0 .. 128 after a missing file)
// (the seventh value is the shell's SpeedIndex)

// ------------------------------------------------------------------ model state
extern double InputBuffer[BufferLength];
extern int InputAxisLabel;
extern double NoiseLevel;
extern double SineFrequency;
extern int64_t SampleCounter;
extern double KernelTable[BufferLength];
extern int KernelWidth;
extern int KernelShift;
extern double KernelAreaScale;
extern bool Held;
extern bool CalcRunning;
extern int ConvPosition;
extern double ReversedInput[BufferLength];
extern double ConvOutputs[ConvCount];    // ConvOutput[p] is ConvOutputs[p + 384]

// ConvOutput[p] for p in ConvFirst .. ConvLast (others read as 0).
double& ConvOutputAt(int p);

// Kernel table of a shape, width w (samples) and shift (samples, the shift
// bar's position − 64), starting at s0 = shift + 256; the table is cleared
// first and only its 512 entries are written.
void BuildKernel(double table[BufferLength], int shape, int width, int shift);

// The convolution sum at output position p, (1/256) Σ ReversedInput[i − p]
// KernelTable[i] over i = p .. p + 511; products into stems[0 .. 511] when
// stems is not null.
double ConvolutionSum(int p, double* stems = nullptr);

// One tick of the model (after the shell's re-arm): the held or the running
// branch, including TickCount.
void KernelModelStep();

// The hold follows `Held`: entering it enables "Run\nCalc"; leaving it
// resets the sweep and unchecks and disables the button.
void HoldChanged();

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiImpulseResponseChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiInputSignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiConvolutionCalculationChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdHoldBox = 5001,
    IdKernelSpeedBar = 2060,
    IdEcgRadio = 2000,
    IdAorticRadio = 2001,
    IdSlowFastRadio = 2002,
    IdSineRadio = 2010,
    IdSineBar = 2011,
    IdNoiseBar = 2012,
    IdRunCalc = 2050,
    IdTriangleRadio = 2026,
    IdRectangleRadio = 2025,
    IdExponentialRadio = 2027,
    IdWidthBar = 2022,
    IdShiftBar = 2023,
};

// Windows of the panel the model and tests reach.
extern HWND HoldBox, RunCalcButton;
extern HWND NoiseLabel, SpeedLabel;
extern HWND SineReadout, NoiseReadout, WidthReadout, ShiftReadout, SpeedReadout;

// Drawing tools beyond the reference set.
extern HFONT ItalicTimes16;
extern HPEN BlueRamp[24];

// What the convolution window drew at its last paint (for tests).
struct ConvolutionPaintRecord {
    int paints;
    int position;
    int outputPoints;         // points of the output curve (polyline + circle)
    bool flippedInputDrawn;
};
extern ConvolutionPaintRecord LastConvolutionPaint;
