// The measurement chain: signal generation, anti-aliasing, the averaged raw
// spectrum, sampling, hold and reconstruction filter; and the values the
// control panel derives from its controls.
#include "aliasview.h"

#include <cmath>

#include "shell.h"
#include "signal_fft.h"
#include "signal_numeric.h"
#include "signal_testsignals.h"

// Runs the measurement chain one tick of 128 base samples at a time and holds the state it shares
// with the windows. AliasModelStep generates, clips and filters the signal into rings of 2048
// entries, averages the raw spectrum, then samples, holds and smooths the filtered ring. Ring
// positions follow TickCount, while the generators follow SampleCounter, so rescaling the phase
// never moves the write position. The setters store single values; CommandTail must follow a
// change of signal kind or sampling rate, because the window, the filter and the per-tick counts
// depend on them.
int SignalKind, NoiseOn, ReconstructionMode;
int SineFrequencyPosition, SineAmplitudePosition, NoiseFrequencyPosition, NoiseAmplitudePosition;
int RateIndex, DampingPosition, NaturalPosition, GainPosition, ZoomPosition;

double SineFrequency, SineAmplitude, NoiseFrequency, NoiseAmplitude;
int SamplingRate, SampleCount, SamplesPerTick, HeldPerTick;
int64_t SampleCounter;
int BlockLength = 1024;
double AnalysisWindow[1024];
double AnalogRing[RingLength];
double FilteredAnalogRing[RingLength];
double SampledValues[256];
double HeldStream[RingLength];
double FilteredStream[RingLength];
double AveragedSpectrum[SpectrumBins + 1];
double FftBuffer[2 * RingLength];

double NaturalFrequencyHz, DampingRatio;
BiquadCoefficients AntiAliasCoefficients;
BiquadState AntiAliasState;
double AntiAliasGain[AliasCurvePoints];
Reconstruction8Coefficients ReconstructionCoefficients;
Reconstruction8State ReconstructionState;
double ReconstructionGain[AliasCurvePoints];
double ZeroOrderHoldGain[SpectrumBins + 1];

double DisplayGain = 0.5;
int ZoomFactor = 1;

namespace {
const double GainTable[11] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
const int ZoomTable[4] = {1, 2, 4, 8};
}  // namespace

// Each step is half a hertz: position 45 gives 45 / 120.0 * 60 = 22.5 Hz. The 120.0 keeps the
// division out of integer arithmetic.
double FrequencyFor(int position)
{
    return position / 120.0 * 60;
}

double AmplitudeFor(int position)
{
    return position / 100.0;
}

void SetSamplingRate(int rateIndex)
{
    // An index outside the table leaves index, rate and count as they were, so the three stay
    // consistent.
    if (rateIndex < 0 || rateIndex >= RateCount)
        return;
    RateIndex = rateIndex;
    // Index 2 gives 8 << 2 = 32 Hz and a SampleCount of 64. SamplesPerTick and HeldPerTick stay
    // stale until CommandTail runs.
    SamplingRate = 8 << rateIndex;
    SampleCount = 2 * SamplingRate;
}

void SetAntiAliasFilter(int dampingPosition, int naturalPosition)
{
    // Positions 500 and 70 mean 50.0 Hz and a damping of 0.70. AntiAliasState is left alone, so
    // the filter runs on from its history with the new coefficients.
    NaturalFrequencyHz = naturalPosition / 10.0;
    DampingRatio = dampingPosition / 100.0;
    AntiAliasLowPass(NaturalFrequencyHz, DampingRatio, AntiAliasCoefficients, AntiAliasGain);
}

void SetSineFrequency(int position)
{
    const double f = FrequencyFor(position);
    // The rescale needs the old frequency as well as the new one, so SineFrequency may only be
    // overwritten afterwards.
    SampleCounter = PhaseKeepingRescale(SampleCounter, SineFrequency, f, BaseRate);
    SineFrequency = f;
}

// The interference shares the counter, so its bar also moves the phase of
// the test sine and the position in the ECG and aortic tables.
void SetNoiseFrequency(int position)
{
    const double f = FrequencyFor(position);
    SampleCounter = PhaseKeepingRescale(SampleCounter, NoiseFrequency, f, BaseRate);
    NoiseFrequency = f;
}

void SetAnalysisWindow()
{
    if (SignalKind == 2) {
        BlockLength = 1024;
        for (double& w : AnalysisWindow)
            w = 0.5;
    } else {
        BlockLength = 512;
        // Only the first 512 entries are rewritten; the rest keep old values, and BlockLength
        // marks how many count.
        for (int i = 0; i < 512; ++i)
            AnalysisWindow[i] = 0.54 - 0.46 * std::cos(6.283185306 * i / 511);
    }
}

void CommandTail()
{
    SetAnalysisWindow();
    ReconstructionLowPass8(SamplingRate, ReconstructionCoefficients, ReconstructionGain);
    const double fs = SamplingRate;
    // Set by hand, since the loop's formula would divide 0 by 0 at f = 0. For other bins f is i /
    // 2 Hz: at 8 Hz sampling, bin 8 is 4 Hz and gets sin(π/2) / (π/2), about 0.64.
    ZeroOrderHoldGain[0] = 1;
    for (int i = 1; i < SpectrumBins; ++i) {
        const double f = i * (1.0 / 2048) * 1024;
        const double w = 2 * f * 3.141592653;
        ZeroOrderHoldGain[i] = std::fabs(std::sin(w * 0.5 / fs) / w) / (0.5 / fs);
    }
    ZeroOrderHoldGain[SpectrumBins] = 0;
    // The ring spans 16 ticks. At 32 Hz, 64 / 16 gives 4 samples and 32 held values per tick.
    SamplesPerTick = SampleCount / 16;
    HeldPerTick = 8 * SampleCount / 16;
}

