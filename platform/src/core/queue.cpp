// The message queue: posted messages, input, paints and timers in Windows'
// order; sending and dispatching; timers; the modal-loop pump; the idle and
// trace hooks the test driver uses.
#include "core/wnd.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

namespace layer {
namespace core {
bool peekInput(MSG* out, bool remove);
bool inputPending();
POINT cursorPos();
void collectGraveyard();
Wnd* findPaintWindow();
void statsTimerFired(HWND hwnd, UINT_PTR id, UINT interval);
void statsNothingToPaint();
}  // namespace core

namespace {

// Guards g_posted alone, which postFromAnyThread may fill from another thread. The timers, quit
// flag and hooks below have no lock, so they have to stay on one thread.
std::mutex g_postLock;
std::deque<MSG> g_posted;
// PostQuitMessage raises this flag instead of queueing a message, which lets retrieve hold WM_QUIT
// back until posted messages and input have run dry.
bool g_quit = false;
int g_quitCode = 0;

// An armed timer, identified by hwnd and id together; a null hwnd marks a thread timer. due is an
// absolute time on the nowMs clock, and seq is the creation order that settles ties.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  uint64_t due;
  uint64_t seq;
};
std::vector<Timer> g_timers;
uint64_t g_timerSeq = 0;
UINT_PTR g_nextThreadTimer = 0x7FF0;

// Counts the window procedures now on the stack. Together with g_modalDepth it tells GetMessageA
// whether callers further up may still hold Wnd pointers.
int g_sendDepth = 0;
int g_modalDepth = 0;
MSG g_lastMsg{};

std::function<bool()> g_idleHook;
std::function<void(const TraceEntry&)> g_traceHook;
std::function<void(const ModalEvent&, bool)> g_modalHook;
FILE* g_traceFile = nullptr;
bool g_traceFileChecked = false;

std::chrono::steady_clock::time_point g_lastQt{};
uint64_t g_qtRounds = 0;

DWORD msgTime() { return DWORD(nowMs()); }

void wakeUi() {
  if (auto* app = QCoreApplication::instance())
    if (auto* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

void traceFileWrite(const TraceEntry& e) {
  if (!g_traceFileChecked) {
    g_traceFileChecked = true;
    if (auto p = setting("TRACE")) g_traceFile = std::fopen(p->c_str(), "w");
  }
  if (!g_traceFile) return;
  std::fprintf(g_traceFile, "%llu %d %s %p %s 0x%04x %#llx %#llx\n", (unsigned long long)e.time,
               e.depth, e.dispatched ? "D" : "S", (void*)e.hwnd, e.className.c_str(), e.msg,
               (unsigned long long)e.wParam, (unsigned long long)e.lParam);
  // Flushing after each line keeps the trace complete up to the last call if the process dies.
  std::fflush(g_traceFile);
}

// Set by DispatchMessageA and consumed by the next callProc, so the trace can tell a dispatched
// message (D) from a sent one (S).
thread_local bool g_nextIsDispatch = false;

// Lets Qt deliver its events (input, expose, device wake-ups) now and then
// even while the queue stays busy.
void processQtEvents(bool force) {
  if (!QCoreApplication::instance()) return;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  auto now = std::chrono::steady_clock::now();
  // At most one unforced round per 5 ms: a call 3 ms after the last round returns at once, so a
  // busy queue does not pay for Qt on each message.
  if (!force && now - g_lastQt < std::chrono::milliseconds(5)) return;
  g_lastQt = now;
  ++g_qtRounds;
  core::flushBeforeWait(-1);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  // A window filter also accepts messages for that window's descendants, but not thread messages,
  // whose hwnd is null.
  if (filter && m.hwnd != filter && !(m.hwnd && IsChild(filter, m.hwnd))) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool takePosted(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  std::lock_guard<std::mutex> g(g_postLock);
  for (auto it = g_posted.begin(); it != g_posted.end();) {
    // Dead windows' messages are erased on the way, even when the caller is just peeking.
    if (it->hwnd && !wnd(it->hwnd)) { it = g_posted.erase(it); continue; }  // window gone
    if (matches(*it, filter, lo, hi)) {
      *out = *it;
      if (remove) g_posted.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// Picks the earliest due timer, then the lowest seq: at time 120, with A due 100 (seq 3) and B due
// 100 (seq 1), B wins. The pointer goes into g_timers, so adding or erasing a timer invalidates
// it.
Timer* dueTimer() {
  uint64_t now = nowMs();
  Timer* best = nullptr;
  for (auto& t : g_timers) {
    if (t.hwnd && !wnd(t.hwnd)) continue;
    if (t.due > now) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  return best;
}

enum class Got { Message, Quit, None, Stopped };

// One attempt at the next message in Windows' order.
Got retrieve(MSG* m, HWND filter, UINT lo, UINT hi, bool remove) {
  // A WM_QUIT that was posted as an ordinary message ends loops just as PostQuitMessage does.
  if (takePosted(m, filter, lo, hi, remove)) return m->message == WM_QUIT ? Got::Quit : Got::Message;
  if (!filter && (lo == 0 || lo <= WM_MOUSELAST) && core::peekInput(m, remove)) return Got::Message;
  if (g_quit) {
    *m = MSG{nullptr, WM_QUIT, WPARAM(g_quitCode), 0, msgTime(), core::cursorPos()};
    // A peek without removal leaves the flag up, so the next call reports WM_QUIT again.
    if (remove) g_quit = false;
    return Got::Quit;
  }
  // WM_PAINT is made up on the spot and the remove flag plays no part: it comes again for as long
  // as findPaintWindow returns a window.
  if (lo == 0 || (lo <= WM_PAINT && hi >= WM_PAINT)) {
    if (Wnd* w = core::findPaintWindow()) {
      if (!filter || w->hwnd == filter || IsChild(filter, w->hwnd)) {
        *m = MSG{w->hwnd, WM_PAINT, 0, 0, msgTime(), core::cursorPos()};
        return Got::Message;
      }
    }
    if (!filter) core::statsNothingToPaint();
  }
  if (lo == 0 || (lo <= WM_TIMER && hi >= WM_TIMER)) {
    if (Timer* t = dueTimer()) {
      if (!filter || t->hwnd == filter) {
        *m = MSG{t->hwnd, WM_TIMER, t->id, LPARAM(t->proc), msgTime(), core::cursorPos()};
        if (remove) {
          // Under the real clock the periods keep their phase, so a tick's own
          // work does not stretch the period; missed periods are dropped. (The
          // driver's virtual clock dispatches each timer at its due time.)
          uint64_t now = nowMs();
          // With interval 100 and due 1000, a tick taken at 1030 is next due at 1100, while one
          // taken at 1250 has missed a period and restarts at 1350.
          if (virtualClock() || t->due + t->interval <= now) t->due = now + t->interval;
          else t->due += t->interval;
          core::statsTimerFired(t->hwnd, t->id, t->interval);
        }
        return Got::Message;
      }
    }
  }
  return Got::None;
}

uint64_t nextTimerDue() {
  uint64_t best = UINT64_MAX;
  for (auto& t : g_timers)
    if (!t.hwnd || wnd(t.hwnd)) best = std::min(best, t.due);
  return best;
}

// Blocks until something may have arrived: Qt events, a post, the next timer.
void waitForWork() {
  // Under the virtual clock time jumps straight to the next timer instead of sleeping. With no
  // timer armed the code falls through and waits for Qt events.
  if (virtualClock()) {
    uint64_t due = nextTimerDue();
    if (due != UINT64_MAX) {
      uint64_t now = nowMs();
      if (due > now) advanceVirtual(due - now);
      return;
    }
  }
  if (!QCoreApplication::instance()) return;
  // One timer is created on first use and reused. Its empty slot does nothing; the timeout exists
  // to end WaitForMoreEvents when a layer timer falls due.
  static QTimer* wake = [] {
    auto* t = new QTimer;
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, [] {});
    return t;
  }();
  uint64_t due = virtualClock() ? UINT64_MAX : nextTimerDue();
  int64_t until = -1;
  if (due != UINT64_MAX) {
    uint64_t now = nowMs();
    // An overdue timer gives 0, and the wait is capped at 1000000 ms, about 16.7 minutes. Waking
    // early does no harm, as nextMessage looks again and waits once more.
    until = int64_t(std::min<uint64_t>(due > now ? due - now : 0, 1000000));
    wake->start(int(until));
  }
  core::flushBeforeWait(until);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  g_lastQt = std::chrono::steady_clock::now();
  ++g_qtRounds;
  wake->stop();
}

// The shared core of GetMessageA, PeekMessageA and runModalLoop: try retrieve, then the stop test,
// then the idle hook, then sleep, and start over. The stop test runs when nothing was retrieved.
Got nextMessage(MSG* m, HWND filter, UINT lo, UINT hi, bool remove, bool block,
                const std::function<bool()>* stop) {
  for (;;) {
    processQtEvents(false);
    Got g = retrieve(m, filter, lo, hi, remove);
    if (g != Got::None) {
      g_lastMsg = *m;
      return g;
    }
    if (stop && *stop && (*stop)()) return Got::Stopped;
    if (!block) {
      // Input may still sit inside Qt, so a non-blocking call forces one round of Qt events and
      // looks a second time before reporting an empty queue.
      processQtEvents(true);
      g = retrieve(m, filter, lo, hi, remove);
      if (g != Got::None) g_lastMsg = *m;
      return g;
    }
    // A hook that returns true asks for another look at the queue before any sleep; false lets the
    // loop block.
    if (g_idleHook && g_idleHook()) continue;
    waitForWork();
  }
}

}  // namespace

// ---------------------------------------------------------------- core internals
namespace core {

// The window procedure may destroy w, so callers test alive(w) or the handle before using it
// again. The Wnd stays readable meanwhile because destroyed windows wait in the graveyard.
LRESULT callProc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!w || w->destroyed) return 0;
  HWND h = w->hwnd;
  WNDPROC p = w->proc;
  bool dispatched = g_nextIsDispatch;
  // Cleared before the procedure runs, so messages it sends in turn are traced as sent, not
  // dispatched.
  g_nextIsDispatch = false;
  // An unchecked trace setting also gets in here, since traceFileWrite is where the setting is
  // read for the first time.
  if (g_traceHook || !g_traceFileChecked || g_traceFile) {
    TraceEntry e{h, msg, wp, lp, g_sendDepth, dispatched, w->cls ? w->cls->name : std::string(), nowMs()};
    if (g_traceHook) g_traceHook(e);
    traceFileWrite(e);
  }
  ++g_sendDepth;
  LRESULT r = p ? p(h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
  --g_sendDepth;
  return r;
}

void killTimersOf(HWND h) {
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                 g_timers.end());
}

void dropPostedFor(HWND h) {
  std::lock_guard<std::mutex> g(g_postLock);
  g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(), [h](const MSG& m) { return m.hwnd == h; }),
                 g_posted.end());
}

bool postedPending() {
  std::lock_guard<std::mutex> g(g_postLock);
  return !g_posted.empty();
}

}  // namespace core

// ---------------------------------------------------------------- layer interface
BOOL postFromAnyThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> g(g_postLock);
    // The time is taken at posting, so GetMessageTime later reports when the message was posted,
    // not when it was fetched.
    g_posted.push_back(MSG{hwnd, msg, wParam, lParam, DWORD(nowMs()), POINT{0, 0}});
  }
  wakeUi();
  return TRUE;
}

