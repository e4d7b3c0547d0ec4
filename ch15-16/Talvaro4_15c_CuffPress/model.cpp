// The catheter measurement model: the true pressure, the catheter and the
// electronic filter, their frequency responses, the averaged spectra and the
// shift analysis.
#include "cuffpress.h"

#include <cmath>

#include "shell.h"
#include "signal_circulation.h"
#include "signal_fft.h"
#include "signal_numeric.h"

double HeartRate, Systole, Diastole;
double CatheterHz, CatheterOmega, CatheterDamping;
double FilterHz, FilterOmega, FilterDamping;
bool FilterOn;
int AxisMode;
bool RebuildBeat;
bool PhysicalMode;
double CatheterLengthMm, BubbleMm;
CatheterElements Catheter;

int64_t SourceCount;
double BeatBuffer[BeatLength];
double TruePressureRing[RingLength];
double CatheterOutputRing[RingLength];
double FilterOutputRing[RingLength];
BiquadCoefficients CatheterSection, FilterSection;
BiquadState CatheterState, FilterState;
int BeatCount;

double ResponseGain[ResponseKinds][ResponsePoints];
double ResponsePhase[ResponseKinds][ResponsePoints];
double ResponseDelay[ResponseKinds][ResponsePoints];

double AverageTrue[SpectrumBins], AverageMeasured[SpectrumBins];
double DisplayTrue[SpectrumBins], DisplayMeasured[SpectrumBins];

int Shift;
double ErrorRing[RingLength];
double MeanError, SystolicError, DiastolicError;

namespace {

constexpr double Pi = 3.141592653;

// The padded record (65536 real samples as 32768 complex points) and the
// Hamming weights of the 4000 ring samples.
double Record[SpectrumPoints];
double HammingTable[RingLength];
bool HammingReady;

}  // namespace

const double* MeasuredRing()
{
    return FilterOn ? FilterOutputRing : CatheterOutputRing;
}

// ------------------------------------------------------------------ catheter physics
// A lumen of radius 0.45 mm filled with a water-like fluid (viscosity
// 0.001 Pa·s, density 1000 kg/m³): Poiseuille's resistance and the fluid's
// inertance grow with the length; an air bubble adds compliance to the
// small fixed compliance of the tube and transducer.
void CatheterLengthElements()
{
    Catheter.l = CatheterLengthMm / 1000.0;
    Catheter.R = Catheter.l * 0.008 / Pi / std::pow(4.5e-4, 4);
    Catheter.L = Catheter.l * 1000.0 / Pi / 2.025e-7;
    Catheter.C = Catheter.Cb + 2e-14;
}

void CatheterBubbleElements()
{
    const double volume = BubbleMm * 6.361725122325e-7 / 1000.0;
    Catheter.Cb = volume * 1.02e-5;
    Catheter.C = Catheter.Cb + 2e-14;
}

void CatheterFromElements()
{
    CatheterHz = 1.0 / (std::sqrt(Catheter.L * Catheter.C) * 6.283185306);
    CatheterOmega = CatheterHz * 2 * Pi;
    CatheterDamping = std::sqrt(Catheter.C / Catheter.L) * Catheter.R * 0.5;
}

// ------------------------------------------------------------------ the tick
void SectionDesign()
{
    FilterOmega = FilterHz * 2 * Pi;
    CatheterSection = BilinearBiquad(FormLowPass, CatheterOmega, CatheterDamping, 1000.0);
    FilterSection = BilinearBiquad(FormLowPass, FilterOmega, FilterDamping, 1000.0);
}

void ResponseTablesBuild()
{
    const double omega[2] = {CatheterOmega, FilterOmega};
    const double zeta[2] = {CatheterDamping, FilterDamping};
    const bool logarithmic = AxisMode == 1;
    for (int i = 0; i < ResponsePoints; ++i) {
        const double f = logarithmic ? LogFrequencyGrid(i, ResponsePoints) : i * (1.0 / 4096) * 100;
        const double w = f * 2 * Pi;
        for (int s = 0; s < 2; ++s) {
            const double w0 = omega[s], z = zeta[s];
            const double re = w * w - w0 * w0;
            // At w = 0 the imaginary part is -0.0, so atan2 gives -π and the
            // phase starts at 0.
            const double im = -2 * z * w * w0;
            const double M = std::sqrt(re * re + im * im);
            const double ratio = w0 * w0 / M;
            ResponseGain[s][i] = logarithmic ? 20 * std::log10(ratio) : std::fabs(ratio);
            const double phase = -3.141592653 - std::atan2(im, re);
            ResponsePhase[s][i] = phase;
            // At 0 Hz the delay is its limit, the low-frequency group delay.
            ResponseDelay[s][i] = w > 0 ? phase / w * 1000 : -2 * z / w0 * 1000;
        }
        double* gain = &ResponseGain[ResponseCumulative][i];
        if (FilterOn) {
            *gain = logarithmic ? ResponseGain[0][i] + ResponseGain[1][i] : ResponseGain[0][i] * ResponseGain[1][i];
            ResponsePhase[ResponseCumulative][i] = ResponsePhase[0][i] + ResponsePhase[1][i];
            ResponseDelay[ResponseCumulative][i] = ResponseDelay[0][i] + ResponseDelay[1][i];
        } else {
            *gain = ResponseGain[0][i];
            ResponsePhase[ResponseCumulative][i] = ResponsePhase[0][i];
            ResponseDelay[ResponseCumulative][i] = ResponseDelay[0][i];
        }
    }
}

