// Creation sequence, destruction order, the window tree and handle checks.
#include "fixture.h"

#include <gtest/gtest.h>

using fx::messagesOf;

// Checks the order and results of window calls by driving real windows and reading back the
// messages logged for them. Tests build a small tree with the fx helpers, and some install
// fx::onMessage to answer or act inside a message. That hook and the log are shared, so a test
// clears the log before the part it measures and removes its hook afterwards. Lambdas that need
// test data read it from function-level statics, as they capture nothing.
TEST(Creation, SequenceInsideCreateWindowWithChildPlacedOnFrameMove) {
  fx::registerClasses();
  fx::clearLog();
  HWND frame = fx::makeFrame();
  ASSERT_NE(frame, nullptr);
  HWND child = GetDlgItem(frame, 100);
  ASSERT_NE(child, nullptr);
  // Each window: NCCREATE, NCCALCSIZE, CREATE, SIZE, MOVE, all before CreateWindow returned.
  std::vector<UINT> seq{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(messagesOf(frame, seq), seq);
  auto childSeq = messagesOf(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  // Created at 50 x 50 (SIZE, MOVE) and then placed by the frame's WM_MOVE (SIZE, MOVE again).
  ASSERT_GE(childSeq.size(), 4u);
  // Just the first four are compared, since the later placement by the frame adds further SIZE and
  // MOVE messages.
  EXPECT_EQ(std::vector<UINT>(childSeq.begin(), childSeq.begin() + 4),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // The frame's WM_MOVE came after the child existed, and moved it to fill the client.
  RECT fc, cc;
  GetClientRect(frame, &fc);
  GetClientRect(child, &cc);
  // A 640 x 480 frame loses 8 pixels on each side and a 23 pixel caption: 640 - 16 = 624 wide, 480
  // - 16 - 23 = 441 high.
  EXPECT_EQ(fc.right, 640 - 2 * 8);
  EXPECT_EQ(fc.bottom, 480 - 2 * 8 - 23);
  EXPECT_EQ(cc.right, fc.right);
  EXPECT_EQ(cc.bottom, fc.bottom);
  // The frame's WM_SIZE carries the client size; no WM_PAINT during creation.
  for (auto& e : fx::log()) {
    EXPECT_NE(e.msg, UINT(WM_PAINT));
    if (e.hwnd == frame && e.msg == WM_SIZE) {
      EXPECT_EQ(e.wp, WPARAM(SIZE_RESTORED));
      EXPECT_EQ(LOWORD(e.lp), 624);
      EXPECT_EQ(HIWORD(e.lp), 441);
    }
  }
  DestroyWindow(frame);
}

TEST(Creation, CreateResultMinusOneGivesNullAndUnknownClassFails) {
  fx::registerClasses();
  fx::onMessage = [](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    // Answering WM_CREATE with -1 cancels the creation, and setting handled makes this the
    // procedure's answer.
    if (m == WM_CREATE) { *handled = true; return -1; }
    return 0;
  };
  HWND h = CreateWindowA("FxWindow", "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The hook must go before the "fxwindow" creation below, which uses the same class and would be
  // refused as well.
  fx::onMessage = nullptr;
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(CreateWindowA("NoSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Class names are case-insensitive; a second registration fails.
  EXPECT_NE(CreateWindowA("fxwindow", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FXWINDOW";
  EXPECT_EQ(RegisterClassA(&wc), 0);
}

TEST(Creation, DestroyOrderAndReentrantDestroy) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND a = GetDlgItem(frame, 100);
  HWND a1 = fx::makeChild(a, 1, 0, 0, 5, 5);
  HWND b = fx::makeChild(frame, 200, 0, 0, 5, 5);
  // Clearing after the tree is built keeps creation messages out of the log.
  fx::clearLog();
  static HWND s_frame;
  static int s_childrenAlive;
  s_frame = frame;
  // -1 means the handler did not run, which differs from 0, children already gone.
  s_childrenAlive = -1;
  fx::onMessage = [](HWND h, UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (h == s_frame && m == WM_DESTROY) {
      // The frame hears WM_DESTROY while both its children are still valid windows.
      s_childrenAlive = IsWindow(GetDlgItem(s_frame, 100)) && IsWindow(GetDlgItem(s_frame, 200));
      EXPECT_TRUE(DestroyWindow(s_frame));   // re-entry is a no-op
    }
    return 0;
  };
  EXPECT_TRUE(DestroyWindow(frame));
  fx::onMessage = nullptr;
  EXPECT_EQ(s_childrenAlive, 1);
  std::vector<std::pair<HWND, UINT>> got;
  for (auto& e : fx::log())
    if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY) got.push_back({e.hwnd, e.msg});
  // WM_DESTROY runs from parent to child, WM_NCDESTROY from child to parent, so a1 gets its last
  // message before a, and the frame ends the list. One WM_DESTROY for the frame also shows that
  // the nested call sent nothing.
  std::vector<std::pair<HWND, UINT>> want{
      {frame, WM_DESTROY}, {a, WM_DESTROY}, {a1, WM_DESTROY}, {b, WM_DESTROY},
      {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {frame, WM_NCDESTROY}};
  EXPECT_EQ(got, want);
  for (HWND h : {frame, a, a1, b}) EXPECT_FALSE(IsWindow(h));
}

TEST(Tree, ZOrderEnumerationAndStaleHandles) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND first = GetDlgItem(frame, 100);
  HWND second = fx::makeChild(frame, 200, 0, 0, 5, 5);
  HWND grand = fx::makeChild(second, 201, 0, 0, 2, 2);
  HWND grand2 = fx::makeChild(second, 202, 0, 0, 2, 2);
  HWND third = fx::makeChild(frame, 300, 0, 0, 5, 5);
  // The first child created is on top and is GW_CHILD.
  EXPECT_EQ(GetWindow(frame, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetParent(grand), second);
  EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
  EXPECT_EQ(GetParent(frame), nullptr);

  // Pre-order over a list taken first: destroying a window in the callback
  // skips its children.
  static std::vector<HWND> seen;
  static HWND s_second;
  seen.clear();
  s_second = second;
  EnumChildWindows(frame, [](HWND h, LPARAM) -> BOOL {
    seen.push_back(h);
    // Destroying second takes grand and grand2 with it. They were in the list already, but are
    // dead when their turn comes, so three windows are seen instead of five.
    if (h == s_second) DestroyWindow(h);
    return TRUE;
  }, 0);
  EXPECT_EQ(seen, (std::vector<HWND>{first, second, third}));
  // Emptied so that the last enumeration can be counted by itself.
  seen.clear();
  (void)grand2;

  // Stale handles fail without effect.
  EXPECT_FALSE(IsWindow(grand));
  // grand died with its parent second, so its handle is stale for all the calls below.
  EXPECT_EQ(SendMessageA(grand, WM_SETTEXT, 0, LPARAM("x")), 0);
  EXPECT_FALSE(SetWindowTextA(grand, "x"));
  EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
  EXPECT_FALSE(InvalidateRect(grand, nullptr, TRUE));
  EXPECT_FALSE(MoveWindow(grand, 0, 0, 1, 1, TRUE));
  EXPECT_FALSE(EnableWindow(grand, FALSE));
  EXPECT_EQ(GetParent(grand), nullptr);
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  // Stops when the callback says so.
  EnumChildWindows(frame, [](HWND h, LPARAM) -> BOOL { seen.push_back(h); return FALSE; }, 0);
  EXPECT_EQ(seen.size(), 1u);
  DestroyWindow(frame);
}

TEST(Tree, WindowWordsIdsAndText) {
  fx::registerClasses();
  HWND frame = fx::makeFrame("Caption");
  // 60012 does not fit a signed 16-bit number and would read back as -5524 if the id were narrowed
  // to one.
  HWND c = fx::makeChild(frame, 60012, 0, 0, 5, 5);
  EXPECT_EQ(GetDlgCtrlID(c), 60012);
  EXPECT_EQ(GetWindowLongA(c, GWL_ID), 60012);
  EXPECT_EQ(GetWindowLongA(c, 0), 0);          // zeroed extra bytes
  // The call returns the previous value, here the zero the extra bytes began with.
  EXPECT_EQ(SetWindowLongA(c, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongA(c, 0), 0x12345678);
  EXPECT_EQ(GetWindowLongA(c, 4), 0);          // beyond cbWndExtra
  char buf[64];
  EXPECT_EQ(GetWindowTextA(frame, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Caption");
  EXPECT_TRUE(SetWindowTextA(frame, "Error Writing Output\n"));
  // 20 visible characters and spaces plus the newline, which the text keeps.
  EXPECT_EQ(GetWindowTextLengthA(frame), 21);
  EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & WS_CAPTION);
  DestroyWindow(frame);
}

TEST(Creation, FailureInjectionForRegistrationAndTimers) {
  fx::registerClasses();
  // The variable holds a comma-separated list of class names. Matching ignores case, so
  // "injectedframe" is refused while "NotListed" still registers with the variable set.
  setenv("WINLAYER_FAIL_REGISTERCLASS", "Other,InjectedFrame", 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "injectedframe";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "NotListed";
  EXPECT_NE(RegisterClassA(&wc), 0);
  // Environment variables outlive the test, so each is unset before anything that must succeed.
  unsetenv("WINLAYER_FAIL_REGISTERCLASS");
  HWND w = fx::makeChild(fx::makeFrame(), 1, 0, 0, 5, 5);
  setenv("WINLAYER_FAIL_SETTIMER", "1", 1);
  // 0 is SetTimer's failure result. Once the variable is gone, the same call returns the timer's
  // id, 1.
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
  unsetenv("WINLAYER_FAIL_SETTIMER");
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
}

TEST(Session, QueryEndSessionThenEndSessionWithTheAnswer) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  static bool s_refuse;
  fx::onMessage = [](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_QUERYENDSESSION) return 0;
    *handled = true;
    // A FALSE answer refuses the end of the session. The static lets one installed hook serve both
    // rounds.
    return s_refuse ? FALSE : TRUE;
  };
  for (bool refuse : {false, true}) {
    s_refuse = refuse;
    // Without this the second round would also find the first round's pair of messages.
    fx::clearLog();
    EXPECT_EQ(layer::sessionEnding(), !refuse);
    const auto order = fx::messagesOf(frame, {WM_QUERYENDSESSION, WM_ENDSESSION});
    EXPECT_EQ(order, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    // WM_ENDSESSION follows even after a refusal, with wParam FALSE to say that the session goes
    // on.
    for (auto& e : fx::log())
      if (e.msg == WM_ENDSESSION) EXPECT_EQ(e.wp, refuse ? WPARAM(FALSE) : WPARAM(TRUE));
  }
  fx::onMessage = nullptr;
  DestroyWindow(frame);
}
