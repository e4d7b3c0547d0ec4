// The model of the nerve action potential program: the clamp and stimulus
// tick over the membrane, the potassium channel patch and the spectrum of
// its current.
#include "spikegate.h"

#include <cmath>
#include <cstring>

#include "signal_fft.h"
#include "signal_numeric.h"

// Runs the simulation tick by tick: ClampTick advances the membrane by StepsPerTick steps, hands
// each step's potassium conductance to the channel patch and scrolls the results into the plot
// points. The patch keeps its own record, which SpectrumTick later transforms and averages.
// Everything is shared through globals, which the panels fill from the tables below. TimeStep
// underlies it all, so SetSweepTime has to run before UpdatePulseSteps, SetFrequencyRange or a
// tick.
int ClampVoltageIndex, GainIndex, StimWidthIndex, StimAmplitudeIndex;
int PatchSizeIndex, CurveFitIndex, SweepTimeIndex;

// The tables are indexed directly by bar positions. A bar's maximum is its table's length less one
// (30 for these 31 voltages), so the two must change together.
const double ClampVoltageTable[31] = {-100, -95, -90, -85, -80, -75, -70, -65, -60, -55, -50,
                                      -45,  -40, -35, -30, -25, -20, -15, -10, -5,  0,   5,
                                      10,   15,  20,  25,  30,  35,  40,  45,  50};
const double GainTable[18] = {0, 1, 2, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 150, 200};
const double StimWidthTable[19] = {0,   10,  20,  30,  50,  60,  80,  100, 120, 140,
                                   160, 180, 200, 220, 240, 260, 280, 300, 320};
const double StimAmplitudeTable[32] = {0,   1,   2,   3,   5,   7,   10,  15,  20,  30,  40,
                                       50,  60,  70,  80,  90,  100, 110, 120, 130, 140, 150,
                                       160, 170, 180, 190, 200, 210, 220, 230, 240, 250};
