// "2.Fourier Plot" (magnitude and phase spectra of the 21 harmonics) and
// "3.Time Signals" (each harmonic over the last 4 s, and their sum).
#include "harmonicsyn.h"

#include <stdio.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the model's current state in two windows and creates the pens and font used for it. In
// both windows a size or move message recomputes cached geometry from the client area, and
// painting reads that cache together with the model arrays, without changing the model. The
// spectrum window plots the amplitude and phase arrays directly, so a preset shows there at the
// next paint, while the time window plots the rings and shows it only as new samples arrive.
// CreateHarmonicTools must run before the first paint, because the paint code selects its pens.
HPEN HarmonicPens[HarmonicCount];
HPEN BluePenRamp[24];
HFONT VerticalArial12;

void CreateHarmonicTools()
{
    for (int k = 0; k < HarmonicCount; ++k)
        HarmonicPens[k] = MakePen(HarmonicColour[k], 0);
    MakePenRamp(BluePenRamp, 0xFF6060);
    VerticalArial12 = MakeVerticalFont("ARIAL", 12);
}

// The vertical axis runs from the origin to yEnd, so a yEnd smaller than y points up and a larger
// one points down.
static void Axes(HDC dc, int x0, int y, int length, int yEnd)
{
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x0 + length, y);
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x0, yEnd);
}

// The format must consume exactly one int and its result must fit in 31 characters, because the
// length snprintf returns is passed to TextOutA as the count.
static void Label(HDC dc, int x, int y, const char* format, int value)
{
    char text[32];
    const int n = snprintf(text, sizeof text, format, value);
    TextOutA(dc, x, y, text, n);
}

// ------------------------------------------------------------------ 2.Fourier Plot
static ScreenCanvas FourierCanvas;
static int FourierW, FourierCw, FourierCh;
static int FX0, FL, FHs, FYm, FYp;

// The two plots lie back to back. With H = 500 the height is 200, the magnitude baseline is at 225
// and rises to 25, and the phase baseline is at 275 and falls to 475.
static void FourierGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    FourierW = W;
    FX0 = W / 12;
    FL = 17 * W / 20;
    FHs = 2 * H / 5;
    FYm = H / 4 + 2 * H / 10;
    FYp = 3 * H / 4 - 2 * H / 10;
}

// The axis spans 40 Hz, so the 21 harmonics fill its left half. With FL = 850 and FX0 = 83, k = 20
// lands at 20 * 850 / 40 + 83 = 508. Multiplying before dividing keeps the rounding below one
// pixel.
static int HarmonicX(int k)
{
    return k * FL / 40 + FX0;
}

static void FourierPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, FourierCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, FourierW >= 1200 ? 14 : 12));
    // The first selections return the context's own font and pen. These are kept for the end,
    // while the results of later pen changes can be dropped.
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    SetTextColor(dc, 0x000000);
    const int cw = FourierCw, ch = FourierCh;

    Axes(dc, FX0, FYm, FL, FYm - FHs);
    Label(dc, FX0 + FL - 2 * cw, FYm + 5, "%d Hz", 40);
    TextOutA(dc, FX0 - 3 * cw, FYm - ch / 2 - FHs, "+1 ", 3);
    TextOutA(dc, FX0 - 2 * cw, FYm - ch / 2, "0", 1);

    Axes(dc, FX0, FYp, FL, FYp + FHs);
    Label(dc, FX0 + FL - 2 * cw, FYp + 5, "%d Hz", 40);
    TextOutA(dc, FX0 - 3 * cw, FYp + FHs - ch / 2, "-360", 4);
    TextOutA(dc, FX0 - 2 * cw, FYp - ch / 2, "0", 1);

    SelectObject(dc, BluePenRamp[1]);
    // One extra point, a step past the last harmonic, brings each curve back to its baseline.
    POINT pts[HarmonicCount + 1];
    for (int k = 0; k < HarmonicCount; ++k)
        pts[k] = {HarmonicX(k), FYm - PixelFromDouble(Amplitude[k] * FHs)};
    pts[HarmonicCount] = {HarmonicX(HarmonicCount), FYm};
    Polyline(dc, pts, HarmonicCount + 1);
    // Phase is drawn downward, a full turn reaching the -360 label. A negative phase, as in the
    // square preset, therefore appears slightly above the axis.
    for (int k = 0; k < HarmonicCount; ++k)
        pts[k] = {HarmonicX(k), FYp + PixelFromDouble(Phase[k] * FHs / 6.283185306)};
    pts[HarmonicCount] = {HarmonicX(HarmonicCount), FYp};
    Polyline(dc, pts, HarmonicCount + 1);

    // The shared pen and font must be out of the context before the paint ends.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, FourierCanvas, ps);
}

