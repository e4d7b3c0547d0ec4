// The feedback control program: its shell values, settings and entry point.
#include "loopgain.h"

#include <initializer_list>
#include <stdio.h>

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// Describes the simulation to the shared shell: one ShellProgram carries the window list, tables
// and callbacks, and ShellWinMain runs on it. Control comes back through those callbacks:
// SettingsLoaded turns the loaded values into a working model, ChildrenCreated brings the windows
// into line with it, LoopModelTick advances the loop, and FrameMessage saves on closing. A child's
// row in LoopChildren is also its index in both rectangle functions and in calls such as
// InvalidateChild, so the order must agree everywhere.
static const int LoopSpeedTable[9] = {500, 320, 240, 160, 100, 50, 20, 10, 5};

// Entries follow the order in which WriteLoopSettings prints them, so a change to one needs the
// same change in the other. The gains load into StoredGains, not into the live positions, because
// the loop starts open.
static const SettingValue LoopSettings[] = {
    {&SystemIndex, 0, true, 0, PlantCount - 1},
    {&Waveform, 0, true, 0, 3},
    {&FrequencyIndex, 0, true, 0, 9},
    {&SweepIndex, 0, true, 0, 5},
    {&StoredGains[0], 10, true, 1, 1000},
    {&StoredGains[1], 0, true, 0, 2000},
    {&StoredGains[2], 0, true, 0, 200},
};

static const SettingsFile LoopSettingsFile = {"Kestrune_LoopGain.cfg", LoopSettings, 7};

static const ShellChild LoopChildren[] = {
    {"Window 0", "0.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 1", "1.Pole-Zero Plots", &MdiPoleZeroPlotsChildProc, false},
    {"Window 2", "2.Control System Experiment", &MdiControlSystemExperimentChildProc, false},
    {"Window 3", "3.Transfer Function Frequency Response (Bode Plots)", &MdiBodePlotsChildProc, false},
    {"Window 4", "4.Input-Output (Oscilloscope)", &MdiOscilloscopeChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    default: return {w / 5, h / 5, w / 2, h / 2};
    }
}

// Widths are eighteenths, 3 + 6 + 9 from left to right: a client 1800 wide gives columns of 300,
// 600 and 900.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, 3 * w / 18, h};
    case 1: return {3 * w / 18, 0, 6 * w / 18, h / 2};
    case 2: return {3 * w / 18, h / 2, 6 * w / 18, h / 2};
    case 3: return {9 * w / 18, 0, 9 * w / 18, h / 2};
    default: return {9 * w / 18, h / 2, 9 * w / 18, h / 2};
    }
}

// After LoadSettings: the loop starts open at every start, at 5 ms.
static void SettingsLoaded()
{
    SpeedIndex = 8;
    FeedbackOn = false;
    ScalePosition = 9;
    // Fixed positions for the open loop; 10 gives Kp 1.0. The gains must be set before
    // SelectPlant, which designs the closed loop from them.
    GainPositions[0] = 10;
    GainPositions[1] = 0;
    GainPositions[2] = 0;
    GainsFromPositions();
    Frequency = FrequencyTable[FrequencyIndex];
    SetSweep(SweepIndex);
    ClearTraces();
    SelectPlant(SystemIndex);
}

static void ChildrenCreated()
{
    ClearTraces();
    ShowGainBars();
    for (int i : {1, 3})
        InvalidateChild(i);
}

// The settings: values 5 to 7 are the current bar positions.
static void WriteLoopSettings(FILE* f, void*)
{
    fprintf(f, "%d\n%d\n%d\n%d\n", SystemIndex, Waveform, FrequencyIndex, SweepIndex);
    fprintf(f, "%d\n%d\n%d\n", GainPositions[0], GainPositions[1], GainPositions[2]);
}

// The close-all command writes the settings first, on every closing.
static bool FrameMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
{
    // The exit command 117 does not match here, so leaving that way writes nothing. Returning
    // false leaves the command to the shell, and the closing goes on.
    if (msg == WM_COMMAND && LOWORD(wParam) == 4013)
        SaveSettingsWith(LoopSettingsFile.name, &WriteLoopSettings, nullptr);
    return false;
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeLoopProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, " [Chapter 3]: Program 3b- Feedback Control");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent,
                  "Program 3b- Feedback Control\n Written in November 2022\n\n A Program To Simulate Feedback Control");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 119;   // not among the resources: the frame has no icon
    p.helpFile = "Kestrune_LoopGain.chm";
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.commands.saveSettings = 0;
    p.children = LoopChildren;
    p.childCount = 5;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = LoopSpeedTable;
    p.speedCount = 9;
    // A new speed takes effect one tick late: after a move from index 8 to 7, one more 5 ms tick
    // runs and re-arms the timer with 10 ms.
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &LoopSettingsFile;
    p.createTools = &CreateLoopTools;
    p.settingsLoaded = &SettingsLoaded;
    p.derivedValues = &ChildrenCreated;
    p.modelStep = &LoopModelTick;
    p.countTicks = false;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeLoopProgram();
    return ShellWinMain(program, instance, showState);
}
