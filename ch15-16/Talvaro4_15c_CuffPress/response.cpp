// "3.System Frequency Response" (the gain and delay of the catheter, the
// filter and both together) and "4.True and Measured Spectra" (the averaged
// spectra): both follow the panel's frequency axis, share one zoom on the
// linear axis and a linked cursor while paused.
#include "cuffpress.h"

#include <windowsx.h>

#include <stdio.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "tracecolours.h"

// Draws two plots against one shared frequency axis, a response plot and a spectrum plot, each
// double-buffered through its own canvas. Layout turns table indices into pixel columns for the
// current size, axis mode and zoom; painting then reads those stored columns, so layout has to run
// again after any of the three changes. Scroll bars do this by sending both windows WM_MOVE. Mouse
// moves write the cursors of both windows, and the cursor lines and readouts are painted while
// paused.
int ZoomIndex;
// Divisors of the 100 Hz linear span: index 2 gives 5, so the axis ends at 20 Hz. The zoom bars'
// range 0 to 5 has to match the number of entries.
const int FrequencyZoomSteps[6] = {1, 2, 5, 10, 20, 50};

namespace {

// Magnifications: a larger step means a smaller value span over the same plot height. The scale
// bars run from 0 to 9, so both tables need ten entries.
const double GainScaleSteps[10] = {0.25, 0.5, 1, 2.5, 5, 10, 25, 50, 100, 250};
const double DelayScaleSteps[10] = {0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200};
constexpr int BlackRamp = 5;

// The measures of one plot window and its cursor.
struct PlotWindow {
    ScreenCanvas canvas;
    int W = 0, H = 0, th = 0, cw = 0;
    // Width, height and left edge of the plot area inside the client area, in pixels. They are 0
    // until the first layout, which is why the mouse handler tests P before dividing by it.
    int P = 0, Q = 0, x0 = 0;
    int mouseX = 0;
    int cursor = 0;        // table index (window 3) or bin (window 4) under the cursor
    HWND zoomBar = nullptr, gainBar = nullptr;
    ScrollBarRecord zoomRec, gainRec;
    // Kept per window, unlike the zoom, so each plot has its own vertical scale.
    int gainIndex = 0;
};

PlotWindow Response, Spectra;
HWND ResponseCombos[4];
HWND DelayBar;
ScrollBarRecord DelayRec;
int DelayIndex;
POINT ResponseX[ResponsePoints];
POINT SpectraX[SpectrumBins];
// Scratch polyline shared by the traces of both windows. It holds SpectrumBins points, so no
// caller may pass a larger count, and its contents last only until the next trace.
POINT Line[SpectrumBins];

// One row ties a combo box to its label and to the TraceColour entry it edits. The row number also
// indexes ResponseCombos and ResponseLabels, so the order here sets the order on screen.
struct ComboSetup {
    int id;
    const char* label;
    int colour;
};
const ComboSetup ResponseComboSetup[4] = {
    {IdCatheterCombo, "Catheter", ColourCatheter},
    {IdFilterCombo, "E-Filter", ColourFilter},
    {IdCumulativeCombo, "Cumulative", ColourCumulative},
    {IdResponseCursorCombo, "Cursor", ColourCursor3},
};
HWND ResponseLabels[4];

bool Logarithmic() { return AxisMode == 1; }
// The index is clamped before the lookup, so an out-of-range ZoomIndex gives factor 1 or 50
// instead of reading outside the table.
int Zoom() { return FrequencyZoomSteps[ZoomIndex < 0 ? 0 : ZoomIndex > 5 ? 5 : ZoomIndex]; }

HWND MakeBar(HWND parent, int id, bool vertical)
{
    return CreateControl(parent, "SCROLLBAR", nullptr,
                         WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), id, Instance);
}

// The format has to consume exactly one double. Output longer than 63 characters is cut by
// snprintf.
void Text(HDC dc, int x, int y, const char* format, double value)
{
    char buf[64];
    snprintf(buf, sizeof buf, format, value);
    PlotText(dc, x, y, buf);
}

