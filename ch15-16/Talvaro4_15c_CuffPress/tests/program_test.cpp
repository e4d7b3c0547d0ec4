// The arterial pressure measurement program run whole: first start and the
// settings file, the panel in both catheter modes, the results log, the
// preset runner, the frequency plots' zoom and axis, the menus, the space
// bar and the closing pass.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "cuffpress_testing.h"

using cptest::Child;
using cptest::ChildControl;
using cptest::Shown;
using progtest::Ui;

// Each move made below is undone or lands on the bar's starting position, so the settings read
// back after the run must still be the defaults.
TEST(CuffPressProgram, FirstStartShowsTheDefaultsAndSavesThemUnchanged)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Arterial Blood Pressure Measurement");
        EXPECT_EQ(driver::classOf(Ui(FrameWindow)), "QuenlorFrame");
        const char* const titles[6] = {"1.Measurement Parameters",    "2.Measurement Setup",
                                       "3.System Frequency Response", "4.True and Measured Spectra",
                                       "5.True and Measured Pressure", "6.Measurement Error"};
        // The order follows ChildWindows, not the numbers in the class names: the setup window is
        // child 1 but has class "Window 3".
        const char* const classes[6] = {"Window 1", "Window 3", "Window 2", "Window 4", "Window 5", "Window 6"};
        const RECT client = driver::clientRect(Ui(MdiClient));
        const int W = client.right, H = client.bottom;
        // Each RECT holds left, top, width and height, not edges: the right column starts at W * 5
        // / 8 and is W * 3 / 8 wide. Multiplying before dividing matters for the rounding: a width
        // of 1007 gives 377 for three eighths, while 1007 / 8 * 3 would give 375.
        const RECT places[6] = {{0, 0, W * 2 / 8, H / 2},         {0, H / 2, W * 2 / 8, H / 2},
                                {W * 2 / 8, 0, W * 3 / 8, H / 2}, {W * 2 / 8, H / 2, W * 3 / 8, H / 2},
                                {W * 5 / 8, 0, W * 3 / 8, H / 2}, {W * 5 / 8, H / 2, W * 3 / 8, H / 2}};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), classes[i]);
            const RECT r = progtest::PlacedRect(Child(i));
            EXPECT_EQ(r.left, places[i].left);
            EXPECT_EQ(r.top, places[i].top);
            EXPECT_EQ(r.right, places[i].right);
            EXPECT_EQ(r.bottom, places[i].bottom);
        }
        EXPECT_EQ(Shown(HeartRateReadout), " 40");
        // This agrees with the rise-rate column of WriteResultsRow: (60 - 30) * 40 / 8.88 =
        // 135.135, shown as 135.1.
        EXPECT_EQ(Shown(RiseRateReadout), "135.1");
        EXPECT_EQ(Shown(SystoleReadout), " 60.0");
        EXPECT_EQ(Shown(DiastoleReadout), " 30.0");
        EXPECT_EQ(Shown(LengthReadout), "  2500 mm");
        EXPECT_EQ(Shown(BubbleReadout), "10.0 mm");
        EXPECT_EQ(Shown(FilterFrequencyReadout), " 0.2 Hz");
        EXPECT_EQ(Shown(FilterDampingReadout), "  0.02");
        EXPECT_EQ(Shown(FrequencyReadout), "100.1 Hz");
        EXPECT_EQ(Shown(DampingReadout), " 1.51");
        EXPECT_EQ(Shown(RowReadout), "-0-");
        EXPECT_EQ(Shown(ShiftReadout), "0");
        // The bars run downwards, so position 0 is the top value. Damping is (161 - position) *
        // 1.5 / 160, here 161 * 1.5 / 160 = 1.509375, and frequency is (1001 - position) / 10,
        // here 100.1 Hz. The physical-mode test uses the inverse of both.
        EXPECT_DOUBLE_EQ(Ui(CatheterDamping), 1.509375);
        // The program starts in direct mode, so the frequency bar is live while the length and
        // bubble controls are disabled.
        EXPECT_FALSE(progtest::Enabled(ChildControl(0, IdLengthBar)));
        EXPECT_FALSE(progtest::Enabled(Ui(BubbleReadout)));
        EXPECT_TRUE(progtest::Enabled(ChildControl(0, IdFrequencyBar)));
        EXPECT_TRUE(progtest::Checked(ChildControl(0, IdLinearRadio)));

        // A fixed 50 ms timer; paints use the oldest sample after the count.
        EXPECT_EQ(driver::runTicks(1), 50u);
        EXPECT_EQ(Ui(TickCount), 1);
        // A tick produces 50 samples, one for each millisecond of the timer period.
        EXPECT_EQ(Ui(SourceCount), 50);
        // The beat buffer covers 3 s, or 3000 samples, and 40 beats a minute put two beats of 1500
        // samples in it.
        EXPECT_EQ(Ui(BeatCount), 2);

        // The heart-rate read-out widens after its first move, the diastole
        // read-out gains a decimal and the filter damping loses a space.
        progtest::Scroll(ChildControl(0, IdHeartRateBar), SB_LINEDOWN);
        EXPECT_EQ(Shown(HeartRateReadout), "   60");
        progtest::Scroll(ChildControl(0, IdHeartRateBar), SB_LINEUP);
        progtest::Scroll(ChildControl(0, IdDiastoleBar), SB_LINEUP);
        EXPECT_EQ(Shown(DiastoleReadout), "30.00");
        // Position 2 is where this bar already stood: the value stays 0.02 and only the format of
        // the read-out changes.
        progtest::Scroll(ChildControl(0, IdFilterDampingBar), SB_THUMBPOSITION, 2);
        EXPECT_EQ(Shown(FilterDampingReadout), " 0.02");
        progtest::Command(Ui(FrameWindow), 141);
    });
    // The file is compared byte for byte, so the line ends that text mode writes count as well.
    EXPECT_EQ(progtest::ReadFile(cptest::SettingsName),
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n1\r\n2\r\n3\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    // Becomes part of the test's name through the generator below, so it has to be unique and made
    // of letters, digits or underscores.
    const char* name;
    // The text of the settings file before the start; fewer lines than the program has settings
    // are allowed.
    const char* file;
    // The exact bytes expected after the run, with every value clamped and every line present.
    const char* saved;
};

