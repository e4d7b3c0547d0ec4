// The reflex loop: muscle parameters, force-length curves, the equilibrium
// searches that give the moment-angle tables, the angle solve, spindles and
// tendon organs, the firing rasters and the kinetics strips.
#include <algorithm>
#include <cmath>

#include "panel.h"
#include "reflexarc.h"
#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"

// ------------------------------------------------------------------ settings and tables
int GammaBasePosition = 1, CoactivationPosition = 1;
int GainPosition[6] = {1, 1, 1, 1, 1, 1};
int ExtensorType = 1, ExtensorFibrosis = 1, FlexorType = 1, FlexorFibrosis = 1;
int LoadPosition = 1;
int DriveExtensorPosition = 1, DriveFlexorPosition = 1;
int EmgSetting, LoadAppliedSetting, CoContractionSetting, EmgGainPosition, SweepIndex, ResolutionSetting;

const int SweepTable[4] = {2048, 1024, 512, 256};
const double GammaTable[8] = {0, 0.1, 0.2, 0.5, 1.0, 1.5, 2.0, 2.5};
const int EmgGainTable[4] = {8, 4, 2, 1};

double GammaBase, GammaCoactivation;
double ReflexGain[6];
double LoadSlider, DriveExtensor, DriveFlexor;
bool LoadApplied, CoContraction;
int SweepSamples = 2048;
int ResolutionDivisor = 64;
int SamplesPerTick = 2048 / 64;
int CursorSample;
bool EmgOn;
int EmgGain = 8;

// ------------------------------------------------------------------ state
double JointAngle;
int AngleIndex;
double ReflexDelay[6][DelayLength];
double ExternalForce, FilteredForce;
double AlphaFiltered[2], AlphaRaw[2], DriveClamped[2], SpindleStatic[2];
MuscleParameters Muscle[2];
ParabolaCoefficients MuscleParabola[2];
int TendonDrawLength[2];
MuscleCurves Curves[2];
MomentAngleTable Moments[2];
OperatingPointValues OperatingPoint[2];
double JointLoad;
double ForceBlock[MaxBlock], AngleBlock[MaxBlock], ExtensorFibreBlock[MaxBlock], FlexorFibreBlock[MaxBlock];

FiringRaster Rasters[RasterCount];
POINT RasterPoints[RasterCount][MaxSweep];
Ar4State EmgShaper[2];
int RasterBaseline[RasterCount];
int RasterSpacing;

POINT MomentPoints[2][TablePoints];
POINT FibrePoints[2][MaxSweep];
POINT AnglePoints[MaxSweep], ForcePoints[MaxSweep];
KineticsGeometry Kinetics;

