// Neural firing: a touch receptor under a mean force with a slow vibration
// fires F spikes per second at F newtons; the spike train is demodulated back
// into the force, online while running (held rate or a second-order low-pass)
// and offline over the frozen 16 seconds while paused (flat, linear or sinc).
// Model state, settings and the six child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

// ------------------------------------------------------------------ sizes
constexpr int RingLength = 2048;        // 16 s at 128 samples per second
constexpr int SamplesPerTick = 8;

// ------------------------------------------------------------------ settings (in file order)
extern int FrequencyPosition;      // VibrationFrequency = position / 100 Hz
extern int MeanForcePosition;      // MeanForce = position / 10 N
extern int AmplitudePosition;      // VibrationAmplitude = position / 10 N (may be negative)
extern int ViewMode;               // 0 membrane potential view, 1 spikes-only view
extern int SincPosition;           // SincCutoff = position / 10 Hz
extern int CutoffPosition;         // LowpassCutoff = position / 10 Hz
extern int DampingPosition;        // LowpassDamping = position / 10
extern int OnlineMethod;           // 1 flat interpolation, 2 low-pass demodulation
extern int OfflineMethod;          // 0 flat, 1 linear, 2 sinc interpolation
// (the tenth value is the shell's `SpeedIndex`)

extern const int PulseSpeedTable[7];

// ------------------------------------------------------------------ model inputs
extern double MeanForce, VibrationAmplitude, VibrationFrequency;   // N, N, Hz
extern double SincCutoff, SincWidth;                               // Hz, samples
extern double LowpassCutoff, LowpassDamping;                       // Hz, 1
extern double b0, b1, b2, a1, a2, a0;                              // low-pass coefficients

// ------------------------------------------------------------------ model state
extern double ForceRing[RingLength];
extern double MembraneRing[RingLength];
extern double SpikeRing[RingLength];
extern double FlatRateRing[RingLength];
extern double LowpassRing[RingLength];
// The tick count is the shell's `TickCount`, started at -1 and advanced by
// ReceptorTick only.
extern int64_t NextWriteIndex;     // 8 * TickCount: the oldest sample of every ring
extern int64_t SampleClock;        // samples computed since start
extern int64_t VibrationCounter;
extern double PreviousVibrationFrequency;
extern int64_t ReceptorCounter;    // k
extern double PreviousForce;
extern double PotentialU1, PotentialU2;   // u[n-1], u[n-2]
extern double LastSpikeTime;              // s
extern double LowpassX1, LowpassX2, LowpassY1, LowpassY2;
extern double ForceBarLevel;              // the last force of a tick / 8

extern double ChronoWindow[RingLength];
extern int SpikeList[RingLength / 2];
extern int SpikeCount;
extern double OfflineEstimate[RingLength];

// Eight samples of force, receptor, spikes and both online estimates.
void ReceptorTick();
// The offline estimate of the frozen window by `OfflineMethod`.
void OfflineTick();
// The low-pass coefficients from LowpassCutoff and LowpassDamping.
void LowpassDesign();

// The couplings of the stimulus panel, on the model values and positions:
// after the mean force moved, the amplitude may follow (returns whether it
// did); after the amplitude moved, the mean force may follow.
bool CoupleAmplitudeToMeanForce();
bool CoupleMeanForceToAmplitude();

// The model values derived from the positions (at creation and on a bar move).
void DeriveStimulus();
void DeriveDemodulation();

// ------------------------------------------------------------------ windows and tools
extern HFONT ArialFont12, ArialFont16, VerticalArialFont16;
extern HPEN BlackPen0, BluePen0, BlackPen2, GreyPen1;
extern HBRUSH GreyBrush;

LRESULT CALLBACK MdiTactileStimulusControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiDemodulationControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiStimulusAndFiringSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiOnlineDemodulationChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiExperimentPictureChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiOfflineDemodulationChildProc(HWND, UINT, WPARAM, LPARAM);

extern HWND MeanForceReadout, FrequencyReadout, AmplitudeReadout, SpeedReadout;
extern HWND CutoffReadout, DampingReadout, SincReadout;

// The plot points of windows 3, 4 and 6 (for tests).
extern POINT ForcePoints[RingLength], PotentialPoints[RingLength];
extern POINT OnlinePoints[RingLength], OfflinePoints[RingLength];

enum {
    IdMeanForceBar = 5010,
    IdMeanForceLabel = 5011,
    IdFrequencyBar = 5012,
    IdFrequencyLabel = 5013,
    IdAmplitudeBar = 5014,
    IdAmplitudeLabel = 5015,
    IdSpikesView = 5020,
    IdMembraneView = 5021,
    IdOfflineFlat = 5030,
    IdOfflineLinear = 5031,
    IdSincBar = 5032,
    IdOfflineSinc = 5033,
    IdOnlineFlat = 5040,
    IdOnlineLowpass = 5041,
    IdDampingBar = 5042,
    IdCutoffBar = 5043,
    IdSpeedBar = 5050,
};
