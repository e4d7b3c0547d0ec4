// The systemic blood flow program: its shell values, settings and entry point.
#include "flowloop.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT VerticalArial12;
HPEN RedPen0;
HPEN BlueRamp[24];
HBRUSH PeachBrush;

static const int FlowSpeedTable[7] = {1000, 500, 320, 240, 150, 100, 50};

// Every value indexes a table or a pen set: the heart rate and the speed are
// kept within their bars, the choices within their combos widened to -1 (the
// value a combo gives once text is typed into it, saved as it stands). The
// strength is kept too: far outside its range the heart's cross-section
// underflows and every history turns into NaN.
static const SettingValue FlowSettings[] = {
    {&HeartRatePosition, 1, true, 0, 8},
    {&MyocardiumStrength, 1, true, -1, 2},
    {&DiameterChoice[0], 1, true, -1, 2, '\t'},
    {&ComplianceChoice[0], 1, true, -1, 2},
    {&DiameterChoice[1], 1, true, -1, 2, '\t'},
    {&ComplianceChoice[1], 1, true, -1, 2},
    {&DiameterChoice[2], 1, true, -1, 2, '\t'},
    {&ComplianceChoice[2], 1, true, -1, 2},
    {&DiameterChoice[3], 1, true, -1, 2, '\t'},
    {&ComplianceChoice[3], 1, true, -1, 2},
    {&SpeedIndex, 1, true, 0, 6},
};

static const SettingsFile FlowSettingsFile = {"Talvaro3_14a_FlowLoop.cfg", FlowSettings,
                                              sizeof FlowSettings / sizeof FlowSettings[0]};

// The tick invalidates the two plots, pressures first.
static const ShellChild FlowChildren[] = {
    {"Window 1", "1.Cardiovascular Physiology", &MdiCardiovascularPhysiologyChildProc, false},
    {"Window 2", "2.Cardiovascular System Diagram", &MdiCardiovascularSystemDiagramChildProc, false},
    {"Window 3", "3.Arterial Pressures", &MdiBranchPressuresChildProc, true},
    {"Window 4", "4.Aretrial Flows", &MdiBranchFlowsChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    case 2: return {w / 5, h / 5, w / 2, h / 2};
    default: return {3 * w / 10, 3 * h / 10, w / 2, h / 2};
    }
}

// Four columns of equal width and full height.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 4, h};
    case 1: return {w / 4, 0, w / 4, h};
    case 2: return {w / 2, 0, w / 4, h};
    default: return {(3 * w) / 4, 0, w / 4, h};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    VerticalArial12 = MakeVerticalFont("ARIAL", 12);
    RedPen0 = MakePen(0x0000FF, 0);
    MakePenRamp(BlueRamp, 0xFF0000);
    PeachBrush = CreateSolidBrush(0xAEC8FF);
}

static void InitialValues()
{
    AorticResistance = 2444619.9263504576;
    for (double& rp : PeripheralResistance)
        rp = 65189864702.67888;
}

// The panel has set HR, the beat count and the design while it was created.
static void DerivedValues()
{
    FillSourcePressure();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeFlowProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 15]: Program 15- Systemic Blood Flow");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 15- Systemic Blood Flow");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 107;   // not among the resources: the frame has no icon
    p.commands.about = 104;
    p.commands.exit = 133;
    p.commands.help = 134;
    p.children = FlowChildren;
    p.childCount = 4;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.speedTable = FlowSpeedTable;
    p.speedCount = 7;
    p.tickOrder = TickOrder::PauseTestFirst;
    // The step counts the tick itself, before it runs (T = 1 on the first).
    p.countTicks = false;
    p.settings = &FlowSettingsFile;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.derivedValues = &DerivedValues;
    p.modelStep = &FlowModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeFlowProgram();
    return ShellWinMain(program, instance, showState);
}