class CuffPressSettings : public ::testing::TestWithParam<SettingsCase> {};

// The clamped values must be usable as well as storable, so the model runs on them before they are
// saved again.
TEST_P(CuffPressSettings, ComeBackClampedToTheirBars)
{
    const SettingsCase& c = GetParam();
    cptest::FreshDirectoryWithPicture(c.file);
    progtest::Run(&WinMain, [&] {
        // 100 ticks make 5000 samples, more than the 4000 that the mean error is taken over, so a
        // division by zero or a diverging filter would have had time to show up in MeanError.
        driver::runTicks(100);
        EXPECT_EQ(Ui(TickCount), 100);
        EXPECT_TRUE(std::isfinite(Ui(MeanError)));
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(cptest::SettingsName), c.saved);
}

// The eighth and ninth settings stop at 1 instead of 0 at the low end. In "AboveTheRanges" 1000
// still fits the third, sixth and seventh settings; "IntMax" shows their real limits of 2000, 2400
// and 1400. Its seventh line does not even fit an int and still ends at the limit, and the eight
// lines it leaves out come back as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, CuffPressSettings,
    ::testing::Values(
        SettingsCase{"Stored", "80\n500\n1000\n50\n4\n600\n500\n100\n80\n0\n6\n5\n4\n3\n2\n1\n0\n",
                     "80\r\n500\r\n1000\r\n50\r\n4\r\n600\r\n500\r\n100\r\n80\r\n0\r\n6\r\n5\r\n4\r\n3\r\n2\r\n"
                     "1\r\n0\r\n"},
        SettingsCase{"BelowTheRanges",
                     "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n"
                     "-1000\n-1000\n-1000\n-1000\n",
                     "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        SettingsCase{"AboveTheRanges",
                     "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n"
                     "1000\n1000\n",
                     "160\r\n1000\r\n1000\r\n100\r\n8\r\n1000\r\n1000\r\n1000\r\n160\r\n6\r\n6\r\n6\r\n6\r\n6\r\n6\r\n"
                     "6\r\n6\r\n"},
        SettingsCase{"IntMax",
                     "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n99999999999\n"
                     "2147483647\n2147483647\n",
                     "160\r\n1000\r\n2000\r\n100\r\n8\r\n2400\r\n1400\r\n1000\r\n160\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                     "0\r\n0\r\n"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(CuffPressProgram, PhysicalModeSetsTheCatheterAndLeavesItOnTheDirectBars)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        // The filter is switched on first so that the end of physical mode can be seen to switch
        // it off again.
        progtest::ClickCentre(ChildControl(0, IdFilterBox));
        EXPECT_TRUE(Ui(FilterOn));
        progtest::ClickCentre(ChildControl(0, IdPhysicalBox));
        EXPECT_TRUE(Ui(PhysicalMode));
        // A button that keeps the focus takes the space bar as a click. The program uses space for
        // pausing, so the box has to hand the focus to a label.
        EXPECT_EQ(progtest::Focus(), Ui(PanelFocusLabel));
        EXPECT_FALSE(progtest::Enabled(ChildControl(0, IdFrequencyBar)));
        EXPECT_TRUE(progtest::Enabled(ChildControl(0, IdLengthBar)));
        EXPECT_TRUE(progtest::Enabled(Ui(LengthReadout)));

        // The longest catheter with the largest bubble.
        progtest::Scroll(ChildControl(0, IdLengthBar), SB_THUMBPOSITION, 500);
        // Position 0 stood for 2500 mm and one step is 1 mm, so position 500 gives 2000 mm.
        EXPECT_EQ(Shown(LengthReadout), " 2000 mm");
        // The same pair as the model test's case of 2000 mm with a 10 mm bubble.
        EXPECT_NEAR(Ui(CatheterHz), 9.74, 0.005);
        EXPECT_NEAR(Ui(CatheterDamping), 0.323, 0.0005);
        EXPECT_EQ(Shown(FrequencyReadout), " 9.7 Hz");
        EXPECT_EQ(Shown(DampingReadout), " 0.32");
        // Without the bubble: 2000 mm alone.
        progtest::Scroll(ChildControl(0, IdBubbleBar), SB_THUMBPOSITION, 100);
        EXPECT_EQ(Shown(BubbleReadout), " 0.0 mm");
        // 28.39 Hz is the value for 1000 mm without a bubble, from 1 / (2π√(LC)) with L = 1.572e9
        // and C = 2e-14. Twice the length doubles L and leaves C alone, which divides the
        // frequency by √2 and gives about 20.07 Hz.
        EXPECT_NEAR(Ui(CatheterHz), 28.39 / std::sqrt(2.0), 0.01);

        progtest::Scroll(ChildControl(0, IdBubbleBar), SB_THUMBPOSITION, 0);
        // Kept before the switch because the bars cannot hold these values exactly.
        const double fc = Ui(CatheterHz), zc = Ui(CatheterDamping);
        progtest::ClickCentre(ChildControl(0, IdPhysicalBox));
        EXPECT_FALSE(Ui(PhysicalMode));
        EXPECT_FALSE(Ui(FilterOn));
        EXPECT_FALSE(progtest::Checked(ChildControl(0, IdFilterBox)));
        // The catheter must not snap to its bar: position 903 would read back as 9.8 Hz, while the
        // value in force stays near 9.74 Hz.
        EXPECT_DOUBLE_EQ(Ui(CatheterHz), fc);
        EXPECT_EQ(progtest::ScrollPosition(ChildControl(0, IdFrequencyBar)), static_cast<int>(1001 - fc * 10));
        EXPECT_EQ(progtest::ScrollPosition(ChildControl(0, IdDampingBar)),
                  static_cast<int>(160 - zc * 160 / 1.5 + 1));
        // 1001 - 97.4 is 903.6, which the cast cuts to 903.
        EXPECT_EQ(Ui(CatheterFrequencyPosition), 903);
        EXPECT_TRUE(progtest::Enabled(ChildControl(0, IdFrequencyBar)));
        EXPECT_FALSE(progtest::Enabled(ChildControl(0, IdBubbleBar)));

        // The pressures keep 10 mmHg apart.
        progtest::Scroll(ChildControl(0, IdDiastoleBar), SB_THUMBPOSITION, 1000);   // 130 > 60 - 10
        EXPECT_DOUBLE_EQ(Ui(Diastole), 50.0);
        // One step is 0.1 mmHg above 30, so the requested 1000 means 130 mmHg and the limit of 50
        // mmHg is position 200. The bar is moved back to match the clamped value.
        EXPECT_EQ(progtest::ScrollPosition(ChildControl(0, IdDiastoleBar)), 200);
        EXPECT_EQ(Shown(DiastoleReadout), "50.00");
        driver::runTicks(4);
    });
}

