// Pixel memory for drawing surfaces.
//
// Bitmaps, window surfaces and screen images are a screen in size and are
// drawn in tiles a few rows high, so every row of a tile lies on another
// 4 KiB page. Large images are therefore given memory aligned to 2 MiB and
// marked for huge pages; where the system does not offer them the memory is
// ordinary memory and nothing else changes.
//
// Memory the system hands out for the first time costs far more to touch
// than memory touched before, and a program starting up makes and drops
// several such images (a canvas made anew on each move and resize of its
// window, surfaces replaced as windows take their places). Freed blocks are
// therefore kept, a few and for their size only, and given to the next
// image of that size. A block new to the process is touched first from a few
// threads at once, as the system readies such memory page by page and can do
// so for several pages at a time.
#include "layer.h"

#include <QImage>

#include <sys/mman.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace layer {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kKeptBytes = size_t(24) << 20;  // at most this much kept for reuse

struct Block {
  void* p;
  size_t bytes;
};

struct Kept {
  std::mutex m;
  std::vector<Block> blocks;  // oldest first
  size_t bytes = 0;
};

Kept& kept() {
  static auto* k = new Kept;  // (never destroyed: images may outlive statics)
  return *k;
}

void* takeBlock(size_t bytes) {
  Kept& k = kept();
  std::lock_guard<std::mutex> g(k.m);
  for (size_t i = k.blocks.size(); i-- > 0;)
    if (k.blocks[i].bytes == bytes) {
      void* p = k.blocks[i].p;
      k.blocks.erase(k.blocks.begin() + ptrdiff_t(i));
      k.bytes -= bytes;
      return p;
    }
  return nullptr;
}

void freePixels(void* info) {
  auto* b = static_cast<Block*>(info);
  const Block block = *b;
  delete b;
  std::vector<void*> drop;
  {
    Kept& k = kept();
    std::lock_guard<std::mutex> g(k.m);
    if (block.bytes > kKeptBytes) {
      drop.push_back(block.p);
    } else {
      k.blocks.push_back(block);
      k.bytes += block.bytes;
      while (k.bytes > kKeptBytes) {
        drop.push_back(k.blocks.front().p);
        k.bytes -= k.blocks.front().bytes;
        k.blocks.erase(k.blocks.begin());
      }
    }
  }
  for (void* p : drop) std::free(p);
}

// Writes a byte into every 4 KiB page of a fresh block, the pages shared out
// among up to four threads, the calling one among them (and doing the shares
// of any that could not be started).
void touchFresh(void* p, size_t bytes) {
  constexpr size_t kPage = 4096;
  const size_t pages = (bytes + kPage - 1) / kPage;
  const size_t k = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  auto touch = [p, pages, k](size_t share) {
    for (size_t i = share; i < pages; i += k) static_cast<volatile char*>(p)[i * kPage] = 0;
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < k; ++t) helpers.emplace_back(touch, t);
  } catch (const std::system_error&) {
  }
  for (size_t t = helpers.size() + 1; t < k; ++t) touch(t);
  touch(0);
  for (std::thread& t : helpers) t.join();
}

}  // namespace

QImage newSurfaceImage(int w, int h) {
  if (w <= 0 || h <= 0) return QImage();
  const size_t bytes = size_t(w) * size_t(h) * 4;
  if (bytes < kHugePage) return QImage(w, h, QImage::Format_RGB32);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = takeBlock(rounded);
  if (!p) {
    p = std::aligned_alloc(kHugePage, rounded);
    if (!p) return QImage(w, h, QImage::Format_RGB32);
    madvise(p, rounded, MADV_HUGEPAGE);
    touchFresh(p, bytes);
  }
  auto* info = new Block{p, rounded};
  QImage img(static_cast<uchar*>(p), w, h, qsizetype(w) * 4, QImage::Format_RGB32, freePixels, info);
  if (img.isNull()) {
    delete info;
    std::free(p);
  }
  return img;
}

#if defined(__x86_64__)
const bool kWidePixelStores = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) void fillPixelsWide(uint32_t* p, size_t n, uint32_t rgb) {
  for (size_t i = 0; i < n; ++i) p[i] = rgb;
}

namespace {
// One row: up to the first cache line boundary as usual, then whole 64-byte
// lines past the caches, then the rest. (A line written only in part past
// the caches costs the memory a read of the line as well.)
__attribute__((target("avx2"))) void streamRow(unsigned char* d, const unsigned char* s, size_t bytes) {
  size_t head = (64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63;
  if (head > bytes) head = bytes;
  std::memcpy(d, s, head);
  d += head, s += head, bytes -= head;
  for (; bytes >= 64; bytes -= 64, d += 64, s += 64) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)));
  }
  std::memcpy(d, s, bytes);
}
}  // namespace
#endif

void streamImageRows(unsigned char* dst, ptrdiff_t dbpl, const unsigned char* src, ptrdiff_t sbpl, int rows,
                     size_t bytes) {
#if defined(__x86_64__)
  if (bytes >= kStreamBytes && kWidePixelStores) {
    rowsAhead(
        rows, [&](int y) { prefetchRow(src + y * sbpl, bytes); },
        [&](int y) { streamRow(dst + y * dbpl, src + y * sbpl, bytes); });
    return;
  }
#endif
  copyImageRows(dst, dbpl, src, sbpl, rows, bytes);
}

void streamFence() {
#if defined(__x86_64__)
  _mm_sfence();
#else
  std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

}  // namespace layer
