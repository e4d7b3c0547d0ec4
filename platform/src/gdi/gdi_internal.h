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

struct Bitmap : Object {
  QImage image;       // always Format_RGB32
  bool mono = false;  // 1 bit per pixel: pixels are kept black or white
  DC* selectedIn = nullptr;
  Bitmap() : Object(HKind::Bitmap) {}
};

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
bool prepare(DC* dc);
void closePainter(DC* dc);
extern COLORREF (*sysColorHook)(int);

// --- fonts (fonts.cpp)
void realise(Font* f);
void fillTextMetrics(Font* f, TEXTMETRICA* tm);
int textWidth(Font* f, const char* s, int n);
void drawText(DC* dc, int x, int y, const char* s, int n);  // TextOutA's work

// --- pixels (draw.cpp)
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
