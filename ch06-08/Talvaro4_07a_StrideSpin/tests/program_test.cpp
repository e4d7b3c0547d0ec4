// The 3-D gait animation run whole: layout, the first picture, the tick,
// the "Frame Num" bar, the pause box and the settings file.
#include <gtest/gtest.h>

#include <string>

#include "gait_windows.h"
#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_06a_StrideSpin.cfg";

HWND Child(int i) { return Ui(ChildWindows[i]); }
HWND Bar(int id) { return progtest::Control(Child(0), id); }
void Tick(int n = 1) { driver::runTicks(n, Ui(FrameWindow), SimTimerId); }

// The readout beside a bar: the panel's read-outs in row order.
std::string Readout(int row)
{
    std::vector<HWND> statics = driver::findAll("STATIC", nullptr, Child(0));
    std::vector<HWND> readouts;
    for (HWND s : statics)
        if (driver::onUi<LONG>([s] { return GetWindowLongA(s, GWL_STYLE); }) & WS_BORDER)
            readouts.push_back(s);
    return row < static_cast<int>(readouts.size()) ? driver::textOf(readouts[row]) : std::string("?");
}

void SizeClientAndTile(int w, int h)
{
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const RECT wr = driver::windowRect(Ui(FrameWindow));
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, w + dx, h + dy, TRUE); });
    progtest::Command(Ui(FrameWindow), 4011);
}

// A point of the walk where it shows in the figure now.
ScreenPoint OnFigure(GaitPoint p)
{
    const RECT rc = driver::clientRect(Child(1));
    return ViewProjection(p, 90 - Ui(CirclePosition), Ui(FlipOverPosition), rc.right, rc.right / 2,
                          4 * rc.bottom / 6);
}

ScreenPoint Midpoint(int frame, int a, int b)
{
    const ScreenPoint s = OnFigure(driver::onUi<GaitPoint>([=] { return GaitMarkerAt(frame, a); }));
    const ScreenPoint t = OnFigure(driver::onUi<GaitPoint>([=] { return GaitMarkerAt(frame, b); }));
    return {(s.x + t.x) / 2, (s.y + t.y) / 2};
}

}  // namespace

TEST(StrideSpinProgram, StartsWithDefaultsHeadAboveTheNeckAndTheFirstTickShowsFrameOne)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        EXPECT_EQ(driver::textOf(Child(0)), "1.Control Panel");
        EXPECT_EQ(driver::textOf(Child(1)), "2.Walking Stick Figure");
        EXPECT_EQ(Readout(0), "90");
        EXPECT_EQ(Readout(1), "0");
        EXPECT_EQ(Readout(2), "0");
        EXPECT_EQ(Readout(3), "1");
        EXPECT_EQ(Ui(WantedInterval), 1000);

        // Before any tick: frame 0 with its trunk, the head above the neck (by
        // the radius of the figure's size at creation; the tick uses today's).
        EXPECT_EQ(Ui(FrameIndex), 0);
        const int r = Ui(HeadRadius);
        EXPECT_EQ(r, driver::clientRect(Child(1)).right * 40 / 3000);
        const GaitPoint head = Ui(TrunkPoints[TrunkHead]);
        EXPECT_EQ(head.x, -777);
        EXPECT_GT(head.z, 611 + 600);
        EXPECT_LE(head.z, 611 + 600 + r);
        const ScreenPoint h = OnFigure(head);
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y), 0xDDDDDDu);
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y - r), 0u);   // the outline

        EXPECT_EQ(driver::runTicks(1, Ui(FrameWindow), SimTimerId), 1000u);
        EXPECT_EQ(Ui(FrameIndex), 1);
        EXPECT_EQ(Readout(2), "1");
        EXPECT_EQ(progtest::ScrollPosition(Bar(IdFrameBar)), 1);

        // From behind: the right leg blue, the left grey, both 2 wide.
        const ScreenPoint right = Midpoint(1, RightKnee, RightHip), left = Midpoint(1, LeftKnee, LeftHip);
        EXPECT_EQ(progtest::ClientPixel(Child(1), right.x, right.y), 0xFF0000u);
        EXPECT_EQ(progtest::ClientPixel(Child(1), left.x, left.y), 0x888888u);
        // A marker dot is black across its 5 x 5 box.
        const ScreenPoint knee = OnFigure(driver::onUi<GaitPoint>([] { return GaitMarkerAt(1, LeftKnee); }));
        EXPECT_EQ(progtest::ClientPixel(Child(1), knee.x - 2, knee.y), 0u);
        EXPECT_EQ(progtest::ClientPixel(Child(1), knee.x + 2, knee.y), 0u);
        driver::savePng(Ui(FrameWindow), "stridespin_start.png");

        // The walk wraps from frame 21 to frame 0.
        Tick(20);
        EXPECT_EQ(Ui(FrameIndex), 21);
        Tick();
        EXPECT_EQ(Ui(FrameIndex), 0);

        SizeClientAndTile(1920, 1000);
        const RECT p = progtest::PlacedRect(Child(0)), f = progtest::PlacedRect(Child(1));
        EXPECT_EQ(p.left, 0);
        EXPECT_EQ(p.right, 320);
        EXPECT_EQ(p.bottom, 1000);
        EXPECT_EQ(f.left, 320);
        EXPECT_EQ(f.top, 0);
        EXPECT_EQ(f.right, 1600);
        EXPECT_EQ(f.bottom, 1000);
        Tick(3);
        driver::savePng(Ui(FrameWindow), "stridespin_tiled.png");
    });
}

