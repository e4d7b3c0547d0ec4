// Menu bars in the non-client area: attaching menus to windows, the bar's
// layout and drawing (with a maximised MDI child's icon and buttons merged
// in), presses on it, and system menus.
#include "mdi/mdi_internal.h"

#include <QPainter>

#include <map>

namespace mdi {
namespace {

// Ties menus to windows through two maps, one for menu bars and one for system menus, and draws
// the bar and routes presses and menu commands on it. A Menu's bar field points back to its
// window, and attachMenu changes map and field together. layoutBar supplies the geometry to
// painting, hit testing and item rectangles alike, so what is drawn is what can be clicked. The
// functions in namespace layer are the window manager's way in: they paint the strip, start
// tracking for presses and keys, and release a window's menus when it goes.
std::map<HWND, HMENU>& bars() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}
// Like bars(), this map is created on first use and not deleted, so it can still be used while
// static objects are being destroyed at exit.
std::map<HWND, HMENU>& systemMenus() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}

bool isChildWindow(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) != 0; }

constexpr int kItemPad = 7;     // each side of a bar item's text
constexpr int kIconCell = 22;   // a maximised child's system-menu icon
constexpr int kButtonW = 22;    // a maximised child's caption buttons in the bar

}  // namespace

// Bar layout relative to the bar's top-left corner.
struct BarLayout {
  // Separators get a rectangle too, so an index here is also the item's index in the menu.
  std::vector<QRect> items;  // one per item of the bar menu
  QRect icon;                // maximised child's icon (empty when none)
  QRect minBox, restoreBox, closeBox;
  // When this is null the icon and the three boxes stay empty rectangles.
  HWND child = nullptr;
};

// Places everything in one row from left to right, without wrapping or clipping to width. With a
// maximised child the items start after the icon cell, at 22 instead of 0.
BarLayout layoutBar(HWND hwnd, int width) {
  BarLayout l;
  Menu* m = menu(GetMenu(hwnd));
  int x = 0;
  l.child = maximizedChildOfFrame(hwnd);
  if (l.child) {
    l.icon = QRect(0, 0, kIconCell, layer::metrics::kMenu);
    x = kIconCell;
    int r = width;
    // The boxes are placed from the right edge inwards, each cell 22 wide and its box 20. For a
    // width of 400 close starts at 378, restore at 356 and minimise at 334.
    l.closeBox = QRect(r - kButtonW, 1, kButtonW - 2, layer::metrics::kMenu - 2);
    l.restoreBox = l.closeBox.translated(-kButtonW, 0);
    l.minBox = l.restoreBox.translated(-kButtonW, 0);
  }
  if (!m) return l;
  for (const MenuItem& it : m->items) {
    std::string label, keys;
    splitLabel(it.text, &label, &keys);
    // A label 40 pixels wide takes 40 + 2 * 7 = 54. Key labels are split off and take no room in
    // the bar.
    int w = (it.flags & MF_SEPARATOR) ? 8 : uiTextWidth(label) + 2 * kItemPad;
    l.items.emplace_back(x, 0, w, layer::metrics::kMenu);
    x += w;
  }
  return l;
}

// The bar's rectangle on the screen: the strip just above the client area.
bool barScreenRect(HWND hwnd, RECT* out) {
  if (!GetMenu(hwnd)) return false;
  RECT c;
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  // GetClientRect starts at 0,0, so c.right is the width; the screen position has to come from
  // converting the origin.
  ClientToScreen(hwnd, &o);
  *out = RECT{o.x, o.y - layer::metrics::kMenu, o.x + c.right, o.y};
  return true;
}