// The measures every plot window starts from: client size and font.
void Measure(HWND hwnd, PlotWindow& p)
{
    ClientSizeOf(hwnd, p.W, p.H);
    MeasureWindowText(hwnd, &p.cw, &p.th);
    // The plot takes 80% of the width after a 10% margin: a client 1000 pixels wide gives x0 = 100
    // and P = 800. MouseMove relies on both being proportional to W.
    p.P = (p.W * 16) / 20;
    p.x0 = p.W / 10;
}

// Frequency ticks and labels of the logarithmic axis: four decades from 0.01 Hz.
void DecadeAxis(HDC dc, const PlotWindow& p, int y, int upFrom)
{
    // The loop below stops at 10 Hz, so the label of the right-hand end is written separately.
    Text(dc, p.x0 + p.P - 2 * p.cw, y + 5, "%4.1f Hz", 100.0);
    for (int i = 0; i <= 3; ++i) {
        const int x = p.x0 + (i * p.P) / 4;
        PlotLine(dc, x, y, x, y + 5);
        // A negative upFrom means there is no second axis below to receive matching upward ticks;
        // the spectra pass -1.
        if (upFrom >= 0)
            PlotLine(dc, x, upFrom, x, upFrom - 5);
        Text(dc, x + 2, y + 5, "%4.2f Hz", std::pow(10.0, i - 2));
    }
}

// Frequency ticks and labels of the linear axis, up to 100 Hz / zoom.
void LinearAxis(HDC dc, const PlotWindow& p, int y, int upFrom)
{
    for (int j = 0; j <= 5; ++j) {
        const int x = p.x0 + (j * p.P) / 5;
        PlotLine(dc, x, y, x, y + 5);
        if (upFrom >= 0)
            PlotLine(dc, x, upFrom, x, upFrom - 5);
        // The span is 100 Hz divided by the zoom, in five steps: at zoom 5 the labels read 0, 4,
        // 8, 12, 16 and 20 Hz.
        Text(dc, x - 2 * p.th, y + 5, "%4.2f Hz", j * 100.0 / 5 / Zoom());
    }
}

// Six ticks upward from `bottom` over the height q.
void ScaleTicks(HDC dc, int x0, int bottom, int q)
{
    for (int i = 0; i <= 5; ++i) {
        const int y = bottom - (i * q) / 5;
        PlotLine(dc, x0 - 5, y, x0, y);
    }
}

// A curve over the first n points of xs: y = base - trunc(values[i] · scale).
void Curve(HDC dc, const POINT* xs, int n, const double* values, int base, double scale, HPEN pen)
{
    if (!pen || n <= 0)
        return;
    for (int i = 0; i < n; ++i) {
        Line[i].x = xs[i].x;
        Line[i].y = base - PixelFromDouble(values[i] * scale);
    }
    // The pen stays selected on return; the paint routines put the original one back at the end.
    SelectObject(dc, pen);
    Polyline(dc, Line, n);
}

void SendMoveToPlots()
{
    // These are zero-based places in the shell's child list, not the numbers in the window names.
    // SendMessage returns after the handler has run, so the pixel columns are up to date when this
    // function ends. A window that does not exist is skipped.
    for (int i : {2, 3})
        if (HWND w = ChildWindow(i))
            SendMessageA(w, WM_MOVE, 0, 0);
}

