// Window classes, creation and destruction, the window tree, geometry,
// showing, text and window words.
#include "core/wnd.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace layer {
namespace core {
namespace {

// Windows keep a raw WndClass pointer. Holding each class in its own allocation keeps that address
// fixed when the vector grows.
std::vector<std::unique_ptr<WndClass>>& classes() {
  static auto* v = new std::vector<std::unique_ptr<WndClass>>;
  return *v;
}
ATOM g_nextAtom = 0xC000;
// Stamp for the order in which siblings are composed: a higher stackSeq is painted later and so
// lies on top.
uint64_t g_stackSeq = 1;
// Owns destroyed windows until collectGraveyard runs. Code further up the stack can therefore
// still ask alive(w) after a message has destroyed w.
std::vector<std::unique_ptr<Wnd>> g_graveyard;

bool g_layerClasses = false;   // the layer's own classes are being registered

// Failure injection names the program's classes; "*" (or "1") is every class
// the program registers.
bool failRegistration(const char* name) {
  if (g_layerClasses) return false;
  auto v = setting("FAIL_REGISTERCLASS");
  if (!v || v->empty()) return false;
  if (*v == "*" || *v == "1") return true;
  // Commas around both sides force whole names to match: "Edit,Foo" becomes ",edit,foo,", which
  // contains ",foo," but not ",foobar,".
  std::string list = "," + *v + ",";
  std::string key = "," + std::string(name) + ",";
  for (auto& c : list) c = char(tolower(c));
  for (auto& c : key) c = char(tolower(c));
  return list.find(key) != std::string::npos;
}

}  // namespace

void registerLayerClasses() {
  g_layerClasses = true;
  registerControlClasses();
  registerMdiClasses();
  g_layerClasses = false;
}

namespace {

// Accepts an atom or a string, as Windows does. Names compare without regard to case; a null name
// finds nothing.
WndClass* findClass(LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM a = ATOM(uintptr_t(name));
    for (auto& c : classes()) if (c->atom == a) return c.get();
    return nullptr;
  }
  for (auto& c : classes()) if (!strcasecmp(c->name.c_str(), name)) return c.get();
  return nullptr;
}

ATOM registerClass(const WNDCLASSEXA& wc) {
  // Returns 0 for a missing name or procedure, an integer in place of the name, a name already
  // taken, or an injected failure.
  if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
  if (IS_INTRESOURCE(wc.lpszClassName)) return 0;
  if (findClass(wc.lpszClassName)) return 0;   // already registered
  if (failRegistration(wc.lpszClassName)) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc.lpszClassName;
  c->atom = g_nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->cbClsExtra = std::max(0, wc.cbClsExtra);
  c->cbWndExtra = std::max(0, wc.cbWndExtra);
  c->extra.assign(size_t(c->cbClsExtra), 0);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSm = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // The menu is either a resource number or a string, and one of menuId and menuName is filled
  // accordingly. CreateWindowExA and GetClassInfoExA test menuId first.
  if (wc.lpszMenuName) {
    if (IS_INTRESOURCE(wc.lpszMenuName)) c->menuId = WORD(uintptr_t(wc.lpszMenuName));
    else c->menuName = wc.lpszMenuName;
  }
  c->system = (wc.style & CS_GLOBALCLASS) != 0;
  // Read before the move below, which leaves c empty.
  ATOM a = c->atom;
  classes().push_back(std::move(c));
  return a;
}

// Children carry two orders: the list, top first, which GetWindow walks, and stackSeq, which
// paintOrder sorts by. They can differ, and a new child is last in the one but highest in the
// other.
void linkChild(Wnd* parent, Wnd* w) {
  parent->children.push_back(w);  // a new child goes to the bottom of the z-order
  w->stackSeq = g_stackSeq++;     // ... and is composed above its earlier siblings
}

// Picks the list through w->parent, so it has to run while that still names the old parent.
void unlink(Wnd* w) {
  auto& list = w->parent ? w->parent->children : topLevels();
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Gathers handles, not pointers, with parents ahead of their children. Handles can be checked
// again after a callback has destroyed windows.
void collectPreOrder(Wnd* w, std::vector<HWND>& out) {
  for (Wnd* c : w->children) {
    out.push_back(c->hwnd);
    collectPreOrder(c, out);
  }
}

// Children come ahead of their parent and w comes last, the order in which windows are torn down.
void collectPostOrder(Wnd* w, std::vector<Wnd*>& out) {
  for (Wnd* c : w->children) collectPostOrder(c, out);
  out.push_back(w);
}

}  // namespace

// Front window first: new windows are inserted at the beginning and raiseTop moves windows there.
std::vector<Wnd*>& topLevels() {
  static auto* v = new std::vector<Wnd*>;
  return *v;
}

// Built on first use and not listed in topLevels. Its size is taken at that moment, so
// useRealScreen must have run earlier to have an effect on it.
Wnd* desktop() {
  static Wnd* d = [] {
    auto* w = new Wnd;
    w->hwnd = handleMake<HWND>(HKind::Window, w);
    RECT s = screenRectMetric();
    w->rect = s;
    w->client = RECT{0, 0, s.right - s.left, s.bottom - s.top};
    w->style = WS_VISIBLE | WS_POPUP;
    w->creating = false;
    return w;
  }();
  return d;
}

// Works on a pointer, unlike wnd, and so is valid just as long as the window has not yet left the
// graveyard.
bool alive(Wnd* w) { return w && !w->destroyed; }

Wnd* topOf(Wnd* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// A window counts as its own ancestor here, unlike in IsChild.
bool isAncestor(Wnd* anc, Wnd* w) {
  for (; w; w = w->parent) if (w == anc) return true;
  return false;
}

// Bottom window first. The sort is stable, so windows with equal stamps keep their list order, and
// the result is a copy that leaves the children list untouched.
std::vector<Wnd*> paintOrder(Wnd* parent) {
  std::vector<Wnd*> v = parent->children;
  std::stable_sort(v.begin(), v.end(), [](Wnd* a, Wnd* b) { return a->stackSeq < b->stackSeq; });
  return v;
}

bool inMdiClient(Wnd* w) {
  return w->parent && w->parent->cls && !strcasecmp(w->parent->cls->name.c_str(), "MDICLIENT");
}

QRegion rectOf(Wnd* w) { return QRegion(w->rect.left, w->rect.top, w->width(), w->height()); }

// A part of the parent's client (parent coordinates) that shows w now after
// something covered it: w and every window inside it repaint their share, as
// each keeps its own pixels.
void exposeTree(Wnd* w, const QRegion& inParent) {
  if (!w->visible()) return;
  QRegion part = inParent & rectOf(w);
  if (part.isEmpty()) return;
  // From the parent's client coordinates to w's own: with w at x 50 and its client 4 further in,
  // parent x 60 becomes 6.
  part.translate(-w->rect.left - w->client.left, -w->rect.top - w->client.top);
  invalidateClient(w, part, true);
  if (w->minimized()) return;
  // Children show inside the client alone, so the frame's share is cut off before the region goes
  // down to them.
  part &= QRect(0, 0, w->clientW(), w->clientH());
  for (Wnd* c : w->children) exposeTree(c, part);
}

// MDI children below w get back what w no longer covers (parent coordinates)
// and repaint it.
void exposeSiblingsBelow(Wnd* w, const QRegion& uncovered) {
  if (!inMdiClient(w) || uncovered.isEmpty()) return;
  for (Wnd* s : w->parent->children)
    if (s != w && s->stackSeq <= w->stackSeq) exposeTree(s, uncovered);
}

void raiseInStack(Wnd* w) {
  if (!w->parent) return;
  if (inMdiClient(w) && w->visible()) {
    // What siblings covered of a raised MDI child is painted now.
    QRegion before = coveredBySiblings(w);
    before.translate(w->rect.left + w->client.left, w->rect.top + w->client.top);
    auto& l = w->parent->children;
    l.erase(std::remove(l.begin(), l.end(), w), l.end());
    l.insert(l.begin(), w);
    w->stackSeq = g_stackSeq++;
    exposeTree(w, before);
    return;
  }
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  list.insert(list.begin(), w);
  w->stackSeq = g_stackSeq++;
}

void lowerInStack(Wnd* w) {
  if (!w->parent) return;
  // MDI siblings that were below w come out from under it.
  std::vector<Wnd*> under;
  // The siblings below are noted now because w's stamp changes further down and the comparison
  // would no longer find them.
  if (inMdiClient(w) && w->visible())
    for (Wnd* s : w->parent->children)
      if (s != w && s->stackSeq < w->stackSeq) under.push_back(s);
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  list.push_back(w);
  // Goes one under the lowest sibling: with siblings at 4 and 7, w gets 3. An only child has
  // nothing to go under and takes a fresh stamp.
  uint64_t lowest = UINT64_MAX;
  for (Wnd* c : list) if (c != w) lowest = std::min(lowest, c->stackSeq);
  w->stackSeq = lowest == UINT64_MAX ? g_stackSeq++ : lowest - 1;
  for (Wnd* s : under) exposeTree(s, rectOf(w));
}

void raiseTop(Wnd* top) {
  auto& tl = topLevels();
  auto it = std::find(tl.begin(), tl.end(), top);
  if (it == tl.end()) return;
  tl.erase(it);
  tl.insert(tl.begin(), top);
  // Owned windows stay above their owner.
  std::vector<Wnd*> owned;
  // Gathered first, as moving entries inside tl while walking it would upset the iteration.
  for (Wnd* t : tl) if (t != top && t->owner == top) owned.push_back(t);
  for (Wnd* o : owned) {
    tl.erase(std::find(tl.begin(), tl.end(), o));
    tl.insert(tl.begin(), o);
  }
  bridgeRaise(top);
}

// Adds up window and client offsets through the parents. A child at (10,20) with client offset
// (2,2), in a top window at (100,100) with client offset (4,30), gives (116,152).
POINT clientOriginScreen(Wnd* w) {
  POINT p{w->client.left, w->client.top};
  for (Wnd* x = w; x; x = x->parent) {
    p.x += x->rect.left;
    p.y += x->rect.top;
    if (x->parent) {
      p.x += x->parent->client.left;
      p.y += x->parent->client.top;
    }
  }
  return p;
}

// A top-level rectangle is already in screen coordinates; a child's is relative to its parent's
// client.
RECT screenRect(Wnd* w) {
  if (!w->parent) return w->rect;
  POINT o = clientOriginScreen(w->parent);
  RECT r = w->rect;
  OffsetRect(&r, o.x, o.y);
  return r;
}

// Relative to the outer corner of the top-level window, frame included, not to its client.
QRect rectInTop(Wnd* w) {
  Wnd* top = topOf(w);
  RECT s = screenRect(w);
  return QRect(s.left - top->rect.left, s.top - top->rect.top, s.right - s.left, s.bottom - s.top);
}

// Peels the non-client parts off a window of the given size, in the order frame, caption, menu
// bar, edge, scroll bars. The result is relative to the window's own corner, and empty for a
// minimised window.
RECT computeClient(Wnd* w, const RECT& wr) {
  using namespace metrics;
  int W = wr.right - wr.left, H = wr.bottom - wr.top;
  if (w->minimized()) return RECT{0, 0, 0, 0};
  RECT c{0, 0, W, H};
  DWORD s = w->style;
  int frame = 0;
  if (s & WS_THICKFRAME) frame = kFrame;
  else if ((s & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) frame = kDlgFrame;
  else if (s & WS_BORDER) frame = kBorder;
  InflateRect(&c, -frame, -frame);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain test
  // would give a merely bordered window a caption.
  if ((s & WS_CAPTION) == WS_CAPTION) c.top += kCaption;
  if (!(s & WS_CHILD) && menuBarHeight(w->hwnd) > 0) c.top += menuBarHeight(w->hwnd);
  if (w->exStyle & WS_EX_CLIENTEDGE) InflateRect(&c, -kEdge, -kEdge);
  else if (w->exStyle & WS_EX_STATICEDGE) InflateRect(&c, -kBorder, -kBorder);
  // On a combo box WS_VSCROLL is meant for its drop-down list, so the control itself gives up no
  // space.
  bool combo = w->cls && !strcasecmp(w->cls->name.c_str(), "COMBOBOX");
  if (!combo) {
    if (s & WS_VSCROLL) c.right -= kScroll;
    if (s & WS_HSCROLL) c.bottom -= kScroll;
  }
  // A window smaller than its own frame gets an empty client rather than a negative one.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

void recalcClient(Wnd* w) {
  // The window procedure decides the client area: it receives the window rectangle and shrinks it
  // in place. The answer is then made relative to the window and clamped inside it, whatever the
  // procedure returned.
  NCCALCSIZE_PARAMS p{};
  RECT wr = w->rect;
  p.rgrc[0] = wr;
  callProc(w, WM_NCCALCSIZE, FALSE, LPARAM(&p.rgrc[0]));
  if (!alive(w)) return;
  RECT c = p.rgrc[0];
  OffsetRect(&c, -wr.left, -wr.top);
  if (c.left < 0) c.left = 0;
  if (c.top < 0) c.top = 0;
  if (c.right > w->width()) c.right = w->width();
  if (c.bottom > w->height()) c.bottom = w->height();
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  {
    // The lock covers just the assignment, so the window procedure called above runs without it.
    std::lock_guard<std::recursive_mutex> g(screenLock());
    w->client = c;
  }
  resizeSurface(w);
}

// Applies a new window rectangle with WM_WINDOWPOSCHANGING/-CHANGED (whose
// default sends WM_SIZE and WM_MOVE), invalidation and recomposition.
void setWindowRect(Wnd* w, const RECT& nr0, bool repaint, bool frameChanged, UINT sizeType) {
  if (!alive(w)) return;
  RECT nr = nr0;
  if (nr.right < nr.left) nr.right = nr.left;
  if (nr.bottom < nr.top) nr.bottom = nr.top;
  RECT old = w->rect;
  RECT oldClient = w->client;
  POINT oldOrigin = clientOriginScreen(w);
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
  // Nothing to do means no messages at all. A caller that needs the client recalculated for an
  // unchanged rectangle passes frameChanged.
  if (!moved && !sized && !frameChanged) return;

  WINDOWPOS wp{w->hwnd, nullptr, nr.left, nr.top, nr.right - nr.left, nr.bottom - nr.top,
               UINT(SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) |
                    (frameChanged ? SWP_FRAMECHANGED : 0))};
  callProc(w, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
  // The procedure may have destroyed w, so this test follows each call into it here and in
  // recalcClient.
  if (!alive(w)) return;
  // Taken before w->rect changes; the composition at the end needs the old place to clear it.
  QRect oldInTop = rectInTop(w);
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    w->rect = nr;
  }
  recalcClient(w);
  if (!alive(w)) return;
  int ocw = oldClient.right - oldClient.left, och = oldClient.bottom - oldClient.top;
  int ncw = w->clientW(), nch = w->clientH();
  UINT cs = w->cls ? w->cls->style : 0;
  if (ncw != ocw || nch != och) {
    // CS_HREDRAW and CS_VREDRAW repaint the whole client when that dimension changes. Otherwise
    // just the new strip is invalid: from 200x100 to 250x100 that is x 200 to 250.
    if (((cs & CS_HREDRAW) && ncw != ocw) || ((cs & CS_VREDRAW) && nch != och)) {
      invalidateClient(w, QRegion(0, 0, ncw, nch), true);
    } else if (repaint) {
      QRegion grown = QRegion(0, 0, ncw, nch) - QRegion(0, 0, ocw, och);
      if (!grown.isEmpty()) invalidateClient(w, grown, true);
    }
  }
  {
    bool clientSized = ncw != ocw || nch != och;
    bool originMoved = (old.left + oldClient.left) != (nr.left + w->client.left) ||
                       (old.top + oldClient.top) != (nr.top + w->client.top);
    // The flags are worked out again because the client may have changed while the window did not,
    // for instance when a menu bar appears. Keeping SWP_NOSIZE then would suppress WM_SIZE.
    wp.flags &= ~UINT(SWP_NOSIZE | SWP_NOMOVE);
    if (!sized && !clientSized) wp.flags |= SWP_NOSIZE;
    if (!moved && !originMoved) wp.flags |= SWP_NOMOVE;
  }
  paintNonClient(w);
  // Uncovered MDI siblings repaint the part they get back.
  if (w->visible()) {
    QRect o(old.left, old.top, old.right - old.left, old.bottom - old.top);
    // What w gave up is its old rectangle minus the new one: moving a window from x 0..100 to
    // 30..130 hands back 0..30.
    exposeSiblingsBelow(w, QRegion(o) - QRegion(nr.left, nr.top, nr.right - nr.left, nr.bottom - nr.top));
  }
  if (!w->parent) {
    bridgeGeometry(w);
  } else {
    Wnd* top = topOf(w);
    // Old and new place are composed together, so the child leaves no image of itself behind.
    composeTop(top, oldInTop | rectInTop(w));
  }
  callProc(w, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
  if (!alive(w)) return;
  (void)sizeType;
  (void)oldOrigin;
}

}  // namespace core

// Gives null for an unknown handle and for a window already marked destroyed, so callers need a
// single test.
Wnd* wnd(HWND h) {
  Wnd* w = handleAs<Wnd>(h, HKind::Window);
  return (w && !w->destroyed) ? w : nullptr;
}

}  // namespace layer

using namespace layer;
using namespace layer::core;

namespace {

Wnd* W(HWND h) { return layer::wnd(h); }

// CreateWindowExA's first WM_SIZE and WM_MOVE. The position sent is that of the client, not of the
// frame, and WM_MOVE is dropped if WM_SIZE destroyed the window.
void sendSizeMove(Wnd* w, UINT sizeType) {
  callProc(w, WM_SIZE, sizeType, MAKELPARAM(w->clientW(), w->clientH()));
  if (!alive(w)) return;
  POINT o{w->rect.left + w->client.left, w->rect.top + w->client.top};
  callProc(w, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

void destroyWnd(Wnd* w);

}  // namespace

namespace layer::core {
UINT sizeTypeOf(Wnd* w) {
  if (w->minimized()) return SIZE_MINIMIZED;
  if (w->maximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}
}  // namespace layer::core

void layer::placeWindow(HWND h, const RECT& r) {
  Wnd* w = W(h);
  if (w && w != desktop()) setWindowRect(w, r, true, false, sizeTypeOf(w));
}

// ---------------------------------------------------------------- classes
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA x{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                wc->lpszClassName, nullptr};
  return registerClass(x);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc) return 0;
  return registerClass(*wc);  // the size field is never checked
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  WndClass* c = findClass(name);
  if (!c) return FALSE;
  // A class still in use by a window stays.
  for (Wnd* t : topLevels()) {
    // Every top-level tree is searched, as a child deep inside may be the last window of the
    // class.
    std::vector<Wnd*> all;
    collectPostOrder(t, all);
    for (Wnd* w : all) if (w->cls == c) return FALSE;
  }
  auto& v = classes();
  // Classes are kept alive (windows of other threads cannot exist); drop the name.
  for (auto& p : v) if (p.get() == c) { c->name = "\x01"; c->atom = 0; }
  return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA out) {
  WndClass* c = findClass(name);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // The strings handed out belong to the class entry, not the caller. UnregisterClassA rewrites
  // the name, so a caller that needs it longer should copy it.
  out->lpszMenuName = c->menuId ? MAKEINTRESOURCEA(c->menuId) : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  out->lpszClassName = c->name.c_str();
  out->hIconSm = c->iconSm;
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA x{};
  if (!out || !GetClassInfoExA(inst, name, &x)) return FALSE;
  *out = WNDCLASSA{x.style, x.lpfnWndProc, x.cbClsExtra, x.cbWndExtra, x.hInstance, x.hIcon,
                   x.hCursor, x.hbrBackground, x.lpszMenuName, x.lpszClassName};
  return TRUE;
}

int WINAPI GetClassNameA(HWND h, LPSTR buf, int n) {
  Wnd* w = W(h);
  if (!w || !w->cls || !buf || n <= 0) return 0;
  // Leaves room for the terminator: "Button" with n 4 gives "But" and returns 3.
  int len = std::min<int>(int(w->cls->name.size()), n - 1);
  memcpy(buf, w->cls->name.data(), size_t(len));
  buf[len] = 0;
  return len;
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND h, int i) {
  Wnd* w = W(h);
  if (!w || !w->cls) return 0;
  WndClass* c = w->cls;
  switch (i) {
    case GCL_STYLE: return c->style;
    case GCL_WNDPROC: return ULONG_PTR(c->proc);
    case GCL_CBWNDEXTRA: return ULONG_PTR(c->cbWndExtra);
    case GCL_CBCLSEXTRA: return ULONG_PTR(c->cbClsExtra);
    case GCL_HMODULE: return ULONG_PTR(c->instance);
    case GCL_HICON: return ULONG_PTR(c->icon);
    case GCL_HICONSM: return ULONG_PTR(c->iconSm);
    case GCL_HCURSOR: return ULONG_PTR(c->cursor);
    case GCL_HBRBACKGROUND: return ULONG_PTR(c->background);
    default:
      // The whole LONG has to fit in the extra bytes. memcpy copes with unaligned offsets, and the
      // DWORD cast keeps 0xFFFFFFFF from being sign-extended.
      if (i >= 0 && size_t(i) + sizeof(LONG) <= c->extra.size()) {
        LONG v;
        memcpy(&v, c->extra.data() + i, sizeof v);
        return ULONG_PTR(DWORD(v));
      }
      return 0;
  }
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND h, int i, LONG_PTR v) {
  Wnd* w = W(h);
  if (!w || !w->cls) return 0;
  WndClass* c = w->cls;
  ULONG_PTR old = GetClassLongPtrA(h, i);
  switch (i) {
    case GCL_STYLE: c->style = UINT(v); break;
    // Affects windows created from now on; existing ones copied the procedure into w->proc when
    // they were made.
    case GCL_WNDPROC: c->proc = reinterpret_cast<WNDPROC>(v); break;
    case GCL_HICON: c->icon = reinterpret_cast<HICON>(v); paintNonClient(w); break;
    case GCL_HICONSM: c->iconSm = reinterpret_cast<HICON>(v); paintNonClient(w); break;
    case GCL_HCURSOR: c->cursor = reinterpret_cast<HCURSOR>(v); break;
    case GCL_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(v); break;
    default:
      if (i >= 0 && size_t(i) + sizeof(LONG) <= c->extra.size()) {
        LONG x = LONG(v);
        memcpy(c->extra.data() + i, &x, sizeof x);
      } else {
        return 0;
      }
  }
  return old;
}

DWORD WINAPI GetClassLongA(HWND h, int i) { return DWORD(GetClassLongPtrA(h, i)); }
DWORD WINAPI SetClassLongA(HWND h, int i, LONG v) { return DWORD(SetClassLongPtrA(h, i, v)); }

// ---------------------------------------------------------------- creation
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int cx, int cy, HWND parentH, HMENU hMenu, HINSTANCE inst,
                            LPVOID param) {
  ensureStarted();
  WndClass* cls = findClass(className);
  if (!cls) return nullptr;
  Wnd* parent = nullptr;
  Wnd* owner = nullptr;
  if (style & WS_CHILD) {
    parent = W(parentH);
    if (!parent || parent == desktop()) {
      if (!parent) return nullptr;
      parent = nullptr;   // a child of the desktop is a top-level window
      style &= ~DWORD(WS_CHILD);
    }
  } else if (parentH) {
    // An owner given as a child window is replaced by its top-level window, so ownership links
    // top-level windows.
    owner = W(parentH);
    if (!owner) return nullptr;
    owner = topOf(owner);
    if (owner == desktop()) owner = nullptr;
  }
  if (exStyle & WS_EX_MDICHILD) style |= WS_CHILD;

  // Default position and size.
  if (!(style & WS_CHILD)) {
    RECT work = workArea();
    int sw = metrics::kScreenW, sh = metrics::kScreenH;
    // CW_USEDEFAULT in x decides both coordinates, whatever y holds; cx does the same for the
    // size.
    if (x == CW_USEDEFAULT) { x = work.left + 40; y = work.top + 40; }
    if (cx == CW_USEDEFAULT) { cx = sw * 3 / 4; cy = sh * 3 / 4; }
  } else {
    if (x == CW_USEDEFAULT) { x = 0; y = 0; }
    if (cx == CW_USEDEFAULT) { cx = 0; cy = 0; }
  }
  if (y == CW_USEDEFAULT) y = 0;
  if (cy == CW_USEDEFAULT) cy = 0;
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;

  auto* w = new Wnd;
  w->hwnd = handleMake<HWND>(HKind::Window, w);
  w->cls = cls;
  w->proc = cls->proc;
  // The visible, minimised and maximised bits are held back. The creation messages thus run on a
  // hidden, normal window, and ShowWindow makes the real transition at the end.
  bool wantVisible = (style & WS_VISIBLE) != 0;
  DWORD initialShow = style & (WS_MINIMIZE | WS_MAXIMIZE);
  w->style = style & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->instance = inst;
  w->parent = parent;
  w->owner = owner;
  w->extra.assign(size_t(cls->cbWndExtra), 0);
  w->rect = RECT{x, y, x + cx, y + cy};
  {
    // Linked into the tree ahead of WM_NCCREATE, so the procedure can already ask for its parent
    // and siblings.
    std::lock_guard<std::recursive_mutex> g(screenLock());
    if (parent) linkChild(parent, w);
    else topLevels().insert(topLevels().begin(), w);
  }
  // Kept aside because W(h) is the test after each message below: a null answer means the
  // procedure destroyed the window and creation must stop.
  HWND h = w->hwnd;
  if (parent) {
    // For a child the menu argument carries the control id instead; top-level windows fall back to
    // the class menu when none is given.
    w->id = UINT_PTR(hMenu);
  } else {
    HMENU m = hMenu;
    if (!m && (cls->menuId || !cls->menuName.empty()))
      m = LoadMenuA(cls->instance ? cls->instance : inst,
                    cls->menuId ? MAKEINTRESOURCEA(cls->menuId) : cls->menuName.c_str());
    if (m) attachMenu(h, m);
  }

  CREATESTRUCTA cs{param, inst, hMenu, parentH, cy, cx, y, x, LONG(style), windowName, className, exStyle};
  // A refusal at this stage goes straight to destroyWnd, so the window gets WM_NCDESTROY but no
  // WM_DESTROY. A refusal of WM_CREATE goes through the full DestroyWindow.
  if (!callProc(w, WM_NCCREATE, 0, LPARAM(&cs))) {
    if (W(h)) destroyWnd(w);
    return nullptr;
  }
  if (!W(h)) return nullptr;
  // Sits between the two creation messages so that a WM_CREATE handler can already read the true
  // client size.
  recalcClient(w);
  if (!W(h)) return nullptr;
  if (callProc(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    if (W(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!W(h)) return nullptr;
  w->creating = false;
  sendSizeMove(w, SIZE_RESTORED);
  if (!W(h)) return nullptr;
  if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY) && !(exStyle & WS_EX_MDICHILD)) {
    callProc(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, WORD(w->id)), LPARAM(h));
    if (!W(h)) return nullptr;
  }
  if (initialShow & WS_MAXIMIZE) ShowWindow(h, wantVisible ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (initialShow & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINNOACTIVE);
  else if (wantVisible && !parent) ShowWindow(h, SW_SHOW);
  else if (wantVisible) {
    // A child made visible by its style shows without WM_SHOWWINDOW.
    {
      std::lock_guard<std::recursive_mutex> g(screenLock());
      w->style |= WS_VISIBLE;
    }
    w->everShown = true;
    invalidateClient(w, QRegion(0, 0, w->clientW(), w->clientH()), true);
    paintNonClient(w);
    composeWindowArea(w);
  }
  if (!W(h)) return nullptr;
  return h;
}

// ---------------------------------------------------------------- destruction
namespace {

void destroyWnd(Wnd* w) {
  // The whole subtree, children first; WM_NCDESTROY to each, then the handle goes.
  std::vector<Wnd*> order;
  // A WM_NCDESTROY handler may destroy windows in this list itself, hence the destroyed tests
  // below. The pointers stay readable through the graveyard.
  collectPostOrder(w, order);
  for (Wnd* x : order) {
    if (x->destroyed) continue;
    windowDestroying(x->hwnd);
    // Timers stop before the last message, while posts are dropped after it, so anything the
    // handler posts to its own window goes as well.
    killTimersOf(x->hwnd);
    callProc(x, WM_NCDESTROY, 0, 0);
    dropPostedFor(x->hwnd);
  }
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    for (Wnd* x : order) {
      if (x->destroyed) continue;
      x->destroyed = true;
      if (x->widget) bridgeDestroy(x);
      unlink(x);
      handleFree(reinterpret_cast<uintptr_t>(x->hwnd));
      // Ownership passes to the graveyard; the handle is already free, but the object lives on.
      g_graveyard.emplace_back(x);
    }
  }
}

}  // namespace

namespace layer::core {
// The windows a program leaves when it ends go without messages, as when a
// process exits.
void discardAllWindows() {
  std::vector<Wnd*> order;
  for (Wnd* t : std::vector<Wnd*>(topLevels())) collectPostOrder(t, order);
  for (Wnd* x : order) {
    windowGoing(x);
    forgetActivation(x);
    windowDestroying(x->hwnd);
    killTimersOf(x->hwnd);
    dropPostedFor(x->hwnd);
  }
  std::lock_guard<std::recursive_mutex> g(screenLock());
  for (Wnd* x : order) {
    x->destroyed = true;
    if (x->widget) bridgeDestroy(x);
    unlink(x);
    handleFree(reinterpret_cast<uintptr_t>(x->hwnd));
    g_graveyard.emplace_back(x);
  }
}

void collectGraveyard() {
  // Frees the objects for good. No Wnd pointer to a destroyed window may be used after this, so it
  // belongs where nothing further up the stack holds one.
  std::lock_guard<std::recursive_mutex> g(screenLock());
  g_graveyard.clear();
}
}  // namespace layer::core

BOOL WINAPI DestroyWindow(HWND h) {
  Wnd* w = W(h);
  if (!w || w == desktop()) return FALSE;
  if (w->destroying) return TRUE;   // already on its way: nothing more to do
  w->destroying = true;
  // This state is recorded now, because hiding and the messages below may change the activation,
  // the tree and the rectangle.
  bool wasActive = activeWindow() == w;
  Wnd* parent = w->parent;
  QRect area = rectInTop(w);
  Wnd* top = topOf(w);

  // Owned windows go first.
  if (!w->parent) {
    // Handles are copied first, as each DestroyWindow call edits topLevels and may take further
    // windows with it.
    std::vector<HWND> owned;
    for (Wnd* t : topLevels()) if (t->owner == w) owned.push_back(t->hwnd);
    for (HWND o : owned) DestroyWindow(o);
  }
  // Hide without WM_SHOWWINDOW.
  if (w->visible()) {
    {
      std::lock_guard<std::recursive_mutex> g(screenLock());
      w->style &= ~DWORD(WS_VISIBLE);
    }
    if (!parent) bridgeShow(w, false);
    else composeTop(top, area);
    exposeSiblingsBelow(w, QRegion(w->rect.left, w->rect.top, w->width(), w->height()));
  }
  windowGoing(w);
  if (parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && !(w->exStyle & WS_EX_MDICHILD) && alive(parent))
    callProc(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, WORD(w->id)), LPARAM(h));

  // WM_DESTROY: the window first, then its descendants, each parent before its
  // children, from a list taken now; windows destroyed meanwhile are skipped.
  std::vector<HWND> list{h};
  collectPreOrder(w, list);
  for (HWND x : list) {
    Wnd* xw = W(x);
    if (!xw) continue;
    xw->destroying = true;
    callProc(xw, WM_DESTROY, 0, 0);
  }
  // A handler may have finished the job already, in which case the handle no longer resolves.
  if (W(h)) destroyWnd(w);
  if (wasActive) activateNextAfter(w);   // w stays readable until the queue is next idle
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) { return W(h) != nullptr; }
BOOL WINAPI IsWindowVisible(HWND h) {
  // A window counts as visible when it and every ancestor carry the visible bit; one hidden parent
  // is enough for FALSE.
  for (Wnd* w = W(h); w; w = w->parent)
    if (!w->visible()) return FALSE;
  return W(h) != nullptr;
}
BOOL WINAPI IsWindowEnabled(HWND h) {
  Wnd* w = W(h);
  return w && w->enabled();
}
BOOL WINAPI IsIconic(HWND h) {
  Wnd* w = W(h);
  return w && w->minimized();
}
BOOL WINAPI IsZoomed(HWND h) {
  Wnd* w = W(h);
  return w && w->maximized();
}
BOOL WINAPI IsChild(HWND p, HWND c) {
  Wnd* pw = W(p);
  Wnd* cw = W(c);
  if (!pw || !cw || pw == cw) return FALSE;
  // The walk ends at the first window that is not a child, so owners are not followed.
  for (Wnd* x = cw; x && x->isChild(); x = x->parent)
    if (x->parent == pw) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------- tree
HWND WINAPI GetDesktopWindow(void) { return desktop()->hwnd; }

HWND WINAPI GetParent(HWND h) {
  Wnd* w = W(h);
  if (!w) return nullptr;
  if (w->parent) return w->parent->hwnd;
  return w->owner ? w->owner->hwnd : nullptr;
}

HWND WINAPI SetParent(HWND h, HWND np) {
  Wnd* w = W(h);
  if (!w || w == desktop()) return nullptr;
  Wnd* p = np ? W(np) : nullptr;
  if (np && !p) return nullptr;
  if (p == desktop()) p = nullptr;
  // Moving a window under itself or its own descendant would close a loop in the tree, and walks
  // such as topOf would not end.
  if (p && isAncestor(w, p)) return nullptr;
  HWND old = w->parent ? w->parent->hwnd : desktop()->hwnd;
  Wnd* oldTop = topOf(w);
  QRect oldArea = rectInTop(w);
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    // Has to come before w->parent changes, as unlink finds the list to leave through it.
    unlink(w);
    // A window that becomes a child gives up its own widget, and from then on it is composed into
    // its top-level window.
    if (w->widget && p) bridgeDestroy(w);
    w->parent = p;
    if (p) {
      w->style |= WS_CHILD;
      w->style &= ~DWORD(WS_POPUP);
      linkChild(p, w);
    } else {
      w->style &= ~DWORD(WS_CHILD);
      topLevels().insert(topLevels().begin(), w);
    }
  }
  // The old top-level window fills the place w has left.
  if (oldTop != w && alive(oldTop)) composeTop(oldTop, oldArea);
  if (p) composeWindowArea(w);
  else if (w->visible()) bridgeShow(w, true);
  return old;
}

HWND WINAPI GetWindow(HWND h, UINT cmd) {
  Wnd* w = W(h);
  if (!w) return nullptr;
  const std::vector<Wnd*>* sibs = nullptr;
  if (w == desktop()) sibs = nullptr;
  else sibs = w->parent ? &w->parent->children : &topLevels();
  switch (cmd) {
    case GW_CHILD: {
      if (w == desktop()) return topLevels().empty() ? nullptr : topLevels().front()->hwnd;
      return w->children.empty() ? nullptr : w->children.front()->hwnd;
    }
    case GW_OWNER: return (!w->parent && w->owner) ? w->owner->hwnd : nullptr;
    case GW_HWNDFIRST: return (sibs && !sibs->empty()) ? sibs->front()->hwnd : nullptr;
    case GW_HWNDLAST: return (sibs && !sibs->empty()) ? sibs->back()->hwnd : nullptr;
    case GW_HWNDNEXT:
    // The lists run from top to bottom, so in A, B, C the next of B is C and the previous is A.
    // The ends give null.
    case GW_HWNDPREV: {
      if (!sibs) return nullptr;
      auto it = std::find(sibs->begin(), sibs->end(), w);
      if (it == sibs->end()) return nullptr;
      if (cmd == GW_HWNDNEXT) return (it + 1) == sibs->end() ? nullptr : (*(it + 1))->hwnd;
      return it == sibs->begin() ? nullptr : (*(it - 1))->hwnd;
    }
    case GW_ENABLEDPOPUP: {
      for (Wnd* t : topLevels())
        if (t->owner == w && t->visible() && t->enabled()) return t->hwnd;
      return nullptr;
    }
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND h) {
  if (!h) return topLevels().empty() ? nullptr : topLevels().front()->hwnd;
  return GetWindow(h, GW_CHILD);
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  Wnd* p = parent ? W(parent) : desktop();
  if (!p) return FALSE;
  // A snapshot of handles, each parent ahead of its children, lets the callback create or destroy
  // windows freely. New windows are not visited.
  std::vector<HWND> list;
  if (p == desktop()) {
    for (Wnd* t : topLevels()) { list.push_back(t->hwnd); collectPreOrder(t, list); }
  } else {
    collectPreOrder(p, list);
  }
  for (HWND h : list) {
    if (!W(h)) continue;   // destroyed by an earlier callback
    if (!proc(h, lp)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  for (Wnd* t : topLevels()) list.push_back(t->hwnd);
  for (HWND h : list) {
    if (!W(h)) continue;
    if (!proc(h, lp)) return FALSE;
  }
  return TRUE;
}

HWND WINAPI FindWindowA(LPCSTR cls, LPCSTR title) {
  WndClass* c = cls ? findClass(cls) : nullptr;
  if (cls && !c) return nullptr;
  // Searches from the front window back and takes the first match. A null class or title matches
  // anything; the title must otherwise be equal, case included.
  for (Wnd* t : topLevels()) {
    if (c && t->cls != c) continue;
    if (title && t->text != title) continue;
    return t->hwnd;
  }
  return nullptr;
}

// ---------------------------------------------------------------- geometry
BOOL WINAPI GetWindowRect(HWND h, LPRECT r) {
  Wnd* w = W(h);
  if (!w || !r) return FALSE;
  *r = screenRect(w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT r) {
  Wnd* w = W(h);
  if (!w || !r) return FALSE;
  *r = RECT{0, 0, w->clientW(), w->clientH()};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
  Wnd* w = W(h);
  if (!w || !p) return FALSE;
  POINT o = clientOriginScreen(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
  Wnd* w = W(h);
  if (!w || !p) return FALSE;
  POINT o = clientOriginScreen(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// Shifts by the difference of the two client origins, with null standing for the screen at (0,0).
// From (100,50) to (30,20) adds 70 and 30, which are also packed into the result; 0 may mean a bad
// handle or no shift.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Wnd* f = W(from);
    if (!f) return 0;
    a = clientOriginScreen(f);
  }
  if (to) {
    Wnd* t = W(to);
    if (!t) return 0;
    b = clientOriginScreen(t);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < n; ++i) { pts[i].x += dx; pts[i].y += dy; }
  return MAKELONG(WORD(short(dx)), WORD(short(dy)));
}

// The reverse of computeClient: from a wanted client to the window around it, with the same frame
// choice. Scroll bars are not counted, and a menu adds a single row, so a caller has to allow for
// more itself.
BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD ex) {
  if (!r) return FALSE;
  using namespace metrics;
  int frame = 0;
  if (style & WS_THICKFRAME) frame = kFrame;
  else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) frame = kDlgFrame;
  else if (style & WS_BORDER) frame = kBorder;
  InflateRect(r, frame, frame);
  if ((style & WS_CAPTION) == WS_CAPTION) r->top -= kCaption;
  if (menu) r->top -= kMenu;
  if (ex & WS_EX_CLIENTEDGE) InflateRect(r, kEdge, kEdge);
  else if (ex & WS_EX_STATICEDGE) InflateRect(r, kBorder, kBorder);
  return TRUE;
}
BOOL WINAPI AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, std::max(0, cx), std::max(0, cy),
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Wnd* w = W(h);
  if (!w || w == desktop()) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOP || after == HWND_TOPMOST) {
      if (w->parent) raiseInStack(w);
      else raiseTop(w);
      composeWindowArea(w);
    } else if (after == HWND_BOTTOM) {
      if (w->parent) lowerInStack(w);
      composeWindowArea(w);
    } else if (after != HWND_NOTOPMOST) {
      Wnd* a = W(after);
      // Placing behind a given window works between children of one parent; in other cases the
      // order is left as it is.
      if (a && a->parent == w->parent && a != w && w->parent) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        // Looked up after the erase, which may have moved a and invalidates earlier iterators.
        auto it = std::find(list.begin(), list.end(), a);
        list.insert(it + 1, w);
        w->stackSeq = a->stackSeq;   // just below a
        composeTop(topOf(w), rectInTop(w));
      }
    }
  }
  // The move comes first, so the size is measured from the new corner: (10,10,110,60) moved to
  // (30,40) without a size gives (30,40,130,90).
  auto requested = [&](RECT r) {
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) { r.right = r.left + std::max(0, cx); r.bottom = r.top + std::max(0, cy); }
    return r;
  };
  bool frame = (flags & SWP_FRAMECHANGED) != 0;
  if (w->minimized() || w->maximized()) {
    // A minimised or maximised window stays so: the rectangle asked for is
    // where it is restored to; an icon moves there, keeping its size.
    w->restore = requested(w->restoreValid ? w->restore : w->rect);
    w->restoreValid = true;
    RECT r = w->rect;
    if (w->minimized() && !(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    setWindowRect(w, r, !(flags & SWP_NOREDRAW), frame, sizeTypeOf(w));
  } else {
    setWindowRect(w, requested(w->rect), !(flags & SWP_NOREDRAW), frame, sizeTypeOf(w));
  }
  if (!W(h)) return TRUE;
  if (flags & SWP_SHOWWINDOW) ShowWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  if (W(h) && !(flags & SWP_NOACTIVATE) && w->visible()) {
    // A child is told instead; the default MDI child procedure activates it.
    if (w->parent) callProc(w, WM_CHILDACTIVATE, 0, 0);
    else SetActiveWindow(h);
  }
  return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND h) {
  return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------- showing
namespace {

RECT minimizedRect(Wnd* w) {
  using namespace metrics;
  // Minimised top-level windows are parked far off the screen.
  if (!w->parent) return RECT{-32000, -32000, -32000 + kMinimizedW, -32000 + kMinimizedH};
  // Along the bottom of the parent's client, left to right.
  int ph = w->parent->clientH(), pw = w->parent->clientW();
  int slot = 0;
  // Looks for the first slot no other minimised sibling occupies, and gives up past slot 200, so
  // the loop ends in a crowded parent too.
  for (;; ++slot) {
    // Rows fill from the bottom up. With room for 3 in a row, slot 4 is column 1 of the second
    // row: x is kMinimizedW and y is ph - 2 * kMinimizedH.
    int x = (slot % std::max(1, pw / kMinimizedW)) * kMinimizedW;
    int y = ph - kMinimizedH * (1 + slot / std::max(1, pw / kMinimizedW));
    bool used = false;
    for (Wnd* s : w->parent->children)
      if (s != w && s->minimized() && s->rect.left == x && s->rect.top == y) used = true;
    if (!used || slot > 200) return RECT{x, y, x + kMinimizedW, y + kMinimizedH};
  }
}

RECT maximizedRect(Wnd* w) {
  RECT area;
  if (w->parent) area = RECT{0, 0, w->parent->clientW(), w->parent->clientH()};
  else area = workArea();
  // A trial window of 1000x1000 measures the non-client parts: a client of (4,24,996,996) would
  // mean 4 at the left, right and bottom and 24 at the top.
  RECT c = computeClient(w, RECT{0, 0, 1000, 1000});
  RECT r = area;
  if (w->parent) {
    // The client fills the parent's client; the frame and caption lie outside.
    r.left -= c.left;
    r.top -= c.top;
    r.right += 1000 - c.right;
    r.bottom += 1000 - c.bottom;
  } else {
    // The sizing frame lies outside the work area; caption and menu stay.
    int f = c.left;
    InflateRect(&r, f, f);
  }
  return r;
}

}  // namespace

BOOL WINAPI ShowWindow(HWND h, int cmd) {
  Wnd* w = W(h);
  if (!w || w == desktop()) return FALSE;
  BOOL wasVisible = w->visible();
  // Does nothing when the state already matches. WM_SHOWWINDOW goes out while the old state still
  // holds, and the bit changes only if the window survives it.
  auto setVisible = [&](bool on) {
    if (on == w->visible()) return;
    callProc(w, WM_SHOWWINDOW, on, 0);
    if (!alive(w)) return;
    {
      std::lock_guard<std::recursive_mutex> g(screenLock());
      if (on) w->style |= WS_VISIBLE;
      else w->style &= ~DWORD(WS_VISIBLE);
    }
    // The first showing invalidates the whole client; later ones rely on the pixels the window has
    // kept.
    if (on && !w->everShown) {
      w->everShown = true;
      invalidateClient(w, QRegion(0, 0, w->clientW(), w->clientH()), true);
    }
    if (on) paintNonClient(w);
    if (!w->parent) bridgeShow(w, on);
    else composeWindowArea(w);
    if (!on) {
      windowGoing(w);
      exposeSiblingsBelow(w, QRegion(w->rect.left, w->rect.top, w->width(), w->height()));
    }
  };
  auto placeAs = [&](DWORD stateBit, const RECT& r) {
    // The restore rectangle is saved from the normal state alone, so going from maximised to
    // minimised does not overwrite it with the maximised size.
    if (!w->minimized() && !w->maximized()) { w->restore = w->rect; w->restoreValid = true; }
    bool wasMin = w->minimized();
    {
      std::lock_guard<std::recursive_mutex> g(screenLock());
      // The state bits change before the rectangle, as computeClient gives a minimised window an
      // empty client.
      w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
      w->style |= stateBit;
    }
    UINT type = stateBit == WS_MINIMIZE ? SIZE_MINIMIZED : stateBit == WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED;
    RECT old = w->rect;
    RECT oldClient = w->client;
    setWindowRect(w, r, true, true, type);
    if (!alive(w)) return;
    if (!w->parent) bridgeMinimize(w, stateBit == WS_MINIMIZE);
    // The state changed even when the rectangle did not: WM_SIZE tells it.
    if (EqualRect(&old, &w->rect) && EqualRect(&oldClient, &w->client))
      callProc(w, WM_SIZE, type, MAKELPARAM(w->clientW(), w->clientH()));
    if (!alive(w)) return;
    // The client was empty while minimised, so its whole content has to be painted again.
    if (wasMin && stateBit != WS_MINIMIZE)
      invalidateClient(w, QRegion(0, 0, w->clientW(), w->clientH()), true);
  };
  auto restoreRect = [&]() { return w->restoreValid ? w->restore : w->rect; };

  switch (cmd) {
    case SW_HIDE:
      setVisible(false);
      if (alive(w) && !w->parent && activeWindow() == w) activateNextAfter(w);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (w->minimized() || w->maximized()) placeAs(0, restoreRect());
      if (alive(w)) setVisible(true);
      if (alive(w) && !w->parent) SetActiveWindow(h);
      break;
    case SW_SHOW:
      setVisible(true);
      if (alive(w) && !w->parent) SetActiveWindow(h);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      // SW_SHOWNA keeps a minimised or maximised state, while SW_SHOWNOACTIVATE restores the
      // window first. Neither activates it.
      if (cmd == SW_SHOWNOACTIVATE && (w->minimized() || w->maximized())) placeAs(0, restoreRect());
      if (alive(w)) setVisible(true);
      break;
    case SW_SHOWMAXIMIZED:
      if (!w->maximized()) placeAs(WS_MAXIMIZE, maximizedRect(w));
      if (alive(w)) setVisible(true);
      if (alive(w) && !w->parent) SetActiveWindow(h);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!w->minimized()) placeAs(WS_MINIMIZE, minimizedRect(w));
      // SW_MINIMIZE and SW_FORCEMINIMIZE leave a hidden window hidden; the two show variants make
      // it visible.
      if (alive(w) && cmd != SW_MINIMIZE && cmd != SW_FORCEMINIMIZE) setVisible(true);
      // The active window hands activation on when it is minimised, except with SW_SHOWMINIMIZED,
      // which keeps it active.
      if (alive(w) && !w->parent && activeWindow() == w && cmd != SW_SHOWMINIMIZED) activateNextAfter(w);
      break;
    default:
      return wasVisible;
  }
  return wasVisible;
}

BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->enabled();
  // No change, no message: enabling an enabled window returns FALSE at once. The result tells
  // whether the window was disabled before the call.
  if (bool(enable) == !wasDisabled) return wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    if (enable) w->style &= ~DWORD(WS_DISABLED);
    else w->style |= WS_DISABLED;
  }
  if (!enable) {
    // Capture and focus are taken away from the disabled window and anything inside it before
    // WM_ENABLE is sent.
    if (GetCapture() && isAncestor(w, W(GetCapture()))) ReleaseCapture();
    Wnd* f = focusWindow();
    if (f && isAncestor(w, f)) SetFocus(nullptr);
  }
  callProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// ---------------------------------------------------------------- text
