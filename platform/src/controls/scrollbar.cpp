// Scroll bars: the "SCROLLBAR" control, window scroll bars (WS_HSCROLL /
// WS_VSCROLL, drawn in the non-client area) and the Set/GetScroll* API.
#include "scroll.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace controls {

using layer::metrics::kScroll;

// ------------------------------------------------------------ stored state

int ScrollData::maxPos() const {
  // A page of n covers n positions, so the last usable position is max - (n - 1): range 0 to 100
  // with page 10 stops at 91. Pages 0 and 1 both leave max itself.
  int span = page > 0 ? static_cast<int>(page) - 1 : 0;
  int m = max - span;
  // A page larger than the range, or a max below min, collapses to min, which scrollable() reads
  // as nothing to scroll.
  return m < min ? min : m;
}

int ScrollData::clamp(int p) const {
  if (p < min) return min;
  int m = maxPos();
  return p > m ? m : p;
}

namespace {

struct BarCtl {
  ScrollData d;
  bool keyDown = false;  // a key gesture in progress (SB_ENDSCROLL on key-up)
};
StateTable<BarCtl> g_bars;

// A window's own bars. Made on first use (range 0..100 as documented) and
// dropped when the window has gone.
struct WindowBars {
  ScrollData horz, vert;
  WindowBars() {
    horz.max = 100;
    vert.max = 100;
  }
};
// Entries are stored by value, but unordered_map does not move its elements when it grows, so
// pointers from windowBars last until the entry is erased.
std::unordered_map<HWND, WindowBars> g_windowBars;

// With make false, a window without an entry gives nullptr instead of the default range. A dead
// handle also erases its entry, which invalidates pointers obtained earlier, so look the bar up
// again after sending a message.
WindowBars* windowBars(HWND h, bool make) {
  if (!IsWindow(h)) {
    g_windowBars.erase(h);
    return nullptr;
  }
  auto it = g_windowBars.find(h);
  if (it != g_windowBars.end()) return &it->second;
  if (!make) return nullptr;
  // Forget entries of windows that have gone, so that the table stays small.
  for (auto i = g_windowBars.begin(); i != g_windowBars.end();)
    i = IsWindow(i->first) ? std::next(i) : g_windowBars.erase(i);
  return &g_windowBars[h];
}

bool isVertControl(HWND h) { return (styleOf(h) & SBS_VERT) != 0; }

// The client offset of a window inside its window rectangle.
QPoint clientOffset(HWND h) {
  RECT wr{};
  GetWindowRect(h, &wr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  return QPoint(o.x - wr.left, o.y - wr.top);
}

// A window bar's rectangle in window coordinates (empty when not shown).
QRect windowBarRect(HWND h, int bar) {
  LONG st = styleOf(h);
  if (bar == SB_HORZ && !(st & WS_HSCROLL)) return QRect();
  if (bar == SB_VERT && !(st & WS_VSCROLL)) return QRect();
  RECT cr{};
  GetClientRect(h, &cr);
  QPoint o = clientOffset(h);
  // The bar lies just outside the client area, which must already leave room for it. With client
  // offset (4, 24) and a 200 by 100 client, the horizontal bar starts at (4, 124) and the vertical
  // one at (204, 24). Each is as long as its client side, so the corner square belongs to neither.
  if (bar == SB_HORZ) return QRect(o.x(), o.y() + cr.bottom, cr.right, kScroll);
  return QRect(o.x() + cr.right, o.y(), kScroll, cr.bottom);
}

}  // namespace

bool isScrollBarControl(HWND h) { return g_bars.get(h) != nullptr; }
ScrollData* controlData(HWND bar) {
  BarCtl* b = g_bars.get(bar);
  return b ? &b->d : nullptr;
}

// ------------------------------------------------------------ geometry

BarGeom barGeometry(const QRect& r, bool vert, int min, int maxPos, int pos, UINT page,
                    bool thumb) {
  BarGeom g;
  g.vert = vert;
  int len = vert ? r.height() : r.width();
  // A bar too short for two full arrows shares its length between them: at length 15, if kScroll
  // is over 7, the arrows take 7 each and the track 1.
  int arrow = std::min(kScroll, len / 2);
  if (vert) {
    g.lineUp = QRect(r.left(), r.top(), r.width(), arrow);
    g.lineDown = QRect(r.left(), r.top() + len - arrow, r.width(), arrow);
    g.track = QRect(r.left(), r.top() + arrow, r.width(), len - 2 * arrow);
  } else {
    g.lineUp = QRect(r.left(), r.top(), arrow, r.height());
    g.lineDown = QRect(r.left() + len - arrow, r.top(), arrow, r.height());
    g.track = QRect(r.left() + arrow, r.top(), len - 2 * arrow, r.height());
  }
  int trackLen = vert ? g.track.height() : g.track.width();
  // The thumb and thumbLen stay empty here, which hitPart and subControlRect take as a bar without
  // page areas. The test also keeps the divisor below from being zero.
  if (!thumb || maxPos <= min || trackLen <= 0) return g;
  // The thumb is as long as the page's share of the range, at least an
  // arrow's size; no thumb when the track cannot hold it.
  long long range = static_cast<long long>(maxPos) - min + page;
  int tl = kScroll;
  // Range 0 to 99 with page 10 has maxPos 90, so range is 90 + 10 = 100; a track of 200 gives 200
  // * 10 / 100 = 20 pixels, raised to kScroll if that is larger. The 64-bit product cannot
  // overflow for pixel-sized tracks.
  if (page > 1 && range > 0) tl = std::max<int>(kScroll, static_cast<int>(trackLen * static_cast<long long>(page) / range));
  if (tl > trackLen) return g;
  g.thumbLen = tl;
  int p = std::clamp(pos, min, maxPos);
  // Maps the position onto the pixels the thumb can travel. With track 200, thumb 20 and positions
  // 0 to 90, position 45 gives 180 * 45 / 90 = 90.
  int lead = static_cast<int>((static_cast<long long>(trackLen - tl) * (p - min)) / (maxPos - min));
  if (vert)
    g.thumb = QRect(r.left(), g.track.top() + lead, r.width(), tl);
  else
    g.thumb = QRect(g.track.left() + lead, r.top(), tl, r.height());
  return g;
}

Part hitPart(const BarGeom& g, QPoint p) {
  if (g.lineUp.contains(p)) return Part::LineUp;
  if (g.lineDown.contains(p)) return Part::LineDown;
  if (!g.track.contains(p)) return Part::None;
  if (g.thumb.isEmpty()) return Part::None;  // a bar without thumb has no trough
  if (g.thumb.contains(p)) return Part::Thumb;
  int c = g.vert ? p.y() : p.x();
  int t = g.vert ? g.thumb.top() : g.thumb.left();
  return c < t ? Part::PageUp : Part::PageDown;
}

int positionAt(const BarGeom& g, int min, int maxPos, int lead) {
  int trackLen = g.vert ? g.track.height() : g.track.width();
  int room = trackLen - g.thumbLen;
  if (room <= 0 || maxPos <= min) return min;
  int start = g.vert ? g.track.top() : g.track.left();
  long long off = std::clamp(lead - start, 0, room);
  long long span = static_cast<long long>(maxPos) - min;
  // The inverse of the lead computed in barGeometry, rounded to the nearest position by adding
  // half of room. With room 180 and span 90, an offset of 91 gives (8190 + 90) / 180 = 46.
  return min + static_cast<int>((off * span + room / 2) / room);
}

// ------------------------------------------------------------ drawing

void drawBar(QPainter& p, const QRect& r, bool vert, const ScrollData& d, bool enabled,
             Part pressed, bool tracking, int trackPos) {
  if (r.isEmpty()) return;
  QStyleOptionSlider o;
  o.rect = r;
  o.palette = palette();
  o.orientation = vert ? Qt::Vertical : Qt::Horizontal;
  // Either disabling flag or a disabled window greys the bar and also removes its thumb, since the
  // slider bit below needs live.
  bool live = enabled && !d.disabledByRange && !d.disabledArrows;
  o.state = QStyle::State_None;
  if (live) o.state |= QStyle::State_Enabled;
  if (!vert) o.state |= QStyle::State_Horizontal;
  o.minimum = d.min;
  o.maximum = d.maxPos();
  o.pageStep = static_cast<int>(d.page);
  o.singleStep = 1;
  o.sliderPosition = tracking ? trackPos : d.pos;
  o.sliderValue = o.sliderPosition;
  o.upsideDown = false;
  o.subControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine |
                  QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage |
                  QStyle::SC_ScrollBarSubPage;
  if (live && d.scrollable()) o.subControls |= QStyle::SC_ScrollBarSlider;
  switch (pressed) {
    case Part::LineUp: o.activeSubControls = QStyle::SC_ScrollBarSubLine; break;
    case Part::LineDown: o.activeSubControls = QStyle::SC_ScrollBarAddLine; break;
    case Part::PageUp: o.activeSubControls = QStyle::SC_ScrollBarSubPage; break;
    case Part::PageDown: o.activeSubControls = QStyle::SC_ScrollBarAddPage; break;
    case Part::Thumb: o.activeSubControls = QStyle::SC_ScrollBarSlider; break;
    default: o.activeSubControls = QStyle::SC_None; break;
  }
  if (pressed != Part::None) o.state |= QStyle::State_Sunken;
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  p.fillRect(r, qcolor(GetSysColor(COLOR_SCROLLBAR)));
  style()->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, nullptr);
  p.restore();
}