// ------------------------------------------------------------------ window 3
void ResponseLayout(HWND hwnd)
{
    PlotWindow& p = Response;
    Measure(hwnd, p);
    p.Q = (p.H * 6) / 20;
    const int th = p.th;
    for (int k = 0; k < 4; ++k) {
        // A combo box's height includes its dropped list, hence 8 text heights although the boxes
        // are stacked one text height apart.
        PlaceControl(ResponseCombos[k], p.W - 3 * th, k * th, 3 * th, 8 * th);
        PlaceControl(ResponseLabels[k], p.W - 6 * th, k * th, 3 * th, th);
    }
    PlaceControl(p.zoomBar, th, p.H - th, 2 * th, th);
    PlaceControl(p.gainBar, 0, (7 * p.H) / 18, th, 2 * th);
    PlaceControl(DelayBar, 0, (14 * p.H) / 18, th, 2 * th);
    // Painting has to use this same count, since the plot width is divided by it. The 64-bit
    // product keeps i * P from overflowing. With n = 2048 and P = 800, point 1024 lands 400 pixels
    // right of x0.
    const int n = ResponsePointCount();
    for (int i = 0; i < n; ++i)
        ResponseX[i].x = p.x0 + static_cast<int>(int64_t{i} * p.P / n);
}

// Controls are created without a position; ResponseLayout places them when the size message
// arrives. The bars start at the current indices, so they agree with the scale the plot is drawn
// at.
void ResponseCreate(HWND hwnd)
{
    PlotWindow& p = Response;
    for (int k = 0; k < 4; ++k) {
        ResponseCombos[k] = CreateControl(hwnd, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN,
                                          ResponseComboSetup[k].id, Instance);
        SendMessageA(ResponseCombos[k], WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceArial, 10)), FALSE);
        FillTraceColourCombo(ResponseCombos[k], TraceColour[ResponseComboSetup[k].colour]);
        ResponseLabels[k] = CreateLabel(hwnd, ResponseComboSetup[k].label, Instance);
    }
    p.zoomBar = MakeBar(hwnd, IdResponseZoomBar, false);
    ScrollBarSetup(p.zoomBar, p.zoomRec, 0, 5, ZoomIndex);
    p.gainBar = MakeBar(hwnd, IdResponseGainBar, true);
    ScrollBarSetup(p.gainBar, p.gainRec, 0, 9, p.gainIndex);
    DelayBar = MakeBar(hwnd, IdDelayScaleBar, true);
    ScrollBarSetup(DelayBar, DelayRec, 0, 9, DelayIndex);
}

void ResponseCursor(HDC dc, const PlotWindow& p, int yG, int yD)
{
    const int colour = TraceColour[ColourCursor3];
    if (HPEN pen = TraceColourPen(colour, 1)) {
        SelectObject(dc, pen);
        PlotLine(dc, p.mouseX, 0, p.mouseX, p.H);
    }
    const int c = p.cursor;
    // The line is drawn even in the margins, but readouts need a valid table index. Excluding 0
    // also avoids dividing by 0 Hz in the delay readout on the linear axis.
    if (c < 1 || c > ResponsePoints - 1)
        return;
    // The cursor counts 4096ths of the plot width. On the logarithmic axis 2048 gives 10^(2 - 2) =
    // 1 Hz; on the linear axis it gives 50 Hz at zoom 1 and 10 Hz at zoom 5.
    const double readoutHz =
        Logarithmic() ? std::pow(10.0, c * (1.0 / 4096) * 4 - 2) : c * (1.0 / 4096) * 100 / Zoom();
    const double tableHz = Logarithmic() ? readoutHz : c * (1.0 / 4096) * 100;
    SetTextColor(dc, TraceTextColours[colour]);
    Text(dc, p.mouseX - 2 * p.th, p.H - (p.th * 5) / 4, "%5.2f Hz", readoutHz);
    SelectObject(dc, VerticalTimes16);
    const int colours[ResponseKinds] = {ColourCatheter, ColourFilter, ColourCumulative};
    for (int s = 0; s < ResponseKinds; ++s) {
        const int x = p.W - (s + 1) * p.th;
        SetTextColor(dc, TraceTextColours[TraceColour[colours[s]]]);
        Text(dc, x, yG, Logarithmic() ? "%5.2f dB" : "%5.3f", ResponseGain[s][c]);
        // Phase in radians becomes time by dividing by 2·pi·f, then milliseconds: -0.628 at 10 Hz
        // gives about -10 ms.
        Text(dc, x, yD + p.Q / 2, "%5.3f ms", ResponsePhase[s][c] / (2 * 3.141592653 * tableHz) * 1000);
    }
}

