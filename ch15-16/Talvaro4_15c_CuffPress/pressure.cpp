// "5.True and Measured Pressure" (the last 4 s of the true pressure and of
// the measured one, advanced by the shift in use, with the shift controls)
// and "6.Measurement Error" (their difference and the mean, systolic and
// diastolic errors). Their paints run the shift analysis whose results the
// results log records; a linked time cursor shows while paused.
#include "cuffpress.h"

#include <windowsx.h>

#include <stdio.h>

#include <cstdint>
#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "tracecolours.h"

// Plots the true and measured pressure rings in one window and their difference in another, both
// on a four-second axis. PressurePaint settles the shift, draws both traces, computes the mean
// error and notes for which moment and shift the error ring is filled. ErrorPaint refills that
// ring only if the note is out of date, then draws it with the extreme errors. Samples are
// fractions of the systole and are multiplied by Systole to give mmHg. A mouse move in either
// window updates one shared cursor time and the cursor position of both.
HWND ShiftBar, ShiftReadout, ShiftLabel, OptimalShiftBox;
bool OptimalShiftOn;

namespace {

constexpr int GreenRamp = 1, BlueRamp = 2, BlackRamp = 5;

// Canvas and geometry of one window. P and Q are the plot's width and height, x0 its left edge and
// base the y of zero pressure; Measure fills all of these but base, which the caller sets
// afterwards.
struct TimePlot {
    ScreenCanvas canvas;
    int W = 0, H = 0, th = 0, cw = 0;
    int P = 0, Q = 0, x0 = 0, base = 0;
    int mouseX = 0;
    // Measure sets the x values once per resize and RingTrace overwrites the y values for each
    // trace, so the array holds only the trace drawn last.
    POINT points[RingLength];
};

TimePlot Pressure, Error;
// Shared by both windows: the cursor's offset from the left edge (ms) and
// its ring index.
int64_t CursorOffset, CursorIndex;
// The oldest sample and the shift ErrorRing was last filled for.
int64_t ErrorFilledAt = -1;
// Starts at -1, which is no position of the shift bar, so the first paint of the error window
// cannot mistake the ring for a filled one.
int ErrorFilledShift = -1;

struct ComboSetup {
    int id;
    const char* label;
};
// The order matters: PressureCreate and PressureCommand both take entry 0 as the true trace, 1 as
// the measured one and 2 as the cursor.
const ComboSetup PressureCombos[3] = {
    {IdTrueCombo, "'True'"}, {IdMeasuredCombo, "Measured"}, {IdPressureCursorCombo, "Cursor"}};
HWND ComboWindows[3], ComboLabels[3];
ScrollBarRecord ShiftRec;

// Each tick advances the rings by 50 samples, so tick 3 gives 150. The result is a running count,
// not a ring index: its users must reduce it modulo RingLength.
int64_t Oldest() { return 50 * TickCount; }

void Text(HDC dc, int x, int y, const char* format, double value)
{
    char buf[64];
    // The format must take exactly one double. Text longer than the buffer is cut off, not written
    // past its end.
    snprintf(buf, sizeof buf, format, value);
    PlotText(dc, x, y, buf);
}

void Measure(HWND hwnd, TimePlot& p)
{
    ClientSizeOf(hwnd, p.W, p.H);
    MeasureWindowText(hwnd, &p.cw, &p.th);
    // The plot takes 85% of the width and starts at 10%, which leaves 5% free on the right.
    p.P = (p.W * 17) / 20;
    p.Q = (p.H * 2) / 3;
    p.x0 = p.W / 10;
    // Spreads the whole ring over the plot width, so the sample halfway through lands at x0 + P /
    // 2. The 64-bit product keeps i * P from overflowing.
    for (int i = 0; i < RingLength; ++i)
        p.points[i].x = p.x0 + static_cast<int>(int64_t{i} * p.P / RingLength);
}

// The 4-s time axis along y with eleven ticks, and the frame's font.
HFONT BeginPlot(HDC dc, const TimePlot& p, int y)
{
    // Windows wider than 599 pixels get the larger font. It is returned so that a caller can
    // select it again after writing vertical text.
    HFONT font = LabelFont(FaceTimes, p.W > 599 ? 16 : 12);
    SelectObject(dc, font);
    SelectObject(dc, TraceRamps[BlackRamp][2]);
    SetTextColor(dc, 0x000000);
    PlotLine(dc, p.x0, y, p.x0 + p.P, y);
    // Ten intervals over 4 s put the ticks 0.4 s apart.
    for (int i = 0; i <= 10; ++i) {
        const int x = p.x0 + (i * p.P) / 10;
        PlotLine(dc, x, y, x, y + 5);
    }
    Text(dc, p.x0 + p.P - 2 * p.cw, y + 5, "%4.1f s", 4.0);
    return font;
}

// A ring drawn from index start on, count points: y = base - trunc(gain · v).
void RingTrace(HDC dc, TimePlot& p, const double* ring, int64_t start, int count, double gain, HPEN pen)
{
    // Without a pen the trace is left out, and a shift that leaves no samples draws nothing.
    if (!pen || count <= 0)
        return;
    // The first sample lands at the left edge whatever start is. That is how a shift becomes
    // visible: two rings read from different starts are laid over each other.
    for (int i = 0; i < count; ++i)
        p.points[i].y = p.base - PixelFromDouble(gain * ring[Mod(start + i, RingLength)]);
    SelectObject(dc, pen);
    Polyline(dc, p.points, count);
}

// Shows a shift that was set by the program and not by the bar, so the thumb has to be moved as
// well as the read-out.
void ShowShift()
{
    SetScrollPos(ShiftBar, SB_CTL, Shift, TRUE);
    SetReadout(ShiftReadout, "% 3d ms", Shift);
}

// The time read-out of the cursor, in black.
void CursorTime(HDC dc, const TimePlot& p, int x)
{
    SetTextColor(dc, 0x000000);
    Text(dc, x - 2 * p.th, p.H - (p.th * 5) / 4, "%5.3f s", CursorOffset / 1000.0);
}

// Guards the ring lookups of the cursor read-outs. Index 0 counts as outside, so no values are
// written there.
bool CursorOnRing() { return CursorIndex >= 1 && CursorIndex <= RingLength - 1; }

// ------------------------------------------------------------------ window 5
void PressureCreate(HWND hwnd)
{
    for (int k = 0; k < 3; ++k) {
        ComboWindows[k] = CreateControl(hwnd, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN,
                                        PressureCombos[k].id, Instance);
        FillTraceColourCombo(ComboWindows[k], TraceColour[k == 0 ? ColourTrue : k == 1 ? ColourMeasured
                                                                                       : ColourCursor5]);
        ComboLabels[k] = CreateLabel(hwnd, PressureCombos[k].label, Instance);
    }
    OptimalShiftBox = CreateControl(hwnd, "BUTTON", "Optimal Shift", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                    IdOptimalShiftBox, Instance);
    ShiftLabel = CreateLabel(hwnd, "Shift (ms)", Instance);
    ShiftBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, IdShiftBar, Instance);
    ScrollBarSetup(ShiftBar, ShiftRec, 0, MaxShift, 0);
    ShiftReadout = CreateValueReadout(hwnd, Instance);
    SetReadout(ShiftReadout, "%d", Shift);
    // Every control with text gets the small font; the scroll bar has none and is left out. FALSE
    // asks for no immediate redraw.
    for (HWND w : {ComboWindows[0], ComboWindows[1], ComboWindows[2], ComboLabels[0], ComboLabels[1],
                   ComboLabels[2], OptimalShiftBox, ShiftLabel, ShiftReadout})
        SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceArial, 10)), FALSE);
}

