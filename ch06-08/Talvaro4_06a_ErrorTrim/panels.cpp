// "0.Input Signal" (test signal, sine frequency, noise levels, pause) and
// "2.Cost Function" (error measure, averaging window, input-output shift).
#include "errortrim.h"

#include "panel.h"
#include "shell.h"
#include "tools.h"
#include "canvas.h"

// Builds two control panels whose scroll bars and radio buttons write straight into the variables
// the model reads on its next step. A window procedure hands its messages to PanelMessage with a
// table of hooks, which routes creation, layout, painting, commands and scrolling to the functions
// of one namespace. Create must come first, since it makes the controls and measures the text
// height that Layout uses. The control handles are kept in namespace variables, so there can be
// one window of either kind at a time.
HWND SineReadout, EmiReadout, RandomReadout;
HWND AveragingReadout, ShiftReadout, ShiftSecondsReadout;

namespace {

// ------------------------------------------------------------------ 0.Input Signal
namespace input {
int Cw, Th;
HWND EcgRadio, AorticRadio, SineRadio, SineBar, EmiLabel, EmiBar, RandomLabel, RandomBar;
ScrollBarRecord SineRec, EmiRec, RandomRec;

// Create calls this as well as Scroll, because the stored setting is a bar position and the model
// works with the frequency derived from it.
void SetSine(int position)
{
    SetSineFrequency(position);
    SetReadout(SineReadout, "%3.1f Hz", SineFrequency);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Th);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    EcgRadio = CreateRadio(hwnd, "ECG wave", IdEcgRadio, WS_GROUP, Instance);
    AorticRadio = CreateRadio(hwnd, "Aorta Pressure", IdAorticRadio, 0, Instance);
    SineRadio = CreateRadio(hwnd, "Sine", IdSineRadio, 0, Instance);
    SineBar = PanelBar(hwnd, "Sine wave", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);
    EmiLabel = PanelLabel(hwnd, "50 Hz EMI", IdEmiLabel);
    EmiBar = PanelBar(hwnd, "Noise-1", IdEmiBar);
    EmiReadout = CreateValueReadout(hwnd, Instance);
    RandomLabel = PanelLabel(hwnd, " Random ", IdRandomLabel);
    RandomBar = PanelBar(hwnd, "Noise-1", IdRandomBar);
    RandomReadout = CreateValueReadout(hwnd, Instance);

    // The bars take their start positions from the model variables, so values set before the
    // window exists show up in the controls.
    ScrollBarSetup(SineBar, SineRec, 1, 100, SinePosition);
    SetSine(SinePosition);
    ScrollBarSetup(EmiBar, EmiRec, 0, 10, EmiLevel);
    SetReadout(EmiReadout, "%d", EmiLevel);
    ScrollBarSetup(RandomBar, RandomRec, 0, 10, RandomLevel);
    SetReadout(RandomReadout, "%d", RandomLevel);
    // The codes are 0, 1 and 3, the same ones SignalStep tests; with 2 no button is checked and no
    // signal is written.
    switch (SignalKind) {
    case 0: CheckButton(EcgRadio); break;
    case 1: CheckButton(AorticRadio); break;
    case 3: CheckButton(SineRadio); break;
    default: break;   // no radio matches
    }
}

// Positions are fractions of the client area, 12ths across and 24ths down, while heights follow
// the font: a text height of 16 gives rows of 20 pixels.
void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    const int row = 5 * Th / 4;
    PlaceControl(EcgRadio, W / 12, 4 * H / 24, 2 * W / 3, row);
    PlaceControl(AorticRadio, W / 12, 6 * H / 24, 2 * W / 3, row);
    PlaceControl(SineRadio, W / 12, 8 * H / 24, W / 3, row);
    PlaceControl(SineBar, W / 12, 10 * H / 24, 2 * W / 3, row);
    PlaceControl(SineReadout, 5 * W / 12, 8 * H / 24, W / 3, row);
    PlaceControl(EmiLabel, W / 12, 13 * H / 24, W / 3, row);
    PlaceControl(EmiBar, W / 12, 15 * H / 24, 2 * W / 3, row);
    PlaceControl(EmiReadout, 5 * W / 12, 13 * H / 24, W / 3, row);
    PlaceControl(RandomLabel, W / 12, 18 * H / 24, W / 3, row);
    PlaceControl(RandomBar, W / 12, 20 * H / 24, 2 * W / 3, row);
    PlaceControl(RandomReadout, 5 * W / 12, 18 * H / 24, W / 3, row);
    PlaceControl(PauseBox, 10 * W / 12, 6 * H / 24, 2 * Cw, 2 * Th);
}

