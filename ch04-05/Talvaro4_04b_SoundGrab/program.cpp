// The audio digitisation program: its shell values (no timer, no pause),
// drawing tools, settings with the recording's file name, and entry point.
#include "soundgrab.h"

#include <share.h>
#include <stdio.h>

#include "credits.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

int RateIndex, BitsIndex;
const char* const DefaultRecordingName = "Talvaro3_04b_SoundGrab_000.sig";
HPEN DottedGreenPen, DottedBluePen, DottedLightBluePen;

// The two indices, then the file name on a line of its own (spaces kept);
// an empty or missing name line keeps the default name. The indices are
// used as they stand: one outside 0 .. 5 checks no button.
void LoadSoundGrabSettings()
{
    RateIndex = 0;
    BitsIndex = 0;
    snprintf(CurrentFileName, sizeof CurrentFileName, "%s", DefaultRecordingName);
    FILE* f = OpenSettingsForReading(SoundGrabSettingsName);
    if (!f)
        return;
    if (SettingsReadInt(f, &RateIndex) && SettingsReadInt(f, &BitsIndex)) {
        char name[260];
        if (SettingsReadLine(f, name, sizeof name))
            snprintf(CurrentFileName, sizeof CurrentFileName, "%s", name);
    }
    fclose(f);
}

static void WriteSettings(FILE* f, void*)
{
    fprintf(f, "%d\n%d\n%s\n", RateIndex, BitsIndex, CurrentFileName);
}

void SaveSoundGrabSettings()
{
    SaveSettingsWith(SoundGrabSettingsName, &WriteSettings, nullptr);
}

static const ShellChild SoundGrabChildren[] = {
    {"Window 1", "1.Control Panel", &MdiAudioPanelChildProc, false},
    {"Window 2", "2.Original and Sampled, Quantized Signals", &MdiSampledSignalsChildProc, false},
};

static ChildRect ProvisionalRect(int index, int w, int h)
{
    return index == 0 ? ChildRect{0, 0, w / 2, h / 2} : ChildRect{w / 10, h / 10, w / 2, h / 2};
}

static ChildRect LayoutRect(int index, int w, int h)
{
    return index == 0 ? ChildRect{0, 0, w / 5, h} : ChildRect{w / 5, 0, 4 * w / 5, h};
}

static void CreateTools()
{
    CreateReferenceDrawingTools();
    DottedGreenPen = CreatePen(PS_DOT, 0, 0x00FF00);
    DottedBluePen = CreatePen(PS_DOT, 0, 0xFF0000);
    DottedLightBluePen = CreatePen(PS_DOT, 0, 0xFFC8AE);
}

static void InitialValues()
{
    RegisterSignalClasses();
    LoadSoundGrabSettings();
}

// The start-up opens with the file dialog.
static void BeforeMessageLoop()
{
    SendMessageA(PanelWindow, WM_COMMAND, IdOpen, 0);
}

// Save Settings writes the name line too.
static bool FrameMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == 141) {
        SaveSoundGrabSettings();
        *result = 0;
        return true;
    }
    return false;
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeSoundGrabProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, " [Chapter 4]: Program 4b- Audio Digitization");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 4b- Digitization");

    ShellProgram p;
    p.caption = Caption;
    p.aboutText = AboutText;
    p.frameIcon = 117;   // not among the resources: the frame has no icon
    p.commands.about = 115;
    p.commands.exit = 117;
    p.commands.help = 118;
    p.commands.saveSettings = 141;
    p.commands.tileWindows = 2011;
    p.commands.closeAll = 2013;
    p.children = SoundGrabChildren;
    p.childCount = 2;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.timer = false;
    p.spaceFlag = nullptr;
    p.spaceBox = nullptr;
    p.createTools = &CreateTools;
    p.initialValues = &InitialValues;
    p.childrenPlaced = &LayOutSignalWindow;
    p.beforeMessageLoop = &BeforeMessageLoop;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeSoundGrabProgram();
    return ShellWinMain(program, instance, showState);
}
