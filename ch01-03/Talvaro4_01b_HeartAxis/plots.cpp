// "2.Einthoven Triangle Measurement" and "4.Calculated Lead": both repaint the
// current state of the loop on every tick, paused or not.
//
// Every x or y component computed with a cosine or a sine is truncated toward
// zero as soon as it is computed, before it is doubled or added.
#include "heartaxis.h"

#include <cmath>
#include <initializer_list>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the two display windows from the shared playback state without changing it. Each window
// works out its pixel geometry on size and move messages, and its paint routine combines that with
// the current sample, the chart start and the lead directions. Angles count counter-clockwise with
// y upward while window y grows downward, so vertical components are subtracted from the centre. A
// vector length of 300 spans half the drawing scale.
static int Trunc(double v)
{
    return static_cast<int>(SatTrunc(v, -30000, 30000));
}

// Two barbs of the current pen, each ending at the tip.
static void Arrowhead(HDC dc, POINT tip, double alpha)
{
    // Each barb starts about 5 pixels behind the tip, 0.5 radian to one side of the shaft. For
    // alpha = 0 the barbs start at (-4, +2) and (-4, -2) from the tip.
    PlotLine(dc, tip.x - Trunc(5 * std::cos(alpha + 0.5)), tip.y + Trunc(5 * std::sin(alpha + 0.5)), tip.x, tip.y);
    PlotLine(dc, tip.x - Trunc(5 * std::cos(alpha - 0.5)), tip.y + Trunc(5 * std::sin(alpha - 0.5)), tip.x, tip.y);
}

static void Marker(HDC dc, POINT p)
{
    // Ellipse leaves out its right and bottom edges, so -2 and +3 give a dot 5 pixels wide centred
    // on p.
    Ellipse(dc, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
}

static HFONT DisplayFont(int W)
{
    return LabelFont(FaceArial, W >= 600 ? 16 : 12);
}

// ------------------------------------------------------------------ 2.Einthoven Triangle Measurement
static ScreenCanvas TriangleCanvas;
// Set by TriangleGeometry and read by ChartPoint and TrianglePaint, so a size or move message has
// to arrive before the first useful paint.
static int TW, TS, THb, TCx1, TCx2, TCy, TYI, TYII;

// Midpoints of the triangle sides for leads I, II and III, in units of s with y upward. The sides
// are 2s long, which puts each midpoint 0.57735 s from the centre.
static const double SideX[3] = {0, -0.5, 0.5};
static const double SideY[3] = {0.57735, -0.28868, -0.28868};

static void TriangleGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    TW = W;
    // For a client area of 600 by 480 this gives scale 100, chart centre x 200, triangle centre
    // (400, 250) and zero lines at y = 130 and 310.
    TS = W / 6;
    THb = H / 4;
    TCx1 = TS / 2 + W / 4;
    TYI = H / 3 - H / 16;
    TYII = TYI + H / 8 + H / 4;
    TCx2 = TCx1 + 2 * TS;
    TCy = TYI + 2 * (H / 8);
}

static POINT ChartPoint(int i, int zeroLine, double value)
{
    return {i * TS / 64 + TCx1 - TS / 2, zeroLine - Trunc((THb / 2) * value / 300)};
}

