// Fonts and text. A font is realised from a metric-compatible substitute face
// at the pixel size that makes its cell (the face's Windows ascent plus
// descent) the requested height, so that every layout built on
// GetTextMetricsA is the same on every machine. The stock fonts have fixed
// metrics. Glyphs are filled as outlines in two colours, thin strokes kept
// (fillOutlines), rotated by the escapement.
#include "gdi/gdi_internal.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gdi {
namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar fromByte(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return QChar(kCp1252[c - 0x80]);
  return QChar(char16_t(c));
}

struct Face {
  QRawFont raw;  // at an arbitrary size; sized per font
  double upem = 2048, winAscent = 1854, winDescent = 434, avgWidth = 1176;
  double hheaExtra = 0;  // hhea line height beyond the Windows cell
  bool valid = false;
};

int u16(const QByteArray& t, int off) {
  if (off + 2 > t.size()) return 0;
  return (uint8_t(t[off]) << 8) | uint8_t(t[off + 1]);
}
int s16(const QByteArray& t, int off) { return int16_t(uint16_t(u16(t, off))); }

const Face& face(const QString& family, bool bold, bool italic) {
  static std::map<std::tuple<QString, bool, bool>, Face> cache;
  auto key = std::make_tuple(family, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Face f;
  static const Face none;
  if (!QGuiApplication::instance()) return none;  // no font machinery yet: default metrics, no glyphs
  QFont qf(family);
  qf.setPixelSize(64);
  qf.setBold(bold);
  qf.setItalic(italic);
  qf.setStyleStrategy(QFont::NoFontMerging);
  f.raw = QRawFont::fromFont(qf);
  if (f.raw.isValid()) {
    QByteArray head = f.raw.fontTable("head"), os2 = f.raw.fontTable("OS/2"), hhea = f.raw.fontTable("hhea");
    if (head.size() >= 20 && u16(head, 18) > 0) f.upem = u16(head, 18);
    if (os2.size() >= 78 && u16(os2, 74) + u16(os2, 76) > 0) {
      f.avgWidth = s16(os2, 2);
      f.winAscent = u16(os2, 74);
      f.winDescent = u16(os2, 76);
    } else {
      f.winAscent = f.raw.ascent() * f.upem / 64;
      f.winDescent = f.raw.descent() * f.upem / 64;
      f.avgWidth = f.raw.averageCharWidth() * f.upem / 64;
    }
    if (hhea.size() >= 10) {
      double line = s16(hhea, 4) - s16(hhea, 6) + s16(hhea, 8);
      f.hheaExtra = std::max(0.0, line - (f.winAscent + f.winDescent));
    }
    f.valid = true;
  }
  return cache.emplace(key, f).first->second;
}

std::string lower(const char* s) {
  std::string r;
  for (; s && *s; ++s) r += char(std::tolower(static_cast<unsigned char>(*s)));
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// The named face wins; pitch and family only choose for unknown names.
QString substitute(const LOGFONTA& lf, bool* fixed) {
  std::string name = lower(lf.lfFaceName);
  *fixed = false;
  if (name == "times new roman" || name == "times" || name == "serif" || name == "ms serif")
    return "Liberation Serif";
  if (name == "arial" || name == "helvetica" || name == "ms sans serif" || name == "ms shell dlg" ||
      name == "sans serif" || name == "system" || name == "tahoma" || name == "verdana")
    return "Liberation Sans";
  if (name == "cambria") return "Caladea";
  if (name == "courier new" || name == "courier" || name == "fixedsys" || name == "terminal" ||
      name == "lucida console" || name == "consolas") {
    *fixed = true;
    return "Liberation Mono";
  }
  if (name.rfind("liberation", 0) == 0 || name == "caladea") {
    *fixed = name == "liberation mono";
    return QString::fromLatin1(lf.lfFaceName);
  }
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
    *fixed = true;
    return "Liberation Mono";
  }
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

struct StockSpec {
  const char* family;
  bool bold, fixed;
  int height, ascent, aveWidth;
  double pixelSize;  // 0: from the cell height
};

StockSpec stockSpec(int id) {
  switch (id) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      return {"Liberation Sans", true, false, layer::metrics::kSysFontHeight, 13,
              layer::metrics::kSysFontAveWidth, 13.0};
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      return {"Liberation Sans", false, false, 13, 11, 6, 0};
    default:  // the fixed-pitch stock fonts
      return {"Liberation Mono", false, true, 13, 10, 8, 0};
  }
}

}  // namespace

