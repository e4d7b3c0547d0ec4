// "1.Measurement Parameters": heart rate and pressures, the catheter by its
// natural frequency and damping or by its length and air bubble, the
// electronic filter, the frequency axis of the plots, the pause box and the
// preset runner's box.
#include "cuffpress.h"

#include <initializer_list>
#include <cstdint>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_circulation.h"
#include "signal_numeric.h"
#include "tools.h"

// Turns the panel's scroll bars, check boxes and radio buttons into the shared simulation
// parameters and echoes each value in a read-out. Create makes the controls and sets the
// parameters from their stored positions. After that the scroll handlers step a position, convert
// it and show the result, while Command switches modes. The catheter's frequency and damping come
// either straight from two bars or from length and bubble, and only one of these sets of bars is
// enabled at a time. Parameters live in globals, so a setter must store its value before any
// function that derives something from it runs.
HWND HeartRateReadout, RiseRateReadout, SystoleReadout, DiastoleReadout, LengthReadout, BubbleReadout,
    FilterFrequencyReadout, FilterDampingReadout, FrequencyReadout, DampingReadout;
HWND FrequencyBar, DampingBar, PresetBox, PanelFocusLabel;

namespace {

// Character width and height in pixels. Create measures them first, because Layout and Paint size
// rows and captions by them.
int Cw, Ch;
HWND HeartRateBar, SystoleBar, DiastoleBar, LengthBar, BubbleBar, FilterFrequencyBar, FilterDampingBar;
HWND HeartRateLabel, RiseRateLabel, SystoleLabel, DiastoleLabel, LengthLabel, BubbleLabel, FrequencyLabel,
    DampingLabel, AxisLabel;
HWND PhysicalBox, FilterBox, LinearRadio, LogarithmicRadio;
// One record per bar, filled by ScrollBarSetup and handed to ScrollStep on each scroll message, so
// a bar must be set up before it can be scrolled.
ScrollBarRecord HeartRateRec, SystoleRec, DiastoleRec, LengthRec, BubbleRec, FilterFrequencyRec, FilterDampingRec,
    FrequencyRec, DampingRec;

HWND MakeBar(HWND parent, int id, bool vertical)
{
    return CreateControl(parent, "SCROLLBAR", nullptr,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | (vertical ? SBS_VERT : SBS_HORZ), id, Instance);
}

HWND MakeButton(HWND parent, const char* text, DWORD style, int id)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, id, Instance);
}

