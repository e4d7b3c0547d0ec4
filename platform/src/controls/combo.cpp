// "COMBOBOX" (drop-down list and editable drop-down), its drop-down list
// ("ComboLBox", a popup window) and the single-line "EDIT" field.
//
// Notification sequences, each sent synchronously to the parent:
//   focus gained       CBN_SETFOCUS
//   list opened        CBN_DROPDOWN
//   item chosen        CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP
//   list dismissed     CBN_SELENDCANCEL, CBN_CLOSEUP
//   keyboard selection CBN_SELCHANGE (list closed)
//   text typed         CBN_EDITUPDATE, CBN_EDITCHANGE (the selection is cleared)
//   focus lost         CBN_KILLFOCUS
// Messages from the program (CB_SETCURSEL, CB_ADDSTRING ...) send none.
#include "scroll.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <vector>

namespace controls {

namespace {

// Passed in the menu argument when the field is created. comboProc recognises the field by its
// window handle in WM_COMMAND, not by this id.
constexpr int kEditId = 1001;
constexpr int kMinListItems = 5;  // a list given no room still shows this many

struct Item {
  std::string text;
  // The program's own value for the item, 0 until CB_SETITEMDATA stores one.
  LPARAM data = 0;
};

// State of one combo box window, held in g_combos from WM_NCCREATE to WM_NCDESTROY. A message sent
// to the parent can end in the window being destroyed, so code that notifies or resizes fetches
// the pointer again before using it further.
struct Combo {
  std::vector<Item> items;
  // -1 means nothing is selected. While the list is open, hilite moves on its own and reaches
  // cursel only when closeList commits it.
  int cursel = -1;
  // edit stays null for the style without a text field, and much of the code tests that instead of
  // the style. list is created once with the combo box and is then only shown and hidden.
  HWND edit = nullptr, list = nullptr;
  HFONT font = nullptr;
  // closedH follows the font. droppedH is the last full height the program gave, and it includes
  // the closed box.
  int closedH = 0, droppedH = 0;
  // Set around the control's own SetWindowPos calls, so that WM_SIZE does not take the closed
  // height for a new droppedH.
  bool resizing = false;
  // Covers the box, its field and its list as one control; focus moving between them leaves it
  // set.
  bool focused = false;
  bool dropped = false;
  // Keeps closeList from running again inside itself: hiding the list and releasing the mouse send
  // messages that would otherwise ask for another close.
  bool closing = false;
  // The open list.
  int hilite = -1, top = 0, visible = 1, itemH = 16;
  bool armed = false;  // a release over an item chooses it
  // Scroll state of the open list; pos is kept equal to top by ensureVisible and WM_VSCROLL.
  ScrollData bar;
  bool barShown = false;
};
StateTable<Combo> g_combos;

// Links a list window back to its combo box. The link is made only after the list has been
// created, so messages during creation find no combo box.
struct List {
  HWND combo = nullptr;
};
StateTable<List> g_lists;

// State of one text field, inside a combo box or on its own. caret and anchor are byte offsets
// into text; the selection is the range between them in either order, and equal values mean no
// selection.
struct Edit {
  std::string text;
  int caret = 0, anchor = 0;
  // Number of pixels the text is shifted to the left; scrollToCaret maintains it.
  int xoff = 0;
  bool focused = false;
  bool mouseDown = false;
  HFONT font = nullptr;
  // Largest text length in bytes that replaceSelection may produce; a value of 0 or less is taken
  // as no limit. Text set through setEditText is not cut to it.
  int limit = 30000;
};
StateTable<Edit> g_edits;

// The low two style bits hold the combo type as a number, not as flags, so they are compared
// whole: CBS_DROPDOWNLIST is 3 and would pass a plain bit test for either of the other two.
bool editable(HWND combo) { return (styleOf(combo) & 3) == CBS_DROPDOWN || (styleOf(combo) & 3) == CBS_SIMPLE; }

// Gives null when the list has no state, is not linked yet, or its combo box state is already
// gone, so callers must test the result.
Combo* comboOfList(HWND list) {
  List* l = g_lists.get(list);
  return l ? g_combos.get(l->combo) : nullptr;
}

void paintCombo(HWND h, HDC dc);
void paintList(HWND list, HDC dc);
void paintEdit(HWND e, HDC dc);

void repaintCombo(HWND h) { paintNowWith(h, paintCombo); }
void repaintList(HWND l) { paintNowWith(l, paintList); }
void repaintEdit(HWND e) { paintNowWith(e, paintEdit); }

// ------------------------------------------------------------ edit helpers

int textWidth(HWND, HFONT font, const std::string& s, size_t n) {
  if (n == 0) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  // The font that was in the context goes back before DeleteDC, so the control's font is not left
  // selected in a context being deleted.
  HGDIOBJ old = SelectObject(dc, fontOrDefault(font));
  SIZE sz{};
  GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(n), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

// Finds the caret position nearest to client coordinate x by comparing it with the middle of each
// character. With prefix widths 0, 8 and 14 and a target of 5, the first middle is 4 and the
// second 11, so the result is 1. The target undoes the offset paintEdit draws with (1 - xoff), so
// both must change together.
int charAt(HWND e, Edit* ed, int x) {
  int target = x + ed->xoff - 1;
  int prev = 0;
  for (size_t i = 1; i <= ed->text.size(); ++i) {
    int w = textWidth(e, ed->font, ed->text, i);
    if (target < (prev + w) / 2) return static_cast<int>(i - 1);
    prev = w;
  }
  return static_cast<int>(ed->text.size());
}

// Scrolls just far enough to bring the caret into view. In a field 100 wide, room is 98: a caret
// at 120 moves xoff from 0 to 22, and a later caret at 10 moves it back to 10.
void scrollToCaret(HWND e, Edit* ed) {
  RECT cr{};
  GetClientRect(e, &cr);
  int room = std::max(1, static_cast<int>(cr.right) - 2);
  int cx = textWidth(e, ed->font, ed->text, static_cast<size_t>(ed->caret));
  if (cx - ed->xoff > room) ed->xoff = cx - room;
  if (cx < ed->xoff) ed->xoff = cx;
  if (ed->xoff < 0) ed->xoff = 0;
}

// The text changed by the user: the parent hears EN_UPDATE then EN_CHANGE.
void userChanged(HWND e) {
  Edit* ed = g_edits.get(e);
  if (!ed) return;
  // Stores the text as the window's own caption by calling the default procedure directly. Sending
  // WM_SETTEXT would reach editProc, which moves the caret to the end and drops the selection.
  DefWindowProcA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ed->text.c_str()));
  scrollToCaret(e, ed);
  notifyParent(e, EN_UPDATE);
  repaintEdit(e);
  // The parent may have destroyed the field while handling EN_UPDATE.
  if (IsWindow(e)) notifyParent(e, EN_CHANGE);
}

// Replaces the whole text on behalf of the program or a list selection. It sends no notification,
// so a combo box that fills its field this way does not see EN_UPDATE and keeps its cursel. The
// caret goes to the end, and selectAll puts the anchor at the start.
void setEditText(HWND e, const std::string& s, bool selectAll) {
  Edit* ed = g_edits.get(e);
  if (!ed) return;
  ed->text = s;
  ed->caret = static_cast<int>(s.size());
  ed->anchor = selectAll ? 0 : ed->caret;
  ed->xoff = 0;
  DefWindowProcA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ed->text.c_str()));
  scrollToCaret(e, ed);
  repaintEdit(e);
}

