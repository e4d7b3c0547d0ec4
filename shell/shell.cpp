// The application shell: WinMain, the frame procedure, the tick, the
// close-all pass and the space-bar toggle.
#include "shell.h"

#include "settings.h"

#include <htmlhelp.h>

// Set at the start of ShellWinMain, before any window exists; the frame procedure and its helpers
// dereference it without a test.
const ShellProgram* Program = nullptr;
HINSTANCE Instance = nullptr;
HWND FrameWindow = nullptr;
HWND MdiClient = nullptr;
// A slot is null until its WM_MDICREATE has returned, and stays null if creation fails, so the
// loops below test each handle.
HWND ChildWindows[ShellMaxChildren] = {};
HMENU MdiMenuInit = nullptr, MdiMenuGraphs = nullptr;
HMENU MdiMenuInitList = nullptr, MdiMenuGraphsList = nullptr;
bool Paused = false;
HWND PauseBox = nullptr;
int SpeedIndex = 0;
// The interval asked for and the one the timer is known to run at. FrameTick compares them, so
// code that changes the speed need only write WantedInterval.
int WantedInterval = 0;
int ActiveInterval = 0;
int64_t TickCount = 0;
int ClientWidth = 0, ClientHeight = 0;

// The frame's menu as it was when the frame was destroyed; WinMain destroys
// only the other one.
static HMENU MenuAtDestroy = nullptr;

HWND ChildWindow(int index)
{
    return index >= 0 && index < ShellMaxChildren ? ChildWindows[index] : nullptr;
}

void InvalidateChild(int index)
{
    if (HWND w = ChildWindow(index))
        InvalidateRect(w, nullptr, FALSE);
}

// Indexes outside the table use its nearest end: with 5 entries, 7 reads entry 4 and -2 reads
// entry 0. Without a table the fixed interval applies.
int SpeedInterval(int index)
{
    const ShellProgram& p = *Program;
    if (!p.speedTable || p.speedCount <= 0)
        return p.fixedInterval;
    if (index < 0)
        index = 0;
    if (index >= p.speedCount)
        index = p.speedCount - 1;
    return p.speedTable[index];
}

// Caps the program's count at the size of ChildWindows, so no loop runs past that array.
static int ChildCount()
{
    int n = Program->childCount;
    return n < ShellMaxChildren ? n : ShellMaxChildren;
}

void PlaceChildren()
{
    // Without a client GetClientRect would fail and leave rc unset.
    if (!MdiClient)
        return;
    RECT rc;
    GetClientRect(MdiClient, &rc);
    // From here on these hold the MDI client's size; FrameCreate first filled them from the
    // frame's client area.
    ClientWidth = rc.right - rc.left;
    ClientHeight = rc.bottom - rc.top;
    if (!Program->layoutRect) {
        SendMessageA(MdiClient, WM_MDITILE, 0, 0);
    } else {
        for (int i = 0; i < ChildCount(); ++i) {
            if (!ChildWindows[i])
                continue;
            ChildRect r = Program->layoutRect(i, ClientWidth, ClientHeight);
            MoveWindow(ChildWindows[i], r.x, r.y, r.cx, r.cy, TRUE);
        }
    }
    if (Program->childrenPlaced)
        Program->childrenPlaced();
}

