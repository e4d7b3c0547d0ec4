// "1.Subject Physiology & Volition" (condition, levels, new muscle, effort),
// "2.Examiner Control Box" (pause, audio, needle or surface electrodes) and
// "5.Analysis Tools" (the analysis and the raster trigger).
#include "unitchorus.h"

#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"

// Creates the controls of three panels and turns clicks and scrolls into changes of the
// simulation's shared globals. PanelChildProc is given the Create, Layout, Paint, Command and
// Scroll of one namespace per window, so the three sets have the same shape. A handler typically
// stores the new value, refreshes its readout and calls BuildTemplates when fibres or electrodes
// have changed. The functions after the namespaces keep the panels consistent with one another and
// with the plot windows: which controls are usable depends on the electrode, the needle's depth
// and the analysis type. Create must run before Layout, which uses the text size measured there.
HWND ForceReadout, InsertionReadout, ShiftReadout, ShiftBar, InsertionBar, TriggerReadout;

namespace {

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// BM_SETCHECK does not notify the parent, so restoring a button's state from the settings does not
// run the Command handlers.
void Check(HWND button, bool on) { SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

HWND Bar(HWND parent, int id, bool vertical)
{
    return CreateControl(parent, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (vertical ? SBS_VERT : SBS_HORZ),
                         id, Instance);
}
// Windows clears the other auto radio buttons of the same group. A group begins at a control with
// WS_GROUP and follows creation order, so the button passed with first = true has to be created
// before the others of its set.
HWND Radio(HWND parent, const char* text, int id, bool first)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0),
                         id, Instance);
}
void Enable(HWND h, bool on) { EnableWindow(h, on ? TRUE : FALSE); }

// Overloads the Win32 function of the same name. Rectangle fills with the selected brush, so this
// gives a bare outline because PaintOutlines has selected NULL_BRUSH. The right and bottom
// coordinates are exclusive.
void FrameRect(HDC dc, int x0, int y0, int x1, int y1)
{
    Rectangle(dc, x0, y0, x1, y1);
}

// Two-pixel black outlines over the panel's white background.
template <class Draw> void PaintOutlines(HWND hwnd, Draw draw)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    int w, h;
    ClientSizeOf(hwnd, w, h);
    // The previous pen and brush are kept and put back before EndPaint, so the shared PenBlackWide
    // does not stay selected in the window's DC. The draw callback must not leave another pen
    // behind.
    HGDIOBJ pen = SelectObject(dc, PenBlackWide);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    draw(dc, w, h);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------------------ 1.Subject Physiology & Volition
