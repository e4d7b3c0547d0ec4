// Lines and filled shapes with the platform's pixel rules: no antialiasing,
// cosmetic lines without their last pixel, boxes without their right and
// bottom edges. Cosmetic lines, boxes and ellipses are rasterised here;
// wide pens and polygon interiors go through QPainter with antialiasing off.
#include "gdi/gdi_internal.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace gdi {

uint32_t devColor(DC* dc, COLORREF c) {
  uint32_t rgb = toRgb(c);
  if (dc->mono) return isLight(rgb) ? 0xFFFFFFFFu : 0xFF000000u;
  return rgb;
}

uint32_t rop2Apply(int rop2, uint32_t p, uint32_t d) {
  // The code minus one is a truth table over (pen, destination) bit pairs.
  unsigned t = unsigned(rop2 - 1) & 15u;
  uint32_t r = 0;
  if (t & 8) r |= p & d;
  if (t & 4) r |= p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 1) r |= ~p & ~d;
  return 0xFF000000u | (r & 0xFFFFFFu);
}

void setupPainter(DC* dc, QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.resetTransform();
  if (dc->clip.size() == 1 && dc->clip[0] == dc->target->rect()) {
    p.setClipping(false);
  } else {
    QRegion r;
    for (const QRect& c : dc->clip) r += c;
    p.setClipRegion(r);
  }
  p.translate(dc->origin);
}

