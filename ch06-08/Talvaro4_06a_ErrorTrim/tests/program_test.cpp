// The cost-minimising FIR program run whole under the test driver: start-up,
// layout and settings, the panels and the space bar, the plots and the
// picture.
#include "fir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "driver.h"
#include "frame_testing.h"
#include "program_testing.h"
#include "shell.h"

namespace {

using frametest::Child;
using frametest::Command;
using frametest::Control;
using frametest::Text;
using progtest::Checked;
using progtest::ClickCentre;
using progtest::Focus;
using progtest::Ui;

// Drives the FIR program as a user would: each test hands RunProgram a settings text, says whether
// the picture exists, and gives a script that clicks, scrolls, presses keys and runs ticks. The
// scripts compare readouts, focus, window rectangles, painted pixels and the saved settings with
// expected values. The program keeps its state in globals, which the scripts read through Ui or
// driver::onUi rather than directly. Command(141) writes the settings file, so a script has to
// send it before reading that file back.
const char* const SettingsName = "Talvaro4_06a_ErrorTrim.cfg";

// Fixes the two file names for the shared runner. Null settings start the program on its defaults;
// otherwise the text is what it finds at start-up.
void RunProgram(const char* settings, bool withPicture, const std::function<void()>& script)
{
    frametest::RunProgram(SettingsName, "Talvaro4_06a_ErrorTrim.bmp", settings, withPicture, script);
}

// GetWindowRect gives screen coordinates. Mapping both corners into the MDI client makes them
// comparable with the layout's own numbers, wherever the frame stands on the screen.
RECT Placed(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, MdiClient, reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

// Sizes the frame so that the MDI client area becomes w by h. What surrounds the client is
// measured first and added on top: a frame of 1000 by 700 with a client of 984 by 640 gives dx =
// 16 and dy = 60, so a client of 1920 by 1000 needs a frame of 1936 by 1060.
void FrameClient(int w, int h)
{
    const RECT wr = driver::windowRect(Ui(FrameWindow));
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, w + dx, h + dy, TRUE); });
    driver::pump();
}

// Pixels of one colour in a child's client area within the rectangle.
int Pixels(int child, COLORREF colour, int left, int top, int right, int bottom)
{
    // The right and bottom edges are excluded, so mid to mid + 1 is a single column. GetPixel
    // returns CLR_INVALID outside the clipping region, which equals no RGB colour, so such points
    // count as 0.
    return driver::onUi<int>([=] {
        HDC dc = GetDC(ChildWindows[child]);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += GetPixel(dc, x, y) == colour;
        ReleaseDC(ChildWindows[child], dc);
        return n;
    });
}

// The error plot's span and top labels, "span|top".
std::string Labels()
{
    // The span text has room for three characters and the terminator, hence the expected "4.0",
    // "32." and "256".
    return driver::onUi<std::string>([] {
        char span[4], top[16];
        HistoryLabelTexts(span, top);
        return std::string(span) + "|" + top;
    });
}

}  // namespace

TEST(ErrorTrimStart, DefaultsLayoutAndFirstSave)
{
    RunProgram(nullptr, true, [] {
        EXPECT_TRUE(driver::modalLog().empty());
        const char* titles[7] = {"0.Input Signal",     "1.Filter",         "2.Cost Function",
                                 "3.Impulse Response", "4.Pole-Zero plots", "5.Frequency Response",
                                 "6.Input, Output Signals"};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(Text(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), "Window " + std::to_string(i));
        }
        EXPECT_NE(Text(Ui(FrameWindow)).find(" [Chapter 6]"), std::string::npos);
        // The count starts at -1, so the five ticks below end at 4.
        EXPECT_EQ(Ui(TickCount), -1);
        EXPECT_TRUE(Checked(Control(0, IdEcgRadio)));
        EXPECT_TRUE(Checked(Control(2, IdMseRadio)));
        EXPECT_FALSE(Checked(Control(2, IdMaeRadio)));
        EXPECT_EQ(Text(Ui(LengthReadout)), "8");
        EXPECT_EQ(Text(Ui(CutoffReadout)), " 4.00");
        EXPECT_EQ(Text(Ui(ShiftReadout)), "0");
        EXPECT_EQ(Text(Ui(ShiftSecondsReadout)), " 0.0000 s");
        EXPECT_EQ(Text(Ui(SineReadout)), "0.0 Hz");
        // Bar and stored value differ here: the bar stands at 1, while the readout shows 0.0 Hz
        // and the file saved below ends with 0.
        EXPECT_EQ(progtest::ScrollPosition(Control(0, IdSineBar)), 1);
        EXPECT_EQ(Text(Ui(EmiReadout)), "0");
        EXPECT_EQ(Text(Ui(RandomReadout)), "0");
        EXPECT_EQ(Text(Ui(AveragingReadout)), "256");
        EXPECT_EQ(Ui(SignalCounter), 0);

        driver::runTicks(5);
        EXPECT_EQ(Ui(TickCount), 4);
        driver::savePng(Ui(FrameWindow), "/tmp/errortrim_start.png");

        // A fixed client size makes the tiling come out in whole numbers: the columns are 384, 768
        // and 768 wide, one fifth and twice two fifths of 1920, and the left column is cut at 400
        // and 700.
        FrameClient(1920, 1000);
        Command(4011);
        const RECT expect[7] = {{0, 0, 384, 400},      {0, 400, 384, 700},     {0, 700, 384, 1000},
                                {384, 0, 1152, 500},   {384, 500, 1152, 1000}, {1152, 0, 1920, 500},
                                {1152, 500, 1920, 1000}};
        for (int i = 0; i < 7; ++i) {
            const RECT r = Placed(Child(i));
            EXPECT_EQ(r.left, expect[i].left) << i;
            EXPECT_EQ(r.top, expect[i].top) << i;
            EXPECT_EQ(r.right, expect[i].right) << i;
            EXPECT_EQ(r.bottom, expect[i].bottom) << i;
        }
        driver::runTicks(3);
        driver::savePng(Ui(FrameWindow), "/tmp/errortrim_tile.png");

        Command(141);
        // One value a line: cost, signal, a reserved slot, shift, length exponent, cut-off and
        // sine position. The 3 is the exponent behind the 8 in the length readout, as 2^3 = 8.
        EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n0\r\n3\r\n4\r\n0\r\n");
    });
}

TEST(ErrorTrimPanels, ScrollReadoutsAndTheSettingsTheySave)
{
    // The text has bare line feeds and is written back with CR LF. A shift of 128 samples is 0.5 s
    // at 256 samples a second, exponent 5 gives a length of 32, and sine position 100 gives 64.0
    // Hz. The 77 shows up in no control and only has to survive the save.
    RunProgram("1\n3\n77\n128\n5\n100\n100\n", true, [] {
        EXPECT_TRUE(Checked(Control(0, IdSineRadio)));
        EXPECT_TRUE(Checked(Control(2, IdMaeRadio)));
        EXPECT_EQ(Text(Ui(SineReadout)), "64.0 Hz");
        EXPECT_EQ(Text(Ui(ShiftReadout)), "128");
        EXPECT_EQ(Text(Ui(ShiftSecondsReadout)), " 0.5000 s");
        EXPECT_EQ(Text(Ui(LengthReadout)), "32");
        EXPECT_EQ(Text(Ui(CutoffReadout)), "100.00");

        // The level counts tenths, so one step shows 0.1. It has no line in the settings file, and
        // neither has the averaging length changed further down.
        progtest::Scroll(Control(0, IdEmiBar), SB_LINERIGHT);
        EXPECT_EQ(Text(Ui(EmiReadout)), "0.1");
        EXPECT_EQ(Ui(EmiLevel), 1);
        // SB_THUMBTRACK arrives while the thumb is still being dragged, SB_THUMBPOSITION when it
        // is let go; the readout has to follow both. Position 1 is 0.64 Hz, shown as 0.6.
        progtest::Scroll(Control(0, IdSineBar), SB_THUMBTRACK, 1);
        EXPECT_EQ(Text(Ui(SineReadout)), "0.6 Hz");
        progtest::Scroll(Control(1, IdLengthExpBar), SB_THUMBPOSITION, 8);
        EXPECT_EQ(Text(Ui(LengthReadout)), "256");
        EXPECT_EQ(Ui(FirLength), 256);
        progtest::Scroll(Control(2, IdShiftBar), SB_THUMBPOSITION, 1024);
        EXPECT_EQ(Text(Ui(ShiftReadout)), "1024");
        EXPECT_EQ(Text(Ui(ShiftSecondsReadout)), " 4.0000 s");
        progtest::Scroll(Control(2, IdAveragingBar), SB_LINELEFT);
        EXPECT_EQ(Text(Ui(AveragingReadout)), "255");
        driver::runTicks(4);
        Command(141);
        EXPECT_EQ(progtest::ReadFile(SettingsName), "1\r\n3\r\n77\r\n1024\r\n8\r\n100\r\n1\r\n");
    });
}

