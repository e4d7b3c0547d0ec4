// The sampling-and-quantisation program run whole under the test driver:
// start-up, layout and settings, the panel's commands, the pause and the
// space bar, the paints the tick causes and what the plots show.
#include "gridstep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"
#include "signal_numeric.h"
#include "signal_testsignals.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Focus;
using progtest::Ui;

const char* const SettingsName = "Talvaro3_04a_GridStep.cfg";

void RunProgram(const char* settings, const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    progtest::Run(&WinMain, script);
}

std::string ReadSettings() { return progtest::ReadFile(SettingsName); }
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND PanelControl(int id) { return progtest::Control(Child(0), id); }
void Command(int id) { progtest::Command(Ui(FrameWindow), id); }

// A child's rectangle in the MDI client (x, y, cx, cy).
RECT Placed(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    });
}

// Sizes the frame so that the MDI client is w × h, then tiles.
void ClientAndTile(int w, int h)
{
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const RECT wr = driver::windowRect(Ui(FrameWindow));
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, w + dx, h + dy, TRUE); });
    Command(4011);
}

int Paints(int child) { return driver::countMessages(Child(child), WM_PAINT); }

}  // namespace

TEST(GridStepStart, WithoutSettingsFileShowsTheSineAndLaysOutThreeChildren)
{
    RunProgram(nullptr, [] {
        const char* titles[3] = {"1.Control Panel", "2.Time Signals", "3.Frequency Spectra"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
        EXPECT_TRUE(Checked(PanelControl(IdSineRadio)));
        EXPECT_TRUE(Checked(PanelControl(IdRate8)));
        EXPECT_TRUE(Checked(PanelControl(IdBits1)));
        EXPECT_TRUE(Checked(PanelControl(IdHoldRadio)));
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.0 Hz");
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdSineBar)), 1);
        EXPECT_EQ(Ui(SignalKind), 2);
        EXPECT_EQ(Ui(SpectrumGain), 12.0);
        EXPECT_EQ(Ui(SamplesPerTick), 1);
        EXPECT_EQ(Ui(AnalysisWindow[511]), 0.5);
        // Each radio group starts at its first button.
        const int ids[] = {IdPauseBox, IdEcgRadio, IdAorticRadio, IdSineRadio, IdSineBar, IdRate64, IdRate32, IdRate16,
                           IdRate8, IdBits5, IdBits4, IdBits3, IdBits2, IdBits1, IdHoldRadio, IdLinearRadio};
        for (int id : ids) {
            const bool group = id == IdEcgRadio || id == IdRate64 || id == IdBits5 || id == IdHoldRadio;
            HWND control = PanelControl(id);
            const LONG style = driver::onUi<LONG>([control] { return GetWindowLongA(control, GWL_STYLE); });
            EXPECT_EQ((style & WS_GROUP) != 0, group) << id;
        }
        // The fixed timer is armed once and never again.
        EXPECT_EQ(Ui(ActiveInterval), 100);
        driver::traceStart();
        EXPECT_EQ(driver::runTicks(10), 1000u);
        EXPECT_EQ(Ui(TickCount), 10);
        EXPECT_EQ(driver::countMessages(Ui(FrameWindow), WM_TIMER), 10);

        ClientAndTile(1200, 900);
        const RECT expect[3] = {{0, 0, 200, 900}, {200, 0, 600, 900}, {800, 0, 400, 900}};
        for (int i = 0; i < 3; ++i) {
            const RECT r = Placed(Child(i));
            EXPECT_EQ(r.left, expect[i].left) << i;
            EXPECT_EQ(r.top, expect[i].top) << i;
            EXPECT_EQ(r.right, expect[i].right) << i;
            EXPECT_EQ(r.bottom, expect[i].bottom) << i;
        }
        Command(141);
        EXPECT_EQ(ReadSettings(), "2\r\n0\r\n0\r\n0\r\n0\r\n");
    });
}

// The first value is read but every start shows the sine, and Save writes 2.
class GridStepFirstValue : public ::testing::TestWithParam<const char*> {};

