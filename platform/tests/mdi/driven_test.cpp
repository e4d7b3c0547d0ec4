// The fixture frame as a program under the test driver, on the virtual
// clock, with real input: the About box opened from the menu bar keeps the
// 10 ms timer ticking, and the space bar that dismisses it never reaches the
// program's loop; the window list chosen with the mouse.
#include <gtest/gtest.h>

#include "driver.h"
#include "mdi/fixture.h"
#include "mdi/fixture_ids.h"

using fx::g;

namespace {

int WINAPI fixtureMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  fx::start();
  fx::runUntil([] { return false; }, 1 << 30);
  return g->exitCode;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Screen rectangle of a bar item, or of an item of an open popup.
RECT itemRect(HMENU m, UINT pos) {
  return driver::onUi<RECT>([&] {
    RECT r{};
    GetMenuItemRect(GetMenu(g->frame) == m ? g->frame : nullptr, m, pos, &r);
    return r;
  });
}

}  // namespace

TEST(Driven, AboutBoxKeepsTheTimerAndSwallowsTheSpaceBar) {
  driver::init();
  auto result = driver::runWinMain(&fixtureMain, [] {
    HWND frame = driver::onUi<HWND>([] { return g->frame; });
    HMENU bar = driver::onUi<HMENU>([] { return GetMenu(g->frame); });
    HMENU help = driver::onUi<HMENU>([&] { return GetSubMenu(bar, 2); });
    driver::runTicks(10, frame, 1);
    bool paused = driver::onUi<bool>([] { return g->paused; });
    driver::clickAt(centre(itemRect(bar, 2)));   // "&Help"
    driver::clickAt(centre(itemRect(help, 1)));  // "&About"
    ASSERT_TRUE(driver::modalOpen());
    int before = driver::onUi<int>([] { return g->tickCount; });
    driver::runFor(2000);
    driver::keyPress(VK_SPACE);
    EXPECT_FALSE(driver::modalOpen());
    int after = driver::onUi<int>([] { return g->tickCount; });
    EXPECT_GE(after - before, 150);
    EXPECT_LE(after - before, 200);
    EXPECT_EQ(driver::onUi<bool>([] { return g->paused; }), paused);
    auto log = driver::modalLog();
    bool sawBox = false;
    for (const auto& m : log)
      if (m.kind == layer::ModalEvent::MessageBox) {
        sawBox = true;
        EXPECT_EQ(m.caption, "MDIDemo");
        EXPECT_EQ(m.text, "Fixture frame\nabout text");
        EXPECT_EQ(m.flags, UINT(MB_ICONINFORMATION));
      }
    EXPECT_TRUE(sawBox);
    // The space bar outside any modal loop does toggle.
    driver::keyPress(VK_SPACE);
    EXPECT_NE(driver::onUi<bool>([] { return g->paused; }), paused);
    driver::saveOnFailure(frame, "mdi_about");
  });
  EXPECT_EQ(result.exitCode, 0);
}

TEST(Driven, WindowListEntryChosenWithTheMouse) {
  driver::init();
  driver::runWinMain(&fixtureMain, [] {
    HMENU bar = driver::onUi<HMENU>([] { return GetMenu(g->frame); });
    HMENU win = driver::onUi<HMENU>([&] { return GetSubMenu(bar, 1); });
    driver::onUi([] { g->log.clear(); });
    driver::clickAt(centre(itemRect(bar, 1)));  // "&Window"
    driver::clickAt(centre(itemRect(win, 2)));  // "&1 1.Controls"
    auto log = driver::onUi<std::vector<std::string>>([] { return g->log; });
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "deact 3 w=3 l=1");
    EXPECT_EQ(log[1], "act 1 w=3 l=1");
    EXPECT_EQ(driver::onUi<HMENU>([] { return GetMenu(g->frame); }), driver::onUi<HMENU>([] { return g->menuGraphs; }));
    // Maximise child 1 with its caption button: its buttons join the bar,
    // the frame caption names it; the restore button in the bar undoes both.
    HWND c1 = driver::onUi<HWND>([] { return g->children[0]; });
    driver::clickNonClient(c1, HTMAXBUTTON);
    EXPECT_TRUE(driver::onUi<bool>([&] { return IsZoomed(c1) != 0; }));
    EXPECT_EQ(driver::textOf(driver::onUi<HWND>([] { return g->frame; })), "Fixture - [1.Controls]");
    driver::saveOnFailure(driver::onUi<HWND>([] { return g->frame; }), "mdi_maximised");
    driver::clickNonClient(driver::onUi<HWND>([] { return g->frame; }), HTCLOSE);
  });
}

