// "3.Input-Output Signals" (the last N samples of x(t) and y(t), the
// block-length bar, the cursor read-out while paused) and "4.Frequency
// Plots" (trial, true and measured transfer functions, the spectra).
#include "blackbox.h"

#include <cmath>
#include <initializer_list>
#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the two plot windows from the model's rings and tables and handles their messages.
// Geometry turns the client size into origins and lengths on each move or resize, and painting
// maps samples, gains and spectra to pixels with those stored numbers. The model is only read
// here, except that the block-length bar sets the window exponent and with it the block length.
// While the program is paused, the mouse position also selects a sample, whose time and slot are
// kept for the two query functions near the end.
HWND BlockBar;
int SignalsMouseX, SignalsMouseY;

namespace {

void BoxText(HDC dc, int x, int y, const char* s)
{
    TextOutA(dc, x, y, s, static_cast<int>(strlen(s)));
}

void BoxLine(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

HFONT PlotFont(int W)
{
    return LabelFont(FaceTimes, W >= 600 ? 16 : 12);
}

// ------------------------------------------------------------------ 3.Input-Output Signals
namespace signals {
ScreenCanvas Canvas;
ScrollBarRecord BlockRec;
// Trace width pw and height th, left edge x0, and the zero lines yx and yy of the two signals;
// Geometry has to set them before the first paint.
int cw, ch, W, H, pw, th, x0, yx, yy;
// The cursor read-out, kept while the trace has no width.
char TimeText[64] = "0.000s";
int64_t CursorSlot = 0;

// With W = 600 and H = 480 the traces are 510 wide and 160 high, start at x = 50 and have their
// zero lines at y = 120 and y = 345.
void Geometry(HWND hwnd)
{
    MeasureWindowText(hwnd, &cw, &ch);
    ClientSize(hwnd, W, H);
    pw = 17 * W / 20;
    th = H / 3;
    x0 = W / 12;
    yx = 8 * H / 32;
    yy = 23 * H / 32;
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &cw, &ch);
    MakeScreenCanvas(hwnd, Canvas);
    BlockBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, IdBlockBar, Instance);
    ScrollBarSetup(BlockBar, BlockRec, 0, 2, WindowExponent);
    // BlockLength starts at 1024 whatever the exponent says; this call brings the two into
    // agreement, 512 for exponent 1.
    SetWindowExponent(WindowExponent);
}

void Resize(HWND hwnd)
{
    // Comes first because the bar below is placed with the new W and H.
    Geometry(hwnd);
    MakeScreenCanvas(hwnd, Canvas);   // releases the previous one
    PlaceControl(BlockBar, W / 12, H - ch, W / 4, ch);
}

void Paint(HWND hwnd)
{
    const int N = BlockLength;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(W));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    char buf[64];
    for (int y0 : {yx, yy}) {
        BoxLine(dc, x0, y0, x0 + pw, y0);
        BoxLine(dc, x0, y0 - th / 2, x0, y0 + th / 2);
        snprintf(buf, sizeof buf, "%5.3f s", N / 200.0);
        BoxText(dc, x0 + pw - 2 * cw, y0 + 5, buf);
        BoxText(dc, x0 - 2 * cw, y0 - th / 2 - ch, "+1 ");
        BoxText(dc, x0 - 2 * cw, y0 - ch / 2, "0");
    }
    SelectObject(dc, ItalicTimes16);
    BoxText(dc, x0 - 2 * ch, yx - 2 * ch, "x(t)");
    BoxText(dc, x0 - 2 * ch, yy - 2 * ch, "y(t)");
    SelectObject(dc, LabelFont(FaceTimes, 16));

    SelectObject(dc, BluePen0);
    // This is the slot the next tick will overwrite, hence the oldest sample: the trace runs from
    // the oldest at the left to the newest at the right.
    const int64_t s = 32 * TickCount;
    static POINT pts[RingLength];
    for (int i = 0; i < N; ++i) {
        pts[i].x = x0 + i * pw / N;
        // Full scale is half the plot height: with th = 160 a sample of 1 lies 80 pixels above the
        // zero line. Screen y grows downwards, hence the subtraction.
        pts[i].y = yx - PixelFromDouble(th * InputRing[(s + i) & (N - 1)] * 0.5);
    }
    Polyline(dc, pts, N);
    // Only y is replaced; the x positions of the first trace serve again.
    for (int i = 0; i < N; ++i)
        pts[i].y = yy - PixelFromDouble(th * OutputRing[(s + i) & (N - 1)] * 0.5);
    Polyline(dc, pts, N);

