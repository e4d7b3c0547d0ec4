// The FFT family against direct transforms.
#include "signal_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using cd = std::complex<double>;

// Returns n complex points as 2n doubles, real part first. The seed fixes the values, so a failure
// can be repeated.
std::vector<double> RandomInterleaved(int n, unsigned seed)
{
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> v(2 * n);
    for (double& x : v) x = d(g);
    return v;
}

// Bins to compare with the direct transform: all of them for small n, an
// even spread (with the edges and the middle) for large n.
std::vector<int> BinsToCheck(int n)
{
    std::vector<int> bins;
    if (n <= 4096) {
        for (int k = 0; k < n; ++k) bins.push_back(k);
        return bins;
    }
    // Names the bins where an indexing mistake would show first: both ends, the quarter and around
    // the middle.
    for (int k : {0, 1, 2, n / 4, n / 2 - 1, n / 2, n / 2 + 1, n - 2, n - 1}) bins.push_back(k);
    // The step gives about 61 further bins: for n = 8192 it is 135. A bin may appear twice, which
    // only repeats a comparison.
    for (int k = 3; k < n; k += n / 61 + 1) bins.push_back(k);
    return bins;
}

// Direct transform of n complex points at bin k, kernel e^{sign 2πi kj/n},
// from a table of the n roots of unity in long double.
cd DirectBin(const std::vector<double>& x, int n, int k, int sign)
{
    // The tables stay between calls and are rebuilt when n changes, so callers should finish one
    // length before they start another. The function must not run on several threads at once.
    static std::vector<long double> c, s;
    if (static_cast<int>(c.size()) != n) {
        c.resize(n);
        s.resize(n);
        for (int j = 0; j < n; ++j) {
            const long double a = 2.0L * 3.141592653589793238462643L * j / n;
            c[j] = std::cos(a);
            s[j] = std::sin(a);
        }
    }
    long double re = 0, im = 0;
    for (int j = 0; j < n; ++j) {
        // The roots repeat after n steps, so the product is reduced to a table index: n = 8, k =
        // 3, j = 5 gives 15 mod 8 = 7. Exact integers avoid the rounding of a large angle.
        const int64_t p = (int64_t{k} * j) % n;
        const long double cr = c[p], si = sign * s[p];
        // The complex product of the point and the root, written out; sign flips just the sine.
        re += x[2 * j] * cr - x[2 * j + 1] * si;
        im += x[2 * j] * si + x[2 * j + 1] * cr;
    }
    return {static_cast<double>(re), static_cast<double>(im)};
}

// Sum of squares over real and imaginary parts alike, as the Parseval checks and error scales need
// it.
double Energy(const std::vector<double>& x)
{
    double e = 0;
    for (double v : x) e += v * v;
    return e;
}

}  // namespace

TEST(ComplexFft, AgreesWithDirectTransformForEveryPowerOfTwo)
{
    for (int n = 2; n <= 32768; n *= 2) {
        for (int sign : {+1, -1}) {
            // The sign is part of the seed, so the two directions work on different data.
            std::vector<double> x = RandomInterleaved(n, n + sign + 10);
            std::vector<double> X = x;
            EXPECT_EQ(ComplexFft(X.data(), n, sign), 0);
            // Bins have magnitude about sqrt(n · energy).
            const double scale = std::sqrt(n * Energy(x));
            double worst = 0;
            for (int k : BinsToCheck(n)) {
                cd d = DirectBin(x, n, k, sign);
                worst = std::fmax(worst, std::abs(cd(X[2 * k], X[2 * k + 1]) - d));
            }
            EXPECT_LT(worst / scale, 1e-9) << "n " << n << " sign " << sign;
            // Parseval over all bins.
            EXPECT_NEAR(Energy(X) / (n * Energy(x)), 1.0, 1e-9) << n;
        }
    }
}

