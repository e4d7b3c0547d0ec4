// Running the measurement and noise program under the layer's test driver:
// a fresh current directory per test, the program's WinMain on the virtual
// clock, input and pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// An empty current directory of its own for this test (settings files are
// written there); withPicture copies the diagram picture in from the suite
// folder.
void EnterFreshDirectory(bool withPicture);
// Writes a file of the current directory byte for byte.
void WriteFile(const char* name, const std::string& bytes);
std::string ReadFile(const char* name);

// Starts WinMain; returns once the frame is shown and laid out.
void Start();
// Lets ms of virtual time pass, dispatching everything that comes due.
void Run(int ms);
// Processes what is pending without letting time pass.
void Pump();
// Whether WinMain has returned, and its result.
bool Ended();
int ExitCode();

// Keyboard input to the focused window, through the program's own loop.
void KeyDown(int vk, bool repeat = false);
void KeyUp(int vk);
// A left click at (x, y) of the window's client area.
void Click(HWND hwnd, int x, int y);

// A pixel of a window's client area as shown.
COLORREF Pixel(HWND hwnd, int x, int y);

// Message boxes opened so far (caption, text); each is answered with OK.
struct Box {
    std::string caption, text;
};
const std::vector<Box>& Boxes();

std::string WindowText(HWND hwnd);
// A child's rectangle in its parent's client coordinates (x, y, cx, cy).
RECT PlacedRect(HWND hwnd);

}  // namespace harness
