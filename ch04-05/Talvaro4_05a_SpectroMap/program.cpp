// The short-time Fourier transform program: its shell values, settings,
// drawing tools and entry point.
#include "spectromap.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT VerticalArial12;
HPEN GreenPen2, RedPen2, DottedLightGreyPen, GreyPen1, GreyPen3;
HBRUSH LightBlueBrush, PinkBrush, LightGreyBrush, PeachBrush;

// The first value is read and never used (every start shows the sine); the
// indices that pick a length, factor, window or exponent are clamped to
// their controls' ranges, so that no table is read outside and M is never 0.
static const SettingValue StftSettings[] = {
    {&SavedSignalSlot},
    {&AveragingIndex, 1, true, 0, 3},
    {&WindowKind, 1, true, 0, 3},
    {&BlockIndex, 1, true, 0, 1},
    {&PaddingIndex, 1, true, 0, 3},
    {&SinePosition, 1},
    {&AlertnessPosition, 1},
    {&ZoomPosition, 1, true, 0, 4},
    {&GainPosition, 1, true, 0, 9},
};

static const SettingsFile StftSettingsFile = {
    "Talvaro3_05a_SpectroMap.cfg", StftSettings, sizeof StftSettings / sizeof StftSettings[0]};

static const ShellChild StftChildren[] = {
    {"Window 0", "0.Control Panel", &MdiStftControlPanelChildProc, false},
    {"Window 1", "1.Time Signal", &MdiStftTimeSignalChildProc, true},
    {"Window 2", "2.Short-Time Fourier Transform", &MdiShortTimeFourierTransformChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    if (index == 2)
        return {w / 5, h / 5, w / 2, h / 2};
    return {0, 0, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {4 * w / 20, 0, 4 * w / 5, h / 2};
    case 2: return {4 * w / 20, h / 2, 4 * w / 5, h / 2};
    default: return {0, 0, 4 * w / 20, h};
    }
}

// This program's set, in the order it is made.
static void CreateTools()
{
    static const int heights[4] = {10, 12, 14, 16};
    for (int k = 0; k < 4; ++k)
        Tools.LabelFonts[FaceTimes][k] = MakeLabelFont("Times New Roman", heights[k]);
    for (int k = 0; k < 4; ++k)
        Tools.LabelFonts[FaceArial][k] = MakeLabelFont("ARIAL", heights[k]);
    VerticalArial12 = MakeVerticalFont("ARIAL", 12);
    Tools.VerticalFonts[VerticalArial16] = MakeVerticalFont("ARIAL", 16);

    Tools.BlackPen = MakePen(0x000000, 0);
    Tools.GreenPen = MakePen(0x00FF00, 0);
    Tools.BlackPen2 = MakePen(0x000000, 2);
    GreenPen2 = MakePen(0x00FF00, 2);
    RedPen2 = MakePen(0x0000FF, 2);
    Tools.BluePen2 = MakePen(0xFF0000, 2);
    DottedLightGreyPen = CreatePen(PS_DOT, 1, 0xDDDDDD);
    Tools.LightGreyPen = MakePen(0xDDDDDD, 1);
    GreyPen1 = MakePen(0x888888, 1);
    GreyPen3 = MakePen(0x888888, 3);

    LightBlueBrush = CreateSolidBrush(0xFFC8AE);
    PinkBrush = CreateSolidBrush(0x8080FF);
    LightGreyBrush = CreateSolidBrush(0xDDDDDD);
    Tools.GreyBrush = CreateSolidBrush(0x888888);
    PeachBrush = CreateSolidBrush(0xAEC8FF);
}

// Every start shows the sine, whatever the file holds; Save writes 4 first.
static void SettingsLoaded()
{
    SignalKind = SignalSine;
    SavedSignalSlot = SignalSine;
}

// The EEG model takes its start values once the timer runs.
static void TimerStarted()
{
    Eeg = EegNoiseModel{};
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeStftProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent,
                "[Chapter 5]: Program 5a- Short-Time Fourier Transform");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 5a- Short-Time Fourier Transform");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 117;
    p.children = StftChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    // A fixed interval, armed once and never again.
    p.fixedInterval = 250;
    p.rearm = false;
    p.presetActiveInterval = true;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &StftSettingsFile;
    p.createTools = &CreateTools;
    p.settingsLoaded = &SettingsLoaded;
    p.timerStarted = &TimerStarted;
    p.modelStep = &StftModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeStftProgram();
    return ShellWinMain(program, instance, showState);
}
