// "0.Control Panel" (function generator, oscilloscope and experiment
// controls) and "2.Control System Experiment" (the PID gains over a block
// diagram of the loop).
#include "loopgain.h"

#include <cstring>
#include <initializer_list>
#include <stdio.h>

#include "panel.h"
#include "shell.h"
#include "tools.h"
#include "canvas.h"

// Builds the control panel and the PID experiment window, and turns their control messages into
// changes of the shared loop model. A gain change runs from bar position to gain, closed-loop
// design, frequency response and cleared traces, after which the dependent child windows are
// invalidated. The feedback switch in one window also sets the bars of the other through
// ShowGainBars. Control handles and bar records are file statics, so each window can exist only
// once at a time. RelayoutChild forces a child to lay itself out again and does nothing when that
// child has no window.
void RelayoutChild(int index)
{
    if (HWND w = ChildWindow(index)) {
        ShowWindow(w, SW_MINIMIZE);
        ShowWindow(w, SW_RESTORE);
    }
}

// ------------------------------------------------------------------ 0.Control Panel
static HWND WaveRadios[4], LevelBar, LevelReadout, FeedbackBox;
static HWND FreqLabel, FreqBar, FreqReadout, SpeedLabel, SpeedBar, SpeedReadout;
static HWND SweepLabel, SweepBar, SweepReadout, SystemList;
static ScrollBarRecord LevelRec, FreqRec, SpeedRec, SweepRec;
// Position 25 of 1 .. 50 is the level 0 by the formula in PanelScroll, matching the initial
// ManualLevel.
static int LevelPosition = 25;
static int PanelCw, PanelTh;

// The order follows the values of Waveform, so an index here is also a waveform number. The
// identifiers skip 1054, so a waveform cannot be found by subtracting the first one.
static const int WaveIds[4] = {IdSquare, IdTriangle, IdSine, IdManual};
static const char* const WaveNames[4] = {"Square", "Triangle", "Sine", "Manual"};

static void ShowSweep()
{
    // The lengths 4096, 2048 and 1024 show as whole seconds, 512 and 256 as 0.50 and 0.25, and 128
    // as 0.125. The last format drops the blank before the unit, which keeps all six texts six
    // characters long.
    const double seconds = SweepLength / 1024.0;
    if (SweepLength > 1000)
        SetReadout(SweepReadout, "%4.0f s", seconds);
    else if (SweepLength >= 251)
        SetReadout(SweepReadout, "%4.2f s", seconds);
    else
        SetReadout(SweepReadout, "%4.3fs", seconds);
}

