// "1.Subject Physiology" (gamma drive, the six reflex gains, muscle types
// and fibrosis) and "2.Subject/Examiner Volition" (the haptic port and its
// modes, load, cursor, sweep, speed, time resolution, pause, and the CNS
// drives with co-contraction).
#include <stdio.h>

#include <algorithm>

#include "canvas.h"
#include "panel.h"
#include "reflexarc.h"
#include "shell.h"

// These handles are visible outside this unit, unlike the controls in the namespaces below.
// LoadReadout has two writers: ShowLoad puts the slider value there, and ReflexTick overwrites it
// on each tick once the handle is non-null.
HWND LoadReadout, LoadBar, LoadBox, VolitionPanel, TimeResolutionLabel, PortCombo, ModeButtons[3];

namespace {

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND button, bool on) { SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
void SetFont(HWND control, HFONT font) { SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

// SBS_HORZ makes the bar report its movement to the parent as WM_HSCROLL. The range is not set
// here, so each caller follows with ScrollBarSetup.
HWND MakeBar(HWND parent, int id)
{
    return CreateControl(parent, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, id, Instance);
}

// The current entry of a combo box, or -1 when it has none in its list
// (after text was typed into it).
int ComboChoice(HWND combo, int count)
{
    // The count is checked as well as CB_ERR because callers use the result directly as an index
    // into a control's settings or into PortNameList.
    const LRESULT s = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return s == CB_ERR || s < 0 || s >= count ? -1 : static_cast<int>(s);
}

// ------------------------------------------------------------------ 1.Subject Physiology
namespace physiology {
int Cw, Ch;

struct GainBarText {
    int id;
    const char* label;
    const char* format;
};
// One bar with its label and readout. ScrollBarSetup fills rec and ScrollStep gets the same one
// back on later movements, so a record belongs to one bar and must live as long as it.
struct GainBar {
    HWND labelWindow, bar, readout;
    ScrollBarRecord rec;
};
GainBar Bars[8];
// 3001, 3002, then 6001 .. 6006.
const GainBarText BarTexts[8] = {
    {IdGammaBaseBar, "Gamma Base Firing", "%3.1f"},  {IdCoactivationBar, "Alpha-Gamma co-activation", "%4.1f"},
    {6001, "E. Spindle (+)", "%5.3f"},               {6002, "E.GolgiTendOrg(-)", "%5.3f"},
    {6003, "E.Reciprocal (-)", "%5.3f"},             {6004, "F. Spindle (+)", "%5.3f"},
    {6005, "F.GolgiTendOrg(-)", "%5.3f"},            {6006, "F.Reciprocal (-)", "%5.3f"},
};
HWND Sections[3];
HWND Combos[4];   // 4001 .. 4004
const char* const TypeItems[3] = {"Short Muscle Fibres", "Normal MuscleTendon", "Long Muscle Fibres"};
const char* const FibrosisItems[3] = {"No Fibrosis", "Mild Fibrosis", "Severe Fibrosis"};

// Maps a bar index to the setting it moves: 0 and 1 are the two gamma settings, and 2 to 7 become
// GainPosition[0] to [5]. The order must match BarTexts, and Apply uses the same offset of 2 for
// ReflexGain.
int* PositionOf(int bar) { return bar == 0 ? &GammaBasePosition : bar == 1 ? &CoactivationPosition : &GainPosition[bar - 2]; }

// The default case stands for the flexor type, so an id outside the four boxes would also land
// there. Create passes only those four ids, and Command checks the range first.
int* ComboValue(int id)
{
    switch (id) {
    case IdExtFibrosis: return &ExtensorFibrosis;
    case IdExtType: return &ExtensorType;
    case IdFlxFibrosis: return &FlexorFibrosis;
    default: return &FlexorType;
    }
}

// Turns a bar's stored position into the value the model reads, and shows that value instead of
// the position. It needs the readout window to exist, so Create calls it last for each bar.
void Apply(int bar)
{
    const int pos = *PositionOf(bar);
    double value;
    if (bar < 2) {
        // The gamma steps are uneven, so they come from a table: position 1 gives 0.1 and position
        // 7 gives 2.5. The clamp keeps the read inside the eight entries.
        value = GammaTable[std::clamp(pos, 0, 7)];
        (bar == 0 ? GammaBase : GammaCoactivation) = value;
    } else {
        // Positions 0 to 10 become gains of 0 to 0.05. The starting position 1 gives 1 / 10.0 *
        // 0.05 = 0.005, which is why these readouts need three decimals.
        value = pos / 10.0 * 0.05;
        ReflexGain[bar - 2] = value;
    }
    SetReadout(Bars[bar].readout, BarTexts[bar].format, value);
}

// Builds the controls from the stored settings, so a panel that is opened again shows the values
// in force instead of defaults. The character size measured first is what Layout later uses for
// its row heights.
void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &Cw, &Ch);
    const char* const sections[3] = {"CNS\nproperties", "SPINAL\nproperties", "MUSCLE\nproperties"};
    for (int i = 0; i < 3; ++i)
        Sections[i] = CreateLabel(hwnd, sections[i], Instance);
    for (int i = 0; i < 8; ++i) {
        GainBar& b = Bars[i];
        b.labelWindow = CreateLabel(hwnd, BarTexts[i].label, Instance);
        b.bar = MakeBar(hwnd, BarTexts[i].id);
        // The gamma bars stop at 7, the last index of GammaTable; the six gain bars run to 10.
        ScrollBarSetup(b.bar, b.rec, 0, i < 2 ? 7 : 10, *PositionOf(i));
        b.readout = CreateValueReadout(hwnd, Instance);
        Apply(i);
    }
    // The four box ids must be consecutive from IdExtFibrosis, as both this loop and Command
    // convert between id and index by adding or subtracting it. The style has no CBS_SORT, so the
    // list index equals the setting value 0 to 2.
    for (int i = 0; i < 4; ++i) {
        const int id = IdExtFibrosis + i;
        const bool type = id == IdExtType || id == IdFlxType;
        Combos[i] = CreateControl(hwnd, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, id,
                                  Instance);
        SetFont(Combos[i], type ? Arial12 : Arial14);
        for (const char* item : type ? TypeItems : FibrosisItems)
            SendMessageA(Combos[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(Combos[i], CB_SETCURSEL, *ComboValue(id), 0);
    }
}

// Places everything in fractions of the client area, mostly fiftieths of the width, so that the
// controls fall inside the frames Paint draws. Products are formed before the division to keep
// integer rounding small: with h = 500, 16 * h / 50 gives 160.
void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    const int t = Ch;
    PlaceControl(Sections[0], 2, 2, 9 * w / 50, 2 * t);
    PlaceControl(Sections[1], 2, 3 * h / 10 + 1, 9 * w / 50, 2 * t);
    PlaceControl(Sections[2], 2, 4 * h / 5 + 1, 9 * w / 50, 2 * t);
    for (int i = 0; i < 2; ++i) {
        const int y = i == 0 ? t / 4 : 3 * t / 2;
        PlaceControl(Bars[i].labelWindow, w / 2 - w / 4, y, w / 4, t);
        PlaceControl(Bars[i].bar, w / 2, y, w / 4, t);
        PlaceControl(Bars[i].readout, w / 4 + w / 2, y, w / 10, t);
    }
    // Bars 2 to 4 fill the extensor column and 5 to 7 the flexor column, 20 fiftieths further
    // right. Bar 6 has row (6 - 2) % 3 = 1, so its label sits at 24/50 of the height and its bar
    // at 27/50.
    for (int i = 2; i < 8; ++i) {
        const int row = (i - 2) % 3;
        const bool flexor = i >= 5;
        const int yLabel = (16 + 8 * row) * h / 50, yBar = (19 + 8 * row) * h / 50;
        PlaceControl(Bars[i].labelWindow, (flexor ? 32 : 12) * w / 50, yLabel, 8 * w / 50, t);
        PlaceControl(Bars[i].readout, (flexor ? 44 : 24) * w / 50, yLabel, 4 * w / 50, t);
        PlaceControl(Bars[i].bar, (flexor ? 33 : 13) * w / 50, yBar, 14 * w / 50, t);
    }
    const HFONT font = std::min(w, h) < 901 ? Arial12 : Arial14;
    for (GainBar& b : Bars) {
        SetFont(b.labelWindow, font);
        SetFont(b.readout, font);
    }
    // 4001 .. 4004: extensor fibrosis, extensor type, flexor fibrosis, flexor type.
    for (int i = 0; i < 4; ++i) {
        const int x = (i < 2 ? 12 : 32) * w / 50;
        const int y = (i % 2 == 1 ? 41 : 45) * h / 50 - 2;
        PlaceControl(Combos[i], x, y, w / 3, t);
    }
}

// Rectangle fills its interior as well as drawing the edge, so the outer frames must come before
// the ones nested in them. The column edges at 10, 30 and 50 fiftieths of the width match the
// columns in Layout.
void Paint(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, PenBlackWide);
    Rectangle(dc, 1, 1, w - 1, h / 5 - 1);
    Rectangle(dc, 1, h / 5 + 1, w - 1, 4 * h / 5 - 1);
    Rectangle(dc, 10 * w / 50, 3 * h / 10 + 2, 30 * w / 50 - 2, 4 * h / 5 - 2);
    Rectangle(dc, 30 * w / 50 + 1, 3 * h / 10 + 2, w - 1, 4 * h / 5 - 2);
    Rectangle(dc, 1, 4 * h / 5 + 1, w - 1, h - 1);
    Rectangle(dc, 10 * w / 50, 4 * h / 5 + 2, 30 * w / 50 - 2, h - 2);
    Rectangle(dc, 30 * w / 50 + 1, 4 * h / 5 + 2, w - 1, h - 2);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, &ps);
}

