// The receptor firing model, the online and offline demodulation and the
// low-pass design.
#include "pulsetrain.h"

#include <climits>
#include <cmath>

#include "shell.h"
#include "signal_numeric.h"

int FrequencyPosition, MeanForcePosition, AmplitudePosition, ViewMode;
int SincPosition, CutoffPosition, DampingPosition, OnlineMethod, OfflineMethod;

double MeanForce, VibrationAmplitude, VibrationFrequency;
double SincCutoff, SincWidth;
double LowpassCutoff, LowpassDamping;
double b0, b1, b2, a1, a2, a0;

// The five rings are filled together, so one slot holds the same sample in each of them.
double ForceRing[RingLength];
double MembraneRing[RingLength];
double SpikeRing[RingLength];
double FlatRateRing[RingLength];
double LowpassRing[RingLength];
int64_t NextWriteIndex;
int64_t SampleClock;
int64_t VibrationCounter;
double PreviousVibrationFrequency;
int64_t ReceptorCounter;
double PreviousForce;
double PotentialU1, PotentialU2;
double LastSpikeTime;
double LowpassX1, LowpassX2, LowpassY1, LowpassY2;
double ForceBarLevel;

double ChronoWindow[RingLength];
int SpikeList[RingLength / 2];
int SpikeCount;
double OfflineEstimate[RingLength];

namespace {

constexpr double SamplePeriod = 0.0078125;      // 1/128 s
constexpr double TwoPi = 6.283185306;
// Below this force (N) the receptor counts as unloaded: k is kept and u is 0.
constexpr double ZeroForce = 1e-9;
constexpr double CounterLimit = 4611686018427387904.0;   // 2^62

// k := trunc(F_prev / F * k + 0.5) + 1, which keeps the phase k*F/128 while
// the force changes. Near a zero crossing F_prev / F grows without bound; the
// value is then reduced by whole receptor cycles (128/|F| samples each), so k
// stays in range and the phase goes on where it was.
int64_t RescaledReceptorCounter(double previousForce, double force, int64_t k)
{
    // With previousForce 4, force 5 and k 100, x is 80.5 and the result 81. The phase product k*F
    // goes from 400 to 405, one sample's advance at the new force. At constant force k simply
    // grows by 1.
    double x = previousForce / force * static_cast<double>(k) + 0.5;
    if (!std::isfinite(x) || std::fabs(x) >= CounterLimit)
        x = std::fmod(x, 128 / std::fabs(force));
    return SatTrunc(x, -static_cast<int64_t>(CounterLimit), static_cast<int64_t>(CounterLimit)) + 1;
}

}  // namespace

void ReceptorTick()
{
    const double f = VibrationFrequency, A = VibrationAmplitude, M = MeanForce;
    double F = PreviousForce;
    for (int i = 0; i < SamplesPerTick; ++i) {
        const int p = static_cast<int>(Mod(8 * TickCount + i, RingLength));

        // 1. The vibration's phase kept through a frequency change (none to 0 Hz).
        if (f != PreviousVibrationFrequency) {
            // The product of counter and frequency is what stays: 100 samples at 1.00 Hz become
            // 200 at 0.50 Hz. At 0 Hz the counter is left alone. Leaving 0 Hz multiplies it by a
            // previous frequency of 0, so the vibration restarts at phase 0.
            if (f != 0)
                VibrationCounter = SatTrunc(static_cast<double>(VibrationCounter) * PreviousVibrationFrequency / f,
                                            INT64_MIN, INT64_MAX);
            PreviousVibrationFrequency = f;
        }
        ++VibrationCounter;
        ++SampleClock;

        // 2. Force.
        F = std::sin((static_cast<double>(VibrationCounter) * SamplePeriod) * (f * TwoPi)) * A * 0.5 + M;
        ForceRing[p] = F;

        // 3, 4. Receptor counter and potential.
        double u = 0;
        if (std::fabs(F) >= ZeroForce) {
            ReceptorCounter = RescaledReceptorCounter(PreviousForce, F, ReceptorCounter);
            // The force in newtons acts directly as the firing rate in hertz: a steady 8 N gives a
            // sine period of 16 samples, hence 8 spikes a second.
            u = 0.5 * std::sin((static_cast<double>(ReceptorCounter) * SamplePeriod) * (F * TwoPi));
        }

        // 5, 6. A spike one sample after a strict peak.
        double s = 0;
        // The left side must rise strictly, so the flat zero potential of an unloaded receptor
        // never fires. After a spike PotentialU2 is at least PotentialU1, so the next sample
        // cannot fire too and spikes lie at least two samples apart.
        if (PotentialU2 < PotentialU1 && PotentialU1 >= u) {
            SpikeRing[p] = 1;
            const double t = static_cast<double>(SampleClock) * SamplePeriod;
            // Spikes 16 samples apart are 0.125 s apart and give 8 Hz. SampleClock grows on each
            // sample, so two spikes in one run never share a time.
            FlatRateRing[p] = 1 / (t - LastSpikeTime);
            LastSpikeTime = t;
            s = 1;
        } else {
            SpikeRing[p] = 0;
            // Between spikes the last rate is carried on from the slot before; Mod takes slot 0
            // back to the ring's last one.
            FlatRateRing[p] = FlatRateRing[Mod(p - 1, RingLength)];
        }

        // 7. The potential with its spike mark.
        MembraneRing[p] = u + s;

        // 8. Low-pass demodulation of the spike train.
        const double y = (b0 * s + b1 * LowpassX1 + b2 * LowpassX2 - (a1 * LowpassY1 + a2 * LowpassY2)) / a0;
        // LowpassDesign must run before the first tick, because a0 is 0 until then and a NaN would
        // stay in the feedback terms. The filter passes a constant unchanged, so y averages rate /
        // 128, or 0.0625 for 8 Hz.
        LowpassRing[p] = y;
        LowpassX2 = LowpassX1;
        LowpassX1 = s;
        LowpassY2 = LowpassY1;
        LowpassY1 = y;

        // 9.
        PreviousForce = F;
        PotentialU2 = PotentialU1;
        PotentialU1 = u;
    }
    ForceBarLevel = F / 8;
    ++TickCount;
    // The next slot to be overwritten is also the oldest sample, which is why TakeChronoWindow
    // starts reading there.
    NextWriteIndex = 8 * TickCount;
}