static void PanelCreate(HWND hwnd)
{
    // The layout and paint code sizes rows and boxes from this character width and height, so they
    // are measured before anything else.
    MeasureWindowText(hwnd, &PanelCw, &PanelTh);
    PauseBox = CreateControl(hwnd, "BUTTON", "HOLD", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP, IdPauseBox,
                             Instance);
    // WS_GROUP on the first button starts the group within which the automatic radio buttons clear
    // each other.
    for (int i = 0; i < 4; ++i)
        WaveRadios[i] = CreateControl(hwnd, "BUTTON", WaveNames[i],
                                      WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                                      WaveIds[i], Instance);
    LevelBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, IdLevelBar,
                             Instance);
    LevelReadout = CreateValueReadout(hwnd, Instance);
    FeedbackBox = CreateControl(hwnd, "BUTTON", "Feedback", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                                IdFeedback, Instance);
    FreqLabel = CreateControl(hwnd, "STATIC", "Sig.Freq.(Hz)", WS_CHILD | WS_VISIBLE, 1057, Instance);
    FreqBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, IdFreqBar,
                            Instance);
    FreqReadout = CreateValueReadout(hwnd, Instance);
    SpeedLabel = CreateControl(hwnd, "STATIC", "Simulation Speed", WS_CHILD | WS_VISIBLE, 1059, Instance);
    SpeedBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, IdSpeedBar,
                             Instance);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    SweepLabel = CreateControl(hwnd, "STATIC", "Sweep Time", WS_CHILD | WS_VISIBLE, 1061, Instance);
    SweepBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, IdSweepBar,
                             Instance);
    SweepReadout = CreateValueReadout(hwnd, Instance);
    // The list is created without CBS_SORT, so an item's index equals its plant number; selection
    // and restoring both depend on that. CBS_DROPDOWN also gives it an editable text field, which
    // is why a text naming no plant can occur.
    SystemList = CreateControl(hwnd, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                               IdSystemList, Instance);
    SendMessageA(SystemList, WM_SETFONT, reinterpret_cast<WPARAM>(ArialFont(14)), FALSE);
    for (int s = 0; s < PlantCount; ++s) {
        char item[32];
        // The entries contain no blank, and SystemListWantsPlantText relies on this to recognise a
        // typed space.
        snprintf(item, sizeof item, "System:#%d", s);
        SendMessageA(SystemList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // CB_SETCURSEL sends no selection notification, so this only shows the plant and does not
    // select it again.
    SendMessageA(SystemList, CB_SETCURSEL, SystemIndex, 0);

    SendMessageA(WaveRadios[Waveform >= 0 && Waveform < 4 ? Waveform : 0], BM_SETCHECK, BST_CHECKED, 0);
    // The bars start from the current settings. Their ranges are also the index limits of what
    // they drive: 0 .. 9 for FrequencyTable and 0 .. 5 for the sweep lengths.
    ScrollBarSetup(LevelBar, LevelRec, 1, 50, LevelPosition);
    SetReadout(LevelReadout, "%5.2f", ManualLevel);
    ScrollBarSetup(FreqBar, FreqRec, 0, 9, FrequencyIndex);
    SetReadout(FreqReadout, "%5.2f", FrequencyTable[FrequencyIndex]);
    ScrollBarSetup(SpeedBar, SpeedRec, 0, 8, SpeedIndex);
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
    ScrollBarSetup(SweepBar, SweepRec, 0, 5, SweepIndex);
    ShowSweep();
}

// Positions are fractions of the client area, mostly 24ths of its height, so the controls follow
// the frames that PanelPaint draws in 48ths. A bar sits one and a half text heights below its
// label. Changing a fraction here usually means changing the matching frame there.
static void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, th = PanelTh, cw = PanelCw;
    const int row = 5 * th / 4;
    for (int i = 0; i < 3; ++i)
        PlaceControl(WaveRadios[i], W / 12, (3 + i) * H / 24, W / 3, row);
    PlaceControl(WaveRadios[3], W / 12, 7 * H / 24, W / 2, row);
    PlaceControl(LevelBar, W / 12 + W / 2, 7 * H / 24, 3 * cw, 3 * H / 24);
    PlaceControl(LevelReadout, W / 12, 3 * th / 2 + 7 * H / 24, W / 3, row);
    PlaceControl(FreqLabel, W / 2, 3 * H / 24, W / 3, row);
    PlaceControl(FreqReadout, 7 * W / 24 + W / 2, 3 * H / 24, 3 * W / 24, row);
    PlaceControl(FreqBar, W / 2, 3 * th / 2 + 3 * H / 24, 5 * W / 12, row);
    PlaceControl(SweepLabel, W / 12, 13 * H / 24, W / 3, row);
    PlaceControl(SweepReadout, W / 3 + W / 12, 13 * H / 24, W / 6, row);
    PlaceControl(SweepBar, W / 12, 3 * th / 2 + 13 * H / 24, W / 2, row);
    PlaceControl(SpeedLabel, W / 12, 15 * H / 24, W / 3, row);
    PlaceControl(SpeedReadout, W / 3 + W / 12, 15 * H / 24, W / 6, row);
    PlaceControl(SpeedBar, W / 12, 3 * th / 2 + 15 * H / 24, W / 2, row);
    // At two characters wide the box has no room for its caption. PanelPaint writes HOLD in the
    // vertical font from this same point, so the two positions have to move together.
    PlaceControl(PauseBox, 10 * W / 12, 15 * H / 24, 2 * cw, 2 * th);
    PlaceControl(FeedbackBox, 2 * W / 3, 20 * H / 24, 10 * cw, 2 * th);
    // The height given to a drop-down combo box includes its opened list, hence 20 text heights
    // for a control that shows one row when closed.
    PlaceControl(SystemList, W / 6, 19 * H / 24, 20 * cw, 20 * th);
    const int smaller = W < H ? W : H;
    SendMessageA(SpeedLabel, WM_SETFONT, reinterpret_cast<WPARAM>(ArialFont(smaller <= 600 ? 12 : 14)), TRUE);
}

