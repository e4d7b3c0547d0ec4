// Window DCs draw into the window's retained surface at the client offset,
// with the default state of every new DC.
#include <windows.h>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gdi/gdi_internal.h"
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

namespace {

// The panel's client pixels as its surface holds them, and as the screen shows them.
QImage surfaceImage(HWND hwnd) {
  layer::Surface s;
  if (!layer::windowSurface(hwnd, &s) || !s.image) return QImage();
  return s.image->copy(s.clientX, s.clientY, s.clientW, s.clientH);
}

struct Bitmap {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Bitmap(HDC like, int w, int h) {
    dc = CreateCompatibleDC(like);
    bm = CreateCompatibleBitmap(like, w, h);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Bitmap() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  QImage image() const { return gdi::bitmapOf(bm)->image; }
};

}  // namespace

// What is drawn through a window DC shows on the screen, however little of
// the window it covers, and whatever drew it.
TEST(GdiWindowDC, WhatIsDrawnShowsOnTheScreen) {
  Windows w;
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(200, 0, 0));
  const std::function<void(HDC, int)> draws[] = {
      [](HDC dc, int k) { MoveToEx(dc, 3 + k, 3, nullptr); LineTo(dc, 190, 140 - k); },
      [&](HDC dc, int k) {
        const POINT p[] = {{10, 100}, {50 + k, 20}, {90, 130}, {150, 10 + k}};
        SelectObject(dc, wide);
        Polyline(dc, p, 4);
      },
      [](HDC dc, int k) { TextOutA(dc, 20 + k, 60, "Signal", 6); },
      [](HDC dc, int k) { Ellipse(dc, 100, 70 + k, 180, 140); },
      [](HDC dc, int k) { SetPixel(dc, 150 + k, 5, RGB(0, 0, 255)); },
      [](HDC dc, int k) {
        RECT r{5 + k, 120, 60 + k, 145};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      },
  };
  for (int round = 0; round < 3; ++round)
    for (const auto& d : draws) {
      HDC dc = GetDC(w.panel);
      d(dc, 9 * round);
      ReleaseDC(w.panel, dc);
      EXPECT_EQ(layer::captureWindow(w.panel), surfaceImage(w.panel)) << "round " << round;
    }
  DeleteObject(wide);
}

