// The muscle contraction program run whole: first start and the settings
// file, the start tiling and the grid, the panels' read-outs, focus and
// space bar, the isotonic experiment on the panel and the force chart.
#include "twitchsum.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "program_testing.h"
#include "shell.h"

// Runs the whole program through its real WinMain and checks it from outside. Each test prepares a
// directory with or without a settings file, then passes progtest::Run a body that clicks and
// scrolls controls, advances the model with runTicks and reads the program's globals through Ui or
// onUi. Where saving matters, the body ends with a menu command and the file is compared after Run
// returns.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// Must equal the name in TwitchSettingsFile, or the prepared files would not be the ones the
// program reads.
const char* const SettingsName = "Talvaro3_11a_TwitchSum.cfg";

// Indices follow the order of TwitchChildren, so 0 is the muscle type panel and 5 the force chart.
// The handle is fetched inside onUi because the window array belongs to the running program.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND TypeControl(int id) { return progtest::Control(Child(0), id); }
HWND ExperimentControl(int id) { return progtest::Control(Child(1), id); }
// Takes the handle by reference so that the global itself reaches Ui; a value parameter would
// already be read in the calling test code.
std::string Text(HWND const& readout) { return driver::textOf(Ui(readout)); }

}  // namespace

// Starts without a settings file, so each stored value is 0, and follows those zeros through the
// controls, the derived model values, the force and the file written at the end.
TEST(MuscleProgram, MissingFileStartShowsTheDefaultsRunsCleanAndSavesNineZeros)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        const char* const titles[6] = {"1.Muscle Type",      "2.Experiment Control", "3.Length-Tension Properties",
                                       "4.Sarcomere View",   "5.Experiment Picture", "6.Muscle Force"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), "Window " + std::to_string(i + 1));
        }
        const std::string caption = driver::textOf(Ui(FrameWindow));
        // The expected tail is exactly 45 characters long, its leading space included. Only the
        // tail is compared because MakeCaption puts the edition's own text before it.
        EXPECT_EQ(caption.substr(caption.size() - 45), " [Chapter 12]: Program 12- Muscle Contraction");
        EXPECT_EQ(driver::onUi<LONG_PTR>([] { return GetClassLongPtrA(FrameWindow, GCLP_HICON); }), 0);
        EXPECT_TRUE(driver::onUi<LONG>([] { return GetWindowLongA(MdiClient, GWL_STYLE); }) & WS_CLIPCHILDREN);

        EXPECT_TRUE(progtest::Checked(TypeControl(IdTypeI)));
        EXPECT_FALSE(progtest::Checked(TypeControl(IdShowFatigue)));
        EXPECT_TRUE(progtest::Checked(ExperimentControl(IdIsometric)));
        EXPECT_FALSE(progtest::Enabled(ExperimentControl(IdLoadBar)));
        EXPECT_TRUE(progtest::Enabled(ExperimentControl(IdLengthBar)));
        EXPECT_EQ(Text(LengthReadout), " 0.00 mm");
        // The bar's range begins at 50, which is 12.5 mm, so the thumb rests there although the
        // stored position is 0 and the read-out shows 0.00 mm.
        EXPECT_EQ(progtest::ScrollPosition(ExperimentControl(IdLengthBar)), 50);
        EXPECT_EQ(Text(LoadReadout), " 0.00 N");
        EXPECT_EQ(Text(FrequencyReadout), " 0.25 Hz");
        EXPECT_EQ(Text(SpeedReadout), "1");
        EXPECT_EQ(Ui(WantedInterval), 1000);
        // At 256 samples per second, 0.25 Hz needs 256 / 0.25 = 1024 samples between impulses,
        // which is 1024 / 128 = 8 blocks.
        EXPECT_EQ(Ui(StimInterval), 1024);
        EXPECT_EQ(Ui(BlocksPerPeriod), 8);
        EXPECT_EQ(Ui(ChartCount), 16384);
        // Position 0 gives 4 - 0 + 1 = 5, a gain beyond the bar's own 1 .. 4 range.
        EXPECT_EQ(Ui(ChartGain), 5);
        EXPECT_EQ(driver::textOf(ExperimentControl(IdStimulate)), "Stimulate");
        EXPECT_TRUE(driver::findByText(Child(1), "Display Speed:") != nullptr);

        // The start tiling puts 1, 3, 5 above 2, 4, 6.
        for (int column = 0; column < 3; ++column) {
            // Even indices are the upper windows: column 1 compares Child(2), the length-tension
            // plot, with Child(3), the sarcomere view.
            const RECT top = progtest::RectInParent(Child(2 * column)), bottom = progtest::RectInParent(Child(2 * column + 1));
            EXPECT_LT(top.top, bottom.top) << column;
            EXPECT_EQ(top.left, bottom.left) << column;
        }

        driver::runTicks(4);
        // Four ticks at length 0 must leave the length alone and produce no force at all, because
        // both the passive and the active force vanish there.
        EXPECT_EQ(Ui(MuscleLength), 0.0);
        for (int k = 0; k < BlockLength; ++k)
            EXPECT_EQ(Ui(ForceBlock[k]), 0.0);
        progtest::SaveWindowPicture(Ui(FrameWindow), "twitchsum_start");

        // Cleared first, so that the single entry expected below can only come from the command
        // that follows.
        driver::clearModalLog();
        progtest::Command(Ui(FrameWindow), 132);
        const auto log = driver::modalLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, "MDIDemo");
        // The about text says Program 11 while the caption says Program 12; both strings are
        // checked just as program.cpp passes them.
        EXPECT_NE(log[0].text.find("\n\n Program 11- Muscle Contraction\n\n"), std::string::npos);
        EXPECT_TRUE(log[0].flags & MB_ICONINFORMATION);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // One line for each of the nine rows of TwitchSettings, ended by a carriage return and a line
    // feed.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    const char* name;
    // Input lines end in a bare line feed while the saved text has CR LF, so the cases also show
    // that both forms of file can be read or written as needed.
    const char* file;
    const char* saved;
    const char* length;
    const char* load;
    const char* frequency;
    const char* speed;
    // Values derived from the clamped settings; they show that the clamping happened before the
    // tables were indexed.
    int stimInterval, blocksPerPeriod, chartCount, chartGain;
};

