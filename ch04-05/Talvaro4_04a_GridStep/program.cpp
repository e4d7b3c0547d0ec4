// The sampling-and-quantisation program: its shell values, drawing tools,
// settings and entry point.
#include "gridstep.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "signal_fft.h"
#include "tools.h"

// Describes the program to the shared shell and hands over control. WinMain builds one
// ShellProgram record holding the captions, child windows, settings table and callbacks, and
// ShellWinMain runs from it. The callbacks create the drawing tools, set the start values, fill
// the analysis window and advance the model at each tick. The tools are globals because the panel
// and plot windows select them while painting.
HFONT VerticalArial10, VerticalArial14, VerticalTimes14;
HPEN BluePen, LightGreenPen, LightBluePen, YellowPen;
HPEN GreenPen2, RedPen2, DottedGreyPen, GreyPen1, GreyPen3;
HPEN BlueRamp[24];
HBRUSH WhiteBrush, LightGreenBrush, LightBlueBrush, PinkBrush, LightGreyBrush, PeachBrush;

// The rate and quantisation indices select N and L from their tables, so
// they are clamped to their button groups; the other values are used as
// they stand (the first one is overwritten at start anyway).
static const SettingValue SamplingSettings[] = {
    {&SignalKind},
    {&ReconstructionMode},
    {&SinePosition},
    {&RateIndex, 0, true, 0, 3},
    {&QuantIndex, 0, true, 0, 4},
};

// The count comes from the array itself, so a new setting needs just a new row; the row order is
// the order in the file.
static const SettingsFile SamplingSettingsFile = {
    "Talvaro3_04a_GridStep.cfg", SamplingSettings, sizeof SamplingSettings / sizeof SamplingSettings[0]};

// A window's position in this table is the index given to ProvisionalRect and LayoutRect, so
// reordering the rows means changing their cases too.
static const ShellChild SamplingChildren[] = {
    {"Window 1", "1.Control Panel", &MdiQuantisationControlPanelChildProc, false},
    {"Window 2", "2.Time Signals", &MdiQuantisationTimeSignalsChildProc, true},
    {"Window 3", "3.Frequency Spectra", &MdiQuantisationSpectraChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    default: return {w / 5, h / 5, w / 2, h / 2};
    }
}

// Three full-height columns of 1/6, 3/6 and 2/6 of the width: at w = 1200 the panel takes 0 to
// 200, the time signals 200 to 800 and the spectra 800 to 1200.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {w / 6, 0, 3 * w / 6, h};
    case 2: return {4 * w / 6, 0, w / 3, h};
    default: return {0, 0, w / 6, h};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    VerticalArial10 = MakeVerticalFont("ARIAL", 10);
    VerticalArial14 = MakeVerticalFont("ARIAL", 14);
    VerticalTimes14 = MakeVerticalFont("Times New Roman", 14);
    // Colours are in Windows order, 0xBBGGRR, so 0xFF0000 is blue and 0x0000FF is red.
    BluePen = MakePen(0xFF0000, 0);
    LightGreenPen = MakePen(0xC8FFAE, 0);
    LightBluePen = MakePen(0xFFC8AE, 0);
    YellowPen = MakePen(0x00FFFF, 0);
    GreenPen2 = MakePen(0x00FF00, 2);
    RedPen2 = MakePen(0x0000FF, 2);
    // The width must stay 1, since GDI draws wider pens of this style as solid lines.
    DottedGreyPen = CreatePen(PS_DOT, 1, 0xDDDDDD);
    GreyPen1 = MakePen(0x888888, 1);
    GreyPen3 = MakePen(0x888888, 3);
    MakePenRamp(BlueRamp, 0xFF0000);
    WhiteBrush = CreateSolidBrush(0xFFFFFF);
    LightGreenBrush = CreateSolidBrush(0xC8FFAE);
    LightBlueBrush = CreateSolidBrush(0xFFC8AE);
    PinkBrush = CreateSolidBrush(0x8080FF);
    LightGreyBrush = CreateSolidBrush(0xDDDDDD);
    PeachBrush = CreateSolidBrush(0xAEC8FF);
}

static void InitialValues()
{
    SpectrumGain = 12;
}

// After the children: the constant (none) analysis window.
static void DerivedValues()
{
    // The array starts as zeros and is passed to every spectrum step, so it has to be filled
    // before the first tick.
    SpectralWindow(WindowNone, BlockLength, AnalysisWindow);
}

// Every start shows the sine, whatever the file says.
static void TimerStarted()
{
    SignalKind = 2;
    // The gain must match the signal kind just set; 12 is also what the panel's Sine button uses.
    SpectrumGain = 12;
}

// Static because the program record keeps pointers to both buffers.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeSamplingProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 4]: Program 4a- Sampling and Quantization");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 4a- Sampling and Quantization");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 119;
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.children = SamplingChildren;
    // Must equal the number of rows in SamplingChildren; unlike the settings count, it is written
    // by hand.
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    // For the sine, each tick writes 64 of the 1024 ring samples, or 0.125 s of signal, so 16
    // ticks renew the whole ring.
    p.fixedInterval = 100;
    p.rearm = false;
    p.presetActiveInterval = true;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &SamplingSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.derivedValues = &DerivedValues;
    p.timerStarted = &TimerStarted;
    p.modelStep = &SamplingModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeSamplingProgram();
    return ShellWinMain(program, instance, showState);
}