// ------------------------------------------------------------ bar references

ScrollData* barData(const BarRef& ref) {
  switch (ref.kind) {
    case BarRef::Control: return controlData(ref.hwnd);
    case BarRef::Window: {
      WindowBars* w = windowBars(ref.hwnd, false);
      if (!w) return nullptr;
      return ref.bar == SB_VERT ? &w->vert : &w->horz;
    }
    case BarRef::List: return listBarData(ref.hwnd);
    default: return nullptr;
  }
}

QRect barScreenRect(const BarRef& ref) {
  switch (ref.kind) {
    case BarRef::Control: {
      RECT cr{};
      if (!GetClientRect(ref.hwnd, &cr)) return QRect();
      POINT o{0, 0};
      ClientToScreen(ref.hwnd, &o);
      return QRect(o.x, o.y, cr.right, cr.bottom);
    }
    case BarRef::Window: {
      QRect r = windowBarRect(ref.hwnd, ref.bar);
      if (r.isEmpty()) return r;
      RECT wr{};
      GetWindowRect(ref.hwnd, &wr);
      return r.translated(wr.left, wr.top);
    }
    case BarRef::List: return listBarScreenRect(ref.hwnd);
    default: return QRect();
  }
}

bool barVertical(const BarRef& ref) {
  switch (ref.kind) {
    case BarRef::Control: return isVertControl(ref.hwnd);
    case BarRef::Window: return ref.bar == SB_VERT;
    case BarRef::List: return true;
    default: return false;
  }
}

