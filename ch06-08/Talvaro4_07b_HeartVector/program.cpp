// The 3-D vectorcardiogram program: its shell values, settings and entry point.
#include "heartvector.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"

// Each value is clamped to its control's range when read: the angles and
// the trail size the drawing, the indices pick from fixed tables.
static const SettingValue VcgSettings[] = {
    {&ViewAzimuth, -45, true, -90, 0},
    {&ViewElevation, 45, true, 0, 90},
    {&LimbLeadIndex, 5, true, 0, 5},
    {&ChestLeadIndex, 0, true, 0, 5},
    {&EcgGainIndex, 1, true, 0, 3},
    {&TrailSetting, 1, true, 1, TrailCapacity + 1},
    {&SpeedIndex, 3, true, 0, 6},
    {&VcgTime, 100, true, 1, VcgRows},
};

static const SettingsFile VcgSettingsFile = {"Talvaro3_06b_HeartVector.cfg", VcgSettings, 8};

// The tick invalidates the two plots (no erase) unless paused.
static const ShellChild VcgChildren[] = {
    {"Window 1", "1.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 2", "2.Vector in 3-Dimensions", &MdiVectorIn3DimensionsChildProc, true},
    {"Window 3", "3.Calculated ECG", &MdiCalculatedEcgChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 3, h / 2};
    case 1: return {w / 10, h / 10, w / 3, h / 2};
    default: return {4 * w / 10, 4 * h / 10, w / 3, h / 2};
    }
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 8, h};
    case 1: return {w / 8, 0, 4 * w / 8, h};
    default: return {5 * w / 8, 0, 3 * w / 8, h};
    }
}

// After the children: the beat turned into the display's axes, then the
// leads, each once.
static void DerivedValues()
{
    TransformBeat();
    FillLeadTable();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeVcgProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 7]: Program 7b- Vectorcardiogram in 3D");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "Program 7b- Vectorcardiogram in 3D");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 107;
    p.commands.about = 132;
    p.commands.pauseProgram = 142;
    p.mdiClientId = 0;
    p.clientClipChildren = true;
    p.children = VcgChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = VcgSpeedTable;
    p.speedCount = 7;
    p.tickOrder = TickOrder::RearmFirst;
    p.countTicks = false;   // `VcgTime` is the clock
    p.settings = &VcgSettingsFile;
    p.createTools = &CreateVcgTools;
    p.derivedValues = &DerivedValues;
    p.modelStep = &AdvanceVcgTime;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeVcgProgram();
    return ShellWinMain(program, instance, showState);
}