TEST_P(GridStepFirstValue, HasNoEffect)
{
    RunProgram(GetParam(), [] {
        EXPECT_EQ(Ui(SignalKind), 2);
        EXPECT_TRUE(Checked(PanelControl(IdSineRadio)));
        EXPECT_FALSE(Checked(PanelControl(IdEcgRadio)));
        EXPECT_FALSE(Checked(PanelControl(IdAorticRadio)));
        EXPECT_TRUE(Checked(PanelControl(IdLinearRadio)));
        EXPECT_TRUE(Checked(PanelControl(IdRate32)));
        EXPECT_TRUE(Checked(PanelControl(IdBits4)));
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "8.0 Hz");
        EXPECT_EQ(Ui(SampleCount), 64);
        EXPECT_EQ(Ui(QuantLevels), 16);
        driver::runTicks(3);
        Command(141);
        EXPECT_EQ(ReadSettings(), "2\r\n1\r\n16\r\n2\r\n3\r\n");
    });
}

INSTANTIATE_TEST_SUITE_P(Files, GridStepFirstValue,
                         ::testing::Values("0\n1\n16\n2\n3\n", "1\r\n1\r\n16\r\n2\r\n3\r\n", "7\n1\n16\n2\n3\n"));

TEST(GridStepPanel, RateBitsAndSineBarRederiveTheSamplingValues)
{
    // Sine bar 16 at " 8 Hz": the copies coincide with the lines.
    RunProgram("2\n0\n16\n3\n4\n", [] {
        EXPECT_EQ(Ui(SamplesPerTick), 8);
        EXPECT_EQ(Ui(ReplicaWeight), 1.0);   // 16 is no multiple of 64
        ClickCentre(PanelControl(IdRate8));
        EXPECT_EQ(Ui(SampleCount), 16);
        EXPECT_EQ(Ui(SamplingRate), 8);
        EXPECT_EQ(Ui(SamplesPerTick), 1);
        EXPECT_EQ(Ui(ReplicaWeight), 0.0);
        EXPECT_FALSE(Checked(PanelControl(IdRate64)));
        EXPECT_EQ(Focus(), Child(0));

        const int64_t counter = Ui(SineCounter);
        progtest::Scroll(PanelControl(IdSineBar), SB_LINEDOWN);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "8.5 Hz");
        EXPECT_EQ(Ui(ReplicaWeight), 1.0);
        EXPECT_EQ(Ui(SineCounter), PhaseKeepingRescale(counter, 8.0, 8.5, 512));
        progtest::Scroll(PanelControl(IdSineBar), SB_THUMBTRACK, 57);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "28.5 Hz");
        EXPECT_EQ(Ui(ReplicaWeight), 0.0);

        ClickCentre(PanelControl(IdBits2));
        EXPECT_EQ(Ui(QuantLevels), 4);
        EXPECT_FALSE(Checked(PanelControl(IdBits5)));
        ClickCentre(PanelControl(IdLinearRadio));
        EXPECT_EQ(Ui(ReconstructionMode), 1);
        ClickCentre(PanelControl(IdAorticRadio));
        EXPECT_EQ(Ui(SignalKind), 1);
        EXPECT_EQ(Ui(SpectrumGain), 512.0);
        EXPECT_FALSE(Checked(PanelControl(IdSineRadio)));
        driver::runTicks(2);
        Command(141);
        EXPECT_EQ(ReadSettings(), "1\r\n1\r\n57\r\n0\r\n1\r\n");
    });
}

TEST(GridStepPanel, ModeTwoFromTheFileChecksNeitherReconstructionButtonUntilOneIsClicked)
{
    RunProgram("0\n2\n30\n1\n2\n", [] {
        EXPECT_FALSE(Checked(PanelControl(IdHoldRadio)));
        EXPECT_FALSE(Checked(PanelControl(IdLinearRadio)));
        driver::runTicks(20);
        // The low-pass output is what the third trace shows.
        EXPECT_NE(Ui(FilteredStream[8 * 32 - 1]), 0.0);
        ClickCentre(PanelControl(IdHoldRadio));
        EXPECT_EQ(Ui(ReconstructionMode), 0);
        Command(141);
        EXPECT_EQ(ReadSettings(), "2\r\n0\r\n30\r\n1\r\n2\r\n");
    });
}