bool barEnabled(const BarRef& ref) {
  ScrollData* d = barData(ref);
  if (!d || !IsWindowEnabled(ref.hwnd)) return false;
  return !d->disabledArrows && !d->disabledByRange;
}

void barRedraw(const BarRef& ref) {
  switch (ref.kind) {
    case BarRef::Control: paintControlNow(ref.hwnd); break;
    case BarRef::Window: layer::redrawNonClient(ref.hwnd); break;
    case BarRef::List: listBarRedraw(ref.hwnd); break;
    default: break;
  }
}

// ------------------------------------------------------------ the gesture

namespace {

constexpr UINT_PTR kRepeatTimer = 0x5C01;
// A press sends one step at once, the next after 400 ms and further ones about every 50 ms, so a
// short click gives a single step.
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 50;

struct Tracker {
  bool active = false;
  BarRef ref;
  Part part = Part::None;
  bool over = true;        // the pointer is over the pressed part (arrows, trough)
  int grab = 0;            // pointer offset from the thumb's leading edge
  int trackPos = 0;
  POINT last{0, 0};        // the pointer at the last event
  HWND capture = nullptr;
  bool keepCapture = false;
  bool timerOn = false;
  bool ending = false;
};
Tracker g_track;

void notifyBar(const BarRef& ref, int code, int pos) {
  // Only the low 16 bits of pos fit in the message: 70000 arrives as 4464. During a drag,
  // GetScrollInfo with SIF_TRACKPOS returns the full value.
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(static_cast<short>(pos)));
  bool vert = barVertical(ref);
  UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
  switch (ref.kind) {
    case BarRef::Control: {
      HWND parent = GetParent(ref.hwnd);
      // A control's message goes to its parent with the control's handle in lParam; a window's own
      // bar sends to the window with lParam 0, which is how a handler tells them apart.
      if (parent) SendMessageA(parent, msg, wp, reinterpret_cast<LPARAM>(ref.hwnd));
      break;
    }
    case BarRef::Window:
    case BarRef::List: SendMessageA(ref.hwnd, msg, wp, 0); break;
    default: break;
  }
}

// The horizontal codes SB_LINELEFT, SB_PAGELEFT and so on have the same values as the vertical
// ones, so one mapping serves both directions.
int lineCode(Part p) {
  switch (p) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return -1;
  }
}

