// The convolution program run whole under the test driver: start-up and
// settings, the hold with its box, the space bar and "Run\nCalc", the sweep
// and the output curve.
#include "kernelsum.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"

// Runs the whole program through its WinMain under the test driver and checks it from outside.
// Each test prepares a directory with or without a settings file, starts the program with a script
// of clicks, keys and ticks, and compares globals, window texts and saved files. Most tick counts
// follow from the sweep: it starts at -384, moves by 2 per tick and stops at 386, so it takes 385
// ticks. It advances only while both the hold and the calculation are on, so the scripts switch on
// both.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace fs = std::filesystem;

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Enabled;
using progtest::Focus;
using progtest::Ui;

// Must match the name in the program's own settings table, or the program would start as if no
// file existed.
const char* const SettingsName = "Talvaro3_02a_KernelSum.cfg";

// A fresh, empty current directory for this test, with the settings file
// when one is given.
void FreshDirectory(const char* settings)
{
    // A null argument creates no file at all, which is a different case from an empty one.
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
}

std::string ReadSettings() { return progtest::ReadFile(SettingsName); }

void RunProgram(const char* settings, const std::function<void()>& script)
{
    FreshDirectory(settings);
    progtest::Run(&WinMain, script);
}

HWND Panel() { return Ui(ChildWindows[0]); }
HWND Control(int id) { return progtest::Control(Panel(), id); }
void Command(int id) { progtest::Command(Ui(FrameWindow), id); }
void Scroll(int id, int position) { progtest::Scroll(Control(id), SB_THUMBTRACK, position); }

}  // namespace

// Without a file every setting is 0: no input kind, the rectangle, width 0 and shift position 0.
// This checks that such a kernel gives finite sums and no output curve.
TEST(KernelSumStart, WithoutSettingsFileASweepIsCleanAndDrawsNoCurve)
{
    RunProgram(nullptr, [] {
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[0])), "1.Control Panel");
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[1])), "2.Impulse Response");
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[2])), "3.Input Signal");
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[3])), "4.Convolution Calculation");
        for (int id : {IdEcgRadio, IdAorticRadio, IdSlowFastRadio, IdSineRadio})
            EXPECT_FALSE(Checked(Control(id))) << id;
        EXPECT_TRUE(Checked(Control(IdRectangleRadio)));
        EXPECT_EQ(driver::textOf(Ui(WidthReadout)), "0.000 s");
        // Shift position 0 means -64 samples, and -64 / 256 is -0.250 s.
        EXPECT_EQ(driver::textOf(Ui(ShiftReadout)), "-0.250 s");
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.0 Hz");
        EXPECT_EQ(driver::textOf(Ui(NoiseReadout)), "0.0");
        EXPECT_EQ(driver::textOf(Ui(SpeedReadout)), "1");
        EXPECT_EQ(Ui(WantedInterval), 320);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst);
        EXPECT_FALSE(Checked(Ui(HoldBox)));
        EXPECT_FALSE(Checked(Ui(RunCalcButton)));
        EXPECT_TRUE(Enabled(Ui(RunCalcButton)));

        for (int shape : {IdExponentialRadio, IdTriangleRadio}) {
            ClickCentre(Control(shape));
            driver::runTicks(2);
            ClickCentre(Ui(HoldBox));
            ClickCentre(Ui(RunCalcButton));
            // 385 ticks bring the sweep exactly to its last position.
            driver::runTicks(385);
            EXPECT_EQ(Ui(ConvPosition), ConvLast);
            EXPECT_GT(Ui(LastConvolutionPaint).paints, 0);
            EXPECT_EQ(Ui(LastConvolutionPaint).position, ConvLast);
            EXPECT_EQ(Ui(LastConvolutionPaint).outputPoints, 0);   // width 0: no curve
            driver::onUi([] {
                for (double v : KernelTable)
                    ASSERT_TRUE(std::isfinite(v));
                for (double v : ConvOutputs)
                    ASSERT_TRUE(std::isfinite(v));
            });
            // Releases the hold so that the next shape reaches the kernel table, which stands
            // still while held.
            ClickCentre(Ui(HoldBox));
        }
    });
}