static void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, th = PanelTh;
    HGDIOBJ oldPen = SelectObject(dc, LT.Black);
    SetTextColor(dc, 0x000000);
    const int x = W / 14, width = 7 * W / 8;
    // With H = 480 the three frames cover 50 to 210, 240 to 340 and 370 to 450. Each title is
    // written one text height above its frame.
    Rectangle(dc, x, 5 * H / 48, x + width, 5 * H / 48 + H / 3);
    TextOutA(dc, x + W / 32, 5 * H / 48 - th, " Function Generator", 19);
    Rectangle(dc, x, H / 2, x + width, H / 2 + 5 * H / 24);
    TextOutA(dc, x + W / 32, H / 2 - th, " Oscilloscope", 13);
    Rectangle(dc, x, 37 * H / 48, x + width, 37 * H / 48 + H / 6);
    // The first SelectObject returns the original font, which is kept for restoring; the next font
    // change can ignore its return value.
    HGDIOBJ oldFont = SelectObject(dc, ArialFont(16));
    TextOutA(dc, x + W / 32, 37 * H / 48 - th, " Experiment", 11);
    SelectObject(dc, LT.VerticalArial14);
    // A COLORREF holds blue, green and red from high byte to low, so this is red.
    SetTextColor(dc, 0x0000FF);
    TextOutA(dc, 10 * W / 12, 15 * H / 24, "HOLD", 4);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, &ps);
}