    if (Paused) {
        const int mx = SignalsMouseX;
        SelectObject(dc, RedPen0);
        const COLORREF oldColour = SetTextColor(dc, 0x0000FF);
        BoxLine(dc, mx, 0, mx, H);
        // Without a trace width the divisions by pw are impossible, and the previous read-out is
        // shown again.
        if (pw > 0) {
            snprintf(TimeText, sizeof TimeText, "%5.3fs",
                     static_cast<double>(mx - x0) / pw * (N / 200.0));
            const double offset = static_cast<double>(mx - x0) * N / pw;
            // The limits keep the conversion to an integer in range, and the mask also brings a
            // negative offset, left of the axis, into 0 .. N-1. With N = 512, pw = 510 and the
            // mouse 255 pixels right of x0, the offset is 256 samples, or 1.280 s.
            CursorSlot = (N - 1) & (SatTrunc(offset, -(int64_t(1) << 40), int64_t(1) << 40) + s);
        }
        BoxText(dc, mx - ch, 1, TimeText);
        SelectObject(dc, VerticalTimes16);
        // Masked again because a kept slot may stem from a longer block.
        const int64_t m = CursorSlot & (N - 1);
        snprintf(buf, sizeof buf, "%5.3f", InputRing[m]);
        BoxText(dc, W - ch, yx, buf);
        snprintf(buf, sizeof buf, "%5.3f", OutputRing[m]);
        BoxText(dc, W - ch, yy, buf);
        SetTextColor(dc, oldColour);
        SelectObject(dc, Tools.BlackPen);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace signals

// ------------------------------------------------------------------ 4.Frequency Plots
namespace frequency {
ScreenCanvas Canvas;
int cw, ch, W, H, B, h, A, v, G, F, I, Hx, Hy;

// With W = 960 and H = 480 the plots are B = 240 wide and h = 160 high; the linear plot has its
// origin at (400, 350), the logarithmic one its top left corner at (680, 140).
void Geometry(HWND hwnd)
{
    ClientSize(hwnd, W, H);
    B = W / 4;
    h = 16 * H / 48;
    A = W / 3 + 4 * W / 48;
    v = 35 * H / 48;
    G = W / 24 + 2 * W / 3;
    F = 30 * H / 48 - h;
    I = 4 * W / 48;
    Hx = 20 * H / 48;
    Hy = 40 * H / 48;
}

// Axes of a linear plot with its origin at (x, base): ticks every tenth of
// the width and every quarter of the height.
void LinearAxes(HDC dc, int x, int base, int hzX)
{
    char buf[64];
    BoxLine(dc, x, base - h, x, base);
    LineTo(dc, x + B, base);
    for (int c = 0; c <= 10; ++c)
        BoxLine(dc, x + c * B / 10, base, x + c * B / 10, base + 5);
    for (int d = 0; d <= 4; ++d)
        BoxLine(dc, x, base - d * h / 4, x - 5, base - d * h / 4);
    snprintf(buf, sizeof buf, "%d Hz", 100);
    BoxText(dc, hzX, base + 5, buf);
    BoxText(dc, x - 2 * cw, base - h - ch, "+1 ");
    BoxText(dc, x - 2 * cw, base - ch / 2, "0");
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(W));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    char buf[64];
    BoxText(dc, 4 * W / 10, 5, "Transfer Function (linear plot)");
    BoxText(dc, 7 * W / 10, 5, "Transfer Function (logarithmic plot)");

    LinearAxes(dc, A, v, A + B - 2 * ch);

    // Here 0 dB is at the top: the axis hangs from F down to -80 dB at F + h, with a tick every 20
    // dB.
    BoxLine(dc, G, F + h, G, F);
    LineTo(dc, G + B, F);
    BoxLine(dc, G + B, F, G + B, F + 5);
    snprintf(buf, sizeof buf, "%4.0f Hz", 100.0);
    BoxText(dc, G + B - 2 * cw, F - ch - 5, buf);
    // Four decades share the width, B / 4 each, starting at 0.01 Hz.
    for (int e = 0; e <= 3; ++e) {
        const int x = G + e * B / 4;
        BoxLine(dc, x, F, x, F - 5);
        snprintf(buf, sizeof buf, e < 2 ? "%4.2f Hz" : "%4.1f Hz", std::pow(10.0, e - 2));
        BoxText(dc, x - ch, F - ch - 5, buf);
    }
    for (int d = 0; d <= 4; ++d)
        BoxLine(dc, G, F + d * h / 4, G - 5, F + d * h / 4);
    BoxText(dc, G - ch, F, "0");
    snprintf(buf, sizeof buf, "%d dB", -80);
    BoxText(dc, G - 2 * ch, F + h, buf);

    SelectObject(dc, ItalicTimes16);
    BoxText(dc, A - 2 * ch, v - h / 2, "|H(f)|");
    BoxText(dc, G - 2 * ch, F + h / 2, "|H(f)|");
    SelectObject(dc, LabelFont(FaceTimes, 16));

    static POINT pts[GridLength];
    SelectObject(dc, RedPen0);
    for (int i = 0; i < GridLength; ++i)
        pts[i] = {A + i * B / 512, v - PixelFromDouble(h * TrialLinearGain[i])};
    Polyline(dc, pts, GridLength);
    // The axis covers the first 256 table entries, hence the factor 2: entry 256, 100 Hz, falls on
    // G + B and later ones run on to the right. A gain of -40 dB lies h / 2 below the top.
    for (int i = 0; i < GridLength; ++i)
        pts[i] = {G + 2 * (i * B / 512), F - PixelFromDouble(TrialLogGain[i] / 80 * h)};
    Polyline(dc, pts, GridLength);

    if (TestKind == 0) {
        SelectObject(dc, Tools.BluePen2);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        const double f = SineFrequency;
        // S and V invert the linear and the logarithmic grid, limited to valid table indices. For
        // 64 Hz S is 327, and V is 243 from 1.806 * 64 + 128 = 243.6.
        const int S = static_cast<int>(SatTrunc(f * 512 / 100, 0, GridLength - 1));
        const int V = static_cast<int>(SatTrunc((std::log10(f) * 0.25 * 0.5 + 0.25) * 512, 0, GridLength - 1));
        int x = A + B * S / 512;
        int y = v - PixelFromDouble(h * TrueLinearGain[S]);
        Ellipse(dc, x - 2, y - 2, x + 3, y + 3);
        x = G + 2 * (B * V / 512);
        y = F - PixelFromDouble(TrueLogGain[V] / 80 * h);
        Ellipse(dc, x - 2, y - 2, x + 3, y + 3);
        SelectObject(dc, oldBrush);
    }

    if (TestKind == 2) {
        BoxText(dc, W / 10, 5, "Input and Output Signal Spectra");
        SelectObject(dc, Tools.BlackPen2);
        LinearAxes(dc, I, Hx, I + B - 2 * cw);
        LinearAxes(dc, I, Hy, I + B - 2 * cw);
        SelectObject(dc, Tools.BlackPen);
        SelectObject(dc, ItalicTimes16);
        BoxText(dc, I - 2 * ch, Hx - h / 2, "|X(f)|");
        BoxText(dc, I - 2 * ch, Hy - h / 2, "|Y(f)|");
        SelectObject(dc, LabelFont(FaceTimes, 16));

        SelectObject(dc, BluePen0);
        for (int k = 0; k < GridLength; ++k)
            pts[k] = {I + k * B / 512, Hx - PixelFromDouble(h * InputSpectrum[k])};
        Polyline(dc, pts, GridLength);
        for (int k = 0; k < GridLength; ++k)
            pts[k] = {I + k * B / 512, Hy - PixelFromDouble(h * OutputSpectrum[k])};
        Polyline(dc, pts, GridLength);

        // Measured gain; a bin without input (no ratio) or with a gain of
        // 0 lies on the axis bottom, so that both polylines keep every point.
        static double R[GridLength];
        static bool measured[GridLength];
        for (int k = 0; k < GridLength; ++k) {
            measured[k] = InputSpectrum[k] > 0.001;
            R[k] = measured[k] ? OutputSpectrum[k] / InputSpectrum[k] : 0;
        }
        for (int k = 0; k < GridLength; ++k)
            pts[k] = {A + k * B / 512, v - PixelFromDouble(h * R[k])};
        Polyline(dc, pts, GridLength);
        // Bin 0 is 0 Hz and has no logarithm, so it is pinned to the 0 dB corner.
        pts[0] = {G, F};
        const double span = std::log10(100.0) - std::log10(0.01);
        for (int k = 1; k < GridLength; ++k) {
            // Bins lie 200 / 1024 Hz apart. Bin 51 is 9.96 Hz, whose logarithm 0.998 plus 2, over
            // the span of 4, puts it at about 0.75 B.
            const int x = G + PixelFromDouble((std::log10(k * 200.0 / 1024) - std::log10(0.01)) / span * B);
            // A ratio of 0.1 is -20 dB and lies h / 4 below the top.
            const int y = R[k] > 0 ? F - PixelFromDouble(std::log10(R[k]) * 20 / 80 * h) : F + h;
            pts[k] = {x, y};
        }
        Polyline(dc, pts, GridLength);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace frequency

}  // namespace

// The pointer refers to a static buffer that a later paint in the paused state rewrites, so copy
// the text to keep it.
const char* CursorTimeText()
{
    return signals::TimeText;
}

int64_t CursorSlotShown()
{
    return signals::CursorSlot & (BlockLength - 1);
}

LRESULT CALLBACK MdiTestSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        signals::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        signals::Resize(hwnd);
        return 0;
    case WM_HSCROLL:
        // This id has the same value as IdDampingBar; the two do not clash, as each window gets
        // the scroll messages of its own controls.
        if (ScrollBarIdOf(lParam) == IdBlockBar)
            SetWindowExponent(ScrollStep(ScrollBarOf(lParam), signals::BlockRec, WindowExponent, wParam));
        return 0;
    case WM_MOUSEMOVE:
        // The cast to short keeps the sign, since mouse coordinates can be negative.
        SignalsMouseX = static_cast<short>(LOWORD(lParam));
        SignalsMouseY = static_cast<short>(HIWORD(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        signals::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(signals::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiFrequencyPlotsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, frequency::Canvas);
        // Measured once here, because this window's Geometry does not measure the text.
        MeasureWindowText(hwnd, &frequency::cw, &frequency::ch);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        frequency::Geometry(hwnd);
        return 0;
    case WM_PAINT:
        frequency::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(frequency::Canvas);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