void wakeQueue() { wakeUi(); }

namespace core {
// Milliseconds of real time since the queue last let Qt deliver its events.
uint64_t qtEventRounds() { return g_qtRounds; }
int64_t msSinceQtEvents() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_lastQt).count();
}
}  // namespace core

void postCharFront(const MSG& m) {
  std::lock_guard<std::mutex> g(g_postLock);
  g_posted.push_front(m);
}

void setIdleHook(std::function<bool()> hook) { g_idleHook = std::move(hook); }
void setTraceHook(std::function<void(const TraceEntry&)> hook) { g_traceHook = std::move(hook); }
void setModalHook(std::function<void(const ModalEvent&, bool opened)> hook) { g_modalHook = std::move(hook); }
void notifyModalOpened(const ModalEvent& ev) { if (g_modalHook) g_modalHook(ev, true); }
void notifyModalClosed(const ModalEvent& ev) { if (g_modalHook) g_modalHook(ev, false); }
int modalDepth() { return g_modalDepth; }

// Asks the same sources as retrieve, in the same order and without removing anything: posted
// messages, input, quit, paint, timers.
bool queueIdle() {
  MSG m;
  if (takePosted(&m, nullptr, 0, 0, false)) return false;
  if (core::inputPending()) return false;
  if (g_quit) return false;
  if (core::findPaintWindow()) return false;
  if (dueTimer()) return false;
  return true;
}

