// "1.Control Panel": input kind, sine frequency and noise; kernel shape,
// width and shift; the hold box, "Run\nCalc" and the display speed.
#include "kernelsum.h"

#include "panel.h"
#include "shell.h"
#include "signal_testsignals.h"
#include "tools.h"

HWND HoldBox, RunCalcButton;
HWND NoiseLabel, SpeedLabel;
HWND SineReadout, NoiseReadout, WidthReadout, ShiftReadout, SpeedReadout;

static HWND SpeedBar, SineBar, NoiseBar, WidthBar, ShiftBar;
static HWND EcgRadio, AorticRadio, SlowFastRadio, SineRadio;
static HWND TriangleRadio, RectangleRadio, ExponentialRadio;
static HWND WidthLabel, ShiftLabel;
// Each bar's record is passed to ScrollBarSetup at creation and to ScrollStep on later scrolling,
// so the records must outlive PanelCreate.
static ScrollBarRecord SpeedRec, SineRec, NoiseRec, WidthRec, ShiftRec;
static WNDPROC HoldBoxBaseProc;

// The space bar checks the hold box to match the inverted `Held` (the
// shell's toggle); the hold then takes effect on the sweep and the button.
// The box's own clicks arrive as BN_CLICKED instead.
static LRESULT CALLBACK HoldBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallWindowProcA(HoldBoxBaseProc, hwnd, msg, wParam, lParam);
    // The check must agree with Held for the hold to take effect. A BM_SETCHECK that arrives
    // before Held has changed does not match and is passed over here; PanelCommand then deals with
    // the click.
    if (msg == BM_SETCHECK && (wParam == BST_CHECKED) == Held)
        HoldChanged();
    return result;
}

static HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id,
                         Instance);
}

// WS_GROUP on the first radio starts a new group; checking one automatic radio button clears the
// others in its group.
static HWND MakeRadio(HWND parent, const char* text, int id, bool group)
{
    return CreateControl(parent, "BUTTON", text,
                         WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (group ? WS_GROUP : 0), id, Instance);
}

static void SineReadoutNow() { SetReadout(SineReadout, "%3.1f Hz", SineFrequency); }
static void NoiseReadoutNow() { SetReadout(NoiseReadout, "%3.1f", NoiseLevel); }
static void WidthReadoutNow() { SetReadout(WidthReadout, "%5.3f s", KernelWidth / 256.0); }
// There are 256 samples per second, so a shift of -32 samples reads -0.125 s and one of 64 reads
// 0.250 s.
static void ShiftReadoutNow() { SetReadout(ShiftReadout, "%5.3f s", KernelShift / 256.0); }

// Shape and scale change together. A triangle has about half the area of a rectangle of the same
// width (width 4 sums to 2 instead of 4), and its scale is twice as large. Other numbers leave
// both as they were.
static void SetShape(int shape)
{
    switch (shape) {
    case 0: KernelShape = 0; KernelAreaScale = 100; break;
    case 1: KernelShape = 1; KernelAreaScale = 200; break;
    case 2: KernelShape = 2; KernelAreaScale = 100; break;
    default: break;
    }
}

