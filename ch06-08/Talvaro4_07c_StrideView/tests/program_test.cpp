// The gait demonstration run whole: its three windows, the gait read-outs
// and muscle indicators of every frame, the "Show H.A.T." box and the
// settings file.
#include "strideview.h"

#include <gtest/gtest.h>

#include <string>

#include "gait_windows.h"
#include "program_testing.h"
#include "shell.h"

// Runs the program's real WinMain in each test, drives it with ticks, keys, scrolls and commands,
// and compares its globals, control texts and window pixels with expected values. FreshDirectory
// comes before Run so that the settings file is the test's own when the program starts. The small
// helpers address the child windows by their index in program.cpp: 0 the panel, 1 the figure, 2
// the gait window. Texts are read from the controls, but muscles and figure exist only as pixels,
// so those checks follow a tick that repaints them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_Visualization.cfg";

HWND Child(int i) { return Ui(ChildWindows[i]); }
void Tick(int n = 1) { driver::runTicks(n, Ui(FrameWindow), SimTimerId); }

std::string GaitReadout(int k) { return driver::textOf(Ui(GaitReadouts[k])); }

// Whether the indicator of muscle m on a side (0 left, 1 right) shows lit,
// read from the window's pixels.
bool Lit(int m, int side)
{
    // Repeats GaitPaint's geometry and samples the middle of the box, half its width (3W/64) and
    // half its height (H/64) from the corner. In a 640 by 500 client the left m.Iliopsoas box
    // starts at 266, 140 and the sample is 296, 147. A change to the boxes there must be made here
    // too.
    HWND gait = Child(2);
    const RECT rc = driver::clientRect(gait);
    static const int top[MuscleCount] = {18, 21, 24, 35, 38, 52, 55};
    const int x = (side == 0 ? 5 * rc.right / 12 : 9 * rc.right / 12) + 3 * rc.right / 64;
    const int y = top[m] * rc.bottom / 64 + rc.bottom / 64;
    const COLORREF c = progtest::ClientPixel(gait, x, y);
    // A third colour means the sample missed the box, which would otherwise pass for an unlit
    // muscle.
    EXPECT_TRUE(c == 0x8080FFu || c == 0xDDDDDDu) << m << "/" << side << ": " << std::hex << c;
    return c == 0x8080FFu;
}

// Gives the client pixel of a model point under the present view angles and window size. The
// result goes stale when the frame or the window changes, so it is computed again after a tick.
ScreenPoint OnFigure(GaitPoint p)
{
    const RECT rc = driver::clientRect(Child(1));
    return ViewProjection(p, 90 - Ui(CirclePosition), Ui(FlipOverPosition), rc.right, rc.right / 2,
                          4 * rc.bottom / 6);
}

}  // namespace

TEST(StrideViewProgram, ThreeWindowsNoneUntilTheFirstTickThenFrameOnesTextsAndFiveMuscles)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Biomedical Engineering Teaching Suite, Edition 4");
        EXPECT_EQ(driver::textOf(Child(0)), "1.Control Panel");
        EXPECT_EQ(driver::textOf(Child(1)), "2.Walking Stick Figure");
        EXPECT_EQ(driver::textOf(Child(2)), "3.Gait");
        for (int k = 0; k < GaitTextKinds; ++k)
            EXPECT_EQ(GaitReadout(k), "None") << k;

        const RECT cr = driver::clientRect(Ui(MdiClient));
        const RECT wr = driver::windowRect(Ui(FrameWindow));
        // The frame's share beyond the MDI client; adding it to the new size gives a client area
        // of exactly 1920 by 1000.
        const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
        driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, 1920 + dx, 1000 + dy, TRUE); });
        progtest::Command(Ui(FrameWindow), 4011);
        // LayoutRect's values for 1920 by 1000, for instance 4 * 1920 / 12 = 640; the last two
        // numbers are width and height, not right and bottom edges.
        const RECT expect[3] = {{0, 0, 640, 500}, {640, 0, 1280, 1000}, {0, 500, 640, 500}};
        for (int i = 0; i < 3; ++i) {
            const RECT r = progtest::PlacedRect(Child(i));
            EXPECT_EQ(r.left, expect[i].left) << i;
            EXPECT_EQ(r.top, expect[i].top) << i;
            EXPECT_EQ(r.right, expect[i].right) << i;
            EXPECT_EQ(r.bottom, expect[i].bottom) << i;
        }

        EXPECT_EQ(driver::runTicks(1, Ui(FrameWindow), SimTimerId), 1000u);
        EXPECT_EQ(Ui(FrameIndex), 1);
        // Spelled out instead of read from GaitTexts, so that a shifted column or swapped row in
        // the table is noticed.
        static const char* const texts[GaitTextKinds] = {"Pre-Swing", "LoadingRespons", "Flexing", "Adducting",
                                                         "Flexing",   "Flexing",        "Plant.Flex", "Isometric"};
        for (int k = 0; k < GaitTextKinds; ++k)
            EXPECT_EQ(GaitReadout(k), texts[k]) << k;
        // Lit: left Iliopsoas, right Glut.Med, right Quadriceps, left
        // Hamstrings, left Gastro-Sol; nothing else.
        const bool lit[MuscleCount][2] = {{true, false}, {false, false}, {false, true}, {false, true},
                                          {true, false}, {true, false},  {false, false}};
        for (int m = 0; m < MuscleCount; ++m)
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(Lit(m, side), lit[m][side]) << MuscleNames[m] << " side " << side;
        // An indicator has the default pen's one-pixel black outline.
        const RECT g = driver::clientRect(Child(2));
        // The left m.Iliopsoas box, lit at frame 1: its left edge is outline, the next pixel
        // already fill. Two pixels down keeps clear of the top outline.
        EXPECT_EQ(progtest::ClientPixel(Child(2), 5 * g.right / 12, 18 * g.bottom / 64 + 2), 0u);
        EXPECT_EQ(progtest::ClientPixel(Child(2), 5 * g.right / 12 + 1, 18 * g.bottom / 64 + 2), 0x8080FFu);

        // Without "Show H.A.T.": the green left leg, no trunk or head.
        const GaitPoint head = Ui(TrunkPoints[TrunkHead]);
        const ScreenPoint h = OnFigure(head);
        // White at the head's centre shows that no head was drawn.
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y), 0xFFFFFFu);
        driver::savePng(Ui(FrameWindow), "strideview_tiled.png");

        // About: the laboratory line, " Gait Demonstration", the credit lines.
        driver::clearModalLog();
        progtest::Command(Ui(FrameWindow), 114);
        const auto log = driver::modalLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, "MDIDemo");
        EXPECT_EQ(log[0].text.find("Motion Analysis Laboratory"), 0u);
        EXPECT_NE(log[0].text.find("\n\n Gait Demonstration\n\nBiomedical Engineering Teaching Suite\n"),
                  std::string::npos);
    });
}

