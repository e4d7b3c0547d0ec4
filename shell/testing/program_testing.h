// Running a whole chapter program under the test driver: a fresh current
// directory per test (settings files are written there), the program's
// WinMain with a script, and small accessors for its windows and state.
// A program runs once per test process (its globals start from zero).
//
//     TEST(MyProgram, Something) {
//         progtest::FreshDirectory("My.cfg", "1\n2\n");
//         progtest::Run(&WinMain, [] {
//             driver::runTicks(10);
//             EXPECT_EQ(progtest::Ui(SomeGlobal), 3);
//         });
//     }
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "driver.h"

namespace progtest {

// An empty temporary directory named after the running test becomes the
// current directory; with a settings name, that file is written into it.
void FreshDirectory(const char* settingsName = nullptr, const std::string& contents = {});
std::string ReadFile(const char* name);
bool FileExists(const char* name);

// Runs WinMain with the script; message boxes are answered with OK. Expects
// exit code 0 unless told otherwise.
driver::RunResult Run(driver::WinMainFn winMain, const std::function<void()>& script, int expectedExit = 0);

// A program variable read on the program's thread.
template <class T> T Ui(const T& variable)
{
    return driver::onUi<T>([&] { return variable; });
}

// A control of a child window by id, clicks and checks.
HWND Control(HWND parent, int id);
void ClickCentre(HWND h);
bool Checked(HWND h);
bool Enabled(HWND h);
// The window with the keyboard focus.
HWND Focus();
// A frame command, as a menu choice delivers it.
void Command(HWND frame, int id);
// Sends a scroll code to the bar's parent as the bar itself does.
void Scroll(HWND bar, int code, int position = 0);
int ScrollPosition(HWND bar);
// Sizes a window so that its client area is w × h, its top-left corner at
// (0, 0) of its parent, and lets the layer deliver what follows.
void SetClientSize(HWND window, int w, int h);
// A child window's rectangle in its parent's client area.
RECT RectInParent(HWND child);
// A child window's place in its parent's client area: x, y in left and
// top, width and height in right and bottom.
RECT PlacedRect(HWND child);
// The window as shown, saved as <name>.png in the test's temporary folder
// (to look at after a run).
void SaveWindowPicture(HWND window, const char* name);
// A pixel of the window's client area as shown on the screen.
COLORREF ClientPixel(HWND window, int x, int y);
// The whole client area as shown on the screen (32-bit RGB).
QImage ClientImage(HWND window);

// Nothing of these windows was left unpainted: each looks the same after the
// whole frame has been invalidated and repainted (no time passes between).
void ExpectPaintedWhole(HWND frame, const std::vector<HWND>& windows);

}  // namespace progtest
