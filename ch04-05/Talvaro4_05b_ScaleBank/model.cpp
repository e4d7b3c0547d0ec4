// The test signals and the model tick.
#include "scalebank.h"

#include <cmath>

#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

int SignalKind = 1;
int SinePosition, AlertnessPosition;
double SineFrequency;
int64_t SineCounter;
EegNoiseModel Eeg;

double SineFrequencyFor(int position)
{
    return position / 500.0 * 50;
}

namespace {

// The whole ring from a table, four beats from a random start a (0 .. span - 1);
// the last a entries hold the tail value.
void WriteShifted(int span, double (*value)(int tableIndex), double tail)
{
    const int a = static_cast<int>(span * UniformSource());
    for (int i = 0; i <= SignalLength - 1 - a; ++i)
        SignalRing[i] = value((a + i) % 256);
    for (int i = SignalLength - a; i < SignalLength; ++i)
        SignalRing[i] = tail;
}

double EcgValue(int i) { return EcgBeat256[i] * 0.25; }
double AorticValue(int i) { return (AorticBeat256[i] + 60) / 110; }

void WriteSignal(int64_t b)
{
    switch (SignalKind) {
    case 1:
        for (int j = 0; j < SamplesPerTick; ++j)
            SignalRing[Mod(SamplesPerTick * b + j, SignalLength)] = EegNoiseModelStep(Eeg, UniformSource());
        break;
    case 2:
        WriteShifted(12, &EcgValue, 0);
        break;
    case 3:
        WriteShifted(4, &AorticValue, 60.0 / 110);   // the tail holds a zero pressure
        break;
    case 4:
        for (int i = 0; i < SignalLength; ++i)
            SignalRing[i] = SlowFastWave256[i % 256];
        break;
    case 5:
        for (int j = 0; j < SamplesPerTick; ++j) {
            const double t = SineCounter / 256.0;
            SignalRing[Mod(SamplesPerTick * b + j, SignalLength)] = std::sin(t * (SineFrequency * 6.283185306)) / 1.1;
            ++SineCounter;
        }
        break;
    default:
        break;
    }
}

}  // namespace

void WaveletModelStep()
{
    const int64_t b = BlockCounter;
    WriteSignal(b);
    FilterBankStep();
    InvalidateChild(1);   // time signal
    InvalidateChild(3);   // time-frequency plot
    InvalidateChild(2);   // instantaneous spectrum
    BlockCounter = b + 1;
}