PaintScope::PaintScope(DC* dc) : dc_(dc) {
  if (dc->painter && dc->painter->isActive()) {
    p_ = dc->painter.get();
    p_->save();
  } else {
    own_.begin(dc->target);
    p_ = &own_;
  }
  setupPainter(dc, *p_);
  p_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

PaintScope::~PaintScope() {
  if (p_ == &own_) own_.end();
  else p_->restore();
}

namespace {

struct Clip {
  QRect box;  // bounding box of the clip rectangles (image coordinates)
  const std::vector<QRect>* rects;
  bool single;
  explicit Clip(DC* dc) : rects(&dc->clip) {
    for (const QRect& r : dc->clip) box |= r;
    single = dc->clip.size() == 1;
  }
  bool inside(int x, int y) const {
    if (!box.contains(x, y)) return false;
    if (single) return true;
    for (const QRect& r : *rects)
      if (r.contains(x, y)) return true;
    return false;
  }
};

struct Ink {
  uint32_t color = 0, gap = 0;
  bool opaqueGaps = false;
  const int* pattern = nullptr;  // on/off run lengths, nullptr = solid
  int patternLen = 0, patternTotal = 0;
  int rop2 = R2_COPYPEN;
};

const int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};

Ink inkFor(DC* dc, const Pen* pen) {
  Ink ink;
  ink.color = devColor(dc, pen->color);
  ink.gap = devColor(dc, dc->st.bk);
  ink.opaqueGaps = dc->st.bkMode == OPAQUE;
  ink.rop2 = dc->st.rop2;
  auto set = [&](const int* p, int n) {
    ink.pattern = p;
    ink.patternLen = n;
    ink.patternTotal = 0;
    for (int i = 0; i < n; ++i) ink.patternTotal += p[i];
  };
  switch (pen->style) {
    case PS_DASH: set(kDash, 2); break;
    case PS_DOT: set(kDot, 2); break;
    case PS_DASHDOT: set(kDashDot, 4); break;
    case PS_DASHDOTDOT: set(kDashDotDot, 6); break;
    default: break;
  }
  return ink;
}

inline void put(DC* dc, int x, int y, uint32_t c, int rop2) {
  auto* px = reinterpret_cast<uint32_t*>(dc->target->scanLine(y)) + x;
  *px = rop2 == R2_COPYPEN ? c : rop2Apply(rop2, c, *px);
}

bool patternOn(const Ink& ink, int64_t step) {
  int pos = int(step % ink.patternTotal);
  for (int i = 0; i < ink.patternLen; ++i) {
    if (pos < ink.pattern[i]) return (i & 1) == 0;
    pos -= ink.pattern[i];
  }
  return true;
}

// floor(a / b) and ceil(a / b) for b > 0, kept inside the int64 range.
// (Nearly always a fits in 64 bits, where the division is a single
// instruction rather than a call.)
int64_t floorDiv(__int128 a, int64_t b) {
  constexpr int64_t kHalf = int64_t(1) << 62;
  if (a > -kHalf && a < kHalf) {
    const int64_t x = int64_t(a);
    int64_t q = x / b;
    if (x % b != 0 && x < 0) --q;
    return q;  // |q| <= |x| < 2^62
  }
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  const __int128 lim = __int128(1) << 62;
  return int64_t(std::clamp(q, -lim, lim));
}
int64_t ceilDiv(__int128 a, int64_t b) { return -floorDiv(-a, b); }

// One cosmetic segment in image coordinates, the last pixel left out.
// Step i of n along the major axis has the minor offset
// r(i) = floor((2·i·m + n) / 2n), i.e. i·m/n rounded half up; each clip
// rectangle cuts the steps to one range, found in closed form, so the pixel
// loop itself tests nothing.
void segment(DC* dc, uint32_t* bits, ptrdiff_t stride, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
             const Ink& ink) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  bool xmajor = adx >= ady;
  int64_t n = xmajor ? adx : ady, m = xmajor ? ady : adx;
  if (n == 0) return;
  int sa = (xmajor ? dx : dy) < 0 ? -1 : 1;
  int sb = (xmajor ? dy : dx) < 0 ? -1 : 1;
  int64_t a0 = xmajor ? x0 : y0, b0 = xmajor ? y0 : x0;
  const ptrdiff_t majorStep = xmajor ? sa : sa * stride, minorStep = xmajor ? sb * stride : sb;
  if (m == 0) {
    // An axis-parallel line beside the whole clip leaves the pen's pattern
    // where it was.
    QRect box;
    for (const QRect& c : dc->clip) box |= c;
    int64_t lo = xmajor ? box.top() : box.left(), hi = xmajor ? box.bottom() : box.right();
    if (b0 < lo || b0 > hi) return;
  }
  for (const QRect& c : dc->clip) {
    int64_t alo = xmajor ? c.left() : c.top(), ahi = xmajor ? c.right() : c.bottom();
    int64_t blo = xmajor ? c.top() : c.left(), bhi = xmajor ? c.bottom() : c.right();
    int64_t first = 0, last = n - 1;
    if (sa > 0) {
      first = std::max(first, alo - a0);
      last = std::min(last, ahi - a0);
    } else {
      first = std::max(first, a0 - ahi);
      last = std::min(last, a0 - alo);
    }
    // r(i) must fall in [rlo, rhi]: r(i) >= rlo from i >= n(2·rlo − 1)/2m on,
    // r(i) <= rhi while i < n(2·rhi + 1)/2m.
    int64_t rlo = sb > 0 ? blo - b0 : b0 - bhi, rhi = sb > 0 ? bhi - b0 : b0 - blo;
    if (m == 0) {
      if (rlo > 0 || rhi < 0) continue;
    } else {
      first = std::max(first, ceilDiv(__int128(n) * (2 * rlo - 1), 2 * m));
      last = std::min(last, ceilDiv(__int128(n) * (2 * rhi + 1), 2 * m) - 1);
    }
    if (first > last) continue;
    // Incremental from the first visible step.
    __int128 num0 = __int128(2) * first * m + n;
    int64_t r, num;
    if (num0 < (__int128(1) << 62)) {  // num0 >= n > 0
      r = int64_t(num0) / (2 * n);
      num = int64_t(num0) % (2 * n);
    } else {
      r = int64_t(num0 / (2 * n));
      num = int64_t(num0 % (2 * n));
    }
    int64_t a = a0 + sa * first, b = b0 + sb * r;
    int64_t x = xmajor ? a : b, y = xmajor ? b : a;
    uint32_t* p = bits + y * stride + x;
    const int64_t count = last - first + 1, m2 = 2 * m, n2 = 2 * n;
    auto walk = [&](auto plot) {
      ptrdiff_t off = 0;
      for (int64_t i = 0; i < count; ++i) {
        plot(p[off], first + i);
        off += majorStep;
        num += m2;
        if (num >= n2) {
          num -= n2;
          off += minorStep;
        }
      }
    };
    const uint32_t color = ink.color;
    const int rop2 = ink.rop2;
    if (!ink.pattern && rop2 == R2_COPYPEN) {
      walk([color](uint32_t& px, int64_t) { px = color; });
    } else if (!ink.pattern) {
      walk([color, rop2](uint32_t& px, int64_t) { px = rop2Apply(rop2, color, px); });
    } else {
      const int64_t step0 = dc->styleStep;
      walk([&](uint32_t& px, int64_t i) {
        uint32_t c2;
        if (patternOn(ink, step0 + i)) c2 = color;
        else if (ink.opaqueGaps) c2 = ink.gap;
        else return;
        px = rop2 == R2_COPYPEN ? c2 : rop2Apply(rop2, c2, px);
      });
    }
  }
  dc->styleStep = int((dc->styleStep + n) % 1080);  // 1080: a multiple of every pattern's length
}