namespace physiology {
int Cw, Ch;
HWND Title, VolitionTitle, NewButton, NormalRadio, MyopathyRadio, NeuropathyRadio, ReinnervationLabel, ForceLabel;
HWND MyopathyBar, NeuropathyBar, ReinnervationBar, VolitionBar;
HWND MyopathyReadout, NeuropathyReadout, ReinnervationReadout;
// ScrollBarSetup prepares the record of a bar and ScrollStep gets the same record back at a
// scroll, so a record must stay paired with its bar.
ScrollBarRecord MyopathyRec, NeuropathyRec, ReinnervationRec, VolitionRec;

// Relies on an up-to-date RecruitedCount, so callers set that first. The force sum is divided by
// 400: a sum of 1000 shows as 2.5N.
void ShowForce() { SetReadout(ForceReadout, "%4.1fN, [%d mu]", ForceSum() / 400.0, RecruitedCount); }

// Condition 0 (normal) matches neither flag and leaves the myopathy, neuropathy and reinnervation
// bars greyed out. Reinnervation goes with neuropathy, since its level is capped by the neuropathy
// level.
void EnableCondition()
{
    const bool myopathy = Condition == 1, neuropathy = Condition == 2;
    Enable(MyopathyBar, myopathy);
    Enable(MyopathyReadout, myopathy);
    for (HWND h : {NeuropathyBar, NeuropathyReadout, ReinnervationBar, ReinnervationReadout})
        Enable(h, neuropathy);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    Title = CreateLabel(hwnd, "PHYSIOLOGY", Instance);
    NewButton = CreateControl(hwnd, "BUTTON", "New Muscle", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, IdNewMuscle,
                              Instance);
    NormalRadio = Radio(hwnd, "Normal Muscle", IdNormalMuscle, true);
    MyopathyRadio = Radio(hwnd, "Myopathy", IdMyopathy, false);
    MyopathyBar = Bar(hwnd, IdMyopathyBar, false);
    MyopathyReadout = CreateValueReadout(hwnd, Instance);
    NeuropathyRadio = Radio(hwnd, "Neuropathy", IdNeuropathy, false);
    NeuropathyBar = Bar(hwnd, IdNeuropathyBar, false);
    NeuropathyReadout = CreateValueReadout(hwnd, Instance);
    ReinnervationBar = Bar(hwnd, IdReinnervationBar, false);
    ReinnervationReadout = CreateValueReadout(hwnd, Instance);
    ReinnervationLabel = CreateLabel(hwnd, "Reinnervation", Instance);
    VolitionTitle = CreateLabel(hwnd, "VOLITION", Instance);
    VolitionBar = Bar(hwnd, IdVolitionBar, false);
    ForceReadout = CreateValueReadout(hwnd, Instance);
    ForceLabel = CreateLabel(hwnd, "Force", Instance);

    if (Condition == 0)
        Check(NormalRadio, true);
    else if (Condition == 1)
        Check(MyopathyRadio, true);
    else if (Condition == 2)
        Check(NeuropathyRadio, true);
    EnableCondition();
    // FibreFraction is kept at 1 / MyopathyLevel throughout: level 1 gives 1.0, level 4 gives
    // 0.25. The level must be at least 1 for this division.
    FibreFraction = 1.0 / MyopathyLevel;
    ScrollBarSetup(MyopathyBar, MyopathyRec, 1, 16, MyopathyLevel);
    ScrollBarSetup(NeuropathyBar, NeuropathyRec, 1, 16, NeuropathyLevel);
    ScrollBarSetup(ReinnervationBar, ReinnervationRec, 1, 16, ReinnervationLevel);
    ScrollBarSetup(VolitionBar, VolitionRec, 0, 33, 16);
    // SetScrollPos moves the thumb to the stored level without sending a scroll message, so
    // RecruitedCount has to be computed here by hand.
    SetScrollPos(VolitionBar, SB_CTL, VolitionLevel, TRUE);
    RecruitedCount = RecruitedAt(VolitionLevel);

    if (NeedleSelected())
        UseNeedle();
    else
        UseSurface();
    // The argument goes with the kind of change: this file passes 2 at creation and for a new
    // muscle, 1 when the fibre fraction changes and 0 when the electrodes change. The electrode is
    // chosen before this call, and ShowForce comes after it.
    BuildTemplates(2);
    ShowForce();
}

// Positions are fractions of the client area in integer arithmetic, while text heights follow the
// measured font. The volition controls start at 3/4 of the height, the same split that Paint uses
// for its two frames; move both together.
void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    const int t = Ch, c = Cw, row = 5 * t / 4;
    PlaceControl(Title, w / 64, h / 32, 15 * c, t);
    PlaceControl(VolitionTitle, w / 64, 3 * h / 4 + h / 64, 12 * c, t);
    PlaceControl(NewButton, w / 2 - w / 8, h / 16, w / 4, row);
    PlaceControl(NormalRadio, w / 2 - w / 4, 3 * h / 16, w / 3, row);
    const HWND left[3] = {MyopathyRadio, NeuropathyRadio, ReinnervationLabel};
    const HWND bars[3] = {MyopathyBar, NeuropathyBar, ReinnervationBar};
    const HWND readouts[3] = {MyopathyReadout, NeuropathyReadout, ReinnervationReadout};
    for (int i = 0; i < 3; ++i) {
        // Rows are an eighth of the height apart: with h = 320 they start at 100, 140 and 180. The
        // three arrays must stay in the same order, as one index picks the label, bar and readout
        // of a row.
        const int y = (5 + 2 * i) * h / 16;
        PlaceControl(left[i], w / 2 - w / 4, y, w / 4, row);
        PlaceControl(bars[i], w / 2, y, w / 4, row);
        PlaceControl(readouts[i], 3 * w / 4, y, w / 10, row);
    }
    PlaceControl(ForceLabel, w / 3, t + 3 * h / 4, 5 * w / 48, row);
    PlaceControl(ForceReadout, 21 * w / 48, t + 3 * h / 4, 10 * w / 48, row);
    PlaceControl(VolitionBar, w / 3, 3 * h / 4 + 9 * t / 4, 15 * w / 48, t);
}

