// A bitmap knows where it still holds the colour of its last fill (or the
// result of its last shrinking copy from another bitmap), and repeats the
// result of a shrinking copy of unchanged pixels. These shortcuts must give
// exactly the pixels of doing the work: each case below draws the same on a
// tracked canvas and on one whose knowledge is dropped before every call.
#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drops what the bitmap knows, so the next call does the whole work.
void forget(const Canvas& c) {
  gdi::Bitmap* bm = gdi::bitmapOf(c.bm);
  bm->uniformKnown = false;
  bm->holdsCopy = 0;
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

// Slanted lines and shapes mark only the tiles they pass, not their whole
// bounding box: a clear after each must still remove every pixel, at every
// slope, for every pen, and where the shape leaves the canvas.
TEST(GdiTracking, ClearAfterSlantedLinesAndShapesRemovesEverything) {
  constexpr int W = 203, H = 157;
  HPEN pens[] = {CreatePen(PS_SOLID, 0, RGB(0, 0, 200)), CreatePen(PS_DOT, 1, RGB(0, 0, 200)),
                 CreatePen(PS_SOLID, 2, RGB(200, 0, 0)), CreatePen(PS_SOLID, 9, RGB(200, 0, 0))};
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 128));
  Canvas c(W, H);
  auto whiteCount = [&] {
    int n = 0;
    const QImage& im = c.image();
    for (int y = 0; y < H; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(im.constScanLine(y));
      for (int x = 0; x < W; ++x) n += row[x] == 0xFFFFFFFFu;
    }
    return n;
  };
  auto check = [&](const std::string& what, const std::function<void(HDC)>& draw) {
    draw(c.dc);
    ASSERT_LT(whiteCount(), W * H) << what << " drew nothing";
    PatBlt(c.dc, 0, 0, W, H, WHITENESS);
    EXPECT_EQ(whiteCount(), W * H) << what;
  };
  // A fan of lines at every few degrees, from inside the canvas to well past
  // its edges and back in.
  for (size_t k = 0; k < std::size(pens); ++k) {
    SelectObject(c.dc, pens[k]);
    for (int deg = 0; deg < 360; deg += 7) {
      const double a = deg * 3.14159265358979 / 180;
      const int ex = 101 + int(std::lround(std::cos(a) * (deg % 2 ? 300 : 80)));
      const int ey = 77 - int(std::lround(std::sin(a) * (deg % 2 ? 300 : 80)));
      const std::string at = "pen " + std::to_string(k) + ", " + std::to_string(deg) + " degrees";
      check("line " + at, [&](HDC dc) {
        MoveToEx(dc, 101 + deg % 5, 77 - deg % 3, nullptr);
        LineTo(dc, ex, ey);
      });
      const POINT tri[] = {{101 + deg % 5, 77}, {ex, ey}, {20 + deg / 3, 150 - deg / 4}};
      check("polyline " + at, [&](HDC dc) { Polyline(dc, tri, 3); });
      check("triangle " + at, [&](HDC dc) {
        SelectObject(dc, yellow);
        Polygon(dc, tri, 3);
      });
    }
    // Dense traces inside the canvas, several points to a pixel column, one
    // of them reaching as near the edges as the pen does.
    for (int margin : {4, 7}) {
      std::vector<POINT> trace;
      for (int i = 0; i < 900; ++i)
        trace.push_back({LONG(margin + i * (W - 1 - 2 * margin) / 899),
                         LONG(78 - std::lround((78 - margin) * std::sin(i * 0.05) * std::cos(i * 0.011)))});
      check("trace pen " + std::to_string(k) + " margin " + std::to_string(margin),
            [&](HDC dc) { Polyline(dc, trace.data(), int(trace.size())); });
    }
  }
  // Shapes whose rows hold several pieces: concave, self-crossing in both
  // fill modes, and without an outline.
  const POINT comb[] = {{10, 10}, {190, 20}, {30, 40}, {180, 70}, {15, 100}, {195, 140}, {5, 150}};
  const POINT star[] = {{100, 2}, {130, 150}, {3, 50}, {200, 55}, {60, 155}};
  SelectObject(c.dc, yellow);
  for (HPEN pen : {pens[0], pens[3], static_cast<HPEN>(GetStockObject(NULL_PEN))}) {
    SelectObject(c.dc, pen);
    for (int mode : {ALTERNATE, WINDING}) {
      SetPolyFillMode(c.dc, mode);
      check("comb", [&](HDC dc) { Polygon(dc, comb, 7); });
      check("star", [&](HDC dc) { Polygon(dc, star, 5); });
    }
  }
  // Ellipses: each part of a row (ends, middle) in every tile row, also where
  // the ellipse leaves the canvas, with the brush the canvas's colour or not.
  HPEN yellowPen = CreatePen(PS_SOLID, 0, RGB(255, 255, 128));
  const struct {
    HPEN pen;
    HGDIOBJ brush;
  } looks[] = {{pens[0], GetStockObject(WHITE_BRUSH)}, {pens[0], yellow},
               {static_cast<HPEN>(GetStockObject(NULL_PEN)), yellow}, {yellowPen, yellow}};
  const RECT boxes[] = {{40, 30, 160, 130}, {-60, -40, 90, 70}, {150, 100, 260, 190}, {97, 3, 103, 154}, {5, 70, 198, 75}};
  for (const auto& look : looks)
    for (const RECT& e : boxes)
      check("ellipse " + std::to_string(e.left) + "," + std::to_string(e.top), [&](HDC dc) {
        SelectObject(dc, look.pen);
        SelectObject(dc, look.brush);
        Ellipse(dc, e.left, e.top, e.right, e.bottom);
      });
  SelectObject(c.dc, pens[2]);
  DeleteObject(yellowPen);
  const POINT parts[] = {{0, 0}, {202, 156}, {202, 0}, {0, 156}, {-50, 80}, {250, 70}};
  const DWORD counts[] = {2, 2, 2};
  check("polypolyline", [&](HDC dc) { PolyPolyline(dc, parts, counts, 3); });
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  for (HPEN pen : pens) DeleteObject(pen);
  DeleteObject(yellow);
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

