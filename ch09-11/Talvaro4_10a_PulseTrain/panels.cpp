// "1.Tactile Stimulus Control" (force, vibration, view, speed, pause) and
// "2.Demodulation Control" (online method and low-pass, offline method and
// sinc cut-off).
#include "pulsetrain.h"

#include "panel.h"
#include "shell.h"

HWND MeanForceReadout, FrequencyReadout, AmplitudeReadout, SpeedReadout;
HWND CutoffReadout, DampingReadout, SincReadout;

namespace {

// The character size cw, ch is measured once in Create. The client size W, H is refreshed by each
// Layout and then reused by PaintHalves.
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

// WS_GROUP on the first radio opens a new group, and an auto radio button clears only the others
// in its own group. Creation order therefore matters: the online and offline choices would exclude
// each other if the first offline button lacked the flag.
HWND MakeRadio(HWND parent, const char* text, int id, bool first)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0),
                         id, Instance);
}

void Check(HWND button, bool on)
{
    // BM_SETCHECK sends no click notification, so setting the initial radio does not run Command
    // or change the stored choice.
    SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The frames of the two halves, and the pause legend where the panel has one.
void PaintHalves(HWND hwnd, const Panel& p, bool legend)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The old pen and brush are kept so that they can be selected back before EndPaint; BlackPen2
    // is shared and must not stay selected in this DC.
    HGDIOBJ oldPen = SelectObject(dc, BlackPen2);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Rectangle leaves out its right and bottom edges. For a height of 200 the upper frame spans 2
    // to 98 and the lower one 101 to 198, which leaves a narrow gap between the halves.
    Rectangle(dc, 2, 2, p.W - 2, p.H / 2 - 2);
    Rectangle(dc, 2, p.H / 2 + 1, p.W - 2, p.H - 2);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (legend)
        PaintPauseLegend(dc, 9 * p.W / 10, 8 * p.H / 10, VerticalArialFont16);
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------------------ 1.Tactile Stimulus Control
namespace stimulus {
Panel P;
HWND UpperTitle, LowerTitle, MeanLabel, MeanBar, FrequencyLabel, FrequencyBar, AmplitudeLabel, AmplitudeBar;
HWND SpikesView, MembraneView, SpeedLabel, SpeedBar;
// One scroll record per bar, filled by ScrollBarSetup in Create and handed to ScrollStep on every
// scroll message for that bar.
ScrollBarRecord MeanRec, FrequencyRec, AmplitudeRec, SpeedRec;

void ShowMeanForce() { SetReadout(MeanForceReadout, "%3.1f N", MeanForce); }
void ShowFrequency() { SetReadout(FrequencyReadout, "%3.2f Hz", VibrationFrequency); }
void ShowAmplitude() { SetReadout(AmplitudeReadout, "%3.1f N", VibrationAmplitude); }

// The position indexes PulseSpeedTable directly, so it must stay within the bar's range 0 to 6 and
// the table needs an entry for each. The readout counts from 1, showing 1 to 7.
void SetSpeed(int position)
{
    SpeedIndex = position;
    WantedInterval = PulseSpeedTable[position];
    SetReadout(SpeedReadout, "%d", position + 1);
}

// Creates the controls without real positions; Layout places them on WM_SIZE. The readouts must
// exist before SetSpeed and the Show functions write to them.
void Create(HWND hwnd)
{
    UpperTitle = CreateLabel(hwnd, "Touch Stimulus", Instance);
    LowerTitle = CreateLabel(hwnd, "Receptor Firing (Display)", Instance);
    MeanLabel = CreateControl(hwnd, "STATIC", "MeanForce", WS_CHILD | WS_VISIBLE, IdMeanForceLabel, Instance);
    MeanBar = MakeBar(hwnd, IdMeanForceBar);
    MeanForceReadout = CreateValueReadout(hwnd, Instance);
    FrequencyLabel = CreateControl(hwnd, "STATIC", "Vibration Freq", WS_CHILD | WS_VISIBLE, IdFrequencyLabel, Instance);
    FrequencyBar = MakeBar(hwnd, IdFrequencyBar);
    FrequencyReadout = CreateValueReadout(hwnd, Instance);
    AmplitudeLabel = CreateControl(hwnd, "STATIC", "Vibration Ampl", WS_CHILD | WS_VISIBLE, IdAmplitudeLabel, Instance);
    AmplitudeBar = MakeBar(hwnd, IdAmplitudeBar);
    AmplitudeReadout = CreateValueReadout(hwnd, Instance);
    SpikesView = MakeRadio(hwnd, "Spikes Only View", IdSpikesView, true);
    MembraneView = MakeRadio(hwnd, "Membrane Potential View", IdMembraneView, false);
    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedBar = MakeBar(hwnd, IdSpeedBar);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    // Layout sizes text and rows from these character measures, so they have to be taken before
    // the first placement.
    MeasureWindowText(hwnd, &P.cw, &P.ch);

    ScrollBarSetup(SpeedBar, SpeedRec, 0, 6, SpeedIndex);
    SetSpeed(SpeedIndex);
    // The bars work in whole steps: 0 to 100 stands for 0.0 to 10.0 N for the two forces, and for
    // 0.00 to 1.00 Hz for the frequency.
    ScrollBarSetup(MeanBar, MeanRec, 0, 100, MeanForcePosition);
    ScrollBarSetup(FrequencyBar, FrequencyRec, 0, 100, FrequencyPosition);
    ScrollBarSetup(AmplitudeBar, AmplitudeRec, 0, 100, AmplitudePosition);
    DeriveStimulus();   // loaded values are taken as they are, without the coupling
    ShowMeanForce();
    ShowFrequency();
    ShowAmplitude();
    // Any nonzero ViewMode counts as the spikes view here, while Command stores only 0 or 1.
    Check(ViewMode != 0 ? SpikesView : MembraneView, true);
}

// Positions are fractions of the client area in 32nds of its height, so the panel scales with its
// window; text heights follow the font through ch instead.
void Layout(HWND hwnd)
{
    MeasureClient(hwnd, P);
    const int W = P.W, H = P.H, cw = P.cw, ch = P.ch, row = 5 * ch / 4;
    PlaceControl(UpperTitle, W / 64, H / 32, 15 * cw, ch);
    PlaceControl(LowerTitle, W / 64, 17 * H / 32, 15 * cw, ch);
    const HWND labels[3] = {MeanLabel, FrequencyLabel, AmplitudeLabel};
    const HWND bars[3] = {MeanBar, FrequencyBar, AmplitudeBar};
    const HWND readouts[3] = {MeanForceReadout, FrequencyReadout, AmplitudeReadout};
    for (int i = 0; i < 3; ++i) {
        // The three stimulus rows start at 5/32, 8/32 and 11/32 of the height: 50, 80 and 110
        // pixels when H is 320.
        const int y = (5 + 3 * i) * H / 32;
        PlaceControl(labels[i], W / 2 - W / 4, y, W / 4, row);
        PlaceControl(bars[i], W / 2, y, W / 4, row);
        PlaceControl(readouts[i], W / 4 + W / 2, y, W / 8, row);
    }
    PlaceControl(SpikesView, W / 4, 19 * H / 32, W / 2, row);
    PlaceControl(MembraneView, W / 4, 21 * H / 32, W / 2, row);
    PlaceControl(SpeedLabel, W / 2, 26 * H / 32, W / 6, ch);
    PlaceControl(SpeedBar, W / 2, 28 * H / 32, W / 3, ch);
    PlaceControl(SpeedReadout, W / 6 + W / 2, 26 * H / 32, W / 6, row);
    // The same point is used in PaintHalves for the pause legend, so the two must be moved
    // together.
    PlaceControl(PauseBox, 9 * W / 10, 8 * H / 10, 2 * cw, 2 * ch);
}

// Radio clicks only store the view. The pause case and unknown identifiers return early, which
// keeps them from reaching the focus change at the end.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdPauseBox:
        // The click has to be handled before the message below is sent, because the other panel's
        // Layout reads Paused to enable or disable its bars.
        PauseBoxClicked(nullptr);   // the box keeps the focus
        // The demodulation panel enables its low-pass bars only while running.
        SendMessageA(ChildWindow(1), WM_SIZE, 0, 0);
        return;
    case IdSpikesView:
        ViewMode = 1;
        break;
    case IdMembraneView:
        ViewMode = 0;
        break;
    default:
        return;
    }
    // Away from the radio, so that the next space bar press only pauses.
    FocusAwayFromButton(LowerTitle);
}

