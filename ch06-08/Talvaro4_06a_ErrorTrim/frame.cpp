// The frame both programs share: children, layout, timer, tools, caption and
// About text.
#include "errortrim.h"

#include <string.h>

#include "credits.h"
#include "iochart.h"
#include "shell.h"
#include "tools.h"

// Describes the program to the shell as one ShellProgram. MakeErrorTrimFrame fills it from the
// child table, the two rectangle functions and CreateTools; the caller supplies the procedure of
// window 1 and then, as MakeFirProgram does, its settings and model step. The font and pen below
// are set by CreateTools and later used by the cursor drawing of the plots.
HFONT VerticalTimes16;
HPEN RedPen1;

// The position in this table is the window number the rectangle functions switch on; slot 1 has no
// procedure until MakeErrorTrimFrame sets it.
static ShellChild Children[7] = {
    {"Window 0", "0.Input Signal", &MdiInputSignalChildProc, false},
    {"Window 1", "1.Filter", nullptr, false},
    {"Window 2", "2.Cost Function", &MdiCostFunctionChildProc, false},
    {"Window 3", "3.Impulse Response", &MdiDiagramChildProc, true},
    {"Window 4", "4.Pole-Zero plots", &MdiErrorHistoryChildProc, true},
    {"Window 5", "5.Frequency Response", &MdiInputOutputSignalsChildProc, true},
    {"Window 6", "6.Input, Output Signals", &MdiOutputSignalChildProc, true},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 2, h / 2};
    case 1: return {w / 10, h / 10, w / 2, h / 2};
    default: return {w / 5, h / 5, w / 2, h / 2};
    }
}

// Columns of 1/5, 2/5 and 2/5 of the width: in 1000 by 800 the panels are 200 wide and 320, 240
// and 240 high, the plots 400 by 400.
static ChildRect LayoutRect(int index, int w, int h)
{
    switch (index) {
    case 0: return {0, 0, w / 5, 4 * h / 10};
    case 1: return {0, 4 * h / 10, w / 5, 3 * h / 10};
    case 2: return {0, 7 * h / 10, w / 5, 3 * h / 10};
    case 3: return {w / 5, 0, 2 * w / 5, h / 2};
    case 4: return {w / 5, h / 2, 2 * w / 5, h / 2};
    case 5: return {3 * w / 5, 0, 2 * w / 5, h / 2};
    default: return {3 * w / 5, h / 2, 2 * w / 5, h / 2};
    }
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    VerticalTimes16 = MakeVerticalFont("Times New Roman", 16);
    RedPen1 = MakePen(0x0000FF, 1);
    // The strip chart shows the clean signal above and the noisy input below.
    BindInputOutputSignals({CleanRing, InputRing, VerticalTimes16, RedPen1});
}

void ClearErrorHistory()
{
    for (double& v : ErrorHistory)
        v = 0;
}

static char Caption[256];
static char AboutText[512];

void MakeErrorTrimFrame(ShellProgram& p, WNDPROC windowOneProc, const char* captionPart)
{
    Children[1].proc = windowOneProc;
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, captionPart);
    // The credit lines alone, without a program line.
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, "");
    // Drops two of the first four newlines in a row by moving the tail down; the ranges overlap,
    // hence memmove, and the + 1 takes the terminator along.
    if (char* gap = strstr(AboutText, "\n\n\n\n"))
        memmove(gap + 2, gap + 4, strlen(gap + 4) + 1);

    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 119;   // asked for; the program holds no icon
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.children = Children;
    p.childCount = 7;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 100;
    p.rearm = false;
    p.presetActiveInterval = true;
    p.tickOrder = TickOrder::PauseTestFirst;
    // From -1 the first step covers samples -32 to -1, which Mod maps to the last 32 slots of the
    // 1024-slot rings.
    p.tickCountStart = -1;
    p.createTools = &CreateTools;
    p.derivedValues = &ClearErrorHistory;
}
