// The in-place FFT family: complex transform, real-spectrum unpack, paired
// real transform, analysis windows and the padded transform length.
#pragma once

// In place over n complex points held as 2n interleaved (re, im) doubles, n a
// power of two: X[k] = Σ x[j]·e^{sign·2πi·kj/n}. No scaling; always returns 0.
int ComplexFft(double* data, int n, int sign);

// After ComplexFft(data, m, +1) of 2m real samples packed as (even, odd)
// pairs: turns data into the first m bins of their spectrum, with the DC term
// in Re bin 0 and the Nyquist term in Im bin 0. m = number of complex points.
void RealSpectrumUnpack(double* data, int m);

// Window kinds of SpectralWindow.
enum SpectralWindowKind : int {
    WindowNone = 0,
    WindowHamming = 1,
    WindowBartlett = 2,
    WindowBlackman = 3,
};

// Writes the n weights of the chosen window into table[0 .. n - 1].
void SpectralWindow(int kind, int n, double* table);

// Exponent k of the transform length 2^k for a block padded to m samples.
int PaddedFftSize(int m);

// Spectra of two real sequences a and b of n samples (n a power of two) with
// one complex transform: A into buffer, B into second (2n doubles each,
// interleaved), both complete with their conjugate halves.
void PairedRealFft(const double* a, const double* b, int n, double* buffer, double* second);

// One block into a running average of its power spectrum. Transform points
// 0 .. n - 1 = (block[i]·window[i], 0) and n .. points - 1 = (0, 0) go into
// buffer (2·points doubles), then ComplexFft(buffer, points, +1) and
// RealSpectrumUnpack(buffer, points): with zero imaginary parts the bins stay
// the block's spectrum and bin 0 becomes (X0, X0). For bins b = 0 .. points/2 - 1:
// P = (re² + im²) / divisor · gain, average[b] = (factor·average[b] + P) / (factor + 1).
// points is a power of two and n <= points.
void AveragedSpectrumStep(const double* block, const double* window, int n, int points,
                          double divisor, double gain, int factor, double* buffer, double* average);