// Each case stores the new position first, then derives the physical value and its readout from
// it. The two force bars also check the coupling, which may move the other bar.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdMeanForceBar:
        MeanForcePosition = ScrollStep(bar, MeanRec, MeanForcePosition, wParam);
        MeanForce = MeanForcePosition / 10.0;
        ShowMeanForce();
        // Lowering the mean force can pull the amplitude down with it. SetScrollPos sends no
        // WM_HSCROLL, so moving the other bar here cannot start the opposite coupling.
        if (CoupleAmplitudeToMeanForce()) {
            SetScrollPos(AmplitudeBar, SB_CTL, AmplitudePosition, TRUE);
            ShowAmplitude();
        }
        break;
    case IdFrequencyBar:
        FrequencyPosition = ScrollStep(bar, FrequencyRec, FrequencyPosition, wParam);
        // Only the new frequency is stored. ReceptorTick compares it with the previous one and
        // rescales its counter there, so the vibration does not jump.
        VibrationFrequency = FrequencyPosition / 100.0;
        ShowFrequency();
        break;
    case IdAmplitudeBar:
        AmplitudePosition = ScrollStep(bar, AmplitudeRec, AmplitudePosition, wParam);
        VibrationAmplitude = AmplitudePosition / 10.0;
        ShowAmplitude();
        // Here the mean force gives way instead, so the bar the user is dragging keeps its value.
        // At the top amplitude of 10.0 N the mean becomes at most 6.0 N, still inside its bar's
        // range.
        if (CoupleMeanForceToAmplitude()) {
            SetScrollPos(MeanBar, SB_CTL, MeanForcePosition, TRUE);
            ShowMeanForce();
        }
        break;
    case IdSpeedBar:
        SetSpeed(ScrollStep(bar, SpeedRec, SpeedIndex, wParam));
        break;
    }
}
}  // namespace stimulus

