// Painting: update regions, erase, the paint rectangle, retained surfaces,
// exposes served without WM_PAINT, GetDC drawing on screen at once.
#include "fixture.h"

#include "core/wnd.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <QRegion>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

int g_paints = 0;
HWND g_counted = nullptr;   // the window whose paints count
RECT g_lastPaint{};
BOOL g_lastErase = FALSE;

// Paints a colour that changes with every WM_PAINT, so any extra paint shows.
LRESULT countingPaint(HWND h, UINT m, WPARAM, LPARAM, bool* handled) {
  if (m != WM_PAINT || h != g_counted) return 0;
  *handled = true;
  ++g_paints;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  g_lastPaint = ps.rcPaint;
  g_lastErase = ps.fErase;
  HBRUSH b = CreateSolidBrush(RGB(g_paints * 40 % 256, 0, 0));
  FillRect(dc, &ps.rcPaint, b);
  DeleteObject(b);
  EndPaint(h, &ps);
  return 0;
}

// A shown frame with an MDI client of 700 x 500 at its client's origin; returns the client.
HWND showMdiFrame(HWND* frame) {
  fx::registerClasses();
  *frame = fx::makeFrame("Frame", 800, 600);
  CLIENTCREATESTRUCT ccs{nullptr, 50000};
  HWND client = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 700, 500, *frame,
                              (HMENU)1, nullptr, &ccs);
  ShowWindow(*frame, SW_SHOW);
  return client;
}

QRgb pixel(HWND h, int x, int y) {
  QImage img = driver::capture(h);
  return img.isNull() ? 0 : img.pixel(x, y);
}

}  // namespace

TEST(Paint, ExposesAndActivationAreServedWithoutPaint) {
  fx::registerClasses();
  fx::onMessage = countingPaint;
  HWND frame = fx::makeFrame("One");
  HWND child = GetDlgItem(frame, 100);
  g_counted = child;
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  driver::pump();
  EXPECT_EQ(g_paints, 1);   // the first show
  QImage before = driver::capture(frame);
  ASSERT_FALSE(before.isNull());

  driver::runFor(1000);
  // The window system repaints, hides and shows the Qt window; another of
  // our windows takes the activation and the caption click brings it back.
  layer::Wnd* w = layer::wnd(frame);
  ASSERT_NE(w->widget, nullptr);
  w->widget->repaint();
  w->widget->hide();
  w->widget->show();
  QCoreApplication::processEvents();
  HWND other = fx::makeFrame("Two", 200, 200);
  ShowWindow(other, SW_SHOW);
  driver::pump();
  EXPECT_EQ(GetActiveWindow(), other);
  driver::clickNonClient(frame, HTCAPTION);
  EXPECT_EQ(GetActiveWindow(), frame);
  driver::runFor(100);
  EXPECT_EQ(g_paints, 1);
  QImage after = driver::capture(child);
  QImage beforeChild = before.copy(layer::core::rectInTop(layer::wnd(child)));
  EXPECT_EQ(after, beforeChild);
  fx::onMessage = nullptr;
  driver::saveOnFailure(frame, "expose");
}