// A bitmap copied again and again to the same place in a window (as a plot
// window shows its canvas) copies only what changed since, as long as
// nothing else drew in the window: the window always shows what a whole copy
// would.
TEST(GdiWindowDC, RepeatedCopyOfACanvasShowsWhatAWholeCopyWould) {
  Windows w;
  HDC screen = GetDC(nullptr);
  Bitmap canvas(screen, 300, 200), other(screen, 300, 200), expect(screen, 200, 150), marks(screen, 300, 200);
  ReleaseDC(nullptr, screen);
  PatBlt(other.dc, 0, 0, 300, 200, BLACKNESS);
  // Marks on white, ANDed onto the window after a copy (as a picture window's are).
  PatBlt(marks.dc, 0, 0, 300, 200, WHITENESS);
  Ellipse(marks.dc, 40, 30, 260, 170);
  MoveToEx(marks.dc, 0, 199, nullptr);
  LineTo(marks.dc, 299, 0);
  // Draws into the window and into what it should show alike.
  auto inBoth = [&](const std::function<void(HDC)>& draw) {
    HDC dc = GetDC(w.panel);
    draw(dc);
    ReleaseDC(w.panel, dc);
    draw(expect.dc);
  };
  auto andMarks = [&](HDC dc) { StretchBlt(dc, 0, 0, 200, 150, marks.dc, 0, 0, 300, 200, SRCAND); };
  auto show = [&](const Bitmap& from, int x, int y, int cx, int cy) {
    HDC dc = GetDC(w.panel);
    BitBlt(dc, x, y, cx, cy, from.dc, x, y, SRCCOPY);
    ReleaseDC(w.panel, dc);
    BitBlt(expect.dc, x, y, cx, cy, from.dc, x, y, SRCCOPY);
  };
  // A corner that stays as it is, and a part redrawn every tick.
  PatBlt(canvas.dc, 175, 132, 25, 18, BLACKNESS);
  auto tick = [&](int k) {
    PatBlt(canvas.dc, 0, 0, 170, 130, WHITENESS);
    MoveToEx(canvas.dc, 0, 10 + k, nullptr);
    LineTo(canvas.dc, 169, 120 - k);
    TextOutA(canvas.dc, k, 70, "V(t)", 4);
  };
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"first copy", [&] { tick(0); show(canvas, 0, 0, 200, 150); }},
      {"again", [&] { tick(5); show(canvas, 0, 0, 200, 150); }},
      {"unchanged", [&] { show(canvas, 0, 0, 200, 150); }},
      {"a line drawn in the window", [&] {
         HDC dc = GetDC(w.panel);
         MoveToEx(dc, 0, 149, nullptr);
         LineTo(dc, 199, 0);
         ReleaseDC(w.panel, dc);
         MoveToEx(expect.dc, 0, 149, nullptr);
         LineTo(expect.dc, 199, 0);
       }},
      {"copy after it", [&] { tick(9); show(canvas, 0, 0, 200, 150); }},
      {"marks ANDed onto the window", [&] { inBoth(andMarks); }},
      {"copy after the marks", [&] { tick(10); show(canvas, 0, 0, 200, 150); }},
      {"text that does not say where it goes, then marks", [&] {
         inBoth([](HDC dc) {
           RECT rc{20, 100, 180, 140};
           DrawTextA(dc, "Mains", 5, &rc, DT_SINGLELINE);
         });
         inBoth(andMarks);
       }},
      {"copy after the text", [&] { tick(11); show(canvas, 0, 0, 200, 150); }},
      {"thousands of single pixels", [&] {
         inBoth([](HDC dc) {
           for (int i = 0; i < 6000; ++i) SetPixel(dc, i % 200, (i * 7) % 150, RGB(255, 0, 0));
         });
       }},
      {"copy after the pixels", [&] { tick(13); show(canvas, 0, 0, 200, 150); }},
      {"another bitmap", [&] { show(other, 0, 0, 200, 150); }},
      {"the canvas again", [&] { tick(12); show(canvas, 0, 0, 200, 150); }},
      {"a smaller part", [&] { tick(20); show(canvas, 10, 10, 100, 100); }},
      {"the whole again", [&] { tick(25); show(canvas, 0, 0, 200, 150); }},
      {"the canvas into another window between", [&] {
         HDC dc = GetDC(w.frame);
         BitBlt(dc, 0, 0, 200, 150, canvas.dc, 0, 0, SRCCOPY);
         ReleaseDC(w.frame, dc);
         tick(30);
         show(canvas, 0, 0, 200, 150);
       }},
      {"erased and painted", [&] {
         InvalidateRect(w.panel, nullptr, TRUE);
         PAINTSTRUCT ps;
         HDC dc = BeginPaint(w.panel, &ps);
         if (ps.fErase) FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         EndPaint(w.panel, &ps);
         PatBlt(expect.dc, 0, 0, 200, 150, WHITENESS);
         tick(33);
         show(canvas, 0, 0, 200, 150);
       }},
      {"resized", [&] {
         MoveWindow(w.panel, 20, 20, 200, 150, TRUE);
         MoveWindow(w.panel, 20, 20, 180, 140, TRUE);
         MoveWindow(w.panel, 20, 20, 200, 150, TRUE);
         PatBlt(expect.dc, 180, 0, 20, 150, WHITENESS);
         PatBlt(expect.dc, 0, 140, 200, 10, WHITENESS);
         tick(40);
         show(canvas, 0, 0, 200, 150);
       }},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(surfaceImage(w.panel), expect.image()) << s.what;
    EXPECT_EQ(layer::captureWindow(w.panel), expect.image()) << s.what << " (screen)";
  }
}

