// Sampling and quantisation: an analog test signal (an ECG, an aortic
// pressure record or a sine) runs through a two-second ring at 512 samples
// per second; the time-signal window samples it at 8 to 64 samples per
// second, quantises the samples to 1 to 5 bits and rebuilds a signal from
// them, and the spectra window shows the averaged spectrum of the analog
// signal and that of the sampled signal with its copies at every multiple of
// the sampling rate. Model state and the three child windows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_alias.h"

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 1024;          // 2 s at 512 samples per second
constexpr int RingSamplesPerTick = 64;    // new ring samples per 100 ms tick
constexpr int BlockLength = 512;          // one half of the ring
constexpr int TransformPoints = 2048;     // the block zero-padded
constexpr int SpectrumBins = 1024;        // 0 .. 255.75 Hz at 0.25 Hz
constexpr int SpectrumRoom = 4096;        // entries from SpectrumBins on stay 0
constexpr int MaxSampleCount = 128;       // N at 64 Hz

// ------------------------------------------------------------------ settings (in file order)
extern int SignalKind;           // 0 ECG, 1 aortic pressure, 2 sine (read, then always 2)
extern int ReconstructionMode;   // 0 zero-order hold, 1 linear interpolation, 2 low-pass
extern int SinePosition;         // sine bar, 1 .. 100
extern int RateIndex;            // 0 = 8, 1 = 16, 2 = 32, 3 = 64 samples per second
extern int QuantIndex;           // 0 = 1 bit (L = 2) .. 4 = 5 bits (L = 32)

// ------------------------------------------------------------------ model state
extern double SineFrequency;     // Hz, SinePosition/100·50
extern int64_t SineCounter;      // running sample number of the sine
extern double AnalogRing[RingLength];
extern double AnalysisWindow[BlockLength];
extern double TransformBuffer[2 * TransformPoints];
extern double SpectrumGain;      // 512 for the records, 12 for the sine
extern double AveragedSpectrum[SpectrumRoom];
extern int SampleCount;          // N: 16, 32, 64 or 128 samples in two seconds
extern int SamplingRate;         // N/2 Hz
extern int QuantLevels;          // L: 2 .. 32
extern int SamplesPerTick;       // N/16
extern double ReplicaWeight;     // 1 or 0: weight of the shifted spectrum copies
extern double SampledValues[MaxSampleCount];
extern double HeldStream[8 * MaxSampleCount];
extern double FilteredStream[8 * MaxSampleCount];
extern Reconstruction8State ReconstructionHistory;   // the time-signal window's filter

// SinePosition/100·50, in that order.
double SineFrequencyFor(int position);
// N and Fs of a rate index, L of a quantisation index (indices in range).
int SampleCountFor(int rateIndex);
int QuantLevelsFor(int quantIndex);
// The level at or above x: 2·⌈(L − 1)·x·0.5⌉/(L − 1).
double Quantise(double x, int levels);

// What every panel command derives: SamplesPerTick = N/16, and
// ReplicaWeight = 0 when trunc(2·SineFrequency) is a multiple of Fs, else 1.
void DeriveSamplingValues();
double ReplicaWeightFor(double sineFrequency, int samplingRate);

// One tick of the model (after the shell's pause test): the new signal
// samples, then the spectrum of both halves of the ring into the average.
void SamplingModelStep();
// The spectrum step alone.
void UpdateAveragedSpectrum();

// Sampling, quantisation and the reconstruction filter over the latest
// tick's ring positions, as the time-signal window's paint runs them.
void SampleLatestTick();

// The two-sided curves of the spectra window: F from the average, D the
// discrete-time curve (F plus its copies shifted by multiples of Fs). For
// the aortic pressure, bins 0 .. 3 of the average are set to 0 first.
// Point i (−1024 … 1023) is stored at index i + 1024.
constexpr int CurvePoints = 2 * SpectrumBins;
void BuildSpectrumCurves(double F[CurvePoints], double D[CurvePoints]);

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiQuantisationControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiQuantisationTimeSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiQuantisationSpectraChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdEcgRadio = 1011,
    IdAorticRadio = 1012,
    IdSineRadio = 1014,
    IdSineBar = 1015,
    IdRate64 = 2011,
    IdRate32 = 2012,
    IdRate16 = 2013,
    IdRate8 = 2014,
    IdBits1 = 2021,
    IdBits2 = 2022,
    IdBits3 = 2023,
    IdBits4 = 2024,
    IdBits5 = 2025,
    IdHoldRadio = 1061,
    IdLinearRadio = 1062,
};

// The sine read-out (for tests).
extern HWND SineReadout;

// Drawing tools beyond the reference set.
extern HFONT VerticalArial10, VerticalArial14, VerticalTimes14;
extern HPEN BluePen, LightGreenPen, LightBluePen, YellowPen;
extern HPEN GreenPen2, RedPen2, DottedGreyPen, GreyPen1, GreyPen3;
extern HPEN BlueRamp[24];
extern HBRUSH WhiteBrush, LightGreenBrush, LightBlueBrush, PinkBrush, LightGreyBrush, PeachBrush;
