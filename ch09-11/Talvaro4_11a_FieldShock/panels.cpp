// "1.Electrodes Control" (where the electrode pair sits on the limb) and
// "2.Stimulation Control" (the pulse, Stimulate, the waterfall view, the
// display speed and the pause box).
#include "fieldshock.h"

#include "panel.h"
#include "shell.h"
#include "canvas.h"

// Builds the two control panels and turns their scroll bar positions into the values the model and
// the display use. A bar position is an index into a table; each panel's Apply looks it up, stores
// the result in a global and writes the read-out. On creation the rows are built from the current
// settings and applied once, and after that WM_HSCROLL goes through StepRow and then Apply.
// Electrode changes also refresh the coordinates along the limb, while Stimulate only raises a
// flag that StimulusTick consumes.
const int ProximalDistalTable[21] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100,
                                     110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
// The middle position, 7, is 0 mm; positions 0 and 14 are the extremes, -35 and 35 mm.
const int MedialLateralTable[15] = {-35, -30, -25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25, 30, 35};
// 0 and 180 degrees are both along the limb but with the electrodes exchanged: the cosine changes
// sign, so Electrode1X and Electrode2X swap sides of the centre.
const int OrientationTable[13] = {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180};
// Spacing 0 puts both electrodes at one point, so 1/r1 - 1/r2 is zero in FibreTick and a pulse
// drives nothing.
const int SpacingTable[17] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80};
const double StimWidthTable[9] = {0, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7, 1.0};
const double StimAmplitudeTable[17] = {0, 20, 30, 50, 70, 100, 150, 200, 300,
                                       500, 700, 1000, 1500, 2000, 3000, 4000, 5000};
const int ViewTable[4] = {1, 2, 3, 4};

int ProximalDistal, MedialLateral, ElectrodeOrientation, ElectrodeSpacing;
// Radians, because the coordinate functions pass it straight to sin and cos.
double ElectrodeAngle;
double StimPulseWidth, StimPulseAmplitude;
int StimPulseSamples;
// Set by the button and cleared by StimulusTick. Width and amplitude are read at that tick, so a
// bar moved between the press and the tick still changes the pulse.
bool StimulusPending;
double WaterfallShiftX, WaterfallShiftY, WaterfallGain;   // set at start-up, then by the view

HWND StimWidthLabel;

// Activation returns the menu switch's result at once, whereas WM_DESTROY releases the record made
// in WM_CREATE and then still goes on to the default MDI procedure.
LRESULT ChildDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
HWND ElectrodeReadouts[4], StimReadouts[4];

// Ten samples for each 0.01 ms, with the fraction cut off by the cast: 1.0 ms gives 1000, and 0 ms
// gives 0, for which StimulusTick writes no pulse.
int PulseSamplesOf(double widthMs)
{
    return static_cast<int>(widthMs / 0.01 * 10);
}

// The index is not checked and must be 0 to 3, which the bar's maximum keeps. The gain falls as
// the vertical shift grows: index 0 gives 1 - 0.6 * 0.6 = 0.64, index 3 gives 1 - 0.9 * 0.9 =
// 0.19.
void ApplyView(int index)
{
    static const double shiftX[4] = {0.4, 0.3, 0.2, 0.1};
    static const double shiftY[4] = {0.6, 0.7, 0.8, 0.9};
    ViewIndex = index;
    WaterfallShiftX = shiftX[index];
    WaterfallShiftY = shiftY[index];
    WaterfallGain = 1 - WaterfallShiftY * WaterfallShiftY;
}

