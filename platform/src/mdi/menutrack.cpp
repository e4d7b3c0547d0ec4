// Menu tracking: the bar's popups and other popup menus as layer windows,
// driven by a modal loop that sees every input message first. Timers, paints
// and posted messages keep reaching their windows; no key or click reaches
// the program while a menu is open. A choice is posted as WM_COMMAND (or
// WM_SYSCOMMAND for a system menu) after the menu has closed.
#include "mdi/mdi_internal.h"

#include <QPainter>

#include <algorithm>

namespace mdi {
namespace {

// Shows popup menus as windows of their own and runs a menu from opening to choice. trackBar and
// trackPopup put a Tracker on the stack, point g_track at it and call runTracker, whose modal loop
// hands messages to trackFilter. The mouse and key handlers move the highlight, open and close
// levels, and end the menu by setting done, with choose recording the id. Because messages sent to
// the owner run program code in between, menus are looked up again by handle after such calls.
// g_track must stay set until the last popup is closed.
constexpr int kItemH = 22, kSepH = 9, kGutter = 28, kKeyGap = 28, kRightPad = 22, kBorder = 3;
// Windows gives its own popup menu windows this class name.
const char* const kMenuClass = "#32768";

// One open popup. Its index in Tracker::levels is its depth: 0 is the outermost, and each
// following level is a submenu of the one before.
struct Level {
  HMENU menu = nullptr;
  // Null when the window could not be made or is already being destroyed; users check it with
  // IsWindow.
  HWND window = nullptr;
  int hot = -1;
  RECT screen{};  // the popup's window rectangle
};

// The state of one menu session. It lives on the stack of the function that started it, so nothing
// may keep a pointer to it beyond that call.
struct Tracker {
  HWND owner = nullptr;
  HMENU bar = nullptr;     // the bar being tracked (nullptr for a lone popup)
  int barHot = -1;
  bool barOpen = false;    // the bar's hot item shows its popup
  bool sysMenu = false;
  std::vector<Level> levels;
  bool done = false;
  // 0 stands for no choice, so an item whose id is 0 closes the menu without a command.
  UINT chosen = 0;
  bool choseSys = false;
};
// Non-null while a menu is open. This is also what stops a second menu from starting inside the
// first.
Tracker* g_track = nullptr;

int itemHeight(const MenuItem& it) { return (it.flags & MF_SEPARATOR) ? kSepH : kItemH; }

// Labels and key labels are measured as two columns, whose widest entries may come from different
// items. Label 60 and keys 40 give 28 + 60 + 28 + 40 + 22 = 178, plus 6 for the borders. An empty
// menu still gets the height of one row.
QSize popupSize(Menu* m) {
  int label = 0, keys = 0, h = 0;
  for (const MenuItem& it : m->items) {
    std::string l, k;
    splitLabel(it.text, &l, &k);
    label = std::max(label, uiTextWidth(l));
    if (!k.empty()) keys = std::max(keys, uiTextWidth(k));
    h += itemHeight(it);
  }
  int w = kGutter + label + (keys ? kKeyGap + keys : 0) + kRightPad;
  return QSize(std::max(w, 120) + 2 * kBorder, std::max(h, kItemH) + 2 * kBorder);
}

// Item rectangles in the popup's client coordinates.
std::vector<QRect> popupItems(Menu* m, int width) {
  std::vector<QRect> r;
  // Rows follow one another without gaps. An item, a separator and an item start at 3, 25 and 34
  // and end at 56, which with the lower border makes the 59 that popupSize gives.
  int y = kBorder;
  for (const MenuItem& it : m->items) {
    r.emplace_back(kBorder, y, width - 2 * kBorder, itemHeight(it));
    y += itemHeight(it);
  }
  return r;
}

// Grayed items count as selectable: the highlight may rest on them, but activate refuses them.
bool selectable(const MenuItem& it) { return !(it.flags & MF_SEPARATOR); }
bool enabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A click on a popup must not take activation away from the program's window.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // The paint below fills the whole window, so erasing first would just cause flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      QPainter* p = layer::dcPainter(dc);
      // The window carries no menu of its own; its level is found by comparing handles. Without a
      // match nothing is drawn, but BeginPaint and EndPaint still run so that the window becomes
      // valid.
      const Level* lv = nullptr;
      if (g_track)
        for (const Level& l : g_track->levels)
          if (l.window == hwnd) lv = &l;
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (p && lv && menu(lv->menu)) {
        Menu* m = menu(lv->menu);
        p->save();
        p->fillRect(QRect(0, 0, rc.right, rc.bottom), QColor(0xF0, 0xF0, 0xF0));
        p->setPen(QColor(0x97, 0x97, 0x97));
        p->drawRect(QRect(0, 0, rc.right - 1, rc.bottom - 1));
        p->setFont(uiFont());
        auto items = popupItems(m, rc.right);
        for (size_t i = 0; i < m->items.size(); ++i) {
          const MenuItem& it = m->items[i];
          QRect r = items[i];
          if (it.flags & MF_SEPARATOR) {
            p->setPen(QColor(0xD7, 0xD7, 0xD7));
            p->drawLine(r.left() + kGutter, r.center().y(), r.right() - 2, r.center().y());
            continue;
          }
          if (int(i) == lv->hot) {
            p->fillRect(r.adjusted(0, 0, -1, -1), enabled(it) ? QColor(0x91, 0xC9, 0xF7) : QColor(0xE6, 0xE6, 0xE6));
          }
          QColor fg = enabled(it) ? QColor(0, 0, 0) : QColor(0x6D, 0x6D, 0x6D);
          p->setPen(fg);
          if (it.flags & MF_CHECKED) {
            QPoint c(r.left() + kGutter / 2, r.center().y());
            p->setPen(QPen(fg, 2));
            p->drawLine(c + QPoint(-4, 0), c + QPoint(-1, 3));
            p->drawLine(c + QPoint(-1, 3), c + QPoint(4, -3));
            p->setPen(fg);
          }
          std::string label, keys;
          splitLabel(it.text, &label, &keys);
          // Label and key label share this rectangle, one aligned left and one right; the gap
          // reserved in popupSize keeps them apart.
          QRect tr = r.adjusted(kGutter, 0, -kRightPad, 0);
          p->drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                      QString::fromLatin1(label.c_str()));
          if (!keys.empty())
            p->drawText(tr, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(keys.c_str()));
          if (it.flags & MF_POPUP) {
            QPoint c(r.right() - kRightPad / 2, r.center().y());
            const QPoint tri[3] = {c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4)};
            p->setBrush(fg);
            p->drawPolygon(tri, 3);
            p->setBrush(Qt::NoBrush);
          }
        }
        p->restore();
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Closes from the innermost popup outwards until n levels remain; 0 closes them all. The level is
// copied and removed from the list before its window is destroyed, so code running during the
// destruction no longer finds it there.
void closeLevelsFrom(size_t n) {
  while (g_track->levels.size() > n) {
    Level lv = g_track->levels.back();
    g_track->levels.pop_back();
    if (IsWindow(lv.window)) DestroyWindow(lv.window);
    if (IsWindow(g_track->owner)) SendMessageA(g_track->owner, WM_UNINITMENUPOPUP, WPARAM(lv.menu), 0);
  }
}

void repaint(const Level& lv) {
  if (IsWindow(lv.window)) {
    InvalidateRect(lv.window, nullptr, FALSE);
    UpdateWindow(lv.window);
  }
}

void registerClassOnce() {
  // A static initialiser runs once per process; the comma expression gives it a value, since the
  // call returns none.
  static const bool registered = (registerMenuClass(), true);
  (void)registered;
}

void openPopup(HMENU h, POINT at, int indexInParent, bool alignRightOf, const RECT* avoid) {
  registerClassOnce();
  Menu* m = menu(h);
  if (!m) return;
  // The order matters: the window list is refreshed, then the owner may edit the menu in
  // WM_INITMENUPOPUP, and the size is measured after both.
  mdiRefreshWindowMenu(h);
  SendMessageA(g_track->owner, WM_INITMENUPOPUP, WPARAM(h), MAKELPARAM(indexInParent, g_track->sysMenu ? 1 : 0));
  // The owner's handler may have destroyed the menu, in which case there is nothing to show.
  if (!g_track || !menu(h)) return;
  QSize s = popupSize(m);
  int x = at.x, y = at.y;
  using namespace layer::metrics;
  // A submenu that would cross the right edge flips to the left of its parent, while another popup
  // is pushed back to the edge. With a screen 1000 wide, a popup 200 wide at 900 moves to 800; as
  // a submenu of a popup starting at 700 it moves to 500.
  if (x + s.width() > kScreenW) x = alignRightOf && avoid ? avoid->left - s.width() : kScreenW - s.width();
  // At the bottom edge a bar's popup moves above its bar item so as not to cover it, and other
  // popups slide up until they fit.
  if (y + s.height() > kScreenH) y = std::max(0, (avoid && !alignRightOf ? avoid->top : kScreenH) - s.height());
  x = std::max(0, x);
  Level lv;
  lv.menu = h;
  lv.screen = RECT{x, y, x + s.width(), y + s.height()};
  // The popup is owned by a top-level window, so the search climbs out of child windows first.
  HWND top = g_track->owner;
  while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  lv.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, x, y, s.width(), s.height(),
                              top, nullptr, nullptr, nullptr);
  // Added before the window is shown, because UpdateWindow paints at once and popupProc needs to
  // find the level.
  g_track->levels.push_back(lv);
  if (lv.window) {
    ShowWindow(lv.window, SW_SHOWNA);
    UpdateWindow(lv.window);
  }
}

