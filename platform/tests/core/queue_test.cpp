// The queue's order, timers, the modal pump, the keyboard's messages and a
// program's exit code, through the driver.
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<UINT> dispatchedTo(HWND h, const std::vector<layer::TraceEntry>& t) {
  std::vector<UINT> v;
  for (auto& e : t)
    if (e.hwnd == h && e.dispatched) v.push_back(e.msg);
  return v;
}

}  // namespace

TEST(Queue, PostedThenInputThenPaintThenTimer) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND child = GetDlgItem(frame, 100);
  ShowWindow(frame, SW_SHOWNORMAL);
  driver::pump();
  SetFocus(child);
  SetTimer(child, 1, 10, nullptr);
  layer::advanceVirtual(20);   // the timer is due now but waits for work of higher rank
  driver::traceStart();
  InvalidateRect(child, nullptr, FALSE);
  layer::inputKey('A', true);
  PostMessageA(child, WM_USER + 1, 0, 0);
  PostMessageA(child, WM_USER + 2, 0, 0);
  driver::pump();
  auto got = dispatchedTo(child, driver::trace());
  std::vector<UINT> want{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_CHAR, WM_PAINT, WM_TIMER};
  EXPECT_EQ(got, want);
  // WM_QUIT comes after posted messages and before paints.
  InvalidateRect(child, nullptr, FALSE);
  PostQuitMessage(3);
  PostMessageA(child, WM_USER + 3, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 3));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, WPARAM(3));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  DestroyWindow(frame);
}

TEST(Timers, CoalescedReArmedAndExact) {
  fx::registerClasses();
  HWND w = fx::makeChild(fx::makeFrame(), 7, 0, 0, 10, 10);
  driver::pump();
  // A slow program: 100 ms pass without pumping, yet one WM_TIMER waits.
  SetTimer(w, 1, 10, nullptr);
  layer::advanceVirtual(100);
  driver::traceStart();
  driver::pump();
  EXPECT_EQ(driver::countMessages(w, WM_TIMER), 1);
  // 5 ms: a tick every 5 ms of the virtual clock.
  driver::traceClear();
  SetTimer(w, 2, 5, nullptr);
  KillTimer(w, 1);
  driver::runFor(100);
  EXPECT_EQ(driver::countMessages(w, WM_TIMER), 20);
  // Re-arming the same id replaces the interval and restarts the countdown.
  driver::traceClear();
  SetTimer(w, 2, 50, nullptr);
  driver::runFor(100);
  EXPECT_EQ(driver::countMessages(w, WM_TIMER), 2);
  EXPECT_TRUE(KillTimer(w, 2));
  EXPECT_FALSE(KillTimer(w, 2));
  driver::traceClear();
  driver::runFor(100);
  EXPECT_EQ(driver::countMessages(w, WM_TIMER), 0);
}

TEST(Timers, TickInsideModalLoopAndDieWithWindow) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND w = GetDlgItem(frame, 100);
  ShowWindow(frame, SW_SHOW);
  SetTimer(w, 1, 10, nullptr);
  driver::traceStart();
  uint64_t start = driver::now();
  // A modal loop that ends after 2 s of virtual time: the timer keeps ticking.
  bool ok = layer::runModalLoop(frame, [&] { return driver::now() - start >= 2000; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(driver::countMessages(w, WM_TIMER), 200);
  EXPECT_TRUE(IsWindowEnabled(frame));   // the owner was disabled only meanwhile
  DestroyWindow(frame);
  EXPECT_FALSE(KillTimer(w, 1));
}

TEST(Keys, SpaceBarPressAndHold) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND w = GetDlgItem(frame, 100);
  ShowWindow(frame, SW_SHOW);
  driver::pump();
  EXPECT_EQ(SetFocus(w), frame);
  driver::traceStart();
  driver::keyPress(VK_SPACE);
  auto t = driver::trace();
  std::vector<layer::TraceEntry> keys;
  for (auto& e : t)
    if (e.hwnd == w && e.dispatched && (e.msg == WM_KEYDOWN || e.msg == WM_CHAR || e.msg == WM_KEYUP)) keys.push_back(e);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].msg, UINT(WM_KEYDOWN));
  EXPECT_EQ(keys[1].msg, UINT(WM_CHAR));
  EXPECT_EQ(keys[2].msg, UINT(WM_KEYUP));
  for (auto& k : keys) EXPECT_EQ(k.wParam, WPARAM(32));
  EXPECT_EQ(DWORD(keys[0].lParam), 0x00390001u);      // repeat 1, scan code 0x39
  EXPECT_EQ(DWORD(keys[2].lParam), 0xC0390001u);      // previous state and transition bits
  // Holding: down + char per repeat, one up; repeats carry the previous-state bit.
  driver::traceClear();
  driver::keyPress(VK_SPACE, 2);
  std::vector<UINT> msgs;
  t = driver::trace();
  for (auto& e : t)
    if (e.hwnd == w && e.dispatched) msgs.push_back(e.msg);
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  int repeats = 0;
  for (auto& e : t)
    if (e.msg == WM_KEYDOWN && (e.lParam & (LPARAM(1) << 30))) ++repeats;
  EXPECT_EQ(repeats, 2);
  DestroyWindow(frame);
}

// A program: its loop, its exit code and a script that drives it.
namespace {
int g_ticks = 0;
int g_spaceSeen = 0;
LRESULT CALLBACK progProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: SetTimer(h, 1, 100, nullptr); return 0;
    case WM_TIMER: ++g_ticks; return 0;
    case WM_DESTROY: PostQuitMessage(7); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}
int WINAPI progMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = progProc;
  wc.hInstance = inst;
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszClassName = "ProgFrame";
  if (!RegisterClassA(&wc)) return 3;
  HWND h = CreateWindowA("ProgFrame", "Prog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, inst, nullptr);
  ShowWindow(h, show);
  UpdateWindow(h);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP) && msg.wParam == 32)
      ++g_spaceSeen;
  }
  return int(msg.wParam);
}
}  // namespace

TEST(Program, ScriptDrivesLoopAndExitCodeIsWinMainsResult) {
  auto r = driver::runWinMain(&progMain, [] {
    HWND h = driver::findWindow("progframe", "Prog");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(driver::runTicks(5), 500u);
    EXPECT_EQ(driver::onUi<int>([] { return g_ticks; }), 5);
    driver::keyPress(VK_SPACE);
    EXPECT_EQ(driver::onUi<int>([] { return g_spaceSeen; }), 3);
    driver::clickNonClient(h, HTCLOSE);   // WM_SYSCOMMAND(SC_CLOSE) -> DestroyWindow -> quit(7)
  });
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_FALSE(r.endedByDriver);
}

TEST(Program, ScriptEndEndsTheProgram) {
  g_ticks = 0;
  auto r = driver::runWinMain(&progMain, [] { driver::runFor(1000); });
  EXPECT_TRUE(r.endedByDriver);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(g_ticks, 10);
}
