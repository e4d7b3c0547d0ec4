// The system identification model: test signals, the unknown system, the
// true and trial gains and, for the random test, the smoothed spectra.
#include "blackbox.h"

#include <cmath>

#include "shell.h"
#include "signal_fft.h"
#include "signal_random.h"
#include "signal_testsignals.h"

// Simulates a low-pass filter sample by sample and computes the curves that describe it. Each tick
// writes 32 input samples into a ring, passes them in time order through the filter into a second
// ring, then recomputes the gain tables and, for the random test, the averaged spectra. Settings
// go through the setters, which keep the derived values in step with them. Both rings are
// addressed by the tick counter masked with the block length, so that length must stay a power of
// two no larger than the ring.
SystemRecord UnknownSystem, TrialSystem;
int SineSetting = 1;
int TestKind = 1;
int WindowExponent = 1;
int BlockLength = RingLength;
double SineFrequency = 0;
int64_t SineSampleCounter = 0;
double StepLevel = 0;
double InputRing[RingLength], OutputRing[RingLength];
double FilterX1, FilterX2, FilterY1, FilterY2;
double TrueLogGain[GridLength], TrueLinearGain[GridLength];
double TrialLogGain[GridLength], TrialLinearGain[GridLength];
double InputSpectrum[GridLength], OutputSpectrum[GridLength];

namespace {
constexpr double TwoPiApprox = 6.283185306;
constexpr double PiApprox = 3.141592653;

double HammingWeights[RingLength];
double TransformBuffer[2 * FftLength], SecondSpectrum[2 * FftLength];
double BlockA[FftLength], BlockB[FftLength];

void GainTables(const SystemRecord& s, double* logGain, double* linearGain)
{
    for (int i = 0; i < GridLength; ++i) {
        logGain[i] = 20 * std::log10(SystemGain(s, LogGridHz(i)));
        linearGain[i] = SystemGain(s, LinearGridHz(i));
    }
}
}  // namespace

void SetCutoff(SystemRecord& s, int setting)
{
    s.cutoffSetting = setting;
    s.cutoffHz = setting / 1000.0 * 100;
    s.tau = 1 / (s.cutoffHz * TwoPiApprox);
}

void SetDamping(SystemRecord& s, int setting)
{
    s.dampingSetting = setting;
    // The cast comes first so that the division is not done in integers: 75 of 150 gives 0.75. The
    // floor of 0.01 for setting 0 keeps the second-order gain finite at its resonance.
    s.zeta = static_cast<double>(setting) / s.dampingMax * 1.5;
    if (s.zeta == 0)
        s.zeta = 0.01;
}

void SetNatural(SystemRecord& s, int setting)
{
    s.naturalSetting = setting;
    s.naturalHz = setting / 1000.0 * 100;
    s.omegaN = s.naturalHz * 2 * PiApprox;
}

double SineFrequencyFor(int setting)
{
    return setting / 256.0 * 64;
}

void SetSine(int setting)
{
    SineSetting = setting;
    const double fNew = SineFrequencyFor(setting);
    // The counter is rescaled while SineFrequency still holds the old value; assigning first would
    // lose the frequency the rescaling starts from.
    SineSampleCounter = PhaseKeepingRescale(SineSampleCounter, SineFrequency, fNew, SampleRate);
    SineFrequency = fNew;
}

void SetWindowExponent(int exponent)
{
    WindowExponent = exponent;
    BlockLength = 256 << exponent;
}

double LogGridHz(int i)
{
    // There are 64 entries per decade: entry 0 is 0.01 Hz, 128 is 1 Hz and 256 is 100 Hz; the
    // upper half goes on towards 1 MHz.
    return std::pow(10.0, i / 64.0 - 2);
}

double LinearGridHz(int j)
{
    return j / 512.0 * 200 * 0.5;
}

double SystemGain(const SystemRecord& s, double f)
{
    const double w = f * 2 * PiApprox;
    if (s.order == 1) {
        const double wc = 1 / s.tau;
        return wc / std::sqrt(w * w + wc * wc);
    }
    const double wn = s.omegaN;
    const double d = w * w - wn * wn;
    const double e = 2 * s.zeta * w * wn;
    return wn * wn / std::sqrt(d * d + e * e);
}

