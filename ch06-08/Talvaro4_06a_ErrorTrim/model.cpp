// The shared model: noise and test signals into the rings, and the cost of an
// output against the clean signal.
#include "errortrim.h"

#include <cmath>

#include "shell.h"
#include "signal_filters.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

// Turns tick numbers into samples: a tick covers SamplesPerTick samples from SamplesPerTick *
// TickCount on, stored in rings through Mod. NoiseStep must run before SignalStep, which adds
// NoiseBlock to the clean signal, and RecordOutputCosts needs the outputs of the tick already in
// OutputRing. The panels change the settings below between ticks.
int CostKind = 0;
int SignalKind = 0;
int ReservedSlot = 0;
int ShiftPosition = 0;
int SinePosition = 0;

int64_t NoiseCounter = 0;
int64_t SignalCounter = 0;
double SineFrequency = 0;
int EmiLevel = 0, RandomLevel = 0;
int AveragingWindow = 256;
int IoShift = 0;
double NoiseBlock[SamplesPerTick];
double CleanRing[RingLength], InputRing[RingLength], OutputRing[RingLength];
double ErrorHistory[HistoryCapacity];
int HistoryLength = 1024;

double SineFrequencyFor(int position)
{
    return position / 100.0 * 64;
}

// The rescale needs the old frequency, so SineFrequency is overwritten after it; position 50 gives
// 32 Hz.
void SetSineFrequency(int position)
{
    const double fNew = SineFrequencyFor(position);
    SignalCounter = PhaseKeepingRescale(SignalCounter, SineFrequency, fNew, 256);
    SineFrequency = fNew;
}

void NoiseStep()
{
    for (double& noise : NoiseBlock) {
        ++NoiseCounter;
        // At RandomLevel 4 a draw of 0.8125 adds 0.3125 * 4 / 10 = 0.125.
        noise = MainsHum(NoiseCounter, EmiLevel / 10.0, 256.0) + (UniformSource() - 0.5) * RandomLevel / 10.0;
    }
}

// The table signals index by SignalCounter + j + 1 and advance the counter once after the loop;
// the sine advances it per sample. Other kinds leave both rings and the counter as they were.
void SignalStep()
{
    const int64_t first = SamplesPerTick * TickCount;
    for (int j = 0; j < SamplesPerTick; ++j) {
        double s;
        switch (SignalKind) {
        case 0:
            s = EcgBeat256[Mod(SignalCounter + j + 1, 256)] * 0.25;
            break;
        case 1:
            s = (AorticBeat256[Mod(SignalCounter + j + 1, 256)] + 60) / 110;
            break;
        case 3:
            ++SignalCounter;
            s = std::sin(SineFrequency * 6.283185306 * static_cast<double>(SignalCounter) / 256) / 1.1;
            break;
        default:
            continue;   // nothing is written
        }
        const int64_t r = Mod(first + j, RingLength);
        CleanRing[r] = s;
        InputRing[r] = s + NoiseBlock[j];
    }
    if (SignalKind == 0 || SignalKind == 1)
        SignalCounter += SamplesPerTick;
}

// Averages over the AveragingWindow samples ending at n, so a window of 40 at n = 100 takes m = 61
// to 100. The window must not be 0, as it is the divisor. An unknown CostKind returns false and
// leaves *cost unset.
bool CostAt(int64_t n, const double* reference, int64_t shift, const double* compared, double* cost)
{
    if (CostKind != 0 && CostKind != 1)
        return false;
    double sum = 0;
    for (int64_t m = n - AveragingWindow + 1; m <= n; ++m) {
        const double e = reference[Mod(m - shift, RingLength)] - compared[Mod(m, RingLength)];
        sum += CostKind == 0 ? e * e : std::fabs(e);
    }
    *cost = sum / AveragingWindow;
    return true;
}

void RecordOutputCosts(double* history)
{
    const int64_t first = SamplesPerTick * TickCount;
    for (int i = 0; i < SamplesPerTick; ++i) {
        const int64_t n = first + i;
        double cost;
        if (CostAt(n, CleanRing, IoShift, OutputRing, &cost))
            history[Mod(n, HistoryLength)] = cost;
    }
}