// A canvas copied again to a window that nothing else drew in lends the
// window its pixels instead of copying them, and its next clear goes to a
// second image. Whatever comes next (reading the window, drawing in it,
// drawing in the canvas without a clear, a clear of part of it, a fill of
// another colour, deleting it, resizing the window), the window shows and
// holds what a copy would.
TEST(GdiWindowDC, CanvasLentToAWindowShowsWhatACopyWould) {
  Windows w;
  HDC screen = GetDC(nullptr);
  // The canvas, and the same drawing in a bitmap never copied to a window.
  Bitmap canvas(screen, 300, 200), plain(screen, 300, 200), expect(screen, 200, 150);
  auto scratch = std::make_unique<Bitmap>(screen, 300, 200);
  ReleaseDC(nullptr, screen);
  auto both = [&](const std::function<void(HDC)>& draw) {
    draw(canvas.dc);
    draw(plain.dc);
  };
  auto show = [&](const Bitmap& from, const Bitmap& like) {
    HDC dc = GetDC(w.panel);
    BitBlt(dc, 0, 0, 200, 150, from.dc, 0, 0, SRCCOPY);
    ReleaseDC(w.panel, dc);
    BitBlt(expect.dc, 0, 0, 200, 150, like.dc, 0, 0, SRCCOPY);
  };
  auto lent = [&] {
    layer::Surface s;
    return layer::windowSurface(w.panel, &s, true) && s.copy && s.copy->lent != nullptr;
  };
  // Outside the part a tick clears: a mark that stays (drawn, so that the
  // canvas's fills are all of one colour).
  both([](HDC dc) { Rectangle(dc, 175, 132, 200, 150); });
  auto draw = [&](int k) {
    both([k](HDC dc) {
      PatBlt(dc, 0, 0, 170, 130, WHITENESS);
      MoveToEx(dc, 0, 10 + k, nullptr);
      LineTo(dc, 169, 120 - k);
      TextOutA(dc, k, 70, "V(t)", 4);
    });
  };
  auto tick = [&](int k) {
    draw(k);
    show(canvas, plain);
  };
  auto lineInWindow = [&] {
    for (HDC dc : {GetDC(w.panel), expect.dc}) {
      MoveToEx(dc, 0, 149, nullptr);
      LineTo(dc, 199, 0);
      if (dc != expect.dc) ReleaseDC(w.panel, dc);
    }
  };
  const struct {
    const char* what;
    std::function<void()> step;
    bool lends;
  } steps[] = {
      {"first copy", [&] { tick(0); }, false},
      {"again", [&] { tick(4); }, true},
      {"a trace far from the last two", [&] { tick(50); }, true},
      {"and far from those", [&] { tick(25); }, true},
      {"and back", [&] { tick(50); }, true},
      {"read back through the window's DC", [&] {
         HDC dc = GetDC(w.panel);
         EXPECT_EQ(GetPixel(dc, 175, 140), RGB(0, 0, 0));  // the mark's left side
         EXPECT_EQ(GetPixel(dc, 0, 60), RGB(0, 0, 0));   // the last trace's first pixel
         ReleaseDC(w.panel, dc);
         tick(12);  // (reading drew nothing in the window)
       }, true},
      {"and again after it", [&] { tick(14); }, true},
      {"a line drawn in the window", [&] { lineInWindow(); }, false},
      {"copy after the line", [&] { tick(16); }, false},
      {"and a trace far from it", [&] { tick(56); }, true},
      {"a trace far from both, a line in the window before the copy", [&] {
         draw(30);
         lineInWindow();
         show(canvas, plain);
       }, false},
      {"and again after it", [&] { tick(20); }, true},
      {"drawn in the canvas without a clear", [&] {
         both([](HDC dc) {
           MoveToEx(dc, 5, 0, nullptr);
           LineTo(dc, 5, 149);
         });
         show(canvas, plain);
       }, true},
      {"a clear of part of the canvas", [&] {
         both([](HDC dc) { PatBlt(dc, 0, 0, 60, 60, WHITENESS); });
         show(canvas, plain);
       }, true},
      {"a whole tick after it", [&] { tick(22); }, true},
      {"a fill of another colour", [&] {
         both([](HDC dc) { PatBlt(dc, 100, 20, 40, 30, BLACKNESS); });
         show(canvas, plain);
       }, true},
      {"a whole tick after it", [&] { tick(24); }, true},
      {"another canvas, deleted after its copies", [&] {
         for (int r : {90, 80}) {
           PatBlt(scratch->dc, 0, 0, 300, 200, WHITENESS);
           Ellipse(scratch->dc, 100 - r, 75 - r / 2, 100 + r, 75 + r / 2);
           show(*scratch, *scratch);
         }
         scratch.reset();
       }, true},
      {"the canvas again", [&] { tick(26); }, false},
      {"and again", [&] { tick(28); }, true},
      {"resized", [&] {
         MoveWindow(w.panel, 20, 20, 180, 140, TRUE);
         MoveWindow(w.panel, 20, 20, 200, 150, TRUE);
         PatBlt(expect.dc, 180, 0, 20, 150, WHITENESS);
         PatBlt(expect.dc, 0, 140, 200, 10, WHITENESS);
       }, false},
      {"copy after the resize", [&] { tick(32); }, false},
      {"and again", [&] { tick(34); }, true},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(lent(), s.lends) << s.what;
    EXPECT_EQ(layer::captureWindow(w.panel), expect.image()) << s.what << " (screen)";
    // (Reading the surface ends a lend, so only where there is none.)
    if (!s.lends) {
      EXPECT_EQ(surfaceImage(w.panel), expect.image()) << s.what << " (surface)";
    }
  }
  EXPECT_EQ(surfaceImage(w.panel), expect.image()) << "the surface at the end";
  EXPECT_EQ(canvas.image(), plain.image()) << "the canvas at the end";
}

