// Sampling and aliasing: a digital measurement chain at 1024 base samples
// per second. A test signal (ECG, aortic pressure or sine, with an optional
// sine interference) is amplified and clipped, filtered by an adjustable
// second-order anti-aliasing low-pass, sampled at 8 to 128 Hz, held, and
// rebuilt by straight lines, by the hold or by an eighth-order low-pass.
// Model state and the three child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_alias.h"
#include "signal_filters.h"

// ------------------------------------------------------------------ sizes
constexpr int BaseRate = 1024;            // base samples per second
constexpr int RingLength = 2048;          // 2 s of base samples
constexpr int BaseSamplesPerTick = 128;
constexpr int SpectrumBins = 1024;        // bins of 0.5 Hz, 0 .. 511.5 Hz
constexpr int RateCount = 5;

// ------------------------------------------------------------------ settings (in file order)
extern int SignalKind;                // 0 ECG, 1 aortic pressure, 2 sine
extern int NoiseOn;                   // 1: the sine interference is added
extern int ReconstructionMode;        // 0 linear interpolation, 1 zero-order hold, 2 low-pass
extern int SineFrequencyPosition;     // 0 .. 120
extern int SineAmplitudePosition;     // 0 .. 100
extern int NoiseFrequencyPosition;    // 0 .. 120
extern int NoiseAmplitudePosition;    // 0 .. 100
extern int RateIndex;                 // 0 .. 4: 8, 16, 32, 64, 128 Hz
extern int DampingPosition;           // 1 .. 100 (0 when the file is missing)
extern int NaturalPosition;           // 1 .. 1000 (0 when the file is missing)
extern int GainPosition;              // 0 .. 10
extern int ZoomPosition;              // 0 .. 3

// ------------------------------------------------------------------ model state
extern double SineFrequency, SineAmplitude;     // Hz, V
extern double NoiseFrequency, NoiseAmplitude;   // Hz, V
extern int SamplingRate;          // Fs, Hz
extern int SampleCount;           // samples per 2048 base samples: 2 Fs
extern int SamplesPerTick;        // SampleCount / 16
extern int HeldPerTick;           // 8 SampleCount / 16
extern int64_t SampleCounter;     // generated base samples; the generators read it
extern int BlockLength;           // 1024 for the sine, 512 otherwise
extern double AnalysisWindow[1024];
extern double AnalogRing[RingLength];
extern double FilteredAnalogRing[RingLength];
extern double SampledValues[256];
extern double HeldStream[RingLength];
extern double FilteredStream[RingLength];
// Running average of the power spectrum of AnalogRing; entry 1024 stays 0
// (the leftmost point of the spectra at zoom 1 reads it).
extern double AveragedSpectrum[SpectrumBins + 1];
extern double FftBuffer[2 * RingLength];

// Anti-aliasing filter: fn (Hz), ζ, coefficients, history, gain curve.
extern double NaturalFrequencyHz, DampingRatio;
extern BiquadCoefficients AntiAliasCoefficients;
extern BiquadState AntiAliasState;
extern double AntiAliasGain[AliasCurvePoints];
// Reconstruction filter at the current sampling rate.
extern Reconstruction8Coefficients ReconstructionCoefficients;
extern Reconstruction8State ReconstructionState;
extern double ReconstructionGain[AliasCurvePoints];
// |sin(π f/Fs)/(π f/Fs)| at f = i/2 Hz; entry 1024 stays 0.
extern double ZeroOrderHoldGain[SpectrumBins + 1];

// Display values of "3.Frequency Spectra".
extern double DisplayGain;        // G
extern int ZoomFactor;            // z

// ------------------------------------------------------------------ model operations
double FrequencyFor(int position);    // position/120·60 Hz
double AmplitudeFor(int position);    // position/100 V
// Rate index (0 .. 4) → SamplingRate and SampleCount; RateIndex is set.
void SetSamplingRate(int rateIndex);
// fn and ζ from the filter bars, then the design and its gain curve.
void SetAntiAliasFilter(int dampingPosition, int naturalPosition);
// A frequency bar moved: the shared counter keeps the phase, then the new frequency.
void SetSineFrequency(int position);
void SetNoiseFrequency(int position);
// The analysis window of the current signal (constant over 1024 for the sine,
// Hamming over 512 otherwise).
void SetAnalysisWindow();
// What every command of the control panel recomputes: the analysis window,
// the reconstruction filter at SamplingRate, the hold's gain and the
// samples per tick.
void CommandTail();
// Display gain and zoom from their bar positions.
void SetDisplayGain(int position);
void SetZoom(int position);

// One tick of the model (after the shell's pause test).
void AliasModelStep();
// The tick's raw-spectrum step: every block of BlockLength ring samples
// (fixed positions), windowed and zero-padded to 2048 points, moves the
// running average of its power spectrum one step.
void AverageRawSpectrum();

// The spectra derived on every paint of "3.Frequency Spectra": the filtered
// spectrum F[0 .. 1024] (F[1024] = 0), its mirror B (B[j] at bin j − 1024)
// and the discrete-time transform D (the mirror and its copies at ±k Fs).
struct DerivedSpectra {
    double F[SpectrumBins + 1];
    double B[RingLength];
    double D[RingLength];
};
void ComputeDerivedSpectra(DerivedSpectra& s);

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiAliasingControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiAliasingTimeSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiAliasingSpectraChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdEcgRadio = 1011,
    IdAorticRadio = 1012,
    IdSineRadio = 1014,
    IdNoiseSineRadio = 1015,
    IdNoNoiseRadio = 1016,
    IdSineFrequencyBar = 1017,
    IdSineAmplitudeBar = 1018,
    IdNoiseFrequencyBar = 1019,
    IdNoiseAmplitudeBar = 1020,
    IdDampingLabel = 2100,
    IdDampingBar = 2101,
    IdNaturalLabel = 2102,
    IdNaturalBar = 2103,
    IdRate128 = 2011,
    IdRate64 = 2012,
    IdRate32 = 2013,
    IdRate16 = 2014,
    IdRate8 = 2015,
    IdHoldRadio = 1061,
    IdLinearRadio = 1062,
    IdLowPassRadio = 1063,
    IdGainBar = 2105,
    IdZoomBar = 2106,
};

// The three read-outs of the control panel (their control id is 0).
extern HWND SineReadout, NoiseReadout, FilterReadout;
// The font the panel gave its input-signal and noise controls.
extern HFONT PanelControlFont;

// Drawing tools beyond the reference set.
extern HFONT VerticalArial10, VerticalArial12, VerticalArial14, VerticalTimes16;
extern HPEN BluePen, WhitePen2, MintPen, RedPen2;
extern HBRUSH BlackBrush, WhiteBrush, MintBrush;