void Command(HWND, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IdNewMuscle:
        BuildTemplates(2);
        // Takes the keyboard focus off the button, where the space bar would press New Muscle
        // again. The early return skips EnableCondition, because the condition has not changed.
        SetFocus(VolitionTitle);
        ShowForce();
        return;
    case IdMyopathy:
        Condition = 1;
        // Normally leaves the value as it was, because the bar's handler and the reset to normal
        // keep the fraction in step with the level. That is why no BuildTemplates follows here.
        FibreFraction = 1.0 / MyopathyLevel;
        break;
    case IdNeuropathy:
        Condition = 2;
        FibreFraction = 1.0 / MyopathyLevel;
        break;
    case IdNormalMuscle:
        Condition = 0;
        // Level 1 stands for no effect: the cartoon draws level - 1 lost or reinnervated units.
        // The bars and readouts below must be reset by hand, since assigning the levels does not
        // touch the controls.
        NeuropathyLevel = MyopathyLevel = ReinnervationLevel = 1;
        SetScrollPos(NeuropathyBar, SB_CTL, 1, TRUE);
        SetScrollPos(MyopathyBar, SB_CTL, 1, TRUE);
        SetScrollPos(ReinnervationBar, SB_CTL, 1, TRUE);
        SetReadout(NeuropathyReadout, "%d%%", NeuropathyLevel * 100 / 32);
        SetReadout(MyopathyReadout, "%d%%", MyopathyLevel * 100 / 32);
        FibreFraction = 1.0;
        // FibreFraction is back at 1.0 before this call, so the templates are built for full fibre
        // counts.
        BuildTemplates(1);
        break;
    default: return;
    }
    EnableCondition();
    ShowForce();
    SetFocus(Title);
}

// Steps one level, restores the limits between levels, then falls through to ShowForce. Unknown
// bars return early. Myopathy alone rebuilds the templates; the neuropathy, reinnervation and
// volition cases change levels or the recruited count and refresh the force.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdMyopathyBar:
        MyopathyLevel = ScrollStep(bar, MyopathyRec, MyopathyLevel, wParam);
        // Holds the level at 1 or above before it is used as the divisor of FibreFraction.
        if (MyopathyLevel < 1)
            MyopathyLevel = 1;
        // Integer percentage of 32 steps, so the top level 16 shows 50% and level 8 shows 25%.
        SetReadout(MyopathyReadout, "%d%%", MyopathyLevel * 100 / 32);
        FibreFraction = 1.0 / MyopathyLevel;
        BuildTemplates(1);
        break;
    case IdNeuropathyBar:
        NeuropathyLevel = ScrollStep(bar, NeuropathyRec, NeuropathyLevel, wParam);
        SetReadout(NeuropathyReadout, "%d%%", NeuropathyLevel * 100 / 32);
        // Reinnervated units are taken from the front of the same LossOrder as the lost ones, so
        // there cannot be more of them than lost units. Lowering neuropathy from 10 to 6 pulls a
        // reinnervation level of 8 down to 6.
        if (ReinnervationLevel > NeuropathyLevel)
            ReinnervationLevel = NeuropathyLevel;
        SetScrollPos(ReinnervationBar, SB_CTL, ReinnervationLevel, TRUE);
        break;
    case IdReinnervationBar:
        ReinnervationLevel = ScrollStep(bar, ReinnervationRec, ReinnervationLevel, wParam);
        SetReadout(ReinnervationReadout, "%d%%", ReinnervationLevel * 100 / 32);
        if (ReinnervationLevel > NeuropathyLevel)
            ReinnervationLevel = NeuropathyLevel;
        SetScrollPos(ReinnervationBar, SB_CTL, ReinnervationLevel, TRUE);
        break;
    case IdVolitionBar:
        VolitionLevel = ScrollStep(bar, VolitionRec, VolitionLevel, wParam);
        // The count follows the level before the shared ShowForce below reads it; in the other
        // order the readout would lag one step behind.
        RecruitedCount = RecruitedAt(VolitionLevel);
        break;
    default: return;
    }
    ShowForce();
}

