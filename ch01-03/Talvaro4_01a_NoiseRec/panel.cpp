// "1.Controls": the control panel of the measurement and noise program.
#include "noiserec.h"

#include "panel.h"
#include "shell.h"
#include "tools.h"

// Builds the control panel and carries each user change into the model's globals. PanelCreate
// makes the controls from the current settings and runs the setters once, so the derived values
// exist before anything is moved. After that PanelScroll handles the bars and PanelCommand the
// buttons: each stores the new setting first and then refreshes what depends on it. PanelLayout
// places the controls and PanelPaint draws the frames around them, both from fractions of the same
// client area.
HWND ElectrodeLabel, SpeedLabel;
HWND SpacingReadout, CmrrReadout, NotchFreqReadout, NotchBwReadout, SpeedReadout;
HWND NotchWindows[6];

static HWND SpacingBar, CmrrBar, NotchFreqBar, NotchBwBar, SpeedBar;
static HWND CmrrLabel, NotchFreqLabel, NotchBwLabel;
static HWND NotchBox, PropagatingRadio, LocalRadio, ExciteButton;
// One record per bar: ScrollBarSetup fills it and ScrollStep needs the same one again, so bar and
// record must stay paired.
static ScrollBarRecord SpacingRec, CmrrRec, NotchFreqRec, NotchBwRec, SpeedRec;

static HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id,
                         Instance);
}

// The notch controls are live only while NotchOn is exactly 1, the same test the model uses.
// NotchWindows must be filled before the first call.
static void EnableNotchWindows()
{
    for (HWND w : NotchWindows)
        EnableWindow(w, NotchOn == 1);
}

