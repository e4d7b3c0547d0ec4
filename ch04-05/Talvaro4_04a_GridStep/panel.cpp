// "1.Control Panel": the test signal and the sine's frequency, the sampling
// rate, the number of bits, the reconstruction and the pause box.
#include "gridstep.h"

#include <string.h>

#include "panel.h"
#include "shell.h"
#include "signal_testsignals.h"
#include "tools.h"
#include "canvas.h"

// Turns the user's choices into the model globals that the tick and the plot windows read. Create
// builds the controls from the loaded settings and derives the first values; afterwards Command
// handles the buttons and Scroll the sine bar. SetRate and SetBits change the base values, and
// DeriveSamplingValues must follow so that SamplesPerTick and ReplicaWeight match the new rate.
// PanelChildProc receives the window's messages with these functions as its template arguments.
HWND SineReadout;

namespace {

int CharWidth, CharHeight;
HWND EcgRadio, AorticRadio, SineRadio, SineBar;
HWND RateRadios[4];    // "64 Hz" .. " 8 Hz": rate index 3 .. 0
HWND BitsRadios[5];    // "5 bits" .. "1 bit": quantisation index 4 .. 0
HWND HoldRadio, LinearRadio;
ScrollBarRecord SineRec;

// Index 2 gives N = 16 << 2 = 64 samples in two seconds and so Fs = 32 Hz. SamplesPerTick and
// ReplicaWeight still belong to the old rate on return, so the caller must run
// DeriveSamplingValues.
void SetRate(int index)
{
    RateIndex = index;
    SampleCount = SampleCountFor(index);
    SamplingRate = SampleCount / 2;
}

// Index 2 gives L = 2 << 2 = 8 levels, or 3 bits. L must stay at 2 or more because Quantise and
// the plots divide by L - 1.
void SetBits(int index)
{
    QuantIndex = index;
    QuantLevels = QuantLevelsFor(index);
}

void ShowSineFrequency()
{
    SetReadout(SineReadout, "%3.1f Hz", SineFrequency);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &CharWidth, &CharHeight);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    EcgRadio = CreateRadio(hwnd, "ECG wave", IdEcgRadio, WS_GROUP, Instance);
    AorticRadio = CreateRadio(hwnd, "Aorta Pressure", IdAorticRadio, 0, Instance);
    SineRadio = CreateRadio(hwnd, "Sine", IdSineRadio, 0, Instance);
    SineBar = CreateControl(hwnd, "SCROLLBAR", "Sine wave", WS_CHILD | WS_VISIBLE | SBS_HORZ, IdSineBar, Instance);
    SineReadout = CreateValueReadout(hwnd, Instance);

    ScrollBarSetup(SineBar, SineRec, 1, 100, SinePosition);
    SineFrequency = SineFrequencyFor(SinePosition);
    ShowSineFrequency();

    SignalKind = 2;
    CheckButton(SineRadio);

    static const char* const rateTexts[4] = {"64 Hz", "32 Hz", "16 Hz", " 8 Hz"};
    // The buttons run from the fastest rate down while RateIndex runs up, hence 3 - RateIndex
    // below: index 0 (8 Hz) checks RateRadios[3].
    for (int i = 0; i < 4; ++i)
        RateRadios[i] = CreateRadio(hwnd, rateTexts[i], IdRate64 + i, i == 0 ? WS_GROUP : 0, Instance);
    SetRate(RateIndex);
    CheckButton(RateRadios[3 - RateIndex]);

    static const char* const bitsTexts[5] = {"5 bits", "4 bits", "3 bits", "2 bits", "1 bit"};
    for (int i = 0; i < 5; ++i)
        BitsRadios[i] = CreateRadio(hwnd, bitsTexts[i], IdBits5 - i, i == 0 ? WS_GROUP : 0, Instance);
    SetBits(QuantIndex);
    CheckButton(BitsRadios[4 - QuantIndex]);

    HoldRadio = CreateRadio(hwnd, "Zero-Order Hold", IdHoldRadio, WS_GROUP, Instance);
    LinearRadio = CreateRadio(hwnd, "Linear Interpolation", IdLinearRadio, 0, Instance);
    // Mode 2, the low-pass, has no button: when it is loaded, both radios stay unchecked and the
    // filtered trace is drawn until one of them is clicked.
    if (ReconstructionMode == 0)
        CheckButton(HoldRadio);
    else if (ReconstructionMode == 1)
        CheckButton(LinearRadio);

