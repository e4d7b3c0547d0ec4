// The linear filters program: its shell values, settings and entry point.
#include "lineartune.h"

#include "credits.h"
#include "iochart.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT ItalicTimes16, VerticalTimes16, VerticalItalicTimes16;
HPEN RedPen1;
// CreateTools fills this ramp and the handles above, so none of them can be drawn with before it
// has run.
HPEN BlueRamp[24];

// Order, type and bar positions are clamped to their controls' ranges
// (widened to the missing-file defaults), so that every design is stable.
static const SettingValue FilterSettings[] = {
    {&FilterOrder, 1, true, 1, 2},
    {&FilterType, 0, true, 0, 3},
    {&SignalKind},
    {&NoiseKind},
    {&CutoffPosition, 0, true, 0, 100},
    {&DampingPosition, 0, true, 0, 150},
    {&NaturalPosition, 0, true, 0, 250},
    {&SinePosition},
};

// The row order is the line order of the file: inserting or moving a row changes what existing
// files mean. The count follows from the array, so a new row needs no change here.
static const SettingsFile FilterSettingsFile = {
    "Talvaro3_SlopeCraft.cfg", FilterSettings, sizeof FilterSettings / sizeof FilterSettings[0]};

// The tick invalidates the plots itself, in its own order.
static const ShellChild FilterChildren[] = {
    {"Window 1", "1.Input Signal", &MdiInputSignalChildProc, false},
    {"Window 2", "2.Filter", &MdiFilterChildProc, false},
    {"Window 3", "3.Impulse Response", &MdiImpulseResponseChildProc, false},
    {"Window 4", "4.Pole-Zero plots", &MdiPoleZeroPlotsChildProc, false},
    {"Window 5", "5.Frequency Response", &MdiFrequencyResponseChildProc, false},
    {"Window 6", "6.Input, Output Signals", &MdiInputOutputSignalsChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    default: return {w / 5, h / 5, w / 2, h / 2};
    }
}

// Three columns, two rows. The start of the third column multiplies before it divides: for w =
// 1000 it is 500, where 3 * (w / 6) would give 498 and overlap the second column, which ends at
// 166 + 333 = 499.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {0, h / 2, w / 6, h / 2};
    case 2: return {w / 6, 0, w / 3, h / 2};
    case 3: return {w / 6, h / 2, w / 3, h / 2};
    case 4: return {3 * w / 6, 0, w / 2, h / 2};
    case 5: return {3 * w / 6, h / 2, w / 2, h / 2};
    default: return {0, 0, w / 6, h / 2};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    ItalicTimes16 = MakeLabelFont("Times New Roman", 16, true);
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
    VerticalItalicTimes16 = MakeVerticalFont("Times New Roman", 16, true);
    RedPen1 = MakePen(0x0000FF, 1);
    MakePenRamp(BlueRamp, 0xFF0000);
    // Comes last because it hands over VerticalTimes16 and RedPen1, which are created just above.
    BindInputOutputSignals({InputRing, OutputRing, VerticalTimes16, RedPen1});
}

static void InitialValues()
{
    // A tick counts after its model step, so the first step sees -1 and the count is 0 once it has
    // finished.
    TickCount = -1;
}

// The interval is fixed: the first tick finds it already armed.
static void TimerStarted()
{
    ActiveInterval = WantedInterval;
}

// Static storage keeps both addresses valid after MakeFilterProgram has returned.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeFilterProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 3]");
    // The credit lines alone, without a program line.
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 119;
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.children = FilterChildren;
    // Must equal the number of rows in FilterChildren, and LayoutRect needs a place for each index
    // below it.
    p.childCount = 6;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 100;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &FilterSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.timerStarted = &TimerStarted;
    p.modelStep = &FilterModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // Built once, on entry, and alive until the process ends, so the shell can refer to it for the
    // whole run.
    static ShellProgram program = MakeFilterProgram();
    return ShellWinMain(program, instance, showState);
}
