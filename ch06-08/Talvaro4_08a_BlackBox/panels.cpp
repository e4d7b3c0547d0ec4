// "1.Define 'Unknown' System" and "5.Calculated Parameters" (one system
// panel each, the same controls and ids) and "2.Test Procedure" (pause, test
// signal, sine frequency, display speed).
#include "blackbox.h"

#include <initializer_list>
#include <string.h>

#include "panel.h"
#include "shell.h"
#include "tools.h"

// Builds and runs the three control windows: two nearly identical system panels and the
// test-signal panel. PanelProc receives the messages of each and passes them to a table of
// handlers, so the window procedures differ only in the table they hand over. The system panels
// share their handler code and differ in the SystemPanel it is bound to. Creation sets up the
// scroll bars from the stored settings and computes the derived values; later commands and scrolls
// write to the model's globals, which the next tick picks up.
SystemPanelControls UnknownPanel, TrialPanel;
HWND SineReadout, SpeedReadout, DisplaySpeedLabel;

namespace {

HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

HWND MakeLabel(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE, id, Instance);
}

// The previous font goes back into the device context, so that the heading font does not stay
// selected when painting ends.
void Heading(HDC dc, int x, int y, const char* text)
{
    HGDIOBJ old = SelectObject(dc, LabelFont(FaceArial, 16));
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
    SelectObject(dc, old);
}

// ------------------------------------------------------------------ system panels
struct SystemPanel {
    // Both pointers refer to globals that outlive the windows; the panel does not own them.
    SystemRecord* system = nullptr;
    SystemPanelControls* c = nullptr;
    bool unknown = false;
    // Text height, measured at creation. Layout and painting depend on it, so CreateSystemPanel
    // has to run before them.
    int ch = 0;
    ScrollBarRecord cutoffRec, dampingRec, naturalRec;
};

// Only stores addresses and makes no window calls, so it can run during static initialization,
// before the windows exist.
SystemPanel MakeSystemPanel(SystemRecord* system, SystemPanelControls* c, bool unknown)
{
    SystemPanel p;
    p.system = system;
    p.c = c;
    p.unknown = unknown;
    return p;
}

SystemPanel UnknownState = MakeSystemPanel(&UnknownSystem, &UnknownPanel, true);
SystemPanel TrialState = MakeSystemPanel(&TrialSystem, &TrialPanel, false);

// One group is enabled at a time: cutoff and time constant for order 1, natural frequency and
// damping otherwise. The disabled group keeps its settings, so switching back restores the earlier
// system.
void EnableGroups(const SystemPanel& p)
{
    const bool first = p.system->order == 1;
    const SystemPanelControls& c = *p.c;
    for (HWND w : {c.cutoffBar, c.timeConstLabel, c.tauReadout, c.cutoffLabel, c.fcReadout})
        EnableWindow(w, first);
    for (HWND w : {c.naturalLabel, c.naturalBar, c.fnReadout, c.dampingLabel, c.dampingBar, c.zetaReadout})
        EnableWindow(w, !first);
}

// The time constant and the cutoff come from the same bar, so both readouts are refreshed
// together, after SetCutoff has derived them.
void ShowCutoff(const SystemPanel& p)
{
    SetReadout(p.c->tauReadout, "%7.5f s", p.system->tau);
    SetReadout(p.c->fcReadout, "%5.1f Hz", p.system->cutoffHz);
}

void ShowDamping(const SystemPanel& p) { SetReadout(p.c->zetaReadout, "%5.2f", p.system->zeta); }
void ShowNatural(const SystemPanel& p) { SetReadout(p.c->fnReadout, "%4.1f Hz", p.system->naturalHz); }

