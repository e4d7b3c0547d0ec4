// The measurement-and-noise model: geometry, sources, electrodes, amplifier,
// notch and the three sample rings.
#include "noiserec.h"

#include <cmath>

#include "shell.h"
#include "signal_numeric.h"

// Computes the two electrode potentials and the amplifier output, four samples per tick. The
// panel's setters turn settings into positions, common-mode gain and notch coefficients;
// NoiseModelStep combines these with the mains hum and any running event and writes EaRing, EbRing
// and VRing at one shared index. StartExcitation only arms an event, which the following steps
// play out. The state is global, so the diagram and plots read it directly.
const int SpacingMm[SpacingCount] = {5, 10, 15, 20, 25, 30, 50, 80, 120, 180};
const int DisplayGain[GainCount] = {10, 5, 2, 1};
const int NoiseSpeedTable[NoiseSpeedCount] = {320, 240, 160, 100, 50, 20, 10};
const int RingRadii[21] = {2, 3, 5, 7, 10, 15, 25, 30, 40, 50, 60,
                           80, 100, 120, 150, 170, 200, 240, 260, 300, 350};

int NotchOn = 0;
int SignalKind = 0;
int SpacingIndex = 0;
int Cmrr = 0;
int GainIndex = 0;
int NotchFreq = 0;
int NotchBw = 0;

int P1x = 0, P1y = 0, P2x = 0, P2y = 0;
double EaScale = 0, EbScale = 0, VScale = 0;
int64_t MainsCount = 0;
int64_t BioCount = 0;
bool BioActive = false;
double SourceStrength = 0;
double DistM1 = 0, DistM2 = 0;
double DistQ1 = 0, DistQ2 = 0;
double Acm = 0;
BiquadCoefficients Notch;
BiquadState NotchState;
double EaRing[RingLength], EbRing[RingLength], VRing[RingLength];

static int TableIndex(int index, int count)
{
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}

void SetElectrodeGap()
{
    // This is 0.4 pixel per mm: 5 mm gives c = 2 and y values 191 and 189, 180 mm gives c = 72 and
    // 226 and 154. The table holds multiples of 5, so c is even and both halves are exact.
    int c = 2 * SpacingMm[TableIndex(SpacingIndex, SpacingCount)] / 5;
    P1y = ElectrodeMidY + c / 2;
    P2y = ElectrodeMidY - c / 2;
}

void SetCommonModeGain()
{
    // Decibels to an amplitude ratio: 20 dB gives 0.1, 120 dB gives 0.000001.
    Acm = 1.0 / std::pow(10.0, Cmrr / 20.0);
}

void DesignNotch()
{
    Notch = NotchBiquad(NotchFreq, NotchBw, 512.0);
}

void StartExcitation()
{
    BioCount = 0;
    BioActive = true;
}

int PropagatingY(int64_t n)
{
    // For example, n = 64 lies halfway along the path, at 90 + 100 = 190, level with the middle of
    // the electrodes.
    return PathTop + static_cast<int>(SatTrunc(static_cast<double>(n) * PathLength / EventSamples, -1000000, 1000000));
}

static double Distance(double x0, double y0, double x1, double y1)
{
    return std::sqrt((x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1));
}

void NoiseModelStep()
{
    DistM1 = Distance(MainsX, MainsY, P1x, P1y);
    DistM2 = Distance(MainsX, MainsY, P2x, P2y);
    for (int j = 0; j < SamplesPerTick; ++j) {
        const int64_t i = Mod(TickCount * SamplesPerTick + j, RingLength);

        double bio1 = 0, bio2 = 0;
        if (BioActive) {
            const int64_t n = ++BioCount;
            double sx, sy;
            if (SignalKind != 0) {
                const double t = static_cast<double>(n) / 1000.0;
                // With n = 10 the strength is about 29.4; it crosses zero at n = 20 and is
                // negative afterwards, which is why the diagram takes its absolute value.
                SourceStrength = 16.0 * 500.0 * t * (2.0 - 100.0 * t) * std::exp(-100.0 * t);
                sx = LocalX;
                sy = LocalY;
            } else {
                SourceStrength = 16.0;
                sx = PathX;
                sy = PropagatingY(n);
            }
            DistQ1 = Distance(sx, sy, P1x, P1y);
            DistQ2 = Distance(sx, sy, P2x, P2y);
            bio1 = SourceStrength / DistQ1;
            bio2 = SourceStrength / DistQ2;
            // Tested after the increment, so samples 1 to 128 all contribute, which takes 32
            // ticks, and BioCount then stays at 128.
            if (n >= EventSamples)
                BioActive = false;
        }

        const double h = MainsHum(MainsCount, 500.0, 512.0);
        ++MainsCount;

        const double ea = h / DistM2 + bio1;
        const double eb = h / DistM1 + bio2;
        // The difference passes with gain -1. With Acm = 0.1, ea = 1 and eb = 0.5, v is 0.15 - 0.5
        // = -0.35; the minus sign at the ring store turns it upright, so gain 10 without the notch
        // stores 3.5.
        const double v = Acm * (ea + eb) - (ea - eb);

        double y;
        if (NotchOn == 1) {
            y = NotchBiquadStep(Notch, NotchState, v);
        } else {
            // The histories follow as if the filter had passed V, so that
            // switching the notch on starts from a settled state.
            NotchState.x2 = NotchState.x1;
            NotchState.x1 = v;
            NotchState.y2 = NotchState.y1;
            NotchState.y1 = v;
            y = v;
        }

        EaRing[i] = ea;
        EbRing[i] = eb;
        VRing[i] = -(DisplayGain[TableIndex(GainIndex, GainCount)] * y);
    }
}
