// "6.Input, Output Signals": the four compartments from day 0 to the last
// computed step across the plot width, the elapsed time, a legend and, while
// paused, a cursor reading out the day and the susceptible and infected.
#include "contagionrun.h"

#include <stdio.h>
#include <string.h>

#include <cstdint>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

namespace {

// Draws the four compartment arrays as curves that always fill the plot width, however many steps
// are computed. Layout derives the plot rectangle from the client size, Paint scales steps 0 ..
// StepCount - 1 into it, and MouseMove inverts that scaling to find the step under the mouse.
// Geometry and cursor are shared variables, so Layout has to run before the other two; the cursor
// line and its values are drawn only while Paused is set.
ScreenCanvas Canvas;
int Cw, Ch, W, H;
int Pw, Ph, X0, Yt, Yb;
int MouseX, MouseY, Cursor;
// Holds the longest curve, 45000 points, and is reused by each trace; an array this large is
// better kept off the stack.
POINT Points[StepsPerRun];

void Layout(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right - rc.left;
    H = rc.bottom - rc.top;
    Pw = 17 * W / 20;
    Ph = 3 * H / 4;
    X0 = W / 12;
    Yt = H / 16;
    // This equals Yt + Ph, so a value of 1000 reaches exactly the top of the axis.
    Yb = 3 * H / 4 + H / 16;
}

void Curve(HDC dc, const double* values, int n)
{
    for (int j = 0; j < n; ++j) {
        // With n = 750 and Pw = 850, step 375 lands at X0 + 425. The last step falls just short of
        // the right edge, as j stays below n.
        Points[j].x = X0 + static_cast<int>(static_cast<int64_t>(j) * Pw / n);
        // Values outside 0 .. 1000 (a divergent run) stay inside the plot band.
        const int y = Yb - PixelFromDouble(Ph * values[j] / Population);
        Points[j].y = y < Yt ? Yt : y > Yb ? Yb : y;
    }
    if (n > 0)
        Polyline(dc, Points, n);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, W >= 600 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Yb, X0 + Pw, Yb);
    PlotLine(dc, X0, Yt, X0, Yb);

    const int n = StepCount;
    ElapsedLabels labels = ElapsedLabelsOf(n);
    const int xl = X0 + 15 * Pw / 16;
    PlotText(dc, xl, Yb + Ch, labels.days);
    PlotText(dc, xl, Yb + 2 * Ch, labels.months);
    PlotText(dc, xl, Yb + 3 * Ch, labels.years);
    PlotText(dc, X0 - 2 * Cw, Yt - Ch, "+1 ");
    PlotText(dc, X0 - 2 * Cw, Yb + Ch / 2, "0");
    PlotText(dc, 5, Yb - Ph / 4, "x(t)");

    struct Trace {
        const double* values;
        const char* name;
        HPEN pen;
    };
    const Trace traces[4] = {
        {Susceptible, "Susceptible", RedPen2},
        {Exposed, "Exposed", GreenPen2},
        {Infected, "Infected", BluePen2},
        {Recovered, "Recovered", Tools.BlackPen2},
    };
    // Compartments the model doesn't use hold zeros and are drawn flat along the base line. Later
    // traces cover earlier ones.
    for (int k = 0; k < 4; ++k) {
        const int yl = Yb + Ph / 32 + 2 * k * Ch;
        SelectObject(dc, traces[k].pen);
        PlotLine(dc, X0 + Pw / 2 - 8 * Cw, yl + Ch / 2, X0 + Pw / 2, yl + Ch / 2);
        PlotText(dc, X0 + Pw / 2, yl, traces[k].name);
        Curve(dc, traces[k].values, n);
    }

    char buf[64];
    if (Paused) {
        SelectObject(dc, RedPen1);
        SetTextColor(dc, 0x0000AF);
        PlotLine(dc, MouseX, 0, MouseX, H);
        // Left of the axis the cursor is zero or negative, and right of the plot it can pass the
        // last step. The bounds keep the array reads valid; step 1234 reads 49.36 days.
        if (Cursor >= 1 && Cursor <= StepsPerRun - 1) {
            snprintf(buf, sizeof buf, "%7.2f days", Cursor / static_cast<double>(StepsPerDay));
            PlotText(dc, MouseX - 2 * Ch, H - 5 * Ch / 4, buf);
            SelectObject(dc, VerticalTimes16);
            snprintf(buf, sizeof buf, "%5.3f", Susceptible[Cursor]);
            PlotText(dc, W - Ch, Yt, buf);
            snprintf(buf, sizeof buf, "%5.3f", Infected[Cursor]);
            PlotText(dc, W - Ch, Yt + Ph / 2, buf);
        }
        SelectObject(dc, Tools.BlackPen);
        SetTextColor(dc, 0x000000);
    }
    // The original pen and font go back before the canvas paint ends, so none of the program's own
    // stay selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}

void MouseMove(HWND hwnd, LPARAM lParam)
{
    // With no plot width there is no step under the mouse: keep the last state.
    if (Pw <= 0)
        return;
    // The cast to short keeps the sign: a coordinate of -1 arrives as 65535 in the low word.
    MouseX = static_cast<short>(LOWORD(lParam));
    MouseY = static_cast<short>(HIWORD(lParam));
    // Inverts the x scaling of Curve: 425 pixels right of X0 with Pw = 850 and 750 steps gives
    // step 375.
    Cursor = static_cast<int>(static_cast<int64_t>(MouseX - X0) * StepCount / Pw);
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

// Months are whole blocks of 750 steps, and years are counted from those months: n = 9800 gives
// 392 days, 13 months and 13/12 = 1.08 years.
ElapsedLabels ElapsedLabelsOf(int n)
{
    ElapsedLabels l;
    snprintf(l.days, sizeof l.days, "%d days", n / StepsPerDay);
    snprintf(l.months, sizeof l.months, "%d months", n / StepsPerTick);
    snprintf(l.years, sizeof l.years, "%5.2f years", (n / StepsPerTick) / 12.0);
    return l;
}

int CursorStep()
{
    return Cursor;
}

LRESULT CALLBACK MdiEpidemicCurvesChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);
        Layout(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);   // the previous canvas is released first
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    // The mouse is followed while the run goes on too, so a pause finds the cursor already set.
    case WM_MOUSEMOVE:
        MouseMove(hwnd, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
