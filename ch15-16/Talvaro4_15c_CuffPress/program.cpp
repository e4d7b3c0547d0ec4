// The arterial pressure measurement program: its shell values, settings and
// entry point.
#include "cuffpress.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"
#include "tracecolours.h"

int CatheterDampingPosition, CatheterFrequencyPosition, LengthPosition, BubblePosition, HeartRateIndex,
    SystolePosition, DiastolePosition, FilterFrequencyPosition, FilterDampingPosition;
int TraceColour[ColourCount];

HFONT VerticalTimes16;

// Positions are kept within their bars' ranges widened to the 0 of a missing
// file (which is used as it stands, below some bars' minima); the heart rate
// and the colours index tables.
static const SettingValue CuffPressSettings[] = {
    {&CatheterDampingPosition, 0, true, 1, 160},
    {&CatheterFrequencyPosition, 0, true, 1, 1000},
    {&LengthPosition, 0, true, 500, 2000},
    {&BubblePosition, 0, true, 0, 100},
    {&HeartRateIndex, 0, true, 0, 8},
    {&SystolePosition, 0, true, 0, 2400},
    {&DiastolePosition, 0, true, 0, 1400},
    {&FilterFrequencyPosition, 2, true, 1, 1000},
    {&FilterDampingPosition, 2, true, 1, 160},
    {&TraceColour[ColourCatheter], 1, true, 0, 6},
    {&TraceColour[ColourFilter], 2, true, 0, 6},
    {&TraceColour[ColourCumulative], 3, true, 0, 6},
    {&TraceColour[ColourTrue], 4, true, 0, 6},
    {&TraceColour[ColourMeasured], 5, true, 0, 6},
    {&TraceColour[ColourCursor3], 1, true, 0, 6},
    {&TraceColour[ColourCursor4], 2, true, 0, 6},
    {&TraceColour[ColourCursor5], 3, true, 0, 6},
};

static const SettingsFile CuffPressSettingsFile = {
    "Quenlor2019_CuffPress.cfg", CuffPressSettings, sizeof CuffPressSettings / sizeof CuffPressSettings[0]};

// The tick invalidates windows 6 to 2 itself, in that order.
static const ShellChild CuffPressChildren[] = {
    {"Window 1", "1.Measurement Parameters", &MdiCatheterParametersChildProc, false},
    {"Window 3", "2.Measurement Setup", &MdiCatheterSetupChildProc, false},
    {"Window 2", "3.System Frequency Response", &MdiSystemFrequencyResponseChildProc, false},
    {"Window 4", "4.True and Measured Spectra", &MdiTrueAndMeasuredSpectraChildProc, false},
    {"Window 5", "5.True and Measured Pressure", &MdiTrueAndMeasuredPressureChildProc, false},
    {"Window 6", "6.Measurement Error", &MdiMeasurementErrorChildProc, false},
};

// Two columns of three eighths beside a quarter-wide column, each half high.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, (w * 2) / 8, h / 2};
    case 1: return {0, h / 2, (w * 2) / 8, h / 2};
    case 2: return {(w * 2) / 8, 0, (w * 3) / 8, h / 2};
    case 3: return {(w * 2) / 8, h / 2, (w * 3) / 8, h / 2};
    case 4: return {(w * 5) / 8, 0, (w * 3) / 8, h / 2};
    default: return {(w * 5) / 8, h / 2, (w * 3) / 8, h / 2};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    CreateTraceColourRamps();
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
}

// The filter coefficients and the beat count once, before the first tick.
static void StartModel()
{
    SectionDesign();
    BeatCount = static_cast<int>(SatTrunc(HeartRate * 3000 / 60000, 0, BeatLength));
}

static void StartLog()
{
    ResultsLogOpen();
    RowNumber = 0;
    PresetIndex = 0;
    PresetTicks = 0;
}

static bool FrameMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == 1013) {
        // Close-all also stops the timer and closes the log (once).
        EnumChildWindows(MdiClient, &MdiDismissChildProc, 0);
        KillTimer(hwnd, SimTimerId);
        ResultsLogClose();
        *result = 0;
        return true;
    }
    if (msg == WM_DESTROY)
        ResultsLogClose();
    return false;
}

static char AboutText[512];

static ShellProgram MakeCuffPressProgram()
{
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent,
                  " Program 15c- Arterial Blood Pressure Measurement");

    ShellProgram p;
    p.frameClass = "QuenlorFrame";
    p.caption = "Arterial Blood Pressure Measurement";
    p.appName = "VesselGauge";
    p.aboutText = AboutText;
    p.registerFailText = "This program requires a recent version of MS-Windows!";
    p.frameIcon = 119;
    p.helpFile = "Quenlor2019_HELP.chm";
    p.destroyMenuAtEnd = false;
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.commands.saveSettings = 141;
    p.commands.tileWindows = 1011;
    p.commands.closeAll = 1013;
    p.children = CuffPressChildren;
    p.childCount = 6;
    p.provisionalRect = &LayoutRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 50;
    p.presetActiveInterval = true;   // the fixed timer is never re-armed
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &CuffPressSettingsFile;
    p.createTools = &CreateTools;
    p.derivedValues = &StartModel;
    p.timerStarted = &StartLog;
    p.modelStep = &CuffPressTick;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeCuffPressProgram();
    const int code = ShellWinMain(program, instance, showState);
    // A loop ended without the frame's destruction leaves the log to the
    // end of the process, which closes it.
    ResultsLogClose();
    return code;
}
