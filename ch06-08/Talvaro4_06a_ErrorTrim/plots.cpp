// "3.Impulse Response" (the diagram picture), "4.Pole-Zero plots" (the error
// history err(t)) and "6.Input, Output Signals" (the output y(t)).
#include "errortrim.h"

#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the cost history and the filter output as curves on off-screen canvases, and a picture in
// a third window. For the two curves, Layout turns the client size into axis positions, mouse
// moves store a cursor index, and Paint reads both together with the shared rings. PlotMessage
// holds the handling the two curves have in common; their procedures deal with creation, and the
// history also with its bars, before calling it. The scroll bars of the history choose entries of
// the two tables below.
const double HistoryGainTable[8] = {100, 50, 20, 10, 5, 2, 1, 0.5};
// Lengths in samples at 256 a second, so 4 to 256 seconds. The largest entry must not exceed
// HistoryCapacity, the size of both ErrorHistory and the point array.
const int HistoryLengthTable[7] = {1024, 2048, 4096, 8192, 16384, 32768, 65536};
int GainIndex = 0, LengthIndex = 0;

namespace {

// What a curve window keeps between messages: its canvas, its text size, and the geometry and
// cursor in s.
struct Plot {
    ScreenCanvas canvas;
    int cw = 0, th = 0;
    PlotState s{};
};

// Layout calls this first, since the axis positions are computed from the W and H set here. The
// canvas is made again for the new client size.
void Measure(HWND hwnd, Plot& p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.s.W = rc.right - rc.left;
    p.s.H = rc.bottom - rc.top;
    MakeScreenCanvas(hwnd, p.canvas);
}

HFONT PlotFont(const Plot& p)
{
    return LabelFont(FaceTimes, p.s.W > 599 ? 16 : 12);
}

// The first three characters of "%f s" of a span in seconds (4.0, 16., 256).
void SpanText(double seconds, char out[4])
{
    char buf[64];
    snprintf(buf, sizeof buf, "%f s", seconds);
    // A finite number printed with %f has at least eight characters, so there are three to copy;
    // the copy brings no terminator, hence the next line.
    memcpy(out, buf, 3);
    out[3] = '\0';
}

void SpanLabel(HDC dc, const Plot& p, const char* span)
{
    PlotText(dc, p.s.x0 + p.s.w - 2 * p.cw, p.s.y0 + 5, span);
}

// The cursor index under mouse x for `count` points; false (nothing
// changes) while the plot has no width.
bool CursorIndex(const Plot& p, int mouseX, int count, int* d)
{
    // The width is 0 until the first Layout, and the division below needs it. With x0 = 100, w =
    // 850 and 1024 points, mouse x 525 gives 425 * 1024 / 850 = 512. A mouse outside the axis
    // gives an index out of range, which the Paint functions test for.
    if (p.s.w <= 0)
        return false;
    *d = (mouseX - p.s.x0) * count / p.s.w;
    return true;
}

// The red cursor line and its read-outs: time and value (reading upward
// along the right edge).
void PaintCursor(HDC dc, const Plot& p, bool readouts, double value)
{
    SelectObject(dc, RedPen1);
    SetTextColor(dc, 0x0000FF);
    PlotLine(dc, p.s.mouseX, 0, p.s.mouseX, p.s.H);
    // Without read-outs the line alone is drawn, which is how a cursor outside the data is shown.
    if (readouts) {
        char buf[64];
        snprintf(buf, sizeof buf, "%5.2f s", p.s.cursor / 256.0);
        PlotText(dc, p.s.mouseX - 2 * p.th, p.s.H - 5 * p.th / 4, buf);
        HGDIOBJ font = SelectObject(dc, VerticalTimes16);
        snprintf(buf, sizeof buf, "%5.3f", value);
        PlotText(dc, p.s.W - p.th, p.s.y0 + p.s.h / 2, buf);
        SelectObject(dc, font);
    }
    // Black pen and text are put back, so the shared red pen is no longer selected when the caller
    // restores its own objects.
    SelectObject(dc, Tools.BlackPen);
    SetTextColor(dc, 0x000000);
}

// ------------------------------------------------------------------ 3.Impulse Response
PictureBackdrop Diagram;

// ------------------------------------------------------------------ 4.Pole-Zero plots
namespace history {
Plot P;
HWND GainBar, LengthBar;
ScrollBarRecord GainRec, LengthRec;
POINT Points[HistoryCapacity];

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &P.cw, &P.th);
    MakeScreenCanvas(hwnd, P.canvas);
    GainBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, IdGainBar, Instance);
    LengthBar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, IdLengthBar, Instance);
    ScrollBarSetup(GainBar, GainRec, 0, 7, GainIndex);
    ScrollBarSetup(LengthBar, LengthRec, 0, 6, LengthIndex);
    // HistoryLength follows from the stored index, so it must be set here too and not just when
    // the bar moves.
    HistoryLength = HistoryLengthTable[LengthIndex];
}

