// The convolution model: input signals, kernels, the hold and the sweep of
// the convolution sum.
#include "kernelsum.h"

#include <cmath>

#include "shell.h"
#include "signal_numeric.h"
#include "signal_random.h"
#include "signal_testsignals.h"

const int KernelSpeedTable[KernelSpeedCount] = {320, 240, 160, 100, 50, 20, 10};

int SignalKind = 0;
int KernelShape = 0;
int SinePosition = 0;
int NoisePosition = 0;
int WidthPosition = 0;
int ShiftPosition = 0;

double InputBuffer[BufferLength];
int InputAxisLabel = 0;
double NoiseLevel = 0;
double SineFrequency = 0;
int64_t SampleCounter = 0;
double KernelTable[BufferLength];
int KernelWidth = 0;
int KernelShift = 0;
double KernelAreaScale = 100;
bool Held = false;
bool CalcRunning = false;
int ConvPosition = ConvFirst;
double ReversedInput[BufferLength];
double ConvOutputs[ConvCount];

// Positions -384 and 386 map to entries 0 and 770. Outside positions share one static cell that is
// cleared on each call, so a write there is lost and cannot spoil a later read.
double& ConvOutputAt(int p)
{
    static double outside;
    if (p < ConvFirst || p > ConvLast) {
        outside = 0;
        return outside;
    }
    return ConvOutputs[p - ConvFirst];
}

// Indices off either end are dropped, so BuildKernel can draw a shape that runs past the table.
static void Put(double table[BufferLength], int j, double v)
{
    if (j >= 0 && j < BufferLength)
        table[j] = v;
}

void BuildKernel(double table[BufferLength], int shape, int width, int shift)
{
    for (int j = 0; j < BufferLength; ++j)
        table[j] = 0;
    const int s0 = shift + KernelCenter;
    const int w = width;
    switch (shape) {
    case 0:  // rectangle
        for (int j = s0; j < s0 + w; ++j)
            Put(table, j, 1.0);
        break;
    case 1: {  // triangle
        // Width 4 gives half = 2 and the values 0, 0.5, 1, 0.5; width 5 adds a closing 0.
        const int half = w / 2;
        if (half == 0) {
            // Width 1: the peak alone (width 2 gives 0, 1 and width 3 gives 0, 1, 0).
            if (w == 1)
                Put(table, s0, 1.0);
            break;
        }
        for (int c = 0; c < half; ++c)
            Put(table, s0 + c, static_cast<double>(c) / half);
        for (int k = 0; k < w - half; ++k)
            Put(table, s0 + half + k, static_cast<double>(half - k) / half);
        break;
    }
    case 2:  // exponential, to the end of the table; w is the time constant
        // With a start before the table the loop begins at 0 but d still counts from s0, so the
        // visible tail keeps its right height.
        for (int j = s0 < 0 ? 0 : s0; j < BufferLength; ++j) {
            const int d = j - s0;
            // Width 0: the limit of a vanishing time constant, 1 at s0 only.
            Put(table, j, w > 0 ? std::exp(-static_cast<double>(d) / w) : (d == 0 ? 1.0 : 0.0));
        }
        break;
    default:
        break;
    }
}

double ConvolutionSum(int p, double* stems)
{
    double sum = 0;
    for (int i = p; i < p + BufferLength; ++i) {
        // The reversed input overhangs the kernel at most positions and the kernel counts as 0
        // there: at p = -384 only i = 0 to 127 overlap, with reversed samples 384 to 511.
        const double h = i >= 0 && i < BufferLength ? KernelTable[i] : 0.0;
        const double product = ReversedInput[i - p] * h;
        sum += product;
        if (stems)
            stems[i - p] = product;
    }
    // The factor is 1/256, the time step in seconds, which turns the sum into an integral over T.
    return sum * 0.00390625;
}

static double Noise()
{
    return (UniformSource() - 0.5) * NoiseLevel;
}

static void GenerateInput()
{
    // Kinds 2 to 4 refill the whole buffer with fresh noise on each call, repeating a 256-sample
    // beat twice; the sine adds only 32 samples, so a full buffer takes 16 ticks.
    switch (SignalKind) {
    case 2:
        for (int i = 0; i < BufferLength; ++i)
            InputBuffer[i] = (Noise() + EcgBeat256[i & 255]) * 0.25;
        InputAxisLabel = 4;
        break;
    case 3:
        for (int i = 0; i < BufferLength; ++i)
            InputBuffer[i] = (Noise() * 50 * 0.5 + AorticBeat256[i & 255] + 60) / 110;
        InputAxisLabel = 110;
        break;
    case 4:
        for (int i = 0; i < BufferLength; ++i)
            InputBuffer[i] = Noise() + SlowFastWave256[i & 255];
        InputAxisLabel = 1;
        break;
    case 5:
        for (int k = 0; k < 32; ++k) {
            const double n = Noise();
            const double s = std::sin(SineFrequency * 6.283185306 * (static_cast<double>(SampleCounter) / 256));
            ++SampleCounter;
            InputBuffer[Mod(32 * TickCount + k, BufferLength)] = s + n;
        }
        InputAxisLabel = 1;
        break;
    default:
        break;
    }
}

void KernelModelStep()
{
    if (Held) {
        const int64_t c = 32 * TickCount;
        // Steps of 2 from -384 pass 384 at exactly 386, the last output entry, after 385 ticks.
        // The position then stays there until the sweep is rewound.
        if (CalcRunning)
            ConvPosition += 2;
        if (ConvPosition > 384) {
            if (RunCalcButton)
                SendMessageA(RunCalcButton, BM_SETCHECK, BST_UNCHECKED, 0);
            CalcRunning = false;
        }
        // For the sine, c is the slot of the oldest sample; it goes to the end of ReversedInput
        // and the newest to index 0.
        for (int k = 0; k < BufferLength; ++k)
            ReversedInput[BufferLength - 1 - k] = InputBuffer[Mod(c + k, BufferLength)];
        // The sum of the position just reached is taken here, so that the
        // output curve is complete even where the window did not paint.
        ConvOutputAt(ConvPosition) = ConvolutionSum(ConvPosition);
    } else {
        GenerateInput();
        // The kernel is rebuilt only while running, so width, shift or shape changed during a hold
        // reaches the table after release.
        BuildKernel(KernelTable, KernelShape, KernelWidth, KernelShift);
        // GenerateInput uses TickCount as its write position, so the count moves on only after the
        // samples are stored.
        ++TickCount;
    }
}

void HoldChanged()
{
    if (Held) {
        if (RunCalcButton)
            EnableWindow(RunCalcButton, TRUE);
        return;
    }
    ConvPosition = ConvFirst;
    CalcRunning = false;
    if (RunCalcButton) {
        SendMessageA(RunCalcButton, BM_SETCHECK, BST_UNCHECKED, 0);
        EnableWindow(RunCalcButton, FALSE);
    }
}