QPen widePen(DC* dc, const Pen* pen) {
  QPen qp(QColor::fromRgb(devColor(dc, pen->color)));
  qp.setWidth(pen->width);
  qp.setCapStyle(Qt::RoundCap);
  qp.setJoinStyle(Qt::RoundJoin);
  return qp;
}

// QPainter's raster operations for the few ROP2 codes that have one; false
// for R2_NOP (nothing to draw).
bool applyRop2(QPainter& p, int rop2, QPen* pen, QBrush* brush) {
  auto recolor = [&](QColor c) {
    if (pen) pen->setColor(c);
    if (brush) brush->setColor(c);
  };
  switch (rop2) {
    case R2_NOP: return false;
    case R2_BLACK: recolor(Qt::black); break;
    case R2_WHITE: recolor(Qt::white); break;
    case R2_XORPEN: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_MASKPEN: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case R2_MERGEPEN: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case R2_NOTCOPYPEN: p.setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: break;
  }
  return true;
}

bool isWide(const Pen* pen) { return pen->style != PS_NULL && pen->width > 1; }

// A cosmetic open path through pts (DC coordinates), each segment without
// its last pixel.
void cosmeticPath(DC* dc, const POINT* pts, size_t n, bool closed, const Pen* pen) {
  if (pen->style == PS_NULL || n == 0) return;
  Ink ink = inkFor(dc, pen);
  auto* bits = reinterpret_cast<uint32_t*>(dc->target->bits());
  const ptrdiff_t stride = dc->target->bytesPerLine() / 4;
  int64_t ox = dc->origin.x(), oy = dc->origin.y();
  for (size_t i = 0; i + 1 < n; ++i)
    segment(dc, bits, stride, pts[i].x + ox, pts[i].y + oy, pts[i + 1].x + ox, pts[i + 1].y + oy, ink);
  if (closed && n > 1)
    segment(dc, bits, stride, pts[n - 1].x + ox, pts[n - 1].y + oy, pts[0].x + ox, pts[0].y + oy, ink);
}

// Wide pens: the pixels whose centres lie within width/2 of the path, so ends
// and joins are round. A centre on the shape's edge counts on its bottom and
// right side, not on its top and left (as if sampled a hair above and left of
// the centre), so a horizontal line of width w covers exactly w rows. Each
// segment is a capsule, which every row crosses in one interval.
class WideRaster {
 public:
  WideRaster(DC* dc, int width, uint32_t color) : dc_(dc), color_(color), R_(width / 2.0) {
    for (const QRect& c : dc->clip) box_ |= c;
    box_.translate(-dc->origin);  // DC coordinates
    K_ = int(std::ceil(R_)) + 1;
    // The rows an end disc reaches, and half its chord on the row k rows from
    // its centre.
    kLo_ = int(std::ceil(-R_ - kEps));
    kHi_ = int(std::floor(R_ - kEps));
    disc_.resize(size_t(2 * K_ + 1));
    for (int k = -K_; k <= K_; ++k) {
      double v = k + kEps;
      disc_[size_t(k + K_)] = std::abs(v) <= R_ ? std::sqrt(R_ * R_ - v * v) : -1;
    }
    single_ = dc->clip.size() == 1;
    if (single_) {
      bits_ = dc->target->bits();
      bpl_ = dc->target->bytesPerLine();
    }
  }