TEST(GridStepPause, AfterAClickOnPauseTheSpaceBarResumesAndKeepsTheEcg)
{
    RunProgram(nullptr, [] {
        driver::runTicks(2);
        ClickCentre(PanelControl(IdEcgRadio));
        EXPECT_EQ(Focus(), Child(0));
        ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), Child(0));

        // Paused: ring, average and count stay; the plots still repaint.
        const int64_t ticks = Ui(TickCount);
        const double ring = Ui(AnalogRing[100]), bin = Ui(AveragedSpectrum[8]);
        driver::traceStart();
        driver::runFor(1000);
        EXPECT_EQ(Ui(TickCount), ticks);
        EXPECT_EQ(Ui(AnalogRing[100]), ring);
        EXPECT_EQ(Ui(AveragedSpectrum[8]), bin);
        EXPECT_EQ(Paints(1), 0);
        driver::onUi([] { InvalidateRect(ChildWindows[1], nullptr, FALSE); });
        driver::pump();
        EXPECT_EQ(Paints(1), 1);

        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(Checked(Ui(PauseBox)));
        EXPECT_EQ(Ui(SignalKind), 0);
        EXPECT_EQ(Ui(SpectrumGain), 512.0);
        EXPECT_TRUE(Checked(PanelControl(IdEcgRadio)));
        driver::runTicks(1);
        EXPECT_EQ(Ui(TickCount), ticks + 1);
    });
}

TEST(GridStepPaint, OneTickPaintsEachPlotOnceAndARepaintFeedsTheFilterAgain)
{
    RunProgram("2\n2\n3\n0\n4\n", [] {
        driver::runTicks(3);
        driver::traceStart();
        driver::runTicks(1);
        EXPECT_EQ(Paints(1), 1);
        EXPECT_EQ(Paints(2), 1);
        EXPECT_EQ(Paints(0), 0);

        // Paused in mode 2: uncovering the window passes the same held
        // samples through the filter once more.
        driver::onUi([] { Paused = true; });
        const int slot = static_cast<int>(Ui(TickCount) - 1) % 16;
        const double held = Ui(HeldStream[8 * slot + 7]);
        const double filtered = Ui(FilteredStream[8 * slot + 7]);
        driver::onUi([] { InvalidateRect(ChildWindows[1], nullptr, FALSE); });
        driver::pump();
        EXPECT_EQ(Ui(HeldStream[8 * slot + 7]), held);
        EXPECT_NE(Ui(FilteredStream[8 * slot + 7]), filtered);
        EXPECT_EQ(Paints(1), 2);
    });
}

// Rate and quantisation indices index tables and are clamped; the other
// values are used as they stand and still run clean.
struct OutsideValues {
    const char* name;
    const char* file;
    const char* saved;
};

class GridStepOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(GridStepOutsideValues, AreClampedOrUsedAndRunClean)
{
    RunProgram(GetParam().file, [] {
        driver::runTicks(100);
        driver::onUi([] {
            for (double v : AveragedSpectrum)
                ASSERT_TRUE(std::isfinite(v));
            for (double v : FilteredStream)
                ASSERT_TRUE(std::isfinite(v));
        });
        Command(141);
        EXPECT_EQ(ReadSettings(), GetParam().saved);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridStepOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n", "2\r\n-1000\r\n-1000\r\n0\r\n0\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n", "2\r\n1000\r\n1000\r\n3\r\n4\r\n"},
        OutsideValues{"IntMax", "2147483647\n2147483647\n2147483647\n2147483647\n99999999999999\n",
                      "2\r\n2147483647\r\n2147483647\r\n3\r\n4\r\n"},
        OutsideValues{"ShortFile", "1\n1\n", "2\r\n1\r\n0\r\n0\r\n0\r\n"}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });

// The light green base band of the lower plot: ±Fs/2 is ±P·N/2048 pixels.
TEST(GridStepSpectraPlot, BaseBandSpansHalfTheSamplingRateEachSide)
{
    RunProgram("2\n0\n16\n0\n0\n", [] {
        progtest::SetClientSize(Child(2), 1000, 600);
        driver::runTicks(2);
        const int cx = 500, y = 2 * 600 / 3 - 150 + 3;   // P = 850
        const COLORREF band = 0xC8FFAE, white = 0xFFFFFF;
        HWND spectra = Child(2);
        // " 8 Hz": P·16/2048 = 6 pixels each side.
        EXPECT_EQ(progtest::ClientPixel(spectra, cx - 5, y), band);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx + 4, y), band);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx + 8, y), white);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx - 8, y), white);
        // "64 Hz": P·128/2048 = 53. (The spectra window now covers the panel.)
        HWND rate64 = PanelControl(IdRate64);
        driver::onUi([rate64] { SendMessageA(rate64, BM_CLICK, 0, 0); });
        driver::runTicks(1);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx + 51, y), band);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx - 52, y), band);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx + 55, y), white);
        EXPECT_EQ(progtest::ClientPixel(spectra, cx - 55, y), white);
    });
}

