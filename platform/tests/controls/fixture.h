// A fixture panel for the control tests: a frame with one child panel whose
// procedure records every notification from its controls, a message loop with
// the space-bar toggle the programs use, and input helpers that go through
// the test driver (the same path as a user's input).
#pragma once

#include <windows.h>

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ctltest {

struct Note {
  UINT msg;    // WM_COMMAND, WM_HSCROLL or WM_VSCROLL
  int id;      // control id (WM_COMMAND) or 0
  int code;    // notification or scroll code
  int pos;     // signed HIWORD of a scroll message
  HWND from;   // lParam
  bool operator==(const Note& o) const {
    return msg == o.msg && id == o.id && code == o.code && pos == o.pos && from == o.from;
  }
};
std::ostream& operator<<(std::ostream& os, const Note& n);

// A scroll bar handled the programs' way: arrows move the value by one
// within the range, the thumb sets it, everything else leaves it; then the
// bar's position is set and the read-out rewritten.
struct SteppedBar {
  HWND bar = nullptr;
  HWND readout = nullptr;
  int min = 0, max = 0;
  int value = 0;
};

class Panel : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND frame() const { return frame_; }
  HWND panel() const { return panel_; }
  HWND make(const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h);
  SteppedBar* stepped(HWND bar, HWND readout, int min, int max, int value);

  // Notifications recorded since the last take().
  std::vector<Note> take();
  std::vector<Note> commands(int id);  // WM_COMMAND codes of one control, taken
  static std::vector<int> codes(const std::vector<Note>& v);

  // Input through the driver, at client coordinates of window w.
  void click(HWND w, int x, int y);
  void press(HWND w, int x, int y);
  void moveTo(HWND w, int x, int y);
  void release(HWND w, int x, int y);
  void keyDown(UINT vk);
  void keyUp(UINT vk);
  void tap(UINT vk) { keyDown(vk); keyUp(vk); }
  void typeText(const char* s);
  void pass(unsigned ms);  // virtual time passes, the queue runs
  void pump();             // run the queue until idle
  QImage grab(HWND w);     // the window with its children

  HWND frame_ = nullptr, panel_ = nullptr;

 public:
  // The program-style loop's space toggle (Paused inverted after each of the
  // space bar's key messages) and its pause box.
  bool paused = false;
  HWND pauseBox = nullptr;
};

}  // namespace ctltest
