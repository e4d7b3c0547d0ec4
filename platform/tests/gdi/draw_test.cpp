#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

TEST(GdiDraw, ColoursReachTheSurfaceExactly) {
  Canvas c(2, 1);
  SetPixel(c.dc, 0, 0, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(c.image().pixel(0, 0), 0xFF123456u);  // COLORREF 0x00BBGGRR → 0xAARRGGBB
  EXPECT_EQ(c.at(0, 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(c.dc, 5, 0), CLR_INVALID);
}

TEST(GdiDraw, LinesLeaveOutTheirLastPixel) {
  struct Case { int x0, y0, x1, y1; };
  const Case cases[] = {{2, 5, 12, 5}, {12, 5, 2, 5}, {5, 2, 5, 12}, {5, 12, 5, 2},
                        {2, 2, 12, 12}, {12, 12, 2, 2}, {2, 3, 13, 7}, {3, 2, 7, 14}, {13, 3, 2, 9}};
  for (const Case& k : cases) {
    Canvas c(16, 16);
    MoveToEx(c.dc, k.x0, k.y0, nullptr);
    LineTo(c.dc, k.x1, k.y1);
    SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " → " << k.x1 << "," << k.y1);
    EXPECT_EQ(c.at(k.x0, k.y0), 0u);
    EXPECT_EQ(c.at(k.x1, k.y1), 0xFFFFFFu);
    EXPECT_EQ(c.count(0), std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0)));
    POINT cp;
    GetCurrentPositionEx(c.dc, &cp);
    EXPECT_EQ(cp.x, k.x1);
    EXPECT_EQ(cp.y, k.y1);
  }
}

TEST(GdiDraw, PolylineAndFarCoordinates) {
  Canvas c(20, 20);
  POINT pts[] = {{1, 1}, {10, 1}, {10, 10}};
  EXPECT_TRUE(Polyline(c.dc, pts, 3));
  EXPECT_EQ(c.count(0), 18);  // 9 + 9, the final point left out
  EXPECT_EQ(c.at(10, 1), 0u);
  EXPECT_EQ(c.at(10, 10), 0xFFFFFFu);
  EXPECT_FALSE(Polyline(c.dc, pts, 1));
  EXPECT_FALSE(Polyline(c.dc, pts, 0));
  EXPECT_FALSE(Polyline(c.dc, pts, -3));

  // Far outside the surface: clipped, no overflow, no 16-bit limit.
  Canvas d(20, 20);
  MoveToEx(d.dc, -100000, 5, nullptr);
  LineTo(d.dc, 100000, 5);
  EXPECT_EQ(d.count(0), 20);
  MoveToEx(d.dc, -100000, -100000, nullptr);
  LineTo(d.dc, 100000, 100000);  // the diagonal
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d.at(i, i), 0u) << i;
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 2000000000, 1);  // a shallow line with a huge run
  EXPECT_EQ(d.at(19, 0), 0u);

  // 65536 points, as the longest traces.
  Canvas e(512, 64);
  std::vector<POINT> many(65536);
  for (int i = 0; i < 65536; ++i) many[size_t(i)] = POINT{i / 128, (i % 2) * 40};
  EXPECT_TRUE(Polyline(e.dc, many.data(), int(many.size())));
  EXPECT_EQ(e.at(100, 20), 0u);
}

