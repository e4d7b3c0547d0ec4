// A white 32-bit memory canvas for pixel tests, and the Qt application the
// font machinery needs.
#pragma once

#include <windows.h>

#include <QGuiApplication>
#include <QImage>

#include <string>
#include <vector>

#include "gdi/gdi_internal.h"

inline void ensureQt() {
  static int argc = 1;
  static char arg0[] = "gdi_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

struct Canvas {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  int w, h;
  Canvas(int w_, int h_, DWORD clear = WHITENESS) : w(w_), h(h_) {
    ensureQt();
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, clear);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  const QImage& image() const { return gdi::bitmapOf(bm)->image; }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  // The rows of a region as text: '.' white, '#' black, '+' any other colour.
  std::vector<std::string> rows(int x0, int y0, int x1, int y1) const {
    std::vector<std::string> out;
    for (int y = y0; y < y1; ++y) {
      std::string r;
      for (int x = x0; x < x1; ++x) {
        COLORREF c = at(x, y);
        r += c == 0xFFFFFF ? '.' : c == 0 ? '#' : '+';
      }
      out.push_back(r);
    }
    return out;
  }
  // Bounding box of the pixels that are not white (empty if none).
  RECT inked() const {
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) != 0xFFFFFF) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  int count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += at(x, y) == c;
    return n;
  }
};
