// The plants, the PID loop and its designs, the function generator and the
// tick of the feedback control program.
#include "loopgain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "shell.h"
#include "signal_numeric.h"

// Simulates one plant alone and the same plant inside a PID loop, and computes poles, zeros and
// frequency responses for both. SelectPlant sets the plant parameters; the design functions turn
// them into difference-equation coefficients and poles, and the response functions fill the gain
// and phase arrays. LoopModelTick then writes eight generator samples and filters the eight
// written one tick earlier. The state is shared through globals, so a new gain needs the design,
// the response and ClearTraces in turn. The filters divide by coefficients that start at zero, so
// both designs have to run before the first tick.
int SystemIndex, Waveform, FrequencyIndex, SweepIndex;
int StoredGains[3] = {10, 0, 0};

// These starting values agree with the zero indices above and the bar positions below: plant 0 has
// Tau 0.1, and position 10 gives Kp 1.0.
int PlantOrder = 1;
double Tau = 0.1, Wn, Zeta;
// The generator divides by the chosen entry, so none may be zero. The extern declaration in the
// header gives this const table external linkage; without it other files could not link to it.
const double FrequencyTable[10] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
double Frequency = 0.1;
double ManualLevel, PreviousLevel;
// Holds sample number times 2 pi f, which is 1024 times the angle in radians, so dividing by 2 pi
// f gives back a sample number.
double GeneratorPhase;
int SweepLength = TraceLength;
int64_t LoopSampleCounter;
double InputTrace[TraceLength], PlantTrace[TraceLength], ClosedLoopTrace[TraceLength], OutputTrace[TraceLength];
bool FeedbackOn;
int GainPositions[3] = {10, 0, 0};
double Kp = 1.0, Ki, Kd;
BiquadCoefficients PlantCoefficients;
double ClosedLoopCoefficients[8];
PlaneValue PlantPoles[2], PidZeros[2], ClosedLoopPoles[3];
int PlantPoleCount, PidZeroCount, ClosedLoopPoleCount;
double PlantGainDb[ResponsePoints], PlantPhase[ResponsePoints];
double ClosedLoopGainDb[ResponsePoints], ClosedLoopPhase[ResponsePoints];

// The previous three inputs (shared by both filters) and outputs.
static double X1, X2, X3, Yp1, Yp2, Yc1, Yc2, Yc3;

static const double PlantTau[10] = {0.1, 0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2.0, 2.5, 3.0};

// s has to be 0 .. 29. Plants 0 .. 9 set only tau and leave wn and zeta at their old values, which
// the first-order branches do not read. For example, s = 19 falls in 18 .. 21, so zeta is 0.4 and
// wn is wnOf[1] = 20. Plant 25 is the one plant with zeta above 1.
static void PlantParameters(int s, int* order, double* tau, double* wn, double* zeta)
{
    static const double wnOf[4] = {10, 20, 50, 100};
    if (s < 10) {
        *order = 1;
        *tau = PlantTau[s];
        return;
    }
    *order = 2;
    if (s <= 13) {
        *zeta = 0.2;
        *wn = wnOf[s - 10];
    } else if (s <= 17) {
        *zeta = 0.3;
        *wn = wnOf[s - 14];
    } else if (s <= 21) {
        *zeta = 0.4;
        *wn = wnOf[s - 18];
    } else if (s <= 24) {
        *zeta = 0.5;
        *wn = wnOf[s - 22];
    } else if (s == 25) {
        *zeta = 5.0;
        *wn = 100;
    } else {
        *zeta = 0.7;
        *wn = wnOf[s - 26];
    }
}

// The parameters come first because all four later steps read them. Traces and filter history stay
// untouched, so the caller follows up with ClearTraces; otherwise the new filters would start from
// the old plant's outputs.
void SelectPlant(int s)
{
    SystemIndex = s;
    PlantParameters(s, &PlantOrder, &Tau, &Wn, &Zeta);
    DesignPlant();
    DesignClosedLoop();
    PlantResponse();
    ClosedLoopResponse();
}

