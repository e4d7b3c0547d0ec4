// "1.Voltage Clamp and Stimulation Control" (clamp voltage and gain, the
// stimulus pulse, the clamp switch and the stimulus button) and "2.Patch
// Clamp Control" (patch size, curve fit, sweep time, display speed, pause).
#include "spikegate.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

// Builds and runs two control panels with one shared window procedure, each described by a
// PanelKind holding its rows, layout and command handler. A scroll message finds its row, moves
// that row's index and calls its apply function, which looks the value up in a table, stores it in
// the model and rewrites the read-out. Creation passes through the same apply functions with
// notified false, so most of them then skip resets and redraws. The read-out globals must be
// filled before the first apply.
HWND ClampVoltageReadout, GainReadout, StimWidthReadout, StimAmplitudeReadout;
HWND PatchSizeReadout, CurveFitReadout, SweepTimeReadout, SpeedReadout;
HWND GainLabel;

namespace {

// One bar of a panel with its read-out and label; apply(notified) takes the
// bar's position into the model (notified: a notification of the bar, not
// the panel's creation).
struct BarRow {
    int id;
    const char* label;
    int maximum;
    // Points at the model's index global, so the bar and the table look-up share one value.
    int* position;
    void (*apply)(bool notified);
    // Null until CreateRow fills them in while the panel is being created.
    HWND bar = nullptr, readout = nullptr, labelWindow = nullptr;
    ScrollBarRecord rec = {};
};

// W and H are refreshed by each layout, while th and cw are measured once at creation. Layout and
// painting both read them.
struct PanelSize {
    int W = 0, H = 0, th = 0, cw = 0;
};

void CreateRow(HWND hwnd, BarRow& row)
{
    row.bar = CreateControl(hwnd, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, row.id,
                            Instance);
    row.readout = CreateValueReadout(hwnd, Instance);
    row.labelWindow = CreateLabel(hwnd, row.label, Instance);
    // The bar starts at the index's current value, so stored positions have to be in place before
    // the panel is created.
    ScrollBarSetup(row.bar, row.rec, 0, row.maximum, *row.position);
}

// The scroll rule for the row whose bar sent the message; every
// notification applies the value again.
bool ScrollRow(BarRow* rows, int count, WPARAM wParam, LPARAM lParam)
{
    // Rows are matched by control id, not by window handle. An id that no row has changes nothing
    // and returns false.
    const int id = ScrollBarIdOf(lParam);
    for (int i = 0; i < count; ++i) {
        BarRow& r = rows[i];
        if (r.id != id)
            continue;
        *r.position = ScrollStep(r.bar, r.rec, *r.position, wParam);
        r.apply(true);
        return true;
    }
    return false;
}

// The two halves framed with the 2-pixel black pen.
void PaintFrames(HDC dc, const PanelSize& p)
{
    HGDIOBJ pen = SelectObject(dc, Tools.BlackPen2);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom edges. With H = 400 the frames run from 1 to 199
    // and from 201 to 399, leaving a gap at the middle.
    Rectangle(dc, 1, 1, p.W - 1, p.H / 2 - 1);
    Rectangle(dc, 1, p.H / 2 + 1, p.W - 1, p.H - 1);
    // The old pen and brush go back before the caller ends painting with this device context.
    SelectObject(dc, pen);
    SelectObject(dc, brush);
}

// ------------------------------------------------------------------ 1.Voltage Clamp and Stimulation Control
namespace clamp {
PanelSize P;
HWND Titles[2], ClampButton, StimulateButton;

void ApplyClampVoltage(bool)
{
    ClampVoltage = ClampVoltageTable[ClampVoltageIndex];
    SetReadout(ClampVoltageReadout, "%3.0fmV", ClampVoltage);
    // A new voltage restarts the channels from their fixed seeds, so the same setting replays the
    // same random draws.
    ChannelReset();
}

void ApplyGain(bool)
{
    ClampGain = GainTable[GainIndex];
    SetReadout(GainReadout, "%3.0f", ClampGain);
}

void ApplyStimWidth(bool)
{
    StimPulseWidth = StimWidthTable[StimWidthIndex];
    // The width is in microseconds but the tick counts steps, so the count follows at once. It
    // divides by TimeStep, which the sweep time has to have set by then.
    UpdatePulseSteps();
    SetReadout(StimWidthReadout, "%3.0fus", StimPulseWidth);
}

void ApplyStimAmplitude(bool)
{
    StimPulseAmplitude = StimAmplitudeTable[StimAmplitudeIndex];
    SetReadout(StimAmplitudeReadout, "%3.0fuA", StimPulseAmplitude);
}

// The order matters: CreateButtons and Layout address the rows by position, two for the upper half
// and two for the lower. Each maximum is the last index of its table.
BarRow Rows[4] = {
    {IdClampVoltageBar, "V_clamp", 30, &ClampVoltageIndex, &ApplyClampVoltage},
    {IdGainBar, "Gain", 17, &GainIndex, &ApplyGain},
    {IdStimWidthBar, "Stim-PW", 18, &StimWidthIndex, &ApplyStimWidth},
    {IdStimAmplitudeBar, "Stim-PA", 31, &StimAmplitudeIndex, &ApplyStimAmplitude},
};

// After the bars: the read-outs the tests look at, and the two buttons.
void CreateButtons(HWND hwnd)
{
    ClampVoltageReadout = Rows[0].readout;
    GainReadout = Rows[1].readout;
    GainLabel = Rows[1].labelWindow;
    StimWidthReadout = Rows[2].readout;
    StimAmplitudeReadout = Rows[3].readout;
    // An automatic check box that looks like a push button: it toggles itself before its command
    // arrives, so Command can simply read the state.
    ClampButton = CreateControl(hwnd, "BUTTON", "Clamp", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                                IdClampButton, Instance);
    // BS_3STATE without the automatic style does not change its check state when clicked, so the
    // button springs back and acts as a trigger.
    StimulateButton = CreateControl(hwnd, "BUTTON", "Stimulate", WS_CHILD | WS_VISIBLE | BS_3STATE | BS_PUSHLIKE,
                                    IdStimulateButton, Instance);
}

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, P.W, P.H);
    const int W = P.W, H = P.H, th = P.th;
    PlaceControl(Titles[0], 2, 2, W / 4, 2 * th);
    PlaceControl(Titles[1], 2, H / 2 + 3, W / 4, 2 * th);
    // The bars' tops; the lower pair repeats the upper one half a window down. H = 640 gives 90,
    // 250, 410 and 570.
    const int rows[4] = {H / 64 + H / 8, 3 * H / 8 + H / 64, H / 64 + H / 8 + H / 2, 3 * H / 8 + H / 64 + H / 2};
    for (int i = 0; i < 4; ++i) {
        const int r = rows[i];
        // Label and read-out sit five quarters of a text height above the bar, side by side.
        PlaceControl(Rows[i].labelWindow, W / 3, r - 5 * th / 4, W / 6, th);
        PlaceControl(Rows[i].bar, W / 3, r, W / 3, th);
        // The voltage read-out is one character wider, as it can hold a text such as -100mV.
        PlaceControl(Rows[i].readout, W / 3 + W / 5, r - 5 * th / 4, W / 8 + (i == 0 ? P.cw : 0), 5 * th / 4);
    }
    PlaceControl(ClampButton, 4 * W / 5, H / 8, W / 6, 2 * th);
    PlaceControl(StimulateButton, 4 * W / 5, H / 8 + H / 2, W / 6, 2 * th);
}

