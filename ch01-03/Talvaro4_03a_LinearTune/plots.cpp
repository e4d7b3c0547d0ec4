// "3.Impulse Response", "4.Pole-Zero plots" and "5.Frequency Response".
#include "lineartune.h"

#include <cmath>
#include <initializer_list>
#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

namespace {

// Draws three views of the tables and poles that the model left after its last step, without
// changing them. PlotProc serves all three windows: it measures the client area into the window's
// Plot, lets a layout function derive the axes from it, and calls a paint function that uses both.
// A size message must therefore arrive before the first useful paint. The frequency plot also
// follows the mouse and, while the program is paused, shows a cursor with the values beneath it.
struct Plot {
    ScreenCanvas canvas;
    int cw = 0, ch = 0;
    int W = 0, H = 0;
};

// The canvas made here is released in PlotProc on WM_DESTROY.
void CreatePlot(HWND hwnd, Plot& p)
{
    MeasureWindowText(hwnd, &p.cw, &p.ch);
    MakeScreenCanvas(hwnd, p.canvas);
}

void MeasureClient(HWND hwnd, Plot& p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.W = rc.right - rc.left;
    p.H = rc.bottom - rc.top;
}

// A client width of 600 or more gets the 16 size, anything narrower 12, so MeasureClient must have
// set the width.
HFONT PlotFont(const Plot& p)
{
    return LabelFont(FaceTimes, p.W > 599 ? 16 : 12);
}

// Ellipse takes a bounding box, so a radius of 4 gives a box 8 pixels wide.
void Circle(HDC dc, int x, int y, int r)
{
    Ellipse(dc, x - r, y - r, x + r, y + r);
}

// ------------------------------------------------------------------ 3.Impulse Response
namespace impulse {
Plot P;
int Pw, Ph, X0, Y0;

// A client area of 480 by 300 gives an axis 384 pixels long from x = 30, with zero at y = 150 and
// +1 at y = 75.
void Layout()
{
    Pw = 4 * P.W / 5;
    Ph = P.H / 2;
    X0 = 3 * P.W / 48;
    Y0 = P.H / 2;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(P));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y0, X0 + Pw, Y0);
    PlotLine(dc, X0, Y0 - Ph / 2, X0, Y0 + Ph / 2);
    char buf[64];
    PlotText(dc, 2, Y0 - Ph / 4, "h(t)");
    snprintf(buf, sizeof buf, "%d s", 2);
    PlotText(dc, X0 + Pw - 2 * P.cw, Y0 + 5, buf);
    PlotText(dc, X0 - 2 * P.cw, Y0 - Ph / 2 - P.ch, "+1 ");
    PlotText(dc, X0 - 2 * P.cw, Y0 - P.ch / 2, "0");

    SelectObject(dc, BlueRamp[1]);
    POINT pts[TableLength];
    for (int i = 0; i < TableLength; ++i) {
        // The table's 512 samples at 256 per second span the 2 s marked on the axis; sample 256,
        // at 1 s, falls in the middle.
        pts[i].x = X0 + i * Pw / TableLength;
        // A value equal to ImpulseNorm lies at the +1 label, Ph / 2 above the axis. The
        // subtraction is needed because y grows downward.
        pts[i].y = Y0 - PixelFromDouble(ImpulseTable[i] / ImpulseNorm * Ph * 0.5);
    }
    Polyline(dc, pts, TableLength);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}
}  // namespace impulse

// ------------------------------------------------------------------ 4.Pole-Zero plots
namespace polezero {
Plot P;
int Cx, Cy, S;

// One scale from the shorter side serves both axes, so distances and angles in the s-plane keep
// their shape. A client area of 400 by 300 gives S = 270.
void Layout()
{
    Cx = P.W / 2;
    Cy = P.H / 2;
    const int a = 9 * P.W / 10, b = 9 * P.H / 10;
    S = a < b ? a : b;
}

// Pixel offset of v rad/s (200 rad/s at S/2).
int Offset(double v)
{
    return PixelFromDouble(v / 200 * S * 0.5);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(P));
    HGDIOBJ oldPen = SelectObject(dc, BlueRamp[2]);

