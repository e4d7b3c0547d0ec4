// "4.Radial Nerve Response", "5.Median Nerve Response" and "6.Ulnar Nerve
// Response": each fibre's membrane potential at 50 compartments as a
// hidden-line waterfall under the stimulus current, one procedure for the
// three windows.
#include "fieldshock.h"

#include <cstring>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

// Draws one fibre's response rows as a stacked waterfall in each of three MDI child windows that
// share all their code. Each window procedure picks its entry of Views, and NerveResponseWindow
// sends creation, layout, scrolling and painting to the helpers. Layout must run before Paint,
// because it computes the column positions and baseline that Paint uses. Paint also advances the
// data: while the program is not paused it adds the newest stimulus points, draws, and then moves
// the rows and the stimulus history left by StepsPerTick.
HWND TraceReadouts[FibreCount], CursorReadouts[FibreCount];

namespace {

// State of one window. There is a single static entry per fibre, so each window procedure supports
// one live window at a time.
struct NerveView {
    int fibre;
    const char* label;
    HWND traceBar, cursorBar;
    ScrollBarRecord traceRec, cursorRec;
    ScreenCanvas canvas;
    int W, H, t, a;
    int PlotLeft, PlotBase, ResponseWidth, ResponseHeight;
    // Index into the display columns, kept at 10 × CursorPosition. Its range is 0 to 4000, so the
    // top value is one past the last column and must not index an array unchecked.
    int CursorSample;
    int ColumnX[DisplayColumns];
    // The y values are a history that survives from paint to paint; only the newest points are
    // computed anew.
    POINT StimulusTrace[DisplayColumns];
    POINT P[DisplayColumns];   // one trace, rebuilt per row
};

// The entries are indexed by the fibre constants, so an entry's place in the array and its fibre
// field must agree.
NerveView Views[FibreCount] = {
    {FibreRadial, "Radial Membrane Potential", {}, {}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
    {FibreMedian, "Median Membrane Potential", {}, {}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
    {FibreUlnar, "Ulnar Membrane Potential", {}, {}, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}},
};

void ShowCursorReadout(NerveView& v)
{
    // One sample is 0.001 ms: bar position 250 gives sample 2500, shown as 2.50 ms.
    SetReadout(CursorReadouts[v.fibre], "%5.2f ms", v.CursorSample * 0.01 / 10);
}

void Create(HWND hwnd, NerveView& v)
{
    const int k = v.fibre;
    v.traceBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                               IdTraceBarBase + k, Instance);
    // Each bar position stands for 4 mm along the fibre, so the range 0 to 50 reads 0 to 200 mm.
    ScrollBarSetup(v.traceBar, v.traceRec, 0, 50, TraceSelection[k]);
    TraceReadouts[k] = CreateValueReadout(hwnd, Instance);
    SetReadout(TraceReadouts[k], "%d mm", 4 * TraceSelection[k]);
    v.cursorBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                IdCursorBarBase + k, Instance);
    // Each bar position is ten samples, or 0.01 ms, so 400 positions span the 4 ms of the trace.
    ScrollBarSetup(v.cursorBar, v.cursorRec, 0, 400, CursorPosition[k]);
    CursorReadouts[k] = CreateValueReadout(hwnd, Instance);
    v.CursorSample = 10 * CursorPosition[k];
    ShowCursorReadout(v);
    MeasureWindowText(hwnd, &v.a, &v.t);
    MakeScreenCanvas(hwnd, v.canvas);   // once: not renewed on moves
}

void Layout(HWND hwnd, NerveView& v)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    v.W = rc.right - rc.left;
    v.H = rc.bottom - rc.top;
    const int W = v.W, H = v.H, t = v.t;
    PlaceControl(v.traceBar, 0, 0, t, 5 * t);
    PlaceControl(TraceReadouts[v.fibre], t, 0, 5 * t, 3 * t / 2);
    PlaceControl(v.cursorBar, 0, H - 5 * t / 4, W / 4, 5 * t / 4);
    PlaceControl(CursorReadouts[v.fibre], 0, H - 10 * t / 4, 4 * t, 5 * t / 4);
    v.PlotLeft = 27 * W / 80;
    v.PlotBase = 4 * H / 10;
    v.ResponseWidth = W / 2;
    v.ResponseHeight = H / 2;
    for (int k = 0; k < DisplayColumns; ++k) {
        // Multiplying before dividing keeps the sub-pixel part until the end: with a width of 500,
        // column 3999 lands 499 pixels from the left edge. When the width is below 4000,
        // neighbouring samples share a pixel column.
        v.ColumnX[k] = v.PlotLeft + k * v.ResponseWidth / 4000;
        // This flattens the stimulus history, so a move or resize shows a straight line until new
        // ticks refill it from the right.
        v.StimulusTrace[k] = {v.ColumnX[k], H / 8};
    }
}