// Which part of the bar lies under a screen point: an item index (>= 0),
// or -2 icon, -3 minimise, -4 restore, -5 close, -1 nothing.
int barHit(HWND hwnd, POINT screenPt) {
  RECT r;
  if (!barScreenRect(hwnd, &r) || !PtInRect(&r, screenPt)) return -1;
  BarLayout l = layoutBar(hwnd, r.right - r.left);
  QPoint p(screenPt.x - r.left, screenPt.y - r.top);
  // The child's icon and boxes are tested before the items, because a long bar can run beneath
  // them and paintBar draws them on top.
  if (l.child) {
    if (l.icon.contains(p)) return -2;
    if (l.minBox.contains(p)) return -3;
    if (l.restoreBox.contains(p)) return -4;
    if (l.closeBox.contains(p)) return -5;
  }
  for (size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i].contains(p)) return int(i);
  return -1;
}

bool barItemScreenRect(HWND hwnd, int index, RECT* out) {
  RECT r;
  if (!barScreenRect(hwnd, &r)) return false;
  BarLayout l = layoutBar(hwnd, r.right - r.left);
  if (index < 0 || size_t(index) >= l.items.size()) return false;
  // The edges are built from width and height, because QRect::right() is the last pixel inside
  // while a RECT's right lies one past it: left 10 and width 54 give right() 63 but a RECT edge of
  // 64.
  const QRect& q = l.items[size_t(index)];
  *out = RECT{r.left + q.left(), r.top + q.top(), r.left + q.left() + q.width(), r.top + q.top() + q.height()};
  return true;
}

