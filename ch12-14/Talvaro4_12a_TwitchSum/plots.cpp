// "3.Length-Tension Properties" (passive, active and total force over
// 0 .. 50 mm with the working point) and "6.Muscle Force" (a strip chart of
// the stimulus and the force that advances at every paint).
#include "twitchsum.h"

#include <stdio.h>
#include <string.h>

#include <cstdint>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

// Draws two MDI child windows from the muscle model's shared values. Each window procedure makes
// its canvas at WM_CREATE, fixes the geometry on size and move messages and draws at WM_PAINT, so
// painting relies on an earlier Layout. The length-tension plot recomputes its active and total
// curves at every paint and marks the present length, while the force chart keeps its history as
// pixel heights and appends the newest model block.
double PassiveCurve[CurvePoints], ActiveCurve[CurvePoints], TotalCurve[CurvePoints];
POINT StimulusPoints[ChartMaxPoints], ForcePoints[ChartMaxPoints];
// Window lengths in blocks of 128 samples, indexed by TimeWindowIndex: entry 0 gives 128 * 128 =
// 16384 points, entry 4 gives 8 * 128 = 1024.
const int ChartWindowTable[5] = {128, 64, 32, 16, 8};
int ChartCount = 128 * 128;
int ChartGain = 5;

// Scales the length at four points per millimetre, so 30 mm gives 120, while 50 mm gives 200 and
// is clamped to 199.
int WorkingPointIndex(double L)
{
    // 50 mm (the top of the length bar, the cap of the isotonic search) is
    // one past the curves: it takes the last point.
    return static_cast<int>(SatTrunc(L * 200.0 / 50.0, 0, CurvePoints - 1));
}

namespace {

// ------------------------------------------------------------------ 3.Length-Tension Properties
namespace lengthtension {
ScreenCanvas Canvas;
int Cw, Ch, W, H, Pw, Ph, X0, Y0;
POINT Points[CurvePoints];

// Sets the x of each point and the passive curve, which depends on length alone and so need not be
// redone at each paint. Point i stands for i * 0.25 mm; the 0.5 converts model force to displayed
// newtons.
void Layout(HWND hwnd)
{
    ClientSize(hwnd, W, H);
    Pw = 3 * W / 4;
    Ph = 2 * H / 3;
    X0 = W / 8;
    Y0 = 9 * H / 10;
    for (int i = 0; i < CurvePoints; ++i) {
        Points[i].x = X0 + Pw * i / CurvePoints;
        PassiveCurve[i] = 0.5 * PassiveForce(i * 50.0 / 200.0);
    }
}

// Rewrites only y, so the one Points array serves each curve in turn; a value of 1.0 rises Ph
// pixels, to the height labelled 1.0 N.
void Curve(HDC dc, const double* values)
{
    for (int i = 0; i < CurvePoints; ++i)
        Points[i].y = Y0 - PixelFromDouble(Ph * values[i]);
    Polyline(dc, Points, CurvePoints);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, W > 599 ? Arial16 : Arial12);
    HGDIOBJ oldPen = SelectObject(dc, BlackPen2);
    Line(dc, X0, Y0 - Ph, X0, Y0);
    LineTo(dc, X0 + Pw, Y0);
    for (int k = 0; k <= 10; ++k) {
        Line(dc, X0 + k * Pw / 10, Y0, X0 + k * Pw / 10, Y0 + 5);
        Line(dc, X0, Y0 - k * Ph / 10, X0 - 5, Y0 - k * Ph / 10);
    }
    char text[64];
    snprintf(text, sizeof text, "%3.1f mm", 50.0);
    Text(dc, X0 + Pw - 3 * Cw, Y0 + 3, text);
    snprintf(text, sizeof text, "%3.1f N", 1.0);
    Text(dc, X0 - 5 * Cw, Y0 - Ph - Ch, text);
    Text(dc, X0 - Cw, Y0 + 2, "0");

    for (int i = 0; i < CurvePoints; ++i) {
        // Refilled at each paint because DisplayParabola changes with the stimulus frequency; at
        // 40 Hz and 30 mm the result is 0.30 N. The sums must be ready before the working point
        // reads TotalCurve.
        ActiveCurve[i] = ActiveCurveAt(DisplayParabola, i * 50.0 / 200.0) * 0.5 * 0.5;
        TotalCurve[i] = ActiveCurve[i] + PassiveCurve[i];
    }

    // The working point: on the total curve while stimulating, else on the passive one.
    SelectObject(dc, GreyPen1);
    const double L = MuscleLength;
    const int j = WorkingPointIndex(L);
    const double v = Stimulating == 1 ? TotalCurve[j] : PassiveCurve[j];
    // x follows the exact length while the height comes from a curve point: at 50 mm the line
    // stands at X0 + Pw with the force of point 199, which belongs to 49.75 mm.
    const int x = X0 + PixelFromDouble(Pw * L / 50.0);
    const int y = Y0 - PixelFromDouble(Ph * v);
    Line(dc, x, Y0, x, y);
    LineTo(dc, X0, y);