void DesignPlant()
{
    BiquadCoefficients& c = PlantCoefficients;
    if (PlantOrder == 1) {
        // Bilinear transform of 1 / (Tau s + 1), with s replaced by 2 fs (1 - z^-1) / (1 + z^-1).
        // The b and a coefficients both sum to 2k, so a constant input passes with gain 1.
        const double k = LoopT / Tau;
        c = {k, k, 0, k + 2, k - 2, 0};
        PlantPoles[0] = {-1 / Tau, 0};
        PlantPoleCount = 1;
        return;
    }
    // The same substitution in Wn^2 / (s^2 + 2 Zeta Wn s + Wn^2). The coefficients are not
    // normalised: a0 stays as a divisor for the filter. Both sets sum to 4 Wn^2, which again gives
    // unit gain at zero frequency.
    const double w2 = Wn * Wn, fs = LoopFs;
    c.b0 = w2;
    c.b1 = 2 * w2;
    c.b2 = w2;
    c.a0 = 4 * fs * fs + 4 * Zeta * Wn * fs + w2;
    c.a1 = 2 * w2 - 8 * fs * fs;
    c.a2 = 4 * fs * fs - 4 * Zeta * Wn * fs + w2;
    if (Zeta <= 1) {
        const double im = Wn * std::sqrt(1 - Zeta * Zeta);
        PlantPoles[0] = {-Zeta * Wn, im};
        PlantPoles[1] = {-Zeta * Wn, -im};
    } else {
        // Overdamped: two real poles.
        const double d = Wn * std::sqrt(Zeta * Zeta - 1);
        PlantPoles[0] = {-Zeta * Wn + d, 0};
        PlantPoles[1] = {-Zeta * Wn - d, 0};
    }
    PlantPoleCount = 2;
}

// The real root of s^3 + a2 s^2 + a1 s + a0 (a2, a1 > 0, a0 > 0, so the root is
// negative). Newton's method from -1 stops at the first step of at most 0.1;
// that point is kept only if polishing it with further Newton steps reaches a
// root (a residual at rounding level). Otherwise, and when the iteration does
// not settle within its cap, bisection finds the root to full precision.
double CubicRealRoot(double a2, double a1, double a0)
{
    auto f = [&](double s) { return ((s + a2) * s + a1) * s + a0; };
    auto df = [&](double s) { return (3 * s + 2 * a2) * s + a1; };
    // The size of the terms at s: a residual below a few roundings of it is zero.
    auto scale = [&](double s) {
        // With positive coefficients, using |s| makes each term positive, so this is the sum of
        // the term sizes with no cancellation.
        const double m = std::fabs(s);
        return ((m + a2) * m + a1) * m + a0;
    };
    double s = -1;
    bool settled = false;
    for (long i = 0; i < 1000000; ++i) {
        // With a2 = 4, a1 = 200, a0 = 100 the first step is -97 / 195 = -0.497, moving s to
        // -0.5026. The next step is about 0.0019, which ends the loop near -0.5044.
        const double step = (s * s * s + a2 * s * s + a1 * s + a0) / (3 * s * s + 2 * a2 * s + a1);
        s -= step;
        // A zero derivative makes the step infinite or NaN. Leaving with settled still false sends
        // the search to bisection, which does not use s.
        if (!std::isfinite(s))
            break;
        if (std::fabs(step) <= 0.1) {
            settled = true;
            break;
        }
    }
    if (settled) {
        for (int i = 0; i < 8; ++i) {
            const double d = df(s);
            if (d == 0)
                break;
            const double next = s - f(s) / d;
            if (!std::isfinite(next) || next == s)
                break;
            s = next;
        }
        if (std::fabs(f(s)) <= 16 * DBL_EPSILON * scale(s))
            return s;
    }
    // f(0) = a0 > 0, and f is negative below -(1 + max coefficient).
    double lo = -(1 + std::max({a2, a1, a0})), hi = 0;
    // Each pass keeps f(lo) <= 0 < f(hi). The loop ends when no double lies strictly between the
    // two ends, so it needs no tolerance.
    for (;;) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi)
            break;
        (f(mid) > 0 ? hi : lo) = mid;
    }
    return std::fabs(f(lo)) < std::fabs(f(hi)) ? lo : hi;
}

// Roots of q^2 + t q + c. A real pair is stored larger root first, a complex pair with the
// positive imaginary part first: t = 2, c = 5 gives e = -16 and the roots -1 + 2i and -1 - 2i.
static void QuadraticRoots(double t, double c, PlaneValue* p1, PlaneValue* p2)
{
    const double e = t * t - 4 * c;
    if (e >= 0) {
        *p1 = {(-t + std::sqrt(e)) / 2, 0};
        *p2 = {(-t - std::sqrt(e)) / 2, 0};
    } else {
        *p1 = {-t / 2, std::sqrt(-e) / 2};
        *p2 = {-t / 2, -std::sqrt(-e) / 2};
    }
}

