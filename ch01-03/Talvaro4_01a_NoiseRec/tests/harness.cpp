// The test harness of the measurement and noise program (see harness.h).
#include "harness.h"

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

// Gives each test a private working directory, runs the real WinMain with a script, and carries
// Win32 calls from that script to the program's thread. A test enters its directory first and then
// calls RunProgram; the window helpers belong inside the script, while the windows exist. The
// directory is removed when the process exits.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace fs = std::filesystem;

namespace harness {

namespace {
fs::path TestDirectory;
void RemoveTestDirectory()
{
    // The error_code overloads report failure without throwing, which matters in an exit handler.
    // The process leaves the directory before deleting it.
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(TestDirectory, ec);
}
}  // namespace

void EnterFreshDirectory(bool withPicture)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, as in Files/NoiseRecOutsideValues, which
    // would otherwise make nested directories.
    for (char& c : name)
        if (c == '/')
            c = '_';
    const fs::path dir = fs::temp_directory_path() / ("noiserec_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (withPicture)
        fs::copy_file(fs::path(SUITE_FOLDER) / "Talvaro3_01a_NoiseRec.bmp", dir / "Talvaro3_01a_NoiseRec.bmp");
    fs::current_path(dir);
    // Each test runs in a process of its own: the directory goes at its end.
    if (TestDirectory.empty())
        std::atexit(&RemoveTestDirectory);
    TestDirectory = dir;
}

void WriteFile(const char* name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

driver::RunResult RunProgram(const std::function<void()>& script)
{
    driver::init();
    driver::answerMessageBoxes(IDOK);
    // The first driver call waits until the program waits for messages: the
    // frame and its children exist from then on.
    return driver::runWinMain(&WinMain, [&] {
        driver::pump();
        script();
    });
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return driver::onUi<LRESULT>([&] { return SendMessageA(hwnd, msg, wParam, lParam); });
}

void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Returns without waiting for the message to be handled, so a script can open a modal box and
    // go on to drive it.
    driver::onUi([&] { PostMessageA(hwnd, msg, wParam, lParam); });
}

bool Alive(HWND window)
{
    return driver::onUi<bool>([&] { return IsWindow(window) != FALSE; });
}

HWND Item(HWND parent, int id)
{
    return driver::onUi<HWND>([&] { return GetDlgItem(parent, id); });
}

RECT PlacedRect(HWND window)
{
    return driver::onUi<RECT>([&] {
        // Right and bottom of the result are sizes, not edges: a child spanning x 480 to 1200
        // gives left 480 and right 720.
        RECT r;
        GetWindowRect(window, &r);
        POINT p{r.left, r.top};
        ScreenToClient(GetParent(window), &p);
        return RECT{p.x, p.y, r.right - r.left, r.bottom - r.top};
    });
}

COLORREF Pixel(HWND window, int x, int y)
{
    return progtest::ClientPixel(window, x, y);
}

std::vector<Box> Boxes()
{
    std::vector<Box> boxes;
    for (const driver::ModalRecord& r : driver::modalLog())
        if (r.kind == layer::ModalEvent::MessageBox)
            boxes.push_back(Box{r.caption, r.text});
    return boxes;
}

}  // namespace harness
