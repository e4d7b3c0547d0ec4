// The convolution program: its shell values, settings and entry point.
#include "kernelsum.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// Describes the convolution program to the shared shell as a set of tables and callbacks, then
// lets the shell run it. WinMain builds the description once and passes it on; the shell gets the
// windows, rectangles, speeds, settings and the model step from it. The drawing tools defined here
// are filled by CreateTools and used by the plots, so they must exist before the first paint.
HFONT ItalicTimes16;
HPEN BlueRamp[24];

// Width and shift are clamped so that every kernel lies inside its table.
static const SettingValue KernelSettings[] = {
    {&SignalKind},
    {&KernelShape},
    {&SinePosition},
    {&NoisePosition},
    {&WidthPosition, 0, true, 0, 128},
    {&ShiftPosition, 0, true, 0, 128},
    {&SpeedIndex, 0, true, 0, KernelSpeedCount - 1},
};

// The table order is the line order of the file, and the entry count follows from the table's
// size.
static const SettingsFile KernelSettingsFile = {
    "Talvaro3_02a_KernelSum.cfg", KernelSettings, sizeof KernelSettings / sizeof KernelSettings[0]};

static const ShellChild KernelChildren[] = {
    {"Window 1", "1.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 2", "2.Impulse Response", &MdiImpulseResponseChildProc, true},
    {"Window 3", "3.Input Signal", &MdiInputSignalChildProc, true},
    {"Window 4", "4.Convolution Calculation", &MdiConvolutionCalculationChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    if (index == 0)
        return {0, 0, w / 2, h / 2};
    return {w * 2 / 10, h * 2 / 10, w / 2, h / 2};
}

// The first three windows share the top row in thirds and the fourth takes the lower half. With w
// = 1200 and h = 800, index 1 gets {400, 0, 400, 400}.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {4 * w / 12, 0, 4 * w / 12, h / 2};
    case 2: return {8 * w / 12, 0, 4 * w / 12, h / 2};
    case 3: return {0, h / 2, w, h / 2};
    default: return {0, 0, 4 * w / 12, h / 2};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    ItalicTimes16 = MakeLabelFont("Times New Roman", 16, true);
    // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue.
    MakePenRamp(BlueRamp, 0xFF0000);
}

static void InitialValues()
{
    // With -1 the first model step fills the ring slots 480 to 511 and raises the count to 0.
    TickCount = -1;
    KernelAreaScale = 100;
}

static void TimerStarted()
{
    ConvPosition = ConvFirst;
}

// Static storage, because the program description keeps pointers to both texts after
// MakeKernelProgram returns.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeKernelProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 2]: Program 2a- Convolution");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 2a- Convolution");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.children = KernelChildren;
    p.childCount = 4;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = KernelSpeedTable;
    p.speedCount = KernelSpeedCount;
    // No pause: the tick re-arms and then runs the held or the running branch.
    p.tickOrder = TickOrder::RearmFirst;
    // The model step advances TickCount itself, which lets a hold keep it still.
    p.countTicks = false;
    p.spaceFlag = &Held;
    p.spaceBox = &HoldBox;
    p.settings = &KernelSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.timerStarted = &TimerStarted;
    p.modelStep = &KernelModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // Static, so the description is built on the first call and outlives the message loop.
    static ShellProgram program = MakeKernelProgram();
    return ShellWinMain(program, instance, showState);
}
