// "0.Control Panel": the test signal, the sine's frequency and the EEG's
// alertness, the averaging, the window, the block length, the zero padding
// and the pause box.
#include "spectromap.h"

#include <string.h>

#include "panel.h"
#include "shell.h"
#include "signal_fft.h"
#include "signal_testsignals.h"
#include "tools.h"
#include "canvas.h"

// Builds the control panel for the short-time Fourier display and turns its clicks and scrolls
// into the variables the model reads. Create makes the controls and derives the working values
// from the saved indices and positions, so those must be set before it runs. Command and Scroll
// then update a saved index or position together with the value derived from it, and the model
// uses the result on its next step. Layout and Paint share one grid, in fractions of the client
// area.
HWND SineReadout;

namespace {

int Cw, Ch;   // character width and height of the panel's font
HWND SignalRadios[5];         // by `SignalKind`
HWND AveragingRadios[4], WindowRadios[4], BlockRadios[2], PaddingRadios[4];
HWND AlertnessBar, SineBar;
// Each record is filled by ScrollBarSetup in Create and passed to ScrollStep on every scroll, so a
// bar needs its own.
ScrollBarRecord AlertnessRec, SineRec;

// The extra style carries WS_GROUP for the first button of a group. An automatic radio button
// unchecks the others in its group, which runs in creation order up to the next WS_GROUP control,
// so the order of calls in Create decides which buttons exclude each other.
HWND MakeRadio(HWND parent, const char* text, int id, DWORD extra = 0)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | extra, id, Instance);
}

HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | SBS_HORZ, id, Instance);
}

void ShowSineFrequency()
{
    SetReadout(SineReadout, "%3.1f Hz", SineFrequency);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    BlockRadios[0] = MakeRadio(hwnd, "N=256", IdBlock256, WS_GROUP);
    BlockRadios[1] = MakeRadio(hwnd, "N=512", IdBlock512);
    static const char* const padding[4] = {"M= N", "M=2N", "M=4N", "M=8N"};
    // Ids run consecutively from the base, because Command subtracts that base to get the index
    // back.
    for (int i = 0; i < 4; ++i)
        PaddingRadios[i] = MakeRadio(hwnd, padding[i], IdPadding1 + i, i == 0 ? WS_GROUP : 0);
    static const char* const averaging[4] = {"1: 1", "1: 4", "1:16", "1:64"};
    for (int i = 0; i < 4; ++i)
        AveragingRadios[i] = MakeRadio(hwnd, averaging[i], IdAveraging1 + i, i == 0 ? WS_GROUP : 0);
    static const char* const windows[4] = {"None", "Hamming", "Bartlett", "Blackman"};
    for (int i = 0; i < 4; ++i)
        WindowRadios[i] = MakeRadio(hwnd, windows[i], IdWindowNone + i, i == 0 ? WS_GROUP : 0);
    // One signal group, running past the alertness bar to "Sine".
    SignalRadios[SignalEcg] = MakeRadio(hwnd, "ECG wave", IdEcgRadio, WS_GROUP);
    SignalRadios[SignalAortic] = MakeRadio(hwnd, "Aorta Pressure", IdAorticRadio);
    SignalRadios[SignalSlowFast] = MakeRadio(hwnd, "Slow-Fast wave", IdSlowFastRadio);
    SignalRadios[SignalEeg] = MakeRadio(hwnd, "EEG [Alertness-->]", IdEegRadio);
    AlertnessBar = MakeBar(hwnd, "EEG", IdAlertnessBar);
    SignalRadios[SignalSine] = MakeRadio(hwnd, "Sine", IdSineRadio);
    SineBar = MakeBar(hwnd, "Sine", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);

    // Positions 1 to 500 give 0.1 to 50 Hz in steps of 0.1; position 125 is 12.5 Hz.
    ScrollBarSetup(SineBar, SineRec, 1, 500, SinePosition);
    SineFrequency = SineFrequencyFor(SinePosition);
    ShowSineFrequency();
    // The EEG keeps its start values until the bar is moved.
    ScrollBarSetup(AlertnessBar, AlertnessRec, 1, 10, AlertnessPosition);

    // The frame has set the sine.
    CheckButton(SignalRadios[SignalSine]);
    SpectrumGain = SpectrumGainFor(SignalSine);

    // The saved index subscripts the radio array directly, so it must already be 0 to 3 here; only
    // the lookup on the next line clamps it.
    CheckButton(AveragingRadios[AveragingIndex]);
    AveragingFactor = AveragingFactorFor(AveragingIndex);
    CheckButton(WindowRadios[WindowKind]);
    CheckButton(BlockRadios[BlockIndex]);
    BlockLength = BlockLengthFor(BlockIndex);
    CheckButton(PaddingRadios[PaddingIndex]);
    PaddingFactor = PaddingFactorFor(PaddingIndex);

    // Every start weights the blocks by 0.5, whatever window button is
    // checked, until a window button is clicked.
    PaddedLength = BlockLength * PaddingFactor;
    // Comes after PaddedLength is set, since only that many bins are cleared.
    ClearAverage();
    // The cap keeps the fill inside AnalysisWindow: a block of 512 padded 8 times would ask for
    // 4096 entries.
    const int filled = PaddedLength < WindowLength ? PaddedLength : WindowLength;
    for (int i = 0; i < filled; ++i)
        AnalysisWindow[i] = 0.5;
}