// The auto check boxes toggle before their click message arrives, so a handler that asks here gets
// the new state, not the old one.
bool IsChecked(HWND box)
{
    return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The bars' values from their positions.
double CatheterDampingAt(int p)
{
    // The bar stands upright and the scale is reversed, so that the top means the most damping:
    // position 1 gives 160 / 160 * 1.5 = 1.5, position 81 gives 0.75 and position 160 gives about
    // 0.009.
    const double z = (161 - p) / 160.0 * 1.5;
    // Only an exact zero is replaced, which position 161 would give, one step past the end of the
    // bar.
    return z == 0 ? 0.01 : z;
}
// Reversed like the damping, in steps of 0.1 Hz: position 1 gives 100 Hz, position 751 gives 25 Hz
// and position 1000 gives 0.1 Hz.
double CatheterFrequencyAt(int p) { return (1001 - p) / 1000.0 * 100; }
double FilterDampingAt(int p)
{
    // This bar lies flat, so the value rises with the position: 80 gives 0.75 and 160 gives 1.5. A
    // stored position of 0 would give zero damping and yields 0.01 instead.
    const double z = p / 160.0 * 1.5;
    return z == 0 ? 0.01 : z;
}

void ShowCatheter()
{
    SetReadout(DampingReadout, "%5.2f", CatheterDamping);
    SetReadout(FrequencyReadout, "%4.1f Hz", CatheterHz);
}

void SetHeartRate(int position, const char* format)
{
    HeartRateIndex = position;
    // The table has entries 0 to 8. Only the lookup is clamped: HeartRateIndex keeps the position
    // as it was passed in.
    HeartRate = HeartRateSteps[position < 0 ? 0 : position > 8 ? 8 : position];
    SetReadout(HeartRateReadout, format, HeartRate);
    // Raised on each call, so the call from Create asks for a beat too, and so does a scroll
    // message that leaves the position unchanged.
    RebuildBeat = true;
}

void SetLength(int position, const char* format)
{
    LengthPosition = position;
    // The bar runs from 500 to 2000, so the top gives 2000 mm and the bottom 500 mm; position 1000
    // gives 1500 mm.
    CatheterLengthMm = 2500 - position;
    SetReadout(LengthReadout, format, CatheterLengthMm);
}

void SetBubble(int position)
{
    BubblePosition = position;
    // Tenths of a millimetre, largest at the top: position 0 gives 10 mm, 75 gives 2.5 mm and 100
    // gives no bubble.
    BubbleMm = (100 - position) / 10.0;
    SetReadout(BubbleReadout, "%4.1f mm", BubbleMm);
}

void SetFilterFrequency(int position)
{
    FilterFrequencyPosition = position;
    // Each position is 0.1 Hz, so 250 gives 25 Hz. The bar starts at 1, which keeps a scrolled
    // filter frequency above zero.
    FilterHz = position / 1000.0 * 100;
    SetReadout(FilterFrequencyReadout, "%4.1f Hz", FilterHz);
}

void SetFilterDamping(int position, const char* format)
{
    FilterDampingPosition = position;
    FilterDamping = FilterDampingAt(position);
    SetReadout(FilterDampingReadout, format, FilterDamping);
}

// Direct bars or length and bubble, with their labels and read-outs.
void EnablePhysicalMode(bool physical)
{
    // Changes only which controls can be used. The PhysicalMode flag and the catheter values are
    // the caller's business.
    EnableWindow(FrequencyBar, !physical);
    EnableWindow(DampingBar, !physical);
    for (HWND w : {LengthBar, LengthLabel, LengthReadout, BubbleBar, BubbleLabel, BubbleReadout})
        EnableWindow(w, physical);
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    HeartRateBar = MakeBar(hwnd, IdHeartRateBar, false);
    // The heart rate label doubles as the place where Command parks the keyboard focus after a
    // button click.
    HeartRateLabel = PanelFocusLabel = CreateLabel(hwnd, "Heart Rate (BPM)", Instance);
    HeartRateReadout = CreateValueReadout(hwnd, Instance);
    RiseRateLabel = CreateLabel(hwnd, "Systole Upstroke(mmHg/s)", Instance);
    RiseRateReadout = CreateValueReadout(hwnd, Instance);
    SystoleBar = MakeBar(hwnd, IdSystoleBar, false);
    SystoleLabel = CreateLabel(hwnd, "Systole (mmHg)", Instance);
    SystoleReadout = CreateValueReadout(hwnd, Instance);
    DiastoleBar = MakeBar(hwnd, IdDiastoleBar, false);
    DiastoleLabel = CreateLabel(hwnd, "Diastole (mmHg)", Instance);
    DiastoleReadout = CreateValueReadout(hwnd, Instance);
    PhysicalBox = MakeButton(hwnd, "", BS_AUTOCHECKBOX, IdPhysicalBox);
    LengthBar = MakeBar(hwnd, IdLengthBar, true);
    LengthLabel = CreateLabel(hwnd, "Cath. Len.", Instance);
    LengthReadout = CreateValueReadout(hwnd, Instance);
    BubbleBar = MakeBar(hwnd, IdBubbleBar, true);
    BubbleLabel = CreateLabel(hwnd, "Air Bubble", Instance);
    BubbleReadout = CreateValueReadout(hwnd, Instance);
    FilterBox = MakeButton(hwnd, "Filter", BS_AUTOCHECKBOX | BS_PUSHLIKE, IdFilterBox);
    FilterFrequencyBar = MakeBar(hwnd, IdFilterFrequencyBar, false);
    FilterFrequencyReadout = CreateValueReadout(hwnd, Instance);
    FilterDampingBar = MakeBar(hwnd, IdFilterDampingBar, false);
    FilterDampingReadout = CreateValueReadout(hwnd, Instance);
    SetWindowTextA(FilterDampingReadout, "");
    FrequencyBar = MakeBar(hwnd, IdFrequencyBar, true);
    FrequencyLabel = CreateLabel(hwnd, "Nat. Freq", Instance);
    FrequencyReadout = CreateValueReadout(hwnd, Instance);
    DampingBar = MakeBar(hwnd, IdDampingBar, true);
    DampingLabel = CreateLabel(hwnd, "Damping", Instance);
    DampingReadout = CreateValueReadout(hwnd, Instance);
    AxisLabel = CreateLabel(hwnd, "SpectPlot:", Instance);
    // WS_GROUP starts the radio group here. The next button lacks it and so belongs to the same
    // group, which lets Windows clear one when the other is clicked.
    LinearRadio = MakeButton(hwnd, "Linear", BS_AUTORADIOBUTTON | WS_GROUP, IdLinearRadio);
    LogarithmicRadio = MakeButton(hwnd, "Logarithmic", BS_AUTORADIOBUTTON, IdLogarithmicRadio);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    // A check box that looks like a push button: it stays down while the presets run and is
    // released by a second click or by PresetBoxClicked.
    PresetBox = MakeButton(hwnd, "Run Preset Values", BS_AUTOCHECKBOX | BS_PUSHLIKE, IdPresetBox);

    // Every parameter from its stored position, used as it stands even
    // below a bar's minimum (the thumb then rests at the end).
    ScrollBarSetup(HeartRateBar, HeartRateRec, 0, 8, HeartRateIndex);
    SetHeartRate(HeartRateIndex, "%3.0f");
    ScrollBarSetup(SystoleBar, SystoleRec, 0, 2400, SystolePosition);
    // Tenths of a mmHg above 60, so the bar covers 60 to 300 mmHg and position 600 means 120.
    // HorizontalScroll uses the same formula, and the two must stay alike.
    Systole = SystolePosition / 10.0 + 60;
    SetReadout(SystoleReadout, "%5.1f", Systole);
    ScrollBarSetup(DiastoleBar, DiastoleRec, 0, 1400, DiastolePosition);
    // The same step from a base of 30: the bar covers 30 to 170 mmHg and position 500 means 80.
    // The 10 mmHg gap to the systole is enforced only when a bar is moved, not here.
    Diastole = DiastolePosition / 10.0 + 30;
    SetReadout(DiastoleReadout, "%5.1f", Diastole);
    ScrollBarSetup(LengthBar, LengthRec, 500, 2000, LengthPosition);
    SetLength(LengthPosition, "%6.0f mm");
    ScrollBarSetup(BubbleBar, BubbleRec, 0, 100, BubblePosition);
    SetBubble(BubblePosition);
    ScrollBarSetup(FilterFrequencyBar, FilterFrequencyRec, 1, 1000, FilterFrequencyPosition);
    SetFilterFrequency(FilterFrequencyPosition);
    ScrollBarSetup(FilterDampingBar, FilterDampingRec, 1, 160, FilterDampingPosition);
    SetFilterDamping(FilterDampingPosition, "  %3.2f");
    ScrollBarSetup(FrequencyBar, FrequencyRec, 1, 1000, CatheterFrequencyPosition);
    CatheterHz = CatheterFrequencyAt(CatheterFrequencyPosition);
    // The angular frequency is stored separately from CatheterHz and does not follow it by itself;
    // 10 Hz gives about 62.8 rad/s.
    CatheterOmega = CatheterHz * 2 * 3.141592653;
    ScrollBarSetup(DampingBar, DampingRec, 1, 160, CatheterDampingPosition);
    CatheterDamping = CatheterDampingAt(CatheterDampingPosition);
    ShowCatheter();
    // BM_SETCHECK sends no click message, so Command does not run and the matching mode variables
    // are set by hand below.
    SendMessageA(LinearRadio, BM_SETCHECK, BST_CHECKED, 0);
    AxisMode = 0;
    FilterOn = false;
    PhysicalMode = false;
    EnablePhysicalMode(false);
    // Needs the heart rate and both pressures, which are all set by now.
    ShowRiseRate();
    // The length and bubble elements are prepared although physical mode is off.
    // CatheterFromElements is not called, so the frequency and damping taken from the bars stand.
    CatheterLengthElements();
    CatheterBubbleElements();
}

void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    // g is a row pitch of one and a quarter text lines. Sizes below multiply before they divide to
    // lose less to integer division: for W = 650, (W * 9) / 32 is 182, while W / 32 * 9 would be
    // 180.
    const int ch = Ch, cw = Cw, g = (ch * 5) / 4;
    PlaceControl(HeartRateBar, W / 12, H / 16 + g, (W * 9) / 32, ch);
    PlaceControl(HeartRateLabel, W / 12, H / 16, (W * 5) / 32, ch);
    PlaceControl(HeartRateReadout, W / 12 + (W * 5) / 32, H / 16, (W * 4) / 32, g);
    PlaceControl(RiseRateLabel, W / 12, (H * 3) / 16, (W * 15) / 32, ch);
    PlaceControl(RiseRateReadout, W / 12 + (W * 15) / 32, (H * 3) / 16, (W * 4) / 32, g);
    const struct {
        HWND bar, label, readout;
        int y;
    } pressures[2] = {{SystoleBar, SystoleLabel, SystoleReadout, H / 16},
                      {DiastoleBar, DiastoleLabel, DiastoleReadout, H / 16 + g}};
    for (const auto& p : pressures) {
        PlaceControl(p.bar, (W * 20) / 32, p.y, W / 8, ch);
        PlaceControl(p.label, (W * 20) / 32 - W / 8, p.y, W / 8, ch);
        PlaceControl(p.readout, (W * 20) / 32 + W / 8, p.y, (W * 3) / 24, g);
    }
    PlaceControl(PhysicalBox, 4, (H * 2) / 8 + ch + 4, 2 * cw, 2 * ch);
    // Length and bubble share their two columns with frequency and damping, which sit lower down.
    // Each label stands right of its bar, with the read-out below it in the same column.
    const struct {
        HWND bar, label, readout;
        int x, y, readoutY, readoutWidth;
    } uprights[4] = {
        {LengthBar, LengthLabel, LengthReadout, W / 8, (H * 15) / 48, H / 3 + 2 * ch, W / 6},
        {BubbleBar, BubbleLabel, BubbleReadout, (W * 3) / 8, (H * 15) / 48, H / 3 + 2 * ch, W / 6},
        {FrequencyBar, FrequencyLabel, FrequencyReadout, W / 8, (H * 34) / 48, (H * 35) / 48 + 2 * ch, W / 8},
        {DampingBar, DampingLabel, DampingReadout, (W * 3) / 8, (H * 34) / 48, (H * 35) / 48 + 2 * ch, W / 8},
    };
    for (const auto& u : uprights) {
        PlaceControl(u.bar, u.x, u.y, ch, H / 5);
        PlaceControl(u.label, u.x + g, u.y, W / 8, (ch * 5) / 2);
        PlaceControl(u.readout, u.x + g, u.readoutY, u.readoutWidth, (ch * 3) / 2);
    }
    PlaceControl(FilterBox, (W * 21) / 32, (H * 19) / 48, 8 * cw, g);
    PlaceControl(FilterFrequencyBar, (W * 21) / 32, (H * 22) / 48, W / 8, ch);
    PlaceControl(FilterFrequencyReadout, (W * 21) / 32 + W / 8 + 2, (H * 22) / 48, 5 * ch, g);
    PlaceControl(FilterDampingBar, (W * 21) / 32, (H * 24) / 48, W / 8, ch);
    PlaceControl(FilterDampingReadout, (W * 21) / 32 + W / 8 + 2, (H * 24) / 48, 5 * ch, g);
    PlaceControl(AxisLabel, (W * 5) / 8, (H * 42) / 48 - (ch * 9) / 2, 12 * cw, ch);
    PlaceControl(LinearRadio, (W * 5) / 8, (H * 42) / 48 - 3 * ch, 12 * cw, (ch * 3) / 2);
    PlaceControl(LogarithmicRadio, (W * 5) / 8, (H * 42) / 48 - 2 * ch, 12 * cw, (ch * 3) / 2);
    // Paint draws the pause legend from the same two fractions, so moving the box means changing
    // both places.
    PlaceControl(PauseBox, (W * 45) / 48, (H * 36) / 48, 2 * cw, 2 * ch);
    PlaceControl(PresetBox, W / 3, H - 2 * ch, 10 * ch, (ch * 3) / 2);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Rectangle fills its inside as well as drawing the frame, so each caption has to be written
    // after its box. The fractions 2/8 and 5/8 divide the window into the three groups that Layout
    // fills.
    Rectangle(dc, 1, 1, W - 1, (H * 2) / 8 - 1);
    // TextOutA takes the number of characters separately: a changed caption needs a changed count.
    TextOutA(dc, 4, 4, "Physiology", 10);
    Rectangle(dc, 1, (H * 2) / 8 + 1, W - 1, (H * 5) / 8 - 1);
    TextOutA(dc, 4, (H * 2) / 8 + 4, "Measurement Setup", 17);
    // The filter's frame lies inside the Measurement Setup box and must be drawn after it, or the
    // larger box would paint over it.
    Rectangle(dc, (W * 20) / 32, (H * 3) / 8 + 1, (W * 31) / 32, (H * 9) / 16 - 1);
    TextOutA(dc, (W * 20) / 32, (H * 3) / 8 - Ch, "Post Processing Filter", 22);
    Rectangle(dc, 1, (H * 5) / 8 + 1, W - 1, H - 1);
    TextOutA(dc, 4, (H * 5) / 8 + 4, "System Control", 14);
    PaintPauseLegend(dc, (W * 45) / 48, (H * 36) / 48, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

void HorizontalScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdHeartRateBar:
        SetHeartRate(ScrollStep(bar, HeartRateRec, HeartRateIndex, wParam), "%5.0f");
        ShowRiseRate();
        break;
    case IdSystoleBar: {
        int position = ScrollStep(bar, SystoleRec, SystolePosition, wParam);
        Systole = position / 10.0 + 60;
        // Systole stays at least 10 mmHg above diastole, and the bar being moved is the one that
        // gives way. With diastole at 80, position 200 asks for 80 mmHg; the systole becomes 90
        // and the position 300.
        if (Systole - Diastole < 10) {
            Systole = Diastole + 10;
            position = static_cast<int>(SatTrunc((Systole - 60) * 10, INT32_MIN, INT32_MAX));
        }
        // Puts the thumb where the corrected value belongs, since ScrollStep knew nothing of the
        // limit.
        SetScrollPos(bar, SB_CTL, position, TRUE);
        SystolePosition = position;
        SetReadout(SystoleReadout, "%5.1f", Systole);
        ShowRiseRate();
        break;
    }
    case IdDiastoleBar: {
        int position = ScrollStep(bar, DiastoleRec, DiastolePosition, wParam);
        Diastole = position / 10.0 + 30;
        // The mirror case: with systole at 120, position 850 asks for 115 mmHg, so the diastole is
        // held at 110 and the position goes back to 800.
        if (Systole - Diastole < 10) {
            Diastole = Systole - 10;
            position = static_cast<int>(SatTrunc((Diastole - 30) * 10, INT32_MIN, INT32_MAX));
        }
        SetScrollPos(bar, SB_CTL, position, TRUE);
        DiastolePosition = position;
        SetReadout(DiastoleReadout, "%5.2f", Diastole);
        ShowRiseRate();
        break;
    }
    case IdFilterFrequencyBar:
        SetFilterFrequency(ScrollStep(bar, FilterFrequencyRec, FilterFrequencyPosition, wParam));
        break;
    case IdFilterDampingBar:
        SetFilterDamping(ScrollStep(bar, FilterDampingRec, FilterDampingPosition, wParam), " %3.2f");
        break;
    default:
        break;
    }
}

void VerticalScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdDampingBar:
        CatheterDampingPosition = ScrollStep(bar, DampingRec, CatheterDampingPosition, wParam);
        CatheterDamping = CatheterDampingAt(CatheterDampingPosition);
        break;
    case IdFrequencyBar:
        CatheterFrequencyPosition = ScrollStep(bar, FrequencyRec, CatheterFrequencyPosition, wParam);
        CatheterHz = CatheterFrequencyAt(CatheterFrequencyPosition);
        break;
    case IdLengthBar:
        // The new length is stored first, then its elements are refreshed, and the catheter is
        // derived last. The bubble case follows the same order.
        SetLength(ScrollStep(bar, LengthRec, LengthPosition, wParam), "%5.0f mm");
        CatheterLengthElements();
        CatheterFromElements();
        break;
    case IdBubbleBar:
        SetBubble(ScrollStep(bar, BubbleRec, BubblePosition, wParam));
        CatheterBubbleElements();
        CatheterFromElements();
        break;
    default:
        // Returns instead of breaking, so a message from an unknown bar skips the shared update
        // below.
        return;
    }
    // Whichever bar moved, CatheterHz is final by now, and the angular frequency is brought into
    // line with it in one place.
    CatheterOmega = CatheterHz * 2 * 3.141592653;
    ShowCatheter();
}

