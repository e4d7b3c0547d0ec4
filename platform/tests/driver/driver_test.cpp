// The driver with a program that runs a modal loop on the layer's pump: the
// script acts while the modal UI is open, timers tick inside it, keys typed
// there never reach the program's loop, and an answerer can close it at once.
#include <windows.h>

#include "driver.h"

#include <gtest/gtest.h>

namespace {

// Nothing resets this count, so a script compares two readings instead of expecting an absolute
// value.
int g_ticks = 0;
int g_loopSpaces = 0;
int g_boxResult = 0;
bool g_boxDone = false;
HWND g_box = nullptr;

// A minimal modal box: a popup that ends on a space press or a scripted answer.
LRESULT CALLBACK boxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Ending on the key's release lets the box's own loop take the whole press. Ending on WM_KEYDOWN
  // could leave the WM_CHAR and WM_KEYUP to the program's loop, which counts them in g_loopSpaces.
  if (m == WM_KEYUP && wp == VK_SPACE) {
    g_boxResult = IDOK;
    g_boxDone = true;
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

// Runs the box from creation to result and returns only once g_boxDone is set, either by boxProc
// or by an answer given in notifyModalOpened.
int showBox(HWND owner, const char* text) {
  // Cleared first, because a value left true by an earlier box would end this one's loop at once.
  g_boxDone = false;
  g_box = CreateWindowA("FxBox", "Box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 200, 100, owner,
                        nullptr, nullptr, nullptr);
  SetFocus(g_box);
  layer::ModalEvent ev{layer::ModalEvent::MessageBox, g_box, "Box", text, MB_OK};
  layer::notifyModalOpened(ev);
  // With an answer already given, the loop's end condition holds before it starts, so no key is
  // needed.
  if (ev.answered) {
    g_boxResult = ev.answer;
    g_boxDone = true;
  }
  layer::runModalLoop(owner, [] { return g_boxDone; });
  DestroyWindow(g_box);
  layer::notifyModalClosed(ev);
  return g_boxResult;
}

LRESULT CALLBACK frameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: SetTimer(h, 1, 10, nullptr); return 0;
    case WM_TIMER: ++g_ticks; return 0;
    // The handler stays inside showBox while the box is open, so boxMain's DispatchMessageA does
    // not return until then.
    case WM_COMMAND: showBox(h, "About"); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

int WINAPI boxMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = frameProc;
  wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "FxBoxFrame";
  RegisterClassA(&wc);
  // RegisterClassA copies what it needs from the structure, so the same wc can be changed and
  // registered again for the box.
  wc.lpfnWndProc = boxProc;
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "FxBox";
  RegisterClassA(&wc);
  HWND f = CreateWindowA("FxBoxFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(f, show);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // VK_SPACE and the space character are both 32, so one comparison covers the key messages and
    // WM_CHAR. A full press handled by this loop would add 3.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP) && msg.wParam == 32)
      ++g_loopSpaces;
  }
  return int(msg.wParam);
}

}  // namespace

TEST(DriverModal, ScriptActsInsideTheModalLoopAndTimersKeepTicking) {
  auto r = driver::runWinMain(&boxMain, [] {
    HWND f = driver::findWindow("FxBoxFrame");
    driver::runFor(100);
    // Posted, not sent: SendMessageA would return only after the box closed, and the script could
    // not act while it is open.
    driver::onUi([f] { PostMessageA(f, WM_COMMAND, 1, 0); });
    EXPECT_TRUE(driver::modalOpen());
    int before = driver::onUi<int>([] { return g_ticks; });
    driver::runFor(2000);          // inside the box's loop
    // The frame's timer runs every 10 ms, so 2000 ms inside the box's loop give 2000 / 10 = 200
    // ticks.
    EXPECT_EQ(driver::onUi<int>([] { return g_ticks; }) - before, 200);
    EXPECT_FALSE(driver::onUi<BOOL>([f] { return IsWindowEnabled(f); }));
    driver::keyPress(VK_SPACE);    // closes the box; the program's loop sees none of it
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_EQ(driver::onUi<int>([] { return g_loopSpaces; }), 0);
    EXPECT_TRUE(driver::onUi<BOOL>([f] { return IsWindowEnabled(f); }));
    auto log = driver::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "About");
    // The space key closed the box, so the log entry is there but not marked as answered.
    EXPECT_FALSE(log[0].answered);
  });
  // The script closes the box but leaves the frame open, so no WM_QUIT was posted and the program
  // ends because the script did.
  EXPECT_TRUE(r.endedByDriver);
}

TEST(DriverModal, AnswererClosesTheBoxAtOnce) {
  // Set before the program starts, so the answer is in place when the box opens. IDCANCEL also
  // differs from the IDOK that a space press would store.
  driver::answerMessageBoxes(IDCANCEL);
  driver::runWinMain(&boxMain, [] {
    HWND f = driver::findWindow("FxBoxFrame");
    driver::onUi([f] { PostMessageA(f, WM_COMMAND, 1, 0); });
    driver::pump();
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_EQ(driver::onUi<int>([] { return g_boxResult; }), IDCANCEL);
    auto log = driver::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].answered);
    EXPECT_EQ(log[0].answer, IDCANCEL);
  });
}

namespace {
int g_mbResult = 0;
LRESULT CALLBACK mbProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) {
    // MessageBoxA runs its own modal loop, so g_mbResult is written only after a button has closed
    // the box.
    g_mbResult = MessageBoxA(h, "Hello", "Caption", MB_OKCANCEL);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, m, wp, lp);
}
int WINAPI mbMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = mbProc;
  wc.lpszClassName = "FxMbFrame";
  RegisterClassA(&wc);
  HWND f = CreateWindowA("FxMbFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(f, show);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}
}  // namespace

TEST(DriverModal, ScriptPressesAMessageBoxButton) {
  driver::runWinMain(&mbMain, [] {
    HWND f = driver::findWindow("FxMbFrame");
    driver::onUi([f] { PostMessageA(f, WM_COMMAND, 1, 0); });
    ASSERT_TRUE(driver::modalOpen());
    EXPECT_TRUE(driver::pressModalButton(IDCANCEL));
    EXPECT_FALSE(driver::modalOpen());
    // IDCANCEL cannot be the initial 0, so this shows that MessageBoxA returned the pressed button
    // to the window procedure.
    EXPECT_EQ(driver::onUi<int>([] { return g_mbResult; }), IDCANCEL);
    auto log = driver::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Caption");
    EXPECT_EQ(log[0].text, "Hello");
    EXPECT_EQ(log[0].flags, UINT(MB_OKCANCEL));
  });
}
