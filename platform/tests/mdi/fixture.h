// The MDI tests' fixture: a small frame program in the shape of the suite's
// shell (an MDI frame, its client, children that swallow WM_SIZE or pass it
// on, the two menus swapped on activation, a 10 ms timer, the close-all pass
// and the space-bar toggle in its loop), plus a script runner that acts from
// a timer while modal UI is open.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace fx {

struct Frame {
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
  HWND frame = nullptr, client = nullptr;
  std::vector<HWND> children;
  HMENU menuInit = nullptr, menuGraphs = nullptr, initList = nullptr, graphsList = nullptr;
  bool paused = false;
  int tickCount = 0;
  std::vector<std::string> log;             // "act 1 w=3 l=1" ...
  std::vector<bool> dismissSawLive;          // IsWindow of each window the close-all callback got
  int mdiDestroyToChildren = 0;              // WM_MDIDESTROY that reached a child's procedure
  HMENU menuAfterCloseAll = nullptr;
  bool destroyFrameByMdiDestroy = false;     // CmdExit as WM_MDIDESTROY of the frame
  int exitCode = -1;
  int childCount = 3;
};

extern Frame* g;

// Starts the layer (once per process) and builds the frame with n children
// ("1.Controls", "2.Signal", "3.Noise", "4.Four" ...); child 1 swallows
// WM_SIZE and WM_MOVE and has a check box "Pause".
void start(int children = 3);
// Pumps the queue like the program's loop (TranslateMDISysAccel, then the
// space-bar toggle) until cond() or the loop's end; false on a time-out.
bool runUntil(const std::function<bool()>& cond, int maxMessages = 200000);
// Pumps what is pending now.
void drain();
// Index (1-based) of a child window, 0 if none.
int indexOf(HWND h);

// Runs steps one after another from a 1 ms timer of its own window; each step
// returns true when it is done. Timers fire inside modal loops, so a step can
// answer a message box or a dialog.
struct Script {
  explicit Script(std::vector<std::function<bool()>> steps);
  ~Script();
  bool finished() const;
  HWND window = nullptr;
};

// The texts of a menu's items, "-" for separators, "[x]" before checked ones.
std::vector<std::string> itemTexts(HMENU m);
std::string windowText(HWND h);

}  // namespace fx