TEST(CuffPressProgram, ResultsLogHoldsTheHeaderAndARowPerSaveEvenPaused)
{
    // The old log has to be planted here, so the picture is copied by hand:
    // FreshDirectoryWithPicture can only plant a settings file.
    progtest::FreshDirectory(cptest::LogName, "rows of an earlier run\r\n");
    std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / "Quenlor2019_CuffPress.bmp",
                               "Quenlor2019_CuffPress.bmp");
    progtest::Run(&WinMain, [] {
        // A restart empties the log.
        driver::runTicks(20);
        // The header can be read while the program runs because ResultsLogOpen flushes it and
        // opens the file with sharing allowed.
        EXPECT_EQ(progtest::ReadFile(cptest::LogName), cptest::LogHeader);
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        EXPECT_EQ(Shown(RowReadout), "#  1");
        const std::string log = progtest::ReadFile(cptest::LogName);
        ASSERT_EQ(cptest::LogRows(log), 1);
        const std::string row = log.substr(cptest::LogHeader.size());
        const std::string start = "     1      \t  40      \t  60      \t  30      \t  135.1   \t";
        // Only the columns fixed by the default settings are compared here. The number is two
        // spaces, then "% 4d" giving three spaces and the 1, then six spaces before the tab.
        EXPECT_EQ(row.substr(0, start.size()), start);
        // With the filter off both its columns hold -1.0, and the shift after them is still 0.
        EXPECT_NE(row.find("\t -1.0     \t -1.0     \t   0      \t"), std::string::npos) << row;
        EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
        // The button gave the focus away: space only pauses.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(cptest::LogRows(progtest::ReadFile(cptest::LogName)), 1);
        // Saving while paused writes the values of the last repaints.
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        progtest::ClickCentre(ChildControl(0, IdFilterBox));
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        EXPECT_EQ(Shown(RowReadout), "#  3");
    });
    const std::string log = progtest::ReadFile(cptest::LogName);
    EXPECT_EQ(cptest::LogRows(log), 3);
    // Row 3 was saved with the filter on. Its columns come straight from the filter's variables,
    // so they change even while paused; the damping of 0.02 prints as 0.0 with one decimal.
    EXPECT_NE(log.find("\t  0.2     \t  0.0     \t"), std::string::npos) << log;
}