// ------------------------------------------------------------------ 2.Demodulation Control
namespace demodulation {
Panel P;
HWND UpperTitle, LowerTitle, OnlineFlat, OnlineLowpass, CutoffBar, DampingBar, CutoffLabel, DampingLabel;
HWND SincLabel, OfflineFlat, OfflineLinear, OfflineSinc, SincBar;
ScrollBarRecord CutoffRec, DampingRec, SincRec;

void ShowCutoff() { SetReadout(CutoffReadout, "%3.1f Hz", LowpassCutoff); }
void ShowDamping() { SetReadout(DampingReadout, "%3.1f", LowpassDamping); }
void ShowSinc() { SetReadout(SincReadout, "%3.1f Hz", SincCutoff); }

// Sets up controls, then values, then the filter. The radio buttons are created group by group,
// since the first offline button ends the online group.
void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &P.cw, &P.ch);
    UpperTitle = CreateLabel(hwnd, "Online Demodulation", Instance);
    LowerTitle = CreateLabel(hwnd, "Offline Demodulation", Instance);
    OnlineFlat = MakeRadio(hwnd, "Flat Interpolation", IdOnlineFlat, true);
    OnlineLowpass = MakeRadio(hwnd, "Lowpass Demodulation", IdOnlineLowpass, false);
    CutoffBar = MakeBar(hwnd, IdCutoffBar);
    CutoffReadout = CreateValueReadout(hwnd, Instance);
    DampingBar = MakeBar(hwnd, IdDampingBar);
    DampingReadout = CreateValueReadout(hwnd, Instance);
    CutoffLabel = CreateLabel(hwnd, "Cutoff", Instance);
    DampingLabel = CreateLabel(hwnd, "Damping", Instance);
    SincLabel = CreateLabel(hwnd, "Cutoff", Instance);
    OfflineFlat = MakeRadio(hwnd, "Flat Interpolation", IdOfflineFlat, true);
    OfflineLinear = MakeRadio(hwnd, "Linear Interpolation", IdOfflineLinear, false);
    OfflineSinc = MakeRadio(hwnd, "SINC Interpolation", IdOfflineSinc, false);
    SincBar = MakeBar(hwnd, IdSincBar);
    SincReadout = CreateValueReadout(hwnd, Instance);

    // The ranges start at 1, not 0, so a scrolled cut-off or damping is at least 0.1. This keeps
    // the division in SincWidth finite; the width runs from 1280 samples at 0.1 Hz to 12.8 at 10.0
    // Hz.
    ScrollBarSetup(CutoffBar, CutoffRec, 1, 40, CutoffPosition);
    ScrollBarSetup(DampingBar, DampingRec, 1, 20, DampingPosition);
    ScrollBarSetup(SincBar, SincRec, 1, 100, SincPosition);
    // Must come before the Show calls and LowpassDesign, which read the derived values and not the
    // positions.
    DeriveDemodulation();
    ShowSinc();
    ShowCutoff();
    ShowDamping();
    // The online methods are numbered 1 and 2, the offline ones 0 to 2. A stored value outside its
    // range leaves that group with no button checked, and the offline test also guards the array
    // index.
    if (OnlineMethod == 1 || OnlineMethod == 2)
        Check(OnlineMethod == 1 ? OnlineFlat : OnlineLowpass, true);
    const HWND offline[3] = {OfflineFlat, OfflineLinear, OfflineSinc};
    if (OfflineMethod >= 0 && OfflineMethod <= 2)
        Check(offline[OfflineMethod], true);
    LowpassDesign();
}