    // For the second order the count comes from the last design, so a pole not yet computed is not
    // drawn. The limit of 2 in the loop protects the pole arrays.
    const int poles = FilterOrder == 1 ? 1 : FilterOrder == 2 ? PoleCount : 0;
    for (int i = 0; i < poles && i < 2; ++i) {
        // With S = 270, a pole at -100 rad/s lies about 67 pixels left of the centre.
        const int x = Cx - Offset(-PoleRe[i]);
        const int y = Cy - Offset(PoleIm[i]);
        PlotLine(dc, x - 4, y - 4, x + 4, y + 4);
        PlotLine(dc, x - 4, y + 4, x + 4, y - 4);
    }
    // The zeros are not stored by the model but follow from the filter type. A first-order
    // high-pass has one at the origin, a low-pass none.
    if (FilterOrder == 1) {
        if (FilterType == FormHighPass)
            Circle(dc, Cx, Cy, 4);
    } else if (FilterOrder == 2) {
        switch (FilterType) {
        // Two rings around one point mark the double zero at the origin.
        case FormHighPass:
            Circle(dc, Cx, Cy, 8);
            Circle(dc, Cx, Cy, 4);
            break;
        case FormBandPass:
            Circle(dc, Cx, Cy, 4);
            break;
        // The zeros sit on the imaginary axis at plus and minus ωn, where the filter blocks
        // completely.
        case FormBandStop:
            Circle(dc, Cx, Cy - Offset(NaturalFrequency), 4);
            Circle(dc, Cx, Cy + Offset(NaturalFrequency), 4);
            break;
        default:
            break;
        }
    }

    // Axes use the black pen of width 2, as in every plot.
    SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, Cx - S / 2, Cy, Cx + S / 2, Cy);
    PlotLine(dc, Cx, Cy - S / 2, Cx, Cy + S / 2);
    char buf[64];
    snprintf(buf, sizeof buf, "%d rad/s", 200);
    PlotText(dc, Cx + S / 2 - 2 * P.cw, Cy + 5, buf);
    snprintf(buf, sizeof buf, "%d rad/s", -200);
    PlotText(dc, Cx - 2 * P.cw - S / 2, Cy + 5, buf);
    snprintf(buf, sizeof buf, "%d rad/s", 200);
    PlotText(dc, Cx - 5 * P.cw, Cy - S / 2, buf);
    snprintf(buf, sizeof buf, "%d rad/s", -200);
    PlotText(dc, Cx - 5 * P.cw, Cy + S / 2, buf);
    SelectObject(dc, VerticalItalicTimes16);
    PlotText(dc, Cx + 2, Cy - S / 4, "Imaginary H(s)");
    SelectObject(dc, ItalicTimes16);
    PlotText(dc, Cx + S / 4, Cy + 2, "Real H(s)");

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}
}  // namespace polezero

