// The linear filters model: test signals with noise, the filter designed
// afresh on every tick, its responses and poles, and the input and output
// rings of the strip chart.
#include "lineartune.h"

#include <cmath>

#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

// Turns the settings below into signals, one block of 32 samples per tick. The panels write
// settings and derived values such as TimeConstant; FilterModelStep then makes noise, mixes it
// into InputRing, designs the filter and writes OutputRing. The design also leaves the poles,
// gain, phase and impulse tables that the plots draw. Input and output share ring slots derived
// from TickCount, so the tick count must stay put during a step.
int FilterOrder = 1;
int FilterType = 0;
int SignalKind = 0;
int NoiseKind = 0;
int CutoffPosition = 0;
int DampingPosition = 0;
int NaturalPosition = 0;
int SinePosition = 0;

// Counts samples across ticks and signal kinds, so switching the signal continues from the current
// count.
int64_t SampleCounter = 0;
int64_t MainsCounter = 0;
double SineFrequency = 0;
double NoiseBlock[SamplesPerTick];
double InputRing[RingLength], OutputRing[RingLength];
double TimeConstant = 0;
double DampingRatio = 0;
double NaturalFrequency = 0;
double NaturalFrequencyHz = 0;
// No design yet: every coefficient 0.
BiquadCoefficients FirstOrderCoefficients = {0, 0, 0, 0, 0, 0};
BiquadCoefficients SecondOrderCoefficients = {0, 0, 0, 0, 0, 0};
BiquadState FilterState;
double ImpulseTable[TableLength];
double ImpulseNorm = 0;
double GainTable[TableLength], PhaseTable[TableLength];
int PoleCount = 0;
double PoleRe[2], PoleIm[2];

// The bar runs over four decades of cutoff: position 50 gives 10^0 = 1 Hz, so τ = 0.159 s, and
// position 100 gives 100 Hz.
double TimeConstantFor(int position)
{
    return 1.0 / (std::pow(10.0, position / 100.0 * 4 - 2) * 6.283185306);
}

// Position 100 gives a damping of 1. Position 0 would give none at all, so it is raised to 0.01,
// the value of position 1.
double DampingFor(int position)
{
    const double zeta = position / 150.0 * 1.5;
    return zeta == 0 ? 0.01 : zeta;
}

double NaturalHzFor(int position)
{
    return std::pow(10.0, position / 250.0 * 4 - 2);
}

double SineFrequencyFor(int position)
{
    return position / 100.0 * 64;
}

void SetTimeConstant(int position)
{
    TimeConstant = TimeConstantFor(position);
}

void SetDamping(int position)
{
    DampingRatio = DampingFor(position);
}

// Keeps both units in step: the readout shows hertz, while the design and the band-stop zeros use
// rad/s.
void SetNaturalFrequency(int position)
{
    NaturalFrequencyHz = NaturalHzFor(position);
    NaturalFrequency = NaturalFrequencyHz * 2 * 3.141592653;
}

// Fills the table on the first call only. Design reads TableLength points from it, so
// LogGridPoints must not be smaller.
static const double* Grid()
{
    static double grid[LogGridPoints];
    static bool made = false;
    if (!made) {
        for (int j = 0; j < LogGridPoints; ++j)
            grid[j] = LogFrequencyGrid(j);
        made = true;
    }
    return grid;
}

static bool Finite(const BiquadState& s)
{
    return std::isfinite(s.x1) && std::isfinite(s.x2) && std::isfinite(s.y1) && std::isfinite(s.y2);
}

double SafeFilterStep(const BiquadCoefficients& c, BiquadState& s, double x)
{
    // A section without a denominator (no design made yet) is not run.
    if (!(c.a0 != 0) || !std::isfinite(c.a0))
        return 0;
    if (!Finite(s))
        s = BiquadState{};
    const double y = BiquadStep(c, s, x);
    // The section feeds its past outputs back, so one NaN or infinity would spoil every later
    // sample. Clearing the state lets the next sample start afresh.
    if (!std::isfinite(y) || !Finite(s)) {
        s = BiquadState{};
        return 0;
    }
    return y;
}

static void MakeNoise()
{
    switch (NoiseKind) {
    case 0:
        for (double& n : NoiseBlock)
            n = 0;
        break;
    // The counter runs on from tick to tick, so the hum has no jump at block borders.
    case 1:
        for (double& n : NoiseBlock) {
            ++MainsCounter;
            n = MainsHum(MainsCounter, 0.2, 256.0);
        }
        break;
    // Centres the draw on zero: 0.75 becomes 0.1.
    case 2:
        for (double& n : NoiseBlock)
            n = (UniformSource() - 0.5) * 0.4;
        break;
    default:
        break;   // the block keeps its previous contents
    }
}

