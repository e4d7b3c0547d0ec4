// "3.Muscle Properties" (tendon and fibre force-length curves with the
// operating points), "4.Neural Firing" (the eight rasters or the EMG) and
// "6.Kinetics & Kinematics" (moment-angle curves, fibre lengths, joint angle
// and external force).
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "canvas.h"
#include "panel.h"
#include "reflexarc.h"
#include "shell.h"
#include "signal_numeric.h"

// Draws three MDI child windows, each served by a namespace that holds its own canvas and layout
// numbers. The window procedures at the end turn size and move messages into a layout pass and
// paint messages into a full redraw on the canvas. Layout must come first, because painting only
// reads the geometry it left behind. Point strips, curves and the sweep, pause and cursor state
// are globals shared with the rest of the program; layout here sets the x values of the strips and
// their resting heights.
HWND EmgBox, EmgGainBar;

namespace {

void Text(HDC dc, int x, int y, const char* s) { PlotText(dc, x, y, s); }

// The previous font goes back at once, so callers can mix vertical and horizontal text without
// selecting again.
void Vertical(HDC dc, int x, int y, const char* s)
{
    HGDIOBJ old = SelectObject(dc, Vertical12);
    PlotText(dc, x, y, s);
    SelectObject(dc, old);
}

// The sweep as "%3.1fs".
void SweepText(char* out, size_t size) { snprintf(out, size, "%3.1fs", SweepSamples * 0.00390625); }

// The point where the segment from a to b crosses the row y.
POINT Crossing(POINT a, POINT b, int y)
{
    // The rows of a and b must differ, or this divides by zero; the callers pass points on
    // different sides of a border. From (0, 9) to (10, -11) with y = -1, t is -10 / -20 = 0.5 and
    // x becomes 5.
    const double t = double(y - a.y) / double(b.y - a.y);
    return {a.x + PixelFromDouble(t * (b.x - a.x)), y};
}

// A polyline cut where it leaves the rows top .. bottom: the force curves
// grow exponentially and a loud EMG swings far past its row, and the parts
// outside the window need not be drawn.
void PolylineWithinRows(HDC dc, const POINT* points, int n, int top, int bottom)
{
    // Static, so one buffer serves every call and the function is not reentrant. A crossing stands
    // in for a point outside the rows, so a run never holds more than n entries; n must not exceed
    // MaxSweep + 2.
    static POINT run[MaxSweep + 2];
    auto inside = [&](const POINT& p) { return p.y >= top && p.y <= bottom; };
    // Meaningful only for a point outside the rows: it names the border that the segment crosses
    // on that point's side.
    auto edge = [&](const POINT& outside) { return outside.y < top ? top : bottom; };
    int count = 0;
    for (int j = 0; j < n; ++j) {
        const POINT p = points[j];
        if (inside(p)) {
            // An empty run after the first point means the previous point was outside, so the run
            // starts on the border and not at the first inside point, which would leave a gap.
            if (count == 0 && j > 0)
                run[count++] = Crossing(p, points[j - 1], edge(points[j - 1]));
            run[count++] = p;
        } else if (count > 0) {
            // The run ends on the border; it already holds an inside point, so at least two points
            // are drawn.
            run[count++] = Crossing(points[j - 1], p, edge(p));
            Polyline(dc, run, count);
            count = 0;
        } else if (j > 0 && !inside(points[j - 1]) && (points[j - 1].y < top) != (p.y < top)) {
            // Across the whole window between two points outside it.
            const POINT through[2] = {Crossing(points[j - 1], p, edge(points[j - 1])), Crossing(points[j - 1], p, edge(p))};
            Polyline(dc, through, 2);
        }
    }
    // Draws a run still open at the last point. A count of one arises only when n is 1, and a
    // single point makes no line.
    if (count > 1)
        Polyline(dc, run, count);
}

// ------------------------------------------------------------------ 3.Muscle Properties
namespace properties {
ScreenCanvas Canvas;
// O and A are the length and height of the axes, XL and XR the left edges of the extensor and
// flexor columns, YT and YF the baselines of the tendon and fibre plots.
int W, H, O, A, XL, XR, YT, YF;
POINT Points[TablePoints];

void Layout(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    ClientSizeOf(hwnd, W, H);
    O = 3 * W / 8;
    A = H / 4;
    XL = 3 * W / 64;
    XR = 3 * W / 64 + W / 2;
    // With H = 600, r is 200 - 30 = 170, so YT is 320 and YF is 530. With A = 150 the upper plot
    // spans rows 170 to 320 and the lower one 380 to 530.
    const int r = H / 3 - H / 20;
    YT = r + H / 4;
    YF = r + 3 * H / 5;
}

// The x step spreads 256 table entries over the axis length, so with W = 640 entry 128 lies 120
// pixels right of the origin. The y scale is a fixed 50 pixels per unit and does not follow the
// window height, hence the cut one row beyond the window. Points is scratch space, overwritten by
// each curve.
void Curve(HDC dc, HPEN pen, int origin, int axis, const double* values)
{
    for (int j = 0; j < TablePoints; ++j) {
        Points[j].x = origin + (j * (3 * W / 8)) / 256;
        Points[j].y = axis - PixelFromDouble(50 * values[j]);
    }
    SelectObject(dc, pen);
    PolylineWithinRows(dc, Points, TablePoints, -1, H + 1);
}

// One stroke from the right end of the horizontal axis to the origin and up; it leaves the wide
// pen selected, which Curve then replaces.
void Axes(HDC dc, int origin, int axis)
{
    SelectObject(dc, PenBlackWide);
    const POINT p[3] = {{origin + O, axis}, {origin, axis}, {origin, axis - A}};
    Polyline(dc, p, 3);
}

void Side(HDC dc, int side, int origin)
{
    const MuscleCurves& c = Curves[side];
    Axes(dc, origin, YT);
    Text(dc, origin + O / 8, A + A / 6, "TENDONx2");
    Text(dc, origin + O / 4, YT + 1, "Tendon Length");
    Curve(dc, PenBlack, origin, YT, c.tendon);
    Axes(dc, origin, YF);
    Text(dc, origin + O / 16, 5 * A / 2, "MUSCLE FIBRES");
    Text(dc, origin + O / 4, YF + 1, "Fibre Length");
    Curve(dc, PenGreen, origin, YF, c.passive);
    Curve(dc, PenBlue, origin, YF, c.active);
    Curve(dc, PenBlack, origin, YF, c.total);
}

// Draws a bracket from each baseline up to the operating tension and across to the vertical axis.
// It runs after both sides are drawn, so the marks lie over the curves.
void OperatingMarks(HDC dc, int side, int origin)
{
    const double Lt = OperatingPoint[side].tendon, Lf = OperatingPoint[side].fibre;
    // The axis stands for lengths 0 to 80, matching 256 table entries. A tendon length of 20 gives
    // entry 64, which Curve puts at a quarter of the axis, just where xt falls. The bounds keep
    // the lookup inside the table; xt itself is not bounded.
    const int index = static_cast<int>(SatTrunc(Lt * 256 / 80, 0, TablePoints - 1));
    const int v = PixelFromDouble(50 * Curves[side].tendon[index]);
    SelectObject(dc, PenGrey);
    const int xt = origin + PixelFromDouble(O * Lt / 80);
    const POINT tendon[3] = {{xt, YT}, {xt, YT - v}, {origin, YT - v}};
    Polyline(dc, tendon, 3);
    const int xf = origin + PixelFromDouble(O * Lf / 80);
    // The fibre mark reuses the tendon's height v and does not look up the fibre curves, so both
    // plots show the same tension.
    const POINT fibre[3] = {{xf, YF}, {xf, YF - v}, {origin, YF - v}};
    Polyline(dc, fibre, 3);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    SetBkMode(dc, TRANSPARENT);
    // Only these first two selections keep the previous object. Later ones change font and pen
    // freely, and the originals go back before the paint ends.
    HGDIOBJ oldFont = SelectObject(dc, Arial16);
    HGDIOBJ oldPen = SelectObject(dc, PenBlack);
    Text(dc, 3 * W / 48, 5, "EXTENSOR");
    Text(dc, 27 * W / 48, 5, "FLEXOR");
    SelectObject(dc, Arial12);
    Side(dc, Extensor, XL);
    Side(dc, Flexor, XR);
    OperatingMarks(dc, Extensor, XL);
    OperatingMarks(dc, Flexor, XR);
    Vertical(dc, O / 50, H / 2, "Tension");
    Vertical(dc, O / 50, 85 * H / 100, "Tension");
    Vertical(dc, O / 50 + W / 2, H / 2, "Tension");
    Vertical(dc, O / 50 + W / 2, 85 * H / 100, "Tension");
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace properties

// ------------------------------------------------------------------ 4.Neural Firing
namespace firing {
ScreenCanvas Canvas;
ScrollBarRecord GainRec;
// Ch serves as the unit for the control sizes. Tw, the strip width, and X0, the two left edges,
// are written by RasterLayout and read by Paint.
int Cw, Ch, W, H, Tw, X0[2];

void Layout(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    ClientSizeOf(hwnd, W, H);
    // Must precede the control placement, which reads RasterBaseline[3]. It also resets the trace
    // heights, so moving or resizing the window clears the rasters.
    RasterLayout(W, H);
    const int t = Ch;
    PlaceControl(EmgBox, W / 2 - t / 2, RasterBaseline[3], t, t);
    PlaceControl(EmgGainBar, W / 2 - t / 2, H - 2 * t, t, 2 * t);
}

void Create(HWND hwnd)
{
    // The character height has to be known before Layout sizes the controls from it.
    MeasureWindowText(hwnd, &Cw, &Ch);
    EmgBox = CreateControl(hwnd, "BUTTON", "EMG", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, IdEmgBox, Instance);
    EmgGainBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, IdEmgGainBar, Instance);
    ScrollBarSetup(EmgGainBar, GainRec, 0, 3, EmgGainPosition);
    // The position indexes a four-entry range, so it is clamped here even though the settings
    // table also bounds it.
    EmgGain = EmgGainTable[std::clamp(EmgGainPosition, 0, 3)];
    EmgOn = EmgSetting == 1;
    // Setting the check by message brings the box in line with the saved setting; the gain bar is
    // usable only while the EMG is shown.
    SendMessageA(EmgBox, BM_SETCHECK, EmgOn ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(EmgGainBar, EmgOn);
    MakeScreenCanvas(hwnd, Canvas);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    SetBkMode(dc, TRANSPARENT);
    // The lower bound protects the cursor's division by S, the upper one the strip arrays.
    // RasterLayout applies the same clamp, so both work on the same points.
    const int S = std::clamp(SweepSamples, 1, MaxSweep);
    const int b = RasterSpacing, t = Ch;
    HGDIOBJ oldFont = SelectObject(dc, Arial16);
    HGDIOBJ oldPen = SelectObject(dc, PenBlackWide);
    Text(dc, 3 * W / 48, 5, "EXTENSOR");
    Text(dc, 27 * W / 48, 5, "FLEXOR");
    char text[64];
    if (EmgOn)
        snprintf(text, sizeof text, "EMG(x%1d)", EmgGain);
    else
        snprintf(text, sizeof text, "EMG");
    Vertical(dc, W / 2 - t / 2, RasterBaseline[3], text);

    SelectObject(dc, W >= 900 ? Times16 : Times12);
    const int yb = RasterBaseline[3] + b / 2;
    // Samples are multiplied by 0.00390625, which is 1/256: a sweep of 512 samples reads "2.0s".
    SweepText(text, sizeof text);
    for (int x0 : X0) {
        const POINT bracket[4] = {{x0, yb + 5}, {x0, yb}, {x0 + Tw, yb}, {x0 + Tw, yb + 5}};
        Polyline(dc, bracket, 4);
        Text(dc, x0 + Tw / 2, yb + 1, text);
    }
    SelectObject(dc, PenBlack);
    for (auto& strip : RasterPoints)
        PolylineWithinRows(dc, strip, S, -1, H + 1);
    if (Paused) {
        SelectObject(dc, PenRed);
        // Colours are in blue-green-red order, so this is red. It stays in force for the channel
        // labels below, which therefore turn red during a pause, until black is set again at the
        // end.
        SetTextColor(dc, 0x0000FF);
        for (int x0 : X0)
            PlotLine(dc, x0 + (CursorSample * Tw) / S, 0, x0 + (CursorSample * Tw) / S, H - t);
    }

    static const char* const labels[2][4] = {
        {"Extensor\nCNS", "Extensor\nIa", "Extensor\nIb", "Extensor\nMuscle"},
        {"Flexor\nCNS", "Flexor\nIa", "Flexor\nIb", "Flexor\nMuscle"}};
    RECT box = {0, 0, X0[0] + 1, 0};
    // Measures without drawing. The size of this one label is then used for all eight boxes, left
    // ones flush with the left edge and right ones with the right edge.
    DrawTextA(dc, labels[0][0], -1, &box, DT_CENTER | DT_CALCRECT);
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    for (int r = 0; r < 4; ++r) {
        const int top = RasterBaseline[r] - b / 3;
        RECT left = {0, top, bw, top + bh};
        DrawTextA(dc, labels[0][r], -1, &left, DT_CENTER);
        RECT right = {W - bw, top, W, top + bh};
        DrawTextA(dc, labels[1][r], -1, &right, DT_CENTER);
    }
    SetTextColor(dc, 0x000000);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace firing

// ------------------------------------------------------------------ 6.Kinetics & Kinematics
namespace kinetics {
ScreenCanvas Canvas;
int W, H;

void Ticks(HDC dc, int x, int yBase, int h3)
{
    // Multiplying before dividing puts the last tick exactly on the axis end: with h3 = 166 it is
    // at 166, where ten steps of h3 / 10 would stop at 160.
    for (int a = 0; a <= 10; ++a)
        PlotLine(dc, x, yBase - a * h3 / 10, x - 5, yBase - a * h3 / 10);
}

void Paint(HWND hwnd)
{
    // KineticsLayout fills this geometry and the x values of the strips together, so axes and
    // traces agree only if both come from the same layout pass.
    const KineticsGeometry& g = Kinetics;
    const int S = std::clamp(SweepSamples, 1, MaxSweep);
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, W > 899 ? Arial16 : Arial12);
    HGDIOBJ oldPen = SelectObject(dc, PenBlackWide);
    const int xL = g.xL, xR = g.xR, w3 = g.w3, h3 = g.h3, yTop = g.yTop, yBot = g.yBot, ls = g.ls;

    PlotLine(dc, xL + w3, yTop, xL + w3, yTop - h3);
    Text(dc, xL + w3 / 3, H / 12, "Joint Moments");
    // Blue in blue-green-red order. The text colours act as the legend: blue for the extensor
    // curves, dark green for the flexor ones.
    SetTextColor(dc, 0xFF0000);
    Text(dc, xL + w3 / 3, H / 12 + ls, "(ClockWise,");
    Text(dc, xL, yBot - 2 * ls - h3, "(Extensor,");
    SetTextColor(dc, 0x00AA00);
    Text(dc, xL + w3 / 3, H / 12 + 2 * ls, " CounterCW)");
    Text(dc, xL, yBot - h3 - ls, "   Flexor)");
    SetTextColor(dc, 0x000000);

    const POINT fibreAxes[3] = {{xL + w3, yBot}, {xL, yBot}, {xL, yBot - h3}};
    Polyline(dc, fibreAxes, 3);
    Ticks(dc, xL, yBot, h3);
    Text(dc, xL + w3 / 4, yBot + h3 / 16 + 1, "Time");
    PlotLine(dc, xR, yTop - h3, xR, yTop);
    Ticks(dc, xR, yTop, h3);

    SelectObject(dc, PenDotGrey);
    // Carries the height of the first joint angle sample across the moment plot. The two plots
    // share yTop and h3, so a row means the same angle in both.
    PlotLine(dc, xL + w3, AnglePoints[0].y, xL, AnglePoints[0].y);

    SelectObject(dc, PenBlackWide);
    // The force axis runs at mid-height, leaving room for values on either side of zero.
    PlotLine(dc, xR + w3, yBot - h3 / 2, xR, yBot - h3 / 2);
    PlotLine(dc, xR, yBot, xR, yBot - h3);
    Ticks(dc, xR, yBot, h3);

    SelectObject(dc, PenDarkGreen);
    Polyline(dc, MomentPoints[Flexor], TablePoints);
    SelectObject(dc, PenBlue);
    Polyline(dc, MomentPoints[Extensor], TablePoints);
    Polyline(dc, FibrePoints[Extensor], S);
    SelectObject(dc, PenDarkGreen);
    Polyline(dc, FibrePoints[Flexor], S);
    SelectObject(dc, PenBlack);
    Polyline(dc, AnglePoints, S);
    Polyline(dc, ForcePoints, S);

    if (Paused) {
        SelectObject(dc, PenRed);
        SetTextColor(dc, 0x0000FF);
        const int c = CursorSample;
        // The same mapping as the strips' x values. With w3 = 300, S = 512 and the cursor at 128,
        // the line is 75 pixels in. The right-hand line starts at row 0 because it crosses both
        // the angle and the force plot.
        PlotLine(dc, xL + (c * w3) / S, H / 2, xL + (c * w3) / S, H - H / 16);
        PlotLine(dc, xR + (c * w3) / S, 0, xR + (c * w3) / S, H - H / 16);
        SetTextColor(dc, 0x000000);
    }

    Vertical(dc, xL - w3 / 8, yBot, "Muscle Length");
    Vertical(dc, xR - w3 / 6, yTop - h3 / 8, "Joint Angle");
    Vertical(dc, xR - w3 / 8, yBot, "External Force");

    SelectObject(dc, Arial12);
    Text(dc, xL + 33 * w3 / 32, yTop - 5, "0 deg");
    Text(dc, xL + 33 * w3 / 32, yTop - h3 - 5, "180 deg");
    char sweep[64];
    SweepText(sweep, sizeof sweep);
    Text(dc, xL, yBot + 2, "0");
    // At most four characters are drawn: "2.0s" fits whole, while "10.0s" would lose its unit.
    TextOutA(dc, xL + w3 - 5, yBot + 2, sweep, std::min(4, static_cast<int>(strlen(sweep))));

    SelectObject(dc, PenBlackWide);
    const int yb = yTop + 6 * h3 / 48;
    PlotLine(dc, xR, yb, xR + w3, yb);
    PlotLine(dc, xR, yb - 5, xR, yb + 5);
    PlotLine(dc, xR + w3, yb - 5, xR + w3, yb + 5);
    Text(dc, xR + w3 - 5, yTop + h3 / 6, sweep);
    Text(dc, xR + w3 / 4, yTop + h3 / 6, "Time");
    Text(dc, xR, yTop + h3 / 6, "0");

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace kinetics

}  // namespace

// Places the eight strips for a client area of w by h: x from the sweep length, y at the resting
// level. A change of SweepSamples needs a new call, or the points keep the spacing of the old
// sweep.
void RasterLayout(int w, int h)
{
    using firing::Tw;
    using firing::X0;
    const int S = std::clamp(SweepSamples, 1, MaxSweep);
    // With w = 900 each strip is 360 wide, the left from 60 to 420 and the right from 480 to 840.
    // The gap of 60 is centred on the window and takes the EMG controls.
    Tw = 2 * w / 5;
    const int b = h / 5;
    RasterSpacing = b;
    // With h = 500 the spacing is 100 and the four baselines fall at 120, 220, 320 and 420.
    const int y0 = 6 * b / 5;
    X0[0] = 2 * w / 30;
    X0[1] = 2 * w / 5 + 2 * w / 15;
    for (int ch = 0; ch < RasterCount; ++ch) {
        // Channels 0 to 3 are the left column and 4 to 7 the right: channel 6 is row 2 at X0[1].
        const int row = ch % 4;
        RasterBaseline[ch] = y0 + row * b;
        const int x0 = X0[ch / 4];
        for (int i = 0; i < S; ++i)
            RasterPoints[ch][i].x = x0 + (i * Tw) / S;
        // The rows are cleared; with the EMG shown only the flexor's
        // muscle row is, to its spike level, and the extensor's keeps its trace.
        int y = RasterBaseline[ch];
        // The x values are already set at this point, so the extensor row skipped below still
        // follows the new width while keeping its old heights.
        if (row == 3) {
            if (!EmgOn)
                y = RasterBaseline[ch] - 1;
            else if (ch == 7)
                y = RasterBaseline[ch] - b / 2;
            else
                continue;
        }
        for (int i = 0; i < S; ++i)
            RasterPoints[ch][i].y = y;
    }
}

void KineticsLayout(int w, int h)
{
    KineticsGeometry& g = Kinetics;
    const int S = std::clamp(SweepSamples, 1, MaxSweep);
    // With w = 900 and h = 480, w3 is 300 and h3 is 160; the plots start at x = 100 and x = 600,
    // with baselines at rows 213 and 426.
    g.w3 = w / 3;
    g.h3 = h / 3;
    g.xL = w / 9;
    g.xR = w / 9 + (5 * g.w3) / 3;
    g.yTop = (8 * g.h3) / 6;
    g.yBot = (16 * g.h3) / 6;
    g.ls = h / 24;
    // Only x is renewed for the sweep in use. Unlike the rasters, these traces keep their heights
    // when the window changes.
    for (int i = 0; i < S; ++i) {
        FibrePoints[Extensor][i].x = FibrePoints[Flexor][i].x = g.xL + (i * g.w3) / S;
        AnglePoints[i].x = ForcePoints[i].x = g.xR + (i * g.w3) / S;
    }
    // Until the first ticks fill them, the strips lie on their zero lines.
    static bool placed = false;
    // Runs once per process and covers the full MaxSweep, so samples that a longer sweep uncovers
    // later also have a height.
    if (!placed) {
        placed = true;
        for (int i = 0; i < MaxSweep; ++i) {
            FibrePoints[Extensor][i].y = FibrePoints[Flexor][i].y = g.yBot;
            AnglePoints[i].y = g.yTop;
            ForcePoints[i].y = g.yBot - g.h3 / 2;
        }
    }
}

// The namespace holds a single canvas, so the procedure suits one window of this class at a time.
// Destruction frees the child record and canvas, then still falls through to the default MDI
// handling.
LRESULT CALLBACK MdiMusclePropertiesChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, properties::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        properties::Layout(hwnd);
        return 0;
    case WM_PAINT:
        properties::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(properties::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiNeuralFiringChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        firing::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        // The volition panel sends a size of 0 when the sweep changes: the
        // geometry comes from the client rectangle.
        ChildRecordUpdate(hwnd);
        firing::Layout(hwnd);
        return 0;
    case WM_PAINT:
        firing::Paint(hwnd);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IdEmgBox) {
            // The box toggles itself before sending the command, so its state is read back and not
            // inverted here. EmgSetting mirrors the flag for the settings file.
            EmgOn = SendMessageA(EmgBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
            EmgSetting = EmgOn ? 1 : 0;
            EnableWindow(EmgGainBar, EmgOn);
            // The window has no label: it takes the focus itself, so that
            // the next space bar press only pauses.
            SetFocus(hwnd);
        }
        return 0;
    case WM_VSCROLL:
        if (ScrollBarOf(lParam) == EmgGainBar) {
            // The stored position must be updated before the gain is looked up from it.
            EmgGainPosition = ScrollStep(EmgGainBar, firing::GainRec, EmgGainPosition, wParam);
            EmgGain = EmgGainTable[std::clamp(EmgGainPosition, 0, 3)];
        }
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(firing::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiKineticsKinematicsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        // A provisional line spacing until the first layout replaces it with h / 24.
        Kinetics.ls = 16;
        MakeScreenCanvas(hwnd, kinetics::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, kinetics::Canvas);
        ClientSizeOf(hwnd, kinetics::W, kinetics::H);
        KineticsLayout(kinetics::W, kinetics::H);
        return 0;
    case WM_PAINT:
        kinetics::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(kinetics::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
