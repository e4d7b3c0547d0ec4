// The EMG simulation program: its shell values, settings, drawing tools, the
// timer tick and the entry point.
#include "unitchorus.h"

#include <initializer_list>

#include "credits.h"
#include "muscle_startup.h"
#include "settings.h"
#include "shell.h"
#include "tools.h"

int Condition, MyopathyLevel, NeuropathyLevel, ReinnervationLevel, VolitionLevel, AudioSetting, ElectrodeSetting,
    InsertionPosition, ShiftPosition, SeparationSetting, SpacingASetting, SpacingBSetting, AmplitudeScalePosition,
    TimeScalePosition, AnalysisType, TriggerPosition, GainPosition, KeptSetting, SpanPosition;

// TimerStarted fills these in steps of 0.1, from 0.1 in slot 0 to 1.0 in slot 9; until then they
// are zero, as all globals are.
double AmplitudeSteps[AmplitudeStepCount];
AudioOutStream Stream;

HFONT PauseFont16;
HPEN PenBlack, PenGreen, PenBlue, PenRed, PenBlackWide, PenLightGrey, PenGrey, PenPink, PenSalmonWide;
HBRUSH BrushGrey, BrushBlack;

// Every value that indexes a table, bounds a loop or places a drawing is
// kept within its control's range, widened to the 1 of a missing file. The
// myopathy level and the electrode are checked after reading.
static const SettingValue EmgSettings[] = {
    {&Condition, 1},
    {&MyopathyLevel, 1},
    {&NeuropathyLevel, 1, true, 1, 16},
    {&ReinnervationLevel, 1, true, 1, 16},
    {&VolitionLevel, 1, true, 0, 33},
    {&AudioSetting, 1},
    {&ElectrodeSetting, 1},
    {&InsertionPosition, 1, true, 0, 25},
    {&ShiftPosition, 1, true, 0, 60},
    {&SeparationSetting, 1, true, 0, 60},
    {&SpacingASetting, 1, true, 8, 25},
    {&SpacingBSetting, 1, true, 8, 25},
    {&AmplitudeScalePosition, 1, true, 0, 5},
    {&TimeScalePosition, 1, true, 0, 3},
    {&AnalysisType, 1},
    {&TriggerPosition, 1, true, -100, 100},
    {&GainPosition, 1, true, 0, 7},
    {&KeptSetting, 1},
    {&SpanPosition, 1, true, 0, 4},
};

// The row count comes from the array itself, so a row added to or taken from EmgSettings needs no
// second edit here.
static const SettingsFile EmgSettingsFile = {"Talvaro3_12a_UnitChorus.cfg", EmgSettings,
                                             sizeof EmgSettings / sizeof EmgSettings[0]};

// The tick invalidates the cartoon and the two plots itself.
static const ShellChild EmgChildren[] = {
    {"MdiMusclePhysiologyVolitionChild", "1.Subject Physiology & Volition", &MdiMusclePhysiologyVolitionChildProc,
     false},
    {"MdiExaminerControlBoxChild", "2.Examiner Control Box", &MdiExaminerControlBoxChildProc, false},
    {"MdiMuscleCartoonChild", "3.Muscle Cartoon", &MdiMuscleCartoonChildProc, false},
    {"MdiEMGsignalChild", "4.EMG signal", &MdiEMGsignalChildProc, false},
    {"MdiAnalysisToolsChild", "5.Analysis Tools", &MdiAnalysisToolsChildProc, false},
    {"MdiAnalyzedSignalsChild", "6.Analyzed Signals", &MdiAnalyzedSignalsChildProc, false},
};

// Numbers run from 1 to 6 as in the window titles, while the array counts from 0. Any other number
// gives nullptr, so a caller tests the result before using it.
HWND Child(int number) { return number >= 1 && number <= 6 ? ChildWindows[number - 1] : nullptr; }

static ChildRect ProvisionalRect(int index, int w, int h)
{
    // Each window is half the client area in both directions and starts a different number of
    // tenths in. The largest offset, 5, still fits: at w = 1000 it spans 500 to 1000.
    static const int tenths[6] = {0, 1, 4, 3, 2, 5};
    return {w * tenths[index] / 10, h * tenths[index] / 10, w / 2, h / 2};
}

// Three columns, two rows: 1, 3, 5 on top, 2, 4, 6 below.
static ChildRect LayoutRect(int index, int w, int h)
{
    const int column = index / 2, row = index % 2;
    // Multiplying before dividing keeps the last column close to the right edge: w = 1001 gives x
    // = 667, where 2 * (w / 3) would give 666.
    const int x = column == 0 ? 0 : column == 1 ? w / 3 : (2 * w) / 3;
    return {x, row * (h / 2), w / 3, h / 2};
}

