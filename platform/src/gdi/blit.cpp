// Raster operations: PatBlt, BitBlt and StretchBlt with ternary raster
// codes, monochrome conversion and the stretch modes (BLACKONWHITE ANDs the
// source pixels a shrink drops into the kept one, so thin dark lines survive).
#include "gdi/gdi_internal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace gdi {
namespace {

inline uint32_t rop3(uint8_t code, uint32_t P, uint32_t S, uint32_t D) {
  uint32_t r;
  switch (code) {
    case 0xCC: r = S; break;
    case 0x88: r = S & D; break;
    case 0x66: r = S ^ D; break;
    case 0xEE: r = S | D; break;
    case 0x55: r = ~D; break;
    case 0xF0: r = P; break;
    case 0x5A: r = P ^ D; break;
    case 0x33: r = ~S; break;
    case 0x00: r = 0; break;
    case 0xFF: r = ~0u; break;
    default:
      // Bit (p·4 + s·2 + d) of the code is the result for those inputs.
      r = 0;
      for (int i = 0; i < 8; ++i)
        if (code >> i & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// Names for cached results and window copies, unique for the run.
uint64_t nextSerial() {
  static uint64_t n = 0;
  return ++n;
}

bool usesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000u) != 0; }

uint32_t patternOf(DC* dc) {
  Brush* b = brushOf(dc);
  return b ? devColor(dc, b->color) : 0xFF000000u;
}

// Source sample ranges of one axis for each destination position.
struct Span {
  int lo, hi;  // inclusive, in source image coordinates; lo > hi: outside the source
};

// Only destination positions i0 .. i1 - 1 are mapped (entry i - i0). The
// maps of the last few blits are kept: a window's repaint asks for the same
// ones each time.
std::vector<Span> axisMap(int64_t i0, int64_t i1, int dstLen, int srcStart, int srcLen, bool mirror, int srcMin,
                          int srcMax) {
  struct Kept {
    std::array<int64_t, 8> key{};
    bool valid = false;
    std::vector<Span> map;
  };
  static thread_local std::array<Kept, 8> kept;
  static thread_local size_t next = 0;
  const std::array<int64_t, 8> key{i0, i1, dstLen, srcStart, srcLen, mirror, srcMin, srcMax};
  for (const Kept& k : kept)
    if (k.valid && k.key == key) return k.map;
  std::vector<Span> m(size_t(i1 - i0));
  for (int64_t i = i0; i < i1; ++i) {
    int64_t a, b;
    if (dstLen == srcLen) {  // (a copy without a stretch: no division)
      a = b = i;
    } else if (dstLen > srcLen) {
      a = b = int64_t(i) * srcLen / dstLen;
    } else {
      a = int64_t(i) * srcLen / dstLen;
      b = int64_t(i + 1) * srcLen / dstLen - 1;
    }
    if (mirror) {
      int64_t t = srcLen - 1 - b;
      b = srcLen - 1 - a;
      a = t;
    }
    a += srcStart;
    b += srcStart;
    a = std::max<int64_t>(a, srcMin);
    b = std::min<int64_t>(b, srcMax);
    m[size_t(i - i0)] = a <= b ? Span{int(a), int(b)} : Span{1, 0};
  }
  Kept& k = kept[next++ % kept.size()];
  k.key = key;
  k.valid = true;
  k.map = m;
  return m;
}

}  // namespace

void copyRows(QImage& dst, QPoint to, const QImage& src, const QRect& from) {
  uchar* d = dst.bits();
  const uchar* sp = src.constBits();
  const qsizetype dbpl = dst.bytesPerLine(), sbpl = src.bytesPerLine();
  layer::copyImageRows(d + to.y() * dbpl + to.x() * 4, dbpl, sp + from.top() * sbpl + from.left() * 4, sbpl,
                       from.height(), size_t(from.width()) * 4);
}

}  // namespace gdi

