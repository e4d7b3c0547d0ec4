// "2.Time Signals" (analog, digitised and reconstructed signal over two
// seconds) and "3.Frequency Spectra" (the averaged spectrum and the
// discrete-time spectrum with its copies).
#include "gridstep.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

namespace {

// ------------------------------------------------------------------ 2.Time Signals
namespace timesignals {
// Draws the model's state in two windows, each with its own canvas and a Layout that turns the
// client size into the coordinates its Paint uses. Painting also computes: the time-signal window
// samples, quantises and filters the latest tick before it draws, and the spectra window builds
// its curves from the running average. Both read the model globals directly, so a change on the
// control panel shows at the next paint. Layout has to run on creation and after each size change,
// before Paint uses its values.
ScreenCanvas Canvas;
int c, t;                 // character width and height of the window's font
int w, h, P, A, x0;
int y[3];                 // trace centres: analog, digitised, reconstructed
int RingX[RingLength];    // x of ring point i

void Layout(HWND hwnd)
{
    MeasureWindowText(hwnd, &c, &t);
    ClientSizeOf(hwnd, w, h);
    P = 17 * w / 20;
    A = h / 4;
    x0 = w / 12;
    // The centres lie at 5/24, 12/24 and 19/24 of the height and each trace is 6/24 high, which
    // leaves gaps of 1/24. With h = 480 the traces span 40 to 160, 180 to 300 and 320 to 440.
    y[0] = h / 3 - h / 8;
    y[1] = h / 2;
    y[2] = 2 * h / 3 + h / 8;
    for (int i = 0; i < RingLength; ++i)
        RingX[i] = x0 + P * i / RingLength;
}

// Draws L level lines and N + 1 sample lines. L must be at least 2, as the spacing is A/(L - 1):
// with A = 120 and L = 4 the lines lie at offsets 0, 40, 80 and 120 from the top.
void Grid(HDC dc, int yk, HPEN pen, int L, int N)
{
    SelectObject(dc, pen);
    for (int i = 0; i < L; ++i) {
        const int yy = yk - A / 2 + A * i / (L - 1);
        PlotLine(dc, x0, yy, x0 + P, yy);
    }
    for (int i = 0; i <= N; ++i) {
        const int xx = x0 + P * i / N;
        PlotLine(dc, xx, yk - A / 2, xx, yk + A / 2);
    }
}

void Paint(HWND hwnd)
{
    // Must come before SampledValues and the streams are read below. It fills just the newest
    // SamplesPerTick slots and moves the filter history on by eight steps for each, so older slots
    // keep what earlier paints stored.
    SampleLatestTick();

    const int N = SampleCount, L = QuantLevels;
    const int64_t base = RingSamplesPerTick * TickCount;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, w < 600 ? VerticalArial10 : VerticalTimes14);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    HGDIOBJ oldBrush = SelectObject(dc, WhiteBrush);
    SetTextColor(dc, 0x000000);

    static const char* const titles[3] = {"Analog Signal", "Digitized Signal", "Reconstructed Signal"};
    for (int k = 0; k < 3; ++k)
        PlotText(dc, x0 - 2 * t, y[k] + A / 4, titles[k]);
    // The titles above needed a vertical font; the labels from here on are horizontal.
    SelectObject(dc, LabelFont(FaceArial, w < 600 ? 12 : 14));

    for (int k = 0; k < 3; ++k) {
        PlotLine(dc, x0, y[k], x0 + P, y[k]);
        PlotLine(dc, x0, y[k] - A / 2, x0, y[k] + A / 2);
    }
    Grid(dc, y[0], Tools.LightGreyPen, L, N);
    Grid(dc, y[1], LightGreenPen, L, N);
    Grid(dc, y[2], LightBluePen, L, N);

    char buf[64];
    for (int k = 0; k < 3; ++k) {
        const int bottom = y[k] + A / 2;
        snprintf(buf, sizeof buf, "%d s", 2);
        PlotText(dc, x0 + P, bottom + 5, buf);
        PlotText(dc, x0 - 2 * c, bottom - t / 2, "0");
        if (k == 1)
            snprintf(buf, sizeof buf, "%d", L - 1);
        else
            snprintf(buf, sizeof buf, "+V ");
        PlotText(dc, x0 - 2 * c, y[k] - A / 2 - t / 2, buf);
    }

    SelectObject(dc, Tools.BlackPen);
    static POINT pts[8 * MaxSampleCount > RingLength ? 8 * MaxSampleCount : RingLength];
    // SampleLatestTick takes base - 64 as the start of the newest tick, so base itself, modulo the
    // ring, is the oldest sample and belongs at the left edge. At TickCount 20, base is 1280 and
    // the trace starts at ring index 256.
    for (int i = 0; i < RingLength; ++i) {
        pts[i].x = RingX[i];
        pts[i].y = y[0] - PixelFromDouble(A * AnalogRing[Mod(base + i, RingLength)] * 0.5);
    }
    Polyline(dc, pts, RingLength);

    // Half a level step in pixels. Quantise rounds up to multiples of 2/(L - 1), which lie midway
    // between the grid lines because L is even; moving down by half a step puts the dots on the
    // lines. With A = 120 and L = 4, x = 0.2 becomes 2/3, so d = 20 - 40 = -20, which is the
    // second grid line.
    const int half = A / (L - 1) / 2;
    // The same starting point as base, counted in samples: with N = 32 and TickCount 20 it is 40,
    // slot 8, and ring index 256 also maps to slot 8.
    const int64_t oldest = SamplesPerTick * TickCount;
    for (int k = 0; k < N; ++k) {
        const double v = SampledValues[Mod(oldest + k, N)];
        const int x = x0 + P * k / N;
        const int d = half - PixelFromDouble(A * v * 0.5);
        Ellipse(dc, x - 2, y[1] - 1 + d, x + 2, y[1] + 3 + d);
    }