static void SwitchFeedback()
{
    // The automatic check box has already changed its state when the click notification arrives,
    // so the check mark read here is the new one.
    if (SendMessageA(FeedbackBox, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        FeedbackOn = true;
        for (int i = 0; i < 3; ++i)
            GainPositions[i] = StoredGains[i];
    } else {
        FeedbackOn = false;
        for (int i = 0; i < 3; ++i)
            StoredGains[i] = GainPositions[i];
        GainPositions[0] = 10;
        GainPositions[1] = 0;
        GainPositions[2] = 0;
    }
    // The gains come first, because the readouts and the design use them. FeedbackOn has to be set
    // by now too, since ShowGainBars enables the bars from it.
    GainsFromPositions();
    ShowGainBars();
    DesignClosedLoop();
    ClosedLoopResponse();
    // OutputTrace now comes from the other filter, so clearing keeps samples of both from sharing
    // one curve.
    ClearTraces();
    // The block diagram includes the feedback path only while the loop is closed, so the
    // experiment window is redrawn as a whole.
    RelayoutChild(2);
}

// An edited text that names no plant is put back to the running plant's when
// the list loses the focus, or at once when the edit holds a blank: no entry
// has one, and the space bar that pauses the program types it.
static bool SystemListWantsPlantText(int code)
{
    if (code == CBN_KILLFOCUS)
        return true;
    if (code != CBN_EDITCHANGE)
        return false;
    // CBN_EDITCHANGE arrives after the edit field has taken the change, so the text includes the
    // character just typed. Starting from an empty string means a failed read finds no blank.
    char text[64] = "";
    GetWindowTextA(SystemList, text, sizeof text);
    return std::strchr(text, ' ') != nullptr;
}

static void PanelCommand(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        break;
    case IdSquare:
    case IdTriangle:
    case IdSine:
    case IdManual:
        // Only the number changes here; the generator picks up the new shape at its next tick and
        // the traces are kept.
        Waveform = id == IdSquare ? 0 : id == IdTriangle ? 1 : id == IdSine ? 2 : 3;
        FocusAwayFromButton(FreqLabel);
        break;
    case IdFeedback:
        SwitchFeedback();
        FocusAwayFromButton(FreqLabel);
        break;
    case IdSystemList: {
        // Every notification re-selects the plant; an edited text (no
        // selection) leaves the current plant and traces as they are.
        const LRESULT sel = SendMessageA(SystemList, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL returns -1 when the edited text selects nothing, so this test also keeps a
        // bad index away from the plant tables.
        if (sel >= 0 && sel < PlantCount) {
            SelectPlant(static_cast<int>(sel));
            // SelectPlant leaves the filter history alone, so it is cleared here before the next
            // tick uses the new coefficients.
            ClearTraces();
        } else if (SystemListWantsPlantText(HIWORD(wParam))) {
            // The list shows the running plant again.
            SendMessageA(SystemList, CB_SETCURSEL, SystemIndex, 0);
        }
        break;
    }
    default:
        break;
    }
    // Reached after each command, including those that change no design, so the branches above
    // need no redraw of their own for these two children.
    InvalidateChild(1);
    InvalidateChild(3);
}

// Serves both scroll messages: the bar is identified from lParam, and ScrollStep works out the new
// position from the request in wParam.
static void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdLevelBar:
        LevelPosition = ScrollStep(bar, LevelRec, LevelPosition, wParam);
        // Positions of a vertical bar grow downwards, so the scale is reversed to make up mean
        // higher: position 1 gives 0.96, 25 gives 0 and 50 gives -1.
        ManualLevel = (50 - LevelPosition) / 50.0 * 2 - 1;
        SetReadout(LevelReadout, "%5.2f", ManualLevel);
        break;
    case IdFreqBar:
        FrequencyIndex = ScrollStep(bar, FreqRec, FrequencyIndex, wParam);
        // The frequency can change between any two ticks, because the generator converts its
        // stored phase to the new value.
        Frequency = FrequencyTable[FrequencyIndex];
        SetReadout(FreqReadout, "%5.2f", Frequency);
        break;
    case IdSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        // The index runs from 0 to 8 but is shown as 1 to 9.
        SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
        WantedInterval = SpeedInterval(SpeedIndex);
        break;
    case IdSweepBar:
        // SetSweep comes first, as ShowSweep reads the SweepLength it computes. The oscilloscope
        // is then laid out again for the new length.
        SetSweep(ScrollStep(bar, SweepRec, SweepIndex, wParam));
        ShowSweep();
        RelayoutChild(4);
        break;
    default:
        break;
    }
}

// Handled messages return 0 or the result of the menu switch; WM_DESTROY and unhandled ones go on
// to DefMDIChildProcA. In creation the child record comes before the controls, and on a size or
// move it is updated before the layout.
LRESULT CALLBACK MdiControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PanelCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PanelLayout(hwnd);
        return 0;
    case WM_PAINT:
        PanelPaint(hwnd);
        return 0;
    case WM_COMMAND:
        PanelCommand(wParam);
        return 0;
    // The frequency, speed and sweep bars are horizontal and also redraw the oscilloscope. The
    // level bar is the vertical one and needs no redraw, since its effect shows in the samples of
    // later ticks.
    case WM_HSCROLL:
        PanelScroll(wParam, lParam);
        InvalidateChild(4);
        return 0;
    case WM_VSCROLL:
        PanelScroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 2.Control System Experiment
static HWND GainLabels[3], GainBars[3], GainReadouts[3];
static ScrollBarRecord GainRecs[3];
static const char* const GainNames[3] = {"  P. (Kp)", "  I. (Ki)", "  D. (Kd)"};
static const int GainLabelIds[3] = {1001, 1002, 1003};
// The order Kp, Ki, Kd is shared with GainPositions, StoredGains and the limits below, so one
// index serves them all.
static const int GainBarIds[3] = {IdKpBar, IdKiBar, IdKdBar};
// At a tenth per position the gains reach 0.1 .. 100, 0 .. 200 and 0 .. 20. The first minimum is
// 1, not 0, because DesignClosedLoop divides by Kp when Kd is 0.
static const int GainMin[3] = {1, 0, 0}, GainMax[3] = {1000, 2000, 200};

static double GainValue(int i)
{
    return i == 0 ? Kp : i == 1 ? Ki : Kd;
}

