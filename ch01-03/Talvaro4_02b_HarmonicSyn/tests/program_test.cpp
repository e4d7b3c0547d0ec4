// The Fourier series program run whole: first start, presets through the
// radio buttons, the pause box and the space bar, and the settings file.
#include "harmonicsyn.h"

#include <gtest/gtest.h>

#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_02b_HarmonicSyn.cfg";

HWND Panel() { return Ui(ChildWindows[0]); }
HWND Bar(int id) { return progtest::Control(Panel(), id); }

// The preset buttons reach past the panel's right edge: click near their left end.
void ClickPreset(int preset)
{
    HWND radio = Bar(IdPresetFirst + preset);
    driver::click(radio, 6, driver::clientRect(radio).bottom / 2);
}

}  // namespace

TEST(HarmonicProgram, FirstStartShowsAFlatSpectrumAtOneAndSavesTwentyOneLines)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[0])), "1.Control Panel");
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[1])), "2.Fourier Plot");
        EXPECT_EQ(driver::textOf(Ui(ChildWindows[2])), "3.Time Signals");
        driver::runTicks(3);
        EXPECT_EQ(Ui(Amplitude[7]), 1.0);

        // The magnitude polyline lies at the "+1 " level from 0 to 20 Hz.
        HWND plot = Ui(ChildWindows[1]);
        const RECT rc = driver::clientRect(plot);
        const int W = rc.right, H = rc.bottom;
        const int x0 = W / 12, L = 17 * W / 20, hs = 2 * H / 5, ym = H / 4 + 2 * H / 10;
        for (int k : {2, 9, 17}) {
            const int x = k * L / 40 + x0 + 2;
            EXPECT_EQ(progtest::ClientPixel(plot, x, ym - hs), 0xFF6060u) << "harmonic " << k;
        }
        driver::saveOnFailure(plot, "harmonic_spectrum");

        progtest::Command(Ui(FrameWindow), 141);
    });
    const std::string saved = progtest::ReadFile(SettingsName);
    EXPECT_EQ(saved.size(), 105u);
    std::string expected;
    for (int k = 0; k < HarmonicCount; ++k)
        expected += "0\t0\r\n";
    EXPECT_EQ(saved, expected);
}

TEST(HarmonicProgram, PresetsSetTheBarsAndThePauseBoxMovesNone)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        ClickPreset(PresetSquare);
        EXPECT_EQ(progtest::ScrollPosition(Bar(IdMagnitudeBar + 0)), 0);
        EXPECT_EQ(progtest::ScrollPosition(Bar(IdMagnitudeBar + 2)), 100);
        EXPECT_EQ(Ui(PhasePosition[1]), 0);

        ClickPreset(PresetBp);
        EXPECT_EQ(Ui(MagnitudePosition[0]), -60);
        EXPECT_EQ(progtest::ScrollPosition(Bar(IdMagnitudeBar + 0)), 0);   // shown at the top
        // An arrow click downward moves it to -59.
        progtest::Scroll(Bar(IdMagnitudeBar + 0), SB_LINEDOWN);
        EXPECT_EQ(Ui(MagnitudePosition[0]), -59);
        EXPECT_DOUBLE_EQ(Ui(Amplitude[0]), 1.59);

        // A phase bar at 11, then a click on PAUSE: every bar stays.
        progtest::Scroll(Bar(IdPhaseBar + 3), SB_THUMBPOSITION, 11);
        progtest::ClickCentre(Bar(IdPauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(PhasePosition[3]), 11);
        EXPECT_EQ(Ui(MagnitudePosition[0]), -59);
    });
}

TEST(HarmonicProgram, SpaceAfterAPresetClickPausesWithoutChoosingItAgain)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        ClickPreset(PresetRandom);
        const double a0 = Ui(Amplitude[0]);
        EXPECT_DOUBLE_EQ(a0, 41.0 / 32767.0);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(Amplitude[0]), a0);
        // The pause box keeps the focus after its own click: space then does nothing.
        progtest::ClickCentre(Bar(IdPauseBox));
        EXPECT_FALSE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(HarmonicProgram, SavedBarsLoadBackEvenOutsideTheirRanges)
{
    std::string file;
    for (int k = 0; k < HarmonicCount; ++k)
        file += std::to_string(k == 0 ? -60 : 5 * k) + "\t" + std::to_string(k == 1 ? 400 : 10 * k) + "\n";
    progtest::FreshDirectory(SettingsName, file);
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(MagnitudePosition[0]), -60);
        EXPECT_DOUBLE_EQ(Ui(Amplitude[0]), 1.6);
        EXPECT_EQ(Ui(PhasePosition[1]), 400);
        EXPECT_EQ(progtest::ScrollPosition(Bar(IdPhaseBar + 1)), 360);
        EXPECT_EQ(Ui(MagnitudePosition[20]), 100);
        progtest::Command(Ui(FrameWindow), 141);
    });
    std::string expected;
    for (int k = 0; k < HarmonicCount; ++k)
        expected += std::to_string(k == 0 ? -60 : 5 * k) + "\t" + std::to_string(k == 1 ? 400 : 10 * k) + "\r\n";
    EXPECT_EQ(progtest::ReadFile(SettingsName), expected);
}
