// Buttons: clicks, the space bar on a focused button, radio groups, the
// programmatic messages that send nothing; statics' clicks and text.
#include "fixture.h"

namespace ctltest {
namespace {

using Buttons = Panel;

TEST_F(Buttons, AutoCheckBoxTogglesBeforeItsClickIsSent) {
  HWND box = make("BUTTON", ".", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_CENTER | BS_TOP, 5001, 10, 10, 80, 20);
  pauseBox = box;
  click(box, 5, 5);
  std::vector<Note> got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Note{WM_COMMAND, 5001, BN_CLICKED, 0, box}));
  EXPECT_TRUE(paused);  // the handler read BM_GETCHECK: already checked
  EXPECT_EQ(GetFocus(), box);
}

// A focused pause box and the space bar: the box toggles itself on the
// key-up and the loop's toggle then inverts the pause once more, so one
// press leaves the program paused. With the focus on a label the same
// press resumes it.
TEST_F(Buttons, SpaceOnFocusedPauseBoxIsUndoneByTheLoopToggle) {
  HWND box = make("BUTTON", ".", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_CENTER | BS_TOP, 5001, 10, 10, 80, 20);
  HWND label = make("STATIC", "Speed", WS_CHILD | WS_VISIBLE, 0, 10, 40, 80, 20);
  pauseBox = box;
  click(box, 5, 5);
  ASSERT_TRUE(paused);
  take();

  keyDown(VK_SPACE);
  EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_TRUE(commands(5001).empty());  // nothing on the key-down
  keyUp(VK_SPACE);
  EXPECT_EQ(codes(commands(5001)), (std::vector<int>{BN_CLICKED}));
  EXPECT_TRUE(paused);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);

  SetFocus(label);
  tap(VK_SPACE);
  EXPECT_TRUE(commands(5001).empty());
  EXPECT_FALSE(paused);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Buttons, PushButtonClicksOnlyOnReleaseInside) {
  HWND b = make("BUTTON", "&Run && Stop", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 1030, 10, 10, 100, 30);
  press(b, 10, 10);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  moveTo(b, 200, 10);  // dragged off: drawn up again, capture kept
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  release(b, 200, 10);
  EXPECT_TRUE(take().empty());
  click(b, 50, 15);
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_COMMAND, 1030, BN_CLICKED, 0, b}}));
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(Buttons, NonAutomaticThreeStateKeepsItsState) {
  HWND b = make("BUTTON", "Hold", WS_CHILD | WS_VISIBLE | BS_3STATE | BS_PUSHLIKE, 5010, 10, 10, 80, 30);
  SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(take().empty());  // BM_SETCHECK sends nothing
  click(b, 10, 10);
  EXPECT_EQ(codes(commands(5010)), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// Groups run from WS_GROUP to the next WS_GROUP and skip the other controls
// between their radio buttons.
TEST_F(Buttons, AutoRadioGroupSpansInterveningControls) {
  DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
  HWND r1004 = make("BUTTON", "Low", radio | WS_GROUP, 1004, 10, 10, 80, 20);
  HWND r1005 = make("BUTTON", "High", radio, 1005, 10, 30, 80, 20);
  HWND bar = make("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 1007, 10, 50, 100, 17);
  HWND r1006 = make("BUTTON", "Mid", radio, 1006, 10, 70, 80, 20);
  HWND r2001 = make("BUTTON", "Sine", radio | WS_GROUP, 2001, 10, 100, 80, 20);
  HWND r2002 = make("BUTTON", "Square", radio, 2002, 10, 120, 80, 20);
  (void)bar;
  SendMessageA(r1005, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(r2002, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(take().empty());

  click(r1004, 5, 5);
  EXPECT_EQ(SendMessageA(r1004, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(r1005, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r2002, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  click(r1006, 5, 5);
  EXPECT_EQ(SendMessageA(r1004, BM_GETCHECK, 0, 0), BST_UNCHECKED);  // across the bar
  click(r1006, 5, 5);  // the checked one again: a second click
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_COMMAND, 1004, BN_CLICKED, 0, r1004},
                                       Note{WM_COMMAND, 1006, BN_CLICKED, 0, r1006},
                                       Note{WM_COMMAND, 1006, BN_CLICKED, 0, r1006}}));

  // Focus alone neither checks a radio button nor sends anything.
  SetFocus(r2001);
  pump();
  tap(VK_DOWN);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(SendMessageA(r2001, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r2002, BM_GETCHECK, 0, 0), BST_CHECKED);

  EXPECT_TRUE(CheckRadioButton(panel(), 2001, 2002, 2001));
  EXPECT_EQ(IsDlgButtonChecked(panel(), 2001), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(panel(), 2002), BST_UNCHECKED);
  EXPECT_TRUE(take().empty());
}

TEST_F(Buttons, DisabledButtonTakesNoInputAndKeepsItsCheck) {
  HWND b = make("BUTTON", "Run", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 2050, 10, 10, 80, 30);
  SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(b, FALSE);
  click(b, 10, 10);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_NE(GetFocus(), b);
}

TEST_F(Buttons, StaticNotifiesOnlyWithSsNotifyAndRepaintsNewText) {
  HWND plain = make("STATIC", "label", WS_CHILD | WS_VISIBLE, 300, 10, 10, 80, 20);
  HWND notify = make("STATIC", "tap me", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 10, 40, 80, 20);
  click(plain, 5, 5);
  click(notify, 5, 5);
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_COMMAND, 0, STN_CLICKED, 0, notify}}));
  EXPECT_NE(GetFocus(), plain);
  EXPECT_NE(GetFocus(), notify);

  HWND readout = make("STATIC", "-0-", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, 0, 10, 70, 60, 20);
  pump();
  QImage before = grab(readout);
  SetWindowTextA(readout, "12");  // redrawn at once, without the queue
  QImage after = grab(readout);
  EXPECT_NE(after, before);
  SetWindowTextA(readout, "-0-");
  EXPECT_EQ(grab(readout), before);
}

}  // namespace
}  // namespace ctltest