// The space bar toggles the pause, and a focused button also takes the key as a click. With the
// box focused the two toggles cancel out; with a label focused only the program's own toggle is
// left, so the later key presses must each change the state.
TEST(ErrorTrimPause, TheBoxKeepsTheFocusAndRadiosGiveItToALabel)
{
    RunProgram(nullptr, true, [] {
        driver::runTicks(2);
        ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), Ui(PauseBox));
        // The focused box takes the key too: the pause stays.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        const int64_t ticks = Ui(TickCount);
        // Lets time pass instead of asking for ticks, since a paused program must not count any by
        // itself.
        driver::runFor(500);
        EXPECT_EQ(Ui(TickCount), ticks);

        ClickCentre(Control(0, IdAorticRadio));
        EXPECT_EQ(Ui(SignalKind), 1);
        EXPECT_EQ(Focus(), Control(0, IdEmiLabel));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        // The key must not reach the radio clicked before it, so the signal kind is checked once
        // more.
        EXPECT_EQ(Ui(SignalKind), 1);

        ClickCentre(Control(2, IdMaeRadio));
        EXPECT_EQ(Ui(CostKind), 1);
        EXPECT_EQ(Focus(), Control(2, IdAveragingLabel));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(CostKind), 1);
    });
}

TEST(ErrorTrimErrorPlot, HalfHeightForOneOverGainAndACursorOnlyWhilePaused)
{
    RunProgram(nullptr, true, [] {
        driver::runTicks(1);
        driver::onUi([] {
            Paused = true;
            // Writing Paused does not touch the control, so the box is checked by hand to keep the
            // two in step.
            CheckDlgButton(ChildWindows[0], IdPauseBox, BST_CHECKED);
            for (double& v : ErrorHistory)
                v = 0.01;   // 1/gain at gain 100
        });
        // While paused no tick comes to redraw the plot, so the new history has to be painted on
        // request.
        InvalidateRect(Child(4), nullptr, FALSE);
        driver::pump();
        const PlotState s = driver::onUi<PlotState>([] { return ErrorPlotNow(); });
        ASSERT_GT(s.w, 100);
        // y grows downwards from the base line y0: with y0 = 300 and h = 200 the trace is due at
        // row 200. One row to either side is tolerated, and well above it there must be no blue.
        const int y = s.y0 - s.h / 2;
        const int mid = s.x0 + s.w / 2;
        EXPECT_GT(Pixels(4, RGB(0, 0, 255), mid - 5, y - 1, mid + 5, y + 2), 0);
        EXPECT_EQ(Pixels(4, RGB(0, 0, 255), mid - 5, s.y0 - s.h, mid + 5, y - 3), 0);

        // The cursor: a red line under the mouse, with its index.
        driver::mouseMove(Child(4), mid, s.y0);
        driver::pump();
        PlotState c = driver::onUi<PlotState>([] { return ErrorPlotNow(); });
        // The 1024 history samples are spread over w pixels, so 200 pixels into a plot 400 wide is
        // index 512.
        EXPECT_EQ(c.cursor, (mid - s.x0) * 1024 / s.w);
        // Counts a single column; more than half of it in red tells the line from stray red pixels
        // and still allows gaps.
        EXPECT_GT(Pixels(4, RGB(255, 0, 0), mid, 0, mid + 1, s.H), s.H / 2);
        driver::mouseMove(Child(4), s.x0 - 3, s.y0);
        driver::pump();
        c = driver::onUi<PlotState>([] { return ErrorPlotNow(); });
        // Left of the plot the same formula goes below zero. A negative index and one clamped to 0
        // are both accepted.
        EXPECT_LE(c.cursor, 0);

        // Running: no cursor, though the mouse still moves it.
        driver::onUi([] {
            Paused = false;
            CheckDlgButton(ChildWindows[0], IdPauseBox, BST_UNCHECKED);
        });
        driver::mouseMove(Child(4), mid, s.y0);
        driver::runTicks(2);
        EXPECT_EQ(Pixels(4, RGB(255, 0, 0), mid, 0, mid + 1, s.H), 0);

        // Gain and length bars change the plot's scale and span.
        EXPECT_EQ(Labels(), "4.0|  0.01");
        progtest::Scroll(Control(4, IdGainBar), SB_THUMBPOSITION, 4);
        progtest::Scroll(Control(4, IdLengthBar), SB_THUMBPOSITION, 3);
        EXPECT_EQ(Ui(GainIndex), 4);
        // 1024 << 3 is 8192 samples, the 32 s of the span label at 256 samples a second; position
        // 6 gives 65536 samples and 256 s.
        EXPECT_EQ(Ui(HistoryLength), 8192);
        EXPECT_EQ(Labels(), "32.|  0.20");
        progtest::Scroll(Control(4, IdGainBar), SB_THUMBPOSITION, 7);
        progtest::Scroll(Control(4, IdLengthBar), SB_THUMBPOSITION, 6);
        EXPECT_EQ(Labels(), "256|  2.00");
        progtest::Scroll(Control(4, IdLengthBar), SB_THUMBPOSITION, 3);
        driver::runTicks(1);
        // Tiny plots keep their cursors and paint cleanly.
        driver::onUi([] {
            // No value is checked for these windows. The mouse moves and ticks only have to get
            // through with a client area that has no room for a plot, so no width may be taken as
            // a divisor untested.
            MoveWindow(ChildWindows[4], 0, 0, 1, 1, TRUE);
            MoveWindow(ChildWindows[6], 0, 0, 1, 1, TRUE);
        });
        driver::mouseMove(Child(4), 0, 0);
        driver::mouseMove(Child(6), 0, 0);
        driver::runTicks(2);
    });
}