void Paint(HWND hwnd)
{
    // The two frames leave a small gap at the split: with h = 400 the upper one ends at 299 and
    // the lower one starts at 301.
    PaintOutlines(hwnd, [](HDC dc, int w, int h) {
        FrameRect(dc, 1, 1, w - 1, 3 * h / 4 - 1);
        FrameRect(dc, 1, 3 * h / 4 + 1, w - 1, h - 1);
    });
}
}  // namespace physiology

// ------------------------------------------------------------------ 2.Examiner Control Box
namespace examiner {
int Cw, Ch;
HWND Title, AudioBox, NeedleRadio, SurfaceRadio, ShiftLabel, InsertLabel;
HWND PairABar, PairAReadout, PairALabel, PairBBar, PairBReadout, PairBLabel, SeparationBar, SeparationReadout,
    SeparationLabel;
ScrollBarRecord ShiftRec, InsertionRec, PairARec, PairBRec, SeparationRec;

// SS_NOTIFY lets a label report clicks to the panel. With id -1 the low word is 0xFFFF, which
// matches no case in Command, so such a click ends in its default branch. Plain labels leave out
// both extra styles.
HWND Label(HWND hwnd, const char* text, bool plain = false)
{
    return CreateControl(hwnd, "STATIC", text, WS_CHILD | WS_VISIBLE | (plain ? 0 : SS_CENTERIMAGE | SS_NOTIFY), -1,
                         Instance);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    Title = Label(hwnd, "EXAMINER");
    CreatePauseBox(hwnd, Instance, "Pause", IdEmgPauseBox, 0);
    AudioBox = CreateControl(hwnd, "BUTTON", "AUDIO", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP, IdAudioBox,
                             Instance);
    NeedleRadio = Radio(hwnd, "Needle", IdNeedle, true);
    SurfaceRadio = Radio(hwnd, "Surface", IdSurface, false);
    ShiftBar = Bar(hwnd, IdShiftBar, false);
    ShiftReadout = CreateValueReadout(hwnd, Instance);
    ShiftLabel = Label(hwnd, "Shift Needle");
    InsertionBar = Bar(hwnd, IdInsertionBar, true);
    InsertionReadout = CreateValueReadout(hwnd, Instance);
    InsertLabel = Label(hwnd, "Insert Needle");
    PairABar = Bar(hwnd, IdPairABar, false);
    PairAReadout = CreateValueReadout(hwnd, Instance);
    PairALabel = Label(hwnd, "Elect-A");
    PairBBar = Bar(hwnd, IdPairBBar, false);
    PairBReadout = CreateValueReadout(hwnd, Instance);
    PairBLabel = Label(hwnd, "Elect-B");
    SeparationBar = Bar(hwnd, IdSeparationBar, false);
    SeparationReadout = CreateValueReadout(hwnd, Instance);
    SeparationLabel = Label(hwnd, "Site-Separation", true);

    // The handles must exist before this point. The bars hold whole millimetres or positions, and
    // the readouts below are filled from the same settings because setting up a bar sends no
    // scroll message.
    ScrollBarSetup(ShiftBar, ShiftRec, 0, 60, ShiftPosition);
    ScrollBarSetup(InsertionBar, InsertionRec, 0, 25, InsertionPosition);
    ScrollBarSetup(PairABar, PairARec, 8, 25, SpacingASetting);
    ScrollBarSetup(PairBBar, PairBRec, 8, 25, SpacingBSetting);
    ScrollBarSetup(SeparationBar, SeparationRec, 0, 60, SeparationSetting);
    Check(AudioBox, AudioSetting == 1);
    Check(NeedleSelected() ? NeedleRadio : SurfaceRadio, true);
    SetReadout(SeparationReadout, "%d mm", SeparationSetting);
    SetReadout(PairAReadout, "%d mm", SpacingASetting);
    SetReadout(PairBReadout, "%d mm", SpacingBSetting);
    SetReadout(ShiftReadout, "%d mm", ShiftPosition);
    // The bar's position is not the depth itself: NeedleDepth converts it for display, and a
    // result of 0 or less counts as a needle that is still free to shift.
    SetReadout(InsertionReadout, "%d mm", NeedleDepth(InsertionPosition));
    // The settings shown on the bars and the working values are separate. Moving the needle
    // overwrites PairSpacingA and GainA, while SpacingASetting keeps the surface spacing for
    // later. UseNeedle or UseSurface runs after these copies.
    ElectrodeShift = ShiftPosition;
    PairSpacingA = SpacingASetting;
    GainA = 1;
    PairSpacingB = SpacingBSetting;
    GainB = 1;
    if (NeedleSelected())
        UseNeedle();
    else
        UseSurface();
    // The analysis type is brought into line with the electrode first, because
    // EnableElectrodeControls reads it to decide on the trigger controls. The templates come last,
    // when the electrode values are settled.
    AnalysisType = AllowedAnalysis(AnalysisType);
    EnableElectrodeControls();
    BuildTemplates(0);
}

void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    const int t = Ch, c = Cw, row = 5 * t / 4;
    PlaceControl(Title, w / 64, h / 32, 12 * c, t);
    PlaceControl(AudioBox, 2 * w / 3, h / 32, 10 * c, t);
    PlaceControl(NeedleRadio, w / 24, h / 8 - 2, w / 6, t);
    // The needle controls have to fit the frame that Paint draws from h/12 to 10h/24. With h = 480
    // this bar runs from 60 to 190, inside a frame from 40 to 200.
    PlaceControl(InsertionBar, 7 * w / 24, 6 * h / 48, 3 * c, 13 * h / 48);
    PlaceControl(InsertLabel, 7 * w / 24 + 3 * c, h / 8 + t / 2, w / 6, t);
    PlaceControl(InsertionReadout, 7 * w / 24 + 3 * c, 2 * t + h / 8, w / 6, 3 * t / 2);
    PlaceControl(ShiftLabel, 9 * w / 16, h / 6, w / 6, row);
    PlaceControl(ShiftReadout, w / 6 + 9 * w / 16, h / 6, w / 6, row);
    PlaceControl(ShiftBar, 9 * w / 16, row + h / 6, w / 3, t);
    PlaceControl(SurfaceRadio, w / 16, 14 * h / 32, w / 4, t);
    PlaceControl(SeparationLabel, 9 * w / 16, 14 * h / 32, w / 5, row);
    PlaceControl(SeparationReadout, 9 * w / 16 + w / 5, 14 * h / 32, w / 8, row);
    PlaceControl(SeparationBar, 9 * w / 16, 14 * h / 32 + row, w / 3, t);
    PlaceControl(PairALabel, w / 16, 19 * h / 32, w / 5, row);
    PlaceControl(PairAReadout, w / 16 + w / 5, 19 * h / 32, w / 8, row);
    PlaceControl(PairABar, w / 16, 19 * h / 32 + row, w / 3, t);
    PlaceControl(PairBLabel, w / 16 + w / 2, 19 * h / 32, w / 5, row);
    PlaceControl(PairBReadout, w / 16 + w / 5 + w / 2, 19 * h / 32, w / 8, row);
    PlaceControl(PairBBar, w / 16 + w / 2, 19 * h / 32 + row, w / 3, t);
    // Same corner as the legend drawn in Paint; if one moves, the other must follow.
    PlaceControl(PauseBox, 9 * w / 10, 11 * h / 12, t, t);
}

