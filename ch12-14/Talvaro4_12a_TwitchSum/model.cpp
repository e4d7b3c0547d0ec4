// The muscle model: twitch filter, Bessel smoothing, passive and active
// force-length relations, fatigue clock and the isotonic length search.
#include "twitchsum.h"

#include <cmath>
#include <initializer_list>

#include "shell.h"
#include "signal_numeric.h"

// Computes one block of stimulus and force samples per tick from the settings that the panels
// change. MuscleTick runs MuscleBlock and then asks the views to redraw; the filter history,
// stimulus phase and block count carry over from block to block. The functions that change type,
// stimulation or frequency reset the block count, and FatigueRestart chooses a time offset from
// which the fatigue factor can continue. SetModelConstants must run before the first block,
// because it supplies the force parabola and the smoothing filter.
int MuscleType, ShowFatigue, ExperimentMode, LengthPosition, LoadPosition, FrequencyIndex, TimeWindowIndex,
    GainPosition;

const double FrequencyTable[FrequencyCount] = {0.25, 0.5, 1, 2, 3, 4, 5, 7, 10, 12, 15, 20, 25, 30, 40};
const double TwitchRateB[2] = {10, 20};
const double TwitchRateC[2] = {3, 6};
const double ActiveScale[2] = {25, 50};
const double FatigueBase[2] = {160000, 96000};

double MuscleLength;
double LoadForce;
unsigned char Stimulating;
double StimFrequency = 1.0;
int StimInterval = 512;
int BlocksPerPeriod = 4;
// Counts blocks within one stimulus period; a pulse is due when it becomes 0. Starting at -1 makes
// the first block a pulse block.
int StimPhase = -1;
int64_t BlockCount;
// Added to 128 × BlockCount to give the time on the fatigue or recovery curve, in samples.
int64_t FatigueOffset = 50000;
double FatigueTau;
double FatigueFactor = 1.0;
double StimulusBlock[BlockLength];
double ForceBlock[BlockLength];
TwitchState Twitch;

ParabolaCoefficients ModelParabola;
ParabolaCoefficients DisplayParabola;
BiquadCoefficients SmoothingSection;

// A type click sets the factor to 0 until the next block recomputes it; a
// second click before then continues from what the first one set.
static bool FactorZeroedByTypeClick;

// Zero at L = 0 and rising without limit, which is what ends the isotonic search. L must not be
// negative, since pow of a negative base with exponent 2.5 is NaN.
double PassiveForce(double L)
{
    const double stretch = (std::exp(0.37 * L / 11.2) - 1.0) / std::exp(2.7027027027027026);
    return 40.0 * std::pow(stretch, 2.5);
}

double ActiveCurveAt(const ParabolaCoefficients& q, double L)
{
    const double v = q.c * L * L + q.b * L + q.a;
    // Beyond its roots the parabola is negative and would take force away from the passive part.
    return v > 0 ? v : 0.0;
}

// Bilinear transform of a two-pole filter with rates B and C. K = 512 is twice the 256 samples per
// second that ApplyFrequency also assumes. The slow type has gain 7 and a0 = 515 × 522 = 268830.
TwitchCoefficients TwitchCoefficientsOf(int type)
{
    const double B = TwitchRateB[type], C = TwitchRateC[type], K = 512.0;
    return {B - C, K * K + K * (B + C) + B * C, 2.0 * B * C - 2.0 * K * K, K * K - K * (B + C) + B * C};
}

void SetModelConstants()
{
    ModelParabola = ActiveForceParabola(1.2, 30.0);
    SmoothingSection = BesselSectionLowPass(0.0628);
}

void ComputeDisplayParabola()
{
    // At 40 Hz this equals the model's parabola; at 20 Hz the first argument is halved to 0.6.
    DisplayParabola = ActiveForceParabola(1.2 * StimFrequency / 40.0, 30.0);
}

void ApplyFrequency()
{
    // 1 Hz gives 256 samples and 2 blocks per period; 40 Hz gives 6 samples, so one block holds
    // many pulses and the period counts as 1 block.
    StimInterval = static_cast<int>(256.0 / StimFrequency);
    BlocksPerPeriod = StimInterval > 128 ? StimInterval / 128 : 1;
    FatigueTau = FatigueBase[MuscleType] / StimFrequency;
}

void FatigueRestart(Restart caller)
{
    const double o = FatigueFactor;
    double threshold = 0.99999;
    int64_t atThreshold = 50000;
    bool fatigueCurve = false, negativeToZero = false;
    switch (caller) {
    case Restart::TypeIChosen: threshold = 0.999999; break;
    case Restart::TypeIIChosen: break;
    case Restart::StimulationOn: atThreshold = 0; fatigueCurve = negativeToZero = true; break;
    case Restart::StimulationOff: negativeToZero = true; break;
    case Restart::FrequencyWhileStimulating: threshold = 0.999999; fatigueCurve = true; break;
    }
    // Close to 1 the inverse below grows without limit, so a fixed offset is used instead.
    if (o >= threshold) {
        FatigueOffset = atThreshold;
        return;
    }
    const bool typeChosen = caller == Restart::TypeIChosen || caller == Restart::TypeIIChosen;
    if (o == 0 && (typeChosen || caller == Restart::StimulationOn)) {
        // No finite inverse: stimulation starts the fatigue curve from its
        // beginning; a type click continues what an earlier click of the same
        // tick set, or else starts the recovery from its beginning.
        if (!(typeChosen && FactorZeroedByTypeClick))
            FatigueOffset = 0;
        return;
    }
    // Solves the curves in MuscleBlock for time, so the factor continues without a jump. On the
    // recovery curve 0.5 gives about 82.235, hence a time of 17764.
    const double inverse = fatigueCurve ? std::log(100000.0 * o / (1.0 - o)) / 0.14
                                        : std::log(100000.0 * (1.0 / o - 1.0)) / 0.14;
    const double scale = fatigueCurve ? FatigueTau : 1000.0;
    // The callers reset BlockCount and the next block counts as 1, adding 128 samples, so these
    // are taken off in advance.
    int64_t offset = SatTrunc(scale * (100.0 - inverse), -1000000000, 1000000000) - 128;
    if (negativeToZero && offset < 0)
        offset = 0;
    FatigueOffset = offset;
}

