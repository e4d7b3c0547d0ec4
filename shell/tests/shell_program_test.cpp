// The shell's values and hooks, each used by a small fixture program run
// whole under the test driver: three children (a panel and two plots), no
// menus, no settings. Every test runs in a process of its own, so each one
// sets up the fixture's values before the program starts.
#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include <string>
#include <vector>

#include "driver.h"
#include "program_testing.h"

namespace {

using progtest::Ui;

// Each test changes this one instance after ResetFixture and before RunFixture, since FixtureMain
// hands it to ShellWinMain by name.
ShellProgram Fixture;
// Slot 0 counts the panel's paints, slots 1 and 2 those of the plots. The window procedures write
// the counters, so the scripts read them through Ui or driver::onUi.
int Paints[3];
int ModelSteps;
std::vector<bool> TickEnds;      // the paused state each tickEnd saw
std::vector<std::string> Events; // layout hooks and the loop's start, in order
// Set and cleared by PauseBoxClicked through a pointer. It is separate from Paused: a request may
// stand while the program still runs.
bool PauseRequest;
HWND FocusLabel;

// Procedure of child 0. It makes the label before the box, and the click handler later needs both
// FocusLabel and the id 2023 given to the box here.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        FocusLabel = CreateLabel(hwnd, "Label", Instance);
        CreatePauseBox(hwnd, Instance, "Pause", 2023, BS_TOP);
        PlaceControl(PauseBox, 10, 10, 120, 30);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == 2023)
            PauseBoxClicked(FocusLabel, &PauseRequest);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it Windows would send WM_PAINT again and
        // again and the counts would mean nothing.
        HDC dc = BeginPaint(hwnd, &ps);
        ++Paints[0];
        // The colour is 0x00BBGGRR, so 0x0000AF is a dark red; the legend test looks for exactly
        // this value as qRgb(0xAF, 0, 0).
        PaintPauseLegend(dc, 150, 100, Tools.VerticalFonts[VerticalArial16], 0x0000AF);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// The template argument picks the counter, so both plots share this code without any per-window
// data. Index must be 1 or 2, as slot 0 belongs to PanelProc.
template <int Index> LRESULT CALLBACK PlotProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        ++Paints[Index];
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_MDIACTIVATE)
        return ChildMenuSwitch(hwnd, lParam);
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// The order fixes the indexes used by ChildWindows, Layout and Paints. The first flag makes a
// child repaint on running ticks, the second on paused ticks too when the timer is re-armed first;
// the panel has neither and stays at 0 paints per tick.
const ShellChild Children[] = {
    {"Window 1", "1.Panel", &PanelProc, false},
    {"Window 2", "2.Ticked Plot", &PlotProc<1>, true},
    {"Window 3", "3.Always Plot", &PlotProc<2>, false, true},
};

ChildRect Layout(int index, int w, int h)
{
    // Integer division comes first: for w = 1000 the children are 333 wide at 0, 333 and 666, and
    // one pixel stays free. The placement test repeats this same rounding.
    return {index * (w / 3), 0, w / 3, h};
}

// The fixture with the reference values but for what a program without
// resources must leave out.
void ResetFixture()
{
    // Assigning a fresh value first puts every member back to its default, so a test states only
    // what it changes. Changes made before ResetFixture would be lost.
    Fixture = ShellProgram{};
    Fixture.caption = "Shell fixture";
    Fixture.frameIcon = 0;
    Fixture.helpFile = nullptr;
    Fixture.menus = false;
    Fixture.children = Children;
    Fixture.childCount = 3;
    Fixture.layoutRect = &Layout;
    // The timer tests build on this value: five ticks at 100 ms take 500 ms.
    Fixture.fixedInterval = 100;
    Fixture.createTools = &CreateReferenceDrawingTools;
    Fixture.modelStep = [] { ++ModelSteps; };
    Fixture.tickEnd = [](bool paused) { TickEnds.push_back(paused); };
    Fixture.childrenPlaced = [] { Events.push_back("placed"); };
    Fixture.beforeMessageLoop = [] { Events.push_back("loop"); };
}

int WINAPI FixtureMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    return ShellWinMain(Fixture, instance, show);
}

// The expectations belong inside the script, because it works on the windows and globals of the
// running program.
void RunFixture(const std::function<void()>& script)
{
    progtest::FreshDirectory();
    progtest::Run(&FixtureMain, script);
}

int PaintsOf(int i) { return driver::onUi<int>([i] { return Paints[i]; }); }
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }

// Paint counts after one more tick, less those before it.
std::vector<int> PaintsOverOneTick()
{
    // Paints still waiting are worked off before the first count, or they would be charged to the
    // tick.
    driver::pump();
    const int before[3] = {PaintsOf(0), PaintsOf(1), PaintsOf(2)};
    driver::runTicks(1);
    // A tick may only invalidate a window; the paint itself is counted once the queue has been
    // pumped again.
    driver::pump();
    return {PaintsOf(0) - before[0], PaintsOf(1) - before[1], PaintsOf(2) - before[2]};
}

}  // namespace

// Starting at -1, the one running tick brings TickCount to 0. The two paused ticks neither count
// nor step the model, yet each adds a true to TickEnds and repaints child 2.
TEST(ShellTick, PausedTicksRunTheEndHookAndRepaintOnlyTheEveryTickChild)
{
    ResetFixture();
    Fixture.tickOrder = TickOrder::RearmFirst;
    Fixture.tickCountStart = -1;
    RunFixture([] {
        EXPECT_EQ(Ui(TickCount), -1);
        EXPECT_EQ(PaintsOverOneTick(), (std::vector<int>{0, 1, 1}));
        EXPECT_EQ(Ui(TickCount), 0);
        EXPECT_EQ(Ui(ModelSteps), 1);

        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Ui(Paused));
        EXPECT_EQ(PaintsOverOneTick(), (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(PaintsOverOneTick(), (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(Ui(ModelSteps), 1);
        EXPECT_EQ(Ui(TickCount), 0);
        EXPECT_EQ(Ui(TickEnds), (std::vector<bool>{false, true, true}));
    });
}

// With the default tick order a paused tick does nothing at all: even child 2 gets no paint and
// TickEnds keeps its single entry. TickCount goes from 0 to 1 in the tick before the pause.
TEST(ShellTick, PauseTestedFirstSkipsTheWholeTickWhilePaused)
{
    ResetFixture();
    RunFixture([] {
        driver::runTicks(1);
        driver::keyPress(VK_SPACE);
        EXPECT_EQ(PaintsOverOneTick(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(Ui(TickEnds), (std::vector<bool>{false}));
        EXPECT_EQ(Ui(TickCount), 1);
    });
}

TEST(ShellTimer, NoTimerMeansNoTickEvenWithIntervalZero)
{
    ResetFixture();
    Fixture.timer = false;
    Fixture.fixedInterval = 0;
    RunFixture([] {
        driver::runFor(2000);
        EXPECT_EQ(Ui(ModelSteps), 0);
        EXPECT_TRUE(Ui(TickEnds).empty());
        EXPECT_EQ(Ui(TickCount), 0);
    });
}

// A changed wanted interval (as a speed bar sets it) shows whether the tick
// re-arms: a never re-armed timer keeps its interval.
TEST(ShellTimer, FixedTimerNeverReArmedKeepsItsInterval)
{
    ResetFixture();
    Fixture.rearm = false;
    RunFixture([] {
        EXPECT_EQ(Ui(WantedInterval), 100);
        driver::runTicks(1);
        // Had the tick re-armed, the five ticks below would come at 20 ms and take far less than
        // 500 ms.
        driver::onUi([] { WantedInterval = 20; });
        EXPECT_EQ(driver::runTicks(5), 500u);
        // Only re-arming would store an interval here, so the value stays at its starting zero.
        EXPECT_EQ(Ui(ActiveInterval), 0);
    });
}

TEST(ShellTimer, PresetActiveIntervalLeavesTheFirstTickNothingToReArm)
{
    ResetFixture();
    Fixture.presetActiveInterval = true;
    RunFixture([] {
        EXPECT_EQ(Ui(ActiveInterval), 100);
        driver::runTicks(3);
        EXPECT_EQ(Ui(ActiveInterval), 100);
    });
}

TEST(ShellTimer, ReferenceStartLeavesActiveIntervalZeroUntilTheFirstTick)
{
    ResetFixture();
    RunFixture([] {
        // Zero differs from the wanted 100, which is why the first tick re-arms and stores the new
        // interval.
        EXPECT_EQ(Ui(ActiveInterval), 0);
        driver::runTicks(1);
        EXPECT_EQ(Ui(ActiveInterval), 100);
    });
}

TEST(ShellTimer, ReferenceTickReArmsAtTheWantedInterval)
{
    ResetFixture();
    Fixture.presetActiveInterval = true;
    RunFixture([] {
        driver::runTicks(1);
        // The tick already pending still comes after 100 ms. It is run off before measuring, so
        // the next five take 5 × 20 = 100 ms.
        driver::onUi([] { WantedInterval = 20; });
        driver::runTicks(1);   // re-arms at 20 ms
        EXPECT_EQ(driver::runTicks(5), 100u);
        EXPECT_EQ(Ui(ActiveInterval), 20);
    });
}

TEST(ShellTimer, FailedSetTimerWritesTheProgramsCaption)
{
    ResetFixture();
    Fixture.timerFailCaption = "Timer Error";
    // The variable must be set before the program starts, since the shell sets its timer during
    // start-up.
    setenv("WINLAYER_FAIL_SETTIMER", "1", 1);
    RunFixture([] {
        HWND frame = Ui(FrameWindow);
        EXPECT_EQ(driver::textOf(frame), "Timer Error");
        driver::runFor(1000);
        EXPECT_EQ(Ui(ModelSteps), 0);
        // The windows are there and paint.
        EXPECT_GT(PaintsOf(1), 0);
    });
    unsetenv("WINLAYER_FAIL_SETTIMER");
}

TEST(ShellTimer, FailedSetTimerIsIgnoredByDefault)
{
    ResetFixture();
    setenv("WINLAYER_FAIL_SETTIMER", "1", 1);
    RunFixture([] { EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Shell fixture"); });
    unsetenv("WINLAYER_FAIL_SETTIMER");
}

TEST(ShellLayout, HooksRunAfterEveryPlacementAndOnceBeforeTheLoop)
{
    ResetFixture();
    // The hook sees the children already in their places.
    Fixture.childrenPlaced = [] {
        // GetWindowRect gives screen coordinates, while Layout places children relative to the MDI
        // client, so the corner is converted before comparing.
        RECT r;
        GetWindowRect(ChildWindows[2], &r);
        POINT p{r.left, r.top};
        ScreenToClient(MdiClient, &p);
        Events.push_back(p.x == 2 * (ClientWidth / 3) ? "placed" : "misplaced");
    };
    RunFixture([] {
        std::vector<std::string> events = Ui(Events);
        // At least two events are needed, or size() - 2 below would wrap round to a huge index.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.back(), "loop");
        EXPECT_EQ(events[events.size() - 2], "placed");
        for (size_t i = 0; i + 1 < events.size(); ++i) EXPECT_EQ(events[i], "placed");

        // Tiling places the children anew while the loop runs, so "placed" now follows "loop",
        // which must still occur just once.
        progtest::Command(Ui(FrameWindow), 4011);   // Tile
        events = Ui(Events);
        EXPECT_EQ(events.back(), "placed");
        EXPECT_EQ(std::count(events.begin(), events.end(), "loop"), 1);
    });
}

TEST(PauseBox, RequestFlagPausesLaterAndClearingResumesAtOnce)
{
    ResetFixture();
    Fixture.initialValues = [] { PauseRequest = false; };
    RunFixture([] {
        HWND box = Ui(PauseBox);
        // The mask covers the vertical BS_TOP bit and both horizontal bits of BS_CENTER, so the
        // test also fails if the box is centred horizontally.
        EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & (BS_TOP | BS_CENTER), BS_TOP);
        progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(PauseRequest));
        EXPECT_FALSE(Ui(Paused));
        // The click passes the focus on to the label; a focused check box would take the space bar
        // for itself.
        EXPECT_EQ(progtest::Focus(), Ui(FocusLabel));

        driver::onUi([] { Paused = true; });   // as the program's own end of a second does
        progtest::ClickCentre(box);
        EXPECT_FALSE(Ui(PauseRequest));
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(PauseBox, LegendInTheGivenColourAndLabelFontWeight)
{
    ResetFixture();
    RunFixture([] {
        HWND panel = Child(0);
        // The whole panel is invalidated, so the capture shows a complete new paint.
        driver::onUi([panel] { InvalidateRect(panel, nullptr, TRUE); });
        driver::pump();
        const QImage image = driver::capture(panel);
        int legendPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                legendPixels += image.pixel(x, y) == qRgb(0xAF, 0, 0);
        EXPECT_GT(legendPixels, 10);

        // FW_NORMAL differs from the default FW_BOLD, so an ignored weight argument would show.
        // The font is read before it is deleted, and only the number leaves the lambda.
        const LONG weight = driver::onUi<LONG>([] {
            LOGFONTA lf = {};
            HFONT f = MakeLabelFont("Cambria", 20, false, FW_NORMAL);
            GetObjectA(f, sizeof lf, &lf);
            DeleteObject(f);
            return lf.lfWeight;
        });
        EXPECT_EQ(weight, FW_NORMAL);
    });
}