double UnknownSystemStep(double x)
{
    const SystemRecord& s = UnknownSystem;
    double y;
    if (s.order == 1) {
        const double wc = 1 / s.tau;
        // Bilinear transform with the cutoff prewarped by the tangent, so that the sampled filter
        // has its -3 dB point at the set cutoff. A constant input passes with gain 1.
        const double a = 2 * std::tan(wc * (1 / SampleRate) / 2);
        y = (a * x + a * FilterX1 - (a - 2) * FilterY1) / (a + 2);
    } else {
        // K is twice SampleRate, the 2/T of the bilinear transform, and has to change with it.
        const double K = 400;
        const double wn2 = s.omegaN * s.omegaN;
        const double zk = 2 * s.zeta * s.omegaN * K;
        y = (wn2 * (x + 2 * FilterX1 + FilterX2) - (2 * wn2 - 2 * K * K) * FilterY1 -
             (K * K - zk + wn2) * FilterY2) /
            (K * K + zk + wn2);
    }
    // One memory for both orders: a change of order goes on from the
    // latest samples.
    FilterX2 = FilterX1;
    FilterX1 = x;
    FilterY2 = FilterY1;
    FilterY1 = y;
    return y;
}

void SpectraStep()
{
    const int n = BlockLength;
    SpectralWindow(WindowHamming, n, HammingWeights);
    // Slot order, not time order.
    for (int i = 0; i < FftLength; ++i) {
        BlockA[i] = i < n ? InputRing[i] * HammingWeights[i] / 5 : 0;
        BlockB[i] = i < n ? OutputRing[i] * HammingWeights[i] / 5 : 0;
    }
    PairedRealFft(BlockA, BlockB, FftLength, TransformBuffer, SecondSpectrum);
    for (int k = 0; k < GridLength; ++k) {
        const double a = std::hypot(TransformBuffer[2 * k], TransformBuffer[2 * k + 1]);
        const double b = std::hypot(SecondSpectrum[2 * k], SecondSpectrum[2 * k + 1]);
        // Running average: a steady magnitude a settles at 0.25 a, since 0.025 / (1 - 0.9) = 0.25.
        // Both spectra use the same factors, which cancel in their ratio.
        InputSpectrum[k] = 0.9 * InputSpectrum[k] + 0.25 * 0.1 * a;
        OutputSpectrum[k] = 0.9 * OutputSpectrum[k] + 0.25 * 0.1 * b;
    }
}

void BlackBoxModelStep()
{
    const int n = BlockLength;
    const int64_t base = 32 * TickCount;
    for (int j = 0; j < SamplesPerTick; ++j) {
        const int slot = static_cast<int>((base + j) & (n - 1));
        switch (TestKind) {
        case 0:
            ++SineSampleCounter;
            InputRing[slot] = std::sin(SineSampleCounter / SampleRate * SineFrequency * TwoPiApprox);
            break;
        case 1:
            InputRing[slot] = StepLevel;
            break;
        case 2:
            InputRing[slot] = (UniformSource() - 0.5) * 1.5;
            break;
        default:
            break;
        }
    }
    if (TestKind == 1)
        SineSampleCounter += SamplesPerTick;
    for (int j = 0; j < SamplesPerTick; ++j) {
        const int slot = static_cast<int>((base + j) & (n - 1));
        OutputRing[slot] = UnknownSystemStep(InputRing[slot]);
    }
    GainTables(UnknownSystem, TrueLogGain, TrueLinearGain);
    if (TestKind == 2)
        SpectraStep();
    GainTables(TrialSystem, TrialLogGain, TrialLinearGain);

    for (int i = 2; i <= 3; ++i)
        InvalidateChild(i);

    // From here on 32 * TickCount points at the oldest sample, where the signal plot starts. The
    // step level flips once per block: N = 512 gives 16 ticks, or 2.56 s at each level.
    ++TickCount;
    if (TickCount % (n / 32) == 0)
        StepLevel = 1 - StepLevel;
}