// Draws the slanted distance axis along the direction in which the rows are shifted, and the time
// axis below the front of the waterfall. The shift factors must be those used by Paint, or the
// ticks no longer line up with the rows.
void Axes(HDC dc, const NerveView& v)
{
    const int RW = v.ResponseWidth, RH = v.ResponseHeight, t = v.t;
    const double sx = WaterfallShiftX, sy = WaterfallShiftY;
    SelectObject(dc, Pens.Arial[1]);
    SelectObject(dc, Pens.Green);
    const int x0 = v.PlotLeft - 20, y0 = v.PlotBase;
    const int x1 = x0 - PixelFromDouble(RW * sx), y1 = y0 + PixelFromDouble(RH * sy);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    TextOutA(dc, x0, y0 - t, "0", 1);
    TextOutA(dc, x1 - 2 * v.a, y1, "200mm", 5);
    // Eleven ticks, one for every 5 of 50 steps, which makes them 20 mm apart.
    for (int s = 0; s <= 50; s += 5) {
        const int xs = v.PlotLeft - PixelFromDouble((s * RW / 50) * sx);
        const int ys = v.PlotBase + PixelFromDouble((s * RH / 50) * sy);
        MoveToEx(dc, xs - 20, ys, nullptr);
        LineTo(dc, xs - 10, ys);
    }
    // 392 is 8 × 49, the shift Paint gives to row 49, so the time axis sits under that row and not
    // under the unshifted columns.
    const int d = PixelFromDouble((392 * RW / 400) * sx);
    const int yt = v.PlotBase + PixelFromDouble(RH * sy) + 20;
    MoveToEx(dc, v.ColumnX[0] - d, yt, nullptr);
    LineTo(dc, v.ColumnX[DisplayColumns - 1] - d, yt);
    TextOutA(dc, (v.ColumnX[0] - d + v.ColumnX[DisplayColumns - 1] - d) / 2, yt + 10, "4ms", 3);
    for (int q = 0; q <= 10; ++q) {
        // The index runs from 0 to 3999, so the last tick uses the last column instead of reading
        // past it; q = 5 picks column 1999.
        const int x = v.ColumnX[3999 * q / 10] - d;
        MoveToEx(dc, x, yt, nullptr);
        LineTo(dc, x, yt + 5);
    }
}

