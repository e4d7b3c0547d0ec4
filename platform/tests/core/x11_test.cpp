// The same layer on a real X display: a fixture program runs under Xvfb on
// Qt's xcb platform, shows its window, ticks and ends with its exit code.
#include <windows.h>

#include "layer.h"
#include "core/wnd.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_ticks = 0;
bool g_exposed = false;

LRESULT CALLBACK x11Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_TIMER:
      if (++g_ticks == 5) {
        layer::Wnd* w = layer::wnd(h);
        g_exposed = w && w->widget && w->widget->isVisible() && w->widget->windowHandle() &&
                    w->widget->windowHandle()->isExposed();
        DestroyWindow(h);
      }
      return 0;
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
  if (!std::getenv("CORE_X11_CHILD")) GTEST_SKIP() << "runs inside the X11 smoke test";
  static char name[] = "x11child";
  char* argv[] = {name, nullptr};
  int code = layer::runProcess(1, argv, &x11Main);
  std::printf("X11 child: exit %d ticks %d exposed %d\n", code, g_ticks, g_exposed ? 1 : 0);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(g_exposed);
}

TEST(X11, FixtureProgramRunsUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string cmd = std::string("env CORE_X11_CHILD=1 QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
                                "xvfb-run -a -s '-screen 0 1280x1024x24' '") +
                    self + "' --gtest_filter=X11Child.RunFixture 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int st = pclose(p);
  if (out.find("X11 child:") == std::string::npos &&
      (out.find("xvfb-run") != std::string::npos || out.find("could not connect to display") != std::string::npos ||
       out.find("Xvfb failed") != std::string::npos))
    GTEST_SKIP() << "Xvfb could not start:\n" << out;
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  EXPECT_NE(out.find("X11 child: exit 5 ticks 5 exposed 1"), std::string::npos) << out;
}
