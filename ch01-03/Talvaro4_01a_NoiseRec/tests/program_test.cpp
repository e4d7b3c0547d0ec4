// The measurement and noise program run whole under the test driver: start-up,
// the pause with the space bar and the pause box, menus and the window list,
// closing, settings files and the diagram picture.
#include "noiserec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <QImage>

#include "harness.h"
#include "shell.h"

namespace fs = std::filesystem;
using namespace harness;

namespace {

HWND Controls() { return ChildWindow(0); }
HWND Diagram() { return ChildWindow(1); }
HWND Plots() { return ChildWindow(2); }

// A fresh directory with the given settings file (none if null) and, if
// asked, the picture.
void Prepare(const char* settings, bool withPicture)
{
    EnterFreshDirectory(withPicture);
    if (settings)
        WriteFile("Talvaro3_01a_NoiseRec.cfg", settings);
}

void Command(int id)
{
    Send(FrameWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void ClickMiddle(HWND w)
{
    const RECT r = driver::clientRect(w);
    driver::click(w, r.right / 2, r.bottom / 2);
}

HWND Active()
{
    return reinterpret_cast<HWND>(Send(MdiClient, WM_MDIGETACTIVE));
}

}  // namespace

TEST(NoiseRecStart, WithoutSettingsFile)
{
    Prepare(nullptr, true);
    RunProgram([] {
        driver::pump();
        ASSERT_TRUE(Alive(FrameWindow));
        EXPECT_EQ(driver::textOf(Controls()), "1.Controls");
        EXPECT_EQ(driver::textOf(Diagram()), "2.Measurement Diagram");
        EXPECT_EQ(driver::textOf(Plots()), "3.Waveform Plots");
        EXPECT_TRUE(Boxes().empty());

        // The fixed layout at the current client size ...
        RECT cr = driver::clientRect(MdiClient);
        const int w = cr.right, h = cr.bottom;
        const RECT atStart[3] = {{0, 0, w / 4, h}, {w / 4, 0, 3 * w / 8, h}, {5 * w / 8, 0, 3 * w / 8, h}};
        for (int i = 0; i < 3; ++i) {
            RECT r = PlacedRect(ChildWindow(i));
            EXPECT_EQ(r.left, atStart[i].left) << i;
            EXPECT_EQ(r.right, atStart[i].right) << i;
            EXPECT_EQ(r.bottom, atStart[i].bottom) << i;
        }
        // ... and for a client of 1920 x 1000, after Tile.
        const RECT wr = driver::windowRect(FrameWindow);
        const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
        driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, 1920 + dx, 1000 + dy, TRUE); });
        Command(4011);
        cr = driver::clientRect(MdiClient);
        ASSERT_EQ(cr.right, 1920);
        ASSERT_EQ(cr.bottom, 1000);
        const RECT expect[3] = {{0, 0, 480, 1000}, {480, 0, 720, 1000}, {1200, 0, 720, 1000}};
        for (int i = 0; i < 3; ++i) {
            RECT r = PlacedRect(ChildWindow(i));
            EXPECT_EQ(r.left, expect[i].left) << i;
            EXPECT_EQ(r.top, expect[i].top) << i;
            EXPECT_EQ(r.right, expect[i].right) << i;
            EXPECT_EQ(r.bottom, expect[i].bottom) << i;
        }

        HWND notchBox = Item(Controls(), IdNotchBox);
        EXPECT_FALSE(Checked(notchBox));
        for (HWND nw : NotchWindows)
            EXPECT_FALSE(Enabled(nw));
        EXPECT_TRUE(Checked(Item(Controls(), IdPropagatingRadio)));
        EXPECT_FALSE(Checked(Item(Controls(), IdLocalRadio)));
        EXPECT_EQ(driver::textOf(SpacingReadout), "5 mm");
        EXPECT_EQ(driver::textOf(CmrrReadout), "0 dB");
        EXPECT_EQ(driver::textOf(NotchFreqReadout), "0 Hz");
        EXPECT_EQ(driver::textOf(NotchBwReadout), "0 Hz");
        EXPECT_EQ(driver::textOf(SpeedReadout), "1");
        const LONG pauseStyle = driver::onUi<LONG>([] { return GetWindowLongA(PauseBox, GWL_STYLE); });
        EXPECT_EQ(pauseStyle & BS_TYPEMASK, BS_AUTOCHECKBOX);
        EXPECT_EQ(pauseStyle & BS_CENTER, BS_CENTER);
        EXPECT_EQ(driver::textOf(PauseBox), ".");
        const LONG notchStyle = driver::onUi<LONG>([&] { return GetWindowLongA(notchBox, GWL_STYLE); });
        EXPECT_EQ(notchStyle & BS_TOP, BS_TOP);

        // Timer at 320 ms; the first tick re-arms once with the same interval.
        EXPECT_EQ(WantedInterval, 320);
        EXPECT_EQ(ActiveInterval, 0);
        EXPECT_EQ(TickCount, 0);
        EXPECT_EQ(driver::runTicks(1, FrameWindow, SimTimerId), 320u);
        EXPECT_EQ(TickCount, 1);
        EXPECT_EQ(ActiveInterval, 320);
        EXPECT_EQ(driver::runTicks(9, FrameWindow, SimTimerId), 9 * 320u);
        EXPECT_EQ(TickCount, 10);
    });
}