// Puts s in place of the selection, or at the caret if there is none; an empty s deletes. The
// insertion is cut to the limit: with limit 10, a 9-byte text and 2 bytes selected, keep is 7 and
// at most 3 bytes go in. Only the state changes here, so callers follow with userChanged to
// repaint and notify.
void replaceSelection(Edit* ed, const std::string& s) {
  int a = std::min(ed->caret, ed->anchor), b = std::max(ed->caret, ed->anchor);
  std::string ins = s;
  size_t room = ed->limit > 0 ? static_cast<size_t>(ed->limit) : SIZE_MAX;
  size_t keep = ed->text.size() - static_cast<size_t>(b - a);
  if (keep + ins.size() > room) ins.resize(room > keep ? room - keep : 0);
  ed->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), ins);
  ed->caret = ed->anchor = a + static_cast<int>(ins.size());
}

// ------------------------------------------------------------ combo helpers

void notifyCombo(HWND h, int code) { notifyParent(h, code); }

// An index out of range, including -1 for no selection, gives an empty string, so callers can pass
// cursel unchecked.
std::string itemText(Combo* c, int i) {
  return i >= 0 && i < static_cast<int>(c->items.size()) ? c->items[static_cast<size_t>(i)].text
                                                         : std::string();
}

// Shows item i (or nothing) as the current selection, without notifying.
void setSelection(HWND h, Combo* c, int i) {
  if (i < -1 || i >= static_cast<int>(c->items.size())) i = -1;
  c->cursel = i;
  std::string t = itemText(c, i);
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  // The field's text is selected whole if the control has the focus, so that typing replaces it.
  if (c->edit) setEditText(c->edit, t, c->focused);
  repaintCombo(h);
}

// Derived from the font alone: a font height of 16 gives 24.
int computeClosedHeight(Combo* c) { return fontHeight(c->font) + 8; }

// Builds the style option shared by painting and hit testing. Because arrowRect and fieldRect
// start from the same option as paintCombo, a click is tested against the arrow that was drawn.
QStyleOptionComboBox comboOption(HWND h, Combo* c) {
  RECT cr{};
  GetClientRect(h, &cr);
  QStyleOptionComboBox o;
  o.rect = qrect(cr);
  o.palette = palette();
  o.editable = c->edit != nullptr;
  o.frame = true;
  o.state = IsWindowEnabled(h) ? QStyle::State_Enabled : QStyle::State_None;
  if (c->focused) o.state |= QStyle::State_HasFocus;
  if (c->dropped) o.state |= QStyle::State_On | QStyle::State_Sunken;
  o.subControls = QStyle::SC_All;
  o.activeSubControls = c->dropped ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
  return o;
}

QRect arrowRect(HWND h, Combo* c) {
  QStyleOptionComboBox o = comboOption(h, c);
  return style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, nullptr);
}
QRect fieldRect(HWND h, Combo* c) {
  QStyleOptionComboBox o = comboOption(h, c);
  return style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, nullptr);
}

// Must run after a size change, because the field's rectangle comes from the style and the current
// client area.
void layoutEdit(HWND h, Combo* c) {
  if (!c->edit) return;
  QRect f = fieldRect(h, c);
  MoveWindow(c->edit, f.left(), f.top(), f.width(), f.height(), TRUE);
}

// Scrolls the least needed to show the highlighted row: with 5 visible rows and top 0,
// highlighting item 7 gives top 3. The final clamp prevents blank rows below the last item, and
// with no highlight it is the only adjustment.
void ensureVisible(Combo* c) {
  int n = static_cast<int>(c->items.size());
  if (c->hilite >= 0) {
    if (c->hilite < c->top) c->top = c->hilite;
    if (c->hilite >= c->top + c->visible) c->top = c->hilite - c->visible + 1;
  }
  c->top = std::clamp(c->top, 0, std::max(0, n - c->visible));
  c->bar.pos = c->bar.clamp(c->top);
}

