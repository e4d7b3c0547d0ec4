// "3.Muscle Cartoon" (the units, their end-plates and the electrode over the
// picture), "4.EMG signal" (the last second of the channels) and
// "6.Analyzed Signals" (the selected analysis).
#include "unitchorus.h"

#include <stdio.h>
#include <string.h>

#include <cmath>
#include <cstdint>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws the muscle cartoon, the running signal and the selected analysis in three MDI child
// windows. Their procedures route creation, sizing, scrolling and painting to a namespace each,
// where Layout derives the plot geometry that Paint uses later. Signals, spectra and unit data are
// read from shared globals; the cartoon's bar writes the needle position back through
// InsertionMoved. Painting the signal, envelope and turns plots also moves their histories on, so
// one paint counts as one step of new data. Histories hold pixel positions, not values, and older
// points therefore keep the scale under which they were stored.
HWND CartoonBar;
POINT TraceHistoryA[Rate], TraceHistoryB[Rate];
POINT EnvelopeHistoryA[Rate], EnvelopeHistoryB[Rate];
// A ring of eight rows with one count per amplitude class. TurnsDisplay moves TurnsNewestRow on
// and overwrites the oldest row at a paint.
int TurnsHistory[8][AmplitudeStepCount];
int TurnsNewestRow;

