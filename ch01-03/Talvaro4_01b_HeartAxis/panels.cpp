// "1.Measurement Control" (pause box and speed bar) and "3.Calculated Lead
// Control" (the six lead radio buttons).
#include "heartaxis.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

// ------------------------------------------------------------------ 1.Measurement Control
const int HeartSpeedTable[8] = {320, 240, 160, 100, 50, 20, 10, 1};

// One set of handles and metrics serves the whole file, so it fits a single open panel of this
// kind.
static HWND SpeedLabel, SpeedBar, SpeedReadout;
static ScrollBarRecord SpeedRec;
static int MeasureCw, MeasureCh;

static void MeasurementCreate(HWND hwnd)
{
    MeasureWindowText(hwnd, &MeasureCw, &MeasureCh);
    PauseBox = CreateControl(hwnd, "BUTTON", "PAUSE", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP,
                             IdPauseBox, Instance);
    SpeedLabel = CreateLabel(hwnd, "Display Speed:", Instance);
    SpeedBar = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, IdSpeedBar,
                             Instance);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    // The range ends at 6 although the speed table has eight entries; this limit keeps the last
    // entry out of reach. The bar counts from 0 and the readout from 1, so the user sees 1 to 7.
    ScrollBarSetup(SpeedBar, SpeedRec, 0, 6, SpeedIndex);
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
}

static void MeasurementLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    // The box is placed at the same point, 7/8 of the width and 18/24 of the height, that WM_PAINT
    // passes to PaintPauseLegend. Change both together or the legend drifts away from its box.
    PlaceControl(PauseBox, 7 * W / 8, 18 * H / 24, 2 * MeasureCw, 2 * MeasureCh);
    PlaceControl(SpeedLabel, W / 12, 16 * H / 24, 7 * W / 24, MeasureCh);
    PlaceControl(SpeedBar, 9 * W / 24, 16 * H / 24, W / 6, MeasureCh);
    PlaceControl(SpeedReadout, 13 * W / 24, 16 * H / 24, 5 * MeasureCw, 5 * MeasureCh / 4);
}

LRESULT CALLBACK MdiMeasurementControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasurementCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        // The record is refreshed on moves as well as on size changes; the layout that follows
        // depends on the client size alone.
        ChildRecordUpdate(hwnd);
        MeasurementLayout(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        PaintPauseLegend(dc, 7 * rc.right / 8, 18 * rc.bottom / 24, Tools.VerticalFonts[VerticalArial16]);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_HSCROLL:
        if (ScrollBarIdOf(lParam) == IdSpeedBar) {
            // ScrollStep returns the new index, and the readout and the wanted interval are both
            // derived from it, so this assignment has to come first.
            SpeedIndex = ScrollStep(SpeedBar, SpeedRec, SpeedIndex, wParam);
            SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
            WantedInterval = SpeedInterval(SpeedIndex);
        }
        return 0;
    case WM_COMMAND:
        // The box keeps the focus after a click.
        if (LOWORD(wParam) == IdPauseBox)
            PauseBoxClicked(nullptr);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 3.Calculated Lead Control
static const char* const LeadNames[LeadCount] = {"L__I", "L_II", "LIII", "aVL", "aVR", "aVF"};
// The position in this array is the lead index: LeadNames, LimbLeadSet and the ids from
// IdLeadFirst up all use the same order, so a lead has to be moved in all of them at once.
static HWND LeadRadios[LeadCount];
static ScreenCanvas LeadControlCanvas;
static int LeadCh;

static void LeadControlCreate(HWND hwnd)
{
    int cw;
    MeasureWindowText(hwnd, &cw, &LeadCh);
    MakeScreenCanvas(hwnd, LeadControlCanvas);
    for (int k = 0; k < LeadCount; ++k) {
        // WS_GROUP on the first button alone puts all six radios in one group, so checking one
        // automatically clears the others.
        LeadRadios[k] = CreateControl(hwnd, "BUTTON", LeadNames[k],
                                      WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0),
                                      IdLeadFirst + k, Instance);
        SendMessageA(LeadRadios[k], WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceTimes, 16)), FALSE);
    }
    // An index outside 0 to 5 leaves every radio unchecked instead of reading past the array.
    if (LeadIndex >= 0 && LeadIndex < LeadCount)
        SendMessageA(LeadRadios[LeadIndex], BM_SETCHECK, BST_CHECKED, 0);
}

static void LeadControlLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    // Same formula as the loop with k = 0. Left edges lie W / 8 apart: for W = 480 they are 60,
    // 120, 180, 240, 300 and 360, each button 40 wide.
    PlaceControl(LeadRadios[0], 3 * W / 24, 12 * H / 24, 2 * W / 24, 2 * LeadCh);
    for (int k = 1; k < LeadCount; ++k)
        PlaceControl(LeadRadios[k], (3 + 3 * k) * W / 24, 12 * H / 24, W / 12, 2 * LeadCh);
}

LRESULT CALLBACK MdiCalculatedLeadControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        LeadControlCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        LeadControlLayout(hwnd);
        break;  // passed on to the default child procedure
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn between the two calls because the radio buttons are child windows that
        // paint themselves.
        BeginCanvasPaint(hwnd, LeadControlCanvas, ps);
        EndCanvasPaint(hwnd, LeadControlCanvas, ps);
        return 0;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Ids 6001 to 6006 map to 0 to 5, so 6004 selects index 3, aVL. Storing the index is
        // enough: the calculated lead window reads it again at each paint, and the tick
        // invalidates that window.
        if (id >= IdLeadFirst && id < IdLeadFirst + LeadCount) {
            LeadIndex = id - IdLeadFirst;
            // No static label here: the focus goes to the panel itself, so
            // the space bar pauses instead of clicking the radio again.
            SetFocus(hwnd);
        }
        return 0;
    }
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