// One press of the space bar passes here as WM_KEYDOWN, WM_CHAR and WM_KEYUP, so the flag flips
// three times and ends up changed once. Each auto-repeat adds a key-down and a character, two
// flips that cancel out, so holding the key still gives one change. Dropping one of the three
// messages would break this.
void SpaceToggle(const MSG& msg)
{
    bool* flag = Program->spaceFlag;
    if (!flag)
        return;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP) &&
        msg.wParam == 32) {
        *flag = !*flag;
        // spaceBox points to the handle variable, not to the window, so a box created after
        // start-up is found.
        HWND box = Program->spaceBox ? *Program->spaceBox : nullptr;
        if (box)
            SendMessageA(box, BM_SETCHECK, *flag ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

BOOL CALLBACK MdiDismissChildProc(HWND hwnd, LPARAM)
{
    // Controls and other owned windows are not MDI children.
    if (GetWindow(hwnd, GW_OWNER))
        return TRUE;
    SendMessageA(MdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
    // A child that answers zero refuses to close; it stays, and the enumeration goes on to the
    // next window.
    if (!SendMessageA(hwnd, WM_QUERYENDSESSION, 0, 0))
        return TRUE;
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    return TRUE;
}

static void FrameTick(HWND hwnd)
{
    const ShellProgram& p = *Program;
    // With PauseTestFirst a paused tick ends here, so a new interval waits until the program
    // resumes and tickEnd is not called. With any other order both still happen while paused.
    if (p.tickOrder == TickOrder::PauseTestFirst && Paused)
        return;
    if (p.rearm && WantedInterval != ActiveInterval) {
        // Setting a timer with the same window and id replaces the running one, so there is no
        // need to kill it first.
        SetTimer(hwnd, SimTimerId, static_cast<UINT>(WantedInterval), nullptr);
        ActiveInterval = WantedInterval;
    }
    // Read once, so that a modelStep which sets Paused still has its step drawn and counted in
    // this tick, and tickEnd still receives false.
    const bool paused = Paused;
    if (!paused && p.modelStep)
        p.modelStep();
    for (int i = 0; i < ChildCount(); ++i) {
        const ShellChild& c = p.children[i];
        if (ChildWindows[i] && (c.invalidatedEveryTick || (!paused && c.invalidatedPerTick)))
            InvalidateRect(ChildWindows[i], nullptr, FALSE);
    }
    // Invalidation only marks the windows. They are painted after this line, and so see the raised
    // count.
    if (!paused && p.countTicks)
        ++TickCount;
    if (p.tickEnd)
        p.tickEnd(paused);
}

// Arms `SimTimerId` at the program's interval (unless it has no timer).
static void StartTimer(HWND hwnd)
{
    const ShellProgram& p = *Program;
    // Set even for a program without a timer, so WantedInterval matches SpeedIndex either way.
    WantedInterval = SpeedInterval(SpeedIndex);
    if (!p.timer)
        return;
    if (!SetTimer(hwnd, SimTimerId, static_cast<UINT>(WantedInterval), nullptr)) {
        if (p.timerFailCaption)
            SetWindowTextA(hwnd, p.timerFailCaption);
        return;
    }
    // Without the preset ActiveInterval keeps its earlier value, normally 0, so the first tick
    // that gets past the pause test sets the timer again if rearm is on.
    if (p.presetActiveInterval)
        ActiveInterval = WantedInterval;
}

// The order of the hooks matters: tools come before the children that may draw with them, settings
// before anything built from them, and the timer last, when the children exist and SpeedIndex has
// its loaded value.
static void FrameCreate(HWND hwnd)
{
    const ShellProgram& p = *Program;
    FrameWindow = hwnd;
    TickCount = p.tickCountStart;
    RECT rc;
    GetClientRect(hwnd, &rc);
    ClientWidth = rc.right - rc.left;
    ClientHeight = rc.bottom - rc.top;

    if (p.createTools)
        p.createTools();
    if (p.initialValues)
        p.initialValues();
    // Runs after initialValues because a short file leaves the values it does not reach untouched;
    // those keep what that hook gave them.
    if (p.settings)
        LoadSettings(*p.settings);
    if (p.settingsLoaded)
        p.settingsLoaded();

    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = p.menus ? MdiMenuInitList : nullptr;
    // The window list numbers its entries upward from this id, so the program's own command ids
    // must stay clear of that range.
    ccs.idFirstChild = MdiChildIdBase;
    DWORD clientStyle = WS_CHILD | WS_VISIBLE | (p.clientClipChildren ? WS_CLIPCHILDREN : 0);
    MdiClient = CreateWindowA("MDICLIENT", nullptr, clientStyle, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.mdiClientId)),
                              Instance, &ccs);

    for (int i = 0; i < ChildCount(); ++i) {
        // A provisional place only, by default half the frame's client size each way: 1000 by 700
        // gives 500 by 350. ShellWinMain arranges the children once the frame is shown.
        ChildRect r = p.provisionalRect ? p.provisionalRect(i, ClientWidth, ClientHeight)
                                        : ChildRect{0, 0, ClientWidth / 2, ClientHeight / 2};
        MDICREATESTRUCTA mcs;
        mcs.szClass = p.children[i].className;
        mcs.szTitle = p.children[i].title;
        mcs.hOwner = Instance;
        mcs.x = r.x;
        mcs.y = r.y;
        mcs.cx = r.cx;
        mcs.cy = r.cy;
        mcs.style = 0;
        mcs.lParam = 0;
        // The handle is stored only after the child has handled its WM_CREATE, so during that
        // message ChildWindow still returns null for it.
        ChildWindows[i] = reinterpret_cast<HWND>(
            SendMessageA(MdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }

    if (p.derivedValues)
        p.derivedValues();

    StartTimer(hwnd);
    if (p.timerStarted)
        p.timerStarted();
}

// Closing by the close box, the system menu or the end of the session.
static LRESULT FrameClose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Sent as a command so that closing takes the same path as the menu item, including the save
    // when closeAllSaves is set.
    if (Program->commands.closeAll)
        SendMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(Program->commands.closeAll), 0);
    else
        EnumChildWindows(MdiClient, &MdiDismissChildProc, 0);
    KillTimer(hwnd, SimTimerId);
    // A child that refused to close is still there. Returning 0 then keeps the frame open on
    // WM_CLOSE and refuses the end of the session on WM_QUERYENDSESSION.
    if (GetWindow(MdiClient, GW_CHILD))
        return 0;
    return DefFrameProcA(hwnd, MdiClient, msg, wParam, lParam);
}

static bool FrameCommand(HWND hwnd, int id)
{
    const ShellProgram& p = *Program;
    const ShellCommands& c = p.commands;
    // A zero in the command table means the program lacks that command, so id 0 must not be
    // compared with it.
    if (id == 0)
        return false;
    if (id == c.about) {
        MessageBoxA(hwnd, p.aboutText, p.appName, MB_ICONINFORMATION);
    } else if (id == c.exit) {
        // The MDI client destroys the frame when given it; the children go with it.
        SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    } else if (id == c.help && p.helpFile) {
        HtmlHelpA(GetDesktopWindow(), p.helpFile, HH_DISPLAY_TOPIC, 0);
    } else if (id == c.saveSettings) {
        if (p.settings)
            SaveSettings(*p.settings);
    } else if (id == c.tileWindows) {
        PlaceChildren();
    } else if (id == c.closeAll) {
        EnumChildWindows(MdiClient, &MdiDismissChildProc, 0);
        if (p.closeAllSaves && p.settings)
            SaveSettings(*p.settings);
    } else if (id == c.pauseProgram) {
        Paused = !Paused;
        // BM_SETCHECK changes the mark without reporting a click, so PauseBoxClicked does not run
        // and Paused is not set a second time.
        if (PauseBox)
            SendMessageA(PauseBox, BM_SETCHECK, Paused ? BST_CHECKED : BST_UNCHECKED, 0);
    } else {
        return false;
    }
    return true;
}

LRESULT CALLBACK MdiFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The program's hook sees each message first, WM_CREATE included; when it returns true its
    // result is final and nothing below runs.
    if (Program->frameMessage) {
        LRESULT result = 0;
        if (Program->frameMessage(hwnd, msg, wParam, lParam, &result))
            return result;
    }
    switch (msg) {
    case WM_CREATE:
        FrameCreate(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == SimTimerId)
            FrameTick(hwnd);
        return 0;
    // WM_SIZE is left to DefFrameProcA, which needs it to fit the MDI client to the frame.
    case WM_MOVE:
        PlaceChildren();
        return 0;
    case WM_COMMAND:
        if (FrameCommand(hwnd, LOWORD(wParam)))
            return 0;
        // Unclaimed commands must reach DefFrameProcA, which activates the child chosen from the
        // window list.
        break;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return FrameClose(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        MenuAtDestroy = GetMenu(hwnd);
        KillTimer(hwnd, SimTimerId);
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(hwnd, MdiClient, msg, wParam, lParam);
}

int ShellWinMain(const ShellProgram& program, HINSTANCE instance, int showState)
{
    // Only the address is kept, so the caller's ShellProgram must outlive the message loop.
    Program = &program;
    Instance = instance;

    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &MdiFrameProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = program.frameIcon ? LoadIconA(instance, MAKEINTRESOURCEA(program.frameIcon)) : nullptr;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = program.frameClass;
    if (!RegisterClassA(&wc)) {
        MessageBoxA(nullptr, program.registerFailText, program.appName, MB_ICONERROR);
        return 0;
    }

    for (int i = 0; i < ChildCount(); ++i) {
        WNDCLASSA cc = {};
        cc.style = CS_NOCLOSE | CS_HREDRAW | CS_VREDRAW;
        cc.lpfnWndProc = program.children[i].proc;
        cc.cbClsExtra = 0;
        // Room for the 32-bit key that ChildRecordCreate stores at offset 0.
        cc.cbWndExtra = 4;
        cc.hInstance = instance;
        cc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        cc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        cc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        cc.lpszMenuName = nullptr;
        cc.lpszClassName = program.children[i].className;
        // The result is not checked: if two children share a class name the second registration
        // fails and both use the first one's procedure.
        RegisterClassA(&cc);
    }

    // Loaded before the frame, which takes MdiMenuInit at creation and hands MdiMenuInitList to
    // the client during WM_CREATE.
    if (program.menus) {
        MdiMenuInit = LoadMenuA(instance, "MdiMenuInit");
        MdiMenuGraphs = LoadMenuA(instance, "MdiMenuGraphs");
        MdiMenuInitList = GetSubMenu(MdiMenuInit, program.initListPopup);
        MdiMenuGraphsList = GetSubMenu(MdiMenuGraphs, program.graphsListPopup);
    }

    HWND frame = CreateWindowA(program.frameClass, program.caption,
                               WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, 0, 0,
                               GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN),
                               nullptr, MdiMenuInit, instance, nullptr);
    if (!frame)
        return 0;
    MdiClient = GetWindow(frame, GW_CHILD);
    ShowWindow(frame, showState);
    UpdateWindow(frame);

    if (program.tileAtStart) {
        // Runs from last to first, so child 0 is raised last and ends on top.
        for (int i = ChildCount() - 1; i >= 0; --i)
            if (ChildWindows[i])
                BringWindowToTop(ChildWindows[i]);
        SendMessageA(MdiClient, WM_MDITILE, 0, 0);
    } else {
        PlaceChildren();
    }
    if (program.beforeMessageLoop)
        program.beforeMessageLoop();

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        // Keys used up here as MDI accelerators never reach SpaceToggle.
        if (TranslateMDISysAccel(MdiClient, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Called from the loop, not a window procedure, so the space bar works whichever of the
        // program's windows has the focus.
        SpaceToggle(msg);
    }

    // Windows destroys the menu attached to a window along with it, so only a menu that was not on
    // the frame at the end is destroyed here; destroying both would free one twice.
    if (program.menus && program.destroyMenuAtEnd) {
        if (MdiMenuGraphs && MdiMenuGraphs != MenuAtDestroy)
            DestroyMenu(MdiMenuGraphs);
        if (MdiMenuInit && MdiMenuInit != MenuAtDestroy)
            DestroyMenu(MdiMenuInit);
    }
    return static_cast<int>(msg.wParam);
}