void PresetBoxClicked()
{
    if (!IsChecked(PresetBox)) {
        PresetRunning = false;   // the table, index and counter stay
        return;
    }
    PresetRunning = true;
    const bool found = PresetListLoad("QuenlorCuffPress_PresetValues.txt");
    if (!found)
        MessageBoxA(nullptr, "Presets File Not Found", "No File", MB_OK);
    // A missing file and a file without usable rows end the same way, but only the missing file
    // brings up a message.
    if (!found || PresetCount <= 0) {
        // Nothing to run: the catheter stays as it is.
        PresetRunning = false;
        // Releases the button without sending another click message, so this function is not
        // entered again.
        SendMessageA(PresetBox, BM_SETCHECK, BST_UNCHECKED, 0);
        return;
    }
    // Each successful start begins at the first row with a fresh counter, so switching off and on
    // again restarts the list and does not resume it.
    PresetIndex = 0;
    PresetTicks = 0;
}

void Command(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IdPhysicalBox:
        PhysicalMode = IsChecked(PhysicalBox);
        // Entering physical mode recomputes both sets of elements before deriving the catheter
        // from them, so the values match the length and bubble bars at once.
        if (PhysicalMode) {
            CatheterLengthElements();
            CatheterBubbleElements();
            CatheterFromElements();
            ShowCatheter();
        } else {
            // The direct bars take the values physics gave the catheter.
            ShowCatheterOnBars();
            // Leaving physical mode also switches the filter off. The box and the flag are changed
            // separately because BM_SETCHECK does not trigger the filter's own case.
            SendMessageA(FilterBox, BM_SETCHECK, BST_UNCHECKED, 0);
            FilterOn = false;
        }
        EnablePhysicalMode(PhysicalMode);
        break;
    case IdFilterBox:
        FilterOn = IsChecked(FilterBox);
        break;
    case IdLinearRadio:
        AxisMode = 0;
        // The zoom bars are usable on the linear axis only; the logarithmic case disables them.
        EnableZoomBars(true);
        break;
    case IdLogarithmicRadio:
        AxisMode = 1;
        EnableZoomBars(false);
        break;
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        break;
    case IdPresetBox:
        PresetBoxClicked();
        break;
    default:
        break;
    }
    // A click on any other button leaves the focus on a label, so that the
    // next space bar press only pauses.
    if (id == IdPhysicalBox || id == IdFilterBox || id == IdLinearRadio || id == IdLogarithmicRadio ||
        id == IdPresetBox)
        FocusAwayFromButton(PanelFocusLabel);
    // Runs after every command, whichever control sent it.
    MoveFrequencyPlots();
}

}  // namespace