// The ring holds 32 ticks. Tick 33 with k = 5 gives 1061, which wraps to slot 37.
static int64_t Slot(int k)
{
    return Mod(SamplesPerTick * TickCount + k, RingLength);
}

static void MakeInput()
{
    const int64_t e = SampleCounter;
    switch (SignalKind) {
    case 0:
        for (int k = 0; k < SamplesPerTick; ++k)
            InputRing[Slot(k)] = EcgBeat256[Mod(e + k + 1, 256)] * 0.25 + NoiseBlock[k];
        SampleCounter = e + SamplesPerTick;
        break;
    // Shifts and scales the table: an entry of -60 becomes 0 and one of 50 becomes 1.
    case 1:
        for (int k = 0; k < SamplesPerTick; ++k)
            InputRing[Slot(k)] = (AorticBeat256[Mod(e + k + 1, 256)] + 60) / 110 + NoiseBlock[k];
        SampleCounter = e + SamplesPerTick;
        break;
    case 2:
        for (int k = 0; k < SamplesPerTick; ++k)
            InputRing[Slot(k)] = SlowFastWave256[Mod(e + k + 1, 256)] + NoiseBlock[k];
        SampleCounter = e + SamplesPerTick;
        break;
    case 3:
        for (int k = 0; k < SamplesPerTick; ++k) {
            ++SampleCounter;
            InputRing[Slot(k)] =
                std::sin(SineFrequency * 6.283185306 * (static_cast<double>(SampleCounter) / 256)) / 1.1 +
                NoiseBlock[k];
        }
        break;
    default:
        break;
    }
}

// The design of this tick; returns the coefficients in use, or null when the
// order is not one the program knows.
static const BiquadCoefficients* Design()
{
    if (FilterOrder == 1) {
        const double tau = TimeConstant;
        PoleCount = 1;
        PoleRe[0] = -1.0 / tau;
        PoleIm[0] = 0;
        // Other types leave the coefficients and response tables as they were.
        if (FilterType == FormLowPass || FilterType == FormHighPass) {
            FirstOrderCoefficients = FirstOrderBilinear(FilterType, tau, 256.0, true);
            AnalogSecondOrderResponse(FilterType, tau, Grid(), TableLength, GainTable, PhaseTable, nullptr);
        }
        // The first-order low-pass response starts at 1/τ, so dividing by this puts its start at
        // +1.
        ImpulseNorm = 1.0 / tau;
        return &FirstOrderCoefficients;
    }
    if (FilterOrder == 2) {
        // The poles come from the denominator, which the four forms share, so the low-pass form
        // serves for all. The plot draws the zeros from FilterType.
        const double wn = NaturalFrequency, zeta = DampingRatio;
        // Above a damping of 1 the two poles are real.
        const PrototypePolesZeros pz = SecondOrderPolesZeros(FormLowPass, wn, zeta);
        PoleCount = 2;
        for (int i = 0; i < 2; ++i) {
            PoleRe[i] = pz.poleRe[i];
            PoleIm[i] = pz.poleIm[i];
        }
        if (FilterType >= FormLowPass && FilterType <= FormBandStop) {
            SecondOrderCoefficients = BilinearBiquad(FilterType, wn, zeta, 256.0);
            AnalogSecondOrderResponse(FilterType, wn, zeta, Grid(), TableLength, GainTable, PhaseTable, nullptr);
        }
        ImpulseNorm = wn;
        return &SecondOrderCoefficients;
    }
    return nullptr;
}

// The order matters: the input adds NoiseBlock, and the filter needs both the input and the
// design. FilterState is kept when the design changes, so the output runs on without a restart.
// With an unknown order the output and tables stay unchanged, but the plots are still redrawn.
void FilterModelStep()
{
    MakeNoise();
    MakeInput();
    if (const BiquadCoefficients* c = Design()) {
        if (c->a0 != 0 && std::isfinite(c->a0)) {
            SectionImpulseResponse(*c, 256.0, ImpulseTable);
        } else {
            for (double& h : ImpulseTable)
                h = 0;
        }
        for (int k = 0; k < SamplesPerTick; ++k) {
            const int64_t r = Slot(k);
            OutputRing[r] = SafeFilterStep(*c, FilterState, InputRing[r]);
        }
    }
    // "6.Input, Output Signals", "5.Frequency Response", "4.Pole-Zero plots",
    // "3.Impulse Response", in this order; the shell then counts the tick.
    for (int i = 5; i >= 2; --i)
        InvalidateChild(i);
}
