// "1.Control Panel": the pause box, the rotate bars, the highlighted leads,
// the ECG gain, the trail length, the time and the speed.
#include "heartvector.h"

#include <initializer_list>

#include "panel.h"
#include "shell.h"
#include "tools.h"

// Builds the control panel and turns its clicks and scrolls into changes of the shared model
// state. Creation shows the indexes already held in that state and derives the gain, trail length
// and view radians from them, so they must be loaded before the panel is made. Scroll messages
// update the state and the read-out beside the bar. In the other direction, ShowVcgTime and
// ShowRotateBars move the bars when the time or view changes elsewhere.
const int ChestLeadIds[6] = {6007, 6008, 6009, 60010, 60011, 60012};

static const char* const LimbNames[6] = {"L I", "L II", "LIII", "aVL", "aVR", "aVF"};
static const char* const ChestNames[6] = {"V1", "V2", "V3", "V4", "V5", "V6"};

static HWND Panel;
// The position in each array is the lead index kept in LimbLeadIndex or ChestLeadIndex.
static HWND LimbRadios[6], ChestRadios[6];
static HWND SpeedLabel, SpeedBar, SpeedReadout;
static HWND GainLabel, GainBar, GainReadout;
static HWND HistoryLabel, HistoryBar, HistoryReadout;
static HWND TimeLabel, TimeBar, TimeReadout;
static HWND ElevationBar, AzimuthBar;
// One record per bar, filled by ScrollBarSetup and passed with the same bar to ScrollStep; the
// pairs must not be mixed.
static ScrollBarRecord SpeedRec, GainRec, HistoryRec, TimeRec, ElevationRec, AzimuthRec;
static int PanelCw, PanelCh;

void ShowVcgTime()
{
    // The clock may tick before the panel has made its bar, and there is nothing to show then.
    if (!TimeBar)
        return;
    SetScrollPos(TimeBar, SB_CTL, VcgTime, TRUE);
    // A row lasts 2 ms, so row 512 reads 1024 ms.
    SetReadout(TimeReadout, "%d ms", 2 * VcgTime);
}

// The azimuth runs from -90 to 0 but its bar from 0 to 90, so -30 degrees stands at position 60.
void ShowRotateBars()
{
    if (ElevationBar)
        SetScrollPos(ElevationBar, SB_CTL, ViewElevation, TRUE);
    if (AzimuthBar)
        SetScrollPos(AzimuthBar, SB_CTL, ViewAzimuth + 90, TRUE);
}

// WS_GROUP on the first button starts a new group. Windows clears only the other automatic radio
// buttons of the same group, so a limb lead and a chest lead can be chosen independently.
static HWND Radio(HWND hwnd, const char* text, int id, bool first)
{
    return CreateControl(hwnd, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0), id,
                         Instance);
}

static HWND Bar(HWND hwnd, bool vertical, int id)
{
    return CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), id,
                         Instance);
}

