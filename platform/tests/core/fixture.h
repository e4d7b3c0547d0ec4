// Small fixture windows for the window manager's tests: a recording window
// class, a frame that makes a child in WM_CREATE and places it on WM_MOVE,
// and a message log.
#pragma once

#include <windows.h>

#include "driver.h"

#include <string>
#include <vector>

namespace fx {

struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Messages received by fixture windows (every message, in order).
std::vector<Entry>& log();
void clearLog();
// The messages of interest in order, from the log.
std::vector<UINT> messagesOf(HWND h, const std::vector<UINT>& only);
int count(HWND h, UINT msg);

// "FxWindow": logs everything, paints with BeginPaint/EndPaint, white brush,
// CS_HREDRAW | CS_VREDRAW unless registered as "FxPlain".
// "FxFrame": WS_OVERLAPPEDWINDOW; makes one "FxWindow" child (id 100) in
// WM_CREATE and moves it to fill the client on WM_MOVE (as PlaceChildren).
void registerClasses();
HWND makeFrame(const char* title = "Frame", int w = 640, int h = 480, DWORD extraStyle = 0);
HWND makeChild(HWND parent, int id, int x, int y, int w, int h, const char* cls = "FxWindow",
               DWORD extraStyle = 0);

// Handler hooks the tests can set: called before the default handling.
extern LRESULT (*onMessage)(HWND, UINT, WPARAM, LPARAM, bool* handled);

// This test program started again in a child process with the environment
// settings `env` ("NAME=value ..."), running only the tests `filter`, on an
// X display of its own (xvfb-run) when onX. Its output, with *status its
// wait status; *noX is set when Xvfb could not start there.
std::string runSelf(const std::string& env, const std::string& filter, bool onX, int* status, bool* noX);

}  // namespace fx
