// The wavelet program run whole: first start and settings, the layout and
// the plots' geometry, the band spectrum for tones, pause and focus.
#include "scalebank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program_testing.h"
#include "shell.h"

// Drives the whole program through its WinMain and checks it from the outside: a test prepares a
// directory, with or without a settings file, then clicks and scrolls controls and runs ticks
// inside the run. Model values, window rectangles and pixels are compared while the program is up,
// the saved settings only after the run has returned. Program variables are fetched through the UI
// helpers instead of being read straight from the test body.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// Must stay equal to the name in the program's settings table, since the tests both seed this file
// and read it back.
const char* const SettingsName = "Talvaro3_05b_ScaleBank.cfg";

HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND PanelControl(int id) { return progtest::Control(Child(0), id); }

// GetWindowRect answers in screen coordinates; mapping both corners of the rectangle into the
// parent makes them comparable with the layout's numbers, wherever the frame stands.
RECT RectInParent(HWND h)
{
    return driver::onUi<RECT>([h] {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

// The band (1 .. 8) with the highest value of the spectrum.
int HighestBand()
{
    // Index 0 of the band values is unused, so the search starts at 1; on a tie the lower band
    // wins. The values come from the time-frequency plot's paint, so ticks have to run before this
    // is called.
    return driver::onUi<int>([] {
        int best = 1;
        for (int k = 2; k <= 8; ++k)
            if (BandValues[k] > BandValues[best])
                best = k;
        return best;
    });
}

}  // namespace

TEST(WaveletProgram, FirstStartSavesTheDefaultsAndTheChildrenTakeTheirPlaces)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Child(0)), "0.Control Panel");
        EXPECT_EQ(driver::classOf(Child(3)), "Window 3");
        EXPECT_EQ(driver::textOf(Child(3)), "3.Time-Frequency plot of Wavelet Coefficients");
        EXPECT_TRUE(progtest::Checked(PanelControl(IdEegRadio)));
        EXPECT_TRUE(progtest::Checked(PanelControl(IdDaubechies2Radio)));
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.0 Hz");
        EXPECT_EQ(Ui(FilterLength), 4);
        driver::runTicks(5);
        // The counter starts at -1 and rises by one per tick, so five ticks end at 4.
        EXPECT_EQ(Ui(BlockCounter), 4);
        EXPECT_EQ(Ui(ActiveInterval), 100);

        HWND client = Ui(MdiClient);
        const RECT area = driver::clientRect(client);
        const int w = area.right, h = area.bottom;
        // Right and bottom edges are written as origin plus size, because each division truncates
        // on its own. With w = 1004, window 1 ends at 200 + 401 = 601 while window 3 begins at
        // 602; an odd h likewise loses one pixel in h / 2 + h / 2.
        const RECT expected[4] = {{0, 0, w / 5, h},
                                  {w / 5, 0, w / 5 + 2 * w / 5, h / 2},
                                  {w / 5, h / 2, w / 5 + 2 * w / 5, h / 2 + h / 2},
                                  {3 * w / 5, 0, 3 * w / 5 + 2 * w / 5, h}};
        for (int i = 0; i < 4; ++i) {
            const RECT r = RectInParent(Child(i));
            EXPECT_EQ(r.left, expected[i].left) << i;
            EXPECT_EQ(r.top, expected[i].top) << i;
            EXPECT_EQ(r.right, expected[i].right) << i;
            EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        }
        progtest::Command(Ui(FrameWindow), 141);
    });
    // One value per line in the order of the settings table: EEG signal, first wavelet, and both
    // bar positions at 0.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "1\r\n0\r\n0\r\n0\r\n");
}

TEST(WaveletProgram, AWaveletOutsideTheListIsTheLongestAndChoicesAreSaved)
{
    // The file asks for wavelet 7, which the settings table limits to 2; the filter length of 20
    // shows that the limited value was also passed on to the filter bank.
    progtest::FreshDirectory(SettingsName, "1\n7\n0\n4\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(WaveletKind), 2);
        EXPECT_EQ(Ui(FilterLength), 20);
        EXPECT_TRUE(progtest::Checked(PanelControl(IdDaubechies10Radio)));
        driver::runTicks(2);
        progtest::ClickCentre(PanelControl(IdSineRadio));
        progtest::Scroll(PanelControl(IdSineBar), SB_THUMBPOSITION, 125);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "12.5 Hz");
        progtest::ClickCentre(PanelControl(IdCoifletRadio));
        EXPECT_EQ(Ui(FilterLength), 18);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // The sine radio stored 5, the Coiflet radio 1 and the bar 125, while the untouched alertness
    // position 4 comes back as it was read.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "5\r\n1\r\n125\r\n4\r\n");
}