void ResponsePaint(HWND hwnd)
{
    PlotWindow& p = Response;
    const int W = p.W, H = p.H, th = p.th, cw = p.cw, P = p.P, Q = p.Q, x0 = p.x0;
    // The gain plot is centred on yG and the delay plot on yD, each Q high. With H = 360, Q is
    // 108: gain runs from 86 to yGb = 194, delay from yD0 = 226 to yDb = 334.
    const int yG = (7 * H) / 18, yGb = (7 * H) / 18 + (6 * H) / 40, yD = (7 * H * 2) / 18;
    const int yD0 = yD - (6 * H) / 40, yDb = yD + (6 * H) / 40;
    const double gainScale = GainScaleSteps[p.gainIndex], delayScale = DelayScaleSteps[DelayIndex];
    (void)W;

    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldPen = SelectObject(dc, TraceRamps[BlackRamp][2]);
    HGDIOBJ oldFont = SelectObject(dc, VerticalTimes16);
    SetTextColor(dc, 0x000000);
    PlotLine(dc, x0, yG - Q / 2, x0, yG + Q / 2);
    PlotText(dc, x0 - 2 * th, yG, "Gain");
    PlotText(dc, x0 - 2 * th, yD + th, "Delay (ms)");
    SelectObject(dc, LabelFont(FaceTimes, 16));

    PlotLine(dc, x0, yD0, x0, yD0 + Q);
    PlotLine(dc, x0, yD0, x0 + P, yD0);
    // Tick for the right-hand end of the delay axis, which DecadeAxis leaves out.
    PlotLine(dc, x0 + P, yD0, x0 + P, yD0 - 5);
    Text(dc, x0 - 2 * th, yD0 + Q - th, "%5.1f", 100 / delayScale);
    ScaleTicks(dc, x0, yDb, Q);

    int n = ResponsePointCount();
    int gainBase;
    double gainPerUnit;
    if (Logarithmic()) {
        PlotLine(dc, x0, yG, x0 + P, yG);
        Text(dc, x0 - 5 * cw, yG - Q / 2, "+%5.0f dB", 40 / gainScale * 0.5);
        Text(dc, x0 - 5 * cw, yG + Q / 2 - th / 2, "-%5.0f dB", 40 / gainScale * 0.5);
        PlotText(dc, x0 - 2 * cw, yG - th / 2, "0");
        DecadeAxis(dc, p, yG, yD0);
        gainBase = yG;
        // Pixels per dB, with zero at mid-height. At scale 0.25 the height covers 160 dB, labelled
        // +80 and -80; with Q = 320 that is 2 pixels per dB, so -3 dB is drawn 6 pixels below yG.
        gainPerUnit = Q / (40 / gainScale);
    } else {
        PlotLine(dc, x0, yGb, x0 + P, yGb);
        Text(dc, x0 - 2 * cw, yG - Q / 2 - th, "%5.1f", 50 / gainScale);
        ScaleTicks(dc, x0, yGb, Q);
        LinearAxis(dc, p, yGb, yD0);
        gainBase = yGb;
        // Pixels per unit of plain gain, measured up from the bottom line; at scale 1 the top of
        // the plot stands for 50.
        gainPerUnit = Q / (50 / gainScale);
    }
    const int colours[ResponseKinds] = {ColourCatheter, ColourFilter, ColourCumulative};
    for (int s = 0; s < ResponseKinds; ++s)
        Curve(dc, ResponseX, n, ResponseGain[s], gainBase, gainPerUnit, TraceColourPen(TraceColour[colours[s]], 2));
    // Zero delay is the top line yD0. Curve subtracts the scaled value, so negative entries run
    // downwards: with Q = 108 and a span of 500, -250 is drawn 54 pixels below it.
    for (int s = 0; s < ResponseKinds; ++s)
        Curve(dc, ResponseX, n, ResponseDelay[s], yD0, Q / (100 / delayScale),
              TraceColourPen(TraceColour[colours[s]], 1));

    if (Paused)
        ResponseCursor(dc, p, yG, yD);
    SetTextColor(dc, 0x000000);
    // The original font and pen go back before the canvas is finished, so no shared drawing tool
    // is left selected in it.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ window 4
void SpectraLayout(HWND hwnd)
{
    PlotWindow& p = Spectra;
    Measure(hwnd, p);
    p.Q = (p.H * 12) / 18;
    PlaceControl(p.zoomBar, p.th, p.H - p.th, 2 * p.th, p.th);
    PlaceControl(p.gainBar, 0, p.H / 2, p.th, 2 * p.th);
    if (Logarithmic()) {
        // Bin 0 has no logarithm and is pinned to the left edge, where bin 1 also falls because ln
        // 1 = 0.
        SpectraX[0].x = p.x0;
        // Equal ratios of bin number take equal widths: with P = 800, bin 81 lies 400 pixels from
        // x0, since 81 is about the square root of 6553.
        for (int i = 1; i < SpectrumBins; ++i)
            SpectraX[i].x = p.x0 + PixelFromDouble(std::log(static_cast<double>(i)) / std::log(6553.0) * p.P);
    } else {
        // Entries from n onwards keep their old columns; SpectraPaint takes its count from the
        // same function and so does not read them.
        const int n = SpectrumPointCount();
        for (int i = 0; i < n; ++i)
            SpectraX[i].x = p.x0 + static_cast<int>(int64_t{i} * p.P / n);
    }
}

void SpectraCreate(HWND hwnd)
{
    PlotWindow& p = Spectra;
    p.zoomBar = MakeBar(hwnd, IdSpectraZoomBar, false);
    ScrollBarSetup(p.zoomBar, p.zoomRec, 0, 5, ZoomIndex);
    p.gainBar = MakeBar(hwnd, IdSpectraGainBar, true);
    ScrollBarSetup(p.gainBar, p.gainRec, 0, 9, p.gainIndex);
}

// A spectrum trace; its first point (bin 0, DC and Nyquist together) sits
// at mid-height whatever its value.
void SpectrumTrace(HDC dc, const PlotWindow& p, int n, const double* values, int base, double scale, int colour)
{
    HPEN pen = TraceColourPen(TraceColour[colour], 2);
    if (!pen || n <= 0)
        return;
    for (int i = 0; i < n; ++i) {
        Line[i].x = SpectraX[i].x;
        Line[i].y = base - PixelFromDouble(values[i] * scale);
    }
    Line[0].y = (p.H * 9) / 18;
    SelectObject(dc, pen);
    Polyline(dc, Line, n);
}

void SpectraCursor(HDC dc, const PlotWindow& p, int yM)
{
    const int colour = TraceColour[ColourCursor4];
    if (HPEN pen = TraceColourPen(colour, 1)) {
        SelectObject(dc, pen);
        PlotLine(dc, p.mouseX, 0, p.mouseX, p.H);
    }
    const int a = p.cursor;
    if (a < 1 || a > SpectrumBins - 1)
        return;
    // The index is a fraction of the plot width in 6553rds, turned into hertz by the rule of the
    // axis in use.
    const double hz = Logarithmic() ? std::pow(10.0, a / 6553.0 * 4 - 2) : a / 6553.0 * 100 / Zoom();
    SetTextColor(dc, TraceTextColours[colour]);
    Text(dc, p.mouseX - 2 * p.th, p.H - (p.th * 5) / 4, "%5.2f Hz", hz);
    SelectObject(dc, VerticalTimes16);
    const char* format = Logarithmic() ? "%5.2f dB" : "%5.3f";
    SetTextColor(dc, TraceTextColours[TraceColour[ColourTrue]]);
    Text(dc, p.W - p.th, yM, format, DisplayTrue[a]);
    SetTextColor(dc, TraceTextColours[TraceColour[ColourMeasured]]);
    Text(dc, p.W - 2 * p.th, yM, format, DisplayMeasured[a]);
}

void SpectraPaint(HWND hwnd)
{
    PlotWindow& p = Spectra;
    const int H = p.H, th = p.th, cw = p.cw, P = p.P, Q = p.Q, x0 = p.x0;
    // Q is two thirds of H, so the linear base line yB coincides with the lower end of the scale
    // centred on yM: with H = 360, Q = 240, yM = 180 and yB = 300.
    const int yM = (H * 9) / 18, yB = (H * 15) / 18;
    const double scale = GainScaleSteps[p.gainIndex];

    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, p.canvas, ps);
    HGDIOBJ oldPen = SelectObject(dc, TraceRamps[BlackRamp][2]);
    HGDIOBJ oldFont = SelectObject(dc, VerticalTimes16);
    SetTextColor(dc, 0x000000);
    PlotLine(dc, x0, yM - Q / 2, x0, yM + Q / 2);
    PlotText(dc, x0 - 2 * th, yM, "Gain");
    SelectObject(dc, LabelFont(FaceTimes, 16));
    if (Logarithmic()) {
        PlotLine(dc, x0, yM, x0 + P, yM);
        Text(dc, x0 - 5 * cw, yM - Q / 2, "+%5.0f dB", 160 / scale * 0.5);
        Text(dc, x0 - 5 * cw, yM + Q / 2 - th / 2, "-%5.0f dB", 160 / scale * 0.5);
        PlotText(dc, x0 - 2 * cw, yM - th / 2, "0");
        DecadeAxis(dc, p, yM, -1);
        // The logarithmic view draws the Display arrays around the 0 dB line in the middle; the
        // linear view below draws the Average arrays up from yB.
        SpectrumTrace(dc, p, SpectrumBins, DisplayTrue, yM, Q / (160 / scale), ColourTrue);
        SpectrumTrace(dc, p, SpectrumBins, DisplayMeasured, yM, Q / (160 / scale), ColourMeasured);
    } else {
        PlotLine(dc, x0, yB, x0 + P, yB);
        Text(dc, x0 - 2 * cw, yM - Q / 2 - th, "%5.1f", 50 / scale);
        ScaleTicks(dc, x0, yB, Q);
        LinearAxis(dc, p, yB, -1);
        const int n = SpectrumPointCount();
        SpectrumTrace(dc, p, n, AverageTrue, yB, Q / (50 / scale), ColourTrue);
        SpectrumTrace(dc, p, n, AverageMeasured, yB, Q / (50 / scale), ColourMeasured);
    }
    if (Paused)
        SpectraCursor(dc, p, yM);
    SetTextColor(dc, 0x000000);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndCanvasPaint(hwnd, p.canvas, ps);
}

