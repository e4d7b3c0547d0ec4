// The test driver: runs the layer headless inside a test process, on a
// virtual clock, and drives windows and programs the way a user would.
//
// ============================================================== how to use
//
//   #include "driver.h"
//
// Two ways of working, with the same calls:
//
// 1. Direct: the test itself creates windows (RegisterClassA, CreateWindowA
//    ...) on its own thread. driver::init() first. Every driver call runs at
//    once on the test thread and then pumps the queue (PeekMessageA,
//    TranslateMessage, DispatchMessageA) until nothing is left to do at the
//    current virtual time.
//
//      driver::init();
//      HWND w = CreateWindowA("MyClass", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, ...);
//      driver::pump();                 // first paints
//      driver::runFor(100);            // 100 ms of virtual time, timers fire exactly
//      driver::click(w, 10, 10);       // press and release at client (10, 10)
//
//    In direct mode nothing can answer a modal loop from outside (the test's
//    thread runs it): answer boxes and dialogs with answerModals, and drag
//    captions or sizing borders only under runWinMain. A modal loop that
//    waits with no timer running fails the test and is ended with WM_QUIT.
//
// 2. A program: driver::runWinMain(&WinMain, script) runs the program's
//    WinMain on the test thread, unchanged, and the script on a second
//    thread. Each driver call the script makes is carried out on the
//    program's thread whenever the program waits for a message, in its own
//    GetMessageA loop or in a modal loop (message box, dialog, menu), so the
//    program's loop sees every message exactly as with a user. A call returns
//    once the queue is idle again (its effects are done). When the script
//    returns, the driver ends the program with WM_QUIT (if it has not ended)
//    and runWinMain returns WinMain's exit code.
//
//      auto r = driver::runWinMain(&WinMain, [] {
//        HWND frame = driver::findWindow("MdiFrame");
//        driver::runTicks(100);                       // 100 WM_TIMERs
//        driver::keyPress(VK_SPACE);
//        EXPECT_EQ(driver::onUi<int>([] { return g_paused; }), 1);
//      });
//      EXPECT_EQ(r.exitCode, 0);
//
//    Program state may be read from the script only inside driver::onUi (or
//    between driver calls, while the program waits: the program's thread is
//    then parked in the driver). driver::capture may be called from the
//    script at any time, even while the program spins without pumping.
//
// ============================================================== the API
//
// Start:       init()  (idempotent: QApplication headless, Fusion look, the
//              virtual clock from 0, the system classes)
// Time:        now(), pump(), runFor(ms), runTicks(n [, hwnd, id]),
//              runUntil(cond [, maxMs])
// Programs:    runWinMain(winMain, script [, cmdLine, nCmdShow]) -> RunResult,
//              onUi(fn), onUi<T>(fn)
// Windows:     findWindow(cls, title, under), findAll(...), findControl(parent, id),
//              findByText(parent, text), textOf(h), classOf(h), clientRect(h),
//              windowRect(h)
// Mouse:       mouseMove(h, x, y), mouseDown(h, x, y [, b]), mouseUp(h, x, y [, b]),
//              click(h, x, y [, b]), doubleClick(h, x, y), drag(from, x0, y0, to, x1, y1 [, steps]);
//              the ...At(POINT screen) forms; ncPoint(h, ht) / clickNonClient(h, ht)
//              for caption buttons, caption, menu bar, window scroll bars.
//              Client coordinates; modifiers come from keyDown(VK_SHIFT) etc.
// Keys:        keyDown(vk), keyUp(vk), keyPress(vk [, repeats]), typeText(s)
//              (to the focus window, or the active window when none has focus)
// Pictures:    capture(h) -> QImage (window and children as shown, any thread),
//              savePng(h, path), saveOnFailure(h, name)
// Modal UI:    answerModals(fn), answerMessageBoxes(id), modalLog(), clearModalLog(),
//              modalOpen(), pressModalButton(id), chooseMenuItem(id), answerOpenFile(path)
// Trace:       traceStart(), traceStop(), trace(), traceClear(), countMessages(h, msg)
//
// All input goes through layer::inputMouse/inputKey, the same path as the Qt
// bridge's events, so hit testing, capture, activation, focus and the
// controls' own behaviour are exercised.
#pragma once

#include <windows.h>

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layer.h"

