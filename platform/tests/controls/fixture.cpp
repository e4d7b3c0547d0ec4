// The fixture panel of the control tests.
#include "fixture.h"

#include "driver.h"
#include "layer.h"

#include <cstdio>
#include <ostream>

namespace ctltest {

namespace {

// Gives control tests a live frame and panel, turns their input helpers into window messages and
// hands back what the panel was told. A helper feeds the driver and then runs pump(), which
// dispatches until nothing is left. panelProc logs the resulting notifications in g_log, and
// scrollStep answers those of bars registered through stepped(). take() empties the log, so a
// test's next check starts from there. The window procedure reaches the running test through the
// globals, which SetUp must reset before the windows exist.
std::vector<Note> g_log;
// stepped() hands out pointers into this map. Map entries stay put when others are added, so a
// pointer holds until SetUp or TearDown clears the map.
std::map<HWND, SteppedBar> g_bars;
Panel* g_panel = nullptr;

const char* name(UINT msg) {
  switch (msg) {
    case WM_COMMAND: return "WM_COMMAND";
    case WM_HSCROLL: return "WM_HSCROLL";
    case WM_VSCROLL: return "WM_VSCROLL";
    default: return "?";
  }
}

// Line codes stop at the range ends: with 0..20, SB_LINEDOWN takes 5 to 6 but leaves 20 at 20.
// Page codes and SB_ENDSCROLL keep the value, yet the bar and read-out are still rewritten from
// it.
void scrollStep(SteppedBar& b, int code, int pos) {
  switch (code) {
    case SB_LINEUP: b.value = std::max(b.min, b.value - 1); break;
    case SB_LINEDOWN: b.value = std::min(b.max, b.value + 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: b.value = pos; break;
    default: break;
  }
  SetScrollPos(b.bar, SB_CTL, b.value, TRUE);
  if (b.readout) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", b.value);
    SetWindowTextA(b.readout, buf);
  }
}

LRESULT CALLBACK panelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      g_log.push_back(Note{msg, LOWORD(wp), HIWORD(wp), 0, from});
      // An automatic check box has already toggled when BN_CLICKED arrives, so its check state is
      // the new pause state.
      if (g_panel && from && from == g_panel->pauseBox && HIWORD(wp) == BN_CLICKED)
        g_panel->paused = SendMessageA(from, BM_GETCHECK, 0, 0) == BST_CHECKED;
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND from = reinterpret_cast<HWND>(lp);
      // The cast keeps the sign: -100 travels as 65436 in the high word and comes back as -100.
      int pos = static_cast<short>(HIWORD(wp));
      g_log.push_back(Note{msg, 0, LOWORD(wp), pos, from});
      auto it = g_bars.find(from);
      // A window's own bar sends no handle, and a test can null the entry's bar to stop the
      // handling. Both are still logged above.
      if (from && it != g_bars.end() && it->second.bar) scrollStep(it->second, LOWORD(wp), pos);
      return 0;
    }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

POINT screenPoint(HWND w, int x, int y) {
  POINT p{x, y};
  ClientToScreen(w, &p);
  return p;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << name(n.msg) << " id " << n.id << " code " << n.code << " pos " << n.pos
            << " from " << static_cast<const void*>(n.from) << "}";
}

void Panel::SetUp() {
  driver::init();
  g_log.clear();
  g_bars.clear();
  g_panel = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = panelProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "CtlPanel";
  RegisterClassA(&wc);
  // The frame reuses wc but takes the default procedure, so nothing sent to it enters the log.
  wc.lpszClassName = "CtlFrame";
  wc.lpfnWndProc = DefWindowProcA;
  RegisterClassA(&wc);
  frame_ = CreateWindowA("CtlFrame", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                         nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame_, nullptr);
  RECT cr{};
  GetClientRect(frame_, &cr);
  panel_ = CreateWindowA("CtlPanel", "", WS_CHILD | WS_VISIBLE, 0, 0, cr.right, cr.bottom, frame_,
                         nullptr, nullptr, nullptr);
  ASSERT_NE(panel_, nullptr);
  pump();
}

void Panel::TearDown() {
  // The picture needs a living panel, so it is saved before the frame is destroyed and takes its
  // children along.
  if (::testing::Test::HasFailure() && panel_) driver::saveOnFailure(panel_, "controls_panel");
  if (frame_ && IsWindow(frame_)) DestroyWindow(frame_);
  pump();
  g_panel = nullptr;
  g_bars.clear();
}

HWND Panel::make(const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
  HWND c = CreateWindowA(cls, text, style, 10, 10, 10, 10, panel_,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  EXPECT_NE(c, nullptr) << cls;
  MoveWindow(c, x, y, w, h, TRUE);
  pump();
  return c;
}

SteppedBar* Panel::stepped(HWND bar, HWND readout, int min, int max, int value) {
  SteppedBar& b = g_bars[bar];
  b = SteppedBar{bar, readout, min, max, value};
  // SB_ENDSCROLL leaves the value alone, so this just shows the starting value in the bar and
  // read-out.
  scrollStep(b, SB_ENDSCROLL, 0);
  return &b;
}

std::vector<Note> Panel::take() {
  // Queued input must reach panelProc first, or its notes would turn up in the next take().
  pump();
  std::vector<Note> out;
  out.swap(g_log);
  return out;
}

std::vector<Note> Panel::commands(int id) {
  std::vector<Note> out;
  // take() empties the whole log, so notes from other controls are dropped here too.
  for (const Note& n : take())
    if (n.msg == WM_COMMAND && n.id == id) out.push_back(n);
  return out;
}

std::vector<int> Panel::codes(const std::vector<Note>& v) {
  std::vector<int> out;
  for (const Note& n : v) out.push_back(n.code);
  return out;
}

// The program-style loop: every message is translated and dispatched, and
// after each of the space bar's own key messages the pause is inverted and
// the pause box set to match.
void Panel::pump() {
  MSG m;
  // The bound ends a test whose messages keep producing new ones.
  for (int guard = 0; guard < 100000; ++guard) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      driver::pump();
      // The driver may have queued more work. Peeking without removing leaves that message for the
      // next round.
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    // 32 is both the space key's code and its character, so one tap inverts the pause three times:
    // false, true, false, true.
    bool spaceKey = (m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_KEYUP) &&
                    m.wParam == 32;
    if (spaceKey) {
      paused = !paused;
      if (pauseBox) SendMessageA(pauseBox, BM_SETCHECK, paused ? 1 : 0, 0);
    }
  }
}

void Panel::click(HWND w, int x, int y) {
  press(w, x, y);
  release(w, x, y);
}
void Panel::press(HWND w, int x, int y) {
  POINT p = screenPoint(w, x, y);
  layer::inputMouse(WM_MOUSEMOVE, p);
  layer::inputMouse(WM_LBUTTONDOWN, p);
  pump();
}
void Panel::moveTo(HWND w, int x, int y) {
  layer::inputMouse(WM_MOUSEMOVE, screenPoint(w, x, y));
  pump();
}
void Panel::release(HWND w, int x, int y) {
  POINT p = screenPoint(w, x, y);
  layer::inputMouse(WM_MOUSEMOVE, p);
  layer::inputMouse(WM_LBUTTONUP, p);
  pump();
}
void Panel::keyDown(UINT vk) {
  layer::inputKey(vk, true);
  pump();
}
void Panel::keyUp(UINT vk) {
  layer::inputKey(vk, false);
  pump();
}
void Panel::typeText(const char* s) {
  driver::typeText(s);
  pump();
}
void Panel::pass(unsigned ms) {
  driver::runFor(ms);
  pump();
}
QImage Panel::grab(HWND w) {
  pump();
  return driver::capture(w);
}

}  // namespace ctltest
