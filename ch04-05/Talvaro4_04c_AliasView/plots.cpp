// "2.Time Signals" (the four stages of the chain over the last 2 s) and
// "3.Frequency Spectra" (what each stage does to the spectrum).
#include "aliasview.h"

#include <initializer_list>
#include <stdio.h>
#include <string.h>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

namespace {

// ------------------------------------------------------------------ 2.Time Signals
namespace timesig {
// Layout sets these on size and move messages, and Paint only reads them. Y1 to Y4 are the centre
// lines of the four traces, Ht is the full height of one, and X0 and Wp give the left end and
// width of the time axis.
ScreenCanvas Canvas;
int W, H, Th, Cw;
int X0, Wp, Ht, Y1, Y2, Y3, Y4;
// The x of each ring slot depends on the window width alone, so Layout computes it once and
// AnalogTrace reuses it.
int Xs[RingLength];
// Scratch buffer shared by every trace. The longest held stream, 8 values for each of the 256
// samples at 128 Hz, fills exactly 2048 entries; a higher rate would need a larger array.
POINT Points[RingLength];

// Splits the height into quarters with integer arithmetic. For H = 800, Ht is 160 and the centre
// lines lie at 106, 306, 506 and 706.
void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, W, H);
    MeasureWindowText(hwnd, &Cw, &Th);
    X0 = W / 12;
    Wp = 17 * W / 20;
    Ht = 12 * H / 60;
    Y1 = 2 * H / 60 + Ht / 2;
    Y2 = Y1 + H / 4;
    Y3 = Y2 + H / 4;
    Y4 = Y3 + H / 4;
    // Multiplying before dividing keeps the fraction. With Wp = 850 the last slot lands at X0 +
    // 849, just short of the axis end.
    for (int i = 0; i < RingLength; ++i)
        Xs[i] = X0 + (Wp * i) / RingLength;
}

// A ring of analog values (full scale ±10) as 2048 points, oldest first.
void AnalogTrace(HDC dc, const double* ring, int y)
{
    // The ring is written in blocks of BaseSamplesPerTick values, so this index modulo the ring
    // length is the next slot to be overwritten and thus the oldest. With 128 values a tick, tick
    // 20 gives 2560, slot 512.
    const int64_t start = BaseSamplesPerTick * TickCount;
    for (int i = 0; i < RingLength; ++i) {
        Points[i].x = Xs[i];
        // Screen y grows downwards, hence the minus. The value 10 maps to half of Ht, the end of
        // the trace's vertical axis.
        Points[i].y = y - PixelFromDouble(Ht * ring[Mod(start + i, RingLength)] * 0.5 / 10);
    }
    Polyline(dc, Points, RingLength);
}

// The held or filtered stream (8 values per sample), oldest first.
void StreamTrace(HDC dc, const double* stream, int h2)
{
    // The stream is a ring whose used length follows the sampling rate: 128 values for 16 samples,
    // 2048 for 256. Both the wrap and the x scale must use this n, not RingLength.
    const int n = 8 * SampleCount;
    const int64_t start = static_cast<int64_t>(HeldPerTick) * TickCount;
    for (int i = 0; i < n; ++i) {
        Points[i].x = X0 + (i * Wp) / n;
        // Stream values have a full scale of ±1, being samples already divided by 10, so h2 (half
        // the trace height) multiplies them directly, without the division AnalogTrace needs.
        Points[i].y = Y4 - PixelFromDouble(h2 * stream[Mod(start + i, n)]);
    }
    Polyline(dc, Points, n);
}

