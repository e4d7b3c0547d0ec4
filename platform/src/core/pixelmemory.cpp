// Pixel memory for drawing surfaces.
//
// Bitmaps, window surfaces and screen images are a screen in size and are
// drawn in tiles a few rows high, so every row of a tile lies on another
// 4 KiB page. Large images are therefore given memory aligned to 2 MiB and
// marked for huge pages; where the system does not offer them the memory is
// ordinary memory and nothing else changes.
#include "layer.h"

#include <QImage>

#include <sys/mman.h>

#include <cstdlib>

namespace layer {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

void freePixels(void* p) { std::free(p); }

}  // namespace

QImage newSurfaceImage(int w, int h) {
  if (w <= 0 || h <= 0) return QImage();
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (bytes < kHugePage) return QImage(w, h, QImage::Format_RGB32);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) return QImage(w, h, QImage::Format_RGB32);
  madvise(p, rounded, MADV_HUGEPAGE);
  QImage img(static_cast<uchar*>(p), w, h, qsizetype(w) * 4, QImage::Format_RGB32, freePixels, p);
  if (img.isNull()) std::free(p);
  return img;
}

#if defined(__x86_64__)
const bool kWidePixelStores = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) void fillPixelsWide(uint32_t* p, size_t n, uint32_t rgb) {
  for (size_t i = 0; i < n; ++i) p[i] = rgb;
}
#endif

}  // namespace layer
