// A program that ends with its windows still open leaves nothing behind: the
// next program in the same process starts from a clean activation, focus and
// capture state (the windows are discarded without messages).
#include <windows.h>

#include "driver.h"

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK leftoverProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(h, m, wp, lp);
}

int WINAPI leaveWindowsMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = leftoverProc;
  wc.hInstance = inst;
  wc.lpszClassName = "FxLeftover";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("FxLeftover", "Left", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, inst, nullptr);
  ShowWindow(w, show);
  SetFocus(w);
  SetCapture(w);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;   // the window is still open
}

HWND g_activeSeen = reinterpret_cast<HWND>(1);

int WINAPI secondMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The first GetMessageA frees the windows discarded before.
  MSG msg;
  PostMessageA(nullptr, WM_USER, 0, 0);
  GetMessageA(&msg, nullptr, 0, 0);
  g_activeSeen = GetActiveWindow();
  SetFocus(nullptr);
  ReleaseCapture();
  return 7;
}

}  // namespace

TEST(DriverPrograms, WindowsLeftByAnEndedProgramDoNotReachTheNext) {
  driver::init();
  EXPECT_EQ(driver::runWinMain(&leaveWindowsMain, [] { driver::runFor(50); }).exitCode, 0);
  driver::pump();   // the discarded windows are freed once the queue is idle
  EXPECT_EQ(driver::runWinMain(&secondMain, [] { driver::pump(); }).exitCode, 7);
  EXPECT_EQ(g_activeSeen, nullptr);
}