TEST(ComplexFft, ForwardThenBackwardGivesNTimesInput)
{
    // Length 1 is included: its transform is the point itself, and the factor n is then 1.
    for (int n : {1, 2, 8, 1024, 65536}) {
        std::vector<double> x = RandomInterleaved(n, 3);
        std::vector<double> y = x;
        ComplexFft(y.data(), n, +1);
        ComplexFft(y.data(), n, -1);
        double worst = 0;
        for (int i = 0; i < 2 * n; ++i) worst = std::fmax(worst, std::fabs(y[i] - n * x[i]));
        EXPECT_LT(worst, 1e-9 * n) << n;
    }
}

TEST(ComplexFft, ImpulseAndPureTones)
{
    const int n = 64;
    std::vector<double> x(2 * n, 0.0);
    // An impulse at index 0 has the same value 1 in every bin, with no phase.
    x[0] = 1;
    ComplexFft(x.data(), n, +1);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(x[2 * k], 1.0, 1e-15);
        EXPECT_NEAR(x[2 * k + 1], 0.0, 1e-15);
    }
    // With sign +1, e^{-2πi k0 n/N} lands at k0 and e^{+2πi k0 n/N} at N - k0.
    const int k0 = 5;
    for (int dir : {-1, +1}) {
        // Refills the whole buffer, which still holds the spectrum of the previous transform.
        for (int j = 0; j < n; ++j) {
            x[2 * j] = std::cos(2 * M_PI * k0 * j / n);
            x[2 * j + 1] = dir * std::sin(2 * M_PI * k0 * j / n);
        }
        ComplexFft(x.data(), n, +1);
        // For 64 points and k0 = 5 the peak is at bin 5 or at bin 59, and its height is n because
        // nothing is normalised.
        const int peak = dir < 0 ? k0 : n - k0;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(x[2 * k], k == peak ? n : 0.0, 1e-11) << dir << " " << k;
            EXPECT_NEAR(x[2 * k + 1], 0.0, 1e-11) << dir << " " << k;
        }
    }
}

TEST(RealSpectrumUnpack, AgreesWithDirectRealTransform)
{
    for (int n = 8; n <= 65536; n *= 2) {  // real samples
        const int m = n / 2;
        std::vector<double> r = RandomInterleaved(m, n);  // 2m = n real samples
        std::vector<double> z = r;
        // The n real samples are read as m complex points, even samples as real and odd ones as
        // imaginary parts. The unpacking then turns this half-length transform into bins 0 to m -
        // 1 of the n-point real transform.
        ComplexFft(z.data(), m, +1);
        RealSpectrumUnpack(z.data(), m);

        // The same samples as a complex sequence with zero imaginary parts.
        std::vector<double> asComplex(2 * n, 0.0);
        for (int i = 0; i < n; ++i) asComplex[2 * i] = r[i];
        const double scale = std::sqrt(n * Energy(r));
        double worst = 0;
        for (int k : BinsToCheck(m)) {
            cd d = DirectBin(asComplex, n, k, +1);
            cd got(z[2 * k], z[2 * k + 1]);
            // Bins 0 and m of a real sequence are both real and share the first slot: z[0] holds
            // bin 0 and z[1] holds bin m. They are compared separately, since reading the slot as
            // one complex value would mix them.
            if (k == 0) {
                cd nyq = DirectBin(asComplex, n, m, +1);
                got = cd(z[0], 0);
                worst = std::fmax(worst, std::fabs(z[1] - nyq.real()));
                // Checks the reference itself: the imaginary part of bin m must vanish for real
                // input.
                worst = std::fmax(worst, std::fabs(nyq.imag()));
            }
            worst = std::fmax(worst, std::abs(got - d));
        }
        EXPECT_LT(worst / scale, 1e-9) << "n " << n;
    }
}

// With zero imaginary parts the buffer reads as 2m real samples, every second one 0. The spectrum
// of such a sequence repeats after m bins, so unpacking leaves bins 1 to m - 1 unchanged. Bin m
// equals bin 0, which puts the same sum into both halves of the first slot.
TEST(RealSpectrumUnpack, RealBlockKeepsBinsAndDoublesDc)
{
    const int m = 256;
    std::vector<double> x(2 * m, 0.0);
    double x0 = 0;
    for (int i = 0; i < m; ++i) {
        x[2 * i] = std::sin(0.3 * i) + 0.25;
        x0 += x[2 * i];
    }
    ComplexFft(x.data(), m, +1);
    std::vector<double> before = x;
    RealSpectrumUnpack(x.data(), m);
    EXPECT_NEAR(x[0], x0, 1e-10);
    EXPECT_NEAR(x[1], x0, 1e-10);
    for (int i = 2; i < 2 * m; ++i) EXPECT_NEAR(x[i], before[i], 1e-11) << i;
}