// Its controls are created at (10, 10) and laid out while the later children
// still cover the panel: every part of them is painted after start-up.
TEST(NoiseRecStart, EveryControlIsPaintedWhole)
{
    Prepare(nullptr, true);
    RunProgram([] {
        driver::pump();
        progtest::ExpectPaintedWhole(FrameWindow, {Controls(), Diagram(), Plots()});
    });
}

TEST(NoiseRecBuilds, BothExecutablesAndThePictureAreInTheSuiteFolder)
{
    for (const char* name : {"Talvaro4_01a_NoiseRec", "Talvaro3_01a_NoiseRec", "Talvaro3_01a_NoiseRec.bmp"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(SUITE_FOLDER) / name)) << name;
}

TEST(NoiseRecPause, SpaceBarTogglesOnReleaseOnly)
{
    Prepare(nullptr, true);
    RunProgram([] {
        driver::onUi([] { SetFocus(SpeedLabel); });
        driver::keyDown(VK_SPACE);
        EXPECT_FALSE(Paused);
        // Holding the key: the auto-repeated presses change nothing.
        for (int i = 0; i < 5; ++i)
            driver::keyDown(VK_SPACE);
        driver::runFor(2000);
        EXPECT_FALSE(Paused);
        EXPECT_FALSE(Checked(PauseBox));
        driver::keyUp(VK_SPACE);
        EXPECT_TRUE(Paused);
        EXPECT_TRUE(Checked(PauseBox));

        // Paused: no tick work at all.
        const int64_t ticks = TickCount, mains = MainsCount;
        driver::runFor(3000);
        EXPECT_EQ(TickCount, ticks);
        EXPECT_EQ(MainsCount, mains);

        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Paused);
        EXPECT_FALSE(Checked(PauseBox));
        driver::runTicks(1, FrameWindow, SimTimerId);
        EXPECT_EQ(TickCount, ticks + 1);

        // A mouse move with the first extra button held is no space bar.
        driver::onUi([] { SendMessageA(Plots(), WM_MOUSEMOVE, 0x20, 0); });
        driver::onUi([] {
            MSG m{Plots(), WM_MOUSEMOVE, 0x20, 0, 0, {0, 0}};
            SpaceToggle(m);
        });
        EXPECT_FALSE(Paused);
    });
}

TEST(NoiseRecPause, ClickOnThePauseBoxMovesTheFocusToTheSpeedLabel)
{
    Prepare(nullptr, true);
    RunProgram([] {
        ClickMiddle(PauseBox);
        EXPECT_TRUE(Paused);
        EXPECT_TRUE(Checked(PauseBox));
        EXPECT_EQ(Focus(), SpeedLabel);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Paused);
        EXPECT_FALSE(Checked(PauseBox));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Paused);
        EXPECT_TRUE(Checked(PauseBox));
    });
}

TEST(NoiseRecPause, PanelButtonsDoNotKeepTheFocus)
{
    Prepare(nullptr, true);
    RunProgram([] {
        ClickMiddle(Item(Controls(), IdExciteButton));
        EXPECT_TRUE(BioActive);
        EXPECT_EQ(Focus(), ElectrodeLabel);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Paused);
        // Paused, the event is only armed; it plays from the first tick after resuming.
        driver::runFor(1000);
        EXPECT_EQ(BioCount, 0);
        driver::keyPress(VK_SPACE);
        driver::runTicks(1, FrameWindow, SimTimerId);
        EXPECT_EQ(BioCount, 4);

        // The notch box and the radio buttons: the space bar toggles the pause only.
        ClickMiddle(Item(Controls(), IdNotchBox));
        EXPECT_EQ(NotchOn, 1);
        EXPECT_TRUE(Enabled(NotchWindows[1]));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Paused);
        EXPECT_EQ(NotchOn, 1);
        ClickMiddle(Item(Controls(), IdLocalRadio));
        EXPECT_EQ(SignalKind, 1);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Paused);
        EXPECT_EQ(SignalKind, 1);
        EXPECT_TRUE(Checked(Item(Controls(), IdLocalRadio)));
    });
}