// The controls are made first, then the bars, readouts and model values are set from the positions
// and kinds already held in the globals. Those must therefore be loaded before this window is
// created.
static void PanelCreate(HWND hwnd)
{
    HoldBox = CreateControl(hwnd, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP, IdHoldBox,
                            Instance);
    // SetWindowLongPtrA returns the previous procedure, which HoldBoxProc needs to pass the box's
    // messages on.
    HoldBoxBaseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(HoldBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HoldBoxProc)));
    SpeedBar = MakeBar(hwnd, "", IdKernelSpeedBar);
    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedReadout = CreateValueReadout(hwnd, Instance);

    // The order of creation matters: this radio opens the input group, and the controls that
    // follow belong to it until the next one with WS_GROUP.
    EcgRadio = MakeRadio(hwnd, "ECG wave", IdEcgRadio, true);
    AorticRadio = MakeRadio(hwnd, "Aorta Pressure", IdAorticRadio, false);
    SlowFastRadio = MakeRadio(hwnd, "Slow+Fast wave", IdSlowFastRadio, false);
    SineRadio = MakeRadio(hwnd, "Sine", IdSineRadio, false);
    SineBar = MakeBar(hwnd, "Sine wave", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);
    NoiseLabel = CreateLabel(hwnd, "Noise", Instance);
    NoiseBar = MakeBar(hwnd, "Sine wave", IdNoiseBar);
    NoiseReadout = CreateValueReadout(hwnd, Instance);

    // The push-like automatic check box looks like a button but stays down while checked, and
    // BS_MULTILINE allows the line break in its text. Its WS_GROUP also ends the input group, so
    // the two sets of radios stay independent.
    RunCalcButton = CreateControl(hwnd, "BUTTON", "Run\nCalc",
                                  WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_MULTILINE | WS_GROUP,
                                  IdRunCalc, Instance);
    TriangleRadio = MakeRadio(hwnd, "Triangle", IdTriangleRadio, true);
    RectangleRadio = MakeRadio(hwnd, "Rectangle", IdRectangleRadio, false);
    ExponentialRadio = MakeRadio(hwnd, "Exponential", IdExponentialRadio, false);
    WidthLabel = CreateLabel(hwnd, "Width", Instance);
    WidthBar = MakeBar(hwnd, "", IdWidthBar);
    WidthReadout = CreateValueReadout(hwnd, Instance);
    ShiftLabel = CreateLabel(hwnd, "Shift", Instance);
    ShiftBar = MakeBar(hwnd, "", IdShiftBar);
    ShiftReadout = CreateValueReadout(hwnd, Instance);

    ScrollBarSetup(SpeedBar, SpeedRec, 0, KernelSpeedCount - 1, SpeedIndex);
    WantedInterval = SpeedInterval(SpeedIndex);
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);

    ScrollBarSetup(SineBar, SineRec, 1, 10, SinePosition);
    ScrollBarSetup(NoiseBar, NoiseRec, 1, 10, NoisePosition);
    ScrollBarSetup(WidthBar, WidthRec, 1, 128, WidthPosition);
    KernelWidth = WidthPosition;
    WidthReadoutNow();
    ScrollBarSetup(ShiftBar, ShiftRec, 1, 128, ShiftPosition);
    // Bar position 64 means no shift; positions 1 to 128 give -63 to 64 samples.
    KernelShift = ShiftPosition - 64;
    ShiftReadoutNow();

    // BM_SETCHECK marks the radio without sending a click to the panel, so PanelCommand does not
    // run for these.
    switch (SignalKind) {
    case 2: SendMessageA(EcgRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    case 3: SendMessageA(AorticRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    case 4: SendMessageA(SlowFastRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    case 5: SendMessageA(SineRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    default: break;
    }
    switch (KernelShape) {
    case 0: SendMessageA(RectangleRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    case 1: SendMessageA(TriangleRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    case 2: SendMessageA(ExponentialRadio, BM_SETCHECK, BST_CHECKED, 0); break;
    default: break;
    }
    // Since checking the radio above runs no command, the area scale that goes with the loaded
    // shape has to be set here.
    SetShape(KernelShape);

    // Positions 1 to 10 give 0.5 to 5 Hz in steps of 0.5; position 4 gives 2 Hz. PanelScroll
    // repeats this formula, so the two must stay alike.
    SineFrequency = SinePosition / 10.0 * 5;
    SineReadoutNow();
    NoiseLevel = NoisePosition / 10.0;
    NoiseReadoutNow();
    WidthReadoutNow();
    ShiftReadoutNow();
    // The hold box starts unchecked, "Run\nCalc" unchecked and enabled.
}

static void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    int cw, ch;
    MeasureWindowText(hwnd, &cw, &ch);
    // The controls sit on a grid of 48 by 48 cells in whole pixels. W = 500 gives u = 10, so the
    // grid spans 480 pixels and the rest stays free at the right. The controls placed by fractions
    // of W follow the full width instead.
    const int u = W / 48;
    const int v = H / 48;
    // A row is a quarter taller than the text: a text height of 16 gives 20.
    const int row = 5 * ch / 4;

    PlaceControl(EcgRadio, u, 6 * v, 15 * u, row);
    PlaceControl(AorticRadio, u, 10 * v, 15 * u, row);
    PlaceControl(SlowFastRadio, u, 14 * v, 15 * u, row);
    PlaceControl(SineRadio, u, 18 * v, 8 * u, row);
    PlaceControl(SineReadout, 10 * u, 18 * v, 6 * u, row);
    PlaceControl(SineBar, u, 22 * v, 15 * u, row);
    PlaceControl(NoiseLabel, u, 32 * v, 8 * u, row);
    PlaceControl(NoiseReadout, 10 * u, 32 * v, 6 * u, row);
    PlaceControl(NoiseBar, u, 36 * v, 15 * u, row);

    PlaceControl(RectangleRadio, 20 * u, 6 * v, 15 * u, row);
    PlaceControl(TriangleRadio, 20 * u, 10 * v, 15 * u, row);
    PlaceControl(ExponentialRadio, 20 * u, 14 * v, 15 * u, row);
    PlaceControl(WidthLabel, 20 * u, 22 * v, 7 * u, row);
    PlaceControl(WidthReadout, 28 * u, 22 * v, 6 * u, row);
    PlaceControl(WidthBar, 20 * u, 26 * v, 15 * u, row);
    PlaceControl(ShiftLabel, 20 * u, 31 * v, 7 * u, row);
    PlaceControl(ShiftReadout, 28 * u, 31 * v, 6 * u, row);
    PlaceControl(ShiftBar, 20 * u, 35 * v, 15 * u, row);

    PlaceControl(RunCalcButton, 13 * W / 16, 35 * v, W / 8, 3 * ch);
    PlaceControl(HoldBox, 10 * W / 12, 14 * v, W / 10, H / 10);
    // The label and the readout share the row just above the speed bar, so both subtract row from
    // the bar's top.
    PlaceControl(SpeedLabel, 19 * W / 24, 24 * v - row, 7 * u, ch);
    PlaceControl(SpeedBar, 19 * W / 24, 24 * v, W / 6, ch);
    PlaceControl(SpeedReadout, 19 * W / 24 + 7 * u, 24 * v - row, 2 * u, row);

    const int smaller = W < H ? W : H;
    SendMessageA(SpeedLabel, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceArial, smaller > 600 ? 10 : 12)),
                 TRUE);
}

static void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // BeginPaint clears the update region and must be paired with EndPaint; without it Windows
    // would go on sending WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;

    // Three frames enclose the input, kernel and run controls, over 3/8, 3/8 and 1/4 of the width.
    // Their borders have to agree with the columns in PanelLayout.
    Rectangle(dc, 1, 1, 3 * W / 8 - 1, H - 2);
    Rectangle(dc, 3 * W / 8 + 1, 1, 6 * W / 8 - 1, H - 1);
    Rectangle(dc, 6 * W / 8 + 1, 1, W - 1, H - 1);

    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, 16));
    // The last argument is the number of characters, so it must change with the text.
    TextOutA(dc, W / 24, 2, "Input Signal", 12);
    SelectObject(dc, LabelFont(FaceArial, 14));
    TextOutA(dc, 20 * W / 48, 2, "Impulse Response", 16);
    // A COLORREF holds red in its low byte, so this is pure red.
    SetTextColor(dc, 0x0000FF);
    SelectObject(dc, Tools.VerticalFonts[VerticalArial16]);
    TextOutA(dc, 10 * W / 12, 6 * H / 24, "Hold", 4);
    // The DC's first font goes back before EndPaint, so that none of the shared fonts stays
    // selected in it.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Each bar updates the position that is kept as a setting, then the value the model uses, then the