void DesignClosedLoop()
{
    // PID zeros: roots of Kd s^2 + Kp s + Ki.
    if (Kd > 0) {
        const double e = Kp * Kp - 4 * Ki * Kd;
        if (e >= 0) {
            PidZeros[0] = {(std::sqrt(e) - Kp) / (2 * Kd), 0};
            PidZeros[1] = {(-Kp - std::sqrt(e)) / (2 * Kd), 0};
        } else {
            PidZeros[0] = {-Kp / (2 * Kd), std::sqrt(-e) / (2 * Kd)};
            PidZeros[1] = {-Kp / (2 * Kd), -std::sqrt(-e) / (2 * Kd)};
        }
        PidZeroCount = 2;
    } else {
        // Without Kd the numerator is Kp s + Ki, with a single zero. The division relies on Kp
        // being above zero, which the lowest Kp bar position, 1, ensures.
        PidZeros[0] = {-Ki / Kp, 0};
        PidZeroCount = 1;
    }

    const double fs = LoopFs, fs2 = fs * fs;
    double* N = ClosedLoopCoefficients;
    double* D = ClosedLoopCoefficients + 4;
    // Closing the loop around 1 / (Tau s + 1) gives (Kd s^2 + Kp s + Ki) / ((Tau + Kd) s^2 + (1 +
    // Kp) s + Ki). N and D are its bilinear transform.
    if (PlantOrder == 1) {
        const double tk = Tau + Kd;
        N[0] = 4 * Kd * fs2 + 2 * Kp * fs + Ki;
        N[1] = 2 * Ki - 8 * Kd * fs2;
        N[2] = 4 * Kd * fs2 - 2 * Kp * fs + Ki;
        // The unused third-order terms are zeroed, so the filter can run one formula for both
        // plant orders and no value remains from a second-order plant.
        N[3] = 0;
        D[0] = 4 * tk * fs2 + 2 * (1 + Kp) * fs + Ki;
        D[1] = 2 * Ki - 8 * tk * fs2;
        D[2] = 4 * tk * fs2 - 2 * (1 + Kp) * fs + Ki;
        D[3] = 0;
        if (Ki > 0) {
            const double e = (1 + Kp) * (1 + Kp) - 4 * Ki * tk, h = 2 * tk;
            if (e >= 0) {
                ClosedLoopPoles[0] = {(std::sqrt(e) - (1 + Kp)) / h, 0};
                ClosedLoopPoles[1] = {(-(1 + Kp) - std::sqrt(e)) / h, 0};
            } else {
                ClosedLoopPoles[0] = {-(1 + Kp) / h, std::sqrt(-e) / h};
                ClosedLoopPoles[1] = {-(1 + Kp) / h, -std::sqrt(-e) / h};
            }
        } else {
            // With Ki = 0 the denominator loses its constant term and has a root at 0, matching
            // the PID zero at 0. For Tau = 0.1, Kp = 1, Kd = 0 the other pole is -2 / 0.1 = -20.
            ClosedLoopPoles[0] = {0, 0};
            ClosedLoopPoles[1] = {-(1 + Kp) / tk, 0};
        }
        ClosedLoopPoleCount = 2;
        return;
    }

    const double fs3 = fs2 * fs;
    // The second-order plant raises the denominator to s^3 / Wn^2 + (2 Zeta / Wn + Kd) s^2 + (1 +
    // Kp) s + Ki; k3, k2 and k1 are its coefficients. Multiplying through by (1 + z^-1)^3 produces
    // the sign patterns and the factors of 3 below.
    const double k3 = 1 / (Wn * Wn), k2 = 2 * Zeta / Wn + Kd, k1 = 1 + Kp;
    N[0] = 4 * Kd * fs2 + 2 * Kp * fs + Ki;
    N[1] = -4 * Kd * fs2 + 2 * Kp * fs + 3 * Ki;
    N[2] = -4 * Kd * fs2 - 2 * Kp * fs + 3 * Ki;
    N[3] = 4 * Kd * fs2 - 2 * Kp * fs + Ki;
    D[0] = 8 * k3 * fs3 + 4 * k2 * fs2 + 2 * k1 * fs + Ki;
    D[1] = -24 * k3 * fs3 - 4 * k2 * fs2 + 2 * k1 * fs + 3 * Ki;
    D[2] = 24 * k3 * fs3 - 4 * k2 * fs2 - 2 * k1 * fs + 3 * Ki;
    D[3] = -8 * k3 * fs3 + 4 * k2 * fs2 - 2 * k1 * fs + Ki;

    // The same denominator multiplied by Wn^2, so that s^3 has coefficient 1 as CubicRealRoot
    // expects.
    const double a2 = Wn * Wn * Kd + 2 * Zeta * Wn, a1 = (1 + Kp) * Wn * Wn, a0 = Ki * Wn * Wn;
    double t, c;
    if (Ki != 0) {
        const double s = CubicRealRoot(a2, a1, a0);
        ClosedLoopPoles[0] = {s, 0};
        // Dividing the cubic by its real root leaves q^2 + t q + c. For a2 = 4, a0 = 100 and s =
        // -0.5044, t is 3.4956 and c is about 198.24.
        t = s + a2;
        // The remaining quadratic q^2 + t q + c has c = a1 + s t; when the
        // real root is large that sum cancels, so c comes from the product
        // of the roots instead (s c = -a0), which keeps the precision of s.
        c = -a0 / s;
    } else {
        ClosedLoopPoles[0] = {0, 0};
        t = a2;
        c = a1;
    }
    QuadraticRoots(t, c, &ClosedLoopPoles[1], &ClosedLoopPoles[2]);
    ClosedLoopPoleCount = 3;
}