void realise(Font* f) {
  if (f->realised) return;
  // Without an application there are no fonts yet: metrics only, realised again later.
  f->realised = QGuiApplication::instance() != nullptr;
  const Face* fc;
  double px;
  if (f->stock) {
    StockSpec s = stockSpec(f->stockId);
    fc = &face(s.family, s.bold, false);
    f->height = s.height;
    f->ascent = s.ascent;
    f->descent = s.height - s.ascent;
    f->aveWidth = s.aveWidth;
    f->weight = s.bold ? FW_BOLD : FW_NORMAL;
    f->fixedPitch = s.fixed;
    px = s.pixelSize > 0 ? s.pixelSize : s.height * fc->upem / (fc->winAscent + fc->winDescent);
    f->internalLeading = std::max(0, int(std::lround(s.height - px)));
    f->externalLeading = 0;
  } else {
    const LOGFONTA& lf = f->lf;
    bool fixed = false;
    QString family = substitute(lf, &fixed);
    bool bold = lf.lfWeight >= 600;
    fc = &face(family, bold, lf.lfItalic != 0);
    double cell = fc->winAscent + fc->winDescent;
    int h = lf.lfHeight;
    if (h == 0) h = 16;
    h = std::clamp(h, -2000, 2000);
    if (h > 0) {
      px = h * fc->upem / cell;
      f->height = h;
      f->ascent = int(std::lround(h * fc->winAscent / cell));
    } else {
      px = -h;
      f->height = int(std::lround(px * cell / fc->upem));
      f->ascent = int(std::lround(px * fc->winAscent / fc->upem));
    }
    f->descent = f->height - f->ascent;
    f->internalLeading = std::max(0, int(std::lround(f->height - px)));
    f->externalLeading = int(std::lround(px * fc->hheaExtra / fc->upem));
    f->aveWidth = std::max(1, int(std::lround(px * fc->avgWidth / fc->upem)));
    f->weight = lf.lfWeight == 0 ? FW_NORMAL : int(lf.lfWeight);
    f->fixedPitch = fixed;
  }
  f->pixelSize = px;
  f->raw = fc->raw;
  if (f->raw.isValid()) f->raw.setPixelSize(px);
  QString all;
  for (int c = 0; c < 256; ++c) all += fromByte(uint8_t(c));
  QList<quint32> glyphs = f->raw.isValid() ? f->raw.glyphIndexesForString(all) : QList<quint32>();
  QList<QPointF> adv = glyphs.size() == 256 ? f->raw.advancesForGlyphIndexes(glyphs) : QList<QPointF>();
  // The average width of created fonts weighs the lowercase letters and the
  // space by their frequency in English text, the measure the metric-compatible
  // faces' originals carry, so that layouts built on it match them.
  if (!f->stock && adv.size() == 256 && !f->fixedPitch) {
    static const int kWeight[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                    56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166};
    double sum = 0;
    for (int i = 0; i < 26; ++i) sum += kWeight[i] * adv['a' + i].x();
    sum += kWeight[26] * adv[' '].x();
    f->aveWidth = std::max(1, int(std::lround(sum / 1000)));
  }
  f->maxWidth = f->aveWidth;
  for (int c = 0; c < 256; ++c) {
    f->glyph[size_t(c)] = glyphs.size() == 256 ? glyphs[c] : 0;
    int a = adv.size() == 256 ? int(std::lround(adv[c].x())) : f->aveWidth;
    if (c < 0x20) a = 0, f->glyph[size_t(c)] = 0;  // control bytes draw nothing
    else if (f->fixedPitch) a = f->aveWidth;
    f->advance[size_t(c)] = a;
    f->maxWidth = std::max(f->maxWidth, a);
  }
}