// Always from the client rectangle: the stimulus panel sends WM_SIZE with 0.
void Layout(HWND hwnd)
{
    MeasureClient(hwnd, P);
    const int W = P.W, H = P.H, cw = P.cw, ch = P.ch, tall = 5 * ch / 4;
    // The readout column xr begins where the bars end: for W 240 the bars run from 110 to 190 and
    // xr is 190.
    const int xl = W / 6 + W / 8, xb = W / 3 + W / 8, xr = W / 8 + 2 * (W / 3);
    PlaceControl(UpperTitle, W / 64, H / 32, W / 2, ch);
    PlaceControl(LowerTitle, W / 64, 17 * H / 32, W / 2, ch);
    PlaceControl(OnlineFlat, W / 8, 4 * H / 32, W / 2, ch);
    PlaceControl(OnlineLowpass, W / 8, 8 * H / 32, W / 2, ch);
    PlaceControl(CutoffLabel, xl, 10 * H / 32, W / 6, ch);
    PlaceControl(CutoffBar, xb, 10 * H / 32, W / 3, ch);
    PlaceControl(CutoffReadout, xr, 10 * H / 32 - ch / 4, 8 * cw, tall);
    PlaceControl(DampingLabel, xl, 12 * H / 32, W / 6, ch);
    PlaceControl(DampingBar, xb, 12 * H / 32, W / 3, ch);
    PlaceControl(DampingReadout, xr, 12 * H / 32, 8 * cw, tall);
    // The lower half uses the same 32nds grid as the upper one, moved down by H / 2.
    PlaceControl(OfflineFlat, W / 8, 4 * H / 32 + H / 2, W / 2, ch);
    PlaceControl(OfflineLinear, W / 8, 7 * H / 32 + H / 2, W / 2, ch);
    PlaceControl(OfflineSinc, W / 8, 10 * H / 32 + H / 2, W / 2, ch);
    PlaceControl(SincLabel, xl, 12 * H / 32 + H / 2, W / 6, ch);
    PlaceControl(SincBar, xb, 12 * H / 32 + H / 2, W / 3, ch);
    PlaceControl(SincReadout, xr, 12 * H / 32 + H / 2, 8 * cw, tall);
    // The online filter does not run during a pause.
    EnableWindow(CutoffBar, !Paused);
    // SincBar is not disabled, because the sinc method works on spikes already stored in the ring
    // and not on the running filter.
    EnableWindow(DampingBar, !Paused);
}