TEST(WaveletProgram, PlotGeometryOfTheRowsAndTheBands)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND tf = Child(3), spectrum = Child(2);
        // The pixel positions below hold for this client size only, so the size is set before the
        // tick that draws the plot.
        progtest::SetClientSize(tf, 768, 950);
        driver::runTicks(1);
        // Row axes from x 64 to 716 in the 2-pixel black pen.
        for (int y : {65, 183, 301, 419, 537, 655, 773, 891}) {
            EXPECT_EQ(progtest::ClientPixel(tf, 64 + 300, y), 0x000000u) << y;
            EXPECT_EQ(progtest::ClientPixel(tf, 715, y), 0x000000u) << y;
            // Two pixels beyond the axis end at 716 the background must show, which catches an
            // axis drawn too long.
            EXPECT_EQ(progtest::ClientPixel(tf, 718, y), 0xFFFFFFu) << y;
        }
        driver::saveOnFailure(tf, "wavelet_rows");
        // The large plot back in its place, so that it covers nothing.
        progtest::Command(Ui(FrameWindow), 4011);
        progtest::SetClientSize(spectrum, 768, 475);
        driver::runTicks(1);
        // Band edges: the scale ticks below the axis at y0 = 356.
        for (int e : {5, 10, 20, 40, 81, 163, 326, 652})
            EXPECT_EQ(progtest::ClientPixel(spectrum, 64 + e, 356 + 6), 0x000000u) << e;
        // Offset 30 lies between the ticks at 20 and 40, so a white pixel here proves that the
        // marks are separate. The offsets themselves halve from 652 downwards, cut to whole
        // pixels: 652, 326, 163, 81 and so on.
        EXPECT_EQ(progtest::ClientPixel(spectrum, 64 + 30, 356 + 6), 0xFFFFFFu);
        driver::saveOnFailure(spectrum, "wavelet_spectrum");
    });
}

// Each case in its own process: one program run per test process.
struct ToneCase {
    const char* name;
    int wavelet;     // radio id
    int position;    // sine bar: position/10 Hz
    // Index into the band values: 1 is the approximation, and band b from 2 to 8 is the detail of
    // level 9 - b.
    int band;
};

class WaveletTones : public ::testing::TestWithParam<ToneCase> {};

TEST_P(WaveletTones, FourSecondsAfterTheChangeTheToneHasItsOctave)
{
    const ToneCase c = GetParam();
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [&] {
        progtest::ClickCentre(PanelControl(c.wavelet));
        progtest::ClickCentre(PanelControl(IdSineRadio));
        progtest::Scroll(PanelControl(IdSineBar), SB_THUMBPOSITION, c.position);
        // The signal ring takes 1024 / 32 = 32 ticks to be overwritten; 45 ticks replace all
        // samples from before the change and leave 13 more for the filters to settle.
        driver::runTicks(45);
        EXPECT_EQ(HighestBand(), c.band);
    });
}

// Level k covers about 128 / 2^k to 256 / 2^k Hz. 3 Hz falls into level 6 (2 to 4 Hz), which is
// band 3, and 50 Hz into level 2 (32 to 64 Hz), which is band 7.
INSTANTIATE_TEST_SUITE_P(Bands, WaveletTones,
                         ::testing::Values(ToneCase{"Daubechies2At3Hz", IdDaubechies2Radio, 30, 3},
                                           ToneCase{"Daubechies2At50Hz", IdDaubechies2Radio, 500, 7},
                                           ToneCase{"Daubechies10At3Hz", IdDaubechies10Radio, 30, 3},
                                           ToneCase{"Daubechies10At50Hz", IdDaubechies10Radio, 500, 7}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

TEST(WaveletProgram, PauseFreezesEverythingAndTheBoxKeepsTheFocus)
{
    progtest::FreshDirectory(SettingsName, "5\n0\n100\n0\n");
    progtest::Run(&WinMain, [] {
        driver::runTicks(6);
        // The sine stays continuous from 10 to 20 Hz.
        const int64_t b = Ui(BlockCounter);
        progtest::Scroll(PanelControl(IdSineBar), SB_THUMBPOSITION, 200);
        driver::runTicks(1);
        driver::onUi([b] {
            // The counter names the block the next tick writes. After six ticks b is 5, so 159 is
            // the last sample at 10 Hz and 160 the first at 20 Hz; the mask folds both into the
            // ring.
            const int before = static_cast<int>((32 * b - 1) & 1023), after = static_cast<int>((32 * b) & 1023);
            // One sample apart at 20 Hz: at most 2π·20/256 of the amplitude 1/1.1.
            EXPECT_LT(std::fabs(SignalRing[after] - SignalRing[before]), 0.5);
        });

        // After a signal radio click the space bar only pauses.
        progtest::ClickCentre(PanelControl(IdEcgRadio));
        EXPECT_EQ(Ui(SignalKind), 2);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(SignalKind), 2);
        const int64_t frozen = Ui(BlockCounter);
        // A single stored coefficient stands for the filter bank: if the bank still ran during the
        // pause, its ring would be rewritten.
        const double sample = driver::onUi<double>([] { return DetailRing[1][7]; });
        driver::runTicks(5);
        EXPECT_EQ(Ui(BlockCounter), frozen);
        EXPECT_EQ(driver::onUi<double>([] { return DetailRing[1][7]; }), sample);

        // A click on PAUSE leaves the focus on it: space then presses the box
        // too and the two cancel.
        progtest::ClickCentre(Ui(PauseBox));
        // The program was paused by the space bar above, so this click releases it.
        EXPECT_FALSE(Ui(Paused));
        EXPECT_EQ(progtest::Focus(), Ui(PauseBox));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}