// The two frames split the panel at half its height, test signal above and noise below. The pause
// legend uses the same corner as the pause box in Layout, so the two must be moved together.
void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Rectangle(dc, 1, 1, W - 1, H / 2 - 1);
    Rectangle(dc, 1, H / 2 + 1, W - 1, H - 1);
    PaintPauseLegend(dc, 10 * W / 12, 6 * H / 24, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// An unknown id returns at once, without moving the focus or repainting other windows. A new
// SignalKind takes effect at the next SignalStep; samples already in the rings stay.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdEcgRadio: SignalKind = 0; break;
    case IdAorticRadio: SignalKind = 1; break;
    case IdSineRadio: SignalKind = 3; break;
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        break;
    default:
        return;
    }
    // After a radio a label takes the focus, so that the next space bar
    // press only toggles the pause.
    if (LOWORD(wParam) != IdPauseBox)
        FocusAwayFromButton(EmiLabel);
    InvalidateChild(2);
    InvalidateChild(3);
}

// The three bars send the same message, so the id of the bar tells them apart. ScrollStep gives
// the new position, which is stored before the read-out is refreshed.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSineBar:
        SinePosition = ScrollStep(bar, SineRec, SinePosition, wParam);
        SetSine(SinePosition);
        break;
    case IdEmiBar:
        EmiLevel = ScrollStep(bar, EmiRec, EmiLevel, wParam);
        // The read-out divides by 10 as NoiseStep does, so position 7 reads 0.7, the factor
        // applied to the hum.
        SetReadout(EmiReadout, "%3.1f", EmiLevel / 10.0);
        break;
    case IdRandomBar:
        RandomLevel = ScrollStep(bar, RandomRec, RandomLevel, wParam);
        SetReadout(RandomReadout, "%3.1f", RandomLevel / 10.0);
        break;
    default:
        break;
    }
}
}  // namespace input

// ------------------------------------------------------------------ 2.Cost Function
namespace cost {
int Th;
HWND AveragingLabel, AveragingBar, MseRadio, MaeRadio, ShiftBar, ShiftLabel, ShiftSecondsLabel;
ScrollBarRecord AveragingRec, ShiftRec;

// ShiftPosition is the bar position and IoShift the value the cost uses; this keeps them equal. At
// 256 samples a second a shift of 64 reads 0.2500 s and the full 1024 reads 4.0000 s.
void SetShift(int position)
{
    IoShift = position;
    SetReadout(ShiftReadout, "%d", IoShift);
    SetReadout(ShiftSecondsReadout, "%7.4f s", IoShift / 256.0);
}

void Create(HWND hwnd)
{
    int cw;
    MeasureWindowText(hwnd, &cw, &Th);
    AveragingLabel = PanelLabel(hwnd, "Avg Wind", IdAveragingLabel);
    AveragingBar = PanelBar(hwnd, "", IdAveragingBar);
    AveragingReadout = CreateValueReadout(hwnd, Instance);
    MseRadio = CreateRadio(hwnd, " Mean Squared Error", IdMseRadio, WS_GROUP, Instance);
    MaeRadio = CreateRadio(hwnd, "Mean Absolute Error", IdMaeRadio, 0, Instance);
    ShiftBar = PanelBar(hwnd, nullptr, IdShiftBar);
    ShiftReadout = CreateValueReadout(hwnd, Instance);
    ShiftLabel = PanelLabel(hwnd, "Inp-Out Shift (samples)", IdShiftLabel);
    ShiftSecondsLabel = PanelLabel(hwnd, "I/O Shift (seconds)", IdShiftSecondsLabel);
    ShiftSecondsReadout = CreateValueReadout(hwnd, Instance);

    // The lower limit of 1 matters: CostAt divides by AveragingWindow, so a bar position of 0
    // would divide by zero.
    ScrollBarSetup(AveragingBar, AveragingRec, 1, 256, AveragingWindow);
    SetReadout(AveragingReadout, "%d", AveragingWindow);
    // The upper end equals the ring length, where the shift wraps round to the same slots as a
    // shift of 0.
    ScrollBarSetup(ShiftBar, ShiftRec, 0, 1024, ShiftPosition);
    SetShift(ShiftPosition);
    if (CostKind == 0)
        CheckButton(MseRadio);
    else if (CostKind == 1)
        CheckButton(MaeRadio);
}

// The layout counts in 48ths of the height, and both frames drawn by Paint meet at 24/48: the
// measure and window controls stay above that line, the shift controls below it.
void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PlaceControl(MseRadio, 3 * W / 12, 5 * H / 48, 6 * W / 10, Th);
    PlaceControl(MaeRadio, 3 * W / 12, 9 * H / 48, 6 * W / 10, Th);
    PlaceControl(AveragingLabel, W / 12, 15 * H / 48, 5 * W / 12, Th);
    PlaceControl(AveragingReadout, 6 * W / 12, 15 * H / 48, W / 3, Th + 1);
    PlaceControl(AveragingBar, W / 12, 18 * H / 48, 3 * W / 4, Th);
    PlaceControl(ShiftLabel, W / 12, 30 * H / 48, 5 * W / 12, Th);
    PlaceControl(ShiftReadout, 6 * W / 12, 30 * H / 48, W / 3, Th + 1);
    PlaceControl(ShiftBar, W / 12, 33 * H / 48, 3 * W / 4, Th);
    PlaceControl(ShiftSecondsLabel, W / 12, 38 * H / 48, 9 * W / 24, Th);
    PlaceControl(ShiftSecondsReadout, 10 * W / 24, 38 * H / 48, 10 * W / 24, Th + 1);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Rectangle(dc, 1, 1, W - 1, 12 * H / 24 - 1);
    Rectangle(dc, 1, 12 * H / 24 + 1, W - 1, H - 1);
    EndPaint(hwnd, &ps);
}