TEST(NoiseRecPause, SpeedChangedWhilePausedTakesEffectAfterResuming)
{
    Prepare(nullptr, true);
    RunProgram([] {
        driver::runTicks(1, FrameWindow, SimTimerId);
        ASSERT_EQ(ActiveInterval, 320);
        driver::onUi([] { SetFocus(SpeedLabel); });
        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Paused);
        HWND bar = Item(Controls(), IdSpeedBar);
        Send(Controls(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
        Send(Controls(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(driver::textOf(SpeedReadout), "3");
        EXPECT_EQ(WantedInterval, 160);
        driver::runFor(1000);
        EXPECT_EQ(ActiveInterval, 320);
        driver::keyPress(VK_SPACE);
        const int64_t ticks = TickCount;
        driver::runTicks(1, FrameWindow, SimTimerId);   // the old interval, then the re-arm
        EXPECT_EQ(TickCount, ticks + 1);
        EXPECT_EQ(ActiveInterval, 160);
        EXPECT_EQ(driver::runTicks(5, FrameWindow, SimTimerId), 5 * 160u);
        EXPECT_EQ(TickCount, ticks + 6);
    });
}

TEST(NoiseRecMenus, ActiveChildShowsGraphsMenuWithTheWindowList)
{
    Prepare(nullptr, true);
    RunProgram([] {
        Send(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Diagram()));
        EXPECT_EQ(driver::onUi<HMENU>([] { return GetMenu(FrameWindow); }), MdiMenuGraphs);
        // The window list sits in the "&Window" popup: ids 50000 and up.
        const int listed = driver::onUi<int>([] {
            int n = 0;
            for (int i = 0; i < GetMenuItemCount(MdiMenuGraphsList); ++i) {
                UINT id = GetMenuItemID(MdiMenuGraphsList, i);
                n += id >= 50000 && id < 50003;
            }
            return n;
        });
        EXPECT_EQ(listed, 3);
        Command(50000);
        EXPECT_EQ(Active(), Controls());
        EXPECT_EQ(driver::onUi<HMENU>([] { return GetMenu(FrameWindow); }), MdiMenuGraphs);
        Command(50002);
        EXPECT_EQ(Active(), Plots());
        // Tile restores the layout after a resize by the right edge.
        const RECT before = PlacedRect(Plots());
        const RECT wr = driver::windowRect(FrameWindow);
        driver::onUi([&] {
            SetWindowPos(FrameWindow, nullptr, 0, 0, wr.right - wr.left - 200, wr.bottom - wr.top,
                         SWP_NOMOVE | SWP_NOZORDER);
        });
        RECT r = PlacedRect(Plots());
        EXPECT_EQ(r.left, before.left);
        EXPECT_EQ(r.right, before.right);
        Command(4011);
        const int w = driver::clientRect(MdiClient).right;
        r = PlacedRect(Plots());
        EXPECT_EQ(r.left, 5 * w / 8);
        EXPECT_EQ(r.right, 3 * w / 8);
    });
}

TEST(NoiseRecClose, CloseBoxDestroysTheChildrenFirstAndEndsWithZero)
{
    Prepare(nullptr, true);
    HWND frame = nullptr;
    HWND kids[3] = {};
    auto r = RunProgram([&] {
        driver::runTicks(2, FrameWindow, SimTimerId);
        frame = FrameWindow;
        for (int i = 0; i < 3; ++i)
            kids[i] = ChildWindow(i);
        driver::traceStart();
        driver::clickNonClient(frame, HTCLOSE);
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
    // Every child went in the close-all pass, before the frame's destruction began.
    size_t frameDestroy = SIZE_MAX;
    std::vector<size_t> kidDestroy(3, SIZE_MAX);
    const auto entries = driver::trace();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].msg != WM_DESTROY)
            continue;
        if (entries[i].hwnd == frame && frameDestroy == SIZE_MAX)
            frameDestroy = i;
        for (int k = 0; k < 3; ++k)
            if (entries[i].hwnd == kids[k] && kidDestroy[k] == SIZE_MAX)
                kidDestroy[k] = i;
    }
    ASSERT_NE(frameDestroy, SIZE_MAX);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(kidDestroy[k], SIZE_MAX) << k;
        EXPECT_LT(kidDestroy[k], frameDestroy) << k;
    }
}