  // Calls out(y, x0, x1) for each row span of the capsule a–b inside the clip.
  template <class Out>
  void capsule(const POINT& a, const POINT& b, Out out) const {
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (std::max(ax, bx) + R_ < box_.left() || std::min(ax, bx) - R_ > box_.right()) return;
    int64_t top = std::max<int64_t>(int64_t(std::min(a.y, b.y)) + kLo_, box_.top());
    int64_t bottom = std::min<int64_t>(int64_t(std::max(a.y, b.y)) + kHi_, box_.bottom());
    const double dx = bx - ax, dy = by - ay, L2 = dx * dx + dy * dy, RL = R_ * std::sqrt(L2);
    const double idx = dx != 0 ? 1 / dx : 0, idy = dy != 0 ? 1 / dy : 0;
    for (int64_t y = top; y <= bottom; ++y) {
      double lo = 1e300, hi = -1e300;
      auto disc = [&](double cx, int64_t k) {
        if (k < -K_ || k > K_) return;
        double h = disc_[size_t(k + K_)];
        if (h >= 0) lo = std::min(lo, cx - h), hi = std::max(hi, cx + h);
      };
      disc(ax, y - a.y);
      disc(bx, y - b.y);
      if (L2 > 0) {
        // Along the segment, for u = x − ax: 0 <= u·dx + v·dy <= |d|² and
        // |u·dy − v·dx| <= R·|d|.
        const double v = double(y - a.y) + kEps;
        double u0 = -1e300, u1 = 1e300;
        bool empty = false;
        auto within = [&](double k, double ik, double l, double h) {
          if (k == 0) {
            empty = empty || l > 0 || h < 0;
            return;
          }
          double p = l * ik, q = h * ik;
          if (k < 0) std::swap(p, q);
          u0 = std::max(u0, p);
          u1 = std::min(u1, q);
        };
        within(dx, idx, -v * dy, L2 - v * dy);
        within(dy, idy, v * dx - RL, v * dx + RL);
        if (!empty && u0 <= u1) lo = std::min(lo, ax + u0), hi = std::max(hi, ax + u1);
      }
      if (lo > hi) continue;
      double x0 = std::max(std::ceil(lo - kEps), double(box_.left()));
      double x1 = std::min(std::floor(hi - kEps), double(box_.right()));
      if (x0 <= x1) out(int(y), int(x0), int(x1));
    }
  }

  // A span in the pen's colour (DC coordinates, x1 included, inside the box).
  void fill(int y, int x0, int x1, int rop2) const {
    if (single_ && rop2 == R2_COPYPEN) {
      auto* row = reinterpret_cast<uint32_t*>(bits_ + (y + dc_->origin.y()) * bpl_) + dc_->origin.x();
      layer::fillPixels(row + x0, size_t(x1 - x0 + 1), color_);
    } else {
      fillSpanRect(dc_, x0, y, x1 + 1, y + 1, color_, rop2);
    }
  }
  const QRect& box() const { return box_; }

 private:
  static constexpr double kEps = -1.0 / 4096;  // the sample's offset from the pixel centre
  DC* dc_;
  uint32_t color_;
  double R_;
  int K_ = 0, kLo_ = 0, kHi_ = 0;
  QRect box_;
  std::vector<double> disc_;
  bool single_ = false;
  uchar* bits_ = nullptr;
  qsizetype bpl_ = 0;
};

