// The gait demonstration: the animation's walk with the gait phases, joint
// movements and muscle activity of every frame.
#include "strideview.h"

#include "credits.h"
#include "gait_windows.h"
#include "shell.h"
#include "tools.h"

static const SettingsFile StrideViewSettingsFile = {"Talvaro3_Visualization.cfg", GaitSettings, 3};

static const GaitVariant StrideViewVariant = [] {
    GaitVariant v;
    v.pauseAtTextHeights = true;
    v.upperBodyBox = true;
    v.leftLegRamp = GreenRamp;
    v.rightLegRamp = BlueRamp;
    v.legWidth = 8;
    v.leftLegFirst = true;
    v.frameShown = &WriteGaitReadouts;
    return v;
}();

// Figure and gait window are redrawn on every tick, paused or not.
static const ShellChild StrideViewChildren[] = {
    {"Window 1", "1.Control Panel", &MdiControlPanelChildProc, false},
    {"Window 2", "2.Walking Stick Figure", &MdiWalkingStickFigureChildProc, true, true},
    {"Window 3", "3.Gait", &MdiGaitChildProc, true, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    return {index * w / 10, index * h / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, 4 * w / 12, h / 2};
    case 1: return {4 * w / 12, 0, 8 * w / 12, h};
    default: return {0, h / 2, 4 * w / 12, h / 2};
    }
}

// The reference tools with bold "Cambria" for the label fonts, and the
// normal-weight "Cambria" 20 of the gait window's names.
static void CreateStrideViewTools()
{
    CreateGaitTools();
    static const int heights[4] = {10, 12, 14, 16};
    for (int k = 0; k < 4; ++k)
        Tools.LabelFonts[FaceTimes][k] = MakeLabelFont("Cambria", heights[k]);
    CambriaNormal20 = MakeLabelFont("Cambria", 20, false, FW_NORMAL);
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeStrideViewProgram()
{
    MakeCreditCaption(Caption, sizeof Caption, SuiteEditionCurrent);
    MakeLabAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent,
                     "Motion Analysis Laboratory, Biomedical Engineering Teaching Suite", " Gait Demonstration");

    ShellProgram p = GaitShellProgram();
    p.caption = Caption;
    p.aboutText = AboutText;
    p.children = StrideViewChildren;
    p.childCount = 3;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.settings = &StrideViewSettingsFile;
    p.createTools = &CreateStrideViewTools;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    Gait = &StrideViewVariant;
    static ShellProgram program = MakeStrideViewProgram();
    return ShellWinMain(program, instance, showState);
}