// Windows 4 and 5 depend on the electrode: the signal window changes between one and two traces,
// and the tools panel applies the analysis rule at the end of its Layout. Zero parameters suffice,
// as both layouts read the client size themselves. Windows that do not exist are skipped.
void SizeOthers()
{
    for (int n : {4, 5})
        if (HWND w = Child(n))
            SendMessageA(w, WM_SIZE, 0, 0);
}

void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IdEmgPauseBox:
        // The pause waits for the end of the second; the focus stays on the box.
        PauseBoxClicked(nullptr, &PauseRequest);
        break;
    case IdAudioBox:
        // An auto check box has already toggled when its click arrives, so IsChecked gives the new
        // state.
        AudioOutSwitch(Stream, hwnd, IsChecked(AudioBox));
        break;
    case IdSurface:
        // The pairs take the bars' positions, which stay within 8 .. 25 mm
        // even where the stored spacings were below.
        ElectrodeSetting = 0;
        SpacingASetting = GetScrollPos(PairABar, SB_CTL);
        SpacingBSetting = GetScrollPos(PairBBar, SB_CTL);
        SeparationSetting = GetScrollPos(SeparationBar, SB_CTL);
        SetReadout(PairAReadout, "%d mm", SpacingASetting);
        SetReadout(PairBReadout, "%d mm", SpacingBSetting);
        SetReadout(SeparationReadout, "%d mm", SeparationSetting);
        UseSurface();
        // Window 6 sets up its canvas and plot geometry again for the new electrode, before the
        // templates are rebuilt.
        if (HWND w = Child(6))
            SendMessageA(w, WM_SIZE, 0, 0);
        BuildTemplates(0);
        break;
    case IdNeedle:
        ElectrodeSetting = 1;
        UseNeedle();
        if (HWND w = Child(6))
            SendMessageA(w, WM_SIZE, 0, 0);
        BuildTemplates(0);
        break;
    default: return;
    }
    // The controls are switched before windows 4 and 5 are sized. The tools panel may then replace
    // an analysis that the new electrode does not allow.
    EnableElectrodeControls();
    SizeOthers();
    if (id != IdEmgPauseBox)
        SetFocus(Title);
}