TEST(NoiseRecClose, CancelledSessionEndLeavesAnEmptyFrameWithoutTimer)
{
    Prepare(nullptr, true);
    RunProgram([] {
        driver::runTicks(2, FrameWindow, SimTimerId);
        HWND kids[3] = {Controls(), Diagram(), Plots()};
        EXPECT_NE(Send(FrameWindow, WM_QUERYENDSESSION), 0);
        for (HWND k : kids)
            EXPECT_FALSE(Alive(k));
        EXPECT_TRUE(Alive(FrameWindow));
        EXPECT_EQ(driver::onUi<HWND>([] { return GetWindow(MdiClient, GW_CHILD); }), nullptr);
        EXPECT_EQ(driver::onUi<HMENU>([] { return GetMenu(FrameWindow); }), MdiMenuInit);
        const int64_t ticks = TickCount;
        driver::runFor(3000);
        EXPECT_EQ(TickCount, ticks);
        EXPECT_TRUE(Alive(FrameWindow));
    });
}

TEST(NoiseRecClose, ExitWithAChildActiveEndsAtOnce)
{
    Prepare(nullptr, true);
    HWND frame = nullptr;
    auto r = RunProgram([&] {
        Send(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Plots()));
        ASSERT_EQ(driver::onUi<HMENU>([] { return GetMenu(FrameWindow); }), MdiMenuGraphs);
        frame = FrameWindow;
        Send(frame, WM_COMMAND, 133);
        driver::pump();   // the loop meets the program's own quit message
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
    // The menu that was attached went with the frame, the other at the end.
    EXPECT_FALSE(IsMenu(MdiMenuGraphs));
    EXPECT_FALSE(IsMenu(MdiMenuInit));
}

TEST(NoiseRecSettings, FirstStartThenSaveWritesEightZeroLines)
{
    Prepare(nullptr, true);
    RunProgram([] { Command(141); });
    const std::string saved = ReadFile("Talvaro3_01a_NoiseRec.cfg");
    EXPECT_EQ(saved, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(saved.size(), 24u);
    EXPECT_TRUE(Boxes().empty());
}

TEST(NoiseRecSettings, FileValuesReachTheControlsAndRoundTrip)
{
    Prepare("1\r\n1\r\n9\r\n80\r\n2\r\n50\r\n4\r\n5\r\n", true);
    RunProgram([] {
        EXPECT_TRUE(Checked(Item(Controls(), IdNotchBox)));
        for (HWND w : NotchWindows)
            EXPECT_TRUE(Enabled(w));
        EXPECT_TRUE(Checked(Item(Controls(), IdLocalRadio)));
        EXPECT_EQ(driver::textOf(SpacingReadout), "180 mm");
        EXPECT_EQ(driver::textOf(CmrrReadout), "80 dB");
        EXPECT_EQ(driver::textOf(NotchFreqReadout), "50 Hz");
        EXPECT_EQ(driver::textOf(NotchBwReadout), "4 Hz");
        EXPECT_EQ(driver::textOf(SpeedReadout), "6");
        EXPECT_EQ(WantedInterval, 20);
        EXPECT_EQ(P1y, 226);
        EXPECT_DOUBLE_EQ(VScale, 2.0);
        Command(141);
    });
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), "1\r\n1\r\n9\r\n80\r\n2\r\n50\r\n4\r\n5\r\n");
}

TEST(NoiseRecSettings, ShortFileLeavesTheRestAtTheirDefaults)
{
    Prepare("1\n0\n3\n", true);
    RunProgram([] {
        EXPECT_EQ(NotchOn, 1);
        EXPECT_EQ(SpacingIndex, 3);
        EXPECT_EQ(driver::textOf(SpacingReadout), "20 mm");
        EXPECT_EQ(Cmrr, 0);
        EXPECT_EQ(GainIndex, 0);
        EXPECT_EQ(SpeedIndex, 0);
        EXPECT_EQ(WantedInterval, 320);
    });
}

// Clamped: spacing 0..9, gain 0..3, bandwidth 0..20, speed 0..6; the others
// are used as they stand (the signal kind becomes 0 or 1 at the panel).
struct OutsideValues {
    const char* name;
    const char* file;
    const char* saved;
};

class NoiseRecOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(NoiseRecOutsideValues, AreClampedAndRunClean)
{
    Prepare(GetParam().file, true);
    RunProgram([] {
        StartExcitation();
        driver::runTicks(100, FrameWindow, SimTimerId);
        Command(141);
    });
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoiseRecOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-1000\r\n1\r\n0\r\n-1000\r\n0\r\n-1000\r\n0\r\n0\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "1000\r\n1\r\n9\r\n1000\r\n3\r\n1000\r\n20\r\n6\r\n"},
        OutsideValues{"Huge", "99999999999\n2147483647\n2147483647\n-99999999999\n2147483647\n2147483647\n"
                      "2147483647\n2147483647\n",
                      "2147483647\r\n1\r\n9\r\n-2147483648\r\n3\r\n2147483647\r\n20\r\n6\r\n"},
        OutsideValues{"Garbage", "1\nxyz\n5\n", "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });

TEST(NoiseRecSettings, UnwritableFolderChangesNothingAndShowsNothing)
{
    Prepare("0\n0\n4\n", true);
    // The save cannot create its temporary: a folder of that name holds a file.
    const std::string temp = "Talvaro3_01a_NoiseRec.cfg." + std::to_string(getpid()) + ".tmp";
    fs::create_directory(temp);
    fclose(fopen((temp + "/kept").c_str(), "w"));
    RunProgram([] {
        SpacingIndex = 7;
        Command(141);
    });
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), "0\n0\n4\n");
    EXPECT_TRUE(Boxes().empty());
}

