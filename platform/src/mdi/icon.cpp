// Icons and cursors: .ico images from compiled resources, the standard icons
// and cursors, and their pixels for the window manager.
#include "mdi/mdi_internal.h"
#include "mdi/resources.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <mutex>

namespace mdi {

// The handle is tried as an icon first and then as a cursor, so every caller here can pass either
// kind. The result is null when it is neither.
Icon* icon(HICON h) {
  if (auto* i = layer::handleAs<Icon>(h, HKind::Icon)) return i;
  return layer::handleAs<Icon>(h, HKind::Cursor);
}

namespace {

// These readers assemble little-endian values byte by byte, so the pointer needs no alignment. The
// bytes 0x10 0x27 give 0x2710, which is 10000.
uint32_t u16(const unsigned char* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// One image of an icon file: a PNG stream or a DIB with its AND mask.
QImage decodeImage(const unsigned char* d, size_t n) {
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::equal(png, png + 8, d)) {
    QImage img;
    img.loadFromData(d, int(n), "PNG");
    // A failed PNG load leaves a null image, which stays null through the conversion and is
    // dropped by decodeIco.
    return img.convertToFormat(QImage::Format_ARGB32);
  }
  if (n < 40 || u32(d) < 40) return {};
  uint32_t hdr = u32(d);
  int w = int(int32_t(u32(d + 4)));
  int h = int(int32_t(u32(d + 8))) / 2;  // XOR and AND halves
  int bpp = int(u16(d + 14));
  uint32_t compression = u32(d + 16);
  uint32_t used = u32(d + 32);
  // The halved height must be positive too, so a DIB with a negative, top-down height is refused
  // along with empty and oversized ones.
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || compression != 0) return {};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};
  // A zero count in the header means a full palette: 16 entries at 4 bits per pixel, unless the
  // header names fewer. Above 8 bits there is no palette and the pixels follow the header
  // directly.
  size_t colours = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  const unsigned char* pal = d + hdr;
  const unsigned char* bits = pal + colours * 4;
  // Rows are padded to whole 32-bit words. At 24 bits, 17 pixels need 51 bytes and take (408 + 31)
  // / 32 * 4 = 52.
  size_t xorStride = size_t((w * bpp + 31) / 32) * 4;
  size_t andStride = size_t((w + 31) / 32) * 4;
  const unsigned char* mask = bits + xorStride * size_t(h);
  // A missing or truncated mask is tolerated and just leaves the mask step out, while truncated
  // colour rows reject the image.
  bool haveMask = size_t(mask - d) + andStride * size_t(h) <= n;
  if (size_t(bits - d) + xorStride * size_t(h) > n) return {};
  QImage img(w, h, QImage::Format_ARGB32);
  // A 32-bit image whose alpha bytes are all zero counts as having no alpha channel, so its
  // opacity then comes from the mask.
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // The rows are stored bottom-up, so output row 0 reads the last stored row.
    const unsigned char* row = bits + xorStride * size_t(h - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      unsigned b, g, r, a = 255;
      if (bpp == 32) {
        b = row[x * 4]; g = row[x * 4 + 1]; r = row[x * 4 + 2]; a = row[x * 4 + 3];
        if (a) anyAlpha = true;
      } else if (bpp == 24) {
        b = row[x * 3]; g = row[x * 3 + 1]; r = row[x * 3 + 2];
      } else {
        // Packed pixels start at the high bits. At 4 bits, x = 5 is the low half of byte 2; at 1
        // bit, x = 10 is bit 5 of byte 1.
        unsigned idx = bpp == 8 ? row[x] : bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF : (row[x / 8] >> (7 - x % 8)) & 1;
        // A palette may be shorter than the index range, so an index past its end falls back to
        // entry 0.
        if (idx >= colours) idx = 0;
        b = pal[idx * 4]; g = pal[idx * 4 + 1]; r = pal[idx * 4 + 2];
      }
      out[x] = qRgba(int(r), int(g), int(b), int(a));
    }
  }
  // Without an alpha channel the AND mask says which pixels are transparent.
  if (!(bpp == 32 && anyAlpha) && haveMask) {
    for (int y = 0; y < h; ++y) {
      const unsigned char* row = mask + andStride * size_t(h - 1 - y);
      auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
        // Opaque pixels get full alpha explicitly, because a 32-bit image that reaches this step
        // carries zero alpha.
        out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
      }
    }
  }
  return img;
}

// Reads the 6-byte header and its 16-byte directory entries. A bad entry is skipped and the others
// are kept, so an empty result means that nothing could be decoded.
std::vector<QImage> decodeIco(const unsigned char* d, size_t n) {
  std::vector<QImage> out;
  if (n < 6 || u16(d) != 0 || u16(d + 2) != 1) return out;
  uint32_t count = u16(d + 4);
  // The second test stops at a truncated directory: with n = 40, two entries end at 38 and are
  // read, while a third would end at 54.
  for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= n; ++i) {
    const unsigned char* e = d + 6 + 16 * i;
    uint32_t size = u32(e + 8), off = u32(e + 12);
    // Subtracting keeps the test correct where off + size would wrap around in 32 bits.
    if (off >= n || size > n - off) continue;
    QImage img = decodeImage(d + off, size);
    if (!img.isNull()) out.push_back(img);
  }
  return out;
}

