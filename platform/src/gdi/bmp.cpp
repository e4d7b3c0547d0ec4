// LoadImageA for .bmp files: the file and info headers are checked here
// (sizes inside the file, planes, bit counts, compressions, dimensions), Qt's
// reader decodes the pixels, and the picture becomes a screen-format bitmap.
//
// The size limit: each side 1 .. 16384 pixels and at most 2^25 pixels in all
// (128 MiB as the 32-bit bitmap the picture becomes; 5792 x 5792 fits,
// 5793 x 5793 does not), whatever the file's bit count. A larger picture is
// refused (NULL), and Qt's reader is given room for every picture inside it.
#include "gdi/gdi_internal.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdio>
#include <cstring>

namespace gdi {
namespace {

constexpr int kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool readFile(const char* path, QByteArray* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  // The largest acceptable picture (32 bits at the pixel limit) and headers.
  const long cap = long(kMaxPixels) * 4 + 65536;
  ok = ok && size >= 0 && size <= cap && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(size);
    ok = std::fread(out->data(), 1, size_t(size), f) == size_t(size);
  }
  std::fclose(f);
  return ok;
}

}  // namespace

// Checks a BMP image in memory; true when its headers describe pixels that
// lie inside it in a format we accept.
bool checkBmp(const QByteArray& data) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
  const uint64_t size = uint64_t(data.size());
  if (size < 14 + 40) return false;
  if (rd16(p) != 0x4D42) return false;  // "BM"
  uint32_t offBits = rd32(p + 10);
  uint32_t biSize = rd32(p + 14);
  if (biSize != 40 && biSize != 52 && biSize != 56 && biSize != 108 && biSize != 124) return false;
  if (14 + uint64_t(biSize) > size) return false;
  int32_t w = int32_t(rd32(p + 18)), h = int32_t(rd32(p + 22));
  uint16_t planes = rd16(p + 26), bpp = rd16(p + 28);
  uint32_t compression = rd32(p + 30), clrUsed = rd32(p + 46);
  if (planes != 1) return false;
  if (w < 1 || w > kMaxSide || h == 0 || h < -kMaxSide || h > kMaxSide) return false;
  uint64_t rows = uint64_t(h < 0 ? -int64_t(h) : h);
  if (uint64_t(w) * rows > kMaxPixels) return false;
  bool ok = (compression == BI_RGB && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)) ||
            (compression == BI_BITFIELDS && bpp == 32);
  if (!ok) return false;
  uint64_t tableEnd = 14 + uint64_t(biSize);
  if (compression == BI_BITFIELDS && biSize == 40) tableEnd += 12;
  if (bpp <= 8) {
    uint64_t colours = clrUsed ? clrUsed : (uint64_t(1) << bpp);
    if (colours > (uint64_t(1) << bpp)) return false;
    tableEnd += 4 * colours;
  }
  if (offBits < tableEnd || offBits > size) return false;
  uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
  return offBits + stride * rows <= size;
}

}  // namespace gdi

using namespace gdi;

HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) return nullptr;
  QByteArray data;
  if (!readFile(name, &data) || !checkBmp(data)) return nullptr;
  QBuffer in(&data);
  QImageReader reader(&in, "BMP");
  // Room for the limit's largest picture decoded at 32 bits, in MiB.
  reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
  QImage img = reader.read();
  if (img.isNull()) return nullptr;
  const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
  int32_t w = int32_t(rd32(p + 18)), h = int32_t(rd32(p + 22));
  if (img.width() != w || img.height() != (h < 0 ? -h : h)) return nullptr;
  img = img.convertToFormat(QImage::Format_RGB32);
  // A requested size stretches the picture (pixels replicated or dropped).
  // A requested size beyond the limit is ignored.
  const int tw = cx > 0 ? cx : w, th = cy > 0 ? cy : img.height();
  if ((cx > 0 || cy > 0) && tw <= kMaxSide && th <= kMaxSide && uint64_t(tw) * uint64_t(th) <= kMaxPixels)
    img = img.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // A screen-format bitmap: 32-bit colour, not mono.
  HBITMAP hbm = CreateBitmap(img.width(), img.height(), 1, 32, nullptr);
  Bitmap* bm = bitmapOf(hbm);
  if (!bm) return nullptr;
  // Into the bitmap's own pixel memory (see newSurfaceImage).
  const size_t rowBytes = size_t(img.width()) * 4;
  for (int y = 0; y < img.height(); ++y) std::memcpy(bm->image.scanLine(y), img.constScanLine(y), rowBytes);
  forgetPixels(bm);
  return hbm;
}