static void TrianglePaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, TriangleCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, DisplayFont(TW));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen);
    SetTextColor(dc, 0x000000);
    const int s = TS, cx1 = TCx1, cx2 = TCx2, cy = TCy;
    const int c = CurrentSample;

    PlotText(dc, cx1 - s / 2, 2, "Measured Signals");
    PlotText(dc, cx2 - s / 3, 2, "Analysis: Calculation of Cardiac Vector");

    for (int y : {TYI, TYII}) {
        PlotLine(dc, cx1 - s / 2, y, cx1 + s / 2, y);
        PlotLine(dc, cx1 + s / 2, y - s / 2, cx1 + s / 2, y + s / 2);
    }
    PlotText(dc, cx1 - s / 2, TYI - THb / 2, "Lead I");

    POINT chart[LoopLength];
    POINT markerI, markerII;
    SelectObject(dc, BluePen1);
    for (int i = 0; i < LoopLength; ++i)
        chart[i] = ChartPoint(i, TYI, LeadI[Mod(ChartStart + i, LoopLength)]);
    Polyline(dc, chart, LoopLength);
    // The newest point is saved now because the lead II loop overwrites the same buffer, while the
    // projection lines at the end still need both markers.
    markerI = chart[LoopLength - 1];
    SelectObject(dc, RedPen2);
    Marker(dc, markerI);

    SelectObject(dc, BluePen1);
    for (int i = 0; i < LoopLength; ++i)
        chart[i] = ChartPoint(i, TYII, InvertedLeadII[Mod(ChartStart + i, LoopLength)]);
    Polyline(dc, chart, LoopLength);
    markerII = chart[LoopLength - 1];
    SelectObject(dc, RedPen2);
    Marker(dc, markerII);
    PlotText(dc, cx1 - s / 2, TYII - THb / 2, "Lead II (drawn inverted)");

    for (int k = 0; k < 3; ++k) {
        // The first three lead directions pair up with SideX and SideY by index.
        const double phi = LimbLeadSet[k];
        const int C = Trunc(SideX[k] * s), D = Trunc(SideY[k] * s);
        // This is half of the half side: the grey line runs 2 * ex each way and covers the full
        // side, while the black arrow covers its middle half. For lead II and s = 100, ex = 25 and
        // ey = -43.
        const int ex = Trunc(std::cos(phi) * s / 2), ey = Trunc(std::sin(phi) * s / 2);
        SelectObject(dc, Tools.LightGreyPen);
        PlotLine(dc, cx2 + C - 2 * ex, cy - D + 2 * ey, cx2 + C + 2 * ex, cy - D - 2 * ey);
        SelectObject(dc, Tools.BlackPen);
        const POINT tip = {cx2 + C + ex, cy - D - ey};
        PlotLine(dc, cx2 + C - ex, cy - D + ey, tip.x, tip.y);
        Arrowhead(dc, tip, phi);
    }

    SelectObject(dc, BluePen1);
    const double sin60 = std::sin(60 * 3.141592653 / 180);
    PlotText(dc, cx2 - 2 * Trunc(s / 2) - 20, cy - Trunc(0.57735 * s) - 5, "RA");
    PlotText(dc, cx2 + 2 * Trunc(s / 2), cy - Trunc(0.57735 * s) - 5, "LA");
    // The lower corner lies 1.1547 s below the centre, built here from two separately truncated
    // parts; the extra 20 pixels move the text clear of it.
    PlotText(dc, cx2 - 5, cy + 2 * Trunc(s / 2 * sin60) + Trunc(0.28868 * s) + 20, "LL");

    const double theta = LoopTheta[c], r = LoopR[c];
    // Sample 16 with s = 100 gives vx = 26 and vy = -34, so the tip lies right of and below the
    // centre. Where the table length is 0, the tip falls on the centre.
    const int vx = Trunc(std::cos(theta) * r * s * 0.5 / 300);
    const int vy = Trunc(std::sin(theta) * r * s * 0.5 / 300);
    const POINT tip = {cx2 + vx, cy - vy};
    SelectObject(dc, Tools.BlackPen);
    Marker(dc, {cx2, cy});
    PlotLine(dc, cx2, cy, tip.x, tip.y);
    Arrowhead(dc, tip, theta);

    SelectObject(dc, Tools.BluePen2);
    for (int k = 0; k < 2; ++k) {
        const double phi = LimbLeadSet[k];
        // Signed length of the vector along the lead, in pixels. A negative value draws the bar
        // from the side's midpoint against the lead direction. It stays a double until it is split
        // into x and y.
        const double p = std::cos(theta - phi) * r * s * 0.5 / 300;
        const int x = cx2 + Trunc(SideX[k] * s), y = cy - Trunc(SideY[k] * s);
        PlotLine(dc, x, y, x + Trunc(std::cos(phi) * p), y - Trunc(std::sin(phi) * p));
    }

    SelectObject(dc, Tools.LightGreyPen);
    // Follows the perpendicular to lead II from the centre, down and left at 30 degrees, to the
    // height of the lower zero line. With 60 pixels between them, xq is 103 left of the centre.
    const int xq = cx2 - Trunc((TYII - cy) / std::tan(0.5235987755));
    MoveToEx(dc, cx2, cy, nullptr);
    LineTo(dc, xq, TYII);
    LineTo(dc, cx1 + s / 2, TYII);
    MoveToEx(dc, cx1 + s / 2, markerII.y, nullptr);
    LineTo(dc, xq, markerII.y);
    LineTo(dc, tip.x, tip.y);
    MoveToEx(dc, cx2, cy, nullptr);
    LineTo(dc, cx2, TYI);
    LineTo(dc, cx1 + s / 2, TYI);
    MoveToEx(dc, cx1 + s / 2, markerI.y, nullptr);
    LineTo(dc, cx2 + vx, markerI.y);
    LineTo(dc, tip.x, tip.y);

    // The original pen and font go back into the context before the canvas is finished.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, TriangleCanvas, ps);
}

