// "3.Waveform Plots": EA, EB and the amplifier output V(t) from the rings.
#include "noiserec.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the three sample rings as traces, one band each, and owns the vertical gain bar. Size and
// move messages rebuild the canvas and store the geometry that PlotPaint later uses, so painting
// relies on a WM_SIZE having come first. Moving the gain bar changes GainIndex, which the model
// applies to new samples, and VScale, which sets the labels here.
static ScreenCanvas Canvas;
static HWND GainBar;
static ScrollBarRecord GainRec;

// Geometry of the last WM_SIZE / WM_MOVE.
static int PlotW, PlotH, BandH, RowUnit, X0, AxisL;
static int ZeroLine[3];

static void PlotGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    PlotW = rc.right - rc.left;
    PlotH = rc.bottom - rc.top;
    BandH = PlotH / 5;
    RowUnit = PlotH / 48;
    // A height of 640 gives BandH = 128 and zero lines at 138, 330 and 522. Each axis reaches 64
    // pixels either way, leaving a gap of 64 between bands.
    ZeroLine[0] = 3 * PlotH / 10 + PlotH / 64 - BandH / 2;
    ZeroLine[1] = 6 * PlotH / 10 + PlotH / 64 - BandH / 2;
    ZeroLine[2] = 9 * PlotH / 10 + PlotH / 64 - BandH / 2;
    X0 = 4 * PlotW / 32;
    AxisL = 15 * PlotW / 20;
    // Half a band high and starting a quarter band above the line, the bar is centred on the V(t)
    // trace.
    MoveWindow(GainBar, 1, ZeroLine[2] - BandH / 4, RowUnit, BandH / 2, TRUE);
}

static void Text(HDC dc, int x, int y, const char* s, int count)
{
    TextOutA(dc, x, y, s, count);
}

static void PlotPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, PlotW > 399 ? 16 : 14));

    static const char* const names[3] = {"EA", "EB", "V(t)"};
    const double scales[3] = {EaScale, EbScale, VScale};
    const double* rings[3] = {EaRing, EbRing, VRing};
    const int r = RowUnit;
    const int hb = BandH;
    for (int c = 0; c < 3; ++c) {
        const int y = ZeroLine[c];
        const double s = scales[c];
        MoveToEx(dc, X0, y - hb / 2, nullptr);
        LineTo(dc, X0, y + hb / 2);
        MoveToEx(dc, X0, y, nullptr);
        LineTo(dc, X0 + AxisL, y);

        char buf[64];
        // The scale affects only the labels, because VRing already contains the display gain: at
        // gain 10 the top of the axis reads 0.1. It must not be zero. Gains of 1, 2, 5 and 10 all
        // print as four characters, matching the count passed on.
        snprintf(buf, sizeof buf, "%4.1f", 1.0 / s);
        Text(dc, X0 - 2 * r, y - hb / 2, buf, 4);
        snprintf(buf, sizeof buf, "%4.1f", -1.0 / s);
        Text(dc, X0 - 2 * r, y + hb / 2, buf, 4);
        Text(dc, X0 - r, y - 2, "0", 1);
        snprintf(buf, sizeof buf, "%3.1f s", 0.5);
        Text(dc, X0 + AxisL, y + 2, buf, static_cast<int>(strlen(buf)));
        Text(dc, X0 - 2 * r, y - 3 * r / 2, names[c], static_cast<int>(strlen(names[c])));

        POINT pts[RingLength];
        for (int i = 0; i < RingLength; ++i) {
            // The start slot follows the model's own index formula, and the loop goes once round
            // the ring from there. At TickCount 70 it starts at 280 mod 256 = 24 and wraps to slot
            // 0 at i = 232.
            const double v = rings[c][Mod(TickCount * SamplesPerTick + i, RingLength)];
            pts[i].x = X0 + i * AxisL / RingLength;
            // Screen y grows downwards, hence the subtraction; a stored value of 1 reaches the top
            // of the axis.
            pts[i].y = y - PixelFromDouble(v * hb * 0.5);
        }
        Polyline(dc, pts, RingLength);
    }

    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}

LRESULT CALLBACK MdiWaveformPlotsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);
        GainBar = CreateControl(hwnd, "SCROLLBAR", "Gain", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                                IdGainBar, Instance);
        ScrollBarSetup(GainBar, GainRec, 0, GainCount - 1, GainIndex);
        // VScale must follow GainIndex here and in the scroll handler, or the labels would
        // disagree with the gain.
        VScale = DisplayGain[GainIndex];
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);
        PlotGeometry(hwnd);
        return 0;
    case WM_PAINT:
        PlotPaint(hwnd);
        return 0;
    case WM_VSCROLL:
        if (ScrollBarIdOf(lParam) == IdGainBar) {
            GainIndex = ScrollStep(GainBar, GainRec, GainIndex, wParam);
            VScale = DisplayGain[GainIndex];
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