// The seven lines are input kind, kernel shape, sine, noise, width, shift and speed, in that
// order.
TEST(KernelSumSettings, FileValuesReachTheControlsAndRoundTrip)
{
    RunProgram("2\n1\n10\n1\n128\n1\n6\n", [] {
        EXPECT_TRUE(Checked(Control(IdEcgRadio)));
        EXPECT_TRUE(Checked(Control(IdTriangleRadio)));
        EXPECT_EQ(Ui(KernelAreaScale), 200.0);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "5.0 Hz");
        EXPECT_EQ(driver::textOf(Ui(NoiseReadout)), "0.1");
        // Width 128 is 128 / 256 = 0.500 s, and shift position 1 is (1 - 64) / 256 = -0.246 s.
        EXPECT_EQ(driver::textOf(Ui(WidthReadout)), "0.500 s");
        EXPECT_EQ(driver::textOf(Ui(ShiftReadout)), "-0.246 s");
        EXPECT_EQ(driver::textOf(Ui(SpeedReadout)), "7");
        EXPECT_EQ(Ui(WantedInterval), 10);
        // The model step builds the kernel table and sets the axis label, so one tick must pass
        // before they are read.
        driver::runTicks(1);
        // A triangle of width 128 from s0 = 193: its peak 1 at 257.
        EXPECT_EQ(Ui(KernelTable[192]), 0.0);
        EXPECT_EQ(Ui(KernelTable[257]), 1.0);
        // Index 225 is 32 steps into a rise of 64, hence half the peak.
        EXPECT_EQ(Ui(KernelTable[225]), 0.5);
        EXPECT_EQ(Ui(InputAxisLabel), 4);

        Scroll(IdShiftBar, 128);
        EXPECT_EQ(driver::textOf(Ui(ShiftReadout)), "0.250 s");
        EXPECT_EQ(Ui(KernelShift), 64);
        Scroll(IdWidthBar, 1);
        // One sample is 1 / 256 = 0.0039 s, rounded to three places.
        EXPECT_EQ(driver::textOf(Ui(WidthReadout)), "0.004 s");
        Command(141);
        // The saved file carries the scrolled width 1 and shift 128 in the fifth and sixth lines,
        // with CR LF line ends.
        EXPECT_EQ(ReadSettings(), "2\r\n1\r\n10\r\n1\r\n1\r\n128\r\n6\r\n");
    });
}

