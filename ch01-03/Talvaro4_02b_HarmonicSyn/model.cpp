// The harmonic data, presets and synthesis of the Fourier series program.
#include "harmonicsyn.h"

#include <climits>
#include <cmath>

#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"

// Holds the 21 harmonics and turns them into samples. Bar positions and the amplitude and phase
// arrays describe the same state in two forms, and synthesis reads the arrays alone, so a changed
// position has no effect until it is converted. Presets work the other way: they write the arrays,
// and PositionsFromValues then derives the positions. Each SynthesisStep appends 16 samples per
// harmonic and their sum to the rings, taking the slot from TickCount, which it leaves for its
// caller to advance, and the time from SampleCounter, which it advances itself.
int MagnitudePosition[HarmonicCount];
int PhasePosition[HarmonicCount];
double Amplitude[HarmonicCount];
double Phase[HarmonicCount];
double SumRing[SynthRingLength];
double HarmonicRing[HarmonicCount][SynthRingLength];
int64_t SampleCounter;

// COLORREF stores blue in the high byte and red in the low one, so 0x0000FF at k = 1 is red.
// Colours repeat, for instance at k = 3 and k = 9, so a colour alone does not identify a harmonic.
const COLORREF HarmonicColour[HarmonicCount] = {
    0x000000, 0x0000FF, 0xFF6060, 0xD000D0, 0x60FF60, 0x606060, 0x8080FF,
    0xFF0000, 0x0088FF, 0xD000D0, 0xA0A0FF, 0x60FF60, 0x808080, 0x00BBBB,
    0xFF6060, 0x8CC8FF, 0x606060, 0x8CC8FF, 0x00BBBB, 0x808080, 0xAEC8FF,
};

static const double EcgA[HarmonicCount] = {
    5.0, 12.434, 10.775, 9.121, 8.77, 10.053, 12.066, 13.924, 15.069, 15.143, 14.021,
    11.911, 9.361, 7.112, 5.732, 5.121, 4.701, 4.115, 3.3, 2.283, 1.129};
static const double EcgPhi[HarmonicCount] = {
    0.0, 0.912, 1.769, 2.513, 3.165, 3.902, 4.8, 5.799, 0.533, 1.593, 2.61,
    3.585, 4.489, 5.295, 6.029, 0.531, 1.459, 2.519, 3.67, 4.886, 6.261};
static const double BpA[HarmonicCount] = {
    8000.0, 4015.0, 2008.0, 1313.0, 623.4, 323.6, 492.8, 304.5, 129.2, 228.7, 189.0,
    70.5, 123.0, 136.6, 48.3, 72.6, 81.0, 59.3, 25.8, 49.2, 32.9};
static const double BpPhi[HarmonicCount] = {
    0.0, 3.169, 5.034, 0.709, 2.8, 3.843, 5.445, 1.378, 2.712, 4.061, 6.142,
    1.6, 2.7, 4.831, 0.453, 1.307, 3.522, 5.61, 5.73, 1.197, 4.0};
static const double SquareA[HarmonicCount] = {
    5.12, 5.093, 0.0, 1.698, 0.0, 1.019, 0.0, 0.7285, 0.0, 0.567, 0.0,
    0.4644, 0.0, 0.3934, 0.0, 0.3415, 0.0, 0.3018, 0.0, 0.2705, 0.0};
static const double SquarePhi[HarmonicCount] = {
    0.0, -0.01227, 0.0, 3.105, 0.0, -0.06136, 0.0, 3.056, 0.0, -0.1104, 0.0,
    3.007, 0.0, -0.1595, 0.0, 2.958, 0.0, -0.2086, 0.0, 2.908, 0.0};

// The quotient can reach 1.0 itself when the draw is 32767, so callers get a closed range.
static double RandomFraction()
{
    return static_cast<double>(SmallIntRandom()) / 32767.0;
}

// Leaves the bar positions alone; a caller that shows them must run PositionsFromValues
// afterwards.
void ApplyPreset(int preset)
{
    for (int k = 0; k < HarmonicCount; ++k) {
        switch (preset) {
        case PresetManual:
            Amplitude[k] = 0;
            Phase[k] = 0;
            break;
        case PresetEcg:
            Amplitude[k] = EcgA[k] / 20.0;
            Phase[k] = EcgPhi[k];
            break;
        case PresetBp:
            // The offset gives 8000 / 5000 = 1.6, above the bar's top, which becomes position -60.
            Amplitude[k] = BpA[k] / 5000.0;
            Phase[k] = BpPhi[k];
            break;
        case PresetSquare:
            Amplitude[k] = SquareA[k] / 5.12;
            Phase[k] = SquarePhi[k];
            break;
        case PresetRandom:
            // Drawn in the order a[0], phi[0], a[1], phi[1], ...
            Amplitude[k] = RandomFraction();
            Phase[k] = RandomFraction() * 6.283185306;
            break;
        case PresetWhiteNoise:
            Amplitude[k] = 0.5;
            Phase[k] = RandomFraction() * 6.283185306;
            break;
        case PresetSinc:
            Amplitude[k] = 0.5;
            Phase[k] = 0;
            break;
        default:
            // An unknown preset returns in the first pass, before any harmonic has changed.
            return;
        }
    }
}

double AmplitudeFromPosition(int position)
{
    return (100.0 - position) / 100.0;
}

double PhaseFromPosition(int position)
{
    return position * 3.141592653 / 180.0;
}

void ValuesFromPositions()
{
    for (int k = 0; k < HarmonicCount; ++k) {
        Amplitude[k] = AmplitudeFromPosition(MagnitudePosition[k]);
        Phase[k] = PhaseFromPosition(PhasePosition[k]);
    }
}

// Truncation toward zero that takes a value within 1e-9 of an integer as that
// integer, so a position turned into a value and back is the same position.
static int PositionFromDouble(double v)
{
    // Rounding error could bring degree 3 back as 2.9999999999, which plain truncation would turn
    // into 2.
    const double nearest = std::round(v);
    if (std::fabs(v - nearest) < 1e-9)
        return static_cast<int>(SatTrunc(nearest, INT_MIN, INT_MAX));
    return static_cast<int>(SatTrunc(v, INT_MIN, INT_MAX));
}

int MagnitudePositionFrom(double amplitude)
{
    return PositionFromDouble(100.0 - amplitude * 100.0);
}

int PhasePositionFrom(double phase)
{
    return PositionFromDouble(phase * 180.0 / 3.141592653);
}

// Loses the fraction: an amplitude of 0.6217 gives position 37, which converts back to 0.63. The
// exact values survive as long as ValuesFromPositions is not run afterwards.
void PositionsFromValues()
{
    for (int k = 0; k < HarmonicCount; ++k) {
        MagnitudePosition[k] = MagnitudePositionFrom(Amplitude[k]);
        PhasePosition[k] = PhasePositionFrom(Phase[k]);
    }
}

void SynthesisStep()
{
    for (int j = 0; j < SynthSamplesPerTick; ++j) {
        // Tick 64 starts at 64 * 16 = 1024, which wraps to slot 0 and overwrites the oldest block.
        const int i = static_cast<int>(Mod(TickCount * SynthSamplesPerTick + j, SynthRingLength));
        const double t = static_cast<double>(SampleCounter) / SynthRate;
        ++SampleCounter;
        double sum = 0;
        for (int k = 0; k < HarmonicCount; ++k) {
            // The phase is subtracted, so a positive one delays the harmonic. At k = 0 time drops
            // out and the term is the constant a[0] * cos(phi[0]).
            const double h = Amplitude[k] * std::cos(k * 6.283185306 * t - Phase[k]);
            HarmonicRing[k][i] = h;
            sum += h;
        }
        SumRing[i] = sum;
    }
}
