// "2.Original and Sampled, Quantized Signals": the data area with its
// scroll bar, the two envelope traces, their captions, the centre line, the
// time label and the zoom list, drawn straight into their windows.
#include "soundgrab.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "canvas.h"

// Null until the signal window handles WM_CREATE, so code that can run earlier tests them first.
// In the paired arrays, index 0 is the recorded signal and 1 the processed one.
HWND SignalWindow, DataArea, TraceWindows[2], CaptionWindows[2];
HWND CentreLine, TimeLabel, ZoomList;

namespace {

// Geometry of the last measured client size.
int LineHeight;            // r: the fixed-pitch system font's line
int CharWidth, CharHeight; // cw, ch: the system font
int DataWidth, TraceHeight;
// Two points per column, the largest value and then the smallest. Geometry sets the x values and
// PaintTrace the y values. Both traces share the array, so each paint must fill in all y values
// afresh.
POINT TracePoints[2 * ColumnsPerScreen];

SCROLLINFO ScrollInfo(UINT mask)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = mask;
    return si;
}

void Geometry(int w2, int h2)
{
    // The 40 pixels are the caption strip on the left, which LayOutSignalWindow uses as well.
    // Three text lines are kept free below the two traces: a height of 600 with 16-pixel lines
    // gives (600 - 48) / 2 = 276 for each.
    DataWidth = w2 - 40;
    TraceHeight = (h2 - 3 * LineHeight) / 2;
    // Both points of a column get the same x. With fewer pixels than columns, neighbours share
    // one: at a width of 441, five columns fall on each pixel.
    for (int j = 0; j < ColumnsPerScreen; ++j)
        TracePoints[2 * j].x = TracePoints[2 * j + 1].x = (j * DataWidth) / ColumnsPerScreen;
}

HWND MakeInner(const char* cls, HWND parent, const char* text, DWORD style, int word)
{
    HWND h = CreateWindowA(cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent, nullptr, Instance, nullptr);
    // Stores the window's index in its extra bytes, where the paint procedures read it back. This
    // works only for classes made by Register, which reserves those 4 bytes.
    SetWindowLongA(h, 0, word);
    return h;
}

void Create(HWND hwnd)
{
    SignalWindow = hwnd;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Must be known before Geometry is called at the end, since the trace height depends on it.
    LineHeight = tm.tmHeight + tm.tmExternalLeading;
    MeasureWindowText(hwnd, &CharWidth, &CharHeight);

    // The data area comes first because it is the parent of the traces, the centre line, the time
    // label and the zoom list. The captions stand beside it and belong to the outer window. All
    // start at 10 by 10 pixels until LayOutSignalWindow places them.
    DataArea = MakeInner("Data", hwnd, "Data", WS_HSCROLL, 0);
    for (int i = 0; i < 2; ++i)
        TraceWindows[i] = MakeInner("Channel", DataArea, "Data", WS_DLGFRAME, i);
    for (int i = 0; i < 2; ++i)
        CaptionWindows[i] = MakeInner("ChCaption", hwnd, "Caption", WS_BORDER, i);
    CentreLine = MakeInner("Line", DataArea, "", 0, 0);
    TimeLabel = MakeInner("Time", DataArea, "", 0, 0);
    ZoomList = CreateWindowA("COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                             0, 0, 10, 10, DataArea, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdZoomList)),
                             Instance, nullptr);
    RECT rc;
    GetClientRect(hwnd, &rc);
    Geometry(rc.right, rc.bottom);
}

// ------------------------------------------------------------------ data area
void AfterChange(int position)
{
    RepaintScreen();
    SCROLLINFO si = ScrollInfo(SIF_POS);
    si.nPos = position;
    // Windows does not move the thumb by itself in answer to scroll messages, so the new position
    // is set here.
    SetScrollInfo(DataArea, SB_HORZ, &si, TRUE);
}

