// Device contexts and drawing objects: creation, selection, deletion, stock
// objects, attributes and device capabilities.
#include "gdi/gdi_internal.h"

#include <algorithm>
#include <climits>

#include <cstdlib>
#include <cstring>

namespace gdi {

COLORREF (*sysColorHook)(int) = nullptr;

namespace {

template <class T> T* objectOf(HGDIOBJ h, HKind kind) {
  return layer::handleAs<T>(h, kind);
}

Object* anyObject(HGDIOBJ h) {
  HKind k = layer::handleKind(reinterpret_cast<uintptr_t>(h));
  switch (k) {
    case HKind::Pen:
    case HKind::Brush:
    case HKind::Font:
    case HKind::Bitmap:
      return static_cast<Object*>(layer::handleGet(reinterpret_cast<uintptr_t>(h), k));
    default:
      return nullptr;
  }
}

template <class T> HGDIOBJ publish(T* obj) {
  obj->handle = layer::handleAlloc(obj->kind, obj);
  if (!obj->handle) {
    delete obj;
    return nullptr;
  }
  return reinterpret_cast<HGDIOBJ>(obj->handle);
}

void destroy(Object* o) {
  layer::handleFree(o->handle);
  delete o;
}

void retain(HGDIOBJ h) {
  if (Object* o = anyObject(h)) ++o->selected;
}
void release(HGDIOBJ h) {
  Object* o = anyObject(h);
  if (!o) return;
  if (o->selected > 0) --o->selected;
  if (o->selected == 0 && o->deletePending) destroy(o);
}

Pen* makePen(int style, int width, COLORREF color) {
  auto* p = new Pen;
  p->style = style;
  p->width = width < 0 ? 0 : width;
  p->color = color & 0x00FFFFFF;
  return p;
}
Brush* makeBrush(int style, COLORREF color) {
  auto* b = new Brush;
  b->style = style;
  b->color = color & 0x00FFFFFF;
  return b;
}

Bitmap* makeBitmap(int w, int h, bool mono) {
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || int64_t(w) * h > (int64_t(1) << 28)) return nullptr;
  auto* bm = new Bitmap;
  bm->image = layer::newSurfaceImage(w, h);
  if (bm->image.isNull()) {
    delete bm;
    return nullptr;
  }
  bm->image.fill(0xFF000000u);  // black, as a defined start
  bm->uniformKnown = true;
  bm->uniform = 0xFF000000u;
  bm->known = bm->image.rect();
  bm->mono = mono;
  return bm;
}

struct Stock {
  std::array<HGDIOBJ, 20> obj{};
  HBITMAP defaultBitmap = nullptr;
};

HGDIOBJ stockFontObject(int id) {
  auto* f = new Font;
  f->stock = true;
  f->stockId = id;
  return publish(f);
}

Stock& stock() {
  static Stock* s = [] {
    auto* s = new Stock;
    auto mark = [](HGDIOBJ h) {
      if (Object* o = anyObject(h)) o->stock = true;
      return h;
    };
    s->obj[WHITE_BRUSH] = mark(publish(makeBrush(BS_SOLID, 0xFFFFFF)));
    s->obj[LTGRAY_BRUSH] = mark(publish(makeBrush(BS_SOLID, 0xC0C0C0)));
    s->obj[GRAY_BRUSH] = mark(publish(makeBrush(BS_SOLID, 0x808080)));
    s->obj[DKGRAY_BRUSH] = mark(publish(makeBrush(BS_SOLID, 0x404040)));
    s->obj[BLACK_BRUSH] = mark(publish(makeBrush(BS_SOLID, 0x000000)));
    s->obj[NULL_BRUSH] = mark(publish(makeBrush(BS_NULL, 0)));
    s->obj[WHITE_PEN] = mark(publish(makePen(PS_SOLID, 0, 0xFFFFFF)));
    s->obj[BLACK_PEN] = mark(publish(makePen(PS_SOLID, 0, 0x000000)));
    s->obj[NULL_PEN] = mark(publish(makePen(PS_NULL, 0, 0)));
    for (int id : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                   DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
      s->obj[size_t(id)] = stockFontObject(id);
    Bitmap* bm = makeBitmap(1, 1, true);
    bm->stock = true;
    s->defaultBitmap = static_cast<HBITMAP>(publish(bm));
    return s;
  }();
  return *s;
}

bool refreshMemory(DC* dc) {
  Bitmap* bm = bitmapOf(dc->st.bitmap);
  if (!bm) bm = bitmapOf(stock().defaultBitmap);
  dc->target = &bm->image;
  dc->origin = QPoint(0, 0);
  dc->bounds = bm->image.rect();
  dc->clip.assign(1, dc->bounds);
  dc->mono = bm->mono;
  return true;
}

}  // namespace

Font* stockFont(int id) {
  return objectOf<Font>(stock().obj[size_t(id)], HKind::Font);
}

DC* dcOf(HDC hdc) { return layer::handleAs<DC>(hdc, HKind::DC); }

Pen* penOf(DC* dc) {
  if (Pen* p = objectOf<Pen>(dc->st.pen, HKind::Pen)) return p;
  return objectOf<Pen>(stock().obj[BLACK_PEN], HKind::Pen);
}

Brush* brushOf(DC* dc) {
  Brush* b = objectOf<Brush>(dc->st.brush, HKind::Brush);
  if (!b) b = objectOf<Brush>(stock().obj[WHITE_BRUSH], HKind::Brush);
  return b->style == BS_NULL ? nullptr : b;
}

Font* fontOf(DC* dc) {
  if (Font* f = objectOf<Font>(dc->st.font, HKind::Font)) return f;
  return stockFont(SYSTEM_FONT);
}

Bitmap* bitmapOf(HBITMAP h) { return objectOf<Bitmap>(h, HKind::Bitmap); }

Brush* brushOf(HBRUSH h, COLORREF* sysColor) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v > 0 && v <= 64) {  // (HBRUSH)(COLOR_n + 1): the system colour n
    *sysColor = sysColorHook ? sysColorHook(int(v - 1)) : 0xFFFFFF;
    return nullptr;
  }
  return objectOf<Brush>(h, HKind::Brush);
}