// The controls come first, since the bar setup, the readouts and EnableGroups use their handles.
// Then each stored setting goes through its setter before the readout shows it, because the
// derived values start at 0.
void CreateSystemPanel(HWND hwnd, SystemPanel& p)
{
    int cw;
    MeasureWindowText(hwnd, &cw, &p.ch);
    SystemPanelControls& c = *p.c;
    SystemRecord& s = *p.system;
    const DWORD push = p.unknown ? BS_PUSHLIKE : 0;
    // WS_GROUP on the first button, and not on the second, puts the two into one radio group.
    c.firstOrder = CreateRadio(hwnd, "1st-Order", IdFirstOrder, WS_GROUP | push, Instance);
    c.secondOrder = CreateRadio(hwnd, "2nd-Order", IdSecondOrder, push, Instance);
    c.cutoffBar = MakeBar(hwnd, "", IdCutoffBar);
    c.timeConstLabel = MakeLabel(hwnd, "TimeConst", IdTimeConstLabel);
    c.tauReadout = CreateValueReadout(hwnd, Instance);
    c.cutoffLabel = MakeLabel(hwnd, "Cutoff", IdCutoffLabel);
    c.fcReadout = CreateValueReadout(hwnd, Instance);
    c.dampingLabel = MakeLabel(hwnd, "Damping", IdDampingLabel);
    c.dampingBar = MakeBar(hwnd, "", IdDampingBar);
    c.zetaReadout = CreateValueReadout(hwnd, Instance);
    c.naturalLabel = MakeLabel(hwnd, "Nat.Freq", IdNaturalLabel);
    c.naturalBar = MakeBar(hwnd, "", IdNaturalBar);
    c.fnReadout = CreateValueReadout(hwnd, Instance);

    // The lower limit of 1 keeps the cutoff at 0.1 Hz or more; a setting of 0 would make the time
    // constant infinite.
    ScrollBarSetup(c.cutoffBar, p.cutoffRec, 1, 1000, s.cutoffSetting);
    SetCutoff(s, s.cutoffSetting);
    ShowCutoff(p);
    // The range ends at the same dampingMax that SetDamping divides by, so the right end of the
    // bar is a damping of 1.5 in either panel. A maximum of 150 gives steps of 0.01.
    ScrollBarSetup(c.dampingBar, p.dampingRec, 1, s.dampingMax, s.dampingSetting);
    SetDamping(s, s.dampingSetting);
    ShowDamping(p);
    ScrollBarSetup(c.naturalBar, p.naturalRec, 1, 1000, s.naturalSetting);
    SetNatural(s, s.naturalSetting);
    ShowNatural(p);
    CheckButton(s.order == 1 ? c.firstOrder : c.secondOrder);
    EnableGroups(p);
}

void LayoutSystemPanel(HWND hwnd, const SystemPanel& p)
{
    int W, H;
    ClientSize(hwnd, W, H);
    const int ch = p.ch;
    const SystemPanelControls& c = *p.c;
    // Rows of the unknown-system panel, then of the trial-system panel.
    struct Rows {
        int radios, timeConst, cutoffBar, cutoff, natural, naturalBar, damping, dampingBar;
    };
    // Rows count in 48ths of the height and follow the field order of Rows. With H = 480, row 14
    // puts the unknown panel's radio buttons at y = 140, and row 25 the trial panel's at y = 250.
    const Rows r = p.unknown ? Rows{14, 27, 30, 33, 25, 28, 35, 38} : Rows{25, 32, 35, 38, 30, 33, 40, 43};
    PlaceControl(c.firstOrder, W / 24, r.radios * H / 48, 5 * W / 12, 3 * ch / 2);
    PlaceControl(c.secondOrder, 13 * W / 24, r.radios * H / 48, 5 * W / 12, 3 * ch / 2);
    PlaceControl(c.timeConstLabel, W / 12, r.timeConst * H / 48, W / 6, ch);
    PlaceControl(c.tauReadout, 6 * W / 24, r.timeConst * H / 48, W / 6, ch + 1);
    PlaceControl(c.cutoffBar, W / 12, r.cutoffBar * H / 48, W / 3, ch);
    PlaceControl(c.cutoffLabel, W / 12, r.cutoff * H / 48, W / 6, ch);
    PlaceControl(c.fcReadout, 6 * W / 24, r.cutoff * H / 48, W / 6, ch + 1);
    PlaceControl(c.naturalLabel, 14 * W / 24, r.natural * H / 48, W / 6, ch);
    PlaceControl(c.fnReadout, 18 * W / 24, r.natural * H / 48, W / 6, ch + 1);
    PlaceControl(c.naturalBar, 14 * W / 24, r.naturalBar * H / 48, W / 3, ch);
    PlaceControl(c.dampingLabel, 14 * W / 24, r.damping * H / 48, W / 6, ch);
    PlaceControl(c.zetaReadout, 18 * W / 24, r.damping * H / 48, W / 6, ch + 1);
    PlaceControl(c.dampingBar, 14 * W / 24, r.dampingBar * H / 48, W / 3, ch);
}