TEST(RealSpectrumUnpack, MiddlePassKeepsTheMiddleBin)
{
    // The last pass pairs bin m/2 with itself; it must leave the value the
    // complex transform gave there (w = i on that pass), and bins below it
    // are untouched by that pass.
    for (int m : {4, 64, 8192}) {
        std::vector<double> z = RandomInterleaved(m, m + 1);
        ComplexFft(z.data(), m, +1);
        // Bin m/2 sits at indices m and m + 1 of the interleaved buffer. It has to be saved here
        // because the unpacking works in place.
        const cd middle(z[m], z[m + 1]);
        RealSpectrumUnpack(z.data(), m);
        EXPECT_NEAR(std::abs(cd(z[m], z[m + 1]) - middle), 0.0, 1e-12 * std::abs(middle)) << m;
    }
}

TEST(SpectralWindow, FormulasPointByPoint)
{
    // The odd length 255 is there for the integer n / 2 in the Bartlett formula: 127 is then the
    // true centre, while an even length puts the peak half a step late.
    for (int n : {64, 255, 256, 512}) {
        std::vector<double> w(n);
        for (int kind : {WindowNone, WindowHamming, WindowBartlett, WindowBlackman}) {
            SpectralWindow(kind, n, w.data());
            for (int i = 0; i < n; ++i) {
                const double a = 6.283185306 * i / (n - 1);
                // The value for WindowNone, which is a constant 0.5 and not 1.
                double e = 0.5;
                if (kind == WindowHamming) e = 0.54 - 0.46 * std::cos(a);
                if (kind == WindowBartlett) e = 1.0 - 2.0 * std::abs(i - n / 2) / (n - 1);
                if (kind == WindowBlackman)
                    e = 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(12.566370612 * i / (n - 1));
                // Compared exactly, so rearranging a formula on either side can fail this through
                // rounding alone.
                ASSERT_EQ(w[i], e) << kind << " n " << n << " i " << i;
            }
        }
    }
}

TEST(SpectralWindow, EdgeValues)
{
    std::vector<double> w(512);
    SpectralWindow(WindowHamming, 256, w.data());
    EXPECT_NEAR(w[0], 0.08, 1e-12);
    EXPECT_NEAR(w[255], 0.08, 1e-8);
    // 6.283185306 is about 1.2e-9 short of 2π, so mirrored points differ slightly and need the
    // wider tolerance.
    for (int i = 0; i < 128; ++i) EXPECT_NEAR(w[i], w[255 - i], 1e-8);
    SpectralWindow(WindowBlackman, 256, w.data());
    EXPECT_NEAR(w[0], 0.0, 1e-12);
    EXPECT_NEAR(w[255], 0.0, 1e-8);
    SpectralWindow(WindowBartlett, 256, w.data());
    // 1 - 2 · 128 / 255 = -1 / 255 at the left edge, while the right edge is 127 from the peak and
    // gives +1 / 255. The first weight is really negative.
    EXPECT_NEAR(w[0], -1.0 / 255, 1e-15);
    EXPECT_EQ(w[128], 1.0);
    EXPECT_NEAR(w[255], 1.0 / 255, 1e-15);
    SpectralWindow(WindowBartlett, 512, w.data());
    EXPECT_NEAR(w[0], -1.0 / 511, 1e-15);
    EXPECT_EQ(w[256], 1.0);
    SpectralWindow(WindowNone, 100, w.data());
    double s = 0;
    for (int i = 0; i < 100; ++i) s += w[i];
    // 100 weights of 0.5, a sum that doubles hold exactly.
    EXPECT_EQ(s, 50.0);
}

