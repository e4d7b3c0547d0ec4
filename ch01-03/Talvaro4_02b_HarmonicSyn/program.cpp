// The Fourier series program: its shell values, settings and entry point.
#include "harmonicsyn.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// 21 lines of "magnitude\tphase".
static SettingValue HarmonicSettings[2 * HarmonicCount];

// Refers to a table that is empty until DescribeSettings has filled it.
static const SettingsFile HarmonicSettingsFile = {
    "Talvaro3_02b_HarmonicSyn.cfg", HarmonicSettings, 2 * HarmonicCount};

// Interleaves the arrays, magnitude at 2k and phase at 2k + 1, up to entry 41. The entries hold
// addresses, so they refer to the live positions rather than copies.
static void DescribeSettings()
{
    for (int k = 0; k < HarmonicCount; ++k) {
        HarmonicSettings[2 * k] = SettingValue{&MagnitudePosition[k], 0, false, 0, 0, '\t'};
        HarmonicSettings[2 * k + 1] = SettingValue{&PhasePosition[k], 0, false, 0, 0, '\n'};
    }
}

static const ShellChild HarmonicChildren[] = {
    {"Window 1", "1.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 2", "2.Fourier Plot", &MdiFourierPlotChildProc, true},
    {"Window 3", "3.Time Signals", &MdiTimeSignalsChildProc, true},
};

// Three tiles of equal size, given as left, top, width and height.
static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {0, h / 2, w / 3, h / 2};
    case 2: return {w / 3, 0, w / 3, h / 2};
    default: return {0, 0, w / 3, h / 2};
    }
}

// Index 2 gets the full height of the right two thirds. Integer division can leave a pixel free: w
// = 1000 gives 333 + 666 = 999.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {0, h / 2, w / 3, h / 2};
    case 2: return {w / 3, 0, 2 * w / 3, h};
    default: return {0, 0, w / 3, h / 2};
    }
}

// Both sets are needed before painting, since the windows select from Tools as well as from the
// harmonic pens.
static void CreateTools()
{
    CreateReferenceDrawingTools();
    CreateHarmonicTools();
}

static char Caption[256];
static char AboutText[512];

// The returned structure keeps pointers to the caption and about text, so those buffers are
// static.
static ShellProgram MakeHarmonicProgram()
{
    DescribeSettings();
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent,
                "[Chapter 2]: Program 2b- Fourier Series and Transform");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 2b- Fourier Series and Transform");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.children = HarmonicChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 100;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &HarmonicSettingsFile;
    p.createTools = &CreateTools;
    p.modelStep = &SynthesisStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // Building the program first ensures that the settings table is filled before the shell
    // receives it.
    static ShellProgram program = MakeHarmonicProgram();
    return ShellWinMain(program, instance, showState);
}