// Follows one hold from start to release: sweep to the end, restart, pause, resume and reset.
TEST(KernelSumHold, SweepRunsToTheEndThenRestartsAndTheReleaseResetsIt)
{
    RunProgram("2\n0\n5\n1\n32\n64\n6\n", [] {
        driver::runTicks(3);
        ClickCentre(Ui(HoldBox));
        EXPECT_TRUE(Ui(Held));
        EXPECT_EQ(Focus(), Ui(HoldBox));   // the box keeps the focus
        ClickCentre(Ui(RunCalcButton));
        EXPECT_TRUE(Ui(CalcRunning));
        EXPECT_EQ(Focus(), Ui(NoiseLabel));

        // One tick short of the end: -384 + 2 * 384 = 384, with the button still checked.
        driver::runTicks(384);
        EXPECT_EQ(Ui(ConvPosition), 384);
        EXPECT_TRUE(Checked(Ui(RunCalcButton)));
        // The 385th tick reaches the last position, and the model then clears both the running
        // flag and the button.
        driver::runTicks(1);
        EXPECT_EQ(Ui(ConvPosition), ConvLast);
        EXPECT_FALSE(Ui(CalcRunning));
        EXPECT_FALSE(Checked(Ui(RunCalcButton)));
        // Further ticks must leave a finished sweep where it is.
        driver::runTicks(5);
        EXPECT_EQ(Ui(ConvPosition), ConvLast);
        EXPECT_EQ(Ui(LastConvolutionPaint).outputPoints, 385);
        EXPECT_TRUE(Ui(LastConvolutionPaint).flippedInputDrawn);
        // Full overlap of a rectangle of width 32 with the ECG: the sum of
        // the flipped input over the kernel, over 256.
        EXPECT_NE(driver::onUi<double>([] { return ConvOutputAt(0); }), 0.0);

        // After a finished sweep a click starts again at the beginning.
        ClickCentre(Ui(RunCalcButton));
        EXPECT_EQ(Ui(ConvPosition), ConvFirst);
        // Ten ticks move the sweep by 20, which gives the pause below a position to keep.
        driver::runTicks(10);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst + 20);
        // A click during the sweep pauses it, another resumes it.
        ClickCentre(Ui(RunCalcButton));
        driver::runTicks(10);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst + 20);
        ClickCentre(Ui(RunCalcButton));
        driver::runTicks(1);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst + 22);

        // Releasing the hold resets the sweep, hides the flipped input and
        // the curve, and disables the button.
        ClickCentre(Ui(HoldBox));
        EXPECT_FALSE(Ui(Held));
        EXPECT_EQ(Ui(ConvPosition), ConvFirst);
        EXPECT_FALSE(Ui(CalcRunning));
        EXPECT_FALSE(Checked(Ui(RunCalcButton)));
        EXPECT_FALSE(Enabled(Ui(RunCalcButton)));
        // The paint record changes only when the window paints, so a tick is needed before it can
        // show the release.
        driver::runTicks(1);
        EXPECT_FALSE(Ui(LastConvolutionPaint).flippedInputDrawn);
        EXPECT_EQ(Ui(LastConvolutionPaint).outputPoints, 0);
    });
}

// The calculation can be switched on first; it then stays at the start position until the hold
// begins, and the next tick takes the first step.
TEST(KernelSumHold, RunCalcBeforeTheHoldWaitsForIt)
{
    RunProgram("2\n0\n5\n1\n32\n64\n6\n", [] {
        ClickCentre(Ui(RunCalcButton));
        EXPECT_TRUE(Checked(Ui(RunCalcButton)));
        EXPECT_TRUE(Ui(CalcRunning));
        driver::runTicks(10);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst);
        ClickCentre(Ui(HoldBox));
        driver::runTicks(1);
        EXPECT_EQ(Ui(ConvPosition), ConvFirst + 2);
    });
}

// The space bar must act on the hold and not on whichever control was clicked last, so the radio
// buttons and the input kind are checked too.
TEST(KernelSumSpace, AfterRunCalcTheSpaceBarTogglesTheHoldAndKeepsTheInput)
{
    RunProgram("2\n0\n5\n1\n32\n64\n6\n", [] {
        driver::runTicks(2);
        ClickCentre(Ui(RunCalcButton));
        ASSERT_TRUE(Ui(CalcRunning));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Held));
        EXPECT_TRUE(Checked(Ui(HoldBox)));
        EXPECT_EQ(Ui(SignalKind), 2);
        EXPECT_TRUE(Checked(Control(IdEcgRadio)));
        EXPECT_FALSE(Checked(Control(IdSineRadio)));
        // Entering the hold by the space bar passes through a release, which
        // resets the calculation.
        EXPECT_FALSE(Ui(CalcRunning));
        EXPECT_FALSE(Checked(Ui(RunCalcButton)));
        EXPECT_TRUE(Enabled(Ui(RunCalcButton)));
        const int64_t ticks = Ui(TickCount);
        driver::runTicks(3);
        EXPECT_EQ(Ui(TickCount), ticks);   // held: the input stands still

        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Held));
        EXPECT_FALSE(Checked(Ui(HoldBox)));
        EXPECT_FALSE(Enabled(Ui(RunCalcButton)));
        EXPECT_EQ(Ui(SignalKind), 2);
        driver::runTicks(1);
        // The count goes on from where the hold stopped it, without catching up on the held ticks.
        EXPECT_EQ(Ui(TickCount), ticks + 1);
    });
}

