// A bitmap knows where it still holds the colour of its last whole fill, and
// repeats the result of a shrinking copy of unchanged pixels. These shortcuts
// must give exactly the pixels of doing the work: each case below draws the
// same on a tracked canvas and on one whose knowledge is dropped before every
// call.
#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drops what the bitmap knows, so the next call does the whole work.
void forget(const Canvas& c) {
  gdi::Bitmap* bm = gdi::bitmapOf(c.bm);
  bm->uniformKnown = false;
  bm->cache.reset();
}

// A picture with something in every pixel.
void paintPattern(const Canvas& c) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) SetPixel(c.dc, x, y, RGB(x * 7 & 255, y * 5 & 255, (x ^ y) * 3 & 255));
}

using Draw = std::function<void(HDC)>;

struct Pens {
  HPEN wide = CreatePen(PS_SOLID, 9, RGB(200, 0, 0));
  HPEN thin = CreatePen(PS_SOLID, 0, RGB(0, 0, 200));
  ~Pens() {
    DeleteObject(wide);
    DeleteObject(thin);
  }
};

}  // namespace

TEST(GdiTracking, WholeFillAfterDrawingClearsEverythingDrawn) {
  Pens pens;
  const POINT zigzag[] = {{3, 50}, {20, 5}, {40, 55}, {58, 4}};
  const struct {
    const char* what;
    Draw draw;
  } cases[] = {
      {"wide line", [&](HDC dc) { SelectObject(dc, pens.wide); MoveToEx(dc, 2, 30, nullptr); LineTo(dc, 61, 2); }},
      {"wide polyline", [&](HDC dc) { SelectObject(dc, pens.wide); Polyline(dc, zigzag, 4); }},
      {"thin polyline", [&](HDC dc) { SelectObject(dc, pens.thin); Polyline(dc, zigzag, 4); }},
      {"wide ellipse", [&](HDC dc) { SelectObject(dc, pens.wide); Ellipse(dc, 50, 50, 63, 63); }},
      {"wide rectangle", [&](HDC dc) { SelectObject(dc, pens.wide); Rectangle(dc, -5, 40, 10, 70); }},
      {"wide arc", [&](HDC dc) { SelectObject(dc, pens.wide); Arc(dc, 10, 10, 50, 50, 10, 30, 50, 30); }},
      {"polygon", [&](HDC dc) { SelectObject(dc, pens.wide); Polygon(dc, zigzag, 4); }},
      {"text", [&](HDC dc) { TextOutA(dc, 30, 40, "Wg", 2); }},
      {"pixel", [&](HDC dc) { SetPixel(dc, 63, 63, RGB(1, 2, 3)); }},
      {"fill and frame", [&](HDC dc) {
         RECT r{60, 0, 70, 8};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         r = RECT{0, 58, 9, 64};
         FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       }},
      {"part fill leftwards", [&](HDC dc) { PatBlt(dc, 64, 10, -6, 4, BLACKNESS); }},
      {"blit", [&](HDC dc) {
         Canvas src(8, 8, BLACKNESS);
         BitBlt(dc, 58, 20, 8, 8, src.dc, 0, 0, SRCCOPY);
         StretchBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, 8, 8, SRCCOPY);
       }},
  };
  for (const auto& k : cases) {
    Canvas c(64, 64);
    k.draw(c.dc);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    EXPECT_LT(c.count(0xFFFFFF), 64 * 64) << k.what << " drew nothing";
    PatBlt(c.dc, 0, 0, 64, 64, WHITENESS);
    EXPECT_EQ(c.count(0xFFFFFF), 64 * 64) << k.what;
    // A fill in another colour, then white again: both whole.
    PatBlt(c.dc, 0, 0, 64, 64, BLACKNESS);
    EXPECT_EQ(c.count(0), 64 * 64) << k.what;
    k.draw(c.dc);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    PatBlt(c.dc, -1, -1, 66, 66, WHITENESS);
    EXPECT_EQ(c.count(0xFFFFFF), 64 * 64) << k.what;
  }
}

TEST(GdiTracking, SrcAndFromAMostlyWhiteOverlayMatchesTheWholeWork) {
  Pens pens;
  const struct {
    const char* what;
    int xd, yd, wd, hd;
  } cases[] = {
      {"same size", 0, 0, 48, 40},
      {"shrink", 2, 3, 20, 17},
      {"stretch", 0, 0, 60, 50},
      {"mirrored shrink", 30, 30, -25, -21},
  };
  for (const auto& k : cases) {
    Canvas tracked(48, 40), plain(48, 40), a(60, 50), b(60, 50);
    paintPattern(a);
    paintPattern(b);
    // Two rounds: the overlay's drawing moves, and its old place is cleared.
    for (int round = 0; round < 2; ++round) {
      for (const Canvas* o : {&tracked, &plain}) {
        PatBlt(o->dc, 0, 0, 48, 40, WHITENESS);
        SelectObject(o->dc, pens.wide);
        MoveToEx(o->dc, 5 + 20 * round, 5, nullptr);
        LineTo(o->dc, 12 + 20 * round, 30);
        SelectObject(o->dc, GetStockObject(BLACK_PEN));
        SetPixel(o->dc, 40 - 25 * round, 36, RGB(0, 0, 0));  // a dirty rectangle of one pixel
      }
      forget(plain);
      StretchBlt(a.dc, k.xd, k.yd, k.wd, k.hd, tracked.dc, 0, 0, 48, 40, SRCAND);
      StretchBlt(b.dc, k.xd, k.yd, k.wd, k.hd, plain.dc, 0, 0, 48, 40, SRCAND);
      EXPECT_EQ(a.image(), b.image()) << k.what << ", round " << round;
    }
  }
}

TEST(GdiTracking, RepeatedShrinkingCopyFollowsItsSource) {
  Canvas tracked(90, 70), plain(90, 70), a(40, 30), b(40, 30);
  paintPattern(tracked);
  paintPattern(plain);
  const struct {
    const char* what;
    Draw change;  // applied to both sources before the copy
    int mode;
  } steps[] = {
      {"first", [](HDC) {}, BLACKONWHITE},
      {"unchanged", [](HDC) {}, BLACKONWHITE},
      {"a pixel", [](HDC dc) { SetPixel(dc, 44, 33, 0); }, BLACKONWHITE},
      {"a line", [](HDC dc) { MoveToEx(dc, 0, 69, nullptr); LineTo(dc, 89, 0); }, BLACKONWHITE},
      {"another mode", [](HDC) {}, COLORONCOLOR},
      {"text", [](HDC dc) { TextOutA(dc, 10, 10, "X", 1); }, COLORONCOLOR},
  };
  for (const auto& s : steps) {
    s.change(tracked.dc);
    s.change(plain.dc);
    forget(plain);
    SetStretchBltMode(a.dc, s.mode);
    SetStretchBltMode(b.dc, s.mode);
    StretchBlt(a.dc, 0, 0, 40, 30, tracked.dc, 0, 0, 90, 70, SRCCOPY);
    StretchBlt(b.dc, 0, 0, 40, 30, plain.dc, 0, 0, 90, 70, SRCCOPY);
    EXPECT_EQ(a.image(), b.image()) << s.what;
    // What the destination held before does not show through.
    PatBlt(a.dc, 0, 0, 40, 30, BLACKNESS);
    PatBlt(b.dc, 0, 0, 40, 30, BLACKNESS);
  }
}