// ------------------------------------------------------------------ 5.Frequency Response
namespace bode {
Plot P;
int Pw, B, X0, Yg, Yp;
int Mx, My, K;

// Each graph is a third of the height. With H = 600 the gain spans y = 50 to 250 around 150, and
// the phase 320 to 520 around 420.
void Layout()
{
    Pw = 17 * P.W / 20;
    B = P.H / 3;
    X0 = P.W / 16;
    Yg = 5 * P.H / 20;
    Yp = 14 * P.H / 20;
}

void Paint(HWND hwnd)
{
    const int W = P.W, H = P.H, cw = P.cw, ch = P.ch;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    HFONT labelFont = PlotFont(P);
    HGDIOBJ oldFont = SelectObject(dc, labelFont);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    char buf[64];

    PlotLine(dc, X0, Yg, X0 + Pw, Yg);
    PlotLine(dc, X0, Yg - B / 2, X0, Yg + B / 2);
    snprintf(buf, sizeof buf, "+%d dB", 20);
    PlotText(dc, X0 - 5 * cw, Yg - B / 2, buf);
    PlotText(dc, X0 - 2 * cw, Yg - ch / 2, "0");
    snprintf(buf, sizeof buf, "-%d dB", 20);
    PlotText(dc, X0 - 5 * cw, Yg + B / 2 - ch / 2, buf);
    PlotText(dc, 5, Yg - B / 4, "Gain");

    PlotLine(dc, X0, Yp - B / 2, X0, Yp + B / 2);
    MoveToEx(dc, X0, Yp, nullptr);
    LineTo(dc, X0 + Pw, Yp);
    LineTo(dc, X0 + Pw, Yp + 5);
    snprintf(buf, sizeof buf, "%4.1f Hz", 100.0);
    PlotText(dc, X0 + Pw - 2 * cw, Yg + 5, buf);
    PlotText(dc, X0 + Pw - 2 * cw, Yp + 5, buf);
    // Each quarter of the axis is one decade, marked at 0.01, 0.1, 1 and 10 Hz. The right end, 100
    // Hz, is labelled separately above.
    for (int i = 0; i <= 3; ++i) {
        const int x = X0 + i * Pw / 4;
        snprintf(buf, sizeof buf, "%4.2f Hz", std::pow(10.0, i - 2));
        for (int y : {Yg, Yp}) {
            PlotLine(dc, x, y, x, y + 5);
            PlotText(dc, x + 2, y + 5, buf);
        }
    }
    PlotText(dc, X0 - 4 * cw, Yp - B / 2, "+180 ");
    PlotText(dc, X0 - 2 * cw, Yp - ch / 2, "0");
    PlotText(dc, X0 - 4 * cw, Yp + B / 2 - ch / 2, "-180 ");
    PlotText(dc, 5, Yp - B / 4, "Phase");

    POINT pts[TableLength];
    SelectObject(dc, BlueRamp[2]);
    for (int i = 0; i < TableLength; ++i) {
        pts[i].x = X0 + i * Pw / TableLength;
        // The axis covers 40 dB over B pixels, so with B = 200 a gain of -20 dB lies 100 pixels
        // below the line. Values are not clamped, and a steep stop band runs on past the axis.
        pts[i].y = Yg - PixelFromDouble(GainTable[i] / 40 * B);
    }
    Polyline(dc, pts, TableLength);
    SelectObject(dc, BlueRamp[1]);
    // Only y is replaced, as both curves share the same frequency positions. A phase of π lies B /
    // 2 above the line.
    for (int i = 0; i < TableLength; ++i)
        pts[i].y = Yp - PixelFromDouble(PhaseTable[i] / 3.141592653 * B * 0.5);
    Polyline(dc, pts, TableLength);

    if (Paused) {
        SelectObject(dc, RedPen1);
        SetTextColor(dc, 0x0000FF);
        PlotLine(dc, Mx, 0, Mx, H);
        // K can lie outside the tables when the mouse is beside the axis; the cursor line is then
        // drawn without values.
        if (K >= 1 && K <= TableLength - 1) {
            // Repeats the scale of the axis: K = 256 gives 10^0 = 1 Hz.
            snprintf(buf, sizeof buf, "%5.2f Hz", std::pow(10.0, K / 512.0 * 4 - 2));
            PlotText(dc, Mx - 2 * ch, H - 5 * ch / 4, buf);
            SelectObject(dc, VerticalTimes16);
            snprintf(buf, sizeof buf, "%5.3f dB", GainTable[K]);
            PlotText(dc, W - ch, Yg, buf);
            snprintf(buf, sizeof buf, "%5.3f degrees", PhaseTable[K] * 180 / 3.141592653);
            PlotText(dc, W - ch, Yp + B / 2, buf);
            SelectObject(dc, labelFont);
        }
        SelectObject(dc, Tools.BlackPen);
        // The text colour is not covered by the pen and font restored below, so it is put back
        // here.
        SetTextColor(dc, 0x000000);
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}

// Runs while the program is not paused as well, so a pause shows the cursor at the last mouse
// position. With W = 1000, X0 is 62 and Pw 850, and x = 487 gives K = 425 * 512 / 850 = 256.
void MouseMove(HWND hwnd, LPARAM lParam)
{
    Mx = LOWORD(lParam);
    My = HIWORD(lParam);
    // A plot without width keeps the grid index it had.
    if (Pw > 0)
        K = (Mx - X0) * TableLength / Pw;
    InvalidateRect(hwnd, nullptr, FALSE);
}
}  // namespace bode

// The Plot passed in must be the one that layout and paint use, because they reach it through
// their namespace and not through a parameter.
LRESULT PlotProc(Plot& p, void (*layout)(), void (*paint)(HWND), HWND hwnd, UINT msg, WPARAM wParam,
                 LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        CreatePlot(hwnd, p);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        // Has to precede the layout call, which reads the width and height stored here.
        MeasureClient(hwnd, p);
        layout();
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(p.canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// Stays 0 until the mouse first moves over the plot, and is not limited to the table range.
int FrequencyCursorIndex()
{
    return bode::K;
}

LRESULT CALLBACK MdiImpulseResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(impulse::P, &impulse::Layout, &impulse::Paint, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiPoleZeroPlotsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(polezero::P, &polezero::Layout, &polezero::Paint, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiFrequencyResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Mouse moves are taken out here because the shared procedure has no case for them; everything
    // else goes through it.
    if (msg == WM_MOUSEMOVE) {
        bode::MouseMove(hwnd, lParam);
        return 0;
    }
    return PlotProc(bode::P, &bode::Layout, &bode::Paint, hwnd, msg, wParam, lParam);
}
