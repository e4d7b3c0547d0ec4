// Keyboard and mouse: the raw input queue (filled by the Qt bridge and the
// test driver alike), routing to the window under the pointer or to the
// focus, focus, capture, activation and key state.
#include "core/wnd.h"

#include <QCursor>
#include <QGuiApplication>

#include <cctype>
#include <cstring>
#include <deque>
#include <strings.h>

namespace layer {
void wakeQueue();
namespace core {
void raiseTop(Wnd* top);
void bridgeCursor(Wnd* top, int ht);
namespace {

// One queued event of either kind. A mouse event fills msg, pt, keys and wheel; a key event fills
// vk, down, repeat, alt, scan and text; time is set for both. The state is taken when the event is
// entered, because convert may run much later.
struct Raw {
  enum Type { Mouse, Key } type;
  UINT msg = 0;          // WM_MOUSEMOVE, WM_xBUTTONDOWN/UP, WM_MOUSEWHEEL
  POINT pt{0, 0};
  WPARAM keys = 0;       // MK_* at the time of the event
  int wheel = 0;
  UINT vk = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
  UINT scan = 0;
  std::string text;
  uint64_t time = 0;
};

// Events in order of arrival, not yet tied to a window.
std::deque<Raw> g_raw;
// Messages that convert has already routed. A peek without removal leaves its message here, so hit
// testing is not repeated for it.
std::deque<MSG> g_ready;
std::string g_readyText;     // text of the last retrieved key-down (for TranslateMessage)
// The key-down that g_readyText belongs to; takeKeyText compares against it before handing the
// text out.
MSG g_readyKeyMsg{};

// Key state as of the newest event entered, even one still queued. Bit 0x80 means down; no toggle
// bit is kept here.
BYTE g_async[256];
// Key state as of the last event converted, so a program handling an old message sees the keys as
// they were then. Bit 0x80 means down, bit 1 is the toggle.
BYTE g_sync[256];
POINT g_cursor{0, 0};
// False until the first mouse event, so that a first move to 0,0 is not dropped as a move to the
// same place.
bool g_cursorKnown = false;
Wnd* g_focus = nullptr;
Wnd* g_active = nullptr;
Wnd* g_capture = nullptr;
// Written on first presses only: it is already true while Alt is held, and the next press of
// another key clears it.
bool g_altAlone = false;   // Alt went down and up with no other key between

// The last press that could begin a double click. valid is cleared once a double click is made
// from it.
struct LastDown { HWND hwnd = nullptr; UINT msg = 0; POINT pt{0, 0}; uint64_t time = 0; bool valid = false; } g_last;

// Reads g_async, so inputMouse must record the button change before calling it.
WPARAM mkState() {
  WPARAM k = 0;
  if (g_async[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (g_async[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (g_async[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (g_async[VK_XBUTTON1] & 0x80) k |= MK_XBUTTON1;
  if (g_async[VK_XBUTTON2] & 0x80) k |= MK_XBUTTON2;
  if (g_async[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (g_async[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Letters are numbered along their keyboard row: 'E' is at index 2 of row1, giving 0x10 + 2 =
// 0x12. A key with no entry gives 0.
UINT scanOf(UINT vk) {
  static const char* row1 = "QWERTYUIOP";
  static const char* row2 = "ASDFGHJKL";
  static const char* row3 = "ZXCVBNM";
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  // strchr also finds the terminating zero, so without the test vk 0 would come out as a key just
  // past the end of the row.
  if (const char* p = vk ? strchr(row1, int(vk)) : nullptr) return 0x10 + UINT(p - row1);
  if (const char* p = vk ? strchr(row2, int(vk)) : nullptr) return 0x1E + UINT(p - row2);
  if (const char* p = vk ? strchr(row3, int(vk)) : nullptr) return 0x2C + UINT(p - row3);
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    default: return 0;
  }
}

// These set bit 24 of the key message's lParam. scanOf gives left and right Ctrl the same 0x1D,
// and the bit tells them apart.
bool extendedKey(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
    case VK_UP: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE: return true;
    default: return false;
  }
}

// The window under a screen point: visible, enabled windows only (a press on
// a disabled control reaches its parent), children above their parent, the
// later-composed sibling above the earlier one.
Wnd* childAt(Wnd* w, POINT pt, Wnd* skip) {
  POINT o = clientOriginScreen(w);
  // A point on w's frame or caption, outside the client area, belongs to w itself.
  if (pt.x < o.x || pt.y < o.y || pt.x >= o.x + w->clientW() || pt.y >= o.y + w->clientH()) return w;
  auto order = paintOrder(w);
  // What is painted last lies on top, so the paint order is walked backwards and the first hit is
  // the topmost child.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Wnd* c = *it;
    if (c == skip || !c->visible() || !c->enabled()) continue;
    RECT r = screenRect(c);
    // The first child hit settles the search. If nothing deeper matches, the answer is that child,
    // not a sibling beneath it.
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return childAt(c, pt, skip);
  }
  return w;
}

}  // namespace

// Takes the first match in topLevels() order. Disabled windows count as well, which lets convert
// pass a press on one to its enabled popup. Right and bottom edges are outside.
Wnd* topAt(POINT pt) {
  for (Wnd* t : topLevels()) {
    if (!t->visible() || t->minimized() || t->destroyed) continue;
    if (pt.x >= t->rect.left && pt.x < t->rect.right && pt.y >= t->rect.top && pt.y < t->rect.bottom) return t;
  }
  return nullptr;
}

// skip is applied to children only; the top-level window itself is returned even when it is skip.
Wnd* windowAt(POINT pt, Wnd* skip) {
  Wnd* t = topAt(pt);
  if (!t) return nullptr;
  return childAt(t, pt, skip);
}

POINT cursorPos() { return g_cursor; }
bool altTapped() { return g_altAlone; }
// The stored pointers may outlive their windows, so they are read through these alive() tests.
Wnd* focusWindow() { return alive(g_focus) ? g_focus : nullptr; }
Wnd* activeWindow() { return alive(g_active) ? g_active : nullptr; }
Wnd* captureWindow() { return alive(g_capture) ? g_capture : nullptr; }

// Moves the activation to a top-level window, or to none when top is null. Each callProc runs
// program code that may destroy either window or activate another, hence the repeated alive()
// tests.
void activate(Wnd* top, int how) {
  if (top && (!alive(top) || top->parent)) return;
  Wnd* old = activeWindow();
  if (top == old) return;
  // Set before any message goes out, so handlers that ask for the active window get the new one,
  // and a nested activate works from it.
  g_active = top;
  if (old) {
    callProc(old, WM_NCACTIVATE, FALSE, 0);
    if (alive(old)) callProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized() ? 1 : 0), LPARAM(top ? top->hwnd : nullptr));
  }
  if (!top) {
    if (g_focus) SetFocus(nullptr);
    return;
  }
  // A handler of the old window may have activated something else; that later choice stands.
  if (g_active != top || !alive(top)) return;
  raiseTop(top);
  // With no window active before, the application as a whole is becoming active.
  if (!old) callProc(top, WM_ACTIVATEAPP, TRUE, 0);
  if (!alive(top)) return;
  callProc(top, WM_NCACTIVATE, TRUE, 0);
  if (alive(top)) callProc(top, WM_ACTIVATE, MAKEWPARAM(how, top->minimized() ? 1 : 0), LPARAM(old ? old->hwnd : nullptr));
}

// Picks a successor when gone leaves. Nothing happens while another visible window is active.
// Otherwise the owner comes first if it is usable, then the first usable window in topLevels()
// order, and failing both, none.
void activateNextAfter(Wnd* gone) {
  Wnd* cur = activeWindow();
  if (cur && cur != gone && cur->visible()) return;
  Wnd* next = nullptr;
  if (gone && alive(gone->owner) && gone->owner->visible() && gone->owner->enabled() && !gone->owner->destroying)
    next = gone->owner;
  if (!next)
    for (Wnd* t : topLevels())
      if (t != gone && t->visible() && t->enabled() && !t->minimized() && !t->destroying) { next = t; break; }
  // With this cleared, activate finds no old window and sends gone no deactivation messages.
  if (gone && g_active == gone) g_active = nullptr;
  activate(next, WA_ACTIVE);
}

// Drops the activation without sending messages or choosing a successor.
void forgetActivation(Wnd* w) {
  if (g_active == w) g_active = nullptr;
}

// Clears the focus, the capture and the pending double click held inside w's tree. No messages are
// sent, so no handler runs here.
void windowGoing(Wnd* w) {
  if (g_focus && isAncestor(w, g_focus)) g_focus = nullptr;
  if (g_capture && isAncestor(w, g_capture)) g_capture = nullptr;
  if (g_last.valid && wnd(g_last.hwnd) && isAncestor(w, wnd(g_last.hwnd))) g_last.valid = false;
}

bool inputPending() { return !g_ready.empty() || !g_raw.empty(); }

// Turns a raw event into its message (sending WM_NCHITTEST and
// WM_MOUSEACTIVATE on the way). Returns false when nobody takes it.
bool convert(const Raw& r, MSG* out) {
  MSG m{nullptr, 0, 0, 0, DWORD(r.time), r.pt};
  if (r.type == Raw::Key) {
    // A first press flips the toggle bit, a repeat keeps it and a release clears only the down
    // bit. From 0x00, press gives 0x81, repeat 0x81, release 0x01, next press 0x80, release 0x00.
    g_sync[r.vk] = r.down ? BYTE(0x80 | ((g_sync[r.vk] & 1) ^ (r.repeat ? 0 : 1))) : BYTE(g_sync[r.vk] & 1);
    // Programs mostly ask for the key without its side, so the left and right codes are copied to
    // the common one.
    if (r.vk == VK_LSHIFT || r.vk == VK_RSHIFT) g_sync[VK_SHIFT] = g_sync[r.vk];
    if (r.vk == VK_LCONTROL || r.vk == VK_RCONTROL) g_sync[VK_CONTROL] = g_sync[r.vk];
    if (r.vk == VK_LMENU || r.vk == VK_RMENU) g_sync[VK_MENU] = g_sync[r.vk];
    if (r.down && !r.repeat) g_altAlone = r.vk == VK_MENU;
    Wnd* target = focusWindow();
    if (!target) target = activeWindow();
    if (!target) return false;
    // Alt together with Ctrl stays an ordinary key, since AltGr is reported that way. F10 and Alt
    // itself are system keys even alone.
    bool sys = (r.alt && !(g_async[VK_CONTROL] & 0x80)) || r.vk == VK_F10 || r.vk == VK_MENU;
    m.hwnd = target->hwnd;
    m.message = r.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = r.vk;
    UINT scan = r.scan ? r.scan : scanOf(r.vk);
    // Repeat count 1 in the low word, scan code from bit 16, then the flags: 24 extended, 29 Alt
    // held, 30 was down before, 31 released. A first press of 'A' (scan 0x1E) gives 0x001E0001,
    // its release 0xC01E0001.
    LPARAM lp = 1 | (LPARAM(scan & 0xFF) << 16);
    if (extendedKey(r.vk)) lp |= LPARAM(1) << 24;
    if (r.alt) lp |= LPARAM(1) << 29;
    if (!r.down || r.repeat) lp |= LPARAM(1) << 30;
    if (!r.down) lp |= LPARAM(1) << 31;
    m.lParam = LPARAM(DWORD(lp));
    if (r.down) {
      g_readyText = r.text;
      g_readyKeyMsg = m;
    }
    *out = m;
    return true;
  }

  // Mouse. Button state as of this event.
  auto syncButtons = [&] {
    // Overwritten from the event's own flags, so a button carries no toggle bit.
    g_sync[VK_LBUTTON] = (r.keys & MK_LBUTTON) ? 0x80 : 0;
    g_sync[VK_RBUTTON] = (r.keys & MK_RBUTTON) ? 0x80 : 0;
    g_sync[VK_MBUTTON] = (r.keys & MK_MBUTTON) ? 0x80 : 0;
  };
  syncButtons();
  if (r.msg == WM_MOUSEWHEEL) {
    // The wheel follows the focus, not the pointer or the capture.
    Wnd* t = focusWindow();
    if (!t) t = activeWindow();
    if (!t) return false;
    m.hwnd = t->hwnd;
    m.message = WM_MOUSEWHEEL;
    // The delta is the signed high word: -120 becomes 0xFF88.
    m.wParam = MAKEWPARAM(WORD(r.keys), WORD(short(r.wheel)));
    m.lParam = MAKELPARAM(WORD(short(r.pt.x)), WORD(short(r.pt.y)));
    *out = m;
    return true;
  }
  bool press = r.msg == WM_LBUTTONDOWN || r.msg == WM_RBUTTONDOWN || r.msg == WM_MBUTTONDOWN;
  // A capture bypasses hit testing, the enabled test and activation. ht stays HTCLIENT, so its
  // messages carry client coordinates even when the pointer is outside.
  Wnd* target = captureWindow();
  int ht = HTCLIENT;
  if (!target) {
    Wnd* skip = nullptr;
    // A window answering HTTRANSPARENT passes the mouse to what lies beneath. Only the latest such
    // window is skipped, so two overlapping ones could hand the search back and forth; the bound
    // ends that.
    for (int guard = 0; guard < 16; ++guard) {
      target = windowAt(r.pt, skip);
      if (!target) return false;
      ht = int(callProc(target, WM_NCHITTEST, 0, MAKELPARAM(WORD(short(r.pt.x)), WORD(short(r.pt.y)))));
      if (!alive(target)) return false;
      if (ht != HTTRANSPARENT) break;
      // A transparent top-level window ends the search, because topAt would return it again.
      if (!target->parent) return false;
      skip = target;
    }
    if (ht == HTTRANSPARENT) return false;
    Wnd* top = topOf(target);
    // Done before the enabled test, so the cursor is also updated over disabled windows.
    if (r.msg == WM_MOUSEMOVE) bridgeCursor(top, ht);
    if (!top->enabled() || !target->enabled()) {
      // A modal window owns the input: a press brings it forward.
      if (press)
        if (HWND pop = GetWindow(top->hwnd, GW_ENABLEDPOPUP)) SetActiveWindow(pop);
      return false;
    }
    if (press) {
      // The window is asked before it sees the press. An answer of 0 counts as MA_ACTIVATE.
      LRESULT ma = callProc(target, WM_MOUSEACTIVATE, WPARAM(top->hwnd), MAKELPARAM(WORD(ht), WORD(r.msg)));
      if (!alive(target)) return false;
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && activeWindow() != top) activate(top, WA_CLICKACTIVE);
      if (!alive(target)) return false;
      // These answers swallow the press. With MA_ACTIVATEANDEAT the activation above has already
      // happened.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
    }
  }
  UINT msg = r.msg;
  if (press) {
    // A double click needs the same window and button, at most 500 ms and 2 pixels each way.
    // Presses at 1000 and 1400 ms qualify, at 1000 and 1501 they do not.
    bool dbl = g_last.valid && g_last.hwnd == target->hwnd && g_last.msg == r.msg &&
               r.time - g_last.time <= GetDoubleClickTime() && std::abs(r.pt.x - g_last.pt.x) <= 2 &&
               std::abs(r.pt.y - g_last.pt.y) <= 2;
    // Caption and frame take double clicks for any class; the client area needs CS_DBLCLKS.
    bool classDbl = ht != HTCLIENT || (target->cls && (target->cls->style & CS_DBLCLKS));
    if (dbl && classDbl) {
      msg = r.msg + 2;  // WM_xBUTTONDBLCLK
      // A third quick press then starts afresh as a single press.
      g_last.valid = false;
    } else {
      g_last = LastDown{target->hwnd, r.msg, r.pt, r.time, true};
    }
  }
  m.hwnd = target->hwnd;
  if (ht == HTCLIENT) {
    // The capture gets the mouse even without a client area (a minimised
    // window whose caption button is held): the release must reach it.
    if ((target->clientW() <= 0 || target->clientH() <= 0) && target != captureWindow()) return false;
    // Under capture the result may be negative: screen x 90 with the client origin at 100 gives
    // -10, stored as 0xFFF6 and read back as a signed short.
    POINT o = clientOriginScreen(target);
    m.message = msg;
    m.wParam = r.keys;
    m.lParam = MAKELPARAM(WORD(short(r.pt.x - o.x)), WORD(short(r.pt.y - o.y)));
  } else {
    // The non-client messages follow the same order as the client ones: WM_LBUTTONDOWN 0x0201 -
    // 0x0200 + 0x00A0 = 0x00A1, WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates.
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = WPARAM(ht);
    m.lParam = MAKELPARAM(WORD(short(r.pt.x)), WORD(short(r.pt.y)));
  }
  // A window scroll bar that tracks the mouse (holding the capture) takes
  // the moves and the release itself.
  if (ht == HTCLIENT && (target->style & (WS_HSCROLL | WS_VSCROLL)) && captureWindow() == target &&
      (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) && windowScrollBarMouse(target->hwnd, msg, r.pt))
    return false;
  *out = m;
  return true;
}

bool peekInput(MSG* out, bool remove) {
  // Raw events are converted only when a message is wanted, so each is routed by the focus,
  // capture and windows left by the messages handled before it.
  while (g_ready.empty() && !g_raw.empty()) {
    // Copied and removed before convert, which calls window procedures that may come back here;
    // the event must not be found twice.
    Raw r = g_raw.front();
    g_raw.pop_front();
    MSG m;
    if (convert(r, &m)) g_ready.push_back(m);
  }
  while (!g_ready.empty() && g_ready.front().hwnd && !wnd(g_ready.front().hwnd)) g_ready.pop_front();
  if (g_ready.empty()) return false;
  *out = g_ready.front();
  if (remove) g_ready.pop_front();
  return true;
}

// Only the last converted key-down has its text kept, so the message must match it in window, key,
// lParam and time. The text stays in place and can be asked for again.
std::string takeKeyText(const MSG& m) {
  if (m.hwnd == g_readyKeyMsg.hwnd && m.wParam == g_readyKeyMsg.wParam && m.lParam == g_readyKeyMsg.lParam &&
      m.time == g_readyKeyMsg.time)
    return g_readyText;
  return std::string("\x01");  // unknown: use the key map
}

}  // namespace core

// ---------------------------------------------------------------- input entry points
void inputMouse(UINT msg, POINT screenPt, int wheelDelta) {
  using namespace core;
  // A move to where the pointer already is makes no message, as on Windows.
  if (msg == WM_MOUSEMOVE && g_cursorKnown && screenPt.x == g_cursor.x && screenPt.y == g_cursor.y) return;
  g_cursorKnown = true;
  g_cursor = screenPt;
  // Done before mkState, so a press reports its own button as down and a release reports it as up.
  switch (msg) {
    case WM_LBUTTONDOWN: g_async[VK_LBUTTON] = 0x80; break;
    case WM_LBUTTONUP: g_async[VK_LBUTTON] = 0; break;
    case WM_RBUTTONDOWN: g_async[VK_RBUTTON] = 0x80; break;
    case WM_RBUTTONUP: g_async[VK_RBUTTON] = 0; break;
    case WM_MBUTTONDOWN: g_async[VK_MBUTTON] = 0x80; break;
    case WM_MBUTTONUP: g_async[VK_MBUTTON] = 0; break;
    default: break;
  }
  Raw r;
  r.type = Raw::Mouse;
  r.msg = msg;
  r.pt = screenPt;
  r.keys = mkState();
  r.wheel = wheelDelta;
  r.time = nowMs();
  // Moves coalesce, as Windows keeps only the latest position.
  if (msg == WM_MOUSEMOVE && !g_raw.empty() && g_raw.back().type == Raw::Mouse && g_raw.back().msg == WM_MOUSEMOVE &&
      g_raw.back().keys == r.keys) {
    // Only a move at the very end of the queue with the same buttons is replaced, so moves keep
    // their place around presses. The queue was already woken for the earlier move.
    g_raw.back() = r;
    return;
  }
  g_raw.push_back(r);
  wakeQueue();
}

void inputKey(UINT vk, bool down, UINT scan, const std::string& text) {
  using namespace core;
  // Keeps the code within the 256-entry key tables.
  vk &= 0xFF;
  // Must be read before the state below is set, or every press would look like a repeat.
  bool repeat = down && (g_async[vk] & 0x80);
  auto set = [&](UINT k) { g_async[k] = down ? 0x80 : 0; };
  set(vk);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
  // A key reported without its side is also recorded as the left one, so queries for either code
  // agree.
  if (vk == VK_SHIFT) set(VK_LSHIFT);
  if (vk == VK_CONTROL) set(VK_LCONTROL);
  if (vk == VK_MENU) set(VK_LMENU);
  Raw r;
  r.type = Raw::Key;
  r.vk = vk;
  r.down = down;
  r.repeat = repeat;
  // For other keys this tells whether Alt is held; for Alt itself it is true on the press and
  // false on the release.
  r.alt = (g_async[VK_MENU] & 0x80) != 0 && vk != VK_MENU ? true : (vk == VK_MENU && down);
  r.scan = scan;
  r.text = text;
  r.time = nowMs();
  g_raw.push_back(r);
  wakeQueue();
}

void setCursorPosInternal(POINT p) { core::g_cursor = p; }

}  // namespace layer

using namespace layer;
using namespace layer::core;

// ---------------------------------------------------------------- focus and capture
HWND WINAPI SetFocus(HWND h) {
  // Returns the window that had the focus, which is null both when there was none and when the
  // call fails. Messages go out after g_focus is changed, so handlers already see the new focus.
  Wnd* old = focusWindow();
  HWND oldH = old ? old->hwnd : nullptr;
  if (!h) {
    g_focus = nullptr;
    if (old) callProc(old, WM_KILLFOCUS, 0, 0);
    return oldH;
  }
  Wnd* w = wnd(h);
  if (!w) return nullptr;
  Wnd* top = topOf(w);
  // Focus goes only into the active top-level window, so that window is activated first; a
  // disabled one refuses the focus.
  if (activeWindow() != top) {
    if (!top->enabled()) return nullptr;
    activate(top, WA_ACTIVE);
    if (!alive(w)) return nullptr;
    // Handlers run by the activation may have moved the focus, so the old window is read again.
    old = focusWindow();
    oldH = old ? old->hwnd : nullptr;
  }
  if (old == w) return oldH;
  g_focus = w;
  if (old) callProc(old, WM_KILLFOCUS, WPARAM(h), 0);
  // The WM_KILLFOCUS handler may have destroyed w or set the focus elsewhere; then w is told
  // nothing.
  if (g_focus == w && alive(w)) callProc(w, WM_SETFOCUS, WPARAM(oldH), 0);
  return oldH;
}

HWND WINAPI GetFocus(void) {
  Wnd* f = focusWindow();
  return f ? f->hwnd : nullptr;
}

HWND WINAPI SetCapture(HWND h) {
  Wnd* w = wnd(h);
  Wnd* old = captureWindow();
  HWND oldH = old ? old->hwnd : nullptr;
  // An unknown handle leaves the capture as it is.
  if (!w) return oldH;
  g_capture = w;
  if (old && old != w) callProc(old, WM_CAPTURECHANGED, 0, LPARAM(h));
  return oldH;
}

BOOL WINAPI ReleaseCapture(void) {
  Wnd* old = captureWindow();
  // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
  // release.
  g_capture = nullptr;
  if (old) callProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  Wnd* c = captureWindow();
  return c ? c->hwnd : nullptr;
}

HWND WINAPI GetActiveWindow(void) {
  Wnd* a = activeWindow();
  return a ? a->hwnd : nullptr;
}

HWND WINAPI SetActiveWindow(HWND h) {
  Wnd* old = activeWindow();
  HWND oldH = old ? old->hwnd : nullptr;
  Wnd* w = wnd(h);
  if (!w) return nullptr;
  w = topOf(w);
  if (!w->enabled()) {
    // A window a modal UI has disabled hands the activation to that UI.
    Wnd* pop = wnd(GetWindow(w->hwnd, GW_ENABLEDPOPUP));
    if (!pop) return nullptr;
    w = pop;
  }
  activate(w, WA_ACTIVE);
  return oldH;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }
// SetActiveWindow also returns null when nothing was active before, so the second test recognises
// that success.
BOOL WINAPI SetForegroundWindow(HWND h) { return SetActiveWindow(h) != nullptr || GetActiveWindow() == h; }

SHORT WINAPI GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE s = g_sync[vk];
  // The down bit becomes the sign, so callers can test for < 0: 0x81 gives 0x8001.
  return SHORT((s & 0x80 ? 0x8000 : 0) | (s & 1));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return SHORT(g_async[vk] & 0x80 ? 0x8000 : 0);
}

BOOL WINAPI GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = g_cursor;
  return TRUE;
}

// Only the stored position changes; no move event is queued.
BOOL WINAPI SetCursorPos(int x, int y) {
  g_cursor = POINT{x, y};
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR c) {
  static HCURSOR current = nullptr;
  HCURSOR old = current;
  current = c;
  return old;
}

// Starts at 0, so a first hide returns -1. Only the count is kept.
int WINAPI ShowCursor(BOOL show) {
  static int count = 0;
  count += show ? 1 : -1;
  return count;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }

HWND WINAPI WindowFromPoint(POINT p) {
  Wnd* w = windowAt(p, nullptr);
  return w ? w->hwnd : nullptr;
}

// p is in the parent's client coordinates. Only direct children are tried, hidden and disabled
// ones included; a client point on none of them gives the parent, a point outside gives null.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT p) {
  Wnd* w = wnd(parent);
  if (!w) return nullptr;
  if (p.x < 0 || p.y < 0 || p.x >= w->clientW() || p.y >= w->clientH()) return nullptr;
  auto order = paintOrder(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Wnd* c = *it;
    if (p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom) return c->hwnd;
  }
  return parent;
}

// ---------------------------------------------------------------- TranslateMessage
namespace {
// The character for a key on a US layout, or -1 for none. Ctrl with a letter gives its control
// code ('C' gives 3), and Shift with Caps Lock on gives lower case.
int charOf(UINT vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return int(vk - 'A' + 1);
    bool upper = shift != caps;
    return upper ? int(vk) : int(vk - 'A' + 'a');
  }
  if (ctrl) return -1;
  // The string is indexed by digit: Shift with '2' gives '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : int(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return int('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return -1;
  }
}
}  // namespace

namespace layer { void postCharFront(const MSG& m); }

BOOL WINAPI TranslateMessage(const MSG* m) {
  if (!m) return FALSE;
  if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return FALSE;
  std::string text = takeKeyText(*m);
  int ch = -1;
  UINT vk = UINT(m->wParam);
  // Read from the state of the last converted event, so a Shift pressed later and still queued
  // does not count.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  // A single byte of text from the event wins, as it follows the user's layout. Empty text means
  // no character, except for letters and Space, which use charOf, as do unknown text and any key
  // with Ctrl.
  if (text != "\x01" && text.size() == 1 && !ctrl) ch = (unsigned char)text[0];
  else if (text != "\x01" && text.empty() && !(vk >= 'A' && vk <= 'Z') && vk != VK_SPACE) ch = -1;
  else ch = charOf(vk, shift, caps, ctrl);
  if (text != "\x01" && text.size() == 1 && ctrl) ch = charOf(vk, shift, caps, ctrl);
  if (ch < 0) return FALSE;
  // The character message keeps the window, lParam and time of its key-down.
  MSG c = *m;
  c.message = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  c.wParam = WPARAM(ch);
  layer::postCharFront(c);
  return TRUE;
}