void CreateEmgTools()
{
    CreateReferenceDrawingTools();
    PauseFont16 = MakeVerticalFont("ARIAL", 16);
    PenBlack = MakePen(0x000000, 0);
    // Colours are Win32 COLORREF values, 0x00BBGGRR, with red in the lowest byte. That is why blue
    // is 0xFF0000 and red 0x0000FF.
    PenGreen = MakePen(0x00FF00, 0);
    PenBlue = MakePen(0xFF0000, 0);
    PenRed = MakePen(0x0000FF, 0);
    PenBlackWide = MakePen(0x000000, 2);
    PenLightGrey = MakePen(0xDDDDDD, 1);
    PenGrey = MakePen(0x888888, 1);
    PenPink = MakePen(0xAEC8FF, 1);
    PenSalmonWide = MakePen(0x8080FF, 2);
    BrushGrey = CreateSolidBrush(0x888888);
    BrushBlack = CreateSolidBrush(0x000000);
}

// Turns the settings just read into the values the model works with. The two range checks come
// first because the lines after them build on the checked values.
static void SettingsLoaded()
{
    FillRateTable();
    if (MyopathyLevel < 1 || MyopathyLevel > 99)
        MyopathyLevel = 1;
    if (ElectrodeSetting != 0)
        ElectrodeSetting = 1;
    // The check above keeps the divisor between 1 and 99. Level 1 keeps the whole fraction, 1.0,
    // and level 16 gives 0.0625.
    FibreFraction = 1.0 / MyopathyLevel;
    RecruitedCount = RecruitedAt(VolitionLevel);
    AnalysisType = AllowedAnalysis(AnalysisType);
    if (!NeedleSelected()) {
        ElectrodeX = 0;
        ElectrodeY = 30;
    }
}

static void ChildrenCreated() { SendMessageA(MdiClient, WM_MDITILE, 0, 0); }

static void TimerStarted()
{
    for (int i = 0; i < AmplitudeStepCount; ++i)
        AmplitudeSteps[i] = (i + 1) * 2.0 / 20;
}

// Each tick handles a quarter of a second. Phase 0 makes a whole new second, and phases 0 to 3
// then analyse and play its quarters in turn. While Paused is set, the phase, the synthesis and
// the analysis go on; only sound, redrawing and TickCount stop.
void EmgTick()
{
    TickPhase = (TickPhase + 1) % 4;
    if (TickPhase == 0) {
        // The firings come first, because the synthesis places the units' potentials at the firing
        // times.
        FireSecond();
        SynthesiseSecond();
    }
    RunAnalysis(AnalysisType, TickPhase);
    if (!Paused) {
        if (Stream.AudioOn) {
            const bool needle = NeedleSelected();
            for (int k = 0; k < Quarter; ++k) {
                const double left = SignalA[Quarter * TickPhase + k];
                // The needle records no channel B, so its one signal goes to both ears. Phase 3
                // reads samples 6000 to 7999.
                AudioPutFrame(Stream, k, left, needle ? left : SignalB[Quarter * TickPhase + k]);
            }
            // When this returns false the tick ends here, without a redraw, a count or a look at
            // PauseRequest.
            if (!AudioWriteTick(Stream, FrameWindow))
                return;
        }
        // The null test matters: InvalidateRect with a null window would redraw every window on
        // the desktop. FALSE leaves the background unerased, which avoids flicker.
        for (int n : {3, 4, 6})
            if (HWND w = Child(n))
                InvalidateRect(w, nullptr, FALSE);
        ++TickCount;
    }
    // A requested pause waits for the last quarter, so that it falls on the end of a whole second.
    if (TickPhase == 3 && PauseRequest)
        Paused = true;
}

static bool FrameMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (msg == WM_TIMER && wParam == SimTimerId) {
        EmgTick();
        *result = 0;
        return true;
    }
    // The sound closes with the frame.
    if (msg == WM_DESTROY)
        AudioOutClose(Stream);
    // WM_DESTROY is also reported as not handled, so the caller can still do its own work for it.
    return false;
}

static char Caption[256];
static char AboutText[512];

static ShellProgram MakeEmgProgram()
{
    MakeCaption(Caption, sizeof Caption, SuiteEditionCurrent, "[Chapter 13]: Program 13- EMG simulation");
    MakeAboutText(AboutText, sizeof AboutText, SuiteEditionCurrent, " Program 13- EMG simulation");
    Stream.blockBytes = 32000;
    // Four writes of 8000 bytes fill one block of 32000. With 2000 frames in a tick, that is 4
    // bytes for a left and right pair.
    Stream.writeBytes = 8000;
    // The stream holds the address of the setting, not a copy, so a later change of AudioSetting
    // is visible through it.
    Stream.setting = &AudioSetting;

    ShellProgram p = MuscleShellProgram(EmgChildren, 6, Caption);
    p.aboutText = AboutText;
    p.clientClipChildren = true;
    p.provisionalRect = &ProvisionalRect;
    p.layoutRect = &LayoutRect;
    p.fixedInterval = 248;
    p.presetActiveInterval = true;
    p.timerFailCaption = "Timer Error";
    p.spaceFlag = &Paused;
    p.spaceBox = &PauseBox;
    p.settings = &EmgSettingsFile;
    p.createTools = &CreateEmgTools;
    p.settingsLoaded = &SettingsLoaded;
    p.derivedValues = &ChildrenCreated;
    p.timerStarted = &TimerStarted;
    p.frameMessage = &FrameMessage;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeEmgProgram();
    return ShellWinMain(program, instance, showState);
}