void PlantResponse()
{
    for (int j = 0; j < ResponsePoints; ++j) {
        const double w = 2 * 3.141592653 * LogFrequencyGrid(j);
        if (PlantOrder == 1) {
            const double p = 1 / Tau;
            PlantGainDb[j] = 20 * std::log10(p / std::sqrt(w * w + p * p));
            PlantPhase[j] = std::atan2(-w, p);
        } else {
            const double d = w * w - Wn * Wn, q = 2 * Zeta * Wn * w;
            PlantGainDb[j] = 20 * std::log10(Wn * Wn / std::sqrt(q * q + d * d));
            // Subtracting from -pi keeps the curve continuous: it runs from 0 at low frequency
            // through -pi/2 at w = Wn towards -pi, with no jump where d changes sign.
            PlantPhase[j] = -3.141592653 - std::atan2(-q, d);
        }
    }
}

void ClosedLoopResponse()
{
    for (int j = 0; j < ResponsePoints; ++j) {
        const double w = 2 * 3.141592653 * LogFrequencyGrid(j);
        // Numerator u and denominator v of the closed loop at s = jw, both already multiplied by
        // s, so Ki causes no division by w.
        const double ure = Ki - Kd * w * w, uim = Kp * w;
        double vre, vim;
        if (PlantOrder == 1) {
            vre = Ki - (Tau + Kd) * w * w;
            vim = (1 + Kp) * w;
        } else {
            const double k2 = 2 * Zeta / Wn + Kd;
            vre = Ki - k2 * w * w;
            vim = (1 + Kp - w * w / (Wn * Wn)) * w;
        }
        // u times the conjugate of v. Dividing by |v|^2 gives the response; the phase needs no
        // such division, since a positive factor leaves the angle alone. Unlike the plant's, this
        // phase wraps at plus or minus pi.
        const double mre = ure * vre + uim * vim, mim = uim * vre - ure * vim;
        ClosedLoopGainDb[j] = 20 * std::log10(std::hypot(mre, mim) / (vre * vre + vim * vim));
        ClosedLoopPhase[j] = std::atan2(mim, mre);
    }
}

void ClearTraces()
{
    std::memset(InputTrace, 0, sizeof InputTrace);
    std::memset(PlantTrace, 0, sizeof PlantTrace);
    std::memset(ClosedLoopTrace, 0, sizeof ClosedLoopTrace);
    std::memset(OutputTrace, 0, sizeof OutputTrace);
    // The filter history has to go with the traces, or outputs made with earlier coefficients
    // would feed the new ones. The sample counter and generator phase carry on.
    X1 = X2 = X3 = Yp1 = Yp2 = Yc1 = Yc2 = Yc3 = 0;
}

// Changes the three gains only; the caller still has to run DesignClosedLoop and
// ClosedLoopResponse. Position 25 of the first bar gives Kp = 2.5.
void GainsFromPositions()
{
    Kp = GainPositions[0] * 100.0 / 1000.0;
    Ki = GainPositions[1] * 200.0 / 2000.0;
    Kd = GainPositions[2] * 20.0 / 200.0;
}