void openBarPopup(int index) {
  Tracker& t = *g_track;
  // The previous popup goes first, so a bar has one chain of popups at a time.
  closeLevelsFrom(0);
  // The highlight moves even when the item has no popup or is grayed; barOpen then stays false.
  t.barHot = index;
  t.barOpen = false;
  Menu* bar = menu(t.bar);
  if (bar && index >= 0 && size_t(index) < bar->items.size() && (bar->items[size_t(index)].flags & MF_POPUP) &&
      enabled(bar->items[size_t(index)])) {
    RECT r;
    if (barItemScreenRect(t.owner, index, &r)) {
      // Set and repainted before the popup opens, so the bar item already looks pressed while the
      // owner handles WM_INITMENUPOPUP.
      t.barOpen = true;
      layer::redrawNonClient(t.owner);
      openPopup(bar->items[size_t(index)].sub, POINT{r.left, r.bottom}, index, false, &r);
      return;
    }
  }
  layer::redrawNonClient(t.owner);
}

// Just records the choice. The loop ends when it next checks done, and the command is posted after
// the popups are gone.
void choose(UINT id, bool sys) {
  g_track->chosen = id;
  g_track->choseSys = sys;
  g_track->done = true;
}

// Enters an item of a level: opens its submenu or chooses it.
void activate(size_t li, int index, bool fromKeyboard) {
  Tracker& t = *g_track;
  Menu* m = menu(t.levels[li].menu);
  if (!m || index < 0 || size_t(index) >= m->items.size()) return;
  const MenuItem& it = m->items[size_t(index)];
  if (!selectable(it) || !enabled(it)) return;
  if (it.flags & MF_POPUP) {
    // Removes deeper popups first, so the one opened below becomes level li + 1.
    closeLevelsFrom(li + 1);
    QRect r = popupItems(m, t.levels[li].screen.right - t.levels[li].screen.left)[size_t(index)];
    RECT sr{t.levels[li].screen.left, t.levels[li].screen.top + r.top(), t.levels[li].screen.right,
            t.levels[li].screen.top + r.bottom()};
    // The submenu overlaps its parent by 2 pixels and is raised by its border, which lines up its
    // first row with the parent item: an item at 100 puts the window at 97 and its first row at
    // 100.
    openPopup(it.sub, POINT{sr.right - 2, sr.top - kBorder}, index, true, &sr);
    // From the keyboard the submenu opens with its first selectable item highlighted. The size
    // check covers a popup that did not open.
    if (fromKeyboard && t.levels.size() > li + 1) {
      Level& nl = t.levels.back();
      Menu* sm = menu(nl.menu);
      for (size_t k = 0; sm && k < sm->items.size(); ++k)
        if (selectable(sm->items[k])) { nl.hot = int(k); break; }
      repaint(nl);
    }
    return;
  }
  choose(it.id, t.sysMenu);
}

