// The motor-unit pool, its firing, the units' potentials at the electrode and
// the synthesis of each second of the two channels.
#include "unitchorus.h"

#include <cmath>

#include "signal_numeric.h"
#include "signal_random.h"

// Simulates a muscle as a pool of motor units and adds up their potentials into two electrode
// channels. BuildTemplates prepares one waveform per unit and channel from the fibres' end-plate
// currents and the electrode's position; FireSecond draws the firing times for a second, and
// SynthesiseSecond adds a template at each of them. FillRateTable must run before anything that
// reads FiringRates, and templates and firing times must exist before a second is synthesised. The
// random muscle, the templates and the firing lists are globals that persist until their builder
// runs again.
const int UnitFibres[UnitCount] = {32, 32, 36, 36, 40,  40,  44,  44,  48,  48,  52,  52,  56,  56,  64,  64,
                                   72, 72, 80, 80, 88, 88, 96, 96, 104, 104, 112, 112, 120, 120, 144, 144};
const int UnitVelocity[UnitCount] = {4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7,
                                     8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 10, 10, 10, 10, 10, 10};
// Units in the order they are lost. All are odd-numbered, while NewMuscle picks reinnervating
// units among the even ones, so a donor is never itself lost.
const int LossOrder[16] = {1, 9, 5, 13, 3, 11, 7, 15, 19, 23, 21, 27, 29, 25, 31, 17};

int FiringRates[UnitCount][34];

