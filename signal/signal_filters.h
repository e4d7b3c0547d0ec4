// Second-order (and first-order) filter sections designed from analog
// prototypes by the bilinear transform, their running step, the analog
// prototypes' responses, the logarithmic frequency axis, the mains hum and
// the mains notch.
#pragma once

#include <cstdint>

// Filter forms (the linear filters program stores them as these numbers).
enum FilterForm : int {
    FormLowPass = 0,
    FormHighPass = 1,
    FormBandPass = 2,
    FormBandStop = 3,
};

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2). Not normalised:
// BiquadStep divides by a0; a design that has already divided stores a0 = 1.
// A first-order section has b2 = a2 = 0.
struct BiquadCoefficients {
    double b0 = 0, b1 = 0, b2 = 0;
    double a0 = 1, a1 = 0, a2 = 0;
};

// Previous two inputs and outputs of one running section, zero at start.
struct BiquadState {
    double x1 = 0, x2 = 0;
    double y1 = 0, y2 = 0;
};

// Prototype poles and zeros in rad/s for a pole-zero plot. For ζ <= 1 the
// two poles are the complex pair (upper one first); for ζ > 1 they are the
// two real poles, the one nearer the origin first, with imaginary part 0.
struct PrototypePolesZeros {
    int poleCount = 0;
    double poleRe[2] = {0, 0};
    double poleIm[2] = {0, 0};
    int zeroCount = 0;
    double zeroRe[2] = {0, 0};
    double zeroIm[2] = {0, 0};
};

constexpr int LogGridPoints = 512;

// Second-order section from natural frequency wn (rad/s) and damping zeta at
// sampling rate fs, K = 2 fs; the band-stop form prewarps wn (wn < π fs).
BiquadCoefficients BilinearBiquad(int form, double wn, double zeta, double fs);

// First-order low-pass or high-pass from time constant tau (s), with or
// without prewarping of the cut-off 1/tau.
BiquadCoefficients FirstOrderBilinear(int form, double tau, double fs, bool prewarped);

// y = (b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2) / a0, then the histories shift.
double BiquadStep(const BiquadCoefficients& c, BiquadState& s, double x);

// Frequency in Hz of point j of a points-point axis over four decades from
// 0.01 Hz: 10^(j (1/points) 4 - 2) (512 points unless a program says otherwise).
double LogFrequencyGrid(int j, int points = LogGridPoints);

// Gain (dB) and phase (rad) of the second-order analog prototype at each of
// count frequencies freqHz[] (usually the LogFrequencyGrid points); poles and
// zeros into pz when it is not null.
void AnalogSecondOrderResponse(int form, double wn, double zeta, const double* freqHz, int count,
                               double* gainDb, double* phase, PrototypePolesZeros* pz);

// The same for the first-order prototype with time constant tau.
void AnalogSecondOrderResponse(int form, double tau, const double* freqHz, int count,
                               double* gainDb, double* phase, PrototypePolesZeros* pz);

// Poles and zeros alone of the second-order prototype (as above).
PrototypePolesZeros SecondOrderPolesZeros(int form, double wn, double zeta);

// Response of the section to an impulse of height fs at index 1, from rest:
// 512 values, approximately the analog impulse response in 1/s.
void SectionImpulseResponse(const BiquadCoefficients& c, double fs, double h[512]);

// Mains interference at sample k: amplitude · sin(k (1/fs) 314.1592653).
double MainsHum(int64_t k, double amplitude = 500.0, double fs = 512.0);

// Normalised (a0 = 1) notch at f0 Hz with bandwidth bw Hz, sampling rate fs.
BiquadCoefficients NotchBiquad(double f0, double bw, double fs = 512.0);

// The notch's step: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, histories shift.
double NotchBiquadStep(const BiquadCoefficients& c, BiquadState& s, double x);

// Second-order Bessel high-pass s²/(s² + ωc s + ωc²/3), ωc = 2π fc, by the
// bilinear transform without prewarping; normalised (a0 = 1).
BiquadCoefficients BesselSectionHighPass(double fc, double fs);

// Second-order Bessel low-pass 3/(p² + 3p + 3), p = s/ωc, by the bilinear
// transform without prewarping, from a = ωc·T: numerator (3, 6, 3),
// denominator a0 = 4/a² + 6/a + 3, a1 = 6 - 8/a², a2 = 4/a² - 6/a + 3, not
// normalised, so BiquadStep gives (3x + 6x1 + 3x2 - a1 y1 - a2 y2) / a0.
// Its gain at zero frequency is 1.
BiquadCoefficients BesselSectionLowPass(double a);