using namespace gdi;

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DC* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (usesSource(rop)) return FALSE;
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (w == 0 || h == 0) return TRUE;
  uint8_t code = uint8_t(rop >> 16);
  uint32_t P = patternOf(dc);
  // A bitmap's fill with one colour writes only where it may not hold that
  // colour yet.
  if (code == 0xFF || code == 0x00 || (code == 0xF0 && brushOf(dc))) {
    uint32_t c = code == 0xFF ? devColor(dc, 0xFFFFFF) : code == 0x00 ? 0xFF000000u : P;
    if (fillTracked(dc, x, y, int64_t(x) + w, int64_t(y) + h, c)) return TRUE;
  }
  if (!prepareArea(dc, x, y, int64_t(x) + w, int64_t(y) + h)) return TRUE;
  switch (code) {
    case 0xFF: fillSpanRect(dc, x, y, x + w, y + h, devColor(dc, 0xFFFFFF), R2_COPYPEN); return TRUE;
    case 0x00: fillSpanRect(dc, x, y, x + w, y + h, 0xFF000000u, R2_COPYPEN); return TRUE;
    case 0xF0:
      if (brushOf(dc)) fillSpanRect(dc, x, y, x + w, y + h, P, R2_COPYPEN);
      return TRUE;
    default: break;
  }
  int64_t l = int64_t(x) + dc->origin.x(), t = int64_t(y) + dc->origin.y();
  uchar* bits = dc->target->bits();
  const qsizetype bpl = dc->target->bytesPerLine();
  for (const QRect& c : dc->clip) {
    int64_t x0 = std::max<int64_t>(l, c.left()), x1 = std::min<int64_t>(l + w, int64_t(c.right()) + 1);
    int64_t y0 = std::max<int64_t>(t, c.top()), y1 = std::min<int64_t>(t + h, int64_t(c.bottom()) + 1);
    for (int64_t yy = y0; yy < y1; ++yy) {
      auto* row = reinterpret_cast<uint32_t*>(bits + yy * bpl);
      for (int64_t xx = x0; xx < x1; ++xx) row[xx] = rop3(code, P, 0, row[xx]);
    }
  }
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws, int hs,
                       DWORD rop) {
  DC* dst = dcOf(hdcDest);
  if (!dst) return FALSE;
  if (!usesSource(rop)) return PatBlt(hdcDest, xd, yd, wd, hd, rop);
  DC* src = dcOf(hdcSrc);
  if (!src) return FALSE;
  if (wd == 0 || hd == 0 || ws == 0 || hs == 0) return TRUE;
  bool mx = (wd < 0) != (ws < 0), my = (hd < 0) != (hs < 0);
  // A negative extent runs from the point leftwards (upwards), the point included.
  if (wd < 0) xd += wd + 1, wd = -wd;
  if (hd < 0) yd += hd + 1, hd = -hd;
  if (ws < 0) xs += ws + 1, ws = -ws;
  if (hs < 0) ys += hs + 1, hs = -hs;
  // The source needs pixels, not a clip (a paint DC may have an empty one).
  prepareSource(src);
  // A bitmap copied unstretched into a window may lend it its pixels rather
  // than copy them (below): until that is decided, pixels lent by an earlier
  // copy stay lent.
  const bool mayLend = !dst->memory && src->memory && (rop >> 16 & 0xFF) == 0xCC && wd == ws && hd == hs && !mx && !my;
  dst->keepLent = mayLend;
  const bool drawable = src->target && beginDraw(dst);
  dst->keepLent = false;
  if (!drawable) return TRUE;
  const QPoint dorg = dst->origin;
  // Says where this call draws (image coordinates).
  auto drawsIn = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    noteDrawn(dst, l - dorg.x(), t - dorg.y(), r - dorg.x(), b - dorg.y());
  };

  // Clip the destination first, so that huge or far-off rectangles cost
  // only what shows.
  QRect dbox;
  for (const QRect& c : dst->clip) dbox |= c;
  int64_t dl = int64_t(xd) + dst->origin.x(), dt = int64_t(yd) + dst->origin.y();
  int64_t cx0 = std::max<int64_t>(dl, dbox.left()), cx1 = std::min<int64_t>(dl + wd, int64_t(dbox.right()) + 1);
  int64_t cy0 = std::max<int64_t>(dt, dbox.top()), cy1 = std::min<int64_t>(dt + hd, int64_t(dbox.bottom()) + 1);
  if (cx0 >= cx1 || cy0 >= cy1) return TRUE;

  std::vector<Span> cols = axisMap(cx0 - dl, cx1 - dl, wd, xs + src->origin.x(), ws, mx, src->bounds.left(),
                                   src->bounds.right());
  std::vector<Span> rows = axisMap(cy0 - dt, cy1 - dt, hd, ys + src->origin.y(), hs, my, src->bounds.top(),
                                   src->bounds.bottom());
  // The source columns and rows any destination pixel reads.
  int colMin = INT32_MAX, colMax = -1, rowMin = INT32_MAX, rowMax = -1;
  for (const Span& c : cols)
    if (c.lo <= c.hi) colMin = std::min(colMin, c.lo), colMax = std::max(colMax, c.hi);
  for (const Span& r : rows)
    if (r.lo <= r.hi) rowMin = std::min(rowMin, r.lo), rowMax = std::max(rowMax, r.hi);
  if (colMax < 0 || rowMax < 0) return TRUE;

  uint8_t code = uint8_t(rop >> 16);
  bool monoToColor = src->mono && !dst->mono, colorToMono = !src->mono && dst->mono;
  Bitmap* sbm = src->target != dst->target && !monoToColor && !colorToMono ? targetBitmap(src) : nullptr;
  // SRCAND from a bitmap that is white outside its dirty rectangle changes
  // only the destination pixels that read some of that rectangle.
  bool onlyDirty = false;  // only destination pixels that read the source's dirty tiles
  if (sbm && sbm->uniformKnown && code == 0x88 && sbm->uniform == 0xFFFFFFFFu && sbm->known == sbm->image.rect()) {
    if (sbm->dirty.empty()) return TRUE;
    onlyDirty = true;
  }
  // A shrinking SRCCOPY of unchanged pixels to the same, wholly visible
  // place repeats its last result; after a change in some tiles of the
  // source, only the destination pixels that read them are computed again.
  BlitCache* cache = nullptr;
  bool update = false;  // the destination holds the last result; the cache is brought up to date
  const std::array<int, 8> geometry{xs, ys, ws, hs, wd, hd, mx, my};
  bool whole = cx0 == dl && cx1 == dl + wd && cy0 == dt && cy1 == dt + hd && dst->clip.size() == 1;
  if (sbm && code == 0xCC && (wd < ws || hd < hs) && whole) {
    bool inside = std::all_of(cols.begin(), cols.end(), [](const Span& c) { return c.lo <= c.hi; }) &&
                  std::all_of(rows.begin(), rows.end(), [](const Span& r) { return r.lo <= r.hi; });
    if (inside) {
      if (!sbm->cache) sbm->cache = std::make_unique<BlitCache>();
      cache = sbm->cache.get();
      const QRect place(int(dl), int(dt), wd, hd);
      Bitmap* dbm = targetBitmap(dst);
      const bool sameCopy =
          cache->geometry == geometry && cache->mode == dst->st.stretch && cache->result.size() == QSize(wd, hd);
      // The destination still holds the last result where nothing was drawn since.
      const bool holds = sameCopy && dbm && dbm->holdsCopy == cache->serial && dbm->known == place;
      if (holds) {
        dbm->dirty.forEach(place, [&](const QRect& q) {
          copyRows(*dst->target, q.topLeft(), cache->result, q.translated(-place.topLeft()));
          dbm->changed.add(dbm->image.size(), q);
        });
        dbm->dirty.clear();
        if (cache->version == sbm->version) return TRUE;
        update = true;
      }
      if (sameCopy && cache->version == sbm->version) {
        copyRows(*dst->target, place.topLeft(), cache->result, QRect(QPoint(0, 0), place.size()));
        drawsIn(dl, dt, dl + wd, dt + hd);
        if (dbm) {
          dbm->uniformKnown = false;
          dbm->holdsCopy = cache->serial;
          dbm->known = place;
          dbm->dirty.clear();
        }
        return TRUE;
      }
    }
  }

  // A whole bitmap copied again to the same place in a window that nothing
  // else drew in since: only what changed in the bitmap since is copied.
  layer::WindowCopy* wcopy = nullptr;
  // (Only the part of the source that exists is copied.)
  const QRect from = QRect(xs + src->origin.x(), ys + src->origin.y(), ws, hs) & src->bounds;
  const QRect to = from.translated(int(dl) - xs - src->origin.x(), int(dt) - ys - src->origin.y());
  auto asRect = [](const QRect& q) { return RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1}; };
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  if (sbm && !dst->memory && dst->surfaceCopy && dst->surfaceWrites && code == 0xCC && whole && wd == ws &&
      hd == hs && !mx && !my && !from.isEmpty()) {
    wcopy = dst->surfaceCopy;
    // (Every write since the copy said where it drew, this one aside.)
    if (wcopy->id && wcopy->id == sbm->copiedTo && same(wcopy->from, asRect(from)) && same(wcopy->to, asRect(to)) &&
        wcopy->noted && wcopy->noted + 1 == *dst->surfaceWrites) {
      // The runs of changed tiles come row by row, left to right, each row's
      // of one height and apart: as they are, the rectangles of a region.
      const QPoint shift = to.topLeft() - from.topLeft();
      const size_t runs0 = dst->drawn.size();
      sbm->changed.sinceWindowCopy.forEach(from, [&](const QRect& q) { dst->drawn.push_back(q.translated(shift)); });
      sbm->changed.sinceWindowCopy.clear();
      dst->drawnBanded = runs0 == 0;
      // With nothing drawn in the window since, the window takes the
      // bitmap's pixels as they are, shared, and composition reads them from
      // there. The bitmap's next fill goes to its spare image; any other
      // write copies the image first.
      if (mayLend && wcopy->since.empty()) {
        layer::lendPixels(dst->hwnd, sbm->image);
        sbm->lentTo = dst->hwnd;
        wcopy->noted = *dst->surfaceWrites;
        return TRUE;
      }
      layer::takeBackLent(dst->hwnd);
      uchar* const dbits = dst->target->bits();
      const uchar* const sbits = sbm->image.constBits();
      const qsizetype dbpl = dst->target->bytesPerLine(), sbpl = sbm->image.bytesPerLine();
      // Asks for the first rows of q (surface coordinates) in both images.
      auto askFor = [&](const QRect& q) {
        if (q.isEmpty()) return;
        const size_t bytes = size_t(q.width()) * 4;
        layer::prefetchFirstRows(dbits + q.top() * dbpl + qsizetype(q.left()) * 4, dbpl, q.height(), bytes);
        layer::prefetchFirstRows(sbits + (q.top() - shift.y()) * sbpl + qsizetype(q.left() - shift.x()) * 4, sbpl,
                                 q.height(), bytes);
      };
      const size_t runs = dst->drawn.size() - runs0;
      layer::partsAhead(
          runs, [&](size_t i) { askFor(dst->drawn[runs0 + i]); },
          [&](size_t i) {
            const QRect& q = dst->drawn[runs0 + i];
            copyRows(*dst->target, q.topLeft(), sbm->image, q.translated(-shift));
          });
      // Where the window was drawn in since, the copy is put back.
      auto place = [&](size_t i) {
        const RECT& d = wcopy->since[i];
        return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1)) & to;
      };
      layer::partsAhead(
          wcopy->since.size(), [&](size_t i) { askFor(place(i)); },
          [&](size_t i) {
            if (QRect q = place(i); !q.isEmpty()) {
              copyRows(*dst->target, q.topLeft(), sbm->image, q.translated(-shift));
              addDrawn(dst, q);
            }
          });
      wcopy->noted = *dst->surfaceWrites;
      wcopy->since.clear();
      return TRUE;
    }
  }

  if (mayLend) layer::takeBackLent(dst->hwnd);
  // Where this call draws (image coordinates): the visible destination, or
  // the parts of it that read the source tiles that matter.
  std::vector<QRect> areas;
  const TileSet* reading = onlyDirty ? &sbm->dirty : update ? &sbm->changed.sinceShrink : nullptr;
  if (!reading) {
    areas.emplace_back(QPoint(int(cx0), int(cy0)), QPoint(int(cx1 - 1), int(cy1 - 1)));
  } else {
    // For each source tile column (row), the destination columns (rows)
    // that read some of it.
    auto reachOf = [](const std::vector<Span>& map, int64_t first, int tile, int tiles) {
      std::vector<std::pair<int, int>> r(size_t(tiles), {INT32_MAX, INT32_MIN});
      for (size_t i = 0; i < map.size(); ++i)
        if (const Span& m = map[i]; m.lo <= m.hi)
          for (int t = m.lo / tile; t <= m.hi / tile && t < tiles; ++t) {
            r[size_t(t)].first = std::min(r[size_t(t)].first, int(first + int64_t(i)));
            r[size_t(t)].second = std::max(r[size_t(t)].second, int(first + int64_t(i)));
          }
      return r;
    };
    const QSize ssz = sbm->image.size();
    const auto xr = reachOf(cols, cx0, TileSet::kW, (ssz.width() + TileSet::kW - 1) / TileSet::kW);
    const auto yr = reachOf(rows, cy0, TileSet::kH, (ssz.height() + TileSet::kH - 1) / TileSet::kH);
    reading->forEach(sbm->image.rect(), [&](const QRect& q) {
      int x0 = INT32_MAX, x1 = INT32_MIN;
      for (int t = q.left() / TileSet::kW; t <= q.right() / TileSet::kW; ++t)
        x0 = std::min(x0, xr[size_t(t)].first), x1 = std::max(x1, xr[size_t(t)].second);
      const auto [y0, y1] = yr[size_t(q.top() / TileSet::kH)];
      if (x0 > x1 || y0 > y1) return;
      const QRect a(QPoint(x0, y0), QPoint(x1, y1));
      // The run below in the previous tile row often reads the same columns.
      for (size_t k = areas.size(), n = 0; k-- > 0 && n < 8; ++n)
        if (QRect& b = areas[k]; b.left() == a.left() && b.right() == a.right() && a.top() <= b.bottom() + 1 &&
                                  a.bottom() + 1 >= b.top()) {
          b |= a;
          return;
        }
      areas.push_back(a);
    });
    if (areas.empty() && !update) return TRUE;
  }
  noteDrawnAreas(dst, areas);

  // The source as pixels: when it is the destination's own image, a copy of
  // the part that is read, with the maps moved into the copy.
  QImage copy;
  const QImage* simg = src->target;
  if (src->target == dst->target) {
    copy = src->target->copy(QRect(colMin, rowMin, colMax - colMin + 1, rowMax - rowMin + 1));
    simg = &copy;
    for (Span& c : cols)
      if (c.lo <= c.hi) c.lo -= colMin, c.hi -= colMin;
    for (Span& r : rows)
      if (r.lo <= r.hi) r.lo -= rowMin, r.hi -= rowMin;
    colMax -= colMin;
    colMin = 0;
  }
  const uchar* sbits = simg->constBits();
  const qsizetype sbpl = simg->bytesPerLine();
  auto srcRow = [&](int sy) { return reinterpret_cast<const uint32_t*>(sbits + sy * sbpl); };
  uchar* dbits = dst->target->bits();
  const qsizetype dbpl = dst->target->bytesPerLine();

  uint32_t P = patternOf(dst);
  int mode = dst->st.stretch;
  // Monochrome conversions: a mono source takes the destination's text
  // (black) and background (white) colours; a colour source into a mono
  // destination is white where it has the source's background colour.
  uint32_t fgC = toRgb(dst->st.text), bkC = toRgb(dst->st.bk), srcBk = toRgb(src->st.bk) & 0xFFFFFFu;
  auto convert = [&](uint32_t s) {
    if (monoToColor) return (s & 0xFFFFFFu) == 0xFFFFFFu ? bkC : fgC;
    if (colorToMono) return (s & 0xFFFFFFu) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
    return s;
  };
  // A line buffer for rows folded together.
  std::vector<uint32_t> combined(size_t(colMax) + 1);
  // Without a horizontal stretch or mirror, destination column x reads source
  // column x + shift: whole rows go as memory copies or simple loops.
  const bool straight = wd == ws && !mx && !monoToColor && !colorToMono;
  const bool exact = straight && hd == hs && !my;  // each row a copy of one source row
  int64_t shift = 0, sx0 = 0, sx1 = 0;  // the destination columns [sx0, sx1) that read the source
  if (straight) {
    sx0 = cx1, sx1 = cx0;
    for (int64_t x = cx0; x < cx1; ++x)
      if (const Span& c = cols[size_t(x - cx0)]; c.lo <= c.hi) {
        if (sx0 > x) sx0 = x, shift = c.lo - x;
        sx1 = x + 1;
      }
  }

  // An AND that folds at most two source rows into each destination row
  // (and dark wins, as BLACKONWHITE does) goes by a loop of its own.
  const bool andFold = code == 0x88 && !straight && !monoToColor && !colorToMono && mode != COLORONCOLOR &&
                       mode != HALFTONE && mode != WHITEONBLACK &&
                       std::all_of(rows.begin(), rows.end(), [](const Span& r) { return r.hi - r.lo <= 1; });
  // Each visible part of each area (with a reach they may overlap, which
  // the AND it is used for does not mind).
  std::vector<QRect> work;
  for (const QRect& c : dst->clip)
    for (const QRect& a : areas)
      if (QRect w = c & a; !w.isEmpty()) work.push_back(w);
  // The first rows of a part in both images.
  auto askFor = [&](const QRect& w) {
    const Span &c0 = cols[size_t(w.left() - cx0)], &c1 = cols[size_t(w.right() - cx0)];
    const int s0 = std::min(c0.lo, c1.lo), s1 = std::max(c0.hi, c1.hi);
    for (int y = w.top(); y <= w.bottom() && y < w.top() + layer::kRowsAhead; ++y) {
      layer::prefetchRow(dbits + y * dbpl + qsizetype(w.left()) * 4, size_t(w.width()) * 4);
      const Span& rs = rows[size_t(y - cy0)];
      if (s0 <= s1)
        for (int sy = rs.lo; sy <= rs.hi; ++sy) layer::prefetchRow(srcRow(sy) + s0, size_t(s1 - s0 + 1) * 4);
    }
  };
  layer::partsAhead(work.size(), [&](size_t i) { askFor(work[i]); }, [&](size_t wi) {
    const QRect& w = work[wi];
    const int64_t x0 = w.left(), x1 = int64_t(w.right()) + 1, y0 = w.top(), y1 = int64_t(w.bottom()) + 1;
    // The source columns this part reads.
    int fMin = INT32_MAX, fMax = -1;
    bool narrow = true;  // every column reads one or two source columns
    for (int64_t x = x0; x < x1; ++x)
      if (const Span& cs = cols[size_t(x - cx0)]; cs.lo <= cs.hi) {
        fMin = std::min(fMin, cs.lo), fMax = std::max(fMax, cs.hi);
        narrow = narrow && cs.hi - cs.lo <= 1;
      } else {
        narrow = false;
      }
    if (fMax < 0) return;
    // (The source rows and destination rows of each row, asked for ahead.)
    auto ahead = [&](int64_t y) {
      const Span& rs = rows[size_t(y - cy0)];
      if (rs.lo > rs.hi) return;
      layer::prefetchRow(dbits + y * dbpl + x0 * 4, size_t(x1 - x0) * 4);
      for (int sy = rs.lo; sy <= rs.hi; ++sy)
        layer::prefetchRow(srcRow(sy) + fMin, size_t(fMax - fMin + 1) * 4);
    };
    if (andFold && narrow) {
      // The AND of a shrink by less than two: each pixel's two by two (or
      // fewer) source pixels folded at once.
      const Span* cm = cols.data() + (x0 - cx0);
      layer::rowsAhead(int(y1 - y0), [&](int i) { ahead(y0 + i); }, [&](int i) {
        const Span& rs = rows[size_t(y0 + i - cy0)];
        if (rs.lo > rs.hi) return;
        auto* drow = reinterpret_cast<uint32_t*>(dbits + (y0 + i) * dbpl);
        const uint32_t *a = srcRow(rs.lo), *b = srcRow(rs.hi);
        if (rs.lo == rs.hi) {  // (most rows of a slight shrink read one source row)
          for (int64_t x = x0; x < x1; ++x) drow[x] &= a[cm[x - x0].lo] & a[cm[x - x0].hi];
          return;
        }
        for (int64_t x = x0; x < x1; ++x) {
          const Span& c = cm[x - x0];
          drow[x] &= a[c.lo] & a[c.hi] & b[c.lo] & b[c.hi];
        }
      });
      return;
    }
    layer::rowsAhead(int(y1 - y0), [&](int i) { ahead(y0 + i); }, [&](int i) {
      const int64_t y = y0 + i;
      const Span& rs = rows[size_t(y - cy0)];
      if (rs.lo > rs.hi) return;
      auto* drow = reinterpret_cast<uint32_t*>(dbits + y * dbpl);
      // The source line for this row: one source row, or the rows a shrink
      // folds together, combined first (AND keeps dark, OR keeps light).
      bool pick = mode == COLORONCOLOR || mode == HALFTONE;
      bool orMode = mode == WHITEONBLACK;
      const uint32_t* line = srcRow(rs.lo);
      if (rs.hi > rs.lo && !pick) {
        line = combined.data();
        const auto* first = srcRow(rs.lo);
        std::copy(first + fMin, first + fMax + 1, combined.begin() + fMin);
        for (int sy = rs.lo + 1; sy <= rs.hi; ++sy) {
          const auto* srow = srcRow(sy);
          uint32_t* out = combined.data();
          if (orMode)
            for (int sx = fMin; sx <= fMax; ++sx) out[sx] |= srow[sx];
          else
            for (int sx = fMin; sx <= fMax; ++sx) out[sx] &= srow[sx];
        }
      }
      if (straight) {
        int64_t a = std::max(x0, sx0), b = std::min(x1, sx1);
        if (a >= b) return;
        uint32_t* d = drow + a;
        const uint32_t* sp = line + (a + shift);
        size_t n = size_t(b - a);
        switch (code) {
          case 0xCC:
            if (exact) std::memcpy(d, sp, n * 4);
            else
              for (size_t i = 0; i < n; ++i) d[i] = sp[i] | 0xFF000000u;
            break;
          case 0x88: for (size_t i = 0; i < n; ++i) d[i] &= sp[i]; break;
          case 0xEE: for (size_t i = 0; i < n; ++i) d[i] = d[i] | sp[i] | 0xFF000000u; break;
          default: for (size_t i = 0; i < n; ++i) d[i] = rop3(code, P, sp[i], d[i]); break;
        }
        return;
      }
      if (code == 0x88 && narrow && !monoToColor && !colorToMono) {
        // AND of a shrink by less than two: each column's one or two source
        // pixels folded without a loop.
        const Span* cm = cols.data() + (x0 - cx0);
        if (pick)
          for (int64_t x = x0; x < x1; ++x) drow[x] &= line[cm[x - x0].lo];
        else if (orMode)
          for (int64_t x = x0; x < x1; ++x) drow[x] &= line[cm[x - x0].lo] | line[cm[x - x0].hi];
        else
          for (int64_t x = x0; x < x1; ++x) drow[x] &= line[cm[x - x0].lo] & line[cm[x - x0].hi];
        return;
      }
      auto run = [&](auto op) {
        for (int64_t x = x0; x < x1; ++x) {
          const Span& cs = cols[size_t(x - cx0)];
          if (cs.lo > cs.hi) continue;
          uint32_t S = line[cs.lo];
          if (cs.hi > cs.lo && !pick) {
            if (orMode)
              for (int sx = cs.lo + 1; sx <= cs.hi; ++sx) S |= line[sx];
            else
              for (int sx = cs.lo + 1; sx <= cs.hi; ++sx) S &= line[sx];
          }
          drow[x] = op(S, drow[x]);
        }
      };
      if (monoToColor || colorToMono)
        run([&](uint32_t S, uint32_t D) { return rop3(code, P, convert(S), D); });
      else if (code == 0xCC)
        run([](uint32_t S, uint32_t) { return S | 0xFF000000u; });
      else if (code == 0x88)
        run([](uint32_t S, uint32_t D) { return S & D; });
      else
        run([&](uint32_t S, uint32_t D) { return rop3(code, P, S, D); });
    });
  });
  if (cache) {
    cache->serial = nextSerial();
    cache->version = sbm->version;
    cache->geometry = geometry;
    cache->mode = dst->st.stretch;
    if (update)
      for (const QRect& a : areas) copyRows(cache->result, a.topLeft() - QPoint(int(dl), int(dt)), *dst->target, a);
    else
      cache->result = dst->target->copy(QRect(int(dl), int(dt), wd, hd));
    sbm->changed.sinceShrink.clear();
    if (Bitmap* dbm = targetBitmap(dst)) {
      dbm->uniformKnown = false;
      dbm->holdsCopy = cache->serial;
      dbm->known = QRect(int(dl), int(dt), wd, hd);
      dbm->dirty.clear();
    }
  }
  if (wcopy) {
    // (Nothing is lent here: it was taken back above.)
    wcopy->id = nextSerial();
    wcopy->from = asRect(from);
    wcopy->to = asRect(to);
    wcopy->since.clear();
    wcopy->noted = *dst->surfaceWrites;
    sbm->copiedTo = wcopy->id;
    sbm->changed.sinceWindowCopy.clear();
  }
  return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (!usesSource(rop)) return PatBlt(hdc, x, y, cx, cy, rop);
  if (cx <= 0 || cy <= 0) return dcOf(hdc) && dcOf(hdcSrc) ? TRUE : FALSE;
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