// The numbers stored here are the ones Create tests, and the offline ones select the case in
// OfflineTick. Other identifiers return before the focus is moved.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdOfflineFlat: OfflineMethod = 0; break;
    case IdOfflineLinear: OfflineMethod = 1; break;
    case IdOfflineSinc: OfflineMethod = 2; break;
    case IdOnlineFlat: OnlineMethod = 1; break;
    case IdOnlineLowpass: OnlineMethod = 2; break;
    default: return;
    }
    // Moves the focus off the clicked radio, as in the stimulus panel, so a later space bar press
    // does not act on it.
    FocusAwayFromButton(UpperTitle);
}

// The position, the physical value and the readout are updated in turn, and the filter is
// redesigned at the end. For the sinc bar that redesign gives the same coefficients again.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSincBar:
        SincPosition = ScrollStep(bar, SincRec, SincPosition, wParam);
        SincCutoff = SincPosition / 10.0;
        ShowSinc();
        // OfflineTick reads only SincWidth, so it must be recomputed after each change of
        // SincCutoff, as DeriveDemodulation does at the start.
        SincWidth = 128 / SincCutoff;
        break;
    case IdDampingBar:
        DampingPosition = ScrollStep(bar, DampingRec, DampingPosition, wParam);
        LowpassDamping = DampingPosition / 10.0;
        ShowDamping();
        break;
    case IdCutoffBar:
        CutoffPosition = ScrollStep(bar, CutoffRec, CutoffPosition, wParam);
        LowpassCutoff = CutoffPosition / 10.0;
        ShowCutoff();
        break;
    }
    // Whichever bar moved; the filter state is kept.
    LowpassDesign();
}
}  // namespace demodulation

// The procedure both panels share, around their own handlers.
LRESULT PanelProc(Panel& p, void (*create)(HWND), void (*layout)(HWND), void (*command)(WPARAM),
                  void (*scroll)(WPARAM, LPARAM), bool legend, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handlers and p must come from the same panel namespace, since Layout updates that
    // namespace's own P and PaintHalves reads p.
    switch (msg) {
    case WM_CREATE:
        // The shell's child record is made before the controls, and WM_DESTROY frees it before the
        // default procedure runs.
        ChildRecordCreate(hwnd);
        create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        // Moving the window runs the full layout as well as sizing it; the message parameters are
        // not used for the size.
        ChildRecordUpdate(hwnd);
        layout(hwnd);
        return 0;
    case WM_PAINT:
        PaintHalves(hwnd, p, legend);
        return 0;
    case WM_COMMAND:
        command(wParam);
        return 0;
    case WM_HSCROLL:
        scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// The using directive makes P and the handler names resolve to the stimulus panel. Its state is
// static, so the procedure serves one window at a time; a second one would overwrite the control
// handles.
LRESULT CALLBACK MdiTactileStimulusControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace stimulus;
    return PanelProc(P, &Create, &Layout, &Command, &Scroll, true, hwnd, msg, wParam, lParam);
}

// Same arrangement with the demodulation handlers, but legend is false because this panel has no
// pause box.
LRESULT CALLBACK MdiDemodulationControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace demodulation;
    return PanelProc(P, &Create, &Layout, &Command, &Scroll, false, hwnd, msg, wParam, lParam);
}