// Finds the bar by its control id, which works here because the eight ids in BarTexts differ. An
// id not in the table changes nothing.
void Scroll(WPARAM wParam, LPARAM lParam)
{
    const int id = ScrollBarIdOf(lParam);
    for (int i = 0; i < 8; ++i)
        if (BarTexts[i].id == id) {
            *PositionOf(i) = ScrollStep(Bars[i].bar, Bars[i].rec, *PositionOf(i), wParam);
            Apply(i);
        }
}

// Any notification of a box takes its entry; a box without one (typed
// text) changes nothing.
void Command(HWND, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    // This range check protects the index into Combos below and keeps unrelated ids from reaching
    // ComboValue's default case.
    if (id < IdExtFibrosis || id > IdFlxType)
        return;
    const int s = ComboChoice(Combos[id - IdExtFibrosis], 3);
    if (s >= 0)
        *ComboValue(id) = s;
}
}  // namespace physiology

// ------------------------------------------------------------------ 2.Subject/Examiner Volition
namespace volition {
int Cw, Ch;
HWND Examiner, Subject, PortLabel, CursorLabel, CursorBar, CursorReadout, SweepLabel, SweepBar, SweepReadout,
    SpeedLabel, SpeedBar, SpeedReadout, LowRadio, HighRadio, CoContractBox, DriveELabel, DriveEBar, DriveEReadout,
    DriveFLabel, DriveFBar, DriveFReadout;
ScrollBarRecord LoadRec, CursorRec, SweepRec, SpeedRec, DriveERec, DriveFRec;

// SS_NOTIFY lets the label report clicks to its parent, which a static control does not do by
// default. The id of -1 matches none of the cases in Command, so a click there ends in the default
// case.
HWND Notifying(HWND parent, const char* text)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_NOTIFY, -1, Instance);
}