TEST(GdiDraw, RectangleAndEllipseLeaveOutRightAndBottom) {
  Canvas c(10, 8);
  HBRUSH grey = CreateSolidBrush(RGB(0x88, 0x88, 0x88));
  SelectObject(c.dc, grey);
  Rectangle(c.dc, 1, 1, 7, 5);
  EXPECT_EQ(c.rows(0, 0, 10, 6), (std::vector<std::string>{
                                     "..........",
                                     ".######...",
                                     ".#++++#...",
                                     ".#++++#...",
                                     ".######...",
                                     "..........",
                                 }));
  Canvas e(8, 8);
  Ellipse(e.dc, 3 - 2, 3 - 2, 3 + 3, 3 + 3);  // a 5 × 5 dot around (3, 3)
  EXPECT_EQ(e.rows(0, 0, 8, 7), (std::vector<std::string>{
                                    "........",
                                    "..###...",
                                    ".#...#..",
                                    ".#...#..",
                                    ".#...#..",
                                    "..###...",
                                    "........",
                                }));
  // Outline only with the null brush; inverted corners are normalised;
  // an empty box draws nothing.
  Canvas n(10, 8, BLACKNESS);
  SelectObject(n.dc, GetStockObject(WHITE_PEN));
  SelectObject(n.dc, GetStockObject(NULL_BRUSH));
  Rectangle(n.dc, 7, 5, 1, 1);
  EXPECT_EQ(n.rows(0, 0, 10, 6), (std::vector<std::string>{
                                     "##########",
                                     "#......###",
                                     "#.####.###",
                                     "#.####.###",
                                     "#......###",
                                     "##########",
                                 }));
  Canvas z(10, 10);
  Rectangle(z.dc, 3, 3, 3, 9);
  Ellipse(z.dc, 2, 5, 8, 5);
  Ellipse(z.dc, -5, -5, -5, 100000);
  EXPECT_EQ(z.count(0xFFFFFF), 100);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(grey);
}

// Ellipses many rows tall, with an outline and a brush, are symmetric about
// both axes of their box, ink every row and column of it, and begin each row
// with their outline.
TEST(GdiDraw, TallEllipsesAreSymmetricAndWhole) {
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  const RECT boxes[] = {{2, 3, 122, 93}, {10, 1, 31, 140}, {1, 40, 140, 57}};
  for (const RECT& b : boxes) {
    Canvas c(144, 144);
    SelectObject(c.dc, grey);
    Ellipse(c.dc, b.left, b.top, b.right, b.bottom);
    const RECT ink = c.inked();
    EXPECT_TRUE(ink.left == b.left && ink.top == b.top && ink.right == b.right && ink.bottom == b.bottom)
        << b.left << "," << b.top;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        const COLORREF p = c.at(x, y);
        ASSERT_EQ(p, c.at(b.right - 1 - (x - b.left), y)) << x << "," << y;
        ASSERT_EQ(p, c.at(x, b.bottom - 1 - (y - b.top))) << x << "," << y;
      }
    for (int y = b.top; y < b.bottom; ++y) {
      int x = b.left;
      while (c.at(x, y) == 0xFFFFFF) ++x;
      EXPECT_EQ(c.at(x, y), 0u) << "row " << y;
    }
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(grey);
}

TEST(GdiDraw, PolygonFillsAlternateAndOutlines) {
  Canvas c(12, 12);
  HBRUSH grey = CreateSolidBrush(RGB(0x88, 0x88, 0x88));
  SelectObject(c.dc, grey);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  Polygon(c.dc, square, 4);
  EXPECT_EQ(c.inked().left, 2);
  EXPECT_EQ(c.inked().right, 8);  // the right and bottom edges stay out
  EXPECT_EQ(c.inked().bottom, 8);
  EXPECT_EQ(c.count(RGB(0x88, 0x88, 0x88)), 36);

  // A self-intersecting bow tie under ALTERNATE: the overlap is empty in a
  // star, and a black pen closes the figure.
  Canvas s(40, 40);
  SelectObject(s.dc, grey);
  POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  Polygon(s.dc, star, 5);
  EXPECT_EQ(s.at(20, 20), 0xFFFFFFu);  // the centre pentagon is filled twice
  EXPECT_EQ(s.at(20, 8), RGB(0x88, 0x88, 0x88));
  EXPECT_EQ(s.at(20, 2), 0u);
  EXPECT_EQ(s.at(9, 36), 0u);  // the closing edge ends on the first vertex
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(grey);
}

TEST(GdiDraw, DottedPenFillsItsGapsWithTheBackground) {
  Canvas c(24, 3, BLACKNESS);
  HPEN dot = CreatePen(PS_DOT, 0, RGB(255, 0, 0));
  SelectObject(c.dc, dot);
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 24, 1);
  std::string row;
  for (int x = 0; x < 12; ++x) row += c.at(x, 1) == RGB(255, 0, 0) ? 'r' : c.at(x, 1) == 0xFFFFFF ? '.' : '#';
  EXPECT_EQ(row, "rrr...rrr...");
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 2, nullptr);
  LineTo(c.dc, 24, 2);
  EXPECT_EQ(c.count(0xFFFFFF), 12);  // only the first line's gaps
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

