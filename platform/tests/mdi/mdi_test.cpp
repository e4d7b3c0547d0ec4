// MDI: activation order and the menu switch, maximise and restore without
// WM_SIZE, the window list, tiling, the close-all pass, WM_MDIDESTROY of the
// frame and stale menu handles, on the fixture frame.
#include <gtest/gtest.h>

#include "layer.h"
#include "mdi/fixture.h"
#include "mdi/fixture_ids.h"
#include "mdi/mdi_internal.h"

using fx::g;

namespace {

RECT rectInClient(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, g->client, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Opens the bar's popup at index with a press on it and chooses id while
// the menu is open.
void chooseFromBar(int barIndex, UINT id) {
  RECT r;
  ASSERT_TRUE(GetMenuItemRect(g->frame, GetMenu(g->frame), UINT(barIndex), &r));
  bool answered = false;
  fx::Script s({[&] {
    answered = layer::answerMenu(id);
    return true;
  }});
  layer::menuBarMouse(g->frame, WM_NCLBUTTONDOWN, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_TRUE(answered);
  fx::drain();  // the WM_COMMAND posted after the menu closed
}

}  // namespace

TEST(Mdi, CreationActivatesTheLastChildAndFillsTheWindowList) {
  fx::start();
  ASSERT_EQ(g->children.size(), 3u);
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), g->children[2]);
  EXPECT_EQ(GetMenu(g->frame), g->menuGraphs);
  EXPECT_EQ(fx::itemTexts(g->graphsList),
            (std::vector<std::string>{"TILE WINDOWS", "-", "&1 1.Controls", "&2 2.Signal", "[x]&3 3.Noise"}));
  EXPECT_EQ(GetMenuItemID(g->graphsList, 2), 50000u);
  EXPECT_EQ(GetMenuItemID(g->graphsList, 4), 50002u);
  // The list left "MdiMenuInit"'s popup when the window menu moved.
  EXPECT_EQ(fx::itemTexts(g->initList), (std::vector<std::string>{"E&xit"}));
  // The client fills the frame's client area.
  RECT fc, cc;
  GetClientRect(g->frame, &fc);
  GetClientRect(g->client, &cc);
  EXPECT_EQ(cc.right, fc.right);
  EXPECT_EQ(cc.bottom, fc.bottom);
}

TEST(Mdi, WindowListCommandTellsTheLosingChildFirst) {
  fx::start();
  g->log.clear();
  chooseFromBar(1, 50000);  // "&Window" ▸ "&1 1.Controls"
  ASSERT_GE(g->log.size(), 2u);
  EXPECT_EQ(g->log[0], "deact 3 w=3 l=1");
  EXPECT_EQ(g->log[1], "act 1 w=3 l=1");
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), g->children[0]);
  EXPECT_EQ(GetMenu(g->frame), g->menuGraphs);
  EXPECT_EQ(fx::itemTexts(g->graphsList)[2], "[x]&1 1.Controls");
  // Ids the list does not own are ignored by the default frame procedure.
  EXPECT_EQ(DefFrameProcA(g->frame, g->client, WM_COMMAND, CMD_CLOSEALL + 1000, 0), 0);
}

TEST(Mdi, MaximiseAndRestoreWorkWhenTheChildSwallowsWmSize) {
  fx::start();
  HWND c1 = g->children[0];
  SendMessageA(g->client, WM_MDIACTIVATE, WPARAM(c1), 0);
  RECT before = rectInClient(c1);
  SendMessageA(c1, WM_SYSCOMMAND, SC_MAXIMIZE, 0);  // the caption's maximise box
  EXPECT_TRUE(IsZoomed(c1));
  EXPECT_EQ(fx::windowText(g->frame), "Fixture - [1.Controls]");
  EXPECT_EQ(mdi::maximizedChildOfFrame(g->frame), c1);
  RECT cc, kc;
  GetClientRect(g->client, &cc);
  GetClientRect(c1, &kc);
  EXPECT_EQ(kc.right, cc.right);
  EXPECT_EQ(kc.bottom, cc.bottom);
  POINT o{0, 0};
  MapWindowPoints(c1, g->client, &o, 1);
  EXPECT_EQ(o.x, 0);  // the caption lies outside the client
  EXPECT_EQ(o.y, 0);

  // Another child activated meanwhile opens maximised; the merge survives
  // the menu switch of WM_MDISETMENU.
  SendMessageA(g->client, WM_MDIACTIVATE, WPARAM(g->children[1]), 0);
  EXPECT_TRUE(IsZoomed(g->children[1]));
  EXPECT_FALSE(IsZoomed(c1));
  EXPECT_EQ(fx::windowText(g->frame), "Fixture - [2.Signal]");
  EXPECT_EQ(mdi::maximizedChildOfFrame(g->frame), g->children[1]);

  SendMessageA(g->client, WM_MDIRESTORE, WPARAM(g->children[1]), 0);
  EXPECT_FALSE(IsZoomed(g->children[1]));
  EXPECT_EQ(fx::windowText(g->frame), "Fixture");
  EXPECT_EQ(mdi::maximizedChildOfFrame(g->frame), nullptr);
  RECT after = rectInClient(c1);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);

  // Minimise: an icon caption at the bottom of the client; restore brings it back.
  SendMessageA(c1, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(c1));
  RECT ic = rectInClient(c1);
  EXPECT_EQ(ic.bottom, cc.bottom);
  EXPECT_EQ(ic.right - ic.left, layer::metrics::kMinimizedW);
  SendMessageA(g->client, WM_MDIRESTORE, WPARAM(c1), 0);
  EXPECT_FALSE(IsIconic(c1));
  after = rectInClient(c1);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST(Mdi, WindowListFollowsTitlesAndDestruction) {
  fx::start();
  SetWindowTextA(g->children[1], "2.Renamed");
  EXPECT_EQ(fx::itemTexts(g->graphsList)[3], "&2 2.Renamed");
  SendMessageA(g->client, WM_MDIDESTROY, WPARAM(g->children[0]), 0);
  EXPECT_FALSE(IsWindow(g->children[0]));
  EXPECT_EQ(fx::itemTexts(g->graphsList),
            (std::vector<std::string>{"TILE WINDOWS", "-", "&1 2.Renamed", "[x]&2 3.Noise"}));
  EXPECT_EQ(GetMenuItemID(g->graphsList, 2), 50000u);
  EXPECT_EQ(GetDlgCtrlID(g->children[1]), 50000);
  // Destroying the active child activates the next one in z-order.
  g->log.clear();
  SendMessageA(g->client, WM_MDIDESTROY, WPARAM(g->children[2]), 0);
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), g->children[1]);
  ASSERT_GE(g->log.size(), 2u);
  EXPECT_EQ(g->log[0], "deact 3 w=3 l=2");
  EXPECT_EQ(g->log[1], "act 2 w=3 l=2");
  // The last one is told it loses activation, and "MdiMenuInit" comes back.
  g->log.clear();
  SendMessageA(g->client, WM_MDIDESTROY, WPARAM(g->children[1]), 0);
  EXPECT_EQ(g->log, (std::vector<std::string>{"deact 2 w=2 l=0"}));
  EXPECT_EQ(GetMenu(g->frame), g->menuInit);
  EXPECT_EQ(fx::itemTexts(g->initList), (std::vector<std::string>{"E&xit"}));
  EXPECT_EQ(GetWindow(g->client, GW_CHILD), nullptr);
}

// SetWindowPos without SWP_NOACTIVATE (so BringWindowToTop) activates an MDI
// child through WM_CHILDACTIVATE; MoveWindow activates nothing.
TEST(Mdi, BringWindowToTopActivatesTheChildAndMoveWindowDoesNot) {
  fx::start();
  HWND c1 = g->children[0], c2 = g->children[1], c3 = g->children[2];
  g->log.clear();
  for (HWND c : {c3, c2, c1}) BringWindowToTop(c);
  EXPECT_EQ(g->log, (std::vector<std::string>{"deact 3 w=3 l=2", "act 2 w=3 l=2", "deact 2 w=2 l=1", "act 1 w=2 l=1"}));
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), c1);
  EXPECT_EQ(GetMenu(g->frame), g->menuGraphs);
  EXPECT_EQ(fx::itemTexts(g->graphsList)[2], "[x]&1 1.Controls");
  g->log.clear();
  MoveWindow(c3, 30, 30, 300, 200, TRUE);
  SetWindowPos(c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(g->log.empty());
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), c1);
  // Tiling follows the z-order: child 2 (raised last) first, then the active child 1.
  SendMessageA(g->client, WM_MDITILE, MDITILE_VERTICAL, 0);
  EXPECT_EQ(rectInClient(c2).left, 0);
  EXPECT_LT(rectInClient(c1).left, rectInClient(c3).left);
  EXPECT_GT(rectInClient(c1).left, 0);
}

TEST(Mdi, TileVerticalFillsColumnsFromTheTopOfTheZOrder) {
  struct Case { int n; std::vector<std::pair<int, int>> cells; };  // child → (column, row) for n children
  const Case cases[] = {
      {6, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
      {5, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {3, {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    fx::start(c.n);
    for (int i = c.n; i >= 1; --i) BringWindowToTop(g->children[size_t(i - 1)]);
    SendMessageA(g->client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT cr;
    GetClientRect(g->client, &cr);
    int rows = c.n >= 4 ? 2 : 1, cols = (c.n + rows - 1) / rows;
    for (int i = 0; i < c.n; ++i) {
      auto [col, row] = c.cells[size_t(i)];
      int inCol = col == cols - 1 ? c.n - rows * (cols - 1) : rows;
      RECT r = rectInClient(g->children[size_t(i)]);
      EXPECT_EQ(r.left, col * cr.right / cols) << "child " << i + 1;
      EXPECT_EQ(r.right, (col + 1) * cr.right / cols) << "child " << i + 1;
      EXPECT_EQ(r.top, row * cr.bottom / inCol) << "child " << i + 1;
      EXPECT_EQ(r.bottom, (row + 1) * cr.bottom / inCol) << "child " << i + 1;
    }
    DestroyWindow(g->frame);
    fx::drain();
  }
}

TEST(Mdi, CloseBoxRunsTheCloseAllPassOverLiveWindowsOnly) {
  fx::start();
  SendMessageA(g->children[1], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  PostMessageA(g->frame, WM_SYSCOMMAND, SC_CLOSE, 0);  // the frame's close box
  EXPECT_TRUE(fx::runUntil([] { return g->exitCode >= 0; }));
  EXPECT_EQ(g->exitCode, 0);
  EXPECT_FALSE(IsWindow(g->frame));
  ASSERT_FALSE(g->dismissSawLive.empty());
  for (bool live : g->dismissSawLive) EXPECT_TRUE(live);
  EXPECT_EQ(g->mdiDestroyToChildren, 0);  // no control was handed to a child's WM_MDIDESTROY
  EXPECT_EQ(g->menuAfterCloseAll, g->menuInit);
  // "MdiMenuInit" went down with the frame; "MdiMenuGraphs" was not attached.
  EXPECT_TRUE(DestroyMenu(g->menuGraphs));
  EXPECT_FALSE(DestroyMenu(g->menuInit));
}

TEST(Mdi, MdiDestroyOfAControlInsideAChildLeavesItAlone) {
  fx::start();
  HWND button = CreateWindowA("BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, g->children[0], nullptr,
                              nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  SendMessageA(g->client, WM_MDIDESTROY, WPARAM(button), 0);
  EXPECT_TRUE(IsWindow(button));
  EXPECT_TRUE(IsWindow(g->children[0]));
  DestroyWindow(g->frame);
  fx::drain();
}

TEST(Mdi, MdiDestroyOfTheFrameTakesEverythingAndLeavesAStaleMenu) {
  fx::start();
  g->destroyFrameByMdiDestroy = true;
  chooseFromBar(0, CMD_EXIT);  // "&File" ▸ "E&xit"
  EXPECT_TRUE(fx::runUntil([] { return g->exitCode >= 0; }));
  EXPECT_EQ(g->exitCode, 0);
  EXPECT_FALSE(IsWindow(g->frame));
  EXPECT_FALSE(IsWindow(g->client));
  for (HWND c : g->children) EXPECT_FALSE(IsWindow(c));
  // "MdiMenuGraphs" was the bar and went with the frame: its handle is stale.
  EXPECT_FALSE(DestroyMenu(g->menuGraphs));
  EXPECT_EQ(GetSubMenu(g->menuGraphs, 1), nullptr);
  EXPECT_TRUE(DestroyMenu(g->menuInit));
}

TEST(Mdi, ChildSystemCommandsAndKeys) {
  fx::start();
  HWND c3 = g->children[2];
  // CS_NOCLOSE: no Close item, and Ctrl+F4 / SC_CLOSE are inert.
  HMENU sys = GetSystemMenu(c3, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  SendMessageA(c3, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(c3));
  // Ctrl+F6 moves on to the next child in z-order.
  SendMessageA(c3, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  HWND now = HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0));
  EXPECT_NE(now, c3);
  EXPECT_NE(now, nullptr);
  // WM_COMMAND never reaches the frame from a child.
  EXPECT_EQ(DefMDIChildProcA(c3, WM_COMMAND, 50001, 0), 0);
  EXPECT_EQ(HWND(SendMessageA(g->client, WM_MDIGETACTIVE, 0, 0)), now);
  // WM_MDISETMENU with NULL/NULL changes nothing and returns the bar.
  EXPECT_EQ(HMENU(SendMessageA(g->client, WM_MDISETMENU, 0, 0)), g->menuGraphs);
  EXPECT_EQ(GetMenu(g->frame), g->menuGraphs);
}