TEST(StrideViewProgram, FrameNumWritesTheTextsAtOnceAndTheIndicatorsFollowAtTheTick)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        // While paused a tick still repaints but leaves FrameIndex alone, so each frame set by the
        // bar can be examined.
        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Ui(Paused));
        HWND bar = progtest::Control(Child(0), IdFrameBar);
        for (int f = 0; f < GaitFrameCount; ++f) {
            progtest::Scroll(bar, SB_THUMBTRACK, f);
            EXPECT_EQ(Ui(FrameIndex), f);
            for (int k = 0; k < GaitTextKinds; ++k)
                EXPECT_EQ(GaitReadout(k), GaitTexts[k][f]) << "frame " << f << " text " << k;
            // The scroll has written the texts, but the boxes need this repaint before Lit can
            // read them.
            Tick();
            for (int m = 0; m < MuscleCount; ++m)
                for (int side = 0; side < 2; ++side)
                    EXPECT_EQ(Lit(m, side), MuscleActivity[2 * m + side][f] == 1)
                        << "frame " << f << " " << MuscleNames[m] << " side " << side;
        }
        // Dragged to 5: the texts at once, the figure at the next tick.
        const QImage before = driver::capture(Child(1));
        progtest::Scroll(bar, SB_THUMBTRACK, 5);
        EXPECT_EQ(GaitReadout(LeftPhase), "InitialContact");
        // The figure still shows frame 21, the last of the loop, until the tick below.
        EXPECT_TRUE(driver::capture(Child(1)) == before);
        Tick();
        EXPECT_FALSE(driver::capture(Child(1)) == before);
        EXPECT_EQ(Ui(FrameIndex), 5);
    });
}

TEST(StrideViewProgram, ShowHatDrawsTheUpperBodyAtTheNextTickAndGivesTheFocusAway)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        Tick();
        HWND box = progtest::Control(Child(0), IdUpperBodyBox);
        EXPECT_EQ(driver::textOf(box), "Show H.A.T.");
        EXPECT_FALSE(progtest::Checked(box));
        const int r = Ui(HeadRadius);
        ScreenPoint h = OnFigure(Ui(TrunkPoints[TrunkHead]));
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y), 0xFFFFFFu);

        progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(ShowUpperBody));
        Tick();
        h = OnFigure(Ui(TrunkPoints[TrunkHead]));
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y), 0xDDDDDDu);
        // Client y grows downwards, so this is the top of the head's circle, where its black
        // outline runs.
        EXPECT_EQ(progtest::ClientPixel(Child(1), h.x, h.y - r), 0u);

        // The space bar then pauses and leaves the upper body as it was.
        driver::keyPress(VK_SPACE);
        // A focused check box would take the space bar as a click; the box staying checked while
        // the program pauses shows that the focus has moved on.
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Ui(ShowUpperBody));
        EXPECT_TRUE(progtest::Checked(box));

        // The head's size follows the figure window only.
        driver::onUi([] { MoveWindow(ChildWindows[2], 0, 0, 300, 200, TRUE); });
        EXPECT_EQ(Ui(HeadRadius), r);
        driver::savePng(Ui(FrameWindow), "strideview_upper_body.png");
    });
}

TEST(StrideViewProgram, SettingsAreClampedAndSavedWithCrLf)
{
    // The values lie above, inside and below their ranges: 200 becomes 180, 45 stays and -3
    // becomes 0. Lines end in LF here and in CR LF once saved.
    progtest::FreshDirectory(SettingsName, "200\n45\n-3\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(CirclePosition), 180);
        EXPECT_EQ(Ui(FlipOverPosition), 45);
        EXPECT_EQ(Ui(SpeedIndex), 0);
        EXPECT_EQ(Ui(WantedInterval), 1000);
        // More ticks than the 22 frames, to show that running the walk leaves the settings as they
        // were.
        Tick(30);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // Read after Run has returned, when the program has written its file.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "180\r\n45\r\n0\r\n");
}
