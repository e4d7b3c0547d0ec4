// What a window shows under the real clock: a fixture program runs in a
// child process on Qt's offscreen platform (and, where Xvfb starts, on xcb),
// draws for a few ticks (a box that moves, a child window that changes
// colour, a line and scattered dots drawn through GetDC, then a resize of the
// window, which gives it a new backing store, and one more line) and then
// stops; its Qt backing store, and on X what the server shows of the window,
// must then hold the composition of its window tree, pixel for pixel, with
// the box's old places erased.
#include <windows.h>

#include "fixture.h"
#include "layer.h"
#include "core/wnd.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int g_ticks = 0;
HWND g_child = nullptr;
std::string g_found = "not checked";

COLORREF childColour(int tick) { return RGB(40 * tick % 256, 200, 255 - 30 * tick % 256); }

// The box of tick t (client coordinates of the top-level window).
RECT boxAt(int t) { return RECT{20 + 30 * t, 40, 60 + 30 * t, 80}; }

// Where two images of the same size first differ in colour, "" if nowhere.
std::string firstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

// What the backing store shows against the composition of the tree.
std::string compareShown(HWND top) {
  layer::Wnd* w = layer::wnd(top);
  if (!w || !w->widget || !w->widget->backingStore()) return "no backing store";
  auto* img = dynamic_cast<QImage*>(w->widget->backingStore()->paintDevice());
  if (!img) return "backing store is not an image";
  const QImage composed = layer::captureWindow(top).convertToFormat(QImage::Format_RGB32);
  const QImage shown = img->copy(0, 0, composed.width(), composed.height()).convertToFormat(QImage::Format_RGB32);
  if (composed.isNull() || shown.size() != composed.size()) return "sizes differ";
  if (const std::string d = firstDifference(shown, composed); !d.empty()) return "differs at " + d;
  // The box where it ended, not where it began, and the child's last colour.
  POINT inBox{boxAt(3).left + 5, 60}, wasBox{boxAt(1).left + 5, 60}, inChild{5, 5};
  ClientToScreen(top, &inBox);
  ClientToScreen(top, &wasBox);
  ClientToScreen(g_child, &inChild);
  RECT wr;
  GetWindowRect(top, &wr);
  auto at = [&](POINT p) { return shown.pixel(p.x - wr.left, p.y - wr.top) & 0xFFFFFF; };
  if (at(inBox) != 0x0000FF) return "box not shown";
  if (at(wasBox) != 0xFFFFFF) return "old box not erased";
  const COLORREF c = childColour(3);
  if (at(inChild) != uint32_t(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) return "child not shown";
  // On X, what the server shows of the window too.
  if (QGuiApplication::platformName() == "xcb") {
    const QImage server = w->widget->screen()->grabWindow(w->widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (server.size() != composed.size()) return "server's copy has another size";
    if (const std::string d = firstDifference(server, composed); !d.empty()) return "server's copy differs at " + d;
  }
  return "shown as composed";
}

LRESULT CALLBACK childProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(childColour(g_ticks));
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LRESULT CALLBACK topProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_TIMER:
      ++g_ticks;
      if (g_ticks <= 3) {
        InvalidateRect(h, nullptr, TRUE);
        InvalidateRect(g_child, nullptr, FALSE);
      }
      if (g_ticks == 4) {
        // Drawing outside WM_PAINT shows too, also in many small pieces.
        HDC dc = GetDC(h);
        MoveToEx(dc, 10, 120, nullptr);
        LineTo(dc, 200, 120);
        HBRUSH dots = CreateSolidBrush(RGB(0, 160, 0));
        for (int i = 0; i < 40; ++i) {
          RECT d{10 + i % 10 * 19, 140 + i / 10 * 23, 12 + i % 10 * 19, 142 + i / 10 * 23};
          FillRect(dc, &d, dots);
        }
        DeleteObject(dots);
        ReleaseDC(h, dc);
      }
      if (g_ticks == 6) SetWindowPos(h, nullptr, 0, 0, 440, 330, SWP_NOMOVE | SWP_NOZORDER);
      if (g_ticks == 7) {
        HDC dc = GetDC(h);
        MoveToEx(dc, 10, 230, nullptr);
        LineTo(dc, 300, 230);
        ReleaseDC(h, dc);
      }
      if (g_ticks == 9) {
        g_found = compareShown(h);
        DestroyWindow(h);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r = boxAt(g_ticks);
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(7);
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

int WINAPI displayMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = topProc;
  wc.hInstance = inst;
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = "DisplayTop";
  RegisterClassA(&wc);
  wc.lpfnWndProc = childProc;
  wc.lpszClassName = "DisplayChild";
  RegisterClassA(&wc);
  HWND h = CreateWindowA("DisplayTop", "Display", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 30, 30, 400, 300, nullptr,
                         nullptr, inst, nullptr);
  g_child = CreateWindowA("DisplayChild", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 220, 100, 120, 90, h, nullptr, inst,
                          nullptr);
  ShowWindow(h, show);
  UpdateWindow(h);
  SetTimer(h, 1, 100, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}

}  // namespace

// Runs only inside the child processes started below.
TEST(DisplayChild, RunFixture) {
  if (!std::getenv("CORE_DISPLAY_CHILD")) GTEST_SKIP() << "runs inside the display tests";
  static char name[] = "displaychild";
  char* argv[] = {name, nullptr};
  int code = layer::runProcess(1, argv, &displayMain);
  std::printf("display child: exit %d, %s\n", code, g_found.c_str());
  EXPECT_EQ(code, 7);
  EXPECT_EQ(g_found, "shown as composed");
}

// The fixture's verdict from a child on Qt's offscreen platform, or on xcb
// under Xvfb (where `env` may take shared memory away from Qt).
static void expectShownAsComposed(bool onX, const std::string& env = "") {
  if (onX && std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  int st = 0;
  bool noX = false;
  const std::string out = fx::runSelf(env + " CORE_DISPLAY_CHILD=1 QT_QPA_PLATFORM=" + (onX ? "xcb" : "offscreen"),
                                      "DisplayChild.RunFixture", onX, &st, &noX);
  if (noX) GTEST_SKIP() << "Xvfb could not start:\n" << out;
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  EXPECT_NE(out.find("display child: exit 7, shown as composed"), std::string::npos) << out;
}

TEST(Display, BackingStoreShowsTheComposedTreeOffscreen) { expectShownAsComposed(false); }

TEST(Display, BackingStoreShowsTheComposedTreeOnX) { expectShownAsComposed(true); }

TEST(Display, BackingStoreShowsTheComposedTreeOnXWithoutSharedMemory) {
  expectShownAsComposed(true, "QT_XCB_NO_MITSHM=1");
}