// ------------------------------------------------------------------ shared handlers
// The mouse over one window places both cursors: the other window's cursor
// at the proportional place, and its index from the offset over window 4's
// plot width in both directions. With no plot width in either window
// nothing changes.
void MouseMove(PlotWindow& own, int ownPoints, PlotWindow& other, int otherPoints, LPARAM lParam)
{
    if (own.P <= 0 || other.P <= 0)
        return;
    const int x = GET_X_LPARAM(lParam);
    own.mouseX = x;
    // Left of the plot this can be negative and right of it too large; it is stored unchecked, and
    // the cursor painters test the range before indexing. With x0 = 100, P = 800 and 4096 points,
    // x = 500 gives 2048.
    own.cursor = static_cast<int>(int64_t{x - own.x0} * ownPoints / own.P);
    // Scaling the whole x, margin included, works because x0 and P are fixed fractions of the
    // width in both windows.
    other.mouseX = static_cast<int>(int64_t{x} * other.P / own.P);
    other.cursor = static_cast<int>(int64_t{x - own.x0} * otherPoints / Spectra.P);
    // The cursor is painted only while paused, so a running program needs no extra repaint here.
    if (Paused)
        for (int i : {2, 3})
            InvalidateChild(i);
}

// The zoom and gain-scale bars of either window.
void Scroll(PlotWindow& p, WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    if (bar == p.zoomBar) {
        ZoomIndex = ScrollStep(bar, p.zoomRec, ZoomIndex, wParam);
        // Both bars control the one ZoomIndex, so the thumb of the bar that was not touched has to
        // be moved as well.
        for (HWND other : {Response.zoomBar, Spectra.zoomBar})
            SetScrollPos(other, SB_CTL, ZoomIndex, TRUE);
    } else if (bar == p.gainBar) {
        p.gainIndex = ScrollStep(bar, p.gainRec, p.gainIndex, wParam, true);
    } else if (bar == DelayBar) {
        DelayIndex = ScrollStep(bar, DelayRec, DelayIndex, wParam);
    } else {
        return;
    }
    // Zoom changes the pixel columns, so both plots are laid out again. An unknown bar has already
    // returned above.
    SendMoveToPlots();
}