namespace driver {

using WinMainFn = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// ------------------------------------------------------------ start and time
void init();
uint64_t now();
// Dispatches everything there is to do at the current time.
void pump();
// Lets ms of virtual time pass; every timer fires at its due time.
void runFor(uint64_t ms);
// Lets time pass until n WM_TIMER messages have been dispatched (of hwnd's
// timer id when hwnd is given; of any timer otherwise). Returns the virtual
// milliseconds that passed; stops after maxMs (default one hour) regardless.
uint64_t runTicks(int n, HWND hwnd = nullptr, UINT_PTR id = 0, uint64_t maxMs = 3600000);
// Lets time pass until cond() holds (checked whenever the queue is idle).
bool runUntil(const std::function<bool()>& cond, uint64_t maxMs = 60000);

// ------------------------------------------------------------ programs
struct RunResult {
  int exitCode = 0;
  bool endedByDriver = false;   // the program ended on the driver's WM_QUIT
};
RunResult runWinMain(WinMainFn winMain, const std::function<void()>& script, const char* cmdLine = "",
                     int nCmdShow = SW_SHOWNORMAL);
// Runs fn on the program's thread while the program waits (at once in direct mode).
void onUi(const std::function<void()>& fn);
template <class T> T onUi(const std::function<T()>& fn) {
  T v{};
  onUi([&] { v = fn(); });
  return v;
}

// ------------------------------------------------------------ windows
// className and title: nullptr matches any (class names case-insensitive).
// under: search its descendants only (nullptr: every window). Pre-order.
HWND findWindow(const char* className, const char* title = nullptr, HWND under = nullptr);
std::vector<HWND> findAll(const char* className, const char* title = nullptr, HWND under = nullptr);
HWND findControl(HWND parent, int id);
HWND findByText(HWND parent, const char* text);
std::string textOf(HWND h);
std::string classOf(HWND h);
RECT clientRect(HWND h);
RECT windowRect(HWND h);

// ------------------------------------------------------------ input
enum Button { Left, Right, Middle };
void mouseMove(HWND h, int x, int y);
void mouseDown(HWND h, int x, int y, Button b = Left);
void mouseUp(HWND h, int x, int y, Button b = Left);
void click(HWND h, int x, int y, Button b = Left);
void doubleClick(HWND h, int x, int y);
// Press in `from`, move in steps, release in `to` (client coordinates of each).
void drag(HWND from, int x0, int y0, HWND to, int x1, int y1, int steps = 8);
void mouseMoveAt(POINT screen);
void mouseDownAt(POINT screen, Button b = Left);
void mouseUpAt(POINT screen, Button b = Left);
void clickAt(POINT screen, Button b = Left);
// A screen point on a non-client part: HTCAPTION, HTCLOSE, HTMINBUTTON,
// HTMAXBUTTON, HTSYSMENU, HTMENU (the bar's left end), HTHSCROLL, HTVSCROLL.
POINT ncPoint(HWND h, int ht);
void clickNonClient(HWND h, int ht);

void keyDown(UINT vk);
void keyUp(UINT vk);
// Down (and `repeats` auto-repeats) then up.
void keyPress(UINT vk, int repeats = 0);
void typeText(const std::string& s);

// ------------------------------------------------------------ pictures
QImage capture(HWND h);
bool savePng(HWND h, const std::string& path);
// When the running test has failed: saves the capture as <name>.png in
// WINLAYER_SHOT_DIR (default: ./test-shots).
void saveOnFailure(HWND h, const std::string& name);

// ------------------------------------------------------------ modal UI
struct ModalRecord {
  layer::ModalEvent::Kind kind;
  HWND window;
  std::string caption, text;
  UINT flags;
  bool answered;
  int answer;
};
// Called on the program's thread each time a modal UI opens. It may answer
// at once (ev.answered = true; ev.answer = IDOK ...; ev.answerText = path),
// or leave the UI open for the script. The default leaves it open.
void answerModals(std::function<void(const layer::ModalEvent&)> answerer);
// Every message box is answered with this button id (IDOK, IDYES ...).
void answerMessageBoxes(int id);
std::vector<ModalRecord> modalLog();
void clearModalLog();
bool modalOpen();
// While a modal UI is open (from the script): the topmost box or dialog acts
// as if its button `id` were clicked; the open menu chooses command `id` (0
// closes it); the open file dialog returns `path` (nullptr: Cancel). Each
// returns false when no such UI is open, and comes back once the queue is idle.
bool pressModalButton(int id);
bool chooseMenuItem(UINT id);
bool answerOpenFile(const char* path);

// ------------------------------------------------------------ message trace
void traceStart();
void traceStop();
void traceClear();
std::vector<layer::TraceEntry> trace();
int countMessages(HWND h, UINT msg);   // in the trace; h nullptr: any window

}  // namespace driver