    const double* values = nullptr;
    int M = 0;
    int64_t first = 0;
    // The held and filtered streams have eight points per sample, so length and start are both
    // multiplied by 8. Linear interpolation needs no stream, since Polyline joins the samples with
    // straight lines. Any other mode leaves values null and draws no trace.
    switch (ReconstructionMode) {
    case 0: values = HeldStream; M = 8 * N; first = 8 * oldest; break;
    case 1: values = SampledValues; M = N; first = oldest; break;
    case 2: values = FilteredStream; M = 8 * N; first = 8 * oldest; break;
    default: break;
    }
    if (values) {
        for (int i = 0; i < M; ++i) {
            pts[i].x = x0 + P * i / M;
            pts[i].y = y[2] + 1 + half - PixelFromDouble(A / 2 * values[Mod(first + i, M)]);
        }
        Polyline(dc, pts, M);
    }

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace timesignals

// ------------------------------------------------------------------ 3.Frequency Spectra
namespace spectra {
ScreenCanvas Canvas;
int c;                    // character width of the window's font, at creation
int w, h, P, A, cx, y1, y2;

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, w, h);
    P = 17 * w / 20;
    A = h / 4;
    cx = w / 2;
    y1 = h / 3;
    y2 = 2 * h / 3;
}

void Axes(HDC dc, int yb)
{
    PlotLine(dc, cx + P / 2, yb, cx - P / 2, yb);
    PlotLine(dc, cx, yb, cx, yb - A);
    // Seventeen marks over -256 to 256 Hz, 32 Hz apart.
    for (int i = 0; i <= 16; ++i) {
        const int x = cx - P / 2 + P * i / 16;
        PlotLine(dc, x, yb, x, yb + 5);
    }
}

// Bin i stands for i/4 Hz, so bin 128 (32 Hz) lands P/16 from the centre, on the first mark of
// Axes.
int CurveX(int i)
{
    return cx + PixelFromDouble(static_cast<double>(i) * (P / 2) / 1024);
}

void Curve(HDC dc, const double* curve, int yb)
{
    static POINT pts[CurvePoints];
    for (int j = 0; j < CurvePoints; ++j) {
        pts[j].x = CurveX(j - SpectrumBins);
        pts[j].y = yb - PixelFromDouble(A * curve[j]);
    }
    Polyline(dc, pts, CurvePoints);
}

void Paint(HWND hwnd)
{
    const int N = SampleCount;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, w < 300 ? 12 : 16));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    HGDIOBJ oldBrush = SelectObject(dc, WhiteBrush);
    SetTextColor(dc, 0x000000);
    PlotText(dc, cx - P / 4, y1 - 9 * A / 8, "Fourier Transform");
    PlotText(dc, cx - P / 4, y2 - 9 * A / 8, "Discrete-Time Fourier Transform");

    char buf[64];
    Axes(dc, y1);
    snprintf(buf, sizeof buf, "%d Hz", 256);
    PlotText(dc, cx + P / 2 - c, y1 + 5, buf);
    snprintf(buf, sizeof buf, "%d Hz", -256);
    PlotText(dc, cx - P / 2 - c, y1 + 5, buf);
    PlotText(dc, cx - c / 2, y1 + 5, "0");

    SelectObject(dc, LightGreenPen);
    SelectObject(dc, LightGreenBrush);
    // The band from -Fs/2 to Fs/2: N/4 Hz at P/512 pixels per Hz gives P·N/2048. It is filled
    // first so that the axes and the curve stay visible on top.
    Rectangle(dc, cx - P * N / 2048, y2 - A, cx + P * N / 2048, y2);
    SelectObject(dc, WhiteBrush);
    SelectObject(dc, Tools.BlackPen2);

    Axes(dc, y2);
    // The distance of Fs from the centre. N is a power of two up to 128, so 512/N is exact: N = 64
    // gives P/16, which is 32 Hz.
    const int d = P / (2 * (512 / N));
    PlotLine(dc, cx - d, y2, cx - d, y2 + 20);
    PlotLine(dc, cx + d, y2, cx + d, y2 + 20);
    PlotText(dc, cx - c / 2, y2 + 5, "0");
    PlotText(dc, cx - c / 2 - d, y2 + 20, "-Fs");
    PlotText(dc, cx + d - c / 2, y2 + 20, "Fs");

    SelectObject(dc, BluePen);
    static double F[CurvePoints], D[CurvePoints];
    // For the aortic pressure this also clears the lowest bins of the shared average, so painting
    // changes model state here.
    BuildSpectrumCurves(F, D);
    Curve(dc, F, y1);
    Curve(dc, D, y2);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace spectra

}  // namespace

LRESULT CALLBACK MdiQuantisationTimeSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, timesignals::Canvas);
        timesignals::Layout(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, timesignals::Canvas);
        timesignals::Layout(hwnd);
        return 0;
    case WM_PAINT:
        timesignals::Paint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(timesignals::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiQuantisationSpectraChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, spectra::Canvas);
        int ch;
        // The spectra Layout does not measure the font, so c is set here once, before any paint
        // uses it.
        MeasureWindowText(hwnd, &spectra::c, &ch);
        spectra::Layout(hwnd);
        return 0;
    }
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, spectra::Canvas);
        spectra::Layout(hwnd);
        return 0;
    case WM_PAINT:
        spectra::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(spectra::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
