// "3.Waveforms": the last 4 seconds of the heart sounds, the ECG, the aortic
// and peripheral pressure and the capillary flow, each in the colour of its
// combo box; while paused, a cursor reads out the values under the mouse.
#include "pumpbeat.h"

#include <windowsx.h>

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "tracecolours.h"

namespace {

ScreenCanvas Canvas;
int W, H, Cw, Ch;
// Plot width, height of one full scale and left edge of the plot, in pixels; Layout sets them, and
// the drawing and the mouse mapping both use them.
int Pw, S, X0;
int Base[TraceCount];    // zero lines: sound, ECG, aorta, peripheral, flow
// Rel is the sample offset from the left edge of the plot. It is not clamped, so it is negative
// left of the plot and reaches RingLength or more to the right of it.
int MouseX, MouseY, Rel;
// Oldest grows with the tick count and is not reduced to the ring, so it has to go through Mod
// before it indexes one; CursorIdx is already reduced.
int64_t CursorIdx, Oldest;
// Shared by all five traces: Layout fills x once per size, and Traces overwrites y for each trace
// in turn.
POINT Points[RingLength];

constexpr int BlackRamp = 5;

struct ComboSetup {
    int id;
    int* choice;
    int row;   // y = row·H/200; -1: the cursor combo at the top
};
// ComboWindows uses the same index k, so Create, Layout and Command all depend on this order.
// Command writes through the choice pointer, and the painting code reads the colour from there.
const ComboSetup Combos[6] = {
    {IdSoundCombo, &TraceColour[TraceSound], 4},        {IdFlowCombo, &TraceColour[TraceFlow], 158},
    {IdEcgCombo, &TraceColour[TraceEcg], 26},           {IdAortaCombo, &TraceColour[TraceAorta], 70},
    {IdPeripheralCombo, &TraceColour[TracePeripheral], 114}, {IdCursorCombo, &CursorColour, -1},
};
HWND ComboWindows[6];
HWND CursorLabel;

void Create(HWND hwnd)
{
    for (int k = 0; k < 6; ++k) {
        ComboWindows[k] = CreateControl(hwnd, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN,
                                        Combos[k].id, Instance);
        SendMessageA(ComboWindows[k], WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceArial, 14)), FALSE);
        FillTraceColourCombo(ComboWindows[k], *Combos[k].choice);
    }
    CursorLabel = CreateLabel(hwnd, "Cursor", Instance);
}

void Layout(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right - rc.left;
    H = rc.bottom - rc.top;
    // Integer fractions of the client area. With H = 600, S is 108 and the zero lines lie at 39,
    // 132, 318, 450 and 582; the peripheral scale then begins at 450 - 108 = 342, 24 pixels below
    // the aortic zero line. A client area without width gives Pw = 0, the case MouseMove turns
    // away.
    Pw = (17 * W) / 20;
    S = (36 * H) / 200;
    X0 = W / 12;
    Base[TraceSound] = (13 * H) / 200;
    Base[TraceEcg] = (44 * H) / 200;
    Base[TraceAorta] = (106 * H) / 200;
    Base[TracePeripheral] = (150 * H) / 200;
    Base[TraceFlow] = (194 * H) / 200;
    for (int i = 0; i < RingLength; ++i)
        Points[i].x = X0 + static_cast<int>(int64_t{i} * Pw / RingLength);
    // The height of 8 text lines includes the dropped-down list, not just the closed box.
    for (int k = 0; k < 6; ++k) {
        if (Combos[k].row < 0)
            PlaceControl(ComboWindows[k], W / 2, 0, 5 * Ch, 8 * Ch);
        else
            PlaceControl(ComboWindows[k], W - 5 * Ch, (Combos[k].row * H) / 200, 5 * Ch, 8 * Ch);
    }
    PlaceControl(CursorLabel, W / 2 - 5 * Ch, 0, 5 * Ch, Ch);
}

// Time axis of one trace: base line, eleven ticks and the span.
void TimeAxis(HDC dc, int b)
{
    PlotLine(dc, X0, b, X0 + Pw, b);
    for (int i = 0; i <= 10; ++i) {
        const int x = X0 + (i * Pw) / 10;
        PlotLine(dc, x, b, x, b + 5);
    }
    char buf[64];
    snprintf(buf, sizeof buf, "%4.1f s", 4.0);
    PlotText(dc, X0 + Pw - 2 * Cw, b + 5, buf);
}

