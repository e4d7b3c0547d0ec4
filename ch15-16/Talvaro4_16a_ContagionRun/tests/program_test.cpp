// The infectious disease program run whole: first start, the settings file,
// the layout, restarts, the space bar and the paused cursor.
#include "contagionrun.h"

#include <gtest/gtest.h>

#include <string>

#include "program_testing.h"
#include "shell.h"

// Runs the simulation program as a whole and compares its controls, global state, pixels and saved
// settings with fixed expectations. Every test first prepares a directory through FreshDirectory,
// with or without a settings file, and then passes WinMain and a script to progtest::Run. Within
// the script, small helpers find controls in child windows 0 and 1, while child 2 is the plot, and
// program globals are read through Ui or driver::onUi. Simulated time moves by runTicks, so step
// counts can be compared exactly. Checks of the saved file come after Run has returned.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// This name is used both to plant a settings file before a run and to read the saved one
// afterwards.
const char* const SettingsName = "Talvaro4_Infection.cfg";

// The handle is looked up afresh on each call, inside onUi, because ChildWindows belongs to the
// running program.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND ModelControl(int id) { return progtest::Control(Child(0), id); }
HWND ParameterControl(int id) { return progtest::Control(Child(1), id); }
// Takes the global by reference; with a by-value parameter the handle would already be read in the
// caller, outside Ui.
HWND Readout(HWND const& r) { return Ui(r); }

RECT RectInParent(HWND h)
{
    // GetWindowRect gives screen coordinates. MapWindowPoints treats the RECT as two points and
    // moves both corners into the parent's client area, so the result can be compared with layout
    // numbers.
    return driver::onUi<RECT>([h] {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

}  // namespace

TEST(EpidemicProgram, FirstStartShowsTheDefaultsAndSavesThem)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Child(0)), "1.Input Signal");
        EXPECT_EQ(driver::textOf(Child(1)), "2.Filter");
        EXPECT_EQ(driver::textOf(Child(2)), "6.Input, Output Signals");
        EXPECT_EQ(driver::classOf(Child(2)), "Window 6");
        EXPECT_TRUE(progtest::Checked(ModelControl(IdSIRadio)));
        EXPECT_EQ(driver::textOf(ModelControl(IdSIRadio)), " SIi model");
        EXPECT_EQ(Ui(WantedInterval), 2000);
        EXPECT_EQ(driver::textOf(Readout(SpeedReadout)), "1");
        EXPECT_EQ(driver::textOf(Readout(ContactsReadout)), "  0.0");
        EXPECT_EQ(driver::textOf(Readout(TransmissionReadout)), " 0.00");
        EXPECT_EQ(driver::textOf(Readout(DurationReadout)), "  1");
        EXPECT_EQ(driver::textOf(Readout(IncubationReadout)), "  5");
        EXPECT_EQ(driver::textOf(Readout(ReinfectionReadout)), "0.000");
        // The rate is 100 / (25 * duration): a duration of 1 gives 4.0, and the incubation readout
        // of 5 gives 100 / 125 = 0.8.
        EXPECT_DOUBLE_EQ(Ui(RecoveryRate), 4.0);
        EXPECT_DOUBLE_EQ(Ui(IncubationRate), 0.8);
        EXPECT_FALSE(progtest::Enabled(ParameterControl(IdReinfectionBar)));
        EXPECT_FALSE(progtest::Enabled(ParameterControl(IdReinfectionLabel)));

        // A bar move to the same duration gives the same rate.
        progtest::Scroll(ParameterControl(IdDurationBar), SB_THUMBPOSITION, 1);
        EXPECT_DOUBLE_EQ(Ui(RecoveryRate), 4.0);

        // One tick is 30 days, drawn across the plot.
        EXPECT_EQ(driver::runTicks(1), 2000u);
        // 750 steps for 30 days make 25 steps a day, the same 25 that appears in the rate formula.
        EXPECT_EQ(Ui(StepCount), 750);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // The first line holds the model and the fourth the duration, which starts at 1 because it is
    // the divisor of the recovery rate.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n1\r\n0\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    // Becomes the suffix of the test name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    const char* file;
    // The exact bytes expected after the run: CRLF line ends even where the input had bare LF, and
    // the duration already clamped.
    const char* saved;
    // The values expected in memory once the file is loaded; duration is the clamped one, not the
    // one in the file.
    int model, duration;
};

class EpidemicSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(EpidemicSettings, ComeBackInTheirPlacesWithTheDurationClamped)
{
    const SettingsCase& c = GetParam();
    progtest::FreshDirectory(SettingsName, c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Ui(EpidemicModel), c.model);
        EXPECT_EQ(Ui(DurationPosition), c.duration);
        // With the stored duration 7 this is 100 / 175, about 0.571; the upper limit 100 gives
        // 0.04. An unclamped 0 would divide by zero.
        EXPECT_DOUBLE_EQ(Ui(RecoveryRate), 100.0 / (25.0 * c.duration));
        EXPECT_EQ(progtest::ScrollPosition(ParameterControl(IdDurationBar)), c.duration);
        driver::runTicks(2);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

// Durations 0 and 2147483647 come back as 1 and 100, while the last value returns unchanged, be it
// 12345 or -4. Only the fourth line is seen to be clamped.
INSTANTIATE_TEST_SUITE_P(
    Files, EpidemicSettings,
    ::testing::Values(SettingsCase{"Stored", "2\n50\n30\n7\n12345\n", "2\r\n50\r\n30\r\n7\r\n12345\r\n", 2, 7},
                      SettingsCase{"DurationZero", "3\r\n10\r\n100\r\n0\r\n-4\r\n", "3\r\n10\r\n100\r\n1\r\n-4\r\n", 3, 1},
                      SettingsCase{"DurationHuge", "1\n0\n0\n2147483647\n0\n", "1\r\n0\r\n0\r\n100\r\n0\r\n", 1, 100}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(EpidemicProgram, PanelAndPlotLayout)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        // The expected positions below hold for this client size only, so it is set before
        // anything is measured.
        progtest::SetClientSize(Child(0), 316, 475);
        const RECT pause = RectInParent(ModelControl(IdPauseBox));
        EXPECT_EQ(pause.left, 263);
        EXPECT_EQ(pause.top, 118);
        EXPECT_EQ(pause.right - pause.left, 14);
        EXPECT_EQ(pause.bottom - pause.top, 32);
        const RECT restart = RectInParent(ModelControl(IdRestart));
        EXPECT_EQ(restart.left, 119);
        EXPECT_EQ(restart.top, 356);
        EXPECT_EQ(restart.right - restart.left, 79);
        EXPECT_EQ(restart.bottom - restart.top, 20);

        // pw 1346, ph 712, x0 132, yt 59, yb 771: the axes in the 2-pixel black pen.
        progtest::SetClientSize(Child(2), 1584, 950);
        driver::runTicks(1);
        HWND plot = Child(2);
        driver::saveOnFailure(plot, "epidemic_plot");
        EXPECT_EQ(progtest::ClientPixel(plot, 132 + 600, 771), 0x000000u);
        // Column 132 + 1345 is the last one inside the plot width of 1346; the white check at 132
        // + 1360 shows that the axis stops there.
        EXPECT_EQ(progtest::ClientPixel(plot, 132 + 1345, 771), 0x000000u);
        EXPECT_EQ(progtest::ClientPixel(plot, 132, 59 + 300), 0x000000u);
        EXPECT_EQ(progtest::ClientPixel(plot, 132 + 1360, 771), 0xFFFFFFu);
        // SI without contacts: the susceptible line at 1000 (the top), infected at the baseline.
        EXPECT_EQ(progtest::ClientPixel(plot, 132 + 700, 59), 0x0000AFu);
    });
}