HWND Button(HWND parent, const char* text, DWORD style, int id)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, id, Instance);
}

// Centres the bar's 0 to 250 on zero: position 0 gives -1, 125 gives 0 and 250 gives 1. ReflexTick
// takes LoadSlider as the force while no port is open; in haptic mode 2 HapticExchange turns it
// into the joint angle instead.
void ShowLoad()
{
    LoadSlider = (LoadPosition - 125) / 125.0;
    SetReadout(LoadReadout, "%5.3f", LoadSlider);
}

// Converts both drives, not just the one moved, because co-contraction can change the two
// together. Positions 0 to 100 become 0 to 1.
void ShowDrives()
{
    DriveExtensor = DriveExtensorPosition / 100.0;
    DriveFlexor = DriveFlexorPosition / 100.0;
    SetReadout(DriveEReadout, "%d", DriveExtensorPosition);
    SetReadout(DriveFReadout, "%d", DriveFlexorPosition);
}

// The stored index counts from 0 and the readout from 1, so the user sees 1 to 6.
void ShowSpeed()
{
    WantedInterval = ReflexSpeedTable[std::clamp(SpeedIndex, 0, 5)];
    SetReadout(SpeedReadout, "%d", SpeedIndex + 1);
}

// Chooses the sweep length from the table and puts the cursor back to sample 0, since its old
// sample could lie beyond the end of a shorter sweep. It writes both the sweep and the cursor
// readout, so both must exist before the first call.
void ShowSweep()
{
    SweepSamples = SweepTable[std::clamp(SweepIndex, 0, 3)];
    SetReadout(SweepReadout, "%d", SweepIndex + 1);
    CursorSample = 0;
    SetReadout(CursorReadout, "%d", CursorSample);
}