void SetSweep(int index)
{
    SweepIndex = index;
    // Each step halves the trace, from 4096 samples at index 0 to 128 at index 5. The length stays
    // a multiple of the eight samples in a tick.
    SweepLength = TraceLength >> std::clamp(index, 0, 5);
}

// Folds a running sample number into the part of the trace in use. With the counter at 0 the
// filter asks for -8 .. -1, so negative arguments have to be handled too.
static int TracePosition(int64_t i)
{
    return static_cast<int>(Mod(i, SweepLength));
}

void FunctionGenerator()
{
    const int64_t n = LoopSampleCounter;
    if (Waveform == 3) {
        // Spreads a level change over one tick to avoid a jump: going from 0 to 0.8 writes 0, 0.1
        // .. 0.7, and the next tick starts at 0.8.
        const double d = (ManualLevel - PreviousLevel) * 0.125;
        for (int j = 0; j < LoopSamplesPerTick; ++j)
            InputTrace[TracePosition(n + j)] = PreviousLevel + j * d;
        PreviousLevel = ManualLevel;
        return;
    }
    const double f = Frequency;
    // Recovers the sample number at the current frequency, so the wave goes on at the same angle
    // when f changes. After one tick at 1 Hz k0 is 8; switching to 2 Hz makes it 4, and 4 samples
    // at 2 Hz span the same angle. The square wave then drops any fraction of a sample.
    double k0 = GeneratorPhase / f * 0.5 / 3.141592653;
    if (Waveform == 0)
        k0 = std::trunc(k0);
    for (int j = 0; j < LoopSamplesPerTick; ++j) {
        const double theta = (k0 + j) * 0.0009765625 * (f * 6.283185306);
        double x;
        switch (Waveform) {
        case 0: x = std::sin(theta) > 0 ? 1.0 : -1.0; break;
        // asin(cos) is a straight-sided wave between -pi/2 and pi/2, so the triangle swings
        // between about -0.785 and 0.785, not -1 and 1.
        case 1: x = 0.5 * std::asin(std::cos(theta)); break;
        default: x = std::sin(theta); break;
        }
        InputTrace[TracePosition(n + j)] = x;
    }
    GeneratorPhase = (8 + k0) * f * 2 * 3.141592653;
}

// Runs both filters on the block written one tick ago, whatever the loop state, and FeedbackOn
// only picks which result becomes the output. The newest eight input samples therefore have no
// outputs until the next tick.
static void FilterPreviousTick()
{
    const BiquadCoefficients& c = PlantCoefficients;
    const double* N = ClosedLoopCoefficients;
    const double* D = ClosedLoopCoefficients + 4;
    for (int k = 0; k < LoopSamplesPerTick; ++k) {
        const int pos = TracePosition(LoopSampleCounter - 8 + k);
        const double u = InputTrace[pos];
        double yp;
        if (PlantOrder == 1)
            yp = (c.b0 * u + c.b1 * X1 - c.a1 * Yp1) / c.a0;
        else
            yp = (c.b0 * u + c.b1 * X1 + c.b2 * X2 - c.a1 * Yp1 - c.a2 * Yp2) / c.a0;
        const double yc = (N[0] * u + N[1] * X1 + N[2] * X2 + N[3] * X3 - D[1] * Yc1 - D[2] * Yc2 - D[3] * Yc3) / D[0];
        PlantTrace[pos] = yp;
        ClosedLoopTrace[pos] = yc;
        OutputTrace[pos] = FeedbackOn ? yc : yp;
        // Shift the history only after both outputs are computed, oldest value first, because the
        // two filters share the inputs X1 .. X3.
        X3 = X2;
        X2 = X1;
        X1 = u;
        Yp2 = Yp1;
        Yp1 = yp;
        Yc3 = Yc2;
        Yc2 = Yc1;
        Yc1 = yc;
    }
}

void LoopModelTick()
{
    FunctionGenerator();
    FilterPreviousTick();
    if (HWND scope = ChildWindow(4))
        InvalidateRect(scope, nullptr, FALSE);
    // Both calls above take the counter as the start of the new block. Advancing it before the
    // filter would make it read the block just written.
    LoopSampleCounter += LoopSamplesPerTick;
}
