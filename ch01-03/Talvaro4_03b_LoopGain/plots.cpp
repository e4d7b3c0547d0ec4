// "1.Pole-Zero Plots", "3.Transfer Function Frequency Response (Bode Plots)"
// and "4.Input-Output (Oscilloscope)": they read the model and never change it.
#include "loopgain.h"

#include <cmath>
#include <initializer_list>
#include <stdio.h>
#include <string.h>
#include <windowsx.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws three MDI child windows over the running loop: poles and zeros in the complex plane, gain
// and phase against frequency, and a scope view of the signal rings. Each window follows one
// pattern: creation makes a canvas and measures the text, sizing caches the geometry in statics,
// and painting turns model values into pixels through those statics. CreateLoopTools has to run
// before the first paint, because the paint routines take their pens and fonts from LT. FeedbackOn
// chooses plant or closed-loop data for the first two windows, and Paused gates the cursor
// read-outs of the last two.
LoopTools LT;

static const int TimesHeights[5] = {12, 14, 16, 18, 22};
static const int ArialHeights[3] = {12, 14, 16};

// Fills each font array in the order of its height table, so an index found in the heights also
// picks the matching font. Colours are COLORREF values with red in the low byte: 0x0000FF is red
// and 0xFF0000 is blue.
void CreateLoopTools()
{
    CreateReferenceDrawingTools();
    for (int i = 0; i < 5; ++i)
        LT.Times[i] = MakeLabelFont("Times New Roman", TimesHeights[i]);
    for (int i = 0; i < 3; ++i)
        LT.Arial[i] = MakeLabelFont("ARIAL", ArialHeights[i]);
    LT.VerticalArial14 = MakeVerticalFont("ARIAL", 14);
    LT.Black = MakePen(0x000000, 0);
    LT.Red1 = MakePen(0x0000FF, 1);
    LT.Grey1 = MakePen(0x888888, 1);
    MakePenRamp(LT.RedRamp, 0x0000FF);
    MakePenRamp(LT.GreenRamp, 0x33AA11);
    MakePenRamp(LT.BlueRamp, 0xFF0000);
    MakePenRamp(LT.BlackRamp, 0x000000);
}

// Returns the smallest font at least as tall as asked, which works only while TimesHeights
// ascends: 15 gives the 16 font, and 30 falls through to the 22 one.
HFONT TimesFont(int height)
{
    for (int i = 0; i < 5; ++i)
        if (TimesHeights[i] >= height)
            return LT.Times[i];
    return LT.Times[4];
}

// The same search as in TimesFont: 13 gives 14, and 20 gives 16.
HFONT ArialFont(int height)
{
    for (int i = 0; i < 3; ++i)
        if (ArialHeights[i] >= height)
            return LT.Arial[i];
    return LT.Arial[2];
}

static void Text(HDC dc, int x, int y, const char* format, double value)
{
    char text[64];
    const int n = snprintf(text, sizeof text, format, value);
    TextOutA(dc, x, y, text, n);
}

static void TextInt(HDC dc, int x, int y, const char* format, int value)
{
    char text[64];
    const int n = snprintf(text, sizeof text, format, value);
    TextOutA(dc, x, y, text, n);
}

static void InvalidateSelf(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
}

// ------------------------------------------------------------------ 1.Pole-Zero Plots
const int PoleZeroScaleTable[11] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10};
// Index into PoleZeroScaleTable, 0 to 10; 9 makes the axes end at 20 rad/s, and a larger index
// zooms in.
int ScalePosition = 9;

static ScreenCanvas PoleZeroCanvas;
static HWND ScaleBar;
static ScrollBarRecord ScaleRec;
static int PzW, PzH, PzCx, PzCy, PzL, PzTh, PzCw;

// Needs ScaleBar and PzTh already set, so it may run only after WM_CREATE. The axis length is nine
// tenths of the shorter side, which keeps both axes equal: a 500 by 400 client gives 360 pixels.
static void PoleZeroGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    PzW = rc.right;
    PzH = rc.bottom;
    PzCx = PzW / 2;
    PzCy = PzH / 2;
    PzL = 9 * PzW / 10 < 9 * PzH / 10 ? 9 * PzW / 10 : 9 * PzH / 10;
    MoveWindow(ScaleBar, 0, PzH - 3 * PzTh, PzTh, 3 * PzTh, TRUE);
}