namespace {

const double Pi = 3.141592653;
const double TypeA[3] = {1.2, 1.0, 0.8};
const double TypeB[3] = {0.8, 1.0, 1.2};
const double FibrosisC[3] = {1.0, 1.05, 1.1};
const double FibrosisD[3] = {1.0, 0.9, 0.8};

// The searches take 0.01 mm steps; normal use needs some 6000 per call.
const int64_t SearchStepBudget = 1000000;

BiquadState ForceFilter, AngleFilter, SpindleVelocityFilter[2];
double AlphaOutput[2][3];   // the alpha filters' outputs: newest, one and two ticks back

int Clamp3(int v) { return std::clamp(v, 0, 2); }

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// The moment, tendon term and fibre length of angle i once the search has
// found the muscle's length x (F, t and e belong to it).
void StoreEquilibrium(MomentAngleTable& out, int i, double x, double F, double t, double e, double loadTerm)
{
    const double cosGamma = std::clamp((6.0 / e + e / 6.0 - 4356.0 / (6.0 * e)) * 0.5, -1.0, 1.0);
    const double sinGamma = std::sin(std::acos(cosGamma));
    double M = sinGamma * F * 6.0;
    if (loadTerm != 0)
        M = std::fabs(loadTerm) * 66.0 * sinGamma + M;
    // A search that met a value that is not a number leaves a zero entry.
    out.moment[i] = Finite(M);
    out.tendon[i] = Finite(t);
    out.fibre[i] = Finite(x);
}

// Each strip moves n points to the left.
void ScrollStrip(POINT* points, int S, int n)
{
    for (int i = 0; i + n < S; ++i)
        points[i].y = points[i + n].y;
}

void Rasterise(int n)
{
    const int S = SweepSamples;
    const double rates[RasterCount] = {
        DriveClamped[Extensor], ReflexDelay[LineIaE][0], ReflexDelay[LineIbE][0], AlphaRaw[Extensor],
        DriveClamped[Flexor],   ReflexDelay[LineIaF][0], ReflexDelay[LineIbF][0], 2.0 * AlphaRaw[Flexor]};
    for (int ch = 0; ch < RasterCount; ++ch) {
        FiringRaster& r = Rasters[ch];
        if (rates[ch] != r.previousRate)
            r.counter = RescaledCounter(r.counter, r.previousRate, rates[ch]);
        r.previousRate = rates[ch];
        ScrollStrip(RasterPoints[ch], S, n);
    }
    const int half = RasterSpacing / 2;
    for (int m = 0; m < n; ++m) {
        for (int ch = 0; ch < RasterCount; ++ch) {
            FiringRaster& r = Rasters[ch];
            const int64_t sample = r.counter * n + m;
            const double factor = S * 0.01 * rates[ch] * 6.283185306;
            const double v = std::sin(static_cast<double>(sample) * factor / S);
            const bool spike = v > 0 && r.previousSine < 0;
            r.previousSine = v;
            const int base = RasterBaseline[ch];
            int y;
            if (ch % 4 != 3)
                y = spike ? base - half : base;
            else if (!EmgOn)
                y = spike ? base - half : base - 1;
            else {
                const int side = ch / 4;
                const double R = SmallIntRandom();
                const double e = EmgGain * ((R / 32767.0 - 0.5) * AlphaRaw[side]) * 0.5;
                const double u = Ar4Shaper(EmgShaper[side], e);
                y = base - PixelFromDouble(RasterSpacing * u);
            }
            RasterPoints[ch][S - n + m].y = y;
        }
    }
}

void FillKinetics(int n)
{
    const KineticsGeometry& g = Kinetics;
    const int S = SweepSamples;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < TablePoints; ++i) {
            MomentPoints[side][i].x = g.xL + g.w3 - PixelFromDouble(Moments[side].moment[i] * g.w3 / 10);
            MomentPoints[side][i].y = g.yTop - PixelFromDouble(TableAngle(i) * g.h3 / Pi);
        }
    ScrollStrip(FibrePoints[Extensor], S, n);
    ScrollStrip(FibrePoints[Flexor], S, n);
    ScrollStrip(AnglePoints, S, n);
    ScrollStrip(ForcePoints, S, n);
    for (int m = 0; m < n; ++m) {
        const int i = S - n + m;
        FibrePoints[Extensor][i].y = g.yBot - PixelFromDouble(g.h3 * ExtensorFibreBlock[m] / 50);
        FibrePoints[Flexor][i].y = g.yBot - PixelFromDouble(g.h3 * FlexorFibreBlock[m] / 50);
        AnglePoints[i].y = g.yTop - PixelFromDouble(g.h3 * AngleBlock[m]);
        ForcePoints[i].y = g.yBot - g.h3 / 2 - PixelFromDouble(g.h3 * 0.5 * ForceBlock[m] / 0.02);
    }
}

// The spindle of one muscle: the static value from the fibre length, its
// rate of change (a fifth as strong while shortening), Ia into the line.
void Spindle(int side, const BiquadCoefficients& lowPass1Hz, double dt)
{
    const double Lf = Moments[side].fibre[AngleIndex];
    const double c = DriveClamped[side];
    const double s = std::exp(((GammaCoactivation * c + GammaBase) * 0.8 + 1) * Lf / 20 - 6);
    double v = (s - SpindleStatic[side]) / dt;
    if (!(s > SpindleStatic[side]))
        v *= 0.2;
    const double Ia = 10 * s + 20 * BiquadStep(lowPass1Hz, SpindleVelocityFilter[side], v);
    ReflexDelay[side == Extensor ? LineIaE : LineIaF][0] = Ia;
    SpindleStatic[side] = s;
}

double GolgiOf(int side)
{
    return std::exp(Moments[side].tendon[AngleIndex] * 1.625 / Muscle[side].k - 6.625);
}

// aE or aF, and its 10 Hz filter whose past inputs are the delay line's
// elements 1 and 2.
void Alpha(int side, double sum, const BiquadCoefficients& lowPass10Hz)
{
    const double a = std::max(0.0, sum);
    double* line = ReflexDelay[side == Extensor ? LineAlphaE : LineAlphaF];
    line[0] = a;
    AlphaRaw[side] = a;
    double* y = AlphaOutput[side];
    const BiquadCoefficients& b = lowPass10Hz;
    y[0] = (b.b0 * a + b.b1 * line[1] + b.b2 * line[2] - b.a1 * y[1] - b.a2 * y[2]) / b.a0;
    AlphaFiltered[side] = y[0];
}

}  // namespace

double TableAngle(int i) { return i * Pi * 0.00390625; }

MuscleParameters ParametersOf(int type, int fibrosis)
{
    const int t = Clamp3(type), f = Clamp3(fibrosis);
    MuscleParameters m;
    m.k = 8 * TypeA[t];
    m.L0 = 48 * TypeB[t];
    m.p = 0.38 * FibrosisC[f];
    m.q = 10 * TypeB[t] * FibrosisD[f];
    return m;
}