// A screen-sized canvas cleared over its window's part only, as plot windows
// do every tick: each clear must remove all that was drawn since, whatever
// drew it, and nothing drawn is lost to the next step.
TEST(GdiTracking, PartClearsOfACanvasMatchTheWholeWork) {
  Pens pens;
  HFONT italic = CreateFontA(-30, 0, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, 0, 0, 0, 0, 0, "Times New Roman");
  HFONT turned = CreateFontA(-14, 0, 450, 450, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
  HFONT upright = CreateFontA(-14, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  const struct {
    const char* what;
    std::function<void(HDC, int)> draw;  // the second argument moves it each round
  } cases[] = {
      {"thin trace across tiles", [&](HDC dc, int k) {
         POINT p[60];
         for (int i = 0; i < 60; ++i) p[i] = {2 + 2 * i, 40 + ((i * 37 + k * 11) % 45) - 20};
         SelectObject(dc, pens.thin);
         Polyline(dc, p, 60);
       }},
      {"wide trace", [&](HDC dc, int k) {
         const POINT p[] = {{5, 80}, {40 + k, 3}, {41 + k, 85}, {120, 20 + k}, {148, 88}};
         SelectObject(dc, pens.wide);
         Polyline(dc, p, 5);
       }},
      {"texts", [&](HDC dc, int k) {
         TextOutA(dc, 140 - k, 2, "Wjg", 3);
         SelectObject(dc, italic);
         SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
         TextOutA(dc, 60 + k, 60, "fWj", 3);
         SelectObject(dc, turned);
         SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
         TextOutA(dc, 90, 70 - k, "Lead II", 7);
         SelectObject(dc, upright);
         SetTextAlign(dc, TA_TOP | TA_LEFT);
         TextOutA(dc, 3 + k, 85, "mV", 2);
         SelectObject(dc, GetStockObject(SYSTEM_FONT));
       }},
      {"rings over a line", [&](HDC dc, int k) {
         SelectObject(dc, pens.thin);
         MoveToEx(dc, 0, 10 + k, nullptr);
         LineTo(dc, 150, 80 - k);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         for (int r = 70 - k % 3; r > 0; r -= 9) Ellipse(dc, 75 - r, 45 - r, 75 + r, 45 + r);
         SelectObject(dc, grey);
         SelectObject(dc, GetStockObject(NULL_PEN));
         Ellipse(dc, 20 + k, 20, 36 + k, 36);
         SelectObject(dc, GetStockObject(BLACK_PEN));
       }},
      {"boxes in other colours", [&](HDC dc, int k) {
         RECT small{10 + k, 10, 30 + k, 20};
         FillRect(dc, &small, grey);
         PatBlt(dc, 100, 50 + k, 30, 20, BLACKNESS);
       }},
      {"a fill over most of it", [&](HDC dc, int k) {
         RECT big{0, 0, 150 - k, 90};
         FillRect(dc, &big, grey);
         TextOutA(dc, 5, 5, "x", 1);
       }},
  };
  for (const auto& c : cases) {
    Canvas tracked(200, 120, BLACKNESS), plain(200, 120, BLACKNESS);
    for (int round = 0; round < 3; ++round) {
      const std::function<void(HDC)> steps[] = {
          [](HDC dc) { PatBlt(dc, 0, 0, 150, 90, WHITENESS); },
          [&](HDC dc) { c.draw(dc, 7 * round); },
          [](HDC dc) {
            RECT r{0, 0, 150, 90};
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
          },
          [&](HDC dc) { c.draw(dc, 7 * round + 3); },
      };
      int step = 0;
      for (const auto& f : steps) {
        forget(plain);
        f(tracked.dc);
        f(plain.dc);
        EXPECT_EQ(tracked.image(), plain.image()) << c.what << ", round " << round << ", step " << step++;
      }
    }
  }
  DeleteObject(italic);
  DeleteObject(turned);
  DeleteObject(upright);
  DeleteObject(grey);
}

// A picture shrunk into a compose surface every tick, with marks ANDed over
// it: repeating the copy must put back everything the marks changed.
TEST(GdiTracking, RepeatedShrinkingCopyOverDrawnPixelsMatchesTheWholeWork) {
  Pens pens;
  Canvas picture(90, 70), wholePicture(90, 70), overlay(90, 70);
  paintPattern(picture);
  paintPattern(wholePicture);
  const struct {
    const char* what;
    Draw change;  // on the compose surfaces after the copy
  } steps[] = {
      {"first", [](HDC) {}},
      {"a line", [&](HDC dc) { SelectObject(dc, pens.wide); MoveToEx(dc, 0, 0, nullptr); LineTo(dc, 39, 29); }},
      {"an overlay", [&](HDC dc) {
         PatBlt(overlay.dc, 0, 0, 90, 70, WHITENESS);
         SelectObject(overlay.dc, pens.wide);
         MoveToEx(overlay.dc, 80, 5, nullptr);
         LineTo(overlay.dc, 10, 60);
         StretchBlt(dc, 0, 0, 40, 30, overlay.dc, 0, 0, 90, 70, SRCAND);
       }},
      {"another overlay", [&](HDC dc) {
         PatBlt(overlay.dc, 0, 0, 90, 70, WHITENESS);
         SetPixel(overlay.dc, 3, 3, 0);
         StretchBlt(dc, 0, 0, 40, 30, overlay.dc, 0, 0, 90, 70, SRCAND);
       }},
      {"a part fill", [](HDC dc) { PatBlt(dc, 5, 5, 10, 10, BLACKNESS); }},
      {"text", [](HDC dc) { TextOutA(dc, 10, 10, "Mg", 2); }},
      {"nothing", [](HDC) {}},
  };
  Canvas tracked(40, 30), plain(40, 30);
  for (const auto& s : steps) {
    forget(plain);
    forget(wholePicture);
    StretchBlt(tracked.dc, 0, 0, 40, 30, picture.dc, 0, 0, 90, 70, SRCCOPY);
    StretchBlt(plain.dc, 0, 0, 40, 30, wholePicture.dc, 0, 0, 90, 70, SRCCOPY);
    EXPECT_EQ(tracked.image(), plain.image()) << s.what << " (copy)";
    s.change(tracked.dc);
    s.change(plain.dc);
    EXPECT_EQ(tracked.image(), plain.image()) << s.what;
  }
}

// A picture that changes in a few places between repeated shrinking copies
// into a compose surface that holds the last copy (with an overlay ANDed in
// each time): only the pixels reading the changed places are worked out
// again, and every copy must equal the whole work, at every scale, mirror
// and offset, and for changes anywhere, small or whole.
TEST(GdiTracking, RepeatedShrinkOfAChangingPictureMatchesTheWholeWork) {
  Pens pens;
  const POINT trace[] = {{0, 40}, {15, 12}, {31, 58}, {47, 20}, {70, 66}, {89, 30}};
  const struct {
    const char* what;
    int xd, yd, wd, hd, xs, ys, ws, hs;
  } geometries[] = {
      {"shrink", 0, 0, 40, 30, 0, 0, 90, 70},
      {"offset part", 5, 4, 33, 25, 3, 2, 80, 61},
      {"mirrored", 44, 33, -40, -30, 0, 0, 90, 70},
      {"one axis", 0, 0, 90, 31, 0, 0, 90, 70},
  };
  const struct {
    const char* what;
    Draw change;  // on both pictures before the copy
  } steps[] = {
      {"first", [](HDC) {}},
      {"a pixel", [](HDC dc) { SetPixel(dc, 44, 33, 0); }},
      {"a corner pixel", [](HDC dc) { SetPixel(dc, 89, 69, RGB(0, 255, 0)); }},
      {"nothing", [](HDC) {}},
      {"off the picture", [](HDC dc) { SetPixel(dc, -3, 80, 0); }},
      {"a wide line", [&](HDC dc) { SelectObject(dc, pens.wide); MoveToEx(dc, 0, 69, nullptr); LineTo(dc, 89, 0); }},
      {"text", [](HDC dc) { TextOutA(dc, 10, 10, "Mg", 2); }},
      {"a part fill", [](HDC dc) { PatBlt(dc, 20, 15, 30, 20, BLACKNESS); }},
      {"a whole fill", [](HDC dc) { PatBlt(dc, 0, 0, 90, 70, WHITENESS); }},
      {"a pixel on white", [](HDC dc) { SetPixel(dc, 7, 60, RGB(0, 0, 255)); }},
      {"a thin line", [&](HDC dc) { SelectObject(dc, pens.thin); MoveToEx(dc, 2, 2, nullptr); LineTo(dc, 60, 9); }},
      {"a trace", [&](HDC dc) { SelectObject(dc, pens.thin); Polyline(dc, trace, 6); }},
      {"a ring", [&](HDC dc) { SelectObject(dc, pens.wide); Ellipse(dc, 30, 20, 75, 66); }},
  };
  for (const auto& g : geometries) {
    Canvas picture(90, 70), wholePicture(90, 70), overlay(90, 70);
    paintPattern(picture);
    paintPattern(wholePicture);
    Canvas tracked(95, 45), plain(95, 45);
    int tick = 0;
    for (const auto& s : steps) {
      s.change(picture.dc);
      s.change(wholePicture.dc);
      forget(plain);
      forget(wholePicture);
      StretchBlt(tracked.dc, g.xd, g.yd, g.wd, g.hd, picture.dc, g.xs, g.ys, g.ws, g.hs, SRCCOPY);
      StretchBlt(plain.dc, g.xd, g.yd, g.wd, g.hd, wholePicture.dc, g.xs, g.ys, g.ws, g.hs, SRCCOPY);
      EXPECT_EQ(tracked.image(), plain.image()) << g.what << ", " << s.what;
      // An overlay moving each tick, as a diagram's moving marks do.
      PatBlt(overlay.dc, 0, 0, 90, 70, WHITENESS);
      SelectObject(overlay.dc, pens.wide);
      MoveToEx(overlay.dc, 10 + 7 * tick, 5, nullptr);
      LineTo(overlay.dc, 80 - 5 * tick, 60);
      ++tick;
      for (HDC dc : {tracked.dc, plain.dc})
        StretchBlt(dc, g.xd, g.yd, g.wd, g.hd, overlay.dc, g.xs, g.ys, g.ws, g.hs, SRCAND);
      EXPECT_EQ(tracked.image(), plain.image()) << g.what << ", " << s.what << " (overlay)";
    }
  }
}

// SRCAND from an overlay with marks in many places reads only around them;
// the result is that of reading it all, at every scale and mirror.
TEST(GdiTracking, SrcAndFromScatteredMarksMatchesTheWholeWork) {
  const struct {
    const char* what;
    int xd, yd, wd, hd;
  } cases[] = {
      {"same size", 0, 0, 160, 120},
      {"shrink", 3, 2, 101, 77},
      {"stretch", 0, 0, 230, 170},
      {"mirrored", 150, 110, -140, -100},
      {"partly outside", -40, 30, 160, 120},
  };
  for (const auto& k : cases) {
    Canvas tracked(160, 120), plain(160, 120), a(240, 180), b(240, 180);
    paintPattern(a);
    paintPattern(b);
    for (int round = 0; round < 2; ++round) {
      for (const Canvas* o : {&tracked, &plain}) {
        PatBlt(o->dc, 0, 0, 160, 120, WHITENESS);
        for (int i = 0; i < 9; ++i) SetPixel(o->dc, (i * 53 + round * 17) % 160, (i * 31 + round * 5) % 120, 0);
        MoveToEx(o->dc, 15 + 30 * round, 100, nullptr);
        LineTo(o->dc, 159, 119);
      }
      forget(plain);
      StretchBlt(a.dc, k.xd, k.yd, k.wd, k.hd, tracked.dc, 0, 0, 160, 120, SRCAND);
      StretchBlt(b.dc, k.xd, k.yd, k.wd, k.hd, plain.dc, 0, 0, 160, 120, SRCAND);
      EXPECT_EQ(a.image(), b.image()) << k.what << ", round " << round;
    }
  }
}
