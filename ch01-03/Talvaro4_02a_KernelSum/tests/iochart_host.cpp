// The input/output strip chart in a small host program of its own: one MDI
// child bound to two rings of known values, run under the test driver.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "driver.h"
#include "iochart.h"
#include "shell.h"
#include "tools.h"

namespace {

// The chart gets pointers to these rings, so a test fills them before the host starts and the
// traces show known values.
double Upper[InputOutputRingLength], Lower[InputOutputRingLength];

const ShellChild HostChildren[] = {
    {"Window 1", "1.Input, Output Signals", &MdiInputOutputSignalsChildProc, true},
};

// Serves as both the provisional and the final rectangle, so the chart has the same outer size in
// every run.
ChildRect HostRect(int, int, int)
{
    return {0, 0, 1400, 700};
}

void HostTools()
{
    CreateReferenceDrawingTools();
    // Binding happens in the tool callback because the font and the red pen are handed over
    // together with the rings. The pen's 0x0000FF is pure red, the colour the pixel tests look
    // for.
    BindInputOutputSignals({Upper, Lower, MakeVerticalFont("Times New Roman", 16), MakePen(0x0000FF, 1)});
}

int WINAPI HostMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    // Built by the first call and reused when the second test starts the host again in the same
    // process.
    static ShellProgram p = [] {
        ShellProgram h;
        h.caption = "Strip chart host";
        h.frameIcon = 0;
        h.helpFile = nullptr;
        h.menus = false;
        h.children = HostChildren;
        h.childCount = 1;
        h.provisionalRect = &HostRect;
        h.layoutRect = &HostRect;
        h.fixedInterval = 100;
        h.createTools = &HostTools;
        return h;
    }();
    return ShellWinMain(p, instance, show);
}

void RunHost(const std::function<void()>& script)
{
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // The script runs while the host is up; a nonzero exit code fails the test as well.
    EXPECT_EQ(driver::runWinMain(&HostMain, script).exitCode, 0);
}

HWND Chart()
{
    return driver::onUi<HWND>([] { return ChildWindows[0]; });
}

InputOutputChartState State()
{
    return driver::onUi<InputOutputChartState>([] { return InputOutputChartNow(); });
}

// Pixels of the chart's client area that are pure red in the rectangle.
int RedPixels(int left, int top, int right, int bottom)
{
    return driver::onUi<int>([=] {
        HDC dc = GetDC(ChildWindows[0]);
        int n = 0;
        // Right and bottom are exclusive. GetPixel returns CLR_INVALID outside the clipping
        // region, which does not equal red and adds nothing to the count.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += GetPixel(dc, x, y) == RGB(255, 0, 0);
        ReleaseDC(ChildWindows[0], dc);
        return n;
    });
}

COLORREF PixelAt(int x, int y)
{
    return driver::onUi<COLORREF>([=] {
        HDC dc = GetDC(ChildWindows[0]);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(ChildWindows[0], dc);
        return c;
    });
}

void SetPaused(bool paused)
{
    driver::onUi([paused] { Paused = paused; });
}

}  // namespace

// Moves the mouse across both plot edges while paused. The cursor line must follow everywhere, but
// the sample values may appear only for an index strictly between 0 and 1024.
TEST(InputOutputChart, PausedCursorShowsTheReadoutsOnlyInsideThePlot)
{
    for (int i = 0; i < InputOutputRingLength; ++i) {
        Upper[i] = 0.5 * std::sin(i / 40.0);
        Lower[i] = -0.25;
    }
    RunHost([] {
        driver::runTicks(2);
        SetPaused(true);
        const InputOutputChartState s = State();
        EXPECT_EQ(s.x0, s.width / 12);
        EXPECT_EQ(s.plotWidth, 17 * s.width / 20);
        struct Case { int mx; int g; bool numbers; };
        // The index is the distance from x0 scaled to 1024 steps. For a plot 1200 pixels wide, the
        // last inside column gives 1199 * 1024 / 1200 = 1023, and the next column gives 1024,
        // which is already outside.
        const Case cases[] = {
            {s.x0 - 6, (-6 * 1024) / s.plotWidth, false},
            {s.x0, 0, false},
            {s.x0 + s.plotWidth / 2, 512, true},
            {s.x0 + s.plotWidth - 1, ((s.plotWidth - 1) * 1024) / s.plotWidth, true},
            {s.x0 + s.plotWidth, 1024, false},
        };
        for (const Case& c : cases) {
            driver::mouseMove(Chart(), c.mx, s.height / 2);
            driver::pump();
            EXPECT_EQ(State().cursorIndex, c.g) << c.mx;
            // The cursor line, and the two sample values reading upward at the right.
            EXPECT_EQ(PixelAt(c.mx, 3), RGB(255, 0, 0)) << c.mx;
            // The strip is one character height wide because the numbers are written vertically.
            // The rightmost cursor, at about 93 percent of the width, stays clear of it, so red
            // here comes from the numbers.
            const int readouts = RedPixels(s.width - s.charHeight, 0, s.width, s.height);
            EXPECT_EQ(readouts > 0, c.numbers) << c.mx;
        }
        // Running: mouse movements only repaint; no cursor at all.
        SetPaused(false);
        driver::mouseMove(Chart(), s.x0 + s.plotWidth / 3, s.height / 2);
        driver::pump();
        EXPECT_EQ(RedPixels(0, 0, s.width, s.height), 0);
    });
}

// Full-scale constant rings give flat traces at known heights, checked by single pixels; then the
// window is shrunk until no plot width is left.
TEST(InputOutputChart, TracesReachTheirLabelsAndATinyWindowKeepsItsCursor)
{
    for (int i = 0; i < InputOutputRingLength; ++i) {
        Upper[i] = 1.0;
        Lower[i] = -1.0;
    }
    RunHost([] {
        driver::runTicks(1);
        const InputOutputChartState s = State();
        const int x = s.x0 + s.plotWidth / 2;
        // +1 draws at the height of the "+1 " label, −1 at the axis's foot.
        EXPECT_EQ(PixelAt(x, s.upperAxis - s.scale / 2), RGB(0, 0, 0));
        // Three pixels above the trace must be background, which pins the height and not merely
        // the presence of black.
        EXPECT_EQ(PixelAt(x, s.upperAxis - s.scale / 2 - 3), RGB(255, 255, 255));
        EXPECT_EQ(PixelAt(x, s.lowerAxis + s.scale / 2), RGB(0, 0, 0));

        SetPaused(true);
        driver::mouseMove(Chart(), x, s.height / 2);
        driver::pump();
        ASSERT_EQ(State().cursorIndex, 512);
        // A 1 by 1 window leaves a plot width of 0 or less, by which no mouse position can be
        // scaled. The cursor must keep its earlier index of 512 through a mouse move, repaints and
        // ticks.
        driver::onUi([] { MoveWindow(ChildWindows[0], 0, 0, 1, 1, TRUE); });
        driver::pump();
        EXPECT_LE(State().plotWidth, 0);
        driver::mouseMove(Chart(), 0, 0);
        driver::onUi([] { InvalidateRect(ChildWindows[0], nullptr, FALSE); });
        driver::runTicks(2);
        EXPECT_EQ(State().cursorIndex, 512);
    });
}
