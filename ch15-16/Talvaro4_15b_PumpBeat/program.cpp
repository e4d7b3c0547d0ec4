// The cardiovascular measurement program: its shell values, settings and
// entry point.
#include "pumpbeat.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "tracecolours.h"

int HeartRatePosition, SystolePosition, DiastolePosition, ResistancePosition, CapacitancePosition,
    CapillariesPosition, LengthPosition, DiameterPosition, StiffnessPosition;
int TraceColour[TraceCount];
int CursorColour;

HFONT VerticalTimes16;

// Every value is kept within its control's range, widened to the 0 of a
// missing file (a capacitance value 133 - p and a capillaries resistance
// 55 - p then stay above 0; the heart rate and colours index tables).
static const SettingValue PumpBeatSettings[] = {
    {&HeartRatePosition, 0, true, 0, 32},
    {&SystolePosition, 0, true, 0, 90},
    {&DiastolePosition, 0, true, 0, 55},
    {&ResistancePosition, 0, true, 50, 400},
    {&CapacitancePosition, 0, true, 3, 130},
    {&CapillariesPosition, 0, true, 5, 50},
    {&LengthPosition, 0, true, 200, 500},
    {&DiameterPosition, 0, true, 2, 10},
    {&StiffnessPosition, 0, true, 20, 150},
    {&TraceColour[TraceSound], 1, true, 0, 6},
    {&TraceColour[TraceEcg], 2, true, 0, 6},
    {&TraceColour[TraceAorta], 3, true, 0, 6},
    {&TraceColour[TracePeripheral], 4, true, 0, 6},
    {&TraceColour[TraceFlow], 5, true, 0, 6},
    {&CursorColour, 6, true, 0, 6},
};

static const SettingsFile PumpBeatSettingsFile = {
    "Quenlor2019_PumpBeat.cfg", PumpBeatSettings, sizeof PumpBeatSettings / sizeof PumpBeatSettings[0]};

// The tick invalidates the display and the picture itself, and only when the
// sound output did not fail.
static const ShellChild PumpBeatChildren[] = {
    {"Window 1", "1.Measurement Parameters", &MdiMeasurementParametersChildProc, false},
    {"Window 2", "2.Measurement Setup", &MdiMeasurementSetupChildProc, false},
    {"Window 5", "3.Waveforms", &MdiWaveformsChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    if (index == 0)
        return {0, 0, w / 2, h / 2};
    return {(2 * w) / 10, (2 * h) / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, (2 * w) / 5, h / 2};
    case 1: return {0, h / 2, (2 * w) / 5, h / 2};
    default: return {(2 * w) / 5, 0, (3 * w) / 5, h};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    CreateTraceColourRamps();
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
}

static void InitialValues()
{
    ArteryL = 2e7;
}

// The first tick builds the trains and the sound buffer.
static void StartModel()
{
    RebuildTrains = true;
    BeatCount = static_cast<int>(SatTrunc(HeartRate * 12000.0 / 60000.0, 0, TrainLength));
}

static bool FrameMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT*)
{
    // The sound is closed before the shell kills the timer.
    if (msg == WM_DESTROY && Stream.AudioOn)
        AudioOutClose(Stream);
    return false;
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakePumpBeatProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 15b- Cardiovascular Measurement");

    ShellProgram p;
    p.caption = Caption;
    p.appName = "PumpBeat";
    p.aboutText = AboutText;
    p.frameIcon = 119;
    p.helpFile = "Quenlor2019_HELP.chm";
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.children = PumpBeatChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 250;
    p.presetActiveInterval = true;   // the fixed timer is never re-armed
    p.tickOrder = TickOrder::PauseTestFirst;
    p.countTicks = false;            // counted by the tick itself
    p.settings = &PumpBeatSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.derivedValues = &StartModel;
    p.modelStep = &PumpBeatTick;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakePumpBeatProgram();
    return ShellWinMain(program, instance, showState);
}
