// The short-time Fourier transform model: test signals into the ring, and
// the windowed, zero-padded blocks' power spectra averaged exponentially.
#include "spectromap.h"

#include <cmath>

#include "shell.h"
#include "signal_fft.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

int SavedSignalSlot;
int AveragingIndex;
int WindowKind;
int BlockIndex;
int PaddingIndex;
int SinePosition;
int AlertnessPosition;
int ZoomPosition;
int GainPosition;

int SignalKind;
double SignalRing[RingLength];
double SineFrequency;
int64_t SineCounter;
int BlockLength = 256;
int PaddingFactor;
int PaddedLength;
int AveragingFactor;
double AnalysisWindow[WindowLength];
double TransformBuffer[2 * TransformPoints];
double SpectrumGain;
double AveragedSpectrum[SpectrumLength];
EegNoiseModel Eeg;

namespace {

// An index into a small table, held inside it (the settings are clamped on
// loading; this keeps a test's or a caller's stray index harmless too).
int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

int AveragingFactorFor(int index)
{
    static const int factors[4] = {1, 4, 16, 64};
    return factors[Clamp(index, 0, 3)];
}

int BlockLengthFor(int index)
{
    static const int lengths[2] = {256, 512};
    return lengths[Clamp(index, 0, 1)];
}

int PaddingFactorFor(int index)
{
    static const int factors[4] = {1, 2, 4, 8};
    return factors[Clamp(index, 0, 3)];
}

double SineFrequencyFor(int position)
{
    return position / 500.0 * 50;
}

double SpectrumGainFor(int kind)
{
    static const double gains[5] = {512, 512, 128, 16, 16};
    return gains[Clamp(kind, 0, 4)];
}

int FrequencyZoomFor(int position)
{
    return 1 << Clamp(position, 0, 4);
}

double SpectrumScaleFor(int position)
{
    return std::ldexp(1.0, 9 - Clamp(position, 0, 9)) * 0.125;
}

void ClearAverage()
{
    const int m = Clamp(PaddedLength, 0, SpectrumLength);
    for (int j = 0; j < m; ++j)
        AveragedSpectrum[j] = 0;
}

void SelectSignal(int kind)
{
    SignalKind = kind;
    ClearAverage();
    SpectrumGain = SpectrumGainFor(kind);
}

void GenerateSignal()
{
    switch (SignalKind) {
    case SignalEeg:
        for (int j = 0; j < SamplesPerTick; ++j)
            SignalRing[Mod(SamplesPerTick * TickCount + j, RingLength)] = EegNoiseModelStep(Eeg, UniformSource());
        break;
    case SignalEcg: {
        // The whole record, shifted by up to seven samples; its tail is 0.
        const int a = static_cast<int>(8 * UniformSource());
        for (int i = 0; i < RingLength - a; ++i)
            SignalRing[i] = EcgBeat256[(a + i) % 256] * 0.25;
        for (int i = RingLength - a; i < RingLength; ++i)
            SignalRing[i] = 0;
        break;
    }
    case SignalAortic: {
        const int a = static_cast<int>(4 * UniformSource());
        for (int i = 0; i < RingLength - a; ++i)
            SignalRing[i] = (AorticBeat256[(a + i) % 256] + 50) / 100;
        for (int i = RingLength - a; i < RingLength; ++i)
            SignalRing[i] = 0.5;
        break;
    }
    case SignalSlowFast:
        for (int i = 0; i < RingLength; ++i)
            SignalRing[i] = SlowFastWave256[i % 256];
        break;
    case SignalSine:
        for (int j = 0; j < SamplesPerTick; ++j) {
            const double t = static_cast<double>(SineCounter) * 0.00390625;
            SignalRing[Mod(SamplesPerTick * TickCount + j, RingLength)] =
                std::sin(t * (SineFrequency * 6.283185306));
            ++SineCounter;
        }
        break;
    default:
        break;
    }
}

void AverageBlockSpectra()
{
    const int n = BlockLength;
    const int m = PaddedLength;
    if (n <= 0 || n > WindowLength || m < n || m > SpectrumLength)
        return;
    const int points = 1 << PaddedFftSize(m);
    // The blocks in ring array order, not reordered by time; the DC bin is
    // cleared after each.
    for (int b = 0; b < RingLength / n; ++b) {
        AveragedSpectrumStep(SignalRing + b * n, AnalysisWindow, n, points, n * n, SpectrumGain, AveragingFactor,
                             TransformBuffer, AveragedSpectrum);
        AveragedSpectrum[0] = 0;
    }
}

void StftModelStep()
{
    GenerateSignal();
    AverageBlockSpectra();
}