class MuscleSettings : public ::testing::TestWithParam<SettingsCase> {};

// Checks one file three ways: the read-outs after loading, the values derived from it, and the
// text saved at the end.
TEST_P(MuscleSettings, ComeBackInTheirPlacesWithTableValuesClamped)
{
    const SettingsCase& c = GetParam();
    progtest::FreshDirectory(SettingsName, c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Text(LengthReadout), c.length);
        EXPECT_EQ(Text(LoadReadout), c.load);
        EXPECT_EQ(Text(FrequencyReadout), c.frequency);
        EXPECT_EQ(Text(SpeedReadout), c.speed);
        EXPECT_EQ(Ui(StimInterval), c.stimInterval);
        EXPECT_EQ(Ui(BlocksPerPeriod), c.blocksPerPeriod);
        EXPECT_EQ(Ui(ChartCount), c.chartCount);
        EXPECT_EQ(Ui(ChartGain), c.chartGain);
        // A hundred ticks of stimulation run on the loaded values before saving. In the Stored
        // case the isotonic search moves MuscleLength, yet the file must still hold length
        // position 120.
        progtest::ClickCentre(ExperimentControl(IdStimulate));
        driver::runTicks(100);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

// Stored is in range throughout: position 120 reads 30.00 mm, index 2 is 1 Hz with 256 samples or
// 2 blocks per period, and gain position 1 gives 4. AllLow and AllHigh leave the second and third
// values unclamped, since those rows have no range, and AllLow ends with a number too large for
// int that must still become 0. At 40 Hz the interval is 256 / 40 cut to 6, and 6 / 128 gives 0
// blocks. IntMax checks that the largest int loads without wrapping.
INSTANTIATE_TEST_SUITE_P(
    Files, MuscleSettings,
    ::testing::Values(
        SettingsCase{"Stored", "1\n1\n1\n120\n40\n2\n8\n4\n1\n", "1\r\n1\r\n1\r\n120\r\n40\r\n2\r\n8\r\n4\r\n1\r\n",
                     "30.00 mm", " 0.50 N", " 1.00 Hz", "9", 256, 2, 1024, 4},
        SettingsCase{"AllLow", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-99999999999999\n",
                     "0\r\n-1000\r\n-1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", " 0.00 mm", " 0.00 N", " 0.25 Hz", "1",
                     1024, 8, 16384, 5},
        SettingsCase{"AllHigh", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                     "1\r\n1000\r\n1000\r\n200\r\n40\r\n14\r\n8\r\n4\r\n4\r\n", "50.00 mm", " 0.50 N", "40.00 Hz", "9",
                     6, 0, 1024, 1},
        SettingsCase{"IntMax", "2147483647\n2147483647\n1\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
                     "1\r\n2147483647\r\n1\r\n200\r\n40\r\n14\r\n8\r\n4\r\n4\r\n", "50.00 mm", " 0.50 N", "40.00 Hz", "9",
                     6, 0, 1024, 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(MuscleProgram, FrameMoveAndTileGiveTheThreeByTwoGrid)
{
    progtest::FreshDirectory(SettingsName, "0\n1\n0\n120\n20\n10\n3\n2\n2\n");
    progtest::Run(&WinMain, [] {
        progtest::ClickCentre(ExperimentControl(IdStimulate));
        driver::runTicks(6);
        // Moving the frame must bring the children from the start tiling into the grid without any
        // menu command.
        driver::onUi([] { MoveWindow(FrameWindow, 5, 5, 1300, 900, TRUE); });
        driver::pump();
        const RECT client = driver::clientRect(Ui(MdiClient));
        const int W = client.right, H = client.bottom;
        // The third column is (2 * W) / 3 and not twice W / 3: for W = 1001 these are 667 and 666,
        // so the order of the integer operations matters.
        const int xs[3] = {0, W / 3, (2 * W) / 3};
        for (int i = 0; i < 6; ++i) {
            const RECT r = progtest::RectInParent(Child(i));
            // i / 2 picks the column and i % 2 the row, so windows fill the grid downwards: index
            // 3 is the lower window of the middle column.
            EXPECT_EQ(r.left, xs[i / 2]) << i;
            EXPECT_EQ(r.top, (i % 2) * (H / 2)) << i;
            EXPECT_EQ(r.right - r.left, W / 3) << i;
            EXPECT_EQ(r.bottom - r.top, H / 2) << i;
        }
        driver::runTicks(3);
        progtest::Command(Ui(FrameWindow), 4011);
        driver::runTicks(2);
        progtest::SaveWindowPicture(Ui(FrameWindow), "twitchsum_tiled");
    });
}

// Follows one stimulation through pause, a change of type and release, keeping apart the model's
// Stimulating flag and the pressed look of the button, which may differ.
TEST(MuscleProgram, StimulateMovesTheFocusAndATypeClickStopsTheTrainWhileTheButtonStaysPressed)
{
    progtest::FreshDirectory(SettingsName, "0\n1\n0\n120\n0\n0\n0\n0\n1\n");
    progtest::Run(&WinMain, [] {
        HWND stimulate = ExperimentControl(IdStimulate);
        progtest::ClickCentre(stimulate);
        EXPECT_EQ(Ui(Stimulating), 1);
        // With the focus on the label, the space bar pressed further down cannot act as a click on
        // the button.
        EXPECT_EQ(progtest::Focus(), Ui(SpeedLabel));
        driver::runTicks(1);
        EXPECT_NEAR(Ui(FatigueFactor), 0.923, 0.001);
        // 0.25 Hz: the first impulse comes at the eighth tick.
        driver::runTicks(6);
        EXPECT_EQ(Ui(StimulusBlock[0]), 0.0);
        driver::runTicks(1);
        EXPECT_EQ(Ui(StimulusBlock[0]), 0.62);

        // The space bar only pauses; "Stimulate" stays as it is.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        EXPECT_EQ(Ui(Stimulating), 1);
        EXPECT_TRUE(progtest::Checked(stimulate));
        const int64_t blocks = Ui(BlockCount);
        driver::runTicks(3);
        // Ticks still arrive while paused, but no block may be computed, so the count stands
        // still.
        EXPECT_EQ(Ui(BlockCount), blocks);

        // A type click while paused: the factor stays 0 until the next computed tick.
        progtest::ClickCentre(TypeControl(IdTypeII));
        EXPECT_EQ(Ui(Stimulating), 0);
        // The type click ends the stimulation in the model only; the button stays checked, which
        // is why the next click on it releases it instead of starting a new train.
        EXPECT_TRUE(progtest::Checked(stimulate));
        EXPECT_EQ(Ui(FatigueFactor), 0.0);
        EXPECT_EQ(progtest::Focus(), Child(0));
        driver::runTicks(2);
        EXPECT_EQ(Ui(FatigueFactor), 0.0);

        // The pause box keeps the focus after its click.
        progtest::ClickCentre(Ui(PauseBox));
        EXPECT_FALSE(Ui(Paused));
        EXPECT_EQ(progtest::Focus(), Ui(PauseBox));
        driver::runTicks(1);
        EXPECT_GT(Ui(FatigueFactor), 0.9);
        // The next press of "Stimulate" releases it: the stimulation-off case.
        progtest::ClickCentre(stimulate);
        EXPECT_FALSE(progtest::Checked(stimulate));
        EXPECT_EQ(Ui(Stimulating), 0);
    });
}

TEST(MuscleProgram, BarsFromStoredZeroAndTheirReadouts)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND length = ExperimentControl(IdLengthBar);
        // A step right from the stored 0 gives position 1, or 0.25 mm: it is not raised to the
        // bar's minimum of 50.
        progtest::Scroll(length, SB_LINERIGHT);
        EXPECT_EQ(Text(LengthReadout), " 0.25 mm");
        progtest::Scroll(length, SB_THUMBPOSITION, 0);
        // A step left from 0 is brought up to the minimum instead, and 50 * 0.25 = 12.50 mm.
        progtest::Scroll(length, SB_LINELEFT);
        EXPECT_EQ(Text(LengthReadout), "12.50 mm");
        progtest::Scroll(length, SB_THUMBPOSITION, 120);
        EXPECT_EQ(Text(LengthReadout), "30.00 mm");
        EXPECT_EQ(Ui(MuscleLength), 30.0);
        progtest::Scroll(length, SB_PAGERIGHT);
        // A page request changes nothing on this bar.
        EXPECT_EQ(Text(LengthReadout), "30.00 mm");

        progtest::Scroll(ExperimentControl(IdLoadBar), SB_THUMBPOSITION, 40);
        EXPECT_EQ(Text(LoadReadout), " 0.50 N");
        // The read-out shows half the model's force, the same 0.5 that scales the plots, so
        // position 40 is 1.0 inside and 0.50 N on the panel.
        EXPECT_EQ(Ui(LoadForce), 1.0);

        HWND speed = ExperimentControl(IdSpeedBar);
        // Repeats TwitchSpeedTable; the two lists must be changed together.
        const int intervals[9] = {1000, 500, 320, 240, 160, 100, 50, 20, 10};
        for (int p = 0; p <= 8; ++p) {
            progtest::Scroll(speed, SB_THUMBPOSITION, p);
            EXPECT_EQ(Text(SpeedReadout), std::to_string(p + 1));
            EXPECT_EQ(Ui(WantedInterval), intervals[p]);
        }
        driver::runTicks(2);
        // The bar sets WantedInterval at once, while ActiveInterval is checked only after ticks
        // have run.
        EXPECT_EQ(Ui(ActiveInterval), 10);

        HWND frequency = ExperimentControl(IdFrequencyBar);
        progtest::Scroll(frequency, SB_THUMBPOSITION, 14);
        EXPECT_EQ(Text(FrequencyReadout), "40.00 Hz");
        EXPECT_EQ(Ui(StimInterval), 6);
        // The start-up path leaves 0 here for 40 Hz, as the AllHigh case shows, but setting the
        // frequency from the bar gives 1.
        EXPECT_EQ(Ui(BlocksPerPeriod), 1);
        // The time constant is 160000 divided by the frequency: 160000 / 40 = 4000.
        EXPECT_DOUBLE_EQ(Ui(FatigueTau), 4000.0);
        progtest::Scroll(frequency, SB_LINELEFT);
        EXPECT_EQ(Text(FrequencyReadout), "30.00 Hz");

        // The gain bar from its stored 0: either arrow gives position 1, the largest gain.
        HWND gain = progtest::Control(Child(5), IdGainBar);
        progtest::Scroll(gain, SB_LINEUP);
        // The step up from 0 is raised to the bar's minimum of 1, and 4 - 1 + 1 = 4.
        EXPECT_EQ(Ui(ChartGain), 4);
        progtest::Scroll(gain, SB_THUMBPOSITION, 4);
        EXPECT_EQ(Ui(ChartGain), 1);
    });
}

TEST(MuscleProgram, IsotonicLoadOnThePanelSettlesTheLengthAndIsometricKeepsIt)
{
    progtest::FreshDirectory(SettingsName, "0\n0\n0\n200\n40\n14\n8\n0\n1\n");
    progtest::Run(&WinMain, [] {
        // 50 mm, the top of the length bar: the working point takes the last point.
        driver::runTicks(2);
        driver::pump();
        HWND plot = Child(2);
        const RECT rc = driver::clientRect(plot);
        // Repeats the arithmetic of the plot's Layout, including its integer divisions, so that
        // the sampled pixels fall on the drawn lines.
        const int pw = 3 * rc.right / 4, ph = 2 * rc.bottom / 3, x0 = rc.right / 8, y0 = 9 * rc.bottom / 10;
        const int y = y0 - static_cast<int>(ph * Ui(PassiveCurve[CurvePoints - 1]));
        driver::saveOnFailure(plot, "twitchsum_working_point");
        // Nothing is stimulated yet, so the working point lies on the passive curve. The first
        // pixel is halfway up its vertical line at 50 mm, the second on the horizontal line near
        // the force axis.
        EXPECT_EQ(progtest::ClientPixel(plot, x0 + pw, (y0 + y) / 2), 0x888888u);
        EXPECT_EQ(progtest::ClientPixel(plot, x0 + 10, y), 0x888888u);
        progtest::ClickCentre(ExperimentControl(IdStimulate));
        driver::runTicks(2);
        progtest::ClickCentre(ExperimentControl(IdIsotonic));
        EXPECT_EQ(Ui(ExperimentMode), 1);
        EXPECT_TRUE(progtest::Enabled(ExperimentControl(IdLoadBar)));
        EXPECT_FALSE(progtest::Enabled(ExperimentControl(IdLengthBar)));
        EXPECT_EQ(progtest::Focus(), Ui(SpeedLabel));
        // This second click releases the button, so the search must balance the load with passive
        // force alone. A load of 1.0 is met near 45 mm, where the passive force is about 1.01.
        progtest::ClickCentre(ExperimentControl(IdStimulate));
        driver::runTicks(3);
        EXPECT_NEAR(Ui(MuscleLength), 45.0, 0.5);
        progtest::SaveWindowPicture(Ui(FrameWindow), "twitchsum_isotonic");
        progtest::ClickCentre(ExperimentControl(IdIsometric));
        const double settled = Ui(MuscleLength);
        driver::runTicks(2);
        EXPECT_EQ(Ui(MuscleLength), settled);
        progtest::Scroll(ExperimentControl(IdLengthBar), SB_LINELEFT);
        // The bar kept position 200 while the search moved the length, so one step left gives 199
        // * 0.25 = 49.75 and not a step from the settled length.
        EXPECT_EQ(Ui(MuscleLength), 49.75);
    });
}

// Uses 2 Hz, whose 128-sample interval equals one block, so each new block begins with an impulse
// and the shift can be read from single points.
TEST(MuscleProgram, OnePaintPerTickMovesTheChartOneBlock)
{
    progtest::FreshDirectory(SettingsName, "1\n0\n0\n120\n0\n3\n0\n4\n1\n");
    progtest::Run(&WinMain, [] {
        HWND chart = Child(5);
        progtest::SetClientSize(chart, 640, 480);
        // A window fully covered by others has no visible area to repaint and would get no
        // WM_PAINT to count.
        driver::onUi([chart] { BringWindowToTop(chart); });
        driver::runTicks(1);
        progtest::ClickCentre(ExperimentControl(IdStimulate));
        // The trace spans one tick and the pump after it, so the click on the button adds no paint
        // to the count.
        driver::traceStart();
        driver::runTicks(1);
        driver::pump();
        driver::traceStop();
        EXPECT_EQ(driver::countMessages(chart, WM_PAINT), 1);
        const int n = Ui(ChartCount);
        EXPECT_EQ(n, 1024);
        // 2 Hz: one impulse at the start of every block, trunc(0.31·H/9) above the baseline.
        const int H = driver::clientRect(chart).bottom;
        EXPECT_EQ(H, 480);
        // With H = 480 the baseline is 60 and H / 9 is 53; 0.31 * 53 = 16.43 is cut to 16, so the
        // spike stands at 44.
        const int ys = 3 * H / 24, spike = ys - static_cast<int>(0.31 * (H / 9));
        EXPECT_EQ(Ui(StimulusPoints[n - 128].y), spike);
        EXPECT_EQ(Ui(StimulusPoints[n - 256].y), ys);   // the block before "Stimulate"
        driver::runTicks(1);
        driver::pump();
        // After one more block the spike has moved from index 896 to 768; its neighbour at 769 is
        // on the baseline because an impulse lasts one sample.
        EXPECT_EQ(Ui(StimulusPoints[n - 256].y), spike);
        EXPECT_EQ(Ui(StimulusPoints[n - 255].y), ys);

        // A longer window: the x coordinates follow from the client rectangle.
        progtest::Scroll(progtest::Control(chart, IdTimeWindowBar), SB_LINELEFT);
        EXPECT_EQ(Ui(ChartCount), 2048);
        // One step left selects 16 blocks, or 2048 points. The last x is 80 + 2047 * 480 / 2048 =
        // 80 + 479 = 559.
        EXPECT_EQ(Ui(ForcePoints[2047].x), 640 / 8 + 2047 * (3 * 640 / 4) / 2048);
        driver::runTicks(1);

        // Windows of one pixel paint without fault.
        for (int i = 2; i < 6; ++i)
            progtest::SetClientSize(Child(i), 1, 1);
        driver::runTicks(2);
    });
}
