// The linear filters program run whole under the test driver: start-up and
// settings, the two panels, the pause and the Bode cursor.
#include "lineartune.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Enabled;
using progtest::Focus;
using progtest::Ui;

// Must match the name in FilterSettingsFile; otherwise the program would not find the values a
// test writes, and ReadSettings would look in the wrong place.
const char* const SettingsName = "Talvaro3_SlopeCraft.cfg";

// A fresh, empty current directory of this test process, with the settings
// file when one is given.
void FreshDirectory(const char* settings)
{
    // A null pointer means no file at all, which is a different start from an empty file. The text
    // argument is replaced by "" so that null is not passed on as text.
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
}

std::string ReadSettings() { return progtest::ReadFile(SettingsName); }

void RunProgram(const char* settings, const std::function<void()>& script)
{
    // The directory has to be ready before WinMain starts, because the settings are already in use
    // when the script begins.
    FreshDirectory(settings);
    progtest::Run(&WinMain, script);
}

template <size_t N> std::vector<HWND> Group(const HWND (&group)[N])
{
    // Copies the handles in a single onUi call, so the test can loop over them afterwards. N is
    // deduced from the array, so a group may grow without a change here.
    return driver::onUi<std::vector<HWND>>([&] { return std::vector<HWND>(group, group + N); });
}

// Indices count from 0 while the titles count from 1: Child(4) is "5.Frequency Response".
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND InputControl(int id) { return progtest::Control(Child(0), id); }
HWND FilterControl(int id) { return progtest::Control(Child(1), id); }
void Command(int id) { progtest::Command(Ui(FrameWindow), id); }

// Sizes a child so that its client area is w × h.
void SetClientSize(int child, int w, int h)
{
    progtest::SetClientSize(Child(child), w, h);
}

}  // namespace

