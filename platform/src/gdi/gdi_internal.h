// The GDI area's own objects: pens, brushes, fonts, bitmaps and device
// contexts, kept in the layer's handle table. Pixels live in QImage
// (Format_RGB32, 0xFFRRGGBB); COLORREF is 0x00BBGGRR.
#pragma once

#include "layer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace gdi {

using layer::HKind;

inline uint32_t toRgb(COLORREF c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF toColorRef(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
inline bool isLight(uint32_t rgb) {  // the monochrome threshold
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r * 30 + g * 59 + b * 11 >= 128 * 100;
}

// Every object counts the DCs it is selected into, so that DeleteObject can
// refuse (and defer) while it is in use.
struct Object {
  HKind kind;
  uintptr_t handle = 0;
  bool stock = false;
  int selected = 0;
  bool deletePending = false;
  explicit Object(HKind k) : kind(k) {}
  virtual ~Object() = default;
};

struct Pen : Object {
  int style = PS_SOLID;
  int width = 0;  // 0 and 1: one pixel (cosmetic)
  COLORREF color = 0;
  Pen() : Object(HKind::Pen) {}
};

struct Brush : Object {
  int style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
  Brush() : Object(HKind::Brush) {}
};

// A font as created, plus its realisation: the substitute face at a pixel
// size fixed so that the cell height is the requested one, the fixed metrics
// and the integer advance of each of the 256 byte values.
struct Font : Object {
  LOGFONTA lf{};
  int stockId = -1;
  bool realised = false;
  QRawFont raw;
  double pixelSize = 0;
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveWidth = 0, maxWidth = 0, weight = 400;
  bool fixedPitch = false;
  std::array<quint32, 256> glyph{};
  std::array<int, 256> advance{};
  std::vector<QPainterPath> paths;  // glyph outlines, filled in on first use
  std::vector<bool> pathDone;
  // Glyphs made two-coloured for each quarter turn of the escapement, on
  // first use: the inked pixels (alpha 255) and where the mask's top left
  // lies from the pen position on the baseline.
  struct Ink {
    QImage mask;
    QPoint offset;
    bool done = false;
  };
  std::vector<Ink> inks[4];
  Font() : Object(HKind::Font) {}
};

struct DC;

// The result of a shrinking SRCCOPY StretchBlt from a bitmap, kept with the
// bitmap so that the same blit of unchanged pixels is a copy.
struct BlitCache {
  uint64_t serial = 0;  // unique for each result computed
  uint64_t version = 0;
  std::array<int, 8> geometry{};  // source x, y, w, h, destination w, h, mirrors
  int mode = 0;
  QImage result;  // destination-sized
};

// A coarse set of an image's pixels: the tiles of kW x kH pixels that any
// marked pixel falls in. Cheap to mark a rectangle in, and walked as runs of
// tiles along each tile row.
class TileSet {
 public:
  static constexpr int kW = 16, kH = 8;
  void clear();
  void fill(QSize size);  // every pixel of an image of that size
  void add(QSize size, const QRect& r);  // r is clipped to the image
  void ensure(QSize size) {  // sized for the image (emptied when it was not)
    if (size != size_) resize(size);
  }
  // f(ta, tb) for each run of marked tiles ta .. tb within tx0 .. tx1 of tile row ty.
  template <class F>
  void forEachInRow(int ty, int tx0, int tx1, F f) const {
    if (!any_) return;
    const uint64_t* row = bits_.data() + size_t(ty) * size_t(words_);
    int tx = tx0;
    while (tx <= tx1) {
      uint64_t w = row[tx >> 6] >> (tx & 63);
      if (!w) {
        tx = (tx | 63) + 1;
        continue;
      }
      tx += __builtin_ctzll(w);
      if (tx > tx1) break;
      int end = tx;
      while (end + 1 <= tx1 && (row[(end + 1) >> 6] >> ((end + 1) & 63) & 1)) ++end;
      f(tx, end);
      tx = end + 1;
    }
  }
  // The tiles [tx0, tx1] x [ty0, ty1], inside the image ensure() sized for.
  void addTiles(int tx0, int tx1, int ty0, int ty1) {
    for (int ty = ty0; ty <= ty1; ++ty) {
      uint64_t* row = bits_.data() + size_t(ty) * size_t(words_);
      for (int w = tx0 >> 6; w <= tx1 >> 6; ++w) row[w] |= wordMask(w, tx0, tx1);
    }
    any_ = true;
  }
  void removeInside(const QRect& r);  // the tiles r covers wholly
  void unite(const TileSet& o);       // o's tiles as well (o sized alike)
  bool empty() const { return !any_; }
  // f(QRect) for each run of marked tiles along a tile row, as pixels
  // intersected with `within`.
  template <class F>
  void forEach(const QRect& within, F f) const {
    if (!any_) return;
    QRect lim = within & QRect(QPoint(0, 0), size_);
    if (lim.isEmpty()) return;
    const int ty0 = lim.top() / kH, ty1 = lim.bottom() / kH;
    const int tx0 = lim.left() / kW, tx1 = lim.right() / kW;
    for (int ty = ty0; ty <= ty1; ++ty) {
      const int y0 = std::max(ty * kH, lim.top()), y1 = std::min(ty * kH + kH - 1, lim.bottom());
      forEachInRow(ty, tx0, tx1, [&](int ta, int tb) {
        const int x0 = std::max(ta * kW, lim.left()), x1 = std::min(tb * kW + kW - 1, lim.right());
        f(QRect(QPoint(x0, y0), QPoint(x1, y1)));
      });
    }
  }

 private:
  // The bits of word w that stand for tiles tx0 .. tx1.
  static uint64_t wordMask(int w, int tx0, int tx1) {
    const int lo = std::max(tx0 - w * 64, 0), hi = std::min(tx1 - w * 64, 63);
    return (hi == 63 ? ~uint64_t(0) : (uint64_t(1) << (hi + 1)) - 1) & ~((uint64_t(1) << lo) - 1);
  }
  void resize(QSize size);
  QSize size_;
  int cols_ = 0, rows_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;
  bool any_ = false;
};

struct Bitmap : Object {
  QImage image;       // always Format_RGB32
  bool mono = false;  // 1 bit per pixel: pixels are kept black or white
  DC* selectedIn = nullptr;
  // What is known of the pixels: while uniformKnown, every pixel of `known`
  // outside the `dirty` tiles is `uniform`, so fills there need only those
  // tiles. While holdsCopy is not 0 (and uniformKnown false), the pixels of
  // `known` outside `dirty` are the result of the shrinking copy with that
  // serial (see BlitCache), so repeating it restores only the dirty tiles.
  // version counts changes of the pixels.
  bool uniformKnown = false;
  bool uniformFilled = false;  // the colour came from a fill, not from creation
  uint32_t uniform = 0;
  uint64_t holdsCopy = 0;
  QRect known;
  TileSet dirty;
  uint64_t version = 0;
  // The pixels changed since the bitmap was last copied whole to a window
  // (copiedTo names that copy, see WindowCopy; other copies start over),
  // since its cached shrinking copy was computed, and since `spare` last held
  // the same pixels.
  struct Changes {
    TileSet sinceWindowCopy, sinceShrink, sinceSpare;
    void ensure(QSize size) {
      sinceWindowCopy.ensure(size);
      sinceShrink.ensure(size);
      sinceSpare.ensure(size);
    }
    void add(QSize size, const QRect& r) {
      sinceWindowCopy.add(size, r);
      sinceShrink.add(size, r);
      sinceSpare.add(size, r);
    }
    void addTiles(int tx0, int tx1, int ty0, int ty1) {
      sinceWindowCopy.addTiles(tx0, tx1, ty0, ty1);
      sinceShrink.addTiles(tx0, tx1, ty0, ty1);
      sinceSpare.addTiles(tx0, tx1, ty0, ty1);
    }
    void fill(QSize size) {
      sinceWindowCopy.fill(size);
      sinceShrink.fill(size);
      sinceSpare.fill(size);
    }
  } changed;
  uint64_t copiedTo = 0;
  // A second image for when this one is lent to a window (see
  // layer::WindowCopy): a fill then goes to the spare, which takes the
  // image's place. It holds the image's pixels outside changed.sinceSpare,
  // and what was known of its own pixels when it last left that place.
  QImage spare;
  HWND lentTo = nullptr;  // the window the image was last lent to
  TileSet spareDirty;
  uint32_t spareUniform = 0;
  QRect spareKnown;
  std::unique_ptr<BlitCache> cache;
  Bitmap() : Object(HKind::Bitmap) {}
};

// Marks pixels of a bitmap as drawn ([l, r) x [t, b), image coordinates,
// clipped): they may differ from what the bitmap is known to hold.
void markDrawn(Bitmap* bm, int64_t l, int64_t t, int64_t r, int64_t b);
// A tracked bitmap's pixels, fetched once for the many spans of one shape,
// and the tiles its spans wrote that are still to be marked: one run for each
// part of a row (left, middle, right), within one tile row.
class TrackedPixels {
 public:
  explicit TrackedPixels(Bitmap* b);
  ~TrackedPixels() { flush(); }
  TrackedPixels(const TrackedPixels&) = delete;
  TrackedPixels& operator=(const TrackedPixels&) = delete;
  void mark(int part, int ty, int tx0, int tx1) {
    if (ty != ty_) {
      flush();
      ty_ = ty;
    }
    auto& r = runs_[size_t(part)];
    r.first = std::min(r.first, tx0), r.second = std::max(r.second, tx1);
  }
  void flush();
  Bitmap* const bm;
  uchar* const bits;
  const qsizetype bpl;
  const QSize size;
  const bool known;  // the bitmap's dirty tiles are kept

 private:
  int ty_ = -1;
  std::array<std::pair<int, int>, 3> runs_;
};
// One row's span [x0, x1) of a tracked bitmap, drawn in one colour with
// R2_COPYPEN and marked (as that part of the row); with skipClean, the tiles
// known to hold that colour already are left alone.
void spanTracked(TrackedPixels& px, int y, int x0, int x1, uint32_t rgb, bool skipClean, int part);
// markDrawn for the lines between consecutive points, each within reach;
// bounds is the points' bounding box.
void markStrokes(Bitmap* bm, const POINT* pts, size_t n, int64_t reach, const QRect& bounds);
// markDrawn for the closed shape through the points and its outline, within
// reach.
void markPolygon(Bitmap* bm, const POINT* pts, size_t n, int64_t reach);
// Everything the bitmap is known to hold is forgotten (pixels changed in an
// unknown place).
void forgetPixels(Bitmap* bm);
// Fills [l, r) x [t, b) (DC coordinates) of a memory DC's tracked bitmap with
// one colour, writing only where it may not hold that colour yet; false
// (nothing done) when the DC's pixels are not tracked.
bool fillTracked(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t rgb);

struct DCState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs only
  COLORREF text = 0x000000, bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT align = TA_TOP | TA_LEFT;
  int rop2 = R2_COPYPEN, stretch = BLACKONWHITE, polyFill = ALTERNATE,
      arcDir = AD_COUNTERCLOCKWISE, mapMode = MM_TEXT;
  POINT cur{0, 0};
};

struct DC {
  bool memory = true;
  HWND hwnd = nullptr;
  HDC self = nullptr;
  DCState st;
  std::vector<DCState> saved;
  int styleStep = 0;  // position in a styled pen's pattern

  // Window DCs: the clip in client coordinates (empty optional = whole
  // client) and how to find the window's surface now.
  bool hasClip = false;
  QRegion clientClip;
  bool (*refresh)(DC*) = nullptr;
  // Window DCs: what was drawn through the DC (image coordinates, gathered
  // as rectangles and made a region once, on release); drewSomewhere when
  // some drawing did not say where. drawnBanded: the rectangles are already
  // those of a region (one copy's runs of tiles and nothing else).
  std::vector<QRect> drawn;
  bool drawnBanded = false;
  bool drewSomewhere = false;
  uint64_t* surfaceWrites = nullptr;  // set by refresh (see layer::Surface)
  layer::WindowCopy* surfaceCopy = nullptr;
  bool keepLent = false;  // resolving leaves a copy's lent pixels lent (see layer::WindowCopy)

  // Resolved by prepare(): the target image, the offset of DC coordinates in
  // it and the drawable rectangles (image coordinates).
  QImage* target = nullptr;
  QPoint origin;
  QRect bounds;
  std::vector<QRect> clip;
  bool mono = false;

  std::unique_ptr<QPainter> painter;  // open only between dcPainter and the next GDI call
};

// --- objects (objects.cpp)
DC* dcOf(HDC hdc);
Pen* penOf(DC* dc);      // the selected pen (the stock black pen if stale)
Brush* brushOf(DC* dc);  // the selected brush (nullptr for a null brush)
Font* fontOf(DC* dc);
Bitmap* bitmapOf(HBITMAP h);
Brush* brushOf(HBRUSH h, COLORREF* sysColor);  // also COLOR_n + 1 values
Font* stockFont(int id);
HDC newDC(std::unique_ptr<DC> dc);  // default state selected
void freeDC(HDC hdc);
// Resolves the target and clip; false when there is nothing to draw into.
// A memory DC's bitmap counts as changed everywhere; prepareArea is for
// drawing that stays inside [l, r) × [t, b) (DC coordinates), prepareSource
// for reading only.
bool prepare(DC* dc);
bool prepareArea(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b);
bool prepareSource(DC* dc);
// prepareArea in two steps: beginDraw resolves the target, and noteDrawn
// (any number of times after it) says where the drawing goes.
bool beginDraw(DC* dc);
void noteDrawn(DC* dc, int64_t l, int64_t t, int64_t r, int64_t b);
// noteDrawn for many areas at once, in image coordinates.
void noteDrawnAreas(DC* dc, const std::vector<QRect>& areas);
// A window DC's drawn places: one more (image coordinates, inside the
// bounds), and all of them as a region.
void addDrawn(DC* dc, const QRect& q);
QRegion drawnRegion(const DC* dc);
Bitmap* targetBitmap(DC* dc);  // the memory DC's bitmap, when its pixels can be tracked
void closePainter(DC* dc);
extern COLORREF (*sysColorHook)(int);

// --- fonts (fonts.cpp)
void realise(Font* f);
void fillTextMetrics(Font* f, TEXTMETRICA* tm);
int textWidth(Font* f, const char* s, int n);
void drawText(DC* dc, int x, int y, const char* s, int n);  // TextOutA's work
QRect textReach(DC* dc, int x, int y, const char* s, int n);  // where drawText may draw

// --- pixels (draw.cpp; copyRows in blit.cpp)
// Copies the rectangle `from` of src to dst's `to` corner, row by row (both RGB32).
void copyRows(QImage& dst, QPoint to, const QImage& src, const QRect& from);
uint32_t devColor(DC* dc, COLORREF c);
uint32_t rop2Apply(int rop2, uint32_t pen, uint32_t dst);
void fillSpanRect(DC* dc, int l, int t, int r, int b, uint32_t rgb, int rop2);  // DC coordinates
void setupPainter(DC* dc, QPainter& p);  // origin, clip, no antialiasing

// A QPainter on a prepared DC for one call: the DC's open painter (from
// dcPainter) with its state saved, or a painter of its own.
class PaintScope {
 public:
  explicit PaintScope(DC* dc);
  ~PaintScope();
  QPainter& operator*() { return *p_; }
  QPainter* operator->() { return p_; }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  DC* dc_;
  QPainter own_;
  QPainter* p_;
};

}  // namespace gdi