Bitmap* targetBitmap(DC* dc) {
  if (!dc->memory) return nullptr;
  Bitmap* bm = bitmapOf(dc->st.bitmap);
  // An open painter draws without telling: such pixels are never tracked.
  if (!bm || bm->stock || (dc->painter && dc->painter->isActive())) return nullptr;
  return bm;
}

// ---------------------------------------------------------------- tiles
void TileSet::resize(QSize size) {
  size_ = size;
  cols_ = (size.width() + kW - 1) / kW;
  rows_ = (size.height() + kH - 1) / kH;
  words_ = (cols_ + 63) / 64;
  bits_.assign(size_t(rows_) * size_t(words_), 0);
  any_ = false;
}

void TileSet::unite(const TileSet& o) {
  if (!o.any_ || o.size_ != size_) return;
  for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= o.bits_[i];
  any_ = true;
}

void TileSet::clear() {
  if (any_) std::fill(bits_.begin(), bits_.end(), 0);
  any_ = false;
}

void TileSet::fill(QSize size) { add(size, QRect(QPoint(0, 0), size)); }

void TileSet::add(QSize size, const QRect& r0) {
  ensure(size);
  QRect r = r0 & QRect(QPoint(0, 0), size_);
  if (!r.isEmpty()) addTiles(r.left() / kW, r.right() / kW, r.top() / kH, r.bottom() / kH);
}

void TileSet::removeInside(const QRect& r0) {
  if (!any_) return;
  QRect r = r0 & QRect(QPoint(0, 0), size_);
  if (r.isEmpty()) return;
  // A tile counts as covered when r holds all of its pixels inside the image.
  auto firstTile = [](int p, int k) { return (p + k - 1) / k; };
  const int tx0 = firstTile(r.left(), kW), ty0 = firstTile(r.top(), kH);
  const int tx1 = r.right() + 1 >= size_.width() ? cols_ - 1 : (r.right() + 1) / kW - 1;
  const int ty1 = r.bottom() + 1 >= size_.height() ? rows_ - 1 : (r.bottom() + 1) / kH - 1;
  if (tx0 > tx1 || ty0 > ty1) return;
  for (int ty = ty0; ty <= ty1; ++ty) {
    uint64_t* row = bits_.data() + size_t(ty) * size_t(words_);
    for (int w = tx0 >> 6; w <= tx1 >> 6; ++w) row[w] &= ~wordMask(w, tx0, tx1);
  }
  any_ = std::any_of(bits_.begin(), bits_.end(), [](uint64_t w) { return w != 0; });
}

// ---------------------------------------------------------------- what bitmaps hold
void markDrawn(Bitmap* bm, int64_t l, int64_t t, int64_t r, int64_t b) {
  const QRect all = bm->image.rect();
  l = std::clamp<int64_t>(l, all.left(), int64_t(all.right()) + 1);
  r = std::clamp<int64_t>(r, all.left(), int64_t(all.right()) + 1);
  t = std::clamp<int64_t>(t, all.top(), int64_t(all.bottom()) + 1);
  b = std::clamp<int64_t>(b, all.top(), int64_t(all.bottom()) + 1);
  if (l >= r || t >= b) return;
  const QRect q(int(l), int(t), int(r - l), int(b - t));
  if (bm->uniformKnown || bm->holdsCopy) bm->dirty.add(all.size(), q);
  bm->changed.add(all.size(), q);
}

namespace {

// floor(a / b) and ceil(a / b) for b > 0.
template <class T> int64_t floorDiv(T a, int64_t b) {
  T q = a / b;
  if (a % b != 0 && a < 0) --q;
  return int64_t(q);
}
template <class T> int64_t ceilDiv(T a, int64_t b) { return -floorDiv<T>(-a, b); }

// The x extent [*lo, *hi] (widened to whole pixels) of the points of the
// line p-q whose y lies in [ya, yb]; false when it has none there.
bool extentInRows(const POINT& p, const POINT& q, int64_t ya, int64_t yb, int64_t* lo, int64_t* hi) {
  ya = std::max<int64_t>(ya, std::min(p.y, q.y));
  yb = std::min<int64_t>(yb, std::max(p.y, q.y));
  if (ya > yb) return false;
  if (p.y == q.y) {
    *lo = std::min(p.x, q.x), *hi = std::max(p.x, q.x);
    return true;
  }
  // x(y) = p.x + (y - p.y)·dx/dy is monotone, so the ends of the rows bound it.
  int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
  if (dy < 0) dx = -dx, dy = -dy;
  auto bound = [&](auto a, auto b) {
    *lo = p.x + std::min(floorDiv(a, dy), floorDiv(b, dy));
    *hi = p.x + std::max(ceilDiv(a, dy), ceilDiv(b, dy));
  };
  constexpr int64_t kSmall = int64_t(1) << 31;  // products of two such fit 64 bits
  if (std::abs(dx) < kSmall && std::abs(ya - p.y) < kSmall && std::abs(yb - p.y) < kSmall)
    bound((ya - p.y) * dx, (yb - p.y) * dx);
  else
    bound(__int128(ya - p.y) * dx, __int128(yb - p.y) * dx);
  return true;
}

// The tile rows [*ty0, *ty1] that pixels within reach of rows [t, b] fall in,
// inside an image of height h; false when none.
bool tileRows(int64_t t, int64_t b, int64_t reach, int64_t h, int* ty0, int* ty1) {
  t = std::max<int64_t>(t - reach, 0), b = std::min<int64_t>(b + reach, h - 1);
  if (t > b) return false;
  *ty0 = int(t / TileSet::kH), *ty1 = int(b / TileSet::kH);
  return true;
}

// The tiles of tile row ty that hold pixels within reach of the line p-q.
bool lineTilesInRow(const POINT& p, const POINT& q, int ty, int64_t reach, int64_t w, int* tx0, int* tx1) {
  int64_t lo = 0, hi = 0;
  const int64_t top = int64_t(ty) * TileSet::kH;
  if (!extentInRows(p, q, top - reach, top + TileSet::kH - 1 + reach, &lo, &hi)) return false;
  lo = std::max<int64_t>(lo - reach, 0), hi = std::min<int64_t>(hi + reach, w - 1);
  if (lo > hi) return false;
  *tx0 = int(lo / TileSet::kW), *tx1 = int(hi / TileSet::kW);
  return true;
}

}  // namespace