void ChooseMuscleType(int type)
{
    MuscleType = type;
    // Must come before FatigueFactor is zeroed below, because it reads the current value.
    FatigueRestart(type == TypeSlow ? Restart::TypeIChosen : Restart::TypeIIChosen);
    FatigueTau = FatigueBase[type] / StimFrequency;
    Stimulating = 0;
    StimPhase = -2;
    BlockCount = 0;
    // Clears the filter outputs so that the previous type's twitch does not ring on through the
    // new coefficients.
    Twitch.y1 = Twitch.y2 = Twitch.n1 = Twitch.n2 = 0;
    FatigueFactor = 0;
    FactorZeroedByTypeClick = true;
}

void SetStimulation(bool on)
{
    Stimulating = on ? 1 : 0;
    FatigueRestart(on ? Restart::StimulationOn : Restart::StimulationOff);
    // The next block moves the phase to 1, so at 1 Hz, with 2 blocks per period, the first pulse
    // comes in the second block.
    StimPhase = 0;
    BlockCount = 0;
}

void SetFrequencyIndex(int index)
{
    FrequencyIndex = index;
    StimFrequency = FrequencyTable[index];
    // Updates FatigueTau, which FatigueRestart needs for the new frequency.
    ApplyFrequency();
    BlockCount = 0;
    if (Stimulating == 1)
        FatigueRestart(Restart::FrequencyWhileStimulating);
    ComputeDisplayParabola();
}

void MuscleStartValues()
{
    ComputeDisplayParabola();
    StimInterval = static_cast<int>(256.0 / StimFrequency);
    BlocksPerPeriod = StimInterval / 128;
    BlockCount = 0;
    Stimulating = 0;
    for (double& s : StimulusBlock)
        s = 0;
}

void MuscleBlock()
{
    const int64_t n = ++BlockCount;
    const double t = static_cast<double>(128 * n + FatigueOffset);
    if (Stimulating == 1) {
        // Falls from near 1 towards 0 and passes one half at about 17.8 × FatigueTau; the other
        // branch rises in the same shape with a fixed constant of 1000.
        const double E = std::exp(-0.14 * (t / FatigueTau - 100.0)) / 100000.0;
        FatigueFactor = E / (1.0 + E);
    } else {
        FatigueFactor = 1.0 / (std::exp(-0.14 * (t / 1000.0 - 100.0)) / 100000.0 + 1.0);
    }
    FactorZeroedByTypeClick = false;

    for (double& s : StimulusBlock)
        s = 0;
    StimPhase = StimPhase + 1 >= BlocksPerPeriod ? 0 : StimPhase + 1;
    if (StimPhase == 0 && Stimulating == 1 && StimInterval > 0)
        for (int k = 0; k < BlockLength; k += StimInterval)
            StimulusBlock[k] = 0.62;

    const TwitchCoefficients tw = TwitchCoefficientsOf(MuscleType);
    const BiquadCoefficients& bs = SmoothingSection;
    const double s = ActiveScale[MuscleType];
    const double fatigue = ShowFatigue == 1 ? FatigueFactor : 1.0;
    const ParabolaCoefficients& q = ModelParabola;
    TwitchState& z = Twitch;
    for (int k = 0; k < BlockLength; ++k) {
        const double x = StimulusBlock[k];
        const double y = (tw.gain * (x + 2.0 * z.x1 + z.x2) - tw.a1 * z.y1 - tw.a2 * z.y2) / tw.a0;
        // The twitch filter's past outputs y1 and y2 are also the smoothing filter's past inputs,
        // so they may be shifted only after both filters have run.
        const double N = (bs.b0 * y + bs.b1 * z.y1 + bs.b2 * z.y2 - bs.a1 * z.n1 - bs.a2 * z.n2) / bs.a0;
        if (ExperimentMode == Isometric) {
            const double L = MuscleLength;
            ForceBlock[k] = PassiveForce(L) + ActiveCurveAt(q, L) * s * N * 0.5 * fatigue;
        } else if (ExperimentMode == Isotonic) {
            // Lengthens the muscle from 10 in steps of 0.1 until its force reaches the load.
            // Without a load it stays at 10 with zero force.
            double L = 10.0, F = 0.0;
            if (LoadForce > 0) {
                do {
                    L += 0.1;
                    F = PassiveForce(L) + ActiveCurveAt(q, L) * (s * N) * 0.5 * fatigue;
                } while (F < LoadForce);
            }
            ForceBlock[k] = F;
            // Only the stored length is capped at 50; the force keeps the value found at the
            // uncapped length.
            MuscleLength = L > 50.0 ? 50.0 : L;
        }
        // The older value is moved first; the other order would lose it.
        z.x2 = z.x1;
        z.x1 = x;
        z.y2 = z.y1;
        z.y1 = y;
        z.n2 = z.n1;
        z.n1 = N;
    }
    // The next FatigueRestart then sees a rested muscle and takes its fixed offset.
    if (ShowFatigue == 0)
        FatigueFactor = 1.0;
}

void MuscleTick()
{
    MuscleBlock();
    // Force chart first, the length-tension plot last; the panels are not redrawn.
    for (int i : {5, 4, 3, 2})
        InvalidateChild(i);
}
