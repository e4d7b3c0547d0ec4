// Short-time Fourier transform: a test signal runs through a two-second ring
// at 256 samples per second; every tick the ring is cut into blocks of N
// samples, each windowed, zero-padded to M points and transformed, and the
// power spectra are averaged with an adjustable weight. Model state and the
// three child windows of the program.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "signal_eeg.h"

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 512;              // 2 s at 256 samples per second
constexpr int SamplesPerTick = 32;
constexpr int WindowLength = 512;            // the longest block
constexpr int SpectrumLength = 4096;         // the longest padded block
constexpr int TransformPoints = 8192;        // complex points of the transform buffer

// ------------------------------------------------------------------ signals
enum SignalKinds : int {
    SignalEeg = 0,
    SignalEcg = 1,
    SignalAortic = 2,
    SignalSlowFast = 3,
    SignalSine = 4,
};

// ------------------------------------------------------------------ settings (in file order)
extern int SavedSignalSlot;      // read, never used; always written as 4
extern int AveragingIndex;       // 0 .. 3: f = 1, 4, 16, 64
extern int WindowKind;           // 0 none, 1 Hamming, 2 Bartlett, 3 Blackman
extern int BlockIndex;           // 0 .. 1: N = 256, 512
extern int PaddingIndex;         // 0 .. 3: M = N, 2N, 4N, 8N
extern int SinePosition;         // 1 .. 500
extern int AlertnessPosition;    // 1 .. 10
extern int ZoomPosition;         // 0 .. 4 (the spectrum window's bar)
extern int GainPosition;         // 0 .. 9 (the spectrum window's bar)

// ------------------------------------------------------------------ model state
extern int SignalKind;
extern double SignalRing[RingLength];
extern double SineFrequency;          // Hz
extern int64_t SineCounter;
extern int BlockLength;               // N
extern int PaddingFactor;
extern int PaddedLength;              // M = N · PaddingFactor
extern int AveragingFactor;           // f
extern double AnalysisWindow[WindowLength];
extern double TransformBuffer[2 * TransformPoints];
extern double SpectrumGain;
extern double AveragedSpectrum[SpectrumLength];   // bins 0 .. M/2 - 1, 256/M Hz apart
extern EegNoiseModel Eeg;

// Display values of the spectrum window.
extern int FrequencyZoom;             // 2^ZoomPosition
extern double SpectrumScale;          // 2^(9 - GainPosition) · 0.125

// The factor or length an index selects (the indices are clamped on loading).
int AveragingFactorFor(int index);
int BlockLengthFor(int index);
int PaddingFactorFor(int index);
double SineFrequencyFor(int position);   // position/500 · 50 Hz
double SpectrumGainFor(int kind);        // 512, 512, 128, 16, 16
int FrequencyZoomFor(int position);
double SpectrumScaleFor(int position);

// A signal radio: the new signal and its gain; the average is cleared.
void SelectSignal(int kind);
// AveragedSpectrum[0 .. M - 1] = 0.
void ClearAverage();

// One tick of the model (after the shell's pause test): the new samples,
// then the spectrum of every block averaged in.
void GenerateSignal();
void AverageBlockSpectra();
void StftModelStep();

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiStftControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiStftTimeSignalChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiShortTimeFourierTransformChildProc(HWND, UINT, WPARAM, LPARAM);

constexpr int IdEcgRadio = 1001;
constexpr int IdAorticRadio = 1002;
constexpr int IdSlowFastRadio = 1003;
constexpr int IdSineRadio = 1004;
constexpr int IdEegRadio = 1005;
constexpr int IdSineBar = 1006;
constexpr int IdAlertnessBar = 1007;
constexpr int IdAveraging1 = 1061;      // 1061 .. 1064: "1: 1" .. "1:64"
constexpr int IdWindowNone = 1071;      // 1071 .. 1074: "None" .. "Blackman"
constexpr int IdBlock256 = 1103;
constexpr int IdBlock512 = 1104;
constexpr int IdPadding1 = 1111;        // 1111 .. 1114: "M= N" .. "M=8N"
constexpr int IdZoomBar = 2001;
constexpr int IdGainBar = 2002;

// The spectrum window's labels: the end of the frequency axis ("%d Hz" of
// 128/zoom) and the power at full height (1/scale, "%6.5f" below gain
// position 4, else "%5.2f"); 64-character buffers.
void FormatSpectrumLabels(char* frequency, char* power, size_t size);

// The sine frequency read-out of the panel.
extern HWND SineReadout;

// Drawing tools beyond those in `Tools`.
extern HFONT VerticalArial12;
extern HPEN GreenPen2, RedPen2, DottedLightGreyPen, GreyPen1, GreyPen3;
extern HBRUSH LightBlueBrush, PinkBrush, LightGreyBrush, PeachBrush;
