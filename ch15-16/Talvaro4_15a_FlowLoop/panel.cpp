// "1.Cardiovascular Physiology": heart rate, myocardium strength, each
// artery's diameter and compliance, the display speed and the pause box.
#include "flowloop.h"

#include <algorithm>
#include <initializer_list>
#include <stdio.h>

#include "panel.h"
#include "shell.h"
#include "tools.h"

// Builds the controls of the first child window and turns what the user does with them into the
// model's settings. PanelChildProc takes the five functions as template arguments; Create must run
// first, since the others use the window handles it stores. Create loads the controls from the
// current settings, and Command and Scroll write changes back to the same globals. A command
// reruns CirculationDesign at once, while a scroll step changes only the heart rate or the wanted
// timer interval. Layout and Paint both derive their positions from the client size, so the frames
// match the controls.
HWND HeartRateReadout, SpeedReadout;

namespace {

// The position in this array is the branch index, shared with the combo arrays, DiameterChoice,
// ComplianceChoice and Branches.
const char* const BranchNames[BranchCount] = {"BrainCirc", "Portal", "Renal", "MuscleCirc"};
// An item's position is the stored choice, 0 to 2, so reordering the words would change the
// meaning of saved settings.
const char* const StrengthItems[3] = {"Weak", "Normal", "Strong"};
const char* const DiameterItems[3] = {"Constricted", "Normal", "Dilated"};
const char* const ComplianceItems[3] = {"Compliant", "Normal", "Stiff"};

// Measured once in Create, while W and H are refreshed by every Layout and then read by Paint.
int cw = 0, ch = 0;
int W = 0, H = 0;

HWND SpeedBar, SpeedLabel, HeartHeading, ArteryHeading, HeartRateBar, HeartRateLabel;
HWND StrengthCombo, StrengthLabel;
HWND DiameterCombos[BranchCount], ComplianceCombos[BranchCount];
HWND DiameterHeading, ComplianceHeading;
HWND RowLabels[BranchCount];
// Each bar has its own record, handed to ScrollBarSetup once and to ScrollStep on every move.
ScrollBarRecord SpeedRecord, HeartRateRecord;

HWND CreateBar(HWND parent, int id)
{
    return CreateControl(parent, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

// An editable drop-down combo with the "ARIAL" 14 font and its three items;
// dropHeight is the height of its opened list.
HWND CreateChoiceCombo(HWND parent, int id, const char* const items[3], int dropHeight)
{
    // Position and width are provisional, since Layout places the combo. The height of a drop-down
    // combo's window includes its opened list, so a small value here would leave no room for the
    // items.
    HWND combo = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 10,
                               10, 100, dropHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               Instance, nullptr);
    SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont(FaceArial, 14)), 0);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < 3; ++k) {
        // The buffer can be reused for the next item because a combo that is not owner-drawn
        // stores its own copy of the string.
        char item[64];
        snprintf(item, sizeof item, "%s", items[k]);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    return combo;
}

void ShowHeartRate()
{
    // Padded to three characters, so 60 is shown as " 60" and 200 fills the field.
    SetReadout(HeartRateReadout, "%3.0f", HeartRate);
}