TEST(PaddedFftSize, ExponentOfTheTransformLength)
{
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(PaddedFftSize(1 << k), k) << k;
    EXPECT_EQ(PaddedFftSize(2048), 11);
    EXPECT_EQ(PaddedFftSize(256), 8);
    EXPECT_EQ(PaddedFftSize(4096), 12);
    EXPECT_EQ(PaddedFftSize(3000), 12);
    // The exponent is rounded to the nearest integer, not up: log2 of 3000 is 11.55 and gives 12,
    // while 2049 gives 11, a transform one point shorter than the data.
    EXPECT_EQ(PaddedFftSize(2049), 11);
    EXPECT_EQ(PaddedFftSize(1), 0);
    EXPECT_EQ(PaddedFftSize(0), 0);  // defined, not a conversion of -inf
}

TEST(PairedRealFft, AgreesWithTwoSeparateTransforms)
{
    for (int n : {8, 1024, 2048}) {
        std::vector<double> a(n), b(n);
        std::mt19937 g(n);
        std::uniform_real_distribution<double> d(-1, 1);
        for (int i = 0; i < n; ++i) { a[i] = d(g); b[i] = d(g); }
        // Both outputs take n complex bins, twice the input length.
        std::vector<double> A(2 * n), B(2 * n);
        PairedRealFft(a.data(), b.data(), n, A.data(), B.data());

        std::vector<double> fa(2 * n, 0.0), fb(2 * n, 0.0);
        // The reference transforms each sequence alone, as complex points with zero imaginary
        // parts.
        for (int i = 0; i < n; ++i) { fa[2 * i] = a[i]; fb[2 * i] = b[i]; }
        ComplexFft(fa.data(), n, +1);
        ComplexFft(fb.data(), n, +1);
        for (int i = 0; i < 2 * n; ++i) {
            ASSERT_NEAR(A[i], fa[i], 1e-10 * n) << n << " " << i;
            ASSERT_NEAR(B[i], fb[i], 1e-10 * n) << n << " " << i;
        }
        // Bins 0 and n/2 of real input have no imaginary part, and here it must be exactly 0, not
        // just small.
        EXPECT_EQ(A[1], 0.0);
        EXPECT_EQ(B[1], 0.0);
        EXPECT_EQ(A[n + 1], 0.0);  // Im A[N/2]
        EXPECT_EQ(B[n + 1], 0.0);
        // Demands exact conjugate symmetry between bins k and n - k. At k = n/2 a bin meets its
        // own conjugate, which holds because its imaginary part is 0.
        for (int k = 1; k < n; ++k) {
            EXPECT_EQ(A[2 * (n - k)], A[2 * k]);
            EXPECT_EQ(A[2 * (n - k) + 1], -A[2 * k + 1]);
        }
    }
}

TEST(PairedRealFft, ImpulsesAndEqualInputs)
{
    const int n = 16;
    std::vector<double> one(n, 0.0), zero(n, 0.0), A(2 * n), B(2 * n);
    one[0] = 1;
    // One input is zero, so anything in its output has leaked over from the other; the second call
    // swaps the roles.
    PairedRealFft(one.data(), zero.data(), n, A.data(), B.data());
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(A[2 * k], 1.0, 1e-15);
        EXPECT_NEAR(A[2 * k + 1], 0.0, 1e-15);
        EXPECT_NEAR(B[2 * k], 0.0, 1e-15);
        EXPECT_NEAR(B[2 * k + 1], 0.0, 1e-15);
    }
    PairedRealFft(zero.data(), one.data(), n, A.data(), B.data());
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(B[2 * k], 1.0, 1e-15);
        EXPECT_NEAR(A[2 * k], 0.0, 1e-15);
    }
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i) c[i] = std::cos(2 * M_PI * 3 * i / n);
    // Passes the same array for both inputs, which must give equal spectra.
    PairedRealFft(c.data(), c.data(), n, A.data(), B.data());
    for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(A[i], B[i], 1e-13);
    // Three cycles of a cosine split into bins 3 and 13, each n/2 = 8 high; index 6 is the real
    // part of bin 3.
    EXPECT_NEAR(A[6], n / 2.0, 1e-12);
    EXPECT_NEAR(A[2 * (n - 3)], n / 2.0, 1e-12);
}

