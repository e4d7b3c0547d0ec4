// The application shell: the MDI frame, its start-up, timer tick, commands,
// space-bar toggle and closing pass, the same in every chapter program.
//
// How a program uses it
// ---------------------
// 1. Describe the program in one `ShellProgram` (static storage): frame
//    caption and About text, menus, command ids, children (class, MDI title,
//    window procedure, whether the tick invalidates it), the provisional and
//    fixed layouts, the speed table (or a fixed interval), the settings file
//    (settings.h) and the hooks of frame creation and of the tick.
//    Every field has the reference value as its default, so a program states
//    only its departures.
// 2. Define the entry point as
//        int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show)
//        { return ShellWinMain(MyProgram, inst, show); }
// 3. Write each child's window procedure (the `MdiChildProc` idiom): answer
//    WM_MDIACTIVATE with `ChildMenuSwitch` (panel.h) and leave everything not
//    handled to DefMDIChildProcA. Control panels use panel.h, plots
//    canvas.h, diagram windows picture.h, and all of them the drawing tools
//    of tools.h.
// The shell variables below (`Paused`, `PauseBox`, `SpeedIndex`,
// `TickCount` ...) are process-wide, as in the rest of a program's model.
#pragma once

#include <windows.h>

#include <cstdint>

struct SettingsFile;

// ------------------------------------------------------------------ constants
constexpr int MdiChildIdBase = 50000;   // first command id of the MDI window list
constexpr UINT_PTR SimTimerId = 1;      // the frame's only window timer
constexpr int IdPauseBox = 5001;        // the pause check box of most programs
constexpr int ShellMaxChildren = 12;

// ------------------------------------------------------------------ shell variables
extern HINSTANCE Instance;
extern HWND FrameWindow;
extern HWND MdiClient;
extern HWND ChildWindows[ShellMaxChildren];  // in creation order
extern HMENU MdiMenuInit, MdiMenuGraphs;
extern HMENU MdiMenuInitList, MdiMenuGraphsList;
extern bool Paused;
extern HWND PauseBox;
extern int SpeedIndex;
extern int WantedInterval;
extern int ActiveInterval;
extern int64_t TickCount;
extern int ClientWidth, ClientHeight;     // the frame's client size, last measured

// A child rectangle: position and size in the MDI client's client area.
struct ChildRect {
    int x, y, cx, cy;
};

// One MDI child of the program, in creation order.
struct ShellChild {
    const char* className;      // "Window 1", "Window 2", ...
    const char* title;          // MDI title, "1.Controls"
    WNDPROC proc;               // its MdiChildProc
    bool invalidatedPerTick;    // the tick invalidates it (no erase)
    bool invalidatedEveryTick = false;  // ... on every tick, paused or not (with
                                        // RearmFirst; a PauseTestFirst tick does
                                        // nothing while paused)
};

// Command ids of the frame; 0 means the program has no such command.
struct ShellCommands {
    int about = 114;
    int exit = 133;
    int help = 134;
    int saveSettings = 141;
    int tileWindows = 4011;
    int closeAll = 4013;
    int pauseProgram = 0;       // `CmdPauseProgram` (142) where a program has it
};

enum class TickOrder {
    PauseTestFirst,  // a paused tick does nothing at all, not even the re-arm
    RearmFirst,      // the tick re-arms, then skips the model step while paused
};

struct ShellProgram {
    // Frame window.
    const char* frameClass = "MdiFrame";
    const char* caption = "";               // the whole frame caption
    const char* appName = "MDIDemo";        // caption of the shell's message boxes
    const char* aboutText = "";
    const char* registerFailText = "This program requires Windows NT!";
    int frameIcon = 117;                    // icon resource; 0: the frame has none
    const char* helpFile = "Talvaro3_HELP.chm";  // nullptr: no help command

    // Menus: "MdiMenuInit" and "MdiMenuGraphs"; the window list goes into
    // popup initListPopup of the first and graphsListPopup of the second.
    bool menus = true;
    int initListPopup = 0;
    int graphsListPopup = 1;
    bool destroyMenuAtEnd = true;           // WinMain destroys the detached menu

    ShellCommands commands;

    // MDI client.
    int mdiClientId = 1;
    bool clientClipChildren = false;        // WS_CLIPCHILDREN on the MDI client