static void PanelCreate(HWND hwnd)
{
    CreatePauseBox(hwnd, Instance, ".", IdPauseBox);

    ElectrodeLabel = CreateLabel(hwnd, "Electrode", Instance);
    SpacingBar = MakeBar(hwnd, "Electrode", IdSpacingBar);
    SpacingReadout = CreateValueReadout(hwnd, Instance);
    // The bar moves over table indexes, not millimetres: position 3 stands for 20 mm. The range
    // ends at SpacingCount - 1, so the direct table look-ups stay within bounds.
    ScrollBarSetup(SpacingBar, SpacingRec, 0, SpacingCount - 1, SpacingIndex);
    SetReadout(SpacingReadout, "%d mm", SpacingMm[SpacingIndex]);
    SetElectrodeGap();

    CmrrLabel = CreateLabel(hwnd, "CMRR", Instance);
    CmrrBar = MakeBar(hwnd, "CMRR", IdCmrrBar);
    CmrrReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(CmrrBar, CmrrRec, 20, 120, Cmrr);
    SetReadout(CmrrReadout, "%d dB", Cmrr);
    SetCommonModeGain();

    NotchBox = CreateControl(hwnd, "BUTTON", "NOTCH FILTER",
                             WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP, IdNotchBox, Instance);

    NotchFreqLabel = CreateLabel(hwnd, "Notch Freq", Instance);
    NotchFreqBar = MakeBar(hwnd, "", IdNotchFreqBar);
    NotchFreqReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(NotchFreqBar, NotchFreqRec, 40, 60, NotchFreq);
    SetReadout(NotchFreqReadout, "%d Hz", NotchFreq);

    NotchBwLabel = CreateLabel(hwnd, "Notch BW", Instance);
    NotchBwBar = MakeBar(hwnd, "", IdNotchBwBar);
    NotchBwReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(NotchBwBar, NotchBwRec, 0, 20, NotchBw);
    SetReadout(NotchBwReadout, "%d Hz", NotchBw);

    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedBar = MakeBar(hwnd, "", IdSpeedBar);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(SpeedBar, SpeedRec, 0, NoiseSpeedCount - 1, SpeedIndex);
    // The read-out counts from 1 while the index counts from 0, so the positions read 1 to 7. The
    // interval table falls from 320 to 10 ms, so a higher number means a faster display.
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
    WantedInterval = SpeedInterval(SpeedIndex);

    // WS_GROUP here opens the radio group and WS_GROUP on the push button closes it, so exactly
    // these two radios exclude each other. A control inserted between them would join the group.
    PropagatingRadio = CreateControl(hwnd, "BUTTON", "Spatially Propagating Signal",
                                     WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP,
                                     IdPropagatingRadio, Instance);
    LocalRadio = CreateControl(hwnd, "BUTTON", "Local Time-Varying Signal",
                               WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, IdLocalRadio, Instance);
    ExciteButton = CreateControl(hwnd, "BUTTON", "Initiate Excitation",
                                 WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_GROUP, IdExciteButton, Instance);

    NotchWindows[0] = NotchFreqLabel;
    NotchWindows[1] = NotchFreqBar;
    NotchWindows[2] = NotchFreqReadout;
    NotchWindows[3] = NotchBwLabel;
    NotchWindows[4] = NotchBwBar;
    NotchWindows[5] = NotchBwReadout;
    // BM_SETCHECK sends no click notification, so setting the box does not run PanelCommand.
    // NotchOn itself is left as loaded; a value other than 1 simply shows as unchecked.
    SendMessageA(NotchBox, BM_SETCHECK, NotchOn == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableNotchWindows();

    // Any non-zero loaded value becomes 1, matching the model, which tests only for non-zero. A
    // loaded 7 thus selects the local radio and is held as 1.
    SignalKind = SignalKind != 0 ? 1 : 0;
    SendMessageA(SignalKind ? LocalRadio : PropagatingRadio, BM_SETCHECK, BST_CHECKED, 0);

    // One call is enough for both notch bars, because the design takes the centre frequency and
    // the bandwidth together.
    DesignNotch();
}

static void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    // Heights derive from r: a client height of 960 gives r = 20 and rowH = 25. The spacing label
    // then sits at 96 and its bar directly below at 121. Integer division drops remainders, so
    // very small windows give zero-sized rows.
    const int r = H / 48;
    const int u = W / 24;
    const int rowH = 5 * r / 4;

    PlaceControl(ElectrodeLabel, W / 12, 4 * H / 40, 4 * W / 12, rowH);
    PlaceControl(SpacingReadout, 5 * W / 12, H / 10, W / 3, rowH);
    PlaceControl(SpacingBar, W / 12, rowH + H / 10, 2 * W / 3, rowH);

    PlaceControl(CmrrLabel, W / 12, 9 * H / 40, W / 3, rowH);
    PlaceControl(CmrrReadout, 5 * W / 12, 9 * H / 40, W / 3, rowH);
    PlaceControl(CmrrBar, W / 12, rowH + 9 * H / 40, 2 * W / 3, rowH);

    // These rows must stay inside the frames PanelPaint draws: at height 960 the notch frame runs
    // from 289 to 527, and the rows from the check box to the bandwidth bar fill 313 to 482.
    // Moving a row means checking its frame too.
    PlaceControl(NotchBox, W / 10 + 2, 13 * H / 40 + 1, 2 * W / 3, rowH);

    PlaceControl(NotchFreqLabel, W / 12, 15 * H / 40, W / 3, rowH);
    PlaceControl(NotchFreqReadout, 5 * W / 12, 15 * H / 40, W / 3, rowH);
    PlaceControl(NotchFreqBar, W / 12, rowH + 15 * H / 40, 2 * W / 3, rowH);

    PlaceControl(NotchBwLabel, W / 12, 18 * H / 40, W / 3, rowH);
    PlaceControl(NotchBwReadout, 5 * W / 12, 18 * H / 40, W / 3, rowH);
    PlaceControl(NotchBwBar, W / 12, rowH + 18 * H / 40, 2 * W / 3, rowH);

    PlaceControl(PropagatingRadio, W / 12, 43 * H / 60, 2 * W / 3, r);
    PlaceControl(LocalRadio, W / 12, 45 * H / 60, 2 * W / 3, r);
    PlaceControl(ExciteButton, W / 12, 47 * H / 60, 5 * W / 6, 2 * r);

    PlaceControl(SpeedLabel, W / 12, 22 * H / 24, W / 3, rowH);
    PlaceControl(SpeedReadout, 5 * W / 12, 22 * H / 24, W / 3, rowH);
    PlaceControl(SpeedBar, W / 12, rowH + 22 * H / 24, 2 * W / 3, r);

    PlaceControl(PauseBox, W - 4 * u, 38 * H / 40, 2 * u, 2 * r);
}