BarGeom currentGeom(const BarRef& ref, QRect* screen) {
  QRect r = barScreenRect(ref);
  if (screen) *screen = r;
  ScrollData* d = barData(ref);
  if (!d) return BarGeom{};
  // The thumb here sits at the stored position even in a drag; trackerMove needs only the track
  // and the thumb's length, which do not depend on it.
  return barGeometry(r, barVertical(ref), d->min, d->maxPos(), d->pos, d->page,
                     barEnabled(ref));
}

// Whether the pointer is on the pressed part. For the trough that is the
// side of the (stored) thumb where the press was.
bool onPart(const BarRef& ref, Part part, POINT pt) {
  // As the program pages, the stored thumb moves towards the pointer. Once it lies under the
  // pointer, hitPart answers Thumb, so this turns false and the paging stops there.
  BarGeom g = currentGeom(ref, nullptr);
  return hitPart(g, QPoint(pt.x, pt.y)) == part;
}

void CALLBACK repeatProc(HWND, UINT, UINT_PTR, DWORD);

void setRepeat(UINT ms) {
  if (!g_track.capture) return;
  // SetTimer with the same window and id replaces the running timer, so moving from the first
  // delay to the repeat rate takes just another call.
  SetTimer(g_track.capture, kRepeatTimer, ms, repeatProc);
  g_track.timerOn = true;
}

void stopRepeat() {
  if (g_track.timerOn && g_track.capture && IsWindow(g_track.capture))
    KillTimer(g_track.capture, kRepeatTimer);
  g_track.timerOn = false;
}

void CALLBACK repeatProc(HWND, UINT, UINT_PTR, DWORD) {
  // A timer message already under way can still arrive after the gesture has ended. Thumb drags
  // have no repeat.
  if (!g_track.active || g_track.part == Part::Thumb) {
    stopRepeat();
    return;
  }
  BarRef ref = g_track.ref;
  if (!barData(ref)) {
    trackerCancel();
    return;
  }
  POINT pt{};
  GetCursorPos(&pt);
  bool over = onPart(ref, g_track.part, pt);
  if (over != g_track.over) {
    g_track.over = over;
    barRedraw(ref);
  }
  // Armed before the notification: the program's handler can end the gesture, and a timer set
  // afterwards would outlive it. While the pointer is off the part the timer keeps running, so
  // sending resumes when it returns.
  setRepeat(kRepeatMs);
  if (over) notifyBar(ref, lineCode(g_track.part), 0);
}

void finish(bool sendPosition) {
  if (!g_track.active || g_track.ending) return;
  g_track.ending = true;
  stopRepeat();
  BarRef ref = g_track.ref;
  Part part = g_track.part;
  int trackPos = g_track.trackPos;
  HWND cap = g_track.capture;
  bool keep = g_track.keepCapture;
  // g_track is cleared before ReleaseCapture and the messages. ReleaseCapture sends
  // WM_CAPTURECHANGED at once, and a trackerCancel from its handler then finds no active gesture,
  // so the end is reported once. Everything needed later was copied above.
  g_track = Tracker{};
  if (!keep && cap && GetCapture() == cap) ReleaseCapture();
  if (!barData(ref)) return;
  barRedraw(ref);
  if (part == Part::Thumb && sendPosition) notifyBar(ref, SB_THUMBPOSITION, trackPos);
  if (barData(ref)) notifyBar(ref, SB_ENDSCROLL, 0);
}

}  // namespace

bool trackerActive() { return g_track.active; }
bool trackerActiveOn(const BarRef& ref) { return g_track.active && g_track.ref == ref; }

// The three outputs are written on each path, so callers may pass uninitialised variables. With
// the pointer off a held arrow or trough, it returns true but reports no pressed part.
bool trackerState(const BarRef& ref, Part* pressed, bool* thumbTracking, int* trackPos) {
  *pressed = Part::None;
  *thumbTracking = false;
  *trackPos = 0;
  if (!trackerActiveOn(ref)) return false;
  if (g_track.part == Part::Thumb) {
    *pressed = Part::Thumb;
    *thumbTracking = true;
    *trackPos = g_track.trackPos;
  } else if (g_track.over) {
    *pressed = g_track.part;
  }
  return true;
}