// Copies the model to the bars and not the reverse: SetScrollPos sends no scroll message, so
// callers recompute the gains beforehand and run the design themselves.
void ShowGainBars()
{
    for (int i = 0; i < 3; ++i) {
        // The handles are null before the window is created and again after it is destroyed, while
        // the feedback switch can still call this.
        if (!GainBars[i])
            continue;
        SetScrollPos(GainBars[i], SB_CTL, GainPositions[i], TRUE);
        SetReadout(GainReadouts[i], "%4.1f", GainValue(i));
        EnableWindow(GainBars[i], FeedbackOn);
    }
}

static void ExperimentCreate(HWND hwnd)
{
    for (int i = 0; i < 3; ++i) {
        GainLabels[i] = CreateControl(hwnd, "STATIC", GainNames[i], WS_CHILD | WS_VISIBLE, GainLabelIds[i], Instance);
        GainBars[i] = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ,
                                    GainBarIds[i], Instance);
        GainReadouts[i] = CreateValueReadout(hwnd, Instance);
        ScrollBarSetup(GainBars[i], GainRecs[i], GainMin[i], GainMax[i], GainPositions[i]);
    }
    // Fills the closed-loop coefficients from the current gains and plant. Until some design has
    // run they are all zero, and the filter divides by the first denominator term.
    DesignClosedLoop();
}