// The standard icons (IDI_*) are drawn here: a small window for the
// application icon, the usual symbols for the message-box icons.
QImage standardIcon(int id, int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // All shapes use a 32-unit grid. At size 16 the scale is 0.5, so the 28-unit disc comes out 14
  // pixels wide.
  double s = size / 32.0;
  p.scale(s, s);
  auto symbol = [&](QColor fill, const char* text, bool triangle) {
    p.setPen(QPen(fill.darker(140), 1.5));
    p.setBrush(fill);
    if (triangle) {
      const QPointF tri[3] = {{16, 2}, {30.5, 29}, {1.5, 29}};
      p.drawPolygon(tri, 3);
    } else {
      p.drawEllipse(QRectF(2, 2, 28, 28));
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(triangle ? Qt::black : Qt::white);
    // The text must be read as Latin-1, since the single byte 0xD7 is the multiplication sign
    // there but is not valid UTF-8.
    p.drawText(QRectF(0, triangle ? 7 : 2, 32, 26), Qt::AlignCenter, QString::fromLatin1(text));
  };
  switch (id) {
    case 32513: symbol(QColor(0xE8, 0x11, 0x23), "\xD7", false); break;  // hand / error
    case 32514: symbol(QColor(0x1E, 0x64, 0xC8), "?", false); break;     // question
    case 32515: symbol(QColor(0xFF, 0xC8, 0x00), "!", true); break;      // exclamation / warning
    case 32516: symbol(QColor(0x1E, 0x64, 0xC8), "i", false); break;     // asterisk / information
    default: {                                                            // application, winlogo, shield
      p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 5.5, 25, 21));
      p.fillRect(QRectF(4, 6, 24, 5), QColor(0x00, 0x78, 0xD7));
      break;
    }
  }
  return img;
}

// The lock guards both maps. Cursors share the standard map under negated ids, because 32512 to
// 32516 name both an icon and a cursor.
struct Cache {
  std::mutex lock;
  std::map<const void*, HICON> byResource;  // shared icons of resources
  std::map<int, HICON> standard;            // IDI_* and IDC_*
};
// Allocated once and never freed, so the cache stays usable while static objects are destroyed at
// exit.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

HICON makeIcon(Icon* ic, bool cursor) {
  return layer::handleMake<HICON>(cursor ? HKind::Cursor : HKind::Icon, ic);
}

}  // namespace


}  // namespace mdi

using namespace mdi;

// hInstance only chooses the path: null means a standard icon by number, anything else a lookup in
// the compiled resources.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!lpIconName) return nullptr;
  Cache& c = cache();
  if (!hInstance) {
    if (!IS_INTRESOURCE(lpIconName)) return nullptr;
    int id = int(reinterpret_cast<uintptr_t>(lpIconName));
    if (id < 32512 || id > 32518) return nullptr;
    std::lock_guard<std::mutex> g(c.lock);
    // The first use inserts a null handle, and the reference lets the new one be stored in place.
    // A cached handle that no longer resolves is replaced the same way.
    HICON& h = c.standard[id];
    if (!icon(h)) {
      auto* ic = new Icon;
      ic->images = {standardIcon(id, 32), standardIcon(id, 16)};
      h = makeIcon(ic, false);
    }
    return h;
  }
  const layer::rc::Entry* e = layer::rc::find(layer::rc::kGroupIcon, lpIconName);
  if (!e) return nullptr;
  std::lock_guard<std::mutex> g(c.lock);
  HICON& h = c.byResource[e];
  if (!icon(h)) {
    auto* ic = new Icon;
    ic->images = decodeIco(static_cast<const unsigned char*>(e->data), e->size);
    // On failure the map keeps its null handle, so a later call decodes again.
    if (ic->images.empty()) {
      delete ic;
      return nullptr;
    }
    h = makeIcon(ic, false);
  }
  return h;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // The programs have no cursor resources: only the standard cursors exist.
  if (hInstance || !lpCursorName || !IS_INTRESOURCE(lpCursorName)) return nullptr;
  int id = int(reinterpret_cast<uintptr_t>(lpCursorName));
  static const int known[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643,
                              32644, 32645, 32646, 32648, 32649, 32650, 32651};
  if (std::find(std::begin(known), std::end(known), id) == std::end(known)) return nullptr;
  Cache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  HICON& h = c.standard[-id];
  if (!icon(h)) {
    auto* ic = new Icon;
    // A cursor gets an id but no images, so cursorId can answer for it while iconImage returns
    // false.
    ic->cursorId = id;
    h = makeIcon(ic, true);
  }
  return h;
}

// Shared icons and cursors (all of ours) are not destroyed, as documented.
BOOL WINAPI DestroyIcon(HICON hIcon) { return icon(hIcon) ? TRUE : FALSE; }
BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return icon(hCursor) ? TRUE : FALSE; }

// Draws at 32 by 32 pixels whatever sizes the icon holds, with X, Y as the top left corner.
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  QImage img;
  if (!layer::iconImage(hIcon, 32, &img)) return FALSE;
  QPainter* p = layer::dcPainter(hDC);
  if (!p) return FALSE;
  p->drawImage(QPoint(X, Y), img);
  return TRUE;
}

namespace layer {

bool iconImage(HICON h, int size, QImage* out) {
  mdi::linkAnchor();
  Icon* ic = mdi::icon(h);
  if (!ic || ic->images.empty() || size <= 0) return false;
  const QImage* best = &ic->images.front();
  for (const QImage& img : ic->images) {
    if (img.width() == size) { best = &img; break; }
    // Prefer the nearest larger image, else the largest.
    bool bigger = img.width() >= size, bestBigger = best->width() >= size;
    // With widths 16, 32 and 48, a request for 24 moves from 16 to 32, keeps it over 48 and scales
    // it down. A request for 64 ends at 48 and scales it up.
    if ((bigger && (!bestBigger || img.width() < best->width())) || (!bigger && !bestBigger && img.width() > best->width()))
      best = &img;
  }
  *out = best->width() == size ? *best : best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return true;
}

int cursorId(HCURSOR cursor) {
  Icon* ic = mdi::icon(cursor);
  return ic ? ic->cursorId : 0;
}

}  // namespace layer