uint64_t nextTimerDueMs() { return nextTimerDue(); }

// Runs messages until done() returns true. Returns false if WM_QUIT ended the loop, true
// otherwise.
bool runModalLoop(HWND owner, const std::function<bool()>& done) {
  Wnd* ow = owner ? wnd(owner) : nullptr;
  if (ow) ow = core::topOf(ow);
  bool reenable = false;
  HWND focus = GetFocus();
  // The focus is remembered just when it lies in the owner's top-level window or below it;
  // elsewhere it is not this loop's to restore.
  if (focus && !(ow && IsChild(ow->hwnd, focus)) && !(ow && ow->hwnd == focus)) focus = nullptr;
  // An owner that is already disabled is left alone and not re-enabled later. With nested loops on
  // one owner, the inner one therefore cannot enable it while the outer still runs.
  if (ow && ow->enabled()) {
    EnableWindow(ow->hwnd, FALSE);
    reenable = true;
  }
  ++g_modalDepth;
  bool ok = true;
  while (!done()) {
    MSG m;
    Got g = nextMessage(&m, nullptr, 0, 0, true, true, &done);
    if (g == Got::Stopped) break;
    if (g == Got::Quit) {
      ok = false;
      // The quit was consumed above, so it is raised again for the loop outside this one, with the
      // same exit code.
      PostQuitMessage(int(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  --g_modalDepth;
  if (reenable && core::alive(ow)) {
    EnableWindow(ow->hwnd, TRUE);
    // The focus goes back where it was before the modal UI took it.
    if (focus && IsWindow(focus) && IsWindowEnabled(focus)) SetFocus(focus);
  }
  return ok;
}

}  // namespace layer

using namespace layer;

BOOL WINAPI GetMessageA(LPMSG m, HWND filter, UINT lo, UINT hi) {
  if (!m) return -1;
  if (filter && !wnd(filter)) return -1;
  // Destroyed windows are freed at the outermost level alone, with no window procedure or modal
  // loop on the stack that could still read them.
  if (g_sendDepth == 0 && g_modalDepth == 0) core::collectGraveyard();
  Got g = nextMessage(m, filter, lo, hi, true, true, nullptr);
  if (g == Got::Quit) return 0;
  return TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG m, HWND filter, UINT lo, UINT hi, UINT flags) {
  if (!m) return FALSE;
  Got g = nextMessage(m, filter, lo, hi, (flags & PM_REMOVE) != 0, false, nullptr);
  return g == Got::Message || g == Got::Quit;
}

BOOL WINAPI WaitMessage(void) {
  if (!queueIdle()) return TRUE;
  waitForWork();
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* m) {
  if (!m) return 0;
  // retrieve put the TIMERPROC into lParam. It is called directly, bypassing the window procedure,
  // callProc and the trace.
  if (m->message == WM_TIMER && m->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(m->lParam);
    proc(m->hwnd, WM_TIMER, m->wParam, DWORD(nowMs()));
    return 0;
  }
  Wnd* w = wnd(m->hwnd);
  if (!w) return 0;
  g_nextIsDispatch = true;
  LRESULT r = core::callProc(w, m->message, m->wParam, m->lParam);
  // callProc returns early for some windows without consuming the flag, so it is cleared here too.
  g_nextIsDispatch = false;
  return r;
}

LRESULT WINAPI SendMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    // Handles are collected first because a procedure may create or destroy top-level windows
    // while the broadcast runs.
    std::vector<HWND> tops;
    for (Wnd* t : core::topLevels()) tops.push_back(t->hwnd);
    for (HWND t : tops) if (Wnd* w = wnd(t)) core::callProc(w, msg, wp, lp);
    return 0;
  }
  Wnd* w = wnd(h);
  if (!w) return 0;
  return core::callProc(w, msg, wp, lp);
}

BOOL WINAPI PostMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    for (Wnd* t : core::topLevels()) postFromAnyThread(t->hwnd, msg, wp, lp);
    return TRUE;
  }
  if (h && !wnd(h)) return FALSE;
  return postFromAnyThread(h, msg, wp, lp);
}