static void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    const int u = W / 24;

    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    SetTextColor(dc, 0x000000);
    // Rectangle fills its inside as well as drawing the edge, so the outer box comes before the
    // inner frames and headings; the other way round it would paint over them. The last TextOutA
    // argument is the length of the text and must change with it.
    Rectangle(dc, 1, 1, W - 1, 27 * H / 40 - 1);
    TextOutA(dc, 4, 4, "Recording System", 16);
    Rectangle(dc, 4, H / 20, W - 5, 7 * H / 40 - 1);
    TextOutA(dc, W / 64, H / 20 + 2, "Electrode Spacing", 17);
    Rectangle(dc, 4, 7 * H / 40 + 1, W - 5, 12 * H / 40 - 1);
    TextOutA(dc, W / 64, 7 * H / 40 + 2, "Differential Amplifier", 22);
    Rectangle(dc, 4, 12 * H / 40 + 1, W - 5, 22 * H / 40 - 1);
    Rectangle(dc, 1, 27 * H / 40 + 1, W - 1, 34 * H / 40);
    TextOutA(dc, W / 64, 27 * H / 40 + 2, "BIOLOGICAL SIGNAL", 17);
    PaintPauseLegend(dc, W - 3 * u, 38 * H / 40, Tools.VerticalFonts[VerticalArial16]);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, &ps);
}

static void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    // A scroll bar control passes its own handle in lParam, so one handler can serve all five
    // bars; wParam carries the scroll action.
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSpacingBar:
        // The index is stored before the read-out and SetElectrodeGap, since both work from the
        // new value.
        SpacingIndex = ScrollStep(bar, SpacingRec, SpacingIndex, wParam);
        SetReadout(SpacingReadout, "%d mm", SpacingMm[SpacingIndex]);
        SetElectrodeGap();
        break;
    case IdCmrrBar:
        Cmrr = ScrollStep(bar, CmrrRec, Cmrr, wParam);
        SetReadout(CmrrReadout, "%d dB", Cmrr);
        SetCommonModeGain();
        break;
    case IdNotchFreqBar:
        NotchFreq = ScrollStep(bar, NotchFreqRec, NotchFreq, wParam);
        SetReadout(NotchFreqReadout, "%d Hz", NotchFreq);
        break;
    case IdNotchBwBar:
        NotchBw = ScrollStep(bar, NotchBwRec, NotchBw, wParam);
        SetReadout(NotchBwReadout, "%d Hz", NotchBw);
        break;
    case IdSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
        WantedInterval = SpeedInterval(SpeedIndex);
        break;
    default:
        break;
    }
    // Whichever bar moved, the notch follows the current f0 and BW.
    DesignNotch();
}

static void PanelCommand(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdNotchBox:
        // An auto check box flips itself before it notifies the parent, so BM_GETCHECK already
        // gives the new state.
        NotchOn = SendMessageA(NotchBox, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        EnableNotchWindows();
        FocusAwayFromButton(ElectrodeLabel);
        break;
    case IdPropagatingRadio:
        // Only the kind changes; BioCount and BioActive are left alone. An event under way goes on
        // from its present sample with the other source.
        SignalKind = 0;
        FocusAwayFromButton(ElectrodeLabel);
        break;
    case IdLocalRadio:
        SignalKind = 1;
        FocusAwayFromButton(ElectrodeLabel);
        break;
    case IdExciteButton:
        // Pressing again during an event starts it over from sample 0.
        StartExcitation();
        FocusAwayFromButton(ElectrodeLabel);
        break;
    case IdPauseBox:
        PauseBoxClicked(SpeedLabel);
        break;
    default:
        break;
    }
    // The diagram shows the signal kind and the source, so it is redrawn after every command.
    // FALSE leaves the old background in place until the new picture covers it, and the handle is
    // tested because the diagram window may not exist.
    if (HWND diagram = ChildWindow(1))
        InvalidateRect(diagram, nullptr, FALSE);
}

LRESULT CALLBACK MdiControlsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PanelCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        // WM_CREATE arrives before the first WM_SIZE, so the controls to be placed already exist.
        PanelLayout(hwnd);
        return 0;
    case WM_PAINT:
        PanelPaint(hwnd);
        return 0;
    case WM_HSCROLL:
        PanelScroll(wParam, lParam);
        return 0;
    case WM_COMMAND:
        PanelCommand(wParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