bool trackerPress(const BarRef& ref, POINT pt, HWND captureWnd, bool keepCapture) {
  // True means the press is used up by the bar. A second press during a gesture is swallowed.
  if (g_track.active) return true;
  ScrollData* d = barData(ref);
  if (!d || !barEnabled(ref)) return false;
  QRect screen;
  BarGeom g = currentGeom(ref, &screen);
  Part part = hitPart(g, QPoint(pt.x, pt.y));
  // A press inside the bar that hits no part, such as the trough of a bar without thumb, is still
  // consumed but starts no gesture.
  if (part == Part::None) return screen.contains(QPoint(pt.x, pt.y));
  g_track = Tracker{};
  g_track.active = true;
  g_track.ref = ref;
  g_track.part = part;
  g_track.capture = captureWnd;
  g_track.keepCapture = keepCapture;
  // Starts at the stored position, so pressing and releasing the thumb without moving reports the
  // position it already had.
  g_track.trackPos = d->pos;
  g_track.last = pt;
  if (captureWnd && GetCapture() != captureWnd) SetCapture(captureWnd);
  if (part == Part::Thumb) {
    // Remembering where the thumb was gripped keeps it from jumping to the pointer: pressed 5
    // pixels below its top, its top stays 5 pixels above the pointer.
    g_track.grab = g.vert ? pt.y - g.thumb.top() : pt.x - g.thumb.left();
    barRedraw(ref);
    return true;
  }
  barRedraw(ref);
  setRepeat(kFirstRepeatMs);
  notifyBar(ref, lineCode(part), 0);
  return true;
}

void trackerMove(POINT pt) {
  if (!g_track.active) return;
  BarRef ref = g_track.ref;
  ScrollData* d = barData(ref);
  if (!d) {
    trackerCancel();
    return;
  }
  if (g_track.part != Part::Thumb) {
    bool over = onPart(ref, g_track.part, pt);
    if (over != g_track.over) {
      g_track.over = over;
      barRedraw(ref);
    }
    return;
  }
  if (pt.x == g_track.last.x && pt.y == g_track.last.y) return;  // no move
  g_track.last = pt;
  BarGeom g = currentGeom(ref, nullptr);
  int lead = (g.vert ? pt.y : pt.x) - g_track.grab;
  g_track.trackPos = positionAt(g, d->min, d->maxPos(), lead);
  barRedraw(ref);
  notifyBar(ref, SB_THUMBTRACK, g_track.trackPos);
}

void trackerRelease(POINT pt) {
  if (!g_track.active) return;
  // Takes in the release point first, so that SB_THUMBPOSITION reports where the thumb was let go.
  // If a handler ends the gesture during this, finish does nothing.
  if (g_track.part == Part::Thumb) trackerMove(pt);
  finish(true);
}

// Losing the capture ends a drag like a release at the last tracked position: SB_THUMBPOSITION,
// then SB_ENDSCROLL.
void trackerCancel() { finish(true); }

// ------------------------------------------------------------ the control

void paintControlNow(HWND h) {
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  if (!dc) return;
  BarCtl* b = g_bars.get(h);
  QPainter* p = layer::dcPainter(dc);
  if (b && p) {
    RECT cr{};
    GetClientRect(h, &cr);
    BarRef ref{BarRef::Control, h, SB_CTL};
    Part pressed;
    bool tracking;
    int tp;
    trackerState(ref, &pressed, &tracking, &tp);
    drawBar(*p, qrect(cr), isVertControl(h), b->d, IsWindowEnabled(h), pressed, tracking, tp);
  }
  ReleaseDC(h, dc);
}