// readout. Nothing is recomputed here; the model picks the values up on a later tick.
static void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSineBar: {
        SinePosition = ScrollStep(bar, SineRec, SinePosition, wParam);
        const double fNew = SinePosition / 10.0 * 5;
        // The phase is the counter times the frequency, so changing the frequency alone would make
        // the wave jump: 64 samples are 0.5 cycle at 2 Hz but 0.625 at 2.5 Hz. The call needs the
        // old frequency and so comes before the assignment.
        SampleCounter = PhaseKeepingRescale(SampleCounter, SineFrequency, fNew, 256);
        SineFrequency = fNew;
        SineReadoutNow();
        break;
    }
    case IdNoiseBar:
        NoisePosition = ScrollStep(bar, NoiseRec, NoisePosition, wParam);
        NoiseLevel = NoisePosition / 10.0;
        NoiseReadoutNow();
        break;
    case IdWidthBar:
        WidthPosition = ScrollStep(bar, WidthRec, WidthPosition, wParam);
        KernelWidth = WidthPosition;
        WidthReadoutNow();
        break;
    case IdShiftBar:
        ShiftPosition = ScrollStep(bar, ShiftRec, ShiftPosition, wParam);
        KernelShift = ShiftPosition - 64;
        ShiftReadoutNow();
        break;
    case IdKernelSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        WantedInterval = SpeedInterval(SpeedIndex);
        SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
        break;
    default:
        break;
    }
}

static void PanelCommand(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdEcgRadio: SignalKind = 2; break;
    case IdAorticRadio: SignalKind = 3; break;
    case IdSlowFastRadio: SignalKind = 4; break;
    case IdSineRadio: SignalKind = 5; break;
    case IdRectangleRadio: SetShape(0); break;
    case IdTriangleRadio: SetShape(1); break;
    case IdExponentialRadio: SetShape(2); break;
    case IdRunCalc:
        // The automatic check box has already toggled when its command arrives, so this reads the
        // new state.
        if (SendMessageA(RunCalcButton, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            CalcRunning = true;
            // A finished sweep rests at 386 and starts over from the beginning; one stopped on the
            // way, say at -100, goes on from there.
            if (ConvPosition > 384)
                ConvPosition = ConvFirst;
        } else {
            CalcRunning = false;
        }
        break;
    case IdHoldBox:
        // The box keeps the focus.
        Held = SendMessageA(HoldBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // HoldChanged reads Held, so it must follow the assignment. The return after it skips the
        // change of focus at the end.
        HoldChanged();
        return;
    default:
        return;
    }
    // After any other button, a static label takes the focus, so that the
    // next space bar press only toggles the hold.
    FocusAwayFromButton(NoiseLabel);
}

LRESULT CALLBACK MdiControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The child's record is made before the controls and freed in WM_DESTROY, so it lasts as
        // long as the window.
        ChildRecordCreate(hwnd);
        PanelCreate(hwnd);
        return 0;
    // The layout depends only on the client size and the text size, so running it again for a move
    // puts the controls back in the same places.
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PanelLayout(hwnd);
        return 0;
    case WM_PAINT:
        PanelPaint(hwnd);
        return 0;
    case WM_HSCROLL:
        PanelScroll(wParam, lParam);
        return 0;
    case WM_COMMAND:
        PanelCommand(wParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        // WM_DESTROY goes on to the default handling below. An MDI child must use DefMDIChildProcA
        // there, because DefWindowProc does not do the MDI work.
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