void markStrokes(Bitmap* bm, const POINT* pts, size_t n, int64_t reach, const QRect& bounds) {
  const QSize size = bm->image.size();
  const int64_t w = size.width(), h = size.height();
  const bool known = bm->uniformKnown || bm->holdsCopy;
  if (known) bm->dirty.ensure(size);
  bm->changed.ensure(size);
  auto mark = [&](int tx0, int tx1, int ty0, int ty1) {
    if (known) bm->dirty.addTiles(tx0, tx1, ty0, ty1);
    bm->changed.addTiles(tx0, tx1, ty0, ty1);
  };
  // Each tile column keeps the tile rows marked in it as one open range,
  // widened while the next segment's rows touch it, so a dense trace marks
  // each column's tiles once. A single line marks at once.
  const bool single = n == 2;
  static thread_local std::vector<std::pair<int, int>> open;
  const int cols = int((w + TileSet::kW - 1) / TileSet::kW);
  if (!single) open.assign(size_t(cols), {1, 0});
  int lo = cols, hi = -1;  // the columns with an open range
  auto add = [&](int tx0, int tx1, int ty0, int ty1) {
    if (single) return mark(tx0, tx1, ty0, ty1);
    lo = std::min(lo, tx0), hi = std::max(hi, tx1);
    for (int tx = tx0; tx <= tx1; ++tx) {
      auto& o = open[size_t(tx)];
      if (o.first <= o.second && ty0 <= o.second + 1 && ty1 + 1 >= o.first) {
        o.first = std::min(o.first, ty0), o.second = std::max(o.second, ty1);
        continue;
      }
      if (o.first <= o.second) mark(tx, tx, o.first, o.second);
      o = {ty0, ty1};
    }
  };
  int cx0 = -1, cx1 = -1, cy0 = 0, cy1 = -1;  // the segments over the same columns so far
  auto flush = [&] {
    if (cx0 >= 0) add(cx0, cx1, cy0, cy1);
    cx0 = -1;
  };
  // With every point at least reach inside the image (a trace in its plot),
  // no line is cut and each tile index is a shift.
  const bool inside = !single && reach >= 0 && bounds.left() >= reach && bounds.top() >= reach &&
                      int64_t(bounds.right()) + reach < w && int64_t(bounds.bottom()) + reach < h;
  const int in = inside ? int(reach) : 0;
  // The tiles the segment from pts[k] reaches, for points inside.
  auto insideTiles = [&](size_t k, int* tx0, int* tx1, int* ty0, int* ty1) {
    const int ax = pts[k].x, bx = pts[k + 1].x, ay = pts[k].y, by = pts[k + 1].y;
    *tx0 = int(unsigned(std::min(ax, bx) - in) / TileSet::kW);
    *tx1 = int(unsigned(std::max(ax, bx) + in) / TileSet::kW);
    *ty0 = int(unsigned(std::min(ay, by) - in) / TileSet::kH);
    *ty1 = int(unsigned(std::max(ay, by) + in) / TileSet::kH);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const POINT &p = pts[i], &q = pts[i + 1];
    int tx0 = 0, tx1 = 0, ty0 = 0, ty1 = 0;
    if (inside) {
      insideTiles(i, &tx0, &tx1, &ty0, &ty1);
      // The segments that go on over the same columns (all but a few of a
      // dense trace's) widen the rows in registers.
      if (tx0 == cx0 && tx1 == cx1 && (tx1 - tx0 < 2 || ty1 - ty0 < 2)) {
        int g0 = std::min(cy0, ty0), g1 = std::max(cy1, ty1);
        size_t k = i + 1;
        for (; k + 1 < n; ++k) {
          int a0, a1, b0, b1;
          insideTiles(k, &a0, &a1, &b0, &b1);
          if (a0 != tx0 || a1 != tx1 || (a1 - a0 >= 2 && b1 - b0 >= 2)) break;
          g0 = std::min(g0, b0), g1 = std::max(g1, b1);
        }
        cy0 = g0, cy1 = g1;
        i = k - 1;
        continue;
      }
    } else {
      const int64_t l = std::max<int64_t>(int64_t(std::min(p.x, q.x)) - reach, 0);
      const int64_t r = std::min<int64_t>(int64_t(std::max(p.x, q.x)) + reach, w - 1);
      const int64_t t = std::max<int64_t>(int64_t(std::min(p.y, q.y)) - reach, 0);
      const int64_t b = std::min<int64_t>(int64_t(std::max(p.y, q.y)) + reach, h - 1);
      if (l > r || t > b) continue;
      tx0 = int(l / TileSet::kW), tx1 = int(r / TileSet::kW);
      ty0 = int(t / TileSet::kH), ty1 = int(b / TileSet::kH);
    }
    if (tx1 - tx0 >= 2 && ty1 - ty0 >= 2) {
      // A long slanted line: in each tile row, only the tiles it passes.
      flush();
      for (int ty = ty0; ty <= ty1; ++ty) {
        int a = 0, z = 0;
        if (lineTilesInRow(p, q, ty, reach, w, &a, &z)) add(a, z, ty, ty);
      }
      continue;
    }
    // Consecutive segments share a point, so over the same tile columns
    // their rows join.
    if (tx0 == cx0 && tx1 == cx1) {
      cy0 = std::min(cy0, ty0), cy1 = std::max(cy1, ty1);
      continue;
    }
    flush();
    cx0 = tx0, cx1 = tx1, cy0 = ty0, cy1 = ty1;
  }
  flush();
  // The ranges left open, neighbouring columns with the same rows together.
  for (int tx = lo; tx <= hi;) {
    const auto o = open[size_t(tx)];
    int end = tx;
    while (end + 1 <= hi && open[size_t(end + 1)] == o) ++end;
    if (o.first <= o.second) mark(tx, end, o.first, o.second);
    tx = end + 1;
  }
}