// The averaged spectrum of the sampling, aliasing and short-time transform
// programs: each configuration (block length, transform length, divisor,
// gain, averaging factor) against a direct transform of the windowed block.
TEST(AveragedSpectrumStep, TwoBlocksAgainstDirectPowerSpectra)
{
    struct Case {
        int n, points;
        double divisor, gain;
        int factor;
    };
    // The divisor is the square of the block length in every row, also where padding makes the
    // transform longer: 512² = 262144.
    const Case cases[] = {
        {512, 2048, 262144.0, 12.0, 4},      // half ring, 2^-18 scaling, display gain
        {256, 2048, 256.0 * 256.0, 8.0, 64}, // short block padded eight times, slow average
        {1024, 2048, 1024.0 * 1024.0, 1.0, 4},
        {256, 256, 256.0 * 256.0, 2.0, 1},   // no padding, equal weights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::mt19937 g(c.n + c.points);
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        std::vector<double> blocks[2], window(c.n);
        for (auto& b : blocks) {
            b.resize(c.n);
            for (double& x : b) x = d(g);
        }
        for (int i = 0; i < c.n; ++i) window[i] = 0.54 - 0.46 * std::cos(6.283185306 * i / (c.n - 1));

        // A buffer left dirty by an earlier, longer use: the padding is cleared.
        std::vector<double> buffer(2 * c.points, 7.0);
        // Starts from 0.25 and not 0, so that a wrong weight for the old average shows. With
        // factor 4, two blocks leave 16/25 of it.
        std::vector<double> average(c.points / 2, 0.25), expected(c.points / 2, 0.25);
        for (const auto& b : blocks) {
            AveragedSpectrumStep(b.data(), window.data(), c.n, c.points, c.divisor, c.gain, c.factor,
                                 buffer.data(), average.data());
            // The reference buffer starts at zero, so the points from c.n on are the padding.
            std::vector<double> points(2 * c.points, 0.0);
            for (int i = 0; i < c.n; ++i) points[2 * i] = b[i] * window[i];
            for (int k = 0; k < c.points / 2; ++k) {
                const cd x = DirectBin(points, c.points, k, +1);
                // A real block leaves every bin but 0 as it is; bin 0 holds (X0, X0).
                const double power = k == 0 ? 2.0 * x.real() * x.real() : std::norm(x);
                const double p = power / c.divisor * c.gain;
                // The old average counts factor times and the new block once: factor 4 mixes 4/5
                // old with 1/5 new, and factor 1 takes the plain mean.
                expected[k] = (c.factor * expected[k] + p) / (c.factor + 1);
            }
        }
        double worst = 0, peak = 0;
        for (int k = 0; k < c.points / 2; ++k) {
            worst = std::max(worst, std::abs(average[k] - expected[k]));
            peak = std::max(peak, std::abs(expected[k]));
        }
        // The error is measured against the largest bin, since the gain and divisor change the
        // scale from row to row.
        EXPECT_LT(worst, 1e-10 * peak);
    }
}

// A constant block drives bin 0 towards 2·(A·Σw)²/N², as the aliasing
// program's spectra window shows it.
TEST(AveragedSpectrumStep, ConstantBlockConvergesToTwiceTheSquaredMean)
{
    const int n = 1024;
    std::vector<double> block(n, 0.8), window(n, 0.5), buffer(4096), average(1024, 0.0);
    // Each step keeps 4/5 of the distance to the limit, and 0.8^200 is about 4e-20, so the start
    // value has gone.
    for (int i = 0; i < 200; ++i)
        AveragedSpectrumStep(block.data(), window.data(), n, 2048, double(n) * n, 1.0, 4, buffer.data(),
                             average.data());
    // The weighted sum is 0.8 · 0.5 · 1024 = 409.6. Twice its square over 1024² gives 0.32, which
    // is 0.5 · 0.8 · 0.8.
    EXPECT_NEAR(average[0], 0.5 * 0.8 * 0.8, 1e-12);
}
