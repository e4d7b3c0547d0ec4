// The 3-D gait animation: the measured walk replayed as a stick figure,
// seen from a viewpoint the student turns and tilts.
#include "credits.h"
#include "gait_windows.h"
#include "shell.h"
#include "tools.h"

static const SettingsFile StrideSettingsFile = {"Talvaro3_06a_StrideSpin.cfg", GaitSettings, 3};

static const GaitVariant StrideVariant = [] {
    GaitVariant v;
    v.leftLegRamp = Tools.PenRamp[RampGrey];
    v.rightLegRamp = BlueRamp;
    v.legWidth = 2;
    return v;
}();

// The figure is redrawn on every tick, paused or not.
static const ShellChild StrideChildren[] = {
    {"Window 1", "1.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 2", "2.Walking Stick Figure", &MdiWalkingStickFigureChildProc, true, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    return index == 0 ? ChildRect{0, 0, w / 2, h / 2} : ChildRect{w / 10, h / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    return index == 0 ? ChildRect{0, 0, 2 * w / 12, h} : ChildRect{2 * w / 12, 0, 10 * w / 12, h};
}

// The table's ankle points are filled once the timer runs; then the trunk of
// frame 0, so that the first picture, before any tick, has its head.
static void StrideTimerStarted()
{
    FillDerivedMarkers();
    GaitTimerStarted();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeStrideProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 7]: Program 7a- Gait Visualization in 3D");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 6a- Visualization in 3D");

    ShellProgram p = GaitShellProgram();
    p.caption = Caption;
    p.aboutText = AboutText;
    p.children = StrideChildren;
    p.childCount = 2;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.settings = &StrideSettingsFile;
    p.timerStarted = &StrideTimerStarted;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    Gait = &StrideVariant;
    static ShellProgram program = MakeStrideProgram();
    return ShellWinMain(program, instance, showState);
}
