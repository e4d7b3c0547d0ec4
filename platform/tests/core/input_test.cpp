// Mouse routing without implicit capture, key state flags, capture, focus,
// disabled windows, double clicks; show states and non-client room.
#include "fixture.h"

#include <windowsx.h>

#include <gtest/gtest.h>

namespace {
struct Mouse { HWND h; UINT msg; WPARAM wp; int x, y; };
std::vector<Mouse> mouseLog(const std::vector<HWND>& of) {
  std::vector<Mouse> v;
  for (auto& e : fx::log())
    if (e.msg >= WM_MOUSEFIRST && e.msg <= WM_MOUSELAST)
      for (HWND h : of)
        if (e.hwnd == h) v.push_back(Mouse{e.hwnd, e.msg, e.wp, GET_X_LPARAM(e.lp), GET_Y_LPARAM(e.lp)});
  return v;
}
int countOf(const std::vector<Mouse>& v, HWND h, UINT m) {
  int n = 0;
  for (auto& x : v) if (x.h == h && x.msg == m) ++n;
  return n;
}
}  // namespace

TEST(Mouse, NoImplicitCaptureAndExactKeyFlags) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND panel = GetDlgItem(frame, 100);
  HWND vec = fx::makeChild(panel, 1, 0, 0, 200, 200);
  HWND side = fx::makeChild(panel, 2, 200, 0, 200, 200);
  ShowWindow(frame, SW_SHOW);
  driver::pump();
  fx::clearLog();
  // Press in the vector window, drag onto the side panel, release there.
  driver::drag(vec, 100, 100, side, 50, 50, 4);
  auto v = mouseLog({vec, side});
  EXPECT_EQ(countOf(v, vec, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(countOf(v, vec, WM_LBUTTONUP), 0);
  EXPECT_EQ(countOf(v, side, WM_LBUTTONUP), 1);
  bool pressed = false;
  for (auto& m : v)
    if (m.msg == WM_LBUTTONDOWN) pressed = true;
    else if (m.msg == WM_MOUSEMOVE && pressed) {
      EXPECT_EQ(m.wp, WPARAM(MK_LBUTTON));
      EXPECT_TRUE(m.x >= 0 && m.x < 200);   // client coordinates of the window under the pointer
    }
  // Moves with no button, then with Shift and Control held: exact MK_* sets.
  fx::clearLog();
  driver::mouseMove(vec, 10, 10);
  driver::keyDown(VK_SHIFT);
  driver::mouseMove(vec, 11, 10);
  driver::keyDown(VK_CONTROL);
  driver::mouseMove(vec, 12, 10);
  driver::keyUp(VK_CONTROL);
  driver::keyUp(VK_SHIFT);
  v = mouseLog({vec});
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].wp, WPARAM(0));
  EXPECT_EQ(v[1].wp, WPARAM(MK_SHIFT));
  EXPECT_EQ(v[2].wp, WPARAM(MK_SHIFT | MK_CONTROL));
  // With SetCapture the window gets the moves outside itself, in its own
  // (signed) client coordinates.
  SetCapture(vec);
  fx::clearLog();
  driver::mouseMove(side, 50, 10);
  v = mouseLog({vec, side});
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].h, vec);
  EXPECT_EQ(v[0].x, 250);
  driver::mouseMove(vec, -5, -7);
  v = mouseLog({vec});
  EXPECT_EQ(v.back().x, -5);
  EXPECT_EQ(v.back().y, -7);
  ReleaseCapture();
}