void SetDisplayGain(int position)
{
    if (position >= 0 && position <= 10)
        DisplayGain = GainTable[position];
}

void SetZoom(int position)
{
    if (position >= 0 && position <= 3)
        ZoomFactor = ZoomTable[position];
}

namespace {

// The two tables are indexed by the counter modulo 512, so their beat repeats every half second;
// only the sine uses the time t.
double TestSignal(int64_t c, double t)
{
    switch (SignalKind) {
    case 0: return EcgBeat512[Mod(c, 512)] * 0.25;
    case 1: return (AorticBeat512[Mod(c, 512)] - 5) / 45;
    case 2: return SineAmplitude * std::sin(t * SineFrequency * 6.283185306);
    default: return 0;
    }
}

}  // namespace

// Each block of N ring samples (fixed positions), windowed and zero-padded
// to 2048 points, moves the running average of its power spectrum one step.
void AverageRawSpectrum()
{
    const int n = BlockLength;
    // A block is 1024 or 512 long, so the ring holds 2 or 4 of them. All are averaged again on
    // each tick, although only 128 ring samples are new.
    const double divisor = static_cast<double>(n) * n;
    for (int b = 0; b < RingLength / n; ++b)
        AveragedSpectrumStep(AnalogRing + b * n, AnalysisWindow, n, RingLength, divisor, 1.0, 4, FftBuffer,
                             AveragedSpectrum);
}

void AliasModelStep()
{
    const int64_t p = BaseSamplesPerTick * TickCount;

    for (int j = 0; j < BaseSamplesPerTick; ++j) {
        const int r = static_cast<int>(Mod(p + j, RingLength));
        SampleCounter += 1;
        const int64_t c = SampleCounter;
        const double t = static_cast<double>(c) * 0.0009765625;
        const double n = NoiseAmplitude * std::sin(t * NoiseFrequency * 6.283185306);
        const double s = TestSignal(c, t);
        // The gain of 10 comes before the clipping: a sine and an interference both at 0.6 V can
        // reach 12, which is cut to 10.
        double v = 10 * (NoiseOn == 1 ? s + n : s);
        if (v > 10)
            v = 10;
        if (v < -10)
            v = -10;
        AnalogRing[r] = v;
    }
    for (int j = 0; j < BaseSamplesPerTick; ++j) {
        const int r = static_cast<int>(Mod(p + j, RingLength));
        FilteredAnalogRing[r] = BiquadStep(AntiAliasCoefficients, AntiAliasState, AnalogRing[r]);
    }

    AverageRawSpectrum();

    // Until a rate has been set SampleCount is 0, and the sampling below would divide by it.
    if (SampleCount <= 0)
        return;
    for (int i = 0; i < SamplesPerTick; ++i) {
        // At 32 Hz with p = 128, r takes 128, 160, 192 and 224, q becomes 4 to 7, and HeldStream
        // entries 32 to 63 are filled.
        const int r = static_cast<int>(Mod(i * RingLength / SampleCount + p, RingLength));
        const double v = FilteredAnalogRing[r] / 10;
        const int q = r * SampleCount / RingLength;
        SampledValues[q] = v;
        for (int m = 0; m < 8; ++m)
            HeldStream[8 * q + m] = v;
        // The filter sees every held copy, so it runs at eight times the sampling rate, and its
        // state carries over from tick to tick.
        for (int m = 0; m < 8; ++m)
            FilteredStream[8 * q + m] =
                ReconstructionLowPass8Step(ReconstructionCoefficients, ReconstructionState, HeldStream[8 * q + m]);
    }
}

void ComputeDerivedSpectra(DerivedSpectra& s)
{
    for (int k = 0; k < SpectrumBins; ++k)
        s.F[k] = AntiAliasGain[k] * AveragedSpectrum[k];
    s.F[SpectrumBins] = 0;
    for (int j = 0; j < SpectrumBins; ++j) {
        // Zero frequency lands at B[1024]; B[0] takes F[1024], which is why that entry must be set
        // first.
        s.B[j] = s.F[SpectrumBins - j];
        s.B[SpectrumBins + j] = s.F[j];
    }
    for (int j = 0; j < RingLength; ++j)
        s.D[j] = s.B[j];
    const int S = SampleCount;
    if (S <= 0)
        return;
    // Bins are 0.5 Hz wide, so a shift of S = 2 Fs bins is Fs in hertz. At 32 Hz, S is 64 and 16
    // copies are added on either side. They are read from B, not D, so that copies are not copied
    // again.
    const int P = SpectrumBins / S;
    for (int m = 1; m <= P; ++m) {
        const int shift = m * S;
        for (int j = 0; j < RingLength; ++j) {
            if (j - shift >= 0)
                s.D[j] += s.B[j - shift];
            if (j + shift <= RingLength - 1)
                s.D[j] += s.B[j + shift];
        }
    }
}
