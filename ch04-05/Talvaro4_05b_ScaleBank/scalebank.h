// Discrete wavelet transform: a test signal runs through a ring of four
// seconds at 256 samples per second, and a streaming filter bank splits it,
// 32 samples per tick, into seven octave bands with one of three orthonormal
// wavelets. Model state and the four child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_eeg.h"

// ------------------------------------------------------------------ sizes
constexpr int SignalLength = 1024;      // 4 s at 256 samples per second
constexpr int SamplesPerTick = 32;
constexpr int LevelCount = 7;
constexpr int MaxFilterLength = 20;

// ------------------------------------------------------------------ the filter bank
struct WaveletFilter {
    const char* name;
    int length;
    const double* lo;   // decomposition low-pass, lo[0 .. length - 1]
};
extern const WaveletFilter WaveletFilters[3];   // "Daubechies-2", "Coiflet-6", "Daubechies-10"

extern int WaveletKind;    // 0 .. 2
extern int FilterLength;   // 4, 18 or 20
extern double SignalRing[SignalLength];
extern int64_t BlockCounter;   // -1 at start; the tick with counter b handles samples 32b .. 32b + 31
// Levels k = 1 .. 7 at index k (index 0 unused); the rings of level k hold
// 1024 / 2^k values.
extern double DelayLine[LevelCount + 1][MaxFilterLength];
extern double* DetailRing[LevelCount + 1];
extern double* ApproximationRing[LevelCount + 1];
inline int LevelRingLength(int k) { return SignalLength >> k; }

// The detail filter of the current wavelet: hi[t] = (-1)^(t+1) lo[Lf - 1 - t].
double WaveletHighPass(const double* d);
double WaveletLowPass(const double* d);
// The samples 32b .. 32b + 31 of the ring through every level that is due.
void FilterBankStep();
// The wavelet of kind 0 .. 2 (others leave it as it is).
void SelectWavelet(int kind);

// ------------------------------------------------------------------ the signals
// Settings, in file order.
extern int SignalKind;        // 1 EEG, 2 ECG, 3 aortic pressure, 4 slow-fast wave, 5 sine
extern int SinePosition;      // 1 .. 500
extern int AlertnessPosition; // 1 .. 10

extern double SineFrequency;  // Hz
extern int64_t SineCounter;
extern EegNoiseModel Eeg;

double SineFrequencyFor(int position);   // position/500·50
// The tick, when not paused: the signal, the bank, the plots invalidated.
void WaveletModelStep();

// ------------------------------------------------------------------ windows
// V(1) the approximation row, V(2) .. V(8) the detail rows of levels 7 .. 1;
// index 0 unused. Written by the time-frequency plot's paint.
extern double BandValues[9];
extern const double RowScale[LevelCount + 1];   // f_k of level k (index 0 unused)

LRESULT CALLBACK MdiWaveletPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiDwtTimeSignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiWaveletSpectrumChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiWaveletCoefficientsChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdEcgRadio = 1001,
    IdAorticRadio = 1002,
    IdSlowFastRadio = 1003,
    IdSineRadio = 1004,
    IdEegRadio = 1005,
    IdSineBar = 1006,
    IdAlertnessBar = 1007,
    IdDaubechies2Radio = 1072,
    IdCoifletRadio = 1073,
    IdDaubechies10Radio = 1074,
};
extern HWND SineReadout;
