// Running the measurement and noise program under the layer's test driver:
// a fresh current directory per test, WinMain with a script on the virtual
// clock, and small helpers that carry Win32 calls onto the program's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "program_testing.h"

namespace harness {

// An empty current directory of its own for this test (settings files are
// written there); withPicture copies the diagram picture in from the suite
// folder.
void EnterFreshDirectory(bool withPicture);
// A file of the current directory, byte for byte.
void WriteFile(const char* name, const std::string& bytes);
using progtest::ReadFile;

// Runs the program's WinMain with the script (every message box answered
// with OK) and returns how it ended.
driver::RunResult RunProgram(const std::function<void()>& script);

// Win32 calls from the script, carried out on the program's thread.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
void Post(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
using progtest::Checked;
using progtest::Enabled;
bool Alive(HWND window);
using progtest::Focus;
HWND Item(HWND parent, int id);
// A child's rectangle in its parent's client coordinates (left, top, width, height).
RECT PlacedRect(HWND window);

// A pixel of a window's client area as shown (0x00BBGGRR).
COLORREF Pixel(HWND window, int x, int y);

// Message boxes opened so far (caption, text).
struct Box {
    std::string caption, text;
};
std::vector<Box> Boxes();

}  // namespace harness