// Vertical axis from top to bottom with eleven ticks upward from `bottom`.
void ScaleAxis(HDC dc, int top, int bottom)
{
    PlotLine(dc, X0, top, X0, bottom);
    for (int i = 0; i <= 10; ++i) {
        // S is the full scale, so the tenth tick meets the top of the axis only when the caller
        // passes top = bottom - S.
        const int y = bottom - (i * S) / 10;
        PlotLine(dc, X0 - 5, y, X0, y);
    }
}

void Axes(HDC dc)
{
    char buf[64];
    for (int b : Base)
        TimeAxis(dc, b);
    const int bS = Base[TraceSound], bE = Base[TraceEcg];
    // The sound trace has a gain of S / 4, so values of -1 and 1 just reach the ends of this line.
    PlotLine(dc, X0, bS - S / 4, X0, bS + S / 4);

    // Zero lies in the middle here: the ECG gain of S / 2 puts 1 mV at the top of the axis, in
    // line with the label.
    ScaleAxis(dc, bE - S / 2, bE + S / 2);
    snprintf(buf, sizeof buf, "%5.0f mV", 1.0);
    PlotText(dc, 10, bE - S / 2 - Ch, buf);
    PlotText(dc, X0 - 2 * Cw, bE - Ch / 2, "0");

    for (int t : {TraceAorta, TracePeripheral, TraceFlow}) {
        const int b = Base[t];
        ScaleAxis(dc, b - S, b);
        if (t == TraceFlow)
            snprintf(buf, sizeof buf, "%5.2f l/min", 0.02);
        else
            snprintf(buf, sizeof buf, "%5.0f mmHg", 250.0);
        PlotText(dc, 10, b - S - Ch, buf);
        PlotText(dc, X0 - 2 * Cw, b - Ch / 2, "0");
    }
}

void Traces(HDC dc)
{
    struct Trace {
        const double* ring;
        double gain;
    };
    const double Ps = Systole;
    // The rows must follow the trace constants, since t also picks the zero line and the colour.
    // The gains must match the axis labels: the pressure rings hold fractions of the systolic
    // pressure, so with Ps = 120 and S = 108 a value of 1 rises 108 · 120 / 250 = 51.84 pixels,
    // which is 120 mmHg on the 250 mmHg scale.
    const Trace traces[TraceCount] = {
        {SoundRing, S * 0.25},
        {EcgRing, S * 0.5},
        {AortaRing, S * Ps / 250.0},
        {PeripheralRing, S * Ps / 250.0},
        {FlowRing, S / 0.02},
    };
    for (int t = 0; t < TraceCount; ++t) {
        // The colour "None" gives no pen, and its trace is left out.
        HPEN pen = TraceColourPen(TraceColour[t], 2);
        if (!pen)
            continue;
        const double* ring = traces[t].ring;
        // Starting at Oldest unrolls the ring, so time runs from left to right without a jump at
        // the wrap. Screen y grows downward, hence the subtraction.
        for (int i = 0; i < RingLength; ++i)
            Points[i].y = Base[t] - PixelFromDouble(traces[t].gain * ring[Mod(Oldest + i, RingLength)]);
        SelectObject(dc, pen);
        Polyline(dc, Points, RingLength);
    }
}

void Names(HDC dc)
{
    SelectObject(dc, VerticalTimes16);
    SetTextColor(dc, 0x000000);
    const int x = X0 - 2 * Ch;
    PlotText(dc, x, Base[TraceSound], "Sound");
    PlotText(dc, x, Base[TraceEcg], "ECG");
    PlotText(dc, x, Base[TraceAorta] - S / 4, "Aorta Pressure");
    PlotText(dc, x, Base[TracePeripheral] - S / 8, "Peripheral Pressure");
    PlotText(dc, x, Base[TraceFlow] - S / 8, "Peripheral Flow");
    SelectObject(dc, LabelFont(FaceTimes, 16));
}