// Builds the menu on first request and returns the same handle afterwards, so changes a program
// makes to it last. If the stored handle no longer names a menu, a new one is made in its place.
HMENU systemMenuOf(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  HMENU& h = systemMenus()[hwnd];
  if (menu(h)) return h;
  h = newMenu(true);
  Menu* m = menu(h);
  m->system = true;
  // For a system menu this names the window it belongs to, with no entry in bars(). EnableMenuItem
  // uses it to redraw the frame when an item changes.
  m->bar = hwnd;
  bool child = isChildWindow(hwnd);
  bool noClose = (GetClassLongA(hwnd, GCL_STYLE) & CS_NOCLOSE) != 0;
  auto add = [&](UINT id, const char* text) {
    MenuItem it;
    it.id = id;
    it.text = text;
    m->items.push_back(it);
  };
  add(SC_RESTORE, "&Restore");
  add(SC_MOVE, "&Move");
  add(SC_SIZE, "&Size");
  add(SC_MINIMIZE, "Mi&nimize");
  add(SC_MAXIMIZE, "Ma&ximize");
  // With CS_NOCLOSE both Close and the separator before it are left out.
  if (!noClose) {
    MenuItem sep;
    sep.flags = MF_SEPARATOR;
    m->items.push_back(sep);
    add(SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  }
  if (child) {
    MenuItem sep;
    sep.flags = MF_SEPARATOR;
    m->items.push_back(sep);
    add(SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  }
  return h;
}

// Enables the system menu's items for the window's present state.
void prepareSystemMenu(HWND hwnd, HMENU h) {
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
  // Items are addressed by command, so their positions don't matter and an absent one is passed
  // over. SC_CLOSE is not set here, so a program's own graying of it stays. For a maximised window
  // Restore is enabled, while Move, Size and Maximize are grayed.
  auto set = [&](UINT id, bool on) { EnableMenuItem(h, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, iconic || zoomed);
  set(SC_MOVE, !zoomed);
  set(SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME));
  set(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
  set(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
}

void dropWindowMenus(HWND hwnd) {
  auto b = bars().find(hwnd);
  if (b != bars().end()) {
    HMENU h = b->second;
    // The map entry and the back pointer are cleared before DestroyMenu, so that its detachBar
    // finds no window to work on.
    bars().erase(b);
    if (Menu* m = menu(h)) m->bar = nullptr;
    DestroyMenu(h);  // the bar goes down with its window
  }
  auto s = systemMenus().find(hwnd);
  if (s != systemMenus().end()) {
    HMENU h = s->second;
    systemMenus().erase(s);
    if (Menu* m = menu(h)) m->bar = nullptr;
    DestroyMenu(h);
  }
}

// Draws items first and the maximised child's icon and boxes over them. The layout is relative to
// the bar, hence the translations by its top left corner.
void paintBar(HWND hwnd, QPainter& p, const QRect& bar, int hot, bool pressed) {
  p.save();
  p.setClipRect(bar);
  p.fillRect(bar, QColor::fromRgb(0xF0, 0xF0, 0xF0));
  BarLayout l = layoutBar(hwnd, bar.width());
  Menu* m = menu(GetMenu(hwnd));
  p.setFont(uiFont());
  QColor text(0, 0, 0), gray(0x6D, 0x6D, 0x6D);
  if (m) {
    for (size_t i = 0; i < l.items.size() && i < m->items.size(); ++i) {
      const MenuItem& it = m->items[i];
      if (it.flags & MF_SEPARATOR) continue;
      QRect r = l.items[i].translated(bar.topLeft());
      if (int(i) == hot) {
        p.fillRect(r.adjusted(0, 1, -1, -1), pressed ? QColor(0xCC, 0xE8, 0xFF) : QColor(0xE5, 0xF3, 0xFF));
        p.setPen(QColor(0x99, 0xD1, 0xFF));
        // drawRect with a one pixel pen reaches one pixel beyond the given size to the right and
        // below, so the rectangle is made smaller to keep the frame inside the item.
        p.drawRect(r.adjusted(0, 1, -1, -2));
      }
      std::string label, keys;
      splitLabel(it.text, &label, &keys);
      p.setPen((it.flags & (MF_GRAYED | MF_DISABLED)) ? gray : text);
      p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, QString::fromLatin1(label.c_str()));
    }
  }
  if (l.child) {
    QImage img;
    // The picture is looked for as the child class's small icon, then its large one, then the
    // stock application icon.
    HICON ic = reinterpret_cast<HICON>(GetClassLongPtrA(l.child, GCLP_HICONSM));
    if (!ic) ic = reinterpret_cast<HICON>(GetClassLongPtrA(l.child, GCLP_HICON));
    if (!ic) ic = LoadIconA(nullptr, IDI_APPLICATION);
    if (layer::iconImage(ic, 16, &img))
      p.drawImage(bar.topLeft() + QPoint((kIconCell - 16) / 2, (layer::metrics::kMenu - 16) / 2), img);
    bool noClose = (GetClassLongA(l.child, GCL_STYLE) & CS_NOCLOSE) != 0;
    // kind 0 draws minimise, 1 restore and 2 close. Each box fills its own background first, which
    // hides item text running beneath it.
    auto box = [&](const QRect& r0, int kind, bool enabled) {
      QRect r = r0.translated(bar.topLeft());
      p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
      p.setPen(QColor(0xA0, 0xA0, 0xA0));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(QPen(enabled ? text : QColor(0xA0, 0xA0, 0xA0), 1));
      QPoint c = r.center();
      if (kind == 0) {
        p.drawLine(c.x() - 4, c.y() + 3, c.x() + 3, c.y() + 3);
      } else if (kind == 1) {
        p.drawRect(c.x() - 4, c.y() - 1, 6, 5);
        p.drawLine(c.x() - 2, c.y() - 3, c.x() + 4, c.y() - 3);
        p.drawLine(c.x() + 4, c.y() - 3, c.x() + 4, c.y() + 2);
      } else {
        p.drawLine(c.x() - 3, c.y() - 3, c.x() + 3, c.y() + 3);
        p.drawLine(c.x() - 3, c.y() + 3, c.x() + 3, c.y() - 3);
      }
    };
    box(l.minBox, 0, true);
    box(l.restoreBox, 1, true);
    box(l.closeBox, 2, !noClose);
  }
  p.restore();
}

// Referenced from menu.cpp and icon.cpp, which the window manager always
// pulls in: with it this file, which holds the window manager's hooks of
// this area, is linked too (a static archive would otherwise settle the
// hooks with the window manager's weak defaults).
void linkAnchor() {}

// Clears the map entry and m->bar through attachMenu; a menu that is no window's bar is left
// alone.
void detachBar(Menu* m) {
  if (m && m->bar) layer::attachMenu(m->bar, nullptr);
}

}  // namespace mdi

using namespace mdi;

HMENU WINAPI GetMenu(HWND hWnd) {
  auto it = bars().find(hWnd);
  if (it == bars().end()) return nullptr;
  // A bar can be freed without being detached, for instance when it was also a submenu of a
  // destroyed menu. Such an entry is dropped here, so callers get a live menu or null.
  if (!menu(it->second)) {
    bars().erase(it);
    return nullptr;
  }
  return it->second;
}

BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
  if (!IsWindow(hWnd) || isChildWindow(hWnd)) return FALSE;
  if (hMenu && !menu(hMenu)) return FALSE;
  // Noted before attaching: gaining or losing a bar changes the client area's height and needs a
  // frame recalculation, while swapping one menu for another needs just a repaint. The previous
  // menu is not destroyed and remains the caller's.
  bool had = GetMenu(hWnd) != nullptr;
  if (!layer::attachMenu(hWnd, hMenu)) return FALSE;
  if (had != (hMenu != nullptr))
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  else
    layer::redrawNonClient(hWnd);
  return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  layer::redrawNonClient(hWnd);
  return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  if (bRevert) {
    auto s = systemMenus().find(hWnd);
    if (s != systemMenus().end()) {
      DestroyMenu(s->second);
      systemMenus().erase(s);
    }
    return nullptr;
  }
  // A window without WS_SYSMENU gets null, which trackSystemMenu takes as nothing to open.
  if (!(GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  return systemMenuOf(hWnd);
}

BOOL WINAPI GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  if (!lprcItem) return FALSE;
  // uItem is a position here. Bar items can be measured at any time, but a popup's items have a
  // rectangle only while that popup is open.
  if (hWnd && hMenu == GetMenu(hWnd)) return barItemScreenRect(hWnd, int(uItem), lprcItem) ? TRUE : FALSE;
  return popupItemScreenRect(hMenu, uItem, lprcItem) ? TRUE : FALSE;
}

namespace layer {

int menuBarHeight(HWND hwnd) { return GetMenu(hwnd) ? metrics::kMenu : 0; }

// Keeps the relation one to one: the window's old menu loses its back pointer, and a menu that was
// another window's bar is taken from it. It changes just this bookkeeping; repainting is up to the
// caller.
bool attachMenu(HWND hwnd, HMENU hMenu) {
  if (hMenu && !menu(hMenu)) return false;
  HMENU old = GetMenu(hwnd);
  if (old == hMenu) return true;
  if (Menu* o = menu(old)) o->bar = nullptr;
  bars().erase(hwnd);
  if (hMenu) {
    Menu* m = menu(hMenu);
    if (m->bar && m->bar != hwnd) bars().erase(m->bar);  // a menu is the bar of one window
    m->bar = hwnd;
    bars()[hwnd] = hMenu;
  }
  return true;
}

void registerMdiClasses() {
  // A class already registered makes RegisterClassA fail harmlessly.
  mdi::registerMdiClientClass();
  mdi::registerDialogClass();
  mdi::registerMenuClass();
}

void windowDestroying(HWND hwnd) {
  // Tracking is told to stop first, while the window's menus still exist; dropWindowMenus destroys
  // them at the end.
  mdi::endTrackingFor(hwnd);
  mdi::mdiWindowDestroying(hwnd);
  mdi::dialogWindowDestroying(hwnd);
  mdi::dropWindowMenus(hwnd);
}

void paintMenuBar(HWND hwnd, QPainter& p, const QRect& barRect) {
  // barHotItem writes these just when this window's bar is being tracked; otherwise the bar is
  // painted with no highlight.
  int hot = -1;
  bool pressed = false;
  mdi::barHotItem(hwnd, &hot, &pressed);
  mdi::paintBar(hwnd, p, barRect, hot, pressed);
}

bool menuBarMouse(HWND hwnd, UINT msg, POINT screenPt) {
  // Messages other than presses do nothing here, and the result merely tells whether the window
  // has a bar. A press on an empty part of the bar is answered the same way.
  if (msg != WM_NCLBUTTONDOWN && msg != WM_LBUTTONDOWN && msg != WM_NCLBUTTONDBLCLK) return GetMenu(hwnd) != nullptr;
  int hit = mdi::barHit(hwnd, screenPt);
  if (hit == -1) return GetMenu(hwnd) != nullptr;
  HWND child = mdi::maximizedChildOfFrame(hwnd);
  // Hits from -2 down belong to the maximised child: its icon opens the child's system menu under
  // the bar, and its boxes become system commands.
  if (hit <= -2 && child) {
    if (hit == -2) {
      RECT r;
      mdi::barScreenRect(hwnd, &r);
      trackSystemMenu(child, POINT{r.left, r.bottom});
    } else {
      mdi::mdiBarButtonCommand(hwnd, child, hit == -3 ? SC_MINIMIZE : hit == -4 ? SC_RESTORE : SC_CLOSE);
    }
    return true;
  }
  // This runs the menu's modal loop and returns once the menu has closed.
  mdi::trackBar(hwnd, hit, false);
  return true;
}

bool menuSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Windows uses the low four bits of a system command internally, so they are masked off before
  // comparing.
  UINT sc = UINT(wParam & 0xFFF0);
  if (sc == SC_MOUSEMENU) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int hit = mdi::barHit(hwnd, pt);
    if (hit >= 0) {
      mdi::trackBar(hwnd, hit, false);
      return true;
    }
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU) {
      RECT r;
      GetWindowRect(hwnd, &r);
      trackSystemMenu(hwnd, POINT{r.left + metrics::kFrame, r.top + metrics::kFrame + metrics::kCaption});
      return true;
    }
    return false;
  }
  if (sc != SC_KEYMENU) return false;
  char key = char(lParam & 0xFF);
  if (key == ' ' || (key == '-' && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))) {
    // Without a system menu the key is still taken, so the result is true although nothing opens.
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU)) return true;
    RECT r;
    GetWindowRect(hwnd, &r);
    trackSystemMenu(hwnd, POINT{r.left + metrics::kFrame, r.top + metrics::kFrame + metrics::kCaption});
    return true;
  }
  // Alt or F10 alone opens the bar's first popup; Alt+letter the popup with that mnemonic.
  HWND w = hwnd;
  while (w && (GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
  // The loop above has climbed to the top-level window, since SetMenu refuses child windows and
  // the bar must be sought there.
  Menu* m = menu(GetMenu(w));
  if (!m || m->items.empty()) return true;
  if (key == 0) {
    mdi::trackBar(w, 0, true);
    return true;
  }
  // The cast keeps characters above 127 from reaching tolower as negative values. mnemonic() also
  // returns lower case, so the comparison ignores case.
  char k = char(std::tolower(static_cast<unsigned char>(key)));
  for (size_t i = 0; i < m->items.size(); ++i) {
    std::string label, keys;
    splitLabel(m->items[i].text, &label, &keys);
    if (mnemonic(label) == k) {
      mdi::trackBar(w, int(i), true);
      return true;
    }
  }
  return true;
}

void trackSystemMenu(HWND hwnd, POINT screenPt) {
  HMENU h = GetSystemMenu(hwnd, FALSE);
  if (!h) return;
  // States are set before tracking starts, so a program that handles WM_INITMENU can still change
  // them afterwards.
  prepareSystemMenu(hwnd, h);
  UINT id = mdi::trackPopup(h, hwnd, screenPt, true, true);
  // Posted rather than sent, so the command runs after this call has unwound.
  if (id) PostMessageA(hwnd, WM_SYSCOMMAND, id, 0);
}

}  // namespace layer