TEST(CuffPressProgram, WithoutALogTheProgramRunsAndCounts)
{
    cptest::FreshDirectoryWithPicture();
    // A directory that has the log's name makes _fsopen fail, which leaves ResultsLog null for the
    // whole run.
    std::filesystem::create_directory(cptest::LogName);
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(ResultsLog), nullptr);
        driver::runTicks(5);
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        // WriteResultsRow counts and shows the row before it looks at the log, so the number rises
        // without a file.
        EXPECT_EQ(Shown(RowReadout), "#  2");
        progtest::Command(Ui(FrameWindow), 1013);
    });
}

TEST(CuffPressProgram, PresetRunnerStepsThroughTheListAndEndsOnTheFirstEntry)
{
    cptest::FreshDirectoryWithPicture();
    cptest::CopyPresetFixture();
    progtest::Run(&WinMain, [] {
        // If the counter simply ran on from 7, the first row would come 23 ticks after the click.
        // The steps below expect it after 30, so checking the box has to restart the count.
        driver::runTicks(7);   // the 32-tick counter runs all the time
        progtest::ClickCentre(Ui(PresetBox));
        EXPECT_TRUE(Ui(PresetRunning));
        EXPECT_EQ(Ui(PresetCount), 3);
        EXPECT_EQ(progtest::Focus(), Ui(PanelFocusLabel));
        struct Step {
            int ticks;        // since the box was checked
            int rows;
            double fc, zc;    // the catheter in force
            bool running;
        };
        // The first row belongs to the catheter already in force, since PresetRunner raises the
        // index before it reads an entry. Tick 30 writes that row and tick 32 sets entry 1; 62 and
        // 64, then 94 and 96, repeat this. At 96 the index reaches the count of 3, so the run
        // stops and entry 0 is set without a row. Tick 130 lies past 126, where a fourth row would
        // have come.
        const Step steps[] = {
            {29, 0, 100.1, 1.509375, true}, {30, 1, 100.1, 1.509375, true}, {32, 1, 10, 0.3, true},
            {62, 2, 10, 0.3, true},         {64, 2, 5, 0.1, true},          {94, 3, 5, 0.1, true},
            {95, 3, 5, 0.1, true},          {96, 3, 20, 0.5, false},        {130, 3, 20, 0.5, false},
        };
        int done = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.ticks);
            // The steps count from the click, so only the difference from the previous step is
            // run.
            driver::runTicks(s.ticks - done);
            done = s.ticks;
            EXPECT_EQ(cptest::LogRows(progtest::ReadFile(cptest::LogName)), s.rows);
            EXPECT_DOUBLE_EQ(Ui(CatheterHz), s.fc);
            EXPECT_DOUBLE_EQ(Ui(CatheterDamping), s.zc);
            EXPECT_EQ(Ui(PresetRunning), s.running);
            EXPECT_EQ(progtest::Checked(Ui(PresetBox)), s.running);
        }
        // Entry 0 left on the bars and read-outs.
        EXPECT_EQ(Shown(FrequencyReadout), "20.0 Hz");
        EXPECT_EQ(Shown(DampingReadout), " 0.50");
        // 1001 - 20 * 10 = 801, and for the damping 161 - 0.5 * 160 / 1.5 = 107.67, which is cut
        // to 107.
        EXPECT_EQ(progtest::ScrollPosition(Ui(FrequencyBar)), 801);
        EXPECT_EQ(Ui(CatheterDampingPosition), 107);
        EXPECT_EQ(Shown(RowReadout), "#  3");
    });
}

