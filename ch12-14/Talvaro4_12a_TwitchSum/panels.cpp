// "1.Muscle Type" (type radios, fatigue) and "2.Experiment Control" (pause,
// isometric length or isotonic load, stimulation and frequency, display
// speed).
#include "twitchsum.h"

#include "panel.h"
#include "shell.h"

// Builds the two input panels and turns clicks and scrolling into model settings. Each window
// procedure hands PanelProc a table of functions, and PanelProc calls them for creation, layout,
// commands, scrolling and painting. Scroll handlers store the bar position first; a Show function
// or SetFrequencyIndex then derives the physical value from it, and the read-out follows. Creation
// runs the same Show functions, so length, load and speed are set from their stored positions
// before the user touches a bar.
HWND LengthReadout, LoadReadout, FrequencyReadout, SpeedReadout, SpeedLabel;

namespace {

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Check(HWND button, bool on) { SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// ------------------------------------------------------------------ 1.Muscle Type
namespace type {
int Cw, Ch;
HWND TypeI, TypeII, Fatigue;

void Create(HWND hwnd)
{
    // WS_GROUP starts the radio group here, and the same style on the check box ends it, so the
    // two type buttons clear only each other.
    TypeI = CreateControl(hwnd, "BUTTON", "Muscle Type I - Slow, Fatigue Resistant",
                          WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, IdTypeI, Instance);
    TypeII = CreateControl(hwnd, "BUTTON", "Muscle Type II - Fast, Fatiguable",
                           WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, IdTypeII, Instance);
    Fatigue = CreateControl(hwnd, "BUTTON", "Show Fatigue", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_GROUP,
                            IdShowFatigue, Instance);
    MeasureWindowText(hwnd, &Cw, &Ch);
    // Setting the check by message sends no click, so opening the panel does not run
    // ChooseMuscleType and its resets.
    Check(MuscleType != 0 ? TypeII : TypeI, true);
    Check(Fatigue, ShowFatigue == 1);
}

void Layout(HWND hwnd)
{
    int W, H;
    ClientSize(hwnd, W, H);
    PlaceControl(TypeI, W / 8, H / 5, 3 * W / 4, 5 * Ch / 4);
    PlaceControl(TypeII, W / 8, 2 * H / 5, 3 * W / 4, 5 * Ch / 4);
    PlaceControl(Fatigue, W / 8, 4 * H / 5, W / 2, 5 * Ch / 4);
}

void Command(HWND hwnd, int id)
{
    // Choosing a type also stops the stimulation and clears the twitch, even when the clicked type
    // is already the current one.
    if (id == IdTypeI || id == IdTypeII)
        ChooseMuscleType(id == IdTypeI ? TypeSlow : TypeFast);
    else if (id == IdShowFatigue)
        ShowFatigue = IsChecked(Fatigue) ? 1 : 0;
    else
        return;
    // The panel has no label: the focus goes to the panel itself, so that the
    // space bar only pauses.
    FocusAwayFromButton(hwnd);
}
}  // namespace type

// ------------------------------------------------------------------ 2.Experiment Control
namespace control {
int Cw, Ch;
HWND IsometricRadio, LengthBar, IsotonicRadio, LoadBar, StimulateButton, FreqLabel, FrequencyBar, SpeedBar;
ScrollBarRecord LengthRec, LoadRec, FrequencyRec, SpeedRec;

HWND MakeBar(HWND parent, int id, bool tabStop)
{
    return CreateControl(parent, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ | (tabStop ? WS_TABSTOP : 0),
                         id, Instance);
}

// One step is 0.25 mm: the bar's range of 50 to 200 covers 12.5 to 50 mm. This also replaces a
// length left by the isotonic search.
void ShowLength()
{
    MuscleLength = LengthPosition * 50.0 / 200.0;
    SetReadout(LengthReadout, "%5.2f mm", MuscleLength);
}

// The model's load runs from 0 to 1 over 40 steps, while the read-out shows half of it: position
// 40 stores 1.0 and displays 0.50 N.
void ShowLoad()
{
    LoadForce = LoadPosition / 40.0;
    SetReadout(LoadReadout, "%5.2f N", 0.5 * LoadForce);
}

// The index is zero-based and the user sees 1 to 9.
void ShowSpeed()
{
    WantedInterval = TwitchSpeedTable[SpeedIndex];
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
}

// The bar and read-out of the chosen experiment are enabled, the other pair disabled.
void EnableMode(bool isotonic)
{
    // EnableMode only switches the controls; ExperimentMode is set by the caller.
    EnableWindow(LengthBar, !isotonic);
    EnableWindow(LengthReadout, !isotonic);
    EnableWindow(LoadBar, isotonic);
    EnableWindow(LoadReadout, isotonic);
}

// Each read-out has to exist before its Show function writes to it, so the order of creation
// matters. Values come from the stored positions, which must be in range by now.
void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);

    IsometricRadio = CreateControl(hwnd, "BUTTON", "Isometric: Length",
                                   WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, IdIsometric, Instance);
    // The length bar is the only one of the four that can be reached with the Tab key.
    LengthBar = MakeBar(hwnd, IdLengthBar, true);
    ScrollBarSetup(LengthBar, LengthRec, 50, 200, LengthPosition);
    LengthReadout = CreateValueReadout(hwnd, Instance);
    ShowLength();

    IsotonicRadio = CreateControl(hwnd, "BUTTON", "Isotonic: Force", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                                  IdIsotonic, Instance);
    LoadBar = MakeBar(hwnd, IdLoadBar, false);
    ScrollBarSetup(LoadBar, LoadRec, 0, 40, LoadPosition);
    LoadReadout = CreateValueReadout(hwnd, Instance);
    ShowLoad();

    // A push-like check box stays down while stimulation is on, so the button itself holds the
    // state that Command reads.
    StimulateButton = CreateControl(hwnd, "BUTTON", "Stimulate", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                                    IdStimulate, Instance);
    FreqLabel = CreateLabel(hwnd, "Freq", Instance);
    FrequencyBar = MakeBar(hwnd, IdFrequencyBar, false);
    // The upper limit 14 is the last index of the 15-entry FrequencyTable; the two must change
    // together.
    ScrollBarSetup(FrequencyBar, FrequencyRec, 0, 14, FrequencyIndex);
    FrequencyReadout = CreateValueReadout(hwnd, Instance);
    StimFrequency = FrequencyTable[FrequencyIndex];
    SetReadout(FrequencyReadout, "%5.2f Hz", StimFrequency);
    // Needs StimFrequency from the line above and the current MuscleType to derive the pulse
    // interval and FatigueTau.
    ApplyFrequency();
    BlockCount = 0;

    Check(ExperimentMode != 0 ? IsotonicRadio : IsometricRadio, true);
    // Matches the enabled bar to the checked radio button, since setting the check by message does
    // not run Command.
    EnableMode(ExperimentMode != 0);

    SpeedLabel = CreateLabel(hwnd, "Display Speed:", Instance);
    SpeedBar = MakeBar(hwnd, IdSpeedBar, false);
    ScrollBarSetup(SpeedBar, SpeedRec, 0, 8, SpeedIndex);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    ShowSpeed();
}

void Layout(HWND hwnd)
{
    int W, H;
    ClientSize(hwnd, W, H);
    // Read-outs are a quarter taller than the bars and labels beside them.
    const int row = 5 * Ch / 4;
    PlaceControl(PauseBox, 7 * W / 8, 7 * H / 8, 2 * Cw, 2 * Ch);
    PlaceControl(IsometricRadio, W / 16, H / 10, W / 2 - W / 16, Ch);
    PlaceControl(LengthBar, W / 2, H / 10, W / 3, Ch);
    PlaceControl(LengthReadout, 5 * W / 6, H / 10, 8 * Cw, row);
    PlaceControl(IsotonicRadio, W / 16, H / 5, W / 2 - W / 16, Ch);
    PlaceControl(LoadBar, W / 2, H / 5, W / 3, Ch);
    PlaceControl(LoadReadout, 5 * W / 6, H / 5, 8 * Cw, row);
    PlaceControl(StimulateButton, W / 16, 3 * H / 10, 3 * W / 16, row);
    PlaceControl(FreqLabel, 5 * W / 16, 3 * H / 10, 3 * W / 16, Ch);
    PlaceControl(FrequencyBar, W / 2, 3 * H / 10, W / 3, Ch);
    PlaceControl(FrequencyReadout, 5 * W / 6, 3 * H / 10, 8 * Cw, row);
    PlaceControl(SpeedLabel, W / 12, 7 * H / 10, W / 4, Ch);
    PlaceControl(SpeedBar, W / 3, 7 * H / 10, 5 * W / 24, Ch);
    PlaceControl(SpeedReadout, 13 * W / 24, 7 * H / 10, 5 * Cw, row);
}

void Command(HWND, int id)
{
    switch (id) {
    case IdPauseBox:
        // Returns without reaching the focus change at the end, unlike the other buttons.
        PauseBoxClicked(nullptr);   // the box keeps the focus
        return;
    case IdIsometric:
    case IdIsotonic:
        ExperimentMode = id == IdIsotonic ? Isotonic : Isometric;
        EnableMode(id == IdIsotonic);
        break;
    case IdStimulate:
        // An automatic check box has already flipped when its command arrives, so this reads the
        // new state.
        SetStimulation(IsChecked(StimulateButton));
        break;
    default:
        // Unknown commands leave before the focus is moved.
        return;
    }
    FocusAwayFromButton(SpeedLabel);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    // All four bars send the same message to the panel, so the bar's handle and id are taken from
    // lParam.
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdLengthBar:
        LengthPosition = ScrollStep(bar, LengthRec, LengthPosition, wParam);
        ShowLength();
        break;
    case IdLoadBar:
        LoadPosition = ScrollStep(bar, LoadRec, LoadPosition, wParam);
        ShowLoad();
        break;
    case IdFrequencyBar:
        // Updates StimFrequency, so the read-out has to be written afterwards. It also restarts
        // the block count, and the fatigue curve if stimulation is on.
        SetFrequencyIndex(ScrollStep(bar, FrequencyRec, FrequencyIndex, wParam));
        SetReadout(FrequencyReadout, "%5.2f Hz", StimFrequency);
        break;
    case IdSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        ShowSpeed();
        break;
    }
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSize(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, BlackPen2);
    // Two frames split the panel at six tenths of its height: experiment controls above, display
    // speed and pause below. Layout places its rows by the same split.
    Rectangle(dc, 1, 1, W - 1, 6 * H / 10 - 1);
    Rectangle(dc, 1, 6 * H / 10 + 1, W - 1, H - 1);
    SelectObject(dc, oldPen);
    // Uses the coordinates Layout gives the pause box, so the two must be changed together.
    PaintPauseLegend(dc, 7 * W / 8, 7 * H / 8, PauseFont16);
    EndPaint(hwnd, &ps);
}
}  // namespace control