TEST(LinearTuneStart, WithoutSettingsFile)
{
    RunProgram(nullptr, [] {
        const char* titles[6] = {"1.Input Signal",     "2.Filter",
                                 "3.Impulse Response", "4.Pole-Zero plots",
                                 "5.Frequency Response", "6.Input, Output Signals"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
        EXPECT_TRUE(Checked(FilterControl(IdFirstOrder)));
        EXPECT_TRUE(Checked(FilterControl(IdLpf)));
        EXPECT_TRUE(Checked(InputControl(IdEcgRadio)));
        EXPECT_TRUE(Checked(InputControl(IdNoNoiseRadio)));
        for (HWND w : Group(FirstOrderGroup))
            EXPECT_TRUE(Enabled(w));
        for (HWND w : Group(SecondOrderGroup))
            EXPECT_FALSE(Enabled(w));
        // Cut-off position 0 stands for 0.01 Hz, and 1 / (2π · 0.01) = 15.915 s.
        EXPECT_EQ(driver::textOf(Ui(TimeConstReadout)), "15.915 s");
        EXPECT_EQ(driver::textOf(Ui(CutoffReadout)), " 0.01 Hz");
        EXPECT_EQ(driver::textOf(Ui(DampingReadout)), " 0.01");
        EXPECT_EQ(driver::textOf(Ui(NaturalReadout)), " 0.01");
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.0 Hz");
        // The sine at 0 Hz leaves the counter at 0; the timer is armed once.
        EXPECT_EQ(Ui(SampleCounter), 0);
        EXPECT_EQ(Ui(TickCount), -1);
        EXPECT_EQ(Ui(ActiveInterval), 100);

        driver::runFor(1000);
        // Ten intervals of 100 ms, counted from -1, end at 9.
        EXPECT_EQ(Ui(TickCount), 9);
        EXPECT_EQ(Ui(ActiveInterval), 100);
        driver::onUi([] {
            double biggest = 0;
            for (double v : OutputRing) {
                // A failing ASSERT leaves only this lambda; the script goes on after the onUi
                // call.
                ASSERT_TRUE(std::isfinite(v));
                biggest = std::fmax(biggest, std::fabs(v));
            }
            EXPECT_GT(biggest, 0.0);
            EXPECT_LT(biggest, 0.01);   // the output creeps up slowly
        });
        Command(141);
        // Eight lines in the order of FilterSettings: the order falls back to 1, the other values
        // to 0.
        EXPECT_EQ(ReadSettings(), "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    });
}

TEST(LinearTunePanels, OrderSwitchEnablesOneGroupAndTheTypeKeepsItsCheck)
{
    // In file order: second order, band-stop, signal 0, noise 1, then the cut-off, damping,
    // natural frequency and sine positions.
    RunProgram("2\n3\n0\n1\n50\n150\n125\n100\n", [] {
        EXPECT_TRUE(Checked(FilterControl(IdSecondOrder)));
        EXPECT_TRUE(Checked(FilterControl(IdBsf)));
        EXPECT_TRUE(Checked(InputControl(IdMainsRadio)));
        EXPECT_EQ(driver::textOf(Ui(TimeConstReadout)), "0.159 s");
        EXPECT_EQ(driver::textOf(Ui(CutoffReadout)), " 1.00 Hz");
        EXPECT_EQ(driver::textOf(Ui(DampingReadout)), " 1.50");
        EXPECT_EQ(driver::textOf(Ui(NaturalReadout)), " 1.00");
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "64.0 Hz");
        for (HWND w : Group(FirstOrderGroup))
            EXPECT_FALSE(Enabled(w));
        for (HWND w : Group(SecondOrderGroup))
            EXPECT_TRUE(Enabled(w));

        ClickCentre(FilterControl(IdFirstOrder));
        EXPECT_EQ(Ui(FilterOrder), 1);
        for (HWND w : Group(FirstOrderGroup))
            EXPECT_TRUE(Enabled(w));
        for (HWND w : Group(SecondOrderGroup))
            EXPECT_FALSE(Enabled(w));
        EXPECT_TRUE(Checked(FilterControl(IdBsf)));   // disabled, still checked
        EXPECT_FALSE(Checked(FilterControl(IdSecondOrder)));
        // The click does not leave the focus on the radio button; it moves to the label of the
        // group just enabled.
        EXPECT_EQ(Focus(), FilterControl(IdTimeConstLabel));
        // Runs the model with order 1 and type 3, to show that a step does not rewrite the type
        // the user chose.
        driver::runTicks(3);
        EXPECT_EQ(Ui(FilterType), 3);

        ClickCentre(FilterControl(IdSecondOrder));
        for (HWND w : Group(FirstOrderGroup))
            EXPECT_FALSE(Enabled(w));
        for (HWND w : Group(SecondOrderGroup))
            EXPECT_TRUE(Enabled(w));
        EXPECT_EQ(Focus(), FilterControl(IdDampingLabel));
        ClickCentre(FilterControl(IdHpf));
        EXPECT_EQ(Ui(FilterType), 1);
        EXPECT_FALSE(Checked(FilterControl(IdBsf)));
        Command(141);
        // Only the second line differs from the start file: the order went to 1 and back to 2, the
        // type from 3 to 1. Line ends are written as CR LF although the file was given with LF
        // alone.
        EXPECT_EQ(ReadSettings(), "2\r\n1\r\n0\r\n1\r\n50\r\n150\r\n125\r\n100\r\n");
    });
}

TEST(LinearTunePause, TheBoxKeepsTheFocusAndARadioGivesItToThePanel)
{
    RunProgram(nullptr, [] {
        driver::runTicks(2);
        ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), Ui(PauseBox));
        // Taken once the pause holds, so the second of running time below, ten intervals long,
        // must leave it unchanged.
        const int64_t ticks = Ui(TickCount);
        // The focused box takes the key too: the space bar changes nothing.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Checked(Ui(PauseBox)));
        driver::runFor(1000);
        EXPECT_EQ(Ui(TickCount), ticks);

        ClickCentre(InputControl(IdAorticRadio));
        EXPECT_EQ(Ui(SignalKind), 1);
        // The focus goes to the child window, not to the radio button, so the space bar pressed
        // next reaches the pause switch and leaves the signal choice alone.
        EXPECT_EQ(Focus(), Child(0));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(Checked(Ui(PauseBox)));
        EXPECT_EQ(Ui(SignalKind), 1);
        driver::runFor(100);
        EXPECT_EQ(Ui(TickCount), ticks + 1);
    });
}

TEST(LinearTuneBode, PausedCursorAtTheMiddleTickAndTinyWindows)
{
    RunProgram("2\n0\n0\n0\n50\n15\n125\n0\n", [] {
        driver::runTicks(1);
        SetClientSize(4, 800, 400);   // pw = 680, even
        driver::onUi([] { Paused = true; });
        // The same integer arithmetic as the plot for a client width of 800: left edge 50, width
        // 680. The middle is then x = 390, which must give index 256.
        const int x0 = 800 / 16, pw = 17 * 800 / 20;
        driver::mouseMove(Child(4), x0 + 2 * pw / 4, 200);
        driver::pump();
        EXPECT_EQ(driver::onUi<int>([] { return FrequencyCursorIndex(); }), 256);
        driver::mouseMove(Child(4), x0, 200);
        driver::pump();
        EXPECT_EQ(driver::onUi<int>([] { return FrequencyCursorIndex(); }), 0);

        // Plots without width keep their cursors and paint cleanly.
        driver::mouseMove(Child(4), x0 + pw / 4, 200);
        // Kept as a reference, not checked: the shrunken windows and the resumed ticks below must
        // leave this index as it is.
        const int k = driver::onUi<int>([] { return FrequencyCursorIndex(); });
        // At a client width of 1 the plot width 17 * 1 / 20 is 0, so a cursor position divided by
        // it would fail.
        for (int i = 2; i <= 5; ++i)
            SetClientSize(i, 1, 1);
        SetClientSize(4, 0, 0);
        driver::mouseMove(Child(4), 0, 0);
        driver::mouseMove(Child(5), 0, 0);
        driver::onUi([] { Paused = false; });
        driver::runTicks(3);
        EXPECT_EQ(driver::onUi<int>([] { return FrequencyCursorIndex(); }), k);
    });
}

// Blue pixels of a child's client area within the rectangle.
int BluePixels(int child, int left, int top, int right, int bottom)
{
    // The device context is fetched, read and released within one call. GetPixel returns
    // CLR_INVALID for a point outside the clipping region, which is not blue and so adds nothing.
    return driver::onUi<int>([=] {
        HDC dc = GetDC(ChildWindows[child]);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += GetPixel(dc, x, y) == RGB(0, 0, 255);
        ReleaseDC(ChildWindows[child], dc);
        return n;
    });
}

TEST(LinearTunePoleZero, BandStopZerosOnTheImaginaryAxisAndOverdampedPolesOnTheRealOne)
{
    // Band-stop, fn = 10^1.2 Hz (natural-frequency bar 200), ζ = 0.5.
    RunProgram("2\n3\n0\n0\n50\n50\n200\n0\n", [] {
        driver::runTicks(1);
        SetClientSize(3, 600, 500);
        driver::runTicks(1);
        const int cx = 300, cy = 250, S = 450;
        const double wn = 2 * 3.141592653 * std::pow(10.0, 1.2);
        // ωn is about 99.6 rad/s, and 200 rad/s spans half of S, or 225 pixels. That gives off =
        // 112, with circle centres at y = 138 and y = 362.
        const int off = static_cast<int>(wn / 200 * S * 0.5);
        // The circles of radius 4 around (cx, cy ∓ off): blue beside the axis.
        EXPECT_GT(BluePixels(3, cx + 2, cy - off - 5, cx + 6, cy - off + 6), 0);
        EXPECT_GT(BluePixels(3, cx + 2, cy + off - 5, cx + 6, cy + off + 6), 0);
        // Between them, beside the axis, nothing blue.
        EXPECT_EQ(BluePixels(3, cx + 2, cy - off + 8, cx + 6, cy + off - 8), 0);

        // Damping 1.5: two crosses on the real axis at −ζωn ± ωn√(ζ² − 1).
        driver::onUi([] {
            // Position and ratio are set together, so the bar value and the model agree. The
            // low-pass type has no finite zeros, which leaves the poles as the marks to find.
            DampingPosition = 150;
            SetDamping(150);
            FilterType = 0;
        });
        driver::runTicks(1);
        for (double re : {-1.5 * wn + wn * std::sqrt(1.25), -1.5 * wn - wn * std::sqrt(1.25)}) {
            // The poles lie near -38.0 and -260.7 rad/s, so x is 258 and 7. Both pass the test
            // below, which keeps the scan from starting left of the client area.
            const int x = cx - static_cast<int>(-re / 200 * S * 0.5);
            if (x < 5)
                continue;   // outside the square
            // Scans the three rows from cy - 5 to cy - 3, above the real axis, so that only the
            // arms of a cross can count and not a line along the axis.
            EXPECT_GT(BluePixels(3, x - 5, cy - 5, x + 6, cy - 2), 0) << re;
        }
    });
}

TEST(LinearTuneClose, CloseBoxDestroysEveryChildAndEndsWithZero)
{
    // Does not use RunProgram, which returns nothing: this test needs the run's result.
    FreshDirectory("2\n3\n0\n1\n50\n150\n125\n100\n");
    HWND frame = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(5);
        driver::runTicks(5);
        // Saved while the program still runs, to ask afterwards whether the window is gone.
        frame = Ui(FrameWindow);
        // Posted rather than sent, so the onUi call returns before the frame is destroyed.
        // SC_CLOSE is the command the close box itself issues.
        driver::onUi([frame] { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
    });
    // Shows that closing the frame ended the message loop, without the driver having to stop the
    // program.
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
}

// Order, type and the three filter bars are clamped; the other values are
// used as they stand.
struct OutsideValues {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* file;
    const char* saved;
};

class LinearTuneOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(LinearTuneOutsideValues, AreClampedAndRunClean)
{
    RunProgram(GetParam().file, [] {
        // At 32 samples a tick this makes 3200 samples, enough to overwrite the ring of 1024 three
        // times.
        driver::runTicks(100);
        driver::onUi([] {
            for (double v : OutputRing)
                ASSERT_TRUE(std::isfinite(v));
            // Tests for NaN only, because a gain of zero is minus infinity in decibels and is
            // allowed.
            for (double v : GainTable)
                ASSERT_FALSE(std::isnan(v));
        });
        Command(141);
        EXPECT_EQ(ReadSettings(), GetParam().saved);
    });
}

// With -1000 throughout, order becomes 1, type and the three filter bars 0, while signal, noise
// and sine stay -1000. The last case is saved unchanged: the clamps look at one value at a time,
// so order 1 with type 2 passes although it has no first-order design.
INSTANTIATE_TEST_SUITE_P(
    Files, LinearTuneOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "1\r\n0\r\n-1000\r\n-1000\r\n0\r\n0\r\n0\r\n-1000\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "2\r\n3\r\n1000\r\n1000\r\n100\r\n150\r\n250\r\n1000\r\n"},
        OutsideValues{"IntMax", "2147483647\n2147483647\n3\n2\n2147483647\n2147483647\n2147483647\n2147483647\n",
                      "2\r\n3\r\n3\r\n2\r\n100\r\n150\r\n250\r\n2147483647\r\n"},
        OutsideValues{"FirstOrderBandPass", "1\n2\n0\n2\n40\n60\n100\n20\n",
                      "1\r\n2\r\n0\r\n2\r\n40\r\n60\r\n100\r\n20\r\n"}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });
