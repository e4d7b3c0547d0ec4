// Simulated EEG at 256 samples per second: uniform noise coloured by a
// fourth-order autoregressive filter, a Bessel high-pass against drift and a
// resonant low-pass whose peak follows the alertness setting.
#pragma once

#include "signal_filters.h"

// The last four outputs of one Ar4Shaper (newest first), zero at start.
struct Ar4State {
    double q1 = 0, q2 = 0, q3 = 0, q4 = 0;
};

// q = 0.37 q1 - 0.24 q2 - 0.18 q3 - 0.25 q4 + e; the outputs then shift.
double Ar4Shaper(Ar4State& s, double e);

// High-pass coefficients of the model at 256 samples per second, as the
// model uses them (normalised, a0 = 1): 10 Hz at start, 8 Hz after the first
// alertness change.
extern const BiquadCoefficients EegHighPass10Hz;
extern const BiquadCoefficients EegHighPass8Hz;

// The model's resonant low-pass at f0 Hz with damping zeta: the low-pass
// biquad with K = 512 and no prewarping (not normalised).
BiquadCoefficients EegLowPass(double f0, double zeta);

// One instance of the model, in its start state (alertness 1, gain 3,
// low-pass at 9 Hz with damping 0.3, high-pass at 10 Hz).
struct EegNoiseModel {
    double b = 1.0;  // alertness
    double g = 3.0;  // noise gain
    Ar4State ar;
    BiquadCoefficients highPass = EegHighPass10Hz;
    double hp1 = 0, hp2 = 0;
    BiquadCoefficients lowPass = EegLowPass(9.0, 0.3);
    double y1 = 0, y2 = 0;
};

// Next EEG sample from one uniform draw u in [0, 1).
double EegNoiseModelStep(EegNoiseModel& m, double u);

// New alertness from the bar's position and maximum; the histories are kept.
void EegNoiseModelSetAlertness(EegNoiseModel& m, int position, int maximum);
