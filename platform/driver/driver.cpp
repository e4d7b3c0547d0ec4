// The test driver (see driver.h).
#include "driver.h"

#include "core/wnd.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

namespace driver {
namespace {

// A unit of work carried out on the program's thread. step() is called each
// time the queue is idle and returns true once the work is complete.
struct Request {
  std::function<bool()> step;
  // Set once the step has returned true, or when the program ends first; exec sleeps until then.
  bool done = false;
};

// State shared by the script's thread and the program's thread. m guards the hand-over fields
// (current, scriptFinished, programEnded); the script reaches modals, answerer and trace through
// onUi, so those need no lock of their own.
struct State {
  bool inited = false;
  std::thread::id ui;
  bool running = false;        // a WinMain runs under runWinMain
  std::mutex m;
  std::condition_variable cv;
  // The single request slot. It points into the stack frame of the exec call that waits for it, so
  // it must be null again before that call returns.
  Request* current = nullptr;
  bool scriptFinished = false;
  bool programEnded = false;
  bool endedByDriver = false;
  int quitPosts = 0;
  std::vector<ModalRecord> modals;
  std::function<void(const layer::ModalEvent&)> answerer;
  int openModals = 0;
  bool tracing = false;
  std::vector<layer::TraceEntry> trace;
  // Grows for the whole life of the process and is never reset; runTicks works with the difference
  // from its own start.
  int timerCount = 0;          // WM_TIMER dispatches seen
  HWND countHwnd = nullptr;
  UINT_PTR countId = 0;
  bool countAny = true;
};

// Allocated once and never deleted, so hooks that run late, during static destruction, still find
// it.
State& st() {
  static State* s = new State;
  return *s;
}

bool onUiThread() { return std::this_thread::get_id() == st().ui; }
}  // namespace
// Declared between the two unnamed namespaces so that exec can call it and still mean the public
// driver::init defined below.
void init();
namespace {

// Direct mode: dispatch until nothing is left at the current time.
void pumpDirect() {
  // The bound ends the pump even when a handler posts itself a new message each time it runs.
  for (int guard = 0; guard < 1000000; ++guard) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return;
    if (m.message == WM_QUIT) return;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Runs a request: on the program's thread via the idle hook, or at once.
void exec(std::function<bool()> step) {
  State& s = st();
  if (!s.inited) init();   // the first driver call makes its thread the program's
  if (onUiThread()) {
    // Only one call of step is made here: waiting for idle would block the very thread that has to
    // empty the queue. An injection therefore returns before its messages are handled, while an
    // onUi function is complete.
    if (s.running) {   // called from the program's thread (an answerer): just start it
      step();
      return;
    }
    for (int guard = 0; guard < 10000000; ++guard) {
      if (step()) return;
      pumpDirect();
    }
    return;
  }
  // r and whatever step captured by reference live on the waiting caller's stack. The wait below
  // ends only when the step is complete or WinMain has returned, so the program's thread no longer
  // uses them afterwards.
  Request r{std::move(step)};
  std::unique_lock<std::mutex> lk(s.m);
  if (s.programEnded) return;
  s.cv.wait(lk, [&] { return s.current == nullptr || s.programEnded; });
  if (s.programEnded) return;
  s.current = &r;
  s.cv.notify_all();
  s.cv.wait(lk, [&] { return r.done || s.programEnded; });
  if (s.current == &r) s.current = nullptr;
}

// The idle hook of runWinMain: carries out the script's requests.
bool idleHook() {
  State& s = st();
  std::unique_lock<std::mutex> lk(s.m);
  for (;;) {
    if (s.current) {
      Request* r = s.current;
      // The lock is released while the step runs, because a step may enter a modal loop that calls
      // this hook again, and a std::mutex cannot be locked twice by one thread.
      lk.unlock();
      bool done = r->step();
      lk.lock();
      if (done) {
        r->done = true;
        s.current = nullptr;
        s.cv.notify_all();
        // Work left by the step goes to the message loop before the next request is taken, so that
        // request sees its effects.
        if (!layer::queueIdle()) return true;   // the step left work (a post, a show ...)
        continue;
      }
      return true;
    }
    if (s.scriptFinished) {
      // One quit is posted per idle call, since a nested loop may swallow one before the main loop
      // sees it. After 100 in one run the hook returns false instead of posting more.
      if (s.quitPosts < 100) {
        ++s.quitPosts;
        s.endedByDriver = true;
        lk.unlock();
        PostQuitMessage(0);
        return true;
      }
      return false;
    }
    // The program's thread sleeps here between requests and dispatches nothing, so the program
    // stands still while the script compares results.
    s.cv.wait(lk, [&] { return s.current != nullptr || s.scriptFinished; });
  }
}

// Direct mode: a modal loop (box, dialog, menu, move loop) that waits with
// no timer running can never end, since the test's own thread runs it.
bool directIdleHook() {
  // UINT64_MAX means that no timer is pending. With a timer pending the loop can still go on, so
  // this is no failure.
  if (layer::nextTimerDueMs() != UINT64_MAX) return false;
  ADD_FAILURE() << "a modal loop waits for input that cannot come in direct mode; "
                   "answer it with driver::answerModals or run the program with driver::runWinMain";
  PostQuitMessage(0);
  return true;
}

// Steps that inject something and complete when the queue has taken it.
std::function<bool()> injectStep(std::function<void()> inject) {
  // Shared, because std::function copies its target and all copies must see the same flag. The
  // first call injects and returns false, so the messages get a round of dispatching before the
  // queue is tested.
  auto started = std::make_shared<bool>(false);
  return [inject, started] {
    if (!*started) {
      *started = true;
      inject();
      return false;
    }
    return layer::queueIdle();
  };
}

// Moves virtual time to the target or the next timer, whichever comes first, so no timer is jumped
// over. At 100 with target 500 and a timer due at 250 it stops at 250; the caller's next step goes
// on from there. A timer already due leaves the clock alone.
void advanceTo(uint64_t target) {
  uint64_t n = layer::nowMs();
  uint64_t due = layer::nextTimerDueMs();
  uint64_t to = std::min(target, due);
  if (to > n) layer::advanceVirtual(to - n);
}

POINT toScreen(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  return p;
}

UINT buttonMsg(Button b, bool down) {
  switch (b) {
    case Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

// A null cls or title matches everything. The class is compared without regard to case, the title
// exactly. Titles come from the layer's own record rather than by WM_GETTEXT, so a search adds no
// such message to the trace.
void collect(HWND under, const char* cls, const char* title, std::vector<HWND>* out, bool firstOnly) {
  std::vector<HWND> all;
  auto add = [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  };
  EnumChildWindows(under ? under : GetDesktopWindow(), add, LPARAM(&all));
  for (HWND h : all) {
    char buf[256];
    if (cls) {
      GetClassNameA(h, buf, sizeof buf);
      if (strcasecmp(buf, cls)) continue;
    }
    if (title) {
      layer::Wnd* w = layer::wnd(h);
      if (!w || w->text != title) continue;
    }
    out->push_back(h);
    if (firstOnly) return;
  }
}

}  // namespace

// ------------------------------------------------------------ start and time
void init() {
  State& s = st();
  if (s.inited) return;
  s.inited = true;
  // Fixed by the first call and never changed: exec compares against it to choose between running
  // a step directly and handing it over.
  s.ui = std::this_thread::get_id();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  layer::startLayer(true);
  layer::setIdleHook(&directIdleHook);
  layer::setTraceHook([](const layer::TraceEntry& e) {
    State& s = st();
    // Ticks are counted at dispatch, whether or not a trace is being recorded.
    if (e.msg == WM_TIMER && e.dispatched &&
        (s.countAny || (e.hwnd == s.countHwnd && e.wParam == s.countId)))
      ++s.timerCount;
    if (s.tracing) s.trace.push_back(e);
  });
  layer::setModalHook([](const layer::ModalEvent& ev, bool opened) {
    State& s = st();
    if (!opened) {
      --s.openModals;
      return;
    }
    ++s.openModals;
    // The answerer runs before the record is made, so the log holds the answer it wrote into ev.
    // For the same reason modalLog called from an answerer does not list this event yet.
    if (s.answerer) s.answerer(ev);
    s.modals.push_back(ModalRecord{ev.kind, ev.window, ev.caption, ev.text, ev.flags, ev.answered, ev.answer});
  });
}

uint64_t now() { return layer::nowMs(); }

void pump() {
  exec([] { return layer::queueIdle(); });
}

void runFor(uint64_t ms) {
  // UINT64_MAX marks a run not yet started; the clock is first read on the program's thread. With
  // a 40 ms timer set at 0, runFor(100) stops at 40, 80 and 100, and the program handles each tick
  // in between.
  auto target = std::make_shared<uint64_t>(UINT64_MAX);
  exec([target, ms] {
    if (*target == UINT64_MAX) *target = layer::nowMs() + ms;
    if (layer::nowMs() >= *target) return true;
    advanceTo(*target);
    return false;
  });
}

// Returns the virtual milliseconds used, at which either n ticks were seen or maxMs had passed. A
// null hwnd counts every timer and ignores id.
uint64_t runTicks(int n, HWND hwnd, UINT_PTR id, uint64_t maxMs) {
  auto start = std::make_shared<uint64_t>(UINT64_MAX);
  auto goal = std::make_shared<int>(0);
  uint64_t passed = 0;
  exec([=, &passed] {
    State& s = st();
    if (*start == UINT64_MAX) {
      *start = layer::nowMs();
      s.countAny = hwnd == nullptr;
      s.countHwnd = hwnd;
      s.countId = id;
      *goal = s.timerCount + n;
    }
    passed = layer::nowMs() - *start;
    if (s.timerCount >= *goal || passed >= maxMs) return true;
    advanceTo(*start + maxMs);
    return false;
  });
  return passed;
}

bool runUntil(const std::function<bool()>& cond, uint64_t maxMs) {
  auto start = std::make_shared<uint64_t>(UINT64_MAX);
  bool ok = false;
  exec([=, &ok] {
    if (*start == UINT64_MAX) *start = layer::nowMs();
    // The condition is tested before the time limit, so one that comes true exactly at maxMs still
    // counts. It runs on the program's thread at each step and should not rely on being called a
    // fixed number of times.
    if (cond()) { ok = true; return true; }
    if (layer::nowMs() - *start >= maxMs) return true;
    advanceTo(*start + maxMs);
    return false;
  });
  return ok;
}

// ------------------------------------------------------------ programs
RunResult runWinMain(WinMainFn winMain, const std::function<void()>& script, const char* cmdLine, int nCmdShow) {
  // WinMain runs on the calling thread and the script on a second one; they meet in exec and
  // idleHook. The caller must be the thread that made the first driver call, or requests would not
  // be told apart correctly.
  init();
  State& s = st();
  {
    std::lock_guard<std::mutex> g(s.m);
    s.running = true;
    s.scriptFinished = false;
    s.programEnded = false;
    s.endedByDriver = false;
    s.quitPosts = 0;
    s.current = nullptr;
  }
  MSG stale;   // the program starts with an empty queue
  while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {}
  layer::setIdleHook(&idleHook);
  std::thread th([&] {
    script();
    std::lock_guard<std::mutex> g(s.m);
    s.scriptFinished = true;
    s.cv.notify_all();
  });
  std::string cmd = cmdLine ? cmdLine : "";
  int code = winMain(layer::processInstance(), nullptr, cmd.data(), nCmdShow);
  {
    std::lock_guard<std::mutex> g(s.m);
    // Wakes a script still waiting for a request. From here on its driver calls return without
    // running their step, so lookups give null or empty results, and the join below waits for the
    // script to reach its end.
    s.programEnded = true;
    if (s.current) { s.current->done = true; s.current = nullptr; }
    s.cv.notify_all();
  }
  th.join();
  layer::setIdleHook(&directIdleHook);
  s.running = false;
  // Windows the program left behind go without messages, as when a process
  // ends, so a later run starts clean.
  layer::core::discardAllWindows();
  // Messages still queued, a spare WM_QUIT among them, would otherwise end the first pump of
  // direct mode early.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  return RunResult{code, s.endedByDriver};
}

// fn runs at most once, and not at all when the program has ended; callers therefore give their
// results a default first. Capturing by reference works because exec blocks.
void onUi(const std::function<void()>& fn) {
  exec([&fn] {
    fn();
    return true;
  });
}

// ------------------------------------------------------------ windows
HWND findWindow(const char* cls, const char* title, HWND under) {
  std::vector<HWND> v;
  onUi([&] { collect(under, cls, title, &v, true); });
  return v.empty() ? nullptr : v.front();
}

std::vector<HWND> findAll(const char* cls, const char* title, HWND under) {
  std::vector<HWND> v;
  onUi([&] { collect(under, cls, title, &v, false); });
  return v;
}

// Only windows with a parent count, and just the low 16 bits of the ids are compared: -1 finds a
// control whose id is 65535.
HWND findControl(HWND parent, int id) {
  HWND found = nullptr;
  onUi([&] {
    std::vector<HWND> all;
    collect(parent, nullptr, nullptr, &all, false);
    for (HWND h : all)
      if (layer::Wnd* w = layer::wnd(h); w && w->parent && int(WORD(w->id)) == int(WORD(id))) { found = h; return; }
  });
  return found;
}

HWND findByText(HWND parent, const char* text) {
  std::vector<HWND> v;
  onUi([&] { collect(parent, nullptr, text, &v, true); });
  return v.empty() ? nullptr : v.front();
}

std::string textOf(HWND h) {
  std::string t;
  onUi([&] {
    if (layer::Wnd* w = layer::wnd(h)) t = w->text;
  });
  return t;
}

std::string classOf(HWND h) {
  std::string t;
  onUi([&] {
    if (layer::Wnd* w = layer::wnd(h); w && w->cls) t = w->cls->name;
  });
  return t;
}

RECT clientRect(HWND h) {
  RECT r{0, 0, 0, 0};
  onUi([&] { GetClientRect(h, &r); });
  return r;
}

RECT windowRect(HWND h) {
  RECT r{0, 0, 0, 0};
  onUi([&] { GetWindowRect(h, &r); });
  return r;
}

// ------------------------------------------------------------ input
void mouseMoveAt(POINT p) { exec(injectStep([p] { layer::inputMouse(WM_MOUSEMOVE, p); })); }
void mouseDownAt(POINT p, Button b) {
  exec(injectStep([p, b] {
    layer::inputMouse(WM_MOUSEMOVE, p);
    layer::inputMouse(buttonMsg(b, true), p);
  }));
}
void mouseUpAt(POINT p, Button b) {
  exec(injectStep([p, b] {
    layer::inputMouse(WM_MOUSEMOVE, p);
    layer::inputMouse(buttonMsg(b, false), p);
  }));
}
void clickAt(POINT p, Button b) {
  // Press and release reach the queue together, as a quick click: a press
  // that starts a modal loop (caption, sizing frame) sees the button up.
  exec(injectStep([p, b] {
    layer::inputMouse(WM_MOUSEMOVE, p);
    layer::inputMouse(buttonMsg(b, true), p);
    layer::inputMouse(buttonMsg(b, false), p);
  }));
}

void mouseMove(HWND h, int x, int y) {
  exec(injectStep([=] { layer::inputMouse(WM_MOUSEMOVE, toScreen(h, x, y)); }));
}
void mouseDown(HWND h, int x, int y, Button b) {
  exec(injectStep([=] {
    POINT p = toScreen(h, x, y);
    layer::inputMouse(WM_MOUSEMOVE, p);
    layer::inputMouse(buttonMsg(b, true), p);
  }));
}
void mouseUp(HWND h, int x, int y, Button b) {
  exec(injectStep([=] {
    POINT p = toScreen(h, x, y);
    layer::inputMouse(WM_MOUSEMOVE, p);
    layer::inputMouse(buttonMsg(b, false), p);
  }));
}
void click(HWND h, int x, int y, Button b) {
  POINT p{0, 0};
  onUi([&] { p = toScreen(h, x, y); });
  clickAt(p, b);
}
// Neither click advances virtual time, so the driver adds no delay between the two presses.
void doubleClick(HWND h, int x, int y) {
  click(h, x, y);
  click(h, x, y);
}

void drag(HWND from, int x0, int y0, HWND to, int x1, int y1, int steps) {
  POINT a{0, 0}, b{0, 0};
  // Both ends are turned into screen points before the press, so a window that moves during the
  // drag does not shift the path.
  onUi([&] {
    a = toScreen(from, x0, y0);
    b = toScreen(to, x1, y1);
  });
  mouseDownAt(a);
  // At least one move is made, and the last lands exactly on b: from x 10 to 50 in 4 steps gives
  // 20, 30, 40, 50.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i)
    mouseMoveAt(POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
  mouseUpAt(b);
}

POINT ncPoint(HWND h, int ht) {
  POINT p{0, 0};
  onUi([&] {
    layer::Wnd* w = layer::wnd(h);
    if (!w) return;
    RECT wr = layer::core::screenRect(w);
    QRect r;
    switch (ht) {
      case HTCAPTION: {
        QRect cap = layer::core::captionRect(w);
        r = QRect(cap.left() + cap.width() / 2, cap.top() + cap.height() / 2, 1, 1);
        break;
      }
      case HTMENU: {
        QRect cap = layer::core::captionRect(w);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. Without a caption
        // the menu bar's top is found by going up from the client area.
        int top = cap.isEmpty() ? w->client.top - layer::metrics::kMenu : cap.bottom() + 1;
        r = QRect(w->client.left + 4, top + layer::metrics::kMenu / 2, 1, 1);
        break;
      }
      case HTHSCROLL:
        r = QRect(w->client.left + w->clientW() / 2, w->client.bottom + layer::metrics::kScroll / 2, 1, 1);
        break;
      case HTVSCROLL:
        r = QRect(w->client.right + layer::metrics::kScroll / 2, w->client.top + w->clientH() / 2, 1, 1);
        break;
      default: r = layer::core::captionButton(w, ht); break;
    }
    // The layer's rectangles are relative to the window's corner, so wr is added. For the 1x1
    // rectangles center() is the point itself; it matters for the caption buttons.
    QPoint c = r.center();
    p = POINT{wr.left + c.x(), wr.top + c.y()};
  });
  return p;
}

void clickNonClient(HWND h, int ht) { clickAt(ncPoint(h, ht)); }

void keyDown(UINT vk) { exec(injectStep([vk] { layer::inputKey(vk, true); })); }
void keyUp(UINT vk) { exec(injectStep([vk] { layer::inputKey(vk, false); })); }
// repeats are extra key-downs, as from a held key: 2 gives three downs and one up.
void keyPress(UINT vk, int repeats) {
  keyDown(vk);
  for (int i = 0; i < repeats; ++i) keyDown(vk);
  keyUp(vk);
}

// Sends one byte at a time. "Ab" becomes Shift down, A down, A up, Shift up, B down, B up.
// Characters without a case of their own go out as VK_OEM_2, with the real character carried in
// text; only capitals press Shift.
void typeText(const std::string& s) {
  for (char c : s) {
    unsigned char u = (unsigned char)c;
    UINT vk = 0;
    bool shift = false;
    if (u >= 'a' && u <= 'z') vk = u - 'a' + 'A';
    else if (u >= 'A' && u <= 'Z') { vk = u; shift = true; }
    else if (u >= '0' && u <= '9') vk = u;
    else if (u == ' ') vk = VK_SPACE;
    else if (u == '\r' || u == '\n') vk = VK_RETURN;
    else if (u == '.') vk = VK_OEM_PERIOD;
    else if (u == ',') vk = VK_OEM_COMMA;
    else if (u == '-') vk = VK_OEM_MINUS;
    else vk = VK_OEM_2;
    std::string text(1, c);
    if (shift) exec(injectStep([] { layer::inputKey(VK_SHIFT, true); }));
    exec(injectStep([vk, text] { layer::inputKey(vk, true, 0, text); }));
    exec(injectStep([vk] { layer::inputKey(vk, false); }));
    if (shift) exec(injectStep([] { layer::inputKey(VK_SHIFT, false); }));
  }
}

// ------------------------------------------------------------ pictures
QImage capture(HWND h) { return layer::captureWindow(h); }

bool savePng(HWND h, const std::string& path) {
  QImage img = capture(h);
  return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

void saveOnFailure(HWND h, const std::string& name) {
  // Writes nothing unless the current test has already failed, so call it after the checks.
  if (!::testing::Test::HasFailure()) return;
  auto dir = layer::setting("SHOT_DIR");
  QString d = QString::fromStdString(dir ? *dir : std::string("test-shots"));
  QDir().mkpath(d);
  savePng(h, (d + "/" + QString::fromStdString(name) + ".png").toStdString());
}

// ------------------------------------------------------------ modal UI
void answerModals(std::function<void(const layer::ModalEvent&)> answerer) {
  onUi([&] { st().answerer = std::move(answerer); });
}

void answerMessageBoxes(int id) {
  answerModals([id](const layer::ModalEvent& ev) {
    // Other kinds of modal UI stay unanswered and remain for pressModalButton, chooseMenuItem or
    // answerOpenFile.
    if (ev.kind == layer::ModalEvent::MessageBox) {
      ev.answered = true;
      ev.answer = id;
    }
  });
}

std::vector<ModalRecord> modalLog() {
  std::vector<ModalRecord> v;
  onUi([&] { v = st().modals; });
  return v;
}

void clearModalLog() {
  onUi([] { st().modals.clear(); });
}

bool modalOpen() {
  bool open = false;
  onUi([&] { open = layer::modalDepth() > 0; });
  return open;
}

namespace {
// Works like injectStep but keeps what answer returned: the answer is given once, then the call
// waits until the queue is idle, so the caller sees its consequences.
bool answerStep(std::function<bool()> answer) {
  bool ok = false;
  auto started = std::make_shared<bool>(false);
  exec([&ok, answer, started] {
    if (!*started) {
      *started = true;
      ok = answer();
      return false;
    }
    return layer::queueIdle();
  });
  return ok;
}
}  // namespace

bool pressModalButton(int id) { return answerStep([id] { return layer::answerButton(id); }); }
bool chooseMenuItem(UINT id) { return answerStep([id] { return layer::answerMenu(id); }); }
bool answerOpenFile(const char* path) {
  std::string p = path ? path : "";
  // Null means cancel and is kept apart from an empty path, which the string copy alone could not
  // tell.
  bool cancel = path == nullptr;
  return answerStep([p, cancel] { return layer::answerOpenFile(cancel ? nullptr : p.c_str()); });
}

// ------------------------------------------------------------ message trace
void traceStart() {
  onUi([] {
    st().trace.clear();
    st().tracing = true;
  });
}
void traceStop() { onUi([] { st().tracing = false; }); }
void traceClear() { onUi([] { st().trace.clear(); }); }
std::vector<layer::TraceEntry> trace() {
  std::vector<layer::TraceEntry> v;
  onUi([&] { v = st().trace; });
  return v;
}
// Counts recorded entries whether dispatched or not; a null h takes every window.
int countMessages(HWND h, UINT msg) {
  int n = 0;
  onUi([&] {
    for (auto& e : st().trace)
      if (e.msg == msg && (!h || e.hwnd == h)) ++n;
  });
  return n;
}

}  // namespace driver