TEST(EpidemicProgram, ModelRadioAndRestartRestartTheRunAndTheSpaceBarOnlyPauses)
{
    progtest::FreshDirectory(SettingsName, "0\n20\n50\n5\n0\n");
    progtest::Run(&WinMain, [] {
        driver::runTicks(3);
        EXPECT_EQ(Ui(StepCount), 2250);
        // The radio of the current model restarts too.
        progtest::ClickCentre(ModelControl(IdSIRadio));
        EXPECT_EQ(Ui(StepCount), 0);
        // Focus must not stay on the radio: a focused button takes the space bar as a click, which
        // would restart the run instead of pausing it.
        EXPECT_NE(progtest::Focus(), ModelControl(IdSIRadio));

        progtest::ClickCentre(ModelControl(IdSEIRRadio));
        EXPECT_EQ(Ui(EpidemicModel), ModelSEIR);
        driver::runTicks(2);
        progtest::ClickCentre(ModelControl(IdRestart));
        EXPECT_EQ(Ui(StepCount), 0);
        driver::runTicks(4);
        // Four ticks of 750 steps counted from the restart; a space bar that pressed Restart again
        // would set this back to 0.
        EXPECT_EQ(Ui(StepCount), 3000);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        driver::runTicks(3);
        EXPECT_EQ(Ui(StepCount), 3000);
        EXPECT_EQ(Ui(EpidemicModel), ModelSEIR);
    });
}

TEST(EpidemicProgram, ARestartWhilePausedKeepsThePictureAndTheCursorShowsOnlyWhilePaused)
{
    progtest::FreshDirectory(SettingsName, "2\n30\n50\n10\n0\n");
    progtest::Run(&WinMain, [] {
        HWND plot = Child(2);
        driver::runTicks(10);
        const int W = driver::clientRect(plot).right;
        // The plot's width and left edge in integer arithmetic, as in the layout test: a width of
        // 1584 gives 1346 and 132.
        const int pw = 17 * W / 20, x0 = W / 12;

        // Running: a mouse move draws no cursor.
        driver::mouseMove(plot, x0 + pw / 2, 400);
        driver::pump();
        EXPECT_NE(progtest::ClientPixel(plot, x0 + pw / 2, 3), 0x0000AFu);

        progtest::ClickCentre(ModelControl(IdPauseBox));
        EXPECT_TRUE(Ui(Paused));
        // Captured after pausing and compared before the next mouse move, since the cursor line
        // would itself change the picture.
        const QImage before = driver::capture(plot);
        progtest::ClickCentre(ModelControl(IdRestart));
        driver::runTicks(2);
        EXPECT_EQ(Ui(StepCount), 0);
        EXPECT_TRUE(driver::capture(plot) == before);

        // Paused: the cursor line and its step; the restart left n = 0, so e = 0.
        driver::mouseMove(plot, x0 + pw / 2, 400);
        driver::pump();
        EXPECT_EQ(progtest::ClientPixel(plot, x0 + pw / 2, 3), 0x0000AFu);
        // The mouse is halfway across the plot, yet the step is 0, because the cursor cannot point
        // beyond the steps computed so far.
        EXPECT_EQ(driver::onUi<int>([] { return CursorStep(); }), 0);

        // A plot of one pixel: moves and paints change nothing and do not fail.
        progtest::SetClientSize(plot, 1, 1);
        driver::mouseMove(plot, 0, 0);
        driver::pump();
        EXPECT_EQ(driver::onUi<int>([] { return CursorStep(); }), 0);
    });
}

TEST(EpidemicProgram, AWholeRunEndsAtEighteenHundredDays)
{
    progtest::FreshDirectory(SettingsName, "3\n40\n40\n7\n0\n");
    progtest::Run(&WinMain, [] {
        progtest::Scroll(ModelControl(IdSpeedBar), SB_THUMBPOSITION, 6);
        EXPECT_EQ(Ui(WantedInterval), 20);
        // Ten ticks more than needed: 60 blocks of 30 days fill the 1800 days, and the surplus
        // ticks must leave both counters where they are.
        driver::runTicks(70);
        EXPECT_EQ(Ui(StepCount), StepsPerRun);
        EXPECT_EQ(Ui(BlockCount), 60);
    });
    // The labels are worked out from the step number alone, so they can be checked after the
    // program has ended. 1800 days as 60 months and 5.00 years means months of 30 days and years
    // of 360.
    const ElapsedLabels end = ElapsedLabelsOf(StepsPerRun);
    EXPECT_STREQ(end.days, "1800 days");
    EXPECT_STREQ(end.months, "60 months");
    EXPECT_STREQ(end.years, " 5.00 years");
    const ElapsedLabels start = ElapsedLabelsOf(0);
    EXPECT_STREQ(start.days, "0 days");
    EXPECT_STREQ(start.years, " 0.00 years");
}
