// The system identification program: its shell values, settings and entry
// point.
#include "blackbox.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// Describes this program to the shared shell and starts it. MakeBlackBoxProgram gathers the
// settings table, the five child windows, the speed table and the callbacks into one record, and
// WinMain passes that record to ShellWinMain, which takes over from there. The fonts and pens
// below are zero at start and are filled by the CreateTools callback.
HFONT ItalicTimes16, VerticalTimes16;
HPEN RedPen0, BluePen0;

// Every value is clamped to its control's range, so that no table or ring
// is read outside and every system stays stable.
static const SettingValue BlackBoxSettings[] = {
    {&UnknownSystem.order, 1, true, 1, 2},
    {&UnknownSystem.cutoffSetting, 1, true, 1, 1000},
    {&UnknownSystem.dampingSetting, 1, true, 1, 150},
    {&UnknownSystem.naturalSetting, 1, true, 1, 1000},
    {&SineSetting, 1, true, 1, 256},
    {&TestKind, 1, true, 0, 2},
    {&WindowExponent, 1, true, 0, 2},
    {&TrialSystem.order, 1, true, 1, 2},
    {&TrialSystem.cutoffSetting, 1, true, 1, 1000},
    {&TrialSystem.dampingSetting, 1, true, 1, 1000},
    {&TrialSystem.naturalSetting, 1, true, 1, 1000},
    {&SpeedIndex, 1, true, 0, 7},
};

static const SettingsFile BlackBoxSettingsFile = {
    "Talvaro3_07a_BlackBox.cfg", BlackBoxSettings, sizeof BlackBoxSettings / sizeof BlackBoxSettings[0]};

// Timer intervals indexed by SpeedIndex, so the default 1 gives 320. The clamp 0..7 in the
// settings table and speedCount = 8 must change together with this length.
static const int BlackBoxSpeedTable[8] = {500, 320, 240, 160, 100, 50, 20, 10};

// The tick invalidates the two plots itself.
static const ShellChild BlackBoxChildren[] = {
    {"Window 1", "1.Define 'Unknown' System", &MdiDefineUnknownSystemChildProc, false},
    {"Window 2", "2.Test Procedure", &MdiTestProcedureChildProc, false},
    {"Window 3", "3.Input-Output Signals", &MdiTestSignalsChildProc, false},
    {"Window 4", "4.Frequency Plots", &MdiFrequencyPlotsChildProc, false},
    {"Window 5", "5.Calculated Parameters", &MdiCalculatedParametersChildProc, false},
};

// A cascade at half the client size, each window a tenth further in: for w = 1000, index 2 starts
// at x = 200 and is 500 wide.
static ChildRect ProvisionalRect(int index, int w, int h)
{
    return {index * w / 10, index * h / 10, w / 2, h / 2};
}

// Three columns by two rows, with index 3 spanning two columns. A 1920 x 1000 client gives it
// {640, 500, 1280, 500}; index 0 takes the default branch.
static ChildRect LayoutRect(int index, int w, int h)
{
    const int h2 = h / 2;
    switch (index) {
    case 1: return {0, h2, w / 3, h2};
    case 2: return {w / 3, 0, w / 3, h2};
    case 3: return {w / 3, h2, 2 * w / 3, h2};
    case 4: return {2 * w / 3, 0, w / 3, h2};
    default: return {0, 0, w / 3, h2};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    ItalicTimes16 = MakeLabelFont("Times New Roman", 16, true);
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
    // A COLORREF holds red in its low byte and blue in its high one.
    RedPen0 = MakePen(0x0000FF, 0);
    BluePen0 = MakePen(0xFF0000, 0);
}

static void InitialValues()
{
    // The scale by which SetDamping turns a bar position into zeta: position 1 gives 0.01 at 150
    // but 0.0015 at 1000. Both values equal the upper limits in BlackBoxSettings.
    UnknownSystem.dampingMax = 150;
    TrialSystem.dampingMax = 1000;
}

// Static buffers, because the program record stores pointers to them beyond the call that fills
// them.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeBlackBoxProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 8]: Program 8- System Identification");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 7- System Identification");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 117;
    p.commands.about = 114;
    p.commands.exit = 133;
    p.commands.help = 134;
    p.commands.saveSettings = 141;
    p.commands.pauseProgram = 142;
    p.commands.tileWindows = 1011;
    p.commands.closeAll = 1013;
    p.clientClipChildren = true;
    p.children = BlackBoxChildren;
    // Must equal the number of entries in BlackBoxChildren.
    p.childCount = 5;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = BlackBoxSpeedTable;
    p.speedCount = 8;
    p.tickOrder = TickOrder::RearmFirst;
    p.countTicks = false;          // the model step counts
    p.tickCountStart = -1;
    p.settings = &BlackBoxSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.modelStep = &BlackBoxModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeBlackBoxProgram();
    return ShellWinMain(program, instance, showState);
}