// Output values must not depend on painting: with the window minimised for the whole sweep, the
// model step alone has to store them.
TEST(KernelSumPlots, MinimisedCalculationWindowStillGetsEveryOutputPoint)
{
    RunProgram("5\n2\n4\n3\n20\n70\n6\n", [] {
        driver::runTicks(20);
        ClickCentre(Ui(HoldBox));
        ClickCentre(Ui(RunCalcButton));
        driver::onUi([] { ShowWindow(ChildWindows[3], SW_MINIMIZE); });
        const int paints = Ui(LastConvolutionPaint).paints;
        driver::runTicks(385);
        EXPECT_EQ(Ui(ConvPosition), ConvLast);
        // Allows a single paint around the minimising, far fewer than the 385 ticks that ran.
        EXPECT_LE(Ui(LastConvolutionPaint).paints, paints + 1);
        driver::onUi([] { ShowWindow(ChildWindows[3], SW_RESTORE); });
        driver::runTicks(1);
        // The first paint after restoring draws the full curve from the stored values.
        EXPECT_EQ(Ui(LastConvolutionPaint).outputPoints, 385);
        driver::onUi([] {
            int nonZero = 0;
            for (int p = ConvFirst; p < ConvLast; p += 2) {
                // Exact equality is fair here because the hold keeps input and kernel unchanged,
                // so the same sum is taken over the same numbers.
                ASSERT_EQ(ConvOutputAt(p), ConvolutionSum(p)) << p;
                nonZero += ConvOutputAt(p) != 0;
            }
            // Rules out a pass in which both sides are simply zero.
            EXPECT_GT(nonZero, 100);
        });
    });
}

TEST(KernelSumClose, CloseBoxDestroysEveryChildAndEndsWithZero)
{
    FreshDirectory("2\n0\n5\n1\n32\n64\n6\n");
    HWND frame = nullptr;
    // Calls the driver directly because the test needs the run result, not only the script.
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(5);
        driver::click(Ui(HoldBox), 2, 2);
        driver::runTicks(5);
        // The handle is copied while the program runs, so that it can be tested after the exit.
        frame = Ui(FrameWindow);
        // Posted and not sent, so the script's call returns before the frame handles the close.
        driver::onUi([frame] { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
    });
    // The program has to leave its message loop by itself, not be stopped by the driver.
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
}

// Width, shift and speed are clamped; the other values are used as they stand.
struct OutsideValues {
    const char* name;
    const char* file;
    // The expected file after saving: clamped values replaced, the others as they were read.
    const char* saved;
};

class KernelSumOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(KernelSumOutsideValues, AreClampedAndRunClean)
{
    RunProgram(GetParam().file, [] {
        driver::runTicks(100);
        ClickCentre(Ui(HoldBox));
        ClickCentre(Ui(RunCalcButton));
        // Five ticks more than a sweep needs, so the position must also hold at the end.
        driver::runTicks(390);
        EXPECT_EQ(Ui(ConvPosition), ConvLast);
        Command(141);
        EXPECT_EQ(ReadSettings(), GetParam().saved) << fs::current_path();
    });
    // Checked again after the exit, since ending the program must leave the same file.
    EXPECT_EQ(ReadSettings(), GetParam().saved);
}

// The first four lines of each file come back unchanged; width and shift are limited to 0 to 128
// and speed to 0 to 6. The largest int checks that the settings and the sine and noise positions
// survive extreme values.
INSTANTIATE_TEST_SUITE_P(
    Files, KernelSumOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-1000\r\n-1000\r\n-1000\r\n-1000\r\n0\r\n0\r\n0\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "1000\r\n1000\r\n1000\r\n1000\r\n128\r\n128\r\n6\r\n"},
        OutsideValues{"IntMax", "5\n2\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
                      "5\r\n2\r\n2147483647\r\n2147483647\r\n128\r\n128\r\n6\r\n"}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });
