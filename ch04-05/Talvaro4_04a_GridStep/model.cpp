// The sampling-and-quantisation model: the analog ring and its averaged
// spectrum (run by the tick), and the sampling, quantisation, reconstruction
// and spectrum curves that the two plot windows compute when they paint.
#include "gridstep.h"

#include <cmath>

#include "shell.h"
#include "signal_fft.h"
#include "signal_numeric.h"
#include "signal_testsignals.h"

int SignalKind;
int ReconstructionMode;
int SinePosition;
int RateIndex;
int QuantIndex;

double SineFrequency;
int64_t SineCounter;
double AnalogRing[RingLength];
double AnalysisWindow[BlockLength];
double TransformBuffer[2 * TransformPoints];
double SpectrumGain = 12;
double AveragedSpectrum[SpectrumRoom];
int SampleCount = 16;
int SamplingRate = 8;
int QuantLevels = 2;
int SamplesPerTick = 1;
double ReplicaWeight;
double SampledValues[MaxSampleCount];
double HeldStream[8 * MaxSampleCount];
double FilteredStream[8 * MaxSampleCount];
Reconstruction8State ReconstructionHistory;

namespace {

// The reconstruction filter's constants; they never change.
Reconstruction8Coefficients MakeReconstructionCoefficients()
{
    Reconstruction8Coefficients c;
    c.G = Reconstruction8Gain;
    for (int k = 0; k < 9; ++k) {
        c.b[k] = Reconstruction8B[k];
        c.a[k] = Reconstruction8A[k];
    }
    return c;
}

const Reconstruction8Coefficients ReconstructionCoefficients = MakeReconstructionCoefficients();

}  // namespace

double SineFrequencyFor(int position)
{
    return position / 100.0 * 50;
}

int SampleCountFor(int rateIndex)
{
    return 16 << rateIndex;
}

int QuantLevelsFor(int quantIndex)
{
    return 2 << quantIndex;
}

double Quantise(double x, int levels)
{
    const double steps = levels - 1;
    return 2 * std::ceil(steps * x * 0.5) / steps;
}

double ReplicaWeightFor(double sineFrequency, int samplingRate)
{
    const int64_t doubled = SatTrunc(2 * sineFrequency, INT64_MIN, INT64_MAX);
    return doubled % samplingRate == 0 ? 0.0 : 1.0;
}

void DeriveSamplingValues()
{
    SamplesPerTick = SampleCount / 16;
    ReplicaWeight = ReplicaWeightFor(SineFrequency, SamplingRate);
}

// Each half of the ring in array order (the halves are not reordered by
// time), padded to 2^11 points; the power is scaled by 2^-18 and the gain,
// and each block closes a fifth of the gap.
void UpdateAveragedSpectrum()
{
    const int points = 1 << PaddedFftSize(TransformPoints);
    for (int half = 0; half < 2; ++half)
        AveragedSpectrumStep(AnalogRing + BlockLength * half, AnalysisWindow, BlockLength, points, 262144.0,
                             SpectrumGain, 4, TransformBuffer, AveragedSpectrum);
}

void SamplingModelStep()
{
    switch (SignalKind) {
    case 2:
        for (int j = 0; j < RingSamplesPerTick; ++j) {
            const double t = static_cast<double>(SineCounter) * 0.001953125;
            AnalogRing[Mod(RingSamplesPerTick * TickCount + j, RingLength)] =
                std::sin(t * (SineFrequency * 6.283185306));
            ++SineCounter;
        }
        break;
    case 0:
        for (int i = 0; i < RingLength; ++i)
            AnalogRing[i] = EcgBeat512[i % 512] * 0.25;
        break;
    case 1:
        for (int i = 0; i < RingLength; ++i)
            AnalogRing[i] = (AorticBeat512[i % 512] + 60) / 110;
        break;
    default:
        break;
    }
    UpdateAveragedSpectrum();
}

void SampleLatestTick()
{
    const int N = SampleCount, L = QuantLevels;
    const int64_t base = RingSamplesPerTick * TickCount;
    for (int j = 0; j < SamplesPerTick; ++j) {
        const int64_t pos = Mod(base + RingLength * j / N - RingSamplesPerTick, RingLength);
        const double q = Quantise(AnalogRing[pos], L);
        const int64_t k = pos * N / RingLength;
        SampledValues[k] = q;
        for (int m = 0; m < 8; ++m)
            HeldStream[8 * k + m] = q;
    }
    for (int j = 0; j < SamplesPerTick; ++j) {
        const int64_t pos = Mod(base + RingLength * j / N - RingSamplesPerTick, RingLength);
        const int64_t k = pos * N / RingLength;
        for (int m = 0; m < 8; ++m)
            FilteredStream[8 * k + m] =
                ReconstructionLowPass8Step(ReconstructionCoefficients, ReconstructionHistory, HeldStream[8 * k + m]);
    }
}

void BuildSpectrumCurves(double F[CurvePoints], double D[CurvePoints])
{
    // The aortic pressure's large mean never shows: its four bins nearest
    // 0 Hz are cleared in the average itself.
    if (SignalKind == 1)
        for (int b = 0; b < 4; ++b)
            AveragedSpectrum[b] = 0;
    const int half = SpectrumBins;
    for (int i = -half; i < half; ++i)
        F[i + half] = i < 0 ? AveragedSpectrum[-i] : AveragedSpectrum[i];
    for (int i = 0; i < CurvePoints; ++i)
        D[i] = F[i];
    const int copies = 512 / SampleCount, shift = 2 * SampleCount;
    for (int m = 1; m <= copies; ++m) {
        const int s = m * shift;
        for (int i = 0; i < CurvePoints; ++i) {
            if (i + s < CurvePoints)
                D[i + s] += ReplicaWeight * F[i];
            if (i - s >= 0)
                D[i - s] += ReplicaWeight * F[i];
        }
    }
}