// Opens the list beside the box. The parent is told first, and only then are the items counted and
// the list sized, so a program may fill the list while handling CBN_DROPDOWN.
void openList(HWND h) {
  Combo* c = g_combos.get(h);
  if (!c || c->dropped || !c->list) return;
  notifyCombo(h, CBN_DROPDOWN);
  // The handler may have destroyed the combo box or opened the list itself, so the earlier checks
  // are repeated.
  c = g_combos.get(h);
  if (!c || c->dropped || !IsWindow(c->list)) return;
  int n = static_cast<int>(c->items.size());
  c->itemH = std::max(1, fontHeight(c->font));
  // The space left under the closed box, less the one-pixel frame above and below the rows. With
  // droppedH 124, closedH 24 and itemH 16, room is 98 and 6 rows fit.
  int room = c->droppedH - c->closedH - 2;
  int fit = room / c->itemH;
  if (fit < 1) fit = kMinListItems;
  // No more rows than items, but one blank row for an empty list.
  c->visible = std::max(1, std::min(fit, std::max(n, 1)));
  c->barShown = (styleOf(h) & WS_VSCROLL) && n > c->visible;
  c->bar = ScrollData{};
  c->bar.min = 0;
  // In scroll bar terms the last position is max - page + 1. With 20 items and 6 rows that is 19 -
  // 6 + 1 = 14, the same limit ensureVisible puts on top.
  c->bar.max = std::max(0, n - 1);
  c->bar.page = static_cast<UINT>(c->visible);
  c->hilite = c->cursel;
  c->top = 0;
  ensureVisible(c);
  c->armed = false;

  RECT wr{};
  GetWindowRect(h, &wr);
  int w = wr.right - wr.left;
  int lh = c->visible * c->itemH + 2;
  int x = wr.left, y = wr.bottom;
  int screenBottom = GetSystemMetrics(SM_CYSCREEN);
  // The list goes above the box only if it would cross the bottom of the screen and fits
  // completely above; otherwise it stays below.
  if (y + lh > screenBottom && wr.top - lh >= 0) y = wr.top - lh;
  // Set before the window appears, because the list's mouse handlers ignore input while it is
  // false.
  c->dropped = true;
  SetWindowPos(c->list, HWND_TOPMOST, x, y, w, lh, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, presses outside the list also arrive at listProc, which dismisses the list
  // on them.
  SetCapture(c->list);
  repaintList(c->list);
  repaintCombo(h);
}

// Closes the open list; chosen commits the highlighted item.
void closeList(HWND h, bool chosen, bool notify = true) {
  Combo* c = g_combos.get(h);
  if (!c || !c->dropped || c->closing) return;
  c->closing = true;
  // A scroll bar drag still running on this list must end before its window is hidden.
  if (trackerActiveOn(BarRef{BarRef::List, c->list, SB_VERT})) trackerCancel();
  c = g_combos.get(h);
  if (!c) return;
  c->dropped = false;
  int pick = c->hilite;
  HWND list = c->list;
  // This sends WM_CAPTURECHANGED to the list; dropped is already false and closing is true, so
  // that handler does not start a second close.
  if (GetCapture() == list) ReleaseCapture();
  ShowWindow(list, SW_HIDE);
  c = g_combos.get(h);
  if (!c) return;
  c->closing = false;
  // A commit without a highlighted row counts as a dismissal: Enter on a list with hilite -1 ends
  // in CBN_SELENDCANCEL. The index is checked against the items as they are now, after the
  // messages sent by hiding.
  bool take = chosen && pick >= 0 && pick < static_cast<int>(c->items.size());
  if (take) setSelection(h, c, pick);
  else repaintCombo(h);
  // The state is final before the first notification, so a handler that asks for CB_GETCURSEL gets
  // the new item. WM_DESTROY passes notify as false to close silently.
  if (!notify) return;
  if (take) {
    // Sent even if the chosen item was already the current one, unlike the keyboard path with a
    // closed list.
    notifyCombo(h, CBN_SELCHANGE);
    if (IsWindow(h)) notifyCombo(h, CBN_SELENDOK);
  } else {
    notifyCombo(h, CBN_SELENDCANCEL);
  }
  if (IsWindow(h)) notifyCombo(h, CBN_CLOSEUP);
}

// Closing by toggle dismisses the list without taking the highlighted item; F4 and Alt with an
// arrow key commit it.
void toggleList(HWND h) {
  Combo* c = g_combos.get(h);
  if (!c) return;
  if (c->dropped) closeList(h, false);
  else openList(h);
}

// Reached from the box itself, or from the field when there is one. The focused flag limits this
// to one CBN_SETFOCUS per stay, and the field's text becomes selected whole.
void focusIn(HWND h) {
  Combo* c = g_combos.get(h);
  if (!c || c->focused) return;
  c->focused = true;
  if (c->edit) {
    if (Edit* ed = g_edits.get(c->edit)) {
      ed->anchor = 0;
      ed->caret = static_cast<int>(ed->text.size());
      repaintEdit(c->edit);
    }
  }
  repaintCombo(h);
  notifyCombo(h, CBN_SETFOCUS);
}

void focusOut(HWND h, HWND to) {
  Combo* c = g_combos.get(h);
  if (!c || !c->focused) return;
  // Focus going to another window of the same control is not a loss, so neither the state nor the
  // parent changes.
  if (to && (to == h || to == c->edit || to == c->list)) return;
  // The list closes first, so the parent hears CBN_SELENDCANCEL and CBN_CLOSEUP before
  // CBN_KILLFOCUS.
  if (c->dropped) closeList(h, false);
  c = g_combos.get(h);
  if (!c) return;
  c->focused = false;
  if (c->edit) {
    if (Edit* ed = g_edits.get(c->edit)) {
      ed->anchor = ed->caret;
      repaintEdit(c->edit);
    }
  }
  repaintCombo(h);
  notifyCombo(h, CBN_KILLFOCUS);
}

// Keys the combo box acts on, from itself or from its edit field.
bool comboKey(HWND h, UINT msg, WPARAM vk) {
  // True means the key is used up. False lets the caller go on, to the caret keys in editProc or
  // to the default procedure in comboProc.
  Combo* c = g_combos.get(h);
  if (!c || !IsWindowEnabled(h)) return false;
  if (msg == WM_SYSKEYDOWN) {
    if (vk == VK_DOWN || vk == VK_UP) {
      if (c->dropped) closeList(h, true);
      else openList(h);
      return true;
    }
    return false;
  }
  int n = static_cast<int>(c->items.size());
  bool list = !c->edit;
  switch (vk) {
    case VK_F4:
      if (c->dropped) closeList(h, true);
      else openList(h);
      return true;
    case VK_RETURN:
      // With the list closed, Enter and Esc are left to the caller.
      if (!c->dropped) return false;
      closeList(h, true);
      return true;
    case VK_ESCAPE:
      if (!c->dropped) return false;
      closeList(h, false);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
      if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END) && !list)
        return false;  // caret keys of the edit field
      // An empty list still uses up the key.
      if (n == 0) return true;
      int cur = c->dropped ? c->hilite : c->cursel;
      // Paging keeps one row of the old page in view: 6 visible rows give a step of 5. visible
      // keeps its value from the last opening and is 1 before the first, so paging then moves by
      // one item.
      int step = (vk == VK_PRIOR || vk == VK_NEXT) ? std::max(1, c->visible - 1) : 1;
      int next;
      if (vk == VK_HOME) next = 0;
      else if (vk == VK_END) next = n - 1;
      else if (vk == VK_UP || vk == VK_LEFT || vk == VK_PRIOR) next = cur < 0 ? 0 : cur - step;
      else next = cur < 0 ? 0 : cur + step;
      next = std::clamp(next, 0, n - 1);
      // In an open list only the highlight moves and the parent hears nothing until the list
      // closes. In a closed one the selection changes at once, with CBN_SELCHANGE only if the item
      // is a different one.
      if (c->dropped) {
        c->hilite = next;
        ensureVisible(c);
        repaintList(c->list);
      } else if (next != c->cursel) {
        setSelection(h, c, next);
        notifyCombo(h, CBN_SELCHANGE);
      }
      return true;
    }
    default: return false;
  }
}

// ------------------------------------------------------------ painting