void markPolygon(Bitmap* bm, const POINT* pts, size_t n, int64_t reach) {
  if (n == 0) return;
  const QSize size = bm->image.size();
  const int64_t w = size.width(), h = size.height();
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (size_t i = 0; i < n; ++i) top = std::min<int64_t>(top, pts[i].y), bottom = std::max<int64_t>(bottom, pts[i].y);
  int ty0 = 0, ty1 = 0;
  if (!tileRows(top, bottom, reach, h, &ty0, &ty1)) return;
  // In each tile row, the shape lies between the leftmost and the rightmost
  // point its edges reach in the row (wherever they are, on the image or off
  // it).
  std::vector<std::pair<int64_t, int64_t>> rows(size_t(ty1 - ty0 + 1), {INT64_MAX, INT64_MIN});
  for (size_t i = 0; i < n; ++i) {
    const POINT &p = pts[i], &q = pts[(i + 1) % n];
    int a0 = 0, a1 = 0;
    if (!tileRows(std::min(p.y, q.y), std::max(p.y, q.y), reach, h, &a0, &a1)) continue;
    for (int ty = std::max(a0, ty0); ty <= std::min(a1, ty1); ++ty) {
      const int64_t top = int64_t(ty) * TileSet::kH;
      int64_t lo = 0, hi = 0;
      if (!extentInRows(p, q, top - reach, top + TileSet::kH - 1 + reach, &lo, &hi)) continue;
      auto& row = rows[size_t(ty - ty0)];
      row.first = std::min(row.first, lo), row.second = std::max(row.second, hi);
    }
  }
  const bool known = bm->uniformKnown || bm->holdsCopy;
  if (known) bm->dirty.ensure(size);
  bm->changed.ensure(size);
  for (int ty = ty0; ty <= ty1; ++ty) {
    const auto& row = rows[size_t(ty - ty0)];
    const int64_t lo = std::max<int64_t>(row.first - reach, 0), hi = std::min<int64_t>(row.second + reach, w - 1);
    if (row.first > row.second || lo > hi) continue;
    const int tx0 = int(lo / TileSet::kW), tx1 = int(hi / TileSet::kW);
    if (known) bm->dirty.addTiles(tx0, tx1, ty, ty);
    bm->changed.addTiles(tx0, tx1, ty, ty);
  }
}

TrackedPixels::TrackedPixels(Bitmap* b)
    : bm(b), bits(b->image.bits()), bpl(b->image.bytesPerLine()), size(b->image.size()),
      known(b->uniformKnown || b->holdsCopy) {
  if (known) bm->dirty.ensure(size);
  bm->changed.ensure(size);
  runs_.fill({INT_MAX, INT_MIN});
}

void TrackedPixels::flush() {
  if (ty_ < 0) return;
  for (auto& r : runs_) {
    if (r.first > r.second) continue;
    if (known) bm->dirty.addTiles(r.first, r.second, ty_, ty_);
    bm->changed.addTiles(r.first, r.second, ty_, ty_);
    r = {INT_MAX, INT_MIN};
  }
  ty_ = -1;
}

void spanTracked(TrackedPixels& px, int y, int x0, int x1, uint32_t rgb, bool skipClean, int part) {
  Bitmap* bm = px.bm;
  const QSize size = px.size;
  if (y < 0 || y >= size.height()) return;
  x0 = std::max(x0, 0), x1 = std::min(x1, size.width());
  if (x0 >= x1) return;
  auto* row = reinterpret_cast<uint32_t*>(px.bits + qsizetype(y) * px.bpl);
  const int ty = y / TileSet::kH;
  if (skipClean && bm->uniformKnown && bm->uniform == rgb && y >= bm->known.top() && y <= bm->known.bottom()) {
    // Outside what is known the span is drawn; inside it only the marked
    // tiles, since the others hold rgb already.
    const int kl = std::max(x0, bm->known.left()), kr = std::min(x1, bm->known.right() + 1);
    auto drawn = [&](int a, int b) {  // [a, b) written
      if (a >= b) return;
      layer::fillPixels(row + a, size_t(b - a), rgb);
      bm->dirty.addTiles(a / TileSet::kW, (b - 1) / TileSet::kW, ty, ty);
      bm->changed.addTiles(a / TileSet::kW, (b - 1) / TileSet::kW, ty, ty);
    };
    if (kl >= kr) {
      drawn(x0, x1);
      return;
    }
    drawn(x0, kl);
    drawn(kr, x1);
    bm->dirty.forEachInRow(ty, kl / TileSet::kW, (kr - 1) / TileSet::kW, [&](int ta, int tb) {
      const int a = std::max(kl, ta * TileSet::kW), b = std::min(kr, (tb + 1) * TileSet::kW);
      layer::fillPixels(row + a, size_t(b - a), rgb);
      bm->changed.addTiles(ta, tb, ty, ty);
    });
    return;
  }
  layer::fillPixels(row + x0, size_t(x1 - x0), rgb);
  px.mark(part, ty, x0 / TileSet::kW, (x1 - 1) / TileSet::kW);
}

