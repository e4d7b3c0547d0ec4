// The streaming filter bank: seven levels of decimating low-pass and
// high-pass filters, each fed pairs of values of the level above.
#include "scalebank.h"

#include "signal_numeric.h"

namespace {

// Each tick pushes one block of samples through the levels. FilterBankStep finds the levels due at
// each sample, and RunLevel shifts that level's delay line and stores one high-pass and one
// low-pass output in its rings; the low-pass output feeds the next level, if there is one. The
// block must already be in SignalRing, and BlockCounter may advance only afterwards. WaveletKind
// and FilterLength change together in SelectWavelet, because both filters index by them.
const double Daubechies2[4] = {-0.12940952255092145, 0.22414386804185735, 0.836516303737469,
                               0.48296291314469025};

// The published Coiflet low-pass with six vanishing moments (order 3).
const double Coiflet6[18] = {
    -3.459977283621256e-05, -7.098330313814125e-05, 0.0004662169601128863, 0.0011175187708906016,
    -0.0025745176887502236, -0.00900797613666158,   0.015880544863615904,  0.03455502757306163,
    -0.08230192710688598,   -0.07179982161931202,   0.42848347637761874,   0.7937772226256206,
    0.4051769024096169,     -0.06112339000267287,   -0.0657719112818555,   0.023452696141836267,
    0.007782596427325418,   -0.003793512864491014,
};

// The published Daubechies low-pass with ten vanishing moments.
const double Daubechies10[20] = {
    -1.326420300235487e-05, 9.358867000108985e-05, -0.0001164668549943862, -0.0006858566950046825,
    0.00199240529499085,    0.0013953517469940798, -0.010733175482979604,  0.0036065535669883944,
    0.03321267405893324,    -0.029457536821945671, -0.07139414716586077,   0.09305736460380659,
    0.12736934033574265,    -0.19594627437659665,  -0.24984642432648865,   0.2811723436604265,
    0.6884590394525921,     0.5272011889309198,    0.18817680007762133,    0.026670057900950818,
};

// The sizes halve because level k yields one value per 2^k samples. LevelRingLength(k) must not
// exceed them, or RunLevel writes past an array.
double Detail1[512], Detail2[256], Detail3[128], Detail4[64], Detail5[32], Detail6[16], Detail7[8];
double Approx1[512], Approx2[256], Approx3[128], Approx4[64], Approx5[32], Approx6[16], Approx7[8];

// The lag, in samples of level k - 1, at which level k takes its pair.
const int Lag[LevelCount + 1] = {0, 0, 16, 8, 4, 2, 1, 0};

double At(const double* ring, int length, int64_t index)
{
    return ring[Mod(index, length)];
}

void RunLevel(int k, int64_t m, int64_t ik, int64_t out)
{
    double* d = DelayLine[k];
    // Runs downward so that each value is read before it is overwritten; upward, d[0] would spread
    // to every even place.
    for (int t = FilterLength - 1; t >= 2; --t)
        d[t] = d[t - 2];
    // The later value of the pair first.
    if (k == 1) {
        d[0] = At(SignalRing, SignalLength, m + 1);
        d[1] = At(SignalRing, SignalLength, m);
    } else {
        const int n = LevelRingLength(k - 1);
        // For levels 2 to 6 the lag always comes to 32 input samples, such as 16 values of 2
        // samples or 1 value of 32.
        d[0] = At(ApproximationRing[k - 1], n, ik - Lag[k] + 1);
        d[1] = At(ApproximationRing[k - 1], n, ik - Lag[k]);
    }
    const int n = LevelRingLength(k);
    DetailRing[k][Mod(out, n)] = WaveletHighPass(d);
    ApproximationRing[k][Mod(out, n)] = WaveletLowPass(d);
}

}  // namespace

const WaveletFilter WaveletFilters[3] = {
    {"Daubechies-2", 4, Daubechies2},
    {"Coiflet-6", 18, Coiflet6},
    {"Daubechies-10", 20, Daubechies10},
};

int WaveletKind = 0;
int FilterLength = 4;
double SignalRing[SignalLength];
int64_t BlockCounter = -1;
double DelayLine[LevelCount + 1][MaxFilterLength];
double* DetailRing[LevelCount + 1] = {nullptr, Detail1, Detail2, Detail3, Detail4, Detail5, Detail6, Detail7};
double* ApproximationRing[LevelCount + 1] = {nullptr, Approx1, Approx2, Approx3, Approx4, Approx5, Approx6, Approx7};

// Uses the low-pass coefficients in reverse with alternating sign. For Daubechies-2 the weights
// are -0.483, 0.837, -0.224 and -0.129, which sum to zero, so a constant input gives no detail.
double WaveletHighPass(const double* d)
{
    const double* lo = WaveletFilters[WaveletKind].lo;
    const int L = FilterLength;
    double sum = 0;
    for (int t = 0; t < L; ++t)
        sum += (t % 2 ? lo[L - 1 - t] : -lo[L - 1 - t]) * d[t];
    return sum;
}

double WaveletLowPass(const double* d)
{
    const double* lo = WaveletFilters[WaveletKind].lo;
    double sum = 0;
    for (int t = 0; t < FilterLength; ++t)
        sum += lo[t] * d[t];
    return sum;
}

void SelectWavelet(int kind)
{
    if (kind < 0 || kind > 2)
        return;
    WaveletKind = kind;
    FilterLength = WaveletFilters[kind].length;
}

void FilterBankStep()
{
    const int64_t first = SamplesPerTick * BlockCounter;
    for (int64_t m = first; m < first + SamplesPerTick; ++m) {
        int64_t index[LevelCount + 2];
        index[1] = m;
        for (int k = 1; k <= LevelCount; ++k)
            index[k + 1] = index[k] / 2;   // toward zero
        // The ascending order matters: level 6, with lag 1, reads the value that level 5 has just
        // stored for the same m.
        for (int k = 1; k <= LevelCount; ++k) {
            // At m = 8 levels 1, 2 and 3 run, and level 3 writes entry 1; at m = 10 only level 1
            // runs.
            const int64_t step = int64_t{1} << k;
            const bool due = k == 1 ? m % 2 == 0 : m % step == 0;
            if (due)
                RunLevel(k, m, index[k], index[k + 1]);
        }
    }
}