void paintCombo(HWND h, HDC dc) {
  Combo* c = g_combos.get(h);
  if (!c) return;
  RECT cr{};
  GetClientRect(h, &cr);
  bool enabled = IsWindowEnabled(h) != 0;
  HBRUSH bg = controlColors(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &cr, bg);
  QStyleOptionComboBox o = comboOption(h, c);
  if (QPainter* p = layer::dcPainter(dc)) style()->drawComplexControl(QStyle::CC_ComboBox, &o, p, nullptr);
  if (c->edit) return;  // the edit field draws the text
  QRect f = fieldRect(h, c);
  // QRect's right and bottom are the last pixels inside, while those of a RECT are the first
  // outside, hence the + 1.
  RECT fr{f.left(), f.top(), f.right() + 1, f.bottom() + 1};
  bool hi = c->focused && !c->dropped && enabled;
  // Win32 accepts a system colour index plus one in place of a brush handle; the same form is used
  // by the other paint functions.
  if (hi) FillRect(dc, &fr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHT + 1)));
  std::string t = itemText(c, c->cursel);
  if (t.empty()) return;
  SelectObject(dc, fontOrDefault(c->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                   : hi     ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : GetSysColor(COLOR_WINDOWTEXT));
  RECT tr = fr;
  tr.left += 2;
  // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
  DrawTextA(dc, t.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Places the bar inside the one-pixel frame at the right edge. The rectangle is empty when no bar
// is shown, which painting and hit testing use as their test.
QRect listBarClientRect(HWND list, Combo* c) {
  RECT cr{};
  GetClientRect(list, &cr);
  if (!c->barShown) return QRect();
  return QRect(cr.right - 1 - layer::metrics::kScroll, 1, layer::metrics::kScroll, cr.bottom - 2);
}

void paintList(HWND list, HDC dc) {
  Combo* c = comboOfList(list);
  if (!c) return;
  RECT cr{};
  GetClientRect(list, &cr);
  List* l = g_lists.get(list);
  HBRUSH bg = controlColors(l->combo, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &cr, bg);
  FrameRect(dc, &cr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DDKSHADOW + 1)));
  QRect bar = listBarClientRect(list, c);
  int right = bar.isEmpty() ? cr.right - 1 : bar.left();
  SelectObject(dc, fontOrDefault(c->font));
  SetBkMode(dc, TRANSPARENT);
  int n = static_cast<int>(c->items.size());
  for (int row = 0; row < c->visible; ++row) {
    int i = c->top + row;
    if (i >= n) break;
    // Rows begin below the frame: with itemH 16, row 2 covers y 33 up to 49. rowAt reverses this
    // and must use the same offsets.
    RECT rr{1, 1 + row * c->itemH, right, 1 + (row + 1) * c->itemH};
    bool hi = i == c->hilite;
    if (hi) FillRect(dc, &rr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHT + 1)));
    SetTextColor(dc, GetSysColor(hi ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT tr = rr;
    tr.left += 2;
    const std::string& t = c->items[static_cast<size_t>(i)].text;
    DrawTextA(dc, t.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (!bar.isEmpty()) {
    if (QPainter* p = layer::dcPainter(dc)) {
      BarRef ref{BarRef::List, list, SB_VERT};
      Part pressed;
      bool tracking;
      int tp;
      trackerState(ref, &pressed, &tracking, &tp);
      drawBar(*p, bar, true, c->bar, true, pressed, tracking, tp);
    }
  }
}

void paintEdit(HWND e, HDC dc) {
  Edit* ed = g_edits.get(e);
  if (!ed) return;
  RECT cr{};
  GetClientRect(e, &cr);
  bool enabled = IsWindowEnabled(e) != 0;
  HBRUSH bg = controlColors(e, dc, WM_CTLCOLOREDIT);
  if (!enabled) bg = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  // Read after controlColors, so a text colour set in the context by the WM_CTLCOLOREDIT answer is
  // the one used. A disabled field ignores it.
  COLORREF fg = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &cr, bg);
  HFONT font = fontOrDefault(ed->font);
  SelectObject(dc, font);
  int fh = fontHeight(ed->font);
  int y = (cr.bottom - fh) / 2;
  // One pixel of margin, less the scrolled part. charAt reverses this.
  int x0 = 1 - ed->xoff;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fg);
  if (!ed->text.empty()) TextOutA(dc, x0, y, ed->text.c_str(), static_cast<int>(ed->text.size()));
  int a = std::min(ed->caret, ed->anchor), b = std::max(ed->caret, ed->anchor);
  // The selected part is painted a second time over the plain text. Without the focus the
  // selection is kept but not shown.
  if (ed->focused && a != b) {
    int xa = x0 + textWidth(e, ed->font, ed->text, static_cast<size_t>(a));
    int xb = x0 + textWidth(e, ed->font, ed->text, static_cast<size_t>(b));
    SelectObject(dc, font);
    RECT sr{xa, y, xb, y + fh};
    FillRect(dc, &sr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHT + 1)));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutA(dc, xa, y, ed->text.c_str() + a, b - a);
  }
  if (ed->focused) {
    int xc = x0 + textWidth(e, ed->font, ed->text, static_cast<size_t>(ed->caret));
    // The caret is a one-pixel bar drawn with the text, not a system caret, so moving it needs a
    // repaint.
    RECT caret{xc, y, xc + 1, y + fh};
    FillRect(dc, &caret, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOWTEXT + 1)));
  }
}

// ------------------------------------------------------------ the combo box

POINT toScreen(HWND h, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(h, &pt);
  return pt;
}