// Maps a value in rad/s so that the current scale lands half an axis length from the centre. With
// scale 20 and PzL 400, -10+j5 goes 100 pixels left and 50 up; the imaginary part is subtracted
// because window y grows downwards.
static POINT PlanePoint(PlaneValue v)
{
    const double scale = PoleZeroScaleTable[ScalePosition];
    return {PzCx + PixelFromDouble(v.re / scale * PzL * 0.5), PzCy - PixelFromDouble(v.im / scale * PzL * 0.5)};
}

static void PoleZeroPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, PoleZeroCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, TimesFont(PzW > 599 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, LT.BlueRamp[2]);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetTextColor(dc, 0x000000);
    const int cx = PzCx, cy = PzCy, L = PzL, cw = PzCw;
    const int scale = PoleZeroScaleTable[ScalePosition];

    // The PID zeros are shown for the closed loop only, so with feedback off the count is zero and
    // both the circles and the Z read-outs drop out.
    const PlaneValue* poles = FeedbackOn ? ClosedLoopPoles : PlantPoles;
    const int poleCount = FeedbackOn ? ClosedLoopPoleCount : PlantPoleCount;
    const int zeroCount = FeedbackOn ? PidZeroCount : 0;
    for (int i = 0; i < zeroCount; ++i) {
        const POINT p = PlanePoint(PidZeros[i]);
        Ellipse(dc, p.x - 6, p.y - 6, p.x + 6, p.y + 6);
    }
    // Crosses come after the circles because the circles are filled white and would hide a pole
    // lying on a zero.
    SelectObject(dc, LT.RedRamp[2]);
    for (int i = 0; i < poleCount; ++i) {
        const POINT p = PlanePoint(poles[i]);
        PlotLine(dc, p.x - 4, p.y - 4, p.x + 4, p.y + 4);
        PlotLine(dc, p.x - 4, p.y + 4, p.x + 4, p.y - 4);
    }
    SelectObject(dc, LT.BlackRamp[2]);
    PlotLine(dc, cx - L / 2, cy, cx + L / 2, cy);
    PlotLine(dc, cx, cy - L / 2, cx, cy + L / 2);
    TextInt(dc, cx + L / 2 - 2 * cw, cy + 5, "%d rad/s", scale);
    TextInt(dc, cx - 2 * cw - L / 2, cy + 5, "%d rad/s", -scale);
    TextInt(dc, cx - 5 * cw, cy - L / 2, "%d rad/s", scale);
    TextInt(dc, cx - 5 * cw, cy + L / 2, "%d rad/s", -scale);
    SelectObject(dc, LT.VerticalArial14);
    TextOutA(dc, cx + cw / 2, cy - L / 16, "Imaginary H(s)", 14);
    SelectObject(dc, TimesFont(16));
    TextOutA(dc, cx + L / 16, cy + 2, "Real H(s)", 9);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, PoleZeroCanvas, ps);

    // Then directly on the window: the scale label and the read-outs.
    HDC w = GetDC(hwnd);
    const int th = PzTh;
    SelectObject(w, TimesFont(16));
    TextOutA(w, 0, 10 * PzH / 12, "Scale", 5);
    SelectObject(w, TimesFont(14));
    for (int i = 0; i < poleCount; ++i) {
        char text[64];
        const int n = snprintf(text, sizeof text, "P%d=%7.2f+j%7.2f", i, poles[i].re, poles[i].im);
        // The rows start at 2 pixels, one and a half text heights and three text heights: 2, 24
        // and 48 for a height of 16.
        TextOutA(w, 2, i == 0 ? 2 : i == 1 ? 3 * th / 2 : 3 * th, text, n);
    }
    for (int i = 0; i < zeroCount; ++i) {
        char text[64];
        const int n = snprintf(text, sizeof text, "Z%d=%7.2f+j%7.2f", i, PidZeros[i].re, PidZeros[i].im);
        TextOutA(w, 18 * cw, i == 0 ? 2 : 3 * th / 2, text, n);
    }
    ReleaseDC(hwnd, w);
}