TEST(Paint, UpdateRegionEraseAndPaintRectangle) {
  fx::registerClasses();
  fx::onMessage = countingPaint;
  HWND frame = fx::makeFrame();
  HWND child = GetDlgItem(frame, 100);
  g_counted = child;
  ShowWindow(frame, SW_SHOW);
  driver::pump();
  driver::traceStart();
  // Without erase: no WM_ERASEBKGND; two rectangles make one paint of their bounds.
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(child, &a, FALSE);
  InvalidateRect(child, &b, FALSE);
  EXPECT_EQ(driver::countMessages(child, WM_PAINT), 0);   // never at once
  driver::pump();
  EXPECT_EQ(driver::countMessages(child, WM_PAINT), 1);
  EXPECT_EQ(driver::countMessages(child, WM_ERASEBKGND), 0);
  EXPECT_EQ(g_lastPaint.left, 10);
  EXPECT_EQ(g_lastPaint.top, 5);
  EXPECT_EQ(g_lastPaint.right, 40);
  EXPECT_EQ(g_lastPaint.bottom, 20);
  // With erase: the class brush first, inside BeginPaint.
  driver::traceClear();
  InvalidateRect(child, nullptr, TRUE);
  driver::pump();
  EXPECT_EQ(driver::countMessages(child, WM_ERASEBKGND), 1);
  EXPECT_FALSE(g_lastErase);
  // Pixels outside the paint rectangle stay as they were.
  QRgb keep = pixel(child, 100, 100);
  RECT c{0, 0, 5, 5};
  InvalidateRect(child, &c, FALSE);
  driver::pump();
  EXPECT_EQ(pixel(child, 100, 100), keep);
  EXPECT_NE(pixel(child, 2, 2), keep);
  // UpdateWindow paints at once, and only when something is invalid.
  driver::traceClear();
  UpdateWindow(child);
  EXPECT_EQ(driver::countMessages(child, WM_PAINT), 0);
  InvalidateRect(child, nullptr, FALSE);
  UpdateWindow(child);
  EXPECT_EQ(driver::countMessages(child, WM_PAINT), 1);
  fx::onMessage = nullptr;
}

TEST(Paint, SizeChangesRedrawByClassStyleAndEmptyClientsGetNone) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  ShowWindow(frame, SW_SHOW);
  HWND redraw = fx::makeChild(frame, 1, 0, 0, 100, 100, "FxWindow");
  HWND plain = fx::makeChild(frame, 2, 0, 0, 100, 100, "FxPlain");
  driver::pump();
  driver::traceStart();
  MoveWindow(redraw, 0, 0, 120, 100, TRUE);
  MoveWindow(plain, 0, 0, 100, 90, TRUE);   // shrinking a plain window exposes nothing
  driver::pump();
  EXPECT_EQ(driver::countMessages(redraw, WM_PAINT), 1);
  EXPECT_EQ(driver::countMessages(redraw, WM_ERASEBKGND), 1);
  EXPECT_EQ(driver::countMessages(plain, WM_PAINT), 0);
  // An unchanged rectangle sends neither WM_SIZE nor WM_MOVE.
  driver::traceClear();
  MoveWindow(plain, 0, 0, 100, 90, TRUE);
  EXPECT_EQ(driver::countMessages(plain, WM_SIZE) + driver::countMessages(plain, WM_MOVE), 0);
  // A window with an empty client is never painted.
  MoveWindow(redraw, 0, 0, 0, 50, TRUE);
  InvalidateRect(redraw, nullptr, TRUE);
  driver::pump();
  EXPECT_EQ(driver::countMessages(redraw, WM_PAINT), 0);
}

TEST(Paint, LaterSiblingShowsAboveAndChildrenAboveParentPainting) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  ShowWindow(frame, SW_SHOW);
  HWND panel = GetDlgItem(frame, 100);
  HWND below = fx::makeChild(panel, 1, 10, 10, 50, 50);
  HWND line = fx::makeChild(panel, 2, 30, 0, 1, 100);   // created later: on top
  driver::pump();
  auto fill = [](HWND h, COLORREF c) {
    HDC dc = GetDC(h);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
  };
  fill(line, RGB(0, 0, 255));
  fill(below, RGB(0, 255, 0));
  fill(panel, RGB(255, 0, 0));   // the parent's drawing never covers its children
  QImage img = driver::capture(panel);
  EXPECT_EQ(QColor(img.pixel(30, 20)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(img.pixel(20, 20)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(255, 0, 0));
}

// GetDC drawing is on the screen at once, even while the program spins
// without pumping: the script captures from its own thread during the spin.
namespace {
std::mutex g_m;
std::condition_variable g_cv;
int g_drawn = -1, g_seen = -1;
HWND g_canvas;

LRESULT CALLBACK spinProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    for (int i = 0; i < 24; ++i) {
      HDC dc = GetDC(g_canvas);
      PatBlt(dc, 10 + i, 0, 1, 20, DSTINVERT);
      ReleaseDC(g_canvas, dc);
      std::unique_lock<std::mutex> lk(g_m);
      g_drawn = i;
      g_cv.notify_all();
      g_cv.wait(lk, [&] { return g_seen == i; });
    }
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, m, wp, lp);
}