TEST(NoiseRecPicture, MissingPictureShowsOneBoxAndAWhiteWindow)
{
    Prepare(nullptr, false);
    RunProgram([] {
        driver::pump();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "Debug");
        EXPECT_EQ(Boxes()[0].text, "Image Error");
        driver::runTicks(5, FrameWindow, SimTimerId);
        EXPECT_EQ(TickCount, 5);
        const RECT r = driver::clientRect(Diagram());
        const QImage shot = driver::capture(Diagram());
        for (int y = 5; y < r.bottom; y += 37)
            for (int x = 5; x < r.right; x += 41)
                ASSERT_EQ(Pixel(Diagram(), x, y), RGB(255, 255, 255)) << x << "," << y;
        EXPECT_EQ(Boxes().size(), 1u);
        // The plots still draw their axes.
        const RECT pr = driver::clientRect(Plots());
        EXPECT_EQ(Pixel(Plots(), 4 * pr.right / 32, 3 * pr.bottom / 10 + pr.bottom / 64 - pr.bottom / 10),
                  RGB(0, 0, 0));
    });
}

TEST(NoiseRecPicture, OverlayLandsOnTheDrawing)
{
    Prepare("0\n0\n9\n", true);
    RunProgram([] {
        ASSERT_TRUE(Boxes().empty());
        driver::runTicks(3, FrameWindow, SimTimerId);   // TickCount 3: ring phase 0
        ASSERT_EQ(TickCount, 3);
        const RECT r = driver::clientRect(Diagram());
        const double s = std::min(r.right / 800.0, r.bottom / 1000.0);
        // The window pixel showing picture point (px, py); a 3 x 3
        // neighbourhood absorbs the rounding of the stretch.
        auto shows = [&](int px, int py, COLORREF colour) {
            const int x = static_cast<int>(px * s), y = static_cast<int>(py * s);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (Pixel(Diagram(), x + dx, y + dy) == colour)
                        return true;
            return false;
        };
        // Electrodes at 180 mm: P1 (490, 226) grey, P2 (490, 154) green.
        EXPECT_TRUE(shows(487, 224, RGB(0x88, 0x88, 0x88)));
        EXPECT_TRUE(shows(487, 152, RGB(0, 0xFF, 0)));
        // Their wires to the amplifier inputs at (598, 210) and (598, 170).
        EXPECT_TRUE(shows(560, 226, RGB(0, 0, 0)));
        EXPECT_TRUE(shows(598, 218, RGB(0, 0, 0)));
        EXPECT_TRUE(shows(598, 162, RGB(0, 0, 0)));
        // Mains rings of phase 0 (radii 2, 7, 25, 50, 100, 170, 260) around M (300, 700).
        EXPECT_TRUE(shows(300, 700 - 260, RGB(0xDD, 0xDD, 0xDD)));
        EXPECT_TRUE(shows(300 + 170, 700, RGB(0xDD, 0xDD, 0xDD)));
        EXPECT_FALSE(shows(300, 700 - 300, RGB(0xDD, 0xDD, 0xDD)));
        // Where no mark lies the drawing shows through: the amplifier's left side.
        EXPECT_TRUE(shows(604, 140, RGB(0, 0, 0)));

        // Below the scaled picture the window keeps its white background.
        const int pictureBottom = static_cast<int>(1000 * s);
        if (r.bottom > pictureBottom + 4) {
            EXPECT_EQ(Pixel(Diagram(), r.right / 2, pictureBottom + 2), RGB(255, 255, 255));
        }

        // A propagating event: the blue source halfway down its path.
        StartExcitation();
        driver::runTicks(16, FrameWindow, SimTimerId);   // 64 samples: y = 90 + 100
        EXPECT_TRUE(shows(462, 190, RGB(0, 0, 0xFF)));
        if (::testing::Test::HasFailure())
            driver::saveOnFailure(Diagram(), "noiserec_overlay");
    });
}

