// Linear filters: a test signal with optional interference or noise runs
// through a first- or second-order filter designed from its analog
// prototype; the program shows the impulse response, poles and zeros, gain
// and phase, and the input and output signals. Model state and the six child
// windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_filters.h"

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 1024;          // 4 s at 256 samples per second
constexpr int SamplesPerTick = 32;
constexpr int TableLength = 512;

// ------------------------------------------------------------------ settings (in file order)
extern int FilterOrder;        // 1 or 2
extern int FilterType;         // 0 LPF, 1 HPF, 2 BPF, 3 BSF
extern int SignalKind;         // 0 ECG, 1 aortic pressure, 2 slow-fast wave, 3 sine
extern int NoiseKind;          // 0 none, 1 50 Hz interference, 2 random
extern int CutoffPosition;     // 1 .. 100
extern int DampingPosition;    // 1 .. 150
extern int NaturalPosition;    // 1 .. 250
extern int SinePosition;       // 1 .. 100

// ------------------------------------------------------------------ model state
extern int64_t SampleCounter;
extern int64_t MainsCounter;
extern double SineFrequency;         // Hz
extern double NoiseBlock[SamplesPerTick];
extern double InputRing[RingLength], OutputRing[RingLength];
extern double TimeConstant;          // τ, s
extern double DampingRatio;          // ζ
extern double NaturalFrequency;      // ωn, rad/s
extern double NaturalFrequencyHz;    // fn
extern BiquadCoefficients FirstOrderCoefficients, SecondOrderCoefficients;
extern BiquadState FilterState;
extern double ImpulseTable[TableLength];
extern double ImpulseNorm;
extern double GainTable[TableLength], PhaseTable[TableLength];
// Poles of the prototype: the upper (or, overdamped, the one nearer the
// origin) first; PoleCount 1 for the first order, 2 for the second.
extern int PoleCount;
extern double PoleRe[2], PoleIm[2];

// Parameter values from bar positions.
double TimeConstantFor(int position);      // τ = 1/(10^(p/100·4 − 2)·6.283185306)
double DampingFor(int position);           // p/150·1.5, 0.01 for 0
double NaturalHzFor(int position);         // 10^(p/250·4 − 2)
double SineFrequencyFor(int position);     // p/100·64

void SetTimeConstant(int position);
void SetDamping(int position);
void SetNaturalFrequency(int position);

// One tick of the model (after the shell's pause test): noise, input,
// design and filtering, then the plots are invalidated.
void FilterModelStep();

// A filter step that never runs a section without a denominator (output 0,
// state kept) and never keeps a state that is not finite.
double SafeFilterStep(const BiquadCoefficients& c, BiquadState& s, double x);

// ------------------------------------------------------------------ windows
// The grid index under the cursor of "5.Frequency Response" (for tests).
int FrequencyCursorIndex();

LRESULT CALLBACK MdiInputSignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiFilterChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiImpulseResponseChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiPoleZeroPlotsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiFrequencyResponseChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdEcgRadio = 2000,
    IdAorticRadio = 2001,
    IdEvokedRadio = 2002,
    IdSineRadio = 2010,
    IdSineBar = 2011,
    IdNoNoiseRadio = 2020,
    IdMainsRadio = 2021,
    IdRandomRadio = 2022,
    IdFirstOrder = 2071,
    IdSecondOrder = 2072,
    IdLpf = 2061,
    IdHpf = 2062,
    IdBpf = 2063,
    IdBsf = 2064,
    IdCutoffBar = 2031,
    IdTimeConstLabel = 2030,
    IdCutoffLabel = 2029,
    IdDampingLabel = 2040,
    IdDampingBar = 2041,
    IdNaturalLabel = 2050,
    IdNaturalBar = 2051,
};

// Windows of the panels the tests reach.
extern HWND SineReadout, TimeConstReadout, CutoffReadout, DampingReadout, NaturalReadout;
extern HWND FirstOrderGroup[5], SecondOrderGroup[8];   // enabled by the order

// Drawing tools beyond the reference set.
extern HFONT ItalicTimes16, VerticalTimes16, VerticalItalicTimes16;
extern HPEN RedPen1;
extern HPEN BlueRamp[24];