// The notification code is not examined: any message from a combo box rereads its selection, and
// storing the same choice twice changes nothing. The new colour is picked up by the next paint.
void ComboCommand(WPARAM wParam)
{
    for (int k = 0; k < 4; ++k) {
        if (LOWORD(wParam) != ResponseComboSetup[k].id)
            continue;
        // Typed text leaves no choice: the previous one stays.
        const LRESULT sel = SendMessageA(ResponseCombos[k], CB_GETCURSEL, 0, 0);
        if (sel >= 0 && sel < TraceColourCount)
            TraceColour[ResponseComboSetup[k].colour] = static_cast<int>(sel);
    }
}

}  // namespace

// Number of leading table points that fill the plot width. The zoom applies to the linear axis
// only, and the integer division drops a remainder.
int ResponsePointCount()
{
    return Logarithmic() ? ResponsePoints : ResponsePoints / Zoom();
}

int SpectrumPointCount()
{
    return Logarithmic() ? SpectrumBins : SpectrumBins / Zoom();
}

// Enables or disables the bars alone; ZoomIndex keeps its value and applies again once the linear
// axis is in use.
void EnableZoomBars(bool enabled)
{
    EnableWindow(Response.zoomBar, enabled);
    EnableWindow(Spectra.zoomBar, enabled);
}