void forgetPixels(Bitmap* bm) {
  bm->uniformKnown = false;
  bm->holdsCopy = 0;
  bm->changed.fill(bm->image.size());
}

namespace {

// Before a write to an image still lent to a window that does not go to
// the spare: the window takes its pixels back, so that the write needs no
// copy of the whole image.
void ownPixels(Bitmap* bm) {
  if (bm->lentTo && !bm->image.isDetached()) layer::takeBackLent(bm->lentTo);
  bm->lentTo = nullptr;
}

// For a fill of R into an image that is shared (lent to a window, see
// layer::WindowCopy): the spare takes the image's place, so that neither the
// fill nor the window needs a copy of the image. Outside R the spare is
// brought up to date first; inside R the fill then writes the tiles the
// spare may not hold the colour in. (The spare is made as a copy of the
// image the first time.) Called with the image's colour known over R and
// its change records sized.
void fillIntoSpare(DC* dc, Bitmap* bm, const QRect& R) {
  const QSize size = bm->image.size();
  TileSet& differ = bm->changed.sinceSpare;
  if (bm->spare.size() != size || bm->spare.format() != bm->image.format()) {
    bm->spare = layer::newSurfaceImage(size.width(), size.height());
    if (bm->spare.isNull()) return;
    copyRows(bm->spare, QPoint(0, 0), bm->image, bm->image.rect());
    differ.clear();
    bm->spareDirty = bm->dirty;
    bm->spareUniform = bm->uniform;
    bm->spareKnown = bm->known;
  } else if (!bm->spare.isDetached()) {
    return;
  }
  // The spare's tiles that may not hold the colour: inside R its own (all
  // of R where its colour was another or not known there), outside R the
  // image's and those brought over.
  TileSet dirty = bm->dirty;
  dirty.ensure(size);
  dirty.removeInside(R);
  if (bm->spareUniform == bm->uniform && bm->spareKnown.contains(R)) {
    bm->spareDirty.ensure(size);
    dirty.unite(bm->spareDirty);
  } else {
    dirty.add(size, R);
  }
  differ.forEach(bm->image.rect(), [&](const QRect& q) {
    if (R.contains(q)) return;
    for (const QRect& o : QRegion(q).subtracted(QRegion(R))) {
      copyRows(bm->spare, o.topLeft(), bm->image, o);
      dirty.add(size, o);
    }
  });
  closePainter(dc);
  std::swap(bm->image, bm->spare);
  bm->spareDirty = std::move(bm->dirty);
  bm->spareUniform = bm->uniform;
  bm->spareKnown = bm->known;
  bm->dirty = std::move(dirty);
  differ.clear();
  // What the fill changes is where the image it replaces was drawn in.
  bm->spareDirty.forEach(R, [&](const QRect& q) { bm->changed.add(size, q); });
}

}  // namespace

bool fillTracked(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t rgb) {
  Bitmap* bm = targetBitmap(dc);
  if (!bm) return false;
  refreshMemory(dc);
  const QRect all = bm->image.rect();
  l = std::clamp<int64_t>(l, 0, all.width());
  r = std::clamp<int64_t>(r, 0, all.width());
  t = std::clamp<int64_t>(t, 0, all.height());
  b = std::clamp<int64_t>(b, 0, all.height());
  if (l >= r || t >= b) return true;
  const QRect R(int(l), int(t), int(r - l), int(b - t));
  auto fillRect = [&](const QRect& q) {
    fillSpanRect(dc, q.left(), q.top(), q.right() + 1, q.bottom() + 1, rgb, R2_COPYPEN);
    bm->changed.add(all.size(), q);
  };
  const bool known = bm->uniformKnown && bm->uniform == rgb && bm->known.contains(R);
  if (known && !bm->image.isDetached()) {
    bm->changed.ensure(all.size());
    fillIntoSpare(dc, bm, R);
  }
  ownPixels(bm);
  if (known) {
    // Only the tiles drawn in since may hold another colour.
    struct Run {
      int x0, x1, y0, y1;  // [x0, x1) × [y0, y1)
    };
    std::vector<Run> runs;
    bm->changed.ensure(all.size());
    const int tx0 = R.left() / TileSet::kW, tx1 = R.right() / TileSet::kW;
    for (int ty = R.top() / TileSet::kH; ty <= R.bottom() / TileSet::kH; ++ty) {
      const int y0 = std::max(ty * TileSet::kH, R.top()), y1 = std::min(ty * TileSet::kH + TileSet::kH, R.bottom() + 1);
      bm->dirty.forEachInRow(ty, tx0, tx1, [&](int ta, int tb) {
        runs.push_back({std::max(ta * TileSet::kW, R.left()), std::min(tb * TileSet::kW + TileSet::kW, R.right() + 1), y0, y1});
        bm->changed.addTiles(ta, tb, ty, ty);
      });
    }
    if (!runs.empty()) {
      uchar* bits = bm->image.bits();
      const qsizetype bpl = bm->image.bytesPerLine();
      auto askFor = [&](size_t i) {
        const Run& u = runs[i];
        layer::prefetchFirstRows(bits + qsizetype(u.y0) * bpl + u.x0 * 4, bpl, u.y1 - u.y0, size_t(u.x1 - u.x0) * 4);
      };
      askFor(0);
      layer::partsAhead(runs.size(), askFor, [&](size_t i) {
        const Run& u = runs[i];
        for (int y = u.y0; y < u.y1; ++y)
          layer::fillPixels(reinterpret_cast<uint32_t*>(bits + qsizetype(y) * bpl) + u.x0, size_t(u.x1 - u.x0), rgb);
      });
      ++bm->version;
    }
    bm->dirty.removeInside(R);
    return true;
  }
  fillRect(R);
  ++bm->version;
  if (bm->uniformKnown && bm->uniform == rgb) {
    // More of the same colour: what is known stays true, and R is clean.
    bm->dirty.removeInside(R);
    return true;
  }
  // A fill in another colour replaces what is known unless it is small
  // beside a colour an earlier fill gave (a box drawn into a cleared canvas
  // is like any drawing; the black of a new bitmap is soon painted over).
  const bool keep = ((bm->uniformKnown && bm->uniformFilled) || bm->holdsCopy) &&
                    int64_t(bm->known.width()) * bm->known.height() > 4 * int64_t(R.width()) * R.height();
  if (keep) {
    bm->dirty.add(all.size(), R);
  } else {
    bm->uniformKnown = true;
    bm->uniformFilled = true;
    bm->uniform = rgb;
    bm->holdsCopy = 0;
    bm->known = R;
    bm->dirty.clear();
  }
  return true;
}

