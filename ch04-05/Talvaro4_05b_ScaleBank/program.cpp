// The discrete wavelet transform program: its shell values, settings and
// entry point.
#include "scalebank.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// The wavelet indexes the filter tables on every tick: it is kept within its
// radio group. The other values are used as they stand.
static const SettingValue WaveletSettings[] = {
    {&SignalKind, 1},
    {&WaveletKind, 0, true, 0, 2},
    {&SinePosition},
    {&AlertnessPosition},
};

static const SettingsFile WaveletSettingsFile = {
    "Talvaro3_05b_ScaleBank.cfg", WaveletSettings, sizeof WaveletSettings / sizeof WaveletSettings[0]};

// The tick invalidates the plots itself, in its own order.
static const ShellChild WaveletChildren[] = {
    {"Window 0", "0.Control Panel", &MdiWaveletPanelChildProc, false},
    {"Window 1", "1.Time Signal", &MdiDwtTimeSignalChildProc, false},
    {"Window 2", "2.Instantaneous Wavelet Spectrum", &MdiWaveletSpectrumChildProc, false},
    {"Window 3", "3.Time-Frequency plot of Wavelet Coefficients", &MdiWaveletCoefficientsChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 2: return {w / 10, h / 10, w / 2, h / 2};
    case 3: return {w / 5, h / 5, w / 2, h / 2};
    default: return {0, 0, w / 2, h / 2};
    }
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 5, h};
    case 1: return {w / 5, 0, 2 * w / 5, h / 2};
    case 2: return {w / 5, h / 2, 2 * w / 5, h / 2};
    default: return {3 * w / 5, 0, 2 * w / 5, h};
    }
}

// The restored wavelet sets its filter length.
static void SettingsLoaded()
{
    SelectWavelet(WaveletKind);
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeWaveletProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 5]: Program 5b- Discrete Wavelet Transform");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 5b- Discrete Wavelet Transform");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 117;
    p.children = WaveletChildren;
    p.childCount = 4;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 100;
    p.rearm = false;
    p.presetActiveInterval = true;
    p.tickOrder = TickOrder::PauseTestFirst;
    p.settings = &WaveletSettingsFile;
    p.createTools = &CreateReferenceDrawingTools;
    p.settingsLoaded = &SettingsLoaded;
    p.modelStep = &WaveletModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeWaveletProgram();
    return ShellWinMain(program, instance, showState);
}