void ShowRiseRate()
{
    // Pulse pressure times heart rate over a fixed divisor: 120 over 80 mmHg at 60 BPM gives 40 *
    // 60 / 8.88 = 270.3. The result is only displayed, so callers repeat the call whenever one of
    // the three inputs changes.
    SetReadout(RiseRateReadout, "%5.1f", (Systole - Diastole) * HeartRate / 8.88);
}

// The inverse of CatheterFrequencyAt and CatheterDampingAt, used to hand computed values over to
// the direct bars. A damping of 0.75 gives 160 - 80 + 1 = 81, which converts back to 0.75.
void ShowCatheterOnBars()
{
    // Positions outside the bars come back into their ranges at the next start anyway.
    CatheterFrequencyPosition = static_cast<int>(SatTrunc(1000 - CatheterHz * 1000 / 100 + 1, 0, 1000));
    // Values beyond the scale saturate: a damping of 2 would come out at about -52 and is stored
    // as 0.
    CatheterDampingPosition = static_cast<int>(SatTrunc(160 - CatheterDamping * 160 / 1.5 + 1, 0, 160));
    SetScrollPos(FrequencyBar, SB_CTL, CatheterFrequencyPosition, TRUE);
    SetScrollPos(DampingBar, SB_CTL, CatheterDampingPosition, TRUE);
    // The read-outs show the exact catheter values, which are not recalculated from the truncated
    // positions.
    ShowCatheter();
}

LRESULT ShortMenuOnActivation()
{
    // Replacing the menu does not redraw the menu bar, hence the DrawMenuBar call that follows.
    SendMessageA(MdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(MdiMenuInit),
                 reinterpret_cast<LPARAM>(MdiMenuInitList));
    DrawMenuBar(FrameWindow);
    return 0;
}

LRESULT CALLBACK MdiCatheterParametersChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        Command(wParam);
        return 0;
    case WM_HSCROLL:
        HorizontalScroll(wParam, lParam);
        // Scroll messages go on to the default procedure after they are handled, unlike the cases
        // that return 0.
        break;
    case WM_VSCROLL:
        VerticalScroll(wParam, lParam);
        break;
    case WM_MDIACTIVATE:
        return ShortMenuOnActivation();
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