// ---------------------------------------------------------------- preparing a DC
namespace {

// A window DC's target and clip, for reading or drawing.
bool resolveWindow(DC* dc) {
  dc->target = nullptr;
  dc->clip.clear();
  if (!dc->refresh || !dc->refresh(dc)) return false;
  return dc->target && !dc->clip.empty();
}

}  // namespace

bool prepareSource(DC* dc) {
  if (dc->memory) return refreshMemory(dc);
  return resolveWindow(dc);
}

bool beginDraw(DC* dc) {
  if (dc->memory) {
    refreshMemory(dc);
    if (Bitmap* bm = bitmapOf(dc->st.bitmap)) {
      ++bm->version;
      ownPixels(bm);
    }
    return true;
  }
  if (!resolveWindow(dc)) return false;
  if (dc->surfaceWrites) ++*dc->surfaceWrites;
  return true;
}

namespace {

// [l, r) x [t, b) of a window DC (DC coordinates) in its surface, within the client.
QRect windowArea(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b) {
  const int64_t ox = dc->origin.x(), oy = dc->origin.y();
  const QRect& bd = dc->bounds;
  l = std::clamp<int64_t>(l + ox, bd.left(), int64_t(bd.right()) + 1);
  r = std::clamp<int64_t>(r + ox, bd.left(), int64_t(bd.right()) + 1);
  t = std::clamp<int64_t>(t + oy, bd.top(), int64_t(bd.bottom()) + 1);
  b = std::clamp<int64_t>(b + oy, bd.top(), int64_t(bd.bottom()) + 1);
  return l < r && t < b ? QRect(int(l), int(t), int(r - l), int(b - t)) : QRect();
}

// A write into a window's surface that says where it drew (surface
// coordinates), for the bitmap copied whole into the surface before: while
// every write since the copy says where, the next copy of that bitmap need
// only put back those places. A write that does not say (the write count
// moves on past it) ends that, as do too many places.
constexpr size_t kMaxNotedWrites = 4096;
void noteWindowWrite(DC* dc, const QRect& q) {
  layer::WindowCopy* c = dc->surfaceCopy;
  if (!c || !c->id || !c->noted || !dc->surfaceWrites) return;
  const uint64_t w = *dc->surfaceWrites;
  if ((c->noted == w || c->noted + 1 == w) && c->since.size() < kMaxNotedWrites) {
    c->since.push_back(RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1});
    c->noted = w;
  } else {
    c->noted = 0;
    c->since.clear();
  }
}

}  // namespace

void noteDrawn(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b) {
  if (dc->memory) {
    if (Bitmap* bm = targetBitmap(dc)) markDrawn(bm, l, t, r, b);
    else if (Bitmap* any = bitmapOf(dc->st.bitmap)) forgetPixels(any);
    return;
  }
  if (QRect q = windowArea(dc, l, t, r, b); !q.isEmpty()) {
    noteWindowWrite(dc, q);
    addDrawn(dc, q);
  }
}

void noteDrawnAreas(DC* dc, const std::vector<QRect>& areas) {
  const QPoint o = dc->origin;
  if (dc->memory) {
    for (const QRect& a : areas)
      noteDrawn(dc, int64_t(a.left()) - o.x(), int64_t(a.top()) - o.y(), int64_t(a.right()) + 1 - o.x(),
                int64_t(a.bottom()) + 1 - o.y());
    return;
  }
  for (const QRect& a : areas)
    if (QRect q = windowArea(dc, int64_t(a.left()) - o.x(), int64_t(a.top()) - o.y(), int64_t(a.right()) + 1 - o.x(),
                             int64_t(a.bottom()) + 1 - o.y());
        !q.isEmpty()) {
      noteWindowWrite(dc, q);
      addDrawn(dc, q);
    }
}

void addDrawn(DC* dc, const QRect& q) {
  // A DC kept for long and drawn on often keeps its places merged.
  constexpr size_t kMaxDrawn = 16384;
  if (dc->drawn.size() >= kMaxDrawn) {
    const QRegion r = drawnRegion(dc);
    dc->drawn.assign(r.begin(), r.end());
  }
  dc->drawn.push_back(q);
  dc->drawnBanded = false;
}

QRegion drawnRegion(const DC* dc) {
  if (!dc->drawnBanded) return layer::coarseUnionOf(dc->drawn);
  QRegion r;
  if (!dc->drawn.empty()) r.setRects(dc->drawn.data(), int(dc->drawn.size()));
  return r;
}

bool prepareArea(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b) {
  if (!beginDraw(dc)) return false;
  noteDrawn(dc, l, t, r, b);
  return true;
}

bool prepare(DC* dc) {
  if (!beginDraw(dc)) return false;
  if (dc->memory) {
    if (Bitmap* bm = bitmapOf(dc->st.bitmap)) forgetPixels(bm);
  } else {
    dc->drewSomewhere = true;
  }
  return true;
}

