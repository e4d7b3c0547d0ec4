// "3.Voltage Clamp Control Signals" and "4.Calculated Average Signals" (the
// last sweep of the membrane signals, with a shared time cursor while
// paused) and "6.Patch Clamp (channel) Signals" (the patch current, its
// averaged spectrum and the Lorentzian curve).
#include "spikegate.h"

#include <windowsx.h>

#include <stdio.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the last sweep's membrane and patch traces and the patch spectrum in three MDI child
// windows. Horizontal positions are computed when a window is created, sized or moved, while the
// tick writes the vertical ones into shared point arrays, so most painting hands finished arrays
// to GDI. The fitted curve is the exception: each paint of window 6 recomputes it from the latest
// spectrum. Windows 3 and 4 share one procedure, told apart by an index 0 or 1, and a mouse move
// in either moves both cursors. The canvas must exist before its text height is measured.
double FitCurveDb[ShownBins];
POINT FitCurve[ShownBins];
// Depends on the plot width alone, so PatchLayout fills it and the paint pairs it with the tick's
// SpectrumPointsY.
int SpectrumPointsX[ShownBins];
// Client x of each window's cursor, index 0 for window 3 and 1 for window 4; they differ when the
// plots have different widths.
int CursorX[2];
// Pixels from the time axis to the mouse in the window it last moved in; negative when the mouse
// is left of the axis.
int CursorOffset;