// Sets how many ticks make up a sweep. With 2048 samples, High divides by 64 and gives 32 samples
// per tick, and Low divides by 16 and gives 128; ReflexTick counts a sample as 1/256 s, so its
// time steps are 0.125 s and 0.5 s.
void ChooseResolution(int setting)
{
    ResolutionSetting = setting;
    ResolutionDivisor = setting == 1 ? 64 : 16;
    SamplesPerTick = SweepSamples / ResolutionDivisor;
}

void EnableModes(bool on)
{
    for (HWND b : ModeButtons)
        EnableWindow(b, on);
}

// Builds the controls from the stored settings, then applies them. Each Show function runs only
// after the readouts it writes have been created, and ChooseResolution comes after ShowSweep
// because it divides SweepSamples.
void Create(HWND hwnd)
{
    VolitionPanel = hwnd;
    MeasureWindowText(hwnd, &Cw, &Ch);
    Examiner = CreateLabel(hwnd, "EXAMINER", Instance);
    Subject = CreateLabel(hwnd, "SUBJECT", Instance);
    PortLabel = Notifying(hwnd, "Port");
    PortCombo = CreateControl(hwnd, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, IdPortCombo, Instance);
    // WS_GROUP starts a radio group that lasts until the next control with that style. Without it
    // on LoadBox and the Low button, a click on a resolution button could clear the haptic mode,
    // or the reverse.
    ModeButtons[0] = Button(hwnd, "Haptics Run", BS_AUTORADIOBUTTON | WS_GROUP, IdHapticsRun);
    ModeButtons[1] = Button(hwnd, "Test Load Cell", BS_AUTORADIOBUTTON, IdTestLoadCell);
    ModeButtons[2] = Button(hwnd, "Test ServoMotor", BS_AUTORADIOBUTTON, IdTestServo);
    LoadBox = Button(hwnd, "Load", BS_AUTOCHECKBOX | WS_GROUP, IdLoadBox);
    LoadBar = MakeBar(hwnd, IdLoadBar);
    ScrollBarSetup(LoadBar, LoadRec, 0, 250, LoadPosition);
    LoadReadout = CreateValueReadout(hwnd, Instance);
    ShowLoad();

    CursorLabel = CreateLabel(hwnd, "Cursor Time", Instance);
    CursorBar = MakeBar(hwnd, IdCursorBar);
    // The cursor bar keeps the range 0 to 2047 whatever the sweep; Scroll scales its position to
    // the sweep length.
    ScrollBarSetup(CursorBar, CursorRec, 0, 2047, 0);
    CursorReadout = CreateValueReadout(hwnd, Instance);
    SweepLabel = CreateLabel(hwnd, "Sweep Time", Instance);
    SweepBar = MakeBar(hwnd, IdSweepBar);
    ScrollBarSetup(SweepBar, SweepRec, 0, 3, SweepIndex);
    SweepReadout = CreateValueReadout(hwnd, Instance);
    ShowSweep();
    SpeedLabel = CreateLabel(hwnd, "Display Speed", Instance);
    SpeedBar = MakeBar(hwnd, IdSpeedBar);
    ScrollBarSetup(SpeedBar, SpeedRec, 0, 5, SpeedIndex);
    SpeedReadout = CreateValueReadout(hwnd, Instance);
    ShowSpeed();

    TimeResolutionLabel = Notifying(hwnd, "Time Resolution");
    LowRadio = Button(hwnd, "Low", BS_AUTORADIOBUTTON | WS_GROUP, IdLow);
    HighRadio = Button(hwnd, "High", BS_AUTORADIOBUTTON, IdHigh);
    CoContractBox = Button(hwnd, "", BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_GROUP, IdCoContraction);

    DriveELabel = CreateLabel(hwnd, "CNS->Extensor", Instance);
    DriveEBar = MakeBar(hwnd, IdDriveExtensorBar);
    ScrollBarSetup(DriveEBar, DriveERec, 0, 100, DriveExtensorPosition);
    DriveEReadout = CreateValueReadout(hwnd, Instance);
    DriveFLabel = Notifying(hwnd, "CNS->Flexor");
    DriveFBar = MakeBar(hwnd, IdDriveFlexorBar);
    ScrollBarSetup(DriveFBar, DriveFRec, 0, 100, DriveFlexorPosition);
    DriveFReadout = CreateValueReadout(hwnd, Instance);
    ShowDrives();
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox);

    LoadApplied = LoadAppliedSetting == 1;
    CoContraction = CoContractionSetting == 1;
    Check(LoadBox, LoadApplied);
    Check(CoContractBox, CoContraction);
    Check(ResolutionSetting == 1 ? HighRadio : LowRadio, true);
    ChooseResolution(ResolutionSetting == 1 ? 1 : 0);

    // The box is filled in the order of PortNameList, so its list index is also the index into
    // that array, with entry 0 being "None". Selecting entry 0 by message sends no notification,
    // so no port is opened here.
    ProbePorts();
    for (int i = 0; i < PortCount; ++i)
        SendMessageA(PortCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PortNameList[i]));
    SendMessageA(PortCombo, CB_SETCURSEL, 0, 0);
    Check(ModeButtons[0], true);
    EnableModes(false);
}

