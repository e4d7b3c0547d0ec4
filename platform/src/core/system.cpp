// Fixed metrics and system colours, the clock, and the rectangle helpers.
#include "core/wnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace layer {

// ---------------------------------------------------------------- colours
COLORREF sysColor(int index) {
  // Values are COLORREFs, laid out 0x00BBGGRR: COLOR_HIGHLIGHT 0xD77800 is red 0x00, green 0x78,
  // blue 0xD7, a blue. An unknown index gives black.
  switch (index) {
    case COLOR_SCROLLBAR: return 0xC8C8C8;
    case COLOR_BACKGROUND: return 0x000000;
    case COLOR_ACTIVECAPTION: return 0xD1B499;
    case COLOR_INACTIVECAPTION: return 0xDBCDBF;
    case COLOR_MENU: return 0xF0F0F0;
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWFRAME: return 0x646464;
    case COLOR_MENUTEXT: return 0x000000;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_CAPTIONTEXT: return 0x000000;
    case COLOR_ACTIVEBORDER: return 0xB4B4B4;
    case COLOR_INACTIVEBORDER: return 0xFCF7F4;
    case COLOR_APPWORKSPACE: return 0xABABAB;
    case COLOR_HIGHLIGHT: return 0xD77800;
    case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case COLOR_BTNFACE: return 0xF0F0F0;
    case COLOR_BTNSHADOW: return 0xA0A0A0;
    case COLOR_GRAYTEXT: return 0x6D6D6D;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_INACTIVECAPTIONTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    case COLOR_3DDKSHADOW: return 0x696969;
    case COLOR_3DLIGHT: return 0xE3E3E3;
    case COLOR_INFOTEXT: return 0x000000;
    case COLOR_INFOBK: return 0xE1FFFF;
    case COLOR_HOTLIGHT: return 0xCC6600;
    case COLOR_GRADIENTACTIVECAPTION: return 0xEAD1B9;
    case COLOR_GRADIENTINACTIVECAPTION: return 0xF2E4D7;
    case COLOR_MENUHILIGHT: return 0xFF9933;
    case COLOR_MENUBAR: return 0xF0F0F0;
    default: return 0;
  }
}

// ---------------------------------------------------------------- clock
namespace {
// While g_virtual is set, time stands still at g_virtualNow until advanceVirtual moves it. Both
// are atomic, so nowMs can be read from other threads.
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{0};
const auto g_start = std::chrono::steady_clock::now();

double clockScale() {
  // Read once, at first use. Text that is not a number parses as 0, and zero or a negative factor
  // falls back to 1.
  static double s = [] {
    auto v = setting("CLOCK_SCALE");
    double d = v ? std::atof(v->c_str()) : 1.0;
    return d > 0 ? d : 1.0;
  }();
  return s;
}
}  // namespace

// Real time counts from program start and is multiplied by the scale: 250 ms at scale 4 reads as
// 1000. The fraction is cut off.
uint64_t nowMs() {
  if (g_virtual.load(std::memory_order_relaxed)) return g_virtualNow.load();
  auto d = std::chrono::steady_clock::now() - g_start;
  double ms = std::chrono::duration<double, std::milli>(d).count() * clockScale();
  return uint64_t(ms);
}
bool virtualClock() { return g_virtual.load(); }
void advanceVirtual(uint64_t ms) {
  // Without the virtual clock this does nothing, so callers need not test first.
  if (!g_virtual.load()) return;
  g_virtualNow.fetch_add(ms);
  audioClockAdvanced();   // the null audio devices catch up with the jump at once
}
// Switching on does not reset g_virtualNow, so virtual time resumes where it last stood, 0 at
// first. The two clocks share no origin, and nowMs may jump at the switch.
void setVirtualClock(bool on) { g_virtual.store(on); }

// ---------------------------------------------------------------- screen
namespace {
bool g_realScreen = false;
// Fixed sizes hold until useRealScreen replaces them; the work area is the screen less a taskbar
// at the bottom.
QRect g_screen(0, 0, metrics::kScreenW, metrics::kScreenH);
QRect g_work(0, 0, metrics::kScreenW, metrics::kScreenH - metrics::kTaskbar);
}  // namespace

