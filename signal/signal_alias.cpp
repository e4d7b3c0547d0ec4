/*
 * Computes filter coefficients together with the gain curves of the analog prototypes, and runs
 * the eighth-order filter sample by sample. Both design functions fill a caller's coefficient
 * structure and a curve of AliasCurvePoints values. The curves come from the analog formulas, not
 * from the digital coefficients, so a change to one does not reach the other.
 * ReconstructionLowPass8 must fill the coefficients before the first step, and each stream needs
 * its own state.
 */
#include "signal_alias.h"

#include <cmath>

void AntiAliasLowPass(double fn, double zeta, BiquadCoefficients& co, double gain[AliasCurvePoints])
{
    // Substituting s = 2048 (1 - z⁻¹) / (1 + z⁻¹) gives these terms; 4194304 is 2048². They are
    // not divided by a0. At zero frequency both coefficient sums are 4c, so the gain is 1.
    const double wn = fn * 6.283185306;
    const double c = wn * wn;
    const double d = 4.0 * zeta * wn * 1024.0;
    co.b0 = c;
    co.b1 = 2.0 * c;
    co.b2 = c;
    co.a0 = d + 4194304.0 + c;
    co.a1 = 2.0 * wn * wn - 8388608.0;
    co.a2 = 4194304.0 - d + c;

    for (int i = 0; i < AliasCurvePoints; ++i) {
        // Tested first, because at i = 0 the denominator would also be 0 and the point would
        // become 1e6.
        if (fn == 0.0) {
            gain[i] = 0.0;  // the running filter's numerator is 0 too
            continue;
        }
        const double f = i * (1.0 / 2048) * 1024;
        const double w = 2 * f * 3.141592653;
        const double q = 2.0 * zeta * wn * w;
        const double e = w * w - c;
        const double den = std::sqrt(q * q + e * e);
        // At f = fn the term e vanishes and the gain is 1 / (2 zeta), for example 1 at zeta = 0.5.
        gain[i] = den == 0.0 ? 1e6 : c / den;
    }
}

const double Reconstruction8Gain = 0.002876332;
const double Reconstruction8B[9] = {
    1.26997150832, -7.41679239932, 20.599881616, -35.6624835417, 42.4399025785,
    -35.6624835417, 20.599881616, -7.41679239932, 1.26997150832,
};
const double Reconstruction8A[9] = {
    1.0, -7.0576457511, 22.1218833488, -40.1834194704, 46.23278032338,
    -34.4835159314, 16.2770371973, -4.44446856755, 0.537410118753,
};
const double Reconstruction8Zeros[4] = {14.34825, 2.231643, 1.320447, 1.128832};
const double Reconstruction8PoleC[4] = {0.2914919, 0.6123726, 0.8397386, 0.9264592};
const double Reconstruction8PoleA[4] = {0.8711574, 0.4729136, 0.1825141, 0.04471442};

void ReconstructionLowPass8(int fs, Reconstruction8Coefficients& c, double gain[AliasCurvePoints])
{
    c.G = Reconstruction8Gain;
    // The coefficients do not depend on fs: the filter runs at 8 fs, so its edge moves with the
    // rate. Only the curve needs fs.
    for (int k = 0; k < 9; ++k) {
        c.b[k] = Reconstruction8B[k];
        c.a[k] = Reconstruction8A[k];
    }
    const double l = 2.0 / (8 * fs);
    for (int i = 0; i < AliasCurvePoints; ++i) {
        const double f = i * (1.0 / 2048) * 1024;
        const double w = 2 * f * 3.141592653;
        const double h = (w * w) * (l * l);
        double num = c.G;
        // A factor turns negative once h passes its zero, hence the fabs below.
        for (int k = 0; k < 4; ++k)
            num *= Reconstruction8Zeros[k] - h;
        double den = 1.0;
        for (int k = 0; k < 4; ++k) {
            // This is the squared magnitude of one pole pair at s = jΩ, so the product needs a
            // single square root at the end.
            const double r = Reconstruction8PoleC[k] - h;
            den *= r * r + Reconstruction8PoleA[k] * Reconstruction8PoleA[k] * h;
        }
        gain[i] = std::fabs(num) / std::sqrt(den);
    }
}

double ReconstructionLowPass8Step(const Reconstruction8Coefficients& c, Reconstruction8State& s, double x)
{
    double acc = c.b[0] * x;
    // The state is not shifted yet, so index k - 1 holds the sample k steps back.
    for (int k = 1; k <= 8; ++k)
        acc += c.b[k] * s.x[k - 1];
    double fb = c.a[1] * s.y[0];
    for (int k = 2; k <= 8; ++k)
        fb += c.a[k] * s.y[k - 1];
    const double y = c.G * acc - fb;
    // Runs from the oldest entry down, so each value is moved on before it is overwritten; the new
    // pair then goes into slot 0.
    for (int k = 7; k > 0; --k) {
        s.x[k] = s.x[k - 1];
        s.y[k] = s.y[k - 1];
    }
    s.x[0] = x;
    s.y[0] = y;
    return y;
}