namespace {

// The text height of the canvas's own font, before any font is selected.
int CanvasTextHeight(const ScreenCanvas& canvas)
{
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    return tm.tmHeight;
}

// x0 + trunc(k·width/n) for k = 0 .. n - 1.
void SpreadX(POINT* points, int n, int x0, int width)
{
    // The last point stops just short of the right edge: with n = 16000 and width 480, k = 15999
    // gives x0 + 479.
    for (int k = 0; k < n; ++k)
        points[k].x = x0 + static_cast<int>(static_cast<int64_t>(k) * width / n);
}

// ------------------------------------------------------------------ windows 3 and 4
struct ClampWindow {
    ScreenCanvas canvas;
    // Text height measured once at creation; label positions are multiples of it, whichever label
    // font is selected later.
    int th = 0;
};
ClampWindow ClampWindows[2];

// Row w lists the traces whose x values window w sets; -1 pads the shorter row and is skipped by
// ClampLayout. No trace is in both rows, so resizing one window leaves the other's points alone.
const int OwnedTraces[2][4] = {{TraceVm, TraceVc, TraceIs, -1}, {TraceINa, TraceIK, TraceGNa, TraceGK}};

// Places two plots one above the other, centred on baselines at a quarter and three quarters of
// the height. A client area of 640 × 480 gives plotWidth 480, plotHeight 160, x0 80 and baselines
// 120 and 360, so the plots span 40 to 200 and 280 to 440.
void ClampLayout(HWND hwnd, int w)
{
    ClampPlotGeometry& g = ClampPlots[w];
    ClientSizeOf(hwnd, g.W, g.H);
    g.plotWidth = 3 * g.W / 4;
    g.plotHeight = g.H / 3;
    g.x0 = (3 * g.W / 4) / 6;
    g.y1 = g.H / 4;
    g.y2 = 3 * g.H / 4;
    // The x values must be renewed with the geometry, or the traces would keep the old width under
    // the new axes.
    for (int t : OwnedTraces[w])
        if (t >= 0)
            SpreadX(SweepPoints[t], SweepSamples, g.x0, g.plotWidth);
}

// One plot's axes about the baseline y: vertical axis, baseline, four time
// ticks and five value ticks.
void ClampAxes(HDC dc, const ClampPlotGeometry& g, int y)
{
    const int pw = g.plotWidth, ph = g.plotHeight, x0 = g.x0;
    PlotLine(dc, x0, y - ph / 2, x0, y + ph / 2);
    PlotLine(dc, x0, y, x0 + pw, y);
    // Multiplying before dividing puts the last tick exactly on the right end: pw = 500 gives
    // offsets 0, 166, 333 and 500.
    for (int a = 0; a <= 3; ++a)
        PlotLine(dc, x0 + a * pw / 3, y + 5, x0 + a * pw / 3, y);
    for (int c = 0; c <= 4; ++c)
        PlotLine(dc, x0 - 5, y + ph / 2 - c * ph / 4, x0, y + ph / 2 - c * ph / 4);
}

// Returns the text colour to black afterwards, so plain PlotText labels that follow need not set
// it. COLORREF holds blue in the high byte and red in the low one: 0xFF0000 is blue and 0x0070DD
// orange.
void ColourText(HDC dc, COLORREF colour, int x, int y, const char* s)
{
    SetTextColor(dc, colour);
    PlotText(dc, x, y, s);
    SetTextColor(dc, 0x000000);
}

// Draws axes and labels first, then the traces over them, then the cursor on top while paused. The
// branch on w picks labels and traces; the geometry and cursor code serve both windows.
void ClampPaint(HWND hwnd, int w)
{
    ClampWindow& win = ClampWindows[w];
    const ClampPlotGeometry& g = ClampPlots[w];
    const int pw = g.plotWidth, ph = g.plotHeight, x0 = g.x0, y1 = g.y1, y2 = g.y2, th = win.th;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, win.canvas, ps);
    // The first pen and font replaced are kept for the end; later selections in this paint need
    // not save theirs.
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, g.W > 599 ? (w == 0 ? 16 : 14) : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen);
    SetTextColor(dc, 0x000000);

    ClampAxes(dc, g, y1);
    char buf[64];
    if (w == 0) {
        PlotText(dc, x0 - th, y1 - ph / 2 - th, "+100mV");
        PlotText(dc, x0 - th, y1 + ph / 2 + 1, "-100mV");
        ColourText(dc, 0x0070DD, x0 - 2 * th, y1 - th, "Vc");
        ColourText(dc, 0xFF0000, x0 - 2 * th, y1 + th, "Vm");
        snprintf(buf, sizeof buf, "time (%3.0fms) ->", SweepTime);
        PlotText(dc, x0 + 5 * pw / 6, (y1 + y2) / 2, buf);
        ClampAxes(dc, g, y2);
        PlotText(dc, x0 - th, y2 - ph / 2 - th, "+1mA/sq.cm");
        PlotText(dc, x0 - th, y2 + ph / 2 + 1, "-1mA/sq.cm");
        ColourText(dc, 0x444444, x0 - th, y2, "Is");
        SelectObject(dc, OrangePen);
        Polyline(dc, SweepPoints[TraceVc], SweepSamples);
        SelectObject(dc, BluePen);
        Polyline(dc, SweepPoints[TraceVm], SweepSamples);
        SelectObject(dc, GreyPen);
        Polyline(dc, SweepPoints[TraceIs], SweepSamples);
    } else {
        ColourText(dc, 0x00FF00, x0 - 2 * th, y1 - th, "I_Na");
        ColourText(dc, 0xFF0000, x0 - 2 * th, y1 + th, "I_K");
        snprintf(buf, sizeof buf, "time (%3.0fms) ->", SweepTime);
        PlotText(dc, x0 + 5 * pw / 6, (y1 + y2) / 2, buf);
        ClampAxes(dc, g, y2);
        ColourText(dc, 0x00FF00, x0 - 2 * th, y2 - th, "g_Na");
        ColourText(dc, 0xFF0000, x0 - 2 * th, y2 + th, "g_K");
        PlotText(dc, x0 - 2 * th, y2 + 3 * th, "(mS)");
        SelectObject(dc, Tools.GreenPen);
        Polyline(dc, SweepPoints[TraceINa], SweepSamples);
        Polyline(dc, SweepPoints[TraceGNa], SweepSamples);
        SelectObject(dc, BluePen);
        Polyline(dc, SweepPoints[TraceIK], SweepSamples);
        Polyline(dc, SweepPoints[TraceGK], SweepSamples);
    }

    if (Paused) {
        SelectObject(dc, RedPen);
        SetTextColor(dc, 0x0000FF);
        PlotLine(dc, CursorX[w], 0, CursorX[w], g.H - th);
        if (pw > 0) {
            // TimeStep · SweepSamples is the sweep time, so this is the offset's share of the plot
            // width in ms: 240 of 480 pixels in a 200 ms sweep reads 100ms. TimeStep makes the
            // product a double before the division, so fractions of a millisecond are not cut off
            // early.
            snprintf(buf, sizeof buf, "%3.0fms", CursorOffset * TimeStep * SweepSamples / pw);
            PlotText(dc, CursorX[w], g.H - th, buf);
        }
        SelectObject(dc, Tools.BlackPen);
        SetTextColor(dc, 0x000000);
    }
    // The canvas's own pen and font go back before the paint ends, so the next paint starts from
    // the same selections.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, win.canvas, ps);
}