void setHot(size_t li, int index) {
  Level& lv = g_track->levels[li];
  // Mouse moves within one item stop here, so the owner gets no repeated WM_MENUSELECT.
  if (lv.hot == index) return;
  lv.hot = index;
  Menu* m = menu(lv.menu);
  if (m && index >= 0 && size_t(index) < m->items.size()) {
    const MenuItem& it = m->items[size_t(index)];
    UINT f = it.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // A popup item is reported by its position and other items by their command id, as
    // WM_MENUSELECT expects.
    SendMessageA(g_track->owner, WM_MENUSELECT, MAKEWPARAM((it.flags & MF_POPUP) ? UINT(index) : it.id, f | MF_HILITE),
                 LPARAM(lv.menu));
  }
  if (g_track) repaint(g_track->levels[li]);
}

int hitLevel(POINT pt, int* item) {
  // Searches from the innermost popup outwards, because submenus overlap their parents and lie on
  // top. On a popup's border the level is returned with item -1.
  for (int li = int(g_track->levels.size()) - 1; li >= 0; --li) {
    Level& lv = g_track->levels[size_t(li)];
    if (!PtInRect(&lv.screen, pt)) continue;
    Menu* m = menu(lv.menu);
    *item = -1;
    if (m) {
      auto items = popupItems(m, lv.screen.right - lv.screen.left);
      QPoint q(pt.x - lv.screen.left, pt.y - lv.screen.top);
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].contains(q)) *item = int(i);
    }
    return li;
  }
  return -1;
}