namespace {

// Unrolls a ring so that index 0 is the oldest sample and the last index the newest. ChronoWindow
// is shared, so each call replaces the previous contents.
void TakeChronoWindow(const double* ring)
{
    for (int j = 0; j < RingLength; ++j)
        ChronoWindow[j] = ring[Mod(NextWriteIndex + j, RingLength)];
}

// Needs SpikeRing in ChronoWindow first. The exact comparison with 1 works because ReceptorTick
// stores only 0 or 1 there.
void BuildSpikeList()
{
    SpikeCount = 0;
    for (int j = 0; j < RingLength && SpikeCount < RingLength / 2; ++j)
        if (ChronoWindow[j] == 1)
            SpikeList[SpikeCount++] = j;
}

}  // namespace

void OfflineTick()
{
    switch (OfflineMethod) {
    case 0:
        TakeChronoWindow(FlatRateRing);
        for (int j = 0; j < RingLength; ++j)
            OfflineEstimate[j] = ChronoWindow[j];
        break;
    case 1: {
        TakeChronoWindow(SpikeRing);
        BuildSpikeList();
        for (double& e : OfflineEstimate)
            e = 0;
        // Each interval ramps from the previous interval's rate to its own. Spikes at 10, 26 and
        // 34 give rates 8 and 16, so the estimate climbs 0 to 8 and then 8 to 16. Samples before
        // the first spike and from the last one on stay 0.
        double c0 = 0;
        for (int a = 0; a + 1 < SpikeCount; ++a) {
            const int sa = SpikeList[a], D = SpikeList[a + 1] - sa;
            const double r = 128.0 / D;
            for (int g = 0; g < D; ++g)
                OfflineEstimate[sa + g] = g * ((r - c0) / D) + c0;
            c0 = r;
        }
        break;
    }
    case 2: {
        TakeChronoWindow(SpikeRing);
        BuildSpikeList();
        const double c = SincWidth;
        for (int n = 0; n < RingLength; ++n) {
            double sum = 0;
            for (int j = 0; j < SpikeCount; ++j) {
                const double x = (n - SpikeList[j]) * 3.141592653;
                // At the spike itself x is exactly 0 and the limit 1 / c is used. After the factor
                // 128 a lone spike peaks at SincCutoff, and its zeros lie at multiples of c
                // samples, 25.6 for 5 Hz.
                sum += x == 0 ? 1 / c : std::sin(x / c) / x;
            }
            OfflineEstimate[n] = 128 * sum;
        }
        break;
    }
    default:
        break;
    }
}

// Bilinear transform of w^2 / (s^2 + 2*zeta*w*s + w^2) at 128 samples a second, where 65536 is (2
// * 128)^2. All coefficients are already divided by P, so a0 is 1.
void LowpassDesign()
{
    const double fc = LowpassCutoff, zeta = LowpassDamping;
    const double w = (fc * 2) * 3.141592653;
    const double P = ((zeta * 4) * w) * 128 + 65536 + w * w;
    b0 = w * w / P;
    b1 = (w * w + w * w) / P;
    b2 = w * w / P;
    a1 = ((w + w) * w - 131072) / P;
    a2 = (65536 - ((zeta * 4) * w) * 128 + w * w) / P;
    a0 = 1;
}

bool CoupleAmplitudeToMeanForce()
{
    // The amplitude is peak to peak, so the trough is M - A/2. With M 3.0 and A 8.0 it would be
    // negative; A becomes 5.0, position 50. The value is recomputed from the truncated position so
    // that bar and model agree.
    if (!(VibrationAmplitude * 0.5 > MeanForce))
        return false;
    const double A = 2 * MeanForce - 1;   // a trough of 0.5 N
    AmplitudePosition = static_cast<int>(SatTrunc(A * 10, INT_MIN, INT_MAX));
    VibrationAmplitude = AmplitudePosition / 10.0;
    return true;
}

// The counterpart for a moved amplitude bar: with A 8.0 and M 3.0, M is raised to 5.0. True tells
// the caller to refresh the other bar and readout.
bool CoupleMeanForceToAmplitude()
{
    if (!(VibrationAmplitude > MeanForce * 2))
        return false;
    const double M = VibrationAmplitude * 0.5 + 1;   // a trough of 1 N
    MeanForcePosition = static_cast<int>(SatTrunc(M * 10, INT_MIN, INT_MAX));
    MeanForce = MeanForcePosition / 10.0;
    return true;
}

void DeriveStimulus()
{
    MeanForce = MeanForcePosition / 10.0;
    VibrationFrequency = FrequencyPosition / 100.0;
    VibrationAmplitude = AmplitudePosition / 10.0;
}

// SincPosition must not be 0, since SincWidth divides by the cut-off. LowpassDesign has to follow
// before a new cut-off or damping reaches the filter.
void DeriveDemodulation()
{
    SincCutoff = SincPosition / 10.0;
    SincWidth = 128 / SincCutoff;
    LowpassCutoff = CutoffPosition / 10.0;
    LowpassDamping = DampingPosition / 10.0;
}