int WINAPI spinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = spinProc;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = "Spin";
  RegisterClassA(&wc);
  HWND f = CreateWindowA("Spin", "Spin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  g_canvas = CreateWindowA("Spin", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 100, 40, f, nullptr, nullptr, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
}  // namespace

TEST(Paint, GetDcDrawingReachesTheScreenDuringABusyLoop) {
  driver::runWinMain(&spinMain, [] {
    HWND f = driver::findWindow("Spin", "Spin");
    HWND canvas = driver::onUi<HWND>([] { return g_canvas; });
    driver::onUi([f] { PostMessageA(f, WM_USER, 0, 0); });
    int good = 0;
    for (int i = 0; i < 24; ++i) {
      std::unique_lock<std::mutex> lk(g_m);
      g_cv.wait(lk, [&] { return g_drawn == i; });
      QImage img = driver::capture(canvas);   // from this thread, while the program spins
      // Border 1 pixel: client x maps to image x + 1. Columns up to i are inverted.
      if (!img.isNull() && QColor(img.pixel(1 + 10 + i, 5)) == QColor(0, 0, 0) &&
          QColor(img.pixel(1 + 10 + i + 1, 5)) == QColor(255, 255, 255))
        ++good;
      g_seen = i;
      g_cv.notify_all();
    }
    EXPECT_EQ(good, 24);
  });
}

// Among MDI siblings what is covered is not painted, and what a move, a
// raise or a hide uncovers is.
TEST(Paint, CoveredMdiSiblingsPaintOnlyWhatShows) {
  HWND frame = nullptr;
  HWND client = showMdiFrame(&frame);
  ASSERT_NE(client, nullptr);
  HWND a = fx::makeChild(client, 11, 0, 0, 200, 100, "FxPlain");
  HWND b = fx::makeChild(client, 12, 100, 0, 200, 100, "FxPlain");   // later: above a's right half
  driver::pump();
  fx::onMessage = countingPaint;
  g_counted = a;
  g_paints = 0;
  InvalidateRect(a, nullptr, FALSE);
  driver::pump();
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(g_lastPaint.left, 0);
  EXPECT_EQ(g_lastPaint.right, 100);   // the covered half is left out
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  driver::pump();
  EXPECT_EQ(g_paints, 2);
  EXPECT_EQ(g_lastPaint.left, 100);    // what was covered is painted on the raise
  EXPECT_EQ(g_lastPaint.right, 200);
  // a is above now; b moved away from under it gets nothing, a hidden b
  // uncovers nothing of a.
  ShowWindow(b, SW_HIDE);
  driver::pump();
  EXPECT_EQ(g_paints, 2);
  fx::onMessage = nullptr;
}