void WINAPI PostQuitMessage(int code) {
  g_quit = true;
  g_quitCode = code;
  wakeUi();
}

LONG WINAPI GetMessageTime(void) { return LONG(g_lastMsg.time); }
DWORD WINAPI GetMessagePos(void) { return DWORD(MAKELONG(WORD(short(g_lastMsg.pt.x)), WORD(short(g_lastMsg.pt.y)))); }
BOOL WINAPI InSendMessage(void) { return FALSE; }

// ---------------------------------------------------------------- timers
UINT_PTR WINAPI SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (h && !wnd(h)) return 0;
  if (settingFlag("FAIL_SETTIMER")) return 0;
  // A zero interval would be due again the moment it fired, so 1 ms is the shortest.
  if (elapse == 0) elapse = 1;
  if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
  uint64_t due = nowMs() + elapse;
  if (!h) {
    for (auto& t : g_timers)
      if (!t.hwnd && t.id == id && id) {
        t.interval = elapse; t.proc = proc; t.due = due;
        return id;
      }
    // A null window with id 0 or an unknown id gets a new id from the layer; the caller must use
    // the returned value to kill the timer.
    UINT_PTR nid = ++g_nextThreadTimer;
    g_timers.push_back(Timer{nullptr, nid, elapse, proc, due, g_timerSeq++});
    return nid;
  }
  for (auto& t : g_timers)
    if (t.hwnd == h && t.id == id) {
      t.interval = elapse; t.proc = proc; t.due = due;   // the re-arm: countdown from now
      // Id 0 is valid for a window timer, but a return of 0 means failure, so 1 is returned in its
      // place.
      return id ? id : 1;
    }
  g_timers.push_back(Timer{h, id, elapse, proc, due, g_timerSeq++});
  return id ? id : 1;
}

// Ticks are generated when fetched and are not queued by the layer, so once the entry is gone no
// WM_TIMER from it is left to come.
BOOL WINAPI KillTimer(HWND h, UINT_PTR id) {
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.hwnd == h && t.id == id; });
  if (it == g_timers.end()) return FALSE;
  g_timers.erase(it);
  return TRUE;
}