// Costs are not negative, so the baseline sits low, at 3/4 of the height, and the curve has a
// third of the height above it.
void Layout(HWND hwnd)
{
    Measure(hwnd, P);
    const int W = P.s.W, H = P.s.H;
    P.s.x0 = W / 10;
    P.s.w = 17 * W / 20;
    P.s.y0 = 3 * H / 4;
    P.s.h = H / 3;
    PlaceControl(GainBar, 0, H / 2 - H / 8, P.th, H / 4);
    PlaceControl(LengthBar, W / 4, H - P.th, W / 4, P.th);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    const PlotState& s = P.s;
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(P));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, s.x0, s.y0, s.x0 + s.w, s.y0);
    PlotLine(dc, s.x0, s.y0 - s.h, s.x0, s.y0);

    const double gain = HistoryGainTable[GainIndex];
    char span[4], top[16];
    HistoryLabelTexts(span, top);
    SpanLabel(dc, P, span);
    PlotText(dc, s.x0 - 2 * P.cw, s.y0 - s.h - P.th, top);
    PlotText(dc, s.x0 - 2 * P.cw, s.y0 - P.th / 2, "0");
    PlotText(dc, s.x0 - 6 * P.cw, s.y0 - s.h / 4, "err(t)");

    SelectObject(dc, Tools.BluePen2);
    // Once TickCount has moved on, this is the slot the next step will write, so it holds the
    // oldest value, and reading on from it with Mod runs from oldest to newest.
    const int64_t oldest = SamplesPerTick * TickCount;
    for (int i = 0; i < HistoryLength; ++i) {
        // The product is formed in 64 bits, so that i, up to 65535, times the width cannot
        // overflow an int before the division.
        Points[i].x = s.x0 + static_cast<int>(static_cast<int64_t>(i) * s.w / HistoryLength);
        Points[i].y = s.y0 - PixelFromDouble(s.h * ErrorHistory[Mod(oldest + i, HistoryLength)] * 0.5 * gain);
    }
    Polyline(dc, Points, HistoryLength);

    // The cursor appears during a pause, when the curve stands still under it. The range is tested
    // again here because HistoryLength may have changed since the index was stored.
    if (Paused) {
        const bool inside = s.cursor > 0 && s.cursor < HistoryLength;
        PaintCursor(dc, P, inside, inside ? ErrorHistory[Mod(oldest + s.cursor, HistoryLength)] : 0);
    }
    // The old pen and font go back into the device context before EndCanvasPaint finishes with it.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}

// The gain changes the drawing alone. The length is also the modulus RecordOutputCosts writes
// with, so storing and plotting switch to the new length together.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdGainBar:
        GainIndex = ScrollStep(bar, GainRec, GainIndex, wParam);
        break;
    case IdLengthBar:
        LengthIndex = ScrollStep(bar, LengthRec, LengthIndex, wParam);
        HistoryLength = HistoryLengthTable[LengthIndex];
        break;
    default:
        break;
    }
}
}  // namespace history

