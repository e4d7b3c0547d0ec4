// "1.Time Signal", "3.Time-Frequency plot of Wavelet Coefficients" (which
// also averages the band values) and "2.Instantaneous Wavelet Spectrum".
#include "scalebank.h"

#include <cmath>
#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws three views of the filter bank through one shared window procedure, PlotProc, which keeps
// a canvas and geometry for each window and calls the paint function it is given. PaintTime and
// PaintCoefficients start at the ring position that BlockCounter marks, the next to be written,
// and so put the newest values at the right. PaintCoefficients also leaves its band averages in
// BandValues; PaintSpectrum takes its curve from those alone and thus shows the state of the last
// coefficient painting.
double BandValues[9];
// Entry k is about 2 to the power -k / 2. It cancels the low-pass gain of about 1.414 per level: a
// constant 1 reaches level 7 as about 11.31 and is drawn as 1.
const double RowScale[LevelCount + 1] = {0,          1 / 1.414, 0.5,   1 / 2.83,
                                         0.25,       1 / 5.66,  0.125, 1 / 11.31};

namespace {

// Each window has one static instance, with zero sizes until WM_CREATE measures them.
struct Plot {
    ScreenCanvas canvas;
    int c = 0, t = 0;   // average character width and height
    int w = 0, h = 0;   // client size
};

void MeasureClient(HWND hwnd, Plot& p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.w = rc.right - rc.left;
    p.h = rc.bottom - rc.top;
}

// The idioms of the three plots: the canvas renewed with the geometry.
LRESULT PlotProc(Plot& p, bool remeasure, void (*paint)(HWND, Plot&), HWND hwnd, UINT msg, WPARAM wParam,
                 LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &p.c, &p.t);
        MakeScreenCanvas(hwnd, p.canvas);
        MeasureClient(hwnd, p);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        // Only the time plot asks for this; the other two keep the character size from WM_CREATE.
        if (remeasure)
            MeasureWindowText(hwnd, &p.c, &p.t);
        MakeScreenCanvas(hwnd, p.canvas);   // the previous canvas is released first
        MeasureClient(hwnd, p);
        return 0;
    case WM_PAINT:
        paint(hwnd, p);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // Leaves by break, so that DefMDIChildProcA still gets the message after the canvas is
    // released.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(p.canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 1.Time Signal
Plot TimePlot;
POINT TimePoints[SignalLength];

void PaintTime(HWND hwnd, Plot& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, p.w >= 600 ? 14 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    const int W = 17 * p.w / 20, H = 3 * p.h / 5, x0 = p.w / 12, y0 = p.h / 2;
    PlotLine(dc, x0, y0, x0 + W, y0);
    PlotLine(dc, x0, y0 - H / 2, x0, y0 + H / 2);
    PlotText(dc, x0 + W - 2 * p.c, y0 + 5, "4 s");
    PlotText(dc, x0 - 2 * p.c, y0 - H / 2 - p.t, "+1 ");
    PlotText(dc, x0 - 2 * p.c, y0 - p.t / 2, "0");
    PlotText(dc, x0 - 2 * p.c, y0 + H / 2, "-1 ");
    PlotText(dc, x0 - 2 * p.t, y0 - H / 4, "x(t)");
    const int64_t b = BlockCounter;
    for (int i = 0; i < SignalLength; ++i) {
        TimePoints[i].x = x0 + i * W / SignalLength;
        // A value of 1 rises by H / 2, the upper end of the axis; the minus is needed because y
        // grows downward.
        TimePoints[i].y = y0 - PixelFromDouble(SignalRing[Mod(i + SamplesPerTick * b, SignalLength)] * H * 0.5);
    }
    SelectObject(dc, Tools.BlackPen);
    Polyline(dc, TimePoints, SignalLength);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ 3.Time-Frequency plot
Plot CoefficientPlot;
// Sized for level 1, the longest row: two points for each of 512 entries and one closing point.
POINT RowPoints[2 * 512 + 1];

void PaintCoefficients(HWND hwnd, Plot& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, p.w >= 600 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    const int W = 17 * p.w / 20, Hr = p.h / 9, x0 = p.w / 12;
    const int64_t b = BlockCounter;
    char buf[64];
    for (int r = 0; r < 8; ++r) {
        // The axes lie 9/8 Hr apart, starting at 5/8 Hr. For a height of 720, Hr is 80 and they
        // stand at 50, 140 and so on to 680, so the last row ends at the bottom edge.
        const int y = Hr * (5 + 8 * r) / 8 + Hr * r / 8;
        SelectObject(dc, Tools.BlackPen2);
        PlotLine(dc, x0, y, x0 + W, y);
        PlotLine(dc, x0, y - Hr / 2, x0, y + Hr / 2);
        snprintf(buf, sizeof buf, "%d s", SignalLength / 256);
        PlotText(dc, x0 + W - p.c, y + 5, buf);
        snprintf(buf, sizeof buf, "L%d", r);
        PlotText(dc, x0 - 2 * p.t, y - p.t / 2, buf);

        // Rows 0 .. 6: the details of levels 1 .. 7; row 7: level 7's approximations.
        const int k = r < 7 ? r + 1 : 7;
        const double* ring = r < 7 ? DetailRing[k] : ApproximationRing[7];
        const int n = LevelRingLength(k);
        // When SamplesPerTick * b is a multiple of 2^k, this is the index level k writes next:
        // entry s is then the oldest and s - 1 the newest.
        const int64_t s = SamplesPerTick * b / (int64_t{1} << k);   // toward zero
        const double f = RowScale[k];
        const int64_t span = int64_t{1} << k;
        int height = y;
        for (int j = 0; j < n; ++j) {
            const double v = ring[Mod(s + j, n)];
            // Row 0 shows magnitudes; the other rows keep the sign.
            const double a = r == 0 ? std::fabs(v) : v;
            height = y - PixelFromDouble(a * (Hr / 2) * f);
            // Each entry becomes a flat step 2^k samples wide. With W equal to SignalLength, entry
            // 2 of level 3 runs from x0 + 16 to x0 + 24.
            RowPoints[2 * j].x = x0 + static_cast<int>(j * span * W / SignalLength);
            RowPoints[2 * j].y = height;
            RowPoints[2 * j + 1].x = x0 + static_cast<int>((j + 1) * span * W / SignalLength);
            RowPoints[2 * j + 1].y = height;
        }
        RowPoints[2 * n].x = x0 + W - 1;
        RowPoints[2 * n].y = height;
        SelectObject(dc, Tools.BlackPen);
        Polyline(dc, RowPoints, 2 * n + 1);

        // The band value: the mean magnitude of the row's four newest entries.
        double sum = 0;
        for (int q = 1; q <= 4; ++q)
            sum += std::fabs(ring[Mod(s - q, n)]);
        // Reverses the order so that frequency rises with the index: level 1 goes to 8, the
        // details of level 7 to 2 and its approximations to 1.
        BandValues[r < 7 ? 8 - r : 1] = sum / 4 * f;
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ 2.Instantaneous Wavelet Spectrum
Plot SpectrumPlot;

void PaintSpectrum(HWND hwnd, Plot& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, p.w >= 600 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    const int W = 17 * p.w / 20, H = 3 * p.h / 5, x0 = p.w / 12, y0 = 3 * p.h / 4;
    int e[9];
    // The band edges double, as 0.00390625 is 1/256: for W = 512 they stand at 2, 4, 8 and so on
    // to 512. Band 8 thus fills the right half, 64 to 128 Hz on the lower axis.
    for (int k = 0; k <= 8; ++k)
        e[k] = static_cast<int>((1 << k) * W * 0.00390625);
    PlotLine(dc, x0, y0 - H, x0, y0);
    PlotLine(dc, x0, y0, x0 + W, y0);
    PlotLine(dc, x0, y0 + H / 4, x0 + W, y0 + H / 4);
    PlotText(dc, x0 - 2 * p.c, y0 - H - p.t, "+A");
    PlotText(dc, x0 - 2 * p.c, y0 - p.t / 2, "0");
    PlotText(dc, p.t / 2, y0 - H / 2, "|Coeff|");
    PlotText(dc, x0 + 9 * W / 16, y0 + H / 20, "Scale");
    PlotText(dc, x0 + 9 * W / 16, y0 + H / 20 + H / 4, "Freq (Hz)");
    char buf[64];
    for (int k = 1; k <= 8; ++k) {
        PlotLine(dc, x0 + e[k], y0, x0 + e[k], y0 + H / 20);
        // For W = 512 the first three ticks lie at 4, 8 and 16 pixels, too close for a number at
        // each.
        if (k != 2) {
            snprintf(buf, sizeof buf, "%d", 8 - k);
            PlotText(dc, x0 + e[k] - 5, y0 + H / 20, buf);
        }
    }
    for (int i = 0; i <= 4; ++i) {
        PlotLine(dc, x0 + i * W / 4, y0 + H / 4, x0 + i * W / 4, y0 + H / 20 + H / 4);
        snprintf(buf, sizeof buf, "%3d", 256 * i / 8);
        PlotText(dc, x0 + i * W / 4 - 5, y0 + H / 20 + H / 4, buf);
    }
    SelectObject(dc, Tools.BlackPen);
    POINT outline[16];
    for (int k = 1; k <= 8; ++k) {
        const int y = y0 - PixelFromDouble(H * BandValues[k]);
        // Two points of equal height make each band a flat step; k = 1 fills places 0 and 1, k = 8
        // places 14 and 15.
        outline[2 * k - 2] = {x0 + e[k - 1], y};
        outline[2 * k - 1] = {x0 + e[k], y};
    }
    Polyline(dc, outline, 16);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

}  // namespace

LRESULT CALLBACK MdiDwtTimeSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Ends commands here; PlotProc would pass them on to DefMDIChildProcA.
    if (msg == WM_COMMAND)
        return 0;
    return PlotProc(TimePlot, true, &PaintTime, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiWaveletSpectrumChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(SpectrumPlot, false, &PaintSpectrum, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiWaveletCoefficientsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(CoefficientPlot, false, &PaintCoefficients, hwnd, msg, wParam, lParam);
}
