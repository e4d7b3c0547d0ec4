// The MDI client ("MDICLIENT"), its children, the window list, and the
// default frame and child procedures.
//
// The client keeps its own record of each child's state (normal, minimised,
// maximised), so maximise, minimise and restore work whether or not a child
// procedure passes WM_SIZE and WM_MOVE on.
#include "mdi/mdi_internal.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mdi {
namespace {

enum class State { Normal, Minimized, Maximized };

// The position of a record in the client's list decides the child's id, so records must not be
// reordered.
struct Child {
  HWND hwnd = nullptr;
  State state = State::Normal;
};

// Lives from WM_NCCREATE to WM_NCDESTROY of its window. Calls that send messages can run program
// code that destroys the client, so functions keep the window handle and look the record up again
// afterwards.
struct Client {
  HWND hwnd = nullptr;
  HWND frame = nullptr;
  HMENU windowMenu = nullptr;
  UINT idFirst = 0;
  std::vector<Child> children;  // creation order
  // Null while no child is active; otherwise the handle of a child in the list.
  HWND active = nullptr;
  std::string frameTitle;       // the frame's caption without "- [child]"
  bool titled = false;          // the frame caption shows a maximised child
  // Counts the children placed by default, so each starts one step further down and right.
  int cascade = 0;
};

std::map<HWND, Client*>& clients() {
  static auto* m = new std::map<HWND, Client*>;
  return *m;
}

// Null for windows that are not MDI clients and for clients already destroyed, which makes it the
// test for whether a record still exists.
Client* clientOf(HWND client) {
  auto it = clients().find(client);
  return it == clients().end() ? nullptr : it->second;
}

Client* clientOfChild(HWND child) { return clientOf(GetParent(child)); }

// The pointer leads into the vector, so it holds only until a child is added or removed.
Child* childRec(Client* c, HWND h) {
  if (!c) return nullptr;
  for (Child& ch : c->children)
    if (ch.hwnd == h) return &ch;
  return nullptr;
}

// The buffer has one extra byte for the terminator, and the string is then cut to the length
// really copied. A window without text gives an empty string.
std::string textOf(HWND h) {
  int n = GetWindowTextLengthA(h);
  std::string s(size_t(std::max(n, 0)) + 1, '\0');
  int got = GetWindowTextA(h, s.data(), n + 1);
  s.resize(size_t(std::max(got, 0)));
  return s;
}

// The flag belongs to the window class, so it applies to every child of that class.
bool noClose(HWND h) { return (GetClassLongA(h, GCL_STYLE) & CS_NOCLOSE) != 0; }

// ---------------------------------------------------------------- window list

void removeWindowList(HMENU h) {
  Menu* m = menu(h);
  if (!m) return;
  // Only entries marked as generated are erased; the program's own items in the same menu stay.
  m->items.erase(std::remove_if(m->items.begin(), m->items.end(), [](const MenuItem& it) { return it.windowList; }),
                 m->items.end());
}

// Must run after a change to the children, their titles or the active child. Ids are renumbered
// even without a menu, because DefFrameProcA turns an id back into an index: with idFirst 100,
// closing the first of three moves the others from 101 and 102 to 100 and 101.
void rebuildWindowList(Client* c) {
  for (size_t i = 0; i < c->children.size(); ++i)
    if (IsWindow(c->children[i].hwnd)) SetWindowLongA(c->children[i].hwnd, GWL_ID, LONG(c->idFirst + i));
  Menu* m = menu(c->windowMenu);
  if (!m) return;
  removeWindowList(c->windowMenu);
  if (c->children.empty()) return;
  MenuItem sep;
  sep.flags = MF_SEPARATOR;
  sep.windowList = true;
  m->items.push_back(sep);
  // Nine entries at most, so each mnemonic is a single digit from 1 to 9. Later children still get
  // an id but no entry.
  for (size_t i = 0; i < c->children.size() && i < 9; ++i) {
    MenuItem it;
    it.windowList = true;
    it.id = c->idFirst + UINT(i);
    it.text = "&" + std::to_string(i + 1) + " " + textOf(c->children[i].hwnd);
    if (c->children[i].hwnd == c->active) it.flags |= MF_CHECKED;
    m->items.push_back(it);
  }
}

// ---------------------------------------------------------------- frame caption

void updateFrameCaption(Client* c) {
  if (!IsWindow(c->frame)) return;
  HWND max = nullptr;
  for (Child& ch : c->children)
    if (ch.state == State::Maximized) max = ch.hwnd;
  // The plain title is read from the window only while no child title is attached, or the suffix
  // would become part of it. From "App", a maximised "Doc" gives "App - [Doc]", and switching to
  // "Other" gives "App - [Other]".
  if (!c->titled) c->frameTitle = textOf(c->frame);
  std::string want = c->frameTitle;
  if (max) want += " - [" + textOf(max) + "]";
  c->titled = max != nullptr;
  // DefWindowProc stores the text without passing through DefFrameProc.
  DefWindowProcA(c->frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(want.c_str()));
  layer::redrawNonClient(c->frame);
}

// ---------------------------------------------------------------- geometry

void place(HWND h, const RECT& r) { layer::placeWindow(h, r); }

// Grows the client area by the child's borders and caption, so the child's own client area covers
// it exactly. With 4-pixel borders and a 20-pixel caption, 800 by 600 becomes -4, -24, 804, 604.
// The state bits are masked out so that the frame is measured as for a normal window.
RECT maximizedRect(Client* c, HWND h) {
  RECT cr;
  GetClientRect(c->hwnd, &cr);
  RECT r = cr;
  LONG style = GetWindowLongA(h, GWL_STYLE) & ~LONG(WS_MAXIMIZE | WS_MINIMIZE);
  AdjustWindowRectEx(&r, DWORD(style), FALSE, DWORD(GetWindowLongA(h, GWL_EXSTYLE)));
  return r;
}

void arrangeIcons(Client* c) {
  RECT cr;
  GetClientRect(c->hwnd, &cr);
  int i = 0;
  const int w = layer::metrics::kMinimizedW, hgt = layer::metrics::kMinimizedH;
  // At least one icon per row, which also avoids a division by zero in a very narrow client. If
  // icons were 160 wide, a client of 500 would hold 3 per row, and the fourth would start a second
  // row above the first.
  int perRow = std::max(1, int(cr.right / w));
  for (Child& ch : c->children) {
    if (ch.state != State::Minimized) continue;
    int x = (i % perRow) * w, y = cr.bottom - hgt * (1 + i / perRow);
    place(ch.hwnd, RECT{x, y, x + w, y + hgt});
    ++i;
  }
}

void restoreChild(Client* c, Child& ch, bool redraw);

// The window manager places a child maximised (its client filling the MDI
// client, the caption outside), minimised (an icon caption along the bottom)
// or back at its normal rectangle; the client keeps the state itself.
void maximizeChild(Client* c, Child& ch) {
  if (ch.state == State::Maximized) return;
  // At most one child is maximised at a time, so any other goes back to normal first. It skips its
  // menu bar redraw because the bar is drawn once at the end.
  for (Child& o : c->children)
    if (o.hwnd != ch.hwnd && o.state == State::Maximized) restoreChild(c, o, false);
  // The state changes before ShowWindow, so messages sent during that call already see the new
  // one.
  ch.state = State::Maximized;
  ShowWindow(ch.hwnd, SW_SHOWMAXIMIZED);
  SetWindowPos(ch.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Showing the window can run program code, so the client is looked up again through the child's
  // parent.
  if (!(c = clientOf(GetParent(ch.hwnd)))) return;
  updateFrameCaption(c);
  DrawMenuBar(c->frame);
}

// Brings a minimised or maximised child back without activating it; callers that want it active
// call activate as well. The frame's caption and menu bar matter only when the child was
// maximised.
void restoreChild(Client* c, Child& ch, bool redraw) {
  if (ch.state == State::Normal) return;
  bool wasMax = ch.state == State::Maximized;
  ch.state = State::Normal;
  HWND client = c->hwnd;
  ShowWindow(ch.hwnd, SW_SHOWNOACTIVATE);
  if (!(c = clientOf(client))) return;
  if (wasMax) {
    updateFrameCaption(c);
    if (redraw) DrawMenuBar(c->frame);
  }
}

// The child remains the active one after it is minimised. Leaving the maximised state also takes
// its title out of the frame caption.
void minimizeChild(Client* c, Child& ch) {
  if (ch.state == State::Minimized) return;
  bool wasMax = ch.state == State::Maximized;
  ch.state = State::Minimized;
  HWND client = c->hwnd;
  ShowWindow(ch.hwnd, SW_SHOWMINNOACTIVE);
  if (!(c = clientOf(client))) return;
  if (wasMax) {
    updateFrameCaption(c);
    DrawMenuBar(c->frame);
  }
}

// ---------------------------------------------------------------- activation

void activate(Client* c, HWND h) {
  HWND old = c->active;
  if (old == h) return;
  // Handles that are not children of this client are ignored, while null is let through and clears
  // the active child.
  if (h && !childRec(c, h)) return;
  Child* oldRec = childRec(c, old);
  // The maximised state passes from the old active child to the new one, so switching between
  // documents keeps the view full size.
  bool carryMax = oldRec && oldRec->state == State::Maximized && h;
  // Set before any message goes out, so handlers that ask for the active child get the new one,
  // and a nested activation of the same child returns at once.
  c->active = h;
  if (h) {
    // Raise it in the client's z-order (no activation of its own).
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindowVisible(h)) ShowWindow(h, SW_SHOWNA);
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
  if (h) SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
  // The child losing activation is told first, then the one gaining it.
  if (old && IsWindow(old)) SendMessageA(old, WM_MDIACTIVATE, WPARAM(old), LPARAM(h));
  // The handler of the previous message may have activated another child, and then this one is no
  // longer told that it gained activation.
  if (h && IsWindow(h) && c->active == h) SendMessageA(h, WM_MDIACTIVATE, WPARAM(old), LPARAM(h));
  if (!clientOf(c->hwnd)) return;  // the client went down meanwhile
  if (carryMax && c->active == h) {
    // The record is looked up afresh because the messages may have changed the list. maximizeChild
    // then restores the old child itself.
    if (Child* nr = childRec(c, h)) maximizeChild(c, *nr);
  } else if (Child* nr = childRec(c, h); nr && nr->state == State::Maximized) {
    updateFrameCaption(c);
  }
  rebuildWindowList(c);
  // Focus moves only while the frame is the active window, and a control inside the child that
  // already has the focus keeps it.
  if (h && IsWindow(h) && GetActiveWindow() == c->frame && GetFocus() != h && !IsChild(h, GetFocus())) SetFocus(h);
}

// The next child after h in z-order (skipping h itself), or nullptr.
HWND nextInZOrder(Client* c, HWND h, bool previous) {
  std::vector<HWND> z;
  for (HWND w = GetWindow(c->hwnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (childRec(c, w)) z.push_back(w);
  if (z.empty()) return nullptr;
  auto it = std::find(z.begin(), z.end(), h);
  // A handle that is not in the list, such as null when nothing is active, leads to the topmost
  // child.
  if (it == z.end()) return z.front();
  if (z.size() == 1) return nullptr;
  // Stepping forward sends the child left behind to the bottom, so the bottom one is the previous.
  // From A B C, moving on from A gives B C A, and stepping back from B finds A again.
  if (previous) return z.back();
  return *(it + 1 == z.end() ? z.begin() : it + 1);
}

// Removes only the record and leaves the window alone. Pointers from childRec are not valid
// afterwards.
void forget(Client* c, HWND h) {
  c->children.erase(std::remove_if(c->children.begin(), c->children.end(), [&](const Child& ch) { return ch.hwnd == h; }),
                    c->children.end());
}

void destroyChild(Client* c, HWND h) {
  Child* rec = childRec(c, h);
  if (!rec) return;
  HWND client = c->hwnd;
  // Read before activation moves on, because activate hands the maximised state to the next child
  // and restores this one.
  bool wasMax = rec->state == State::Maximized;
  if (c->active == h) {
    // Activation moves while the window still exists, so the closing child can still be told that
    // it loses it.
    HWND next = nextInZOrder(c, h, false);
    if (next) {
      activate(c, next);
    } else {
      // The last child is told it loses activation (lParam is not its handle).
      c->active = nullptr;
      SendMessageA(h, WM_NCACTIVATE, FALSE, 0);
      SendMessageA(h, WM_MDIACTIVATE, WPARAM(h), 0);
    }
  }
  if (!(c = clientOf(client))) {
    if (IsWindow(h)) DestroyWindow(h);
    return;
  }
  // With the record gone before DestroyWindow, mdiWindowDestroying finds nothing for this child
  // and does not repeat the work.
  forget(c, h);
  if (wasMax) {
    // Marks the caption as carrying a child title, so updateFrameCaption starts from the stored
    // plain title instead of reading the window text.
    c->titled = true;
    updateFrameCaption(c);
  }
  rebuildWindowList(c);
  DestroyWindow(h);
  // Looked up once more after the destruction; the remaining icons then close any gap.
  if ((c = clientOf(client))) {
    arrangeIcons(c);
    if (wasMax) DrawMenuBar(c->frame);
  }
}

// ---------------------------------------------------------------- tiling

void tile(Client* c, WPARAM how) {
  // A maximised child has to return to normal before it can take a share of the area.
  for (Child& ch : c->children)
    if (ch.state == State::Maximized) restoreChild(c, ch, true);
  std::vector<HWND> z;
  for (HWND w = GetWindow(c->hwnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    Child* r = childRec(c, w);
    // Minimised and hidden children keep their places, and windows without a record are passed
    // over.
    if (!r || r->state == State::Minimized || !IsWindowVisible(w)) continue;
    if ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(w)) continue;
    z.push_back(w);
  }
  int n = int(z.size());
  if (n == 0) return;
  RECT cr;
  GetClientRect(c->hwnd, &cr);
  int W = cr.right, H = cr.bottom;
  bool icons = std::any_of(c->children.begin(), c->children.end(), [](const Child& ch) { return ch.state == State::Minimized; });
  // Keeps one row of icons free along the bottom when any child is minimised.
  if (icons) H = std::max(0, H - layer::metrics::kMinimizedH);
  if (how & MDITILE_HORIZONTAL) {
    // Rows, the vertical rule turned on its side.
    int cols = int(std::floor(std::sqrt(double(n))));
    // Seven windows give 2 columns and 4 rows, and the last row holds the single one left over at
    // full width.
    int rows = (n + cols - 1) / cols;
    int k = 0;
    for (int r = 0; r < rows; ++r) {
      int inRow = r == rows - 1 ? n - cols * (rows - 1) : cols;
      // Edges are computed from the whole height, so neighbours share them and rounding leaves no
      // gap. A height of 100 in 3 rows gives 0, 33, 66 and 100.
      int y0 = r * H / rows, y1 = (r + 1) * H / rows;
      for (int i = 0; i < inRow; ++i, ++k) {
        int x0 = i * W / inRow, x1 = (i + 1) * W / inRow;
        place(z[size_t(k)], RECT{x0, y0, x1, y1});
      }
    }
    return;
  }
  // rows = floor(sqrt(n)), columns = ceil(n / rows), filled column by column
  // from the top of the z-order; the last column takes the remainder.
  int rows = int(std::floor(std::sqrt(double(n))));
  int cols = (n + rows - 1) / rows;
  int k = 0;
  for (int col = 0; col < cols; ++col) {
    // Five windows give 2 rows and 3 columns holding 2, 2 and 1, and the lone window takes the
    // full height of its column.
    int inCol = col == cols - 1 ? n - rows * (cols - 1) : rows;
    int x0 = col * W / cols, x1 = (col + 1) * W / cols;
    for (int i = 0; i < inCol; ++i, ++k) {
      int y0 = i * H / inCol, y1 = (i + 1) * H / inCol;
      place(z[size_t(k)], RECT{x0, y0, x1, y1});
    }
  }
}

void cascade(Client* c) {
  for (Child& ch : c->children)
    if (ch.state == State::Maximized) restoreChild(c, ch, true);
  RECT cr;
  GetClientRect(c->hwnd, &cr);
  std::vector<HWND> z;
  for (HWND w = GetWindow(c->hwnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    Child* r = childRec(c, w);
    if (r && r->state != State::Minimized && IsWindowVisible(w)) z.push_back(w);
  }
  int step = layer::metrics::kCaption + layer::metrics::kFrame;
  int i = 0;
  // Goes from the bottom of the z-order to the top, so the topmost window lands furthest down and
  // right and the captions beneath it stay visible. With a step of 24 the third window sits at 48,
  // 48.
  for (auto it = z.rbegin(); it != z.rend(); ++it, ++i) {
    int x = i * step, y = i * step;
    place(*it, RECT{x, y, x + cr.right * 3 / 4, y + cr.bottom * 3 / 4});
  }
}

// ---------------------------------------------------------------- creation

HWND createChild(Client* c, const MDICREATESTRUCTA* mcs) {
  if (!mcs || !mcs->szClass) return nullptr;
  DWORD style = mcs->style;
  // Without MDIS_ALLCHILDSTYLES the child gets the standard frame, caption and buttons added to
  // whatever the caller asked for.
  if (!(GetWindowLongA(c->hwnd, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  style |= WS_CHILD | WS_VISIBLE;
  bool wantMax = (style & WS_MAXIMIZE) != 0, wantMin = (style & WS_MINIMIZE) != 0;
  // The window is created hidden at its normal rectangle. Minimising or maximising is done later
  // by the functions here, which keep the record in step and leave a rectangle to restore to.
  style &= ~DWORD(WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE);
  RECT cr;
  GetClientRect(c->hwnd, &cr);
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  if (x == CW_USEDEFAULT) {
    int step = layer::metrics::kCaption + layer::metrics::kFrame;
    // A default x sets y as well, whatever the caller passed for it. The offset wraps after eight
    // children, so the ninth starts at the corner again.
    x = y = (c->cascade++ % 8) * step;
  }
  if (cx == CW_USEDEFAULT) cx = std::max(cr.right * 3 / 4, layer::metrics::kMinTrackW);
  if (cy == CW_USEDEFAULT) cy = std::max(cr.bottom * 3 / 4, layer::metrics::kMinTrackH);
  // The id is the next free position in the list; rebuildWindowList assigns it again once the
  // child is recorded.
  UINT id = c->idFirst + UINT(c->children.size());
  HWND client = c->hwnd;
  // The record exists before creation, so the child is known inside WM_CREATE.
  HWND h = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                           reinterpret_cast<HMENU>(uintptr_t(id)), static_cast<HINSTANCE>(mcs->hOwner),
                           const_cast<MDICREATESTRUCTA*>(mcs));
  c = clientOf(client);
  if (!h || !c || !IsWindow(h)) return h && IsWindow(h) ? h : nullptr;
  // DefMDIChildProcA normally adds the record during creation. This covers a child procedure that
  // does not pass those messages on.
  if (!childRec(c, h)) {
    Child ch;
    ch.hwnd = h;
    c->children.push_back(ch);
  }
  // Taken before activation. If a child is already maximised, the new one is not maximised
  // separately, since activate carries the state over from the active child.
  bool maxNow = std::any_of(c->children.begin(), c->children.end(), [](const Child& o) { return o.state == State::Maximized; });
  ShowWindow(h, SW_SHOWNA);
  if (!(c = clientOf(client)) || !IsWindow(h)) return nullptr;
  if (wantMin) minimizeChild(c, *childRec(c, h));
  activate(c, h);
  if (!(c = clientOf(client)) || !IsWindow(h)) return nullptr;
  if (wantMax && !maxNow) maximizeChild(c, *childRec(c, h));
  rebuildWindowList(c);
  return h;
}

// The record is null before WM_NCCREATE and after WM_NCDESTROY, so each branch copes without it.
LRESULT CALLBACK clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Client* c = clientOf(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      auto* ccs = cs ? static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
      auto* nc = new Client;
      nc->hwnd = hwnd;
      nc->frame = cs ? cs->hwndParent : GetParent(hwnd);
      if (ccs) {
        nc->windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
        nc->idFirst = ccs->idFirstChild;
      }
      clients()[hwnd] = nc;
      break;
    }
    case WM_MDICREATE:
      return c ? LRESULT(createChild(c, reinterpret_cast<const MDICREATESTRUCTA*>(lParam))) : 0;
    case WM_MDIDESTROY: {
      HWND h = reinterpret_cast<HWND>(wParam);
      if (c && childRec(c, h)) destroyChild(c, h);
      // The frame (or another top-level window) goes with its descendants;
      // any other window, such as a control inside a child, is left alone.
      else if (IsWindow(h) && (h == GetParent(hwnd) || !GetParent(h))) DestroyWindow(h);
      return 0;
    }
    case WM_MDIACTIVATE:
      if (c) {
        HWND h = reinterpret_cast<HWND>(wParam);
        if (Child* r = childRec(c, h)) {
          // Activating through this message also opens a minimised child, which activate does not
          // do by itself.
          if (r->state == State::Minimized) restoreChild(c, *r, true);
          activate(c, h);
        }
      }
      return 0;
    case WM_MDIGETACTIVE:
      if (!c) return 0;
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = (childRec(c, c->active) && childRec(c, c->active)->state == State::Maximized);
      return LRESULT(c->active);
    case WM_MDINEXT:
      if (c) {
        // A zero wParam means starting from the active child.
        HWND from = wParam ? reinterpret_cast<HWND>(wParam) : c->active;
        HWND to = nextInZOrder(c, from, lParam != 0);
        if (to && to != from) {
          activate(c, to);
          // Ctrl+F6 sends the one left behind to the bottom, so the next press moves on.
          if (lParam == 0 && from && IsWindow(from))
            SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
      }
      return 0;
    case WM_MDIRESTORE:
      if (c)
        if (Child* r = childRec(c, reinterpret_cast<HWND>(wParam))) restoreChild(c, *r, true);
      return 0;
    case WM_MDIMAXIMIZE:
      if (c)
        if (Child* r = childRec(c, reinterpret_cast<HWND>(wParam))) maximizeChild(c, *r);
      return 0;
    case WM_MDITILE:
      if (c) tile(c, wParam);
      return TRUE;
    case WM_MDICASCADE:
      if (c) cascade(c);
      return TRUE;
    case WM_MDIICONARRANGE:
      if (c) arrangeIcons(c);
      return 0;
    case WM_MDISETMENU: {
      if (!c) return 0;
      HMENU old = GetMenu(c->frame);
      HMENU frameMenu = reinterpret_cast<HMENU>(wParam), windowMenu = reinterpret_cast<HMENU>(lParam);
      // A bad frame menu is refused before anything has been changed.
      if (frameMenu && !menu(frameMenu)) return 0;
      if (windowMenu && menu(windowMenu) && windowMenu != c->windowMenu) {
        // The old menu gives up its generated entries first, or they would stay behind once the
        // list moves to the new menu.
        removeWindowList(c->windowMenu);
        c->windowMenu = windowMenu;
      }
      // The bar changes without a redraw: DrawMenuBar follows.
      if (frameMenu && frameMenu != old) layer::attachMenu(c->frame, frameMenu);
      rebuildWindowList(c);
      return LRESULT(old);
    }
    case WM_MDIREFRESHMENU:
      if (c) rebuildWindowList(c);
      return c ? LRESULT(GetMenu(c->frame)) : 0;
    case WM_SIZE:
      if (c) {
        // A maximised child follows the new client size and the icons are laid out again, while
        // normal children stay where they are.
        for (Child& ch : c->children)
          if (ch.state == State::Maximized) {
            RECT r = maximizedRect(c, ch.hwnd);
            place(ch.hwnd, r);
          }
        arrangeIcons(c);
      }
      break;
    case WM_SETFOCUS:
      // The client does not keep the focus itself but passes it to the active child.
      if (c && c->active && IsWindow(c->active)) SetFocus(c->active);
      return 0;
    case WM_NCDESTROY:
      if (c) {
        // The menu can outlive the client, so its generated entries go first. The map entry is
        // erased before the delete, so that clientOf cannot return a freed record.
        removeWindowList(c->windowMenu);
        clients().erase(hwnd);
        delete c;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// Returns the first maximised child of any client that belongs to this frame, or null.
HWND maximizedChildOfFrame(HWND frame) {
  for (auto& [h, c] : clients())
    if (c->frame == frame)
      for (Child& ch : c->children)
        if (ch.state == State::Maximized && IsWindow(ch.hwnd)) return ch.hwnd;
  return nullptr;
}

// Button hits go to the child as WM_SYSCOMMAND, so its own procedure sees them before the default
// handling.
void mdiBarButtonCommand(HWND, HWND child, UINT sc) {
  if (sc == SC_CLOSE && noClose(child)) return;  // the close box is disabled
  SendMessageA(child, WM_SYSCOMMAND, sc, 0);
}

void mdiRefreshWindowMenu(HMENU h) {
  for (auto& [hw, c] : clients())
    if (c->windowMenu == h) rebuildWindowList(c);
}

void mdiWindowDestroying(HWND hwnd) {
  // A child destroyed by any path (DestroyWindow, its frame going down)
  // leaves the list; the client's own record goes at WM_NCDESTROY.
  Client* c = clientOfChild(hwnd);
  if (!c || !childRec(c, hwnd)) return;
  // Must be read before forget, which removes the record that holds the state.
  bool wasMax = childRec(c, hwnd)->state == State::Maximized;
  forget(c, hwnd);
  if (c->active == hwnd) c->active = nullptr;
  // While the client itself is going down there is no list or caption to keep up to date. No other
  // child is activated here.
  if (IsWindow(c->hwnd)) {
    rebuildWindowList(c);
    if (wasMax) {
      c->titled = true;
      updateFrameCaption(c);
    }
  }
}

void registerMdiClientClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = clientProc;
  // Windows takes a system colour plus one as a class brush, so that colour 0 is not mistaken for
  // no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "MDICLIENT";
  RegisterClassA(&wc);
}

// Climbs only while the window has WS_CHILD, so a popup ends the search even if it has an owner.
// Null in gives null out.
HWND topLevelOf(HWND h) {
  while (h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) {
    HWND p = GetParent(h);
    if (!p) break;
    h = p;
  }
  return h;
}

}  // namespace mdi

using namespace mdi;

LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Client* c = clientOf(hWndMDIClient);
  switch (uMsg) {
    case WM_COMMAND:
      if (c) {
        UINT id = LOWORD(wParam);
        // With idFirst 100 and three children, ids 100 to 102 are taken. The high word must be
        // zero, which leaves out accelerators and most control notifications.
        if (id >= c->idFirst && id < c->idFirst + c->children.size() && HIWORD(wParam) == 0) {
          HWND h = c->children[id - c->idFirst].hwnd;
          if (Child* r = childRec(c, h); r && r->state == State::Minimized) restoreChild(c, *r, true);
          // Restoring can run program code, so the client is looked up again before the child is
          // activated.
          if ((c = clientOf(hWndMDIClient))) activate(c, h);
          return 0;
        }
        // The system commands of a maximised child (its buttons in the bar).
        if (wParam >= 0xF000) {
          HWND max = maximizedChildOfFrame(hWnd);
          if (max) return SendMessageA(max, WM_SYSCOMMAND, wParam, lParam);
        }
      }
      return 0;  // other ids are ignored
    case WM_SIZE:
      if (hWndMDIClient && IsWindow(hWndMDIClient)) {
        RECT r;
        GetClientRect(hWnd, &r);
        MoveWindow(hWndMDIClient, 0, 0, r.right, r.bottom, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (hWndMDIClient && IsWindow(hWndMDIClient)) SetFocus(hWndMDIClient);
      return 0;
    case WM_NCACTIVATE:
      // The active child's caption follows the frame between its active and inactive look.
      if (c && c->active && IsWindow(c->active)) SendMessageA(c->active, WM_NCACTIVATE, wParam, 0);
      break;
    case WM_SETTEXT:
      if (c && c->titled) {
        // While a child title is attached, the new text replaces only the plain part: setting "B"
        // with "Doc" maximised shows "B - [Doc]".
        c->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        updateFrameCaption(c);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if (c && (wParam & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessageA(hWndMDIClient, WM_MDINEXT, 0, 0);
        return 0;
      }
      break;
    case WM_MENUCHAR:
      // Alt+minus opens the system menu of the maximised child, and MNC_CLOSE ends the frame's own
      // menu mode.
      if (c && LOWORD(wParam) == '-' && maximizedChildOfFrame(hWnd)) {
        SendMessageA(maximizedChildOfFrame(hWnd), WM_SYSCOMMAND, SC_KEYMENU, '-');
        return MAKELRESULT(0, MNC_CLOSE);
      }
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Client* c = clientOfChild(hWnd);
  // The child is recorded at its first creation message, so its own WM_CREATE code can already use
  // it with the client.
  if (c && !childRec(c, hWnd) && (uMsg == WM_NCCREATE || uMsg == WM_CREATE)) {
    Child ch;
    ch.hwnd = hWnd;
    c->children.push_back(ch);
  }
  Child* rec = childRec(c, hWnd);
  switch (uMsg) {
    case WM_SETTEXT: {
      // The text is stored first, because the window list reads it back from the window.
      LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      if ((c = clientOfChild(hWnd))) {
        rebuildWindowList(c);
        if (rec && rec->state == State::Maximized) updateFrameCaption(c);
      }
      return r;
    }
    case WM_CLOSE:
      // Closing goes through the client, which moves activation to another child before it
      // destroys this one.
      if (c) SendMessageA(c->hwnd, WM_MDIDESTROY, WPARAM(hWnd), 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_COMMAND:
      return 0;  // never forwarded to the frame: panel ids would collide with the window list's
    case WM_CHILDACTIVATE:
      if (c) activate(c, hWnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (c && c->active != hWnd) activate(c, hWnd);
      return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // Activation comes first and the default handling follows, so the same click can still start
      // a move or a resize.
      if (c && c->active != hWnd) activate(c, hWnd);
      break;
    case WM_SETFOCUS:
      if (c && c->active != hWnd) activate(c, hWnd);
      break;
    case WM_SYSCOMMAND:
      if (c && rec) {
        switch (wParam & 0xFFF0) {
          case SC_MAXIMIZE:
            // Maximising comes before activation, so another maximised child has already been
            // restored and activate has no state left to carry over.
            maximizeChild(c, *rec);
            activate(c, hWnd);
            return 0;
          case SC_MINIMIZE:
            minimizeChild(c, *rec);
            return 0;
          case SC_RESTORE:
            restoreChild(c, *rec, true);
            activate(c, hWnd);
            return 0;
          case SC_NEXTWINDOW:
          case SC_PREVWINDOW:
            // A nonzero lParam asks the client for the previous child instead of the next.
            SendMessageA(c->hwnd, WM_MDINEXT, WPARAM(hWnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
          case SC_CLOSE:
            if (noClose(hWnd)) return 0;  // Ctrl+F4 and the disabled close box are inert
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
          case SC_MOVE:
          case SC_SIZE:
            // A maximised child cannot be moved or sized; in the other states the default handling
            // takes over.
            if (rec->state == State::Maximized) return 0;
            break;
        }
      }
      break;
    case WM_GETMINMAXINFO:
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// TRUE means that the key has been used up, so the message loop should not translate or dispatch
// it. Commands go to the active child as WM_SYSCOMMAND, which lets its procedure step in.
BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, struct tagMSG* lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  Client* c = clientOf(hWndClient);
  if (!c || !c->active || !IsWindow(c->active)) return FALSE;
  // A negative key state means that the key is down. Alt needs no query, since it shows in the
  // message being WM_SYSKEYDOWN.
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  bool alt = lpMsg->message == WM_SYSKEYDOWN;
  switch (lpMsg->wParam) {
    case VK_F6:
    case VK_TAB:
      if (!ctrl || alt) return FALSE;
      SendMessageA(c->active, WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
      return TRUE;
    case VK_F4:
      if (!ctrl || alt) return FALSE;
      // For a child that cannot be closed the key is not consumed and goes on as ordinary input.
      if (noClose(c->active)) return FALSE;
      SendMessageA(c->active, WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      if (!alt) return FALSE;
      SendMessageA(c->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
      return TRUE;
  }
  return FALSE;
}
