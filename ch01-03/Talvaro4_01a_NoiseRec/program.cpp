// The measurement and noise program: its shell values, settings and entry point.
#include "noiserec.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

#ifndef NOISEREC_EDITION
// Describes the program to the shared shell and starts it. MakeNoiseProgram gathers the texts,
// child windows, layouts, speed table, settings and callbacks into one ShellProgram, which WinMain
// hands to ShellWinMain. The edition falls back to 4 unless the build defines it; 3 selects the
// earlier credit lines and any other value the current ones.
#define NOISEREC_EDITION 4
#endif

// The row order is the order of values in the settings file, so moving a row changes how existing
// files are read. The index rows end at their table's last entry, since those values are used as
// subscripts.
static const SettingValue NoiseSettings[] = {
    {&NotchOn},
    {&SignalKind},
    {&SpacingIndex, 0, true, 0, SpacingCount - 1},
    {&Cmrr},
    {&GainIndex, 0, true, 0, GainCount - 1},
    {&NotchFreq},
    {&NotchBw, 0, true, 0, 20},
    {&SpeedIndex, 0, true, 0, NoiseSpeedCount - 1},
};

static const SettingsFile NoiseSettingsFile = {
    "Talvaro3_01a_NoiseRec.cfg", NoiseSettings, sizeof NoiseSettings / sizeof NoiseSettings[0]};

// The position matters: the layout functions switch on it, and the panel reaches the diagram as
// ChildWindow(1).
static const ShellChild NoiseChildren[] = {
    {"Window 1", "1.Controls", &MdiControlsChildProc, false},
    {"Window 2", "2.Measurement Diagram", &MdiMeasurementDiagramChildProc, true},
    {"Window 3", "3.Waveform Plots", &MdiWaveformPlotsChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    case 2: return {w / 5, h / 5, w / 2, h / 2};
    default: return {0, 0, w / 2, h / 2};
    }
}

// Three full-height columns: a width of 800 gives 200, 300 and 300.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 1: return {w / 4, 0, 3 * w / 8, h};
    case 2: return {5 * w / 8, 0, 3 * w / 8, h};
    default: return {0, 0, w / 4, h};
    }
}

static void InitialValues()
{
    // Only the fixed x positions are set here; the y positions come from SetElectrodeGap when the
    // panel is created.
    P1x = ElectrodeX;
    P2x = ElectrodeX;
    EaScale = 1.0;
    EbScale = 1.0;
}

static void DerivedValues()
{
    VScale = DisplayGain[GainIndex];
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeNoiseProgram()
{
    const SuiteEdition edition = NOISEREC_EDITION == 3 ? SuiteEditionEarlier : SuiteEditionCurrent;
    MakeCaption(Caption, sizeof Caption, edition, "[Chapter 1]: Program 1a- Measurement and Noise");
    MakeAboutText(AboutText, sizeof AboutText, edition, "Program 1a- Measurement and Noise");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.children = NoiseChildren;
    // Must equal the number of rows in NoiseChildren.
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = NoiseSpeedTable;
    p.speedCount = NoiseSpeedCount;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &NoiseSettingsFile;
    p.createTools = &CreateReferenceDrawingTools;
    p.initialValues = &InitialValues;
    p.derivedValues = &DerivedValues;
    p.modelStep = &NoiseModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // Static, like the text buffers it points to, so the description lasts as long as the program
    // runs.
    static ShellProgram program = MakeNoiseProgram();
    return ShellWinMain(program, instance, showState);
}