// Draws back to front: captions and axes, the sample grid, labels, then the signals over them. It
// relies on Layout having run for the current size.
void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HFONT vertical, normal;
    // Either dimension being small is enough to pick the smaller fonts, so a wide but low window
    // doesn't get captions taller than its traces allow.
    if (W < 600 || H < 500) {
        vertical = VerticalArial10;
        normal = LabelFont(FaceArial, 10);
    } else if (W < 800 || H < 700) {
        vertical = VerticalArial12;
        normal = LabelFont(FaceArial, 12);
    } else {
        vertical = VerticalTimes16;
        normal = LabelFont(FaceTimes, 16);
    }
    HGDIOBJ oldFont = SelectObject(dc, vertical);
    const int tx = X0 - 2 * Th;
    PlotText(dc, tx, Y1 + Ht / 2 - Ht / 4, "Raw Analog Signal");
    PlotText(dc, tx, Y2 + Ht / 2 - Ht / 4, "Analog Filtered Signal");
    PlotText(dc, tx, Y3 + Ht / 2 - Ht / 4, "Digitized Signal");
    PlotText(dc, tx, Y4 + Ht / 2, "Reconstructed Signal");

    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    PlotLine(dc, X0, Y1, X0 + Wp, Y1);
    for (int y : {Y1, Y2, Y3, Y4})
        PlotLine(dc, X0, y - Ht / 2, X0, y + Ht / 2);

    // S divides the x positions and is the modulus for the sample ring, so both blocks that use it
    // are skipped while it is 0.
    const int S = SampleCount;
    if (S > 0) {
        // The inclusive bound closes the last interval: 16 samples give 17 lines, the first on the
        // axis and the last at X0 + Wp.
        for (int i = 0; i <= S; ++i) {
            const int x = X0 + (i * Wp) / S;
            SelectObject(dc, Tools.LightGreyPen);
            PlotLine(dc, x, Y2 - Ht / 2, x, Y2 + Ht / 2);
            SelectObject(dc, MintPen);
            PlotLine(dc, x, Y3 - Ht / 2, x, Y3 + Ht / 2);
        }
    }

    SelectObject(dc, normal);
    SelectObject(dc, Tools.BlackPen);
    char buf[64];
    snprintf(buf, sizeof buf, "%d s", 2);
    PlotText(dc, X0 + Wp, Y1 + Ht / 2 + 5, buf);
    PlotText(dc, X0 + Wp, Y4 + Ht / 2 + 5, buf);
    PlotText(dc, X0 - 2 * Cw, Y1 + Ht / 2 - Th / 2, "0");
    PlotText(dc, X0 - 2 * Cw, Y4 + Ht / 2 - Th / 2, "0");
    PlotText(dc, X0 - 2 * Cw, Y1 - Ht / 2 - Th / 2, SignalKind == 1 ? "mmHg" : "V ");
    PlotText(dc, X0 - 2 * Cw, Y4 - Ht / 2 - Th / 2, "+V ");

    AnalogTrace(dc, AnalogRing, Y1);
    AnalogTrace(dc, FilteredAnalogRing, Y2);

    if (S > 0) {
        // Start of the oldest samples in a ring of S entries. At 8 Hz there is one sample a tick
        // and S is 16, so tick 20 starts at slot 4.
        const int64_t start = static_cast<int64_t>(SamplesPerTick) * TickCount;
        // Ellipse fills with the selected brush, so black must be selected for solid dots.
        SelectObject(dc, BlackBrush);
        for (int i = 0; i < S; ++i) {
            const int x = X0 + (i * Wp) / S;
            const int y = Y3 - PixelFromDouble(Ht * SampledValues[Mod(start + i, S)] * 0.5);
            Ellipse(dc, x - 3, y - 3, x + 3, y + 3);
        }
        SelectObject(dc, WhiteBrush);

        const int h2 = Ht / 2;
        // Mode 0 joins neighbouring samples with straight lines, which is linear interpolation
        // done by Polyline itself. Modes 1 and 2 plot streams the model has already computed. Any
        // other value leaves the fourth trace empty.
        switch (ReconstructionMode) {
        case 0:
            for (int i = 0; i < S; ++i) {
                Points[i].x = X0 + (i * Wp) / S;
                Points[i].y = Y4 - PixelFromDouble(h2 * SampledValues[Mod(start + i, S)]);
            }
            Polyline(dc, Points, S);
            break;
        case 1: StreamTrace(dc, HeldStream, h2); break;
        case 2: StreamTrace(dc, FilteredStream, h2); break;
        default: break;
        }
    }

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}
}  // namespace timesig

// ------------------------------------------------------------------ 3.Frequency Spectra
namespace spectra {
ScreenCanvas Canvas;
int W, H, Th, Cw;
// Unlike the time traces, Ys holds baselines: curves rise from them by at most Hp. X0 is the
// centre of the frequency axis, 0 Hz.
int Wp, Hp, X0, Ys[4];
HWND GainBar, ZoomBar;
ScrollBarRecord GainRec, ZoomRec;
DerivedSpectra Derived;
// At zoom 1 a curve has 2 * SpectrumBins = 2048 points, which fills this buffer exactly.
POINT Points[RingLength];

// The bars are created without a place; Layout positions them later. The last two calls turn the
// stored positions into DisplayGain and ZoomFactor, which Paint divides by, so they must be set
// before the first paint.
void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Th);
    MakeScreenCanvas(hwnd, Canvas);
    GainBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, IdGainBar, Instance);
    ZoomBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, IdZoomBar, Instance);
    ScrollBarSetup(GainBar, GainRec, 0, 10, GainPosition);
    ScrollBarSetup(ZoomBar, ZoomRec, 0, 3, ZoomPosition);
    SetDisplayGain(GainPosition);
    SetZoom(ZoomPosition);
}

