// The infectious disease program: its shell values, settings and entry point.
#include "contagionrun.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT VerticalTimes16;
HPEN RedPen1, RedPen2, GreenPen2, BluePen2;

const int EpidemicSpeedTable[7] = {2000, 1000, 500, 200, 100, 50, 20};

// The duration divides the recovery rate: it is kept within its bar's range.
// The other values are used as they stand; the fifth is only carried along.
static const SettingValue EpidemicSettings[] = {
    {&EpidemicModel},
    {&ContactsPosition},
    {&TransmissionPosition},
    {&DurationPosition, 1, true, 1, 100},
    {&CarriedValue},
};

static const SettingsFile EpidemicSettingsFile = {
    "Talvaro4_Infection.cfg", EpidemicSettings, sizeof EpidemicSettings / sizeof EpidemicSettings[0]};

// The tick invalidates the plot itself, and only while the run goes on.
static const ShellChild EpidemicChildren[] = {
    {"Window 1", "1.Input Signal", &MdiEpidemicModelChildProc, false},
    {"Window 2", "2.Filter", &MdiEpidemicParametersChildProc, false},
    {"Window 6", "6.Input, Output Signals", &MdiEpidemicCurvesChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    default: return {w / 6, 0, 5 * w / 6, h};
    }
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 6, h / 2};
    case 1: return {0, h / 2, w / 6, h / 2};
    default: return {w / 6, 0, 5 * w / 6, h};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
    RedPen1 = MakePen(0x0000AF, 1);
    RedPen2 = MakePen(0x0000AF, 2);
    GreenPen2 = MakePen(0x00AF00, 2);
    BluePen2 = MakePen(0xAF0000, 2);
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeEpidemicProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 16]");
    // The credit lines alone, without a program line.
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 119;   // not among the resources: the frame has no icon
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.children = EpidemicChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = EpidemicSpeedTable;
    p.speedCount = 7;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &EpidemicSettingsFile;
    p.createTools = &CreateTools;
    p.timerStarted = &EpidemicRestart;
    p.modelStep = &EpidemicModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeEpidemicProgram();
    return ShellWinMain(program, instance, showState);
}