BOOL WINAPI SetWindowTextA(HWND h, LPCSTR s) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  // Text goes through messages, so a window procedure can keep or change it in its own way. A null
  // string is passed on as an empty one.
  return BOOL(callProc(w, WM_SETTEXT, 0, LPARAM(s ? s : "")));
}

int WINAPI GetWindowTextA(HWND h, LPSTR buf, int n) {
  Wnd* w = W(h);
  if (!w || !buf || n <= 0) return 0;
  return int(callProc(w, WM_GETTEXT, WPARAM(n), LPARAM(buf)));
}

int WINAPI GetWindowTextLengthA(HWND h) {
  Wnd* w = W(h);
  if (!w) return 0;
  return int(callProc(w, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------- window words
LONG_PTR WINAPI GetWindowLongPtrA(HWND h, int i) {
  Wnd* w = W(h);
  if (!w) return 0;
  switch (i) {
    // The cast to LONG sign-extends: a style with WS_POPUP, 0x80000000, comes back as a negative
    // number.
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    // The same index means the control id for a child and the menu handle for a top-level window.
    case GWL_ID: return w->parent ? LONG_PTR(w->id) : LONG_PTR(w->menu);
    case GWL_WNDPROC: return LONG_PTR(w->proc);
    case GWL_HINSTANCE: return LONG_PTR(w->instance);
    case GWL_HWNDPARENT: return LONG_PTR(GetParent(h));
    case GWL_USERDATA: return w->userData;
    default:
      // Reads a full LONG_PTR where it fits, else a LONG at the tail. With 12 extra bytes and
      // 8-byte pointers, offset 4 reads 8 bytes and offset 8 reads 4.
      if (i >= 0 && size_t(i) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        memcpy(&v, w->extra.data() + i, sizeof v);
        return v;
      }
      if (i >= 0 && size_t(i) + sizeof(LONG) <= w->extra.size()) {
        LONG v;
        memcpy(&v, w->extra.data() + i, sizeof v);
        return v;
      }
      return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND h, int i, LONG_PTR v) {
  Wnd* w = W(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrA(h, i);
  switch (i) {
    case GWL_STYLE: {
      // The procedure may edit styleNew during WM_STYLECHANGING, and the edited value is what is
      // stored.
      STYLESTRUCT ss{w->style, DWORD(v)};
      callProc(w, WM_STYLECHANGING, WPARAM(GWL_STYLE), LPARAM(&ss));
      if (!alive(w)) return old;
      // Visible, minimised and maximised survive from the old style, as changing them needs the
      // messages and layout that ShowWindow performs.
      DWORD keep = w->style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
      {
        std::lock_guard<std::recursive_mutex> g(screenLock());
        w->style = (ss.styleNew & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) | keep;
        if ((ss.styleNew & WS_VISIBLE) && !keep) w->style |= 0;  // visibility only through ShowWindow
      }
      callProc(w, WM_STYLECHANGED, WPARAM(GWL_STYLE), LPARAM(&ss));
      break;
    }
    case GWL_EXSTYLE: w->exStyle = DWORD(v); break;
    case GWL_ID: if (w->parent) w->id = UINT_PTR(v); break;
    // A null procedure is ignored, and the window keeps the one it has.
    case GWL_WNDPROC: if (v) w->proc = reinterpret_cast<WNDPROC>(v); break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(v); break;
    case GWL_HWNDPARENT: if (!w->parent) w->owner = W(reinterpret_cast<HWND>(v)); break;
    case GWL_USERDATA: w->userData = v; break;
    default:
      if (i >= 0 && size_t(i) + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(w->extra.data() + i, &v, sizeof v);
      } else if (i >= 0 && size_t(i) + sizeof(LONG) <= w->extra.size()) {
        LONG x = LONG(v);
        memcpy(w->extra.data() + i, &x, sizeof x);
      } else {
        return 0;
      }
  }
  return old;
}

LONG WINAPI GetWindowLongA(HWND h, int i) {
  Wnd* w = W(h);
  if (!w) return 0;
  // Extra bytes are read here as exactly one LONG. Passing them to the pointer version could read
  // 8 bytes and run two neighbouring values, at offsets 0 and 4, together.
  if (i >= 0) {
    if (size_t(i) + sizeof(LONG) > w->extra.size()) return 0;
    LONG v;
    memcpy(&v, w->extra.data() + i, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtrA(h, i));
}

LONG WINAPI SetWindowLongA(HWND h, int i, LONG v) {
  Wnd* w = W(h);
  if (!w) return 0;
  if (i >= 0) {
    if (size_t(i) + sizeof(LONG) > w->extra.size()) return 0;
    LONG old;
    memcpy(&old, w->extra.data() + i, sizeof old);
    // Writes just these four bytes, leaving the neighbouring value alone. Negative indexes go on
    // to SetWindowLongPtrA instead.
    memcpy(w->extra.data() + i, &v, sizeof v);
    return old;
  }
  return LONG(SetWindowLongPtrA(h, i, v));
}

int WINAPI GetDlgCtrlID(HWND h) {
  Wnd* w = W(h);
  if (!w || !w->parent) return 0;
  return int(w->id);
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  // Calls the procedure directly, not through callProc, so a subclass handing a message on adds no
  // trace line and no send depth.
  return proc(h, m, wp, lp);
}