void closePainter(DC* dc) {
  if (dc->painter) {
    dc->painter->end();
    dc->painter.reset();
  }
}

HDC newDC(std::unique_ptr<DC> dc) {
  Stock& s = stock();
  dc->st = DCState{};
  dc->st.pen = static_cast<HPEN>(s.obj[BLACK_PEN]);
  dc->st.brush = static_cast<HBRUSH>(s.obj[WHITE_BRUSH]);
  dc->st.font = static_cast<HFONT>(s.obj[SYSTEM_FONT]);
  retain(dc->st.pen);
  retain(dc->st.brush);
  retain(dc->st.font);
  if (dc->memory) {
    dc->st.bitmap = s.defaultBitmap;
    retain(dc->st.bitmap);
  }
  DC* raw = dc.release();
  uintptr_t h = layer::handleAlloc(HKind::DC, raw);
  if (!h) {
    if (raw->memory) release(raw->st.bitmap);
    delete raw;
    return nullptr;
  }
  raw->self = reinterpret_cast<HDC>(h);
  return raw->self;
}

void freeDC(HDC hdc) {
  DC* dc = dcOf(hdc);
  if (!dc) return;
  closePainter(dc);
  if (dc->memory) {
    if (Bitmap* bm = bitmapOf(dc->st.bitmap); bm && bm->selectedIn == dc) bm->selectedIn = nullptr;
    release(dc->st.bitmap);
  }
  release(dc->st.pen);
  release(dc->st.brush);
  release(dc->st.font);
  layer::handleFree(reinterpret_cast<uintptr_t>(hdc));
  delete dc;
}

}  // namespace gdi

using namespace gdi;

HDC layer::createScreenDC() {
  auto dc = std::make_unique<DC>();
  dc->memory = false;
  dc->refresh = [](DC*) { return false; };
  return newDC(std::move(dc));
}

// ------------------------------------------------------------ device contexts

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !dcOf(hdc)) return nullptr;
  return newDC(std::make_unique<DC>());
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (!dc->memory) return FALSE;  // window DCs go back through ReleaseDC/EndPaint
  freeDC(hdc);
  return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
  DC* dc = dcOf(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > n) return FALSE;
  DCState s = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  // Reselect through SelectObject so that stale or busy objects are refused.
  SelectObject(hdc, s.pen);
  SelectObject(hdc, s.brush);
  SelectObject(hdc, s.font);
  if (dc->memory) SelectObject(hdc, s.bitmap);
  HPEN pen = dc->st.pen;
  HBRUSH brush = dc->st.brush;
  HFONT font = dc->st.font;
  HBITMAP bitmap = dc->st.bitmap;
  dc->st = s;
  dc->st.pen = pen;
  dc->st.brush = brush;
  dc->st.font = font;
  dc->st.bitmap = bitmap;
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (!dcOf(hdc)) return 0;
  using namespace layer::metrics;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return kScreenW * 254 / 960;
    case VERTSIZE: return kScreenH * 254 / 960;
    case HORZRES: case DESKTOPHORZRES: return kScreenW;
    case VERTRES: case DESKTOPVERTRES: return kScreenH;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  DC* dc = dcOf(hdc);
  if (!dc) return nullptr;
  HKind k = layer::handleKind(reinterpret_cast<uintptr_t>(h));
  HGDIOBJ* slot = nullptr;
  switch (k) {
    case HKind::Pen: slot = reinterpret_cast<HGDIOBJ*>(&dc->st.pen); break;
    case HKind::Brush: slot = reinterpret_cast<HGDIOBJ*>(&dc->st.brush); break;
    case HKind::Font: slot = reinterpret_cast<HGDIOBJ*>(&dc->st.font); break;
    case HKind::Bitmap: {
      if (!dc->memory) return nullptr;
      Bitmap* bm = bitmapOf(static_cast<HBITMAP>(h));
      if (!bm || bm->deletePending) return nullptr;
      if (!bm->stock && bm->selectedIn && bm->selectedIn != dc) return nullptr;
      closePainter(dc);
      HGDIOBJ prev = dc->st.bitmap;
      if (prev == h) return prev;
      if (Bitmap* old = bitmapOf(dc->st.bitmap); old && old->selectedIn == dc) old->selectedIn = nullptr;
      if (!bm->stock) bm->selectedIn = dc;
      retain(h);
      dc->st.bitmap = static_cast<HBITMAP>(h);
      release(prev);
      return prev;
    }
    default: return nullptr;
  }
  Object* o = anyObject(h);
  if (!o || o->deletePending) return nullptr;
  HGDIOBJ prev = *slot;
  if (prev == h) return prev;
  retain(h);
  *slot = h;
  release(prev);
  return prev;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  DC* dc = dcOf(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->memory ? dc->st.bitmap : nullptr;
    default: return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ h) {
  Object* o = anyObject(h);
  if (!o || o->stock || o->deletePending) return FALSE;
  if (o->selected > 0) {
    // Still selected: refused, and freed once it is deselected, so that a
    // canvas remade on every resize does not leak its pixels.
    o->deletePending = true;
    return FALSE;
  }
  destroy(o);
  return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int i) {
  if (i < 0 || i >= int(stock().obj.size())) return nullptr;
  return stock().obj[size_t(i)];
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  HKind k = layer::handleKind(reinterpret_cast<uintptr_t>(h));
  auto out = [&](const void* data, int size) {
    if (!pv) return size;
    int n = c < size ? c : size;
    if (n <= 0) return 0;
    std::memcpy(pv, data, size_t(n));
    return n;
  };
  switch (k) {
    case HKind::Pen: {
      Pen* p = objectOf<Pen>(h, k);
      LOGPEN lp{UINT(p->style), {p->width, 0}, p->color};
      return out(&lp, sizeof lp);
    }
    case HKind::Brush: {
      Brush* b = objectOf<Brush>(h, k);
      LOGBRUSH lb{UINT(b->style), b->color, 0};
      return out(&lb, sizeof lb);
    }
    case HKind::Font: {
      Font* f = objectOf<Font>(h, k);
      LOGFONTA lf = f->lf;
      if (f->stock) {
        realise(f);
        lf.lfHeight = f->height;
        lf.lfWeight = f->weight;
        lf.lfPitchAndFamily = f->fixedPitch ? (FF_MODERN | FIXED_PITCH) : (FF_SWISS | VARIABLE_PITCH);
        std::strncpy(lf.lfFaceName, f->fixedPitch ? "Courier" : "System", LF_FACESIZE - 1);
      }
      return out(&lf, sizeof lf);
    }
    case HKind::Bitmap: {
      Bitmap* bm = objectOf<Bitmap>(h, k);
      BITMAP b{};
      b.bmType = 0;
      b.bmWidth = bm->image.width();
      b.bmHeight = bm->image.height();
      b.bmPlanes = 1;
      b.bmBitsPixel = bm->mono ? 1 : 32;
      b.bmWidthBytes = ((b.bmWidth * b.bmBitsPixel + 15) / 16) * 2;
      b.bmBits = nullptr;
      return out(&b, sizeof b);
    }
    default:
      return 0;
  }
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  switch (layer::handleKind(reinterpret_cast<uintptr_t>(h))) {
    case HKind::Pen: return OBJ_PEN;
    case HKind::Brush: return OBJ_BRUSH;
    case HKind::Font: return OBJ_FONT;
    case HKind::Bitmap: return OBJ_BITMAP;
    case HKind::DC: {
      DC* dc = dcOf(static_cast<HDC>(h));
      return dc->memory ? OBJ_MEMDC : OBJ_DC;
    }
    default: return 0;
  }
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

// ------------------------------------------------------------ attributes

namespace {
template <class T, class F> T setAttr(HDC hdc, T invalid, F f) {
  DC* dc = dcOf(hdc);
  return dc ? f(dc->st) : invalid;
}
}  // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [&](DCState& s) { COLORREF p = s.text; s.text = c & 0xFFFFFF; return p; });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [](DCState& s) { return s.text; });
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [&](DCState& s) { COLORREF p = s.bk; s.bk = c & 0xFFFFFF; return p; });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [](DCState& s) { return s.bk; });
}
int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.bkMode; s.bkMode = mode; return p; });
}
int WINAPI GetBkMode(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.bkMode; }); }
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  return setAttr<UINT>(hdc, GDI_ERROR, [&](DCState& s) { UINT p = s.align; s.align = align & TA_MASK; return p; });
}
UINT WINAPI GetTextAlign(HDC hdc) { return setAttr<UINT>(hdc, GDI_ERROR, [](DCState& s) { return s.align; }); }
int WINAPI SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.rop2; s.rop2 = rop2; return p; });
}
int WINAPI GetROP2(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.rop2; }); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.stretch; s.stretch = mode; return p; });
}
int WINAPI GetStretchBltMode(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.stretch; }); }
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.polyFill; s.polyFill = mode; return p; });
}
int WINAPI GetPolyFillMode(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.polyFill; }); }
int WINAPI SetArcDirection(HDC hdc, int dir) {
  if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.arcDir; s.arcDir = dir; return p; });
}
int WINAPI GetArcDirection(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.arcDir; }); }
int WINAPI SetMapMode(HDC hdc, int mode) {
  // Only MM_TEXT is supported: pixels are the logical units.
  if (mode != MM_TEXT) return 0;
  return setAttr<int>(hdc, 0, [&](DCState& s) { int p = s.mapMode; s.mapMode = mode; return p; });
}
int WINAPI GetMapMode(HDC hdc) { return setAttr<int>(hdc, 0, [](DCState& s) { return s.mapMode; }); }