    SelectObject(dc, BluePen1);
    Curve(dc, PassiveCurve);
    SelectObject(dc, RedPen0);
    Curve(dc, ActiveCurve);
    SelectObject(dc, BlackPen0);
    Curve(dc, TotalCurve);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace lengthtension

// ------------------------------------------------------------------ 6.Muscle Force
namespace force {
ScreenCanvas Canvas;
int Cw, Ch, W, H, X0, Pw, Yf, Hf, Ys, Hs;
HWND TimeBar, GainBar;
ScrollBarRecord TimeRec, GainRec;
bool Painted;

void Create(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    MeasureWindowText(hwnd, &Cw, &Ch);
    TimeBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ,
                            IdTimeWindowBar, Instance);
    GainBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, IdGainBar,
                            Instance);
    ScrollBarSetup(TimeBar, TimeRec, 0, 4, TimeWindowIndex);
    ScrollBarSetup(GainBar, GainRec, 1, 4, GainPosition);
    ChartCount = ChartWindowTable[TimeWindowIndex] * 128;
    // The bar runs from 1 to 4, yet a stored 0 is accepted and gives gain 5; position 4 gives gain
    // 1.
    ChartGain = 4 - GainPosition + 1;
}

// From the client rectangle: the time-window bar sends WM_SIZE without a size.
void Layout(HWND hwnd)
{
    ClientSize(hwnd, W, H);
    X0 = W / 8;
    Pw = 3 * W / 4;
    Yf = 11 * H / 12;
    Hf = 3 * H / 4;
    Ys = 3 * H / 24;
    Hs = H / 9;
    for (int i = 0; i < ChartCount; ++i)
        StimulusPoints[i].x = ForcePoints[i].x = X0 + static_cast<int>(static_cast<int64_t>(i) * Pw / ChartCount);
    // Until the first block is drawn the history lies on the two baselines
    // rather than along the window's top edge.
    if (!Painted)
        for (int i = 0; i < ChartMaxPoints; ++i) {
            // All ChartMaxPoints are filled, not just ChartCount, so a later switch to a longer
            // window finds no unset heights.
            StimulusPoints[i].y = Ys;
            ForcePoints[i].y = Yf;
        }
    PlaceControl(TimeBar, X0 + Ch, H - Ch, W / 4, Ch);
    PlaceControl(GainBar, 0, H / 2, Ch, H / 4);
}

void Scroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int id = ScrollBarIdOf(lParam);
    if (msg == WM_HSCROLL && id == IdTimeWindowBar) {
        TimeWindowIndex = ScrollStep(TimeBar, TimeRec, TimeWindowIndex, wParam);
        ChartCount = ChartWindowTable[TimeWindowIndex] * 128;
        // Sent after ChartCount has changed, because Layout spreads the x positions over the new
        // count.
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, 0);
    } else if (msg == WM_VSCROLL && id == IdGainBar) {
        GainPosition = ScrollStep(GainBar, GainRec, GainPosition, wParam);
        ChartGain = 4 - GainPosition + 1;
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, W > 599 ? Arial16 : Arial12);
    HGDIOBJ oldPen = SelectObject(dc, LightGreyPen1);
    for (int k = 0; k <= 8; ++k)
        Line(dc, X0 + k * Pw / 8, Yf - Hf, X0 + k * Pw / 8, Yf);
    for (int k = 0; k <= 10; ++k)
        Line(dc, X0, Yf - k * Hf / 10, X0 + Pw, Yf - k * Hf / 10);

    SelectObject(dc, BlackPen2);
    const int yt = 15 * H / 16;
    const POINT time[5] = {{X0, yt + 5}, {X0, yt}, {X0 + Pw, yt}, {X0 + Pw, yt + 5}, {X0 + Pw, yt}};
    Polyline(dc, time, 5);
    char text[64];
    // 256 samples make one second: 16384 points read 64 s and 1024 read 4 s.
    snprintf(text, sizeof text, " %d s ", ChartCount / 256);
    Text(dc, W / 2 - 3 * Cw, yt - 1, text);
    const int xb = X0 - 2 * Ch;
    const POINT bracket[5] = {{xb, Yf - Hf}, {xb + 5, Yf - Hf}, {xb + 5, Yf}, {xb, Yf}, {xb + 5, Yf}};
    Polyline(dc, bracket, 5);
    // The top of the grid is worth 1 / ChartGain, so gain 4 labels it 0.25 N. The same gain scales
    // ForcePoints below, where a model force of 2 at gain 1 fills Hf.
    snprintf(text, sizeof text, "%5.2f N", 1.0 / ChartGain);
    Text(dc, X0 / 4, Yf - Hf - Ch, text);
    Text(dc, X0 / 2, Yf + 2, "0");

    // Moves the history one block to the left in place. The ascending order matters: each source
    // lies ahead of its target and is read before it is overwritten. With 1024 points, 0 .. 895
    // are moved and 896 .. 1023 take the new block, so one paint per tick keeps the chart in step
    // with the model.
    for (int j = 0; j < ChartCount - BlockLength; ++j) {
        StimulusPoints[j].y = StimulusPoints[j + BlockLength].y;
        ForcePoints[j].y = ForcePoints[j + BlockLength].y;
    }
    for (int k = 0; k < BlockLength; ++k) {
        const int i = ChartCount - BlockLength + k;
        StimulusPoints[i].y = Ys - PixelFromDouble(Hs * 0.5 * StimulusBlock[k]);
        ForcePoints[i].y = Yf - PixelFromDouble(Hf * ForceBlock[k] * 0.5 * ChartGain);
    }
    // From here on Layout leaves the heights alone, so a resize keeps the history.
    Painted = true;
    SelectObject(dc, GreenPen0);
    Polyline(dc, StimulusPoints, ChartCount);
    SelectObject(dc, BluePen1);
    Polyline(dc, ForcePoints, ChartCount);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace force

}  // namespace

LRESULT CALLBACK MdiLengthTensionPropertiesChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, lengthtension::Canvas);
        MeasureWindowText(hwnd, &lengthtension::Cw, &lengthtension::Ch);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        lengthtension::Layout(hwnd);
        // Leaves the switch instead of returning, so DefMDIChildProcA sees the size and move
        // messages as well.
        break;
    case WM_PAINT:
        lengthtension::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(lengthtension::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiMuscleForceChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        force::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        force::Layout(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        force::Scroll(hwnd, msg, wParam, lParam);
        return 0;
    case WM_PAINT:
        force::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(force::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
