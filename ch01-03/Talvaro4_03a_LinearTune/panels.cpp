// "1.Input Signal" (test signal, sine frequency, noise, pause) and
// "2.Filter" (order, type, time constant, natural frequency, damping).
#include "lineartune.h"

#include "panel.h"
#include "shell.h"
#include "signal_testsignals.h"
#include "tools.h"
#include "canvas.h"

// Builds the two control panels and turns clicks and bar moves into model settings. Each window
// procedure passes its messages to a namespace of helpers that create, place, frame and serve the
// controls. Create reads the settings, so they must be loaded before the windows are made; it also
// derives the physical values from the bar positions. No filter is designed here: the model picks
// up the new values at its next step. The readout and group handles are shared with the tests.
HWND SineReadout, TimeConstReadout, CutoffReadout, DampingReadout, NaturalReadout;
HWND FirstOrderGroup[5], SecondOrderGroup[8];

namespace {

// Zero until Create measures the window font; Layout derives row heights from it, so Create has to
// run first.
struct FontSize {
    int cw = 0, ch = 0;
};

FontSize Measure(HWND hwnd)
{
    FontSize f;
    MeasureWindowText(hwnd, &f.cw, &f.ch);
    return f;
}

// A horizontal bar control reports to its parent through WM_HSCROLL with its own handle in lParam,
// which is how the Scroll functions tell the bars apart.
HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

// ------------------------------------------------------------------ 1.Input Signal
namespace input {
FontSize Font;
HWND EcgRadio, AorticRadio, EvokedRadio, SineRadio, SineBar;
HWND NoNoiseRadio, MainsRadio, RandomRadio;
ScrollBarRecord SineRec;

// The sine's phase is frequency times SampleCounter / 256, so a new frequency alone would make the
// wave jump. At count 2560, going from 16 to 16.64 Hz would shift it by 6.4 cycles. The counter is
// therefore rescaled first, while SineFrequency still holds the old value.
void SetSine(int position)
{
    const double fNew = SineFrequencyFor(position);
    SampleCounter = PhaseKeepingRescale(SampleCounter, SineFrequency, fNew, 256);
    SineFrequency = fNew;
    SetReadout(SineReadout, "%3.1f Hz", SineFrequency);
}

// Controls come first and values second: SetSine writes to SineReadout, so that window must exist
// by then.
void Create(HWND hwnd)
{
    Font = Measure(hwnd);
    PauseBox = CreateControl(hwnd, "BUTTON", "PAUSE", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP,
                             IdPauseBox, Instance);
    // WS_GROUP opens the signal group here and the noise group at "No noise", so that the two
    // choices are independent of each other.
    EcgRadio = CreateRadio(hwnd, "ECG wave", IdEcgRadio, WS_GROUP, Instance);
    AorticRadio = CreateRadio(hwnd, "Aorta Pressure", IdAorticRadio, 0, Instance);
    EvokedRadio = CreateRadio(hwnd, "Evoked-Pot", IdEvokedRadio, 0, Instance);
    SineRadio = CreateRadio(hwnd, "Sine", IdSineRadio, 0, Instance);
    SineBar = MakeBar(hwnd, "Sine wave", IdSineBar);
    SineReadout = CreateValueReadout(hwnd, Instance);
    NoNoiseRadio = CreateRadio(hwnd, "No noise", IdNoNoiseRadio, WS_GROUP, Instance);
    MainsRadio = CreateRadio(hwnd, "50 Hz EMI", IdMainsRadio, 0, Instance);
    RandomRadio = CreateRadio(hwnd, "Random noise", IdRandomRadio, 0, Instance);

    ScrollBarSetup(SineBar, SineRec, 1, 100, SinePosition);
    SetSine(SinePosition);
    const HWND signals[4] = {EcgRadio, AorticRadio, EvokedRadio, SineRadio};
    // A setting outside 0 to 3 leaves every signal button unchecked instead of indexing past the
    // array. The noise choice below is guarded the same way.
    if (SignalKind >= 0 && SignalKind <= 3)
        CheckButton(signals[SignalKind]);
    const HWND noises[3] = {NoNoiseRadio, MainsRadio, RandomRadio};
    if (NoiseKind >= 0 && NoiseKind <= 2)
        CheckButton(noises[NoiseKind]);
}

// Places controls by fractions of the client area, multiplying before dividing to keep integer
// precision. The signal controls lie in the upper two thirds and the noise controls in the lower
// third, matching the frames in Paint.
void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    // A quarter more than the text height: a font of 16 pixels gives rows of 20.
    const int row = 5 * Font.ch / 4;
    PlaceControl(EcgRadio, W / 12, 4 * H / 24, 2 * W / 3, row);
    PlaceControl(AorticRadio, W / 12, 6 * H / 24, 2 * W / 3, row);
    PlaceControl(EvokedRadio, W / 12, H / 3, 2 * W / 3, row);
    PlaceControl(SineRadio, W / 12, 11 * H / 24, W / 3, row);
    PlaceControl(SineReadout, 5 * W / 12, 11 * H / 24, W / 3, row);
    PlaceControl(SineBar, W / 12, 13 * H / 24, 2 * W / 3, row);
    PlaceControl(NoNoiseRadio, W / 12, 17 * H / 24, 2 * W / 3, row);
    PlaceControl(MainsRadio, W / 12, 19 * H / 24, 2 * W / 3, row);
    PlaceControl(RandomRadio, W / 12, 21 * H / 24, 2 * W / 3, row);
    // Paint puts the pause legend at this same corner, so the two positions must change together.
    PlaceControl(PauseBox, 10 * W / 12, 6 * H / 24, 2 * Font.cw, 2 * Font.ch);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Rectangle(dc, 1, 1, W - 1, 2 * H / 3 - 1);
    Rectangle(dc, 1, 2 * H / 3 + 1, W - 1, H - 1);
    PaintPauseLegend(dc, 10 * W / 12, 6 * H / 24, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// Only the setting is stored here; MakeNoise and MakeInput read it at the next step. Unknown ids
// return early, without touching the focus or redrawing.
void Command(HWND hwnd, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdEcgRadio: SignalKind = 0; break;
    case IdAorticRadio: SignalKind = 1; break;
    case IdEvokedRadio: SignalKind = 2; break;
    case IdSineRadio: SignalKind = 3; break;
    case IdNoNoiseRadio: NoiseKind = 0; break;
    case IdMainsRadio: NoiseKind = 1; break;
    case IdRandomRadio: NoiseKind = 2; break;
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        break;
    default:
        return;
    }
    // After a radio the panel itself (it has no static label) takes the
    // focus, so that the next space bar press only toggles the pause.
    if (LOWORD(wParam) != IdPauseBox)
        SetFocus(hwnd);
    // Index 1 is "2.Filter" and index 2 is "3.Impulse Response". The pause box reaches these lines
    // too.
    InvalidateChild(1);
    InvalidateChild(2);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    if (ScrollBarIdOf(lParam) != IdSineBar)
        return;
    // SinePosition is both the starting point of the step and the place for its result, so the
    // setting always matches the bar record's latest move.
    SinePosition = ScrollStep(ScrollBarOf(lParam), SineRec, SinePosition, wParam);
    SetSine(SinePosition);
}
}  // namespace input

// ------------------------------------------------------------------ 2.Filter
namespace filter {
FontSize Font;
HWND FirstOrderRadio, SecondOrderRadio, TypeRadios[4];
HWND CutoffBar, TimeConstLabel, CutoffLabel, DampingLabel, DampingBar, NaturalLabel, NaturalBar;
ScrollBarRecord CutoffRec, DampingRec, NaturalRec;

HWND MakeLabel(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE, id, Instance);
}

// Works back from the time constant, f = 1/(2πτ), so both readouts describe the same value: τ =
// 0.159 s shows as 1.00 Hz. SetTimeConstant must have run before, since τ is the divisor.
void CutoffReadouts()
{
    SetReadout(TimeConstReadout, "%5.3f s", TimeConstant);
    SetReadout(CutoffReadout, "%5.2f Hz", 1.0 / (TimeConstant * 6.283185306));
}

// Exactly one group is enabled at a time. An order that is neither 1 nor 2 counts as second order
// here, and Create picks the radio button by the same test.
void EnableGroups()
{
    for (HWND w : FirstOrderGroup)
        EnableWindow(w, FilterOrder == 1);
    for (HWND w : SecondOrderGroup)
        EnableWindow(w, FilterOrder != 1);
}

void Create(HWND hwnd)
{
    Font = Measure(hwnd);
    // The order buttons and the type buttons form separate groups, each opened by WS_GROUP.
    // BS_PUSHLIKE makes the order buttons look like push buttons that stay down.
    FirstOrderRadio = CreateRadio(hwnd, "1st-Order", IdFirstOrder, BS_PUSHLIKE | WS_GROUP, Instance);
    SecondOrderRadio = CreateRadio(hwnd, "2nd-Order", IdSecondOrder, BS_PUSHLIKE, Instance);
    TypeRadios[0] = CreateRadio(hwnd, "LPF", IdLpf, WS_GROUP, Instance);
    TypeRadios[1] = CreateRadio(hwnd, "HPF", IdHpf, 0, Instance);
    TypeRadios[2] = CreateRadio(hwnd, "BPF", IdBpf, 0, Instance);
    TypeRadios[3] = CreateRadio(hwnd, "BSF", IdBsf, 0, Instance);
    CutoffBar = MakeBar(hwnd, nullptr, IdCutoffBar);
    TimeConstLabel = MakeLabel(hwnd, "TimeConst", IdTimeConstLabel);
    TimeConstReadout = CreateValueReadout(hwnd, Instance);
    CutoffLabel = MakeLabel(hwnd, "Cutoff", IdCutoffLabel);
    CutoffReadout = CreateValueReadout(hwnd, Instance);
    DampingLabel = MakeLabel(hwnd, "Damping", IdDampingLabel);
    DampingBar = MakeBar(hwnd, "", IdDampingBar);
    DampingReadout = CreateValueReadout(hwnd, Instance);
    NaturalLabel = MakeLabel(hwnd, "Nat.Freq", IdNaturalLabel);
    NaturalBar = MakeBar(hwnd, "", IdNaturalBar);
    NaturalReadout = CreateValueReadout(hwnd, Instance);

    const HWND first[5] = {CutoffBar, TimeConstLabel, TimeConstReadout, CutoffLabel, CutoffReadout};
    // BPF and BSF belong to the second-order group because Design makes only low-pass and
    // high-pass sections for the first order. LPF and HPF are in neither group and stay enabled.
    const HWND second[8] = {TypeRadios[2], TypeRadios[3], NaturalLabel, NaturalBar,
                            NaturalReadout, DampingLabel, DampingBar, DampingReadout};
    for (int i = 0; i < 5; ++i)
        FirstOrderGroup[i] = first[i];
    for (int i = 0; i < 8; ++i)
        SecondOrderGroup[i] = second[i];

    // For each bar the range and position are set first, then the derived value, then the readout
    // that prints it.
    ScrollBarSetup(CutoffBar, CutoffRec, 1, 100, CutoffPosition);
    SetTimeConstant(CutoffPosition);
    CutoffReadouts();
    ScrollBarSetup(DampingBar, DampingRec, 1, 150, DampingPosition);
    SetDamping(DampingPosition);
    SetReadout(DampingReadout, "%5.2f", DampingRatio);
    ScrollBarSetup(NaturalBar, NaturalRec, 1, 250, NaturalPosition);
    SetNaturalFrequency(NaturalPosition);
    SetReadout(NaturalReadout, "%5.2f", NaturalFrequencyHz);

    CheckButton(FilterOrder == 1 ? FirstOrderRadio : SecondOrderRadio);
    // Needs the group arrays filled above; before that the handles in them are null.
    EnableGroups();
    if (FilterType >= 0 && FilterType <= 3)
        CheckButton(TypeRadios[FilterType]);
}

// The three blocks follow the frames in Paint: order and type above 9/24 of the height, time
// constant and cutoff down to 15/24, natural frequency and damping below.
void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    const int ch = Font.ch;
    PlaceControl(FirstOrderRadio, W / 24, 3 * H / 48, 5 * W / 12, 3 * ch / 2);
    PlaceControl(SecondOrderRadio, W / 24, 10 * H / 48, 5 * W / 12, 3 * ch / 2);
    PlaceControl(TypeRadios[0], 6 * W / 12, H / 24, 3 * W / 10, ch);
    PlaceControl(TypeRadios[1], 6 * W / 12, 6 * H / 48, 3 * W / 10, ch);
    PlaceControl(TypeRadios[2], 6 * W / 12, 10 * H / 48, 3 * W / 10, ch);
    PlaceControl(TypeRadios[3], 6 * W / 12, 14 * H / 48, 3 * W / 10, ch);
    PlaceControl(TimeConstLabel, W / 12, 19 * H / 48, 5 * W / 12, ch);
    PlaceControl(TimeConstReadout, 6 * W / 12, 19 * H / 48, W / 3, ch + 1);
    PlaceControl(CutoffBar, W / 12, 22 * H / 48, 3 * W / 4, ch);
    PlaceControl(CutoffLabel, W / 12, 25 * H / 48, 9 * W / 24, ch);
    PlaceControl(CutoffReadout, 10 * W / 24, 25 * H / 48, 10 * W / 24, ch + 1);
    PlaceControl(NaturalLabel, W / 12, 2 * H / 3, 5 * W / 12, ch);
    PlaceControl(NaturalReadout, 6 * W / 12, 2 * H / 3, W / 3, ch + 1);
    PlaceControl(NaturalBar, W / 12, 35 * H / 48, 3 * W / 4, ch);
    PlaceControl(DampingLabel, W / 12, 40 * H / 48, 5 * W / 12, ch);
    PlaceControl(DampingReadout, 6 * W / 12, 40 * H / 48, W / 3, ch + 1);
    PlaceControl(DampingBar, W / 12, 43 * H / 48, 3 * W / 4, ch);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The frames stop one pixel short of each shared border. With H = 480 their edges are at 179
    // and 181, then at 299 and 301, which leaves a thin gap between them.
    Rectangle(dc, 1, 1, W - 1, 9 * H / 24 - 1);
    Rectangle(dc, 1, 9 * H / 24 + 1, W - 1, 15 * H / 24 - 1);
    Rectangle(dc, 1, 15 * H / 24 + 1, W - 1, H - 1);
    EndPaint(hwnd, &ps);
}

// Changes the type or order only; the coefficients follow when Design next runs. Unknown ids
// return before the focus is moved.
void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdLpf: FilterType = 0; break;
    case IdHpf: FilterType = 1; break;
    case IdBpf: FilterType = 2; break;
    case IdBsf: FilterType = 3; break;
    case IdFirstOrder:
        FilterOrder = 1;
        // Must come before the focus call below, because a disabled window cannot take keyboard
        // input and the label chosen there belongs to the group enabled here.
        EnableGroups();
        break;
    case IdSecondOrder:
        FilterOrder = 2;
        EnableGroups();
        break;
    default:
        return;
    }
    // A label of the enabled group takes the focus, so that the next space
    // bar press only toggles the pause.
    FocusAwayFromButton(FilterOrder == 1 ? TimeConstLabel : DampingLabel);
}

// Each case stores the new position, derives the model value from it and then prints that value.
// Keep this order, since the readouts print the derived value and not the position.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdCutoffBar:
        CutoffPosition = ScrollStep(bar, CutoffRec, CutoffPosition, wParam);
        SetTimeConstant(CutoffPosition);
        CutoffReadouts();
        break;
    case IdDampingBar:
        DampingPosition = ScrollStep(bar, DampingRec, DampingPosition, wParam);
        SetDamping(DampingPosition);
        SetReadout(DampingReadout, "%5.2f", DampingRatio);
        break;
    case IdNaturalBar:
        NaturalPosition = ScrollStep(bar, NaturalRec, NaturalPosition, wParam);
        SetNaturalFrequency(NaturalPosition);
        SetReadout(NaturalReadout, "%5.2f", NaturalFrequencyHz);
        break;
    default:
        break;
    }
}
}  // namespace filter

}  // namespace

// WM_CREATE measures the font that Layout needs at the first WM_SIZE. Handled messages return at
// once, while WM_DESTROY frees the child record and still goes on to the default MDI procedure.
LRESULT CALLBACK MdiInputSignalChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        input::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        input::Layout(hwnd);
        return 0;
    case WM_PAINT:
        input::Paint(hwnd);
        return 0;
    case WM_COMMAND:
        input::Command(hwnd, wParam);
        return 0;
    case WM_HSCROLL:
        input::Scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Routes messages as the input panel does, but Command needs no window handle because the focus
// goes to a label instead of the panel.
LRESULT CALLBACK MdiFilterChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        filter::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        filter::Layout(hwnd);
        return 0;
    case WM_PAINT:
        filter::Paint(hwnd);
        return 0;
    case WM_COMMAND:
        filter::Command(wParam);
        return 0;
    case WM_HSCROLL:
        filter::Scroll(wParam, lParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
