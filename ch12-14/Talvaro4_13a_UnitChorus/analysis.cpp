// The five analyses of the recorded channels, one of which runs at every
// tick: the triggered raster, turns and amplitudes, the mean-rectified
// envelope, the averaged spectrum and the averaged cross-correlation.
#include "unitchorus.h"

#include <cmath>

#include "signal_fft.h"
#include "signal_numeric.h"

// RunAnalysis turns one quarter of the second held in SignalA and SignalB into the global results
// below, with phase choosing the quarter. Raster rows, envelope, spectrum and correlation carry
// over from call to call, so each result depends on the calls before it; the turn list is rebuilt
// from the whole second. Spectrum and correlation both read the transforms that QuarterSpectra has
// just left in shared work arrays.
int RasterRows[8][Quarter];
int RasterBase[8];
int RasterRowHeight;
double TriggerLevel;
double AnalysisGain = 1, AnalysisGainB = 1;
int TurnList[MaxTurns];
int TurnCount;
double EnvelopeA, EnvelopeB;
double EnvelopeTraceA[Quarter], EnvelopeTraceB[Quarter];
double SpectrumA[FftPoints / 2], SpectrumB[FftPoints / 2];
double CrossCorrelation[FftPoints];

namespace {

double WorkA[FftPoints], WorkB[FftPoints];
// Complex values are interleaved: the real part at 2k, the imaginary part at 2k + 1.
double SpectrumFA[2 * FftPoints], SpectrumFB[2 * FftPoints], Product[2 * FftPoints];
double Hamming[Quarter];
bool HammingReady = false;

void Raster(int p)
{
    // Starting the search 1000 samples in leaves room for the lead-in: a row copied from quarter
    // start + i shows the hit at column 1000.
    const double* x = SignalA + Quarter * p + 1000;
    int i = 0;
    if (TriggerLevel >= 0) {
        while (i < Quarter && !(x[i] > TriggerLevel))
            ++i;
    } else {
        while (i < Quarter && !(x[i] < TriggerLevel))
            ++i;
    }
    for (int r = 0; r < 7; ++r) {
        // Rows hold pixel heights, not signal values, so a trace moving up one row must also move
        // by the distance between the two baselines.
        const int shift = RasterBase[r] - RasterBase[r + 1];
        for (int k = 0; k < Quarter; ++k)
            RasterRows[r][k] = RasterRows[r + 1][k] + shift;
    }
    // No hit, or one on the very last sample, gives a flat bottom row.
    if (i >= 1999) {
        for (int k = 0; k < Quarter; ++k)
            RasterRows[7][k] = RasterBase[7];
        return;
    }
    if (p < 3 && i > 999)
        return;
    const double* centred = SignalA + Quarter * p + i;
    for (int k = 0; k < Quarter; ++k)
        RasterRows[7][k] = RasterBase[7] - PixelFromDouble(RasterRowHeight * centred[k] * AnalysisGain);
}

int Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

void Turns()
{
    static double S[Rate + 1], D[Rate];
    const double* A = SignalA;
    S[3] = A[0] + A[1] + A[2] + A[3];
    for (int i = 4; i < Rate; ++i)
        S[i] = A[i - 4] + A[i - 3] + A[i - 2] + A[i - 1] + A[i];
    S[Rate] = A[7996] + A[7997] + A[7998] + A[7999];
    D[0] = D[1] = D[7998] = D[7999] = 0;
    // The sums overlap, so this leaves A[i+2] + A[i+3] - A[i-3] - A[i-2], a smoothed slope centred
    // on i.
    for (int i = 2; i <= 7997; ++i)
        D[i] = S[i + 3] - S[i + 1];
    TurnCount = 0;
    for (int i = 2; i <= 7997; ++i) {
        const int m1 = Sign(D[i - 1]), m2 = Sign(D[i - 2]), p1 = Sign(D[i + 1]), p2 = Sign(D[i + 2]);
        // Both slopes before i must differ in sign from both after it, which rejects single-sample
        // wiggles. A zero slope after i still counts as a change, one just before it does not.
        if (m1 != p1 && m1 != p2 && m2 != p1 && m2 != p2 && m1 != 0 && std::fabs(A[i]) > 0.025)
            TurnList[TurnCount++] = i;
    }
    MergeCloseTurns(A);
}

void Envelope(int p)
{
    for (int k = 0; k < Quarter; ++k) {
        // A running mean with a memory of about 500 samples: a steady magnitude of 1 lifts the
        // envelope from 0 to about 0.63 in that time.
        EnvelopeA = 0.998 * EnvelopeA + 0.002 * std::fabs(SignalA[Quarter * p + k]);
        EnvelopeTraceA[k] = EnvelopeA;
        EnvelopeB = 0.998 * EnvelopeB + 0.002 * std::fabs(SignalB[Quarter * p + k]);
        EnvelopeTraceB[k] = EnvelopeB;
    }
}

// The windowed quarters of both channels, transformed together.
void QuarterSpectra(int p)
{
    if (!HammingReady) {
        for (int i = 0; i < Quarter; ++i)
            Hamming[i] = 0.54 - 0.46 * std::cos(6.283185306 * i / 1999);
        HammingReady = true;
    }
    for (int i = 0; i < FftPoints; ++i) {
        WorkA[i] = i < Quarter ? SignalA[Quarter * p + i] * Hamming[i] : 0;
        WorkB[i] = i < Quarter ? SignalB[Quarter * p + i] * Hamming[i] : 0;
    }
    PairedRealFft(WorkA, WorkB, FftPoints, SpectrumFA, SpectrumFB);
}

void Spectrum()
{
    for (int k = 0; k < FftPoints / 2; ++k) {
        const double a = std::hypot(SpectrumFA[2 * k], SpectrumFA[2 * k + 1]);
        const double b = std::hypot(SpectrumFB[2 * k], SpectrumFB[2 * k + 1]);
        // Each call contributes a fifth; after five more calls its share has shrunk by 0.8^5, to
        // about a third of that.
        SpectrumA[k] = 0.2 * (a * 16 / 2048) + 0.8 * SpectrumA[k];
        SpectrumB[k] = 0.2 * (b * 16 / 2048) + 0.8 * SpectrumB[k];
    }
}

void Correlation()
{
    for (int k = 0; k < FftPoints; ++k) {
        const double ar = SpectrumFA[2 * k], ai = SpectrumFA[2 * k + 1];
        // Negating B's imaginary part forms the conjugate, which makes the product a correlation
        // instead of a convolution.
        const double br = SpectrumFB[2 * k], bi = -SpectrumFB[2 * k + 1];
        Product[2 * k] = (ar * br - ai * bi) / 2048;
        Product[2 * k + 1] = (ar * bi + ai * br) / 2048;
    }
    ComplexFft(Product, FftPoints, -1);
    for (int m = 0; m < FftPoints; ++m)
        CrossCorrelation[m] = 0.2 * Product[2 * m] + 0.8 * CrossCorrelation[m];
}

}  // namespace

