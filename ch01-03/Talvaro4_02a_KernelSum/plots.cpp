// "2.Impulse Response", "3.Input Signal" and "4.Convolution Calculation".
#include "kernelsum.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Paints three child windows: the convolution kernel, the input signal, and the sweep that slides
// the flipped input over the kernel. Each has its own namespace whose canvas and integer geometry
// are shared by Layout and Paint. The window procedures run Layout on WM_SIZE and WM_MOVE, and
// Paint uses the numbers it left on WM_PAINT. The curves come straight from the model's tables, so
// a repaint shows the model as it stands. The convolution paint also writes: it stores the sum of
// the current position and records here what it drew.
ConvolutionPaintRecord LastConvolutionPaint;

namespace {

struct FontSize {
    int cw = 0, ch = 0;
};

FontSize Measure(HWND hwnd)
{
    FontSize f;
    MeasureWindowText(hwnd, &f.cw, &f.ch);
    return f;
}

HFONT PlotFont(int W)
{
    return LabelFont(FaceTimes, W >= 600 ? 16 : 12);
}

// ------------------------------------------------------------------ 2.Impulse Response
namespace impulse {
ScreenCanvas Canvas;
FontSize Font;
int W, H, Pw, Ph, X0, Y0;
// Pixel column of each table index, worked out once per layout so that Paint only has to compute
// the heights.
int PointX[BufferLength];

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, W, H);
    // All geometry is a fraction of the client area. W = 1000 and H = 600 give Pw = 750, Ph = 400,
    // X0 = 50 and Y0 = 300.
    Pw = 15 * W / 20;
    Ph = 2 * H / 3;
    X0 = W / 2 - 9 * W / 20;
    Y0 = H / 2;
    for (int i = 0; i < BufferLength; ++i)
        PointX[i] = X0 + i * Pw / BufferLength;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(W));
    // The first pen and font replaced are kept for restoring at the end. Later selections ignore
    // the return value because it is one of the plot's own objects.
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y0, X0 + Pw, Y0);
    PlotLine(dc, X0 + Pw / 2, Y0 - Ph / 2, X0 + Pw / 2, Y0 + Ph / 2);

    char buf[64];
    snprintf(buf, sizeof buf, "+%d s", 1);
    PlotText(dc, X0 + Pw, Y0 + 5, buf);
    snprintf(buf, sizeof buf, "-%d s", 1);
    PlotText(dc, X0 - 2 * Font.cw, Y0 + 5, buf);
    PlotText(dc, X0 + Pw / 2 - 2 * Font.cw, Y0 - Ph / 2 - Font.ch, "1");
    PlotText(dc, X0 + Pw / 2 - 2 * Font.cw, Y0 + Font.ch / 2, "0");
    SelectObject(dc, ItalicTimes16);
    PlotText(dc, X0 + 7 * Pw / 16, Y0 - 3 * Ph / 8, "h(t)");

    SelectObject(dc, Tools.BlackPen);
    POINT pts[BufferLength];
    for (int i = 0; i < BufferLength; ++i) {
        pts[i].x = PointX[i];
        // Pixel rows grow downward, so the value is subtracted. A kernel value of 1 rises Ph / 2,
        // to the top of the vertical axis where the "1" label stands.
        pts[i].y = Y0 - PixelFromDouble(KernelTable[i] * Ph * 0.5);
    }
    Polyline(dc, pts, BufferLength);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace impulse