void widePath(DC* dc, const POINT* pts, size_t n, bool closed, const Pen* pen) {
  const int rop2 = dc->st.rop2;
  if (rop2 == R2_NOP) return;
  WideRaster raster(dc, pen->width, devColor(dc, pen->color));
  auto eachCapsule = [&](auto out) {
    if (n == 1) raster.capsule(pts[0], pts[0], out);
    for (size_t i = 0; i + 1 < n;) {
      // Consecutive points on one vertical or horizontal line (dense traces
      // have several per pixel column) cover the capsule from their least to
      // their greatest coordinate: one capsule instead of one per segment.
      size_t j = i + 1;
      bool vertical = pts[j].x == pts[i].x, horizontal = pts[j].y == pts[i].y;
      if (vertical != horizontal) {
        POINT lo = pts[i], hi = pts[i];
        for (; j < n && (vertical ? pts[j].x == pts[i].x : pts[j].y == pts[i].y); ++j) {
          if (vertical) lo.y = std::min(lo.y, pts[j].y), hi.y = std::max(hi.y, pts[j].y);
          else lo.x = std::min(lo.x, pts[j].x), hi.x = std::max(hi.x, pts[j].x);
        }
        raster.capsule(lo, hi, out);
        i = j - 1;
      } else {
        raster.capsule(pts[i], pts[j], out);
        i = j;
      }
    }
    if (closed && n > 2) raster.capsule(pts[n - 1], pts[0], out);
  };
  const QRect& box = raster.box();
  if (rop2 == R2_COPYPEN) {
    // Consecutive capsules overlap: each row keeps one span open and widens
    // it while the next span touches it, so each pixel is mostly written once.
    std::vector<int> open0(size_t(box.height()), 1), open1(size_t(box.height()), 0);
    eachCapsule([&](int y, int x0, int x1) {
      size_t i = size_t(y - box.top());
      if (open0[i] <= open1[i] && x0 <= open1[i] + 1 && x1 + 1 >= open0[i]) {
        open0[i] = std::min(open0[i], x0);
        open1[i] = std::max(open1[i], x1);
        return;
      }
      if (open0[i] <= open1[i]) raster.fill(y, open0[i], open1[i], rop2);
      open0[i] = x0, open1[i] = x1;
    });
    for (size_t i = 0; i < open0.size(); ++i)
      if (open0[i] <= open1[i]) raster.fill(box.top() + int(i), open0[i], open1[i], rop2);
    return;
  }
  // Other mixes touch each pixel once: the spans of a row merged first.
  struct RowSpan {
    int y, x0, x1;
  };
  std::vector<RowSpan> spans;
  eachCapsule([&](int y, int x0, int x1) { spans.push_back({y, x0, x1}); });
  std::sort(spans.begin(), spans.end(),
            [](const RowSpan& a, const RowSpan& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  for (size_t i = 0; i < spans.size();) {
    RowSpan cur = spans[i++];
    while (i < spans.size() && spans[i].y == cur.y && spans[i].x0 <= cur.x1 + 1) cur.x1 = std::max(cur.x1, spans[i++].x1);
    raster.fill(cur.y, cur.x0, cur.x1, rop2);
  }
}

void strokePath(DC* dc, const POINT* pts, size_t n, bool closed) {
  Pen* pen = penOf(dc);
  if (isWide(pen)) widePath(dc, pts, n, closed, pen);
  else cosmeticPath(dc, pts, n, closed, pen);
}

// Spans of the ellipse inscribed in [l, r) × [t, b): the pixels whose
// centres lie inside it.
bool ellipseSpan(double cx, double cy, double a, double b, int y, int* x0, int* x1) {
  double v = (y + 0.5 - cy) / b;
  if (v < -1 || v > 1) return false;
  double half = a * std::sqrt(1 - v * v);
  *x0 = int(std::ceil(cx - half - 0.5));
  *x1 = int(std::floor(cx + half - 0.5));
  return *x0 <= *x1;
}

// How far the selected pen inks beyond the path it strokes.
int64_t penReach(DC* dc) {
  const Pen* pen = penOf(dc);
  return isWide(pen) ? pen->width / 2 + 2 : 1;
}

// What a drawing through a list of points covers: the lines between
// consecutive points, or the closed shape they outline.
enum class Cover { Strokes, Shape };

// prepare() for drawing within reach of what the points cover.
bool prepareAround(DC* dc, const POINT* pts, size_t n, int64_t reach, Cover cover) {
  if (n == 0) return prepareArea(dc, 0, 0, 0, 0);
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (size_t i = 0; i < n; ++i) {
    l = std::min<int64_t>(l, pts[i].x), r = std::max<int64_t>(r, pts[i].x);
    t = std::min<int64_t>(t, pts[i].y), b = std::max<int64_t>(b, pts[i].y);
  }
  if (!dc->memory || n < 2) return prepareArea(dc, l - reach, t - reach, r + 1 + reach, b + 1 + reach);
  // Into a bitmap: only the tiles the lines or the shape pass are marked, so
  // a long trace or a slanted line leaves most of its bounding box untouched
  // for the next fill.
  if (!beginDraw(dc)) return false;
  if (Bitmap* bm = targetBitmap(dc)) {
    if (cover == Cover::Strokes) markStrokes(bm, pts, n, reach, QRect(QPoint(int(l), int(t)), QPoint(int(r), int(b))));
    else markPolygon(bm, pts, n, reach);
  } else {
    noteDrawn(dc, l - reach, t - reach, r + 1 + reach, b + 1 + reach);
  }
  return true;
}

// prepare() for a shape inside the box [l, r) × [t, b) and its outline.
bool prepareBox(DC* dc, int l, int t, int r, int b) {
  int64_t m = penReach(dc);
  return prepareArea(dc, int64_t(l) - m, int64_t(t) - m, int64_t(r) + m, int64_t(b) + m);
}

void normalise(int* l, int* t, int* r, int* b) {
  if (*l > *r) std::swap(*l, *r);
  if (*t > *b) std::swap(*t, *b);
}

}  // namespace

void fillSpanRect(DC* dc, int l, int t, int r, int b, uint32_t rgb, int rop2) {
  if (rop2 == R2_NOP) return;
  int64_t ox = dc->origin.x(), oy = dc->origin.y();
  uchar* bits = nullptr;
  const qsizetype bpl = dc->target->bytesPerLine();
  for (const QRect& c : dc->clip) {
    int64_t x0 = std::max<int64_t>(l + ox, c.left()), x1 = std::min<int64_t>(r + ox, int64_t(c.right()) + 1);
    int64_t y0 = std::max<int64_t>(t + oy, c.top()), y1 = std::min<int64_t>(b + oy, int64_t(c.bottom()) + 1);
    if (x0 >= x1 || y0 >= y1) continue;
    if (!bits) bits = dc->target->bits();
    for (int64_t y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + y * bpl);
      if (rop2 == R2_COPYPEN) layer::fillPixels(row + x0, size_t(x1 - x0), rgb);
      else
        for (int64_t x = x0; x < x1; ++x) row[x] = rop2Apply(rop2, rgb, row[x]);
    }
  }
}

}  // namespace gdi