namespace {

int keyCode(WPARAM vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_UP: return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

POINT screenOf(HWND h, LPARAM lp) {
  // The signed macros matter: with the mouse captured, a pointer left of or above the window has
  // negative coordinates.
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(h, &pt);
  return pt;
}

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  BarRef ref{BarRef::Control, h, SB_CTL};
  switch (msg) {
    case WM_NCCREATE: g_bars.make(h); break;
    case WM_NCDESTROY:
      // The cancel must precede the drop, because finish looks the bar up and sends nothing once
      // its entry is gone.
      if (trackerActiveOn(ref)) trackerCancel();
      g_bars.drop(h);
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      BarCtl* b = g_bars.get(h);
      if (QPainter* p = dc && b ? layer::dcPainter(dc) : nullptr) {
        RECT cr{};
        GetClientRect(h, &cr);
        Part pressed;
        bool tracking;
        int tp;
        trackerState(ref, &pressed, &tracking, &tp);
        drawBar(*p, qrect(cr), isVertControl(h), b->d, IsWindowEnabled(h), pressed, tracking,
                tp);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ENABLE:
      if (!wp && trackerActiveOn(ref)) trackerCancel();
      paintControlNow(h);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (styleOf(h) & WS_TABSTOP) {
        if (GetFocus() != h) SetFocus(h);
      }
      // SetFocus sends messages whose handlers can destroy the control.
      if (!IsWindow(h)) return 0;
      trackerPress(ref, screenOf(h, lp), h, false);
      return 0;
    case WM_MOUSEMOVE:
      if (trackerActiveOn(ref)) trackerMove(screenOf(h, lp));
      return 0;
    case WM_LBUTTONUP:
      if (trackerActiveOn(ref)) trackerRelease(screenOf(h, lp));
      return 0;
    case WM_CAPTURECHANGED:
      if (trackerActiveOn(ref) && reinterpret_cast<HWND>(lp) != h) trackerCancel();
      return 0;
    case WM_MOUSEWHEEL: return 0;  // the bar ignores the wheel
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      int code = keyCode(wp);
      BarCtl* b = g_bars.get(h);
      if (code < 0 || !b || !IsWindowEnabled(h)) break;
      // Auto-repeat brings many WM_KEYDOWN messages, each sending a step; the flag makes key-up
      // send a single SB_ENDSCROLL. It is set before notifying, as the parent may destroy the bar,
      // and b with it.
      b->keyDown = true;
      notifyBar(ref, code, 0);
      return 0;
    }
    case WM_KEYUP: {
      BarCtl* b = g_bars.get(h);
      if (keyCode(wp) < 0 || !b) break;
      if (b->keyDown) {
        b->keyDown = false;
        notifyBar(ref, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return 0;
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, static_cast<int>(wp), lp != 0);
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      ScrollData* d = controlData(h);
      if (!d) return 0;
      int old = d->pos;
      SetScrollRange(h, SB_CTL, static_cast<int>(wp), static_cast<int>(lp),
                     msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE: {
      ScrollData* d = controlData(h);
      if (!d) return 0;
      if (wp) *reinterpret_cast<LPINT>(wp) = d->min;
      if (lp) *reinterpret_cast<LPINT>(lp) = d->max;
      return 0;
    }
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(h, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lp), wp != 0);
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(h, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lp));
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, static_cast<UINT>(wp));
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The bar that nBar names on hwnd, made on first use for window bars.
ScrollData* dataFor(HWND h, int nBar, bool make) {
  if (nBar == SB_CTL) return controlData(h);
  if (nBar != SB_HORZ && nBar != SB_VERT) return nullptr;
  WindowBars* w = windowBars(h, make);
  if (!w) return nullptr;
  return nBar == SB_VERT ? &w->vert : &w->horz;
}

BarRef refFor(HWND h, int nBar) {
  if (nBar == SB_CTL) return BarRef{BarRef::Control, h, SB_CTL};
  return BarRef{BarRef::Window, h, nBar};
}

// A window bar with nothing to scroll is hidden, or shown disabled with
// SIF_DISABLENOSCROLL; one that can scroll again comes back.
void updateRangeState(HWND h, int nBar, ScrollData* d, bool disableNoScroll) {
  if (nBar == SB_CTL) {
    d->disabledByRange = disableNoScroll && !d->scrollable();
    return;
  }
  if (d->scrollable()) {
    d->disabledByRange = false;
    // Only a bar hidden by the last branch below comes back; one the program had already hidden
    // stays hidden. The flag is cleared before the call because the frame change sends messages
    // that may lead back here.
    if (d->hiddenByRange) {
      d->hiddenByRange = false;
      ShowScrollBar(h, nBar, TRUE);
    }
  } else if (disableNoScroll) {
    d->disabledByRange = true;
  } else {
    d->disabledByRange = false;
    LONG bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (styleOf(h) & bit) {
      d->hiddenByRange = true;
      ShowScrollBar(h, nBar, FALSE);
    }
  }
}

void redrawBar(HWND h, int nBar) { barRedraw(refFor(h, nBar)); }

}  // namespace

void registerScrollBar() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;   // a resized control is redrawn whole
  wc.lpfnWndProc = scrollBarProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "SCROLLBAR";
  RegisterClassA(&wc);
}

}  // namespace controls

using namespace controls;

