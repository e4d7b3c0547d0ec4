// The window manager's own data: classes and windows. Other areas may read a
// Wnd (through layer::wnd) but change window state only through the Win32 API
// or the functions of layer.h.
#pragma once

#include "layer.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;

namespace layer {

struct WndClass {
  std::string name;        // as registered
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0, cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr, iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;    // "" when none
  WORD menuId = 0;         // MAKEINTRESOURCE menu names
  std::vector<uint8_t> extra;
  bool system = false;     // registered by the layer (controls, MDI client)
};

struct Wnd {
  HWND hwnd = nullptr;
  WndClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  std::string text;
  HINSTANCE instance = nullptr;
  Wnd* parent = nullptr;              // WS_CHILD windows only
  Wnd* owner = nullptr;               // top-level windows only
  std::vector<Wnd*> children;         // z-order: [0] is the top (GW_CHILD)
  uint64_t stackSeq = 0;              // compositing order among siblings (higher: above)
  RECT rect{0, 0, 0, 0};              // window rectangle: parent client coords, or screen
  RECT client{0, 0, 0, 0};            // client rectangle in window coords (left/top = offset)
  RECT restore{0, 0, 0, 0};           // normal position while minimised or maximised
  bool restoreValid = false;
  UINT_PTR id = 0;                    // child windows: the control id
  HMENU menu = nullptr;               // top-level windows: the attached menu
  std::vector<uint8_t> extra;         // cbWndExtra bytes
  LONG_PTR userData = 0;
  HICON iconBig = nullptr, iconSmall = nullptr;  // WM_SETICON

  QImage surface;                     // whole window, non-client included (RGB32)
  uint64_t surfaceWrites = 0;         // every write to surface adds one
  WindowCopy surfaceCopy;             // what the GDI area copied into it last
  QRegion update;                     // client coordinates
  bool erasePending = false;
  bool everShown = false;
  bool active = false;                // caption drawn active (WM_NCACTIVATE)
  bool creating = true;
  bool destroying = false;
  bool destroyed = false;
  int ncPressed = 0;                  // caption button held (HT code), 0 if none

  // Top-level windows: the Qt window showing the tree and its composite.
  QWidget* widget = nullptr;
  QImage screen;                      // the composited tree (guarded by screenLock()); under
                                      // the real clock composed only on demand
  // Under the real clock (guarded by screenLock()): what changed in the tree
  // since it was last composed into the backing store, what Qt was asked to
  // repaint for that (the same in fewer, larger pieces) and has not yet, and
  // the backing store image last composed into.
  QRegion composeDue, composeAsked;
  const uchar* storeBits = nullptr;
  QSize storeSize;
  bool storeShared = false;           // in memory shared with the X server
  unsigned sharedFlushes = 0;         // flushes of such a store without beginPaint()