// Creation order matters for the radio buttons, since a group takes in the controls that follow
// its first one. The bars are set up last, once all the controls exist.
static void PanelCreate(HWND hwnd)
{
    Panel = hwnd;
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    for (int k = 0; k < 6; ++k)
        LimbRadios[k] = Radio(hwnd, LimbNames[k], IdLimbLeadFirst + k, k == 0);
    for (int k = 0; k < 6; ++k)
        ChestRadios[k] = Radio(hwnd, ChestNames[k], ChestLeadIds[k], k == 0);
    SpeedLabel = CreateLabel(hwnd, "Speed:", Instance);
    SpeedBar = Bar(hwnd, false, IdSpeedBar);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    GainLabel = CreateLabel(hwnd, "Gain:", Instance);
    GainBar = Bar(hwnd, true, IdGainBar);
    GainReadout = CreateValueReadout(hwnd, Instance);
    HistoryLabel = CreateLabel(hwnd, "History", Instance);
    HistoryBar = Bar(hwnd, true, IdHistoryBar);
    HistoryReadout = CreateValueReadout(hwnd, Instance);
    TimeLabel = CreateLabel(hwnd, "Time:", Instance);
    TimeBar = Bar(hwnd, false, IdTimeBar);
    TimeReadout = CreateValueReadout(hwnd, Instance);
    ElevationBar = Bar(hwnd, true, IdElevationBar);
    AzimuthBar = Bar(hwnd, false, IdAzimuthBar);

    MeasureWindowText(hwnd, &PanelCw, &PanelCh);
    // An index outside the six leads leaves the group with no button checked instead of reading
    // past the array.
    if (LimbLeadIndex >= 0 && LimbLeadIndex < 6)
        SendMessageA(LimbRadios[LimbLeadIndex], BM_SETCHECK, BST_CHECKED, 0);
    if (ChestLeadIndex >= 0 && ChestLeadIndex < 6)
        SendMessageA(ChestRadios[ChestLeadIndex], BM_SETCHECK, BST_CHECKED, 0);

    ScrollBarSetup(SpeedBar, SpeedRec, 0, 6, SpeedIndex);
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
    // The gain starts at zero as a global and the ECG title divides by it, so it is derived here
    // and not first when the bar moves.
    EcgGain = EcgGainTable[EcgGainIndex];
    ScrollBarSetup(GainBar, GainRec, 0, 3, EcgGainIndex);
    SetReadout(GainReadout, "x%d", EcgGain);
    // The bar runs opposite to the length: setting 1 gives 500 points, setting 501 gives none.
    TrailLength = TrailCapacity + 1 - TrailSetting;
    ScrollBarSetup(HistoryBar, HistoryRec, 1, TrailCapacity + 1, TrailSetting);
    SetReadout(HistoryReadout, "%d", TrailLength);
    ScrollBarSetup(TimeBar, TimeRec, 1, VcgRows, VcgTime);
    SetReadout(TimeReadout, "%d ms", 2 * VcgTime);
    ScrollBarSetup(ElevationBar, ElevationRec, 0, 90, ViewElevation);
    ScrollBarSetup(AzimuthBar, AzimuthRec, 0, 90, ViewAzimuth + 90);
    // The angles are unchanged; the call brings their radians into line with the degrees.
    SetViewAngles(ViewAzimuth, ViewElevation);
}

static void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, cw = PanelCw, ch = PanelCh;
    // The two rotate bars form a cross. For W = 240 both are 200 long; the vertical one is centred
    // on W / 2 and the horizontal one lies 100 below its top, at its middle.
    PlaceControl(ElevationBar, W / 2 - ch / 2, H / 12, ch, 20 * W / 24);
    PlaceControl(AzimuthBar, (W - 20 * W / 24) / 2, H / 12 + 20 * W / 48, 20 * W / 24, ch);
    for (int k = 0; k < 6; ++k) {
        // Rows are 5/4 of a text line apart, the same as the button height, so they touch without
        // overlapping: with ch = 16 they start at 0, 20 and 40.
        const int y = 18 * H / 48 + ch * (5 * k) / 4;
        PlaceControl(LimbRadios[k], W / 32, y, 10 * cw, 5 * ch / 4);
        PlaceControl(ChestRadios[k], 17 * W / 32, y, 10 * cw, 5 * ch / 4);
    }
    PlaceControl(GainBar, W / 24, 16 * H / 24, ch, 3 * ch);
    PlaceControl(GainLabel, ch + W / 24, 16 * H / 24, 6 * W / 24, ch);
    PlaceControl(GainReadout, ch + W / 24, 16 * H / 24 + 5 * ch / 4, 6 * W / 24, 5 * ch / 4);
    PlaceControl(HistoryBar, 13 * W / 24, 16 * H / 24, ch, 3 * ch);
    PlaceControl(HistoryLabel, ch + 13 * W / 24, 16 * H / 24, 6 * W / 24, ch);
    PlaceControl(HistoryReadout, ch + 13 * W / 24, 16 * H / 24 + 5 * ch / 4, 6 * W / 24, 5 * ch / 4);
    PlaceControl(TimeLabel, W / 12, 18 * H / 24, W / 3, ch);
    PlaceControl(TimeReadout, 10 * W / 24, 18 * H / 24, W / 3, 5 * ch / 4);
    PlaceControl(TimeBar, W / 12, 18 * H / 24 + 5 * ch / 4, 2 * W / 3, ch);
    PlaceControl(SpeedLabel, W / 12, 22 * H / 24, W / 3, ch);
    PlaceControl(SpeedReadout, 10 * W / 24, 22 * H / 24, W / 3, 5 * ch / 4);
    PlaceControl(SpeedBar, W / 12, 22 * H / 24 + 5 * ch / 4, 2 * W / 3, ch);
    // PanelPaint draws the legend from this same corner, so both places must change together.
    PlaceControl(PauseBox, 7 * W / 8, 7 * H / 8, 2 * cw, 2 * ch);
}