TEST(CuffPressProgram, MissingPresetListUnchecksTheBoxAndKeepsTheCatheter)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        // Emptied first so that the single message box counted below must come from the click.
        driver::clearModalLog();
        progtest::ClickCentre(Ui(PresetBox));
        const auto modals = driver::modalLog();
        ASSERT_EQ(modals.size(), 1u);
        EXPECT_EQ(modals[0].caption, "No File");
        EXPECT_EQ(modals[0].text, "Presets File Not Found");
        EXPECT_FALSE(Ui(PresetRunning));
        EXPECT_FALSE(progtest::Checked(Ui(PresetBox)));
        // 40 ticks pass both points where a running list would act, the row at 30 and the new
        // catheter at 32. A run on the initial list would have set the catheter to its single
        // entry of 0 Hz.
        driver::runTicks(40);
        EXPECT_DOUBLE_EQ(Ui(CatheterHz), 100.1);
        EXPECT_EQ(Shown(FrequencyReadout), "100.1 Hz");
    });
}

TEST(CuffPressProgram, ZoomAndAxisOfTheFrequencyPlots)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        HWND zoom3 = ChildControl(2, IdResponseZoomBar), zoom4 = ChildControl(3, IdSpectraZoomBar);
        progtest::Scroll(zoom3, SB_THUMBPOSITION, 5);
        EXPECT_EQ(Ui(ZoomIndex), 5);
        EXPECT_EQ(progtest::ScrollPosition(zoom4), 5);
        // Both counts fit a span of 2 Hz: 2 / (100 / 4096) = 81.92 points of the response table
        // and 2 * 65536 / 1000 = 131.07 bins of the spectrum, each cut to a whole number.
        EXPECT_EQ(driver::onUi<int>([] { return ResponsePointCount(); }), 81);
        EXPECT_EQ(driver::onUi<int>([] { return SpectrumPointCount(); }), 131);
        progtest::Scroll(zoom4, SB_LINEUP);
        // Both windows share ZoomIndex, so a move of either bar has to carry the other along. The
        // next line returns to 5, which the checks after the axis change rely on.
        EXPECT_EQ(progtest::ScrollPosition(zoom3), 4);
        progtest::Scroll(zoom4, SB_LINEDOWN);

        // The gain-scale bars' up arrows raise the index; the delay bar's lower it.
        for (int child : {2, 3}) {
            HWND gain = ChildControl(child, child == 2 ? IdResponseGainBar : IdSpectraGainBar);
            progtest::Scroll(gain, SB_LINEUP);
            EXPECT_EQ(progtest::ScrollPosition(gain), 1) << child;
        }
        HWND delay = ChildControl(2, IdDelayScaleBar);
        progtest::Scroll(delay, SB_LINEDOWN);
        EXPECT_EQ(progtest::ScrollPosition(delay), 1);

        progtest::ClickCentre(ChildControl(0, IdLogarithmicRadio));
        EXPECT_EQ(Ui(AxisMode), 1);
        EXPECT_FALSE(progtest::Enabled(zoom3));
        EXPECT_FALSE(progtest::Enabled(zoom4));
        // The logarithmic axis ignores the zoom but must not lose it: the last check of this test
        // expects the 131 points back.
        EXPECT_EQ(Ui(ZoomIndex), 5);
        EXPECT_EQ(driver::onUi<int>([] { return ResponsePointCount(); }), ResponsePoints);
        driver::runTicks(3);
        // The same entry is a plain ratio of 1 on the linear axis, so a value near 0 shows that
        // the table was rebuilt in decibels.
        EXPECT_NEAR(Ui(ResponseGain[ResponseCatheter][0]), 0.0, 1e-3);   // dB at 0.01 Hz
        progtest::ClickCentre(ChildControl(0, IdLinearRadio));
        EXPECT_TRUE(progtest::Enabled(zoom3));
        EXPECT_EQ(driver::onUi<int>([] { return SpectrumPointCount(); }), 131);
    });
}

