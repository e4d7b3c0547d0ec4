// Anti-aliasing and reconstruction filters of the sampling programs, each as
// a running filter and as a gain curve on the grid f = i/2 Hz, i = 0 .. 2047.
#pragma once

#include "signal_filters.h"

constexpr int AliasCurvePoints = 2048;

// Second-order analog low-pass of natural frequency fn (Hz) and damping zeta,
// run as a bilinear biquad at 1024 samples per second (step: BiquadStep).
// Writes the coefficients and the prototype's magnitude (a plain ratio) into
// gain[0 .. 2047]. With fn = 0 the curve is 0; a point whose denominator is 0
// (zeta = 0 at f = fn) is capped at 1e6.
void AntiAliasLowPass(double fn, double zeta, BiquadCoefficients& c, double gain[AliasCurvePoints]);

// Eighth-order elliptic reconstruction low-pass, run at eight times the
// sampling rate on the held stream.
struct Reconstruction8Coefficients {
    double G = 0;     // overall gain, applied to the numerator sum
    double b[9] = {}; // numerator b0 .. b8
    double a[9] = {}; // denominator, a[0] = 1
};

// Last eight inputs and outputs (index 0 newest), zero at start.
struct Reconstruction8State {
    double x[8] = {};
    double y[8] = {};
};

// The filter's constants.
extern const double Reconstruction8Gain;
extern const double Reconstruction8B[9];
extern const double Reconstruction8A[9];
// Normalised analog prototype (pass-band edge Ω = 1): Ω² of the four zeros,
// and the four pole pairs s² + Ap s + cp.
extern const double Reconstruction8Zeros[4];
extern const double Reconstruction8PoleC[4];
extern const double Reconstruction8PoleA[4];

// Writes the coefficients and the prototype's gain curve for sampling rate fs
// (Hz; 128, 64, 32, 16 or 8), with Ω = ω / (4 fs), unwarped.
void ReconstructionLowPass8(int fs, Reconstruction8Coefficients& c, double gain[AliasCurvePoints]);

// y = G (b0 x + b1 x[-1] + ... + b8 x[-8]) - (a1 y[-1] + ... + a8 y[-8]).
double ReconstructionLowPass8Step(const Reconstruction8Coefficients& c, Reconstruction8State& s, double x);