void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    const int t = Ch, c = Cw;
    PlaceControl(Examiner, w / 64, h / 32, 12 * c, t);
    PlaceControl(Subject, w / 64, 2 * h / 3 + 2, 12 * c, t);
    PlaceControl(PortLabel, w / 48, h / 8, w / 8, t);
    PlaceControl(PortCombo, w / 48, t + h / 8, w / 6, 5 * t);
    // The mode buttons lie h/24 apart: with h = 480 they start 40, 60 and 80 pixels down, plus one
    // text line.
    const int modeY[3] = {t + h / 12, t + 6 * h / 48, t + h / 6};
    for (int i = 0; i < 3; ++i)
        PlaceControl(ModeButtons[i], w / 6 + w / 48, modeY[i], w / 5, t);
    PlaceControl(LoadBox, 24 * w / 48, h / 12, 6 * w / 48, t);
    PlaceControl(LoadBar, 24 * w / 48, 5 * t / 4 + h / 12, 12 * w / 48, t);
    PlaceControl(LoadReadout, 30 * w / 48, h / 12, 6 * w / 48, 5 * t / 4);
    PlaceControl(CursorLabel, w / 48, h / 3, w / 6, t);
    PlaceControl(CursorBar, w / 48, t + h / 3, 12 * w / 48, t);
    PlaceControl(CursorReadout, w / 6 + w / 48, h / 3, w / 12, 5 * t / 4);
    PlaceControl(SweepLabel, w / 2, 12 * h / 48, w / 8, t);
    PlaceControl(SweepBar, w / 2, t + 12 * h / 48, w / 4, t);
    PlaceControl(SweepReadout, w / 6 + w / 2, 12 * h / 48, w / 16, 5 * t / 4);
    PlaceControl(SpeedLabel, w / 2, 24 * h / 48, w / 5, t);
    PlaceControl(SpeedBar, w / 2, t + 24 * h / 48, w / 4, t);
    PlaceControl(SpeedReadout, w / 6 + w / 2, 24 * h / 48, w / 16, 5 * t / 4);
    PlaceControl(TimeResolutionLabel, w / 48, 27 * h / 48, w / 4, 5 * t / 4);
    PlaceControl(LowRadio, w / 4, 26 * h / 48, w / 8, 5 * t / 4);
    PlaceControl(HighRadio, w / 4, 28 * h / 48, w / 8, 5 * t / 4);
    PlaceControl(CoContractBox, 15 * w / 32, 37 * h / 48, w / 32, t);
    PlaceControl(DriveELabel, w / 16, 40 * h / 48, 18 * w / 100, t);
    PlaceControl(DriveEReadout, 27 * w / 100, 40 * h / 48, 11 * w / 100, t);
    PlaceControl(DriveEBar, w / 16, 40 * h / 48 + 5 * t / 4, 13 * w / 40, t);
    // The flexor drive controls repeat the extensor ones, shifted right by half the width.
    PlaceControl(DriveFLabel, w / 16 + w / 2, 40 * h / 48, 18 * w / 100, t);
    PlaceControl(DriveFReadout, 27 * w / 100 + w / 2, 40 * h / 48, 11 * w / 100, t);
    PlaceControl(DriveFBar, w / 16 + w / 2, 40 * h / 48 + 5 * t / 4, 13 * w / 40, t);
    // Paint draws the pause legend from this same corner, 11/12 across and 6/16 down, so the two
    // must be changed together.
    PlaceControl(PauseBox, 11 * w / 12, 6 * h / 16, 2 * c, 2 * t);

    const HFONT font = w < 901 ? Arial12 : Arial14;
    const HWND styled[] = {PortLabel,    PortCombo,   ModeButtons[0], ModeButtons[1], ModeButtons[2], LoadBox,
                           LoadReadout,  CursorLabel, CursorReadout,  SweepLabel,     SweepReadout,   SpeedLabel,
                           SpeedReadout, TimeResolutionLabel,         LowRadio,       HighRadio,      DriveELabel,
                           DriveEReadout, DriveFLabel, DriveFReadout, PauseBox};
    for (HWND control : styled)
        SetFont(control, font);
}