TEST(Mouse, DisabledChildPassesToParentAndDoubleClicksNeedTheClassStyle) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND panel = GetDlgItem(frame, 100);
  HWND dis = fx::makeChild(panel, 1, 0, 0, 50, 50);
  HWND dbl = fx::makeChild(panel, 2, 60, 0, 50, 50, "FxDbl");
  HWND plain = fx::makeChild(panel, 3, 120, 0, 50, 50, "FxPlain");
  ShowWindow(frame, SW_SHOW);
  EnableWindow(dis, FALSE);
  driver::pump();
  fx::clearLog();
  driver::click(dis, 10, 10);
  EXPECT_EQ(fx::count(dis, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(fx::count(panel, WM_LBUTTONDOWN), 1);
  driver::doubleClick(dbl, 5, 5);
  driver::doubleClick(plain, 5, 5);
  EXPECT_EQ(fx::count(dbl, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(fx::count(plain, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(fx::count(plain, WM_LBUTTONDOWN), 2);
}

TEST(Focus, SetFocusOrderAndClicksOnPlainWindows) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND panel = GetDlgItem(frame, 100);
  HWND a = fx::makeChild(panel, 1, 0, 0, 50, 50);
  HWND b = fx::makeChild(panel, 2, 60, 0, 50, 50);
  ShowWindow(frame, SW_SHOW);
  driver::pump();
  EXPECT_EQ(GetFocus(), frame);   // activation gave the frame the focus
  SetFocus(a);
  fx::clearLog();
  EXPECT_EQ(SetFocus(b), a);
  auto seq = fx::log();
  ASSERT_GE(seq.size(), 2u);
  EXPECT_EQ(seq[0].hwnd, a);
  EXPECT_EQ(seq[0].msg, UINT(WM_KILLFOCUS));
  EXPECT_EQ(seq[0].wp, WPARAM(b));
  EXPECT_EQ(seq[1].hwnd, b);
  EXPECT_EQ(seq[1].msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(seq[1].wp, WPARAM(a));
  // A click on a plain window leaves the focus where it is; keys go there.
  driver::click(a, 5, 5);
  EXPECT_EQ(GetFocus(), b);
  fx::clearLog();
  driver::keyPress('X');
  EXPECT_EQ(fx::count(b, WM_KEYDOWN), 1);
  EXPECT_EQ(fx::count(b, WM_CHAR), 1);
  // Disabling the focus window takes the focus away.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Show, MinimiseRestoreMaximiseAndNonClientRoom) {
  fx::registerClasses();
  HWND frame = fx::makeFrame();
  HWND panel = GetDlgItem(frame, 100);
  HWND child = CreateWindowA("FxWindow", "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                             panel, (HMENU)5, nullptr, nullptr);
  ShowWindow(frame, SW_SHOW);
  driver::pump();
  RECT before;
  GetClientRect(child, &before);
  EXPECT_EQ(before.right, 300 - 16);
  EXPECT_EQ(before.bottom, 200 - 16 - 23);
  fx::clearLog();
  ShowWindow(child, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(child));
  RECT r;
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(r.bottom - r.top, 24);
  InvalidateRect(child, nullptr, TRUE);
  driver::pump();
  EXPECT_EQ(fx::count(child, WM_PAINT), 0);   // no paint while minimised
  ShowWindow(child, SW_RESTORE);
  driver::pump();
  std::vector<std::pair<WPARAM, LPARAM>> sizes;
  for (auto& e : fx::log())
    if (e.hwnd == child && e.msg == WM_SIZE) sizes.push_back({e.wp, e.lp});
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], std::make_pair(WPARAM(SIZE_MINIMIZED), LPARAM(0)));
  EXPECT_EQ(sizes[1], std::make_pair(WPARAM(SIZE_RESTORED), MAKELPARAM(before.right, before.bottom)));
  EXPECT_EQ(fx::count(child, WM_PAINT), 1);   // a full repaint after the restore
  ShowWindow(child, SW_MAXIMIZE);
  RECT pc;
  GetClientRect(panel, &pc);
  GetClientRect(child, &r);
  EXPECT_TRUE(IsZoomed(child));
  EXPECT_EQ(r.right, pc.right);
  EXPECT_EQ(r.bottom, pc.bottom);

  // Borders, dialog frames and window scroll bars take their room from the client.
  struct { DWORD style; int w, h; } cases[] = {
      {WS_BORDER, 98, 98}, {WS_DLGFRAME, 94, 94}, {WS_HSCROLL, 100, 83}, {WS_VSCROLL | WS_BORDER, 81, 98}, {0, 100, 100}};
  for (auto& c : cases) {
    HWND h = fx::makeChild(panel, 9, 0, 0, 100, 100, "FxPlain", c.style);
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, c.w) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.h) << std::hex << c.style;
    DestroyWindow(h);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1017);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
  EXPECT_EQ(GetSystemMetrics(SM_CXMINTRACK), 136);
  EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), 0xABABABu);
}