double MuscleForceAt(const MuscleParameters& m, const ParabolaCoefficients& a, double x)
{
    return std::exp(m.p * m.p * 6.5 * x / m.q - 6.625) + std::max(0.0, a.c * x * x + a.b * x + a.a);
}

double TendonTermOf(const MuscleParameters& m, double F) { return 4 * (std::log(F) + 6.625) * m.k / 6.5; }

void FillMuscleCurves(const MuscleParameters& m, const ParabolaCoefficients& a, MuscleCurves& out)
{
    for (int j = 0; j < TablePoints; ++j) {
        const double x = j * 80 * 0.00390625;
        out.passive[j] = std::exp(m.p * m.p * 6.5 * x / m.q - 6.625);
        out.active[j] = std::max(0.0, a.c * x * x + a.b * x + a.a);
        out.total[j] = out.active[j] + out.passive[j];
        out.tendon[j] = std::exp(x * 1.625 / m.k - 6.625);
    }
}

// The fibre length grows with the angle: the search for each angle starts
// where the previous one ended, lengthening until fibre and tendon fill the
// path. It also stops at a value that is not a number, or when the call has
// used its step budget.
void FlexorMomentTable(const MuscleParameters& m, const ParabolaCoefficients& a, double P, MomentAngleTable& out)
{
    double x = 0;
    int64_t steps = 0;
    for (int i = 0; i < TablePoints; ++i) {
        const double Lmt = std::sqrt(4392 - 792 * std::cos(TableAngle(i)));
        double F, t, e;
        do {
            F = MuscleForceAt(m, a, x);
            t = TendonTermOf(m, F);
            e = x + t;
            x = x + 0.01;
            ++steps;
        } while (std::isfinite(e) && e < Lmt && steps < SearchStepBudget);
        x = x - 0.01;
        StoreEquilibrium(out, i, x, F, t, e, P < 0 ? P : 0.0);
    }
}

// The same from 80 mm downwards over the extensor's path (π - θ).
void ExtensorMomentTable(const MuscleParameters& m, const ParabolaCoefficients& a, double P, MomentAngleTable& out)
{
    double x = 80;
    int64_t steps = 0;
    for (int i = 0; i < TablePoints; ++i) {
        const double Lmt = std::sqrt(4392 - 792 * std::cos(Pi - TableAngle(i)));
        double F, t, e;
        do {
            F = MuscleForceAt(m, a, x);
            t = TendonTermOf(m, F);
            e = x + t;
            x = x - 0.01;
            ++steps;
        } while (std::isfinite(e) && e > Lmt && steps < SearchStepBudget);
        x = x + 0.01;
        StoreEquilibrium(out, i, x, F, t, e, P > 0 ? P : 0.0);
    }
}

int SolveAngleIndex(const double* ME, const double* MF)
{
    double maxE = -1, maxF = -1;
    int chosen = -1;
    for (int k = 3; k <= 252; ++k) {
        maxE = std::max(maxE, ME[k]);
        maxF = std::max(maxF, MF[k]);
        const double dAhead = ME[k + 3] - MF[k + 3];
        if (dAhead == 0)
            continue;
        const double Y = (k - 3) - 6 * (ME[k - 3] - MF[k - 3]) / dAhead;
        if (Y >= k - 3 && Y <= k + 3 && (chosen < 0 || std::abs(k - 128) < std::abs(chosen - 128)))
            chosen = k;
    }
    if (chosen < 0)
        return maxF > maxE ? 3 : 253;
    if (chosen <= 128 && maxE * 0.8 > maxF)
        return 253;
    if (chosen > 128 && maxF * 0.8 > maxE)
        return 3;
    return chosen;
}

int64_t RescaledCounter(int64_t counter, double previousRate, double rate)
{
    if (rate == 0)
        return counter;
    const double c = (static_cast<double>(counter) + 1) * previousRate / rate;
    // A counter that would leave the range restarts the train's phase.
    if (!std::isfinite(c) || std::fabs(c) > 2147483648.0 / 128 - 1)
        return 0;
    return static_cast<int64_t>(c);
}