// The picture itself: its drawn features frame the places the overlay uses,
// and it is white wherever the overlay draws a coloured mark (the overlay is
// combined with it by AND).
TEST(NoiseRecPicture, DrawnFeaturesFrameTheOverlaysPlacesAndLeaveItsMarksWhite)
{
    const QImage pic(QString::fromStdString((fs::path(SUITE_FOLDER) / "Talvaro3_01a_NoiseRec.bmp").string()));
    ASSERT_EQ(pic.size(), QSize(800, 1000));
    auto white = [&](int x, int y) { return (pic.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    auto dark = [&](int x, int y) { return qGray(pic.pixel(x, y)) < 160; };
    // Something drawn on the ray from (cx, cy) at angle a (degrees) between radii r0 and r1.
    auto drawnOnRay = [&](int cx, int cy, double a, int r0, int r1) {
        for (int r = r0; r <= r1; ++r)
            if (dark(cx + int(std::lround(r * std::cos(a * M_PI / 180))), cy - int(std::lround(r * std::sin(a * M_PI / 180)))))
                return true;
        return false;
    };

    // The mains symbol surrounds M (300, 700) on every side.
    for (int a = 0; a < 360; a += 30)
        EXPECT_TRUE(drawnOnRay(300, 700, a, 18, 30)) << "mains symbol at " << a << " degrees";
    // The source path runs along x = 464 from y 90 to 290: walls on both sides
    // (open beside QL), white between them.
    for (int y = 90; y <= 290; ++y) {
        if (y > 184 && y < 238)
            continue;
        bool left = false, right = false;
        for (int d = 6; d <= 10; ++d) {
            left = left || dark(464 - d, y);
            right = right || dark(464 + d, y);
        }
        EXPECT_TRUE(left && right) << "source path walls at y " << y;
    }
    // QL (454, 214) is framed on its left.
    for (int a : {110, 150, 180, 210, 250})
        EXPECT_TRUE(drawnOnRay(454, 214, a, 21, 28)) << "QL frame at " << a << " degrees";
    // The electrode sites: marks above and below x = 490 at y 146 and 234, and
    // the skin just right of them.
    for (int x = 484; x <= 496; ++x) {
        EXPECT_TRUE(dark(x, 146) && dark(x, 234)) << "electrode site marks at x " << x;
    }
    for (int y = 146; y <= 234; ++y) {
        EXPECT_TRUE(dark(498, y)) << "skin at y " << y;
    }
    // The amplifier's inputs are the terminals at (598, 170) and (598, 210).
    EXPECT_TRUE(dark(598, 170));
    EXPECT_TRUE(dark(598, 210));
    EXPECT_TRUE(dark(604, 170) && dark(604, 210));

    // White under every coloured mark: the propagating dot (radius 5 and its
    // outline) along its path; the local source's circle (up to radius 19, pen
    // 2); the electrodes (radius 5) at every spacing; the green lines from QL
    // to every electrode position.
    for (int y = 87; y <= 293; ++y)
        for (int x = 458; x <= 470; ++x)
            ASSERT_TRUE(white(x, y)) << "source path " << x << "," << y;
    for (int y = 214 - 21; y <= 214 + 21; ++y)
        for (int x = 454 - 21; x <= 454 + 21; ++x)
            if ((x - 454) * (x - 454) + (y - 214) * (y - 214) <= 21 * 21) {
                ASSERT_TRUE(white(x, y)) << "local source " << x << "," << y;
            }
    for (int y = 148; y <= 232; ++y)
        for (int x = 484; x <= 496; ++x)
            ASSERT_TRUE(white(x, y)) << "electrodes " << x << "," << y;
    for (int py = 154; py <= 226; ++py)
        for (int k = 0; k <= 36; ++k) {
            const int x = 454 + k, y = 214 + int(std::lround((py - 214) * k / 36.0));
            ASSERT_TRUE(white(x, y)) << "line from QL to (490, " << py << ") at " << x << "," << y;
        }
}

TEST(NoiseRecWindows, MaximiseMinimiseAndRestoreKeepMenusAndGeometry)
{
    Prepare("0\n0\n9\n", true);
    RunProgram([] {
        const RECT before = PlacedRect(Plots());
        Send(Plots(), WM_SYSCOMMAND, SC_MAXIMIZE);
        EXPECT_EQ(driver::onUi<HMENU>([] { return GetMenu(FrameWindow); }), MdiMenuGraphs);
        const RECT client = driver::clientRect(MdiClient);
        const RECT plots = driver::clientRect(Plots());
        EXPECT_EQ(plots.right, client.right);
        EXPECT_EQ(plots.bottom, client.bottom);
        // The plot geometry follows: the gain bar beside the V band.
        const int H = plots.bottom, hb = H / 5;
        const RECT bar = PlacedRect(Item(Plots(), IdGainBar));
        EXPECT_EQ(bar.top, 9 * H / 10 + H / 64 - hb / 2 - hb / 4);
        EXPECT_EQ(bar.bottom, hb / 2);
        driver::runTicks(2, FrameWindow, SimTimerId);
        Send(MdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(Plots()));
        const RECT after = PlacedRect(Plots());
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);

        // A minimised diagram (no client area) composes nothing and comes back whole.
        Send(Diagram(), WM_SYSCOMMAND, SC_MINIMIZE);
        driver::runTicks(3, FrameWindow, SimTimerId);
        Send(MdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(Diagram()));
        driver::runTicks(1, FrameWindow, SimTimerId);
        const RECT r = driver::clientRect(Diagram());
        const double s = std::min(r.right / 800.0, r.bottom / 1000.0);
        bool green = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                green |= Pixel(Diagram(), static_cast<int>(487 * s) + dx, static_cast<int>(152 * s) + dy) ==
                         RGB(0, 0xFF, 0);
        EXPECT_TRUE(green);
    });
}


// Tile and the frame's move lay out a minimised or maximised child too: it
// stays what it was, its restore gives it its place in the layout, and the
// mouse reaches every window afterwards.
static void LayoutKeepsTheChildWorking(const int button)
{
    Prepare(nullptr, true);
    RunProgram([button] {
        driver::pump();
        const RECT placed = PlacedRect(Plots());
        driver::clickNonClient(Plots(), button);
        auto state = [] {
            return driver::onUi<int>([] { return IsIconic(Plots()) ? HTMINBUTTON : IsZoomed(Plots()) ? HTMAXBUTTON : 0; });
        };
        ASSERT_EQ(state(), button);
        const RECT before = PlacedRect(Plots());
        Command(4011);   // Tile
        const RECT wr = driver::windowRect(FrameWindow);
        driver::onUi([&] { MoveWindow(FrameWindow, 10, 10, wr.right - wr.left, wr.bottom - wr.top, TRUE); });
        driver::pump();
        EXPECT_EQ(state(), button);
        const RECT now = PlacedRect(Plots());
        EXPECT_EQ(now.right, before.right);    // an icon keeps its size, a maximised child its place
        EXPECT_EQ(now.bottom, before.bottom);
        if (button == HTMINBUTTON)
            driver::clickNonClient(Plots(), HTMINBUTTON);   // its restore button
        else
            Send(MdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(Plots()));
        EXPECT_EQ(state(), 0);
        const RECT back = PlacedRect(Plots());
        EXPECT_EQ(back.left, placed.left);
        EXPECT_EQ(back.top, placed.top);
        EXPECT_EQ(back.right, placed.right);
        EXPECT_EQ(back.bottom, placed.bottom);
        // The mouse still reaches the panel and the menu bar.
        HWND local = Item(Controls(), IdLocalRadio);
        driver::click(local, 4, driver::clientRect(local).bottom / 2);
        EXPECT_TRUE(Checked(local));
        driver::clickNonClient(FrameWindow, HTMENU);
        EXPECT_TRUE(driver::modalOpen());
        driver::keyPress(VK_ESCAPE);
        driver::keyPress(VK_ESCAPE);
        driver::saveOnFailure(FrameWindow, "noiserec_layout_minmax");
    });
}

TEST(NoiseRecWindows, LayoutKeepsAMinimisedChildWorking)
{
    LayoutKeepsTheChildWorking(HTMINBUTTON);
}

TEST(NoiseRecWindows, LayoutKeepsAMaximisedChildWorking)
{
    LayoutKeepsTheChildWorking(HTMAXBUTTON);
}

TEST(NoiseRecPanel, ScrollBarsFollowTheRuleAndRecomputeTheNotch)
{
    Prepare(nullptr, true);
    RunProgram([] {
        HWND spacing = Item(Controls(), IdSpacingBar);
        auto scroll = [](HWND bar, WORD code, WORD pos = 0) {
            Send(Controls(), WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar));
        };
        scroll(spacing, SB_LINEUP);                  // at the minimum already
        EXPECT_EQ(SpacingIndex, 0);
        EXPECT_EQ(driver::textOf(SpacingReadout), "5 mm");
        scroll(spacing, SB_THUMBTRACK, 5);           // the thumb is followed while dragged
        EXPECT_EQ(driver::textOf(SpacingReadout), "30 mm");
        EXPECT_EQ(P1y, 196);
        EXPECT_EQ(P2y, 184);
        scroll(spacing, SB_PAGEDOWN);                // trough clicks do nothing
        scroll(spacing, SB_ENDSCROLL);
        EXPECT_EQ(SpacingIndex, 5);
        for (int i = 0; i < 6; ++i)
            scroll(spacing, SB_LINEDOWN);
        EXPECT_EQ(SpacingIndex, 9);                  // clamped at the maximum
        EXPECT_EQ(driver::textOf(SpacingReadout), "180 mm");

        // CMRR from the missing-file 0: the right arrow goes one up, the bar's minimum then holds.
        HWND cmrr = Item(Controls(), IdCmrrBar);
        scroll(cmrr, SB_LINEDOWN);
        EXPECT_EQ(driver::textOf(CmrrReadout), "1 dB");
        scroll(cmrr, SB_THUMBPOSITION, 60);
        EXPECT_EQ(driver::textOf(CmrrReadout), "60 dB");
        EXPECT_DOUBLE_EQ(Acm, 1e-3);

        // Any bar of the panel redesigns the notch from the current f0 and BW.
        NotchFreq = 50;
        NotchBw = 3;
        scroll(cmrr, SB_LINEUP);
        const BiquadCoefficients expect = NotchBiquad(50, 3, 512.0);
        EXPECT_DOUBLE_EQ(Notch.b0, expect.b0);
        EXPECT_DOUBLE_EQ(Notch.a1, expect.a1);
        EXPECT_DOUBLE_EQ(Notch.a2, expect.a2);

        // The gain bar of the plots sets the V band's scale.
        HWND gain = Item(Plots(), IdGainBar);
        for (int i = 0; i < 3; ++i)
            Send(Plots(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(gain));
        EXPECT_EQ(GainIndex, 3);
        EXPECT_DOUBLE_EQ(VScale, 1.0);
    });
}

TEST(NoiseRecMenus, AboutBoxKeepsTheModelRunningAndItsSpaceNeverReachesTheToggle)
{
    Prepare("0\n0\n0\n0\n0\n50\n0\n6\n", true);   // display speed 7: 10 ms
    RunProgram([] {
        driver::runTicks(3, FrameWindow, SimTimerId);
        driver::answerModals([](const layer::ModalEvent&) {});   // the box stays open
        Post(FrameWindow, WM_COMMAND, 114, 0);
        driver::pump();
        ASSERT_TRUE(driver::modalOpen());
        const int64_t before = driver::onUi<int64_t>([] { return TickCount; });
        driver::runFor(2000);
        driver::keyPress(VK_SPACE);   // presses the box's button, not the pause
        EXPECT_FALSE(driver::modalOpen());
        const int64_t risen = driver::onUi<int64_t>([] { return TickCount; }) - before;
        EXPECT_GE(risen, 150);
        EXPECT_LE(risen, 200);
        EXPECT_FALSE(driver::onUi<bool>([] { return Paused; }));
        const auto log = driver::modalLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().caption, "MDIDemo");
    });
}

