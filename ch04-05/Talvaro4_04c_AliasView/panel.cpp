// "1.Control Panel": input signal and interference, the anti-aliasing
// filter, the sampling rate, the reconstruction method and the pause box.
#include "aliasview.h"

#include <string.h>

#include "panel.h"
#include "shell.h"
#include "tools.h"
#include "canvas.h"

// Builds the control panel and turns its clicks and scroll movements into model settings. Create
// makes the controls, loads them from the stored positions and brings the model into line; Layout
// places them and Paint draws the frames and headings around them. Command handles the buttons and
// ends in CommandTail, whereas Scroll changes only frequencies, amplitudes and the anti-aliasing
// design, which need no such recomputation. Create has to come first, because the other functions
// use the handles, text sizes and bar records it fills.
HWND SineReadout, NoiseReadout, FilterReadout;
HFONT PanelControlFont;

namespace {

// Layout derives the row height and the size of the pause box from these two.
int Cw, Th;   // of the panel's device context, measured at creation
HWND EcgRadio, AorticRadio, SineRadio, SineFrequencyBar, SineAmplitudeBar;
HWND NoNoiseRadio, NoiseSineRadio, NoiseFrequencyBar, NoiseAmplitudeBar;
HWND DampingLabel, DampingBar, NaturalLabel, NaturalBar;
HWND RateRadios[RateCount];     // by RateIndex: 8, 16, 32, 64, 128 Hz
HWND ModeRadios[3];             // by ReconstructionMode
// One record per bar: ScrollBarSetup prepares it with the bar's range and ScrollStep uses it on
// each movement, so a bar must always be paired with its own record.
ScrollBarRecord SineFrequencyRec, SineAmplitudeRec, NoiseFrequencyRec, NoiseAmplitudeRec;
ScrollBarRecord DampingRec, NaturalRec;

// Windows clears the other automatic radio buttons of a group when one is clicked, and a group
// runs in creation order up to the next control with WS_GROUP. So the first button of each set
// must pass true, and the creation order in Create matters.
HWND MakeRadio(HWND parent, const char* text, int id, bool group)
{
    return CreateControl(parent, "BUTTON", text,
                         WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (group ? WS_GROUP : 0), id, Instance);
}

HWND MakeBar(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "SCROLLBAR", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, id, Instance);
}

// A read-out of this panel: control id 0, starting with its own text.
HWND MakeReadout(HWND parent, const char* text)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, 0, Instance);
}

// Shows the model's values, not the bar positions, so it must be called after they are updated.
// Positions 45 and 75 read "22.5 Hz, 0.75 V".
void SineReadoutText()
{
    SetReadout(SineReadout, "%3.1f Hz, %3.2f V", SineFrequency, SineAmplitude);
}

void NoiseReadoutText()
{
    SetReadout(NoiseReadout, "%3.1f Hz, %3.2f V", NoiseFrequency, NoiseAmplitude);
}

void FilterReadoutText()
{
    SetReadout(FilterReadout, "%5.1f Hz, %4.2f", NaturalFrequencyHz, DampingRatio);
}

// Only the controls are greyed; frequency, amplitude and bar positions survive and apply again
// when the sine is chosen.
void EnableSine(bool on)
{
    EnableWindow(SineFrequencyBar, on);
    EnableWindow(SineAmplitudeBar, on);
    EnableWindow(SineReadout, on);
}

void EnableNoise(bool on)
{
    EnableWindow(NoiseFrequencyBar, on);
    EnableWindow(NoiseAmplitudeBar, on);
    EnableWindow(NoiseReadout, on);
}