using namespace gdi;

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.cur;
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  DC* dc = dcOf(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.cur;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  POINT pts[2] = {dc->st.cur, {x, y}};
  dc->st.cur = pts[1];
  if (prepareAround(dc, pts, 2, penReach(dc), Cover::Strokes)) strokePath(dc, pts, 2, false);
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  DC* dc = dcOf(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  if (prepareAround(dc, apt, size_t(cpt), penReach(dc), Cover::Strokes)) strokePath(dc, apt, size_t(cpt), false);
  return TRUE;
}

BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) {
  DC* dc = dcOf(hdc);
  if (!dc || !apt || !asz) return FALSE;
  for (DWORD i = 0; i < csz; ++i)
    if (asz[i] < 2) return FALSE;
  size_t total = 0;
  for (DWORD i = 0; i < csz; ++i) total += asz[i];
  if (!prepareAround(dc, apt, total, penReach(dc), Cover::Strokes)) return TRUE;
  for (DWORD i = 0; i < csz; ++i) {
    strokePath(dc, apt, asz[i], false);
    apt += asz[i];
  }
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  DC* dc = dcOf(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  if (!prepareAround(dc, apt, size_t(cpt), penReach(dc), Cover::Shape)) return TRUE;
  if (Brush* br = brushOf(dc); br && cpt > 2) {
    PaintScope p(dc);
    QBrush qb(QColor::fromRgb(devColor(dc, br->color)));
    if (applyRop2(*p, dc->st.rop2, nullptr, &qb)) {
      p->setPen(Qt::NoPen);
      p->setBrush(qb);
      QPolygon poly;
      poly.reserve(cpt);
      for (int i = 0; i < cpt; ++i) poly << QPoint(apt[i].x, apt[i].y);
      p->drawPolygon(poly, dc->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
  }
  strokePath(dc, apt, size_t(cpt), true);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  normalise(&l, &t, &r, &b);
  if (r == l || b == t || !prepareBox(dc, l, t, r, b)) return TRUE;
  Pen* pen = penOf(dc);
  Brush* br = brushOf(dc);
  if (pen->style == PS_NULL || isWide(pen)) {
    if (br) fillSpanRect(dc, l, t, r, b, devColor(dc, br->color), dc->st.rop2);
    if (isWide(pen)) {
      PaintScope p(dc);
      QPen qp = widePen(dc, pen);
      qp.setJoinStyle(Qt::MiterJoin);
      qp.setCapStyle(Qt::SquareCap);
      if (applyRop2(*p, dc->st.rop2, &qp, nullptr)) {
        p->setPen(qp);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
      }
    }
    return TRUE;
  }
  if (br && r - l > 2 && b - t > 2)
    fillSpanRect(dc, l + 1, t + 1, r - 1, b - 1, devColor(dc, br->color), dc->st.rop2);
  POINT pts[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  if (r - l == 1 || b - t == 1) {
    // A one-pixel-wide box: a single line including both ends.
    fillSpanRect(dc, l, t, r, b, devColor(dc, pen->color), dc->st.rop2);
    return TRUE;
  }
  cosmeticPath(dc, pts, 4, true, pen);
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  normalise(&l, &t, &r, &b);
  if (r == l || b == t) return TRUE;
  Pen* pen = penOf(dc);
  Brush* br = brushOf(dc);
  bool wide = isWide(pen), outline = pen->style != PS_NULL && !wide;
  // Into a tracked bitmap, each row's spans are marked as they are drawn and
  // the interior leaves the tiles that hold its colour already alone.
  Bitmap* tracked = !wide && dc->st.rop2 == R2_COPYPEN ? targetBitmap(dc) : nullptr;
  if (tracked ? !beginDraw(dc) : !prepareBox(dc, l, t, r, b)) return TRUE;
  double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2, a = (double(r) - l) / 2, bb = (double(b) - t) / 2;
  uint32_t fill = br ? devColor(dc, br->color) : 0, ink = devColor(dc, pen->color);
  int rop2 = dc->st.rop2;
  // Only the rows that can show.
  int64_t oy = dc->origin.y();
  QRect box;
  for (const QRect& c : dc->clip) box |= c;
  int y0 = int(std::max<int64_t>(t, box.top() - oy - 1)), y1 = int(std::min<int64_t>(b - 1, box.bottom() - oy + 1));
  int px0 = 0, px1 = -1, nx0 = 0, nx1 = -1;  // previous and next rows' spans
  bool hasPrev = y0 > t && ellipseSpan(cx, cy, a, bb, y0 - 1, &px0, &px1);
  int x0 = 0, x1 = -1;
  bool has = ellipseSpan(cx, cy, a, bb, y0, &x0, &x1);
  std::optional<TrackedPixels> pixels;
  if (tracked) pixels.emplace(tracked);
  // The part of the row a span is (left end, middle, right end): into a
  // tracked bitmap, the tiles of each part are marked once per tile row.
  auto fillSpanRect = [&](DC* d, int sl, int st, int sr, int sb, uint32_t c, int op, int part) {
    if (!tracked) gdi::fillSpanRect(d, sl, st, sr, sb, c, op);
    else if (sl < sr) spanTracked(*pixels, st, sl, sr, c, c == fill && br, part);
  };
  // Each row's span is worked out once, kRowsAhead rows before its row is
  // drawn, and kept until the row after it is.
  struct RowSpan {
    bool has = false;
    int x0 = 0, x1 = -1;
  };
  constexpr int kKept = 16;
  static_assert(layer::kRowsAhead < kKept);
  std::array<RowSpan, kKept> spans;
  auto spanAt = [&](int yy) -> RowSpan& { return spans[size_t(yy & (kKept - 1))]; };
  auto work = [&](int yy) {
    RowSpan& s = spanAt(yy);
    s.has = yy < b && ellipseSpan(cx, cy, a, bb, yy, &s.x0, &s.x1);
  };
  for (int yy = y0 + 1; yy < y0 + layer::kRowsAhead && yy <= y1 + 1; ++yy) work(yy);
  for (int y = y0; y <= y1; ++y) {
    if (const int ya = y + layer::kRowsAhead; ya <= y1 + 1) {
      work(ya);
      // Into a tracked bitmap (whose pixels the spans address as they are),
      // the two ends of that row are asked for now: they are what is written
      // there, the interior mostly holding its colour already.
      if (const RowSpan& s = spanAt(ya); tracked && s.has && ya <= y1 && ya >= 0 && ya < pixels->size.height()) {
        const uchar* row = pixels->bits + qsizetype(ya) * pixels->bpl;
        const int w = pixels->size.width();
        if (s.x0 >= 0 && s.x0 < w) layer::prefetchLine(row + qsizetype(s.x0) * 4);
        if (s.x1 >= 0 && s.x1 < w) layer::prefetchLine(row + qsizetype(s.x1) * 4);
      }
    }
    const RowSpan& next = spanAt(y + 1);
    const bool hasNext = next.has;
    nx0 = next.x0, nx1 = next.x1;
    if (has) {
      if (!outline) {
        if (br) fillSpanRect(dc, x0, y, x1 + 1, y + 1, fill, rop2, 1);
      } else {
        // Interior: inside this row's span and both neighbours', off the ends.
        int i0 = x0 + 1, i1 = x1 - 1;
        if (hasPrev && hasNext) {
          i0 = std::max({i0, px0, nx0});
          i1 = std::min({i1, px1, nx1});
        } else {
          i0 = 1, i1 = 0;
        }
        if (i0 <= i1) {
          fillSpanRect(dc, x0, y, i0, y + 1, ink, rop2, 0);
          if (br) fillSpanRect(dc, i0, y, i1 + 1, y + 1, fill, rop2, 1);
          fillSpanRect(dc, i1 + 1, y, x1 + 1, y + 1, ink, rop2, 2);
        } else {
          fillSpanRect(dc, x0, y, x1 + 1, y + 1, ink, rop2, 1);
        }
      }
    }
    hasPrev = has, px0 = x0, px1 = x1;
    has = hasNext, x0 = nx0, x1 = nx1;
  }
  if (wide) {
    PaintScope p(dc);
    QPen qp = widePen(dc, pen);
    if (applyRop2(*p, rop2, &qp, nullptr)) {
      p->setPen(qp);
      p->setBrush(Qt::NoBrush);
      p->drawEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    }
  }
  return TRUE;
}

BOOL WINAPI Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  normalise(&l, &t, &r, &b);
  if (r == l || b == t || !prepareBox(dc, l, t, r, b)) return TRUE;
  // Pixel-centre geometry of the inscribed ellipse.
  double ex = (double(l) + r - 1) / 2, ey = (double(t) + b - 1) / 2;
  double rx = (double(r) - l - 1) / 2, ry = (double(b) - t - 1) / 2;
  auto angle = [&](int x, int y) { return std::atan2(-(y - ey) * rx, (x - ex) * ry); };
  double a0 = angle(xs, ys), a1 = angle(xe, ye);
  double sweep = a1 - a0;
  const double two = 2 * M_PI;
  if (dc->st.arcDir == AD_COUNTERCLOCKWISE) {
    while (sweep <= 0) sweep += two;
  } else {
    while (sweep >= 0) sweep -= two;
  }
  int steps = std::clamp(int(std::abs(sweep) * std::max(rx, ry) / 2) + 8, 8, 20000);
  std::vector<POINT> pts;
  pts.reserve(size_t(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + sweep * i / steps;
    POINT p{LONG(std::lround(ex + rx * std::cos(a))), LONG(std::lround(ey - ry * std::sin(a)))};
    if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  }
  strokePath(dc, pts.data(), pts.size(), false);
  return TRUE;
}

int WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  DC* dc = dcOf(hdc);
  if (!dc || !rc) return 0;
  COLORREF sys = 0;
  Brush* br = brushOf(hbr, &sys);
  if (!br && reinterpret_cast<uintptr_t>(hbr) > 64) return 0;
  if (br && br->style == BS_NULL) return 1;
  const uint32_t c = devColor(dc, br ? br->color : sys);
  if (fillTracked(dc, rc->left, rc->top, rc->right, rc->bottom, c)) return 1;
  if (prepareArea(dc, rc->left, rc->top, rc->right, rc->bottom)) fillSpanRect(dc, rc->left, rc->top, rc->right, rc->bottom, c, R2_COPYPEN);
  return 1;
}

int WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  DC* dc = dcOf(hdc);
  if (!dc || !rc) return 0;
  COLORREF sys = 0;
  Brush* br = brushOf(hbr, &sys);
  if (!br && reinterpret_cast<uintptr_t>(hbr) > 64) return 0;
  if (br && br->style == BS_NULL) return 1;
  int l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
  if (r <= l || b <= t || !prepareArea(dc, l, t, r, b)) return 1;
  uint32_t c = devColor(dc, br ? br->color : sys);
  fillSpanRect(dc, l, t, r, t + 1, c, R2_COPYPEN);
  fillSpanRect(dc, l, b - 1, r, b, c, R2_COPYPEN);
  fillSpanRect(dc, l, t, l + 1, b, c, R2_COPYPEN);
  fillSpanRect(dc, r - 1, t, r, b, c, R2_COPYPEN);
  return 1;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC* dc = dcOf(hdc);
  if (!dc || !prepareArea(dc, x, y, int64_t(x) + 1, int64_t(y) + 1)) return CLR_INVALID;
  Clip clip(dc);
  int64_t ix = int64_t(x) + dc->origin.x(), iy = int64_t(y) + dc->origin.y();
  if (ix < INT32_MIN || ix > INT32_MAX || iy < INT32_MIN || iy > INT32_MAX || !clip.inside(int(ix), int(iy)))
    return CLR_INVALID;
  uint32_t c = devColor(dc, color);
  put(dc, int(ix), int(iy), c, R2_COPYPEN);
  return toColorRef(c);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  DC* dc = dcOf(hdc);
  if (!dc || !prepareSource(dc)) return CLR_INVALID;
  int64_t ix = int64_t(x) + dc->origin.x(), iy = int64_t(y) + dc->origin.y();
  if (!dc->bounds.contains(int(std::clamp<int64_t>(ix, -1, INT32_MAX)), int(std::clamp<int64_t>(iy, -1, INT32_MAX))))
    return CLR_INVALID;
  return toColorRef(dc->target->pixel(int(ix), int(iy)));
}

namespace layer {

QPainter* dcPainter(HDC hdc) {
  DC* dc = dcOf(hdc);
  if (!dc || !prepare(dc)) return nullptr;
  if (!dc->painter) {
    dc->painter = std::make_unique<QPainter>();
    if (!dc->painter->begin(dc->target)) {
      dc->painter.reset();
      return nullptr;
    }
    setupPainter(dc, *dc->painter);
  }
  return dc->painter.get();
}

void fillWithBrush(HDC hdc, const RECT& rc, HBRUSH brush) { FillRect(hdc, &rc, brush); }

}  // namespace layer