namespace {

// One ring's power spectrum into its running average: the ring windowed in
// storage order, padded with zeros and transformed as 32768 complex points.
void SpectrumInto(const double* ring, double* average)
{
    for (int i = 0; i < RingLength; ++i)
        Record[i] = HammingTable[i] * ring[i];
    for (int i = RingLength; i < SpectrumPoints; ++i)
        Record[i] = 0;
    ComplexFft(Record, SpectrumPoints / 2, +1);
    RealSpectrumUnpack(Record, SpectrumPoints / 2);
    for (int k = 0; k < SpectrumBins; ++k) {
        const double re = Record[2 * k], im = Record[2 * k + 1];
        const double power = (re * re + im * im) * 3.0517578125e-05;
        average[k] = (3 * average[k] + power) * 0.25;
    }
}

// 20·log10 of an average; a zero average shows as -600 dB rather than -∞.
double Decibels(double average)
{
    return 20 * std::log10(average > 1e-30 ? average : 1e-30);
}

}  // namespace

void AveragedSpectra()
{
    if (!HammingReady) {
        SpectralWindow(WindowHamming, RingLength, HammingTable);
        HammingReady = true;
    }
    SpectrumInto(TruePressureRing, AverageTrue);
    SpectrumInto(MeasuredRing(), AverageMeasured);
    const bool logarithmic = AxisMode == 1;
    for (int k = 0; k < SpectrumBins; ++k) {
        DisplayTrue[k] = logarithmic ? Decibels(AverageTrue[k]) : AverageTrue[k];
        DisplayMeasured[k] = logarithmic ? Decibels(AverageMeasured[k]) : AverageMeasured[k];
    }
}

void MeasurementTick(int64_t k)
{
    // A new heart rate takes effect at the next 3-s boundary of the source.
    if (Mod(SourceCount, BeatLength) == 0 && RebuildBeat) {
        BeatCount = static_cast<int>(SatTrunc(HeartRate * 3000 / 60000, 0, BeatLength));
        if (BeatCount > 0)
            BeatTrainFill(BeatBuffer, BeatLength, PressureBeat3000, HeartRate);
        RebuildBeat = false;
    }
    const int64_t base = 50 * k;
    for (int n = 0; n < SamplesPerTick; ++n)
        TruePressureRing[Mod(base + n, RingLength)] =
            ((Systole - Diastole) * BeatBuffer[Mod(SourceCount + n + 1, BeatLength)] + Diastole) / Systole;
    SourceCount += SamplesPerTick;

    ResponseTablesBuild();
    SectionDesign();
    for (int n = 0; n < SamplesPerTick; ++n) {
        const int64_t j = Mod(base + n, RingLength);
        const double y = BiquadStep(CatheterSection, CatheterState, TruePressureRing[j]);
        CatheterOutputRing[j] = y;
        FilterOutputRing[j] = BiquadStep(FilterSection, FilterState, y);
    }
    AveragedSpectra();
    PresetRunner();
}

void CuffPressTick()
{
    MeasurementTick(TickCount);
    // Windows 6, 5, 4, 3 and 2, in that order; the panel is not redrawn.
    for (int i = 5; i >= 1; --i)
        InvalidateChild(i);
}

// ------------------------------------------------------------------ shift analysis
double ShiftedErrorSum(int s, int64_t t)
{
    if (s >= RingLength)
        return 0;
    const double* measured = MeasuredRing();
    double sum = 0;
    for (int i = 0; i <= RingLength - 1 - s; ++i) {
        const int64_t j = Mod(t + i + s, RingLength);
        const double e = TruePressureRing[Mod(t + i, RingLength)] - measured[j];
        ErrorRing[j] = e;
        sum += std::fabs(e);
    }
    return sum;
}

int OptimalShiftSearch(int64_t t)
{
    auto sign = [](double d, int* out) {
        if (d == 0 || std::isnan(d))
            return false;
        *out = d > 0 ? 1 : -1;
        return true;
    };
    int lo = 0, hi = MaxShift;
    for (int step = 0; step < 8; ++step) {
        const int mid = (lo + hi) / 2;
        const double dLo = ShiftedErrorSum(lo + 1, t) - ShiftedErrorSum(lo - 1, t);
        const double dMid = ShiftedErrorSum(mid + 1, t) - ShiftedErrorSum(mid - 1, t);
        int sLo = 0, sMid = 0;
        if (sign(dLo, &sLo) && sign(dMid, &sMid) && sLo == sMid)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

void ExtremeErrors(int s, int64_t t)
{
    const double* measured = MeasuredRing();
    double maxMeasured = 0, maxTrue = 0, minMeasured = 1000, minTrue = 1000;
    for (int i = 0; i <= RingLength - 1 - s; ++i) {
        const int64_t j = Mod(t + s + i, RingLength);
        maxMeasured = measured[j] > maxMeasured ? measured[j] : maxMeasured;
        minMeasured = measured[j] < minMeasured ? measured[j] : minMeasured;
        maxTrue = TruePressureRing[j] > maxTrue ? TruePressureRing[j] : maxTrue;
        minTrue = TruePressureRing[j] < minTrue ? TruePressureRing[j] : minTrue;
    }
    SystolicError = maxMeasured * Systole - maxTrue * Systole;
    DiastolicError = minMeasured * Systole - minTrue * Systole;
}