// Rows are 48ths of the height, multiplied before dividing so the integer division loses little.
// Paint draws its frames and captions on the same grid, so a row moved here must be moved there
// too.
void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    const int row = 5 * Ch / 4;
    PlaceControl(SignalRadios[SignalEcg], W / 32, 3 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[SignalAortic], W / 32, 5 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[SignalSlowFast], W / 32, 7 * H / 48, 2 * W / 3, row);
    PlaceControl(SignalRadios[SignalEeg], W / 32, 10 * H / 48, 2 * W / 3, row);
    PlaceControl(AlertnessBar, W / 32, 12 * H / 48, 2 * W / 3, Ch);
    PlaceControl(SignalRadios[SignalSine], W / 32, 15 * H / 48, W / 3, row);
    PlaceControl(SineReadout, 5 * W / 12, 15 * H / 48, W / 4, row);
    PlaceControl(SineBar, W / 32, 17 * H / 48, 2 * W / 3, Ch);
    for (int i = 0; i < 4; ++i) {
        // With H = 480 the four rows fall at 250, 270, 290 and 310, below the captions that Paint
        // puts at 230.
        const int y = (25 + 2 * i) * H / 48;
        PlaceControl(AveragingRadios[i], W / 32, y, W / 3, row);
        PlaceControl(WindowRadios[i], 11 * W / 20, y, 2 * W / 5, row);
    }
    for (int i = 0; i < 2; ++i)
        PlaceControl(BlockRadios[i], W / 32, (37 + 2 * i) * H / 48, W / 3, row);
    for (int i = 0; i < 4; ++i)
        PlaceControl(PaddingRadios[i], 11 * W / 20, (37 + 2 * i) * H / 48, 2 * W / 5, row);
    PlaceControl(PauseBox, 20 * W / 24, 15 * H / 48, 2 * Cw, 2 * Ch);
}

void Paint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    Rectangle(dc, 1, 1, W - 1, 20 * H / 48 - 1);
    PlotText(dc, 4, 2, "Input Signal");
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, 16));
    Rectangle(dc, 1, 20 * H / 48 + 1, W - 1, H - 1);
    PlotText(dc, 4, 21 * H / 48, "Short-Time Fourier-Transform");
    // The returned font is dropped because oldFont already holds the one to restore.
    SelectObject(dc, LabelFont(FaceArial, 16));
    PlotText(dc, W / 24, 23 * H / 48, "Averaging");
    PlotText(dc, 13 * W / 24, 23 * H / 48, "Window");
    PlotText(dc, W / 24, 35 * H / 48, "Block Size");
    PlotText(dc, 13 * W / 24, 35 * H / 48, "Zero Padding");
    PaintPauseLegend(dc, 20 * W / 24, 15 * H / 48, Tools.VerticalFonts[VerticalArial16]);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, &ps);
}

void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    bool radio = true;
    if (id >= IdAveraging1 && id < IdAveraging1 + 4) {
        AveragingIndex = id - IdAveraging1;
        AveragingFactor = AveragingFactorFor(AveragingIndex);
    } else if (id >= IdWindowNone && id < IdWindowNone + 4) {
        WindowKind = id - IdWindowNone;
        // Replaces the 0.5 start weights with a window computed for the block length in force at
        // the click.
        SpectralWindow(WindowKind, BlockLength, AnalysisWindow);
    } else if (id == IdBlock256 || id == IdBlock512) {
        // The window table is not recomputed for the new length.
        BlockIndex = id - IdBlock256;
        BlockLength = BlockLengthFor(BlockIndex);
    } else if (id >= IdPadding1 && id < IdPadding1 + 4) {
        PaddingIndex = id - IdPadding1;
        PaddingFactor = PaddingFactorFor(PaddingIndex);
    } else if (id == IdEcgRadio) {
        // SelectSignal also clears the average and sets the gain, so the old signal's spectrum
        // does not blend into the new one.
        SelectSignal(SignalEcg);
    } else if (id == IdAorticRadio) {
        SelectSignal(SignalAortic);
    } else if (id == IdSlowFastRadio) {
        SelectSignal(SignalSlowFast);
    } else if (id == IdEegRadio) {
        SelectSignal(SignalEeg);
    } else if (id == IdSineRadio) {
        SelectSignal(SignalSine);
    } else {
        radio = false;
        if (id == IdPauseBox)
            PauseBoxClicked(nullptr);   // the box keeps the focus
    }
    // The panel has no static label but its read-out: after a radio the
    // panel itself takes the focus, so the next space bar press only
    // toggles the pause.
    if (radio)
        SetFocus(hwnd);
    // Recomputed after every command, since either factor may have changed; 512 with fourfold
    // padding gives 2048.
    PaddedLength = BlockLength * PaddingFactor;
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSineBar: {
        SinePosition = ScrollStep(bar, SineRec, SinePosition, wParam);
        const double f = SineFrequencyFor(SinePosition);
        // Must run before SineFrequency is overwritten, as it takes both the old and the new
        // frequency. GenerateSignal uses SineCounter / 256 as the time, so an unchanged counter
        // would make the phase jump: at 64 the time is 0.25 s, which is 2.5 cycles at 10 Hz but 5
        // at 20 Hz.
        SineCounter = PhaseKeepingRescale(SineCounter, SineFrequency, f, 256);
        SineFrequency = f;
        ShowSineFrequency();
        break;
    }
    case IdAlertnessBar:
        AlertnessPosition = ScrollStep(bar, AlertnessRec, AlertnessPosition, wParam);
        // The 10 matches the top of the bar's range set in Create; change both together.
        EegNoiseModelSetAlertness(Eeg, AlertnessPosition, 10);
        break;
    default:
        break;
    }
}

}  // namespace

// The handlers are bound as template arguments, so their signatures must stay as PanelChildProc
// expects.
LRESULT CALLBACK MdiStftControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}