LRESULT CALLBACK MdiPoleZeroPlotsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, PoleZeroCanvas);
        MeasureWindowText(hwnd, &PzCw, &PzTh);
        ScaleBar = CreateControl(hwnd, "SCROLLBAR", "Scale", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                                 IdScaleBar, Instance);
        ScrollBarSetup(ScaleBar, ScaleRec, 0, 10, ScalePosition);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PoleZeroGeometry(hwnd);
        return 0;
    case WM_PAINT:
        PoleZeroPaint(hwnd);
        return 0;
    case WM_VSCROLL:
        if (ScrollBarIdOf(lParam) == IdScaleBar) {
            ScalePosition = ScrollStep(ScaleBar, ScaleRec, ScalePosition, wParam);
            RelayoutChild(1);
        }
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

// ------------------------------------------------------------------ 3.Bode Plots
static ScreenCanvas BodeCanvas;
static int BW, BH, BX0, BP, BB, BYg, BYp, BTh, BCw;
static int BodeMouseX = -1, BodeIndex = -1;

// Stacks two plots with the same horizontal extent. At a client height of 600 each is 200 high,
// centred on 150 and 420, so gain spans 50 to 250 and phase 320 to 520.
static void BodeGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    BW = rc.right;
    BH = rc.bottom;
    BX0 = BW / 16;
    BP = 17 * BW / 20;
    BB = BH / 3;
    BYg = 5 * BH / 20;
    BYp = 14 * BH / 20;
}

static void BodePaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, BodeCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, TimesFont(BW > 599 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, LT.BlackRamp[2]);
    SetTextColor(dc, 0x000000);
    const int x0 = BX0, P = BP, B = BB, yg = BYg, yp = BYp, th = BTh, cw = BCw, W = BW, H = BH;

    PlotLine(dc, x0, yg, x0 + P, yg);
    PlotLine(dc, x0, yg - B / 2, x0, yg + B / 2);
    TextInt(dc, x0 - 5 * cw, yg - B / 2, "+%d dB", 20);
    TextInt(dc, x0 - 5 * cw, yg + B / 2 - th / 2, "-%d dB", 20);
    TextOutA(dc, x0 - 2 * cw, yg - th / 2, "0", 1);
    TextOutA(dc, 5, yg - B / 4, "Gain", 4);

    PlotLine(dc, x0, yp - B / 2, x0, yp + B / 2);
    MoveToEx(dc, x0, yp, nullptr);
    LineTo(dc, x0 + P, yp);
    LineTo(dc, x0 + P, yp + 5);
    TextOutA(dc, x0 - 4 * cw, yp - B / 2, "+180 ", 5);
    TextOutA(dc, x0 - 2 * cw, yp - th / 2, "0", 1);
    TextOutA(dc, x0 - 4 * cw, yp + B / 2 - th / 2, "-180 ", 5);
    TextOutA(dc, 5, yp - B / 4, "Phase", 5);

    // Five ticks one decade apart: 0.01 Hz at i = 0, 1 Hz at i = 2 and 100 Hz at i = 4. The labels
    // are seven characters long, which fits text with its terminator.
    for (int i = 0; i <= 4; ++i) {
        const int x = x0 + i * P / 4;
        const double f = std::pow(10.0, i - 2);
        const char* format = f < 1 ? "%4.2f Hz" : f < 10 ? "%4.1f Hz" : "%4.0f Hz";
        for (int axis : {yg, yp}) {
            PlotLine(dc, x, axis, x, axis + 5);
            char text[9];
            snprintf(text, sizeof text, format, f);
            TextOutA(dc, x + 2, axis + 5, text, static_cast<int>(strlen(text)));
        }
    }

    const double* gain = FeedbackOn ? ClosedLoopGainDb : PlantGainDb;
    const double* phase = FeedbackOn ? ClosedLoopPhase : PlantPhase;
    // One static buffer serves both curves, so the first Polyline must run before the second loop
    // refills it.
    static POINT pts[ResponsePoints];
    // The full height B stands for 40 dB, so +20 dB reaches the top label; with B at 200, -10 dB
    // lies 50 pixels under the zero line.
    for (int j = 0; j < ResponsePoints; ++j)
        pts[j] = {x0 + j * P / ResponsePoints, yg - PixelFromDouble(gain[j] / 40 * B)};
    SelectObject(dc, LT.BlueRamp[2]);
    Polyline(dc, pts, ResponsePoints);
    // Phase is held in radians: pi maps to half of B, matching the 180 degree labels.
    for (int j = 0; j < ResponsePoints; ++j)
        pts[j] = {x0 + j * P / ResponsePoints, yp - PixelFromDouble(phase[j] / 3.141592653 * B * 0.5)};
    SelectObject(dc, LT.BlueRamp[1]);
    Polyline(dc, pts, ResponsePoints);

    if (Paused && BodeMouseX >= 0) {
        const int x = BodeMouseX, v = BodeIndex;
        SelectObject(dc, LT.Red1);
        SetTextColor(dc, 0x0000FF);
        PlotLine(dc, x, 0, x, H);
        // The bounds drop cursor positions off the plot: integer division can truncate to 0 just
        // left of the axis, and the right end gives 512. Index 256 reads 10 to the power 0, or 1
        // Hz.
        if (v >= 1 && v <= 511) {
            Text(dc, x - 2 * th, H - 5 * th / 4, "%6.3f Hz", std::pow(10.0, v * (1.0 / 512) * 4 - 2));
            SetTextColor(dc, 0xFF0000);
            SelectObject(dc, LT.VerticalArial14);
            Text(dc, W - th, yg, "%5.3f dB", gain[v]);
            Text(dc, W - th, yp + B / 2, "%5.3f degrees", phase[v] * 180 / 3.141592653);
        }
        SelectObject(dc, LT.Black);
        SetTextColor(dc, 0x000000);
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, BodeCanvas, ps);
}