// A control that grew while a later MDI sibling covered its window is painted
// whole once the sibling gets out of the way, however that happens.
TEST(Paint, ControlsOfAnUncoveredMdiChildPaintWhatTheyGetBack) {
  HWND frame = nullptr;
  HWND client = showMdiFrame(&frame);
  ASSERT_NE(client, nullptr);
  static HWND control = nullptr;
  fx::onMessage = [](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT || h != control) return 0;
    *handled = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  };
  const struct {
    const char* how;
    void (*uncover)(HWND panel, HWND cover);
  } cases[] = {
      {"cover moved away", [](HWND, HWND c) { MoveWindow(c, 400, 300, 200, 100, TRUE); }},
      {"cover hidden", [](HWND, HWND c) { ShowWindow(c, SW_HIDE); }},
      {"panel raised", [](HWND p, HWND) { SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"cover lowered", [](HWND, HWND c) { SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"cover destroyed", [](HWND, HWND c) { DestroyWindow(c); }},
  };
  for (const auto& c : cases) {
    HWND panel = fx::makeChild(client, 11, 0, 0, 300, 200, "FxPlain");
    control = fx::makeChild(panel, 20, 10, 10, 40, 20);
    HWND cover = fx::makeChild(client, 12, 100, 0, 300, 200, "FxPlain");   // later: above the panel's right part
    driver::pump();
    MoveWindow(control, 10, 10, 250, 150, TRUE);   // the panel's layout, made while covered
    driver::pump();
    c.uncover(panel, cover);
    driver::pump();
    EXPECT_EQ(pixel(control, 20, 20), qRgb(0, 160, 0)) << c.how;
    EXPECT_EQ(pixel(control, 200, 100), qRgb(0, 160, 0)) << c.how;   // under the cover before
    EXPECT_EQ(pixel(control, 249, 149), qRgb(0, 160, 0)) << c.how;
    DestroyWindow(panel);
    if (IsWindow(cover)) DestroyWindow(cover);
    driver::pump();
  }
  fx::onMessage = nullptr;
  DestroyWindow(frame);
}

// The union of many rectangles (what a DC drew, what composition changed) is
// the region adding them one by one gives, and in the form a region keeps:
// overlapping, touching, nested, empty and far-apart rectangles.
TEST(Paint, UnionOfRectanglesIsTheRegionTheyCover) {
  const std::vector<std::vector<QRect>> sets = {
      {},
      {QRect(3, 4, 5, 6)},
      {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)},
      {QRect(0, 0, 10, 10), QRect(10, 0, 5, 10), QRect(0, 10, 15, 3)},  // touching
      {QRect(0, 0, 20, 20), QRect(5, 5, 3, 3)},                         // nested
      {QRect(0, 0, 0, 5), QRect(2, 2, 4, 4), QRect(9, 9, 5, 0)},        // empty ones
      {QRect(-50, -7, 10, 3), QRect(1900, 1000, 20, 80)},
  };
  auto check = [](const std::vector<QRect>& rs, const char* what) {
    QRegion one;
    for (const QRect& r : rs) one += r;
    const QRegion u = layer::unionOf(rs);
    EXPECT_EQ(u, one) << what;
    EXPECT_EQ(u.boundingRect(), one.boundingRect()) << what;
    // The same pixels, and no rectangle overlapping another.
    int64_t area = 0;
    for (const QRect& r : u) area += int64_t(r.width()) * r.height();
    int64_t want = 0;
    for (const QRect& r : one) want += int64_t(r.width()) * r.height();
    EXPECT_EQ(area, want) << what;
  };
  for (size_t i = 0; i < sets.size(); ++i) check(sets[i], ("set " + std::to_string(i)).c_str());
  // Rings of small tiles like those a shrinking AND of drawn marks reports.
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(n));
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<QRect> rs;
    const int n = 1 + next(400);
    for (int k = 0; k < n; ++k) rs.emplace_back(next(700), next(900), 1 + next(40), 1 + next(20));
    check(rs, ("random round " + std::to_string(round)).c_str());
  }
}

// Rows copied past the caches (into a display's backing store) arrive whole,
// whatever their start and length: each row's first bytes up to a cache
// line boundary, its whole lines and its end, and nothing beside them.
TEST(Paint, StreamedRowsCopyEveryPixelAndNoOther) {
  constexpr int kW = 200, kRows = 3;
  std::vector<uint32_t> src(size_t(kW) * kRows), dst(size_t(kW) * kRows);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | uint32_t(i * 2654435761u);
  for (int start : {0, 1, 3, 7, 8, 13}) {
    for (int width : {1, 63, 64, 65, 71, 72, 100, 150}) {
      std::fill(dst.begin(), dst.end(), 0xDEADBEEFu);
      const size_t bpl = size_t(kW) * 4;
      layer::streamImageRows(reinterpret_cast<unsigned char*>(dst.data() + start), ptrdiff_t(bpl),
                             reinterpret_cast<const unsigned char*>(src.data() + 2), ptrdiff_t(bpl), kRows,
                             size_t(width) * 4);
      layer::streamFence();
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kW; ++x) {
          const uint32_t want =
              x >= start && x < start + width ? src[size_t(y) * kW + size_t(x - start + 2)] : 0xDEADBEEFu;
          ASSERT_EQ(dst[size_t(y) * kW + size_t(x)], want) << "start " << start << " width " << width << " at " << x
                                                           << "," << y;
        }
    }
  }
}