void moveHot(Level& lv, int dir) {
  Menu* m = menu(lv.menu);
  if (!m || m->items.empty()) return;
  int n = int(m->items.size());
  int i = lv.hot;
  for (int step = 0; step < n; ++step) {
    // Adding n before the modulo keeps the index from going negative: with 3 items, down from 2
    // gives 0 and up from 0 gives 2. With nothing highlighted it starts at the first or last item,
    // depending on direction.
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (selectable(m->items[size_t(i)])) break;
  }
  // The level's index is computed from its address, so lv must be an element of g_track->levels
  // and not a copy.
  setHot(size_t(&lv - g_track->levels.data()), i);
}

bool mouseFilter(MSG& msg) {
  Tracker& t = *g_track;
  POINT pt;
  // Non-client mouse messages carry screen coordinates, while client ones are relative to the
  // window that got them and must be converted.
  if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) {
    pt = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  } else {
    pt = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &pt);
  }
  UINT m = msg.message;
  bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
  bool down = m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
              m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDBLCLK;
  bool up = m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || m == WM_RBUTTONUP || m == WM_NCRBUTTONUP;
  int item = -1;
  int li = hitLevel(pt, &item);
  if (li >= 0) {
    if (move || down) {
      setHot(size_t(li), item);
      if (!g_track) return true;
      Menu* mm = menu(t.levels[size_t(li)].menu);
      if (item >= 0 && mm && (mm->items[size_t(item)].flags & MF_POPUP)) {
        // A submenu that is already open for this item is left alone; otherwise each move over the
        // item would close and reopen it.
        if (t.levels.size() <= size_t(li) + 1 || t.levels[size_t(li) + 1].menu != mm->items[size_t(item)].sub)
          activate(size_t(li), item, false);
      } else if (t.levels.size() > size_t(li) + 1 && move) {
        // Moving onto an item without a submenu closes the deeper popups left open by its
        // neighbour.
        closeLevelsFrom(size_t(li) + 1);
      }
    } else if (up && item >= 0) {
      Menu* mm = menu(t.levels[size_t(li)].menu);
      if (mm && !(mm->items[size_t(item)].flags & MF_POPUP)) activate(size_t(li), item, false);
    }
    return true;
  }
  int bh = t.bar ? barHit(t.owner, pt) : -1;
  if (bh >= 0) {
    if (down) {
      // A second press on the bar item whose popup is open closes the menu.
      if (bh == t.barHot && t.barOpen) { t.done = true; return true; }
      openBarPopup(bh);
    } else if (move && t.barOpen && bh != t.barHot) {
      openBarPopup(bh);
    } else if (up) {
      Menu* bar = menu(t.bar);
      // An item placed directly in the bar is chosen on release, provided it is the one
      // highlighted by the press.
      if (bar && size_t(bh) < bar->items.size() && bh == t.barHot) {
        const MenuItem& it = bar->items[size_t(bh)];
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && enabled(it)) choose(it.id, false);
      }
    }
    return true;
  }
  if (down) t.done = true;  // a press anywhere else closes the menu
  return true;
}