LRESULT CALLBACK MdiBodePlotsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, BodeCanvas);
        MeasureWindowText(hwnd, &BCw, &BTh);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        BodeGeometry(hwnd);
        return 0;
    case WM_PAINT:
        BodePaint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        // A plot without width keeps its last cursor.
        if (BP > 0) {
            // Recorded even while the loop runs, so once it is paused a repaint shows the cursor
            // at the last mouse position. With BX0 at 40 and BP at 1024, x = 552 gives index 256.
            BodeMouseX = GET_X_LPARAM(lParam);
            BodeIndex = (BodeMouseX - BX0) * 512 / BP;
            InvalidateSelf(hwnd);
        }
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

// ------------------------------------------------------------------ 4.Oscilloscope
static ScreenCanvas ScopeCanvas;
static int SW, SH, SX0, SP, SQ, SYc, SYtop, STh, SCw;
static int ScopeMouseX = -1, ScopeOffset = -1;

// A client height of 480 gives a grid of 400 pixels from y = 40 to 440, centred on 240, where the
// signal is zero.
static void ScopeGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    SW = rc.right;
    SH = rc.bottom;
    SX0 = 2 * SW / 24;
    SP = 20 * SW / 24;
    SQ = 20 * SH / 24;
    SYc = SH / 2;
    SYtop = SH / 2 - 20 * SH / 48;
}