namespace {

// One bar of a panel with its read-out and label.
struct Row {
    int id;
    const char* text;
    // Highest position, one less than the length of the table it indexes; the lookups have no
    // bounds check of their own, so change both together.
    int maximum;
    // Points at the global setting itself, so a scroll step updates the setting without a copy
    // back.
    int* position;
    HWND bar, readout, label;
    ScrollBarRecord rec;
};

// The setting must already hold its value, since the bar starts from it. The read-out handle is
// kept twice, in the row for Apply and in the caller's array for use outside this panel.
void CreateRow(HWND panel, Row& row, HWND* readout)
{
    row.bar = CreateControl(panel, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, row.id, Instance);
    row.readout = *readout = CreateValueReadout(panel, Instance);
    row.label = CreateLabel(panel, row.text, Instance);
    ScrollBarSetup(row.bar, row.rec, 0, row.maximum, *row.position);
}

// The row whose bar sent a scroll message, after its step; or nullptr.
Row* StepRow(Row* rows, int count, WPARAM wParam, LPARAM lParam)
{
    // Bars are told apart by control id, as all of them send the same WM_HSCROLL to the panel.
    const int id = ScrollBarIdOf(lParam);
    for (int i = 0; i < count; ++i) {
        if (rows[i].id != id)
            continue;
        *rows[i].position = ScrollStep(rows[i].bar, rows[i].rec, *rows[i].position, wParam);
        // Callers subtract the start of the array from this pointer to get the row index for
        // Apply.
        return &rows[i];
    }
    return nullptr;
}

// ------------------------------------------------------------------ 1.Electrodes Control
namespace electrodes {
int W, H;
HWND CentreLabel, SpacingLabel;
Row Rows[4] = {
    {IdProximalDistal, "Proximal-Distal", 20, &ProximalDistalPosition, nullptr, nullptr, nullptr, {}},
    {IdMedialLateral, "Medial-Lateral", 14, &MedialLateralPosition, nullptr, nullptr, nullptr, {}},
    {IdOrientation, "Orientation", 12, &OrientationPosition, nullptr, nullptr, nullptr, {}},
    {IdSpacing, "Spacing", 16, &SpacingPosition, nullptr, nullptr, nullptr, {}},
};

// The value of row i from its position; the read-out in the given format.
void Apply(int i, const char* format)
{
    const int p = *Rows[i].position;
    int value = 0;
    switch (Rows[i].id) {
    case IdProximalDistal: value = ProximalDistal = ProximalDistalTable[p]; break;
    case IdMedialLateral: value = MedialLateral = MedialLateralTable[p]; break;
    case IdOrientation:
        value = ElectrodeOrientation = OrientationTable[p];
        // Degrees to radians: position 6 is 90 degrees, about 1.5708.
        ElectrodeAngle = ElectrodeOrientation * 3.141592653 / 180;
        break;
    default: value = ElectrodeSpacing = SpacingTable[p]; break;
    }
    SetReadout(Rows[i].readout, format, value);
}

void Create(HWND hwnd)
{
    CentreLabel = CreateLabel(hwnd, "POSITION of \nELECTRODE centre", Instance);
    SpacingLabel = CreateLabel(hwnd, "ELECTRODE \nSPACING", Instance);
    static const char* const formats[4] = {"%3d mm", "%3d mm", "%3d deg", "%3d mm"};
    for (int i = 0; i < 4; ++i) {
        CreateRow(hwnd, Rows[i], &ElectrodeReadouts[i]);
        Apply(i, formats[i]);
    }
    ClientSizeOf(hwnd, W, H);
}

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, W, H);
    const int w = W, h = H, r = h / 20;
    PlaceControl(CentreLabel, 2, 2, w / 3, 2 * r);
    PlaceControl(SpacingLabel, 2, 3 * h / 4 + 2, w / 3, 2 * r);
    // The first three rows fall in the upper box and Spacing in the lower one. With h = 640 the
    // bars start at 90, 250, 410 and 570, and Paint divides the boxes at 480.
    const int ys[4] = {h / 64 + h / 8, 3 * h / 8 + h / 64, h / 64 + h / 8 + h / 2, 3 * h / 8 + h / 64 + h / 2};
    for (int i = 0; i < 4; ++i) {
        PlaceControl(Rows[i].label, 2 * w / 5, ys[i] - r, w / 4, r);
        PlaceControl(Rows[i].bar, 2 * w / 5, ys[i], 2 * w / 5, r);
        PlaceControl(Rows[i].readout, 2 * w / 5 + w / 4, ys[i] - r, w / 8, 5 * r / 4);
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // W and H come from the last Layout, so the boxes match the placed controls.
    Rectangle(dc, 1, 1, W - 1, 3 * H / 4 - 1);
    Rectangle(dc, 1, 3 * H / 4 + 1, W - 1, H - 1);
    EndPaint(hwnd, &ps);
}
}  // namespace electrodes