void Cursor(HDC dc)
{
    if (HPEN pen = TraceColourPen(CursorColour, 2)) {   // "None": no line
        SelectObject(dc, pen);
        PlotLine(dc, MouseX, 0, MouseX, H);
    }
    char buf[64];
    // One sample is 1 ms, so Rel / 1000 is the time from the left edge. It is shown even beyond
    // the traces, where it can be negative or exceed the span.
    snprintf(buf, sizeof buf, "%5.3f s", Rel / 1000.0);
    PlotText(dc, MouseX - 2 * Ch, H - (5 * Ch) / 4, buf);
    // Only over the traces does the index name a sample of the last 4 s.
    if (Rel >= 0 && Rel < RingLength) {
        const int64_t idx = CursorIdx;
        const int x = W - (3 * Ch) / 2;
        const double Ps = Systole;
        SelectObject(dc, VerticalTimes16);
        SetTextColor(dc, TraceTextColours[TraceColour[TraceEcg]]);
        snprintf(buf, sizeof buf, "%5.3f", EcgRing[idx]);
        PlotText(dc, x, (62 * H) / 200 - S / 4, buf);
        SetTextColor(dc, TraceTextColours[TraceColour[TraceAorta]]);
        // Multiplying by the systolic pressure turns the stored fraction back into mmHg.
        snprintf(buf, sizeof buf, "%5.3f", AortaRing[idx] * Ps);
        PlotText(dc, x, Base[TraceAorta] - S / 4, buf);
        SetTextColor(dc, TraceTextColours[TraceColour[TracePeripheral]]);
        snprintf(buf, sizeof buf, "%5.3f", PeripheralRing[idx] * Ps);
        PlotText(dc, x, Base[TracePeripheral] - S / 4, buf);
        SetTextColor(dc, TraceTextColours[TraceColour[TraceFlow]]);
        // Flow values are small against a full scale of 0.02, so three significant digits are
        // shown: 0.01234 reads 0.0123, where three decimals would leave 0.012.
        snprintf(buf, sizeof buf, "%5.3g", FlowRing[idx]);
        PlotText(dc, x, Base[TraceFlow] - S / 4, buf);
    }
    SelectObject(dc, LabelFont(FaceTimes, 16));
    SelectObject(dc, TraceRamps[BlackRamp][1]);
    SetTextColor(dc, 0x000000);
}

void Paint(HWND hwnd)
{
    // Each tick adds 250 samples, so the slot the next tick will write holds the oldest one. This
    // must come before Traces, and MouseMove later uses the same value, which keeps the cursor in
    // step with the picture on screen.
    Oldest = 250 * TickCount;
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, Canvas, ps);
    HFONT font = LabelFont(FaceTimes, W >= 600 ? 16 : 12);
    // The first font and pen are kept because the steps below select several others; both go back
    // before the canvas is handed over.
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldPen = SelectObject(dc, TraceRamps[BlackRamp][2]);
    Axes(dc);
    SelectObject(dc, TraceRamps[BlackRamp][1]);
    Traces(dc);
    Names(dc);
    if (Paused) {
        Cursor(dc);
        SelectObject(dc, font);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, Canvas, ps);
}

void MouseMove(HWND hwnd, LPARAM lParam)
{
    // With no plot width no sample lies under the mouse: keep the last state.
    if (Pw <= 0)
        return;
    MouseX = GET_X_LPARAM(lParam);
    MouseY = GET_Y_LPARAM(lParam);
    // The inverse of the x positions set in Layout, widened to 64 bits before multiplying. With X0
    // = 100, Pw = 1020 and 4000 samples, a mouse at 610 gives 510 · 4000 / 1020 = 2000, the middle
    // of the 4 s.
    Rel = static_cast<int>(static_cast<int64_t>(MouseX - X0) * RingLength / Pw);
    CursorIdx = Mod(Rel + Oldest, RingLength);
    // The position is recorded while running too, but the cursor is drawn only while paused, so
    // only then is a repaint worthwhile.
    if (Paused)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void Command(WPARAM wParam)
{
    // The notification code is not looked at: any message from one of these combos reads its
    // selection again, which changes nothing if the selection is the same.
    for (int k = 0; k < 6; ++k) {
        if (LOWORD(wParam) != Combos[k].id)
            continue;
        // Typed text leaves no choice: the previous one stays.
        const LRESULT sel = SendMessageA(ComboWindows[k], CB_GETCURSEL, 0, 0);
        if (sel >= 0 && sel < TraceColourCount)
            *Combos[k].choice = static_cast<int>(sel);
    }
}

}  // namespace

// Hands out a copy of the state left by the last mouse move and the last paint.
CursorState WaveformCursor()
{
    return {MouseX, MouseY, Rel, CursorIdx, Oldest};
}

LRESULT CALLBACK MdiWaveformsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);
        Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        MakeScreenCanvas(hwnd, Canvas);   // the previous canvas is released first
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, lParam);
        return 0;
    case WM_COMMAND:
        Command(wParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // Frees what WM_CREATE and the later size changes set up, then goes on to the default
    // procedure; Windows destroys the combo boxes and the label together with their parent.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseScreenCanvas(Canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