// Text through a DC clipped to a few rectangles (as a paint of several
// invalid parts is) inks exactly the pixels of the same text drawn whole,
// inside those rectangles, at every turn and for text partly off the window.
TEST(GdiWindowDC, TextInAClippedDCIsTheWholeTextInsideTheClip) {
  Windows w;
  HDC screen = GetDC(nullptr);
  Bitmap whole(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  HFONT big = CreateFontA(-40, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
  HFONT up = CreateFontA(-30, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
  HFONT slant = CreateFontA(-30, 0, 300, 300, FW_NORMAL, TRUE, TRUE, FALSE, 0, 0, 0, 0, 0, "Times New Roman");
  auto draw = [&](HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 160));
    SelectObject(dc, big);
    TextOutA(dc, -12, 20, "Wave", 4);
    TextOutA(dc, 150, 110, "mV", 2);
    SelectObject(dc, up);
    TextOutA(dc, 60, 140, "Lead", 4);
    SelectObject(dc, slant);
    TextOutA(dc, 90, 100, "fjW", 3);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
  };
  HDC dc = GetDC(w.panel);
  PatBlt(dc, 0, 0, 200, 150, WHITENESS);
  ReleaseDC(w.panel, dc);
  QRegion clip = QRegion(5, 10, 50, 30) + QRegion(70, 40, 60, 70) + QRegion(120, 0, 80, 25) + QRegion(140, 100, 60, 50);
  dc = layer::createWindowDC(w.panel, &clip);
  draw(dc);
  layer::releaseWindowDC(dc);
  draw(whole.dc);
  const QImage got = surfaceImage(w.panel), all = whole.image();
  ASSERT_EQ(got.size(), all.size());
  int inked = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const QRgb want = clip.contains(QPoint(x, y)) ? all.pixel(x, y) : 0xFFFFFFFFu;
      ASSERT_EQ(got.pixel(x, y), want) << x << ", " << y;
      inked += want != 0xFFFFFFFFu;
    }
  EXPECT_GT(inked, 200);
  DeleteObject(big);
  DeleteObject(up);
  DeleteObject(slant);
}

// A canvas copied to a window several times between two compositions of the
// screen, with marks scattered along the same rows, taken away again, and
// other drawing in the window between the copies: the screen shows what a
// whole copy would, and what composing the whole frame again would show.
TEST(GdiWindowDC, CopiesBetweenCompositionsShowAsAWholeCompositionWould) {
  Windows w;
  HDC screen = GetDC(nullptr);
  Bitmap canvas(screen, 300, 200), expect(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  auto show = [&] {  // to another place in the window than in the canvas
    HDC dc = GetDC(w.panel);
    BitBlt(dc, 7, 5, 190, 140, canvas.dc, 0, 0, SRCCOPY);
    ReleaseDC(w.panel, dc);
    BitBlt(expect.dc, 7, 5, 190, 140, canvas.dc, 0, 0, SRCCOPY);
  };
  // Marks in three separate runs of tiles along the same rows, and one lower down.
  auto marks = [&](COLORREF c, int k) {
    for (int x : {3, 70, 171}) SetPixel(canvas.dc, x + k, 21, c);
    for (int x : {40, 41, 42, 120}) SetPixel(canvas.dc, x, 22 + k, c);
    SetPixel(canvas.dc, 189, 139, c);
  };
  const COLORREF white = RGB(255, 255, 255), red = RGB(220, 0, 0);
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"first copy", [&] { show(); }},
      {"marks", [&] { marks(red, 0); show(); }},
      {"marks moved, then taken away", [&] {
         marks(white, 0);
         marks(red, 2);
         show();
         marks(white, 2);
         show();
       }},
      {"marks, a line drawn in the window, marks again", [&] {
         marks(red, 1);
         show();
         for (HDC dc : {GetDC(w.panel), expect.dc}) {
           MoveToEx(dc, 0, 21, nullptr);
           LineTo(dc, 199, 21);
           if (dc != expect.dc) ReleaseDC(w.panel, dc);
         }
         marks(white, 1);
         marks(red, 3);
         show();
       }},
      {"text over the marks", [&] {
         TextOutA(canvas.dc, 30, 15, "Lead II", 7);
         show();
       }},
      {"unchanged", [&] { show(); }},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(layer::captureWindow(w.panel), expect.image()) << s.what;
    const QImage shown = layer::captureWindow(w.frame);
    layer::redrawNonClient(w.frame);  // composes the whole frame again
    EXPECT_EQ(shown, layer::captureWindow(w.frame)) << s.what << " (whole frame)";
  }
}
