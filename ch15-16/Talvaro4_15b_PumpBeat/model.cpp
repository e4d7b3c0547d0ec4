// The measurement model: the beat trains and the heart-sound buffer, the
// 1-ms rings, the artery section and the capillary flow; the sound block of
// every tick.
#include "pumpbeat.h"

#include <cmath>

#include "shell.h"
#include "signal_circulation.h"
#include "signal_heart.h"
#include "signal_numeric.h"

// The steps of 5 BPM matter: a train of 12 s then holds a whole number of beats (rate / 5, so 75
// gives 15) and can loop without a broken beat. The 33 entries match the rate bar's positions 0 to
// 32.
const double HeartRateTable[33] = {40,  45,  50,  55,  60,  65,  70,  75,  80,  85,  90,
                                   95,  100, 105, 110, 115, 120, 125, 130, 135, 140, 145,
                                   150, 155, 160, 165, 170, 175, 180, 185, 190, 195, 200};

// These are the values the panel's formulas give at bar position 0.
double HeartRate = 40;
double Systole = 60, Diastole = 30;
double ArteryR, ArteryL = 2e7, ArteryC, CapillariesR;

int BeatCount;
bool RebuildTrains;
double AorticTrain[TrainLength];
double EcgTrain[TrainLength];
double HeartSoundBuffer[SoundLength];
// Both positions count up and are wrapped only on reading. SamplePosition counts 1-ms samples and
// is rescaled when the rate changes; AudioPosition counts sound samples.
int64_t SamplePosition;
int64_t AudioPosition;
double NaturalFrequency, NaturalFrequencyHz, Damping;
BiquadState ArteryState;
double AortaRing[RingLength];
double EcgRing[RingLength];
double SoundRing[RingLength];
double PeripheralRing[RingLength];
double FlowRing[RingLength];
double SoundBlock[SoundPerTick];

// 8000 bytes: exactly the quarter second written per tick.
AudioOutStream Stream = [] {
    AudioOutStream s;
    s.blockBytes = 8000;
    s.writeBytes = 8000;
    return s;
}();

void ArteryDesign()
{
    // ArteryC and CapillariesR start at zero and are divisors here, so the panel must set both
    // first. With L = 2e7 and C = 50e-12, LC is 0.001, giving 31.6 rad/s or about 5.0 Hz.
    NaturalFrequency = 1.0 / std::sqrt(ArteryC * ArteryL);
    NaturalFrequencyHz = NaturalFrequency / 6.283185306;
    Damping = (CapillariesR * ArteryR * ArteryC + ArteryL) / CapillariesR * NaturalFrequency;
}

static int BeatsIn12s(double heartRate)
{
    return static_cast<int>(SatTrunc(heartRate * 12000.0 / 60000.0, 0, TrainLength));
}

void RebuildSoundBuffer()
{
    for (double& v : HeartSoundBuffer)
        v = 0.0;
    if (BeatCount <= 0)
        return;
    // The second sound starts this many samples after the first, an interval that shrinks with the
    // beat: 4500 at 8 beats, 900 at 40.
    const int d = 36000 / BeatCount;
    for (int i = 0; i < BeatCount; ++i) {
        // Multiplying before dividing keeps the rounding from adding up over the beats, and 64
        // bits hold the product. The last beat's two sounds must both end before SoundLength.
        const int s = static_cast<int>(int64_t{i} * SoundLength / BeatCount);
        for (int m = 0; m < HeartSoundLength; ++m) {
            HeartSoundBuffer[s + m] = HeartSoundS1[m];
            HeartSoundBuffer[s + d + m] = 1.5 * HeartSoundS2[m];
        }
    }
}

static void Rebuild()
{
    RebuildTrains = false;
    // The old count is needed for rescaling below. Going from 12 to 15 beats moves position 500,
    // half of a 1000-sample beat, to 400, half of an 800-sample one. On the first build it is 0,
    // so the position starts at 0.
    const int old = BeatCount;
    BeatCount = BeatsIn12s(HeartRate);
    if (BeatCount <= 0)
        return;
    // The position keeps its place within the beat.
    SamplePosition = SatTrunc(static_cast<double>(Mod(SamplePosition, TrainLength)) * old / BeatCount, 0,
                              INT64_MAX);
    BeatTrainFill(AorticTrain, TrainLength, AorticBeat12000, HeartRate);
    BeatTrainFill(EcgTrain, TrainLength, EcgBeat12000, HeartRate);
    RebuildSoundBuffer();
}

bool MeasurementStep(int64_t T)
{
    if (RebuildTrains)
        Rebuild();

    const int64_t base = 250 * T;
    const double Ps = Systole, Pd = Diastole;
    for (int k = 0; k < SamplesPerTick; ++k) {
        ++SamplePosition;
        const int64_t i = Mod(base + k, RingLength);
        const int64_t j = Mod(SamplePosition, TrainLength);
        // The pressure is relative to systole: with 120 over 80, a train value of 1 gives 1 and 0
        // gives 0.667. Ps must not be zero.
        AortaRing[i] = ((Ps - Pd) * AorticTrain[j] + Pd) / Ps;
        EcgRing[i] = EcgTrain[j];
        // The sound buffer has eight samples per millisecond, so the ring takes every eighth.
        SoundRing[i] = HeartSoundBuffer[Mod(8 * SamplePosition, SoundLength)];
    }

    // The sound block runs on every tick, heard or not.
    for (int m = 0; m < SoundPerTick; ++m)
        SoundBlock[m] = HeartSoundBuffer[Mod(AudioPosition + 1 + m, SoundLength)];
    AudioPosition += SoundPerTick;
    if (Stream.AudioOn) {
        for (int m = 0; m < SoundPerTick; ++m)
            AudioPutFrame(Stream, m, SoundBlock[m], SoundBlock[m]);
        if (!AudioWriteTick(Stream, FrameWindow))
            return false;
    }

    // The artery: the bilinear low-pass at 1 kHz (K = 2000).
    const double w2 = NaturalFrequency * NaturalFrequency;
    const double zw = 4000.0 * Damping * NaturalFrequency;
    BiquadCoefficients c;
    c.b0 = c.b2 = w2;
    c.b1 = 2.0 * w2;
    c.a0 = 4000000.0 + zw + w2;
    c.a1 = 2.0 * w2 - 8000000.0;
    c.a2 = 4000000.0 - zw + w2;
    for (int k = 0; k < SamplesPerTick; ++k) {
        const int64_t i = Mod(base + k, RingLength);
        const double y = BiquadStep(c, ArteryState, AortaRing[i]);
        PeripheralRing[i] = y;
        FlowRing[i] = y * 133.32 / CapillariesR / 1.6e-5;
    }
    return true;
}

void PumpBeatTick()
{
    // A failed step leaves TickCount alone, so the next tick writes the same ring positions again.
    if (!MeasurementStep(TickCount))
        return;
    InvalidateRect(ChildWindow(2), nullptr, FALSE);
    InvalidateRect(ChildWindow(1), nullptr, FALSE);
    ++TickCount;
}