// The order matters: controls exist before their bars are set up, values are computed before their
// read-outs are written, and the derived model values come last.
void Create(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    MeasureWindowText(hwnd, &Cw, &Th);

    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox);
    EcgRadio = MakeRadio(hwnd, "ECG wave", IdEcgRadio, true);
    AorticRadio = MakeRadio(hwnd, "Aorta Pressure", IdAorticRadio, false);
    SineRadio = MakeRadio(hwnd, "Sine", IdSineRadio, false);
    SineFrequencyBar = MakeBar(hwnd, "Sine Input", IdSineFrequencyBar);
    SineAmplitudeBar = MakeBar(hwnd, "Sine Input", IdSineAmplitudeBar);
    SineReadout = MakeReadout(hwnd, "-0-");
    NoNoiseRadio = MakeRadio(hwnd, "No Noise", IdNoNoiseRadio, true);
    NoiseSineRadio = MakeRadio(hwnd, "Sine", IdNoiseSineRadio, false);
    NoiseFrequencyBar = MakeBar(hwnd, "Sine Noise", IdNoiseFrequencyBar);
    NoiseAmplitudeBar = MakeBar(hwnd, "Sine Noise", IdNoiseAmplitudeBar);
    NoiseReadout = MakeReadout(hwnd, "-0-");
    DampingLabel = CreateControl(hwnd, "STATIC", "Damping Coeff", WS_CHILD | WS_VISIBLE, IdDampingLabel, Instance);
    DampingBar = MakeBar(hwnd, "", IdDampingBar);
    NaturalLabel = CreateControl(hwnd, "STATIC", "Natural Freq", WS_CHILD | WS_VISIBLE, IdNaturalLabel, Instance);
    NaturalBar = MakeBar(hwnd, "", IdNaturalBar);
    FilterReadout = MakeReadout(hwnd, "-0, 0-");
    // Created from the fastest rate down, but stored by RateIndex, so that element 4 is 8 << 4 =
    // 128 Hz. The check at the end of Create relies on this indexing.
    RateRadios[4] = MakeRadio(hwnd, "128 Hz", IdRate128, true);
    RateRadios[3] = MakeRadio(hwnd, " 64 Hz", IdRate64, false);
    RateRadios[2] = MakeRadio(hwnd, " 32 Hz", IdRate32, false);
    RateRadios[1] = MakeRadio(hwnd, " 16 Hz", IdRate16, false);
    RateRadios[0] = MakeRadio(hwnd, "  8 Hz", IdRate8, false);
    ModeRadios[0] = MakeRadio(hwnd, "Linear Interpolation", IdLinearRadio, true);
    ModeRadios[1] = MakeRadio(hwnd, "Zero-Order Hold", IdHoldRadio, false);
    ModeRadios[2] = MakeRadio(hwnd, "LPF Fc=Fs/4 (8th order)", IdLowPassRadio, false);

    ScrollBarSetup(DampingBar, DampingRec, 1, 100, DampingPosition);
    ScrollBarSetup(NaturalBar, NaturalRec, 1, 1000, NaturalPosition);
    // Designs the filter from the stored positions, so that the read-out on the next line has
    // values to show.
    SetAntiAliasFilter(DampingPosition, NaturalPosition);
    FilterReadoutText();

    // The size depends on the client height at creation: 600 pixels gives 14. A later resize moves
    // the controls but does not choose this font again.
    PanelControlFont = LabelFont(FaceArial, H < 500 ? 12 : H < 700 ? 14 : 16);
    // Covers the input-signal and noise controls; the filter, rate and reconstruction controls are
    // not given this font.
    const HWND fonted[] = {EcgRadio,          AorticRadio,       SineRadio,         NoiseSineRadio,
                           NoNoiseRadio,      SineFrequencyBar,  SineAmplitudeBar,  NoiseFrequencyBar,
                           NoiseAmplitudeBar, SineReadout,       NoiseReadout};
    for (HWND w : fonted)
        SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(PanelControlFont), TRUE);

    ScrollBarSetup(SineFrequencyBar, SineFrequencyRec, 0, 120, SineFrequencyPosition);
    ScrollBarSetup(SineAmplitudeBar, SineAmplitudeRec, 0, 100, SineAmplitudePosition);
    // Assigned directly, so SampleCounter is not rescaled here; a later bar movement goes through
    // SetSineFrequency, which does rescale it.
    SineFrequency = FrequencyFor(SineFrequencyPosition);
    SineAmplitude = AmplitudeFor(SineAmplitudePosition);
    SineReadoutText();
    // Overrides whatever signal kind was stored: the panel opens on the sine, whose bars were
    // created enabled.
    SignalKind = 2;
    CheckButton(SineRadio);

    ScrollBarSetup(NoiseFrequencyBar, NoiseFrequencyRec, 0, 120, NoiseFrequencyPosition);
    ScrollBarSetup(NoiseAmplitudeBar, NoiseAmplitudeRec, 0, 100, NoiseAmplitudePosition);
    NoiseFrequency = FrequencyFor(NoiseFrequencyPosition);
    NoiseAmplitude = AmplitudeFor(NoiseAmplitudePosition);
    NoiseReadoutText();
    // Likewise the interference starts switched off, whatever the stored setting; its frequency
    // and amplitude are still taken from their positions.
    NoiseOn = 0;
    CheckButton(NoNoiseRadio);

    // The index comes from the stored settings, so it is tested before it selects an array
    // element. SetSamplingRate makes the same test itself.
    if (RateIndex >= 0 && RateIndex < RateCount)
        CheckButton(RateRadios[RateIndex]);
    SetSamplingRate(RateIndex);
    if (ReconstructionMode >= 0 && ReconstructionMode <= 2)
        CheckButton(ModeRadios[ReconstructionMode]);

    // Has to follow the choice of signal and rate: it takes the analysis window from SignalKind
    // and the rest from SamplingRate and SampleCount.
    CommandTail();
}

// Positions are fractions of the client area, and the four groups fall into the quarters framed by
// Paint, so a control moved here must stay inside its frame there. Multiplying before dividing
// keeps the integer loss below one pixel: 13 * H / 128 is 66 for H = 650, while 13 * (H / 128)
// would give 65.
void Layout(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    // A quarter more than the text height, for the radio buttons and read-outs: 20 pixels when Th
    // is 16. Bars and plain labels use Th itself.
    const int row = 5 * Th / 4;
    // Paint puts the pause legend at the same point, 6 * H / 64 being equal to 3 * H / 32, so the
    // two must be changed together.
    PlaceControl(PauseBox, 10 * W / 12, 3 * H / 32, 2 * Cw, 2 * Th);
    PlaceControl(EcgRadio, W / 12, H / 32, W / 3, row);
    PlaceControl(AorticRadio, W / 2, H / 32, W / 3, row);
    PlaceControl(SineRadio, W / 12, H / 16, W / 3, row);
    PlaceControl(SineFrequencyBar, 5 * W / 12, 11 * H / 128, W / 3, Th);
    PlaceControl(SineAmplitudeBar, 5 * W / 12, 13 * H / 128, W / 3, Th);
    PlaceControl(SineReadout, 5 * W / 12, H / 16, W / 3, row);
    PlaceControl(NoNoiseRadio, W / 12, 21 * H / 128, W / 3, row);
    PlaceControl(NoiseSineRadio, W / 12, 3 * H / 16, W / 3, row);
    PlaceControl(NoiseFrequencyBar, 5 * W / 12, 27 * H / 128, W / 3, Th);
    PlaceControl(NoiseAmplitudeBar, 5 * W / 12, 29 * H / 128, W / 3, Th);
    PlaceControl(NoiseReadout, 5 * W / 12, 3 * H / 16, W / 3, row);
    PlaceControl(DampingLabel, W / 12, 23 * H / 64, W / 3, Th);
    PlaceControl(DampingBar, W / 2, 23 * H / 64, W / 3, Th);
    // The natural frequency sits above the damping, 22/64 against 23/64 of the height, although it
    // is created after it.
    PlaceControl(NaturalLabel, W / 12, 11 * H / 32, W / 3, Th);
    PlaceControl(NaturalBar, W / 2, 11 * H / 32, W / 3, Th);
    PlaceControl(FilterReadout, W / 2, 41 * H / 128, W / 3, row);
    PlaceControl(RateRadios[4], W / 16, 9 * H / 16, W / 3, row);
    PlaceControl(RateRadios[3], W / 16, 19 * H / 32, W / 3, row);
    PlaceControl(RateRadios[2], W / 16, 5 * H / 8, W / 3, row);
    PlaceControl(RateRadios[1], W / 16, 21 * H / 32, W / 3, row);
    PlaceControl(RateRadios[0], W / 16, 11 * H / 16, W / 3, row);
    PlaceControl(ModeRadios[0], W / 16, 27 * H / 32, 3 * W / 4, row);
    PlaceControl(ModeRadios[1], W / 16, 7 * H / 8, 3 * W / 4, row);
    PlaceControl(ModeRadios[2], W / 16, 29 * H / 32, 3 * W / 4, row);
}

void Paint(HWND hwnd)
{
    int W, H;
    ClientSizeOf(hwnd, W, H);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Chosen on every paint, so the headings follow a resize. From 700 pixels up they are in
    // Times, unlike the controls' Arial.
    HFONT font = H < 500 ? LabelFont(FaceArial, 12) : H < 700 ? LabelFont(FaceArial, 14) : LabelFont(FaceTimes, 16);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // Bottom edges of the first three frames: 160, 320 and 480 for a height of 640.
    const int q1 = 16 * H / 64, q2 = 32 * H / 64, q3 = 48 * H / 64;
    // Rectangle fills its inside with the current brush as well as drawing the border, so the
    // headings have to be drawn after all four frames.
    Rectangle(dc, 1, 1, W - 1, q1 - 1);
    Rectangle(dc, 1, q1 + 1, W - 1, q2 - 1);
    Rectangle(dc, 1, q2 + 1, W - 1, q3 - 1);
    Rectangle(dc, 1, q3 + 1, W - 1, H - 1);
    PlotText(dc, 4, 4, "Input Signal");
    PlotText(dc, 4, 18 * H / 128, "Noise");
    PlotText(dc, 4, 35 * H / 128, "Anti-aliasing Analog Filter");
    PlotText(dc, 4, H / 2 + 4, "Sampling Rate");
    PlotText(dc, 4, 3 * H / 4 + 4, "Reconstruction Method");
    PaintPauseLegend(dc, 10 * W / 12, 6 * H / 64, VerticalArial14);
    // The original font goes back before EndPaint releases the device context.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Each case stores its setting and leaves everything derived from it to the CommandTail at the
// end. The check marks need no code, since the buttons are automatic.
void Command(HWND, WPARAM wParam)
{
    bool radio = true;
    switch (LOWORD(wParam)) {
    case IdPauseBox:
        // The focus goes to a label, so that the next space bar press only
        // toggles the pause.
        PauseBoxClicked(DampingLabel);
        // Keeps the focus step for radio buttons from running as well; the pause call already
        // received the label.
        radio = false;
        break;
    case IdEcgRadio: SignalKind = 0; EnableSine(false); break;
    case IdAorticRadio: SignalKind = 1; EnableSine(false); break;
    case IdSineRadio: SignalKind = 2; EnableSine(true); break;
    case IdNoNoiseRadio: NoiseOn = 0; EnableNoise(false); break;
    case IdNoiseSineRadio: NoiseOn = 1; EnableNoise(true); break;
    // Cases pass the RateIndex, not the rate: 4 stands for 128 Hz and 0 for 8 Hz.
    case IdRate128: SetSamplingRate(4); break;
    case IdRate64: SetSamplingRate(3); break;
    case IdRate32: SetSamplingRate(2); break;
    case IdRate16: SetSamplingRate(1); break;
    case IdRate8: SetSamplingRate(0); break;
    // Only the choice is stored. The model fills the held and the low-pass streams whatever the
    // mode, so switching needs no restart.
    case IdLinearRadio: ReconstructionMode = 0; break;
    case IdHoldRadio: ReconstructionMode = 1; break;
    case IdLowPassRadio: ReconstructionMode = 2; break;
    // Other ids, among them the 0 shared by the read-outs, leave settings and focus alone, though
    // CommandTail still runs.
    default: radio = false; break;
    }
    // After a radio too, so that the space bar never presses it again.
    if (radio)
        FocusAwayFromButton(DampingLabel);
    // Needed above all after a rate change. Going from 128 to 8 Hz sets SampleCount to 16; with
    // the old SamplesPerTick of 16 the next tick would step 16 times by 128 and sweep the whole
    // ring instead of taking one sample.
    CommandTail();
}

// Every case works alike: ScrollStep turns the message and the old position into the new one, the
// model value is derived from that, and the read-out is written last.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdSineFrequencyBar:
        SineFrequencyPosition = ScrollStep(bar, SineFrequencyRec, SineFrequencyPosition, wParam);
        // Goes through the setter because a new frequency must also rescale the shared counter; an
        // amplitude has no phase to keep and is assigned directly.
        SetSineFrequency(SineFrequencyPosition);
        SineReadoutText();
        break;
    case IdSineAmplitudeBar:
        SineAmplitudePosition = ScrollStep(bar, SineAmplitudeRec, SineAmplitudePosition, wParam);
        SineAmplitude = AmplitudeFor(SineAmplitudePosition);
        SineReadoutText();
        break;
    case IdNoiseFrequencyBar:
        NoiseFrequencyPosition = ScrollStep(bar, NoiseFrequencyRec, NoiseFrequencyPosition, wParam);
        SetNoiseFrequency(NoiseFrequencyPosition);
        NoiseReadoutText();
        break;
    case IdNoiseAmplitudeBar:
        NoiseAmplitudePosition = ScrollStep(bar, NoiseAmplitudeRec, NoiseAmplitudePosition, wParam);
        NoiseAmplitude = AmplitudeFor(NoiseAmplitudePosition);
        NoiseReadoutText();
        break;
    case IdDampingBar:
        DampingPosition = ScrollStep(bar, DampingRec, DampingPosition, wParam);
        // Either filter bar redesigns the whole filter, so the other bar's current position is
        // passed along unchanged.
        SetAntiAliasFilter(DampingPosition, NaturalPosition);
        FilterReadoutText();
        break;
    case IdNaturalBar:
        NaturalPosition = ScrollStep(bar, NaturalRec, NaturalPosition, wParam);
        SetAntiAliasFilter(DampingPosition, NaturalPosition);
        FilterReadoutText();
        break;
    default:
        break;
    }
}

}  // namespace

// The handlers are template arguments, so their parameter lists must fit the calls PanelChildProc
// makes, and a mismatch shows up when compiling.
LRESULT CALLBACK MdiAliasingControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}
