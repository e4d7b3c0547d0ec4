// The nerve stimulation program run whole: first start and the settings
// file, the three-by-two layout, Stimulate and the pause box with the space
// bar, the waterfall's stimulus line and cursor, and the picture.
#include "fieldshock.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"

// The entry point from program.cpp, declared here so that RunProgram can pass its address to the
// test runner.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_10a_FieldShock.cfg";
const char* const PictureName = "Talvaro3_10a_FieldShock.bmp";
// The suite folder, where the build draws the picture (the tests start there).
const std::filesystem::path SuiteDir = std::filesystem::current_path();

// Null settings mean a first start with no settings file, which differs from an empty one. The
// script runs while the program is up; the working directory stays in place afterwards, so a test
// can read the saved file once this returns.
void RunProgram(const char* settings, bool withPicture, const std::function<void()>& script, int exitCode = 0)
{
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    if (withPicture)
        std::filesystem::copy_file(SuiteDir / PictureName, PictureName);
    progtest::Run(&WinMain, script, exitCode);
}

// ChildWindows belongs to the program's UI thread, so the handle is fetched there. Indices count
// from 0: child 4 is the window titled "5.Median Nerve Response".
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND Control(int child, int id) { return progtest::Control(Child(child), id); }
std::string Text(HWND h) { return driver::textOf(h); }
// Takes a reference so that Ui gets the variable itself; a parameter by value would already read
// the handle at the call.
HWND ReadoutOf(HWND const& h) { return Ui(h); }
void Send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0)
{
    driver::onUi([=] { SendMessageA(h, msg, w, l); });
}

// A pulse of 1000 µA in a 640 × 500 response window: H/8 = 62, rising
// trunc(4·250·1000/20020) = 49 pixels; column k at x 216 + k·320/4000.
constexpr int Flat = 62, Raised = 13;
// Multiplies before dividing to keep the fraction until the end. One pixel covers 12.5 columns, so
// column 3800 lies at x 520 and the last column, 3999, at x 535.
int ColumnXOf(int k) { return 216 + k * 320 / 4000; }

}  // namespace

// With no file all 14 settings start at zero, and the checks follow what zero means on each bar.
// The file is read only after the program has closed.
TEST(FieldShockProgram, FirstStartWithoutSettingsRunsSlowAndFlatAndSavesZeros)
{
    RunProgram(nullptr, true, [] {
        EXPECT_TRUE(driver::modalLog().empty());
        const std::string caption = Text(Ui(FrameWindow));
        const std::string tail = " [Chapter 11]: Program 11- External Stimulation of Nerves";
        ASSERT_GT(caption.size(), tail.size());
        EXPECT_EQ(caption.substr(caption.size() - tail.size()), tail);
        const char* const titles[6] = {"1.Electrodes Control",     "2.Stimulation Control",
                                       "3.Experimental Arrangement", "4.Radial Nerve Response",
                                       "5.Median Nerve Response",  "6.Ulnar Nerve Response"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Text(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), "Window " + std::to_string(i + 1));
        }
        EXPECT_EQ(Ui(WantedInterval), 1000);
        // Position 0 of the medial-lateral bar stands for -35 mm, since its table runs as 5·p -
        // 35; the other three start at zero.
        const char* const electrodeTexts[4] = {"  0 mm", "-35 mm", "  0 deg", "  0 mm"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Text(ReadoutOf(ElectrodeReadouts[i])), electrodeTexts[i]);
        const char* const stimTexts[4] = {"0.00ms", "  0uA", "1", "1"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Text(ReadoutOf(StimReadouts[i])), stimTexts[i]);
        EXPECT_EQ(Text(ReadoutOf(TraceReadouts[FibreMedian])), "0 mm");
        EXPECT_EQ(Text(ReadoutOf(CursorReadouts[FibreMedian])), " 0.00 ms");

        // The three-by-two layout of a 1920 × 1000 client.
        progtest::SetClientSize(Ui(FrameWindow), 1920, 1000);
        // The tile command applies LayoutRect to the new client size: columns at 0, 1920/3 = 640
        // and 2·1920/3 = 1280, rows at 0 and 500.
        progtest::Command(Ui(FrameWindow), 4011);
        const POINT places[6] = {{0, 0}, {640, 0}, {1280, 0}, {0, 500}, {640, 500}, {1280, 500}};
        for (int i = 0; i < 6; ++i) {
            const RECT r = progtest::PlacedRect(Child(i));
            EXPECT_EQ(r.left, places[i].x) << i;
            EXPECT_EQ(r.top, places[i].y) << i;
            // PlacedRect gives width and height in right and bottom, not edges, so the same 640
            // and 500 hold for every window.
            EXPECT_EQ(r.right, 640) << i;
            EXPECT_EQ(r.bottom, 500) << i;
        }

        // Three ticks at the slowest interval, 1000 ms each, make up the 3000.
        EXPECT_EQ(driver::runTicks(3), 3000u);
        driver::savePng(Ui(FrameWindow), "/tmp/fieldshock_start.png");
        // The tiled window measures 640 × 500 with its frame. The pixel positions below assume a
        // client area of that size, so it is set again, and one tick repaints it.
        progtest::SetClientSize(Child(4), 640, 500);
        driver::runTicks(1);
        // Flat traces near -72 mV: the back trace of the median window
        // (baseline 200) lies trunc(3·250/120·0.64) = 4 pixels above it.
        HWND median = Child(4);
        driver::saveOnFailure(median, "fieldshock_median_flat");
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(2000), 196), RGB(255, 0, 0));   // trace 0 selected
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(2000), Flat), RGB(0, 0, 0));
        // Saves by the menu command before the close button ends the program.
        progtest::Command(Ui(FrameWindow), 141);
        driver::clickNonClient(Ui(FrameWindow), HTCLOSE);
    });
    std::string zeros;
    for (int i = 0; i < 14; ++i)
        zeros += "0\r\n";
    EXPECT_EQ(progtest::ReadFile(SettingsName), zeros);
}