// ------------------------------------------------------------ the API

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si) return 0;
  ScrollData* d = dataFor(hwnd, nBar, true);
  if (!d) return 0;
  // Range, page and position are applied in this order: the page is limited by the new range, and
  // the position is clamped by both.
  if (si->fMask & SIF_RANGE) {
    d->min = si->nMin;
    d->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) {
    // Counts the positions, both ends included, in 64 bits: 0 to 100 gives 101, so a page of 150
    // becomes 101, maxPos() falls to 0 and there is nothing to scroll.
    long long span = static_cast<long long>(d->max) - d->min + 1;
    UINT page = si->nPage;
    if (span < 0) span = 0;
    if (page > span) page = static_cast<UINT>(span);
    d->page = page;
  }
  if (si->fMask & SIF_POS) d->pos = si->nPos;
  // Runs without SIF_POS as well, since a smaller range or a larger page can leave the old
  // position outside.
  d->pos = d->clamp(d->pos);
  if (si->fMask & (SIF_RANGE | SIF_PAGE))
    updateRangeState(hwnd, nBar, d, (si->fMask & SIF_DISABLENOSCROLL) != 0);
  int pos = d->pos;
  if (redraw) redrawBar(hwnd, nBar);
  return pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO si) {
  if (!si) return FALSE;
  // Reading creates the entry for a live window, so a bar never set up reports its default range 0
  // to 100.
  ScrollData* d = dataFor(hwnd, nBar, nBar != SB_CTL && IsWindow(hwnd));
  if (!d) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = d->min;
    si->nMax = d->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = d->page;
  if (si->fMask & SIF_POS) si->nPos = d->pos;
  if (si->fMask & SIF_TRACKPOS) {
    Part part;
    bool tracking;
    int tp;
    trackerState(refFor(hwnd, nBar), &part, &tracking, &tp);
    si->nTrackPos = tracking ? tp : d->pos;
  }
  return TRUE;
}

int WINAPI SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw) {
  ScrollData* d = dataFor(hwnd, nBar, true);
  if (!d) return 0;
  int old = d->pos;
  d->pos = d->clamp(nPos);
  if (bRedraw) redrawBar(hwnd, nBar);
  return old;
}

int WINAPI GetScrollPos(HWND hwnd, int nBar) {
  ScrollData* d = dataFor(hwnd, nBar, nBar != SB_CTL && IsWindow(hwnd));
  return d ? d->pos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  ScrollData* d = dataFor(hwnd, nBar, true);
  if (!d) return FALSE;
  d->min = nMinPos;
  d->max = nMaxPos;
  long long span = static_cast<long long>(d->max) - d->min + 1;
  if (span < 0) span = 0;
  if (d->page > span) d->page = static_cast<UINT>(span);
  d->pos = d->clamp(d->pos);
  // Passing false means that an empty range hides a window bar: 0 to 0 gives maxPos() 0, which is
  // not above min.
  updateRangeState(hwnd, nBar, d, false);
  if (bRedraw) redrawBar(hwnd, nBar);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  ScrollData* d = dataFor(hwnd, nBar, nBar != SB_CTL && IsWindow(hwnd));
  if (!d) {
    if (lpMinPos) *lpMinPos = 0;
    if (lpMaxPos) *lpMaxPos = 0;
    return FALSE;
  }
  if (lpMinPos) *lpMinPos = d->min;
  if (lpMaxPos) *lpMaxPos = d->max;
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hwnd, UINT wSBflags, UINT wArrows) {
  auto apply = [&](int nBar) {
    ScrollData* d = dataFor(hwnd, nBar, true);
    if (!d) return false;
    // Any value other than ESB_ENABLE_BOTH, including those for a single arrow, disables the whole
    // bar.
    bool dis = wArrows != ESB_ENABLE_BOTH;
    bool changed = d->disabledArrows != dis;
    d->disabledArrows = dis;
    if (changed) redrawBar(hwnd, nBar);
    return changed;
  };
  if (wSBflags == SB_CTL) return apply(SB_CTL) ? TRUE : FALSE;
  bool any = false;
  // The |= evaluates its right side regardless of any, so SB_BOTH reaches the vertical bar even
  // when the horizontal one changed. The result is TRUE if at least one bar changed state.
  if (wSBflags == SB_HORZ || wSBflags == SB_BOTH) any |= apply(SB_HORZ);
  if (wSBflags == SB_VERT || wSBflags == SB_BOTH) any |= apply(SB_VERT);
  return any ? TRUE : FALSE;
}