LRESULT CALLBACK comboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The state must exist before WM_CREATE, which fills it in. The break leads to the default
    // procedure, whose answer lets creation go on.
    case WM_NCCREATE: g_combos.make(h); break;
    case WM_CREATE: {
      Combo* c = g_combos.get(h);
      if (!c) return -1;
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      HINSTANCE inst = cs ? cs->hInstance : nullptr;
      c->closedH = computeClosedHeight(c);
      if (editable(h)) {
        HWND e = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                 h, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), inst,
                                 nullptr);
        // Creating a window sends messages, so the state is looked up again before the handle is
        // stored.
        c = g_combos.get(h);
        if (!c) return -1;
        c->edit = e;
      }
      // The list is a popup owned by the combo box, not a child, so the parent's client area does
      // not clip it.
      HWND l = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP, 0, 0,
                               10, 10, h, nullptr, inst, nullptr);
      c = g_combos.get(h);
      if (!c) return -1;
      c->list = l;
      if (List* li = g_lists.get(l)) li->combo = h;
      return 0;
    }
    case WM_DESTROY: {
      Combo* c = g_combos.get(h);
      if (c) {
        // Closes without notifying, since the control is going away.
        if (c->dropped) closeList(h, false, false);
        c = g_combos.get(h);
        if (c && c->list) {
          HWND l = c->list;
          // Cleared before the call so that nothing running during the destruction can reach the
          // list through this handle; openList, for one, gives up when it is null.
          c->list = nullptr;
          DestroyWindow(l);
        }
      }
      break;
    }
    case WM_NCDESTROY: g_combos.drop(h); break;
    case WM_SIZE: {
      Combo* c = g_combos.get(h);
      if (!c) break;
      int w = LOWORD(lp), ht = HIWORD(lp);
      // With closedH 24, a program asking for a height of 200 gets droppedH 200 and a window
      // shrunk back to 24. That resize sends a nested WM_SIZE, which resizing limits to laying out
      // the field.
      if (!c->resizing && ht != c->closedH && !IsIconic(h)) {
        // The height a program gives is the height with the list open.
        c->droppedH = ht;
        c->resizing = true;
        SetWindowPos(h, nullptr, 0, 0, w, c->closedH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        c = g_combos.get(h);
        if (!c) return 0;
        c->resizing = false;
      }
      layoutEdit(h, c);
      return 0;
    }
    // Painting fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintMessage(h, paintCombo);
    case WM_SETFONT: {
      Combo* c = g_combos.get(h);
      if (!c) return 0;
      c->font = reinterpret_cast<HFONT>(wp);
      if (c->edit) SendMessageA(c->edit, WM_SETFONT, wp, lp);
      int closed = computeClosedHeight(c);
      if (closed != c->closedH) {
        c->closedH = closed;
        RECT wr{};
        GetWindowRect(h, &wr);
        // Changing closedH alone must not alter droppedH, so this resize is marked as the
        // control's own.
        c->resizing = true;
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, closed,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if ((c = g_combos.get(h)) == nullptr) return 0;
        c->resizing = false;
        layoutEdit(h, c);
      }
      if (LOWORD(lp)) repaintCombo(h);
      return 0;
    }
    case WM_GETFONT: {
      Combo* c = g_combos.get(h);
      return c ? reinterpret_cast<LRESULT>(c->font) : 0;
    }
    case WM_ENABLE: {
      Combo* c = g_combos.get(h);
      if (!c) return 0;
      // A disabled control must not keep an open list that holds the mouse capture.
      if (!wp && c->dropped) closeList(h, false);
      if ((c = g_combos.get(h)) && c->edit) EnableWindow(c->edit, wp != 0);
      repaintCombo(h);
      return 0;
    }
    case WM_SETTEXT: {
      Combo* c = g_combos.get(h);
      if (!c) break;
      const char* s = reinterpret_cast<const char*>(lp);
      std::string t = s ? s : "";
      if (c->edit) {
        setEditText(c->edit, t, c->focused);
        return DefWindowProcA(h, msg, wp, lp);
      }
      // Without a field the text can only name an item: the first one that matches exactly,
      // including case, is selected. With no match the selection stays and CB_ERR is returned.
      for (size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].text == t) {
          setSelection(h, c, static_cast<int>(i));
          return TRUE;
        }
      return CB_ERR;
    }
    case WM_SETFOCUS: {
      Combo* c = g_combos.get(h);
      if (!c) return 0;
      // The field's own WM_SETFOCUS then calls focusIn, so the parent is told once in both styles.
      if (c->edit) SetFocus(c->edit);
      else focusIn(h);
      return 0;
    }
    case WM_KILLFOCUS: {
      Combo* c = g_combos.get(h);
      // With a field, its WM_KILLFOCUS reports the loss instead.
      if (c && !c->edit) focusOut(h, reinterpret_cast<HWND>(wp));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Combo* c = g_combos.get(h);
      if (!c) return 0;
      HWND target = c->edit ? c->edit : h;
      if (GetFocus() != target) SetFocus(h);
      c = g_combos.get(h);
      if (!c) return 0;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Without a field a press anywhere on the box toggles the list; with one, only a press on
      // the arrow does.
      if (!c->edit || arrowRect(h, c).contains(QPoint(pt.x, pt.y))) toggleList(h);
      return 0;
    }
    case WM_MOUSEWHEEL: return 0;
    case WM_GETDLGCODE: {
      Combo* c = g_combos.get(h);
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
      // While the list is open the control claims Enter and Esc, so a dialog does not use them for
      // its default or cancel button.
      if (c && c->dropped && (wp == VK_RETURN || wp == VK_ESCAPE)) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (comboKey(h, msg, wp)) return 0;
      break;
    case WM_CHAR:
      // Enter and Esc are dealt with on key down; their characters are dropped here.
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_COMMAND: {
      Combo* c = g_combos.get(h);
      if (!c || reinterpret_cast<HWND>(lp) != c->edit || !c->edit) break;
      switch (HIWORD(wp)) {
        case EN_UPDATE:
          // Text edited in the field no longer stands for an item. Filling the field from
          // setSelection sends no EN_UPDATE, so it does not come through here.
          c->cursel = -1;
          if (c->dropped) {
            c->hilite = -1;
            repaintList(c->list);
          }
          notifyCombo(h, CBN_EDITUPDATE);
          break;
        case EN_CHANGE: {
          // Copies the field's text into the combo box's own caption, so that reading the combo
          // box's text gives what was typed.
          if (Edit* ed = g_edits.get(c->edit))
            DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ed->text.c_str()));
          notifyCombo(h, CBN_EDITCHANGE);
          break;
        }
        default: break;
      }
      return 0;
    }
    // The field and the list have the combo box as parent or owner, so their colour requests are
    // passed on to the program's window.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      HWND parent = GetParent(h);
      return parent ? SendMessageA(parent, msg, wp, lp) : 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      Combo* c = g_combos.get(h);
      if (!c) return CB_ERR;
      const char* s = reinterpret_cast<const char*>(lp);
      Item it{s ? s : "", 0};
      int n = static_cast<int>(c->items.size());
      int at = n;
      if (msg == CB_INSERTSTRING) {
        // An index of -1 appends, and one past the end is refused. CBS_SORT is not applied to
        // CB_INSERTSTRING.
        int want = static_cast<int>(wp);
        if (want > n) return CB_ERR;
        if (want >= 0) at = want;
      } else if (styleOf(h) & CBS_SORT) {
        // A sorted item goes after those that compare equal, ignoring case: adding "B" to a, b, c
        // returns 2.
        at = 0;
        while (at < n && strcasecmp(c->items[static_cast<size_t>(at)].text.c_str(), it.text.c_str()) <= 0) ++at;
      }
      c->items.insert(c->items.begin() + at, it);
      // Keeps the selection on the same item: with cursel 2, an insertion at 1 makes it 3. No
      // selection (-1) stays below any position.
      if (c->cursel >= at) ++c->cursel;
      if (c->dropped) repaintList(c->list);
      return at;
    }
    case CB_DELETESTRING: {
      Combo* c = g_combos.get(h);
      int i = static_cast<int>(wp);
      if (!c || i < 0 || i >= static_cast<int>(c->items.size())) return CB_ERR;
      c->items.erase(c->items.begin() + i);
      // Deleting the selected item also clears the shown text; deleting an earlier one only shifts
      // the index down.
      if (c->cursel == i) setSelection(h, c, -1);
      else if (c->cursel > i) --c->cursel;
      return static_cast<LRESULT>(c->items.size());
    }
    case CB_RESETCONTENT: {
      Combo* c = g_combos.get(h);
      if (!c) return CB_ERR;
      c->items.clear();
      c->hilite = -1;
      c->top = 0;
      setSelection(h, c, -1);
      if ((c = g_combos.get(h)) && c->dropped) repaintList(c->list);
      return CB_OKAY;
    }
    case CB_GETCOUNT: {
      Combo* c = g_combos.get(h);
      return c ? static_cast<LRESULT>(c->items.size()) : CB_ERR;
    }
    case CB_GETCURSEL: {
      Combo* c = g_combos.get(h);
      return c ? c->cursel : CB_ERR;
    }
    // Sets the selection without notifying. An index out of range, such as -1, clears it and
    // returns CB_ERR although the clearing was done. An open list moves its highlight along.
    case CB_SETCURSEL: {
      Combo* c = g_combos.get(h);
      if (!c) return CB_ERR;
      int i = static_cast<int>(wp);
      if (i < 0 || i >= static_cast<int>(c->items.size())) i = -1;
      setSelection(h, c, i);
      if ((c = g_combos.get(h)) && c->dropped) {
        c->hilite = i;
        ensureVisible(c);
        repaintList(c->list);
      }
      return i < 0 ? CB_ERR : i;
    }
    case CB_GETLBTEXT: {
      Combo* c = g_combos.get(h);
      int i = static_cast<int>(wp);
      if (!c || i < 0 || i >= static_cast<int>(c->items.size())) return CB_ERR;
      const std::string& t = c->items[static_cast<size_t>(i)].text;
      // Copies the terminating zero too, so the buffer needs one byte more than CB_GETLBTEXTLEN
      // reports. The result leaves that byte out.
      if (char* out = reinterpret_cast<char*>(lp)) std::memcpy(out, t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN: {
      Combo* c = g_combos.get(h);
      int i = static_cast<int>(wp);
      if (!c || i < 0 || i >= static_cast<int>(c->items.size())) return CB_ERR;
      return static_cast<LRESULT>(c->items[static_cast<size_t>(i)].text.size());
    }
    case CB_GETITEMDATA:
    case CB_SETITEMDATA: {
      Combo* c = g_combos.get(h);
      int i = static_cast<int>(wp);
      if (!c || i < 0 || i >= static_cast<int>(c->items.size())) return CB_ERR;
      if (msg == CB_SETITEMDATA) {
        c->items[static_cast<size_t>(i)].data = lp;
        return TRUE;
      }
      return c->items[static_cast<size_t>(i)].data;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      Combo* c = g_combos.get(h);
      const char* s = reinterpret_cast<const char*>(lp);
      if (!c || !s) return CB_ERR;
      int n = static_cast<int>(c->items.size());
      int start = static_cast<int>(wp);
      size_t len = std::strlen(s);
      // The search begins after start and wraps, testing start itself last: with 5 items and start
      // 3 the order is 4, 0, 1, 2, 3. A start out of range, such as -1, searches from item 0.
      for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (start < 0 || start >= n) i = k - 1;
        const std::string& t = c->items[static_cast<size_t>(i)].text;
        // Both comparisons ignore case. CB_FINDSTRINGEXACT needs the whole text to match, the
        // other two only the beginning.
        bool hit = msg == CB_FINDSTRINGEXACT ? strcasecmp(t.c_str(), s) == 0
                                             : strncasecmp(t.c_str(), s, len) == 0;
        if (hit) {
          if (msg == CB_SELECTSTRING) setSelection(h, c, i);
          return i;
        }
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      // This goes through the same functions as user input, so the parent is notified of the
      // opening and of the dismissal.
      if (wp) openList(h);
      else closeList(h, false);
      return TRUE;
    case CB_GETTOPINDEX: {
      Combo* c = g_combos.get(h);
      return c ? c->top : CB_ERR;
    }
    case CB_GETDROPPEDSTATE: {
      Combo* c = g_combos.get(h);
      return c && c->dropped;
    }
    case CB_GETDROPPEDCONTROLRECT: {
      Combo* c = g_combos.get(h);
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!c || !r) return CB_ERR;
      // Reports the box plus the nominal open height below it, not where the popup was actually
      // placed.
      RECT wr{};
      GetWindowRect(h, &wr);
      *r = RECT{wr.left, wr.top, wr.right, wr.top + std::max(c->droppedH, c->closedH)};
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: {
      Combo* c = g_combos.get(h);
      if (!c) return CB_ERR;
      // An index of -1 asks for the closed box; other values give the row height, which is the
      // same for all items.
      return static_cast<int>(wp) == -1 ? c->closedH : fontHeight(c->font);
    }
    case CB_LIMITTEXT: {
      Combo* c = g_combos.get(h);
      if (c && c->edit) SendMessageA(c->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    }
    case CB_GETEDITSEL: {
      Combo* c = g_combos.get(h);
      return c && c->edit ? SendMessageA(c->edit, EM_GETSEL, wp, lp) : CB_ERR;
    }
    case CB_SETEDITSEL: {
      Combo* c = g_combos.get(h);
      if (!c || !c->edit) return CB_ERR;
      // The casts to short carry the sign over, so 0xFFFF in either half reaches EM_SETSEL as -1.
      SendMessageA(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lp))));
      return TRUE;
    }
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ------------------------------------------------------------ the list

int rowAt(Combo* c, POINT pt, HWND list) {
  // Returns -1 for the frame, the scroll bar and blank space. With itemH 16 and top 3, y 40 gives
  // (40 - 1) / 16 = 2 and so item 5.
  RECT cr{};
  GetClientRect(list, &cr);
  QRect bar = listBarClientRect(list, c);
  int right = bar.isEmpty() ? cr.right - 1 : bar.left();
  if (pt.x < 1 || pt.x >= right || pt.y < 1 || pt.y >= cr.bottom - 1) return -1;
  int i = c->top + (pt.y - 1) / c->itemH;
  return i < static_cast<int>(c->items.size()) ? i : -1;
}

LRESULT CALLBACK listProc(HWND l, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: g_lists.make(l); break;
    case WM_NCDESTROY: g_lists.drop(l); break;
    // A click on the list must not take activation away from the program's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ACTIVATE:
      // The open list is never the active window: the window system may
      // activate it when it appears; the activation goes straight back and
      // the keyboard focus stays with the combo box.
      if (LOWORD(wp) != WA_INACTIVE && lp && IsWindow(reinterpret_cast<HWND>(lp)))
        SetActiveWindow(reinterpret_cast<HWND>(lp));
      return 0;
    case WM_SETFOCUS: {
      List* li = g_lists.get(l);
      Combo* c = comboOfList(l);
      if (li && c) SetFocus(c->edit ? c->edit : li->combo);
      return 0;
    }
    // Keys that reach the list are handed to the window that owns the keyboard work, the field or
    // else the box.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR: {
      List* li = g_lists.get(l);
      Combo* c = comboOfList(l);
      if (li && c) return SendMessageA(c->edit ? c->edit : li->combo, msg, wp, lp);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintMessage(l, paintList);
    case WM_MOUSEMOVE: {
      Combo* c = comboOfList(l);
      BarRef ref{BarRef::List, l, SB_VERT};
      // During a scroll bar drag the moves belong to the tracker and must not change the
      // highlight.
      if (trackerActiveOn(ref)) {
        trackerMove(toScreen(l, lp));
        return 0;
      }
      if (!c || !c->dropped) return 0;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int i = rowAt(c, pt, l);
      if (i >= 0) {
        // Lets a single drag choose an item: press on the box, move onto a row with the button
        // held, and release there.
        if (wp & MK_LBUTTON) c->armed = true;
        if (i != c->hilite) {
          c->hilite = i;
          repaintList(l);
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Combo* c = comboOfList(l);
      if (!c || !c->dropped) return 0;
      HWND combo = g_lists.get(l)->combo;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT cr{};
      GetClientRect(l, &cr);
      // The capture also delivers presses made elsewhere, whose coordinates lie outside the client
      // area.
      if (PtInRect(&cr, pt)) {
        QRect bar = listBarClientRect(l, c);
        if (bar.contains(QPoint(pt.x, pt.y))) {
          trackerPress(BarRef{BarRef::List, l, SB_VERT}, toScreen(l, lp), l, true);
          return 0;
        }
        int i = rowAt(c, pt, l);
        if (i >= 0) {
          c->armed = true;
          c->hilite = i;
          repaintList(l);
        }
        return 0;
      }
      // A press outside the open list dismisses it (also on the box itself).
      closeList(combo, false);
      return 0;
    }
    case WM_LBUTTONUP: {
      BarRef ref{BarRef::List, l, SB_VERT};
      if (trackerActiveOn(ref)) {
        trackerRelease(toScreen(l, lp));
        return 0;
      }
      Combo* c = comboOfList(l);
      if (!c || !c->dropped) return 0;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int i = rowAt(c, pt, l);
      // The release of the click that opened the list finds armed false and leaves the list open.
      // A release away from the rows also leaves it open.
      if (c->armed && i >= 0) {
        c->hilite = i;
        closeList(g_lists.get(l)->combo, true);
      }
      return 0;
    }
    case WM_CAPTURECHANGED: {
      Combo* c = comboOfList(l);
      // Another window taking the mouse dismisses the list; closing rules out the release made by
      // closeList itself.
      if (c && c->dropped && !c->closing && reinterpret_cast<HWND>(lp) != l)
        closeList(g_lists.get(l)->combo, false);
      return 0;
    }
    case WM_VSCROLL: {
      Combo* c = comboOfList(l);
      if (!c) return 0;
      int n = static_cast<int>(c->items.size());
      int top = c->top;
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= c->visible; break;
        case SB_PAGEDOWN: top += c->visible; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<short>(HIWORD(wp)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n; break;
        default: return 0;
      }
      // The cases above may overshoot, and this brings them back: with 20 items and 6 rows,
      // SB_BOTTOM asks for 20 and gets 14. The highlight does not move with the rows.
      c->top = std::clamp(top, 0, std::max(0, n - c->visible));
      c->bar.pos = c->bar.clamp(c->top);
      repaintList(l);
      return 0;
    }
    case WM_MOUSEWHEEL: return 0;
    default: break;
  }
  return DefWindowProcA(l, msg, wp, lp);
}

// ------------------------------------------------------------ the edit field

HWND comboOfEdit(HWND e) {
  // Null means the field stands alone or its combo box has no state any more; the field then
  // notifies its parent directly.
  HWND p = GetParent(e);
  return p && g_combos.get(p) ? p : nullptr;
}

LRESULT CALLBACK editProc(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      Edit* ed = g_edits.make(e);
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      // The name may be a resource number instead of a pointer, which must not be read as a
      // string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        ed->text = cs->lpszName;
        ed->caret = ed->anchor = 0;
      }
      break;
    }
    case WM_NCDESTROY: g_edits.drop(e); break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintMessage(e, paintEdit);
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      setEditText(e, s ? s : "", false);
      // A field inside a combo box stays silent here, so setting its text does not pass for
      // typing.
      if (!comboOfEdit(e) && IsWindow(e)) notifyParent(e, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      Edit* ed = g_edits.get(e);
      char* out = reinterpret_cast<char*>(lp);
      if (!ed || !out || wp == 0) return 0;
      // wp counts the terminating zero: a buffer of 5 receives "hell" from "hello" and the result
      // is 4.
      size_t n = std::min(ed->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, ed->text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Edit* ed = g_edits.get(e);
      return ed ? static_cast<LRESULT>(ed->text.size()) : 0;
    }
    case WM_SETFONT: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      ed->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) repaintEdit(e);
      return 0;
    }
    case WM_GETFONT: {
      Edit* ed = g_edits.get(e);
      return ed ? reinterpret_cast<LRESULT>(ed->font) : 0;
    }
    case WM_ENABLE: repaintEdit(e); return 0;
    case WM_SETFOCUS: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      ed->focused = true;
      if (HWND combo = comboOfEdit(e)) focusIn(combo);
      else notifyParent(e, EN_SETFOCUS);
      repaintEdit(e);
      return 0;
    }
    case WM_KILLFOCUS: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      ed->focused = false;
      ed->mouseDown = false;
      repaintEdit(e);
      // wp is the window receiving the focus, which focusOut needs to recognise moves inside the
      // control.
      if (HWND combo = comboOfEdit(e)) focusOut(combo, reinterpret_cast<HWND>(wp));
      else notifyParent(e, EN_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != e) SetFocus(e);
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      ed->caret = charAt(e, ed, GET_X_LPARAM(lp));
      // With Shift the anchor stays, so the click extends the selection. A double click then
      // selects the whole text whatever was set here.
      if (!(wp & MK_SHIFT)) ed->anchor = ed->caret;
      if (msg == WM_LBUTTONDBLCLK) {
        ed->anchor = 0;
        ed->caret = static_cast<int>(ed->text.size());
      }
      ed->mouseDown = true;
      // Keeps the moves coming while the drag is outside the field; scrollToCaret then brings the
      // caret into view.
      SetCapture(e);
      repaintEdit(e);
      return 0;
    }
    case WM_MOUSEMOVE: {
      Edit* ed = g_edits.get(e);
      if (!ed || !ed->mouseDown) return 0;
      int c = charAt(e, ed, GET_X_LPARAM(lp));
      if (c != ed->caret) {
        ed->caret = c;
        scrollToCaret(e, ed);
        repaintEdit(e);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      Edit* ed = g_edits.get(e);
      if (ed && ed->mouseDown) {
        ed->mouseDown = false;
        if (GetCapture() == e) ReleaseCapture();
      }
      return 0;
    }
    case WM_CAPTURECHANGED: {
      // If another window takes the mouse, no button release arrives here, so the drag ends now.
      if (Edit* ed = g_edits.get(e)) ed->mouseDown = false;
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (HWND combo = comboOfEdit(e))
        if (comboKey(combo, msg, wp)) return 0;
      break;
    case WM_KEYDOWN: {
      // The combo box sees the key first and takes those that work on the list, such as Up, Down
      // and F4. It refuses Left, Right, Home and End, which move the caret below.
      if (HWND combo = comboOfEdit(e))
        if (comboKey(combo, msg, wp)) return 0;
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      int n = static_cast<int>(ed->text.size());
      switch (wp) {
        case VK_LEFT: ed->caret = std::max(0, ed->caret - 1); break;
        case VK_RIGHT: ed->caret = std::min(n, ed->caret + 1); break;
        case VK_HOME: ed->caret = 0; break;
        case VK_END: ed->caret = n; break;
        case VK_DELETE:
          // With nothing selected, the character after the caret is selected first, so one path
          // removes either. At the end of the text nothing changes and nobody is notified.
          // Backspace does the same with the character before the caret.
          if (ed->caret == ed->anchor && ed->caret < n) ed->anchor = ed->caret + 1;
          if (ed->caret != ed->anchor) {
            replaceSelection(ed, "");
            userChanged(e);
          }
          return 0;
        default: return 0;
      }
      // With Shift held the anchor stays behind and the selection grows or shrinks with the caret.
      if (!shift) ed->anchor = ed->caret;
      scrollToCaret(e, ed);
      repaintEdit(e);
      return 0;
    }
    case WM_CHAR: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      unsigned char ch = static_cast<unsigned char>(wp);
      if (ch == '\b') {
        if (ed->caret == ed->anchor && ed->caret > 0) ed->anchor = ed->caret - 1;
        if (ed->caret != ed->anchor) {
          replaceSelection(ed, "");
          userChanged(e);
        }
        return 0;
      }
      if (ch < 32 || ch == 127) return 0;  // Enter, Esc, Tab and control characters
      replaceSelection(ed, std::string(1, static_cast<char>(ch)));
      userChanged(e);
      return 0;
    }
    case WM_KEYUP: return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      // Adds the combo box's answer, so Enter and Esc are also claimed while the field has the
      // focus and the list is open.
      if (HWND combo = comboOfEdit(e)) code |= SendMessageA(combo, WM_GETDLGCODE, wp, lp);
      return code;
    }
    case EM_GETSEL: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      int a = std::min(ed->caret, ed->anchor), b = std::max(ed->caret, ed->anchor);
      // Either pointer may be null. The packed result has only 16 bits for each end, the pointers
      // receive full values.
      if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
      if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
      return MAKELRESULT(a, b);
    }
    case EM_SETSEL: {
      Edit* ed = g_edits.get(e);
      if (!ed) return 0;
      int n = static_cast<int>(ed->text.size());
      int a = static_cast<int>(wp), b = static_cast<int>(lp);
      if (a < 0) {
        ed->anchor = ed->caret;  // -1: no selection
      } else {
        // A negative end means the end of the text: 0 and -1 on a 5-byte text give anchor 0 and
        // caret 5.
        if (b < 0 || b > n) b = n;
        ed->anchor = std::min(a, n);
        ed->caret = b;
      }
      scrollToCaret(e, ed);
      repaintEdit(e);
      return 0;
    }
    case EM_REPLACESEL: {
      Edit* ed = g_edits.get(e);
      const char* s = reinterpret_cast<const char*>(lp);
      if (!ed) return 0;
      replaceSelection(ed, s ? s : "");
      // Counts as an edit by the user, so the parent is notified and a combo box loses its
      // selection.
      userChanged(e);
      return 0;
    }
    case EM_LIMITTEXT: {
      Edit* ed = g_edits.get(e);
      // Zero asks for the largest limit. Text already in the field is not shortened; the limit
      // acts on the next insertion.
      if (ed) ed->limit = wp ? static_cast<int>(wp) : 0x7FFFFFFE;
      return 0;
    }
    case EM_GETLIMITTEXT: {
      Edit* ed = g_edits.get(e);
      return ed ? ed->limit : 0;
    }
    default: break;
  }
  return DefWindowProcA(e, msg, wp, lp);
}

}  // namespace