// Handles the horizontal and vertical bars alike, telling them apart by id. A surface bar updates
// the setting, its readout and the working value, in that order, before BuildTemplates uses the
// result.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSeparationBar:
        SeparationSetting = ScrollStep(bar, SeparationRec, SeparationSetting, wParam);
        SetReadout(SeparationReadout, "%d mm", SeparationSetting);
        SiteSeparation = SeparationSetting;
        BuildTemplates(0);
        break;
    case IdPairABar:
        SpacingASetting = ScrollStep(bar, PairARec, SpacingASetting, wParam);
        SetReadout(PairAReadout, "%d mm", SpacingASetting);
        PairSpacingA = SpacingASetting;
        // Surface pairs work with gain 1; InsertionMoved uses 20 for the needle, so the gain is
        // set along with the spacing.
        GainA = 1;
        BuildTemplates(0);
        break;
    case IdPairBBar:
        SpacingBSetting = ScrollStep(bar, PairBRec, SpacingBSetting, wParam);
        SetReadout(PairBReadout, "%d mm", SpacingBSetting);
        PairSpacingB = SpacingBSetting;
        GainB = 1;
        BuildTemplates(0);
        break;
    case IdShiftBar:
        ShiftPosition = ScrollStep(bar, ShiftRec, ShiftPosition, wParam);
        SetReadout(ShiftReadout, "%d mm", ShiftPosition);
        ElectrodeShift = ShiftPosition;
        BuildTemplates(0);
        // The cartoon draws the needle's shaft at ShiftPosition and must be repainted to show the
        // move.
        if (HWND w = Child(3))
            InvalidateRect(w, nullptr, FALSE);
        break;
    case IdInsertionBar:
        // The cartoon's own bar ends in the same function, which moves both thumbs, so neither
        // window stores the position by itself.
        InsertionMoved(ScrollStep(bar, InsertionRec, InsertionPosition, wParam));
        break;
    default: break;
    }
}

