// Combo boxes: the notification sequences, CB_ERR after typing, the list's
// height and the programmatic messages.
#include "fixture.h"

namespace ctltest {
namespace {

class Combos : public Panel {
 protected:
  HWND makeCombo(DWORD kind, int id, int items) {
    HWND c = make("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | kind, id, 10, 10, 10, 10);
    MoveWindow(c, 20, 20, 160, 200, TRUE);  // the height with the list open
    for (int i = 0; i < items; ++i) {
      std::string s = "COM" + std::to_string(i + 1);
      EXPECT_EQ(SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())), i);
    }
    take();
    return c;
  }
  // The open list: the one visible popup of the combo's class.
  static HWND openList() {
    HWND found = nullptr;
    EnumWindows([](HWND w, LPARAM lp) -> BOOL {
      char cls[32] = {};
      GetClassNameA(w, cls, sizeof cls);
      if (IsWindowVisible(w) && std::string(cls) == "ComboLBox") *reinterpret_cast<HWND*>(lp) = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // Where item i of the open list is, in the list's client coordinates.
  int itemY(HWND c, int i) {
    int h = static_cast<int>(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0));
    return 1 + i * h + h / 2;
  }
};

TEST_F(Combos, ProgrammaticMessagesSendNothing) {
  HWND c = makeCombo(CBS_DROPDOWNLIST, 321, 3);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
  char buf[16] = {};
  EXPECT_EQ(SendMessageA(c, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_STREQ(buf, "COM2");
  EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  SendMessageA(c, CB_SETCURSEL, 0, 0);
  SendMessageA(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(take().empty());
}

TEST_F(Combos, ClosedHeightComesFromTheFontAndTheGivenHeightIsTheList) {
  HWND c = makeCombo(CBS_DROPDOWNLIST, 321, 30);
  RECT wr{};
  GetWindowRect(c, &wr);
  EXPECT_EQ(wr.bottom - wr.top, 16 + 8);  // the system font's height plus the frame
  RECT dr{};
  SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dr));
  EXPECT_EQ(dr.bottom - dr.top, 200);
  click(c, 50, 10);
  HWND list = openList();
  ASSERT_NE(list, nullptr);
  RECT lr{};
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, wr.bottom);
  EXPECT_LE(lr.bottom, wr.top + 200);
  EXPECT_GT(lr.bottom - lr.top, 200 - 24 - 16);  // whole items fill the room
  tap(VK_ESCAPE);
  // A program that gives no more than the closed height still gets a list.
  MoveWindow(c, 20, 20, 160, 16, TRUE);
  click(c, 50, 10);
  list = openList();
  ASSERT_NE(list, nullptr);
  GetWindowRect(list, &lr);
  EXPECT_GE(lr.bottom - lr.top, 5 * 16);
  tap(VK_ESCAPE);

  // A font sets the closed height and the list's item height.
  HFONT arial = CreateFontA(14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "ARIAL");
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(arial), TRUE);
  EXPECT_EQ(SendMessageA(c, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(arial));
  GetWindowRect(c, &wr);
  EXPECT_EQ(wr.bottom - wr.top, 14 + 8);
  EXPECT_EQ(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0), 14);
  DestroyWindow(c);
  DeleteObject(arial);
}

TEST_F(Combos, NotificationSequences) {
  HWND c = makeCombo(CBS_DROPDOWNLIST, 3005, 4);
  HWND other = make("BUTTON", "Go", WS_CHILD | WS_VISIBLE, 77, 300, 20, 60, 24);
  SendMessageA(c, CB_SETCURSEL, 0, 0);

  // Opened by a click (which gives the focus), dismissed with Esc.
  click(c, 50, 10);
  ASSERT_NE(openList(), nullptr);
  tap(VK_ESCAPE);
  EXPECT_EQ(openList(), nullptr);
  EXPECT_EQ(codes(commands(3005)),
            (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 0);

  // Opened again, an item chosen with the mouse.
  click(c, 50, 10);
  HWND list = openList();
  ASSERT_NE(list, nullptr);
  click(list, 20, itemY(c, 2));
  EXPECT_EQ(openList(), nullptr);
  EXPECT_EQ(codes(commands(3005)),
            (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);

  // Keyboard selection with the list closed; F4 and Enter choose.
  tap(VK_DOWN);
  tap(VK_DOWN);  // already the last: nothing changes
  EXPECT_EQ(codes(commands(3005)), (std::vector<int>{CBN_SELCHANGE}));
  tap(VK_UP);
  tap(VK_F4);
  tap(VK_UP);
  tap(VK_RETURN);
  EXPECT_EQ(codes(commands(3005)), (std::vector<int>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE,
                                                     CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);

  // A click elsewhere while open dismisses the list; the focus then leaves.
  click(c, 50, 10);
  click(other, 10, 10);
  EXPECT_EQ(codes(commands(3005)),
            (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  click(other, 10, 10);
  EXPECT_EQ(codes(commands(3005)), (std::vector<int>{CBN_KILLFOCUS}));
}

TEST_F(Combos, TypingClearsTheSelectionAndNotifiesEachChange) {
  HWND c = makeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL, 1121, 3);
  SendMessageA(c, CB_SETCURSEL, 1, 0);
  SetFocus(c);
  EXPECT_EQ(codes(commands(1121)), (std::vector<int>{CBN_SETFOCUS}));
  paused = false;
  typeText("x");
  EXPECT_EQ(codes(commands(1121)), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  char text[32] = {};
  GetWindowTextA(c, text, sizeof text);
  EXPECT_STREQ(text, "x");  // the selected text was replaced

  // The space is typed too, and its three key messages still reach the loop.
  tap(VK_SPACE);
  EXPECT_EQ(codes(commands(1121)), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  GetWindowTextA(c, text, sizeof text);
  EXPECT_STREQ(text, "x ");
  EXPECT_TRUE(paused);

  tap(VK_BACK);
  GetWindowTextA(c, text, sizeof text);
  EXPECT_STREQ(text, "x");
  // Choosing from the list puts the item's text in the field.
  tap(VK_F4);
  tap(VK_DOWN);
  tap(VK_RETURN);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 0);
  GetWindowTextA(c, text, sizeof text);
  EXPECT_STREQ(text, "COM1");
}

TEST_F(Combos, LongListScrollsWithItsOwnBarAndKeys) {
  HWND c = makeCombo(CBS_DROPDOWNLIST, 1121, 30);
  SetFocus(c);
  tap(VK_F4);
  HWND list = openList();
  ASSERT_NE(list, nullptr);
  RECT lr{};
  GetClientRect(list, &lr);
  EXPECT_EQ(SendMessageA(c, CB_GETTOPINDEX, 0, 0), 0);
  click(list, lr.right - 9, lr.bottom - 6);  // the bar's down arrow
  EXPECT_EQ(SendMessageA(c, CB_GETTOPINDEX, 0, 0), 1);
  ASSERT_EQ(openList(), list);  // the list stays open
  // The highlight follows the keys and the list scrolls to show it.
  tap(VK_END);
  EXPECT_EQ(SendMessageA(c, CB_GETTOPINDEX, 0, 0), 30 - 10);
  keyDown(VK_MENU);
  tap(VK_UP);  // Alt+Up closes, choosing the highlighted item
  keyUp(VK_MENU);
  EXPECT_EQ(openList(), nullptr);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 29);
  EXPECT_EQ(codes(commands(1121)), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE,
                                                     CBN_SELENDOK, CBN_CLOSEUP}));
}

}  // namespace
}  // namespace ctltest
