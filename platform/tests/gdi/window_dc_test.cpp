// Window DCs draw into the window's retained surface at the client offset,
// with the default state of every new DC.
#include <windows.h>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "layer.h"

namespace {

void ensureWidgets() {
  static int argc = 1;
  static char arg0[] = "gdi_window_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

struct Windows {
  HWND frame = nullptr, panel = nullptr;
  Windows() {
    ensureWidgets();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "GdiTestWindow";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "GdiTestWindow", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    panel = CreateWindowExA(0, "GdiTestWindow", "", WS_CHILD | WS_VISIBLE, 20, 20, 200, 150, frame, nullptr,
                            nullptr, nullptr);
  }
  ~Windows() { DestroyWindow(frame); }
};

QRgb surfacePixel(HWND hwnd, int x, int y) {
  layer::Surface s;
  if (!layer::windowSurface(hwnd, &s) || !s.image) return 0;
  return s.image->pixel(s.clientX + x, s.clientY + y);
}

}  // namespace

TEST(GdiWindowDC, FreshDCHasFixedSystemFontMetricsAndDefaults) {
  Windows w;
  ASSERT_NE(w.panel, nullptr);
  HDC dc = GetDC(w.panel);
  ASSERT_NE(dc, nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
  // A canvas made from it is in screen colour.
  HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP b{};
  GetObjectA(bm, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 32);
  DeleteObject(bm);
  ReleaseDC(w.panel, dc);
}

TEST(GdiWindowDC, DrawingLandsInTheClientAreaAndInvertsBack) {
  Windows w;
  HDC dc = GetDC(w.panel);
  PatBlt(dc, 0, 0, 200, 150, WHITENESS);
  MoveToEx(dc, 5, 7, nullptr);
  LineTo(dc, 50, 7);
  EXPECT_EQ(surfacePixel(w.panel, 5, 7) & 0xFFFFFF, 0u);
  EXPECT_EQ(surfacePixel(w.panel, 50, 7) & 0xFFFFFF, 0xFFFFFFu);

  // The cursor idiom: a 1-pixel-wide white bitmap XORed in and out.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP cur = CreateCompatibleBitmap(dc, 1, 150);
  HGDIOBJ old = SelectObject(mem, cur);
  PatBlt(mem, 0, 0, 1, 150, WHITENESS);
  BitBlt(dc, 20, 0, 1, 150, mem, 0, 0, SRCINVERT);
  EXPECT_EQ(surfacePixel(w.panel, 20, 7) & 0xFFFFFF, 0xFFFFFFu);  // black line pixel inverted
  EXPECT_EQ(surfacePixel(w.panel, 20, 30) & 0xFFFFFF, 0u);
  BitBlt(dc, 20, 0, 1, 150, mem, 0, 0, SRCINVERT);
  EXPECT_EQ(surfacePixel(w.panel, 20, 7) & 0xFFFFFF, 0u);
  EXPECT_EQ(surfacePixel(w.panel, 20, 30) & 0xFFFFFF, 0xFFFFFFu);
  SelectObject(mem, old);
  DeleteObject(cur);
  DeleteDC(mem);
  // System-colour brushes are accepted wherever a brush is.
  RECT band{0, 100, 200, 110};
  FillRect(dc, &band, reinterpret_cast<HBRUSH>(intptr_t(COLOR_BTNSHADOW + 1)));
  FrameRect(dc, &band, reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOWTEXT + 1)));
  EXPECT_EQ(surfacePixel(w.panel, 5, 105) & 0xFFFFFF, qRgb(GetRValue(GetSysColor(COLOR_BTNSHADOW)),
                                                           GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                                                           GetBValue(GetSysColor(COLOR_BTNSHADOW))) & 0xFFFFFF);
  EXPECT_EQ(surfacePixel(w.panel, 0, 105) & 0xFFFFFF, qRgb(GetRValue(GetSysColor(COLOR_WINDOWTEXT)),
                                                           GetGValue(GetSysColor(COLOR_WINDOWTEXT)),
                                                           GetBValue(GetSysColor(COLOR_WINDOWTEXT))) & 0xFFFFFF);
  // Drawing is clipped to the client area.
  MoveToEx(dc, -10, 149, nullptr);
  LineTo(dc, 1000, 149);
  EXPECT_EQ(surfacePixel(w.panel, 199, 149) & 0xFFFFFF, 0u);
  ReleaseDC(w.panel, dc);
}