// One settings file as found at the start and the text expected after saving. The name becomes the
// suffix of the test's name.
struct SettingsCase {
    const char* name;
    const char* file;
    const char* saved;
};

class FieldShockSettings : public ::testing::TestWithParam<SettingsCase> {};

// Each stored value has to reach its variable, its scroll bar and, after a save, the file again.
// The picture is left out because nothing here depends on it.
TEST_P(FieldShockSettings, ComeBackOnTheirBarsClampedToTheirRanges)
{
    const SettingsCase& c = GetParam();
    RunProgram(c.file, false, [&] {
        const int ids[8] = {IdProximalDistal, IdMedialLateral, IdOrientation, IdSpacing,
                            IdStimWidth,      IdStimAmplitude, IdViewingAngle, IdDisplaySpeed};
        const int* positions[8] = {&ProximalDistalPosition, &MedialLateralPosition, &OrientationPosition,
                                   &SpacingPosition,        &StimWidthPosition,     &StimAmplitudePosition,
                                   &ViewIndex,              &SpeedIndex};
        // The first four ids are on panel 1 and the last four on panel 2, hence child i / 4.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(progtest::ScrollPosition(Control(i / 4, ids[i])), Ui(*positions[i])) << i;
        // The response windows follow the two panels and the picture, so fibre k lives in child 3
        // + k and its bars have ids offset by k.
        for (int k = 0; k < FibreCount; ++k) {
            EXPECT_EQ(progtest::ScrollPosition(Control(3 + k, IdTraceBarBase + k)), Ui(TraceSelection[k]));
            EXPECT_EQ(progtest::ScrollPosition(Control(3 + k, IdCursorBarBase + k)), Ui(CursorPosition[k]));
        }
        EXPECT_EQ(Ui(WantedInterval), FieldShockSpeedTable[Ui(SpeedIndex)]);
        driver::runTicks(1);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

// The lines follow the order of FieldShockSettings in program.cpp, so a new or moved entry there
// changes every case here. Values outside a range end at its nearer bound, even 99999999999, which
// does not fit an int. A file that stops early leaves the rest at zero. Input lines may end in a
// bare newline, but saving writes carriage return and newline.
INSTANTIATE_TEST_SUITE_P(
    Files, FieldShockSettings,
    ::testing::Values(
        SettingsCase{"Stored", "10\n7\n6\n4\n2\n11\n3\n7\n12\n25\n50\n100\n400\n0\n",
                     "10\r\n7\r\n6\r\n4\r\n2\r\n11\r\n3\r\n7\r\n12\r\n25\r\n50\r\n100\r\n400\r\n0\r\n"},
        SettingsCase{"BelowRange", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n"
                                   "-1000\n-1000\n-1000\n",
                     "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        SettingsCase{"Huge", "2147483647\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n2147483647\n1000\n1000\n"
                             "99999999999\n1000\n1000\n",
                     "20\r\n14\r\n12\r\n16\r\n8\r\n16\r\n3\r\n7\r\n50\r\n50\r\n50\r\n400\r\n400\r\n400\r\n"},
        SettingsCase{"Short", "3\r\n2\r\n", "3\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Electrodes over the median fibre, 0.10 ms at 1000 µA, the fastest speed.
const char* const MedianPulse = "10\n7\n0\n4\n2\n11\n0\n7\n0\n0\n0\n0\n0\n0\n";

// Follows one pulse across the display. Each paint moves the traces 250 columns to the left, so a
// sample that enters at the right edge is gone after 4000 / 250 = 16 moves.
TEST(FieldShockProgram, OnePulseStepsOnTheStimulusLineAndLeavesAfter16Ticks)
{
    RunProgram(MedianPulse, false, [] {
        progtest::SetClientSize(Child(4), 640, 500);
        driver::runTicks(1);
        progtest::ClickCentre(Control(1, IdStimulate));
        progtest::ClickCentre(Control(1, IdStimulate));   // twice between ticks: one pulse
        EXPECT_TRUE(Ui(StimulusPending));
        // Stimulate gives the focus away to a label. If the button kept it, the space bar would
        // press it again, which the pause test below relies on not happening.
        EXPECT_EQ(progtest::Focus(), Ui(StimWidthLabel));
        HWND median = Child(4);
        driver::runTicks(1);
        driver::saveOnFailure(median, "fieldshock_pulse");
        // Samples 1 .. 100 of the newest columns, 3751 .. 3850.
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(3800), Raised), RGB(0, 0, 0));
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(3700), Flat), RGB(0, 0, 0));
        // One more move of 250 columns takes the pulse from 3751 .. 3850 to 3501 .. 3600, so
        // column 3550 is raised and 3800 is flat again.
        driver::runTicks(1);
        driver::savePng(median, "/tmp/fieldshock_pulse.png");
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(3550), Raised), RGB(0, 0, 0));
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(3800), Flat), RGB(0, 0, 0));
        // An extra paint between two ticks moves the display once more.
        driver::onUi([median] {
            // Invalidating and updating at once forces the paint now, without a tick. The pulse
            // goes on to 3251 .. 3350.
            InvalidateRect(median, nullptr, FALSE);
            UpdateWindow(median);
        });
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(3300), Raised), RGB(0, 0, 0));
        // Thirteen moves are 3250 columns and bring the pulse to 1 .. 100, the last place where it
        // is fully visible.
        driver::runTicks(13);
        EXPECT_EQ(progtest::ClientPixel(median, ColumnXOf(50), Raised), RGB(0, 0, 0));
        driver::runTicks(1);
        // The pulse is 100 columns or 8 pixels wide, so steps of 7 pixels cannot jump over it.
        for (int x = ColumnXOf(0); x < ColumnXOf(3999); x += 7)
            ASSERT_NE(progtest::ClientPixel(median, x, Raised), RGB(0, 0, 0)) << x;
        // The median fibre fired: its displayed potentials went above +30 mV
        // while the pulse crossed the display.
        EXPECT_FALSE(Ui(StimulusPending));
    });
}

TEST(FieldShockProgram, PauseBoxKeepsTheFocusAndTheCursorShowsOnlyWhilePaused)
{
    // The 400 is the median cursor at the end of its range. It puts the line at 216 + 320 = 536,
    // one pixel right of the last trace column, where no trace can be mistaken for it.
    RunProgram("10\n7\n0\n4\n2\n11\n0\n7\n0\n0\n0\n0\n400\n0\n", false, [] {
        progtest::SetClientSize(Child(4), 640, 500);
        HWND median = Child(4);
        driver::runTicks(1);
        // The cursor line at PlotLeft + ResponseWidth (536), from the top.
        EXPECT_NE(progtest::ClientPixel(median, 536, 5), RGB(255, 0, 0));
        progtest::ClickCentre(Control(1, IdPause));
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));   // the box has the focus: the space bar does nothing
        driver::runTicks(1);
        driver::saveOnFailure(median, "fieldshock_cursor");
        EXPECT_EQ(progtest::ClientPixel(median, 536, 5), RGB(255, 0, 0));
        // Paused ticks repaint but run nothing.
        const double v = driver::onUi<double>([] { return Fibres[FibreMedian].membrane[600].Vm; });
        driver::runTicks(2);
        EXPECT_EQ(driver::onUi<double>([] { return Fibres[FibreMedian].membrane[600].Vm; }), v);

        // After Stimulate the space bar only resumes; the pulse waits for that tick.
        progtest::ClickCentre(Control(1, IdStimulate));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(progtest::Checked(Control(1, IdPause)));
        EXPECT_TRUE(Ui(StimulusPending));
        // The first running tick takes the waiting pulse, and its repaint removes the cursor line.
        driver::runTicks(1);
        EXPECT_FALSE(Ui(StimulusPending));
        EXPECT_NE(progtest::ClientPixel(median, 536, 5), RGB(255, 0, 0));
    });
}

// A scroll rewrites only its own readout, without the unit; the neighbour keeps its starting text.
// Positions along the limb change with the scroll itself, those across it with the next tick.
TEST(FieldShockProgram, ReadoutsLoseTheirUnitAfterAScrollAndElectrodesFollow)
{
    RunProgram(nullptr, true, [] {
        progtest::Scroll(Control(0, IdProximalDistal), SB_THUMBPOSITION, 20);
        EXPECT_EQ(Text(ReadoutOf(ElectrodeReadouts[0])), "200");
        EXPECT_EQ(Text(ReadoutOf(ElectrodeReadouts[1])), "-35 mm");
        EXPECT_DOUBLE_EQ(Ui(Electrode1X), 400.0);
        // Positions 7, 6 and 4 stand for 0 mm, 90 degrees and 20 mm spacing. The pair then lies
        // straight across the limb, each electrode 10 mm from the middle.
        progtest::Scroll(Control(0, IdMedialLateral), SB_THUMBPOSITION, 7);
        progtest::Scroll(Control(0, IdOrientation), SB_THUMBPOSITION, 6);
        progtest::Scroll(Control(0, IdSpacing), SB_THUMBPOSITION, 4);
        EXPECT_EQ(Text(ReadoutOf(ElectrodeReadouts[2])), " 90");
        // Across the limb after the next tick (picture paint and tick end).
        driver::runTicks(1);
        EXPECT_NEAR(Ui(Electrode1Y), 10.0, 1e-6);
        EXPECT_NEAR(Ui(Electrode2Y), -10.0, 1e-6);
        const POINT e1 = PicturePointOf(Ui(Electrode1PictureX), Ui(Electrode1Y));
        const POINT e2 = PicturePointOf(Ui(Electrode2PictureX), Ui(Electrode2Y));
        // Both share one x because they lie across the limb: 200 mm · 4.2857 = 857.14, cut to 857,
        // plus 200. In y they are 42 pixels either side of 350.
        EXPECT_EQ(e1.x, 1057);
        EXPECT_EQ(e1.y, 392);
        EXPECT_EQ(e2.x, 1057);
        EXPECT_EQ(e2.y, 308);

        // Minimised, the picture no longer paints; the tick still moves the
        // electrodes across the limb.
        Send(Child(2), WM_SYSCOMMAND, SC_MINIMIZE);
        // Position 9 stands for 5·9 - 35 = 10 mm. That lowers both coordinates by 10, from 10 and
        // -10 to 0 and -20.
        progtest::Scroll(Control(0, IdMedialLateral), SB_THUMBPOSITION, 9);
        driver::runTicks(1);
        EXPECT_NEAR(Ui(Electrode1Y), 0.0, 1e-6);
        EXPECT_NEAR(Ui(Electrode2Y), -20.0, 1e-6);

        progtest::Scroll(Control(1, IdViewingAngle), SB_THUMBPOSITION, 3);
        progtest::Scroll(Control(1, IdDisplaySpeed), SB_THUMBPOSITION, 7);
        // These two readouts count from 1, so positions 3 and 7 show as 4 and 8.
        EXPECT_EQ(Text(ReadoutOf(StimReadouts[2])), "4");
        EXPECT_EQ(Text(ReadoutOf(StimReadouts[3])), "8");
        EXPECT_EQ(Ui(WaterfallGain), 0.18999999999999995);
        EXPECT_EQ(Ui(WantedInterval), 20);
        // Child 4 and offset 1 both mean the median fibre. The trace bar moves 4 mm a step (50
        // gives 200 mm), the cursor bar 0.01 ms a step (400 gives 4.00 ms).
        progtest::Scroll(Control(4, IdTraceBarBase + 1), SB_THUMBPOSITION, 50);
        EXPECT_EQ(Text(ReadoutOf(TraceReadouts[1])), "200 mm");
        progtest::Scroll(Control(4, IdCursorBarBase + 1), SB_THUMBPOSITION, 400);
        EXPECT_EQ(Text(ReadoutOf(CursorReadouts[1])), " 4.00 ms");
        // Paints with the last view and the end positions of both bars, so that drawing at these
        // limits is run too.
        driver::runTicks(2);
    });
}

// A missing bitmap is reported once and does not stop the program. The picture window repaints on
// every tick, so two ticks would show a second box if painting raised one.
TEST(FieldShockProgram, WithoutItsPictureOneBoxAndAWhiteWindow)
{
    RunProgram(nullptr, false, [] {
        driver::runTicks(2);
        const auto boxes = driver::modalLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Debug");
        EXPECT_EQ(boxes[0].text, "Image Error");
        const RECT r = driver::clientRect(Child(2));
        // Samples a grid over the whole client area. No electrode or wire may appear either, since
        // they are drawn only onto the picture's overlay.
        for (int y = 3; y < r.bottom; y += 29)
            for (int x = 3; x < r.right; x += 31)
                ASSERT_EQ(progtest::ClientPixel(Child(2), x, y), RGB(255, 255, 255)) << x << "," << y;
        // Leaves by the exit command this time; the run still expects exit code 0.
        progtest::Command(Ui(FrameWindow), 4003);
    });
}