// Both cursors to one time: the other window's x follows the ratio of the
// plot widths. Without a plot width here nothing changes.
void ClampMouseMove(int w, LPARAM lParam)
{
    const int o = 1 - w;
    const int wt = ClampPlots[w].plotWidth, wo = ClampPlots[o].plotWidth;
    if (wt <= 0)
        return;
    const int x = GET_X_LPARAM(lParam);
    CursorX[w] = x;
    // Scaling the whole x also carries the left margin over, because x0 is a sixth of the plot
    // width in both windows. With widths 480 and 240, x = 320 becomes 160. The 64-bit product
    // cannot overflow.
    CursorX[o] = static_cast<int>(static_cast<int64_t>(x) * wo / wt);
    CursorOffset = x - ClampPlots[w].x0;
    // Both windows are repainted whichever one the mouse is in; FALSE leaves out the background
    // erase.
    for (int child : {ChildClampSignals, ChildAverageSignals})
        if (HWND h = ChildWindow(child))
            InvalidateRect(h, nullptr, FALSE);
}

// Shared procedure of windows 3 and 4; w selects the canvas, geometry, traces and cursor.
LRESULT ClampProc(int w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, ClampWindows[w].canvas);
        // Needs the canvas DC made on the line before.
        ClampWindows[w].th = CanvasTextHeight(ClampWindows[w].canvas);
        ClampLayout(hwnd, w);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        ClampLayout(hwnd, w);
        if (w == 0)
            return 0;
        break;
    case WM_PAINT:
        ClampPaint(hwnd, w);
        return 0;
    case WM_MOUSEMOVE:
        ClampMouseMove(w, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        if (w == 0)
            ReleaseScreenCanvas(ClampWindows[w].canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ window 6
ScreenCanvas PatchCanvas;
int PatchTh;

// Stacks the patch current above the spectrum. For H = 480, hp is 120 and yP 150, so the current
// rises from 150 to 30; yS is 210 and hs 240, so decibels fall from 210 to 450.
void PatchLayout(HWND hwnd)
{
    PatchPlotGeometry& g = PatchPlot;
    ClientSizeOf(hwnd, g.W, g.H);
    g.plotWidth = 3 * g.W / 4;
    g.x0 = g.plotWidth / 6;
    g.hp = g.H / 4;
    g.yP = g.H / 4 + g.H / 16;
    g.hs = g.H / 2;
    g.yS = g.H / 2 - g.H / 16;
    SpreadX(PatchPoints, SweepSamples, g.x0, g.plotWidth);
    SpreadX(FitCurve, ShownBins, g.x0, g.plotWidth);
    // Bin 0 has no logarithm, so it is pinned to the axis; bin 1 lands there too, as log 1 is 0.
    // On a 480-pixel plot bin 8 lies at 160, since 512 is 8 cubed.
    SpectrumPointsX[0] = g.x0;
    for (int j = 1; j < ShownBins; ++j)
        SpectrumPointsX[j] = g.x0 + PixelFromDouble(std::log(j) / std::log(512.0) * g.plotWidth);
}

// The Lorentzian through the mean of bins 1 to 4 of the latest spectrum,
// over the three decades from BottomFrequency.
void ComputeFitCurve(const PatchPlotGeometry& g)
{
    const double fc = FitCornerFrequency;
    // Bin 0 holds the constant part of the current and is left out of the level.
    const double g0 = (PatchSpectrum[1] + PatchSpectrum[2] + PatchSpectrum[3] + PatchSpectrum[4]) / 4;
    SpreadX(FitCurve, ShownBins, g.x0, g.plotWidth);
    for (int i = 0; i < ShownBins; ++i) {
        // i = 0 gives BottomFrequency itself and i = 511 about 987 times it, for example 2.5 Hz to
        // about 2466 Hz.
        const double f = std::pow(10.0, 3.0 * i / 512.0) * BottomFrequency;
        // The root makes this an amplitude curve: 3 dB down at fc and about 20 dB per decade above
        // it. With no patch current g0 is 0 and the level is minus infinity, which DecibelY puts
        // on the bottom line.
        FitCurveDb[i] = 20.0 * (std::log(g0 / std::sqrt(1.0 + f * f / (fc * fc))) / std::log(10.0));
        FitCurve[i].y = DecibelY(FitCurveDb[i], g.yS, g.hs);
    }
}

void PatchPaint(HWND hwnd)
{
    const PatchPlotGeometry& g = PatchPlot;
    const int pw = g.plotWidth, x0 = g.x0, hp = g.hp, yP = g.yP, hs = g.hs, yS = g.yS, th = PatchTh;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, PatchCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, g.W > 599 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen);
    SetTextColor(dc, 0x000000);
    char buf[64];

    PlotLine(dc, x0, yP - hp, x0, yP + 2);
    PlotLine(dc, x0 - 2, yP, x0 + pw, yP);
    snprintf(buf, sizeof buf, "time (%3.0fms) ->", SweepTime);
    PlotText(dc, x0 + 5 * pw / 6, yP + th, buf);
    PlotLine(dc, x0, yS - 5, x0, yS + hs);
    PlotLine(dc, x0 - 5, yS, x0 + pw, yS);
    for (int b = 0; b <= 3; ++b)
        PlotLine(dc, x0 + b * pw / 3, yP, x0 + b * pw / 3, yP + 5);
    for (int c = 0; c <= 3; ++c)
        PlotLine(dc, x0 + c * pw / 3, yS, x0 + c * pw / 3, yS - 5);
    for (int d = 0; d <= 3; ++d)
        PlotLine(dc, x0 - 5, yS + d * hs / 3, x0, yS + d * hs / 3);
    for (int e = 0; e <= 4; ++e)
        PlotLine(dc, x0 - 5, yP - e * hp / 4, x0, yP - e * hp / 4);
    snprintf(buf, sizeof buf, "%5.1f", BottomFrequency);
    PlotText(dc, x0, yS - 15, buf);
    snprintf(buf, sizeof buf, "%5.0f", TopFrequency);
    PlotText(dc, x0 + pw, yS - 15, buf);

    SelectObject(dc, Tools.VerticalFonts[VerticalTimes12]);
    PlotText(dc, x0 - th, yP - hp / 6, "I_patch (uA)");
    PlotText(dc, x0 - th, yS + hs / 2, "Magn. (dB)");
    SelectObject(dc, LabelFont(FaceTimes, 12));
    PlotText(dc, x0 - th, yS + hs + 2, "-60 dB");
    PlotText(dc, x0 + pw, yS, "Freq (Hz)");

    Polyline(dc, PatchPoints, SweepSamples);

    // Must come before the curve and its G(0) label are drawn, since both read what it writes.
    ComputeFitCurve(g);
    SelectObject(dc, OrangePen);
    Polyline(dc, FitCurve, ShownBins);
    if (Paused) {
        snprintf(buf, sizeof buf, "G(0)=%4.1fdB", FitCurveDb[0]);
        ColourText(dc, 0x0070DD, x0 + 2, FitCurve[0].y - th, buf);
    }

    SelectObject(dc, BluePen);
    for (int j = 2; j < ShownBins; ++j) {
        const int x = SpectrumPointsX[j], y = SpectrumPointsY[j];
        // Rectangle leaves out its right and bottom edges, so each bin is a mark of 2 × 2 pixels.
        Rectangle(dc, x - 1, y - 1, x + 1, y + 1);
    }
    SelectObject(dc, Tools.BlackPen);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, PatchCanvas, ps);
}

}  // namespace

// A window procedure has no parameter for the index, so each window class gets its own entry that
// supplies it.
LRESULT CALLBACK MdiVoltageClampSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ClampProc(0, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiCalculatedAverageSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ClampProc(1, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiPatchClampSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, PatchCanvas);
        // Measured on the fresh canvas, before a label font is selected into it.
        PatchTh = CanvasTextHeight(PatchCanvas);
        PatchLayout(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PatchLayout(hwnd);
        return 0;
    case WM_PAINT:
        PatchPaint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