void useRealScreen() {
  // These Qt platforms have no real display, so the fixed metrics stay and layouts do not depend
  // on the machine.
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
    return;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    g_realScreen = true;
    g_screen = s->geometry();
    g_work = s->availableGeometry();
  }
}
// QRect::right() is the last pixel inside, while RECT.right is one past it: a 1920 wide screen at
// 0 has right() 1919 and RECT.right 1920. bottom works the same way.
RECT screenRectMetric() { return RECT{g_screen.left(), g_screen.top(), g_screen.right() + 1, g_screen.bottom() + 1}; }
RECT workArea() { return RECT{g_work.left(), g_work.top(), g_work.right() + 1, g_work.bottom() + 1}; }

}  // namespace layer

using namespace layer;

// Screen and work area sizes follow the current rectangles; frame, caption and scroll bar sizes
// are constants. An unknown index gives 0.
int WINAPI GetSystemMetrics(int n) {
  using namespace layer::metrics;
  RECT work = workArea(), scr = screenRectMetric();
  switch (n) {
    case SM_CXSCREEN: return scr.right - scr.left;
    case SM_CYSCREEN: return scr.bottom - scr.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The client height of a maximised window: the work area without its caption.
    case SM_CYFULLSCREEN: return work.bottom - work.top - kCaption;
    case SM_CXVIRTUALSCREEN: return scr.right - scr.left;
    case SM_CYVIRTUALSCREEN: return scr.bottom - scr.top;
    // A maximised window is larger than the work area by one sizing frame on both sides, as
    // maximizedRect in the window code pushes the frame outside.
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * kFrame;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * kFrame;
    case SM_CXMAXTRACK: return scr.right - scr.left + 2 * kFrame;
    case SM_CYMAXTRACK: return scr.bottom - scr.top + 2 * kFrame;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return kScroll;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER: case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kFrame;
    case SM_CXEDGE: case SM_CYEDGE: return kEdge;
    case SM_CYMENU: return kMenu;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXSIZE: return kCaption - 2;
    case SM_CYSIZE: return kCaption - 2;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 15;
    case SM_CYSMCAPTION: return 17;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return kMenu - 1;
    case SM_CXMIN: return kMinTrackW;
    case SM_CYMIN: return kMinTrackH;
    case SM_CXMINTRACK: return kMinTrackW;
    case SM_CYMINTRACK: return kMinTrackH;
    case SM_CXMINIMIZED: return kMinimizedW;
    case SM_CYMINIMIZED: return kMinimizedH;
    case SM_CXMINSPACING: return kMinimizedW;
    case SM_CYMINSPACING: return kMinimizedH;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}

DWORD WINAPI GetSysColor(int nIndex) { return sysColor(nIndex); }

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  // One brush per colour for the process, never deleted (as documented, the
  // system brushes belong to the system).
  static std::unordered_map<int, HBRUSH> brushes;
  // The cache is keyed by index, not colour value, so two indexes with the same colour own
  // separate brushes. A caller that deleted one would leave a dead handle here.
  auto it = brushes.find(nIndex);
  if (it != brushes.end()) return it->second;
  HBRUSH b = CreateSolidBrush(sysColor(nIndex));
  brushes[nIndex] = b;
  return b;
}

// The work area is the one query answered. Other actions, or a null pv, return FALSE and write
// nothing.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT, PVOID pv, UINT) {
  if (action == SPI_GETWORKAREA && pv) {
    *static_cast<RECT*>(pv) = workArea();
    return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------- rectangles
BOOL WINAPI SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT r) {
  if (!r) return FALSE;
  *r = RECT{0, 0, 0, 0};
  return TRUE;
}
BOOL WINAPI CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  // Negative amounts shrink the rectangle and may turn it inside out: 10 wide with dx -6 gives
  // right 2 less than left. IsRectEmpty then counts it as empty.
  r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy;
  return TRUE;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx; r->right += dx; r->top += dy; r->bottom += dy;
  return TRUE;
}
// A null pointer counts as empty, and so does a zero or negative width or height.
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL WINAPI IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local first, so d may be the same rectangle as a or b. Rectangles that merely
  // touch, such as 0..10 and 10..20, give an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) { *d = RECT{0, 0, 0, 0}; return FALSE; }
  *d = r;
  return TRUE;
}
BOOL WINAPI UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle adds nothing, wherever it lies: the result is the other one, not a box
  // stretched to its corner. Two empty ones give zeros and FALSE.
  if (IsRectEmpty(a)) { *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b; return !IsRectEmpty(d); }
  if (IsRectEmpty(b)) { *d = *a; return TRUE; }
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL WINAPI PtInRect(const RECT* r, POINT p) {
  // Left and top edges are inside, right and bottom are not, so adjoining rectangles do not both
  // claim a point on their shared edge.
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
