// The neuron of the learning-neuron program and its panel in window 1.
#include "tanhunit.h"

#include <cmath>

#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

// Runs a single tanh neuron over the input signal, 32 samples a tick, and offers its size, rate
// and mode in a panel. NeuronModelStep weighs the newest L input samples, writes the output ring
// and, while learning, corrects the weights before it takes the next sample; afterwards it fills
// both error histories. The panel writes to the same globals, which the next tick picks up. Create
// has to run before Layout, because it makes the controls and measures the text height Th.
int InputLayerPosition = 3;
int RatePosition = 4;
double NeuronWeights[MaxWeights];
int InputLayerSize = 3;
double LearningRate = 0.0004;
int LearningMode = 0;
// A second name for the shared array, not a second array: clearing ErrorHistory clears this too.
double (&OutputErrorHistory)[HistoryCapacity] = ErrorHistory;
double InputErrorHistory[HistoryCapacity];
HWND LayerReadout, RateReadout;

// Beyond this |s| the exponentials of the literal forms overflow (to
// infinity over infinity); tanh is ±1 there to double precision.
constexpr double ExponentialLimit = 700;

double NeuronOutput(double s)
{
    // Written as a negation so that NaN, which fails the comparison, also lands here and gives 0.
    if (!(std::fabs(s) < ExponentialLimit))
        return s > 0 ? 1.0 : s < 0 ? -1.0 : 0.0;
    const double ep = std::exp(s), em = std::exp(-s);
    return (ep - em) / (ep + em);
}

double NeuronGradient(double eta, double e, double s)
{
    if (!(std::fabs(s) < ExponentialLimit))
        return 0;
    // The slope is 1 at s = 0, where the divisor is 4. Above about 355 e^2s is already infinite,
    // but the quotient is then a plain 0 and not NaN.
    return eta * 2 * e * 4 / (std::exp(2 * s) + 2 + std::exp(-2 * s));
}

void NeuronModelStep()
{
    NoiseStep();
    SignalStep();
    // TickCount starts at -1, so the first n is -32, which Mod brings to place 992 of the 1024.
    const int64_t first = SamplesPerTick * TickCount;
    const int L = InputLayerSize;
    for (int i = 0; i < SamplesPerTick; ++i) {
        const int64_t n = first + i;
        double s = 0;
        for (int k = 0; k < L; ++k)
            s += NeuronWeights[k] * InputRing[Mod(n - k, RingLength)];
        const double y = NeuronOutput(s);
        OutputRing[Mod(n, RingLength)] = y;
        if (LearningMode == 0 && L > 0) {
            // The target is the clean sample of the same n, without the shift used for the
            // recorded output error. With s = 0, a clean value of 0.25 and a rate of 0.05, e is
            // -0.25 and g is -0.025, so an input of 0.25 raises its weight by 0.00625.
            const double e = y - CleanRing[Mod(n, RingLength)];
            const double g = NeuronGradient(LearningRate, e, s);
            for (int k = 0; k < L; ++k)
                NeuronWeights[k] -= g * InputRing[Mod(n - k, RingLength)];
        }
    }
    // The costs average over past samples, so the tick's outputs must all be written first.
    RecordOutputCosts(OutputErrorHistory);
    for (int i = 0; i < SamplesPerTick; ++i) {
        const int64_t n = first + i;
        double cost;
        if (CostAt(n, CleanRing, 0, InputRing, &cost))
            InputErrorHistory[Mod(n, HistoryLength)] = cost;
    }
}

// Leaves the weights alone: those beyond a smaller L keep their values and count again when L
// grows.
void SetInputLayerSize(int position)
{
    InputLayerSize = position;
    SetReadout(LayerReadout, "%d", InputLayerSize);
}

void SetLearningRate(int position)
{
    LearningRate = position / 10000.0;
}

namespace {

int Th;
HWND LayerLabel, LayerBar, LearningButton, UsingButton, RateLabel, RateBar;
ScrollBarRecord LayerRec, RateRec;

// Auto radios release each other within a group, which WS_GROUP on the first button starts.
HWND MakePushRadio(HWND parent, const char* text, int id, DWORD extra)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | extra,
                         id, Instance);
}

void Create(HWND hwnd)
{
    int cw;
    MeasureWindowText(hwnd, &cw, &Th);
    LayerLabel = PanelLabel(hwnd, "Input Layer Size", IdLayerLabel);
    LayerBar = PanelBar(hwnd, "", IdLayerBar);
    LayerReadout = CreateValueReadout(hwnd, Instance);
    LearningButton = MakePushRadio(hwnd, "Learning", IdLearningButton, WS_GROUP);
    UsingButton = MakePushRadio(hwnd, "Using", IdUsingButton, 0);
    RateLabel = PanelLabel(hwnd, "Learning Rate", IdRateLabel);
    RateBar = PanelBar(hwnd, "", IdRateBar);
    RateReadout = CreateValueReadout(hwnd, Instance);

    // A size of 0 from the settings lies below the bar's range, yet the neuron still uses it.
    ScrollBarSetup(LayerBar, LayerRec, 1, 256, InputLayerPosition);
    SetInputLayerSize(InputLayerPosition);
    ScrollBarSetup(RateBar, RateRec, 1, 10000, RatePosition);
    SetLearningRate(RatePosition);
    SetReadout(RateReadout, "%7.5f", LearningRate);
    // BM_SETCHECK sends no click, so Command does not run here.
    SendMessageA(LearningButton, BM_SETCHECK, BST_CHECKED, 0);
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    PlaceControl(LearningButton, W / 12, 4 * H / 48, 5 * W / 12, 2 * Th);
    PlaceControl(UsingButton, 6 * W / 12, 4 * H / 48, 5 * W / 12, 2 * Th);
    PlaceControl(LayerLabel, W / 12, 15 * H / 48, 5 * W / 12, Th);
    PlaceControl(LayerReadout, 6 * W / 12, 15 * H / 48, W / 3, Th + 1);
    PlaceControl(LayerBar, W / 12, 18 * H / 48, 3 * W / 4, Th);
    PlaceControl(RateLabel, W / 12, 27 * H / 48, 5 * W / 12, Th);
    PlaceControl(RateReadout, 6 * W / 12, 27 * H / 48, W / 3, Th + 1);
    PlaceControl(RateBar, W / 12, 30 * H / 48, 3 * W / 4, Th);
}

void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdLearningButton:
        // Every click starts again from zero weights, also while learning.
        LearningMode = 0;
        for (double& w : NeuronWeights)
            w = 0;
        break;
    case IdUsingButton:
        LearningMode = 1;
        break;
    default:
        return;
    }
    // A label takes the focus, so that the next space bar press only pauses
    // and does not click "Learning" again (which would wipe the weights).
    FocusAwayFromButton(LayerLabel);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdLayerBar:
        // The position is kept beside the size because the settings file saves the position.
        InputLayerPosition = ScrollStep(bar, LayerRec, InputLayerPosition, wParam);
        SetInputLayerSize(InputLayerPosition);
        break;
    case IdRateBar:
        RatePosition = ScrollStep(bar, RateRec, RatePosition, wParam);
        SetLearningRate(RatePosition);
        SetReadout(RateReadout, "%5.5f", LearningRate);
        break;
    default:
        break;
    }
}

}  // namespace

LRESULT CALLBACK MdiNeuronChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const PanelHooks hooks = {&Create, &Layout, nullptr, &Command, &Scroll};
    return PanelMessage(hwnd, msg, wParam, lParam, hooks);
}
