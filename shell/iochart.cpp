// The input/output strip chart (see iochart.h).
#include "iochart.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

namespace {

// Binding, canvas, layout and cursor exist once for the whole program, so several windows of this
// class would share and overwrite them.
InputOutputBinding Binding;
ScreenCanvas Canvas;

// Layout of the last WM_SIZE / WM_MOVE.
int W, H;
int Cw, Ch;
int X0, Pw, B, Yx, Yy;
int PointX[InputOutputRingLength];

// Cursor.
int Mx, My;
// Ring index under the cursor; it can lie outside the ring when the mouse is beside the plot.
int G;

// Derives the plot geometry from the client size. At 1200 × 900 the plot starts at x = 100 and is
// 1020 wide, B is 300, and the axes lie at y = 225 and 675. A trace within ±1 stays 150 pixels
// either side of its axis, so the two do not meet.
void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right - rc.left;
    H = rc.bottom - rc.top;
    X0 = W / 12;
    Pw = 17 * W / 20;
    B = H / 3;
    Yx = H / 4;
    Yy = 3 * H / 4;
    for (int i = 0; i < InputOutputRingLength; ++i)
        PointX[i] = X0 + i * Pw / InputOutputRingLength;
}

// An unbound ring reads as 0 and draws a flat line. Each step of TickCount moves the view 32
// samples on, and Mod wraps the index back into the ring.
double Sample(const double* ring, int64_t i)
{
    return ring ? ring[Mod(i + 32 * TickCount, InputOutputRingLength)] : 0.0;
}

void DrawAxis(HDC dc, int y, const char* name)
{
    MoveToEx(dc, X0, y, nullptr);
    LineTo(dc, X0 + Pw, y);
    MoveToEx(dc, X0, y - B / 2, nullptr);
    LineTo(dc, X0, y + B / 2);

    char buf[64];
    // Formats "4.000000 s", of which the next line draws the first 3 characters: "4.0".
    snprintf(buf, sizeof buf, "%f s", 4.0);
    TextOutA(dc, X0 + Pw - 2 * Cw, y + 5, buf, 3);
    PlotText(dc, X0 - 2 * Cw, y - B / 2 - Ch, "+1 ");
    PlotText(dc, X0 - 2 * Cw, y - Ch / 2, "0");
    PlotText(dc, 5, y - B / 4, name);
}

void DrawTrace(HDC dc, const double* ring, int axis)
{
    static POINT pts[InputOutputRingLength];
    for (int i = 0; i < InputOutputRingLength; ++i) {
        pts[i].x = PointX[i];
        // Subtracted because y grows downwards. With B = 300 a sample of 1 lands 150 pixels above
        // the axis, at the top of the line DrawAxis draws.
        pts[i].y = axis - PixelFromDouble(B * Sample(ring, i) * 0.5);
    }
    Polyline(dc, pts, InputOutputRingLength);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    if (!dc) {
        // BeginCanvasPaint has already called BeginPaint, so the paint is ended here although
        // there is no canvas to copy.
        EndPaint(hwnd, &ps);
        return;
    }
    HFONT labelFont = LabelFont(FaceTimes, W > 599 ? 16 : 12);
    HGDIOBJ oldFont = SelectObject(dc, labelFont);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    SetTextColor(dc, 0x000000);

    DrawAxis(dc, Yx, "x(t)");
    DrawAxis(dc, Yy, "y(t)");

    SelectObject(dc, Tools.BlackPen);
    DrawTrace(dc, Binding.upperRing, Yx);
    DrawTrace(dc, Binding.lowerRing, Yy);

    if (Paused) {
        if (Binding.cursorPen)
            SelectObject(dc, Binding.cursorPen);
        // A COLORREF holds red in its lowest byte, so this is red, not blue.
        SetTextColor(dc, 0x0000FF);
        MoveToEx(dc, Mx, 0, nullptr);
        LineTo(dc, Mx, H);
        // Beside the plot the line is still drawn, but there is no sample to read out. The
        // division by 256 turns the index into seconds: 512 shows as 2.00 s.
        if (G >= 1 && G <= InputOutputRingLength - 1) {
            char buf[64];
            snprintf(buf, sizeof buf, "%5.2f s", G / 256.0);
            PlotText(dc, Mx - 2 * Ch, H - 5 * Ch / 4, buf);
            if (Binding.verticalFont)
                SelectObject(dc, Binding.verticalFont);
            snprintf(buf, sizeof buf, "%5.3f", Sample(Binding.upperRing, G));
            PlotText(dc, W - Ch, Yx, buf);
            snprintf(buf, sizeof buf, "%5.3f", Sample(Binding.lowerRing, G));
            PlotText(dc, W - Ch, Yy + B / 2, buf);
            SelectObject(dc, labelFont);
        }
        SelectObject(dc, Tools.BlackPen);
        SetTextColor(dc, 0x000000);
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}

// Maps the mouse to a ring index: x = X0 gives 0, and x = X0 + Pw gives the ring length, which
// Paint leaves without a readout.
void MouseMove(HWND hwnd, LPARAM lParam)
{
    Mx = LOWORD(lParam);
    My = HIWORD(lParam);
    // A plot without width keeps the cursor index it had.
    if (Pw > 0)
        G = (Mx - X0) * InputOutputRingLength / Pw;
    // No background erase is needed, as the canvas copy covers the whole invalid area; skipping it
    // avoids flicker.
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

// Does not invalidate the window: the new signals appear with the next paint.
void BindInputOutputSignals(const InputOutputBinding& binding)
{
    Binding = binding;
}

InputOutputChartState InputOutputChartNow()
{
    // The values are matched by position, so their order must follow the fields of
    // InputOutputChartState.
    return InputOutputChartState{W, H, Cw, Ch, X0, Pw, B, Yx, Yy, Mx, My, G};
}

LRESULT CALLBACK MdiInputOutputSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        // Refreshes the character size that the axis labels and the cursor readout are placed by.
        MeasureWindowText(hwnd, &Cw, &Ch);
        MakeScreenCanvas(hwnd, Canvas);
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        // Frees the GDI objects with the window; a new window builds its canvas again in
        // WM_CREATE.
        ReleaseScreenCanvas(Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