static void ScopePaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, ScopeCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, TimesFont(SW > 599 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, LT.Grey1);
    const int x0 = SX0, P = SP, Q = SQ, yc = SYc, ytop = SYtop, th = STh, W = SW, H = SH;
    const int N = SweepLength;

    for (int k = 0; k <= 8; ++k)
        PlotLine(dc, x0, ytop + k * Q / 8, x0 + P, ytop + k * Q / 8);
    SelectObject(dc, LT.BlackRamp[4]);
    PlotLine(dc, x0, ytop + Q / 2, x0 + P, ytop + Q / 2);
    SelectObject(dc, LT.Grey1);
    for (int k = 0; k <= 10; ++k)
        PlotLine(dc, x0 + k * P / 10, ytop, x0 + k * P / 10, ytop + Q);

    SetTextColor(dc, 0x888888);
    // The time base is 1024 samples per second and the sweep spans ten divisions: 512 samples give
    // 50 ms/div.
    Text(dc, P / 2, H - 2 * th, "%5.0f ms/div", N * 1000.0 / 1024 / 10);
    // The traces are drawn at one signal unit per two divisions.
    Text(dc, P / 3, H - 2 * th, "%5.2fV/div", 0.5);
    SetTextColor(dc, 0x33AA11);
    TextOutA(dc, x0 / 2, yc - 3 * Q / 8, "x(t)", 4);
    SetTextColor(dc, 0xFF0000);
    TextOutA(dc, x0 / 2, yc - 2 * Q / 8, "y(t)", 4);

    static POINT pts[TraceLength];
    const int64_t n = LoopSampleCounter;
    // Point i is sample n + i of the ring at x0 + i * P / N: the ring index
    // and x are stepped, not divided out, for each of the thousands of points.
    auto trace = [&](const double* ring, int count) {
        // The counter is reduced to a ring index once and wrapped by comparison afterwards. The
        // walk begins at the slot the input writes next, so the newest input sample comes last, at
        // the right edge.
        int64_t k = Mod(n, N);
        int xq = 0, xr = 0;  // i * P / N and its remainder
        for (int i = 0; i < count; ++i) {
            // A value of 1 rises by a quarter of Q: 100 pixels, or two divisions of 50, when Q is
            // 400.
            pts[i] = {x0 + xq, yc - PixelFromDouble((Q / 2) * ring[k] * 0.5)};
            if (++k == N)
                k = 0;
            // Carries the remainder instead of dividing. With P at 1000 and N at 512, point 1 gets
            // 1 with remainder 488, and point 2 gets 3 with remainder 464, equal to 2 * 1000 /
            // 512.
            for (xr += P; xr >= N; xr -= N)
                ++xq;
        }
    };
    trace(InputTrace, N);
    SelectObject(dc, LT.GreenRamp[2]);
    Polyline(dc, pts, N);
    // The output runs one tick of eight samples behind the input, so the last eight slots do not
    // yet hold this sweep's output and are left out.
    trace(OutputTrace, N - 8);
    SelectObject(dc, LT.BlueRamp[4]);
    Polyline(dc, pts, N - 8);

    if (Paused && ScopeMouseX >= 0) {
        const int x = ScopeMouseX, e = ScopeOffset;
        SelectObject(dc, LT.Red1);
        SetTextColor(dc, 0x0000FF);
        PlotLine(dc, x, 0, x, H);
        // Uses the mapping of the traces: offset e reads ring slot e + n, so the numbers belong to
        // the points under the cursor. Offset 256 is shown as 0.250 s from the left edge.
        if (e > 0 && e < N) {
            Text(dc, x - 2 * th, H - 5 * th / 4, "%5.3f s", e / 1024.0);
            SelectObject(dc, LT.VerticalArial14);
            SetTextColor(dc, 0x33AA11);
            Text(dc, W - th, yc - Q / 4, "%5.3f", InputTrace[Mod(e + n, N)]);
            SetTextColor(dc, 0xFF0000);
            Text(dc, W - th, yc + Q / 2, "%5.3f", OutputTrace[Mod(e + n, N)]);
        }
        SelectObject(dc, LT.Black);
    }
    SetTextColor(dc, 0x000000);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, ScopeCanvas, ps);
}

LRESULT CALLBACK MdiOscilloscopeChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, ScopeCanvas);
        MeasureWindowText(hwnd, &SCw, &STh);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, ScopeCanvas);
        ScopeGeometry(hwnd);
        return 0;
    case WM_PAINT:
        ScopePaint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        // Unlike the Bode cursor, this one moves only while paused. The product below is formed in
        // 64 bits so that mouse offset times sweep length cannot overflow an int.
        if (Paused && SP > 0) {
            ScopeMouseX = GET_X_LPARAM(lParam);
            ScopeOffset = static_cast<int>(static_cast<int64_t>(ScopeMouseX - SX0) * SweepLength / SP);
            InvalidateSelf(hwnd);
        }
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(ScopeCanvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
