// The measurement and noise program run whole under the test driver: start-up,
// the pause with the space bar and the pause box, menus and the window list,
// closing, settings files and the diagram picture.
#include "noiserec.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"
#include "shell.h"

namespace fs = std::filesystem;
using namespace harness;

namespace {

HWND Controls() { return ChildWindow(0); }
HWND Diagram() { return ChildWindow(1); }
HWND Plots() { return ChildWindow(2); }

bool Checked(HWND w) { return SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void PressSpace()
{
    KeyDown(VK_SPACE);
    KeyUp(VK_SPACE);
}

// Starts in a fresh directory with the given settings file (none if null).
void StartWith(const char* settings, bool withPicture = false)
{
    EnterFreshDirectory(withPicture);
    if (settings)
        WriteFile("Talvaro3_01a_NoiseRec.cfg", settings);
    Start();
}

void Command(int id)
{
    SendMessageA(FrameWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
}

}  // namespace

TEST(NoiseRecStart, WithoutSettingsFile)
{
    StartWith(nullptr, true);
    ASSERT_TRUE(IsWindow(FrameWindow));
    EXPECT_EQ(WindowText(Controls()), "1.Controls");
    EXPECT_EQ(WindowText(Diagram()), "2.Measurement Diagram");
    EXPECT_EQ(WindowText(Plots()), "3.Waveform Plots");

    // The layout follows the client size; resize the frame so that the
    // client is 1920 x 1000 and tile.
    RECT wr, cr;
    GetWindowRect(FrameWindow, &wr);
    GetClientRect(MdiClient, &cr);
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    MoveWindow(FrameWindow, 0, 0, 1920 + dx, 1000 + dy, TRUE);
    Command(4011);
    GetClientRect(MdiClient, &cr);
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

    HWND notchBox = GetDlgItem(Controls(), IdNotchBox);
    EXPECT_FALSE(Checked(notchBox));
    for (HWND w : NotchWindows)
        EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(Checked(GetDlgItem(Controls(), IdPropagatingRadio)));
    EXPECT_EQ(WindowText(SpacingReadout), "5 mm");
    EXPECT_EQ(WindowText(CmrrReadout), "0 dB");
    EXPECT_EQ(WindowText(NotchFreqReadout), "0 Hz");
    EXPECT_EQ(WindowText(NotchBwReadout), "0 Hz");
    EXPECT_EQ(WindowText(SpeedReadout), "1");
    const LONG pauseStyle = GetWindowLongA(PauseBox, GWL_STYLE);
    EXPECT_EQ(pauseStyle & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(pauseStyle & BS_CENTER, BS_CENTER);
    EXPECT_EQ(GetWindowLongA(notchBox, GWL_STYLE) & BS_TOP, BS_TOP);
    EXPECT_TRUE(Boxes().empty());

    // Timer at 320 ms; the first tick re-arms once with the same interval.
    EXPECT_EQ(WantedInterval, 320);
    EXPECT_EQ(ActiveInterval, 0);
    EXPECT_EQ(TickCount, 0);
    Run(320);
    EXPECT_EQ(TickCount, 1);
    EXPECT_EQ(ActiveInterval, 320);
    Run(320 * 9);
    EXPECT_EQ(TickCount, 10);
}

TEST(NoiseRecBuilds, BothExecutablesAndThePictureAreInTheSuiteFolder)
{
    for (const char* name : {"Talvaro4_01a_NoiseRec", "Talvaro3_01a_NoiseRec", "Talvaro3_01a_NoiseRec.bmp"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(SUITE_FOLDER) / name)) << name;
}

TEST(NoiseRecPause, SpaceBarTogglesOnReleaseOnly)
{
    StartWith(nullptr);
    SetFocus(SpeedLabel);
    Pump();
    KeyDown(VK_SPACE);
    EXPECT_FALSE(Paused);
    // Holding the key: auto-repeated presses change nothing.
    for (int i = 0; i < 5; ++i)
        KeyDown(VK_SPACE, true);
    EXPECT_FALSE(Paused);
    EXPECT_FALSE(Checked(PauseBox));
    KeyUp(VK_SPACE);
    EXPECT_TRUE(Paused);
    EXPECT_TRUE(Checked(PauseBox));

    // Paused: no tick work at all.
    const int64_t ticks = TickCount;
    const int64_t mains = MainsCount;
    Run(2000);
    EXPECT_EQ(TickCount, ticks);
    EXPECT_EQ(MainsCount, mains);

    PressSpace();
    EXPECT_FALSE(Paused);
    EXPECT_FALSE(Checked(PauseBox));
    Run(320);
    EXPECT_EQ(TickCount, ticks + 1);
}

TEST(NoiseRecPause, ClickOnThePauseBoxMovesTheFocusToTheSpeedLabel)
{
    StartWith(nullptr);
    RECT r;
    GetClientRect(PauseBox, &r);
    Click(PauseBox, r.right / 2, r.bottom / 2);
    EXPECT_TRUE(Paused);
    EXPECT_TRUE(Checked(PauseBox));
    EXPECT_EQ(GetFocus(), SpeedLabel);
    PressSpace();
    EXPECT_FALSE(Paused);
    EXPECT_FALSE(Checked(PauseBox));
}

TEST(NoiseRecPause, ExcitationButtonDoesNotKeepTheFocus)
{
    StartWith(nullptr);
    HWND button = GetDlgItem(Controls(), IdExciteButton);
    RECT r;
    GetClientRect(button, &r);
    Click(button, r.right / 2, r.bottom / 2);
    EXPECT_TRUE(BioActive);
    EXPECT_EQ(GetFocus(), ElectrodeLabel);
    PressSpace();
    EXPECT_TRUE(Paused);
    // The event is armed and plays from the first tick after resuming.
    StartExcitation();
    Run(1000);
    EXPECT_EQ(BioCount, 0);
    PressSpace();
    Run(320);
    EXPECT_EQ(BioCount, 4);
}

TEST(NoiseRecPause, SpeedChangedWhilePausedTakesEffectAfterResuming)
{
    StartWith(nullptr);
    Run(320);
    ASSERT_EQ(ActiveInterval, 320);
    PressSpace();
    ASSERT_TRUE(Paused);
    HWND bar = GetDlgItem(Controls(), IdSpeedBar);
    SendMessageA(Controls(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
    SendMessageA(Controls(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(WindowText(SpeedReadout), "3");
    EXPECT_EQ(WantedInterval, 160);
    Run(1000);
    EXPECT_EQ(ActiveInterval, 320);
    PressSpace();
    const int64_t ticks = TickCount;
    Run(320);   // the old interval brings the first tick, which re-arms
    EXPECT_EQ(TickCount, ticks + 1);
    EXPECT_EQ(ActiveInterval, 160);
    Run(160 * 5);
    EXPECT_EQ(TickCount, ticks + 6);
}

TEST(NoiseRecMenus, ActiveChildShowsGraphsMenuWithTheWindowList)
{
    StartWith(nullptr);
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Diagram()), 0);
    Pump();
    EXPECT_EQ(GetMenu(FrameWindow), MdiMenuGraphs);
    // The window list sits in the "&Window" popup: ids 50000 and up.
    const int n = GetMenuItemCount(MdiMenuGraphsList);
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        UINT id = GetMenuItemID(MdiMenuGraphsList, i);
        if (id >= 50000 && id < 50003)
            ++listed;
    }
    EXPECT_EQ(listed, 3);
    Command(50000);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0)), Controls());
    EXPECT_EQ(GetMenu(FrameWindow), MdiMenuGraphs);
    Command(50002);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0)), Plots());
}