TEST(Driven, KeyboardReachesTheMenuAndTheChildren) {
  driver::init();
  driver::runWinMain(&fixtureMain, [] {
    auto active = [] { return driver::onUi<HWND>([] { return HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)); }); };
    HWND c3 = driver::onUi<HWND>([] { return g->children[2]; });
    ASSERT_EQ(active(), c3);
    // Ctrl+F6: the next child (TranslateMDISysAccel in the program's loop).
    driver::keyDown(VK_CONTROL);
    driver::keyPress(VK_F6);
    driver::keyUp(VK_CONTROL);
    EXPECT_NE(active(), c3);
    // Ctrl+F4 leaves a CS_NOCLOSE child alone.
    HWND now = active();
    driver::keyDown(VK_CONTROL);
    driver::keyPress(VK_F4);
    driver::keyUp(VK_CONTROL);
    EXPECT_TRUE(driver::onUi<bool>([&] { return IsWindow(now) != 0; }));
    // Alt+W opens "&Window" with its first item ("TILE WINDOWS") lit; Down
    // skips the separator to "&1 1.Controls"; Enter chooses it.
    driver::keyDown(VK_MENU);
    driver::keyPress('W');
    driver::keyUp(VK_MENU);
    ASSERT_TRUE(driver::modalOpen());
    driver::keyPress(VK_DOWN);
    driver::keyPress(VK_RETURN);
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_EQ(active(), driver::onUi<HWND>([] { return g->children[0]; }));
    // Esc closes an open menu without a command.
    driver::keyDown(VK_MENU);
    driver::keyPress('H');
    driver::keyUp(VK_MENU);
    driver::keyPress(VK_ESCAPE);
    driver::keyPress(VK_ESCAPE);
    EXPECT_FALSE(driver::modalOpen());
  });
}

// With a menu open, a typed letter chooses the item it underlines at once; a
// letter that underlines nothing leaves the menu open.
TEST(Driven, TypedLettersChooseMenuItems) {
  driver::init();
  auto result = driver::runWinMain(&fixtureMain, [] {
    auto child = [](int i) { return driver::onUi<HWND>([i] { return g->children[size_t(i)]; }); };
    auto iconic = [](HWND h) { return driver::onUi<bool>([h] { return IsIconic(h) != 0; }); };
    // The active child's system menu: Alt+- then N minimises it.
    HWND c3 = child(2);
    driver::keyDown(VK_MENU);
    driver::keyPress(VK_OEM_MINUS);
    driver::keyUp(VK_MENU);
    ASSERT_TRUE(driver::modalOpen());
    driver::keyPress('Q');   // no "Q" in it
    EXPECT_TRUE(driver::modalOpen());
    driver::keyPress('N');   // "Mi&nimize"
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_TRUE(iconic(c3));
    // A click on a child's caption icon opens its system menu; a click on
    // "Minimize" there minimises it.
    HWND c2 = child(1);
    driver::clickNonClient(c2, HTSYSMENU);
    ASSERT_TRUE(driver::modalOpen());
    HMENU sys = driver::onUi<HMENU>([c2] { return GetSystemMenu(c2, FALSE); });
    int minimize = driver::onUi<int>([sys] {
      for (int i = 0; i < GetMenuItemCount(sys); ++i)
        if (GetMenuItemID(sys, i) == SC_MINIMIZE) return i;
      return -1;
    });
    ASSERT_GE(minimize, 0);
    driver::clickAt(centre(itemRect(sys, UINT(minimize))));
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_TRUE(iconic(c2));
    // Alt+F, then Q (nothing), then X: "E&xit" closes the menu and the program.
    driver::keyDown(VK_MENU);
    driver::keyPress('F');
    driver::keyUp(VK_MENU);
    ASSERT_TRUE(driver::modalOpen());
    driver::keyPress('Q');
    EXPECT_TRUE(driver::modalOpen());
    driver::keyPress('X');
  });
  EXPECT_FALSE(result.endedByDriver);   // the program ended by itself
  EXPECT_EQ(result.exitCode, 0);
}
