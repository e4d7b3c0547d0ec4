// "1.Time Signal" (the two seconds of the ring) and "2.Short-Time Fourier
// Transform" (the averaged power spectrum with its zoom and gain bars).
#include "spectromap.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Paints two MDI child windows from the model's globals: the signal ring as a curve over time, and
// the averaged spectrum as a curve over frequency. Both window procedures take the same path:
// creation builds the canvas and measures, a size or move message measures again and lets Layout
// turn the result into pixel geometry, and painting only reads that geometry. The spectrum window
// also owns two scroll bars, whose positions become FrequencyZoom and SpectrumScale, the values
// shared by its curve and its axis labels.
int FrequencyZoom;
double SpectrumScale;

// Both buffers must hold at least size characters, since the one size bounds both writes.
// FrequencyZoom must not be 0, because it divides an integer.
void FormatSpectrumLabels(char* frequency, char* power, size_t size)
{
    snprintf(frequency, size, "%d Hz", 128 / FrequencyZoom);
    // Gain position 3 has scale 8 and prints 0.12500; position 4 has scale 4 and prints 0.25, from
    // where two decimals are exact.
    snprintf(power, size, GainPosition < 4 ? "%6.5f" : "%5.2f", 1 / SpectrumScale);
}

namespace {

struct Plot {
    ScreenCanvas canvas;
    int cw = 0, ch = 0;
    int W = 0, H = 0;
};

void Measure(HWND hwnd, Plot& p)
{
    MeasureWindowText(hwnd, &p.cw, &p.ch);
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.W = rc.right - rc.left;
    p.H = rc.bottom - rc.top;
}

// The child record, the font and client measures and the canvas, which
// lives from creation to destruction.
void CreatePlot(HWND hwnd, Plot& p)
{
    ChildRecordCreate(hwnd);
    Measure(hwnd, p);
    MakeScreenCanvas(hwnd, p.canvas);
}

// Refreshes the measures only, so the caller must run its Layout afterwards.
void ResizePlot(HWND hwnd, Plot& p)
{
    ChildRecordUpdate(hwnd);
    Measure(hwnd, p);
}

void DestroyPlot(HWND hwnd, Plot& p)
{
    ReleaseScreenCanvas(p.canvas);
    ChildRecordFree(hwnd);
}

// ------------------------------------------------------------------ 1.Time Signal
namespace timesignal {
Plot P;
int Pw, A, X0, Y0;
int X[RingLength];

void Layout()
{
    Pw = 17 * P.W / 20;
    A = 3 * P.H / 5;
    X0 = P.W / 12;
    Y0 = P.H / 2;
    // Multiplying before dividing spreads the rounding: with Pw = 850 the last sample lands at
    // 848, while a whole-number step of 850 / 512 = 1 would end at 511.
    for (int i = 0; i < RingLength; ++i)
        X[i] = X0 + Pw * i / RingLength;
}

void Paint(HWND hwnd)
{
    const int c = P.cw, t = P.ch;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, P.W >= 600 ? 14 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y0, X0 + Pw, Y0);
    PlotLine(dc, X0, Y0 - A / 2, X0, Y0 + A / 2);
    char buf[64];
    snprintf(buf, sizeof buf, "%5.1f s", 2.0);
    PlotText(dc, X0 + Pw - 2 * c, Y0 + 5, buf);
    PlotText(dc, X0 - 2 * c, Y0 - A / 2 - t, "+1 ");
    PlotText(dc, X0 - 2 * c, Y0 - t / 2, "0");
    PlotText(dc, X0 - 2 * t, Y0 - A / 4, "x(t)");

