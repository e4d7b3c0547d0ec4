// The nerve action potential program: its shell values, settings, closing
// and entry point.
#include "spikegate.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HPEN BluePen, RedPen, OrangePen, GreyPen;
HBRUSH PatchBrush;

// Every value is a scroll position that indexes its bar's table.
static const SettingValue SpikeSettings[] = {
    {&ClampVoltageIndex, 8, true, 0, 30}, {&GainIndex, 10, true, 0, 17},
    {&StimWidthIndex, 4, true, 0, 18},    {&StimAmplitudeIndex, 13, true, 0, 31},
    {&PatchSizeIndex, 3, true, 0, 9},     {&CurveFitIndex, 10, true, 0, 60},
    {&SweepTimeIndex, 1, true, 0, 3},     {&SpeedIndex, 2, true, 0, 6},
};

static const SettingsFile SpikeSettingsFile = {"Talvaro3_08a_SpikeGate.cfg", SpikeSettings,
                                               sizeof SpikeSettings / sizeof SpikeSettings[0]};

// Window 6 is repainted on every tick, paused or not; the diagram and
// windows 3 and 4 only while running.
static const ShellChild SpikeChildren[] = {
    {"Window 1", "1.Voltage Clamp and Stimulation Control", &MdiVoltageClampControlChildProc, false},
    {"Window 2", "2.Patch Clamp Control", &MdiPatchClampControlChildProc, false},
    {"Window x5", "5.Experiment Diagram", &MdiExperimentDiagramChildProc, true},
    {"Window x3", "3.Voltage Clamp Control Signals", &MdiVoltageClampSignalsChildProc, true},
    {"Window x4", "4.Calculated Average Signals", &MdiCalculatedAverageSignalsChildProc, true},
    {"Window 6", "6.Patch Clamp (channel) Signals", &MdiPatchClampSignalsChildProc, false, true},
};

static ChildRect ProvisionalRect(int k, int w, int h)
{
    return {k * w / 10, k * h / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    static const int column[6] = {0, 0, 2, 1, 1, 2};
    static const int row[6] = {0, 1, 0, 0, 1, 1};
    return {column[index] * w / 3, row[index] * h / 2, w / 3, h / 2};
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    BluePen = MakePen(0xFF0000, 0);
    RedPen = MakePen(0x0000FF, 0);
    OrangePen = MakePen(0x0070DD, 0);
    GreyPen = MakePen(0x444444, 1);
    PatchBrush = CreateSolidBrush(0x444444);
}

static void DeriveFromSettings()
{
    SetSweepTime(SweepTimeTable[SweepTimeIndex]);
    StimPulseWidth = StimWidthTable[StimWidthIndex];
    UpdatePulseSteps();
}

static void ModelStep()
{
    ClampTick();
    SpectrumTick();
}

// Closing asks no child: the frame sends itself the close-all id (which has
// no handler here) and has the MDI client destroy it with all its children.
static bool FrameMessage(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result)
{
    switch (msg) {
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        SendMessageA(hwnd, WM_COMMAND, 4013, 0);
        SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        *result = TRUE;
        return true;
    case WM_DESTROY:
        // Again, as the frame always does; the shell then ends the loop.
        SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        return false;
    }
    return false;
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeSpikeProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 9]: Program 9- Nerve Action Potential");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 9- Nerve Action Potential");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 117;   // not among the resources: the frame has no icon
    p.commands.closeAll = 0;
    p.clientClipChildren = true;
    p.children = SpikeChildren;
    p.childCount = 6;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = SpikeSpeedTable;
    p.speedCount = 7;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &SpikeSettingsFile;
    p.createTools = &CreateTools;
    p.settingsLoaded = &DeriveFromSettings;
    p.timerStarted = &SetFrequencyRange;
    p.modelStep = &ModelStep;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeSpikeProgram();
    return ShellWinMain(program, instance, showState);
}