void ZoomChanged(WPARAM wParam)
{
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return;
    const LRESULT sel = SendMessageA(ZoomList, CB_GETCURSEL, 0, 0);
    // Only the entries that SetUpDataArea offered are accepted, which also keeps the index inside
    // ZoomTable.
    if (sel == CB_ERR || sel < 0 || sel > ZoomEntries || sel >= 7)
        return;
    Zoom = ZoomTable[sel];
    // The centre stays where it was, so a zoom change widens or narrows the view around the same
    // moment.
    ReadScreen(Centre);
    SCROLLINFO si = ScrollInfo(SIF_POS);
    GetScrollInfo(DataArea, SB_HORZ, &si);
    AfterChange(si.nPos);
}

void Scrolled(WPARAM wParam)
{
    // Nothing is loaded (or nothing to page through): the bar does nothing.
    if (FrameCount == 0)
        return;
    SCROLLINFO si = ScrollInfo(SIF_ALL);
    GetScrollInfo(DataArea, SB_HORZ, &si);
    // Positions are counted in bar units of ScrollScale frames each, while Centre is counted in
    // frames; the cases below must change both together.
    int64_t p = si.nPos;
    const int s = ScrollScale;
    // The largest position the bar can reach.
    const int64_t last = si.nMax - std::max<int64_t>(int64_t(si.nPage), 1) + 1;
    int64_t step = 0;
    switch (LOWORD(wParam)) {
    case SB_THUMBTRACK:
        p = HIWORD(wParam);
        Centre = p * s;
        break;
    case SB_LINELEFT: {
        if (p <= 0)
            return;
        step = -50 * int64_t(Zoom);
        int64_t q = p + step / s;
        // Past the left end, the frames beyond it are taken off the step. At zoom 20 and scale 2
        // the step is -1000 frames or -500 units; from position 300 that gives -200, so the step
        // becomes -1000 + 400 = -600 and the position 0.
        if (q < 0) {
            step -= q * s;
            q = 0;
        }
        p = q;
        Centre += step;
        break;
    }
    case SB_LINERIGHT: {
        if (p >= last)
            return;
        step = 50 * int64_t(Zoom);
        int64_t q = p + step / s;
        // The same at the right end: with last at 49976, a step of 1000 frames from 49800 would
        // reach 50300, so 324 units or 648 frames are taken off and 352 remain.
        if (q > last) {
            step += (last - q) * s;
            q = last;
        }
        p = q;
        Centre += step;
        break;
    }
    default:
        return;
    }
    // Dividing by the scale rounds, so the frame count is limited on its own as well, after the
    // position.
    Centre = std::clamp<int64_t>(Centre, 0, FrameCount);
    ReadScreen(Centre);
    AfterChange(int(p));
}