void Paint(HWND hwnd, NerveView& v)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, v.canvas, ps);
    const int W = v.W, H = v.H, RW = v.ResponseWidth, RH = v.ResponseHeight;
    const RECT all = {0, 0, W, H};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // The start index 3750 has to match kept at the end of Paint, the first slot freed by the
    // shift. Another StepsPerTick would leave a gap or run past the array. A stimulus value of
    // 5005 lifts the line by the full ResponseHeight; the subtraction is needed because y grows
    // downwards.
    if (!Paused)
        for (int i = 0; i < StepsPerTick; ++i)
            v.StimulusTrace[3750 + i].y = H / 8 - PixelFromDouble(4 * RH * StimulusBuffer[i] / 20020);
    SelectObject(dc, Pens.Black);
    Polyline(dc, v.StimulusTrace, DisplayColumns);

    SelectObject(dc, Pens.VerticalArial12);
    TextOutA(dc, v.PlotLeft - v.t, H / 6, "Stimulus", 8);
    TextOutA(dc, v.t, 3 * H / 4, v.label, static_cast<int>(std::strlen(v.label)));

    Axes(dc, v);

    // Back to front: each trace's white polygon hides what the rows behind drew.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const double (*rows)[DisplayColumns] = ResponseRows[v.fibre];
    const int selected = TraceSelection[v.fibre];
    for (int r = 0; r < ResponseRowCount; ++r) {
        // Each row moves 1/50 of the plot size further left and down, before the shift factors:
        // row 25 moves by half the width and half the height.
        const int sx = PixelFromDouble((-8 * r * RW / 400) * WaterfallShiftX);
        const int sy = PixelFromDouble((8 * r * RH / 400) * WaterfallShiftY);
        const int b = v.PlotBase + sy;
        for (int k = 0; k < DisplayColumns; ++k) {
            v.P[k].x = v.ColumnX[k] + sx;
            // A potential of -75 lies on the baseline and +45 reaches the full height times
            // WaterfallGain; -15 gives half of that.
            v.P[k].y = b - PixelFromDouble(((rows[r][k] + 75) * RH / 120) * WaterfallGain);
        }
        // Both ends are pulled to the baseline so that the polygon closes along it. Otherwise the
        // closing edge would slant between the two end values and mask the wrong area.
        v.P[0].y = v.P[DisplayColumns - 1].y = b;
        // The white pen hides the polygon's own outline, including its base; the coloured trace is
        // drawn over it afterwards.
        SelectObject(dc, Pens.White);
        Polygon(dc, v.P, DisplayColumns);
        if (r == selected) {
            SelectObject(dc, Pens.Red);
            if (Paused) {
                // This repeats the ColumnX formula because sample 4000 has no entry in that array.
                const int x = v.PlotLeft + v.CursorSample * RW / 4000;
                MoveToEx(dc, x, 0, nullptr);
                LineTo(dc, x, H / 8 + 2);
                // Position 400 is one past the last point: the circle marks the last.
                const POINT& c = v.P[v.CursorSample < DisplayColumns ? v.CursorSample : DisplayColumns - 1];
                SelectObject(dc, Pens.Red2);
                // GDI leaves out the right and bottom edges, so +3 against -2 gives a circle
                // centred on the point.
                Ellipse(dc, c.x - 2, c.y - 2, c.x + 3, c.y + 3);
                // The trace itself is drawn after this block and must get the red pen, not the one
                // used for the circle.
                SelectObject(dc, Pens.Red);
            }
        } else {
            SelectObject(dc, Pens.Blue);
        }
        Polyline(dc, v.P, DisplayColumns);
    }

    if (!Paused) {
        // The shift comes after the drawing, so the frame shows the newest samples at the right
        // edge. Source and target overlap, which is why memmove is used. The last StepsPerTick
        // columns keep their values until they are overwritten.
        constexpr int kept = DisplayColumns - StepsPerTick;
        double (*own)[DisplayColumns] = ResponseRows[v.fibre];
        for (int r = 0; r < ResponseRowCount; ++r)
            std::memmove(&own[r][0], &own[r][StepsPerTick], kept * sizeof(double));
        for (int k = 0; k < kept; ++k)
            v.StimulusTrace[k].y = v.StimulusTrace[k + StepsPerTick].y;
    }
    SelectObject(dc, Pens.Black);
    EndCanvasPaint(hwnd, v.canvas, ps);
}

LRESULT NerveResponseWindow(NerveView& v, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        Create(hwnd, v);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Layout(hwnd, v);
        // The median window alone hands these on.
        if (v.fibre == FibreMedian)
            return DefMDIChildProcA(hwnd, msg, wParam, lParam);
        return 0;
    case WM_VSCROLL:
        if (ScrollBarOf(lParam) == v.traceBar) {
            int& selection = TraceSelection[v.fibre];
            selection = ScrollStep(v.traceBar, v.traceRec, selection, wParam);
            SetReadout(TraceReadouts[v.fibre], "%d mm", 4 * selection);
        }
        return 0;
    case WM_HSCROLL:
        if (ScrollBarOf(lParam) == v.cursorBar) {
            int& cursor = CursorPosition[v.fibre];
            cursor = ScrollStep(v.cursorBar, v.cursorRec, cursor, wParam);
            // Paint reads only CursorSample, so it has to follow each change of CursorPosition.
            v.CursorSample = 10 * cursor;
            ShowCursorReadout(v);
        }
        return 0;
    case WM_PAINT:
        Paint(hwnd, v);
        return 0;
    }
    return ChildDefault(hwnd, msg, wParam, lParam);
}

}  // namespace

// A window procedure gets no fibre argument, so each window has its own entry point that supplies
// the matching view.
LRESULT CALLBACK MdiRadialNerveResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NerveResponseWindow(Views[FibreRadial], hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiMedianNerveResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NerveResponseWindow(Views[FibreMedian], hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiUlnarNerveResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NerveResponseWindow(Views[FibreUlnar], hwnd, msg, wParam, lParam);
}