// Mode 0 holds each sample until the next one; mode 1 draws a straight line
// to it. Slot 5 is high (2) and slot 6 low (0) at 8 Hz with 1 bit.
TEST(GridStepTimePlot, HoldKeepsTheLevelAndLinearInterpolationSlopes)
{
    RunProgram("2\n0\n0\n0\n0\n", [] {
        driver::runTicks(3);
        progtest::SetClientSize(Child(1), 800, 800);
        const int P = 680, A = 200, x0 = 66, y3 = 2 * 800 / 3 + 800 / 8;
        const int ticks = static_cast<int>(Ui(TickCount));
        driver::onUi([] {
            Paused = true;
            SampledValues[5] = 2;
            for (int m = 0; m < 8; ++m)
                HeldStream[40 + m] = 2;
        });
        // Slot 5 is drawn at place (5 − TickCount) mod 16 from the left.
        const int place = ((5 - ticks) % 16 + 16) % 16;
        ASSERT_LT(place, 15);
        const int x = x0 + P * (8 * place + 3) / 128;   // 3/8 of the way to slot 6
        const int high = y3 + 1 + A / 2 - A;          // the top level, one below its line
        HWND plot = Child(1);
        for (int mode : {0, 1}) {
            driver::onUi([mode] {
                ReconstructionMode = mode;
                InvalidateRect(ChildWindows[1], nullptr, FALSE);
            });
            driver::pump();
            const COLORREF drawn = progtest::ClientPixel(plot, x, high);
            EXPECT_EQ(drawn, mode == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << mode;
            // The linear trace crosses this column on its way down, above
            // the centre line.
            int black = 0;
            for (int y = high + A / 8; y < high + A / 2 - 5; ++y)
                black += progtest::ClientPixel(plot, x, y) == RGB(0, 0, 0);
            if (mode == 0) {
                EXPECT_EQ(black, 0);
            } else {
                EXPECT_GT(black, 0);
            }
        }
    });
}

// The count and the ring positions formed from it go past 2^31 without
// wrapping: the paints keep sampling the latest tick's slot.
TEST(GridStepLongRun, CountPastTwoToThe31KeepsEveryIndexInRange)
{
    RunProgram("2\n2\n17\n3\n4\n", [] {
        driver::runTicks(1);
        driver::onUi([] { TickCount = INT32_MAX - 10; });
        driver::runTicks(20);
        EXPECT_EQ(Ui(TickCount), int64_t{INT32_MAX} + 10);
        // 64 Hz: the latest tick wrote slots 8·((T − 1) mod 16) .. + 7.
        const int first = static_cast<int>(8 * ((int64_t{INT32_MAX} + 9) % 16));
        const double x = Ui(AnalogRing[Mod(64 * (int64_t{INT32_MAX} + 9), 1024)]);
        EXPECT_EQ(Ui(SampledValues[first]), Quantise(x, 32));
    });
}

TEST(GridStepClose, CloseBoxEndsWithZero)
{
    progtest::FreshDirectory();
    HWND frame = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(3);
        frame = Ui(FrameWindow);
        driver::clickNonClient(frame, HTCLOSE);
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
}