static void ExperimentLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, r = H / 24;
    const int labelY[3] = {7 * H / 48, 3 * r + 6 * H / 48, 6 * r + 5 * H / 48};
    // With H = 480, r is 20: labels lie at 70, 120 and 170 and their bars at 90, 140 and 190, so
    // each bar starts where its label ends. All three rows fit inside the controller block, which
    // ExperimentPaint draws from about 60 to 220; the two have to change together.
    const int barY[3] = {r + 7 * H / 48, 4 * r + 6 * H / 48, 7 * r + 5 * H / 48};
    const int smaller = W < H ? W : H;
    HFONT font = TimesFont(smaller > 599 ? 18 : smaller > 399 ? 16 : smaller > 249 ? 14 : 12);
    for (int i = 0; i < 3; ++i) {
        PlaceControl(GainLabels[i], W / 4 + W / 32, labelY[i], W / 8 - W / 32, r);
        PlaceControl(GainReadouts[i], W / 4 + W / 8, labelY[i], W / 8 - W / 64, r + 2);
        PlaceControl(GainBars[i], W / 4 + W / 64, barY[i], W / 4 - W / 32, r);
        SendMessageA(GainLabels[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SendMessageA(GainReadouts[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

// Arrowheads are two strokes of a pixels.
static void ArrowRight(HDC dc, int x, int y, int a)
{
    // Both strokes end at the tip (x, y), so callers pass the point where the signal line meets
    // its target.
    PlotLine(dc, x - a, y - a, x, y);
    PlotLine(dc, x - a, y + a, x, y);
}

static void ArrowLeft(HDC dc, int x, int y, int a)
{
    PlotLine(dc, x + a, y - a, x, y);
    PlotLine(dc, x + a, y + a, x, y);
}

static void ArrowUp(HDC dc, int x, int y, int a)
{
    // Window y coordinates grow downwards, so the tails of an upward arrow lie at y + a.
    PlotLine(dc, x - a, y + a, x, y);
    PlotLine(dc, x + a, y + a, x, y);
}

static void ExperimentPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    const int smaller = W < H ? W : H;
    HGDIOBJ oldFont = SelectObject(dc, TimesFont(smaller > 399 ? 22 : smaller > 249 ? 18 : 16));
    HGDIOBJ oldPen = SelectObject(dc, LT.Black);
    SetTextColor(dc, 0x000000);
    const int a = W / 96;

    // Input and summing junction.
    const int d = H / 6;
    const int jx = W / 16 - 1, jy = 5 * H / 24;
    // The centre line is 5H/24 + H/12 = 7H/24, which is also the middle of the controller and
    // plant blocks. With H = 480 it is 140, so one height serves the signal line all the way
    // across.
    const int yMid = jy + d / 2;
    TextOutA(dc, W / 48, 5 * H / 24 - H / 32, "x(t)", 4);
    PlotLine(dc, 5, yMid, jx, yMid);
    ArrowRight(dc, jx, yMid, a);
    Ellipse(dc, jx, jy, jx + d, jy + d);
    PlotLine(dc, jx + d / 4, yMid, jx + 3 * d / 4, yMid);
    PlotLine(dc, jx + d / 2, jy + d / 4, jx + d / 2, jy + 3 * d / 4);

    // PID controller block.
    Rectangle(dc, W / 4 - 1, H / 8 - 1, W / 2 + 1, H / 8 + H / 3 + 1);
    TextOutA(dc, W / 4, H / 8 - H / 16, " PID controller", 15);
    PlotLine(dc, jx + d, yMid, W / 4 - 1, yMid);
    ArrowRight(dc, W / 4 - 1, yMid, a);

    // Plant block and output.
    Rectangle(dc, 5 * W / 8, H / 8 - 1, 5 * W / 8 + W / 4, H / 8 - 1 + H / 3);
    TextOutA(dc, 5 * W / 8 + W / 32, H / 6 + H / 8 - 1 - H / 16, " SYSTEM", 7);
    PlotLine(dc, W / 2 + 1, yMid, 5 * W / 8, yMid);
    ArrowRight(dc, 5 * W / 8, yMid, a);
    PlotLine(dc, 5 * W / 8 + W / 4, yMid, W - 1, yMid);
    ArrowRight(dc, W - 1, yMid, a);
    TextOutA(dc, 7 * W / 8 + 2, 5 * H / 24, "y(t)", 4);

    if (FeedbackOn) {
        const int fx = 3 * W / 8, fy = 2 * H / 3, fw = W / 3, fh = H / 4;
        const int fMid = fy + fh / 2;
        const int outX = 7 * W / 8 + W / 32;
        Rectangle(dc, fx, fy, fx + fw, fy + fh);
        TextOutA(dc, fx + 2, fy + 2, " FEEDBACK", 9);
        // With W = 960 and H = 480 the path leaves the output at (870, 140), goes down to 380,
        // left into the box at 680, out again at 360 and on to x = 99, then up to the bottom of
        // the summing circle at 180.
        PlotLine(dc, outX, yMid, outX, fMid);
        PlotLine(dc, outX, fMid, fx + fw, fMid);
        ArrowLeft(dc, fx + fw, fMid, a);
        PlotLine(dc, fx, fMid, jx + d / 2, fMid);
        PlotLine(dc, jx + d / 2, fMid, jx + d / 2, jy + d);
        ArrowUp(dc, jx + d / 2, jy + d, a);
    }

    // The pen and fonts belong to the shared tool set, so the original objects go back into the
    // device context before EndPaint.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MdiControlSystemExperimentChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        ExperimentCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        ExperimentLayout(hwnd);
        return 0;
    case WM_PAINT:
        ExperimentPaint(hwnd);
        return 0;
    case WM_HSCROLL:
        for (int i = 0; i < 3; ++i) {
            if (ScrollBarIdOf(lParam) != GainBarIds[i])
                continue;
            // The order follows the dependencies: position, gains, readout, design, response.
            // Clearing the traces comes after the design so that the filters restart from zero
            // with the new coefficients. Moving the bar to 25 makes Kp 2.5.
            GainPositions[i] = ScrollStep(GainBars[i], GainRecs[i], GainPositions[i], wParam);
            GainsFromPositions();
            SetReadout(GainReadouts[i], "%4.1f", GainValue(i));
            DesignClosedLoop();
            ClosedLoopResponse();
            ClearTraces();
            // Children 1 and 3 are redrawn because the poles, zeros and response arrays have just
            // changed. StoredGains is not touched; it takes the positions when the loop is opened.
            InvalidateChild(1);
            InvalidateChild(3);
        }
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        // Clearing the handles makes ShowGainBars skip this window, so a later feedback switch
        // does not address destroyed controls.
        for (int i = 0; i < 3; ++i)
            GainBars[i] = GainLabels[i] = GainReadouts[i] = nullptr;
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