// ------------------------------------------------------------------ 2.Stimulation Control
namespace stimulation {
// Create must run before Layout, which sizes the controls from the text measurements taken there.
int W, H, t, a;
HWND StimulationLabel, DisplayLabel, StimulateButton;
Row Rows[4] = {
    {IdStimWidth, "Stim-PW", 8, &StimWidthPosition, nullptr, nullptr, nullptr, {}},
    {IdStimAmplitude, "Stim-PA", 16, &StimAmplitudePosition, nullptr, nullptr, nullptr, {}},
    {IdViewingAngle, "Viewing Angle", 3, &ViewIndex, nullptr, nullptr, nullptr, {}},
    {IdDisplaySpeed, "Display Speed", 7, &SpeedIndex, nullptr, nullptr, nullptr, {}},
};

void Apply(int i)
{
    const int p = *Rows[i].position;
    switch (Rows[i].id) {
    case IdStimWidth:
        StimPulseWidth = StimWidthTable[p];
        StimPulseSamples = PulseSamplesOf(StimPulseWidth);
        SetReadout(Rows[i].readout, "%3.2fms", StimPulseWidth);
        break;
    case IdStimAmplitude:
        StimPulseAmplitude = StimAmplitudeTable[p];
        SetReadout(Rows[i].readout, "%3.0fuA", StimPulseAmplitude);
        break;
    case IdViewingAngle:
        ApplyView(p);
        SetReadout(Rows[i].readout, "%1d", ViewTable[p]);
        break;
    default:
        // The position is itself the setting SpeedIndex; the read-out counts from 1, so position 6
        // shows 7.
        WantedInterval = FieldShockSpeedTable[p];
        SetReadout(Rows[i].readout, "%d", p + 1);
        break;
    }
}

void Create(HWND hwnd)
{
    MeasureWindowText(hwnd, &a, &t);
    StimulationLabel = CreateLabel(hwnd, "STIMULATION\nCONTROL", Instance);
    DisplayLabel = CreateLabel(hwnd, "DISPLAY\nCONTROL", Instance);
    for (int i = 0; i < 4; ++i)
        CreateRow(hwnd, Rows[i], &StimReadouts[i]);
    // Published so that Command can hand it the focus after Stimulate; it is valid only once the
    // rows exist.
    StimWidthLabel = Rows[0].label;
    StimulateButton = CreateControl(hwnd, "BUTTON", "Stimulate", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE, IdStimulate,
                                    Instance);
    CreatePauseBox(hwnd, Instance, "Pause", IdPause);
    // Sets the pulse, view and tick interval from the settings, so they hold before the first
    // scroll.
    for (int i = 0; i < 4; ++i)
        Apply(i);
    ClientSizeOf(hwnd, W, H);
    MeasureWindowText(hwnd, &a, &t);
}

void Layout(HWND hwnd)
{
    ClientSizeOf(hwnd, W, H);
    const int w = W, h = H, l = 5 * t / 4;
    // The smaller side decides: 800 by 640 takes the larger font, 800 by 500 the smaller.
    // WM_SETFONT does not copy the font, so those in Pens must outlive the labels.
    HFONT font = (w < h ? w : h) >= 600 ? Pens.Arial[3] : Pens.Arial[2];
    for (int i = 2; i < 4; ++i)
        SendMessageA(Rows[i].label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    PlaceControl(StimulationLabel, 2, 3, w / 4, 2 * t);
    PlaceControl(DisplayLabel, 2, h / 2 + 3, w / 4, 2 * t);
    // Two rows to each half: with h = 640 the bars start at 90, 250, 410 and 570, either side of
    // the division at 320.
    const int ys[4] = {h / 64 + h / 8, 3 * h / 8 + h / 64, 5 * h / 8 + h / 64, 7 * h / 8 + h / 64};
    for (int i = 0; i < 4; ++i) {
        PlaceControl(Rows[i].label, w / 3, ys[i] - l, w / 6, t);
        PlaceControl(Rows[i].bar, w / 3, ys[i], w / 3, t);
        PlaceControl(Rows[i].readout, w / 3 + w / 5, ys[i] - l, w / 8, l);
    }
    PlaceControl(StimulateButton, 4 * w / 5, h / 8, w / 6, 2 * t);
    PlaceControl(PauseBox, 7 * w / 8, 13 * h / 16, 2 * a, 2 * t);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ old = SelectObject(dc, Pens.Black2);
    Rectangle(dc, 1, 1, W - 1, H / 2 - 1);
    Rectangle(dc, 1, H / 2 + 1, W - 1, H - 1);
    // The shared pen is deselected before the DC is given back; a pen still selected in a DC
    // cannot be deleted.
    SelectObject(dc, old);
    // Same origin as the pause box in Layout; move the two together.
    PaintPauseLegend(dc, 7 * W / 8, 13 * H / 16, Pens.VerticalArial16);
    EndPaint(hwnd, &ps);
}

void Command(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IdStimulate:
        // One pulse at the next running tick, however often pressed.
        StimulusPending = true;
        FocusAwayFromButton(StimWidthLabel);
        break;
    case IdPause:
        PauseBoxClicked(nullptr);   // the box keeps the focus
        break;
    }
}
}  // namespace stimulation

}  // namespace

LRESULT CALLBACK MdiElectrodesControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        electrodes::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        electrodes::Layout(hwnd);
        // Creation sets only the table values, so this gives the model its first positions along
        // the limb; the lateral ones are not computed here.
        ComputeLongitudinalCoordinates();
        return 0;
    case WM_HSCROLL:
        if (Row* row = StepRow(electrodes::Rows, 4, wParam, lParam))
            electrodes::Apply(static_cast<int>(row - electrodes::Rows), "%3d");
        // Must follow Apply, which has just changed the centre, angle or spacing it reads.
        ComputeLongitudinalCoordinates();
        return 0;
    case WM_PAINT:
        electrodes::Paint(hwnd);
        return 0;
    }
    return ChildDefault(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MdiStimulationControlChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        stimulation::Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        stimulation::Layout(hwnd);
        return 0;
    case WM_HSCROLL:
        // A message from an unknown bar gives nullptr and changes nothing.
        if (Row* row = StepRow(stimulation::Rows, 4, wParam, lParam))
            stimulation::Apply(static_cast<int>(row - stimulation::Rows));
        return 0;
    case WM_COMMAND:
        stimulation::Command(wParam);
        return 0;
    case WM_PAINT:
        stimulation::Paint(hwnd);
        return 0;
    }
    return ChildDefault(hwnd, msg, wParam, lParam);
}