    DeriveSamplingValues();
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    // Rows are placed in 48ths of the height to fall inside the three frames of Paint, whose
    // borders lie at 16/48 and 32/48.
    const int row = 5 * CharHeight / 4;
    PlaceControl(EcgRadio, W / 12, 5 * H / 48, 2 * W / 3, row);
    PlaceControl(AorticRadio, W / 12, 7 * H / 48, 2 * W / 3, row);
    PlaceControl(SineRadio, W / 12, 11 * H / 48, W / 3, row);
    PlaceControl(SineReadout, 5 * W / 12, 11 * H / 48, W / 3, row);
    PlaceControl(SineBar, W / 12, 13 * H / 48, 2 * W / 3, row);
    for (int i = 0; i < 4; ++i)
        PlaceControl(RateRadios[i], W / 16, (20 + 2 * i) * H / 48, W / 3, row);
    for (int i = 0; i < 5; ++i)
        PlaceControl(BitsRadios[i], 10 * W / 16, (20 + 2 * i) * H / 48, W / 3, row);
    PlaceControl(HoldRadio, W / 16, 38 * H / 48, 3 * W / 4, row);
    PlaceControl(LinearRadio, W / 16, 40 * H / 48, 3 * W / 4, row);
    // Paint passes the same corner to PaintPauseLegend, so the two must be moved together.
    PlaceControl(PauseBox, 10 * W / 12, 3 * H / 24, 2 * CharWidth, 2 * CharHeight);
}

void Paint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Rectangle(dc, 1, 1, W - 1, H / 3 - 1);
    PlotText(dc, 4, 4, "Input Signal");
    Rectangle(dc, 1, H / 3 + 1, W - 1, 2 * H / 3);
    PlotText(dc, 4, H / 3 + 4, "Sampling");
    PlotText(dc, W / 2, H / 3 + 4, "Quantization");
    Rectangle(dc, 1, 2 * H / 3 + 1, W - 1, H - 1);
    PlotText(dc, 4, 2 * H / 3 + 4, "Reconstruction");
    PaintPauseLegend(dc, 10 * W / 12, 3 * H / 24, VerticalArial14);
    EndPaint(hwnd, &ps);
}

void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    bool button = true;
    switch (id) {
    case IdPauseBox: PauseBoxClicked(nullptr); break;
    // The spectrum gain belongs to the signal kind, so each case sets both.
    case IdEcgRadio: SignalKind = 0; SpectrumGain = 512; break;
    case IdAorticRadio: SignalKind = 1; SpectrumGain = 512; break;
    case IdSineRadio: SignalKind = 2; SpectrumGain = 12; break;
    case IdRate64: SetRate(3); break;
    case IdRate32: SetRate(2); break;
    case IdRate16: SetRate(1); break;
    case IdRate8: SetRate(0); break;
    case IdBits5: SetBits(4); break;
    case IdBits4: SetBits(3); break;
    case IdBits3: SetBits(2); break;
    case IdBits2: SetBits(1); break;
    case IdBits1: SetBits(0); break;
    case IdHoldRadio: ReconstructionMode = 0; break;
    case IdLinearRadio: ReconstructionMode = 1; break;
    default: button = false; break;
    }
    // After any button, the box included, the panel itself takes the focus
    // (its only static window is the read-out), so that the next space bar
    // press only toggles the pause.
    if (button)
        SetFocus(hwnd);
    DeriveSamplingValues();
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    if (ScrollBarIdOf(lParam) != IdSineBar)
        return;
    SinePosition = ScrollStep(ScrollBarOf(lParam), SineRec, SinePosition, wParam);
    const double fNew = SineFrequencyFor(SinePosition);
    // This needs both the old and the new frequency, so SineFrequency is overwritten afterwards.
    // SamplingModelStep computes the phase from counter times frequency; with an unscaled counter
    // the sine would jump at each move of the bar.
    SineCounter = PhaseKeepingRescale(SineCounter, SineFrequency, fNew, 512);
    SineFrequency = fNew;
    ShowSineFrequency();
    // SamplesPerTick does not depend on the frequency, so refreshing the weight is enough. At Fs =
    // 8, position 16 gives 8 Hz and 16 % 8 = 0, so weight 0; position 20 gives 10 Hz and 20 % 8 =
    // 4, so weight 1.
    ReplicaWeight = ReplicaWeightFor(SineFrequency, SamplingRate);
}

}  // namespace

LRESULT CALLBACK MdiQuantisationControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}