// The texts are drawn after the frames because Rectangle fills its interior and would cover them.
// "Co-contract" is painted here, one text line above its check box, as the box itself has an empty
// caption.
void Paint(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, PenBlackWide);
    Rectangle(dc, 1, 1, w - 1, 2 * h / 3 - 1);
    Rectangle(dc, 1, 2 * h / 3 + 1, w - 1, h - 1);
    SelectObject(dc, oldPen);
    HGDIOBJ oldFont = SelectObject(dc, Arial12);
    SetBkMode(dc, TRANSPARENT);
    PlotText(dc, 15 * w / 32 - 3 * Cw, 37 * h / 48 - Ch, "Co-contract");
    SelectObject(dc, oldFont);
    PaintPauseLegend(dc, 11 * w / 12, 6 * h / 16, Vertical16);
    EndPaint(hwnd, &ps);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    // The bar is known by its window: the CNS->Extensor bar shares its id
    // with the port box.
    const HWND bar = ScrollBarOf(lParam);
    if (bar == LoadBar) {
        LoadPosition = ScrollStep(bar, LoadRec, LoadPosition, wParam);
        ShowLoad();
    } else if (bar == DriveFBar || bar == DriveEBar) {
        const bool flexor = bar == DriveFBar;
        int& moved = flexor ? DriveFlexorPosition : DriveExtensorPosition;
        moved = ScrollStep(bar, flexor ? DriveFRec : DriveERec, moved, wParam);
        // The other drive takes the same position, and its bar has to be moved by hand because
        // ScrollStep was given only the bar the user touched. Ticking the box alone does not
        // equalise the drives; they meet at the next movement of either bar.
        if (CoContraction) {
            (flexor ? DriveExtensorPosition : DriveFlexorPosition) = moved;
            SetScrollPos(flexor ? DriveEBar : DriveFBar, SB_CTL, moved, TRUE);
        }
        ShowDrives();
    } else if (bar == SpeedBar) {
        SpeedIndex = ScrollStep(bar, SpeedRec, SpeedIndex, wParam);
        ShowSpeed();
    } else if (bar == SweepBar) {
        SweepIndex = ScrollStep(bar, SweepRec, SweepIndex, wParam);
        ShowSweep();
        // ShowSweep has put the cursor sample back to 0, so the bar has to follow it.
        SetScrollPos(CursorBar, SB_CTL, 0, TRUE);
        // The two displays re-space their strips for the new sweep.
        SendMessageA(ChildWindow(3), WM_SIZE, SIZE_RESTORED, 0);
        SendMessageA(ChildWindow(5), WM_SIZE, SIZE_RESTORED, 0);
    } else if (bar == CursorBar) {
        const int pos = ScrollStep(bar, CursorRec, GetScrollPos(bar, SB_CTL), wParam);
        // Scales the fixed bar range to the sweep: position 1024 with 256 samples gives sample
        // 128, shown as 0.500s. The last position, 2047, gives 255, so the cursor stays inside the
        // sweep.
        CursorSample = SweepSamples * pos / 2048;
        SetReadout(CursorReadout, "%5.3fs", CursorSample * 0.00390625);
        InvalidateRect(ChildWindow(3), nullptr, FALSE);
        InvalidateRect(ChildWindow(5), nullptr, FALSE);
    } else {
        return;
    }
    InvalidateRect(ChildWindow(2), nullptr, FALSE);
}

