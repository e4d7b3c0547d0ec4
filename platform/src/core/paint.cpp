// Painting: retained window surfaces, update regions, BeginPaint/EndPaint,
// window DCs, the non-client parts the layer draws itself, and the
// composition of each top-level window's tree: into its Qt backing store on
// a display, into its screen image under the test driver.
#include "core/wnd.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <strings.h>

namespace layer {
namespace core {

std::recursive_mutex& screenLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

namespace {

QColor qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QColor backgroundOf(Wnd* w) {
  HBRUSH b = w->cls ? w->cls->background : nullptr;
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  if (v > 0 && v <= 31) return qc(sysColor(int(v) - 1));
  return Qt::white;
}

// Copies the rectangle `from` of src to dst with its top-left corner at `to`
// (images of the same format), without a painter, so a DC's open painter on
// the destination is not disturbed; with stream, past the caches (into a
// display's backing store, which nothing here reads back).
void copyRect(QImage& dst, QPoint to, const QImage& src, const QRect& from, bool stream = false) {
  QRect c = from & src.rect() & dst.rect().translated(from.topLeft() - to);
  if (c.isEmpty()) return;
  QPoint d = c.topLeft() - from.topLeft() + to;
  uchar* dbits = const_cast<uchar*>(dst.constBits());
  const uchar* sbits = src.constBits();
  qsizetype dbpl = dst.bytesPerLine(), sbpl = src.bytesPerLine();
  uchar* out = dbits + d.y() * dbpl + d.x() * 4;
  const uchar* in = sbits + c.top() * sbpl + c.left() * 4;
  if (stream) streamImageRows(out, dbpl, in, sbpl, c.height(), size_t(c.width()) * 4);
  else copyImageRows(out, dbpl, in, sbpl, c.height(), size_t(c.width()) * 4);
}

void copyPixels(QImage& dst, const QImage& src, const QRect& r) { copyRect(dst, r.topLeft(), src, r); }

// copyRect for the screen image: copies only the pixels that differ and
// returns the bounding box of those (dst coordinates), so the display is
// updated only where something changed.
QRect copyChanged(QImage& dst, QPoint to, const QImage& src, const QRect& from) {
  QRect c = from & src.rect() & dst.rect().translated(from.topLeft() - to);
  if (c.isEmpty()) return QRect();
  QPoint d = c.topLeft() - from.topLeft() + to;
  uchar* dbits = const_cast<uchar*>(dst.constBits());
  const uchar* sbits = src.constBits();
  qsizetype dbpl = dst.bytesPerLine(), sbpl = src.bytesPerLine();
  const int n = c.width();
  constexpr int kBlock = 64;  // pixels compared at a time
  int x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1;
  auto ahead = [&](int y) {
    prefetchRow(sbits + (c.top() + y) * sbpl + c.left() * 4, size_t(n) * 4);
    prefetchRow(dbits + (d.y() + y) * dbpl + d.x() * 4, size_t(n) * 4);
  };
  rowsAhead(c.height(), ahead, [&](int y) {
    auto* dr = reinterpret_cast<uint32_t*>(dbits + (d.y() + y) * dbpl) + d.x();
    auto* sr = reinterpret_cast<const uint32_t*>(sbits + (c.top() + y) * sbpl) + c.left();
    int first = 0;
    while (first < n && std::memcmp(dr + first, sr + first, size_t(std::min(kBlock, n - first)) * 4) == 0)
      first += kBlock;
    if (first >= n) return;
    int last = n;
    while (last - kBlock > first && std::memcmp(dr + last - kBlock, sr + last - kBlock, kBlock * 4) == 0)
      last -= kBlock;
    while (dr[first] == sr[first]) ++first;  // stops: the block holds a difference
    while (dr[last - 1] == sr[last - 1]) --last;
    std::memcpy(dr + first, sr + first, size_t(last - first) * 4);
    x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
  });
  if (x1 < 0) return QRect();
  return QRect(d.x() + x0, d.y() + y0, x1 - x0, y1 - y0);
}

std::string captionText(const std::string& s) {
  std::string t = s;
  for (auto& ch : t) if ((unsigned char)ch < 32) ch = ' ';
  return t;
}

constexpr int kBtnW = 21;
constexpr int kBtnH = metrics::kCaption - 4;

int frameOf(Wnd* w) {
  DWORD s = w->style;
  if (s & WS_THICKFRAME) return metrics::kFrame;
  if ((s & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) return metrics::kDlgFrame;
  if (s & WS_BORDER) return metrics::kBorder;
  return 0;
}

bool hasCaption(Wnd* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

bool closeDisabled(Wnd* w) { return w->cls && (w->cls->style & CS_NOCLOSE); }

void drawGlyph(QPainter& p, const QRect& b, int ht, bool maximized, bool disabled) {
  p.setPen(QPen(disabled ? qc(sysColor(COLOR_GRAYTEXT)) : Qt::black, 1));
  QPoint c = b.center();
  switch (ht) {
    case HTCLOSE:
      p.drawLine(c.x() - 4, c.y() - 4, c.x() + 4, c.y() + 4);
      p.drawLine(c.x() - 4, c.y() + 4, c.x() + 4, c.y() - 4);
      break;
    case HTMAXBUTTON:
      if (maximized) {
        p.drawRect(c.x() - 4, c.y() - 2, 6, 6);
        p.drawLine(c.x() - 2, c.y() - 4, c.x() + 4, c.y() - 4);
        p.drawLine(c.x() + 4, c.y() - 4, c.x() + 4, c.y() + 2);
      } else {
        p.drawRect(c.x() - 4, c.y() - 4, 8, 8);
        p.drawLine(c.x() - 4, c.y() - 3, c.x() + 4, c.y() - 3);
      }
      break;
    case HTMINBUTTON:
      if (maximized) {   // a minimised window's min button restores
        p.drawRect(c.x() - 4, c.y() - 2, 6, 6);
      } else {
        p.drawLine(c.x() - 4, c.y() + 3, c.x() + 4, c.y() + 3);
        p.drawLine(c.x() - 4, c.y() + 4, c.x() + 4, c.y() + 4);
      }
      break;
  }
}

}  // namespace

QRect captionRect(Wnd* w) {
  if (!hasCaption(w)) return QRect();
  int f = frameOf(w);
  if (w->minimized()) return QRect(0, 0, w->width(), w->height());
  return QRect(f, f, w->width() - 2 * f, metrics::kCaption);
}

QRect captionButton(Wnd* w, int ht) {
  QRect cap = captionRect(w);
  if (cap.isEmpty() || !(w->style & WS_SYSMENU)) return QRect();
  int y = cap.top() + (cap.height() - kBtnH) / 2;
  QRect close(cap.right() - 1 - kBtnW, y, kBtnW, kBtnH);
  if (ht == HTCLOSE) return close;
  if (!(w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) return QRect();
  QRect max = close.translated(-kBtnW - 2, 0);
  if (ht == HTMAXBUTTON) return max;
  if (ht == HTMINBUTTON) return max.translated(-kBtnW, 0);
  if (ht == HTSYSMENU) return QRect(cap.left() + 2, cap.top() + (cap.height() - 16) / 2, 18, 16);
  return QRect();
}

// The surface rectangle a window copy lent its pixels to, and where they are
// in the lent image; false when nothing is lent.
static bool lentPart(const Wnd* w, QRect* to, QPoint* from) {
  const WindowCopy& c = w->surfaceCopy;
  if (!c.lent) return false;
  *to = QRect(QPoint(c.to.left, c.to.top), QPoint(c.to.right - 1, c.to.bottom - 1));
  *from = QPoint(c.from.left, c.from.top);
  return true;
}

void takeBackLent(Wnd* w) {
  std::lock_guard<std::recursive_mutex> g(screenLock());
  QRect to;
  QPoint from;
  if (!lentPart(w, &to, &from)) return;
  copyRect(w->surface, to.topLeft(), *w->surfaceCopy.lent, QRect(from, to.size()));
  w->surfaceCopy.lent.reset();
}

void resizeSurface(Wnd* w) {
  std::lock_guard<std::recursive_mutex> g(screenLock());
  takeBackLent(w);
  // Surfaces are bounded: a window larger than any screen keeps pixels for
  // the part a screen could show.
  QSize want(std::clamp(w->width(), 0, 8192), std::clamp(w->height(), 0, 8192));
  if (w->surface.size() == want) return;
  ++w->surfaceWrites;
  QImage n = newSurfaceImage(want.width(), want.height());
  n.fill(backgroundOf(w));
  if (!w->surface.isNull()) copyPixels(n, w->surface, w->surface.rect() & n.rect());
  w->surface = std::move(n);
}

void paintNonClient(Wnd* w) {
  if (!alive(w) || w->surface.isNull()) return;
  QRect all = w->surface.rect();
  QRect cl(w->client.left, w->client.top, w->clientW(), w->clientH());
  if (cl == all) return;
  QImage nc(all.size(), QImage::Format_RGB32);
  nc.fill(qc(sysColor(COLOR_BTNFACE)));
  {
    QPainter p(&nc);
    int f = frameOf(w);
    int W = all.width(), H = all.height();
    DWORD s = w->style;
    if (w->minimized() && hasCaption(w)) f = 0;
    // Frames and borders.
    if (s & WS_THICKFRAME && !w->minimized()) {
      p.setPen(qc(sysColor(COLOR_BTNSHADOW)));
      p.drawRect(0, 0, W - 1, H - 1);
      p.setPen(qc(sysColor(COLOR_BTNHIGHLIGHT)));
      p.drawRect(1, 1, W - 3, H - 3);
    } else if (f == metrics::kDlgFrame) {
      p.setPen(qc(sysColor(COLOR_3DDKSHADOW)));
      p.drawRect(0, 0, W - 1, H - 1);
    } else if (f == metrics::kBorder) {
      p.setPen(Qt::black);
      p.drawRect(0, 0, W - 1, H - 1);
    }
    // Caption.
    QRect cap = captionRect(w);
    if (!cap.isEmpty()) {
      bool active = w->active;
      p.fillRect(cap, qc(sysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
      int x = cap.left() + 4;
      if (s & WS_SYSMENU) {
        HICON icon = w->iconSmall ? w->iconSmall : w->iconBig;
        if (!icon && w->cls) icon = w->cls->iconSm ? w->cls->iconSm : w->cls->icon;
        if (!icon && w->isChild()) icon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
        QImage img;
        if (icon && iconImage(icon, 16, &img)) {
          p.drawImage(QRect(x, cap.top() + (cap.height() - 16) / 2, 16, 16), img);
          x += 20;
        }
      }
      QFont font;
      TEXTMETRICA tm{};
      fontInfo(nullptr, &font, &tm);
      p.setFont(font);
      p.setPen(qc(sysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
      int right = cap.right() - 4;
      for (int ht : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE}) {
        QRect b = captionButton(w, ht);
        if (b.isEmpty()) continue;
        right = std::min(right, b.left() - 4);
        bool pressed = w->ncPressed == ht;
        p.fillRect(b, qc(sysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE)));
        p.setPen(qc(sysColor(COLOR_BTNSHADOW)));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        bool disabled = ht == HTCLOSE ? closeDisabled(w)
                      : ht == HTMAXBUTTON ? !(s & WS_MAXIMIZEBOX) : !(s & WS_MINIMIZEBOX);
        drawGlyph(p, b, ht, ht == HTMAXBUTTON ? w->maximized() : w->minimized(), disabled);
      }
      p.setPen(qc(sysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
      QRect tr(x, cap.top(), std::max(0, right - x), cap.height());
      QString t = QString::fromLatin1(captionText(w->text).c_str());
      p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                 QFontMetrics(font).elidedText(t, Qt::ElideRight, tr.width()));
    }
    // Menu bar.
    if (!w->isChild() && !w->minimized()) {
      int mh = menuBarHeight(w->hwnd);
      if (mh > 0) {
        QRect bar(f, f + (cap.isEmpty() ? 0 : cap.height()), W - 2 * f, mh);
        p.fillRect(bar, qc(sysColor(COLOR_MENU)));
        paintMenuBar(w->hwnd, p, bar);
      }
    }
    // Client edge.
    if (w->exStyle & WS_EX_CLIENTEDGE) {
      QRect e = cl.adjusted(-metrics::kEdge, -metrics::kEdge, metrics::kEdge - 1, metrics::kEdge - 1);
      p.setPen(qc(sysColor(COLOR_BTNSHADOW)));
      p.drawLine(e.topLeft(), e.topRight());
      p.drawLine(e.topLeft(), e.bottomLeft());
      p.setPen(qc(sysColor(COLOR_BTNHIGHLIGHT)));
      p.drawLine(e.bottomLeft(), e.bottomRight());
      p.drawLine(e.topRight(), e.bottomRight());
    } else if (w->exStyle & WS_EX_STATICEDGE) {
      QRect e = cl.adjusted(-1, -1, 0, 0);
      p.setPen(qc(sysColor(COLOR_BTNSHADOW)));
      p.drawRect(e);
    }
    // Window scroll bars.
    if ((s & (WS_HSCROLL | WS_VSCROLL)) && !w->minimized() &&
        !(w->cls && !strcasecmp(w->cls->name.c_str(), "COMBOBOX")))
      paintWindowScrollBars(w->hwnd, p, QRect(0, 0, W, H));
  }
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    QRegion ncRegion = QRegion(all) - QRegion(cl);
    ++w->surfaceWrites;
    for (const QRect& r : ncRegion) copyPixels(w->surface, nc, r);
  }
  if (!w->creating || w->visible()) composeWindowArea(w);
}

// ---------------------------------------------------------------- composition
namespace {

// Draws w's tree (its top-left corner at origin) where it shows inside area,
// top-level coordinates. Children are drawn first, topmost first, and each
// window only where nothing above it covers it, so every pixel is copied once;
// the rectangles that changed on the screen (apart from each other) are added
// to *changed.
void drawTree(QImage& screen, Wnd* w, QPoint origin, const QRegion& area, std::vector<QRect>* changed,
              bool stream = false) {
  QRegion own = area & QRect(origin, w->surface.size());
  if (own.isEmpty()) return;
  if (!w->minimized()) {
    QRect client(origin + QPoint(w->client.left, w->client.top), QSize(w->clientW(), w->clientH()));
    QRegion open = own & client;
    std::vector<Wnd*> kids = paintOrder(w);
    for (auto it = kids.rbegin(); it != kids.rend() && !open.isEmpty(); ++it) {
      Wnd* c = *it;
      if (!c->visible() || c->destroyed || c->surface.isNull()) continue;
      QRect cr(client.topLeft() + QPoint(c->rect.left, c->rect.top), c->surface.size());
      QRegion part = open & cr;
      if (part.isEmpty()) continue;
      drawTree(screen, c, cr.topLeft(), part, changed, stream);
      open -= cr;
      own -= part;
    }
  }
  // A piece of the surface, or of what a copy lent it, at `at` on the screen.
  auto piece = [&](QPoint at, const QImage& src, const QRect& from) {
    if (!changed) copyRect(screen, at, src, from, stream);
    else if (QRect c = copyChanged(screen, at, src, from); !c.isEmpty()) changed->push_back(c);
  };
  QRect lentTo;
  QPoint lentFrom;
  const bool lent = lentPart(w, &lentTo, &lentFrom);
  for (const QRect& r : own) {
    const QRect s = r.translated(-origin);
    const QRect l = lent ? s & lentTo : QRect();
    if (l.isEmpty()) {
      piece(r.topLeft(), w->surface, s);
      continue;
    }
    piece(l.topLeft() + origin, *w->surfaceCopy.lent, l.translated(lentFrom - lentTo.topLeft()));
    if (l != s)
      for (const QRect& rest : QRegion(s).subtracted(QRegion(l))) piece(rest.topLeft() + origin, w->surface, rest);
  }
}

}  // namespace

namespace {

// The screen image sized for the top-level window (white and wholly to be
// composed, *fresh, when it was not); false when it has no pixels.
bool sizeScreen(Wnd* top, QRegion* r, bool* fresh = nullptr) {
  QSize sz(std::clamp(top->width(), 0, 8192), std::clamp(top->height(), 0, 8192));
  const bool renew = top->screen.size() != sz;
  if (renew) {
    top->screen = newSurfaceImage(sz.width(), sz.height());
    top->screen.fill(Qt::white);
    *r = QRegion(QRect(QPoint(0, 0), sz));
  }
  if (fresh) *fresh = renew;
  *r &= top->screen.rect();
  top->screen.detach();
  return !top->screen.isNull();
}

// Shows part of a top-level window now. On a display under the real clock
// what changed is composed straight into the window's backing store, which
// is flushed in a few pieces that take it in (flushDirect); where that cannot
// be done, Qt is asked to repaint those pieces, and the repaint composes what
// changed (TopWidget::paintEvent). A window not shown has nothing to show,
// and a capture composes what it reads. Under the test driver's virtual
// clock the tree is composed into the screen image, which the driver's
// captures read, and only what changed there is shown.
void composeNow(Wnd* top, const QRegion& r0) {
  if (!alive(top) || top->parent) return;
  if (!virtualClock()) {
    if (!top->widget || !top->widget->isVisible()) return;
    const QRegion r = r0 & QRect(0, 0, top->width(), top->height());
    const QRegion asked = coarseUnionOf(std::vector<QRect>(r.begin(), r.end()));
    if (flushDirect(top, r, asked)) return;
    {
      std::lock_guard<std::recursive_mutex> g(screenLock());
      top->composeDue += r;
      top->composeAsked += asked;
    }
    flushWidget(top, asked);
    return;
  }
  std::vector<QRect> changed;
  {
    std::lock_guard<std::recursive_mutex> g(screenLock());
    QRegion r = r0;
    bool fresh = false;
    if (!sizeScreen(top, &r, &fresh)) return;
    if (fresh) changed.push_back(top->screen.rect());
    if (r.isEmpty() || top->surface.isNull()) return;
    drawTree(top->screen, top, QPoint(0, 0), r, &changed);
  }
  if (!changed.empty()) flushWidget(top, unionOf(changed));
}

// Under the real clock a top-level window is shown at most once per display
// frame: a change only notes its rectangle, and one flush a frame shows
// everything noted since the last one. (Under the test driver's virtual
// clock every change is composed at once.)
constexpr int64_t kFrameMs = 16;

struct Deferred {
  std::vector<std::pair<HWND, QRegion>> pending;  // top-level window, region in it
  std::chrono::steady_clock::time_point lastFlush{};
  QTimer* timer = nullptr;
};

Deferred& deferred() {
  static auto* d = new Deferred;
  return *d;
}

int64_t msSinceFlush() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               deferred().lastFlush).count();
}

void flushAll() {
  Deferred& d = deferred();
  d.lastFlush = std::chrono::steady_clock::now();
  auto pending = std::move(d.pending);
  d.pending.clear();
  for (auto& [hwnd, region] : pending)
    if (Wnd* top = wnd(hwnd)) composeNow(top, region);
}

void scheduleFlush() {
  Deferred& d = deferred();
  if (!d.timer) {
    d.timer = new QTimer;
    d.timer->setSingleShot(true);
    d.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(d.timer, &QTimer::timeout, [] { flushAll(); });
  }
  if (!d.timer->isActive()) d.timer->start(int(std::clamp<int64_t>(kFrameMs - msSinceFlush(), 0, kFrameMs)));
}

}  // namespace

int64_t msSinceQtEvents();

}  // namespace core

// Swept band by band: between two consecutive top or bottom edges the
// rectangles crossing the band give its spans, merged where they overlap or
// touch, and a band with the spans of the one above continues it. The
// result is already in the banded form a region keeps.
QRegion unionOf(const std::vector<QRect>& rects) {
  std::vector<QRect> in;
  in.reserve(rects.size());
  for (const QRect& r : rects)
    if (!r.isEmpty()) in.push_back(r.normalized());
  if (in.size() <= 1) return in.empty() ? QRegion() : QRegion(in[0]);
  std::sort(in.begin(), in.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  std::vector<int> edges;
  edges.reserve(2 * in.size());
  for (const QRect& r : in) edges.push_back(r.top()), edges.push_back(r.bottom() + 1);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<size_t> active;
  std::vector<std::pair<int, int>> spans, above;  // [left, right) of the band, and of the band above
  std::vector<QRect> out;
  size_t next = 0, aboveFirst = 0;
  int aboveEnd = INT_MIN;  // the row after the band above
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int y0 = edges[i], y1 = edges[i + 1];
    while (next < in.size() && in[next].top() <= y0) active.push_back(next++);
    active.erase(std::remove_if(active.begin(), active.end(), [&](size_t k) { return in[k].bottom() < y0; }),
                 active.end());
    if (active.empty()) continue;
    spans.clear();
    for (size_t k : active) spans.emplace_back(in[k].left(), in[k].right() + 1);
    std::sort(spans.begin(), spans.end());
    size_t n = 0;
    for (const auto& s : spans) {
      if (n > 0 && s.first <= spans[n - 1].second) spans[n - 1].second = std::max(spans[n - 1].second, s.second);
      else spans[n++] = s;
    }
    spans.resize(n);
    if (aboveEnd == y0 && spans == above) {
      for (size_t k = aboveFirst; k < out.size(); ++k) out[k].setBottom(y1 - 1);
    } else {
      aboveFirst = out.size();
      for (const auto& s : spans) out.emplace_back(s.first, y0, s.second - s.first, y1 - y0);
      above.swap(spans);
    }
    aboveEnd = y1;
  }
  QRegion r;
  r.setRects(out.data(), int(out.size()));
  return r;
}

// Rectangles whose tops lie in one strip of kStrip rows and that come
// within kGap columns of each other go as their bounding box. On a display
// every piece costs a request of its own, so the hundreds of small pieces a
// thin ring or a grid leaves cost more than the few unchanged pixels between
// them.
QRegion coarseUnionOf(std::vector<QRect> rects) {
  constexpr int kStrip = 32, kGap = 64;
  if (rects.size() <= 8) return unionOf(rects);
  // In strip order (the strips counted out, as there are few), each strip's
  // rectangles from the left.
  auto strip = [](const QRect& q) { return q.top() >= 0 ? q.top() / kStrip : -1 - (-1 - q.top()) / kStrip; };
  int s0 = INT_MAX, s1 = INT_MIN;
  for (const QRect& q : rects) s0 = std::min(s0, strip(q)), s1 = std::max(s1, strip(q));
  if (int64_t(s1) - s0 < int64_t(4) * int64_t(rects.size()) + 64) {
    std::vector<size_t> start(size_t(int64_t(s1) - s0) + 2, 0);
    for (const QRect& q : rects) ++start[size_t(strip(q) - s0) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<QRect> sorted(rects.size());
    std::vector<size_t> at(start.begin(), start.end() - 1);
    for (const QRect& q : rects) sorted[at[size_t(strip(q) - s0)]++] = q;
    for (size_t i = 0; i + 1 < start.size(); ++i)
      std::sort(sorted.begin() + ptrdiff_t(start[i]), sorted.begin() + ptrdiff_t(start[i + 1]),
                [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    rects.swap(sorted);
  } else {
    std::sort(rects.begin(), rects.end(), [&](const QRect& a, const QRect& b) {
      const int sa = strip(a), sb = strip(b);
      return sa != sb ? sa < sb : a.left() < b.left();
    });
  }
  std::vector<QRect> out;
  for (const QRect& q : rects) {
    if (q.isEmpty()) continue;
    if (!out.empty() && strip(out.back()) == strip(q) && q.left() <= out.back().right() + kGap)
      out.back() |= q;
    else
      out.push_back(q);
  }
  return unionOf(out);
}

namespace core {

void composeInto(QImage& img, Wnd* top, const QRegion& r, bool display) {
  std::lock_guard<std::recursive_mutex> g(screenLock());
  if (!alive(top) || top->surface.isNull()) return;
  drawTree(img, top, QPoint(0, 0), r & img.rect(), nullptr, display);
  if (display) streamFence();
}

const QImage& composedScreen(Wnd* top, const QRegion& r0) {
  std::lock_guard<std::recursive_mutex> g(screenLock());
  QRegion r = r0;
  if (sizeScreen(top, &r)) composeInto(top->screen, top, r);
  return top->screen;
}

void composeTop(Wnd* top, const QRegion& r) {
  if (!alive(top) || top->parent) return;
  if (virtualClock() || !QCoreApplication::instance()) {
    composeNow(top, r);
    return;
  }
  Deferred& d = deferred();
  auto it = std::find_if(d.pending.begin(), d.pending.end(), [&](const auto& e) { return e.first == top->hwnd; });
  if (it == d.pending.end()) d.pending.emplace_back(top->hwnd, QRegion(r));
  else it->second += r;
  // A program that keeps Qt from running (a busy loop) still gets a frame
  // now and then; otherwise the next frame's timer shows the change.
  if (msSinceQtEvents() > kFrameMs && msSinceFlush() >= kFrameMs) flushAll();
  else scheduleFlush();
}

void flushBeforeWait(int64_t msUntilWake) {
  Deferred& d = deferred();
  if (d.pending.empty()) return;
  const int64_t since = msSinceFlush();
  if (since >= kFrameMs) {
    if (d.timer) d.timer->stop();
    flushAll();
    return;
  }
  // The queue wakes for a timer soon after the frame is due: the flush
  // waits for that wake-up rather than waking the process once more.
  if (d.timer && msUntilWake >= 0 && since + msUntilWake <= kFrameMs + kFrameMs / 2) d.timer->stop();
}

void composePending(Wnd* top) {
  Deferred& d = deferred();
  auto it = std::find_if(d.pending.begin(), d.pending.end(), [&](const auto& e) { return e.first == top->hwnd; });
  if (it == d.pending.end()) return;
  QRegion r = std::move(it->second);
  d.pending.erase(it);
  composeNow(top, r);
}

void composeWindowArea(Wnd* w) {
  if (!alive(w)) return;
  Wnd* top = topOf(w);
  composeTop(top, QRegion(rectInTop(w)));
}

// ---------------------------------------------------------------- update regions
// The part of w's client that MDI siblings above w (or above one of its
// ancestors) cover, in w's client coordinates: what is covered is not
// painted, as on Windows; it is repainted when uncovered.
QRegion coveredBySiblings(Wnd* w) {
  QRegion cov;
  POINT o = clientOriginScreen(w);
  for (Wnd* x = w; x && x->parent; x = x->parent) {
    Wnd* p = x->parent;
    if (!p->cls || strcasecmp(p->cls->name.c_str(), "MDICLIENT")) continue;
    for (Wnd* s : p->children) {
      if (s == x || !s->visible() || s->stackSeq <= x->stackSeq) continue;
      RECT r = screenRect(s);
      cov += QRect(r.left - o.x, r.top - o.y, r.right - r.left, r.bottom - r.top);
    }
  }
  return cov;
}

void invalidateClient(Wnd* w, const QRegion& r, bool erase) {
  if (!alive(w)) return;
  QRegion add = r & QRect(0, 0, w->clientW(), w->clientH());
  if (add.isEmpty()) return;
  if (w->parent) add -= coveredBySiblings(w);
  if (add.isEmpty()) return;
  w->update += add;
  if (erase) w->erasePending = true;
  wakeQueue();
}

bool needsPaint(Wnd* w) {
  if (w->update.isEmpty() || w->minimized() || w->clientW() <= 0 || w->clientH() <= 0) return false;
  for (Wnd* x = w; x; x = x->parent) {
    if (!x->visible() || x->destroyed) return false;
    if (x != w && x->minimized()) return false;
  }
  return true;
}

Wnd* findPaintIn(Wnd* w) {
  if (!w->visible() || w->destroyed) return nullptr;
  if (needsPaint(w)) return w;
  if (w->minimized()) return nullptr;
  for (Wnd* c : w->children)
    if (Wnd* f = findPaintIn(c)) return f;
  return nullptr;
}

Wnd* findPaintWindow() {
  for (Wnd* t : topLevels())
    if (Wnd* f = findPaintIn(t)) return f;
  return nullptr;
}

}  // namespace core

// ---------------------------------------------------------------- layer interface
bool windowSurface(HWND hwnd, Surface* out, bool keepLent) {
  Wnd* w = wnd(hwnd);
  if (!w || !out || w->surface.isNull()) return false;
  if (!keepLent) core::takeBackLent(w);
  out->image = &w->surface;
  out->clientX = w->client.left;
  out->clientY = w->client.top;
  out->clientW = w->clientW();
  out->clientH = w->clientH();
  out->writes = &w->surfaceWrites;
  out->copy = &w->surfaceCopy;
  return true;
}

void lendPixels(HWND hwnd, const QImage& image) {
  std::lock_guard<std::recursive_mutex> g(core::screenLock());
  if (Wnd* w = wnd(hwnd)) w->surfaceCopy.lent = std::make_shared<const QImage>(image);
}

void takeBackLent(HWND hwnd) {
  if (Wnd* w = wnd(hwnd)) core::takeBackLent(w);
}

void surfaceChanged(HWND hwnd, const QRegion& rgn) {
  Wnd* w = wnd(hwnd);
  if (!w) return;
  QRect in = core::rectInTop(w);
  core::composeTop(core::topOf(w), rgn.translated(in.left() + w->client.left, in.top() + w->client.top) & in);
}

void redrawNonClient(HWND hwnd) {
  if (Wnd* w = wnd(hwnd)) core::paintNonClient(w);
}

QImage captureWindow(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(core::screenLock());
  Wnd* w = wnd(hwnd);
  if (!w) return QImage();
  Wnd* top = core::topOf(w);
  // (Under the real clock the screen image is not kept up to date.)
  if (!virtualClock()) return core::composedScreen(top, core::rectInTop(w)).copy(core::rectInTop(w));
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    core::composePending(top);
  if (top->screen.isNull()) return QImage();
  return top->screen.copy(core::rectInTop(w));
}

}  // namespace layer

using namespace layer;
using namespace layer::core;

// ---------------------------------------------------------------- the API
BOOL WINAPI InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
  if (!h) {
    // Every window of the process.
    std::vector<HWND> all;
    for (Wnd* t : topLevels()) {
      all.push_back(t->hwnd);
      EnumChildWindows(t->hwnd, [](HWND c, LPARAM lp) { reinterpret_cast<std::vector<HWND>*>(lp)->push_back(c); return TRUE; },
                       LPARAM(&all));
    }
    for (HWND x : all) InvalidateRect(x, rc, erase);
    return TRUE;
  }
  Wnd* w = wnd(h);
  if (!w) return FALSE;
  QRect r = rc ? QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top)
               : QRect(0, 0, w->clientW(), w->clientH());
  invalidateClient(w, QRegion(r), erase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND h, const RECT* rc) {
  Wnd* w = wnd(h);
  if (!w) return FALSE;
  if (!rc) {
    w->update = QRegion();
    w->erasePending = false;
  } else {
    w->update -= QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
    if (w->update.isEmpty()) w->erasePending = false;
  }
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND h, HRGN, BOOL erase) { return InvalidateRect(h, nullptr, erase); }
BOOL WINAPI ValidateRgn(HWND h, HRGN) { return ValidateRect(h, nullptr); }

BOOL WINAPI GetUpdateRect(HWND h, LPRECT rc, BOOL erase) {
  Wnd* w = wnd(h);
  if (!w) return FALSE;
  QRect b = w->update.boundingRect();
  if (rc) *rc = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  if (erase && w->erasePending && !b.isEmpty()) {
    HDC dc = createWindowDC(h, &w->update);
    w->erasePending = false;
    if (dc) {
      SendMessageA(h, WM_ERASEBKGND, WPARAM(dc), 0);
      releaseWindowDC(dc);
    }
  }
  return !b.isEmpty();
}

HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  Wnd* w = wnd(h);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  QRegion rgn = w->update & QRect(0, 0, w->clientW(), w->clientH());
  bool erase = w->erasePending;
  w->update = QRegion();
  w->erasePending = false;
  if (w->style & WS_CLIPCHILDREN)
    for (Wnd* c : w->children)
      if (c->visible()) rgn -= QRect(c->rect.left, c->rect.top, c->width(), c->height());
  HDC dc = createWindowDC(h, &rgn);
  ps->hdc = dc;
  QRect b = rgn.boundingRect();
  ps->rcPaint = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  ps->fErase = FALSE;
  if (erase && dc) {
    LRESULT done = SendMessageA(h, WM_ERASEBKGND, WPARAM(dc), 0);
    ps->fErase = done ? FALSE : TRUE;
  }
  return dc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) releaseWindowDC(ps->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND h) {
  Wnd* w = h ? wnd(h) : desktop();
  if (!w) return nullptr;
  if (w == desktop()) {
    // A screen DC: nothing is shown through it, but metrics work and the
    // bitmaps made compatible with it are colour.
    return createScreenDC();
  }
  return createWindowDC(h, nullptr);
}

HDC WINAPI GetWindowDC(HWND h) { return GetDC(h); }

int WINAPI ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  if (GetObjectType(dc) == OBJ_MEMDC) { DeleteDC(dc); return 1; }
  releaseWindowDC(dc);
  return 1;
}

HWND WINAPI WindowFromDC(HDC) { return nullptr; }

BOOL WINAPI UpdateWindow(HWND h) {
  Wnd* w = wnd(h);
  if (!w) return FALSE;
  if (needsPaint(w)) SendMessageA(h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND h, const RECT* rc, HRGN, UINT flags) {
  Wnd* w = h ? wnd(h) : nullptr;
  if (h && !w) return FALSE;
  if (!w) return InvalidateRect(nullptr, rc, (flags & RDW_ERASE) != 0);
  if (flags & RDW_INVALIDATE) InvalidateRect(h, rc, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(h, rc);
  if (flags & RDW_ALLCHILDREN) {
    for (Wnd* c : w->children) RedrawWindow(c->hwnd, nullptr, nullptr, flags & ~UINT(RDW_UPDATENOW));
  }
  if (flags & RDW_FRAME) paintNonClient(w);
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(h);
    if (flags & RDW_ALLCHILDREN) {
      std::vector<HWND> kids;
      EnumChildWindows(h, [](HWND c, LPARAM lp) { reinterpret_cast<std::vector<HWND>*>(lp)->push_back(c); return TRUE; },
                       LPARAM(&kids));
      for (HWND k : kids) UpdateWindow(k);
    }
  }
  return TRUE;
}
