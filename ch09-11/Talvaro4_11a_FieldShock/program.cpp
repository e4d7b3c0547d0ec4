// The external nerve stimulation program: its shell values, drawing tools,
// settings and entry point.
#include "fieldshock.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

FieldShockTools Pens;

const int FieldShockSpeedTable[8] = {1000, 500, 320, 240, 150, 100, 50, 20};

int ProximalDistalPosition, MedialLateralPosition, OrientationPosition, SpacingPosition;
int StimWidthPosition, StimAmplitudePosition, ViewIndex;
int TraceSelection[FibreCount];
int CursorPosition[FibreCount];

// Every value indexes a table or places a bar: each is kept within its bar's range.
static const SettingValue FieldShockSettings[] = {
    {&ProximalDistalPosition, 0, true, 0, 20},
    {&MedialLateralPosition, 0, true, 0, 14},
    {&OrientationPosition, 0, true, 0, 12},
    {&SpacingPosition, 0, true, 0, 16},
    {&StimWidthPosition, 0, true, 0, 8},
    {&StimAmplitudePosition, 0, true, 0, 16},
    {&ViewIndex, 0, true, 0, 3},
    {&SpeedIndex, 0, true, 0, 7},
    {&TraceSelection[FibreRadial], 0, true, 0, 50},
    {&TraceSelection[FibreMedian], 0, true, 0, 50},
    {&TraceSelection[FibreUlnar], 0, true, 0, 50},
    {&CursorPosition[FibreRadial], 0, true, 0, 400},
    {&CursorPosition[FibreMedian], 0, true, 0, 400},
    {&CursorPosition[FibreUlnar], 0, true, 0, 400},
};

static const SettingsFile FieldShockSettingsFile = {
    "Talvaro3_10a_FieldShock.cfg", FieldShockSettings, sizeof FieldShockSettings / sizeof FieldShockSettings[0]};

// The picture and the three responses repaint on every tick, paused or not.
static const ShellChild FieldShockChildren[] = {
    {"Window 1", "1.Electrodes Control", &MdiElectrodesControlChildProc, false},
    {"Window 2", "2.Stimulation Control", &MdiStimulationControlChildProc, false},
    {"Window 3", "3.Experimental Arrangement", &MdiExperimentalArrangementChildProc, true, true},
    {"Window 4", "4.Radial Nerve Response", &MdiRadialNerveResponseChildProc, true, true},
    {"Window 5", "5.Median Nerve Response", &MdiMedianNerveResponseChildProc, true, true},
    {"Window 6", "6.Ulnar Nerve Response", &MdiUlnarNerveResponseChildProc, true, true},
};

static ChildRect ProvisionalRect(int k, int w, int h)
{
    return {k * w / 10, k * h / 10, w / 2, h / 2};
}

// Three by two: the panels and the picture on top, the responses below.
static ChildRect LayoutRect(int k, int w, int h)
{
    const int column = k % 3;
    const int x = column == 0 ? 0 : column == 1 ? w / 3 : (2 * w) / 3;
    return {x, k < 3 ? 0 : h / 2, w / 3, h / 2};
}

static void CreateTools()
{
    static const int heights[4] = {10, 12, 14, 16};
    for (int k = 0; k < 4; ++k)
        Pens.Times[k] = MakeLabelFont("Times New Roman", heights[k]);
    for (int k = 0; k < 4; ++k)
        Pens.Arial[k] = MakeLabelFont("ARIAL", heights[k]);
    Pens.VerticalArial12 = MakeVerticalFont("ARIAL", 12);
    Pens.VerticalArial16 = MakeVerticalFont("ARIAL", 16);
    Pens.White = MakePen(0xFFFFFF, 0);
    Pens.Black = MakePen(0x000000, 0);
    Pens.Green = MakePen(0x008800, 0);
    Pens.Blue = MakePen(0xFF0000, 0);
    Pens.Red = MakePen(0x0000FF, 0);
    Pens.Black2 = MakePen(0x000000, 2);
    Pens.Green2 = MakePen(0x008800, 2);
    Pens.Red2 = MakePen(0x0000FF, 2);
    Pens.Blue2 = MakePen(0xFF0000, 2);
    Pens.DottedGrey = CreatePen(PS_DOT, 1, 0xDDDDDD);
    Pens.LightGrey1 = MakePen(0xDDDDDD, 1);
    Pens.Grey1 = MakePen(0x888888, 1);
    Pens.Grey3 = MakePen(0x888888, 3);
    Pens.LightBlueBrush = CreateSolidBrush(0xFFC8AE);
    Pens.PinkBrush = CreateSolidBrush(0x8080FF);
    Pens.LightGreyBrush = CreateSolidBrush(0xDDDDDD);
    Pens.GreyBrush = CreateSolidBrush(0x888888);
    Pens.WhiteBrush = CreateSolidBrush(0xFFFFFF);
    Pens.BlackBrush = CreateSolidBrush(0x000000);
    Pens.GreenBrush = CreateSolidBrush(0x008800);
}

// Until panel 2 applies the saved view.
static void InitialValues()
{
    WaterfallShiftX = 0.4;
    WaterfallShiftY = 0.6;
    WaterfallGain = 1 - 0.6 * 0.6;
}

// The end of every tick, paused or not: the lateral coordinates follow the
// panels even while the picture does not paint (minimised or covered).
static void TickEnd(bool)
{
    ComputeLateralCoordinates();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeFieldShockProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent,
                "[Chapter 11]: Program 11- External Stimulation of Nerves");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 11- External Stimulation of Nerves");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 107;   // not among the resources: the frame has no icon
    p.commands.about = 132;
    p.commands.exit = 4003;
    p.commands.help = 134;
    p.commands.saveSettings = 141;
    p.commands.tileWindows = 4011;
    p.commands.closeAll = 0;   // closing dismisses the children itself
    p.clientClipChildren = true;
    p.children = FieldShockChildren;
    p.childCount = 6;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = FieldShockSpeedTable;
    p.speedCount = 8;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &FieldShockSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.derivedValues = &ModelStart;
    p.modelStep = &StimulusTick;
    p.tickEnd = &TickEnd;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeFieldShockProgram();
    return ShellWinMain(program, instance, showState);
}
