// Fourier series: 21 cosine harmonics of 0 to 20 Hz, each with a magnitude
// and a phase bar, synthesised into their sum. Model state, presets and the
// three child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int HarmonicCount = 21;
constexpr int SynthRingLength = 1024;       // 4 s at 256 samples per second
constexpr int SynthSamplesPerTick = 16;
constexpr int SynthRate = 256;

// ------------------------------------------------------------------ settings
// Bar positions, the settings file's 21 "%d\t%d" lines. They may lie outside
// the bars' ranges (presets leave such values).
extern int MagnitudePosition[HarmonicCount];   // 0 (top, amplitude 1) .. 100
extern int PhasePosition[HarmonicCount];       // degrees, 0 .. 360

// ------------------------------------------------------------------ model
extern double Amplitude[HarmonicCount];        // a[k]
extern double Phase[HarmonicCount];            // phi[k], radians
extern double SumRing[SynthRingLength];
extern double HarmonicRing[HarmonicCount][SynthRingLength];
extern int64_t SampleCounter;                  // n, never reset

extern const COLORREF HarmonicColour[HarmonicCount];

enum Preset { PresetManual = 0, PresetEcg, PresetBp, PresetSquare, PresetRandom, PresetWhiteNoise, PresetSinc };

// Sets all 21 amplitudes and phases from a preset.
void ApplyPreset(int preset);
// a[k] and phi[k] from the bar positions.
double AmplitudeFromPosition(int position);
double PhaseFromPosition(int position);
void ValuesFromPositions();
// The bar positions from a[k] and phi[k]: truncated toward zero, except that a
// value within 1e-9 of an integer is taken as that integer.
int MagnitudePositionFrom(double amplitude);
int PhasePositionFrom(double phase);
void PositionsFromValues();

// One tick's 16 samples into the rings.
void SynthesisStep();

// ------------------------------------------------------------------ windows
constexpr int IdPresetFirst = 2010;            // Manual .. SINC: 2010 .. 2016
constexpr int IdMagnitudeBar = 19000;          // + k
constexpr int IdPhaseBar = 19100;              // + k

extern HPEN HarmonicPens[HarmonicCount];
extern HPEN BluePenRamp[24];                   // 0xFF6060
extern HFONT VerticalArial12;
void CreateHarmonicTools();

LRESULT CALLBACK MdiControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiFourierPlotChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiTimeSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