// Moves the two scroll bars as well, so Create must have run. For H = 800, Hp is 133 and the
// baselines are 159, 359, 559 and 759.
void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, W, H);
    Wp = 17 * W / 20;
    Hp = 10 * H / 60;
    X0 = W / 2;
    Ys[0] = 2 * H / 60 + Hp;
    for (int k = 1; k < 4; ++k)
        Ys[k] = Ys[k - 1] + H / 4;
    PlaceControl(GainBar, W / 2 - Th, H / 64, Th, 2 * Th);
    PlaceControl(ZoomBar, 15 * W / 16 - 4, H / 4 - Th - 4, W / 16, Th);
}

// A curve over bins i = -1024/z .. 1024/z - 1 on baseline y; value(i) gives
// the value shown at bin i.
template <class F> void Curve(HDC dc, int y, F value)
{
    // Zooming in shows fewer bins over the same width: at zoom 4 only bins -256 to 255 are drawn,
    // spread across Wp.
    const int n = SpectrumBins / ZoomFactor;
    const int half = Wp / 2;
    int count = 0;
    for (int i = -n; i < n; ++i) {
        Points[count].x = X0 + i * half / n;
        int dy = PixelFromDouble(Hp * value(i) * DisplayGain);
        // Tall values are cut at the panel's top so that they can't run into the panel above. A
        // gain of 5 at DisplayGain 0.5 would reach 2.5 * Hp and is drawn at Hp.
        if (dy > Hp)
            dy = Hp;
        Points[count].y = y - dy;
        ++count;
    }
    Polyline(dc, Points, count);
}

// Folds negative bins onto the one-sided arrays. At zoom 1 the leftmost bin is -1024, so those
// arrays need an entry at index SpectrumBins too.
int Abs(int i)
{
    return i < 0 ? -i : i;
}

// The 17 ticks divide the visible range into 16 parts, each 64 / ZoomFactor Hz wide.
void Axes(HDC dc, int y)
{
    PlotLine(dc, X0 - Wp / 2, y, X0 + Wp / 2, y);
    PlotLine(dc, X0, y, X0, y - Hp);
    for (int k = 0; k <= 16; ++k) {
        const int x = X0 - Wp / 2 + (k * Wp) / 16;
        PlotLine(dc, x, y, x, y + 5);
    }
}

