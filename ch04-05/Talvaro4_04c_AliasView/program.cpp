// The sampling and aliasing program: its shell values, settings and entry
// point. It has no menus, so only the closing pass reaches a frame command.
#include "aliasview.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT VerticalArial10, VerticalArial12, VerticalArial14, VerticalTimes16;
HPEN BluePen, WhitePen2, MintPen, RedPen2;
HBRUSH BlackBrush, WhiteBrush, MintBrush;

// Every value is clamped to its control's range (the missing-file defaults
// of the two filter bars, 0, stay legal): the rate indexes the rate table
// and sizes the sampling, gain and zoom index their tables.
static const SettingValue AliasSettings[] = {
    {&SignalKind, 2, true, 0, 2},
    {&NoiseOn, 0, true, 0, 1},
    {&ReconstructionMode, 0, true, 0, 2},
    {&SineFrequencyPosition, 0, true, 0, 120},
    {&SineAmplitudePosition, 0, true, 0, 100},
    {&NoiseFrequencyPosition, 0, true, 0, 120},
    {&NoiseAmplitudePosition, 0, true, 0, 100},
    {&RateIndex, 0, true, 0, 4},
    {&DampingPosition, 0, true, 1, 100},
    {&NaturalPosition, 0, true, 1, 1000},
    {&GainPosition, 0, true, 0, 10},
    {&ZoomPosition, 0, true, 0, 3},
};

static const SettingsFile AliasSettingsFile = {
    "Talvaro4_04a_AliasView.cfg", AliasSettings, sizeof AliasSettings / sizeof AliasSettings[0]};

static const ShellChild AliasChildren[] = {
    {"Window 1", "1.Control Panel", &MdiAliasingControlPanelChildProc, false},
    {"Window 2", "2.Time Signals", &MdiAliasingTimeSignalsChildProc, true},
    {"Window 3", "3.Frequency Spectra", &MdiAliasingSpectraChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    return {index * w / 10, index * h / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 6, h};
    case 1: return {w / 6, 0, 3 * w / 6, h};
    default: return {4 * w / 6, 0, 2 * w / 6, h};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    VerticalArial10 = MakeVerticalFont("ARIAL", 10);
    VerticalArial12 = MakeVerticalFont("ARIAL", 12);
    VerticalArial14 = MakeVerticalFont("ARIAL", 14);
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
    BluePen = MakePen(0xFF0000, 0);
    WhitePen2 = MakePen(0xFFFFFF, 2);
    MintPen = MakePen(0xC8FFAE, 0);
    RedPen2 = MakePen(0x0000FF, 2);
    BlackBrush = CreateSolidBrush(0x000000);
    WhiteBrush = CreateSolidBrush(0xFFFFFF);
    MintBrush = CreateSolidBrush(0xC8FFAE);
}

// After the timer, the analysis window once more, for the signal the panel
// has chosen.
static void TimerStarted()
{
    SetAnalysisWindow();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeAliasProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 4]: Program 4c- Sampling & Aliasing");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 4c- Sampling & Aliasing");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.registerFailText = "This program requires Windows 8/10/11!";
    p.frameIcon = 0;
    p.helpFile = nullptr;
    p.menus = false;
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.commands.saveSettings = 141;
    p.commands.tileWindows = 4011;
    p.commands.closeAll = 4013;
    p.children = AliasChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 100;
    p.rearm = false;
    p.presetActiveInterval = true;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &AliasSettingsFile;
    p.createTools = &CreateTools;
    p.timerStarted = &TimerStarted;
    p.modelStep = &AliasModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeAliasProgram();
    return ShellWinMain(program, instance, showState);
}
