// "3.Arterial Pressures" and "4.Aretrial Flows": five stacked traces of the
// last 4 seconds each, and while paused a cursor shared by both windows that
// reads out every trace and the time.
#include "flowloop.h"

#include <initializer_list>
#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

namespace {

// Draws the pressure and flow histories and, while paused, reads values back from the drawn
// points. One PlotProc serves both windows, each passing its own Plot, which refers to the layout
// and trace points that the model step also uses. Sizing or moving a window recomputes its layout,
// and Paint then draws grid, axes, traces and cursor in that order. The cursor position is shared,
// so a mouse move over either plot repaints both.
const char* const TraceNames[TraceCount] = {"[0] Aorta", "[1] Brain", "[2] Portal", "[3] Renal", "[4] Muscle"};

// The layout and traces are borrowed from the model's globals; the canvas and the measured sizes
// belong to the window.
struct Plot {
    bool pressures;
    PlotLayout& layout;
    // Points to rows of TraceLength points, so traces[t] is one complete polyline.
    POINT (*traces)[TraceLength];
    const char* title;
    // Used for the axis label only. CursorValue scales by its own 200 or 1, so the two must agree.
    double fullScale;
    ScreenCanvas canvas;
    int cw = 0, ch = 0;
    int w = 0, h = 0;
};

Plot PressurePlot{true, PressureLayout, PressureTraces, "Pressure mmHg", 200.0, {}};
Plot FlowPlot{false, FlowLayout, FlowTraces, "Flow litres/min", 1.0, {}};

// The cursor: the last mouse position over either plot and its offset from
// the left edge of the traces of the window that received it.
int MouseX = 0, MouseY = 0;
// Negative when the mouse is left of the traces. Both windows use this one offset, even when their
// left edges differ.
int CursorDx = 0;

void Layout(HWND hwnd, Plot& p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.w = rc.right;
    p.h = rc.bottom;
    // The traces go along because their x coordinates are set here from the plot width.
    LayoutPlot(p.layout, p.traces, p.w, p.h);
}

void Paint(HWND hwnd, Plot& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    const PlotLayout& L = p.layout;
    const int x0 = L.x0, pw = L.pw, S = L.S;
    char text[64];

    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, p.w >= 600 ? 16 : 12));
    // The first objects replaced are kept in oldPen and oldFont. Later selections do not save
    // theirs, since restoring these two at the end undoes them all.
    HGDIOBJ oldPen = SelectObject(dc, Tools.LightGreyPen);
    SetTextColor(dc, 0x000000);
    PlotText(dc, x0 - 5 * p.cw, L.base[0] - (3 * S) / 2, p.title);

    for (int t = 0; t < TraceCount; ++t) {
        const int base = L.base[t];
        // Counting starts at 1 because the zero lines are drawn later as black axes. With S = 120
        // the lines are 12 pixels apart.
        for (int i = 1; i <= 10; ++i)
            PlotLine(dc, x0, base - (i * S) / 10, x0 + pw, base - (i * S) / 10);
        // Multiplying before dividing keeps the last line exactly on x0 + pw when pw is not a
        // multiple of 10.
        for (int j = 1; j <= 10; ++j)
            PlotLine(dc, x0 + (j * pw) / 10, base, x0 + (j * pw) / 10, base - S);
    }

    // A second pass over the traces, so that no grey grid line covers an axis.
    SelectObject(dc, Tools.BlackPen);
    for (int t = 0; t < TraceCount; ++t) {
        const int base = L.base[t];
        MoveToEx(dc, x0, base - S, nullptr);
        LineTo(dc, x0, base);
        LineTo(dc, x0 + pw, base);
        snprintf(text, sizeof text, "%4.1f", p.fullScale);
        PlotText(dc, x0 - 4 * p.cw, base - S, text);
        PlotText(dc, x0 - p.cw, base - 2, "0");
        snprintf(text, sizeof text, "%4.1f s", 4.0);
        PlotText(dc, x0 + pw - 2 * p.cw, base + 2, text);
        SelectObject(dc, VerticalArial12);
        PlotText(dc, x0 - 3 * p.cw, base - S / 8, TraceNames[t]);
        // From here on the labels use "ARIAL" 12, whatever the window's width.
        SelectObject(dc, LabelFont(FaceArial, 12));
    }
    for (int t = 0; t < TraceCount; ++t)
        Polyline(dc, p.traces[t], TraceLength);

    if (Paused) {
        SelectObject(dc, RedPen0);
        SetTextColor(dc, 0x0000FF);
        // Drawn at the raw mouse x in both windows, even outside the traces.
        PlotLine(dc, MouseX, 0, MouseX, p.h - p.ch);
        // Without a plot width there is no time or point to show.
        if (pw > 0) {
            // With pw = 300 and an offset of 150 this gives 2.000 s.
            snprintf(text, sizeof text, "%5.3f s", static_cast<double>(CursorDx) / pw * 4.0);
            PlotText(dc, MouseX, p.h - p.ch, text);
            int idx = 0;
            // Outside the traces the line and the time stay, but no values are printed.
            if (CursorPoint(pw, &idx)) {
                SelectObject(dc, VerticalArial12);
                for (int t = 0; t < TraceCount; ++t) {
                    snprintf(text, sizeof text, p.pressures ? "%5.1f" : "%5.3f", CursorValue(p.pressures, t, idx));
                    PlotText(dc, p.w - p.ch, L.base[t], text);
                }
            }
        }
        SelectObject(dc, Tools.BlackPen);
        SetTextColor(dc, 0x000000);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

void MouseMove(Plot& p, LPARAM lParam)
{
    // LOWORD is unsigned: an x of -5 arrives as 65531, and the cast to short makes it -5 again.
    MouseX = static_cast<short>(LOWORD(lParam));
    MouseY = static_cast<short>(HIWORD(lParam));
    CursorDx = MouseX - p.layout.x0;
    // Children 2 and 3 are the pressure and flow windows; one that does not exist is skipped.
    for (int i : {2, 3})
        if (HWND plot = ChildWindow(i))
            InvalidateRect(plot, nullptr, FALSE);
}

LRESULT PlotProc(Plot& p, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, p.canvas);
        MeasureWindowText(hwnd, &p.cw, &p.ch);
        return 0;
    case WM_SIZE:
    // A move also recomputes the layout, although the client size is unchanged.
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Layout(hwnd, p);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(p, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        // The flow window gives its canvas back; the pressure window keeps its own.
        if (!p.pressures)
            ReleaseScreenCanvas(p.canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CursorPoint(int pw, int* index)
{
    // Guards the division below; in this case index is left untouched.
    if (pw <= 0)
        return false;
    // Scales pixels to trace points: offset 150 of 300 gives 150 * 4000 / 300 = 2000. The index is
    // stored even when it lies outside the trace, so callers must test the result before using it.
    const int idx = static_cast<int>((static_cast<int64_t>(CursorDx) * TraceLength) / pw);
    *index = idx;
    return idx >= 0 && idx < TraceLength;
}

double CursorValue(bool pressures, int t, int index)
{
    const PlotLayout& L = pressures ? PressureLayout : FlowLayout;
    const POINT* trace = pressures ? PressureTraces[t] : FlowTraces[t];
    // Screen y grows downwards, so the height above the zero line is base minus y. The value is
    // only as fine as a pixel: with S = 120, one pixel is about 1.67 mmHg. The index is not
    // checked here.
    const double rise = L.base[t] - trace[index].y;
    return pressures ? rise * 200 / L.S : rise / L.S;
}

LRESULT CALLBACK MdiBranchPressuresChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(PressurePlot, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiBranchFlowsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(FlowPlot, hwnd, msg, wParam, lParam);
}
