/*
 * Builds BMP files byte by byte in memory, writes each to a temporary path and checks what the
 * bitmap loader makes of it. The builders return a whole file as a string, TempFile keeps it on
 * disk for one scope, and load() turns its path into a handle or null. The tests then read back
 * size and pixels, damage one header field at a time, and probe both sides of the size limits.
 * Bitmaps that load are deleted by the test that asked for them.
 */
#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A 24-bit BI_RGB file: red top-left pixel, blue bottom-right, white else.
std::string bmp24(int w, int h, bool topDown) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so the stride is 16.
  int stride = (w * 3 + 3) & ~3;
  std::string px(size_t(stride * h), '\xff');
  auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Bottom-up files store the last picture row first, so with h = 3 picture row 0 lands in
    // stored row 2.
    int row = topDown ? y : h - 1 - y;
    char* p = &px[size_t(row * stride + x * 3)];
    p[0] = char(b), p[1] = char(g), p[2] = char(r);
  };
  set(0, 0, 255, 0, 0);
  set(w - 1, h - 1, 0, 0, 255);
  BITMAPFILEHEADER fh{0x4D42, DWORD(14 + 40 + px.size()), 0, 0, 54};
  // A negative height is what marks the rows as top-down.
  BITMAPINFOHEADER ih{40, w, topDown ? -h : h, 1, 24, BI_RGB, DWORD(px.size()), 2835, 2835, 0, 0};
  std::string out(reinterpret_cast<char*>(&fh), 14);
  out.append(reinterpret_cast<char*>(&ih), 40);
  return out + px;
}

// A well-formed BI_RGB file of 1 or 8 bits per pixel (grey table, all zero
// pixels): large pictures in small files.
std::string bmpIndexed(int w, int h, int bits) {
  const int colours = 1 << bits;
  // Rounds the row's bits up to whole 32-bit words: 8193 pixels at 8 bits give 2049 words, or 8196
  // bytes.
  const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
  const size_t offBits = 14 + 40 + 4 * size_t(colours);
  const size_t total = offBits + stride * size_t(h);
  BITMAPFILEHEADER fh{0x4D42, DWORD(total), 0, 0, DWORD(offBits)};
  BITMAPINFOHEADER ih{40, w, h, 1, WORD(bits), BI_RGB, DWORD(stride * size_t(h)), 2835, 2835, 0, 0};
  std::string out(total, '\0');
  std::memcpy(&out[0], &fh, 14);
  std::memcpy(&out[14], &ih, 40);
  // Spreads the greys from 0 to 255; at 1 bit the two entries are black and white. The fourth byte
  // of an entry stays zero.
  for (int i = 0; i < colours; ++i)
    std::memset(&out[54 + 4 * size_t(i)], i * 255 / (colours - 1), 3);
  return out;
}

struct TempFile {
  std::string path;
  explicit TempFile(const std::string& data) {
    char name[] = "/tmp/gdi_bmp_XXXXXX";
    int fd = mkstemp(name);
    // Copied only now because mkstemp replaces the X's in place.
    path = name;
    if (fd >= 0) {
      (void)!write(fd, data.data(), data.size());
      close(fd);
    }
  }
  ~TempFile() { std::remove(path.c_str()); }
};

HBITMAP load(const std::string& path) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

}  // namespace

TEST(GdiBmp, LoadsBottomUpAndTopDown24Bit) {
  ensureQt();
  for (bool topDown : {false, true}) {
    TempFile f(bmp24(5, 3, topDown));
    HBITMAP bm = load(f.path);
    ASSERT_NE(bm, nullptr) << topDown;
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 5);
    EXPECT_EQ(b.bmHeight, 3);
    EXPECT_EQ(b.bmBitsPixel, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));
    // A bitmap still selected into a DC is refused by DeleteObject, so it is deselected first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
}

TEST(GdiBmp, MissingOrMalformedFilesGiveNull) {
  ensureQt();
  EXPECT_EQ(load("/nonexistent/Picture.bmp"), nullptr);
  const std::string good = bmp24(40, 30, false);
  struct Case { const char* what; std::string data; };
  // Offsets count from the start of the file, so the info header's fields begin at 14: planes is
  // 14 + 12 = 26.
  auto patched = [&](size_t off, const void* v, size_t n) {
    std::string s = good;
    std::memcpy(&s[off], v, n);
    return s;
  };
  const WORD two = 2, bits16 = 16;
  const DWORD rle = BI_RLE8, badOff = 1 << 30;
  const LONG wide = 16385, zero = 0;
  const Case cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 20)},
      {"truncated pixels", good.substr(0, good.size() - 10)},
      {"not BM", patched(0, "XY", 2)},
      {"planes 2", patched(26, &two, 2)},
      {"16 bits", patched(28, &bits16, 2)},
      {"RLE", patched(30, &rle, 4)},
      {"offset past end", patched(10, &badOff, 4)},
      {"too wide", patched(18, &wide, 4)},
      {"zero height", patched(22, &zero, 4)},
  };
  for (const Case& k : cases) {
    TempFile f(k.data);
    EXPECT_EQ(load(f.path), nullptr) << k.what;
  }
  // The unpatched file must load, which ties each refusal above to its own change.
  TempFile ok(good);
  HBITMAP bm = load(ok.path);
  EXPECT_NE(bm, nullptr);
  DeleteObject(bm);
  // Only bitmaps from files.
  EXPECT_EQ(LoadImageA(nullptr, ok.path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(GdiBmp, OnePictureSizeLimitWhateverTheBitCount) {
  // Sides up to 16384 and at most 2^25 pixels (128 MiB at 32 bits).
  ensureQt();
  struct Case { int w, h, bits; bool loads; };
  // 8192 x 4096 and 16384 x 2048 are exactly 2^25 pixels; one more column or row exceeds it. 16385
  // x 1 fails on its side alone.
  const Case cases[] = {
      {8192, 4096, 8, true},  {8193, 4096, 8, false}, {4096, 8193, 8, false},
      {16384, 2048, 1, true}, {16384, 2049, 1, false}, {16385, 1, 1, false},
  };
  // The layer's check decides, never a refusal of Qt's reader (which warns).
  static int qtMessages;
  // The static outlives a run, so a repeated test has to start from zero.
  qtMessages = 0;
  QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
    ++qtMessages;
  });
  for (const Case& k : cases) {
    TempFile f(bmpIndexed(k.w, k.h, k.bits));
    HBITMAP bm = load(f.path);
    EXPECT_EQ(bm != nullptr, k.loads) << k.w << " x " << k.h << " at " << k.bits;
    if (!bm) continue;
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, k.w);
    EXPECT_EQ(b.bmHeight, k.h);
    DeleteObject(bm);
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(qtMessages, 0);
}
