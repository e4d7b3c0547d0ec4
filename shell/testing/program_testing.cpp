// Helpers for whole-program tests (see program_testing.h).
#include "program_testing.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace progtest {

// Needs a running test, because current_test_info() is null outside one. The slashes that
// parameterized tests put in their names become underscores, so the name stays a single folder.
void FreshDirectory(const char* settingsName, const std::string& contents)
{
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("suite_") + t->test_suite_name() + "_" + t->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    // The process id keeps runs of the same test from other build folders apart.
    const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    // Whatever an earlier process with the same id left behind goes first. Entering the folder
    // comes before the write below, because the settings name is relative.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    // A null name writes nothing, while a name with empty contents still creates an empty file.
    // Binary mode keeps CR LF bytes exactly as given.
    if (settingsName)
        std::ofstream(settingsName, std::ios::binary) << contents;
}

std::string ReadFile(const char* name)
{
    std::ifstream f(name, std::ios::binary);
    // A file that cannot be opened gives an empty string, just like an empty file; FileExists
    // tells the two apart.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool FileExists(const char* name)
{
    return fs::exists(name);
}

driver::RunResult Run(driver::WinMainFn winMain, const std::function<void()>& script, int expectedExit)
{
    driver::init();
    driver::answerMessageBoxes(IDOK);
    const driver::RunResult r = driver::runWinMain(winMain, script);
    // A wrong exit code is recorded without stopping, so the caller still gets the result.
    EXPECT_EQ(r.exitCode, expectedExit);
    return r;
}

HWND Control(HWND parent, int id)
{
    return driver::findControl(parent, id);
}

void ClickCentre(HWND h)
{
    const RECT r = driver::clientRect(h);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height: 101 x 50
    // is clicked at (50, 25).
    driver::click(h, r.right / 2, r.bottom / 2);
}

bool Checked(HWND h)
{
    // A three-state box in its indeterminate state counts as not checked.
    return driver::onUi<LRESULT>([h] { return SendMessageA(h, BM_GETCHECK, 0, 0); }) == BST_CHECKED;
}

bool Enabled(HWND h)
{
    return driver::onUi<BOOL>([h] { return IsWindowEnabled(h); }) != FALSE;
}

HWND Focus()
{
    return driver::onUi<HWND>([] { return GetFocus(); });
}

void Command(HWND frame, int id)
{
    // Posted rather than sent, so the command passes through the program's message loop; a zero
    // high word and a zero lParam mark a menu choice.
    driver::onUi([frame, id] { PostMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    driver::pump();
}

void Scroll(HWND bar, int code, int position)
{
    driver::onUi([bar, code, position] {
        // The bar's own style picks the message, so callers need not know its direction.
        const UINT msg = (GetWindowLongA(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        // The position travels in 16 bits: -100 arrives as 65436, and the receiver has to read it
        // as signed.
        SendMessageA(GetParent(bar), msg, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar));
    });
    driver::pump();
}

int ScrollPosition(HWND bar)
{
    return driver::onUi<int>([bar] { return GetScrollPos(bar, SB_CTL); });
}

void SetClientSize(HWND window, int w, int h)
{
    driver::onUi([=] {
        RECT wr, cr;
        GetWindowRect(window, &wr);
        GetClientRect(window, &cr);
        // Borders and caption are the outer size less the client size. With 416 x 339 outside and
        // 400 x 300 inside, dx is 16 and dy 39, so a 200 x 100 client needs a 216 x 139 window.
        const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
        MoveWindow(window, 0, 0, w + dx, h + dy, TRUE);
    });
    driver::pump();
}

RECT RectInParent(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        // A null source window means screen coordinates; the count of 2 converts both corners of
        // the rectangle.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

RECT PlacedRect(HWND child)
{
    const RECT r = RectInParent(child);
    return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void SaveWindowPicture(HWND window, const char* name)
{
    driver::savePng(window, std::string(::testing::TempDir()) + name + ".png");
}

QImage ClientImage(HWND window)
{
    const QImage image = driver::capture(window).convertToFormat(QImage::Format_RGB32);
    // The capture shows the whole window; find the client area in it.
    const RECT r = driver::onUi<RECT>([&] {
        RECT wr, cr;
        GetWindowRect(window, &wr);
        GetClientRect(window, &cr);
        POINT o{0, 0};
        ClientToScreen(window, &o);
        // A capture of exactly the client size has no border to cut away. Both returns carry width
        // and height in right and bottom, as copy() below expects.
        if (image.width() == cr.right && image.height() == cr.bottom)
            return RECT{0, 0, cr.right, cr.bottom};
        return RECT{o.x - wr.left, o.y - wr.top, cr.right, cr.bottom};
    });
    return image.copy(r.left, r.top, r.right, r.bottom);
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    // Each call captures the whole window, so a test reading many pixels does better to take
    // ClientImage once.
    const QRgb p = ClientImage(window).pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void ExpectPaintedWhole(HWND frame, const std::vector<HWND>& windows)
{
    std::vector<QImage> shown;
    // All windows are captured before the redraw, since repainting the frame also repaints its
    // children and would hide the gaps.
    for (HWND w : windows)
        shown.push_back(driver::capture(w));
    driver::onUi([frame] { RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); });
    driver::pump();
    for (size_t i = 0; i < windows.size(); ++i) {
        const QImage whole = driver::capture(windows[i]);
        ASSERT_EQ(shown[i].size(), whole.size()) << driver::textOf(windows[i]);
        // Grows to the bounding box of the differing pixels: (2, 3) and (10, 5) give 9 x 3 at (2,
        // 3), though pixels between them may match.
        QRect differs;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (shown[i].pixel(x, y) != whole.pixel(x, y))
                    differs |= QRect(x, y, 1, 1);
        EXPECT_TRUE(differs.isEmpty()) << driver::textOf(windows[i]) << ": unpainted within (" << differs.x()
                                       << ", " << differs.y() << ") " << differs.width() << " x "
                                       << differs.height();
        if (!differs.isEmpty()) {
            // As the driver saves its screenshots: the picture before, and after.
            const char* dir = std::getenv("WINLAYER_SHOT_DIR");
            // Without the variable the pictures go below the current directory, which after
            // FreshDirectory is the test's own folder.
            const fs::path shots = dir ? dir : "test-shots";
            fs::create_directories(shots);
            shown[i].save(QString::fromStdString((shots / ("unpainted_" + std::to_string(i) + ".png")).string()));
            driver::saveOnFailure(windows[i], "repainted_" + std::to_string(i));
        }
    }
}

}  // namespace progtest