void PaintSystemPanel(HWND hwnd, const SystemPanel& p)
{
    int W, H;
    ClientSize(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (p.unknown) {
        Rectangle(dc, 1, H / 4, W / 2 - 1, H - 1);
        Rectangle(dc, W / 2 + 1, H / 4, W - 1, H - 1);
        Heading(dc, W / 64, H / 64, " 'UNKNOWN' SYSTEM");
    } else {
        // The outer frame comes first: Rectangle also fills its inside with the current brush, so
        // drawing it last would cover the two inner boxes.
        Rectangle(dc, 1, H / 2 - 3 * p.ch, W - 1, H - 4);
        Rectangle(dc, 4, H / 2, W / 2 - 1, H - 4);
        Rectangle(dc, W / 2 + 1, H / 2, W - 4, H - 4);
        Heading(dc, W / 64, H / 2 - 3 * p.ch + 1, "Try Parameters");
        Heading(dc, W / 64, H / 64, " ESTIMATED SYSTEM");
    }
    EndPaint(hwnd, &ps);
}

void SystemPanelCommand(SystemPanel& p, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdFirstOrder: p.system->order = 1; break;
    case IdSecondOrder: p.system->order = 2; break;
    default: return;
    }
    EnableGroups(p);
    // A label of the enabled group takes the focus, so that the next space
    // bar press only toggles the pause.
    FocusAwayFromButton(p.system->order == 1 ? p.c->timeConstLabel : p.c->dampingLabel);
}

// The value from ScrollStep becomes the new setting, and the setter runs before the readout, which
// shows the derived value. Both panels use the same control ids, so it is p that decides which
// system changes.
void SystemPanelScroll(SystemPanel& p, WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    SystemRecord& s = *p.system;
    switch (ScrollBarIdOf(lParam)) {
    case IdCutoffBar:
        SetCutoff(s, ScrollStep(bar, p.cutoffRec, s.cutoffSetting, wParam));
        ShowCutoff(p);
        break;
    case IdDampingBar:
        SetDamping(s, ScrollStep(bar, p.dampingRec, s.dampingSetting, wParam));
        ShowDamping(p);
        break;
    case IdNaturalBar:
        SetNatural(s, ScrollStep(bar, p.naturalRec, s.naturalSetting, wParam));
        ShowNatural(p);
        break;
    default:
        break;
    }
}

// The message handling every panel shares; the handlers are the panel's own.
struct PanelHandlers {
    void (*create)(HWND);
    void (*layout)(HWND);
    void (*paint)(HWND);
    void (*command)(WPARAM);
    void (*scroll)(WPARAM, LPARAM);
};

