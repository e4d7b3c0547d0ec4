// "1.Input Signal" (model, restart, pause, display speed) and "2.Filter"
// (contacts, transmission, illness duration, incubation; the reinfection
// group stays disabled).
#include "contagionrun.h"

#include <initializer_list>

#include "panel.h"
#include "shell.h"
#include "tools.h"

// Runs the two control windows and turns clicks and bar movements into the globals that the model
// and the timer settings use. In both, WM_CREATE makes the controls and applies the stored
// positions, WM_SIZE and WM_MOVE measure the client area and place the controls, and later input
// goes to Command or Scroll. A model choice or Restart clears the run, while moving a bar leaves
// the computed steps alone. Each window keeps its own Panel, which its layout fills and its
// painting reads.
HWND SpeedReadout, ContactsReadout, TransmissionReadout, DurationReadout, IncubationReadout, ReinfectionReadout;

namespace {

// The character size cw, ch is measured once at creation; the client size W, H is refreshed by
// each Layout and is 0 before the first one.
struct Panel {
    int cw = 0, ch = 0;
    int W = 0, H = 0;
};

void MeasureClient(HWND hwnd, Panel& p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.W = rc.right - rc.left;
    p.H = rc.bottom - rc.top;
}

HWND MakeBar(HWND parent, int id)
{
    return CreateControl(parent, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

// The frame uses the size from the last Layout. BeginPaint and EndPaint have to stay paired: they
// validate the window, and without them WM_PAINT would keep coming.
void PaintFrame(HWND hwnd, const Panel& p, bool legend)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Rectangle(dc, 1, 1, p.W - 1, p.H - 1);
    // These fractions repeat the pause box's origin in model::Layout; change both together or the
    // legend parts from its box.
    if (legend)
        PaintPauseLegend(dc, 10 * p.W / 12, 6 * p.H / 24, Tools.VerticalFonts[VerticalArial16], 0x0000AF);
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------------------ 1.Input Signal
namespace model {
Panel P;
HWND RestartButton, ModelRadios[4], SpeedLabel, SpeedBar;
ScrollBarRecord SpeedRec;
// The order follows ModelSI .. ModelSEIR, so an index found here is the model number itself. The
// ids have a gap before the last one and can't be turned into a model by subtraction.
const int RadioIds[4] = {IdSIRadio, IdSISRadio, IdSIRRadio, IdSEIRRadio};

// The position indexes the speed table unchecked and must be 0 .. 6. The read-out counts from one:
// position 3 sets an interval of 200 and shows 4.
void SetSpeed(int position)
{
    SpeedIndex = position;
    WantedInterval = EpidemicSpeedTable[position];
    SetReadout(SpeedReadout, "%d", position + 1);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &P.cw, &P.ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    RestartButton = CreateControl(hwnd, "BUTTON", "Restart", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, IdRestart,
                                  Instance);
    static const char* const names[4] = {" SIi model", " SIS model", " SIR model", "SEIR model"};
    // Only the first radio button carries WS_GROUP, so all four belong to one group and checking
    // one clears the others.
    for (int i = 0; i < 4; ++i)
        ModelRadios[i] = CreateControl(hwnd, "BUTTON", names[i],
                                       WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                                       RadioIds[i], Instance);
    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    SpeedBar = MakeBar(hwnd, IdSpeedBar);

    ScrollBarSetup(SpeedBar, SpeedRec, 0, 6, SpeedIndex);
    // Needs SpeedReadout to exist already, since it writes the text there as well as setting the
    // interval.
    SetSpeed(SpeedIndex);
    // The stored model may be any number; outside 0 .. 3 no button is checked, and the test keeps
    // the index within ModelRadios.
    if (EpidemicModel >= 0 && EpidemicModel <= 3)
        SendMessageA(ModelRadios[EpidemicModel], BM_SETCHECK, BST_CHECKED, 0);
}

void Layout(HWND hwnd)
{
    MeasureClient(hwnd, P);
    const int W = P.W, H = P.H, row = 5 * P.ch / 4;
    PlaceControl(PauseBox, 10 * W / 12, 6 * H / 24, 2 * P.cw, 2 * P.ch);
    // A width of W/4 starting at W/2 - W/8 centres the button.
    PlaceControl(RestartButton, W / 2 - W / 8, 12 * H / 16, W / 4, row);
    PlaceControl(ModelRadios[0], W / 12, 4 * H / 24, 2 * W / 3, row);
    PlaceControl(ModelRadios[1], W / 12, 7 * H / 24, 2 * W / 3, row);
    PlaceControl(ModelRadios[2], W / 12, 10 * H / 24, 2 * W / 3, row);
    PlaceControl(ModelRadios[3], W / 12, 13 * H / 24, W / 3, row);
    PlaceControl(SpeedLabel, W / 12, 22 * H / 24, W / 3, row);
    PlaceControl(SpeedReadout, 5 * W / 12, 22 * H / 24, W / 3, row);
    PlaceControl(SpeedBar, W / 12, 22 * H / 24 + row, 2 * W / 3, P.ch);
}

// The pause box returns early so that pausing never clears the run. Restart and the four radio
// buttons share the path below it.
void Command(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IdPauseBox) {
        PauseBoxClicked(nullptr);   // the box keeps the focus
        return;
    }
    int chosen = -1;
    for (int i = 0; i < 4; ++i)
        if (id == RadioIds[i])
            chosen = i;
    // Restart passes with chosen still -1, so the run starts over with the current model.
    if (chosen < 0 && id != IdRestart)
        return;
    // A model choice restarts the run, also when that model was already chosen.
    if (chosen >= 0)
        EpidemicModel = chosen;
    EpidemicRestart();
    // Away from the button, so that the next space bar press only pauses.
    FocusAwayFromButton(SpeedLabel);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    if (ScrollBarIdOf(lParam) != IdSpeedBar)
        return;
    SetSpeed(ScrollStep(ScrollBarOf(lParam), SpeedRec, SpeedIndex, wParam));
}
}  // namespace model

// ------------------------------------------------------------------ 2.Filter
namespace parameters {
Panel P;

// One group: a label, its read-out and its bar.
struct Group {
    HWND label, readout, bar;
    ScrollBarRecord rec;
    // Points at the global setting itself, so a bar movement stored through it changes the setting
    // directly.
    int* position;
    int labelRow;   // label and read-out at labelRow·H/48, the bar three rows lower
};

Group Groups[5];

// Turns the position of one group into the rate the model reads and refreshes the read-out. The
// case numbers are the indices of the setups table in Create, so reordering one means reordering
// the other.
void Apply(int group)
{
    Group& g = Groups[group];
    const int p = *g.position;
    switch (group) {
    case 0:
        ContactRate = p;
        SetReadout(g.readout, "%5.1f", ContactRate);
        break;
    case 1:
        // Position 35 becomes a probability of 0.35.
        TransmissionProb = p / 100.0;
        SetReadout(g.readout, "%5.2f", TransmissionProb);
        break;
    // The read-out shows the position, not the rate, and the two run in opposite directions:
    // position 1 gives 4 per day, position 100 gives 0.04.
    case 2:
        RecoveryRate = RateForPosition(p);
        SetReadout(g.readout, "%3d", p);
        break;
    case 3:
        IncubationRate = RateForPosition(p);
        SetReadout(g.readout, "%3d", p);
        break;
    // The reinfection group only shows its value, 25 as 0.250, and sets no rate.
    default:
        SetReadout(g.readout, "%5.3f", p / 100.0);
        break;
    }
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &P.cw, &P.ch);
    struct GroupSetup {
        const char* text;
        int labelId, barId, lo, hi;
        int* position;
        int labelRow;
    };
    // Duration and incubation start at 1 because RateForPosition divides by the position.
    const GroupSetup setups[5] = {
        {"Contacts/Day", IdContactsLabel, IdContactsBar, 0, 200, &ContactsPosition, 4},
        {"Transmission P.", IdTransmissionLabel, IdTransmissionBar, 0, 100, &TransmissionPosition, 12},
        {"Illness Duration", IdDurationLabel, IdDurationBar, 1, 100, &DurationPosition, 20},
        {"Incubation Time", IdIncubationLabel, IdIncubationBar, 1, 100, &IncubationPosition, 28},
        {"Reinfection Rate", IdReinfectionLabel, IdReinfectionBar, 0, 100, &ReinfectionPosition, 36},
    };
    HWND* readouts[5] = {&ContactsReadout, &TransmissionReadout, &DurationReadout, &IncubationReadout,
                         &ReinfectionReadout};
    for (int i = 0; i < 5; ++i) {
        Group& g = Groups[i];
        const GroupSetup& s = setups[i];
        g.label = CreateControl(hwnd, "STATIC", s.text, WS_CHILD | WS_VISIBLE, s.labelId, Instance);
        // The handle is stored twice: in the group for Apply, and in the global declared in the
        // header.
        g.readout = *readouts[i] = CreateValueReadout(hwnd, Instance);
        g.bar = MakeBar(hwnd, s.barId);
        g.position = s.position;
        g.labelRow = s.labelRow;
        ScrollBarSetup(g.bar, g.rec, s.lo, s.hi, *s.position);
        // Sets the rate from the stored position at once; otherwise it would stay 0 until the bar
        // was first moved.
        Apply(i);
    }
    for (HWND w : {Groups[4].label, Groups[4].readout, Groups[4].bar})
        EnableWindow(w, FALSE);
}

void Layout(HWND hwnd)
{
    MeasureClient(hwnd, P);
    const int W = P.W, H = P.H;
    // Rows are 48ths of the height: with H = 480 the contacts label lies at 4·480/48 = 40 and its
    // bar at 7·480/48 = 70.
    for (const Group& g : Groups) {
        PlaceControl(g.label, W / 12, g.labelRow * H / 48, 5 * W / 12, P.ch);
        PlaceControl(g.readout, 6 * W / 12, g.labelRow * H / 48, W / 3, P.ch + 1);
        PlaceControl(g.bar, W / 12, (g.labelRow + 3) * H / 48, 3 * W / 4, P.ch);
    }
}

// The new rates act from the next model step; the run goes on.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    const int id = ScrollBarIdOf(lParam);
    // Stops before the fifth group, whose controls are disabled. The bar ids differ, so at most
    // one group is changed and applied.
    for (int i = 0; i < 4; ++i) {
        Group& g = Groups[i];
        if (GetDlgCtrlID(g.bar) != id)
            continue;
        *g.position = ScrollStep(g.bar, g.rec, *g.position, wParam);
        Apply(i);
    }
}
}  // namespace parameters

}  // namespace

LRESULT CALLBACK MdiEpidemicModelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        model::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        model::Layout(hwnd);
        return 0;
    case WM_PAINT:
        PaintFrame(hwnd, model::P, true);
        return 0;
    case WM_COMMAND:
        model::Command(wParam);
        return 0;
    case WM_HSCROLL:
        model::Scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // Leaves the switch instead of returning, so the default procedure also sees the message.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Has no WM_COMMAND case because this window holds only labels, read-outs and bars; it also paints
// no pause legend.
LRESULT CALLBACK MdiEpidemicParametersChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        parameters::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        parameters::Layout(hwnd);
        return 0;
    case WM_PAINT:
        PaintFrame(hwnd, parameters::P, false);
        return 0;
    case WM_HSCROLL:
        parameters::Scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