LRESULT CALLBACK MdiEinthovenTriangleChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, TriangleCanvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        TriangleGeometry(hwnd);
        return 0;
    case WM_PAINT:
        TrianglePaint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 4.Calculated Lead
static ScreenCanvas LeadCanvas;
static int LW, LR, LHc, LCx, LCy, LX0, LY0;

static void LeadGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    LW = W;
    // This one length is both the diameter of the circle and the width of the chart below it.
    LR = W / 3;
    LHc = H / 3;
    LCx = W / 2;
    LCy = H / 4 - H / 16;
    LX0 = H / 4;
    LY0 = 3 * H / 4;
}

static void LeadPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, LeadCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, DisplayFont(LW));
    HGDIOBJ oldPen = SelectObject(dc, Tools.LightGreyPen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const int R = LR, cx = LCx, cy = LCy;
    const int c = CurrentSample;
    // An index outside the table falls back to lead I.
    const double phi = LimbLeadSet[LeadIndex >= 0 && LeadIndex < LeadCount ? LeadIndex : 0];

    // The box is exactly R wide even for odd R: with R = 101 it runs from cx - 50 to cx + 51.
    const int d = Trunc(R * 0.5);
    Ellipse(dc, cx - d, cy - d, cx + R - d, cy + R - d);

    const double theta = LoopTheta[c], r = LoopR[c];
    const int vx = Trunc(std::cos(theta) * r * R * 0.5 / 300);
    const int vy = Trunc(std::sin(theta) * r * R * 0.5 / 300);
    const double p = std::cos(theta - phi) * r * R * 0.5 / 300;
    // Foot of the perpendicular from the tip onto the lead axis. For sample 16 on aVF with R =
    // 200, p is about 69.96, so the foot lies 69 pixels straight below the centre.
    const int wx = Trunc(std::cos(phi) * p), wy = Trunc(std::sin(phi) * p);

    SelectObject(dc, LightYellowBrush);
    // Centre, vector tip and projection foot form a right triangle with the right angle at the
    // foot. It is filled before the axes and the vector so that they stay visible on top.
    const POINT triangle[3] = {{cx, cy}, {cx + vx, cy - vy}, {cx + wx, cy - wy}};
    Polygon(dc, triangle, 3);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));

    SelectObject(dc, Tools.BlackPen);
    PlotLine(dc, cx - R / 2, cy, cx + R / 2, cy);
    PlotLine(dc, cx, cy - R / 2, cx, cy + R / 2);

    SelectObject(dc, BluePen1);
    const POINT tip = {cx + vx, cy - vy};
    PlotLine(dc, cx, cy, tip.x, tip.y);
    Arrowhead(dc, tip, theta);

    SelectObject(dc, RedPen2);
    Ellipse(dc, cx + wx - 1, cy - wy - 1, cx + wx + 3, cy - wy + 3);

    const int lx = Trunc(std::cos(phi) * R * 0.5), ly = Trunc(std::sin(phi) * R * 0.5);
    SelectObject(dc, Tools.GreenPen);
    PlotLine(dc, cx - lx, cy + ly, cx + lx, cy - ly);
    SelectObject(dc, Tools.BlackPen);
    Arrowhead(dc, {cx + lx, cy - ly}, phi);

    PlotLine(dc, LX0 + R, LY0, LX0, LY0);
    PlotLine(dc, LX0 + R, LY0 - R / 2, LX0 + R, LY0 + R / 2);

    double lead[LoopLength];
    // Projected again at each paint because the user can change phi at any time. Unlike the lead
    // II chart in the triangle window, this curve is not inverted.
    for (int i = 0; i < LoopLength; ++i)
        lead[i] = std::cos(LoopTheta[i] - phi) * LoopR[i];
    POINT chart[LoopLength];
    for (int i = 0; i < LoopLength; ++i)
        chart[i] = {LX0 + i * R / 64, LY0 - Trunc((LHc / 2) * lead[Mod(ChartStart + i, LoopLength)] / 300)};
    SelectObject(dc, BluePen1);
    Polyline(dc, chart, LoopLength);
    SelectObject(dc, RedPen);
    Marker(dc, chart[LoopLength - 1]);

    SelectObject(dc, oldBrush);
    // Brush, pen and font all go back before the canvas is finished.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, LeadCanvas, ps);
}

LRESULT CALLBACK MdiCalculatedLeadChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, LeadCanvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        LeadGeometry(hwnd);
        break;  // passed on to the default child procedure
    case WM_PAINT:
        LeadPaint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