// To be called after a change of AxisMode made elsewhere, because the stored columns and point
// counts depend on it.
void MoveFrequencyPlots()
{
    SendMoveToPlots();
}

// Size and move share one path, which also serves the WM_MOVE sent by SendMoveToPlots: the canvas
// is rebuilt and the columns recomputed from the current state. Destruction releases the record
// and canvas, then continues to the default procedure.
LRESULT CALLBACK MdiSystemFrequencyResponseChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Response.canvas);
        ResponseCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Response.canvas);   // the previous one is released first
        ResponseLayout(hwnd);
        return 0;
    case WM_PAINT:
        ResponsePaint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        // The full table sizes are passed, not the zoomed counts, so the cursor measures a
        // fraction of the plot width; the hertz readouts apply the zoom themselves.
        MouseMove(Response, ResponsePoints, Spectra, SpectrumBins, lParam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Scroll(Response, wParam, lParam);
        return 0;
    case WM_COMMAND:
        ComboCommand(wParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(Response.canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Works as the response window's procedure does, with the roles in MouseMove swapped. It has no
// WM_COMMAND case because the colour combo boxes belong to the other window.
LRESULT CALLBACK MdiTrueAndMeasuredSpectraChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Spectra.canvas);
        SpectraCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Spectra.canvas);
        SpectraLayout(hwnd);
        return 0;
    case WM_PAINT:
        SpectraPaint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(Spectra, SpectrumBins, Response, ResponsePoints, lParam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Scroll(Spectra, wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(Spectra.canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
