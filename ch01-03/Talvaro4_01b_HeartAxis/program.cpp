// The frontal ECG vector program: its shell values, settings and entry point.
#include "heartaxis.h"

#include <initializer_list>

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"


// Describes the program to the shell as tables and callbacks, then hands over control. The shell
// is given the settings, the four child windows, their rectangles, the speed table and the model
// functions. FrameMessage adds repainting while playback is paused.
static const SettingValue HeartSettings[] = {
    {&SpeedIndex, 0, true, 0, 6},
    {&LeadIndex, 0, true, 0, LeadCount - 1},
};

// The last value is the number of rows in HeartSettings and has to change with it.
static const SettingsFile HeartSettingsFile = {"Talvaro3_01b_HeartAxis.cfg", HeartSettings, 2};

// The display windows are invalidated by the tick (the shell's list).
static const ShellChild HeartChildren[] = {
    {"Window 1", "1.Measurement Control", &MdiMeasurementControlChildProc, false},
    {"Window 2", "2.Einthoven Triangle Measurement", &MdiEinthovenTriangleChildProc, true},
    {"Window 3", "3.Calculated Lead Control", &MdiCalculatedLeadControlChildProc, false},
    {"Window 4", "4.Calculated Lead", &MdiCalculatedLeadChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    // Windows 2 and 3 share the default rectangle.
    switch (index) {
    case 0: return {0, 0, w / 3, h / 2};
    case 1: return {w / 10, h / 10, w / 3, h / 2};
    default: return {4 * w / 10, 4 * h / 10, w / 3, h / 2};
    }
}

static ChildRect LayoutRect(int index, int w, int h)
{
    // The four rectangles tile the client area. For 800 by 600, the left column is 500 wide and
    // the right one 300, with a top row 100 high and 500 below.
    switch (index) {
    case 0: return {0, 0, 5 * w / 8, h / 6};
    case 1: return {0, h / 6, 5 * w / 8, 5 * h / 6};
    case 2: return {5 * w / 8, 0, 3 * w / 8, h / 6};
    default: return {5 * w / 8, h / 6, 3 * w / 8, 5 * h / 6};
    }
}

// The display windows repaint the frozen state on every tick, also while
// paused; the shell's tick (re-arm, then the pause test) does the rest.
static bool FrameMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
{
    if (msg == WM_TIMER && wParam == SimTimerId && Paused) {
        // These are the positions in HeartChildren of the two display windows, the entries marked
        // true; reordering that table means changing them here.
        for (int i : {1, 3})
            InvalidateChild(i);
    }
    // False on every path, so the timer message still goes on to the shell's own tick.
    return false;
}

// Static storage keeps both texts valid until the program ends.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeHeartProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 1]: Program 1b- ECG vector (frontal)");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 1b- ECG vector (frontal plane)");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 107;
    p.commands.about = 132;
    p.clientClipChildren = true;
    p.children = HeartChildren;
    // Has to match the number of rows in HeartChildren.
    p.childCount = 4;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = HeartSpeedTable;
    p.speedCount = 8;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &HeartSettingsFile;
    p.createTools = &CreateHeartTools;
    p.derivedValues = &FillLeadArrays;
    p.modelStep = &AdvanceLoop;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeHeartProgram();
    return ShellWinMain(program, instance, showState);
}
