// The system identification program run whole under the test driver:
// start-up, layout and settings, the panels, the pause and the cursor, and
// the plots at their edge cases.
#include "blackbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

const char* const SettingsName = "Talvaro3_07a_BlackBox.cfg";

HWND Child(int i) { return Ui(ChildWindows[i]); }
HWND Frame() { return Ui(FrameWindow); }
void Tick(int n = 1) { driver::runTicks(n, Frame(), SimTimerId); }

void RunProgram(const char* settings, const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    progtest::Run(&WinMain, script);
}

std::string SavedFile()
{
    progtest::Command(Frame(), 141);
    return progtest::ReadFile(SettingsName);
}

// Gives the MDI client a size of w x h and tiles.
void ClientSize(int w, int h)
{
    const RECT wr = driver::windowRect(Frame());
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, w + dx, h + dy, TRUE); });
    progtest::Command(Frame(), 1011);
}

// Every control of a system panel's first- and second-order groups.
std::vector<HWND> FirstGroup(const SystemPanelControls& c)
{
    return {c.cutoffBar, c.timeConstLabel, c.tauReadout, c.cutoffLabel, c.fcReadout};
}
std::vector<HWND> SecondGroup(const SystemPanelControls& c)
{
    return {c.naturalLabel, c.naturalBar, c.fnReadout, c.dampingLabel, c.dampingBar, c.zetaReadout};
}

void ExpectOrderGroups(const SystemPanelControls& c, int order)
{
    for (HWND w : FirstGroup(c))
        EXPECT_EQ(Enabled(w), order == 1);
    for (HWND w : SecondGroup(c))
        EXPECT_EQ(Enabled(w), order == 2);
}

bool IsBlue(COLORREF c) { return c == 0xFF0000; }

}  // namespace