bool keyFilter(MSG& msg) {
  Tracker& t = *g_track;
  UINT m = msg.message;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return true;
  if (m == WM_CHAR || m == WM_SYSCHAR) {
    char c = char(std::tolower(int(msg.wParam & 0xFF)));
    // Letters apply to the innermost open popup, or to the bar when none is open.
    Menu* mm = t.levels.empty() ? menu(t.bar) : menu(t.levels.back().menu);
    if (!mm || c == ' ' || c == '\r' || c == 27 || c == '\t') return true;
    for (size_t i = 0; i < mm->items.size(); ++i) {
      std::string label, keys;
      splitLabel(mm->items[i].text, &label, &keys);
      // The first item with the letter wins and ends the search, even if it is grayed and activate
      // then does nothing.
      if (mnemonic(label) != c) continue;
      if (t.levels.empty()) openBarPopup(int(i));
      else {
        setHot(t.levels.size() - 1, int(i));
        if (g_track) activate(t.levels.size() - 1, int(i), true);
      }
      return true;
    }
    return true;
  }
  // WM_KEYDOWN / WM_SYSKEYDOWN
  Menu* bar = menu(t.bar);
  int nBar = bar ? int(bar->items.size()) : 0;
  switch (msg.wParam) {
    case VK_ESCAPE:
      // Escape steps back one stage at a time: a submenu closes to its parent, a bar's popup
      // closes and leaves the bar item highlighted, and the next press ends tracking. A lone popup
      // ends at once.
      if (t.levels.size() > 1) closeLevelsFrom(t.levels.size() - 1);
      else if (t.levels.size() == 1 && t.bar) { closeLevelsFrom(0); t.barOpen = false; layer::redrawNonClient(t.owner); }
      else t.done = true;
      break;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      break;
    case VK_UP:
    case VK_DOWN:
      if (t.levels.empty()) {
        // With just the bar highlighted, Up and Down both open its popup and highlight the first
        // selectable item.
        if (t.bar && t.barHot >= 0) openBarPopup(t.barHot);
        if (!t.levels.empty()) moveHot(t.levels.back(), 1);
      } else {
        moveHot(t.levels.back(), msg.wParam == VK_DOWN ? 1 : -1);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // Right first tries to enter a submenu and Left to leave one; if neither applies, both move
      // along the bar.
      if (msg.wParam == VK_RIGHT && !t.levels.empty()) {
        Level& lv = t.levels.back();
        Menu* mm = menu(lv.menu);
        if (mm && lv.hot >= 0 && (mm->items[size_t(lv.hot)].flags & MF_POPUP)) {
          activate(t.levels.size() - 1, lv.hot, true);
          break;
        }
      }
      if (msg.wParam == VK_LEFT && t.levels.size() > 1) {
        closeLevelsFrom(t.levels.size() - 1);
        break;
      }
      if (t.bar && nBar > 0) {
        int i = t.barHot;
        for (int step = 0; step < nBar; ++step) {
          // Wraps at both ends: with 4 items, Left from 0 gives (0 - 1 + 4) % 4 = 3. Separators
          // are stepped over.
          i = (i + (msg.wParam == VK_RIGHT ? 1 : -1) + nBar) % nBar;
          if (selectable(bar->items[size_t(i)])) break;
        }
        // If a popup was open, the neighbour's popup opens in its place; otherwise just the bar's
        // highlight moves.
        bool wasOpen = !t.levels.empty();
        if (wasOpen) {
          openBarPopup(i);
          if (g_track && !t.levels.empty()) moveHot(t.levels.back(), 1);
        } else {
          t.barHot = i;
          layer::redrawNonClient(t.owner);
        }
      }
      break;
    }
    case VK_RETURN:
      if (t.levels.empty()) {
        if (t.bar && t.barHot >= 0) {
          const MenuItem& it = bar->items[size_t(t.barHot)];
          if (it.flags & MF_POPUP) {
            openBarPopup(t.barHot);
            if (g_track && !t.levels.empty()) moveHot(t.levels.back(), 1);
          } else if (enabled(it)) {
            choose(it.id, false);
          }
        }
      } else if (t.levels.back().hot >= 0) {
        activate(t.levels.size() - 1, t.levels.back().hot, true);
      }
      break;
    default:
      // Any other key types its character, which chooses the item with that
      // mnemonic (the WM_CHAR above); the key itself goes nowhere.
      TranslateMessage(&msg);
      break;
  }
  return true;
}