// The procedure of both panels: the child record, layout on every move and
// size, commands, bars and paint where the panel has them.
struct PanelHandlers {
    // The create, layout and command entries are called without a test and must be set.
    void (*create)(HWND);
    void (*layout)(HWND);
    void (*command)(HWND, int);
    // Scroll and paint may be null; PanelProc then leaves the message to the default procedure.
    void (*scroll)(WPARAM, LPARAM);
    void (*paint)(HWND);
};

LRESULT PanelProc(const PanelHandlers& h, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        h.create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        h.layout(hwnd);
        return 0;
    case WM_PAINT:
        // Without a paint function the message must still reach the default procedure, which
        // validates the window. Returning 0 here would make Windows send WM_PAINT again and again.
        if (!h.paint)
            break;
        h.paint(hwnd);
        return 0;
    case WM_COMMAND:
        // Only the control's id is passed on; the notification code in the high word is not looked
        // at.
        h.command(hwnd, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        if (!h.scroll)
            break;
        h.scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        // Breaks instead of returning, so the default procedure sees the message as well.
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK MdiMuscleTypeChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This panel has neither scroll bars nor drawing of its own, hence the two null entries.
    static const PanelHandlers handlers = {&type::Create, &type::Layout, &type::Command, nullptr, nullptr};
    return PanelProc(handlers, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiExperimentControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const PanelHandlers handlers = {&control::Create, &control::Layout, &control::Command, &control::Scroll,
                                           &control::Paint};
    return PanelProc(handlers, hwnd, msg, wParam, lParam);
}