  int width() const { return rect.right - rect.left; }
  int height() const { return rect.bottom - rect.top; }
  int clientW() const { return client.right - client.left; }
  int clientH() const { return client.bottom - client.top; }
  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool isChild() const { return (style & WS_CHILD) != 0; }
  bool minimized() const { return (style & WS_MINIMIZE) != 0; }
  bool maximized() const { return (style & WS_MAXIMIZE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
};

namespace core {

// Guards window geometry, surfaces' composition and every window's screen
// image against the capture from other threads. Held by the UI thread while
// it changes geometry or composes; never across calls into window procedures.
std::recursive_mutex& screenLock();

// Windows of the process.
std::vector<Wnd*>& topLevels();      // z-order, [0] is the top
Wnd* topOf(Wnd* w);                  // the top-level ancestor (itself if top-level)
bool isAncestor(Wnd* anc, Wnd* w);   // anc == w or anc above w
std::vector<Wnd*> paintOrder(Wnd* parent);  // children bottom first (composition order)
Wnd* desktop();
bool alive(Wnd* w);                  // non-null, not destroyed

// Calls a window procedure (every message to a procedure goes through here).
LRESULT callProc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);

// Geometry.
POINT clientOriginScreen(Wnd* w);    // screen coordinates of the client's (0, 0)
RECT screenRect(Wnd* w);             // window rectangle in screen coordinates
QRect rectInTop(Wnd* w);             // window rectangle in its top-level's coordinates
RECT computeClient(Wnd* w, const RECT& windowRect);  // the default WM_NCCALCSIZE
void recalcClient(Wnd* w);           // sends WM_NCCALCSIZE, resizes the surface
// Sets the window rectangle (parent coordinates), with the messages of
// SetWindowPos; repaint chooses invalidation of new areas.
void setWindowRect(Wnd* w, const RECT& r, bool repaint, bool frameChanged, UINT sizeType);

// Painting and the screen.
void resizeSurface(Wnd* w);
// Puts the pixels a window copy lent to the surface into it (see WindowCopy).
void takeBackLent(Wnd* w);
void paintNonClient(Wnd* w);         // into the surface, then to the screen
void composeTop(Wnd* top, const QRegion& topRegion);  // recompose part of a top-level's screen
void composePending(Wnd* top);       // what composeTop deferred, composed now
// The queue is about to wait, at most msUntilWake ms (-1: it does not
// wait): what composeTop deferred is composed now when a display frame is
// due, or left for the queue's next wake-up when that comes soon enough.
void flushBeforeWait(int64_t msUntilWake);
void composeWindowArea(Wnd* w);      // the window's whole rectangle in its top-level
void invalidateClient(Wnd* w, const QRegion& r, bool erase);
QRegion coveredBySiblings(Wnd* w);   // client coordinates; MDI siblings above
void exposeSiblingsBelow(Wnd* w, const QRegion& uncoveredInParent);
bool needsPaint(Wnd* w);
void flushWidget(Wnd* top, const QRegion& topRegion);
// Composes what changed (and what else is due in `asked`) straight into the
// top-level window's backing store and flushes `asked`; false where that
// cannot be done, and then nothing is done.
bool flushDirect(Wnd* top, const QRegion& changed, const QRegion& asked);
// The tree copied into img (the top-level window's size) where it shows in
// the region (display: img is a display's backing store, which is written
// past the caches); and the screen image brought up to date there so.
void composeInto(QImage& img, Wnd* top, const QRegion& topRegion, bool display = false);
const QImage& composedScreen(Wnd* top, const QRegion& topRegion);
void bridgeShow(Wnd* top, bool show);
void bridgeGeometry(Wnd* top);
void bridgeDestroy(Wnd* top);
void bridgeRaise(Wnd* top);
void bridgeMinimize(Wnd* top, bool minimized);

// Non-client hit testing (the default WM_NCHITTEST), screen point.
int hitTestNonClient(Wnd* w, POINT screenPt);
// Caption button rectangles (window coordinates); empty when absent.
QRect captionRect(Wnd* w);
QRect captionButton(Wnd* w, int ht);

// Activation and focus.
void activate(Wnd* top, int how);    // WA_ACTIVE / WA_CLICKACTIVE; nullptr deactivates
Wnd* activeWindow();
Wnd* focusWindow();
void windowGoing(Wnd* w);            // focus, capture, activation leave a dying window
void activateNextAfter(Wnd* gone);
void forgetActivation(Wnd* w);      // w, discarded without messages, is no longer active

// Timers of a dying window.
void killTimersOf(HWND hwnd);
void dropPostedFor(HWND hwnd);

// Drops every window without messages (the test driver, after a program ended).
void discardAllWindows();

// The layer's start (QApplication, classes); safe to call more than once.
void ensureStarted();
// Registers the layer's own window classes (controls, MDI client, dialogs,
// menus); WINLAYER_FAIL_REGISTERCLASS leaves them alone.
void registerLayerClasses();
}  // namespace core
}  // namespace layer