TEST(BlackBoxStart, WithoutSettingsFileRunsTheStepTestAtItsDefaults)
{
    RunProgram(nullptr, [] {
        driver::pump();
        static const char* const titles[5] = {"1.Define 'Unknown' System", "2.Test Procedure",
                                              "3.Input-Output Signals", "4.Frequency Plots",
                                              "5.Calculated Parameters"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
        HWND client = Ui(MdiClient);
        EXPECT_TRUE(driver::onUi<LONG>([&] { return GetWindowLongA(client, GWL_STYLE); }) & WS_CLIPCHILDREN);

        ClientSize(1920, 1000);
        static const RECT expected[5] = {{0, 0, 640, 500}, {0, 500, 640, 500}, {640, 0, 640, 500},
                                         {640, 500, 1280, 500}, {1280, 0, 640, 500}};
        for (int i = 0; i < 5; ++i) {
            const RECT r = progtest::PlacedRect(Child(i));
            EXPECT_EQ(r.left, expected[i].left) << i;
            EXPECT_EQ(r.top, expected[i].top) << i;
            EXPECT_EQ(r.right, expected[i].right) << i;
            EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        }

        EXPECT_EQ(Ui(TestKind), 1);
        EXPECT_EQ(Ui(BlockLength), 512);
        EXPECT_EQ(Ui(WantedInterval), 320);
        EXPECT_EQ(Ui(TickCount), -1);
        EXPECT_TRUE(Checked(progtest::Control(Child(1), IdStepRadio)));
        EXPECT_TRUE(Checked(Ui(UnknownPanel.firstOrder)));
        EXPECT_TRUE(Checked(Ui(TrialPanel.firstOrder)));
        EXPECT_EQ(driver::textOf(Ui(UnknownPanel.tauReadout)), "1.59155 s");
        EXPECT_EQ(driver::textOf(Ui(UnknownPanel.fcReadout)), "  0.1 Hz");
        EXPECT_EQ(driver::textOf(Ui(UnknownPanel.zetaReadout)), " 0.01");
        EXPECT_EQ(driver::textOf(Ui(TrialPanel.zetaReadout)), " 0.00");
        EXPECT_EQ(driver::textOf(Ui(UnknownPanel.fnReadout)), " 0.1 Hz");
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.2 Hz");
        EXPECT_EQ(driver::textOf(Ui(SpeedReadout)), "2");
        ExpectOrderGroups(Ui(UnknownPanel), 1);
        ExpectOrderGroups(Ui(TrialPanel), 1);

        // The step: 0 in the first tick, then 1 for 16 ticks, 0 for 16.
        auto newest = [] { return Ui(InputRing[(32 * TickCount - 1) & (BlockLength - 1)]); };
        Tick();
        EXPECT_EQ(newest(), 0.0);
        for (int t = 0; t < 16; ++t) {
            Tick();
            EXPECT_EQ(newest(), 1.0) << t;
        }
        for (int t = 0; t < 16; ++t) {
            Tick();
            EXPECT_EQ(newest(), 0.0) << t;
        }
        Tick();
        EXPECT_EQ(newest(), 1.0);
        EXPECT_EQ(Ui(ActiveInterval), 320);
        driver::savePng(Frame(), "blackbox_start.png");

        EXPECT_EQ(SavedFile(), "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
    });
}

// An order of 5 runs as order 2; out-of-range values are clamped and saved
// clamped; N = 1024 runs clean.
TEST(BlackBoxSettings, OutOfRangeValuesAreClampedAndRunClean)
{
    RunProgram("5\n-1000\n2147483647\n99999999999\n1000\n7\n7\n-5\n5000\n5000\n0\n1000\n", [] {
        EXPECT_TRUE(Checked(Ui(UnknownPanel.secondOrder)));
        EXPECT_FALSE(Checked(Ui(UnknownPanel.firstOrder)));
        EXPECT_EQ(Ui(UnknownSystem.order), 2);
        EXPECT_EQ(Ui(TrialSystem.order), 1);
        ExpectOrderGroups(Ui(UnknownPanel), 2);
        EXPECT_EQ(Ui(BlockLength), 1024);
        EXPECT_EQ(Ui(TestKind), 2);
        EXPECT_EQ(Ui(SineSetting), 256);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "64.0 Hz");
        EXPECT_EQ(Ui(WantedInterval), 10);
        Tick(40);
        driver::onUi([] {
            for (int i = 0; i < RingLength; ++i)
                ASSERT_TRUE(std::isfinite(OutputRing[i])) << i;
            for (int k = 0; k < GridLength; ++k)
                ASSERT_TRUE(std::isfinite(OutputSpectrum[k])) << k;
        });
        driver::savePng(Frame(), "blackbox_random.png");
        EXPECT_EQ(SavedFile(), "2\r\n1\r\n150\r\n1000\r\n256\r\n2\r\n2\r\n1\r\n1000\r\n1000\r\n1\r\n7\r\n");
    });
}

TEST(BlackBoxPanels, OrderRadiosSwitchTheGroupsAndTheFocusLeavesButtons)
{
    RunProgram(nullptr, [] {
        const SystemPanelControls unknown = Ui(UnknownPanel), trial = Ui(TrialPanel);
        ClickCentre(unknown.secondOrder);
        EXPECT_EQ(Ui(UnknownSystem.order), 2);
        ExpectOrderGroups(unknown, 2);
        ExpectOrderGroups(trial, 1);   // each panel writes its own record
        EXPECT_EQ(Ui(TrialSystem.order), 1);
        EXPECT_EQ(Focus(), unknown.dampingLabel);
        EXPECT_EQ(Ui(UnknownSystem.cutoffSetting), 1);   // the settings keep their values

        ClickCentre(trial.secondOrder);
        EXPECT_EQ(Ui(TrialSystem.order), 2);
        ExpectOrderGroups(trial, 2);
        ClickCentre(trial.firstOrder);
        ExpectOrderGroups(trial, 1);
        EXPECT_EQ(Focus(), trial.timeConstLabel);

        // A test radio: the focus goes to a label, so space only pauses.
        ClickCentre(progtest::Control(Child(1), IdRandomRadio));
        EXPECT_EQ(Ui(TestKind), 2);
        EXPECT_EQ(Focus(), Ui(DisplaySpeedLabel));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(TestKind), 2);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));

        // The pause box keeps the focus: a space press after its click
        // toggles nothing.
        HWND box = progtest::Control(Child(1), IdBlackBoxPause);
        ClickCentre(box);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), box);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));

        // The menu command inverts the pause and the box follows.
        progtest::Command(Frame(), 142);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(Checked(box));

        // Bar ends and their read-outs.
        progtest::Scroll(trial.cutoffBar, SB_THUMBPOSITION, 1000);
        EXPECT_EQ(driver::textOf(trial.tauReadout), "0.00159 s");
        EXPECT_EQ(driver::textOf(trial.fcReadout), "100.0 Hz");
    });
}

// Trial changes made while paused show after resuming; the sine keeps its
// phase when its frequency is halved.
TEST(BlackBoxModel, PausedTicksRunNothingAndTheSineKeepsItsPhase)
{
    RunProgram("1\n100\n1\n1\n64\n0\n1\n1\n1\n1\n1\n1\n", [] {
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "16.0 Hz");
        Tick(3);
        driver::onUi([] { SineSampleCounter = 99; });
        progtest::Scroll(Ui(TrialPanel.cutoffBar), SB_THUMBPOSITION, 100);
        EXPECT_EQ(Ui(TrialSystem.cutoffSetting), 100);
        HWND bar = progtest::Control(Child(1), IdSineBar);
        progtest::Scroll(bar, SB_THUMBPOSITION, 32);
        EXPECT_EQ(Ui(SineSampleCounter), 200);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "8.0 Hz");

        progtest::ClickCentre(progtest::Control(Child(1), IdBlackBoxPause));
        const double before = Ui(TrialLinearGain[100]);
        const int64_t ticks = Ui(TickCount);
        Tick(3);
        EXPECT_EQ(Ui(TickCount), ticks);
        EXPECT_EQ(Ui(TrialLinearGain[100]), before);
        progtest::ClickCentre(progtest::Control(Child(1), IdBlackBoxPause));
        Tick();
        EXPECT_EQ(Ui(TickCount), ticks + 1);
        EXPECT_NE(Ui(TrialLinearGain[100]), before);
    });
}

