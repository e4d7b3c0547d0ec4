// "0.Control Panel": the test signal with the alertness and sine bars, the
// wavelet and the pause box.
#include "scalebank.h"

#include <string.h>

#include <initializer_list>

#include "panel.h"
#include "shell.h"
#include "signal_testsignals.h"
#include "tools.h"
#include "canvas.h"

// Turns clicks and scroll moves into the state that the model tick reads: the signal kind, the
// wavelet, the sine frequency and the EEG alertness. Create builds the controls and sets them from
// the current state, Layout places them in fractions of the client area, and Command and Scroll
// write changes back. Create has to run first, because Layout uses its handles and character size.
// PanelChildProc takes the five handlers as template arguments.
HWND SineReadout;

namespace {

int Cw, Ch;
HWND SignalRadios[5];   // by SignalKind - 1: EEG, ECG, aortic, slow-fast, sine
HWND WaveletRadios[3];
HWND AlertnessBar, SineBar;
ScrollBarRecord AlertnessRec, SineRec;

HWND MakeRadio(HWND parent, const char* text, int id, DWORD extra = 0)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | extra, id, Instance);
}

HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

void SetSine(int position)
{
    const double fNew = SineFrequencyFor(position);
    // Needs the old frequency, so it runs before SineFrequency is replaced. The model takes the
    // phase from counter times frequency, so an unchanged counter would make the wave jump: 64
    // samples are 0.25 s, which is 2.5 cycles at 10 Hz but 2.75 at 11 Hz.
    SineCounter = PhaseKeepingRescale(SineCounter, SineFrequency, fNew, 256);
    SineFrequency = fNew;
    SetReadout(SineReadout, "%3.1f Hz", SineFrequency);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    // WS_GROUP opens a group that lasts until the next control with that style, so the wavelet
    // radios and the signal radios exclude each other separately. This depends on the order of
    // creation.
    WaveletRadios[0] = MakeRadio(hwnd, "Daubechies-2", IdDaubechies2Radio, WS_GROUP);
    WaveletRadios[1] = MakeRadio(hwnd, "Coiflet-6", IdCoifletRadio);
    WaveletRadios[2] = MakeRadio(hwnd, "Daubechies-10", IdDaubechies10Radio);
    SignalRadios[1] = MakeRadio(hwnd, "ECG wave", IdEcgRadio, WS_GROUP);
    SignalRadios[2] = MakeRadio(hwnd, "Aorta Pressure", IdAorticRadio);
    SignalRadios[3] = MakeRadio(hwnd, "Slow-Fast wave", IdSlowFastRadio);
    // Created fourth but stored at 0, because the index follows SignalKind and not the order on
    // the panel.
    SignalRadios[0] = MakeRadio(hwnd, "EEG [Alertness-->]", IdEegRadio);
    AlertnessBar = MakeBar(hwnd, "EEG", IdAlertnessBar);
    SignalRadios[4] = MakeRadio(hwnd, "Sine", IdSineRadio);
    SineBar = MakeBar(hwnd, "Sine", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);

    // The 500 matches the divisor in SineFrequencyFor, where position 100 gives 10 Hz. SetSine can
    // follow because SineReadout already exists.
    ScrollBarSetup(SineBar, SineRec, 1, 500, SinePosition);
    SetSine(SinePosition);
    // The EEG keeps its start values until the bar is moved.
    ScrollBarSetup(AlertnessBar, AlertnessRec, 1, 10, AlertnessPosition);
    if (SignalKind >= 1 && SignalKind <= 5)
        SendMessageA(SignalRadios[SignalKind - 1], BM_SETCHECK, BST_CHECKED, 0);
    if (WaveletKind >= 0 && WaveletKind <= 2) {
        SendMessageA(WaveletRadios[WaveletKind], BM_SETCHECK, BST_CHECKED, 0);
        // BM_SETCHECK sends no click notification, so this call brings FilterLength in line with
        // WaveletKind.
        SelectWavelet(WaveletKind);
    }
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, row = 5 * Ch / 4;
    PlaceControl(SignalRadios[1], W / 32, 3 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[2], W / 32, 5 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[3], W / 32, 7 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[0], W / 32, 10 * H / 48, 2 * W / 3, row);
    PlaceControl(AlertnessBar, W / 32, 12 * H / 48, 2 * W / 3, Ch);
    PlaceControl(SignalRadios[4], W / 32, 15 * H / 48, W / 3, row);
    PlaceControl(SineReadout, 5 * W / 12, 15 * H / 48, W / 4, row);
    PlaceControl(SineBar, W / 32, 17 * H / 48, 2 * W / 3, Ch);
    // The rows stand at 36, 38 and 40 forty-eighths of the height: for H = 480 at 360, 380 and
    // 400, inside the lower frame that Paint starts at 289.
    for (int i = 0; i < 3; ++i)
        PlaceControl(WaveletRadios[i], W / 20, (2 * i + 36) * H / 48, 2 * W / 5, row);
    PlaceControl(PauseBox, 20 * W / 24, 15 * H / 48, 2 * Cw, 2 * Ch);
}

void Paint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    // Rectangle also fills its inside with the current brush, so each caption is drawn after its
    // frame.
    Rectangle(dc, 1, 1, W - 1, 5 * H / 10 - 1);
    PlotText(dc, 4, 2, "Input Signal");
    Rectangle(dc, 1, 6 * H / 10 + 1, W - 1, H - 1);
    PlotText(dc, 4, 6 * H / 10 + 2, "Wavelet Type");
    SelectObject(dc, oldPen);
    // Uses the same anchor as the pause box in Layout; the two must move together.
    PaintPauseLegend(dc, 20 * W / 24, 15 * H / 48, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// A signal radio only stores the choice; the ring changes at the next tick, when WriteSignal reads
// SignalKind.
void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    bool button = true;
    switch (id) {
    case IdDaubechies2Radio: SelectWavelet(0); break;
    case IdCoifletRadio: SelectWavelet(1); break;
    case IdDaubechies10Radio: SelectWavelet(2); break;
    case IdEegRadio: SignalKind = 1; break;
    case IdEcgRadio: SignalKind = 2; break;
    case IdAorticRadio: SignalKind = 3; break;
    case IdSlowFastRadio: SignalKind = 4; break;
    case IdSineRadio: SignalKind = 5; break;
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        button = false;
        break;
    default:
        button = false;
        break;
    }
    // After a radio the panel itself (it has no static label) takes the
    // focus, so that the next space bar press only toggles the pause.
    if (button)
        SetFocus(hwnd);
    // After every command, whatever its id.
    for (int child : {3, 2})
        InvalidateChild(child);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    switch (ScrollBarIdOf(lParam)) {
    case IdSineBar:
        SinePosition = ScrollStep(SineBar, SineRec, SinePosition, wParam);
        SetSine(SinePosition);
        break;
    case IdAlertnessBar:
        AlertnessPosition = ScrollStep(AlertnessBar, AlertnessRec, AlertnessPosition, wParam);
        // The 10 repeats the number given to ScrollBarSetup for this bar.
        EegNoiseModelSetAlertness(Eeg, AlertnessPosition, 10);
        break;
    default:
        break;
    }
}

}  // namespace

LRESULT CALLBACK MdiWaveletPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}
