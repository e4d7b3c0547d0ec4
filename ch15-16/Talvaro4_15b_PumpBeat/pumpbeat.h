// Cardiovascular measurement with heart sounds: aortic pressure and ECG beat
// trains at a chosen heart rate drive an artery, a second-order low-pass
// section ending in the capillaries; 250 samples of 1 ms per 250-ms tick fill
// 4-second rings of the sound, ECG, aortic and peripheral pressure and the
// capillary flow, and the heart sounds can be heard. Model state, settings
// and the three child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_audio_out.h"
#include "signal_filters.h"

// ------------------------------------------------------------------ sizes
constexpr int TrainLength = 12000;       // 12 s at 1 ms
constexpr int RingLength = 4000;         // 4 s at 1 ms
constexpr int SamplesPerTick = 250;
constexpr int SoundLength = 96000;       // 12 s at 8 kHz
constexpr int SoundPerTick = 2000;       // 0.25 s at 8 kHz
constexpr int HeartSoundLength = 800;

// ------------------------------------------------------------------ settings (in file order)
extern int HeartRatePosition;     // 0 .. 32: 40 + 5·position beats per minute
extern int SystolePosition;       // 0 .. 90: 2·position + 60 mmHg
extern int DiastolePosition;      // 0 .. 55: 2·position + 30 mmHg
extern int ResistancePosition;    // 50 .. 400: 450 - position, 10^6 Pa·s/m³
extern int CapacitancePosition;   // 3 .. 130: 133 - position, 10^-12 m³/Pa
extern int CapillariesPosition;   // 5 .. 50: (55 - position)/10, 10^9 Pa·s/m³
extern int LengthPosition;        // 200 .. 500: 700 - position mm
extern int DiameterPosition;      // 2 .. 10: 12 - position mm
extern int StiffnessPosition;     // 20 .. 150: 170 - position kPa
// Colour choices 0 .. 6 ("None", "Red" ... "Black").
enum { TraceSound = 0, TraceEcg, TraceAorta, TracePeripheral, TraceFlow, TraceCount };
extern int TraceColour[TraceCount];
extern int CursorColour;

// ------------------------------------------------------------------ model inputs (set by the panel)
extern const double HeartRateTable[33];   // 40, 45 ... 200
extern double HeartRate;          // beats per minute
extern double Systole, Diastole;  // Ps, Pd in mmHg
extern double ArteryR;            // Pa·s/m³
extern double ArteryL;            // Pa·s²/m³
extern double ArteryC;            // m³/Pa
extern double CapillariesR;       // Rc, Pa·s/m³

// ------------------------------------------------------------------ model state
extern int BeatCount;             // beats in 12 s: trunc(HR·12000/60000)
extern bool RebuildTrains;
extern double AorticTrain[TrainLength];
extern double EcgTrain[TrainLength];
extern double HeartSoundBuffer[SoundLength];
extern int64_t SamplePosition;    // P: 1-ms samples read so far
extern int64_t AudioPosition;     // Pa: sound samples handed to the block so far
extern double NaturalFrequency;   // ω0, rad/s
extern double NaturalFrequencyHz; // f0
extern double Damping;            // ζ
extern BiquadState ArteryState;
extern double AortaRing[RingLength];
extern double EcgRing[RingLength];
extern double SoundRing[RingLength];
extern double PeripheralRing[RingLength];
extern double FlowRing[RingLength];
extern double SoundBlock[SoundPerTick];   // the tick's sound values
extern AudioOutStream Stream;

// ω0, f0 and ζ from ArteryR, ArteryL, ArteryC and CapillariesR.
void ArteryDesign();
// The trains and the heart-sound buffer for BeatCount beats in 12 s.
void RebuildSoundBuffer();
// One tick T (the count before it is increased). Returns false when the
// sound output failed: the artery step was skipped.
bool MeasurementStep(int64_t T);
// The frame's tick: the step, then the display and the picture are
// invalidated and the tick counted, unless the sound output failed.
void PumpBeatTick();

// ------------------------------------------------------------------ windows
enum {
    IdVesselBox = 5002,
    IdHeartRateBar = 2035,
    IdSystoleBar = 2036,
    IdDiastoleBar = 2037,
    IdAudioBox = 3020,
    IdResistanceBar = 2052,
    IdCapacitanceBar = 2051,
    IdCapillariesBar = 2041,
    IdLengthBar = 2062,
    IdDiameterBar = 2061,
    IdStiffnessBar = 2071,
    IdSoundCombo = 3001,
    IdEcgCombo = 3002,
    IdAortaCombo = 3003,
    IdPeripheralCombo = 3004,
    IdFlowCombo = 3005,
    IdCursorCombo = 3006,
};

extern HFONT VerticalTimes16;

// Read-outs of the panel (for tests).
extern HWND HeartRateReadout, SystoleReadout, DiastoleReadout, InertanceReadout, ResistanceReadout,
    CapacitanceReadout, CapillariesReadout, DampingReadout, FrequencyReadout, LengthReadout,
    DiameterReadout, StiffnessReadout;
extern HWND PanelFocusLabel;      // where the focus goes after a button click

// The waveform display's cursor (for tests).
struct CursorState {
    int mx, my, rel;
    int64_t idx, F;
};
CursorState WaveformCursor();

LRESULT CALLBACK MdiMeasurementParametersChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMeasurementSetupChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiWaveformsChildProc(HWND, UINT, WPARAM, LPARAM);