TEST(BlackBoxPlots, PausedCursorAtTheLeftEdgeShowsTheOldestSlot)
{
    RunProgram(nullptr, [] {
        ClientSize(1920, 1000);
        Tick(5);
        progtest::Command(Frame(), 142);
        HWND plot = Child(2);
        const RECT rc = driver::clientRect(plot);
        const int x0 = rc.right / 12;
        driver::mouseMove(plot, x0, rc.bottom / 2);
        driver::pump();
        EXPECT_STREQ(Ui(CursorTimeText()), "0.000s");
        EXPECT_EQ(Ui(CursorSlotShown()), (32 * Ui(TickCount)) & 511);

        // A 1 x 1 plot: moves and paints do not crash.
        progtest::SetClientSize(plot, 1, 1);
        for (int x = 0; x < 3; ++x) {
            driver::mouseMove(plot, x, 0);
            driver::pump();
        }
        Tick(2);
        EXPECT_STREQ(Ui(CursorTimeText()), "0.000s");
    });
}

// Bins without input (no ratio) are drawn on the bottom of the logarithmic
// plot; the sine dots sit at the true gain.
TEST(BlackBoxPlots, MeasuredGainWithoutInputLiesOnTheAxisBottom)
{
    RunProgram(nullptr, [] {
        ClientSize(1920, 1000);
        Tick(2);
        HWND freq = Child(3);
        const RECT rc = driver::clientRect(freq);
        const int W = rc.right, H = rc.bottom;
        const int B = W / 4, h = 16 * H / 48, G = W / 24 + 2 * W / 3, F = 30 * H / 48 - h;
        // The random test chosen while paused paints the spectra of zero.
        progtest::Command(Frame(), 142);
        ClickCentre(progtest::Control(Child(1), IdRandomRadio));
        driver::onUi([] { InvalidateRect(ChildWindows[3], nullptr, FALSE); });
        driver::pump();
        // From 1 Hz on the bins lie closer than a pixel.
        int blue = 0;
        for (int x = G + B / 2; x < G + 3 * B / 4; ++x)
            blue += IsBlue(progtest::ClientPixel(freq, x, F + h));
        EXPECT_EQ(blue, 3 * B / 4 - B / 2);
        driver::savePng(Frame(), "blackbox_zero_bins.png");
    });
}

// The sine test at 0.25 Hz against a first-order system of 10 Hz: the
// linear dot at the top of the linear plot, the logarithmic one near 0 dB
// between the 0.10 Hz and 1.0 Hz ticks.
TEST(BlackBoxPlots, SineDotsSitAtTheTrueGain)
{
    RunProgram("1\n100\n1\n1\n1\n0\n1\n1\n1\n1\n1\n1\n", [] {
        ClientSize(1920, 1000);
        Tick(2);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.2 Hz");
        HWND freq = Child(3);
        const RECT rc = driver::clientRect(freq);
        const int W = rc.right, H = rc.bottom;
        const int B = W / 4, h = 16 * H / 48, A = W / 3 + 4 * W / 48, v = 35 * H / 48;
        const int G = W / 24 + 2 * W / 3, F = 30 * H / 48 - h;
        const double gain = Ui(TrueLinearGain[1]);
        EXPECT_GT(gain, 0.999);
        auto blueNear = [&](int cx, int cy) {
            int n = 0;
            for (int y = cy - 3; y <= cy + 3; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x)
                    n += IsBlue(progtest::ClientPixel(freq, x, y));
            return n;
        };
        EXPECT_GT(blueNear(A + B / 512, v - static_cast<int>(h * gain)), 0);
        const int xLog = G + 2 * (B * 89 / 512);
        EXPECT_GT(xLog, G + B / 4);
        EXPECT_LT(xLog, G + B / 2);
        EXPECT_GT(blueNear(xLog, F - static_cast<int>(Ui(TrueLogGain[89]) / 80 * h)), 0);
        // No blue elsewhere on the top line of the linear plot.
        EXPECT_EQ(blueNear(A + B / 2, v - h), 0);
    });
}