void PressureLayout(HWND hwnd)
{
    TimePlot& p = Pressure;
    Measure(hwnd, p);
    // Zero pressure lies at 7/8 of the height and the plot is 2/3 high, so its top is at 5/24,
    // with room for the controls above and the time axis below.
    p.base = (p.H * 7) / 8;
    const int W = p.W, th = p.th;
    for (int k = 0; k < 3; ++k) {
        // For a drop-down box the height includes the open list. Closed, it takes about one line,
        // which is why rows only th apart can be given 8 * th each.
        PlaceControl(ComboWindows[k], W - 3 * th, k * th, 3 * th, 8 * th);
        PlaceControl(ComboLabels[k], W - 6 * th, k * th, 3 * th, th);
    }
    PlaceControl(OptimalShiftBox, W / 8, th, 9 * th, (th * 3) / 2);
    PlaceControl(ShiftLabel, W / 8 - 3 * th, 0, 3 * th, th);
    PlaceControl(ShiftBar, W / 8, 0, 6 * th, th);
    PlaceControl(ShiftReadout, W / 8 + 6 * th, 0, 3 * th, th);
}

void PressurePaint(HWND hwnd)
{
    TimePlot& p = Pressure;
    // Read once, so that the search, both traces and the error sum refer to the same moment.
    const int64_t t = Oldest();
    const int yB = p.base, Q = p.Q, x0 = p.x0, th = p.th;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    // The canvas's own pen and font are kept and put back before EndCanvasPaint, so none of the
    // plot's objects stays selected.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    HFONT font = BeginPlot(dc, p, yB);
    PlotLine(dc, x0, yB - Q, x0, yB);
    // The ticks divide 250 mmHg by ten, one every 25 mmHg.
    for (int i = 0; i <= 10; ++i)
        PlotLine(dc, x0 - 5, yB - (i * Q) / 10, x0, yB - (i * Q) / 10);
    Text(dc, 10, yB - Q - th, "%5.0f mmHg", 250.0);
    PlotText(dc, x0 - 2 * p.cw, yB - th / 2, "0");

    // While the box is checked, the search runs again at every paint. It has to come before s is
    // read, since everything below uses that copy.
    if (OptimalShiftOn) {
        Shift = OptimalShiftSearch(t);
        ShowShift();
    }
    const int s = Shift;
    // The height Q stands for 250 mmHg. With Q = 500 and a systole of 120, a sample of 1 rises 500
    // * 120 / 250 = 240 pixels.
    const double gain = Q * Systole / 250;
    RingTrace(dc, p, TruePressureRing, t, RingLength - s, gain, TraceColourPen(TraceColour[ColourTrue], 2));
    // With s = 40 the measured sample t + 40 is drawn over the true sample t. Both traces end s
    // samples early, because the last measured samples would otherwise come from beyond the ring's
    // newest entry.
    RingTrace(dc, p, MeasuredRing(), t + s, RingLength - s, gain, TraceColourPen(TraceColour[ColourMeasured], 2));
    // Converts the sum to a mean in mmHg: a sum of 40 at a systole of 120 gives 40 / 4000 * 120 =
    // 1.2. The call also fills ErrorRing, which is what the two assignments below record.
    MeanError = ShiftedErrorSum(s, t) / 4000 * Systole;
    ErrorFilledAt = t;
    ErrorFilledShift = s;

    SelectObject(dc, VerticalTimes16);
    SetTextColor(dc, 0x000000);
    PlotText(dc, x0 - 2 * th, yB - Q / 4, "Pressure");
    if (Paused) {
        const int x = p.mouseX;
        // With no pen for the chosen colour the cursor line is left out, but the read-outs below
        // are still written.
        if (HPEN pen = TraceColourPen(TraceColour[ColourCursor5], 2)) {
            SelectObject(dc, pen);
            PlotLine(dc, x, 0, x, p.H);
        }
        if (CursorOnRing()) {
            // The time is written horizontally and the two pressures vertically, so the font
            // changes twice here.
            SelectObject(dc, font);
            CursorTime(dc, p, x);
            SelectObject(dc, VerticalTimes16);
            SetTextColor(dc, TraceTextColours[TraceColour[ColourTrue]]);
            Text(dc, p.W - 3 * th, yB - Q / 4, "%5.3f", TruePressureRing[CursorIndex] * Systole);
            SetTextColor(dc, TraceTextColours[TraceColour[ColourMeasured]]);
            Text(dc, p.W - (th * 3) / 2, yB - Q / 4, "%5.3f", MeasuredRing()[CursorIndex] * Systole);
        }
        SelectObject(dc, TraceRamps[BlackRamp][2]);
        SetTextColor(dc, 0x000000);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

void PressureCommand(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IdOptimalShiftBox) {
        OptimalShiftOn = SendMessageA(OptimalShiftBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // Switching the box off returns to no shift. Switching it on changes nothing yet: the next
        // paint runs the search.
        if (!OptimalShiftOn) {
            Shift = 0;
            ShowShift();
        }
        // Away from the box, so that the next space bar press only pauses.
        FocusAwayFromButton(ShiftLabel);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (id != PressureCombos[k].id)
            continue;
        // Typed text leaves no choice: the previous one stays.
        const LRESULT sel = SendMessageA(ComboWindows[k], CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing in the list is selected; the upper bound keeps the
        // choice inside the colour tables.
        if (sel < 0 || sel >= TraceColourCount)
            return;
        const int choice = static_cast<int>(sel);
        if (k == 0)
            TraceColour[ColourTrue] = choice;
        else if (k == 1)
            TraceColour[ColourMeasured] = choice;
        else
            TraceColour[ColourCursor5] = TraceColour[ColourCursor4] = choice;
    }
}

// ------------------------------------------------------------------ window 6
void ErrorPaint(HWND hwnd)
{
    TimePlot& p = Error;
    const int64_t t = Oldest();
    const int y0 = p.base, Q = p.Q, x0 = p.x0, th = p.th, W = p.W, H = p.H;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    BeginPlot(dc, p, y0);
    // Zero is in the middle, with 125 mmHg on either side. That is the same 250 mmHg over Q as in
    // the pressure window, so both use the same gain.
    PlotLine(dc, x0, y0 + Q / 2, x0, y0 - Q / 2);
    for (int i = 0; i <= 10; ++i)
        PlotLine(dc, x0 - 5, y0 + Q / 2 - (i * Q) / 10, x0, y0 + Q / 2 - (i * Q) / 10);
    Text(dc, 10, y0 - Q / 2 - th, "%5.0f mmHg", 125.0);
    Text(dc, 10, y0 + Q / 2, "%5.0f mmHg", -125.0);
    PlotText(dc, x0 - 2 * p.cw, y0 - th / 2, "0");

    const int s = Shift;
    // Comes before the systolic and diastolic read-outs below, so that they belong to this shift
    // and moment.
    ExtremeErrors(s, t);
    // Window 6 may paint before window 5 in a pass: the ring is brought up
    // to date for this moment and shift first (the mean error stays window 5's).
    if (ErrorFilledAt != t || ErrorFilledShift != s) {
        // Called only to fill the ring; the returned sum is dropped.
        ShiftedErrorSum(s, t);
        ErrorFilledAt = t;
        ErrorFilledShift = s;
    }
    // Starts at t + s and draws the same number of samples as the pressure traces, so one x
    // position means the same time in both windows.
    RingTrace(dc, p, ErrorRing, t + s, RingLength - s, Q * Systole / 250, TraceRamps[BlueRamp][2]);

    Text(dc, W / 3, H - 2 * th, "Mean Error=%7.2f mmHg", MeanError);
    Text(dc, (2 * W) / 3, H - 3 * th, " Systolic Error=%5.1f mmHg", SystolicError);
    Text(dc, (2 * W) / 3, H - (th * 3) / 2, "Diastolic Error=%5.1f mmHg", DiastolicError);
    // SelectObject returns the font it replaces, which is the one BeginPlot selected. It is kept
    // because the cursor time needs it again.
    HFONT font = static_cast<HFONT>(SelectObject(dc, VerticalTimes16));
    SetTextColor(dc, 0x000000);
    PlotText(dc, x0 - 2 * th, y0 - 2 * th, "Error");
    if (Paused) {
        const int x = p.mouseX;
        SelectObject(dc, TraceRamps[GreenRamp][2]);
        PlotLine(dc, x, 0, x, H);
        if (CursorOnRing()) {
            SelectObject(dc, font);
            CursorTime(dc, p, x);
            SelectObject(dc, VerticalTimes16);
            // A COLORREF has blue in its high byte, so this is blue, like the error trace.
            SetTextColor(dc, 0xFF0000);
            Text(dc, W - 3 * th, y0 - Q / 4, "%5.3f",
                 (TruePressureRing[CursorIndex] - MeasuredRing()[CursorIndex]) * Systole);
        }
        SelectObject(dc, TraceRamps[BlackRamp][2]);
        SetTextColor(dc, 0x000000);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ shared handlers
// One cursor time for both windows, each with its own x; with no plot width
// in either window nothing changes.
void MouseMove(TimePlot& own, TimePlot& other, LPARAM lParam)
{
    // Both widths are needed, since each is a divisor when the mouse is in its own window. A
    // window not yet sized still has a width of 0.
    if (own.P <= 0 || other.P <= 0)
        return;
    const int x = GET_X_LPARAM(lParam);
    own.mouseX = x;
    // Pixels from the left edge scaled to samples: 425 pixels in a plot 850 wide is half of the
    // ring.
    CursorOffset = int64_t{x - own.x0} * RingLength / own.P;
    // Counting from the oldest sample and wrapping gives the entry drawn under the cursor in the
    // true trace.
    CursorIndex = Mod(CursorOffset + Oldest(), RingLength);
    // Scales by the ratio of plot widths: x = 400 in a plot 850 wide becomes 200 in one 425 wide.
    other.mouseX = static_cast<int>(int64_t{x} * other.P / own.P);
    // The cursor is drawn only while paused, so a move at any other time needs no repaint.
    if (Paused)
        for (int i : {4, 5})
            InvalidateChild(i);
}

// Messages that both windows treat alike. On return, handled tells the window procedure whether
// the result is final or the default procedure must still run.
LRESULT PlotWindowMessage(TimePlot& p, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    switch (msg) {
    case WM_MOUSEMOVE:
        MouseMove(p, &p == &Pressure ? Error : Pressure, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        // Leaves the switch by break, so handled ends up false and the default procedure also sees
        // the destruction.
        ReleaseScreenCanvas(p.canvas);
        break;
    default:
        break;
    }
    *handled = false;
    (void)wParam;
    return 0;
}

}  // namespace

LRESULT CALLBACK MdiTrueAndMeasuredPressureChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Pressure.canvas);
        PressureCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Pressure.canvas);   // the previous one is released first
        PressureLayout(hwnd);
        return 0;
    case WM_PAINT:
        PressurePaint(hwnd);
        return 0;
    case WM_COMMAND:
        PressureCommand(wParam);
        return 0;
    case WM_HSCROLL:
        if (ScrollBarOf(lParam) == ShiftBar) {
            // The bar moves its own thumb, so only the read-out is refreshed. With the optimal
            // shift switched on, the next paint replaces this value.
            Shift = ScrollStep(ShiftBar, ShiftRec, Shift, wParam);
            SetReadout(ShiftReadout, "% 3d ms", Shift);
        }
        return 0;
    default: {
        bool handled = false;
        const LRESULT r = PlotWindowMessage(Pressure, hwnd, msg, wParam, lParam, &handled);
        if (handled && msg != WM_DESTROY)
            return r;
        break;
    }
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiMeasurementErrorChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Error.canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Error.canvas);
        Measure(hwnd, Error);
        // Must follow Measure, which sets H. The error can have either sign, so zero goes halfway
        // down.
        Error.base = Error.H / 2;
        return 0;
    case WM_PAINT:
        ErrorPaint(hwnd);
        return 0;
    default: {
        bool handled = false;
        const LRESULT r = PlotWindowMessage(Error, hwnd, msg, wParam, lParam, &handled);
        if (handled && msg != WM_DESTROY)
            return r;
        break;
    }
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
