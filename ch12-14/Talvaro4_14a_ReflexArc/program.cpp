// The neuromuscular control program: its shell values, settings, drawing
// tools and entry point.
#include "credits.h"
#include "muscle_startup.h"
#include "reflexarc.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

// Defines the shared fonts, pens and brushes and the tables that describe the neuromuscular
// control program to a common shell. WinMain builds one ShellProgram record and hands it to
// ShellWinMain, which takes over from there. The record points to the child windows, speed table,
// settings, tool creation and model step, so these must live as long as the program runs. Some
// table lengths are repeated as plain numbers and have to be changed together with their tables.
const int ReflexSpeedTable[6] = {320, 240, 160, 100, 50, 20};

// These handles are null until CreateReflexTools has run; the plot windows select them while
// painting.
HFONT Times12, Times16, Arial12, Arial14, Arial16, Vertical12, Vertical16;
HPEN PenBlack, PenGreen, PenBlue, PenDarkGreen, PenRed, PenBlackWide, PenDotGrey, PenGrey, PenGreyWide;
HBRUSH BrushSalmon, BrushLightGrey, BrushGrey, BrushRed;

// Every value is kept within its control's range: several index tables.
static const SettingValue ReflexSettings[] = {
    {&GammaBasePosition, 1, true, 0, 7},
    {&CoactivationPosition, 1, true, 0, 7},
    {&GainPosition[0], 1, true, 0, 10},
    {&GainPosition[1], 1, true, 0, 10},
    {&GainPosition[2], 1, true, 0, 10},
    {&GainPosition[3], 1, true, 0, 10},
    {&GainPosition[4], 1, true, 0, 10},
    {&GainPosition[5], 1, true, 0, 10},
    {&ExtensorType, 1, true, 0, 2},
    {&ExtensorFibrosis, 1, true, 0, 2},
    {&FlexorType, 1, true, 0, 2},
    {&FlexorFibrosis, 1, true, 0, 2},
    {&LoadPosition, 1, true, 0, 250},
    {&DriveExtensorPosition, 1, true, 0, 100},
    {&DriveFlexorPosition, 1, true, 0, 100},
    {&EmgSetting, 0, true, 0, 1},
    {&LoadAppliedSetting, 0, true, 0, 1},
    {&CoContractionSetting, 0, true, 0, 1},
    {&EmgGainPosition, 0, true, 0, 3},
    {&SpeedIndex, 0, true, 0, 5},
    {&SweepIndex, 0, true, 0, 3},
    {&ResolutionSetting, 0, true, 0, 1},
};

// The count is computed from the array, so a setting can be added to the table without touching
// this line.
static const SettingsFile ReflexSettingsFile = {"Talvaro3_13a_ReflexArc.cfg", ReflexSettings,
                                                sizeof ReflexSettings / sizeof ReflexSettings[0]};

// The tick invalidates the muscle properties, neural firing, cartoon and
// kinetics windows.
static const ShellChild ReflexChildren[] = {
    {"MdiNeuralPropertiesChild", "1.Subject Physiology", &MdiNeuralPropertiesChildProc, false},
    {"MdiSubjectExaminerVolitionChild", "2.Subject/Examiner Volition", &MdiSubjectExaminerVolitionChildProc, false},
    {"MdiMusclePropertiesChild", "3.Muscle Properties", &MdiMusclePropertiesChildProc, true},
    {"MdiNeuralFiringChild", "4.Neural Firing", &MdiNeuralFiringChildProc, true},
    {"MdiJointCartoonChild", "5.Joint Cartoon", &MdiJointCartoonChildProc, true},
    {"MdiKineticsKinematicsChild", "6.Kinetics & Kinematics", &MdiKineticsKinematicsChildProc, true},
};

// Cascaded at creation: child k at ((k - 1)·W/10, (k - 1)·H/10), W/2 × H/2.
static ChildRect CascadeRect(int index, int w, int h) { return {index * w / 10, index * h / 10, w / 2, h / 2}; }

// Fills the global handles in one go. A second call would overwrite them without deleting the
// earlier objects.
void CreateReflexTools()
{
    Times12 = MakeLabelFont("Times New Roman", 12);
    Times16 = MakeLabelFont("Times New Roman", 16);
    Arial12 = MakeLabelFont("ARIAL", 12);
    Arial14 = MakeLabelFont("ARIAL", 14);
    Arial16 = MakeLabelFont("ARIAL", 16);
    Vertical12 = MakeVerticalFont("ARIAL", 12);
    Vertical16 = MakeVerticalFont("ARIAL", 16);
    PenBlack = MakePen(0x000000, 0);
    PenGreen = MakePen(0x00FF00, 0);
    // Colour values are in blue-green-red order: 0xFF0000 is blue and 0x0000FF is red.
    PenBlue = MakePen(0xFF0000, 0);
    PenDarkGreen = MakePen(0x00AA00, 0);
    PenRed = MakePen(0x0000FF, 0);
    PenBlackWide = MakePen(0x000000, 2);
    // The width must stay 1, since GDI draws a dotted pen as a solid line when it is wider.
    PenDotGrey = CreatePen(PS_DOT, 1, 0xDDDDDD);
    PenGrey = MakePen(0x888888, 1);
    PenGreyWide = MakePen(0x888888, 3);
    BrushSalmon = CreateSolidBrush(0x8080FF);
    BrushLightGrey = CreateSolidBrush(0xDDDDDD);
    BrushGrey = CreateSolidBrush(0x888888);
    BrushRed = CreateSolidBrush(0x0000FF);
}

// Static storage, because the program record keeps a pointer to the about text and does not own a
// copy.
static char Caption[256];
static char AboutText[512];

static ShellProgram MakeReflexProgram()
{
    // Both texts are written before the record is set up with them.
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 14]: Program 14- Neuromuscular Control");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 14- Neuromuscular Control");

    // The 6 must match the number of entries in ReflexChildren.
    ShellProgram p = MuscleShellProgram(ReflexChildren, 6, Caption);
    p.aboutText = AboutText;
    p.clientClipChildren = true;
    // Gives each child a first place by its index: in an area of 1000 by 800, index 2 gets (200,
    // 160) and a size of 500 by 400.
    p.provisionalRect = &CascadeRect;
    p.layoutRect = &MuscleGridRect;
    p.speedTable = ReflexSpeedTable;
    // Must equal the length of ReflexSpeedTable; the settings table bounds SpeedIndex to 0 to 5
    // for the same reason.
    p.speedCount = 6;
    p.tickOrder = TickOrder::RearmFirst;
    p.settings = &ReflexSettingsFile;
    p.createTools = &CreateReflexTools;
    p.modelStep = &ReflexTick;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    // Static, so the record is built once and outlives the call that uses it.
    static ShellProgram program = MakeReflexProgram();
    return ShellWinMain(program, instance, showState);
}