// The outcome of SelectPort, which Command uses to decide whether to stop at once and whether to
// move the focus.
enum class Selection { Ignored, NoneChosen, Opened, Failed };

// Switches from the current port to the entry chosen in the box. Typed text without a list entry
// returns before anything is touched; otherwise the mode goes back to "Haptics Run" and the old
// port is closed before the choice is acted on.
Selection SelectPort(HWND panel)
{
    const int s = ComboChoice(PortCombo, PortCount);
    if (s < 0)
        return Selection::Ignored;
    HapticMode = 0;
    // BM_SETCHECK neither notifies the parent nor clears the other buttons of the group, so
    // HapticMode and all three marks are set explicitly.
    Check(ModeButtons[2], false);
    Check(ModeButtons[1], false);
    Check(ModeButtons[0], true);
    // The old handle has to go before the new open: OpenHapticPort asks for exclusive access, so
    // choosing the same port again would fail while it was still held.
    CloseHapticPort();
    if (s == 0) {
        HapticPortOpen = false;
        // Without a device the load bar is the source of the force again, and the modes have no
        // effect, so their buttons are greyed.
        EnableWindow(LoadBar, TRUE);
        EnableModes(false);
        return Selection::NoneChosen;
    }
    HANDLE h = OpenHapticPort(PortNameList[s]);
    if (h == INVALID_HANDLE_VALUE) {
        char caption[64];
        snprintf(caption, sizeof caption, "COMport Failed:%s", PortNameList[s]);
        SetWindowTextA(panel, caption);
        return Selection::Failed;
    }
    HapticPort = h;
    HapticPortOpen = true;
    // The slider no longer supplies the force, so its value is blanked until the next tick writes
    // the device's force there.
    SetWindowTextA(LoadReadout, "--");
    EnableWindow(LoadBar, FALSE);
    ConfigureHapticPort(h);
    EnableModes(true);
    return Selection::Opened;
}