// The new measure applies to costs computed from now on. Values already in ErrorHistory keep the
// old measure until they are overwritten, so for a while the plot can show both.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdMseRadio: CostKind = 0; break;
    case IdMaeRadio: CostKind = 1; break;
    default: return;
    }
    FocusAwayFromButton(AveragingLabel);
}

// A longer window or another shift needs no reset, because CostAt sums afresh from the rings for
// each sample and keeps no running total.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdAveragingBar:
        AveragingWindow = ScrollStep(bar, AveragingRec, AveragingWindow, wParam);
        SetReadout(AveragingReadout, "%d", AveragingWindow);
        break;
    case IdShiftBar:
        ShiftPosition = ScrollStep(bar, ShiftRec, ShiftPosition, wParam);
        SetShift(ShiftPosition);
        break;
    default:
        break;
    }
}
}  // namespace cost

}  // namespace

HWND PanelLabel(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE, id, Instance);
}

HWND PanelBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | SBS_HORZ, id, Instance);
}

// The paint and command hooks may be null; create, layout and scroll are called without a test and
// must be set. Handled messages return here, and the rest go on to the default MDI child
// procedure.
LRESULT PanelMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const PanelHooks& hooks)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        hooks.create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        hooks.layout(hwnd);
        return 0;
    case WM_PAINT:
        if (hooks.paint) {
            hooks.paint(hwnd);
        } else {
            // Without a paint hook the BeginPaint and EndPaint pair is still needed: it validates
            // the update region, and Windows would otherwise keep sending WM_PAINT.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
        }
        return 0;
    case WM_COMMAND:
        if (hooks.command)
            hooks.command(wParam);
        return 0;
    case WM_HSCROLL:
        hooks.scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // Leaves the switch instead of returning, so the default procedure sees the message too.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiInputSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The table is static, so it is built once and the reference passed to PanelMessage stays
    // valid for the whole call.
    static const PanelHooks hooks = {&input::Create, &input::Layout, &input::Paint, &input::Command, &input::Scroll};
    return PanelMessage(hwnd, msg, wParam, lParam, hooks);
}

LRESULT CALLBACK MdiCostFunctionChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const PanelHooks hooks = {&cost::Create, &cost::Layout, &cost::Paint, &cost::Command, &cost::Scroll};
    return PanelMessage(hwnd, msg, wParam, lParam, hooks);
}