// ------------------------------------------------------------------ 3.Input Signal
namespace input {
ScreenCanvas Canvas;
FontSize Font;
int W, H, Pw, Ph, X0, Y0;
int PointX[BufferLength];

void Layout(HWND hwnd)
{
    // Unlike the other two windows, this one does not measure its text in WM_CREATE, so Font is
    // set here, before a paint uses it for label offsets.
    Font = Measure(hwnd);
    MakeScreenCanvas(hwnd, Canvas);
    ClientSizeOf(hwnd, W, H);
    Pw = 15 * W / 20;
    Ph = 2 * H / 3;
    X0 = 5 * W / 48;
    Y0 = H / 2;
    for (int i = 0; i < BufferLength; ++i)
        PointX[i] = X0 + i * Pw / BufferLength;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(W));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y0, X0 + Pw, Y0);
    PlotLine(dc, X0, Y0 - Ph / 2, X0, Y0 + Ph / 2);

    char buf[64];
    snprintf(buf, sizeof buf, "+%d s", 2);
    PlotText(dc, X0 + Pw, Y0 + 5, buf);
    snprintf(buf, sizeof buf, "%d", InputAxisLabel);
    const int n = static_cast<int>(strlen(buf));
    // At most three characters are written: "110" appears whole, and a longer number would lose
    // its tail.
    TextOutA(dc, X0 - 2 * Font.cw, Y0 - Ph / 2 - Font.ch, buf, n < 3 ? n : 3);
    PlotText(dc, X0 - 2 * Font.cw, Y0 + Font.ch / 2, "0");
    SelectObject(dc, ItalicTimes16);
    PlotText(dc, X0 - Pw / 16, Y0 - Ph / 4, "x(t)");

    SelectObject(dc, Tools.BlackPen);
    POINT pts[BufferLength];
    for (int i = 0; i < BufferLength; ++i) {
        pts[i].x = PointX[i];
        // Slot 32 * TickCount holds the oldest sample, so the ring is drawn in time order from
        // there. With TickCount = 3 the curve starts at slot 96 and wraps to slot 0 at i = 416.
        pts[i].y = Y0 - PixelFromDouble(InputBuffer[Mod(i + 32 * TickCount, BufferLength)] * Ph * 0.5);
    }
    Polyline(dc, pts, BufferLength);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace input