TEST(CuffPressProgram, SetupAndPanelKeepTheShortMenu)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        struct Case {
            int child;
            bool full;
        };
        // Full and short menus alternate, so each click has to change the menu and a stale one
        // would be noticed.
        for (const Case& c : {Case{2, true}, Case{0, false}, Case{4, true}, Case{1, false}, Case{5, true}}) {
            SCOPED_TRACE(c.child);
            // A click on the caption activates the child without touching any of its controls.
            driver::clickNonClient(Child(c.child), HTCAPTION);
            const HMENU menu = driver::onUi<HMENU>([] { return GetMenu(FrameWindow); });
            EXPECT_EQ(menu, c.full ? Ui(MdiMenuGraphs) : Ui(MdiMenuInit));
            EXPECT_EQ(driver::onUi<int>([menu] { return GetMenuItemCount(menu); }), c.full ? 3 : 1);
        }
    });
}

TEST(CuffPressProgram, OptimalShiftBoxGivesTheFocusAwayAndClearingResetsTheShift)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        // 90 ticks give 4500 samples, enough to fill the rings before the search compares them.
        driver::runTicks(90);
        progtest::Scroll(Ui(ShiftBar), SB_THUMBPOSITION, 200);
        EXPECT_EQ(Ui(Shift), 200);
        EXPECT_EQ(Shown(ShiftReadout), " 200 ms");
        progtest::ClickCentre(Ui(OptimalShiftBox));
        EXPECT_EQ(progtest::Focus(), Ui(ShiftLabel));
        driver::runTicks(2);
        // The low-frequency delay is 2ζ/ω: 2 * 1.509 / (2π * 100.1) is about 4.8 ms, far from the
        // 200 ms set by hand.
        EXPECT_LT(Ui(Shift), 20);   // the fast catheter lags by a few ms
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Ui(OptimalShiftOn));
        progtest::ClickCentre(Ui(OptimalShiftBox));
        // Checked without a tick in between: clearing the box resets the shift even while the
        // program is paused.
        EXPECT_EQ(Ui(Shift), 0);
        EXPECT_EQ(progtest::ScrollPosition(Ui(ShiftBar)), 0);
        EXPECT_EQ(Shown(ShiftReadout), "  0 ms");
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        const int64_t ticks = Ui(TickCount);
        driver::runTicks(3);
        EXPECT_EQ(Ui(TickCount), ticks + 3);
    });
}