void Paint(HWND hwnd)
{
    // From top to bottom: a frame around both electrode areas, the needle area, the surface area,
    // and the strip that holds the pause box.
    PaintOutlines(hwnd, [](HDC dc, int w, int h) {
        FrameRect(dc, 1, 1, w - 1, 18 * h / 24 - 1);
        FrameRect(dc, 5, h / 12, w - 5, 10 * h / 24);
        FrameRect(dc, 5, 10 * h / 24 + 2, w - 5, 18 * h / 24 - 5);
        FrameRect(dc, 1, 18 * h / 24 + 1, w - 1, h - 1);
        SetBkMode(dc, TRANSPARENT);
        PaintPauseLegend(dc, 9 * w / 10, 11 * h / 12, PauseFont16);
    });
}
}  // namespace examiner

// ------------------------------------------------------------------ 5.Analysis Tools
namespace tools {
int Cw, Ch;
// The index is the analysis type. RadioTexts, the consecutive ids from IdRasterRadio and the
// Analysis constants must keep the same order, since Command turns an id straight into a type.
HWND Radios[5], TriggerBar, TriggerLabel;
ScrollBarRecord TriggerRec;
const char* const RadioTexts[5] = {"MUAP Trig.Raster", "Turns-Amplitude", "Mean-Rectified", "Freq Spectrum",
                                   "Cross-Correlation"};

// Derives the level from the bar: position 100 gives level 0.5 and the text 2.50mV, position -100
// gives -0.5 and -2.50mV.
void ShowTrigger()
{
    TriggerLevel = TriggerPosition / 200.0;
    SetReadout(TriggerReadout, "%4.2fmV", 5 * TriggerLevel);
}

// Zeroes the results that the chosen analysis starts from, so leftovers of an earlier selection
// are not plotted. Raster and turns have nothing to clear here.
void ClearFor(int type)
{
    if (type == AnalysisEnvelope) {
        for (int k = 0; k < Quarter; ++k)
            EnvelopeTraceA[k] = EnvelopeTraceB[k] = 0;
    } else if (type == AnalysisSpectrum || type == AnalysisCorrelation) {
        for (int k = 0; k < FftPoints / 2; ++k)
            SpectrumA[k] = SpectrumB[k] = 0;
    }
}

void EnableTrigger(bool on)
{
    for (HWND h : {TriggerBar, TriggerReadout, TriggerLabel})
        Enable(h, on);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    for (int i = 0; i < 5; ++i)
        Radios[i] = Radio(hwnd, RadioTexts[i], IdRasterRadio + i, i == 0);
    TriggerBar = Bar(hwnd, IdTriggerBar, true);
    TriggerReadout = CreateValueReadout(hwnd, Instance);
    TriggerLabel = CreateControl(hwnd, "STATIC", "Raster Trigger", WS_CHILD | WS_VISIBLE | SS_EDITCONTROL, -1,
                                 Instance);
    ScrollBarSetup(TriggerBar, TriggerRec, -100, 100, TriggerPosition);
    ShowTrigger();
    // The range check guards the array index; with a type outside 0 to 4 no radio button is
    // marked.
    if (AnalysisType >= 0 && AnalysisType < 5)
        Check(Radios[AnalysisType], true);
    EnableTrigger(AnalysisType == AnalysisRaster && NeedleSelected());
    ClearFor(AnalysisType);
}

void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    const int t = Ch, c = Cw, row = 5 * t / 4;
    for (int i = 0; i < 5; ++i)
        PlaceControl(Radios[i], w / 32, h * (2 * i + 2) / 16, 20 * c, row);
    PlaceControl(TriggerLabel, 3 * c + w / 2, h / 16, w / 4, row);
    PlaceControl(TriggerReadout, 3 * c + w / 2, row + h / 16, 8 * c, row);
    PlaceControl(TriggerBar, w / 2, h / 16, 5 * c / 2, 4 * t);
    // Running the rule at the end of a layout lets other code refresh the radio buttons just by
    // sending this panel a WM_SIZE.
    ApplyAnalysisTypeRule();
}

void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const int type = id - IdRasterRadio;
    if (type < 0 || type > 4)
        return;
    AnalysisType = type;
    ClearFor(type);
    // ApplyAnalysisTypeRule can switch the trigger off but not on, so the raster has to enable it
    // here. Correlation is left to that rule, which the WM_SIZE below reaches through Layout.
    if (type != AnalysisCorrelation)
        EnableTrigger(type == AnalysisRaster);
    // The panel's only label is greyed out with the trigger, so the panel
    // itself takes the focus: the space bar then only pauses.
    SetFocus(hwnd);
    SendMessageA(hwnd, WM_SIZE, 0, 0);
}