void fillTextMetrics(Font* f, TEXTMETRICA* tm) {
  realise(f);
  *tm = TEXTMETRICA{};
  tm->tmHeight = f->height;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmInternalLeading = f->internalLeading;
  tm->tmExternalLeading = f->externalLeading;
  tm->tmAveCharWidth = f->aveWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = f->weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->stock ? 0 : f->lf.lfItalic;
  tm->tmUnderlined = f->stock ? 0 : f->lf.lfUnderline;
  tm->tmStruckOut = f->stock ? 0 : f->lf.lfStrikeOut;
  // The bit is set for variable pitch, as documented.
  tm->tmPitchAndFamily = BYTE((f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | (f->stock ? 0 : TMPF_TRUETYPE | TMPF_VECTOR) |
                              (f->fixedPitch ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = f->stock ? ANSI_CHARSET : f->lf.lfCharSet;
}

int textWidth(Font* f, const char* s, int n) {
  realise(f);
  int w = 0;
  for (int i = 0; i < n; ++i) w += f->advance[static_cast<unsigned char>(s[i])];
  return w;
}

namespace {

// The glyph outlines of a font, at its pixel size, origin on the baseline.
const QPainterPath& glyphPath(Font* f, unsigned char c) {
  if (f->paths.empty()) {
    f->paths.resize(256);
    f->pathDone.assign(256, false);
  }
  if (!f->pathDone[c]) {
    f->paths[c] = f->raw.isValid() ? f->raw.pathForGlyph(f->glyph[c]) : QPainterPath();
    f->pathDone[c] = true;
  }
  return f->paths[c];
}

// Glyph outlines (path, placed by t) made two-coloured, as the rest of the
// DC's drawing: the pixels to ink, as a mask (alpha 255) whose top left lands
// at *topLeft; a null image when nothing is inked. The outlines are sampled
// kSub × kSub times per pixel; a pixel is inked when at least half of its
// samples lie inside. A stroke thinner than a pixel may fill no pixel that far
// (a minus sign between two rows, the stem of an "i" between two columns), so
// each crossing of a thin stroke (a run of inside samples down a column or
// along a row, a quarter to one and a half pixels long) that touches no inked
// pixel inks the pixel at its middle: no stroke of a glyph drops out.
QImage inkMask(const QTransform& t, const QPainterPath& path, QPoint* topLeft) {
  constexpr int kSub = 8, kShortest = 2, kLongest = 12;
  const QRect r = t.map(path).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (path.isEmpty() || r.width() <= 2 || r.height() <= 2) return QImage();
  const int w = r.width(), h = r.height(), sw = w * kSub, sh = h * kSub;
  QImage samples(sw, sh, QImage::Format_Alpha8);
  samples.fill(0);
  {
    QPainter m(&samples);
    m.setRenderHint(QPainter::Antialiasing, false);
    m.scale(kSub, kSub);
    m.translate(-r.left(), -r.top());
    m.setWorldTransform(t, true);
    m.fillPath(path, Qt::black);
  }
  auto inside = [&](int x, int y) { return samples.constScanLine(y)[x] != 0; };
  QImage mask(w, h, QImage::Format_Alpha8);
  mask.fill(0);
  auto on = [&](int x, int y) -> uchar& { return mask.scanLine(y)[x]; };
  std::vector<int> count(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(count.begin(), count.end(), 0);
    for (int sy = y * kSub; sy < (y + 1) * kSub; ++sy) {
      const uchar* row = samples.constScanLine(sy);
      for (int sx = 0; sx < sw; ++sx) count[size_t(sx / kSub)] += row[sx] != 0;
    }
    for (int x = 0; x < w; ++x)
      if (count[size_t(x)] * 2 >= kSub * kSub) on(x, y) = 255;
  }
  // Runs of inside samples down each sample column, then along each row.
  bool any = false;
  for (int pass = 0; pass < 2; ++pass) {
    const bool down = pass == 0;
    const int lines = down ? sw : sh, length = down ? sh : sw;
    for (int a = 0; a < lines; ++a) {
      int b = 0;
      while (b < length) {
        if (!(down ? inside(a, b) : inside(b, a))) { ++b; continue; }
        const int start = b;
        while (b < length && (down ? inside(a, b) : inside(b, a))) ++b;
        const int n = b - start;
        if (n < kShortest || n > kLongest) continue;
        const int line = a / kSub, first = start / kSub, last = (b - 1) / kSub;
        bool touched = false;
        for (int k = first; k <= last && !touched; ++k) touched = down ? on(line, k) : on(k, line);
        if (touched) continue;
        const int mid = (start + b) / 2 / kSub;
        (down ? on(line, mid) : on(mid, line)) = 255;
      }
    }
  }
  for (int y = 0; y < h && !any; ++y)
    for (int x = 0; x < w && !any; ++x) any = on(x, y) != 0;
  if (!any) return QImage();
  *topLeft = r.topLeft();
  return mask;
}

// Sets the pixels that masks ink (each mask's top left at its point, DC
// coordinates) to one colour, inside the DC's clip.
void paintInk(DC* dc, const std::vector<std::pair<QPoint, const QImage*>>& pieces, uint32_t rgb) {
  QImage& im = *dc->target;
  const QRect all = im.rect();
  const qsizetype bpl = im.bytesPerLine();
  uchar* bits = nullptr;
  for (const auto& [at, mask] : pieces) {
    const int64_t x0 = int64_t(at.x()) + dc->origin.x(), y0 = int64_t(at.y()) + dc->origin.y();
    if (x0 + mask->width() <= all.left() || x0 > all.right() || y0 + mask->height() <= all.top() || y0 > all.bottom())
      continue;
    const QRect placed(int(x0), int(y0), mask->width(), mask->height());
    const uchar* mbits = mask->constBits();
    const qsizetype mbpl = mask->bytesPerLine();
    for (const QRect& c : dc->clip) {
      const QRect r = placed & c & all;
      if (r.isEmpty()) continue;
      if (!bits) bits = im.bits();
      for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* m = mbits + qsizetype(y - placed.top()) * mbpl + (r.left() - placed.left());
        auto* row = reinterpret_cast<uint32_t*>(bits + qsizetype(y) * bpl) + r.left();
        const int w = r.width();
        // (Without a branch: a glyph's ink follows no pattern a branch
        // could learn.)
        for (int x = 0; x < w; ++x) {
          const uint32_t keep = uint32_t(m[x] != 0) - 1;
          row[x] = (row[x] & keep) | (rgb & ~keep);
        }
      }
    }
  }
}

// Glyph c of f made two-coloured for a quarter turn of the escapement.
const Font::Ink& glyphInk(Font* f, unsigned char c, int quarter) {
  std::vector<Font::Ink>& inks = f->inks[quarter];
  if (inks.empty()) inks.resize(256);
  Font::Ink& g = inks[c];
  if (!g.done) {
    QTransform turn;
    turn.rotate(-90.0 * quarter);
    g.mask = inkMask(turn, glyphPath(f, c), &g.offset);
    g.done = true;
  }
  return g;
}

}  // namespace

// The text cell of n bytes drawn at the DC's reference point: its width and
// height, and the offset of its top left corner that the alignment gives
// (before any turn); esc is the escapement in tenths of a degree.
struct TextCell {
  Font* f;
  int cx, h, lx, ly, esc;
};
static TextCell textCell(DC* dc, const char* s, int n) {
  Font* f = fontOf(dc);
  realise(f);
  TextCell c{f, textWidth(f, s, n), f->height, 0, 0, f->stock ? 0 : int(f->lf.lfEscapement % 3600)};
  UINT al = dc->st.align;
  if ((al & TA_CENTER) == TA_CENTER) c.lx = -c.cx / 2;
  else if (al & TA_RIGHT) c.lx = -c.cx;
  if ((al & TA_BASELINE) == TA_BASELINE) c.ly = -f->ascent;
  else if (al & TA_BOTTOM) c.ly = -c.h;
  return c;
}

// Where drawText's pixels may go (DC coordinates): the text cell with a
// margin for ink that overhangs it (slanted and bold glyphs reach past their
// advance), turned with the text.
QRect textReach(DC* dc, int x, int y, const char* s, int n) {
  const TextCell cell = textCell(dc, s, n);
  const int cx = cell.cx, h = cell.h, lx = cell.lx, ly = cell.ly, esc = cell.esc;
  const int mx = h / 2 + 2, my = h / 4 + 2;
  QTransform place;
  place.translate(x, y);
  if (esc) place.rotate(-esc / 10.0);
  const QRectF box =
      place.mapRect(QRectF(double(lx) - mx, double(ly) - my, double(cx) + 2 * mx, double(h) + 2 * my));
  // Far-off text is still far off, in coordinates that fit.
  constexpr double kFar = 1 << 29;
  auto fit = [&](double v) { return int(std::clamp(v, -kFar, kFar)); };
  const int l = fit(std::floor(box.left())) - 1, t = fit(std::floor(box.top())) - 1;
  const int r = fit(std::ceil(box.right())) + 1, b = fit(std::ceil(box.bottom())) + 1;
  return QRect(QPoint(l, t), QPoint(r, b));
}

// Draws n bytes at (x, y) with the DC's alignment, colours and mode.
void drawText(DC* dc, int x, int y, const char* s, int n) {
  const TextCell cell = textCell(dc, s, n);
  Font* f = cell.f;
  const int cx = cell.cx, h = cell.h, lx = cell.lx, ly = cell.ly;
  int esc = cell.esc;
  if (esc < 0) esc += 3600;
  uint32_t bk = devColor(dc, dc->st.bk), fg = devColor(dc, dc->st.text);
  if (dc->st.bkMode == OPAQUE && cx > 0) {
    // The text cell, rotated with the text.
    switch (esc) {
      case 0: fillSpanRect(dc, x + lx, y + ly, x + lx + cx, y + ly + h, bk, R2_COPYPEN); break;
      case 900: fillSpanRect(dc, x + ly, y - lx - cx, x + ly + h, y - lx, bk, R2_COPYPEN); break;
      case 1800: fillSpanRect(dc, x - lx - cx, y - ly - h, x - lx, y - ly, bk, R2_COPYPEN); break;
      case 2700: fillSpanRect(dc, x - ly - h, y + lx, x - ly, y + lx + cx, bk, R2_COPYPEN); break;
      default: {
        PaintScope p(dc);
        p->translate(x, y);
        p->rotate(-esc / 10.0);
        p->fillRect(QRectF(lx, ly, cx, h), QColor::fromRgb(bk));
      }
    }
  }
  if (!f->raw.isValid() || n <= 0) return;
  QTransform place;
  place.translate(x, y);
  if (esc) place.rotate(-esc / 10.0);
  int pen = lx;
  if (esc % 900 == 0) {
    // Whole pixels apart: each glyph's ink is made once and placed.
    std::vector<std::pair<QPoint, const QImage*>> pieces;
    pieces.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
      auto c = static_cast<unsigned char>(s[i]);
      if (f->glyph[c]) {
        const Font::Ink& g = glyphInk(f, c, esc / 900);
        if (!g.mask.isNull()) pieces.emplace_back(place.map(QPoint(pen, ly + f->ascent)) + g.offset, &g.mask);
      }
      pen += f->advance[c];
    }
    paintInk(dc, pieces, fg);
  } else {
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
      auto c = static_cast<unsigned char>(s[i]);
      if (f->glyph[c]) path.addPath(glyphPath(f, c).translated(pen, ly + f->ascent));
      pen += f->advance[c];
    }
    QPoint at;
    const QImage mask = inkMask(place, path, &at);
    if (!mask.isNull()) paintInk(dc, {{at, &mask}}, fg);
  }
  if (!f->stock && (f->lf.lfUnderline || f->lf.lfStrikeOut)) {
    PaintScope p(dc);
    p->setWorldTransform(place, true);
    const QColor col = QColor::fromRgb(fg);
    int thick = std::max(1, h / 16);
    if (f->lf.lfUnderline) p->fillRect(QRect(lx, ly + f->ascent + 1, cx, thick), col);
    if (f->lf.lfStrikeOut) p->fillRect(QRect(lx, ly + f->ascent - f->ascent / 3, cx, thick), col);
  }
}

}  // namespace gdi

