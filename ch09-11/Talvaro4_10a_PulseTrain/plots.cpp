// "3.Stimulus and Nerve Firing Signals", "4.Online Demodulation",
// "6.Offline Demodulation" and "5.Experiment Picture" with its force bar.
#include "pulsetrain.h"

#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

// Draws the model's last 16 seconds as traces in three MDI child windows and the present force as
// a bar over a picture in a fourth. The trace windows share PlotProc, which gets a Plot and two
// functions from each window procedure. Sizing fills the x coordinates of the point arrays and
// painting fills only the y coordinates, so a sizing message must arrive before the first useful
// paint. The model's rings and settings are only read here.
POINT ForcePoints[RingLength], PotentialPoints[RingLength];
POINT OnlinePoints[RingLength], OfflinePoints[RingLength];

namespace {

// Holds what one trace window keeps between messages. PlotProc fills it in the order creation,
// sizing, painting.
struct Plot {
    ScreenCanvas canvas;   // made once, at creation
    int cw = 0, ch = 0;    // default font, read at creation
    int W = 0, H = 0;      // client size, read on sizing
    // Width and left edge of the plot area, both derived from W: a W of 1000 gives 800 and 150,
    // leaving 50 pixels free on the right.
    int pw = 0, x0 = 0;
};

// Ring position of the i-th sample from the oldest.
int Q(int i)
{
    // NextWriteIndex is the oldest sample and keeps growing, so the sum has to be wrapped. With
    // NextWriteIndex = 2400, i = 0 reads slot 352 and i = 1696 reads slot 0.
    return static_cast<int>(Mod(NextWriteIndex + i, RingLength));
}

void SetXs(const Plot& p, POINT* points)
{
    // Multiplying before dividing keeps the integer positions evenly spread. With pw = 800, sample
    // 1024 lands 400 pixels right of x0 and sample 2047 lands at 799.
    for (int i = 0; i < RingLength; ++i)
        points[i].x = p.x0 + (i * p.pw) / RingLength;
}

// One panel's axes with base y and height ph, and its texts.
void Axes(HDC dc, const Plot& p, int y, int ph, const char* title, const char* mark, int markX)
{
    SelectObject(dc, BlackPen2);
    MoveToEx(dc, p.x0, y - ph, nullptr);
    LineTo(dc, p.x0, y);
    LineTo(dc, p.x0 + p.pw, y);
    PlotText(dc, 2, y - ph - p.ch, title);
    PlotText(dc, p.x0 - p.cw, y, "0");
    PlotText(dc, p.x0 + p.pw - 2 * p.cw, y + 1, "16 s");
    PlotText(dc, markX, y - ph, mark);
}

void Ticks(HDC dc, const Plot& p, int y, int ph)
{
    SelectObject(dc, BlackPen0);
    // Nine marks bound eight equal parts, so one step is 2 s across and 1.875 N up on a 15 N axis.
    for (int i = 0; i <= 8; ++i) {
        PlotLine(dc, p.x0, y - i * ph / 8, p.x0 - 5, y - i * ph / 8);
        PlotLine(dc, p.x0 + i * p.pw / 8, y, p.x0 + i * p.pw / 8, y + 5);
    }
}

HDC BeginPlot(HWND hwnd, Plot& p, PAINTSTRUCT& ps, HGDIOBJ* oldFont, HGDIOBJ* oldPen)
{
    // The font and pen that were selected before go back to the caller, which must hand them to
    // EndPlot with the same ps.
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    *oldFont = SelectObject(dc, p.W >= 600 ? ArialFont16 : ArialFont12);
    *oldPen = SelectObject(dc, BlackPen0);
    SetTextColor(dc, 0x000000);
    SetBkColor(dc, 0xFFFFFF);
    return dc;
}

void EndPlot(HWND hwnd, Plot& p, PAINTSTRUCT& ps, HDC dc, HGDIOBJ oldFont, HGDIOBJ oldPen)
{
    // The old objects return to the canvas before the paint ends, so none of the program's tools
    // stays selected between paints.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ 3.Stimulus and Nerve Firing Signals
Plot SignalsPlot;

void SizeSignals(Plot& p)
{
    SetXs(p, ForcePoints);
    SetXs(p, PotentialPoints);
}

void PaintSignals(HWND hwnd, Plot& p)
{
    PAINTSTRUCT ps;
    HGDIOBJ oldFont, oldPen;
    HDC dc = BeginPlot(hwnd, p, ps, &oldFont, &oldPen);
    // For H = 600 each panel is 200 high, with base lines at 240 and 540, so the upper one spans
    // 40 to 240 and the lower one 340 to 540.
    const int ph = p.H / 3, y1 = 4 * p.H / 10, y2 = 9 * p.H / 10;
    Axes(dc, p, y1, ph, "Stimulus Signal", "15N", p.x0 - 3 * p.cw);
    Axes(dc, p, y2, ph, "Nerve Membrane Potential", "1", p.x0 - 3 * p.cw / 2);
    SelectObject(dc, BlackPen0);
    for (int i = 0; i <= 8; ++i) {
        PlotLine(dc, p.x0, y1 - i * ph / 8, p.x0 - 5, y1 - i * ph / 8);
        PlotLine(dc, p.x0 + i * p.pw / 8, y1, p.x0 + i * p.pw / 8, y1 + 5);
        PlotLine(dc, p.x0, y2 - i * ph / 8, p.x0 - 5, y2 - i * ph / 8);
        PlotLine(dc, p.x0 + i * p.pw / 8, y2, p.x0 + i * p.pw / 8, y2 + 5);
    }

    // The traces stop one short of the ring, so the newest sample, i = 2047, is not drawn.
    const int n = RingLength - 1;
    // Screen y grows downward, so values are subtracted from the base line: 10 N with ph = 200
    // lies about 133 pixels above it, and a negative force falls below it.
    for (int i = 0; i < n; ++i)
        ForcePoints[i].y = y1 - PixelFromDouble(ForceRing[Q(i)] * ph / 15);
    SelectObject(dc, BlackPen0);
    Polyline(dc, ForcePoints, n);

    // The membrane view lifts its zero by a quarter of the panel to leave room for negative
    // potentials. With ph = 200, a potential of 0 lies 50 pixels above the axis, 1 lies 150 above,
    // and -0.5 touches the axis. The spikes view keeps zero on the axis.
    if (ViewMode == 0) {
        for (int i = 0; i < n; ++i)
            PotentialPoints[i].y = y2 - ph / 4 - PixelFromDouble(MembraneRing[Q(i)] * ph * 0.5);
        SelectObject(dc, GreyPen1);
    } else if (ViewMode == 1) {
        for (int i = 0; i < n; ++i)
            PotentialPoints[i].y = y2 - PixelFromDouble(SpikeRing[Q(i)] * ph * 0.5);
        SelectObject(dc, BluePen0);
    }
    // Any other view keeps the points of the last paint, in black.
    Polyline(dc, PotentialPoints, n);
    EndPlot(hwnd, p, ps, dc, oldFont, oldPen);
}

// ------------------------------------------------------------------ 4 and 6, the estimates
// One panel of half the height over its base line at 8H/10; ys fills the y
// coordinates of the trace (or leaves them).
void PaintEstimate(HWND hwnd, Plot& p, POINT* points, int count, void (*ys)(POINT*, int y0, int ph))
{
    PAINTSTRUCT ps;
    HGDIOBJ oldFont, oldPen;
    HDC dc = BeginPlot(hwnd, p, ps, &oldFont, &oldPen);
    const int ph = p.H / 2, y0 = 8 * p.H / 10;
    Axes(dc, p, y0, ph, "Estimated Signal", "15N", p.x0 - 3 * p.cw);
    Ticks(dc, p, y0, ph);
    // The y coordinates must be filled before Polyline reads them; the same array serves the next
    // paint too.
    ys(points, y0, ph);
    SelectObject(dc, BlackPen0);
    Polyline(dc, points, count);
    EndPlot(hwnd, p, ps, dc, oldFont, oldPen);
}

Plot OnlinePlot;

void SizeOnline(Plot& p) { SetXs(p, OnlinePoints); }

// The chosen online estimate; other methods keep the points of the last
// paint (y = 0 at start).
void OnlineYs(POINT* points, int y0, int ph)
{
    // The two rings differ in scale, as the low-pass output settles near the spike rate / 128
    // while the other ring holds the rate itself. Hence the low-pass trace needs a much larger
    // factor.
    if (OnlineMethod == 2) {
        for (int i = 0; i < RingLength - 1; ++i)
            points[i].y = y0 - PixelFromDouble(LowpassRing[Q(i)] * ph * 10);
    } else if (OnlineMethod == 1) {
        for (int i = 0; i < RingLength - 1; ++i)
            points[i].y = y0 - PixelFromDouble(FlatRateRing[Q(i)] * ph / 10);
    }
}

void PaintOnline(HWND hwnd, Plot& p) { PaintEstimate(hwnd, p, OnlinePoints, RingLength - 1, &OnlineYs); }

Plot OfflinePlot;

void SizeOffline(Plot& p) { SetXs(p, OfflinePoints); }

void OfflineYs(POINT* points, int y0, int ph)
{
    // The estimate is already ordered from the oldest sample, so it is indexed directly and not
    // through Q, and all 2048 points are drawn. A value of 7.5 reaches half the panel height.
    for (int i = 0; i < RingLength; ++i)
        points[i].y = y0 - PixelFromDouble(OfflineEstimate[i] * ph / 15);
}

void PaintOffline(HWND hwnd, Plot& p) { PaintEstimate(hwnd, p, OfflinePoints, RingLength, &OfflineYs); }

// The idioms of the three plots; window 3 also passes sizing on.
LRESULT PlotProc(Plot& p, void (*size)(Plot&), void (*paint)(HWND, Plot&), bool passSizing, HWND hwnd, UINT msg,
                 WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &p.cw, &p.ch);
        MakeScreenCanvas(hwnd, p.canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE: {
        ChildRecordUpdate(hwnd);
        RECT rc;
        GetClientRect(hwnd, &rc);
        p.W = rc.right - rc.left;
        p.H = rc.bottom - rc.top;
        p.pw = 8 * p.W / 10;
        p.x0 = 3 * p.W / 20;
        // This must follow the lines above, because SetXs reads pw and x0.
        size(p);
        if (!passSizing)
            return 0;
        break;
    }
    case WM_PAINT:
        paint(hwnd, p);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(p.canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 5.Experiment Picture
PictureBackdrop Picture;

// The force bar under the probe, 2.5 picture pixels per newton.
void DrawForceBar(HDC dc)
{
    SelectObject(dc, BlackPen0);
    SelectObject(dc, GreyBrush);
    // The level is the last force / 8, so 8 N gives 1 and a lower edge at 422. The extra 2 pixels
    // keep a thin bar visible at zero force.
    Rectangle(dc, 946, 400, 953, 402 + PixelFromDouble(ForceBarLevel * 20));
}

}  // namespace

// Each trace window procedure is tied to one static Plot, so only one window of each kind can
// exist at a time without sharing its canvas and sizes.
LRESULT CALLBACK MdiStimulusAndFiringSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(SignalsPlot, &SizeSignals, &PaintSignals, true, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiOnlineDemodulationChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(OnlinePlot, &SizeOnline, &PaintOnline, false, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiOfflineDemodulationChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PlotProc(OfflinePlot, &SizeOffline, &PaintOffline, false, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiExperimentPictureChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Picture, "Talvaro3_09a_PulseTrain.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Picture);
        return 0;
    case WM_PAINT:
        // Without an overlay the bar is left out, but the picture is still painted below.
        if (HDC overlay = PictureOverlay(Picture)) {
            // Selecting stock objects here serves to get hold of the previous pen and brush, since
            // DrawForceBar selects its own and does not restore them.
            HGDIOBJ pen = SelectObject(overlay, GetStockObject(BLACK_PEN));
            HGDIOBJ brush = SelectObject(overlay, GetStockObject(WHITE_BRUSH));
            DrawForceBar(overlay);
            SelectObject(overlay, pen);
            SelectObject(overlay, brush);
        }
        PicturePaint(hwnd, Picture);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        PictureRelease(Picture);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