// ------------------------------------------------------------------ 4.Convolution Calculation
namespace conv {
ScreenCanvas Canvas;
FontSize Font;
int W, H, Pw, Ph, Xc, Yc, Pw2, Ph2, Xo, Yo;

void Layout(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    ClientSizeOf(hwnd, W, H);
    Pw = 12 * W / 20;
    Ph = 2 * H / 3;
    Xc = W / 3;
    Yc = H / 2;
    Pw2 = 5 * W / 20;
    Ph2 = 2 * H / 3;
    Xo = 2 * W / 48 + 16 * W / 24;
    Yo = H / 2;
}

// Horizontal position of kernel offset m (T = m/256 s) in the left plot.
int X(int m)
{
    // Multiplying by Pw before dividing keeps the precision. With Pw = 600, m = 128 gives 150 and
    // then 125 pixels right of Xc; negative offsets go left by the same rule.
    return Xc + 5 * (m * Pw / 512) / 6;
}

void Paint(HWND hwnd)
{
    // One copy of the position serves the whole paint, so curve, stems, labels and record agree.
    const int p = ConvPosition;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(W));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);

    PlotLine(dc, Xc - Pw / 2, Yc, Xc + Pw / 2, Yc);
    PlotLine(dc, Xc, Yc - Ph / 2, Xc, Yc + Ph / 2);
    PlotLine(dc, Xo, Yo - Ph2 / 2, Xo, Yo + Ph2 / 2);
    PlotLine(dc, Xo - Pw2 / 8, Yo, Xo + Pw2, Yo);

    SelectObject(dc, Tools.BlackPen);
    POINT pts[BufferLength];
    for (int j = 0; j < BufferLength; ++j) {
        pts[j].x = X(j - KernelCenter);
        pts[j].y = Yc - PixelFromDouble(KernelTable[j] * Ph * 0.5);
    }
    Polyline(dc, pts, BufferLength);
    // The flipped input is drawn only during the hold. Its sample k sits at kernel index p + k, so
    // the curve moves right as p grows.
    if (Held) {
        for (int k = 0; k < BufferLength; ++k) {
            pts[k].x = X(p - KernelCenter + k);
            pts[k].y = Yc - PixelFromDouble(ReversedInput[k] * Ph * 0.5);
        }
        Polyline(dc, pts, BufferLength);
    }
    // Offset p + 255 is where the last of the 512 flipped samples falls with the kernel centre at
    // index 256. That sample is the oldest input, and the line marks T = t.
    const int xt = X(p + 255);
    PlotLine(dc, xt, Yc - Ph / 2, xt, Yc + Ph / 2);

    SelectObject(dc, ItalicTimes16);
    // The label follows the kernel shift at a smaller scale than X does: with Pw = 600, a shift of
    // 64 moves it 30 pixels and the kernel 62.
    PlotText(dc, Xc + 2 * (KernelShift * Pw / 512) / 5 + Pw / 64, Yc - Ph / 2 - Font.ch, "h(T)");
    PlotText(dc, xt - Pw / 16, Yc - Ph / 2 - Font.ch, "x(t-T)");
    PlotText(dc, xt, Yc + Ph / 2, "t");

    // The sum of the current position, with its products as stems.
    double stems[BufferLength];
    // The sum is stored under p, but the curve below stops before p, so the value joins the curve
    // only after the position has advanced.
    ConvOutputAt(p) = ConvolutionSum(p, stems);
    SelectObject(dc, BlueRamp[0]);
    // Stem i - p uses the same column as flipped sample i - p, so each product stands under the
    // pair it came from.
    for (int i = p; i < p + BufferLength; ++i) {
        const int x = X(i - KernelCenter);
        PlotLine(dc, x, Yc - PixelFromDouble(Ph * stems[i - p] * 0.5), x, Yc);
    }

    // The output curve up to the position before p; a kernel without width
    // has no output scale and draws none.
    int outputPoints = 0;
    if (p > ConvFirst && KernelWidth > 0) {
        static POINT curve[ConvCount];
        // The sweep moves in steps of two, and so does this loop. Since p is beyond ConvFirst it
        // runs at least once, which the access to the last point below relies on.
        for (int k = ConvFirst; k < p && outputPoints < ConvCount; k += 2) {
            // Position -256 falls on the vertical axis and 256 on the right end of the horizontal
            // one; earlier positions lie further left.
            curve[outputPoints].x = Xo + (k + 256) * Pw2 / 512;
            // Dividing by the width makes kernels of different widths comparable. For a constant
            // input of 1, a rectangle of width 8 gives 8 / 256 / 8 * 100 = 0.39 of Ph2. A triangle
            // of that width has half the area, and its scale of 200 brings it to the same height.
            curve[outputPoints].y =
                Yo - PixelFromDouble(ConvOutputAt(k) * Ph2 / KernelWidth * KernelAreaScale);
            ++outputPoints;
        }
        SelectObject(dc, BlueRamp[1]);
        // The line ends one point before the marker, so three points are needed to leave Polyline
        // the two it requires.
        if (outputPoints > 2)
            Polyline(dc, curve, outputPoints - 1);
        const POINT& last = curve[outputPoints - 1];
        Ellipse(dc, last.x - 2, last.y - 2, last.x + 2, last.y + 2);
    }

    LastConvolutionPaint.paints++;
    LastConvolutionPaint.position = p;
    // Stays 0 at the first position or for width 0; at the end of a full sweep it is 385.
    LastConvolutionPaint.outputPoints = outputPoints;
    LastConvolutionPaint.flippedInputDrawn = Held;

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace conv

}  // namespace

LRESULT CALLBACK MdiImpulseResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        // WM_CREATE comes before the first size and paint messages, so the text size is known
        // before any label is placed.
        impulse::Font = Measure(hwnd);
        MakeScreenCanvas(hwnd, impulse::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        impulse::Layout(hwnd);
        return 0;
    case WM_PAINT:
        impulse::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // The canvas is released before the child record is freed, and the break lets the default MDI
    // procedure see the message too.
    case WM_DESTROY:
        ReleaseScreenCanvas(impulse::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiInputSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, input::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        input::Layout(hwnd);
        return 0;
    case WM_PAINT:
        input::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(input::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiConvolutionCalculationChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        conv::Font = Measure(hwnd);
        MakeScreenCanvas(hwnd, conv::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        conv::Layout(hwnd);
        return 0;
    case WM_PAINT:
        conv::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(conv::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