// WM_DESTROY frees the child record and still goes on to DefMDIChildProcA, like the messages not
// listed. The paint handler has to call BeginPaint and EndPaint itself: the message ends here, and
// an unvalidated window would keep receiving WM_PAINT.
LRESULT PanelProc(const PanelHandlers& on, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        on.create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        on.layout(hwnd);
        return 0;
    case WM_PAINT:
        on.paint(hwnd);
        return 0;
    case WM_COMMAND:
        on.command(wParam);
        return 0;
    case WM_HSCROLL:
        on.scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// The handlers of one system panel, bound to its state.
template <SystemPanel* P> const PanelHandlers& SystemPanelHandlers()
{
    // P is a template argument, so the lambdas need no capture and convert to plain function
    // pointers. Each panel gets its own table, built on first use.
    static const PanelHandlers on = {
        [](HWND w) { CreateSystemPanel(w, *P); },
        [](HWND w) { LayoutSystemPanel(w, *P); },
        [](HWND w) { PaintSystemPanel(w, *P); },
        [](WPARAM wp) { SystemPanelCommand(*P, wp); },
        [](WPARAM wp, LPARAM lp) { SystemPanelScroll(*P, wp, lp); },
    };
    return on;
}

// ------------------------------------------------------------------ 2.Test Procedure
namespace test {
int cw = 0, ch = 0;
HWND StepRadio, RandomRadio, SineRadio, SineBar, SpeedBar;
ScrollBarRecord SineRec, SpeedRec;

void ShowSine() { SetReadout(SineReadout, "%3.1f Hz", SineFrequency); }
// The index runs from 0 to 7 and is shown as 1 to 8.
void ShowSpeed() { SetReadout(SpeedReadout, "%d", SpeedIndex + 1); }

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &cw, &ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdBlackBoxPause, BS_TOP);
    StepRadio = CreateRadio(hwnd, "Step Signal", IdStepRadio, WS_GROUP, Instance);
    RandomRadio = CreateRadio(hwnd, "Random Signal", IdRandomRadio, 0, Instance);
    SineRadio = CreateRadio(hwnd, "Sinusoids", IdSineRadio, 0, Instance);
    SineBar = MakeBar(hwnd, "Sine wave", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(SineBar, SineRec, 1, 256, SineSetting);
    // SineFrequency is 0 until this call. Setting 1 gives 0.25 Hz and setting 256 gives 64 Hz.
    SetSine(SineSetting);
    ShowSine();
    // Indexed by TestKind, which is not the order in which the buttons were created. A value
    // outside 0 .. 2 leaves them all unchecked instead of reading past the array.
    const HWND radios[3] = {SineRadio, StepRadio, RandomRadio};
    if (TestKind >= 0 && TestKind <= 2)
        CheckButton(radios[TestKind]);
    SpeedBar = MakeBar(hwnd, "", IdSpeedBar);
    DisplaySpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    ScrollBarSetup(SpeedBar, SpeedRec, 0, 7, SpeedIndex);
    ShowSpeed();
    // The interval does not follow SpeedIndex by itself; Scroll repeats this assignment after each
    // change.
    WantedInterval = SpeedInterval(SpeedIndex);
}

void Layout(HWND hwnd)
{
    int W, H;
    ClientSize(hwnd, W, H);
    const int row = 5 * ch / 4;
    PlaceControl(SineRadio, W / 12, H / 3, W / 6, row);
    PlaceControl(SineReadout, 3 * W / 12, H / 3, W / 6, row);
    PlaceControl(SineBar, 3 * W / 12, 10 * H / 24, W / 6, row);
    PlaceControl(StepRadio, W / 12, 14 * H / 24, W / 3, row);
    PlaceControl(RandomRadio, W / 12, 20 * H / 24, W / 3, row);
    PlaceControl(DisplaySpeedLabel, 2 * W / 3, 2 * H / 3 - row, W / 8, ch);
    PlaceControl(SpeedReadout, 2 * W / 3 + W / 8, 2 * H / 3 - row, W / 8, row);
    PlaceControl(SpeedBar, 2 * W / 3, 2 * H / 3, W / 4, ch);
    // Paint draws the pause legend from the same two coordinates, so they have to be changed
    // together.
    PlaceControl(PauseBox, 10 * W / 12, 10 * H / 24, 2 * cw, 2 * ch);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSize(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    // Each frame encloses one radio button of Layout: with H = 240 the frames span y = 60 to 119,
    // 121 to 179 and 181 to 239, and the buttons start at 80, 140 and 200.
    Rectangle(dc, 1, H / 4, 3 * W / 5 - 1, H / 2 - 1);
    Rectangle(dc, 1, H / 2 + 1, 3 * W / 5 - 1, 3 * H / 4 - 1);
    Rectangle(dc, 1, 3 * H / 4 + 1, 3 * W / 5 - 1, H - 1);
    SelectObject(dc, oldPen);
    Heading(dc, W / 64, H / 64, "TEST SIGNAL");
    PaintPauseLegend(dc, 10 * W / 12, 10 * H / 24, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// A new TestKind acts from the next tick on; samples of the previous test stay in the rings until
// they are overwritten.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdBlackBoxPause:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        return;
    case IdStepRadio: TestKind = 1; break;
    case IdRandomRadio: TestKind = 2; break;
    case IdSineRadio: TestKind = 0; break;
    default: return;
    }
    FocusAwayFromButton(DisplaySpeedLabel);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSineBar:
        // SetSine adjusts the sample counter along with the frequency, so SineSetting must not be
        // assigned directly.
        SetSine(ScrollStep(bar, SineRec, SineSetting, wParam));
        ShowSine();
        break;
    case IdSpeedBar:
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        ShowSpeed();
        WantedInterval = SpeedInterval(SpeedIndex);
        break;
    default:
        break;
    }
    InvalidateChild(2);
}
}  // namespace test

}  // namespace

LRESULT CALLBACK MdiDefineUnknownSystemChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelProc(SystemPanelHandlers<&UnknownState>(), hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiCalculatedParametersChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelProc(SystemPanelHandlers<&TrialState>(), hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiTestProcedureChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const PanelHandlers on = {&test::Create, &test::Layout, &test::Paint, &test::Command, &test::Scroll};
    return PanelProc(on, hwnd, msg, wParam, lParam);
}