bool trackFilter(MSG& msg) {
  if (!g_track) return false;
  UINT m = msg.message;
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) return mouseFilter(msg);
  if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return keyFilter(msg);
  // False leaves the message to normal dispatch, which is how timers and paints still reach their
  // windows.
  return false;
}

// Runs the loop for the tracker set up in g_track; returns the choice.
UINT runTracker(Tracker& t) {
  // wParam is TRUE for a popup without a bar and FALSE for a menu bar.
  SendMessageA(t.owner, WM_ENTERMENULOOP, t.bar ? FALSE : TRUE, 0);
  layer::ModalEvent ev = modalEvent(layer::ModalEvent::Menu, t.owner, "", "", 0);
  layer::notifyModalOpened(ev);
  // The menu may be answered as soon as it is announced. A nonzero answer is looked up like a
  // user's choice, and if no reachable item has that id the menu stays open; 0 cancels it.
  if (ev.answered && g_track == &t) {
    if (ev.answer) layer::answerMenu(UINT(ev.answer));
    else t.done = true;
  }
  HWND owner = t.owner;
  // No owner is passed, so no window is disabled while the menu is open. The loop also ends if the
  // owner is destroyed.
  modalLoop(nullptr, [&] { return t.done || !IsWindow(owner); }, trackFilter);
  // Must come before g_track is cleared, since closing the levels works through it.
  closeLevelsFrom(0);
  // Cleared before the closing messages, so a handler for them can already open another menu.
  g_track = nullptr;
  if (IsWindow(owner)) {
    layer::redrawNonClient(owner);
    // Flags of 0xFFFF with no menu handle tell the owner that the menu has closed, for example to
    // reset a status line.
    SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
  }
  layer::notifyModalClosed(ev);
  return IsWindow(owner) ? t.chosen : 0;
}

}  // namespace

bool popupItemScreenRect(HMENU h, UINT pos, RECT* out) {
  if (!g_track) return false;
  // Open popups are the ones with a place on the screen, so a menu that is not showing gives
  // false.
  for (const Level& lv : g_track->levels) {
    if (lv.menu != h) continue;
    Menu* m = menu(h);
    if (!m || pos >= m->items.size()) return false;
    QRect r = popupItems(m, lv.screen.right - lv.screen.left)[pos];
    *out = RECT{lv.screen.left + r.left(), lv.screen.top + r.top(), lv.screen.left + r.left() + r.width(),
                lv.screen.top + r.top() + r.height()};
    return true;
  }
  return false;
}

void barHotItem(HWND hwnd, int* hot, bool* pressed) {
  // For other windows the outputs are left untouched, so the caller must set its defaults
  // beforehand.
  if (g_track && g_track->owner == hwnd && g_track->bar) {
    *hot = g_track->barHot;
    *pressed = g_track->barOpen;
  }
}