BOOL WINAPI ShowScrollBar(HWND hwnd, int wBar, BOOL bShow) {
  if (!IsWindow(hwnd)) return FALSE;
  if (wBar == SB_CTL) {
    ShowWindow(hwnd, bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  LONG bits = 0;
  if (wBar == SB_HORZ || wBar == SB_BOTH) bits |= WS_HSCROLL;
  if (wBar == SB_VERT || wBar == SB_BOTH) bits |= WS_VSCROLL;
  LONG st = styleOf(hwnd);
  LONG ns = bShow ? (st | bits) : (st & ~bits);
  if (ns != st) {
    SetWindowLongA(hwnd, GWL_STYLE, ns);
    // The style bit alone moves nothing; SWP_FRAMECHANGED has the frame recalculated, so that the
    // client area gives up or regains the bar's strip. Unchanged bits skip this.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

// ------------------------------------------------------------ window bars (non-client hooks)

namespace {

bool trackingWindow(HWND hwnd) {
  return trackerActiveOn(BarRef{BarRef::Window, hwnd, SB_HORZ}) ||
         trackerActiveOn(BarRef{BarRef::Window, hwnd, SB_VERT});
}

// While a window's own bar is worked, the mouse is captured by this hidden
// window of the layer, so that the gesture's moves and release never reach
// the program's window procedure.
LRESULT CALLBACK trackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEMOVE:
      // Any active gesture is served, since this window is not tied to one bar. The coordinates
      // are relative to this window, so screenOf converts them.
      if (trackerActive()) trackerMove(screenOf(h, lp));
      return 0;
    case WM_LBUTTONUP:
      if (trackerActive()) trackerRelease(screenOf(h, lp));
      return 0;
    case WM_CAPTURECHANGED:
      if (trackerActive() && reinterpret_cast<HWND>(lp) != h) trackerCancel();
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

HWND trackWindow() {
  static HWND w = nullptr;
  // Made on first use and shared by all window bars. If it has been destroyed it is made again,
  // and RegisterClassA then just fails because the class exists.
  if (w && IsWindow(w)) return w;
  WNDCLASSA wc{};
  wc.lpfnWndProc = trackProc;
  wc.lpszClassName = "ScrollBarTracker";
  RegisterClassA(&wc);
  w = CreateWindowExA(WS_EX_TOOLWINDOW, "ScrollBarTracker", "", WS_POPUP, 0, 0, 16, 16, nullptr,
                      nullptr, nullptr, nullptr);
  return w;
}

}  // namespace

namespace layer {

void paintWindowScrollBars(HWND hwnd, QPainter& p, const QRect& windowRect) {
  LONG st = styleOf(hwnd);
  if (!(st & (WS_HSCROLL | WS_VSCROLL))) return;
  // The style bit can be set without any SetScroll call, so the entry made here lets such a bar
  // draw with the default range.
  WindowBars* w = windowBars(hwnd, true);
  if (!w) return;
  bool enabled = IsWindowEnabled(hwnd) != 0;
  QPoint at = windowRect.topLeft();
  QRect hr = windowBarRect(hwnd, SB_HORZ), vr = windowBarRect(hwnd, SB_VERT);
  for (int bar : {SB_HORZ, SB_VERT}) {
    QRect r = bar == SB_HORZ ? hr : vr;
    if (r.isEmpty()) continue;
    BarRef ref{BarRef::Window, hwnd, bar};
    Part pressed;
    bool tracking;
    int tp;
    trackerState(ref, &pressed, &tracking, &tp);
    drawBar(p, r.translated(at), bar == SB_VERT, bar == SB_VERT ? w->vert : w->horz, enabled,
            pressed, tracking, tp);
  }
  // With both bars shown, neither covers the square where they meet, so it is filled here.
  if (!hr.isEmpty() && !vr.isEmpty()) {
    QRect corner(vr.left(), hr.top(), vr.width(), hr.height());
    p.fillRect(corner.translated(at), qcolor(GetSysColor(COLOR_BTNFACE)));
  }
}

bool windowScrollBarMouse(HWND hwnd, UINT msg, POINT pt) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (trackerActive()) return true;
      for (int bar : {SB_HORZ, SB_VERT}) {
        BarRef ref{BarRef::Window, hwnd, bar};
        QRect r = barScreenRect(ref);
        if (r.isEmpty() || !r.contains(QPoint(pt.x, pt.y))) continue;
        // trackerPress looks the bar up without creating it, so a bar never set up needs its entry
        // first.
        windowBars(hwnd, true);
        HWND tracker = trackWindow();
        // Should the tracker window be missing, hwnd itself takes the capture, and its moves and
        // release reach the gesture through the cases below.
        trackerPress(ref, pt, tracker ? tracker : hwnd, false);
        // True even for a disabled bar: the press hit the bar and must not go on to the program.
        return true;
      }
      return false;
    }
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
      if (!trackingWindow(hwnd))
        return false;
      trackerMove(pt);
      return true;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
      if (!trackingWindow(hwnd))
        return false;
      trackerRelease(pt);
      return true;
    default: return false;  // the tracker window sees capture changes
  }
}

}  // namespace layer