// ------------------------------------------------------------ bitmaps, pens, brushes

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  DC* dc = hdc ? dcOf(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  if (cx < 0 || cy < 0) return nullptr;
  bool mono = false;
  if (cx == 0 || cy == 0) {
    cx = cy = 1;
    mono = true;
  } else if (dc && dc->memory) {
    Bitmap* cur = bitmapOf(dc->st.bitmap);
    mono = !cur || cur->mono;
  }
  Bitmap* bm = makeBitmap(cx, cy, mono);
  return bm ? static_cast<HBITMAP>(publish(bm)) : nullptr;
}

HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bpp, const VOID* bits) {
  if (w < 0 || h < 0 || planes != 1) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  bool mono = bpp == 1;
  if (w == 0 || h == 0) {
    w = h = 1;
    mono = true;
    bits = nullptr;
  }
  Bitmap* bm = makeBitmap(w, h, mono);
  if (!bm) return nullptr;
  if (bits) {
    bm->uniformKnown = false;
    // Rows are WORD aligned, top row first.
    const uint8_t* p = static_cast<const uint8_t*>(bits);
    int stride = ((w * int(bpp) + 15) / 16) * 2;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = p + size_t(y) * size_t(stride);
      auto* out = reinterpret_cast<uint32_t*>(bm->image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        uint32_t v = 0xFF000000u;
        switch (bpp) {
          case 1: v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u; break;
          case 24: v |= uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]; break;
          case 32: v |= uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x]; break;
          default: break;  // palette formats without a palette: black
        }
        out[x] = v;
      }
    }
  }
  return static_cast<HBITMAP>(publish(bm));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // Styled pens wider than one pixel draw solid.
  if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) style = PS_SOLID;
  if (style == PS_INSIDEFRAME) style = PS_SOLID;
  return static_cast<HPEN>(publish(makePen(style, width, color)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(publish(makeBrush(BS_SOLID, color)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_HATCHED) return nullptr;
  return CreateSolidBrush(lb->lbColor);  // hatches are drawn solid
}