const int PatchSizeTable[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const int CurveFitTable[61] = {1,  2,  3,  5,  7,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                               32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62,
                               64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94,
                               96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120};
const double SweepTimeTable[4] = {500, 200, 100, 50};
const int SpikeSpeedTable[7] = {320, 240, 160, 100, 50, 20, 10};

// ------------------------------------------------------------------ clamp and stimulus
MembraneState Membrane;
double SweepTime, TimeStep;
double ClampVoltage, ClampGain;
bool ClampOn;
double StimPulseWidth, StimPulseAmplitude;
int StimPulseSteps;
// Set by the Stimulate button and cleared by the next ClampTick; several presses between two ticks
// give one pulse.
bool StimulusPending;

double ClampTrace[StepsPerTick], InputCurrent[StepsPerTick];
double VmStep[StepsPerTick], INaStep[StepsPerTick], IKStep[StepsPerTick];
double gNaStep[StepsPerTick], gKStep[StepsPerTick];
POINT SweepPoints[TraceCount][SweepSamples];
ClampPlotGeometry ClampPlots[2];

void MembraneRestart()
{
    Membrane = MembraneState{};
}

// Changes the time step only. The pulse length in steps and the frequency range derive from it and
// have to be recomputed by the caller.
void SetSweepTime(double ms)
{
    SweepTime = ms;
    TimeStep = SweepTime / SweepSamples;
}

void UpdatePulseSteps()
{
    // Microseconds become milliseconds, then whole steps: 320 us at a step of 0.05 ms is 6.4, cut
    // to 6. A pulse shorter than one step yields 0 and vanishes. The upper bound is the last index
    // of a tick, since a pulse starts at index 1.
    StimPulseSteps = static_cast<int>(SatTrunc(StimPulseWidth / 1000.0 / TimeStep, 0, StepsPerTick - 1));
}

static bool MembraneFinite(const MembraneState& s)
{
    return std::isfinite(s.Vm) && std::isfinite(s.n) && std::isfinite(s.m) && std::isfinite(s.h);
}

// Moves the record 500 places towards the start and appends y0 - A·value/S.
static void AppendTrace(POINT* points, const double* values, const ClampPlotGeometry& g, int y0, double scale)
{
    // Only y moves; x stays with its place in the array. Going upwards reads each value before it
    // is overwritten.
    for (int k = 0; k < SweepSamples - StepsPerTick; ++k)
        points[k].y = points[k + StepsPerTick].y;
    const double a = g.plotHeight / 2.0;
    // The scale is the value that spans half the plot height: 50 at scale 100 in a plot 200 high
    // lies 50 pixels above y0.
    for (int c = 0; c < StepsPerTick; ++c)
        points[SweepSamples - StepsPerTick + c].y = y0 - PixelFromDouble(a * values[c] / scale);
}

static void PatchAfterTick();

void ClampTick()
{
    const double vc = ClampVoltage;
    for (int c = 0; c < StepsPerTick; ++c) {
        ClampTrace[c] = vc;
        InputCurrent[c] = 0;
    }
    if (StimulusPending) {
        // Index 0 keeps zero current, so the pulse has a rising edge inside the tick.
        for (int c = 1; c <= StimPulseSteps && c < StepsPerTick; ++c)
            InputCurrent[c] = StimPulseAmplitude;
        StimulusPending = false;
    }
    const double dt = TimeStep;
    for (int c = 0; c < StepsPerTick; ++c) {
        // While the clamp is on, its feedback current replaces the stimulus at every step. It uses
        // the Vm left by the previous step: gain 10, target -50 and Vm -60 ask for 100, before the
        // limit.
        if (ClampOn)
            InputCurrent[c] = std::fmin(ClampGain * (vc - Membrane.Vm), ClampCurrentLimit);
        HhStepResult r = HhMembraneStep(Membrane, InputCurrent[c], dt, RestPotential);
        // A diverging clamp (a high gain with the long time step) leaves the
        // membrane non-finite for good: it starts again from its start-up values.
        if (!MembraneFinite(Membrane)) {
            MembraneRestart();
            // Zeros stand in for the failed step's results, so that no non-finite value reaches
            // the traces or the channels.
            r = HhStepResult{0, 0, 0, 0};
        }
        gKStep[c] = r.gK;
        IKStep[c] = r.IK;
        INaStep[c] = r.INa;
        gNaStep[c] = r.gNa;
        VmStep[c] = Membrane.Vm;
        // ChannelUpdate adds to this entry, so it has to be cleared first.
        PatchStep[c] = 0;
        ChannelUpdate(c, r.gK);
    }
    PatchAfterTick();

    const ClampPlotGeometry& w3 = ClampPlots[0];
    const ClampPlotGeometry& w4 = ClampPlots[1];
    AppendTrace(SweepPoints[TraceVm], VmStep, w3, w3.y1, 100.0);
    AppendTrace(SweepPoints[TraceVc], ClampTrace, w3, w3.y1, 100.0);
    AppendTrace(SweepPoints[TraceIs], InputCurrent, w3, w3.y2, 500.0);
    AppendTrace(SweepPoints[TraceINa], INaStep, w4, w4.y1, 500.0);
    AppendTrace(SweepPoints[TraceIK], IKStep, w4, w4.y1, 500.0);
    AppendTrace(SweepPoints[TraceGNa], gNaStep, w4, w4.y2, 10.0);
    AppendTrace(SweepPoints[TraceGK], gKStep, w4, w4.y2, 10.0);
}

// ------------------------------------------------------------------ channel patch
int PatchSize, ChannelCount;
int32_t ChannelSeed[MaxChannels];
int32_t ChannelDwell[MaxChannels];
bool ChannelOpen[MaxChannels];
double PatchStep[StepsPerTick];
double PatchRecord[SpectrumLength];
POINT PatchPoints[SweepSamples];
PatchPlotGeometry PatchPlot;

// Park-Miller generator. Splitting by 127773 keeps the product within 32 bits, and the XOR mask
// allows a seed of 0: that becomes 123459876, k is 966, s is 520932930 and u about 0.2426. The
// mask is applied again before the seed is stored.
double ParkMillerStream(int32_t& seed)
{
    int32_t s = seed ^ 123459876;
    const int32_t k = s / 127773;
    s = 16807 * (s - 127773 * k) - 2836 * k;
    if (s < 0)
        s += 2147483647;
    const double u = s * 4.656612875245797e-10;
    seed = s ^ 123459876;
    return u;
}

// Seeds depend only on the channel's index, so every reset replays the same random sequences. A
// dwell of 0 makes each channel draw at its next update.
void ChannelReset()
{
    for (int i = 0; i < MaxChannels; ++i) {
        ChannelSeed[i] = -21 * i;
        ChannelDwell[i] = 0;
        ChannelOpen[i] = false;
    }
}

// A dwell time in steps. Negative counts all mean "draw again", so the
// lower bound only keeps the next decrement in range.
static int32_t DwellSteps(double steps)
{
    return static_cast<int32_t>(SatTrunc(steps, -(int64_t{1} << 30), INT32_MAX));
}

void ChannelUpdate(int c, double gK)
{
    // The open share: closed dwells scale with 1 - p and open ones with p. At gK = 3, p is 0.25
    // and closed times average three times the open ones. Above 12 the closed dwell turns
    // negative, so the channel draws again at the next step.
    const double p = gK / 12.0;
    const double dt = TimeStep;
    const int n = ChannelCount < 0 ? 0 : (ChannelCount > MaxChannels ? MaxChannels : ChannelCount);
    for (int i = 0; i < n; ++i) {
        ChannelDwell[i] -= 1;
        if (ChannelDwell[i] <= 0) {
            const double u = ParkMillerStream(ChannelSeed[i]);
            if (ChannelOpen[i]) {
                ChannelOpen[i] = false;
                ChannelDwell[i] = DwellSteps(-std::log(u) * DwellScale / dt * (1.0 - p));
            } else {
                ChannelDwell[i] = DwellSteps(-std::log(u) * DwellScale / dt * p);
                // An open dwell under one step leaves the channel closed, to draw again at the
                // next step.
                if (ChannelDwell[i] >= 1)
                    ChannelOpen[i] = true;
            }
        }
        if (ChannelOpen[i])
            PatchStep[c] += 1;
    }
}

static void PatchAfterTick()
{
    // The ranges can overlap, hence memmove. The newest tick then fills the end of the sweep.
    std::memmove(PatchRecord, PatchRecord + StepsPerTick, (SweepSamples - StepsPerTick) * sizeof(double));
    std::memcpy(PatchRecord + SweepSamples - StepsPerTick, PatchStep, sizeof PatchStep);
    const PatchPlotGeometry& g = PatchPlot;
    for (int k = 0; k < SweepSamples; ++k)
        PatchPoints[k].y = g.yP - PixelFromDouble(g.hp * PatchRecord[k] / 10.0);
    // The record is longer than a sweep; the rest is zero padding for the transform.
    for (int k = SweepSamples; k < SpectrumLength; ++k)
        PatchRecord[k] = 0;
}

// ------------------------------------------------------------------ spectrum
double SpectrumWork[SpectrumLength];
double PatchSpectrum[SpectrumBins];
double AverageSpectrum[SpectrumBins];
int SpectrumPointsY[ShownBins];
double TopFrequency, BottomFrequency;
double FitCornerFrequency;

void SetFrequencyRange()
{
    // The frequency of bin 512, in Hz because TimeStep is in milliseconds. The bottom lies three
    // decades lower.
    TopFrequency = 512.0 / TimeStep / SpectrumLength * 1000.0;
    BottomFrequency = TopFrequency / 1000.0;
}

int DecibelY(double db, int y0, int hs)
{
    // An empty bin has a logarithm of minus infinity; it is drawn where -60 dB would be, at y0 +
    // hs.
    if (!std::isfinite(db))
        return y0 + hs;
    return y0 - PixelFromDouble(db / 60.0 * hs);
}

void SpectrumTick()
{
    // The transform overwrites its input, so it works on a copy and the record can go on
    // scrolling.
    std::memcpy(SpectrumWork, PatchRecord, sizeof SpectrumWork);
    ComplexFft(SpectrumWork, SpectrumBins, +1);
    RealSpectrumUnpack(SpectrumWork, SpectrumBins);
    for (int k = 0; k < SpectrumBins; ++k) {
        const double re = SpectrumWork[2 * k], im = SpectrumWork[2 * k + 1];
        PatchSpectrum[k] = std::sqrt(re * re + im * im) / SpectrumBins;
        // Each new spectrum has half the weight: from zero, a steady 1 gives 0.5, 0.75, 0.875.
        // Older spectra fade by half per tick.
        AverageSpectrum[k] = (AverageSpectrum[k] + PatchSpectrum[k]) * 0.5;
    }
    // Replaces the constant part of the current with 1, which is 0 dB.
    AverageSpectrum[0] = 1;
    const PatchPlotGeometry& g = PatchPlot;
    for (int k = 0; k < ShownBins; ++k)
        SpectrumPointsY[k] = DecibelY(20.0 * (std::log(AverageSpectrum[k]) / std::log(10.0)), g.yS, g.hs);
}