    // The oldest sample at the left: the ring position the next tick writes.
    SelectObject(dc, Tools.BlackPen);
    POINT pts[RingLength];
    for (int i = 0; i < RingLength; ++i) {
        pts[i].x = X[i];
        // Mod wraps the read position: at TickCount 3 the curve starts at entry 96 and ends at
        // entry 95. Half of A per unit puts +1 at the top of the axis, and the subtraction is
        // there because y grows downwards.
        pts[i].y = Y0 - PixelFromDouble(SignalRing[Mod(i + SamplesPerTick * TickCount, RingLength)] * A * 0.5);
    }
    Polyline(dc, pts, RingLength);
    // The shared pen and font must not stay selected, as GDI cannot delete an object that a device
    // context still holds.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}
}  // namespace timesignal

// ------------------------------------------------------------------ 2.Short-Time Fourier Transform
namespace spectrum {
Plot P;
int Pw, A, X0, Y0;
HWND ZoomBar, GainBar;
ScrollBarRecord ZoomRec, GainRec;

void Create(HWND hwnd)
{
    ZoomBar = CreateControl(hwnd, "SCROLLBAR", "FreqScale", WS_CHILD | WS_VISIBLE | SBS_HORZ, IdZoomBar, Instance);
    GainBar = CreateControl(hwnd, "SCROLLBAR", "FreqScale", WS_CHILD | WS_VISIBLE | SBS_VERT, IdGainBar, Instance);
    ScrollBarSetup(ZoomBar, ZoomRec, 0, 4, ZoomPosition);
    ScrollBarSetup(GainBar, GainRec, 0, 9, GainPosition);
    // The factors start at 0, so they are derived here before a paint can divide by them.
    FrequencyZoom = FrequencyZoomFor(ZoomPosition);
    SpectrumScale = SpectrumScaleFor(GainPosition);
}

// For a client area of 960 by 450 this gives Pw = 768, A = 270, X0 = 120 and Y0 = 337. The
// baseline sits low because power has no negative side.
void Layout()
{
    Pw = 16 * P.W / 20;
    A = 3 * P.H / 5;
    X0 = 3 * P.W / 24;
    Y0 = 3 * P.H / 4;
    // The bars' thickness follows the font height, so it is measured anew with each layout.
    const int row = 5 * P.ch / 4;
    PlaceControl(ZoomBar, P.W / 3, P.H - row, P.W / 8, row);
    PlaceControl(GainBar, 0, P.H / 4, row, P.H / 3);
}

void Paint(HWND hwnd)
{
    const int c = P.cw, t = P.ch;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, P.W >= 600 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y0, X0 + Pw, Y0);
    PlotLine(dc, X0, Y0 - A, X0, Y0);
    for (int i = 0; i <= 8; ++i)
        PlotLine(dc, X0, Y0 - i * A / 8, X0 - 5, Y0 - i * A / 8);
    SelectObject(dc, Tools.BlackPen);
    for (int i = 0; i <= 32; ++i)
        PlotLine(dc, X0 + i * Pw / 32, Y0, X0 + i * Pw / 32, Y0 + 5);
    SelectObject(dc, Tools.BlackPen2);
    // Every fourth tick is drawn again with the thicker pen; i * Pw / 8 rounds to the same pixel
    // as 4 * i * Pw / 32. At zoom 1 the thin ticks are 4 Hz apart and the thick ones 16 Hz.
    for (int i = 0; i <= 8; ++i)
        PlotLine(dc, X0 + i * Pw / 8, Y0, X0 + i * Pw / 8, Y0 + 5);

    char frequency[64], power[64];
    FormatSpectrumLabels(frequency, power, sizeof frequency);
    PlotText(dc, X0 + Pw - c, Y0 + 5, frequency);
    PlotText(dc, X0 - 2 * c, Y0 - A - t, power);
    PlotText(dc, X0 - 2 * c, Y0 - t / 2, "0");
    PlotText(dc, X0 - 2 * t, Y0 - A / 2, "X(f)");

    // (M/2)/zoom bins over 0 .. 128/zoom Hz; the line joins all but the last.
    SelectObject(dc, Tools.BlackPen);
    const int count = (PaddedLength / 2) / FrequencyZoom;
    // The upper bound keeps the loop inside pts: the longest M, 4096, at zoom 1 gives 2048 bins,
    // which just fills it.
    if (count > 1 && count <= SpectrumLength / 2) {
        static POINT pts[SpectrumLength / 2];
        for (int i = 0; i < count; ++i) {
            // With M = 1024 and zoom 2, 256 bins span 64 Hz, so bin 16 (4 Hz) lies 48 pixels along
            // a 768-pixel axis.
            pts[i].x = X0 + static_cast<int>(static_cast<int64_t>(i) * Pw / count);
            // A power of 1 / SpectrumScale reaches the full height A, matching the label at the
            // top of the axis.
            pts[i].y = Y0 - PixelFromDouble(AveragedSpectrum[i] * A * SpectrumScale);
        }
        Polyline(dc, pts, count - 1);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}

// The bars change the display values only; the plot shows them at its
// next repaint.
void Scroll(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    const int id = ScrollBarIdOf(lParam);
    if (msg == WM_HSCROLL && id == IdZoomBar) {
        // ScrollStep returns the new position, which the settings also save; the factor is derived
        // at once so that the two stay in step.
        ZoomPosition = ScrollStep(bar, ZoomRec, ZoomPosition, wParam);
        FrequencyZoom = FrequencyZoomFor(ZoomPosition);
    } else if (msg == WM_VSCROLL && id == IdGainBar) {
        GainPosition = ScrollStep(bar, GainRec, GainPosition, wParam);
        SpectrumScale = SpectrumScaleFor(GainPosition);
    }
}
}  // namespace spectrum

}  // namespace

LRESULT CALLBACK MdiStftTimeSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace timesignal;
    switch (msg) {
    case WM_CREATE:
        CreatePlot(hwnd, P);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ResizePlot(hwnd, P);
        Layout();
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        // Leaves by break, not return, so that the default MDI procedure still sees the message.
        DestroyPlot(hwnd, P);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiShortTimeFourierTransformChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace spectrum;
    switch (msg) {
    case WM_CREATE:
        CreatePlot(hwnd, P);
        // The bars are child windows, which Windows destroys along with their parent, so
        // WM_DESTROY below has only the plot to release.
        Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ResizePlot(hwnd, P);
        // Must follow ResizePlot, whose fresh measures place both the axes and the bars.
        Layout();
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Scroll(msg, wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        DestroyPlot(hwnd, P);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