void ShowSpeed()
{
    // The index counts from 0 and the display from 1: index 6 reads "7".
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &cw, &ch);
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right;
    H = rc.bottom;

    SpeedBar = CreateBar(hwnd, IdSpeedBar);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    CreatePauseBox(hwnd, Instance, "Pause", IdPauseBox);
    HeartHeading = CreateLabel(hwnd, "HEART PROPERTIES", Instance);
    ArteryHeading = CreateLabel(hwnd, "ARTERIES \nPROPERTIES", Instance);
    HeartRateBar = CreateBar(hwnd, IdHeartRateBar);
    HeartRateReadout = CreateValueReadout(hwnd, Instance);
    HeartRateLabel = CreateLabel(hwnd, "Heart Rate (BPM)", Instance);

    // The readout prints HeartRate and not the bar position, so SetHeartRate has to turn the
    // position into a rate before ShowHeartRate runs.
    ScrollBarSetup(HeartRateBar, HeartRateRecord, 0, 8, HeartRatePosition);
    SetHeartRate(HeartRatePosition);
    ShowHeartRate();
    ScrollBarSetup(SpeedBar, SpeedRecord, 0, 6, SpeedIndex);
    ShowSpeed();

    StrengthCombo = CreateChoiceCombo(hwnd, IdMyocardiumCombo, StrengthItems, H / 2);
    StrengthLabel = CreateLabel(hwnd, "Myocardium Strength", Instance);
    for (int i = 0; i < BranchCount; ++i) {
        // Control ids run on from the base id in branch order; Command gets the branch back by
        // subtracting the base.
        DiameterCombos[i] = CreateChoiceCombo(hwnd, IdDiameterCombo + i, DiameterItems, H / 2);
        ComplianceCombos[i] = CreateChoiceCombo(hwnd, IdComplianceCombo + i, ComplianceItems, H / 2);
    }
    DiameterHeading = CreateLabel(hwnd, "Diameter", Instance);
    ComplianceHeading = CreateLabel(hwnd, "Compliance", Instance);
    for (int i = 0; i < BranchCount; ++i)
        RowLabels[i] = CreateLabel(hwnd, BranchNames[i], Instance);

    // A stored -1 clears the selection, which is how a choice saved from typed text comes back.
    SendMessageA(StrengthCombo, CB_SETCURSEL, static_cast<WPARAM>(MyocardiumStrength), 0);
    for (int i = 0; i < BranchCount; ++i) {
        SendMessageA(DiameterCombos[i], CB_SETCURSEL, static_cast<WPARAM>(DiameterChoice[i]), 0);
        SendMessageA(ComplianceCombos[i], CB_SETCURSEL, static_cast<WPARAM>(ComplianceChoice[i]), 0);
    }
    // CB_SETCURSEL sends no notification to the parent, so Command has not run for these
    // selections and the first design must be asked for here.
    CirculationDesign();
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    W = rc.right;
    H = rc.bottom;
    const int g = (5 * ch) / 4;
    const int y1 = ch + H / 32;
    const int y2 = (7 * H) / 8 + H / 64;
    // Row borders of the artery table. With H = 800, r[0] is 160 + 40 = 200, r[1] is 288 and r[5]
    // is 644. Paint computes the same six values, so both places must change together.
    int r[6];
    r[0] = H / 5 + H / 20;
    for (int k = 1; k <= 5; ++k)
        r[k] = r[0] + (k * H) / 9;

    const HFONT labelFont = LabelFont(FaceArial, std::min(W, H) >= 600 ? 16 : 14);
    for (HWND label : {HeartRateLabel, StrengthLabel, SpeedLabel})
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), TRUE);

    PlaceControl(HeartHeading, 2, 2, W / 3, 2 * ch);
    PlaceControl(ArteryHeading, 2, H / 5 + 2, W / 3, 2 * ch);
    // Labels sit one line step above their bar. With ch = 16 and H = 800, g is 20 and y1 is 41, so
    // the label starts at 21 and the bar at 41.
    PlaceControl(HeartRateLabel, W / 2, y1 - g, W / 6, ch);
    PlaceControl(HeartRateReadout, W / 2 + W / 5, y1 - g, W / 8, g);
    PlaceControl(HeartRateBar, W / 2, y1, W / 3, ch);
    PlaceControl(StrengthCombo, W / 2, y1 + 2 * g, W / 4, ch);
    PlaceControl(StrengthLabel, W / 2 - W / 3, y1 + 2 * g, W / 3, ch);
    PlaceControl(DiameterHeading, W / 3 + 2, r[0] + H / 27, W / 3 - 6, ch);
    PlaceControl(ComplianceHeading, (2 * W) / 3 + 2, r[0] + H / 27, W / 3 - 6, ch);
    for (int i = 0; i < BranchCount; ++i) {
        // Row 0 is the heading row, so branch i uses border i + 1, moved down a little to stand
        // inside the frame.
        const int y = r[i + 1] + H / 27;
        PlaceControl(RowLabels[i], 4, y, W / 3 - 6, ch);
        PlaceControl(DiameterCombos[i], W / 3 + 2, y, W / 3 - 6, 20 * ch);
        PlaceControl(ComplianceCombos[i], (2 * W) / 3 + 2, y, W / 3 - 6, 20 * ch);
    }
    PlaceControl(SpeedLabel, W / 3, y2 - g, (3 * W) / 12, ch);
    PlaceControl(SpeedReadout, W / 3 + (3 * W) / 12, y2 - g, (2 * W) / 12, g);
    PlaceControl(SpeedBar, W / 3, y2, (5 * W) / 12, ch);
    // Paint passes the same corner to PaintPauseLegend; moving only one would separate the legend
    // from its box.
    PlaceControl(PauseBox, W - 2 * ch, (36 * H) / 40, 2 * cw, 2 * ch);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    Rectangle(dc, 1, 1, W - 1, H / 5 - 1);
    Rectangle(dc, 1, H / 5 + 1, W - 1, (4 * H) / 5 - 1);

    const int r0 = H / 5 + H / 20;
    int r[6] = {r0};
    for (int k = 1; k <= 5; ++k)
        r[k] = r0 + (k * H) / 9;
    // The rectangles below overlap, so they are drawn hollow. With the default white brush, each
    // would erase the lines drawn before it.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, W / 3, r[0], (2 * W) / 3, r[5]);
    Rectangle(dc, (2 * W) / 3, r[0], W - 2, r[5]);
    // These three give the lines at r[1] to r[4]; the ones at r[0] and r[5] come from the two
    // column frames above.
    for (int k = 1; k <= 3; ++k)
        Rectangle(dc, 2, r[k], W - 2, r[k + 1]);
    Rectangle(dc, 1, (4 * H) / 5 + 1, W - 1, H - 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);

    PaintPauseLegend(dc, W - 2 * ch, (36 * H) / 40, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// Every command re-reads the choice it names, then the design runs again and
// the diagram follows. A combo whose edit field holds typed text gives -1,
// which is used as it stands.
void Command(HWND, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IdPauseBox) {
        // The box is the source of truth: the flag is read from its check state and not flipped
        // here.
        Paused = SendMessageA(PauseBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    } else if (id == IdMyocardiumCombo) {
        MyocardiumStrength = static_cast<int>(SendMessageA(StrengthCombo, CB_GETCURSEL, 0, 0));
    } else if (id >= IdDiameterCombo && id < IdDiameterCombo + BranchCount) {
        // With id IdDiameterCombo + 2, i is 2, the renal artery.
        const int i = id - IdDiameterCombo;
        DiameterChoice[i] = static_cast<int>(SendMessageA(DiameterCombos[i], CB_GETCURSEL, 0, 0));
    } else if (id >= IdComplianceCombo && id < IdComplianceCombo + BranchCount) {
        const int i = id - IdComplianceCombo;
        ComplianceChoice[i] = static_cast<int>(SendMessageA(ComplianceCombos[i], CB_GETCURSEL, 0, 0));
    }
    CirculationDesign();
    // ChildWindow(1) can be null, and then there is no diagram to repaint.
    if (HWND diagram = ChildWindow(1))
        InvalidateRect(diagram, nullptr, FALSE);

    // Once a list has closed the focus leaves the combo, so that the next
    // space bar press pauses instead of typing into its edit field.
    const bool combo = id == IdMyocardiumCombo || (id >= IdDiameterCombo && id < IdDiameterCombo + BranchCount) ||
                       (id >= IdComplianceCombo && id < IdComplianceCombo + BranchCount);
    if (combo && code == CBN_CLOSEUP)
        SetFocus(HeartHeading);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    const int id = ScrollBarIdOf(lParam);
    if (id == IdHeartRateBar) {
        HeartRatePosition = ScrollStep(HeartRateBar, HeartRateRecord, HeartRatePosition, wParam);
        // Changes the rate and the beat count only. The source samples keep the old rate until the
        // step rebuilds them on a twelfth tick.
        SetHeartRate(HeartRatePosition);
        ShowHeartRate();
    } else if (id == IdSpeedBar) {
        SpeedIndex = ScrollStep(SpeedBar, SpeedRecord, SpeedIndex, wParam);
        // Only a request: the running timer takes the new interval with the next tick that is not
        // paused.
        WantedInterval = SpeedInterval(SpeedIndex);
        ShowSpeed();
    }
}

}  // namespace

LRESULT CALLBACK MdiCardiovascularPhysiologyChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}