namespace {

// Each unit's rates from its first level (u + 1) on; the last value holds to level 33.
struct RateRow {
    int count;
    int rates[18];
};
const RateRow RateRows[UnitCount] = {
    {17, {4, 5, 5, 6, 6, 6, 6, 7, 8, 9, 10, 10, 11, 11, 12, 13, 14}},
    {16, {5, 5, 6, 6, 6, 6, 7, 8, 9, 10, 10, 11, 11, 12, 13, 14}},
    {15, {4, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15}},
    {14, {5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15}},
    {13, {4, 5, 5, 6, 7, 8, 10, 11, 12, 14, 15, 14, 15}},
    {12, {5, 5, 6, 7, 8, 10, 11, 12, 14, 15, 14, 15}},
    {11, {4, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
    {10, {6, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
    {9, {4, 8, 10, 12, 14, 15, 16, 17, 18}},
    {8, {8, 10, 12, 14, 15, 16, 17, 18}},
    {10, {4, 5, 6, 8, 10, 12, 16, 17, 17, 18}},
    {9, {5, 6, 8, 10, 12, 16, 17, 17, 18}},
    {7, {4, 6, 8, 12, 16, 17, 18}},
    {6, {6, 8, 12, 16, 17, 18}},
    {6, {6, 8, 12, 16, 17, 18}},
    {4, {8, 12, 16, 18}},
    {17, {5, 5, 5, 6, 6, 6, 6, 7, 8, 9, 10, 10, 12, 13, 14, 16, 17}},
    {16, {5, 5, 6, 6, 6, 6, 7, 8, 9, 10, 10, 11, 11, 12, 16, 17}},
    {15, {5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}},
    {14, {5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}},
    {13, {5, 5, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17}},
    {12, {5, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17}},
    {11, {5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
    {10, {6, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
    {9, {5, 8, 10, 12, 14, 15, 16, 17, 18}},
    {8, {8, 10, 12, 14, 15, 16, 17, 18}},
    {7, {5, 5, 6, 8, 10, 12, 16}},
    {6, {5, 6, 8, 10, 12, 16}},
    {5, {5, 6, 8, 12, 16}},
    {4, {6, 8, 12, 16}},
    {3, {6, 8, 12}},
    {2, {8, 12}},
};

// The electrode values the templates were last built for.
struct ElectrodeKey {
    // Every value BuildElectrode reads from the electrode settings belongs here; one left out
    // would let a change to it keep stale templates.
    bool needle;
    double x, y, shift, spacingA, spacingB, separation, gainA, gainB;
    bool operator==(const ElectrodeKey&) const = default;
};
ElectrodeKey BuiltFor;
bool TemplatesBuilt = false;

ElectrodeKey CurrentElectrode()
{
    return {NeedleSelected(), ElectrodeX, ElectrodeY, ElectrodeShift, PairSpacingA, PairSpacingB,
            SiteSeparation, GainA, GainB};
}

// Scratch weights, overwritten for each unit in turn.
double WeightA[WeightLength], WeightB[WeightLength];

}  // namespace

void FillRateTable()
{
    for (int u = 0; u < UnitCount; ++u) {
        const RateRow& row = RateRows[u];
        for (int v = 0; v <= 33; ++v) {
            const int i = v - (u + 1);
            // Unit 0 fires at 4 from level 1, reaches 14 at level 17 and stays there; unit 31 is
            // silent up to level 31, then fires at 8 and 12.
            FiringRates[u][v] = i < 0 ? 0 : row.rates[i < row.count ? i : row.count - 1];
        }
    }
}

int TickPhase;
bool PauseRequest;
double SignalA[SignalLength], SignalB[SignalLength];
double FibreFraction = 1.0;
double ElectrodeX, ElectrodeY, ElectrodeShift;
double PairSpacingA = 0.5, PairSpacingB = 8, SiteSeparation, GainA = 20, GainB = 1;

double UnitCentreX[UnitCount], UnitCentreY[UnitCount];
double FibreDepth[UnitCount][MaxFibres];
int ReinnervatingUnit[UnitCount];
int FiringTimes[UnitCount][MaxFirings];
int FiringCount[UnitCount];
int RecruitedCount;
int EndPlateRecord[UnitCount][MaxFibres];
int EndPlateCount[UnitCount];
double UnitSource[UnitCount][SourceLength];
double TemplateA[UnitCount][Rate], TemplateB[UnitCount][Rate];

static int VolitionIndex() { return VolitionLevel < 0 ? 0 : VolitionLevel > 33 ? 33 : VolitionLevel; }
// Levels 0 and 1 both mean no unit affected, level 2 means one, and level 16 or above means 15.
static int LevelCount(int level) { return level < 1 ? 0 : level > 16 ? 15 : level - 1; }

int RecruitedAt(int v)
{
    v = v < 0 ? 0 : v > 33 ? 33 : v;
    int n = 0;
    // Units start in index order, one per level, so the first silent unit ends the count: level 10
    // gives 10 units.
    while (n < UnitCount && FiringRates[n][v] >= 1)
        ++n;
    return n;
}

double ForceSum()
{
    const int v = VolitionIndex();
    int rate[UnitCount];
    for (int u = 0; u < UnitCount; ++u)
        rate[u] = FiringRates[u][v];
    for (int i = 0; i < LevelCount(NeuropathyLevel); ++i)
        rate[LossOrder[i]] = 0;
    // This must follow the loop above, since a reinnervated unit takes its donor's rate in place
    // of the zero just written.
    for (int i = 0; i < LevelCount(ReinnervationLevel); ++i)
        rate[LossOrder[i]] = FiringRates[ReinnervatingUnit[LossOrder[i]]][v];
    double f = 0;
    // Force is surviving fibres times rate, summed over the recruited units. At level 2, with two
    // units recruited, full fibres and no loss, it is 32·5 + 32·5 = 320.
    for (int u = 0; u < RecruitedCount && u < UnitCount; ++u)
        f += static_cast<double>(SatTrunc(UnitFibres[u] * FibreFraction, 0, MaxFibres)) * rate[u];
    return f;
}

void NewMuscle()
{
    for (int u = 0; u < UnitCount; ++u) {
        UnitCentreX[u] = 16.0 * UniformSource();
        UnitCentreY[u] = 16.0 * UniformSource();
        for (int i = 0; i < UnitFibres[u]; ++i)
            FibreDepth[u][i] = UniformSource();
    }
    for (int c : LossOrder) {
        double best = 4294967295.0;
        // Stepping by two visits only even units. The strict comparison below gives a tie to the
        // lower index.
        for (int i = 0; i < UnitCount; i += 2) {
            const double d = std::hypot(UnitCentreX[c] - UnitCentreX[i], UnitCentreY[c] - UnitCentreY[i]);
            if (d < best) {
                best = d;
                ReinnervatingUnit[c] = i;
            }
        }
    }
}

void FireSecond()
{
    const int v = VolitionIndex();
    const double n = NeuropathyLevel;
    for (int u = 0; u < UnitCount; ++u) {
        FiringCount[u] = 0;
        const int R = FiringRates[u][v];
        if (R <= 0)
            continue;
        const int I = Rate / R;
        int64_t t = (-Rate / R) / 2;
        // The jitter spread grows with the neuropathy level as a fraction of the interval: an
        // eighth of it at level 1, a whole interval at level 4. At level 0 firing is perfectly
        // regular.
        const int S = static_cast<int>(SatTrunc(std::pow(n, 1.5) * I * 0.125, 0, 1 << 24));
        for (;;) {
            const double g = NormalDeviate();
            // Jitter accumulates, because each time builds on the last. A large negative deviate
            // can even step backwards, so the list need not be in ascending order.
            t += SatTrunc(g * S, -(1 << 28), 1 << 28) + I;
            if (t < 0)
                continue;
            if (t >= Rate)
                break;
            // A unit keeps at most 64 firings a second; a 65th ends its second.
            if (FiringCount[u] == MaxFirings)
                break;
            FiringTimes[u][FiringCount[u]++] = static_cast<int>(t);
        }
    }
    // Silencing comes before the copy below, so a unit that is both lost and reinnervated ends up
    // firing in step with its donor.
    for (int i = 0; i < LevelCount(NeuropathyLevel); ++i)
        FiringCount[LossOrder[i]] = 0;
    for (int i = 0; i < LevelCount(ReinnervationLevel); ++i) {
        const int c = LossOrder[i], e = ReinnervatingUnit[c];
        FiringCount[c] = FiringCount[e];
        for (int k = 0; k < FiringCount[e]; ++k)
            FiringTimes[c][k] = FiringTimes[e][k];
    }
}

// The summed end-plate current of each unit (the fibres that survive).
static void BuildSources()
{
    for (int u = 0; u < UnitCount; ++u) {
        const double c = UnitVelocity[u];
        const int N = UnitFibres[u];
        // Only the recorded positions get this offset; the bins that form the source do not. For
        // 32 fibres at full fraction it is 8.
        const int offset = static_cast<int>(SatTrunc(std::sqrt(FibreFraction) * N, 0, MaxFibres)) / 4;
        // The record is filled from index 1, so the count must stop at MaxFibres - 1 to keep the
        // last write inside the row.
        const int K = static_cast<int>(SatTrunc(N * FibreFraction, 0, MaxFibres - 1));
        double shape[64], bin[64] = {};
        for (int i = 0; i < 64; ++i) {
            const double x = c * (0.125 * i) * 0.5;
            // Positive up to x = 2 and negative after it, so each fibre contributes a two-phase
            // current. Faster units have a shorter one: the crossing is at i = 8 for c = 4 and at
            // i = 4 for c = 8.
            shape[i] = (2 - x) * x * std::exp(-x);
        }
        EndPlateCount[u] = 0;
        while (EndPlateCount[u] < K) {
            const double g = NormalDeviate();
            // Delay spread is inversely proportional to velocity: a deviate of 1 gives 12 samples
            // at c = 4 and 6 at c = 8.
            const int64_t k = SatTrunc(g * 6 / c * 8, -1000, 1000);
            // Draws outside the bins are repeated rather than clamped, so they do not pile up at
            // the edges, and exactly K fibres are placed.
            if (k < 1 || k > 63)
                continue;
            bin[k] += 0.1;
            EndPlateRecord[u][++EndPlateCount[u]] = static_cast<int>(k) + offset;
        }
        for (int j = 0; j < SourceLength; ++j) {
            double s = 0;
            // Convolves the fibre delays with the single-fibre shape, which has 64 samples.
            for (int k = 0; k < 64; ++k)
                if (j - k >= 0 && j - k <= 63)
                    s += bin[k] * shape[j - k];
            UnitSource[u][j] = s;
        }
    }
}

// The source seen through the electrode: T[j] = Σ_k src[k]·w[j - k].
static void Convolve(const double* src, const double* w, double* T)
{
    for (int j = 0; j < Rate; ++j)
        T[j] = 0;
    for (int k = 0; k < SourceLength; ++k) {
        const double s = src[k];
        if (s == 0)
            continue;
        // Cuts the weights off where T + k would run past the end of the template.
        const int end = Rate - k < WeightLength ? Rate - k : WeightLength;
        double* out = T + k;
        for (int i = 0; i < end; ++i)
            out[i] += s * w[i];
    }
}

static void BuildElectrode()
{
    const bool needle = NeedleSelected();
    for (int u = 0; u < UnitCount; ++u) {
        const double c = UnitVelocity[u];
        const double rho = std::hypot(ElectrodeX - UnitCentreX[u], ElectrodeY - UnitCentreY[u]);
        // The added 0.5 keeps E at 0.25 or more, so the roots below never reach zero even when the
        // electrode sits on the unit's centre.
        const double E = (rho + 0.5) * (rho + 0.5);
        const double hA = PairSpacingA / 2, hB = PairSpacingB / 2;
        for (int i = 0; i < WeightLength; ++i) {
            // Turns a sample index into distance along the fibre: each sample moves the source
            // c/8, and index 3936 puts it at ElectrodeShift.
            const double z = (i - 3936) * 0.125 * c + ElectrodeShift;
            if (needle) {
                // The centre contact counts double and the two side contacts are subtracted, so a
                // potential common to all three cancels.
                WeightA[i] = GainA * (2 / std::sqrt(z * z + E) - 1 / std::sqrt((z - hA) * (z - hA) + E) -
                                      1 / std::sqrt((z + hA) * (z + hA) + E));
                WeightB[i] = 0;
            } else {
                // Channel B uses the same arrangement as A, moved along the fibre by
                // SiteSeparation.
                const double zb = z - SiteSeparation;
                WeightA[i] = GainA * (1 / std::sqrt((z - hA) * (z - hA) + E) - 1 / std::sqrt((z + hA) * (z + hA) + E));
                WeightB[i] =
                    GainB * (1 / std::sqrt((zb - hB) * (zb - hB) + E) - 1 / std::sqrt((zb + hB) * (zb + hB) + E));
            }
        }
        Convolve(UnitSource[u], WeightA, TemplateA[u]);
        if (needle) {
            for (int j = 0; j < Rate; ++j)
                TemplateB[u][j] = 0;
        } else {
            Convolve(UnitSource[u], WeightB, TemplateB[u]);
        }
    }
}

void BuildTemplates(int stage)
{
    // An electrode message that changes nothing (the end of a drag) keeps
    // the templates.
    if (stage == 0 && TemplatesBuilt && CurrentElectrode() == BuiltFor)
        return;
    // Stages are cumulative: 2 draws a new muscle, 1 and up rebuild the sources, and the electrode
    // step always follows because it needs both the unit centres and the sources.
    if (stage >= 2)
        NewMuscle();
    if (stage >= 1)
        BuildSources();
    BuildElectrode();
    BuiltFor = CurrentElectrode();
    TemplatesBuilt = true;
}

void SynthesiseSecond()
{
    // The second half holds the tails of earlier firings. It becomes the start of the new second
    // and is then cleared to collect the next tails.
    for (int k = 0; k < Rate; ++k) {
        SignalA[k] = SignalA[Rate + k];
        SignalB[k] = SignalB[Rate + k];
        SignalA[Rate + k] = 0;
        SignalB[Rate + k] = 0;
    }
    for (int u = 0; u < UnitCount; ++u) {
        for (int f = 0; f < FiringCount[u]; ++f) {
            const int t = FiringTimes[u][f];
            double* a = SignalA + t;
            double* b = SignalB + t;
            const double* ta = TemplateA[u];
            const double* tb = TemplateB[u];
            // The whole template is added even when it crosses the second's end: with 8000
            // samples, a firing at 6000 puts 2000 samples in this second and 6000 in the next.
            // Since t is below Rate, the write stays within two seconds.
            for (int j = 0; j < Rate; ++j) {
                a[j] += ta[j];
                b[j] += tb[j];
            }
        }
    }
}

int NeedleDepth(int position) { return position - 3; }

void PlaceNeedleTip(int position)
{
    // Both coordinates take the same depth, so the needle moves along a diagonal; position 3 is
    // the origin.
    ElectrodeX = ElectrodeY = NeedleDepth(position);
}

void UseNeedle()
{
    // Only the electrode settings change here; the templates follow at the next BuildTemplates.
    // Channel B's settings can stay, as the needle branch writes zeros for B.
    PlaceNeedleTip(InsertionPosition);
    PairSpacingA = 0.5;
    GainA = 20;
}

void UseSurface()
{
    ElectrodeX = 0;
    ElectrodeY = 30;
    // The stored settings are copied back here because UseNeedle overwrites PairSpacingA and
    // GainA.
    SiteSeparation = SeparationSetting;
    PairSpacingA = SpacingASetting;
    PairSpacingB = SpacingBSetting;
    GainA = GainB = 1;
}