TEST(ErrorTrimPicture, MissingPictureShowsOneBoxAndAWhiteWindow)
{
    RunProgram(nullptr, false, [] {
        // The model goes on without the picture: three ticks take the count from -1 to 2.
        driver::runTicks(3);
        frametest::ExpectOneImageErrorAndAWhitePicture();
        EXPECT_EQ(Ui(TickCount), 2);
    });
}

// Only the length exponent is clamped (to 3 .. 8); the other values are used
// as they stand.
struct OutsideValues {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* file;
    const char* saved;
    int length;
};

class ErrorTrimOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(ErrorTrimOutsideValues, ClampTheLengthAndRunClean)
{
    // GetParam is a static member, so the lambda can call it without capturing anything.
    RunProgram(GetParam().file, true, [] {
        EXPECT_EQ(Ui(FirLength), GetParam().length);
        EXPECT_EQ(Text(Ui(LengthReadout)), std::to_string(GetParam().length));
        // At 32 samples a tick this makes 3200 samples, enough to fill the whole output ring with
        // results of these settings.
        driver::runTicks(100);
        driver::onUi([] {
            for (double v : OutputRing)
                ASSERT_FALSE(std::isnan(v));
        });
        Command(141);
        EXPECT_EQ(progtest::ReadFile(SettingsName), GetParam().saved);
    });
}

// An exponent of 12 is cut to 8 and gives length 256; 0 and -1000 are raised to 3 and give 8. The
// clamped exponent is also what is saved, while the other six values must come back exactly as
// they were read.
INSTANTIATE_TEST_SUITE_P(
    Files, ErrorTrimOutsideValues,
    ::testing::Values(
        OutsideValues{"Exponent12", "0\n0\n0\n0\n12\n4\n0\n", "0\r\n0\r\n0\r\n0\r\n8\r\n4\r\n0\r\n", 256},
        OutsideValues{"Exponent0", "0\n0\n0\n0\n0\n4\n0\n", "0\r\n0\r\n0\r\n0\r\n3\r\n4\r\n0\r\n", 8},
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-1000\r\n-1000\r\n-1000\r\n-1000\r\n3\r\n-1000\r\n-1000\r\n", 8},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "1000\r\n1000\r\n1000\r\n1000\r\n8\r\n1000\r\n1000\r\n", 256},
        OutsideValues{"IntMax", "2147483647\n2\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
                      "2147483647\r\n2\r\n2147483647\r\n2147483647\r\n8\r\n2147483647\r\n2147483647\r\n", 256}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });
