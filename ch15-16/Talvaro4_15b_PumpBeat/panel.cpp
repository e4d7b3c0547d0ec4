// "1.Measurement Parameters": the heart (rate, systolic and diastolic
// pressure, the sound and the pause box) and the vessel characteristics (the
// artery by resistance and capacitance, or by length, diameter and
// stiffness; the capillaries resistance), with the artery's damping and
// natural frequency.
#include "pumpbeat.h"

#include <initializer_list>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_circulation.h"
#include "tools.h"

HWND HeartRateReadout, SystoleReadout, DiastoleReadout, InertanceReadout, ResistanceReadout, CapacitanceReadout,
    CapillariesReadout, DampingReadout, FrequencyReadout, LengthReadout, DiameterReadout, StiffnessReadout;
HWND PanelFocusLabel;

namespace {

int Cw, Ch;
HWND VesselBox, AudioBox;
HWND HeartRateBar, SystoleBar, DiastoleBar, ResistanceBar, CapacitanceBar, CapillariesBar, LengthBar, DiameterBar,
    StiffnessBar;
HWND HeartRateLabel, SystoleLabel, DiastoleLabel, InertanceLabel, ResistanceLabel, CapacitanceLabel,
    CapillariesLabel, LengthLabel, DiameterLabel, StiffnessLabel;
ScrollBarRecord HeartRateRec, SystoleRec, DiastoleRec, ResistanceRec, CapacitanceRec, CapillariesRec, LengthRec,
    DiameterRec, StiffnessRec;
// The three setters below convert the bars' millimetres and kilopascals to these units; only
// VesselDesign reads them.
double ArteryLength, ArteryDiameter, ArteryStiffness;   // l, D (m) and E (Pa)

// A vertical bar's value: its top end gives the largest.
int BarValue(const ScrollBarRecord& rec, int position)
{
    // Windows puts a vertical bar's minimum at the top, so the position is mirrored within the
    // range: on a bar of 50 to 400, position 50 gives 400 and position 100 gives 350.
    // ScrollBarSetup must have filled the record first.
    return rec.info.nMin + rec.info.nMax - position;
}

HWND MakeBar(HWND parent, int id, bool vertical)
{
    // The direction also decides the message: horizontal bars send WM_HSCROLL and vertical ones
    // WM_VSCROLL. The heart bars are therefore all horizontal and the vessel bars all vertical,
    // each group with its own handler.
    return CreateControl(parent, "SCROLLBAR", nullptr,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | (vertical ? SBS_VERT : SBS_HORZ), id, Instance);
}

// Shows what the last ArteryDesign left behind and computes nothing, so a changed R, L or C needs
// that call first.
void ShowDesign()
{
    SetReadout(DampingReadout, "z=%5.2f", Damping);
    SetReadout(FrequencyReadout, "f=%4.1f Hz", NaturalFrequencyHz);
}

void SetHeartRate(int position)
{
    HeartRatePosition = position;
    // The index is held to the table's 33 entries; position 7, for example, gives 75 BPM.
    HeartRate = HeartRateTable[position < 0 ? 0 : position > 32 ? 32 : position];
    SetReadout(HeartRateReadout, "%3.0f", HeartRate);
    // The trains are not rebuilt here. MeasurementStep sees the flag at the start of its next run,
    // so several scroll steps between two ticks cost one rebuild, and a tick's samples all come
    // from the same train.
    RebuildTrains = true;
}

// Stores the position, then sets ArteryR from the mirrored bar in units of 1e6: position 150 on
// the 50 to 400 bar gives 300, or 3e8. The damping is left stale, so the caller must follow with
// ArteryDesign.
void SetResistance(int position)
{
    ResistancePosition = position;
    const int value = BarValue(ResistanceRec, position);
    ArteryR = value * 1e6;
    SetReadout(ResistanceReadout, "%6.0f M", static_cast<double>(value));
}

// Works like SetResistance but in units of 1e-12: position 33 on the 3 to 130 bar gives 100, or
// 1e-10. The range excludes zero, which ArteryDesign needs because it divides by the root of C
// times L. The caller supplies the format since the first display has a decimal and later ones do
// not.
void SetCapacitance(int position, const char* format)
{
    CapacitancePosition = position;
    const int value = BarValue(CapacitanceRec, position);
    ArteryC = value * 1e-12;
    SetReadout(CapacitanceReadout, format, static_cast<double>(value));
}

void SetCapillaries(int position)
{
    CapillariesPosition = position;
    // The bar counts in tenths, so its range of 5 to 50 means 0.5 to 5.0, and position 40 gives
    // 1.5e9. The lower end must stay above zero because both ArteryDesign and the flow in
    // MeasurementStep divide by CapillariesR.
    const double value = BarValue(CapillariesRec, position) / 10.0;
    CapillariesR = value * 1e9;
    SetReadout(CapillariesReadout, "%4.1f G", value);
}

// Changes only the stored length, in metres: position 300 on the 200 to 500 bar is 400 mm, or 0.4.
// R, L and C follow when VesselDesign runs, which lets Create fill in the three dimensions without
// disturbing the values from the resistance and capacitance bars.
void SetLength(int position, const char* format)
{
    LengthPosition = position;
    const int value = BarValue(LengthRec, position);
    ArteryLength = value / 1000.0;
    SetReadout(LengthReadout, format, static_cast<double>(value));
}

void SetDiameter(int position, const char* format)
{
    DiameterPosition = position;
    // Position 5 on the 2 to 10 bar gives 7 mm, stored as 0.007 m.
    const int value = BarValue(DiameterRec, position);
    ArteryDiameter = value / 1000.0;
    SetReadout(DiameterReadout, format, static_cast<double>(value));
}

void SetStiffness(int position)
{
    StiffnessPosition = position;
    // Position 70 on the 20 to 150 bar gives 100 kPa, stored as 1e5 Pa.
    const int value = BarValue(StiffnessRec, position);
    ArteryStiffness = value * 1000.0;
    SetReadout(StiffnessReadout, "%4.0f kPa", static_cast<double>(value));
}

// The vessel mode: R, L and C of the artery from its length, diameter and
// stiffness, with a wall of 0.1 m.
void VesselDesign()
{
    // All three dimensions must be set already, as each call derives the whole set anew even when
    // one bar moved. ArteryDesign has to follow before the new values reach the filter.
    const VesselElementValues v = VesselElements(ArteryLength, ArteryDiameter, 0.1, ArteryStiffness);
    ArteryR = v.R;
    ArteryL = v.L;
    ArteryC = v.C;
    // Only the readouts follow the derived values. The resistance and capacitance bars and their
    // stored positions stay where they were, so the next move of either bar starts from its own
    // old position.
    SetReadout(InertanceReadout, "%6.0f M", ArteryL / 1e6);
    SetReadout(ResistanceReadout, "%6.0f M", ArteryR / 1e6);
    SetReadout(CapacitanceReadout, "%6.0f u", ArteryC / 1e-12);
    SetReadout(CapillariesReadout, "%4.0f G", CapillariesR / 1e9);
}

void EnableVesselMode(bool vessel)
{
    // ArteryR and ArteryC can come from their own bars or from the vessel's dimensions, so one
    // source is locked while the other is open. The capillaries bar is left out because its value
    // is set by hand in both modes.
    EnableWindow(ResistanceBar, !vessel);
    EnableWindow(CapacitanceBar, !vessel);
    for (HWND w : {LengthBar, LengthLabel, LengthReadout, DiameterBar, DiameterLabel, DiameterReadout, StiffnessBar,
                   StiffnessLabel, StiffnessReadout})
        EnableWindow(w, vessel);
}

void Create(HWND hwnd)
{
    // The character size is taken first because Layout derives its heights and gaps from Cw and
    // Ch.
    MeasureWindowText(hwnd, &Cw, &Ch);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    VesselBox = CreateControl(hwnd, "BUTTON", "Vessel Properties", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP,
                              IdVesselBox, Instance);

    HeartRateBar = MakeBar(hwnd, IdHeartRateBar, false);
    // This label doubles as the place where the focus goes after a button click; see Command.
    HeartRateLabel = PanelFocusLabel = CreateLabel(hwnd, "Heart Rate (BPM)", Instance);
    HeartRateReadout = CreateValueReadout(hwnd, Instance);
    AudioBox = CreateControl(hwnd, "BUTTON", "Audio Select", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_AUTOCHECKBOX,
                             IdAudioBox, Instance);
    SystoleBar = MakeBar(hwnd, IdSystoleBar, false);
    SystoleLabel = CreateLabel(hwnd, "Systole (mmHg)", Instance);
    SystoleReadout = CreateValueReadout(hwnd, Instance);
    DiastoleBar = MakeBar(hwnd, IdDiastoleBar, false);
    DiastoleLabel = CreateLabel(hwnd, "Diastole (mmHg)", Instance);
    DiastoleReadout = CreateValueReadout(hwnd, Instance);

    InertanceLabel = CreateLabel(hwnd, "Blood Inertance", Instance);
    InertanceReadout = CreateValueReadout(hwnd, Instance);
    ResistanceLabel = CreateLabel(hwnd, "Artery Resistance", Instance);
    ResistanceBar = MakeBar(hwnd, IdResistanceBar, true);
    ResistanceReadout = CreateValueReadout(hwnd, Instance);
    CapacitanceLabel = CreateLabel(hwnd, "Artery Capacitance", Instance);
    CapacitanceBar = MakeBar(hwnd, IdCapacitanceBar, true);
    CapacitanceReadout = CreateValueReadout(hwnd, Instance);
    CapillariesLabel = CreateLabel(hwnd, "Capillaries Resistance", Instance);
    CapillariesBar = MakeBar(hwnd, IdCapillariesBar, true);
    CapillariesReadout = CreateValueReadout(hwnd, Instance);
    DampingReadout = CreateValueReadout(hwnd, Instance);
    FrequencyReadout = CreateValueReadout(hwnd, Instance);
    LengthLabel = CreateLabel(hwnd, "Artery Length", Instance);
    LengthBar = MakeBar(hwnd, IdLengthBar, true);
    LengthReadout = CreateValueReadout(hwnd, Instance);
    DiameterLabel = CreateLabel(hwnd, "Artery Diameter", Instance);
    DiameterBar = MakeBar(hwnd, IdDiameterBar, true);
    DiameterReadout = CreateValueReadout(hwnd, Instance);
    StiffnessLabel = CreateLabel(hwnd, "Artery Stiffness", Instance);
    StiffnessBar = MakeBar(hwnd, IdStiffnessBar, true);
    StiffnessReadout = CreateValueReadout(hwnd, Instance);

    // Every value from its stored position.
    ScrollBarSetup(HeartRateBar, HeartRateRec, 0, 32, HeartRatePosition);
    // In each pair the bar is set up before its value is computed. The vertical bars' setters
    // depend on that order, since BarValue reads the range from the record.
    SetHeartRate(HeartRatePosition);
    ScrollBarSetup(SystoleBar, SystoleRec, 0, 90, SystolePosition);
    // Steps of 2 mmHg from 60: position 30 gives 120, and the end of the bar, 90, gives 240.
    Systole = 2.0 * SystolePosition + 60;
    SetReadout(SystoleReadout, "%3.0f", Systole);
    ScrollBarSetup(DiastoleBar, DiastoleRec, 0, 55, DiastolePosition);
    // Steps of 2 mmHg from 30: position 25 gives 80, and the end of the bar, 55, gives 140.
    Diastole = 2.0 * DiastolePosition + 30;
    SetReadout(DiastoleReadout, "%3.0f", Diastole);
    SetReadout(InertanceReadout, "%6.0f M", ArteryL / 1e6);
    ScrollBarSetup(ResistanceBar, ResistanceRec, 50, 400, ResistancePosition);
    SetResistance(ResistancePosition);
    ScrollBarSetup(CapacitanceBar, CapacitanceRec, 3, 130, CapacitancePosition);
    SetCapacitance(CapacitancePosition, "%4.1f u");
    ScrollBarSetup(CapillariesBar, CapillariesRec, 5, 50, CapillariesPosition);
    SetCapillaries(CapillariesPosition);
    // No bar sets the inertance directly, and VesselDesign may have changed it before the panel is
    // created again, so it goes back to its starting value here.
    ArteryL = 2e7;
    // This has to wait until R, C and the capillaries resistance are set, as it divides by the
    // last two. The length, diameter and stiffness can come later because they play no part until
    // one of their bars is moved.
    ArteryDesign();
    ShowDesign();
    ScrollBarSetup(LengthBar, LengthRec, 200, 500, LengthPosition);
    SetLength(LengthPosition, "%6.0f mm");
    ScrollBarSetup(DiameterBar, DiameterRec, 2, 10, DiameterPosition);
    SetDiameter(DiameterPosition, "%6.0f mm");
    ScrollBarSetup(StiffnessBar, StiffnessRec, 20, 150, StiffnessPosition);
    SetStiffness(StiffnessPosition);
    // Matches the check box, which is created unchecked.
    EnableVesselMode(false);
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    // g, one and a quarter character heights, serves both as the height of a readout line and as
    // the offset that clears a vertical bar, which is ch wide.
    const int ch = Ch, cw = Cw, g = (5 * ch) / 4;
    PlaceControl(VesselBox, W / 3 + 4, 4, W / 2, 2 * ch);

    const struct {
        HWND label, readout, bar;
        // The row is in sixteenths of the height: with H = 480 the three groups start at 60, 150
        // and 240.
        int row;
    } heart[3] = {{HeartRateLabel, HeartRateReadout, HeartRateBar, 2},
                  {SystoleLabel, SystoleReadout, SystoleBar, 5},
                  {DiastoleLabel, DiastoleReadout, DiastoleBar, 8}};
    for (const auto& h : heart) {
        const int y = (h.row * H) / 16;
        PlaceControl(h.label, W / 12, y, (4 * W) / 32, ch);
        PlaceControl(h.readout, (4 * W) / 32 + W / 12, y, (3 * W) / 32, g);
        PlaceControl(h.bar, W / 12, g + y, (7 * W) / 32, ch);
    }

    const struct {
        HWND bar, label, readout;
        // The column is in sixteenths of the width: with W = 640 the bars stand at 320, 440 and
        // 560. The lower group uses the same columns, so the two rows of bars line up.
        int column;
    } vessel[3] = {{LengthBar, LengthLabel, LengthReadout, 8},
                   {DiameterBar, DiameterLabel, DiameterReadout, 11},
                   {StiffnessBar, StiffnessLabel, StiffnessReadout, 14}};
    for (const auto& v : vessel) {
        const int x = (v.column * W) / 16;
        PlaceControl(v.bar, x, H / 6, ch, H / 5);
        PlaceControl(v.label, g + x, H / 6, (3 * W) / 32, (9 * ch) / 4);
        PlaceControl(v.readout, g + x, 2 * ch + (9 * H) / 48, (3 * W) / 32, (3 * ch) / 2);
    }

    // Inertance has no bar. Its label takes column 5, continuing the spacing of three columns to
    // the left of the artery group.
    PlaceControl(InertanceLabel, (5 * W) / 16 + g, (28 * H) / 48, (3 * W) / 32, (5 * ch) / 2);
    PlaceControl(InertanceReadout, g + (5 * W) / 16, 2 * ch + (29 * H) / 48, (3 * W) / 32, (3 * ch) / 2);
    const struct {
        HWND bar, label, readout;
        int column;
    } artery[3] = {{ResistanceBar, ResistanceLabel, ResistanceReadout, 8},
                   {CapacitanceBar, CapacitanceLabel, CapacitanceReadout, 11},
                   {CapillariesBar, CapillariesLabel, CapillariesReadout, 14}};
    for (const auto& a : artery) {
        const int x = (a.column * W) / 16;
        PlaceControl(a.bar, x, (28 * H) / 48, ch, H / 5);
        PlaceControl(a.label, x + g, (28 * H) / 48, (3 * W) / 32, (5 * ch) / 2);
        PlaceControl(a.readout, g + x, 2 * ch + (29 * H) / 48, (3 * W) / 32, (3 * ch) / 2);
    }

    // The damping and frequency readouts are two sixteenths wide and start three sixteenths apart,
    // so they do not overlap.
    PlaceControl(DampingReadout, g + (13 * W) / 16, H - g - 2, W / 8, g);
    PlaceControl(FrequencyReadout, g + (10 * W) / 16, H - g - 2, W / 8, g);
    PlaceControl(AudioBox, W / 48, (46 * H) / 48 - 3 * ch, 15 * cw, 2 * ch);
    // Paint draws the pause legend from the same two fractions, so a change here must be made
    // there too.
    PlaceControl(PauseBox, (12 * W) / 48, (40 * H) / 48, 2 * cw, 2 * ch);
}

void Paint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Rectangle fills its inside as well as drawing the frame, so each caption must be drawn after
    // its box. The split at W / 3 is the one Layout uses to place the vessel check box.
    Rectangle(dc, 1, 1, W / 3 - 1, H - 1);
    TextOutA(dc, 4, 4, "Heart", 5);
    Rectangle(dc, W / 3 + 1, 0, W - 1, H / 2 - 1);
    Rectangle(dc, W / 3 + 1, H / 2 + 1, W - 1, H - 1);
    // The last argument is the number of characters and must change with the text.
    TextOutA(dc, W / 3 + 4, H / 2 + 4, "Vessel Characteristics", 22);
    PaintPauseLegend(dc, (12 * W) / 48, (40 * H) / 48, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// Handles the rate and the two pressures. None of them enters the artery design, so there is no
// call to ArteryDesign; MeasurementStep picks up the new pressures on its next run.
void HeartScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdHeartRateBar:
        SetHeartRate(ScrollStep(bar, HeartRateRec, HeartRatePosition, wParam));
        break;
    case IdSystoleBar: {
        int position = ScrollStep(bar, SystoleRec, SystolePosition, wParam);
        Systole = 2.0 * position + 60;
        // Systole is held at least 10 mmHg above diastole. With diastole at 80, a move to position
        // 10 asks for 80 and gets 90, so the thumb goes back to 15. Both pressures are even, so
        // halving the difference is exact and the stored position agrees with the value.
        if (Systole < Diastole + 10) {
            Systole = Diastole + 10;
            position = static_cast<int>((Systole - 60) / 2);
            SetScrollPos(bar, SB_CTL, position, TRUE);
        }
        SystolePosition = position;
        SetReadout(SystoleReadout, "%3.0f", Systole);
        break;
    }
    case IdDiastoleBar: {
        int position = ScrollStep(bar, DiastoleRec, DiastolePosition, wParam);
        Diastole = 2.0 * position + 30;
        // The same gap seen from below: with systole at 120, position 45 asks for 120 and gets
        // 110, which is position 40. The bar being moved gives way, and the other pressure stays
        // as set.
        if (Diastole > Systole - 10) {
            Diastole = Systole - 10;
            position = static_cast<int>((Diastole - 30) / 2);
            SetScrollPos(bar, SB_CTL, position, TRUE);
        }
        DiastolePosition = position;
        SetReadout(DiastoleReadout, "%3.0f", Diastole);
        break;
    }
    default:
        break;
    }
}

void VesselScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdResistanceBar:
        SetResistance(ScrollStep(bar, ResistanceRec, ResistancePosition, wParam));
        break;
    case IdCapacitanceBar:
        SetCapacitance(ScrollStep(bar, CapacitanceRec, CapacitancePosition, wParam), "%6.0f u");
        break;
    case IdCapillariesBar:
        SetCapillaries(ScrollStep(bar, CapillariesRec, CapillariesPosition, wParam));
        break;
    case IdLengthBar:
        SetLength(ScrollStep(bar, LengthRec, LengthPosition, wParam), "%5.0f mm");
        // The setter must come first, as VesselDesign reads the dimension it stores. The filter
        // design after the switch then uses the new R, L and C.
        VesselDesign();
        break;
    case IdDiameterBar:
        SetDiameter(ScrollStep(bar, DiameterRec, DiameterPosition, wParam), "%5.0f mm");
        VesselDesign();
        break;
    case IdStiffnessBar:
        SetStiffness(ScrollStep(bar, StiffnessRec, StiffnessPosition, wParam));
        VesselDesign();
        break;
    default:
        // Leaving here skips the redesign when the message comes from none of these bars.
        return;
    }
    // Shared by all six bars: each has changed at least one of R, L, C or the capillaries
    // resistance, and the filter reads only the frequency and damping derived from them.
    ArteryDesign();
    ShowDesign();
}

void Command(HWND hwnd, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdPauseBox:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        // The tick is not the only source of repaints: this one shows the click without waiting
        // for the next step.
        InvalidateRect(ChildWindow(1), nullptr, FALSE);
        break;
    case IdVesselBox:
        // Nothing is recomputed: R, L and C keep the last bar's values.
        EnableVesselMode(SendMessageA(VesselBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
        ShowDesign();
        FocusAwayFromButton(PanelFocusLabel);
        break;
    case IdAudioBox:
        // Works on the same Stream whose AudioOn MeasurementStep tests. The sound position
        // advances while the sound is off, so switching on joins the beat at its current place and
        // not where it stopped.
        AudioOutSwitch(Stream, hwnd, SendMessageA(AudioBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
        FocusAwayFromButton(PanelFocusLabel);
        break;
    default:
        break;
    }
}

}  // namespace

LRESULT CALLBACK MdiMeasurementParametersChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The two scroll handlers have the same signature, so swapping them would still compile but
    // send the bars' messages to a handler that ignores their ids.
    return PanelChildProc<Create, Layout, Paint, Command, HeartScroll, VesselScroll>(hwnd, msg, wParam, lParam);
}