TEST(NoiseRecClose, CloseBoxDestroysTheChildrenFirstAndEndsWithZero)
{
    StartWith(nullptr);
    Run(640);
    HWND frame = FrameWindow;
    HWND kids[3] = {Controls(), Diagram(), Plots()};
    PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);   // the close box
    Run(10);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(IsWindow(frame));
    for (HWND k : kids)
        EXPECT_FALSE(IsWindow(k));
}

TEST(NoiseRecClose, CancelledSessionEndLeavesAnEmptyFrameWithoutTimer)
{
    StartWith(nullptr);
    Run(640);
    HWND kids[3] = {Controls(), Diagram(), Plots()};
    EXPECT_NE(SendMessageA(FrameWindow, WM_QUERYENDSESSION, 0, 0), 0);
    for (HWND k : kids)
        EXPECT_FALSE(IsWindow(k));
    EXPECT_TRUE(IsWindow(FrameWindow));
    EXPECT_EQ(GetWindow(MdiClient, GW_CHILD), nullptr);
    const int64_t ticks = TickCount;
    Run(2000);
    EXPECT_EQ(TickCount, ticks);
    EXPECT_FALSE(Ended());
}

TEST(NoiseRecClose, ExitWithAChildActiveEndsAtOnce)
{
    StartWith(nullptr);
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Plots()), 0);
    Pump();
    ASSERT_EQ(GetMenu(FrameWindow), MdiMenuGraphs);
    HWND frame = FrameWindow;
    Command(133);
    Run(10);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ExitCode(), 0);
}

