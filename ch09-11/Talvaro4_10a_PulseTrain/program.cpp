// The nerve firing program: its shell values, drawing tools, settings and
// entry point.
#include "pulsetrain.h"

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

HFONT ArialFont12, ArialFont16, VerticalArialFont16;
HPEN BlackPen0, BluePen0, BlackPen2, GreyPen1;
HBRUSH GreyBrush;

const int PulseSpeedTable[7] = {320, 240, 160, 100, 50, 20, 10};

// The speed indexes its table. A negative low-pass cut-off or damping would
// make the filter unstable for good (no redesign resets its state), so both
// stay within their bars' ranges, widened to the missing-file 0. The rest is
// used as it stands.
static const SettingValue PulseSettings[] = {
    {&FrequencyPosition},
    {&MeanForcePosition},
    {&AmplitudePosition},
    {&ViewMode},
    {&SincPosition},
    {&CutoffPosition, 0, true, 0, 40},
    {&DampingPosition, 0, true, 0, 20},
    {&OnlineMethod},
    {&OfflineMethod},
    {&SpeedIndex, 0, true, 0, 6},
};

static const SettingsFile PulseSettingsFile = {"Talvaro3_09a_PulseTrain.cfg", PulseSettings,
                                               sizeof PulseSettings / sizeof PulseSettings[0]};

// The four displays repaint on every tick, paused or not.
static const ShellChild PulseChildren[] = {
    {"Window 1", "1.Tactile Stimulus Control", &MdiTactileStimulusControlChildProc, false},
    {"Window 2", "2.Demodulation Control", &MdiDemodulationControlChildProc, false},
    {"Window 3", "3.Stimulus and Nerve Firing Signals", &MdiStimulusAndFiringSignalsChildProc, false, true},
    {"Window 4", "4.Online Demodulation", &MdiOnlineDemodulationChildProc, false, true},
    {"Window 5", "5.Experiment Picture", &MdiExperimentPictureChildProc, false, true},
    {"Window 6", "6.Offline Demodulation", &MdiOfflineDemodulationChildProc, false, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 3, h / 2};
    case 1: return {w / 10, h / 10, w / 3, h / 2};
    case 2: return {4 * w / 10, 4 * h / 10, w / 3, h / 2};
    case 3: return {5 * w / 10, 5 * h / 10, w / 3, h / 2};
    default: return {2 * w / 10, 2 * h / 10, w / 3, h};
    }
}

// Three columns, two rows: 1, 3, 5 over 2, 4, 6.
static ChildRect LayoutRect(int index, int w, int h)
{
    const int column = index / 2, row = index % 2;
    return {column * w / 3, row * (h / 2), w / 3, h / 2};
}

// The frame's tools, in their order; the children use eight of them, the
// rest are made and kept as the other chapter programs keep theirs.
static void CreateTools()
{
    for (int k = 0; k < 4; ++k)
        MakeLabelFont("Times New Roman", 10 + 2 * k);
    MakeLabelFont("ARIAL", 10);
    ArialFont12 = MakeLabelFont("ARIAL", 12);
    MakeLabelFont("ARIAL", 14);
    ArialFont16 = MakeLabelFont("ARIAL", 16);
    MakeVerticalFont("ARIAL", 12);
    VerticalArialFont16 = MakeVerticalFont("ARIAL", 16);

    BlackPen0 = MakePen(0x000000, 0);
    MakePen(0x00FF00, 0);
    BluePen0 = MakePen(0xFF0000, 0);
    MakePen(0x0000FF, 0);
    BlackPen2 = MakePen(0x000000, 2);
    MakePen(0x00FF00, 2);
    MakePen(0x0000FF, 2);
    MakePen(0xFF0000, 2);
    CreatePen(PS_DOT, 1, 0xDDDDDD);
    MakePen(0xDDDDDD, 1);
    GreyPen1 = MakePen(0x888888, 1);
    MakePen(0x888888, 3);

    CreateSolidBrush(0xFFC8AE);
    CreateSolidBrush(0x8080FF);
    CreateSolidBrush(0xDDDDDD);
    GreyBrush = CreateSolidBrush(0x888888);
}

// While paused the tick demodulates the frozen window instead of the model.
static void TickEnd(bool paused)
{
    if (paused)
        OfflineTick();
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakePulseProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 10]: Program 10- Neural Firing");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 9- Neural Firing");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 107;   // not among the resources: the frame has no icon
    p.commands.about = 132;
    p.commands.exit = 4003;
    p.commands.help = 134;
    p.clientClipChildren = true;
    p.children = PulseChildren;
    p.childCount = 6;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.tileAtStart = true;
    p.speedTable = PulseSpeedTable;
    p.speedCount = 7;
    p.tickOrder = TickOrder::RearmFirst;
    p.countTicks = false;       // ReceptorTick counts
    p.tickCountStart = -1;
    p.settings = &PulseSettingsFile;
    p.createTools = &CreateTools;
    p.modelStep = &ReceptorTick;
    p.tickEnd = &TickEnd;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakePulseProgram();
    return ShellWinMain(program, instance, showState);
}