TEST(NoiseRecStart, CreationSequenceRunsInsideCreateWindowWithNoPaint)
{
    Prepare(nullptr, true);
    driver::init();
    driver::traceStart();
    RunProgram([] { driver::pump(); });
    const std::vector<layer::TraceEntry> trace = driver::trace();
    auto index = [&](const char* cls, UINT msg, size_t from = 0) {
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i].msg == msg && strcasecmp(trace[i].className.c_str(), cls) == 0)
                return i;
        return trace.size();
    };
    const size_t frameCreate = index("MdiFrame", WM_CREATE);
    const size_t frameShow = index("MdiFrame", WM_SHOWWINDOW);
    ASSERT_LT(frameCreate, trace.size());
    ASSERT_LT(frameShow, trace.size());
    const char* const children[] = {"Window 1", "Window 2", "Window 3"};
    for (int k = 0; k < 3; ++k) {
        const char* cls = children[k];
        const size_t create = index(cls, WM_CREATE), size = index(cls, WM_SIZE, create), move = index(cls, WM_MOVE, size);
        EXPECT_LT(create, size) << cls;
        EXPECT_LT(size, move) << cls;
        EXPECT_LT(move, frameShow) << cls;   // inside the frame's CreateWindow
        if (k < 2) {   // before its WM_MDICREATE returns: ahead of the next child
            EXPECT_LT(move, index(children[k + 1], WM_CREATE)) << cls;
        }
    }
    // The frame's WM_MOVE (which lays the children out) comes before CreateWindow returns.
    EXPECT_LT(index("MdiFrame", WM_MOVE, frameCreate), frameShow);
    for (size_t i = 0; i < frameShow; ++i)
        EXPECT_NE(trace[i].msg, static_cast<UINT>(WM_PAINT)) << trace[i].className;
}