namespace {
// The window's own procedure, filled in when the test below replaces it; messages that are not
// refused go on to it.
WNDPROC SetupProc;
LRESULT CALLBACK RefusingSetupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Answering 0 to this query refuses the close, which keeps the setup window alive.
    if (msg == WM_QUERYENDSESSION)
        return 0;
    return CallWindowProcA(SetupProc, hwnd, msg, wParam, lParam);
}
}  // namespace

TEST(CuffPressProgram, RefusedCloseStopsTimerAndLogOnceAndLaterRowsGoNowhere)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(3);
        HWND setup = Child(1);
        // The swap runs on the window's own thread, so no message can reach the new procedure
        // before SetupProc is set.
        driver::onUi([setup] {
            SetupProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(setup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingSetupProc)));
        });
        // The second attempt finds the log closed already; ResultsLogClose clears the pointer, so
        // the file is not closed twice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            driver::onUi([] { SendMessageA(FrameWindow, WM_CLOSE, 0, 0); });
            EXPECT_EQ(Ui(ResultsLog), nullptr);
            EXPECT_TRUE(driver::onUi<bool>([setup] { return IsWindow(setup) != FALSE; }));
        }
        const int64_t ticks = Ui(TickCount);
        // Ten timer periods, long enough for a timer still running to move TickCount.
        driver::runFor(500);
        EXPECT_EQ(Ui(TickCount), ticks);   // the timer is stopped
        progtest::ClickCentre(ChildControl(1, IdSaveValues));
        // The row is counted and shown, but with a null log nothing is written, which the file
        // check after the run confirms.
        EXPECT_EQ(Shown(RowReadout), "#  1");
    });
    EXPECT_EQ(progtest::ReadFile(cptest::LogName), cptest::LogHeader);
}

TEST(CuffPressProgram, TinyAndMinimisedPlotsSurviveMouseAndPaint)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(2);
        // Paused first, because the plots draw their mouse cursors in this state.
        driver::keyPress(VK_SPACE);
        for (int i = 1; i <= 5; ++i)
            progtest::SetClientSize(Child(i), 1, 1);
        driver::onUi([] { ShowWindow(ChildWindows[3], SW_MINIMIZE); });
        driver::pump();
        // Window 3 is left out because it is minimised. In a client area of 1 by 1 only (0, 0) is
        // inside, so (1, 1) tries the point just past the edge.
        for (int i : {2, 4, 5}) {
            driver::mouseMove(Child(i), 0, 0);
            driver::mouseMove(Child(i), 1, 1);
        }
        driver::keyPress(VK_SPACE);
        driver::runTicks(3);
        // 2 ticks before the pause and 3 after it; the paused time adds none.
        EXPECT_EQ(Ui(TickCount), 5);
    });
}