namespace {

// The format must take exactly one double. Whole numbers go through TextInt, because giving an int
// to a %f format is undefined. Text beyond 63 characters is cut off.
void Text(HDC dc, int x, int y, const char* format, double value)
{
    char s[64];
    snprintf(s, sizeof s, format, value);
    PlotText(dc, x, y, s);
}
void TextInt(HDC dc, int x, int y, const char* format, int value)
{
    char s[64];
    snprintf(s, sizeof s, format, value);
    PlotText(dc, x, y, s);
}
void Polyline3(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}
// Ellipse fills with the selected brush, so callers select NULL_BRUSH first to get an open ring.
void Circle(HDC dc, int x, int y, int r) { Ellipse(dc, x - r, y - r, x + r, y + r); }
// Drops the previous object. The Paint functions save the original pen, font or brush and restore
// it at the end, which lets the drawing code switch pens freely.
void Select(HDC dc, HGDIOBJ object) { SelectObject(dc, object); }
HWND Bar(HWND parent, int id, bool vertical)
{
    return CreateControl(parent, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (vertical ? SBS_VERT : SBS_HORZ),
                         id, Instance);
}

// A time bracket below a plot: from (x0, base) up 5 pixels, across to x1 and down.
void TimeBracket(HDC dc, int x0, int x1, int base)
{
    MoveToEx(dc, x0, base, nullptr);
    LineTo(dc, x0, base - 5);
    LineTo(dc, x1, base - 5);
    LineTo(dc, x1, base);
}

// ------------------------------------------------------------------ 3.Muscle Cartoon
namespace cartoon {
PictureBackdrop Backdrop;
ScrollBarRecord BarRec;
int Cw, Ch;

// Derived anew from the unit's data at each use, in fixed overlay coordinates that do not depend
// on the window's size.
struct UnitMarks {
    int left, top, diameter;   // cross-section circle
    int cx, cy;                // its centre
    int barTop, barHeight;     // side-view bar (full height)
    int lostHeight;            // side-view bar of a lost or reinnervated unit
};

UnitMarks MarksOf(int u)
{
    const double K = UnitFibres[u] * FibreFraction;
    const double X = UnitCentreX[u], Y = UnitCentreY[u];
    UnitMarks m;
    m.diameter = PixelFromDouble(std::sqrt(K) * 0.02 * 16 * 12);
    // One unit of X is 6 pixels, and X = 8 falls on 180, the centre of the muscle outline in
    // DrawOverlay. Y works the same way around 896, larger values lying lower.
    m.cx = 180 - PixelFromDouble((4 - X / 2) * 12);
    m.cy = 896 - PixelFromDouble((4 - Y / 2) * 12);
    m.left = m.cx - m.diameter / 2;
    m.top = m.cy - m.diameter / 2;
    // The side view has half the vertical scale of the cross-section, 6 in place of 12: the
    // 96-pixel circle becomes a bar 48 pixels high.
    m.barHeight = PixelFromDouble(std::sqrt(K) * 0.02 * 16 * 6);
    // Converted to whole pixels before the multiplication, so this height is a multiple of 6 and
    // can differ slightly from barHeight.
    m.lostHeight = 6 * PixelFromDouble(std::sqrt(K) * 0.02 * 16);
    m.barTop = 896 - PixelFromDouble((4 - Y / 2) * 6) - m.barHeight / 2;
    return m;
}

void UnitCircle(HDC dc, int u)
{
    const UnitMarks m = MarksOf(u);
    Ellipse(dc, m.left, m.top, m.left + m.diameter, m.top + m.diameter);
}
void UnitBar(HDC dc, int u, bool lost)
{
    const UnitMarks m = MarksOf(u);
    const int height = lost ? m.lostHeight : m.barHeight;
    // The top is worked out again from the centre, because barTop is based on barHeight and would
    // put a bar of another height off centre.
    const int top = 896 - PixelFromDouble((4 - UnitCentreY[u] / 2) * 6) - height / 2;
    Rectangle(dc, 720, top, 1320, top + height);
}

// Level 1 means none lost and level 16 means 15, so level 5 gives 4. The limits keep the result
// within 0 to 15 whatever the level, as it bounds the loops over LossOrder.
int LostCount() { return NeuropathyLevel < 1 ? 0 : NeuropathyLevel > 16 ? 15 : NeuropathyLevel - 1; }
int ReinnervatedCount() { return ReinnervationLevel < 1 ? 0 : ReinnervationLevel > 16 ? 15 : ReinnervationLevel - 1; }

// Leaves its own pen and brush selected, which is acceptable because cartoon::Paint restores the
// originals afterwards. The needle branch returns early; the rest draws the two surface pairs.
void Electrode(HDC dc)
{
    Select(dc, PenBlack);
    Select(dc, BrushGrey);
    if (NeedleSelected()) {
        // Same mapping as in MarksOf, so the tip lies correctly among the unit circles.
        const int x = 180 - PixelFromDouble((4 - ElectrodeX / 2) * 12);
        const int y = 896 - PixelFromDouble((4 - ElectrodeY / 2) * 12);
        const POINT tip[4] = {{x - 197, y - 187}, {x - 5, y + 5}, {x - 5, y - 5}, {x - 197, y - 197}};
        Polyline(dc, tip, 4);
        // Side-view position at 6 pixels per millimetre: a shift of 0 gives 720 + 150 = 870 and a
        // shift of 10 gives 930. SatTrunc bounds the offset.
        const int xs = 720 + static_cast<int>(SatTrunc((ShiftPosition + 25.0) * 6, -30000, 30000));
        const int ys = 896 - PixelFromDouble((5 - ElectrodeY / 2) * 12);
        const POINT shaft[4] = {{xs - 5, ys - 190}, {xs - 5, ys + 5}, {xs + 5, ys - 5}, {xs + 5, ys - 194}};
        Polyline(dc, shaft, 4);
        Polyline3(dc, xs, ys - 190, xs, 440, 1686, 440);
        Polyline3(dc, xs + 5, ys - 190, xs + 5, 480, 1686, 480);
        return;
    }
    const int top = 896 - 6 * 30 * 58 / 100;
    // Left edges of the four contacts, again 6 pixels per millimetre, with the first fixed at 888.
    // A spacing of 20 mm puts the second at 648 + 60 * 6 = 1008, which is 120 pixels further. Pair
    // B starts at the site separation, measured from the same contact.
    const int lefts[4] = {888, 648 + (SpacingASetting + 40) * 6, 648 + (SeparationSetting + 40) * 6,
                          648 + (SeparationSetting + 40 + SpacingBSetting) * 6};
    const int wires[4] = {440, 480, 600, 640};
    // The grey strips that join the contacts of a pair are drawn first, so that the black contacts
    // cover their ends.
    for (int pair = 0; pair < 2; ++pair) {
        Select(dc, BrushGrey);
        Rectangle(dc, lefts[2 * pair], top + 6, lefts[2 * pair + 1] + 24, top + 12);
    }
    Select(dc, BrushBlack);
    for (int e = 0; e < 4; ++e) {
        Rectangle(dc, lefts[e], top, lefts[e] + 24, top + 18);
        // A height of its own for each wire keeps the horizontal leads from running over one
        // another.
        Polyline3(dc, lefts[e] + 12, top, lefts[e] + 12, wires[e], 1686, wires[e]);
    }
}

// Later strokes cover earlier ones, so the order carries meaning: unrecruited, recruited, lost,
// then reinnervated units, first as circles and then as bars. The electrode comes last and stays
// on top.
void DrawOverlay(HDC dc)
{
    Select(dc, GetStockObject(NULL_BRUSH));
    Select(dc, PenBlack);
    Ellipse(dc, 180 - 96, 896 - 96, 180 + 96, 896 + 96);
    const int recruited = RecruitedCount;
    const int lost = LostCount(), reinnervated = ReinnervatedCount();
    Select(dc, PenGrey);
    for (int u = recruited; u < UnitCount; ++u)
        UnitCircle(dc, u);
    Select(dc, PenRed);
    // The second test keeps the index inside the unit arrays should RecruitedCount exceed
    // UnitCount.
    for (int u = 0; u < recruited && u < UnitCount; ++u)
        UnitCircle(dc, u);
    Select(dc, PenGreen);
    for (int i = 0; i < lost; ++i)
        UnitCircle(dc, LossOrder[i]);
    for (int i = 0; i < reinnervated; ++i) {
        // c is the unit that lost its nerve and e the one that takes over its fibres. Pink shows
        // that e is recruited, blue that it is not; the line joins their centres. These circles
        // cover the green ones, as both loops start at the front of LossOrder.
        const int c = LossOrder[i], e = ReinnervatingUnit[c];
        Select(dc, e < recruited ? PenPink : PenBlue);
        UnitCircle(dc, c);
        const UnitMarks a = MarksOf(c), b = MarksOf(e);
        PlotLine(dc, a.cx, a.cy, b.cx, b.cy);
    }
    Select(dc, PenLightGrey);
    for (int u = recruited; u < UnitCount; ++u)
        UnitBar(dc, u, false);
    for (int u = 0; u < recruited && u < UnitCount; ++u) {
        Select(dc, PenRed);
        UnitBar(dc, u, false);
        Select(dc, PenGrey);
        const UnitMarks m = MarksOf(u);
        // The end-plate entries are read from index 1 up to and including the count, so slot 0 is
        // not used here.
        for (int i = 1; i <= EndPlateCount[u]; ++i) {
            const int x = 720 + PixelFromDouble(4.5 * EndPlateRecord[u][i]);
            // FibreDepth works as a fraction of the bar's height: 0 lies on the top edge and 0.5
            // in the middle.
            const int y = m.barTop + PixelFromDouble(m.barHeight * FibreDepth[u][i]);
            Ellipse(dc, x, y, x + 2, y + 2);
        }
    }
    Select(dc, PenGreen);
    for (int i = 0; i < lost; ++i)
        UnitBar(dc, LossOrder[i], true);
    for (int i = 0; i < reinnervated; ++i) {
        const int c = LossOrder[i];
        Select(dc, ReinnervatingUnit[c] < recruited ? PenPink : PenBlue);
        UnitBar(dc, c, true);
    }
    Electrode(dc);
}

void Paint(HWND hwnd)
{
    // Without an overlay the marks are left out, but PicturePaint below still runs and the window
    // is painted.
    if (HDC overlay = PictureOverlay(Backdrop)) {
        HGDIOBJ font = SelectObject(overlay, LabelFont(FaceArial, Backdrop.clientWidth > 899 ? 16 : 12));
        HGDIOBJ pen = SelectObject(overlay, PenBlack);
        HGDIOBJ brush = SelectObject(overlay, GetStockObject(NULL_BRUSH));
        DrawOverlay(overlay);
        SelectObject(overlay, font);
        SelectObject(overlay, pen);
        SelectObject(overlay, brush);
    }
    PicturePaint(hwnd, Backdrop);
}

// The picture is loaded again at every move and resize.
void Reload(HWND hwnd)
{
    // The old picture is released before another is created in the same record, otherwise its
    // resources would be lost.
    PictureRelease(Backdrop);
    PictureCreate(hwnd, Backdrop, "Talvaro3_12a_UnitChorus.bmp");
    PictureResize(hwnd, Backdrop);
    // Restates the rule kept by the physiology panel, so the circles are drawn with the fraction
    // that belongs to the current level.
    FibreFraction = 1.0 / MyopathyLevel;
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PlaceControl(CartoonBar, 0, 0, Ch, w / 6);
}
}  // namespace cartoon

// ------------------------------------------------------------------ 4.EMG signal
namespace emg {
// Factors per bar position. The bracket is labelled 2 / g, so factor 20 shows 0.10 mV and factor
// 0.5 shows 4.00 mV. The bar's range 0 to 5 must match the table's length.
const double EmgAmplitudeScales[6] = {20, 10, 5, 2, 1, 0.5};
const int EmgTimeScales[4] = {1, 2, 5, 10};
ScreenCanvas Canvas;
int Cw, Ch, L, W, yA, yB, H;
double g = 1;
int f = 1;
HWND AmplitudeBar, TimeBar;
ScrollBarRecord AmplitudeRec, TimeRec;

// The needle has one trace in the middle, the surface pairs have two. With h = 400 that is a zero
// line at 200 and a height of 240, or lines at 100 and 300 with a height of 160. It must run again
// after a change of electrode, hence the WM_SIZE sent by the examiner panel.
void Layout(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    int w, h;
    ClientSizeOf(hwnd, w, h);
    L = w / 12;
    W = 9 * w / 10;
    if (NeedleSelected()) {
        yA = h / 2;
        H = 3 * h / 5;
    } else {
        yA = h / 4;
        yB = 3 * h / 4;
        H = 2 * h / 5;
    }
    PlaceControl(AmplitudeBar, 0, h / 2 - h / 8, Ch, h / 4);
    PlaceControl(TimeBar, w / 4, h - Ch, w / 4, Ch);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    AmplitudeBar = Bar(hwnd, IdAmplitudeBar, true);
    TimeBar = Bar(hwnd, IdTimeBar, false);
    ScrollBarSetup(AmplitudeBar, AmplitudeRec, 0, 5, AmplitudeScalePosition);
    ScrollBarSetup(TimeBar, TimeRec, 0, 3, TimeScalePosition);
    // The stored positions index the tables directly, so they must already lie within 0 to 5 and 0
    // to 3. Scroll bounds them again before its own lookups.
    g = EmgAmplitudeScales[AmplitudeScalePosition];
    f = EmgTimeScales[TimeScalePosition];
    MakeScreenCanvas(hwnd, Canvas);
}

void Scroll(HWND hwnd, LPARAM lParam, WPARAM wParam)
{
    HWND bar = ScrollBarOf(lParam);
    if (ScrollBarIdOf(lParam) == IdAmplitudeBar) {
        AmplitudeScalePosition = ScrollStep(bar, AmplitudeRec, AmplitudeScalePosition, wParam);
        g = EmgAmplitudeScales[SatTrunc(AmplitudeScalePosition, 0, 5)];
        Layout(hwnd);
    } else if (ScrollBarIdOf(lParam) == IdTimeBar) {
        TimeScalePosition = ScrollStep(bar, TimeRec, TimeScalePosition, wParam);
        // Nothing is laid out again for the time scale, because Advance recomputes the x positions
        // at the next paint.
        f = EmgTimeScales[SatTrunc(TimeScalePosition, 0, 3)];
    }
}

// Shifts the stored trace left by a quarter, appends the newest quarter of the channel and
// rescales x. Calling it twice for one tick would store the same quarter twice.
void Advance(POINT* history, const double* channel, int zero)
{
    // Copying upwards from the lowest index is safe although the ranges overlap, since a value is
    // read before it is overwritten.
    for (int k = 0; k < Rate - Quarter; ++k)
        history[k].y = history[k + Quarter].y;
    // TickPhase picks which quarter of the channel buffer is current. It must stay low enough for
    // a whole quarter to remain in the buffer.
    const double* x = channel + Quarter * TickPhase;
    // A sample of 1 at g = 1 rises H / 2, the height labelled 2 mV. Positive values go up because
    // y is subtracted from the zero line.
    for (int k = 0; k < Quarter; ++k)
        history[Rate - Quarter + k].y = zero - PixelFromDouble(x[k] * H * 0.5 * g);
    // With f = 2 the first Rate / 2 points already fill the width W, and Paint draws just those.
    // The product is formed in 64 bits before the division, which avoids both overflow and
    // rounding loss.
    for (int k = 0; k < Rate; ++k)
        history[k].x = L + static_cast<int>(static_cast<int64_t>(k) * W * f / Rate);
}

void AmplitudeBracket(HDC dc, int zero, const char* name, int nameY)
{
    const int x = Cw + Ch;
    MoveToEx(dc, x, zero - H / 2, nullptr);
    LineTo(dc, x + 5, zero - H / 2);
    LineTo(dc, x + 5, zero + H / 2);
    LineTo(dc, x, zero + H / 2);
    PlotLine(dc, x, zero, x + 5, zero);
    Text(dc, Ch + 2, zero - H / 2 - Ch, "+%3.2f mV", 2 / g);
    PlotText(dc, Ch + 2, zero - Ch / 2, "0");
    PlotText(dc, 2, nameY, name);
}

void Paint(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ font = SelectObject(dc, LabelFont(FaceTimes, w >= 900 ? 16 : 12));
    HGDIOBJ pen = SelectObject(dc, PenBlack);
    SetBkMode(dc, TRANSPARENT);
    const bool surface = !NeedleSelected();
    // The history moves on before it is drawn. Channel B advances with the surface electrodes
    // alone, as its zero line is set for them alone.
    Advance(TraceHistoryA, SignalA, yA);
    if (surface)
        Advance(TraceHistoryB, SignalB, yB);
    Polyline(dc, TraceHistoryA, Rate / f);
    if (surface)
        Polyline(dc, TraceHistoryB, Rate / f);

    Select(dc, PenBlackWide);
    TimeBracket(dc, L, L + W, h - Ch - 5);
    TextInt(dc, W / 2, h - 5 * Cw / 2 - Ch, "%d ms", 1000 / f);
    AmplitudeBracket(dc, yA, "[A]", yA - 3 * H / 8);
    if (surface)
        AmplitudeBracket(dc, yB, "[B]", yB + 3 * H / 8 - Ch);

    Select(dc, PenBlack);
    // Marks for the turns analysis appear while paused: lines at the amplitude steps, then rings
    // at the turns found in SignalA.
    if (AnalysisType == AnalysisTurns && Paused) {
        for (double v : AmplitudeSteps) {
            // Steps are in millivolts and 2 mV is half the plot height, hence the two factors of
            // 0.5: v = 2 at g = 1 gives H / 2, in line with the bracket.
            const int d = PixelFromDouble(H * 0.5 * v * g * 0.5);
            Select(dc, PenGrey);
            PlotLine(dc, L, yA - d, L + W, yA - d);
            Select(dc, PenLightGrey);
            PlotLine(dc, L, yA + d, L + W, yA + d);
        }
        Select(dc, PenRed);
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Caps the drawing at 2000 rings, however many turns were counted.
        const int marks = TurnCount < 2000 ? TurnCount : 2000;
        for (int i = 0; i < marks; ++i) {
            const int t = TurnList[i];
            Circle(dc, L + static_cast<int>(static_cast<int64_t>(t) * W / Rate),
                   yA - PixelFromDouble(H * 0.5 * SignalA[t] * g), 2);
        }
        SelectObject(dc, brush);
    }
    SelectObject(dc, font);
    SelectObject(dc, pen);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace emg

// ------------------------------------------------------------------ 6.Analyzed Signals
namespace analysed {
const double AnalysisGains[8] = {100, 50, 20, 10, 5, 2, 1, 0.5};
// The spectrum and correlation plots show FftPoints / T points. The smallest divisor is 2, so at
// most half of FftPoints is read and drawn.
const int SpanDivisors[5] = {2, 4, 8, 16, 32};
ScreenCanvas Canvas;
int Cw, Ch, L, P, T = 2;
HWND GainBar, SpanBar;
ScrollBarRecord GainRec, SpanRec;
// Pixel columns prepared by Layout, so painting needs no division per point. SpanX depends on T as
// well as on the width.
int SpanX[FftPoints], RasterX[Quarter], EnvelopeX[Rate];
// Scratch buffer shared by the raster, spectrum and correlation plots. It has to hold the longest
// of them, a quarter of samples or FftPoints / 2 points.
POINT Line[Rate];

void Layout(HWND hwnd)
{
    MakeScreenCanvas(hwnd, Canvas);
    int w, h;
    ClientSizeOf(hwnd, w, h);
    L = w / 8;
    P = 3 * w / 4;
    const int points = FftPoints / T;
    for (int k = 0; k < points; ++k)
        SpanX[k] = L + static_cast<int>(static_cast<int64_t>(k) * P / points);
    for (int k = 0; k < Quarter; ++k)
        RasterX[k] = L + k * P / Quarter;
    for (int k = 0; k < Rate; ++k)
        EnvelopeX[k] = L + static_cast<int>(static_cast<int64_t>(k) * P / Rate);
    // These globals place the eight raster rows. With h = 720 the row height is 80 and the base
    // lines run from 50 to 610 in steps of 80.
    RasterRowHeight = h / 9;
    RasterBase[0] = h / 72 + h / 18;
    for (int i = 1; i < 8; ++i)
        RasterBase[i] = RasterBase[i - 1] + h / 9;
    PlaceControl(GainBar, 0, h / 2 - 2 * Ch, Ch, h / 4);
    PlaceControl(SpanBar, w / 4, h - Ch, w / 6, Ch);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    GainBar = Bar(hwnd, IdGainBar, true);
    SpanBar = Bar(hwnd, IdSpanBar, false);
    ScrollBarSetup(GainBar, GainRec, 0, 7, GainPosition);
    ScrollBarSetup(SpanBar, SpanRec, 0, 4, SpanPosition);
    // Both channels share one gain setting, here and in Scroll.
    AnalysisGain = AnalysisGainB = AnalysisGains[GainPosition];
    T = SpanDivisors[SpanPosition];
    MakeScreenCanvas(hwnd, Canvas);
}

void Scroll(HWND hwnd, LPARAM lParam, WPARAM wParam)
{
    HWND bar = ScrollBarOf(lParam);
    if (ScrollBarIdOf(lParam) == IdGainBar) {
        GainPosition = ScrollStep(bar, GainRec, GainPosition, wParam);
        AnalysisGain = AnalysisGainB = AnalysisGains[SatTrunc(GainPosition, 0, 7)];
    } else if (ScrollBarIdOf(lParam) == IdSpanBar) {
        SpanPosition = ScrollStep(bar, SpanRec, SpanPosition, wParam);
        T = SpanDivisors[SatTrunc(SpanPosition, 0, 4)];
        // SpanX must be rebuilt for the new T: going from 2 to 4 halves the number of points, and
        // with the old columns they would fill just half the width.
        SendMessageA(hwnd, WM_SIZE, 0, 0);
    }
}

void XTicks(HDC dc, int y0)
{
    // Multiplying before dividing spreads the rounding, so the eleventh tick lands exactly on L +
    // P.
    for (int i = 0; i <= 10; ++i)
        PlotLine(dc, L + i * P / 10, y0, L + i * P / 10, y0 + 5);
}
void YTicks(HDC dc, int x, int y0, int H)
{
    for (int j = 0; j <= 10; ++j)
        PlotLine(dc, x - 5, y0 - j * H / 10, x, y0 - j * H / 10);
}
void Axes(HDC dc, int y0, int H)
{
    Select(dc, PenBlackWide);
    Polyline3(dc, L, y0 - H, L, y0, L + P, y0);
}

void RasterDisplay(HDC dc, int w, int h)
{
    Select(dc, PenLightGrey);
    PlotLine(dc, L + P / 2, 2, L + P / 2, h - 2);
    for (int r = 0; r < 8; ++r) {
        Select(dc, r < 7 ? PenBlue : PenBlack);
        // RasterRows already holds pixel heights, so no gain is applied here. The last row is
        // black and carries the scale and the trigger mark.
        for (int k = 0; k < Quarter; ++k)
            Line[k] = {RasterX[k], RasterRows[r][k]};
        Polyline(dc, Line, Quarter);
    }
    Select(dc, PenRed);
    // Height of the trigger above the last base line: level 0.5 at gain 1 with a row height of 80
    // lies 40 pixels up, and a negative level falls below the line.
    const int level = RasterBase[7] - PixelFromDouble(RasterRowHeight * TriggerLevel * AnalysisGain);
    PlotLine(dc, L + P / 2 - P / 40, level, L + P / 2 + P / 40, level);
    Select(dc, PenBlackWide);
    TimeBracket(dc, L, L + P, h - Ch - 5);
    TextInt(dc, w / 2, h - 2 * Ch, "%d ms", 250);
    const int base = RasterBase[7];
    MoveToEx(dc, 2 * Cw, base - h / 18, nullptr);
    LineTo(dc, 2 * Cw + 5, base - h / 18);
    LineTo(dc, 2 * Cw + 5, base + h / 18);
    LineTo(dc, 2 * Cw, base + h / 18);
    PlotLine(dc, 2 * Cw, base, 2 * Cw + 5, base);
    Text(dc, 2, base - h / 18 - Ch, "+%5.2f mV", 2 / AnalysisGain);
    PlotText(dc, 2, base - Ch / 2, "0");
}

// Besides drawing, it counts the current turns into a new row of the ring. Turns per second run
// along x and amplitude along y, with one ring per class that has turns.
void TurnsDisplay(HDC dc, int h)
{
    const int y0 = 9 * h / 10, H = 2 * h / 3;
    Axes(dc, y0, H);
    TextInt(dc, L + P - 5 * Cw, y0 + 3, "%d Turns/sec", 100);
    Text(dc, L - 5 * Cw, y0 - H - Ch, "%3.1f mV/Turn", AmplitudeSteps[AmplitudeStepCount - 1]);
    PlotText(dc, L - Cw, y0 + 2, "0");
    for (double v : AmplitudeSteps) {
        const int y = y0 - PixelFromDouble(v * 0.5 * H);
        PlotLine(dc, L - 5, y, L, y);
    }
    XTicks(dc, y0);
    // Wraps from row 7 to row 0. The row is zeroed before counting, since it still holds the
    // counts of eight paints ago.
    TurnsNewestRow = (TurnsNewestRow + 1) % 8;
    int* row = TurnsHistory[TurnsNewestRow];
    for (int k = 0; k < AmplitudeStepCount; ++k)
        row[k] = 0;
    for (int i = 0; i < TurnCount; ++i) {
        int& n = row[TurnClass(SignalA[TurnList[i]])];
        // Counts stop at 100, which is the right end of the axis, so a crowded class stays on the
        // edge of the plot. A count of 25 sits a quarter of the way along.
        if (n < 100)
            ++n;
    }
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    auto marks = [&](const int* counts) {
        for (int k = 0; k < AmplitudeStepCount; ++k)
            if (counts[k] > 0)
                Circle(dc, L + counts[k] * P / 100, y0 - PixelFromDouble(AmplitudeSteps[k] * 0.5 * H), 2);
    };
    Select(dc, PenRed);
    // The whole ring is drawn in red, then the newest row again in salmon, so the current result
    // stands out over the earlier ones.
    for (int r = 0; r < 8; ++r)
        marks(TurnsHistory[r]);
    Select(dc, PenSalmonWide);
    marks(row);
    SelectObject(dc, brush);
}

// Works like the signal history: shift by a quarter, append the new quarter, then take x from the
// prepared table. The ticks are drawn with the caller's pen.
void EnvelopeChannel(HDC dc, POINT* history, const double* trace, double gain, int y0, int H)
{
    for (int k = 0; k < Rate - Quarter; ++k)
        history[k].y = history[k + Quarter].y;
    // The constants reduce to trace * H * 2.5 * gain: a value of 0.4 at gain 1 reaches the full
    // height H, which the bracket labels 2 mV.
    for (int k = 0; k < Quarter; ++k)
        history[Rate - Quarter + k].y = y0 - PixelFromDouble(trace[k] * H / 0.002 * gain / 200);
    for (int k = 0; k < Rate; ++k)
        history[k].x = EnvelopeX[k];
    YTicks(dc, 2 * Ch + 5, y0, H);
    XTicks(dc, y0);
}

void EnvelopeLabels(HDC dc, int y0, int H, double gain)
{
    Select(dc, PenBlackWide);
    PlotLine(dc, L, y0, L + P, y0);
    TextInt(dc, L + P - Ch, y0 + 5, "%d ms", 1000);
    MoveToEx(dc, 2 * Ch, y0 - H, nullptr);
    LineTo(dc, 2 * Ch + 5, y0 - H);
    LineTo(dc, 2 * Ch + 5, y0);
    LineTo(dc, 2 * Ch, y0);
    Text(dc, Ch, y0 - H - Ch, "+%5.3f mV", 2 / gain);
    PlotText(dc, Ch, y0 - Ch / 2, "0");
}

void EnvelopeDisplay(HDC dc, int h)
{
    const bool surface = !NeedleSelected();
    // Two plots share the height with the surface electrodes. For h = 600 they span 40 to 240 and
    // 340 to 540, while the single needle plot spans 140 to 540.
    const int H = surface ? h / 3 : 2 * h / 3;
    const int y0 = surface ? 4 * h / 10 : 9 * h / 10, y0B = 9 * h / 10;
    Select(dc, PenBlack);
    EnvelopeChannel(dc, EnvelopeHistoryA, EnvelopeTraceA, AnalysisGain, y0, H);
    if (surface)
        EnvelopeChannel(dc, EnvelopeHistoryB, EnvelopeTraceB, AnalysisGainB, y0B, H);
    Polyline(dc, EnvelopeHistoryA, Rate);
    if (surface)
        Polyline(dc, EnvelopeHistoryB, Rate);
    EnvelopeLabels(dc, y0, H, AnalysisGain);
    if (surface)
        EnvelopeLabels(dc, y0B, H, AnalysisGainB);
}

void SpectrumChannel(HDC dc, const double* spectrum, double gain, int y0, int H)
{
    const int points = FftPoints / T;
    Select(dc, PenBlack);
    XTicks(dc, y0);
    YTicks(dc, L, y0, H);
    // A value of 1 / gain reaches the top of the axis, which is the number written there: 0.01 at
    // gain 100.
    for (int k = 0; k < points; ++k)
        Line[k] = {SpanX[k], y0 - PixelFromDouble(H * spectrum[k] * gain)};
    Polyline(dc, Line, points);
    Axes(dc, y0, H);
    // The right end follows the number of points shown: T = 2 gives 4000 Hz and T = 32 gives 250
    // Hz.
    TextInt(dc, L + P, y0 + 3, "%4dHz", 8000 / T);
    Text(dc, L - 5 * Cw, y0 - H - Ch, "%5.2f ", 1 / gain);
    PlotText(dc, L - Cw, y0 + 2, "0");
}

void SpectrumDisplay(HDC dc, int h)
{
    if (NeedleSelected()) {
        SpectrumChannel(dc, SpectrumA, AnalysisGain, 9 * h / 10, 2 * h / 3);
    } else {
        SpectrumChannel(dc, SpectrumA, AnalysisGain, 4 * h / 10, h / 3);
        SpectrumChannel(dc, SpectrumB, AnalysisGainB, 9 * h / 10, h / 3);
    }
}

void CorrelationDisplay(HDC dc, int h)
{
    const int y0 = 9 * h / 10, H = 2 * h / 3, points = FftPoints / T;
    Select(dc, PenBlack);
    XTicks(dc, y0);
    YTicks(dc, L, y0, H);
    // The absolute value is plotted, so negative correlation also rises from the axis and its sign
    // is not visible.
    for (int k = 0; k < points; ++k)
        Line[k] = {SpanX[k], y0 - PixelFromDouble(std::fabs(CrossCorrelation[k] * AnalysisGain * 10))};
    Polyline(dc, Line, points);
    Axes(dc, y0, H);
    TextInt(dc, L + P, y0 + 3, "%4d ms", 256 / T);
    Text(dc, L - 5 * Cw, y0 - H - Ch, "%5.2f ", 10 / AnalysisGain);
    PlotText(dc, L - Cw, y0 + 2, "0");
}

// The window's title follows the analysis (and the turns count).
void Rename(HWND hwnd)
{
    char title[64];
    switch (AnalysisType) {
    case AnalysisRaster: snprintf(title, sizeof title, "6. MUAP Triggered- Raster"); break;
    case AnalysisTurns: snprintf(title, sizeof title, "6. Turns-Amplitude [Turns:%d]", TurnCount); break;
    case AnalysisEnvelope: snprintf(title, sizeof title, "6. Mean-Rectified EMG"); break;
    case AnalysisSpectrum: snprintf(title, sizeof title, "6. EMG Spectrum"); break;
    case AnalysisCorrelation: snprintf(title, sizeof title, "6. Cross-correlation of 2 EMG"); break;
    default: return;
    }
    // Starts empty so that the comparison is well defined even if the title cannot be read.
    char shown[64] = "";
    GetWindowTextA(hwnd, shown, sizeof shown);
    if (strcmp(shown, title) != 0)
        SetWindowTextA(hwnd, title);
}

void Paint(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HGDIOBJ font = SelectObject(dc, LabelFont(FaceArial, w > 899 ? 16 : 12));
    HGDIOBJ pen = SelectObject(dc, PenBlack);
    SetBkMode(dc, TRANSPARENT);
    switch (AnalysisType) {
    case AnalysisRaster: RasterDisplay(dc, w, h); break;
    case AnalysisTurns: TurnsDisplay(dc, h); break;
    case AnalysisEnvelope: EnvelopeDisplay(dc, h); break;
    case AnalysisSpectrum: SpectrumDisplay(dc, h); break;
    case AnalysisCorrelation: CorrelationDisplay(dc, h); break;
    default: break;
    }
    SelectObject(dc, font);
    SelectObject(dc, pen);
    EndCanvasPaint(hwnd, Canvas, ps);
    // Follows EndCanvasPaint, so the window's painting is finished before its caption changes.
    Rename(hwnd);
}
}  // namespace analysed

}  // namespace

// Greys out bars that the current plot ignores. The turns plot uses no gain, and T has an effect
// in the spectrum and correlation plots alone. ApplyAnalysisTypeRule calls this after the type is
// settled.
void EnableAnalysedBars()
{
    EnableWindow(analysed::GainBar, AnalysisType != AnalysisTurns);
    EnableWindow(analysed::SpanBar, AnalysisType == AnalysisSpectrum || AnalysisType == AnalysisCorrelation);
}

LRESULT CALLBACK MdiMuscleCartoonChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace cartoon;
    switch (msg) {
    case WM_CREATE: {
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &Cw, &Ch);
        CartoonBar = Bar(hwnd, IdCartoonBar, true);
        // The range 0 to 25 must equal that of the examiner's insertion bar, because
        // InsertionMoved copies one position to both.
        ScrollBarSetup(CartoonBar, BarRec, 0, 25, InsertionPosition);
        EnableWindow(CartoonBar, NeedleSelected());
        return 0;
    }
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Reload(hwnd);
        break;
    case WM_VSCROLL:
        // ScrollStep reads the shared InsertionPosition, so this bar continues from wherever the
        // other one left the needle.
        if (ScrollBarIdOf(lParam) == IdCartoonBar)
            InsertionMoved(ScrollStep(ScrollBarOf(lParam), BarRec, InsertionPosition, wParam));
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        // Frees the picture of the last Reload; earlier ones were released when it ran.
        PictureRelease(Backdrop);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiEMGsignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        emg::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        emg::Layout(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Both scroll messages go to one handler, which tells the amplitude and time bars apart by
        // id. Note the argument order, lParam before wParam.
        emg::Scroll(hwnd, lParam, wParam);
        return 0;
    case WM_PAINT:
        emg::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(emg::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiAnalyzedSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        analysed::Create(hwnd);
        // Sets the title at creation, so it names the stored analysis before the first paint.
        analysed::Rename(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        analysed::Layout(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        analysed::Scroll(hwnd, lParam, wParam);
        return 0;
    case WM_PAINT:
        analysed::Paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(analysed::Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
