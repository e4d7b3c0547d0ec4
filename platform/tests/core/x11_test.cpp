// The same layer on a real X display: a fixture program runs under Xvfb on
// Qt's xcb platform, shows its window, ticks and ends with its exit code.
#include <windows.h>

#include "fixture.h"
#include "layer.h"
#include "core/wnd.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int g_ticks = 0;
bool g_exposed = false;

LRESULT CALLBACK x11Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_TIMER:
      // The fifth tick samples the widget before DestroyWindow, since afterwards there is no
      // window to ask. The && chain stops at the first null pointer, so a missing widget or window
      // handle gives false.
      if (++g_ticks == 5) {
        layer::Wnd* w = layer::wnd(h);
        g_exposed = w && w->widget && w->widget->isVisible() && w->widget->windowHandle() &&
                    w->widget->windowHandle()->isExposed();
        DestroyWindow(h);
      }
      return 0;
    // BeginPaint and EndPaint validate the update region. Without them WM_PAINT would keep coming
    // back.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r{10, 10, 60, 60};
      HBRUSH b = CreateSolidBrush(RGB(200, 0, 0));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(5);
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

int WINAPI x11Main(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = x11Proc;
  wc.hInstance = inst;
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = "X11Fixture";
  RegisterClassA(&wc);
  HWND h = CreateWindowA("X11Fixture", "X11", WS_OVERLAPPEDWINDOW, 20, 20, 320, 240, nullptr, nullptr, inst, nullptr);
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

// Runs only inside the Xvfb child process started below.
TEST(X11Child, RunFixture) {
  // In an ordinary run of the test binary the variable is unset, so this test skips itself and
  // only the child opens the window.
  if (!std::getenv("CORE_X11_CHILD")) GTEST_SKIP() << "runs inside the X11 smoke test";
  static char name[] = "x11child";
  char* argv[] = {name, nullptr};
  int code = layer::runProcess(1, argv, &x11Main);
  // FixtureProgramRunsUnderXvfb searches for this text word for word, so change both together.
  std::printf("X11 child: exit %d ticks %d exposed %d\n", code, g_ticks, g_exposed ? 1 : 0);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(g_exposed);
}

TEST(X11, FixtureProgramRunsUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  int st = 0;
  bool noX = false;
  const std::string out = fx::runSelf("CORE_X11_CHILD=1 QT_QPA_PLATFORM=xcb", "X11Child.RunFixture", true, &st, &noX);
  if (noX) GTEST_SKIP() << "Xvfb could not start:\n" << out;
  // WIFEXITED comes first because WEXITSTATUS means something only for a process that exited by
  // itself, not one ended by a signal.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  // A skipped test also exits with 0, so the printed line is the proof that the fixture really
  // ran.
  EXPECT_NE(out.find("X11 child: exit 5 ticks 5 exposed 1"), std::string::npos) << out;
}