static void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceTimes, 16));
    SetTextColor(dc, 0x000000);
    // The counts are the text lengths, 6 here and 14 below, and must follow any change of wording.
    TextOutA(dc, 3 * W / 24, H / 24, "Rotate", 6);
    TextOutA(dc, 3 * W / 24, H / 3, "Highlight Lead", 14);
    SelectObject(dc, oldFont);
    PaintPauseLegend(dc, 7 * W / 8, 7 * H / 8, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// The time and rotate bars change what both plots show at once.
static void RepaintPlots()
{
    // A child window may not exist, and InvalidateRect with a null handle would repaint every
    // window on the screen.
    for (int i : {1, 2})
        if (HWND w = ChildWindow(i))
            InvalidateRect(w, nullptr, TRUE);
}

// Each case stores the position ScrollStep returns and then renews what depends on it. Only time
// and the two angles ask for a repaint here; a new speed, gain or trail length is just stored.
static void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
        WantedInterval = SpeedInterval(SpeedIndex);
        break;
    case IdGainBar:
        EcgGainIndex = ScrollStep(bar, GainRec, EcgGainIndex, wParam);
        // The index picks from 10, 5, 2 and 1, so the top of the vertical bar gives the largest
        // gain.
        EcgGain = EcgGainTable[EcgGainIndex];
        SetReadout(GainReadout, "x%d", EcgGain);
        break;
    case IdHistoryBar:
        TrailSetting = ScrollStep(bar, HistoryRec, TrailSetting, wParam);
        TrailLength = TrailCapacity + 1 - TrailSetting;
        SetReadout(HistoryReadout, "%d", TrailLength);
        break;
    case IdTimeBar:
        VcgTime = ScrollStep(bar, TimeRec, VcgTime, wParam);
        SetReadout(TimeReadout, "%d ms", 2 * VcgTime);
        RepaintPlots();
        break;
    case IdElevationBar:
        SetViewAngles(ViewAzimuth, ScrollStep(bar, ElevationRec, ViewElevation, wParam));
        RepaintPlots();
        break;
    case IdAzimuthBar:
        // The 90 added for the bar is taken off again: position 60 becomes -30 degrees.
        SetViewAngles(ScrollStep(bar, AzimuthRec, ViewAzimuth + 90, wParam) - 90, ViewElevation);
        RepaintPlots();
        break;
    }
}

static void PanelCommand(HWND hwnd, int id)
{
    if (id == IdPauseBox) {
        PauseBoxClicked(nullptr);   // the box keeps the focus
        return;
    }
    // The limb ids are consecutive, so 6003 gives index 2. The upper limit is exclusive because
    // 6007 already belongs to V1.
    if (id >= IdLimbLeadFirst && id < IdLimbLeadFirst + 6) {
        LimbLeadIndex = id - IdLimbLeadFirst;
        FocusAwayFromButton(SpeedLabel);
        return;
    }
    // The chest ids jump from 6009 to 60010, so the index is found by search and not by
    // subtraction. All of them fit the 16 bits that LOWORD keeps.
    for (int k = 0; k < 6; ++k)
        if (id == ChestLeadIds[k]) {
            ChestLeadIndex = k;
            FocusAwayFromButton(SpeedLabel);
            return;
        }
}

// WM_CREATE comes before the first size message, so the layout finds its controls and text
// measures ready.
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
    // Both directions share one handler because the bar is identified from lParam, not from the
    // message.
    case WM_HSCROLL:
    case WM_VSCROLL:
        PanelScroll(wParam, lParam);
        return 0;
    case WM_COMMAND:
        PanelCommand(hwnd, LOWORD(wParam));
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
