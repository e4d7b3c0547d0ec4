// The muscle contraction program: its shell values, settings, drawing tools
// and entry point.
#include "twitchsum.h"

#include "credits.h"
#include "muscle_startup.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// Supplies what the general shell needs to run the muscle experiment: speeds, settings, child
// windows, drawing tools and model callbacks, gathered in one ShellProgram. WinMain builds that
// record once and hands it to ShellWinMain. The record refers to its tables and texts by address,
// so they have static storage and outlive every use.
const int TwitchSpeedTable[9] = {1000, 500, 320, 240, 160, 100, 50, 20, 10};

HFONT Times64Thin, Times96Thin, Arial12, Arial16, PauseFont16;
HPEN BlackPen0, GreenPen0, BluePen1, RedPen0, BlackPen2, BlackPen4, LightGreyPen1, GreyPen1, PinkPen3;
HBRUSH LightGreyBrush, GreyBrush, BlackBrush, PinkBrush, BlueBrush, WhiteBrush;

// The values that index tables, and the positions whose arithmetic must stay
// in range (the chart gain 5 - position), are kept within their controls'
// ranges, widened to include the 0 of a missing file.
static const SettingValue TwitchSettings[] = {
    {&MuscleType, 0, true, 0, 1},
    {&ShowFatigue},
    {&ExperimentMode},
    {&LengthPosition, 0, true, 0, 200},
    {&LoadPosition, 0, true, 0, 40},
    {&FrequencyIndex, 0, true, 0, 14},
    {&SpeedIndex, 0, true, 0, 8},
    {&TimeWindowIndex, 0, true, 0, 4},
    {&GainPosition, 0, true, 0, 4},
};

// The count follows the array, but the file holds bare values, one per line in row order.
// Inserting or moving a row would therefore give the values of an existing file to the wrong
// settings.
static const SettingsFile TwitchSettingsFile = {
    "Talvaro3_11a_TwitchSum.cfg", TwitchSettings, sizeof TwitchSettings / sizeof TwitchSettings[0]};

// MuscleTick invalidates the displays itself, in its own order.
static const ShellChild TwitchChildren[] = {
    {"Window 1", "1.Muscle Type", &MdiMuscleTypeChildProc, false},
    {"Window 2", "2.Experiment Control", &MdiExperimentControlChildProc, false},
    {"Window 3", "3.Length-Tension Properties", &MdiLengthTensionPropertiesChildProc, false},
    {"Window 4", "4.Sarcomere View", &MdiSarcomereViewChildProc, false},
    {"Window 5", "5.Experiment Picture", &MdiExperimentPictureChildProc, false},
    {"Window 6", "6.Muscle Force", &MdiMuscleForceChildProc, false},
};

// Positions are tenths of the client area and sizes are fractions of it: with w 900 and h 600,
// index 3 gives 450, 300, 300, 300. Indices 4 and 5 share the default rectangle.
static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 3, h / 2};
    case 1: return {w / 10, h / 10, w / 3, h / 2};
    case 2: return {4 * w / 10, 4 * h / 10, w / 3, h / 2};
    case 3: return {5 * w / 10, 5 * h / 10, w / 3, h / 2};
    default: return {2 * w / 10, 2 * h / 10, w / 3, h};
    }
}

// A positive height asks CreateFontA for a cell height, which includes the internal leading.
static HFONT ThinTimes(int height)
{
    return CreateFontA(height, 0, 0, 0, FW_THIN, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
}

// Colours are COLORREF values with red in the low byte: 0x0000FF is red, 0xFF0000 is blue and
// 0x8080FF is pink. The paint code selects these shared handles, so they must exist before the
// first paint.
void CreateMuscleTools()
{
    Times64Thin = ThinTimes(64);
    Times96Thin = ThinTimes(96);
    Arial12 = MakeLabelFont("ARIAL", 12);
    Arial16 = MakeLabelFont("ARIAL", 16);
    PauseFont16 = MakeVerticalFont("ARIAL", 16);
    BlackPen0 = MakePen(0x000000, 0);
    GreenPen0 = MakePen(0x00FF00, 0);
    BluePen1 = MakePen(0xFF0000, 1);
    RedPen0 = MakePen(0x0000FF, 0);
    BlackPen2 = MakePen(0x000000, 2);
    BlackPen4 = MakePen(0x000000, 4);
    LightGreyPen1 = MakePen(0xDDDDDD, 1);
    GreyPen1 = MakePen(0x888888, 1);
    PinkPen3 = MakePen(0x8080FF, 3);
    LightGreyBrush = CreateSolidBrush(0xDDDDDD);
    GreyBrush = CreateSolidBrush(0x888888);
    BlackBrush = CreateSolidBrush(0x000000);
    PinkBrush = CreateSolidBrush(0x8080FF);
    BlueBrush = CreateSolidBrush(0xFF0000);
    WhiteBrush = CreateSolidBrush(0xFFFFFF);
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeTwitchProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 12]: Program 12- Muscle Contraction");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 11- Muscle Contraction");

    // The 6 must equal the number of rows in TwitchChildren.
    ShellProgram p = MuscleShellProgram(TwitchChildren, 6, Caption);
    p.aboutText = AboutText;
    p.clientClipChildren = true;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &MuscleGridRect;
    p.speedTable = TwitchSpeedTable;
    // Must match TwitchSpeedTable, whose indices 0 .. 8 are also the range SpeedIndex is clamped
    // to.
    p.speedCount = 9;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &TwitchSettingsFile;
    p.createTools = &CreateMuscleTools;
    p.settingsLoaded = &SetModelConstants;
    p.derivedValues = &MuscleStartValues;
    p.modelStep = &MuscleTick;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // A static local is built when WinMain runs, after the globals of the program are initialised,
    // and it lives until the process ends.
    static ShellProgram program = MakeTwitchProgram();
    return ShellWinMain(program, instance, showState);
}