LRESULT CALLBACK DataAreaProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The zoom list and the scroll bar belong to this window, so their messages arrive here and
    // not at the outer window.
    case WM_COMMAND:
        if (LOWORD(wParam) == IdZoomList)
            ZoomChanged(wParam);
        return 0;
    case WM_HSCROLL:
        Scrolled(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ traces
void PaintTrace(HWND hwnd)
{
    const int i = int(GetWindowLongA(hwnd, 0)) ? 1 : 0;
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // At most 32 bands are ruled. The recorded signal is cut into Levels bands, while Levels
    // quantised values have only Levels - 1 gaps between them: with 4 levels the first trace gets
    // 3 lines at quarters and the second 2 lines at thirds.
    const int n = std::min(Levels, 32) - i;
    HGDIOBJ old = SelectObject(dc, i == 0 ? DottedGreenPen : DottedLightBluePen);
    for (int k = 1; k < n; ++k)
        PlotLine(dc, 0, (k * h) / n - 1, w, (k * h) / n - 1);
    // The full scale differs by trace: the recorded one spans the file's codes, the processed one
    // the fixed display range. The zero line lies at h * c / d, so a height of 276 with 16-bit
    // codes puts it at pixel 137.
    const unsigned c = i == 0 ? unsigned(LargestCode) : unsigned(W);
    const unsigned d = i == 0 ? unsigned(2 * LargestCode + 1) : unsigned(DisplayRange);
    const int o = int((unsigned(h) * c) / d);
    const float scale = static_cast<float>(h) / static_cast<float>(d);
    for (int j = 0; j < ColumnsPerScreen; ++j) {
        const Envelope& e = ColumnEnvelope[j][i];
        // Screen y grows downwards, so the scaled value is subtracted from the zero line.
        TracePoints[2 * j].y = o - PixelFromDouble(static_cast<float>(static_cast<float>(e.largest) * scale));
        TracePoints[2 * j + 1].y = o - PixelFromDouble(static_cast<float>(static_cast<float>(e.smallest) * scale));
    }
    SelectObject(dc, Tools.BlackPen);
    // One line through all points draws a vertical stroke from largest to smallest in each column
    // and joins it to the next, so short peaks stay visible at high zoom.
    Polyline(dc, TracePoints, 2 * ColumnsPerScreen);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ChannelTraceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PaintTrace(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ captions
void PaintCaption(HWND hwnd, HDC dc)
{
    const int i = int(GetWindowLongA(hwnd, 0)) ? 1 : 0;
    int cw0, ch0;
    MeasureWindowText(hwnd, &cw0, &ch0);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = rc.right, h = rc.bottom;
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Draws the top, right and bottom edges of a bracket in the right fifth of the strip, to mark
    // the ends of the scale.
    MoveToEx(dc, 4 * w / 5, rc.top + 1, nullptr);
    LineTo(dc, w - 1, rc.top + 1);
    LineTo(dc, w - 1, rc.bottom - 1);
    LineTo(dc, 4 * w / 5, rc.bottom - 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    if (i == 0) {
        PlotLine(dc, 4 * w / 5, (rc.top + rc.bottom) / 2 - 1, w - 1, (rc.top + rc.bottom) / 2 - 1);
        SelectObject(dc, Tools.VerticalFonts[VerticalArial16]);
        PlotText(dc, 2, h / 2 - ch0, "Analog Data");
        SelectObject(dc, LabelFont(FaceTimes, 12));
        PlotText(dc, w - 3 * cw0, 0, "+V");
        PlotText(dc, w - 2 * cw0, h / 2 - ch0, "0");
        PlotText(dc, w - 3 * cw0, h - 5 * ch0 / 4, "-V");
    } else {
        SelectObject(dc, Tools.VerticalFonts[VerticalArial16]);
        PlotText(dc, 2, 3 * h / 4 - ch0, "Discrete Data");
        SelectObject(dc, LabelFont(FaceTimes, 12));
        char s[16];
        // The top label is the highest level number, so 65536 levels show 65535. The width of 5
        // matches the five characters by which the text is set back from the right edge.
        snprintf(s, sizeof s, "%5d", Levels - 1);
        PlotText(dc, w - 5 * cw0, 0, s);
        snprintf(s, sizeof s, "%5s", "0");
        PlotText(dc, w - 5 * cw0, h - 5 * ch0 / 4, s);
    }
    // The first pen and font go back before the caller ends the paint, so that no drawing tool
    // stays selected in the device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
}

// The caption is drawn when painted, on a background filled white first.
LRESULT CALLBACK ChannelCaptionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A nonzero answer tells Windows that the background is done.
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintCaption(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ centre line and time
LRESULT CALLBACK CentreLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HGDIOBJ old = SelectObject(dc, DottedBluePen);
        // LayOutSignalWindow makes this window one pixel wide, so the line at x = 0 fills it.
        PlotLine(dc, 0, rc.top, 0, rc.bottom);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TimeLabelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        SetTextColor(dc, 0xFF0000);
        // Rate cannot be 0 here: it is 1 with nothing loaded, and the reader refuses a file with
        // rate 0. At 22050 Hz, centre 1400000 is 63 whole seconds with 10850 frames over, shown as
        // 00:01:03.49.
        const int64_t t = Centre / Rate;
        char s[64];
        snprintf(s, sizeof s, "%02d:%02d:%02d.%02d", int(t / 3600), int((t % 3600) / 60), int(t % 60),
                 int((Centre % Rate) * 100 / Rate));
        // Eleven characters hold hh:mm:ss.cc; anything longer is cut there.
        TextOutA(dc, 0, 0, s, std::min(11, int(strlen(s))));
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Register(const char* name, WNDPROC proc)
{
    WNDCLASSA cc = {};
    cc.style = CS_HREDRAW | CS_VREDRAW;
    cc.lpfnWndProc = proc;
    // Room for the index that MakeInner stores at offset 0.
    cc.cbWndExtra = 4;
    cc.hInstance = Instance;
    cc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cc.lpszClassName = name;
    RegisterClassA(&cc);
}

}  // namespace

// Must run before the signal window is created, because MakeInner asks for these class names.
// InitialValues makes the call at start-up.
void RegisterSignalClasses()
{
    Register("Data", &DataAreaProc);
    Register("ChCaption", &ChannelCaptionProc);
    Register("Channel", &ChannelTraceProc);
    Register("Line", &CentreLineProc);
    Register("Time", &TimeLabelProc);
}

void LayOutSignalWindow()
{
    if (!SignalWindow)
        return;
    // These sizes come from the last Geometry call, so a resize must have been recorded before
    // this runs; only the height of the data area is measured afresh.
    const int dw = DataWidth, th = TraceHeight;
    int w2, h2;
    ClientSizeOf(SignalWindow, w2, h2);
    MoveWindow(DataArea, 40, 0, dw, h2, TRUE);
    for (int i = 0; i < 2; ++i) {
        MoveWindow(TraceWindows[i], 0, i * th, dw, th, TRUE);
        MoveWindow(CaptionWindows[i], 0, i * th, 40, th, TRUE);
    }
    MoveWindow(CentreLine, dw / 2 + 2, 0, 1, 2 * th, TRUE);
    MoveWindow(TimeLabel, dw / 2 - 3 * CharWidth, 2 * th, 12 * CharWidth, CharHeight, TRUE);
    // For a drop-down list this height includes the opened list, not only the closed box.
    MoveWindow(ZoomList, dw - 18 * CharWidth, 2 * th, 18 * CharWidth, 8 * CharHeight, TRUE);
}

void RepaintScreen()
{
    // This only marks the windows for painting. The envelopes and Centre must be up to date by
    // then, since the paint procedures read them later. Null handles are skipped because
    // InvalidateRect would take null to mean all windows.
    for (HWND h : {TraceWindows[0], TraceWindows[1], CentreLine, TimeLabel})
        if (h)
            InvalidateRect(h, nullptr, TRUE);
    for (HWND h : CaptionWindows)
        if (h)
            InvalidateRect(h, nullptr, TRUE);
}

void SetUpDataArea()
{
    if (!DataArea)
        return;
    const int64_t top = FrameCount / ScrollScale;
    // SIF_DISABLENOSCROLL keeps the bar visible but disabled when there is nothing to scroll, as
    // with an empty recording.
    SCROLLINFO si = ScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
    si.nMin = 0;
    si.nMax = int(top);
    si.nPage = FrameCount ? UINT(50 / ScrollScale) : 0;
    si.nPos = int(top / 2);
    SetScrollInfo(DataArea, SB_HORZ, &si, TRUE);
    // Cleared before the early return, so an unloaded recording leaves an empty list and a new one
    // never adds to the old entries.
    SendMessageA(ZoomList, CB_RESETCONTENT, 0, 0);
    if (FrameCount == 0 && RecordingFile == INVALID_HANDLE_VALUE)
        return;
    for (int k = 0; k <= ZoomEntries; ++k) {
        char s[64];
        // The time one screen covers: at 22050 Hz, 2205 columns take 0.1 s, so zoom 10 reads 1.000
        // sec/screen.
        snprintf(s, sizeof s, "%5.3f sec/screen",
                 static_cast<double>(static_cast<float>(ZoomTable[k]) *
                                     (static_cast<float>(ColumnsPerScreen) / static_cast<float>(Rate))));
        SendMessageA(ZoomList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    // Selecting by message sends no CBN_SELCHANGE, so ZoomChanged does not run and LoadRecording
    // reads the screen itself.
    SendMessageA(ZoomList, CB_SETCURSEL, ZoomEntries, 0);
}

LRESULT CALLBACK MdiSampledSignalsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        Create(hwnd);
        return 0;
    case WM_SIZE:
        ChildRecordUpdate(hwnd);
        // Only the sizes are recorded here; the inner windows move when LayOutSignalWindow is
        // called.
        Geometry(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair is needed to mark the area as painted, or Windows would
        // keep sending WM_PAINT. The inner windows paint themselves.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        return 0;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
