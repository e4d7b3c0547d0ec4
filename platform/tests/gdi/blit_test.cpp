/*
 * Checks BitBlt, PatBlt and StretchBlt pixel by pixel on small in-memory surfaces. The tests fill
 * a source and a destination, blit, then compare the result with values worked out independently
 * or with known counts, edges and row patterns. They cover raster operations, clipping at the
 * source's edges, overlapping copies, the stretch modes, mirroring, and conversion between colour
 * and monochrome. State set on a device context, such as its stretch mode or text and background
 * colours, has to be in place before the blit that uses it.
 */
#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <utility>

TEST(GdiBlit, RasterOperations) {
  Canvas src(4, 1), dst(4, 1);
  const COLORREF s[4] = {0x000000, 0xFFFFFF, 0x123456, 0xF0F0F0};
  const COLORREF d[4] = {0xFFFFFF, 0x00FF00, 0x654321, 0x0F0F0F};
  struct Case { DWORD rop; COLORREF (*f)(COLORREF, COLORREF); };
  // Each raster operation is paired with a model of it on 24-bit colours; the mask after ~ clears
  // the unused top byte. Column 1 tells the operations apart: 0xFFFFFF with 0x00FF00 gives
  // 0x00FF00 for AND, 0xFFFFFF for OR and 0xFF00FF for XOR.
  const Case cases[] = {
      {SRCCOPY, [](COLORREF a, COLORREF) { return a; }},
      {SRCAND, [](COLORREF a, COLORREF b) { return a & b; }},
      {SRCPAINT, [](COLORREF a, COLORREF b) { return a | b; }},
      {SRCINVERT, [](COLORREF a, COLORREF b) { return a ^ b; }},
      {DSTINVERT, [](COLORREF, COLORREF b) { return ~b & 0xFFFFFFu; }},
      {NOTSRCCOPY, [](COLORREF a, COLORREF) { return ~a & 0xFFFFFFu; }},
      {WHITENESS, [](COLORREF, COLORREF) { return COLORREF(0xFFFFFF); }},
      {BLACKNESS, [](COLORREF, COLORREF) { return COLORREF(0); }},
      {PATCOPY, [](COLORREF, COLORREF) { return COLORREF(0xFFFFFF); }},  // the white brush
  };
  for (const Case& k : cases) {
    // Both rows are written again for each case, because the previous blit changed the
    // destination.
    for (int i = 0; i < 4; ++i) SetPixel(src.dc, i, 0, s[i]), SetPixel(dst.dc, i, 0, d[i]);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, k.rop));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.at(i, 0), k.f(s[i], d[i])) << std::hex << k.rop << " " << i;
  }
}