TEST(StrideSpinProgram, FrameNumStepsFromItsOwnPositionAndHoldsAPausedFrame)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        Tick(10);
        ASSERT_EQ(Ui(FrameIndex), 10);
        // The arrow steps from the bar's last set position (0), not from F.
        progtest::Scroll(Bar(IdFrameBar), SB_LINEDOWN);
        EXPECT_EQ(Ui(FrameIndex), 1);
        EXPECT_EQ(Readout(2), "1");

        // The pause box keeps the focus: space after a click changes nothing.
        HWND box = progtest::Control(Child(0), IdPauseBox);
        progtest::ClickCentre(box);
        ASSERT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));

        progtest::Scroll(Bar(IdFrameBar), SB_THUMBTRACK, 11);
        Tick();
        EXPECT_EQ(Ui(FrameIndex), 11);
        const QImage held = driver::capture(Child(1));
        Tick(3);
        EXPECT_EQ(Ui(FrameIndex), 11);
        EXPECT_TRUE(driver::capture(Child(1)) == held);

        // A paused tick still redraws: a turned view shows at the next tick.
        progtest::Scroll(Bar(IdCircleBar), SB_THUMBTRACK, 90);
        EXPECT_EQ(Readout(0), "0");
        EXPECT_TRUE(driver::capture(Child(1)) == held);
        Tick();
        EXPECT_FALSE(driver::capture(Child(1)) == held);

        progtest::Scroll(Bar(IdFrameBar), SB_LINEDOWN);
        EXPECT_EQ(Ui(FrameIndex), 12);
        progtest::Scroll(Bar(IdSpeedBar), SB_THUMBTRACK, 8);
        EXPECT_EQ(Readout(3), "9");
        EXPECT_EQ(Ui(WantedInterval), 10);
    });
}

struct SettingsCase {
    const char* name;
    const char* file;   // nullptr: no settings file
    const char* readouts[3];
    int interval;
    const char* saved;
};

class StrideSpinSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(StrideSpinSettings, AreReadClampedShownAndSavedWithCrLf)
{
    const SettingsCase& c = GetParam();
    if (c.file)
        progtest::FreshDirectory(SettingsName, c.file);
    else
        progtest::FreshDirectory();
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Readout(0), c.readouts[0]);
        EXPECT_EQ(Readout(1), c.readouts[1]);
        EXPECT_EQ(Readout(3), c.readouts[2]);
        EXPECT_EQ(Ui(WantedInterval), c.interval);
        EXPECT_EQ(Ui(FrameIndex), 0);
        Tick(100);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StrideSpinSettings,
    testing::Values(SettingsCase{"Missing", nullptr, {"90", "0", "1"}, 1000, "0\r\n0\r\n0\r\n"},
                    SettingsCase{"InRange", "30\n45\n3\n", {"60", "45", "4"}, 240, "30\r\n45\r\n3\r\n"},
                    SettingsCase{"Low", "-1000\r\n-1000\r\n-1000\r\n", {"90", "0", "1"}, 1000, "0\r\n0\r\n0\r\n"},
                    SettingsCase{"High", "1000\n1000\n1000\n", {"-90", "90", "9"}, 10, "180\r\n90\r\n8\r\n"},
                    SettingsCase{"Saturated", "99999999999999\n2147483647\n2147483647\n", {"-90", "90", "9"}, 10,
                                 "180\r\n90\r\n8\r\n"}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });
