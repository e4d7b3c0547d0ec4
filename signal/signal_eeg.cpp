/*
 * Each step scales one random draw and passes it through the autoregressive shaper, the high-pass
 * and then the low-pass. The stored outputs of one stage serve as the input history of the next,
 * so a history may shift only after its reader is done. An alertness change replaces gain and
 * coefficients between steps.
 */
#include "signal_eeg.h"

double Ar4Shaper(Ar4State& s, double e)
{
    const double q = 0.37 * s.q1 - 0.24 * s.q2 - 0.18 * s.q3 - 0.25 * s.q4 + e;
    s.q4 = s.q3;
    s.q3 = s.q2;
    s.q2 = s.q1;
    s.q1 = q;
    return q;
}

const BiquadCoefficients EegHighPass10Hz = {
    0.8867304660275159, -1.7734609320550319, 0.8867304660275159,
    1.0, -1.76455826389626, 0.782363600213804,
};

const BiquadCoefficients EegHighPass8Hz = {
    0.9079456328629094, -1.8158912657258188, 0.9079456328629094,
    1.0, -1.810057239546985, 0.8217252919046529,
};

BiquadCoefficients EegLowPass(double f0, double zeta)
{
    const double w = f0 * 6.283185306;
    BiquadCoefficients c;
    c.b0 = w * w;
    c.b1 = 2.0 * w * w;
    c.b2 = w * w;
    c.a0 = 262144.0 + 4.0 * zeta * w * 256.0 + w * w;
    c.a1 = 2.0 * w * w - 524288.0;
    c.a2 = 262144.0 - 4.0 * zeta * w * 256.0 + w * w;
    return c;
}

double EegNoiseModelStep(EegNoiseModel& m, double u)
{
    const double e = (u - 0.5) * m.g;
    // The high-pass reads its input history from the shaper's outputs.
    const double q1 = m.ar.q1;
    const double q2 = m.ar.q2;
    const double q = Ar4Shaper(m.ar, e);
    const BiquadCoefficients& h = m.highPass;
    const double hp = h.b0 * q + h.b1 * q1 + h.b2 * q2 - h.a1 * m.hp1 - h.a2 * m.hp2;
    // The low-pass reads its input history from the high-pass's outputs.
    const BiquadCoefficients& l = m.lowPass;
    const double y = (l.b0 * hp + l.b1 * m.hp1 + l.b2 * m.hp2 - l.a1 * m.y1 - l.a2 * m.y2) / l.a0;
    m.hp2 = m.hp1;
    m.hp1 = hp;
    m.y2 = m.y1;
    m.y1 = y;
    return y;
}

void EegNoiseModelSetAlertness(EegNoiseModel& m, int position, int maximum)
{
    // Position 0 gives b = 1, g = 3 and f0 = 9; position 6 with maximum 13 gives b = 7 and f0 =
    // 15. The maximum must be above 1, since maximum - 1 is the divisor.
    m.b = static_cast<double>(position) / (maximum - 1) * 12 + 1;
    m.g = 2 / m.b + 1;
    const double f0 = m.b + 8;
    const double zeta = m.b / 12 * 0.5 + 0.3;
    m.lowPass = EegLowPass(f0, zeta);
    m.highPass = EegHighPass8Hz;
}
