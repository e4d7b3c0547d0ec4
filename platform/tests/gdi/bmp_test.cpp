#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A 24-bit BI_RGB file: red top-left pixel, blue bottom-right, white else.
std::string bmp24(int w, int h, bool topDown) {
  int stride = (w * 3 + 3) & ~3;
  std::string px(size_t(stride * h), '\xff');
  auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    int row = topDown ? y : h - 1 - y;
    char* p = &px[size_t(row * stride + x * 3)];
    p[0] = char(b), p[1] = char(g), p[2] = char(r);
  };
  set(0, 0, 255, 0, 0);
  set(w - 1, h - 1, 0, 0, 255);
  BITMAPFILEHEADER fh{0x4D42, DWORD(14 + 40 + px.size()), 0, 0, 54};
  BITMAPINFOHEADER ih{40, w, topDown ? -h : h, 1, 24, BI_RGB, DWORD(px.size()), 2835, 2835, 0, 0};
  std::string out(reinterpret_cast<char*>(&fh), 14);
  out.append(reinterpret_cast<char*>(&ih), 40);
  return out + px;
}

struct TempFile {
  std::string path;
  explicit TempFile(const std::string& data) {
    char name[] = "/tmp/gdi_bmp_XXXXXX";
    int fd = mkstemp(name);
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
  TempFile ok(good);
  HBITMAP bm = load(ok.path);
  EXPECT_NE(bm, nullptr);
  DeleteObject(bm);
  // Only bitmaps from files.
  EXPECT_EQ(LoadImageA(nullptr, ok.path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}