using namespace gdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto* f = new Font;
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->handle = layer::handleAlloc(HKind::Font, f);
  if (!f->handle) {
    delete f;
    return nullptr;
  }
  return reinterpret_cast<HFONT>(f->handle);
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = BYTE(bItalic != 0);
  lf.lfUnderline = BYTE(bUnderline != 0);
  lf.lfStrikeOut = BYTE(bStrikeOut != 0);
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR s, int c) {
  DC* dc = dcOf(hdc);
  if (!dc || c < 0 || (c > 0 && !s)) return FALSE;
  if (dc->st.align & TA_UPDATECP) {
    x = dc->st.cur.x;
    y = dc->st.cur.y;
    dc->st.cur.x += textWidth(fontOf(dc), s, c);
  }
  const QRect reach = textReach(dc, x, y, s, c);
  if (prepareArea(dc, reach.left(), reach.top(), int64_t(reach.right()) + 1, int64_t(reach.bottom()) + 1))
    drawText(dc, x, y, s, c);
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR s, int c, LPSIZE sz) {
  DC* dc = dcOf(hdc);
  if (!dc || !sz || c < 0 || (c > 0 && !s)) return FALSE;
  Font* f = fontOf(dc);
  sz->cx = textWidth(f, s, c);
  sz->cy = f->height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  DC* dc = dcOf(hdc);
  if (!dc || !tm) return FALSE;
  fillTextMetrics(fontOf(dc), tm);
  return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR name) {
  DC* dc = dcOf(hdc);
  if (!dc) return 0;
  Font* f = fontOf(dc);
  const char* face = f->stock ? "System" : f->lf.lfFaceName;
  int len = int(std::strlen(face));
  if (!name) return len + 1;
  if (c <= 0) return 0;
  int n = std::min(len, c - 1);
  std::memcpy(name, face, size_t(n));
  name[n] = 0;
  return n;
}