// The list's own scroll bar, for the shared bar logic.
ScrollData* listBarData(HWND list) {
  // Null unless the list is open with its bar showing. The pointer leads into the combo box's
  // state and is valid only as long as that state is.
  Combo* c = comboOfList(list);
  return c && c->dropped && c->barShown ? &c->bar : nullptr;
}

// The tracker is given screen coordinates, so the bar's client rectangle is moved by the list's
// screen origin.
QRect listBarScreenRect(HWND list) {
  Combo* c = comboOfList(list);
  if (!c) return QRect();
  QRect r = listBarClientRect(list, c);
  POINT o{0, 0};
  ClientToScreen(list, &o);
  return r.translated(o.x, o.y);
}

void listBarRedraw(HWND list) { repaintList(list); }

// Must run before a combo box is created, since comboProc creates windows of the other two
// classes. One structure serves all three registrations, so a member not set again carries over,
// as the arrow cursor does to the list.
void registerCombo() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;   // a resized control is redrawn whole
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpfnWndProc = comboProc;
  wc.lpszClassName = "COMBOBOX";
  RegisterClassA(&wc);
  wc.lpfnWndProc = listProc;
  wc.lpszClassName = "ComboLBox";
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  RegisterClassA(&wc);
  wc.lpfnWndProc = editProc;
  wc.lpszClassName = "EDIT";
  // Without CS_DBLCLKS the field would not receive WM_LBUTTONDBLCLK, which selects all its text.
  wc.style = CS_DBLCLKS;
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  RegisterClassA(&wc);
}

}  // namespace controls