// ------------------------------------------------------------------ 6.Input, Output Signals
namespace output {
Plot P;
POINT Points[RingLength];

// The output can have either sign, so its baseline is at half the height, with h / 2 drawn above
// and below.
void Layout(HWND hwnd)
{
    Measure(hwnd, P);
    P.s.x0 = P.s.W / 12;
    P.s.w = 17 * P.s.W / 20;
    P.s.y0 = P.s.H / 2;
    P.s.h = P.s.H / 3;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, P.canvas, ps);
    const PlotState& s = P.s;
    HGDIOBJ oldFont = SelectObject(dc, PlotFont(P));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, s.x0, s.y0, s.x0 + s.w, s.y0);
    PlotLine(dc, s.x0, s.y0 - s.h / 2, s.x0, s.y0 + s.h / 2);
    char span[4];
    // The ring holds 1024 samples, which at 256 a second is 4 seconds.
    SpanText(4.0, span);
    SpanLabel(dc, P, span);
    PlotText(dc, s.x0 - 2 * P.cw, s.y0 - s.h / 2 - P.th, "+1 ");
    PlotText(dc, s.x0 - 2 * P.cw, s.y0 - P.th / 2, "0");
    PlotText(dc, 5, s.y0 - s.h / 4, "y(t)");

    SelectObject(dc, Tools.BlackPen);
    const int64_t oldest = SamplesPerTick * TickCount;
    for (int i = 0; i < RingLength; ++i) {
        Points[i].x = s.x0 + i * s.w / RingLength;
        // An output of 1 lies h / 2 above the baseline, level with the top of the axis labelled
        // +1: with h = 300 that is 150 pixels.
        Points[i].y = s.y0 - PixelFromDouble(s.h * OutputRing[Mod(i + oldest, RingLength)] * 0.5);
    }
    Polyline(dc, Points, RingLength);

    if (Paused) {
        const bool inside = s.cursor >= 1 && s.cursor <= RingLength - 1;
        PaintCursor(dc, P, inside, inside ? OutputRing[Mod(s.cursor + oldest, RingLength)] : 0);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, P.canvas, ps);
}
}  // namespace output

// The common part of the two plots' procedures: canvas, layout, paint and
// the mouse; false for messages the plot leaves to the caller.
bool PlotMessage(HWND hwnd, UINT msg, LPARAM lParam, Plot& p, int points, void (*layout)(HWND),
                 void (*paint)(HWND), LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        layout(hwnd);
        return true;
    case WM_PAINT:
        paint(hwnd);
        return true;
    case WM_MOUSEMOVE: {
        // The cast to short keeps the sign of the coordinate; LOWORD alone would turn -1 into
        // 65535.
        const int x = static_cast<short>(LOWORD(lParam));
        int d;
        if (CursorIndex(p, x, points, &d)) {
            p.s.mouseX = x;
            p.s.cursor = d;
        }
        // Repaints without erasing the background first, since the canvas paint covers the window
        // and an erase would flicker.
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    }
    case WM_MDIACTIVATE:
        *result = ChildMenuSwitch(hwnd, lParam);
        return true;
    // Returns false after releasing the canvas and the record, so the caller still passes the
    // message to the default procedure.
    case WM_DESTROY:
        ReleaseScreenCanvas(p.canvas);
        ChildRecordFree(hwnd);
        return false;
    default:
        return false;
    }
}

}  // namespace

// With LengthIndex 2 and GainIndex 0 the span is 4096 / 256 = 16 seconds, cut to "16.", and the
// top label is 1 / 100, printed as 0.01 padded to six characters.
void HistoryLabelTexts(char span[4], char top[16])
{
    SpanText(HistoryLength / 256.0, span);
    snprintf(top, 16, "%6.2f", 1 / HistoryGainTable[GainIndex]);
}

// Both functions return a copy, so a caller gets the state of that moment and cannot change the
// plot through it.
PlotState ErrorPlotNow() { return history::P.s; }
PlotState OutputPlotNow() { return output::P.s; }

LRESULT CALLBACK MdiDiagramChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Diagram, DiagramPictureFile);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Diagram);
        return 0;
    case WM_PAINT:
        PicturePaint(hwnd, Diagram, false);   // no overlay
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        PictureRelease(Diagram);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiErrorHistoryChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        ChildRecordCreate(hwnd);
        history::Create(hwnd);
        return 0;
    }
    // The gain bar is vertical and the length bar horizontal, so two messages lead to one handler,
    // which goes by the bar id.
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        history::Scroll(wParam, lParam);
        return 0;
    }
    LRESULT result;
    // HistoryLength is read anew for each message, so a mouse move maps to the length now shown.
    if (PlotMessage(hwnd, msg, lParam, history::P, HistoryLength, &history::Layout, &history::Paint, &result))
        return result;
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiOutputSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &output::P.cw, &output::P.th);
        MakeScreenCanvas(hwnd, output::P.canvas);
        return 0;
    }
    LRESULT result;
    if (PlotMessage(hwnd, msg, lParam, output::P, RingLength, &output::Layout, &output::Paint, &result))
        return result;
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