namespace {

struct Line {
  std::string text;
  int width;
};

// Prefix processing: "&&" is an ampersand, "&x" underlines x (the mark's
// position is returned, -1 if none).
std::string stripPrefix(const std::string& s, int* mark) {
  std::string out;
  *mark = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && *mark < 0) *mark = int(out.size());
    } else if (s[i] == '&') {
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

int WINAPI DrawTextA(HDC hdc, LPCSTR text, int cch, LPRECT rc, UINT fmt) {
  DC* dc = dcOf(hdc);
  if (!dc || !rc || !text) return 0;
  std::string s = cch < 0 ? std::string(text) : std::string(text, size_t(cch));
  Font* f = fontOf(dc);
  realise(f);
  int lineH = f->height + ((fmt & DT_EXTERNALLEADING) ? f->externalLeading : 0);
  if (fmt & DT_EXPANDTABS) {
    std::string e;
    for (char c : s) {
      if (c == '\t') e.append(8, ' ');
      else e += c;
    }
    s = e;
  }
  // Split into lines: CR, LF and CR LF break unless DT_SINGLELINE.
  std::vector<std::string> raw;
  if (fmt & DT_SINGLELINE) {
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    raw.push_back(s);
  } else {
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' || s[i] == '\n') {
        raw.push_back(cur);
        cur.clear();
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      } else {
        cur += s[i];
      }
    }
    raw.push_back(cur);
  }
  int boxW = rc->right - rc->left;
  std::vector<Line> lines;
  std::vector<int> marks;
  for (const std::string& r0 : raw) {
    int mark = -1;
    std::string r = (fmt & DT_NOPREFIX) ? r0 : stripPrefix(r0, &mark);
    if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE) && textWidth(f, r.data(), int(r.size())) > boxW) {
      // Break at spaces; a word longer than the box stays whole.
      std::string cur;
      size_t pos = 0;
      while (pos <= r.size()) {
        size_t sp = r.find(' ', pos);
        if (sp == std::string::npos) sp = r.size();
        std::string word = r.substr(pos, sp - pos);
        pos = sp + 1;
        if (word.empty()) continue;
        std::string cand = cur.empty() ? word : cur + " " + word;
        if (cur.empty() || textWidth(f, cand.data(), int(cand.size())) <= boxW) {
          cur = cand;
        } else {
          lines.push_back({cur, textWidth(f, cur.data(), int(cur.size()))});
          marks.push_back(-1);
          cur = word;
        }
      }
      lines.push_back({cur, textWidth(f, cur.data(), int(cur.size()))});
      marks.push_back(-1);
    } else {
      lines.push_back({r, textWidth(f, r.data(), int(r.size()))});
      marks.push_back(mark);
    }
  }
  int maxW = 0;
  for (const Line& l : lines) maxW = std::max(maxW, l.width);
  int total = int(lines.size()) * lineH;
  if (fmt & DT_CALCRECT) {
    rc->right = rc->left + maxW;
    rc->bottom = rc->top + total;
    return total;
  }
  int y = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = rc->top + (rc->bottom - rc->top - lineH) / 2;
    else if (fmt & DT_BOTTOM) y = rc->bottom - lineH;
  }
  if (!prepare(dc)) return total;
  // Clip to the rectangle unless DT_NOCLIP.
  std::vector<QRect> savedClip = dc->clip;
  if (!(fmt & DT_NOCLIP)) {
    QRect box(rc->left + dc->origin.x(), rc->top + dc->origin.y(), rc->right - rc->left, rc->bottom - rc->top);
    std::vector<QRect> c;
    for (const QRect& r : dc->clip)
      if (QRect i = r & box; !i.isEmpty()) c.push_back(i);
    dc->clip = c;
  }
  if (!dc->clip.empty()) {
    UINT savedAlign = dc->st.align;
    dc->st.align = TA_TOP | TA_LEFT;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      int x = rc->left;
      if (fmt & DT_CENTER) x = rc->left + (boxW - l.width) / 2;
      else if (fmt & DT_RIGHT) x = rc->right - l.width;
      drawText(dc, x, y, l.text.data(), int(l.text.size()));
      if (marks[i] >= 0 && !(fmt & DT_HIDEPREFIX)) {
        int ux = x + textWidth(f, l.text.data(), marks[i]);
        int uw = f->advance[static_cast<unsigned char>(l.text[size_t(marks[i])])];
        fillSpanRect(dc, ux, y + f->ascent + 1, ux + uw, y + f->ascent + 2, devColor(dc, dc->st.text), R2_COPYPEN);
      }
      y += lineH;
    }
    dc->st.align = savedAlign;
  }
  dc->clip = savedClip;
  return total;
}

namespace layer {

bool fontInfo(HFONT font, QFont* qfont, TEXTMETRICA* tm) {
  Font* f = layer::handleAs<Font>(font, HKind::Font);
  if (!f) f = stockFont(SYSTEM_FONT);
  realise(f);
  if (tm) fillTextMetrics(f, tm);
  if (qfont) {
    QFont q(f->raw.isValid() ? f->raw.familyName() : QString("Liberation Sans"));
    q.setPixelSize(std::max(1, int(std::lround(f->pixelSize))));
    q.setBold(f->weight >= 600);
    q.setItalic(!f->stock && f->lf.lfItalic);
    q.setUnderline(!f->stock && f->lf.lfUnderline);
    q.setStrikeOut(!f->stock && f->lf.lfStrikeOut);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    // Two-coloured glyphs placed by unhinted advances leave gaps inside words
    // ("MD ID emo"); hinted glyphs and advances keep words whole.
    q.setHintingPreference(QFont::PreferFullHinting);
    *qfont = q;
  }
  return true;
}

}  // namespace layer
