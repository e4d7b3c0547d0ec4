// Scroll bars: passive controls, the gesture codes, clamping, keyboard,
// disabled bars and window scroll bars.
#include "fixture.h"

namespace ctltest {
namespace {

class ScrollBars : public Panel {
 protected:
  void SetUp() override {
    Panel::SetUp();
    // A horizontal bar 200 x 17 with range 0..20 (page 1) and a read-out.
    bar = make("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 1007, 10, 10, 200, 17);
    readout = make("STATIC", "-0-", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, 1008, 220, 10, 60, 20);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 20, 1, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    sb = stepped(bar, readout, 0, 20, 5);
    take();
  }
  Note hs(int code, int pos = 0) { return Note{WM_HSCROLL, 0, code, pos, bar}; }
  // The thumb's leading edge in client pixels (track 17..183, thumb 17 long).
  static int thumbX(int pos, int max) { return 17 + (200 - 34 - 17) * pos / max; }

  HWND bar = nullptr, readout = nullptr;
  SteppedBar* sb = nullptr;
};

TEST_F(ScrollBars, ArrowClickSendsOneLineCodeThenEndScroll) {
  click(bar, 190, 8);  // right arrow
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_LINEDOWN), hs(SB_ENDSCROLL)}));
  EXPECT_EQ(sb->value, 6);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 6);
  char text[64] = {};
  GetWindowTextA(readout, text, sizeof text);
  EXPECT_STREQ(text, "6");

  click(bar, 5, 8);  // left arrow
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_LINEUP), hs(SB_ENDSCROLL)}));
  EXPECT_EQ(sb->value, 5);
}

TEST_F(ScrollBars, TroughClickChangesNothing) {
  QImage before = grab(bar);
  click(bar, 150, 8);  // right of the thumb
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_PAGEDOWN), hs(SB_ENDSCROLL)}));
  click(bar, 20, 8);  // left of the thumb
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_PAGEUP), hs(SB_ENDSCROLL)}));
  EXPECT_EQ(sb->value, 5);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
  EXPECT_EQ(grab(bar), before);
}

TEST_F(ScrollBars, HeldArrowRepeatsAfterDelayThenEveryFiftyMs) {
  press(bar, 190, 8);
  pass(399);
  EXPECT_EQ(codes(take()), (std::vector<int>{SB_LINEDOWN}));
  pass(1 + 3 * 50);  // first repeat at 400 ms, then 450, 500, 550
  EXPECT_EQ(codes(take()), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
  release(bar, 190, 8);
  EXPECT_EQ(codes(take()), (std::vector<int>{SB_ENDSCROLL}));
  EXPECT_EQ(sb->value, 10);
  pass(500);
  EXPECT_TRUE(take().empty());
}

TEST_F(ScrollBars, ThumbDragTracksLiveThenPositionThenEnd) {
  int x0 = thumbX(5, 20) + 8;  // grab the thumb in its middle
  press(bar, x0, 8);
  moveTo(bar, x0 + 29, 8);  // 29 px is 3.5 positions: rounds to 9
  moveTo(bar, x0 + 400, 8); // far beyond the end: the last position
  char text[64] = {};
  GetWindowTextA(readout, text, sizeof text);
  EXPECT_STREQ(text, "20");
  release(bar, x0 + 400, 8);
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_THUMBTRACK, 9), hs(SB_THUMBTRACK, 20),
                                       hs(SB_THUMBPOSITION, 20), hs(SB_ENDSCROLL)}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(ScrollBars, ThumbReturnsToStoredPositionWhenProgramIgnoresTracking) {
  sb->bar = nullptr;  // the panel stops handling this bar
  QImage before = grab(bar);
  int x0 = thumbX(5, 20) + 8;
  press(bar, x0, 8);
  moveTo(bar, x0 + 60, 8);
  EXPECT_NE(grab(bar), before);  // the thumb follows the pointer
  release(bar, x0 + 60, 8);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
  EXPECT_EQ(grab(bar), before);
}

TEST_F(ScrollBars, SetScrollPosClampsWhatItStoresAndShows) {
  // Beyond the range: the bar stores and shows its nearest end.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 500, TRUE), 5);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  QImage atEnd = grab(bar);
  SetScrollPos(bar, SB_CTL, 20, TRUE);
  EXPECT_EQ(grab(bar), atEnd);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, -7, TRUE), 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

  // With a page the last position is max - page + 1.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 1000, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 91);
  SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 100);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 91);

  // A default below an 8..25 range reads back as 8.
  SetScrollRange(bar, SB_CTL, 8, 25, TRUE);
  SetScrollPos(bar, SB_CTL, 1, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);
  int lo = 0, hi = 0;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 25);
}

TEST_F(ScrollBars, NegativeRangeGivesSignedThumbPositions) {
  SetScrollRange(bar, SB_CTL, -100, 100, TRUE);
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  sb->min = -100;
  sb->max = 100;
  sb->value = 0;
  int x0 = thumbX(100, 200) + 8;
  press(bar, x0, 8);
  moveTo(bar, -300, 8);
  release(bar, -300, 8);
  EXPECT_EQ(take(), (std::vector<Note>{hs(SB_THUMBTRACK, -100), hs(SB_THUMBPOSITION, -100),
                                       hs(SB_ENDSCROLL)}));
  EXPECT_EQ(sb->value, -100);
}