void Command(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IdClampButton)
        ClampOn = SendMessageA(ClampButton, BM_GETCHECK, 0, 0) == BST_CHECKED;
    else if (id == IdStimulateButton)
        StimulusPending = true;
    // Away from the buttons, so that the space bar cannot press them.
    FocusAwayFromButton(GainLabel);
}
}  // namespace clamp

// ------------------------------------------------------------------ 2.Patch Clamp Control
namespace patch {
PanelSize P;
HWND Titles[2];

void ApplyPatchSize(bool notified)
{
    // One table value serves as both the number of channels and the size drawn in the diagram:
    // position 4 gives 5 channels and 5um.
    PatchSize = ChannelCount = PatchSizeTable[PatchSizeIndex];
    SetReadout(PatchSizeReadout, "%3dum", PatchSize);
    if (!notified)
        return;
    // The restart puts all channels back to closed, including those that a larger size has just
    // added.
    ChannelReset();
    InvalidateChild(ChildDiagram);
}

// Touches only the corner frequency of the fit, so the channels and the averaged spectrum carry on
// undisturbed.
void ApplyCurveFit(bool notified)
{
    FitCornerFrequency = CurveFitTable[CurveFitIndex];
    SetReadout(CurveFitReadout, "%3dHz", CurveFitTable[CurveFitIndex]);
    if (!notified)
        return;
    InvalidateChild(ChildPatchSignals);
    InvalidateChild(ChildDiagram);
}

void ApplySweepTime(bool notified)
{
    // Has to come first, because the frequency range and the pulse steps below are computed from
    // the new TimeStep.
    SetSweepTime(SweepTimeTable[SweepTimeIndex]);
    SetReadout(SweepTimeReadout, "%3.0fms", SweepTime);
    if (!notified)
        return;
    SetFrequencyRange();
    // The bins now stand for other frequencies, so the old average would be mixed with values that
    // do not belong to it.
    for (double& a : AverageSpectrum)
        a = 0;
    UpdatePulseSteps();
    ChannelReset();
    InvalidateChild(ChildDiagram);
}

void ApplySpeed(bool notified)
{
    // The table falls from 320 to 10, so moving the bar right shortens the interval. The read-out
    // counts from 1: position 6 shows 7 and takes 10.
    WantedInterval = SpikeSpeedTable[SpeedIndex];
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
    if (notified)
        InvalidateChild(ChildDiagram);
}

BarRow Rows[4] = {
    {IdPatchSizeBar, "Patch Size", 9, &PatchSizeIndex, &ApplyPatchSize},
    {IdCurveFitBar, "Curve Fit", 60, &CurveFitIndex, &ApplyCurveFit},
    {IdSweepTimeBar, "Sweep Time", 3, &SweepTimeIndex, &ApplySweepTime},
    {IdSpeedBar, "Display Speed", 6, &SpeedIndex, &ApplySpeed},
};

void CreatePause(HWND hwnd)
{
    // Relies on the order of Rows, and on CreateRow having made the windows already.
    PatchSizeReadout = Rows[0].readout;
    CurveFitReadout = Rows[1].readout;
    SweepTimeReadout = Rows[2].readout;
    SpeedReadout = Rows[3].readout;
    CreatePauseBox(hwnd, Instance, "Pause", IdPauseBox);
}

void Command(WPARAM wParam)
{
    if (LOWORD(wParam) == IdPauseBox)
        PauseBoxClicked(nullptr);   // the box keeps the focus
}

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, P.W, P.H);
    const int W = P.W, H = P.H, th = P.th;
    PlaceControl(Titles[0], 2, 2, W / 4, 2 * th);
    PlaceControl(Titles[1], 2, H / 2 + 2, W / 4, 2 * th);
    struct Place {
        int r, labelWidth, barWidth, readoutX, readoutWidth;
    };
    // Unlike the clamp panel, the rows are not spaced evenly, and the last one has a narrower
    // label and an earlier but wider read-out. H = 640 puts the bars at 116, 250, 394 and 522.
    const Place places[4] = {
        {H / 64 + H / 6, W / 4, 2 * W / 5, W / 3 + W / 4, W / 8},
        {3 * H / 8 + H / 64, W / 4, 2 * W / 5, W / 3 + W / 4, W / 8},
        {3 * H / 5 + H / 64, W / 4, W / 3, W / 3 + W / 4, W / 8},
        {4 * H / 5 + H / 64, W / 6, W / 3, W / 3 + W / 6, W / 6},
    };
    for (int i = 0; i < 4; ++i) {
        const Place& p = places[i];
        PlaceControl(Rows[i].labelWindow, W / 3, p.r - 5 * th / 4, p.labelWidth, th);
        PlaceControl(Rows[i].bar, W / 3, p.r, p.barWidth, th);
        PlaceControl(Rows[i].readout, p.readoutX, p.r - 5 * th / 4, p.readoutWidth, 5 * th / 4);
    }
    // The legend is painted from this same corner in PanelProc, so the two positions have to move
    // together.
    PlaceControl(PauseBox, 9 * W / 10, 3 * H / 4, 2 * P.cw, 2 * th);
}
}  // namespace patch

