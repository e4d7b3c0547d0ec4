// Measurement and noise: two electrodes pick up a biological signal and the
// 50 Hz mains field; a differential amplifier with finite common-mode
// rejection and an optional notch filter follow. Model state, tables and the
// three child windows of the program.
#pragma once

#include <windows.h>

#include <cstdint>

#include "signal_filters.h"

// ------------------------------------------------------------------ tables
constexpr int SpacingCount = 10;
extern const int SpacingMm[SpacingCount];        // 5 .. 180 mm by spacing index
constexpr int GainCount = 4;
extern const int DisplayGain[GainCount];         // 10, 5, 2, 1 by gain index
constexpr int NoiseSpeedCount = 7;
extern const int NoiseSpeedTable[NoiseSpeedCount];  // 320 .. 10 ms
extern const int RingRadii[21];                  // mains-field rings, three phases of seven

// ------------------------------------------------------------------ geometry (picture pixels)
constexpr int MainsX = 300, MainsY = 700;        // mains source M
constexpr int PathX = 464, PathTop = 90, PathLength = 200;  // propagating source path
constexpr int LocalX = 454, LocalY = 214;        // local source QL
constexpr int ElectrodeX = 490, ElectrodeMidY = 190;
constexpr int AmpInputX = 598, AmpInputP1Y = 210, AmpInputP2Y = 170;
constexpr int RingLength = 256;                  // 0.5 s at 512 samples per second
constexpr int SamplesPerTick = 4;
constexpr int EventSamples = 128;

// ------------------------------------------------------------------ settings (in file order)
extern int NotchOn;        // 1 = on, anything else off
extern int SignalKind;     // 0 spatially propagating, 1 local time-varying
extern int SpacingIndex;   // 0 .. 9
extern int Cmrr;           // dB
extern int GainIndex;      // 0 .. 3
extern int NotchFreq;      // f0, Hz
extern int NotchBw;        // Hz
// (the eighth value is the shell's SpeedIndex)

// ------------------------------------------------------------------ model state
extern int P1x, P1y, P2x, P2y;        // electrodes
extern double EaScale, EbScale, VScale;  // display scales of the three bands
extern int64_t MainsCount;
extern int64_t BioCount;
extern bool BioActive;
extern double SourceStrength;         // G
extern double DistM1, DistM2;         // mains source to P1, P2
extern double DistQ1, DistQ2;         // biological source to P1, P2
extern double Acm;                    // common-mode gain
extern BiquadCoefficients Notch;
extern BiquadState NotchState;
extern double EaRing[RingLength], EbRing[RingLength], VRing[RingLength];

// Parameter effects.
void SetElectrodeGap();      // P1, P2 from the spacing index
void SetCommonModeGain();    // Acm from the CMRR
void DesignNotch();          // notch coefficients from f0 and BW
void StartExcitation();      // "Initiate Excitation"
// One tick of the model: four samples into the rings.
void NoiseModelStep();
// y of the propagating source for a bio count n.
int PropagatingY(int64_t n);

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiControlsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiMeasurementDiagramChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiWaveformPlotsChildProc(HWND, UINT, WPARAM, LPARAM);

// Control ids of the panel and the plots.
enum {
    IdSpacingBar = 1052,
    IdCmrrBar = 1012,
    IdNotchBox = 1010,
    IdNotchFreqBar = 1013,
    IdNotchBwBar = 1014,
    IdSpeedBar = 1015,
    IdPropagatingRadio = 1021,
    IdLocalRadio = 1022,
    IdExciteButton = 1030,
    IdGainBar = 1053,
};

// Window handles the panel keeps for tests and for the focus rule.
extern HWND ElectrodeLabel, SpeedLabel;
extern HWND SpacingReadout, CmrrReadout, NotchFreqReadout, NotchBwReadout, SpeedReadout;
extern HWND NotchWindows[6];   // the two notch labels, bars and read-outs
