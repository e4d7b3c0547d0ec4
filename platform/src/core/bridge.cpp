// The Qt bridge: one frameless Qt window per visible top-level HWND. It shows
// the window's whole tree and turns Qt's input and window events into the
// layer's input. Repaint requests are served by composing the tree's
// surfaces and never produce WM_PAINT.
#include "core/wnd.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace layer {
void inputMouse(UINT msg, POINT screenPt, int wheelDelta);
void inputKey(UINT vk, bool down, UINT scan, const std::string& text);
namespace core {
bool layerSizing();
namespace {

bool g_syncFlush = false;   // push every change to the display at once (real displays)
bool g_ownActivation = false;

UINT vkFromQt(int key, Qt::KeyboardModifiers mods, quint32 nativeVk) {
  (void)nativeVk;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (mods & Qt::KeypadModifier) ? UINT(VK_NUMPAD0 + (key - Qt::Key_0)) : UINT('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return UINT(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Minus: case Qt::Key_Underscore: return (mods & Qt::KeypadModifier) ? UINT(VK_SUBTRACT) : UINT(VK_OEM_MINUS);
    case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? UINT(VK_ADD) : UINT(VK_OEM_PLUS);
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Period: case Qt::Key_Greater: return (mods & Qt::KeypadModifier) ? UINT(VK_DECIMAL) : UINT(VK_OEM_PERIOD);
    case Qt::Key_Slash: case Qt::Key_Question: return (mods & Qt::KeypadModifier) ? UINT(VK_DIVIDE) : UINT(VK_OEM_2);
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

// Whether the store still holds opaque pixels where it is to be trusted:
// the first pixel of each of the first few pieces is looked at.
bool keptOpaque(const QImage& store, const QRegion& kept) {
  int looked = 0;
  for (const QRect& r : kept) {
    if (looked++ == 8) break;
    if (!store.rect().contains(r.topLeft())) return false;
    const auto* px = reinterpret_cast<const uint32_t*>(store.constScanLine(r.top())) + r.left();
    if ((*px >> 24) != 0xFF) return false;
  }
  return true;
}

// Whether p lies in memory the process shares with another (the X server's
// shared-memory segment behind an xcb backing store), from /proc/self/maps.
bool sharedMemoryAt(const void* p) {
  FILE* f = std::fopen("/proc/self/maps", "re");
  if (!f) return false;
  const auto a = reinterpret_cast<uintptr_t>(p);
  char* line = nullptr;
  size_t cap = 0;
  bool shared = false;
  while (getline(&line, &cap, f) > 0) {
    unsigned long lo = 0, hi = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) == 3 && a >= lo && a < hi) {
      shared = perms[3] == 's';
      break;
    }
  }
  std::free(line);
  std::fclose(f);
  return shared;
}

// Of the pieces asked for in a paint of the store, what is to be composed:
// only what is due, where the rest holds what it showed. A store with alpha
// is cleared where it is painted when its window shows through (every pixel
// composed into it is opaque, so a clear shows), and is kept as it is
// otherwise (an opaque window on X).
QRegion toCompose(const QImage& store, const QRegion& asked, const QRegion& due) {
  return store.format() == QImage::Format_RGB32 || keptOpaque(store, asked - due) ? due : asked;
}

// Whether img is the backing store composed into last, which then holds the
// tree as shown up to what is due.
bool composedBefore(const Wnd* w, const QImage& img) {
  return img.constBits() == w->storeBits && img.size() == w->storeSize;
}

// The backing store composed into last, noted by the repaint that composed
// into it.
void noteStore(Wnd* w, const QImage& img) {
  if (!composedBefore(w, img))
    w->storeShared = QGuiApplication::platformName() == "xcb" && sharedMemoryAt(img.constBits());
  w->storeBits = img.constBits();
  w->storeSize = img.size();
}

// A raster backing store of the tree's own pixel layout, which the tree's
// surfaces are copied straight into; nullptr for another kind.
QImage* rasterStore(QWidget* widget) {
  QBackingStore* store = widget->backingStore();
  auto* img = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
  const bool direct = img && img->devicePixelRatio() == 1.0 && widget->devicePixelRatioF() == 1.0 &&
                      (img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32_Premultiplied);
  return direct ? img : nullptr;
}

class TopWidget : public QWidget {
 public:
  explicit TopWidget(HWND h) : hwnd_(h) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  HWND hwnd() const { return hwnd_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    Wnd* w = wnd(hwnd_);
    if (!w) {
      QPainter(this).fillRect(e->rect(), Qt::white);
      return;
    }
    // The tree's surfaces are copied straight into a raster backing store of
    // the same pixel layout (a painter would hand large copies to worker
    // threads); another kind of store gets the screen image through a painter.
    QImage* img = rasterStore(this);
    const QRegion asked = e->region();
    // Of what Qt asks for, what is due is what changed since the store was
    // last composed into and what it asks for of its own (an expose). A store
    // made anew holds nothing.
    QRegion area = asked;
    if (img && composedBefore(w, *img))
      area = toCompose(*img, asked, (asked & w->composeDue) | (asked - w->composeAsked));
    w->composeDue -= asked;
    w->composeAsked -= asked;
    if (img) {
      noteStore(w, *img);
      composeInto(*img, w, area, true);
      return;
    }
    w->storeBits = nullptr;
    const QImage& screen = composedScreen(w, asked);
    QPainter p(this);
    for (const QRect& r : asked) p.drawImage(r.topLeft(), screen, r);
  }
  POINT screenOf(const QPointF& local) const {
    Wnd* w = wnd(hwnd_);
    if (!w) return POINT{0, 0};
    return POINT{w->rect.left + int(local.x()), w->rect.top + int(local.y())};
  }
  static UINT buttonMsg(Qt::MouseButton b, bool down) {
    switch (b) {
      case Qt::LeftButton: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      case Qt::RightButton: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      case Qt::MiddleButton: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      default: return 0;
    }
  }
  void syncModifiers(Qt::KeyboardModifiers m) {
    bool shift = (m & Qt::ShiftModifier) != 0, ctrl = (m & Qt::ControlModifier) != 0;
    if (shift != ((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0)) inputKey(VK_SHIFT, shift, 0, {});
    if (ctrl != ((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0)) inputKey(VK_CONTROL, ctrl, 0, {});
  }
  void mousePressEvent(QMouseEvent* e) override {
    syncModifiers(e->modifiers());
    if (UINT m = buttonMsg(e->button(), true)) inputMouse(m, screenOf(e->position()), 0);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (UINT m = buttonMsg(e->button(), false)) inputMouse(m, screenOf(e->position()), 0);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    syncModifiers(e->modifiers());
    inputMouse(WM_MOUSEMOVE, screenOf(e->position()), 0);
  }
  void wheelEvent(QWheelEvent* e) override {
    inputMouse(WM_MOUSEWHEEL, screenOf(e->position()), e->angleDelta().y());
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    UINT vk = vkFromQt(e->key(), e->modifiers(), e->nativeVirtualKey());
    if (!vk) return;
    std::string text = e->text().toLatin1().toStdString();
    inputKey(vk, true, 0, text);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->isAutoRepeat()) return;
    UINT vk = vkFromQt(e->key(), e->modifiers(), e->nativeVirtualKey());
    if (vk) inputKey(vk, false, 0, {});
  }
  bool focusNextPrevChild(bool) override { return false; }   // Tab is a key like any other
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (wnd(hwnd_)) PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void changeEvent(QEvent* e) override {
    // Under the driver's virtual clock the layer alone decides activation.
    if (e->type() == QEvent::ActivationChange && !g_ownActivation && !virtualClock()) {
      Wnd* w = wnd(hwnd_);
      if (w) {
        if (isActiveWindow() && activeWindow() != w && w->enabled()) activate(w, WA_ACTIVE);
        else if (!isActiveWindow() && activeWindow() == w && !QGuiApplication::focusWindow()) activate(nullptr, WA_INACTIVE);
      }
    }
    QWidget::changeEvent(e);
  }
  // The window system moved or sized the window itself (the desktop's frame,
  // a maximise shortcut, a tiling desktop). A desktop tells a new size and
  // its new place in separate events, so the layer follows once they have
  // settled, with one change of the window rectangle as SetWindowPos makes it.
  void moveEvent(QMoveEvent* e) override {
    windowSystemGeometry();
    QWidget::moveEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    windowSystemGeometry();
    QWidget::resizeEvent(e);
  }
  void windowSystemGeometry() {
    if (QGuiApplication::platformName() == "offscreen" || !isVisible()) return;
    if (!follow_) {
      follow_ = new QTimer(this);
      follow_->setSingleShot(true);
      follow_->setInterval(25);
      QObject::connect(follow_, &QTimer::timeout, this, [this] { followWindowSystem(); });
    }
    follow_->start();
  }
  // The layer's own moving and sizing loop decides alone.
  void followWindowSystem() {
    Wnd* w = wnd(hwnd_);
    if (!w || w->minimized() || !isVisible() || layerSizing()) return;
    const QRect g = geometry();
    RECT r{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    if (!EqualRect(&r, &w->rect)) setWindowRect(w, r, true, false, SIZE_RESTORED);
  }

 private:
  HWND hwnd_;
  QTimer* follow_ = nullptr;
};

bool bridgeEnabled() {
  static bool on = !settingFlag("NO_WINDOWS");
  return on && QGuiApplication::instance() != nullptr;
}

}  // namespace

void setSyncFlush(bool on) { g_syncFlush = on; }

int64_t msSinceQtEvents();
uint64_t qtEventRounds();

// Shows what changed at once, where a repaint composed into the window's
// raster backing store before and the platform is xcb or offscreen: the
// changes are composed into that store, which is then flushed, without a
// round through Qt's repaint of the widget (which costs a good share of a
// frame). false where this does not apply.
//
// On xcb a store in memory shared with the X server is written without
// beginPaint(): there that call only waits, with a round trip to the
// server, for the server to have taken the pixels the last flush sent, and
// the server takes them when it handles the request, long before the next
// frame. One frame in 64 still goes through it, so that Qt forgets what was
// sent. A store not shared (no shared memory) learns there what is to be
// sent, and gets beginPaint() every frame.
bool flushDirect(Wnd* top, const QRegion& changed, const QRegion& asked) {
  static const bool platform = QGuiApplication::platformName() == "xcb" ||
                               QGuiApplication::platformName() == "offscreen";
  if (!platform || !top->widget || !top->widget->isVisible() || !top->widget->windowHandle() ||
      !top->widget->windowHandle()->isExposed())
    return false;
  QImage* img = rasterStore(top->widget);
  if (!img || !composedBefore(top, *img)) return false;
  QBackingStore* store = top->widget->backingStore();
  const bool begin = !top->storeShared || ++top->sharedFlushes % 64 == 0;
  if (begin) store->beginPaint(asked);
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    QRegion area = (top->composeDue | changed) & asked;
    if (begin) area = toCompose(*img, asked, area);
    top->composeDue -= asked;
    composeInto(*img, top, area, true);
  }
  if (begin) store->endPaint();
  store->flush(asked);
  return true;
}

// Changes reach the display with the next round of Qt events; when the
// program has not let Qt run for a while (a busy loop), at once.
void flushWidget(Wnd* top, const QRegion& r) {
  if (!top->widget || !top->widget->isVisible()) return;
  // Regions asked for with update() since Qt last ran: perhaps not shown yet.
  static QRegion pending;
  static uint64_t pendingRound = 0;
  if (pendingRound != qtEventRounds()) {
    pending = QRegion();
    pendingRound = qtEventRounds();
  }
  if (g_syncFlush && msSinceQtEvents() > 20) {
    top->widget->repaint(pending | r);
    pending = QRegion();
  } else {
    top->widget->update(r);
    if (g_syncFlush) pending += r;
  }
}

void bridgeShow(Wnd* top, bool show) {
  if (!bridgeEnabled()) {
    if (show) composeTop(top, QRect(0, 0, top->width(), top->height()));
    return;
  }
  if (show && !top->widget) {
    auto* tw = new TopWidget(top->hwnd);
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    if (top->owner || (top->style & WS_POPUP)) f = Qt::Dialog | Qt::FramelessWindowHint;
    tw->setWindowFlags(f);
    tw->setWindowTitle(QString::fromLatin1(top->text.c_str()));
    top->widget = tw;
    if (top->owner && top->owner->widget) {
      tw->winId();
      if (tw->windowHandle() && top->owner->widget->windowHandle())
        tw->windowHandle()->setTransientParent(top->owner->widget->windowHandle());
    }
  }
  composeTop(top, QRect(0, 0, top->width(), top->height()));
  if (!top->widget) return;
  if (show && !top->minimized()) {
    top->widget->setGeometry(top->rect.left, top->rect.top, std::max(1, top->width()), std::max(1, top->height()));
    g_ownActivation = true;
    top->widget->show();
    g_ownActivation = false;
  } else if (!show) {
    g_ownActivation = true;
    top->widget->hide();
    g_ownActivation = false;
  }
}

void bridgeGeometry(Wnd* top) {
  composeTop(top, QRect(0, 0, top->width(), top->height()));
  if (top->widget && !top->minimized())
    top->widget->setGeometry(top->rect.left, top->rect.top, std::max(1, top->width()), std::max(1, top->height()));
}

void bridgeDestroy(Wnd* top) {
  if (!top->widget) return;
  QWidget* w = top->widget;
  top->widget = nullptr;
  w->hide();
  w->deleteLater();
}

void bridgeRaise(Wnd* top) {
  if (!top->widget || !top->widget->isVisible()) return;
  if (QGuiApplication::platformName() == "offscreen") return;
  g_ownActivation = true;
  top->widget->raise();
  if (QGuiApplication::platformName() != "offscreen") top->widget->activateWindow();
  g_ownActivation = false;
}

void bridgeMinimize(Wnd* top, bool minimized) {
  if (!top->widget) return;
  g_ownActivation = true;
  if (minimized) top->widget->showMinimized();
  else if (top->visible()) {
    top->widget->showNormal();
    top->widget->setGeometry(top->rect.left, top->rect.top, std::max(1, top->width()), std::max(1, top->height()));
  }
  g_ownActivation = false;
}

void setWidgetTitle(Wnd* w) {
  std::string t = w->text;
  for (auto& c : t) if ((unsigned char)c < 32) c = ' ';
  if (w->widget) w->widget->setWindowTitle(QString::fromLatin1(t.c_str()));
}

// The pointer's shape over the sizing frame and elsewhere.
void bridgeCursor(Wnd* top, int ht) {
  if (!top || !top->widget) return;
  Qt::CursorShape c = Qt::ArrowCursor;
  switch (ht) {
    case HTLEFT: case HTRIGHT: c = Qt::SizeHorCursor; break;
    case HTTOP: case HTBOTTOM: c = Qt::SizeVerCursor; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: c = Qt::SizeFDiagCursor; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: c = Qt::SizeBDiagCursor; break;
    default: break;
  }
  if (top->widget->cursor().shape() != c) top->widget->setCursor(c);
}

QWidget* topWidget(HWND hwnd) {
  Wnd* w = wnd(hwnd);
  return w ? w->widget : nullptr;
}

}  // namespace core
}  // namespace layer
