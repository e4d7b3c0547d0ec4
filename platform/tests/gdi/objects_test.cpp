#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GdiObjects, FreshMemoryDCHasTheDefaultState) {
  ensureQt();
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetTextColor(dc), 0x000000u);
  EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextAlign(dc), UINT(TA_TOP | TA_LEFT));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(GetArcDirection(dc), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  POINT cp{9, 9};
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 0);
  EXPECT_EQ(cp.y, 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  BITMAP b{};
  ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof b, &b), int(sizeof b));
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmHeight, 1);
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));

  // Screen-compatible capabilities size every canvas.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1080);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);

  // A bitmap compatible with a fresh memory DC is monochrome; 0 × 0 gives 1 × 1.
  HBITMAP mono = CreateCompatibleBitmap(dc, 10, 10);
  GetObjectA(mono, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 1);
  HBITMAP empty = CreateCompatibleBitmap(dc, 0, 0);
  ASSERT_NE(empty, nullptr);
  GetObjectA(empty, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmHeight, 1);

  HBITMAP screen = CreateBitmap(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, PLANES),
                                GetDeviceCaps(dc, BITSPIXEL), nullptr);
  GetObjectA(screen, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 1920);
  EXPECT_EQ(b.bmHeight, 1080);
  EXPECT_EQ(b.bmBitsPixel, 32);
  EXPECT_EQ(b.bmPlanes, 1);
  EXPECT_EQ(gdi::bitmapOf(screen)->image.sizeInBytes(), qsizetype(1920) * 1080 * 4);
  // Selected, a colour bitmap makes compatible bitmaps colour.
  SelectObject(dc, screen);
  HBITMAP colour = CreateCompatibleBitmap(dc, 4, 4);
  GetObjectA(colour, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 32);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 4), nullptr);

  // The screen's DC makes colour bitmaps too.
  HDC screenDC = layer::createScreenDC();
  HBITMAP fromScreen = CreateCompatibleBitmap(screenDC, 4, 4);
  GetObjectA(fromScreen, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 32);
  EXPECT_EQ(GetDeviceCaps(screenDC, HORZRES), 1920);
  EXPECT_EQ(GetObjectType(screenDC), DWORD(OBJ_DC));
  gdi::freeDC(screenDC);

  for (HBITMAP h : {mono, empty, colour, fromScreen}) EXPECT_TRUE(DeleteObject(h));
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(screen));  // its DC is gone
}

// Large pixel memory that was freed is given to the next image of its size:
// what the last one held must not show through.
TEST(GdiObjects, ScreenSizedBitmapMadeAfterOneIsDeletedStartsBlack) {
  ensureQt();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP first = CreateBitmap(1920, 1080, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, first);
  PatBlt(dc, 0, 0, 1920, 1080, WHITENESS);
  const uchar* memory = gdi::bitmapOf(first)->image.constBits();
  SelectObject(dc, old);
  ASSERT_TRUE(DeleteObject(first));

  HBITMAP second = CreateBitmap(1920, 1080, 1, 32, nullptr);
  const QImage& img = gdi::bitmapOf(second)->image;
  EXPECT_EQ(img.constBits(), memory);  // the same memory, taken again
  bool black = true;
  for (int y = 0; y < img.height() && black; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    black = std::all_of(row, row + img.width(), [](uint32_t p) { return p == 0xFF000000u; });
  }
  EXPECT_TRUE(black);
  SelectObject(dc, second);
  EXPECT_EQ(GetPixel(dc, 1919, 1079), 0x000000u);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(second));
  DeleteDC(dc);
}

TEST(GdiObjects, SelectionAndDeletionRules) {
  ensureQt();
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(a);
  HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ firstBitmap = SelectObject(a, bm);
  EXPECT_NE(firstBitmap, nullptr);
  EXPECT_EQ(SelectObject(b, bm), nullptr);  // a bitmap goes into one DC only

  // Pens, brushes and fonts go into many DCs; SelectObject returns the previous one.
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(a, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(b, pen), GetStockObject(BLACK_PEN));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  // Stock objects are never deleted.
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), DWORD(OBJ_BRUSH));

  // Selected objects are refused, stay usable, and go once deselected.
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_EQ(GetObjectType(bm), DWORD(OBJ_BITMAP));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(a, firstBitmap), bm);
  EXPECT_EQ(GetObjectType(bm), 0u);
  EXPECT_EQ(SelectObject(a, bm), nullptr);  // stale
  DeleteDC(a);
  EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));  // still in b
  DeleteDC(b);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));

  // Stale and foreign handles are refused without harm.
  EXPECT_EQ(SelectObject(a, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(DeleteDC(a));
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(bm)), nullptr);
}

TEST(GdiObjects, SaveAndRestoreDC) {
  Canvas c(4, 4);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SelectObject(c.dc, red);
  SetTextColor(c.dc, RGB(0, 0, 255));
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetTextColor(c.dc), 0u);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BITMAP), c.bm);
  EXPECT_FALSE(RestoreDC(c.dc, 1));
  EXPECT_TRUE(DeleteObject(red));
}