TEST(GdiBlit, SrcInvertTwiceRestoresThePixels) {
  Canvas plot(64, 32), cursor(1, 32);
  for (int i = 0; i < 64; ++i) SetPixel(plot.dc, i, i / 2, RGB(i * 4, 255 - i * 4, 7));
  // A deep copy, so the blits that follow cannot change the reference picture.
  QImage before = plot.image().copy();
  PatBlt(cursor.dc, 0, 0, 1, 32, BLACKNESS);
  PatBlt(cursor.dc, 0, 0, 1, 32, DSTINVERT);  // white: inverts what it covers
  BitBlt(plot.dc, 20, 0, 1, 32, cursor.dc, 0, 0, SRCINVERT);
  // Without this check, a blit that did nothing would pass the comparison below.
  EXPECT_NE(plot.image(), before);
  BitBlt(plot.dc, 20, 0, 1, 32, cursor.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(plot.image(), before);
}

TEST(GdiBlit, CopyLargerThanSourceLeavesTheRestUntouched) {
  Canvas src(10, 10, BLACKNESS), dst(30, 30);
  BitBlt(dst.dc, 5, 5, 25, 25, src.dc, 0, 0, SRCCOPY);
  // The blit asks for 25 by 25 pixels but the source has 10 by 10, so 100 turn black. They span x
  // 5 to 14, and the right edge of 15 is exclusive.
  EXPECT_EQ(dst.count(0), 100);
  EXPECT_EQ(dst.inked().left, 5);
  EXPECT_EQ(dst.inked().right, 15);
  // A source rectangle that starts outside the bitmap copies only what exists.
  Canvas d2(30, 30);
  BitBlt(d2.dc, 0, 0, 30, 30, src.dc, -5, -5, SRCCOPY);
  EXPECT_EQ(d2.inked().left, 5);
  EXPECT_EQ(d2.count(0), 100);
  // Overlapping copy within one surface.
  Canvas s(8, 1);
  for (int i = 0; i < 8; ++i) SetPixel(s.dc, i, 0, RGB(i, 0, 0));
  // Source and destination share x 2 to 5. Copying left to right in place would read pixels
  // already overwritten and give 0, 1, 0, 1, 0, 1 instead of 0 to 5.
  BitBlt(s.dc, 2, 0, 6, 1, s.dc, 0, 0, SRCCOPY);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(s.at(i, 0), RGB(i - 2, 0, 0));
}

TEST(GdiBlit, ShrinkingKeepsThinDarkLinesWithSrcAnd) {
  Canvas overlay(800, 800), surface(200, 200);
  MoveToEx(overlay.dc, 401, 0, nullptr);
  LineTo(overlay.dc, 401, 800);
  EXPECT_EQ(GetStretchBltMode(surface.dc), BLACKONWHITE);
  // Four source columns shrink into one, so column 401 falls in destination column 401 / 4 = 100.
  // BLACKONWHITE combines the block with AND, so one black column among white ones keeps the
  // result black.
  StretchBlt(surface.dc, 0, 0, 200, 200, overlay.dc, 0, 0, 800, 800, SRCAND);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(surface.at(100, y), 0u) << y;
  EXPECT_EQ(surface.count(0), 200);

  // COLORONCOLOR drops the rows and columns it leaves out.
  Canvas lossy(200, 200);
  SetStretchBltMode(lossy.dc, COLORONCOLOR);
  StretchBlt(lossy.dc, 0, 0, 200, 200, overlay.dc, 0, 0, 800, 800, SRCCOPY);
  EXPECT_EQ(lossy.count(0), 0);
}

// A shrink by less than two folds each destination pixel's source block
// (one or two columns by one or two rows) as its stretch mode says, then
// applies the raster operation: checked against the rule worked out here.
TEST(GdiBlit, ShrinkByLessThanTwoFoldsEachSourceBlock) {
  const int ws = 90, hs = 70, wd = 61, hd = 47;
  auto srcColour = [](int x, int y) { return COLORREF(RGB(x * 37 & 255, y * 23 & 255, (x * y + 5) & 255)); };
  auto dstColour = [](int x, int y) { return COLORREF(RGB(255 - x, 200 + y % 50, (x + y) * 9 & 255)); };
  // The source indices a destination index reads.
  auto block = [](int i, int dstLen, int srcLen, bool mirror) {
    // Integer division splits the source into adjoining blocks. With 90 columns into 61, index 1
    // reads column 1 only, while index 2 runs from 180 / 61 = 2 to 270 / 61 - 1 = 3. Mirroring
    // counts the same block from the far end: 86 to 87.
    int a = i * srcLen / dstLen, b = (i + 1) * srcLen / dstLen - 1;
    return mirror ? std::pair<int, int>{srcLen - 1 - b, srcLen - 1 - a} : std::pair<int, int>{a, b};
  };
  Canvas src(ws, hs);
  for (int y = 0; y < hs; ++y)
    for (int x = 0; x < ws; ++x) SetPixel(src.dc, x, y, srcColour(x, y));
  const struct {
    int mode;
    DWORD rop;
    bool mirror;
  } cases[] = {
      {BLACKONWHITE, SRCAND, false}, {BLACKONWHITE, SRCAND, true},  {WHITEONBLACK, SRCAND, false},
      {COLORONCOLOR, SRCAND, false}, {BLACKONWHITE, SRCCOPY, false},
  };
  for (const auto& k : cases) {
    Canvas dst(wd, hd);
    for (int y = 0; y < hd; ++y)
      for (int x = 0; x < wd; ++x) SetPixel(dst.dc, x, y, dstColour(x, y));
    SetStretchBltMode(dst.dc, k.mode);
    // Negative extents start at the last pixel and run back to 0, so the same destination area is
    // covered.
    if (k.mirror) StretchBlt(dst.dc, wd - 1, hd - 1, -wd, -hd, src.dc, 0, 0, ws, hs, k.rop);
    else StretchBlt(dst.dc, 0, 0, wd, hd, src.dc, 0, 0, ws, hs, k.rop);
    int wrong = 0;
    for (int y = 0; y < hd; ++y)
      for (int x = 0; x < wd; ++x) {
        const auto [c0, c1] = block(x, wd, ws, k.mirror);
        const auto [r0, r1] = block(y, hd, hs, k.mirror);
        // The fold starts from the value that changes nothing: 0 for OR, white for AND.
        COLORREF s = k.mode == WHITEONBLACK ? 0 : 0xFFFFFF;
        // COLORONCOLOR does not fold; it takes the block's first column and row, and the loop
        // below is skipped.
        if (k.mode == COLORONCOLOR) s = srcColour(c0, r0);
        for (int sy = r0; sy <= r1 && k.mode != COLORONCOLOR; ++sy)
          for (int sx = c0; sx <= c1; ++sx) s = k.mode == WHITEONBLACK ? s | srcColour(sx, sy) : s & srcColour(sx, sy);
        const COLORREF want = k.rop == SRCAND ? s & dstColour(x, y) : s;
        // Every mismatch is counted, but only the first three are printed.
        if (dst.at(x, y) != want && wrong++ < 3)
          ADD_FAILURE() << "mode " << k.mode << " rop " << std::hex << k.rop << " mirror " << k.mirror << " at "
                        << std::dec << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << "mode " << k.mode << " mirror " << k.mirror;
  }
}

TEST(GdiBlit, EnlargingReplicatesPixelsAndMirrors) {
  Canvas src(2, 2), dst(6, 4);
  SetPixel(src.dc, 0, 0, 0);
  SetPixel(src.dc, 1, 1, RGB(255, 0, 0));
  StretchBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  // Each source pixel becomes a block 3 wide and 2 high.
  EXPECT_EQ(dst.rows(0, 0, 6, 4), (std::vector<std::string>{"###...", "###...", "...+++", "...+++"}));
  StretchBlt(dst.dc, 5, 0, -6, 4, src.dc, 0, 0, 2, 2, SRCCOPY);  // mirrored: x 5 down to 0
  EXPECT_EQ(dst.rows(0, 0, 6, 2), (std::vector<std::string>{"...###", "...###"}));
}

TEST(GdiBlit, MonochromeConversions) {
  ensureQt();
  // Colour into mono: the source's background colour becomes white, the rest black.
  Canvas src(3, 1);
  // Light grey still turns black in the mono bitmap: only an exact match with the background
  // colour becomes white, not brightness.
  SetPixel(src.dc, 1, 0, RGB(200, 200, 200));
  HDC mdc = CreateCompatibleDC(nullptr);
  // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it is monochrome too.
  HBITMAP mono = CreateCompatibleBitmap(mdc, 3, 1);
  HGDIOBJ old = SelectObject(mdc, mono);
  BitBlt(mdc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(mdc, 1, 0), 0u);
  // Mono into colour: black takes the text colour, white the background colour.
  Canvas dst(3, 1);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  BitBlt(dst.dc, 0, 0, 3, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.at(1, 0), RGB(255, 0, 0));
  // The bitmap must be deselected before DeleteObject can delete it.
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}
