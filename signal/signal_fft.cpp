/*
 * Computes spectra in arrays supplied by the caller and keeps no state between calls. ComplexFft
 * is the core; PairedRealFft and AveragedSpectrumStep load their samples into its interleaved
 * layout, run it with sign +1 and then rearrange the result. RealSpectrumUnpack relies on that
 * same sign, so its input must come from a +1 transform.
 */
#include "signal_fft.h"

#include "signal_numeric.h"

#include <cmath>
#include <cstdlib>
#include <utility>

int ComplexFft(double* data, int n, int sign)
{
    const int len = 2 * n;  // positions in doubles

    // Bit-reversal permutation.
    int j = 0;
    // Here j follows i with its bits reversed, both counted in doubles. For n = 8, i = 2 (point 1)
    // meets j = 8 (point 4). Swapping only when j > i exchanges each pair once; a second swap
    // would undo the first.
    for (int i = 0; i < len; i += 2) {
        if (j > i) {
            std::swap(data[i], data[j]);
            std::swap(data[i + 1], data[j + 1]);
        }
        int m = n;
        // Adds one to j from the top bit downwards: set bits are cleared and the carry moves to
        // the next lower bit. The test m >= 2 ends the carry after the last point.
        while (m >= 2 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    // Butterflies, span s doubles per half.
    for (int s = 2; s < len; s *= 2) {
        const int step = 2 * s;
        // A half of s doubles is s/2 complex points, so this stage builds s-point transforms and
        // the twiddle angle is 2π/s, with the direction taken from sign.
        const double theta = 6.28318530717959 / (s * sign);
        const double t = std::sin(0.5 * theta);
        // This equals cos(theta) - 1 but avoids the cancellation of a direct subtraction at small
        // angles. The recurrence below adds it to wr, so one pair of sines serves the whole stage.
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 0; m < s; m += 2) {
            for (int i = m; i < len; i += step) {
                const int k = i + s;
                const double tr = wr * data[k] - wi * data[k + 1];
                const double ti = wr * data[k + 1] + wi * data[k];
                data[k] = data[i] - tr;
                data[k + 1] = data[i + 1] - ti;
                data[i] += tr;
                data[i + 1] += ti;
            }
            // The old wr is kept because the update of wi needs it after wr has changed.
            const double wt = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wt * wpi);
        }
    }
    return 0;
}

void RealSpectrumUnpack(double* data, int m)
{
    const double theta = 3.141592653589793 / m;
    const double t = std::sin(0.5 * theta);
    const double wpr = -2.0 * t * t;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr;
    double wi = wpi;
    // Bins i and m - i are rebuilt together from their even and odd parts, all four of which are
    // computed before either bin is overwritten. The twiddle starts at i = 1 because bin 0 is
    // handled after the loop.
    for (int i = 1; i <= m / 2; ++i) {
        const int j = m - i;
        double* zi = data + 2 * i;
        double* zj = data + 2 * j;
        const double h1r = 0.5 * (zi[0] + zj[0]);
        const double h1i = 0.5 * (zi[1] - zj[1]);
        const double h2r = 0.5 * (zi[1] + zj[1]);
        const double h2i = -0.5 * (zi[0] - zj[0]);
        zi[0] = h1r + wr * h2r - wi * h2i;
        zi[1] = h1i + wr * h2i + wi * h2r;
        zj[0] = h1r - wr * h2r + wi * h2i;
        zj[1] = -h1i + wr * h2i + wi * h2r;
        const double wt = wr;
        wr = wr + (wr * wpr - wi * wpi);
        wi = wi + (wi * wpr + wt * wpi);
    }
    const double re = data[0];
    const double im = data[1];
    data[0] = re + im;
    data[1] = re - im;
}

void SpectralWindow(int kind, int n, double* table)
{
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case WindowHamming:
            table[i] = 0.54 - 0.46 * std::cos(6.283185306 * i / (n - 1));
            break;
        case WindowBartlett:
            table[i] = 1.0 - 2.0 * std::abs(i - n / 2) / (n - 1);
            break;
        case WindowBlackman:
            table[i] = 0.42 - 0.5 * std::cos(6.283185306 * i / (n - 1))
                       + 0.08 * std::cos(12.566370612 * i / (n - 1));
            break;
        default:
            // WindowNone and unknown kinds get a flat weight of 0.5, not 1.
            table[i] = 0.5;
            break;
        }
    }
}

int PaddedFftSize(int m)
{
    // Saturated so that a length below 1 gives 0 rather than an undefined
    // conversion of minus infinity.
    return static_cast<int>(SatTrunc(std::ceil(std::log(static_cast<double>(m)) * 1.442), 0, 31));
}

void PairedRealFft(const double* a, const double* b, int n, double* buffer, double* second)
{
    for (int i = 0; i < n; ++i) {
        buffer[2 * i] = a[i];
        buffer[2 * i + 1] = b[i];
    }
    ComplexFft(buffer, n, +1);

    // The transform's bin 0 holds the sum of a in its real part and the sum of b in its imaginary
    // part, so b's sum must be moved out before buffer[1] is cleared.
    second[0] = buffer[1];
    second[1] = 0.0;
    buffer[1] = 0.0;

    // The spectrum of a real sequence is conjugate-symmetric, so sums and differences of bins k
    // and n - k separate a from b. Both bins are read first because buffer is also the output; at
    // k = n / 2 they are the same bin.
    for (int k = 1; k <= n / 2; ++k) {
        const int m = n - k;
        const double zkr = buffer[2 * k], zki = buffer[2 * k + 1];
        const double zmr = buffer[2 * m], zmi = buffer[2 * m + 1];
        const double ar = (zkr + zmr) * 0.5;
        const double ai = (zki - zmi) * 0.5;
        const double br = (zki + zmi) * 0.5;
        const double bi = (zmr - zkr) * 0.5;
        buffer[2 * k] = ar;
        buffer[2 * k + 1] = ai;
        second[2 * k] = br;
        second[2 * k + 1] = bi;
        buffer[2 * m] = ar;
        buffer[2 * m + 1] = -ai;
        second[2 * m] = br;
        second[2 * m + 1] = -bi;
    }
}

void AveragedSpectrumStep(const double* block, const double* window, int n, int points,
                          double divisor, double gain, int factor, double* buffer, double* average)
{
    for (int i = 0; i < n; ++i) {
        buffer[2 * i] = block[i] * window[i];
        buffer[2 * i + 1] = 0.0;
    }
    for (int i = n; i < points; ++i) {
        buffer[2 * i] = 0.0;
        buffer[2 * i + 1] = 0.0;
    }
    ComplexFft(buffer, points, +1);
    RealSpectrumUnpack(buffer, points);
    // With factor 3 an old average of 2 and a new power of 6 give (3·2 + 6) / 4 = 3. Factor 0
    // discards the old average, so it can start a new one.
    const double f = factor;
    const double f1 = factor + 1.0;
    for (int b = 0; b < points / 2; ++b) {
        const double re = buffer[2 * b];
        const double im = buffer[2 * b + 1];
        const double p = (re * re + im * im) / divisor * gain;
        average[b] = (f * average[b] + p) / f1;
    }
}