// The panel draws nothing of its own.
void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // The empty BeginPaint and EndPaint pair is needed: it validates the window, and without it
    // Windows would keep sending WM_PAINT.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    if (ScrollBarIdOf(lParam) != IdTriggerBar)
        return;
    TriggerPosition = ScrollStep(ScrollBarOf(lParam), TriggerRec, TriggerPosition, wParam, true);
    ShowTrigger();
}
}  // namespace tools

}  // namespace

// Replaces a type the electrode does not allow, then makes the radio buttons show the result. The
// needle offers types 0 to 3 and the surface pairs 2 to 4, so cross-correlation needs the two
// surface channels.
void ApplyAnalysisTypeRule()
{
    AnalysisType = AllowedAnalysis(AnalysisType);
    const bool needle = NeedleSelected();
    // The radio handles are null until the tools panel is created. The check allows calls before
    // that, while the analysis type is still corrected.
    if (tools::Radios[0]) {
        for (int i = 0; i < 5; ++i) {
            Check(tools::Radios[i], i == AnalysisType);
            Enable(tools::Radios[i], needle ? i <= 3 : i >= 2);
        }
        // The trigger needs the needle and the raster.
        if (!needle || AnalysisType != AnalysisRaster)
            tools::EnableTrigger(false);
    }
    EnableAnalysedBars();
}

void EnableElectrodeControls()
{
    const bool needle = NeedleSelected();
    using namespace examiner;
    for (HWND h : {ShiftReadout, ShiftLabel, InsertionBar, InsertionReadout, InsertLabel, CartoonBar})
        Enable(h, needle);
    // The needle can be shifted sideways while its depth is 0 or less. Once it is inserted the bar
    // is greyed out, until InsertionMoved finds it withdrawn again.
    Enable(ShiftBar, needle && NeedleDepth(InsertionPosition) <= 0);
    for (HWND h : {PairABar, PairAReadout, PairALabel, PairBBar, PairBReadout, PairBLabel, SeparationBar,
                   SeparationReadout, SeparationLabel})
        Enable(h, !needle);
    // The examiner panel calls this from its Create, when the tools panel may not exist yet.
    if (tools::TriggerBar)
        tools::EnableTrigger(needle && AnalysisType == AnalysisRaster);
}

// Common end point of the two insertion bars, in this panel and in the cartoon. It takes the raw
// bar position and keeps both thumbs, the readout, the needle tip and the templates in agreement.
void InsertionMoved(int p)
{
    InsertionPosition = p;
    // Setting both positions is harmless for the bar that was dragged, and as SetScrollPos sends
    // no scroll message this does not call itself again.
    SetScrollPos(InsertionBar, SB_CTL, p, TRUE);
    SetScrollPos(CartoonBar, SB_CTL, p, TRUE);
    const int q = NeedleDepth(p);
    SetReadout(InsertionReadout, "%d mm", q);
    PlaceNeedleTip(p);
    Enable(ShiftBar, q <= 0);
    // Working values for the needle. SpacingASetting is left alone, so the surface spacing is
    // still there when the surface electrodes are chosen again. The tip and these values must be
    // set before the templates are rebuilt.
    PairSpacingA = 0.5;
    GainA = 20;
    BuildTemplates(0);
    if (HWND w = Child(3))
        InvalidateRect(w, nullptr, FALSE);
}

LRESULT CALLBACK MdiMusclePhysiologyVolitionChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace physiology;
    // The using directive decides which panel's functions the shared template receives. Scroll is
    // passed twice, for horizontal and vertical bars.
    return PanelChildProc<Create, Layout, Paint, Command, Scroll, Scroll>(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiExaminerControlBoxChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace examiner;
    return PanelChildProc<Create, Layout, Paint, Command, Scroll, Scroll>(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiAnalysisToolsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace tools;
    return PanelChildProc<Create, Layout, Paint, Command, Scroll, Scroll>(hwnd, msg, wParam, lParam);
}