// Handles clicks and box notifications by id alone, without looking at the notification code. The
// check boxes and radio buttons are of the automatic kind and have already changed state when
// their click arrives, so IsChecked reads the new state.
void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    bool moveFocus = true;
    switch (id) {
    case IdPortCombo: {
        const Selection s = SelectPort(hwnd);
        // After a port is opened or "None" is chosen the focus stays where it is; after a failed
        // open it moves to the label, as for the other commands.
        moveFocus = s != Selection::Opened && s != Selection::NoneChosen;
        if (s == Selection::Ignored)
            return;
        break;
    }
    case IdPauseBox: Paused = IsChecked(PauseBox); break;
    case IdCoContraction:
        CoContraction = IsChecked(CoContractBox);
        CoContractionSetting = CoContraction ? 1 : 0;
        break;
    case IdLoadBox:
        LoadApplied = IsChecked(LoadBox);
        LoadAppliedSetting = LoadApplied ? 1 : 0;
        break;
    case IdLow: ChooseResolution(0); break;
    case IdHigh: ChooseResolution(1); break;
    case IdHapticsRun:
    case IdTestLoadCell:
    case IdTestServo:
        // The three mode ids must be consecutive and in this order: the difference gives 0 for the
        // normal run, 1 for the fixed 90 degree angle and 2 for the angle set by the bar, as
        // HapticExchange expects. Only mode 2 reads the bar, so only then is it enabled.
        HapticMode = id - IdHapticsRun;
        EnableWindow(LoadBar, HapticMode == 2);
        break;
    default: break;
    }
    // Set after each command that gets this far, since choosing a port also resets the mode and
    // the caption must then return to "Load".
    SetWindowTextA(LoadBox, HapticMode == 2 ? "Elbow" : "Load");
    if (moveFocus)
        SetFocus(TimeResolutionLabel);
}

// Clearing the flag along with the handle makes ReflexTick go back to LoadSlider instead of
// exchanging bytes with a closed port.
void Destroy(HWND)
{
    CloseHapticPort();
    HapticPortOpen = false;
}
}  // namespace volition

}  // namespace

// Runs the same path as a notification from the port box, including the caption and focus changes,
// on whatever entry the box currently shows.
void PortSelection(HWND panel) { volition::Command(panel, MAKEWPARAM(IdPortCombo, 0)); }

// The using directive makes the handler names below resolve to the physiology set; the volition
// window procedure passes its own functions of the same names to the same template.
LRESULT CALLBACK MdiNeuralPropertiesChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace physiology;
    return PanelChildProc<Create, Layout, Paint, Command, Scroll>(hwnd, msg, wParam, lParam);
}

// Unlike the physiology panel, this one also passes a Destroy handler, because it owns the serial
// port and must release it with the window.
LRESULT CALLBACK MdiSubjectExaminerVolitionChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace volition;
    return PanelChildProc<Create, Layout, Paint, Command, Scroll, nullptr, Destroy>(hwnd, msg, wParam, lParam);
}