TEST(NoiseRecSettings, FirstStartThenSaveWritesEightZeroLines)
{
    StartWith(nullptr);
    Command(141);
    const std::string saved = ReadFile("Talvaro3_01a_NoiseRec.cfg");
    EXPECT_EQ(saved, std::string("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
    EXPECT_EQ(saved.size(), 24u);
}

TEST(NoiseRecSettings, FileValuesReachTheControlsAndRoundTrip)
{
    StartWith("1\r\n1\r\n9\r\n80\r\n2\r\n50\r\n4\r\n5\r\n");
    EXPECT_TRUE(Checked(GetDlgItem(Controls(), IdNotchBox)));
    for (HWND w : NotchWindows)
        EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_TRUE(Checked(GetDlgItem(Controls(), IdLocalRadio)));
    EXPECT_EQ(WindowText(SpacingReadout), "180 mm");
    EXPECT_EQ(WindowText(CmrrReadout), "80 dB");
    EXPECT_EQ(WindowText(NotchFreqReadout), "50 Hz");
    EXPECT_EQ(WindowText(NotchBwReadout), "4 Hz");
    EXPECT_EQ(WindowText(SpeedReadout), "6");
    EXPECT_EQ(WantedInterval, 20);
    EXPECT_EQ(P1y, 226);
    EXPECT_DOUBLE_EQ(VScale, 2.0);
    Command(141);
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), "1\r\n1\r\n9\r\n80\r\n2\r\n50\r\n4\r\n5\r\n");
}

TEST(NoiseRecSettings, ShortFileLeavesTheRestAtTheirDefaults)
{
    StartWith("1\n0\n3\n");
    EXPECT_EQ(NotchOn, 1);
    EXPECT_EQ(SpacingIndex, 3);
    EXPECT_EQ(WindowText(SpacingReadout), "20 mm");
    EXPECT_EQ(Cmrr, 0);
    EXPECT_EQ(GainIndex, 0);
    EXPECT_EQ(SpeedIndex, 0);
    EXPECT_EQ(WantedInterval, 320);
}

// Clamped: spacing 0..9, gain 0..3, bandwidth 0..20, speed 0..6; the others
// are used as they stand (signal kind becomes 0 or 1 at the panel).
struct OutsideValues {
    const char* file;
    const char* saved;
};

class NoiseRecOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(NoiseRecOutsideValues, AreClampedAndRunClean)
{
    StartWith(GetParam().file, true);
    StartExcitation();
    Run(100 * WantedInterval);
    InvalidateRect(Diagram(), nullptr, FALSE);
    InvalidateRect(Plots(), nullptr, FALSE);
    Pump();
    Command(141);
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoiseRecOutsideValues,
    ::testing::Values(
        OutsideValues{"-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-1000\r\n1\r\n0\r\n-1000\r\n0\r\n-1000\r\n0\r\n0\r\n"},
        OutsideValues{"1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "1000\r\n1\r\n9\r\n1000\r\n3\r\n1000\r\n20\r\n6\r\n"},
        OutsideValues{"99999999999\n2147483647\n2147483647\n-99999999999\n2147483647\n2147483647\n"
                      "2147483647\n2147483647\n",
                      "2147483647\r\n1\r\n9\r\n-2147483648\r\n3\r\n2147483647\r\n20\r\n6\r\n"},
        OutsideValues{"1\nxyz\n5\n", "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"}));

TEST(NoiseRecSettings, UnwritableFolderChangesNothingAndShowsNothing)
{
    StartWith("0\n0\n4\n");
    fs::create_directory("Talvaro3_01a_NoiseRec.cfg.tmp");   // the save cannot write its file
    SpacingIndex = 7;
    Command(141);
    EXPECT_EQ(ReadFile("Talvaro3_01a_NoiseRec.cfg"), "0\n0\n4\n");
    EXPECT_TRUE(Boxes().empty());
}

TEST(NoiseRecPicture, MissingPictureShowsOneBoxAndAWhiteWindow)
{
    StartWith(nullptr, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Debug");
    EXPECT_EQ(Boxes()[0].text, "Image Error");
    Run(320 * 5);
    EXPECT_EQ(TickCount, 5);
    RECT r;
    GetClientRect(Diagram(), &r);
    for (int y = 5; y < r.bottom; y += 37)
        for (int x = 5; x < r.right; x += 41)
            ASSERT_EQ(Pixel(Diagram(), x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(NoiseRecPicture, OverlayLandsOnTheDrawing)
{
    StartWith("0\n0\n9\n", true);
    ASSERT_TRUE(Boxes().empty());
    Run(320 * 3);   // TickCount 3: ring phase 0
    InvalidateRect(Diagram(), nullptr, FALSE);
    Pump();
    RECT r;
    GetClientRect(Diagram(), &r);
    const double s = std::min(r.right / 800.0, r.bottom / 1000.0);
    // A window pixel showing picture point (px, py); a 3 x 3 neighbourhood
    // absorbs the rounding of the stretch.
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
    // Their wires run to the amplifier inputs at (598, 210) and (598, 170).
    EXPECT_TRUE(shows(560, 226, RGB(0, 0, 0)));
    EXPECT_TRUE(shows(598, 218, RGB(0, 0, 0)));
    EXPECT_TRUE(shows(598, 162, RGB(0, 0, 0)));
    // Mains rings of phase 0 (radii 2, 7, 25, 50, 100, 170, 260) around M (300, 700).
    EXPECT_TRUE(shows(300, 700 - 260, RGB(0xDD, 0xDD, 0xDD)));
    EXPECT_TRUE(shows(300 + 170, 700, RGB(0xDD, 0xDD, 0xDD)));
    // Where no mark lies the drawing shows through: the amplifier's left side.
    EXPECT_TRUE(shows(604, 140, RGB(0, 0, 0)));
    EXPECT_TRUE(shows(700, 600, RGB(255, 255, 255)));

    // A propagating event: the blue source halfway down the path.
    StartExcitation();
    Run(320 * 16);   // 64 samples: y = 90 + 100
    InvalidateRect(Diagram(), nullptr, FALSE);
    Pump();
    EXPECT_TRUE(shows(464, 190, RGB(0, 0, 0xFF)));
}