    // Children and layout (w, h: the frame's client size).
    const ShellChild* children = nullptr;
    int childCount = 0;
    ChildRect (*provisionalRect)(int index, int w, int h) = nullptr;  // at WM_MDICREATE
    ChildRect (*layoutRect)(int index, int w, int h) = nullptr;       // `PlaceChildren`
    bool tileAtStart = false;   // start-up brings the children to the top (last
                                // first) and sends WM_MDITILE instead of PlaceChildren

    // Timer: a speed table indexed by `SpeedIndex`, or a fixed interval.
    const int* speedTable = nullptr;
    int speedCount = 0;
    int fixedInterval = 0;                  // used when speedTable is null
    bool timer = true;                      // false: `SimTimerId` is never armed
    bool rearm = true;                      // false: the tick never re-arms the timer
    bool presetActiveInterval = false;      // `ActiveInterval` = `WantedInterval` when armed,
                                            // so the first tick finds nothing to re-arm
    // Written into the frame's caption when arming the timer fails; nullptr:
    // the failure is ignored.
    const char* timerFailCaption = nullptr;
    TickOrder tickOrder = TickOrder::PauseTestFirst;
    bool countTicks = true;                 // the shell tick adds 1 to `TickCount`
    int64_t tickCountStart = 0;             // `TickCount` at start (-1 in some programs)

    // Space bar: toggles *spaceFlag and checks *spaceBox to match. The
    // reference target is `Paused` and `PauseBox`; a program may name another
    // flag (a hold flag) or none at all (no space toggle).
    bool* spaceFlag = &Paused;              // nullptr: no space toggle
    HWND* spaceBox = &PauseBox;

    // Settings (settings.h); nullptr: the program has no settings file.
    const SettingsFile* settings = nullptr;
    bool closeAllSaves = false;             // the close-all command writes the settings

    // Frame creation hooks, in the order they run in WM_CREATE:
    //   measure client, createTools, initialValues, LoadSettings (clamped),
    //   settingsLoaded, MDI client, children, derivedValues, timer, timerStarted.
    void (*createTools)() = nullptr;
    void (*initialValues)() = nullptr;
    void (*settingsLoaded)() = nullptr;
    void (*derivedValues)() = nullptr;
    void (*timerStarted)() = nullptr;

    // The model step of one tick (after the pause test and the re-arm).
    void (*modelStep)() = nullptr;
    // The end of every tick, paused or not, after the model step, the
    // invalidations and the count (a PauseTestFirst tick that finds the
    // program paused ends at once, before this hook).
    void (*tickEnd)(bool paused) = nullptr;

    // Layout hooks: the end of every `PlaceChildren` (start-up, frame
    // WM_MOVE, Tile), and once after the start-up layout, before the
    // message loop.
    void (*childrenPlaced)() = nullptr;
    void (*beforeMessageLoop)() = nullptr;

    // Optional: sees every frame message first; return true when handled
    // (with *result as the procedure's result).
    bool (*frameMessage)(HWND, UINT, WPARAM, LPARAM, LRESULT* result) = nullptr;
};

extern const ShellProgram* Program;       // the running program's description

// ------------------------------------------------------------------ entry points
// The whole of a chapter program's WinMain: registers the classes, loads the
// menus, creates and shows the frame, lays out the children and runs the
// message loop; returns the exit code.
int ShellWinMain(const ShellProgram& program, HINSTANCE instance, int showState);

LRESULT CALLBACK MdiFrameProc(HWND, UINT, WPARAM, LPARAM);

// The close-all callback given to EnumChildWindows over the MDI client.
BOOL CALLBACK MdiDismissChildProc(HWND, LPARAM);

// Moves the children to the program's fixed layout (the MDI client's client
// rectangle); with no layout function, asks the MDI client to tile them.
void PlaceChildren();

// The message-loop test after dispatching: the space bar's own key-down,
// character and key-up messages each invert the space flag and set its box.
void SpaceToggle(const MSG& msg);

// The interval of speed-table entry `index` (clamped to the table), or the
// fixed interval.
int SpeedInterval(int index);

// The child window of creation index i (0-based), or NULL.
HWND ChildWindow(int index);
// Invalidates that child's client area (without erasing) when it exists.
void InvalidateChild(int index);