// What tells the two panels apart.
struct PanelKind {
    // A reference, so that a constant PanelKind still sees the sizes that layout and measuring
    // write.
    PanelSize& size;
    HWND* titles;
    const char* titleTexts[2];
    BarRow* rows;
    void (*createButtons)(HWND);
    void (*layout)(HWND);
    void (*command)(WPARAM);
    bool legend;
};

const PanelKind ClampPanel = {clamp::P, clamp::Titles, {"VOLTAGE CLAMP\nCONTROL", "STIMULATION\nCONTROL"},
                              clamp::Rows, &clamp::CreateButtons, &clamp::Layout, &clamp::Command, false};
const PanelKind PatchPanel = {patch::P, patch::Titles, {"PATCH CLAMP\nCONTROL", "DISPLAY\nCONTROL"},
                              patch::Rows, &patch::CreatePause, &patch::Layout, &patch::Command, true};

// Creation: the titles, the bars with their read-outs and labels, the
// buttons; then every bar's value applied as a scroll applies it (the
// clamp panel's V_clamp starts the channel patch once here); then the
// panel font measured.
void CreatePanel(HWND hwnd, const PanelKind& k)
{
    for (int i = 0; i < 2; ++i)
        k.titles[i] = CreateLabel(hwnd, k.titleTexts[i], Instance);
    for (int i = 0; i < 4; ++i)
        CreateRow(hwnd, k.rows[i]);
    // Must precede the apply calls: it copies the row windows into the read-out globals that those
    // calls write to.
    k.createButtons(hwnd);
    for (int i = 0; i < 4; ++i)
        k.rows[i].apply(false);
    // Windows sends WM_CREATE before the first WM_SIZE, so the text height is known when the
    // layout first runs. With a height of 0 the controls would get no height.
    MeasureWindowText(hwnd, &k.size.cw, &k.size.th);
}

// Handled messages return 0 directly, while WM_DESTROY and unlisted ones go on to the default MDI
// child procedure.
LRESULT PanelProc(const PanelKind& k, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        CreatePanel(hwnd, k);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        k.layout(hwnd);
        return 0;
    case WM_HSCROLL:
        ScrollRow(k.rows, 4, wParam, lParam);
        return 0;
    case WM_COMMAND:
        k.command(wParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintFrames(dc, k.size);
        // Only the patch panel has a pause box, so only it paints the legend.
        if (k.legend)
            PaintPauseLegend(dc, 9 * k.size.W / 10, 3 * k.size.H / 4, Tools.VerticalFonts[VerticalArial16]);
        EndPaint(hwnd, &ps);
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

}  // namespace

LRESULT CALLBACK MdiVoltageClampControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelProc(ClampPanel, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiPatchClampControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelProc(PatchPanel, hwnd, msg, wParam, lParam);
}