void ReflexTick()
{
    const int S = std::clamp(SweepSamples, 1, MaxSweep);
    const int n = std::clamp(SamplesPerTick, 1, std::min(MaxBlock, S));
    const double dt = n * 0.00390625;

    // 1. The external force: the device's, or the load bar's.
    const double Fx = HapticPortOpen ? HapticExchange() : LoadSlider;
    ExternalForce = Fx;
    if (LoadReadout)
        SetReadout(LoadReadout, "%5.3f", Fx);
    const double angleOfDevice = JointAngle;

    // 2. Filtered force and angle.
    const BiquadCoefficients lowPass10Hz = BesselSectionLowPass(dt * 62.83185306);
    const BiquadCoefficients lowPass1Hz = BesselSectionLowPass(dt * 6.283185306);
    FilteredForce = BiquadStep(lowPass10Hz, ForceFilter, Fx);
    const double angle = BiquadStep(lowPass10Hz, AngleFilter, JointAngle / Pi);

    // 3. The tick's display blocks, with the fibre lengths of the last solve.
    for (int m = 0; m < n; ++m) {
        ForceBlock[m] = FilteredForce * 0.02;
        AngleBlock[m] = angle;
        ExtensorFibreBlock[m] = Moments[Extensor].fibre[AngleIndex];
        FlexorFibreBlock[m] = Moments[Flexor].fibre[AngleIndex];
    }

    // 4. Raster counters.
    for (FiringRaster& r : Rasters)
        ++r.counter;

    // 5. Muscle parameters.
    const int types[2] = {Clamp3(ExtensorType), Clamp3(FlexorType)};
    Muscle[Extensor] = ParametersOf(types[0], ExtensorFibrosis);
    Muscle[Flexor] = ParametersOf(types[1], FlexorFibrosis);
    for (int side = 0; side < 2; ++side)
        TendonDrawLength[side] =
            static_cast<int>(SatTrunc(TypeA[types[side]] * Moments[side].tendon[AngleIndex], -1000000, 1000000));

    // 6. Delay lines and the alpha filters' output histories age by one tick.
    for (auto& line : ReflexDelay)
        for (int j = DelayLength - 1; j >= 1; --j)
            line[j] = line[j - 1];
    for (auto& y : AlphaOutput) {
        y[2] = y[1];
        y[1] = y[0];
    }

    // 7. CNS drives.
    DriveClamped[Extensor] = std::clamp(DriveExtensor, 0.0, 1.0);
    DriveClamped[Flexor] = std::clamp(DriveFlexor, 0.0, 1.0);

    // 8. Alpha drives, from the feedback written three ticks ago.
    const double(&D)[6][DelayLength] = ReflexDelay;
    const double* g = ReflexGain;
    Alpha(Extensor,
          D[LineIaE][3] * g[GainExtSpindle] + DriveClamped[Extensor] - D[LineIbE][3] * g[GainExtGolgi] -
              D[LineIaF][3] * g[GainExtReciprocal],
          lowPass10Hz);
    Alpha(Flexor,
          D[LineIaF][3] * g[GainFlxSpindle] + DriveClamped[Flexor] - D[LineIbF][3] * g[GainFlxGolgi] -
              D[LineIaE][3] * g[GainFlxReciprocal],
          lowPass10Hz);

    // 9. - 11. Load, active parabolas, curves and moment tables.
    JointLoad = LoadApplied ? FilteredForce * 0.02 : 0.0;
    for (int side = 0; side < 2; ++side)
        MuscleParabola[side] = ActiveForceParabola(AlphaFiltered[side], Muscle[side].L0);
    FillMuscleCurves(Muscle[Flexor], MuscleParabola[Flexor], Curves[Flexor]);
    FlexorMomentTable(Muscle[Flexor], MuscleParabola[Flexor], JointLoad, Moments[Flexor]);
    FillMuscleCurves(Muscle[Extensor], MuscleParabola[Extensor], Curves[Extensor]);
    ExtensorMomentTable(Muscle[Extensor], MuscleParabola[Extensor], JointLoad, Moments[Extensor]);

    // 12. The joint settles where the moments balance; the device's test
    // modes hold the angle they set.
    AngleIndex = SolveAngleIndex(Moments[Extensor].moment, Moments[Flexor].moment);
    JointAngle = std::clamp(AngleIndex * 0.00390625 * Pi, 0.14, 3.0);
    if (HapticPortOpen && (HapticMode == 1 || HapticMode == 2))
        JointAngle = angleOfDevice;

    // 13. Spindles, 14. tendon organs (the extensor's also one tick early).
    Spindle(Flexor, lowPass1Hz, dt);
    Spindle(Extensor, lowPass1Hz, dt);
    ReflexDelay[LineIbF][0] = GolgiOf(Flexor);
    ReflexDelay[LineIbE][0] = GolgiOf(Extensor);
    ReflexDelay[LineIbE][1] = ReflexDelay[LineIbE][0];

    // 15. - 17. Rasters, kinetics strips, operating points.
    Rasterise(n);
    FillKinetics(n);
    for (int side = 0; side < 2; ++side) {
        OperatingPoint[side].fibre = Moments[side].fibre[AngleIndex];
        OperatingPoint[side].tendon = Moments[side].tendon[AngleIndex];
    }
}