LRESULT CALLBACK MdiFourierPlotChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, FourierCanvas);
        MeasureWindowText(hwnd, &FourierCw, &FourierCh);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        FourierGeometry(hwnd);
        return 0;
    case WM_PAINT:
        FourierPaint(hwnd);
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

// ------------------------------------------------------------------ 3.Time Signals
static ScreenCanvas TimeCanvas;
static int TimeW, TimeCw, TimeCh;
static int TX0, TL, THb, TY1, TY2;

// Each plot extends THb / 2 above and below its zero line: with H = 500 the upper one covers 25 to
// 225 and the lower one 275 to 475.
static void TimeGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    TimeW = W;
    TX0 = W / 24;
    TL = 17 * W / 20;
    THb = 2 * H / 5;
    TY1 = H / 4;
    TY2 = 3 * H / 4;
}

// TextOutA draws exactly topLength characters, so the count must match the text, trailing space
// included.
static void TimeAxes(HDC dc, int y, const char* top, int topLength)
{
    const int cw = TimeCw, ch = TimeCh;
    MoveToEx(dc, TX0, y, nullptr);
    LineTo(dc, TX0 + TL, y);
    MoveToEx(dc, TX0, y - THb / 2, nullptr);
    LineTo(dc, TX0, y + THb / 2);
    Label(dc, TX0 + TL - 2 * cw, y + 5, "%d s", 4);
    TextOutA(dc, TX0 - 3 * cw, y - ch / 2 - THb / 2, top, topLength);
    TextOutA(dc, TX0 - 2 * cw, y - ch / 2, "0", 1);
}

static void TimePaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, TimeCanvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, TimeW >= 1200 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    SetTextColor(dc, 0x000000);

    TimeAxes(dc, TY1, "+1 ", 3);
    TimeAxes(dc, TY2, "+10 ", 4);

    // Static storage keeps 1024 points off the stack. The one buffer serves all 22 curves because
    // it is refilled before each Polyline.
    static POINT pts[SynthRingLength];
    for (int k = 0; k < HarmonicCount; ++k) {
        SelectObject(dc, HarmonicPens[k]);
        for (int j = 0; j < SynthRingLength; ++j) {
            // Once TickCount has moved past the last written block, this start index is the oldest
            // sample, so time runs from left to right, ending with the newest.
            const double v = HarmonicRing[k][Mod(TickCount * SynthSamplesPerTick + j, SynthRingLength)];
            // j * TL comes before the division because TL / SynthRingLength alone would be 0 for
            // any plot narrower than 1024 pixels. Amplitude 1 reaches the +1 label.
            pts[j] = {TX0 + j * TL / SynthRingLength, TY1 - PixelFromDouble(v * THb * 0.5)};
        }
        Polyline(dc, pts, SynthRingLength);
    }
    SelectObject(dc, BluePenRamp[1]);
    for (int j = 0; j < SynthRingLength; ++j) {
        const double v = SumRing[Mod(TickCount * SynthSamplesPerTick + j, SynthRingLength)];
        // A sum of 10 gives THb / 2, the height of the +10 label. The peak of 21 with all
        // amplitudes at 1 rises well beyond the axis.
        pts[j] = {TX0 + j * TL / SynthRingLength, TY2 - PixelFromDouble(v * THb / 20.0)};
    }
    Polyline(dc, pts, SynthRingLength);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, TimeCanvas, ps);
}

LRESULT CALLBACK MdiTimeSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, TimeCanvas);
        MeasureWindowText(hwnd, &TimeCw, &TimeCh);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        TimeGeometry(hwnd);
        return 0;
    case WM_PAINT:
        TimePaint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(TimeCanvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