TEST(CuffPressProgram, CountersNearTheThirtyTwoBitLimitStayInRange)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(1);
        // Both counters are set in one call on the program's own thread, so no tick can fall
        // between them.
        driver::onUi([] {
            TickCount = INT32_MAX - 10;
            SourceCount = int64_t{INT32_MAX} - 10;
        });
        driver::runTicks(20);
        // 20 ticks from 10 below the limit end 10 above it, which a 32-bit counter could not hold.
        EXPECT_EQ(Ui(TickCount), int64_t{INT32_MAX} + 10);
        EXPECT_GT(Ui(SourceCount), int64_t{INT32_MAX});
    });
}

TEST(CuffPressProgram, WholeFrameIsPaintedWithTheCursorsWhilePaused)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(80);
        driver::keyPress(VK_SPACE);
        for (int i : {2, 3, 4, 5}) {
            const RECT r = driver::clientRect(Child(i));
            driver::mouseMove(Child(i), r.right / 2, r.bottom / 2);
        }
        driver::pump();
        std::vector<HWND> windows;
        for (int i = 0; i < 6; ++i)
            windows.push_back(Child(i));
        progtest::ExpectPaintedWhole(Ui(FrameWindow), windows);
        // Window 6 draws the error of the same moment and shift as window 5.
        const int64_t t = 50 * Ui(TickCount);
        EXPECT_NEAR(driver::onUi<double>([t] { return ShiftedErrorSum(Shift, t); }) / 4000 * Ui(Systole),
                    Ui(MeanError), 1e-9);
        driver::savePng(Ui(FrameWindow), "cuffpress_frame.png");
    });
}

TEST(CuffPressProgram, TypedTextInAColourBoxKeepsTheChoice)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        for (int child : {2, 4}) {
            SCOPED_TRACE(child);
            HWND combo = ChildControl(child, child == 2 ? IdCatheterCombo : IdTrueCombo);
            const int before = Ui(TraceColour[child == 2 ? ColourCatheter : ColourTrue]);
            // SetFocus works only for windows of the calling thread, so it has to run on the
            // program's own.
            driver::onUi([combo] { SetFocus(combo); });
            driver::typeText("x ");
            EXPECT_EQ(Ui(TraceColour[child == 2 ? ColourCatheter : ColourTrue]), before);
        }
        driver::runTicks(2);
    });
}

TEST(CuffPressProgram, WithoutItsPictureTheSetupStaysWhiteAndTheProgramRuns)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::runTicks(5);
        const auto modals = driver::modalLog();
        ASSERT_EQ(modals.size(), 1u);
        EXPECT_EQ(modals[0].text, "Image Error");
        EXPECT_EQ(modals[0].caption, "Debug");
        const RECT r = driver::clientRect(Child(1));
        // A point a quarter of the way down the setup window, which must show the plain
        // background.
        EXPECT_EQ(progtest::ClientPixel(Child(1), r.right / 2, r.bottom / 4), RGB(255, 255, 255));
        // The message box must not cost the run any ticks.
        EXPECT_EQ(Ui(TickCount), 5);
    });
}

TEST(CuffPressProgram, MouseOverThePressurePlotPlacesTheErrorCursorToo)
{
    cptest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(10);
        driver::keyPress(VK_SPACE);
        const RECT r = driver::clientRect(Child(4));
        const int x = r.right / 2;
        driver::mouseMove(Child(4), x, r.bottom / 2);
        driver::pump();
        // Windows 5 and 6 have the same size, so the cursors share their x:
        // blue in window 5 (its "Cursor" choice), always green in window 6.
        EXPECT_EQ(progtest::ClientPixel(Child(4), x, 3 * r.bottom / 4), RGB(0, 0, 255));
        EXPECT_EQ(progtest::ClientPixel(Child(5), x, 3 * r.bottom / 4), RGB(0, 255, 0));
        // A point 30 pixels to the side rules out a plot that is green all over.
        EXPECT_NE(progtest::ClientPixel(Child(5), x + 30, 3 * r.bottom / 4), RGB(0, 255, 0));
    });
}