void MergeCloseTurns(const double* A)
{
    // One pass: of three close turns only the first pair merges.
    for (int j = 1; j < TurnCount; ++j) {
        // For turns at 10, 13 and 16, the larger of the first two stays and 16 moves into slot j,
        // which the loop then steps past. Equal amplitudes keep the earlier turn.
        if (TurnList[j] - TurnList[j - 1] < 5) {
            --TurnCount;
            if (std::fabs(A[TurnList[j]]) > std::fabs(A[TurnList[j - 1]]))
                TurnList[j - 1] = TurnList[j];
            for (int k = j; k < TurnCount; ++k)
                TurnList[k] = TurnList[k + 1];
        }
    }
}

void RunAnalysis(int type, int phase)
{
    if (phase < 0 || phase > 3)
        return;
    switch (type) {
    case AnalysisRaster: Raster(phase); break;
    case AnalysisTurns:
        // Turns reads all four quarters, so it runs once per second and the list stands unchanged
        // in between.
        if (phase == 3)
            Turns();
        break;
    case AnalysisEnvelope: Envelope(phase); break;
    case AnalysisSpectrum:
        QuarterSpectra(phase);
        Spectrum();
        break;
    case AnalysisCorrelation:
        QuarterSpectra(phase);
        Correlation();
        break;
    default: break;
    }
}

int AllowedAnalysis(int type)
{
    // Types 2 and 3 pass in either case; 4 becomes 3 with the needle, and 0 becomes 2 without it.
    if (NeedleSelected())
        return type > 3 ? 3 : type;
    return type < 2 ? 2 : type;
}

int TurnClass(double amplitude)
{
    const double y = std::fabs(amplitude);
    // Written as a negation so that NaN also lands in class 0. Classes are 0.05 wide: 0.12 gives
    // 2.
    if (!(y >= 0.05))
        return 0;
    if (y >= 0.95)
        return 19;
    const int k = static_cast<int>(y / 0.05);
    // Guard the class edges against the rounding of y / 0.05.
    if (k < 19 && y >= 0.05 * (k + 1))
        return k + 1;
    if (k > 0 && y < 0.05 * k)
        return k - 1;
    return k > 19 ? 19 : k;
}