void endTrackingFor(HWND hwnd) {
  if (!g_track) return;
  if (g_track->owner == hwnd) {
    // The loop is only told to stop; runTracker does the clean-up as it returns. A choice already
    // made is dropped, since its owner is going away.
    g_track->done = true;
    g_track->chosen = 0;
  }
  for (Level& lv : g_track->levels)
    if (lv.window == hwnd) lv.window = nullptr;
}

bool trackingMenu() { return g_track != nullptr; }

void trackBar(HWND hwnd, int index, bool keyboard) {
  if (g_track) return;  // one menu at a time
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  Tracker t;
  t.owner = hwnd;
  t.bar = bar;
  g_track = &t;
  SendMessageA(hwnd, WM_INITMENU, WPARAM(bar), 0);
  // The WM_INITMENU handler may have changed or destroyed the bar, so it is checked and looked up
  // again before use.
  if (!g_track || !menu(bar)) { g_track = nullptr; return; }
  Menu* m = menu(bar);
  if (keyboard && index >= 0 && size_t(index) < m->items.size()) {
    openBarPopup(index);
    // Opened from the keyboard, the popup starts with its first selectable item highlighted; from
    // the mouse it starts with none.
    if (g_track && !t.levels.empty()) moveHot(t.levels.back(), 1);
  } else {
    openBarPopup(index);
  }
  UINT id = runTracker(t);
  if (id && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

UINT trackPopup(HMENU hMenu, HWND owner, POINT screenPt, bool notify, bool sysMenu) {
  if (g_track || !menu(hMenu) || !IsWindow(owner)) return 0;
  Tracker t;
  t.owner = owner;
  t.sysMenu = sysMenu;
  g_track = &t;
  // notify governs WM_INITMENU; openPopup sends WM_INITMENUPOPUP in either case.
  if (notify) SendMessageA(owner, WM_INITMENU, WPARAM(hMenu), 0);
  if (!g_track) return 0;
  openPopup(hMenu, screenPt, 0, false, nullptr);
  return runTracker(t);
}

void registerMenuClass() {
  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = popupProc;
  wc.lpszClassName = kMenuClass;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
  RegisterClassA(&wc);
}

}  // namespace mdi

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  UINT id = mdi::trackPopup(hMenu, hWnd, POINT{x, y}, true, false);
  // With TPM_RETURNCMD the caller receives the id itself and no WM_COMMAND is posted.
  if (uFlags & TPM_RETURNCMD) return BOOL(id);
  if (id && !(uFlags & TPM_NONOTIFY)) PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return id ? TRUE : FALSE;
}

namespace layer {

// Answers the open menu from code in place of the user. An id of 0 closes it without a choice;
// false means no menu is open or the id cannot be reached.
bool answerMenu(UINT id) {
  if (!mdi::g_track) return false;
  if (id == 0) {
    mdi::g_track->done = true;
    PostMessageA(mdi::g_track->owner, WM_NULL, 0, 0);  // wakes the menu's loop
    return true;
  }
  // The item must be reachable: in the bar, an open popup, or their popups.
  std::function<bool(HMENU)> has = [&](HMENU h) -> bool {
    mdi::Menu* m = mdi::menu(h);
    if (!m) return false;
    for (const mdi::MenuItem& it : m->items) {
      // A grayed popup hides everything beneath it, as it would for a user who cannot open it.
      // Submenus need not be open to be searched.
      if (!mdi::enabled(it)) continue;
      if ((it.flags & MF_POPUP) ? has(it.sub) : (!(it.flags & MF_SEPARATOR) && it.id == id)) return true;
    }
    return false;
  };
  // A lone popup is searched from its outermost level, from which its submenus are reached too.
  bool found = mdi::g_track->bar ? has(mdi::g_track->bar) : (!mdi::g_track->levels.empty() && has(mdi::g_track->levels[0].menu));
  if (!found) return false;
  mdi::choose(id, mdi::g_track->sysMenu);
  // An empty message wakes the loop so that it notices done without waiting for input.
  PostMessageA(mdi::g_track->owner, WM_NULL, 0, 0);
  return true;
}

}  // namespace layer