void Paint(HWND hwnd)
{
    // The filtered and sampled spectra are derived afresh at each paint, so changed gains and
    // averages appear without any cache to invalidate.
    ComputeDerivedSpectra(Derived);
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    const int size = (W < 600 || H < 500) ? 12 : (W < 800 || H < 700) ? 14 : 16;
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, size));
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    HGDIOBJ oldBrush = SelectObject(dc, WhiteBrush);

    Rectangle(dc, 1, 1, W - 1, H / 4 - 1);
    Rectangle(dc, 1, H / 4 + 1, W - 1, 2 * H / 4 - 1);
    Rectangle(dc, 1, 2 * H / 4 + 1, W - 1, 3 * H / 4 - 1);
    Rectangle(dc, 1, 3 * H / 4 + 1, W - 1, H - 1);

    static const char* const Titles[4] = {"Raw Signal Fourier Transform", "Filtered Signal Fourier Transform",
                                          "Discrete-Time Fourier Transform",
                                          "Reconstructed Signal Fourier Transform"};
    // A COLORREF keeps red in the low byte, so 0xFF0000 is blue and 0x0000FF red. Titles thus
    // match the curves: blue for spectra, red for filter gains.
    SetTextColor(dc, 0xFF0000);
    for (int k = 0; k < 4; ++k)
        PlotText(dc, Wp / 16, Ys[k] - 9 * Hp / 8, Titles[k]);
    SetTextColor(dc, 0x0000FF);
    PlotText(dc, 3 * W / 4, Ys[0] - 9 * Hp / 8, "Analog Filter");
    PlotText(dc, 3 * Wp / 4, Ys[2] - 9 * Hp / 8, "Output Filter");
    SetTextColor(dc, 0x000000);

    // S counts the samples of 2 s, so Fs = S / 2, and half the panel width stands for 512 / z Hz.
    // Fs / 2 therefore lies Wp * S * z / 4096 pixels from the centre; at 128 Hz and zoom 4 that is
    // Wp / 4.
    const int S = SampleCount, z = ZoomFactor;
    for (int k = 0; k < 4; ++k) {
        if (k == 2) {
            // The Nyquist band, ±Fs/2.
            const int t = (Wp * S * z) / 4096;
            // The band is filled before Axes draws this panel, otherwise it would cover the axis
            // lines.
            SelectObject(dc, MintPen);
            SelectObject(dc, MintBrush);
            Rectangle(dc, X0 - t, Ys[2] - Hp, X0 + t, Ys[2]);
            SelectObject(dc, WhiteBrush);
            SelectObject(dc, Tools.BlackPen2);
        }
        Axes(dc, Ys[k]);
        if (k == 2) {
            // The sampling rate, ±Fs.
            const int v = (Wp * S * z) / 2048;
            PlotLine(dc, X0 - v, Ys[2], X0 - v, Ys[2] + 20);
            PlotLine(dc, X0 + v, Ys[2], X0 + v, Ys[2] + 20);
            PlotText(dc, X0 - Cw / 2 - v, Ys[2] + 10, "-Fs");
            PlotText(dc, X0 + v - Cw / 2, Ys[2] + 10, "Fs");
        }
    }

    char buf[64];
    for (int k = 0; k < 4; ++k) {
        const int y = Ys[k];
        if (k != 2) {
            snprintf(buf, sizeof buf, "%d Hz", 512 / z);
            PlotText(dc, X0 + Wp / 2 - Cw, y + 5, buf);
            snprintf(buf, sizeof buf, "%d Hz", -512 / z);
            PlotText(dc, X0 - Wp / 2 - Cw, y + 5, buf);
        }
        if (k != 1)
            PlotText(dc, X0 - Cw / 2, y + 5, "0");
        // The value that reaches the panel's top: a DisplayGain of 0.5 is labelled 2.000.
        snprintf(buf, sizeof buf, "%5.3f", 1 / DisplayGain);
        PlotText(dc, W / 2 + 2, y - Hp - Th, buf);
    }

    const DerivedSpectra& d = Derived;
    SelectObject(dc, BluePen);
    Curve(dc, Ys[0], [](int i) { return AveragedSpectrum[Abs(i)]; });
    SelectObject(dc, RedPen2);
    Curve(dc, Ys[0], [](int i) { return AntiAliasGain[Abs(i)]; });
    SelectObject(dc, BluePen);
    Curve(dc, Ys[1], [&d](int i) { return d.F[Abs(i)]; });
    // D has two sides, with bin 0 at index SpectrumBins, so it is offset rather than folded with
    // Abs.
    Curve(dc, Ys[2], [&d](int i) { return d.D[SpectrumBins + i]; });

    const double* R = ReconstructionMode == 2 ? ReconstructionGain
                      : ReconstructionMode == 1 ? ZeroOrderHoldGain
                                                : nullptr;
    // Linear reconstruction has no gain curve here, so the fourth panel then shows its axes alone.
    if (R) {
        SelectObject(dc, RedPen2);
        Curve(dc, Ys[2], [R](int i) { return R[Abs(i)]; });
        SelectObject(dc, BluePen);
        // The reconstructed spectrum is the sampled spectrum times the output filter's gain, bin
        // by bin.
        Curve(dc, Ys[3], [R, &d](int i) { return R[Abs(i)] * d.D[SpectrumBins + i]; });
    }

    // Curves cut at Hp run flat along this row. Drawing over it last in white leaves them open at
    // the top instead of showing a false plateau.
    SelectObject(dc, WhitePen2);
    for (int k = 0; k < 4; ++k)
        PlotLine(dc, X0 - Wp, Ys[k] - Hp, X0 + Wp, Ys[k] - Hp);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}

// Message and control id must both match. Each position is stored and its derived value updated
// together, since Paint reads the derived value and the settings save the position.
void Scroll(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    const int id = ScrollBarIdOf(lParam);
    if (msg == WM_VSCROLL && id == IdGainBar) {
        GainPosition = ScrollStep(bar, GainRec, GainPosition, wParam);
        SetDisplayGain(GainPosition);
    } else if (msg == WM_HSCROLL && id == IdZoomBar) {
        ZoomPosition = ScrollStep(bar, ZoomRec, ZoomPosition, wParam);
        SetZoom(ZoomPosition);
    }
}
}  // namespace spectra

}  // namespace

LRESULT CALLBACK MdiAliasingTimeSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &timesig::Cw, &timesig::Th);
        MakeScreenCanvas(hwnd, timesig::Canvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        timesig::Layout(hwnd);
        // The canvas is made again after each size change, so that it fits the new client area
        // before the next paint.
        MakeScreenCanvas(hwnd, timesig::Canvas);
        return 0;
    case WM_PAINT:
        timesig::Paint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ReleaseScreenCanvas(timesig::Canvas);
        ChildRecordFree(hwnd);
        // Leaves the switch instead of returning, so DefMDIChildProcA still sees the destruction.
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiAliasingSpectraChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        spectra::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        spectra::Layout(hwnd);
        MakeScreenCanvas(hwnd, spectra::Canvas);
        return 0;
    case WM_PAINT:
        spectra::Paint(hwnd);
        return 0;
    // Both bars are handled by one function, which tells them apart by message and id.
    case WM_HSCROLL:
    case WM_VSCROLL:
        spectra::Scroll(msg, wParam, lParam);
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