TEST(GdiDraw, WidePensAreRoundAndCentred) {
  Canvas c(40, 40);
  HPEN wide = CreatePen(PS_SOLID, 8, RGB(0x88, 0x88, 0x88));
  SelectObject(c.dc, wide);
  MoveToEx(c.dc, 10, 20, nullptr);
  LineTo(c.dc, 30, 20);
  RECT r = c.inked();
  EXPECT_NEAR(r.top, 16, 1);
  EXPECT_NEAR(r.bottom, 25, 1);
  EXPECT_NEAR(r.left, 6, 1);   // round cap beyond the start
  EXPECT_NEAR(r.right, 35, 1); // and beyond the end
  EXPECT_EQ(c.at(6, 16), 0xFFFFFFu);  // the cap's corner stays out
  EXPECT_EQ(c.count(RGB(0x88, 0x88, 0x88)) + c.count(0xFFFFFF), 1600);  // no antialiasing

  // Arc: counter-clockwise from the start radial to the end one (here the lower half).
  Canvas a(60, 60);
  SelectObject(a.dc, wide);
  Arc(a.dc, 10, 10, 50, 50, 10, 30, 50, 30);
  EXPECT_EQ(a.at(30, 49), RGB(0x88, 0x88, 0x88));
  EXPECT_EQ(a.at(30, 10), 0xFFFFFFu);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(a.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

// A wide polyline is the union of its segments' strokes, whatever the
// points' density, and a mix other than R2_COPYPEN changes each pixel once.
TEST(GdiDraw, WidePolylineIsTheUnionOfItsSegments) {
  std::vector<POINT> dense, runs;
  for (int i = 0; i < 300; ++i) dense.push_back({10 + i / 5, LONG(40 + 25 * std::sin(i * 0.11) * ((i % 3) - 1))});
  for (int i = 0; i < 40; ++i) runs.push_back({10 + (i / 4) * 7, LONG(20 + (i % 4 == 3 ? 30 : 0) + i % 2)});
  runs.push_back(runs.back());  // a repeated point
  for (int width : {2, 3, 4, 9}) {
    for (const auto* pts : {&dense, &runs}) {
      Canvas whole(90, 80), parts(90, 80), mixed(90, 80);
      HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
      for (const Canvas* c : {&whole, &parts, &mixed}) SelectObject(c->dc, pen);
      Polyline(whole.dc, pts->data(), int(pts->size()));
      for (size_t i = 0; i + 1 < pts->size(); ++i) Polyline(parts.dc, &(*pts)[i], 2);
      EXPECT_EQ(whole.image(), parts.image()) << "width " << width;
      SetROP2(mixed.dc, R2_NOT);
      Polyline(mixed.dc, pts->data(), int(pts->size()));
      EXPECT_EQ(mixed.count(0), whole.count(0)) << "width " << width;
      EXPECT_EQ(mixed.count(0xFFFFFF), whole.count(0xFFFFFF)) << "width " << width;
      for (const Canvas* c : {&whole, &parts, &mixed}) SelectObject(c->dc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
}

TEST(GdiDraw, FillRectFrameRectAndPatBlt) {
  Canvas c(8, 6);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
  RECT rc{1, 1, 5, 4};
  EXPECT_TRUE(FillRect(c.dc, &rc, b));
  EXPECT_EQ(c.count(0), 12);
  EXPECT_EQ(c.at(5, 1), 0xFFFFFFu);
  PatBlt(c.dc, 0, 0, 8, 6, WHITENESS);
  FrameRect(c.dc, &rc, b);
  EXPECT_EQ(c.count(0), 10);
  PatBlt(c.dc, 0, 0, 8, 6, DSTINVERT);
  EXPECT_EQ(c.count(0), 38);
  SelectObject(c.dc, b);
  PatBlt(c.dc, 6, 0, -2, 6, PATCOPY);  // negative widths extend leftwards
  EXPECT_EQ(c.at(4, 2), 0u);
  EXPECT_EQ(c.at(3, 1), 0xFFFFFFu);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}