TEST_F(ScrollBars, VerticalBarHasItsMinimumAtTheTop) {
  HWND v = make("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 1009, 300, 10, 17, 150);
  SetScrollRange(v, SB_CTL, 0, 10, TRUE);
  click(v, 8, 5);
  click(v, 8, 145);
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_VSCROLL, 0, SB_LINEUP, 0, v}, Note{WM_VSCROLL, 0, SB_ENDSCROLL, 0, v},
                                       Note{WM_VSCROLL, 0, SB_LINEDOWN, 0, v}, Note{WM_VSCROLL, 0, SB_ENDSCROLL, 0, v}}));
}

TEST_F(ScrollBars, FocusedBarTurnsKeysIntoCodes) {
  click(bar, 190, 8);  // a tab-stop bar takes the focus when clicked
  ASSERT_EQ(GetFocus(), bar);
  take();
  struct { UINT vk; int code; } table[] = {
      {VK_LEFT, SB_LINEUP}, {VK_UP, SB_LINEUP}, {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
      {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
  for (auto row : table) {
    tap(row.vk);
    EXPECT_EQ(codes(take()), (std::vector<int>{row.code, SB_ENDSCROLL})) << "vk " << row.vk;
  }
}

TEST_F(ScrollBars, DisabledBarTakesNoInputButStillStoresPositions) {
  QImage enabled = grab(bar);
  EnableWindow(bar, FALSE);
  pump();
  EXPECT_NE(grab(bar), enabled);  // greyed, without thumb
  QImage disabled = grab(bar);
  click(bar, 190, 8);
  click(bar, 150, 8);
  EXPECT_TRUE(take().empty());
  SetScrollPos(bar, SB_CTL, 12, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 12);
  EXPECT_EQ(grab(bar), disabled);  // no thumb to move
  EnableWindow(bar, TRUE);
  click(bar, 190, 8);
  EXPECT_EQ(codes(take()), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

// A window with its own horizontal bar: the bar notifies the window itself.
TEST_F(ScrollBars, WindowScrollBarNotifiesTheWindowWithNoHandle) {
  HWND data = make("CtlPanel", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 0, 10, 200, 300, 100);
  SCROLLINFO d{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(data, SB_HORZ, &d));
  EXPECT_EQ(d.nMin, 0);  // the documented default range
  EXPECT_EQ(d.nMax, 100);
  EXPECT_EQ(d.nPos, 0);

  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 44, 5, 22, 0};
  EXPECT_EQ(SetScrollInfo(data, SB_HORZ, &si, TRUE), 22);
  RECT cr{};
  GetClientRect(data, &cr);
  EXPECT_EQ(cr.bottom, 100 - 17);
  take();
  click(data, 300 - 5, cr.bottom + 8);  // the bar's right arrow, below the client
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_HSCROLL, 0, SB_LINERIGHT, 0, nullptr},
                                       Note{WM_HSCROLL, 0, SB_ENDSCROLL, 0, nullptr}}));
  // A thumb drag: the window hears the track positions, its own procedure
  // never sees the gesture's mouse messages.
  SCROLLINFO got{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(data, SB_HORZ, &got);
  int room = 300 - 34 - 17;  // the thumb is 17 long for this page
  int x0 = 17 + room * got.nPos / 40 + 8;
  press(data, x0, cr.bottom + 8);
  moveTo(data, x0 + 300, cr.bottom + 8);
  release(data, x0 + 300, cr.bottom + 8);
  EXPECT_EQ(take(), (std::vector<Note>{Note{WM_HSCROLL, 0, SB_THUMBTRACK, 40, nullptr},
                                       Note{WM_HSCROLL, 0, SB_THUMBPOSITION, 40, nullptr},
                                       Note{WM_HSCROLL, 0, SB_ENDSCROLL, 0, nullptr}}));
  EXPECT_EQ(GetScrollPos(data, SB_HORZ), 22);  // the window did not move it

  SCROLLINFO pos{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 30, 0};
  SetScrollInfo(data, SB_HORZ, &pos, TRUE);
  EXPECT_EQ(GetScrollPos(data, SB_HORZ), 30);
  pos.nPos = 99;
  SetScrollInfo(data, SB_HORZ, &pos, TRUE);
  EXPECT_EQ(GetScrollPos(data, SB_HORZ), 40);  // max - page + 1

  // Nothing to scroll with SIF_DISABLENOSCROLL: the bar stays, disabled.
  SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 1, 0, 0};
  SetScrollInfo(data, SB_HORZ, &none, TRUE);
  EXPECT_TRUE(GetWindowLongA(data, GWL_STYLE) & WS_HSCROLL);
  click(data, 300 - 5, cr.bottom + 8);
  EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace ctltest
