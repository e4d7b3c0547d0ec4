// The nerve firing program run whole: first start and its layouts, the
// settings file, the couplings on the bars, the pause with the offline
// demodulation, and the plots and the picture.
#include "pulsetrain.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "program_testing.h"
#include "shell.h"
#include "signal_numeric.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_09a_PulseTrain.cfg";

HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND StimulusControl(int id) { return progtest::Control(Child(0), id); }
HWND DemodulationControl(int id) { return progtest::Control(Child(1), id); }
std::string ReadoutText(HWND const& r) { return driver::textOf(Ui(r)); }

RECT RectInParent(HWND h)
{
    return driver::onUi<RECT>([h] {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

void WithPicture()
{
    std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / "Talvaro3_09a_PulseTrain.bmp",
                               "Talvaro3_09a_PulseTrain.bmp");
}

void SavePng(HWND h, const char* name)
{
    driver::savePng(h, std::string(SUITE_FOLDER) + "/../test-shots/" + name + ".png");
}

}  // namespace

TEST(NerveFiringProgram, FirstStartTilesThenTileGivesTheFixedLayoutAndSaveWritesZeros)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND frame = Ui(FrameWindow);
        EXPECT_EQ(driver::textOf(frame),
                  "Biomedical Engineering Teaching Suite, Edition 4 [Chapter 10]: Program 10- Neural Firing");
        const char* const titles[6] = {"1.Tactile Stimulus Control", "2.Demodulation Control",
                                       "3.Stimulus and Nerve Firing Signals", "4.Online Demodulation",
                                       "5.Experiment Picture", "6.Offline Demodulation"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), "Window " + std::to_string(i + 1));
        }
        // Without its picture: one box, and the program runs on.
        const auto boxes = driver::modalLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Debug");
        EXPECT_EQ(boxes[0].text, "Image Error");
        driver::runTicks(1);
        const RECT pictureClient = driver::clientRect(Child(4));
        for (int y = 3; y < pictureClient.bottom; y += 41)
            EXPECT_EQ(progtest::ClientPixel(Child(4), pictureClient.right / 2, y), 0xFFFFFFu) << y;

        // The layer's tiling: 1 over 2, 3 over 4, 5 over 6, in three columns.
        for (int c = 0; c < 3; ++c) {
            const RECT top = RectInParent(Child(2 * c)), bottom = RectInParent(Child(2 * c + 1));
            EXPECT_EQ(top.left, bottom.left) << c;
            EXPECT_EQ(top.bottom, bottom.top) << c;
            if (c > 0) {
                EXPECT_EQ(RectInParent(Child(2 * c - 2)).right, top.left) << c;
            }
        }

        // The missing file: 320 ms, no online radio, flat offline, bars at their lowest.
        EXPECT_EQ(driver::runTicks(1), 320u);
        EXPECT_EQ(Ui(TickCount), 1);
        EXPECT_FALSE(progtest::Checked(DemodulationControl(IdOnlineFlat)));
        EXPECT_FALSE(progtest::Checked(DemodulationControl(IdOnlineLowpass)));
        EXPECT_TRUE(progtest::Checked(DemodulationControl(IdOfflineFlat)));
        EXPECT_TRUE(progtest::Checked(StimulusControl(IdMembraneView)));
        EXPECT_EQ(progtest::ScrollPosition(DemodulationControl(IdCutoffBar)), 1);
        EXPECT_EQ(Ui(CutoffPosition), 0);
        EXPECT_EQ(ReadoutText(CutoffReadout), "0.0 Hz");
        EXPECT_EQ(ReadoutText(MeanForceReadout), "0.0 N");
        EXPECT_EQ(ReadoutText(FrequencyReadout), "0.00 Hz");
        EXPECT_EQ(ReadoutText(SpeedReadout), "1");
        driver::runTicks(3);
        // Window 4 keeps its first points: a line along the top edge.
        EXPECT_EQ(Ui(OnlinePoints[0].y), 0);
        EXPECT_EQ(Ui(OnlinePoints[2046].y), 0);
        SavePng(frame, "pulsetrain_start");

        progtest::SetClientSize(frame, 1920, 1000);
        RECT client = driver::clientRect(Ui(MdiClient));
        ASSERT_EQ(client.right, 1920);
        ASSERT_EQ(client.bottom, 1000);
        progtest::Command(frame, 4011);
        const int xs[6] = {0, 0, 640, 640, 1280, 1280}, ys[6] = {0, 500, 0, 500, 0, 500};
        for (int i = 0; i < 6; ++i) {
            const RECT r = RectInParent(Child(i));
            EXPECT_EQ(r.left, xs[i]) << i;
            EXPECT_EQ(r.top, ys[i]) << i;
            EXPECT_EQ(r.right - r.left, 640) << i;
            EXPECT_EQ(r.bottom - r.top, 500) << i;
        }
        driver::runTicks(2);
        SavePng(frame, "pulsetrain_tiled");

        progtest::Command(frame, 132);
        const auto about = driver::modalLog().back();
        EXPECT_EQ(about.caption, "MDIDemo");
        EXPECT_NE(about.text.find("\n\n Program 9- Neural Firing\n\n"), std::string::npos) << about.text;
        progtest::Command(frame, 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    const char* name;
    const char* file;
    const char* saved;
    int speedIndex, interval;
};

class NerveFiringSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(NerveFiringSettings, ComeBackWithSpeedCutoffAndDampingClamped)
{
    const SettingsCase& c = GetParam();
    progtest::FreshDirectory(SettingsName, c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Ui(SpeedIndex), c.speedIndex);
        EXPECT_EQ(Ui(WantedInterval), c.interval);
        driver::runTicks(100);
        for (int i = 0; i < RingLength; ++i)
            ASSERT_TRUE(std::isfinite(Ui(LowpassRing[i]))) << i;
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NerveFiringSettings,
    ::testing::Values(
        SettingsCase{"Stored", "25\n30\n20\n1\n15\n10\n7\n2\n1\n3\n",
                     "25\r\n30\r\n20\r\n1\r\n15\r\n10\r\n7\r\n2\r\n1\r\n3\r\n", 3, 100},
        SettingsCase{"NegativeAmplitudeAndShortFile", "50\r\n3\r\n-5\r\n", "50\r\n3\r\n-5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
                     0, 320},
        SettingsCase{"AllLow", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                     "-1000\r\n-1000\r\n-1000\r\n-1000\r\n-1000\r\n0\r\n0\r\n-1000\r\n-1000\r\n0\r\n", 0, 320},
        SettingsCase{"AllHigh", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                     "1000\r\n1000\r\n1000\r\n1000\r\n1000\r\n40\r\n20\r\n1000\r\n1000\r\n6\r\n", 6, 10},
        SettingsCase{"AllHuge",
                     "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n"
                     "2147483647\n2147483647\n99999999999999\n",
                     "2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n40\r\n20\r\n"
                     "2147483647\r\n2147483647\r\n6\r\n",
                     6, 10}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(NerveFiringProgram, BarsCoupleOnEveryScrollMessage)
{
    progtest::FreshDirectory(SettingsName, "0\n10\n0\n2\n10\n10\n10\n1\n0\n0\n");
    progtest::Run(&WinMain, [] {
        // A saved view of 2 checks the spikes view; the plot keeps its points (below).
        EXPECT_TRUE(progtest::Checked(StimulusControl(IdSpikesView)));
        HWND mean = StimulusControl(IdMeanForceBar), amplitude = StimulusControl(IdAmplitudeBar);
        // Mean force 1.0 N, amplitude to 4.0 N: the mean force follows to 3.0 N.
        progtest::Scroll(amplitude, SB_THUMBTRACK, 40);
        EXPECT_EQ(Ui(MeanForcePosition), 30);
        EXPECT_EQ(progtest::ScrollPosition(mean), 30);
        EXPECT_EQ(ReadoutText(MeanForceReadout), "3.0 N");
        // Mean force down to 1.5 N: the amplitude follows to 2.0 N.
        progtest::Scroll(mean, SB_THUMBTRACK, 15);
        EXPECT_EQ(Ui(AmplitudePosition), 20);
        EXPECT_EQ(progtest::ScrollPosition(amplitude), 20);
        EXPECT_EQ(ReadoutText(AmplitudeReadout), "2.0 N");
        // Mean force to 0: the amplitude becomes negative.
        progtest::Scroll(mean, SB_THUMBPOSITION, 0);
        EXPECT_EQ(Ui(AmplitudePosition), -10);
        EXPECT_EQ(ReadoutText(AmplitudeReadout), "-1.0 N");
        EXPECT_EQ(progtest::ScrollPosition(amplitude), 0);
        progtest::Scroll(StimulusControl(IdFrequencyBar), SB_LINERIGHT);
        EXPECT_EQ(ReadoutText(FrequencyReadout), "0.01 Hz");
        progtest::Scroll(StimulusControl(IdSpeedBar), SB_THUMBTRACK, 6);
        EXPECT_EQ(ReadoutText(SpeedReadout), "7");
        EXPECT_EQ(driver::runTicks(2), 320u + 10u);
        driver::runTicks(200);
        EXPECT_TRUE(std::isfinite(Ui(ForceBarLevel)));
        // ... and the potential trace keeps its first points, along the top.
        EXPECT_EQ(Ui(PotentialPoints[1000].y), 0);

        // Every bar of the demodulation panel redesigns the filter.
        progtest::Scroll(DemodulationControl(IdCutoffBar), SB_THUMBTRACK, 20);
        EXPECT_EQ(ReadoutText(CutoffReadout), "2.0 Hz");
        progtest::Scroll(DemodulationControl(IdDampingBar), SB_LINELEFT);
        EXPECT_EQ(ReadoutText(DampingReadout), "0.9");
        const double designed = Ui(b0);
        progtest::Scroll(DemodulationControl(IdSincBar), SB_LINERIGHT);
        EXPECT_EQ(ReadoutText(SincReadout), "1.1 Hz");
        EXPECT_DOUBLE_EQ(Ui(SincWidth), 128 / 1.1);
        EXPECT_EQ(Ui(b0), designed);
        // A radio click moves the focus off the radio.
        progtest::ClickCentre(DemodulationControl(IdOnlineLowpass));
        EXPECT_EQ(Ui(OnlineMethod), 2);
        EXPECT_NE(progtest::Focus(), DemodulationControl(IdOnlineLowpass));
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), "1\r\n0\r\n-10\r\n2\r\n11\r\n20\r\n9\r\n2\r\n0\r\n6\r\n");
}

TEST(NerveFiringProgram, PauseFreezesTheModelAndDemodulatesTheWindowOnEveryTick)
{
    // 10 N steady, online flat, offline linear.
    progtest::FreshDirectory(SettingsName, "0\n100\n0\n1\n10\n10\n10\n1\n1\n0\n");
    progtest::Run(&WinMain, [] {
        driver::runTicks(300);   // more than 16 s: the window is full
        HWND pause = StimulusControl(IdPauseBox);
        HWND cutoff = DemodulationControl(IdCutoffBar), damping = DemodulationControl(IdDampingBar);
        EXPECT_TRUE(progtest::Enabled(cutoff));

        progtest::ClickCentre(pause);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_FALSE(progtest::Enabled(cutoff));
        EXPECT_FALSE(progtest::Enabled(damping));
        // The panel laid out at its real size although sent WM_SIZE with 0.
        const RECT panel = driver::clientRect(Child(1)), bar = RectInParent(damping);
        EXPECT_EQ(bar.left, panel.right / 3 + panel.right / 8);
        EXPECT_EQ(bar.top, 12 * panel.bottom / 32);
        EXPECT_EQ(bar.right - bar.left, panel.right / 3);

        const int64_t clock = Ui(SampleClock);
        driver::traceStart();
        driver::runTicks(3);
        driver::traceStop();
        EXPECT_EQ(Ui(SampleClock), clock);
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(driver::countMessages(Child(i), WM_PAINT), 3) << i;
        // The linear estimate of a steady train: 128/D between the second and the last spike.
        EXPECT_NEAR(Ui(OfflineEstimate[1024]), 128.0 / 12.8, 0.8);
        // A method change shows at the next paused tick.
        progtest::ClickCentre(DemodulationControl(IdOfflineSinc));
        EXPECT_EQ(Ui(OfflineMethod), 2);
        const double linear = Ui(OfflineEstimate[0]);
        driver::runTicks(1);
        EXPECT_NE(Ui(OfflineEstimate[0]), linear);
        progtest::ClickCentre(DemodulationControl(IdOfflineFlat));
        driver::runTicks(1);
        EXPECT_NEAR(Ui(OfflineEstimate[2047]), 128.0 / 12.8, 0.8);
        // Window 6 draws the estimate ÷ 15 of half its height.
        const RECT six = driver::clientRect(Child(5));
        const int ph = six.bottom / 2, y0 = 8 * six.bottom / 10;
        EXPECT_EQ(Ui(OfflinePoints[2047].y), y0 - PixelFromDouble(Ui(OfflineEstimate[2047]) * ph / 15));

        // The pause box keeps the focus, so the space bar does not resume.
        progtest::ClickCentre(pause);
        progtest::ClickCentre(pause);
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));

        // Resumed: the model goes on from the same sample; window 6 keeps its estimate.
        progtest::ClickCentre(pause);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_TRUE(progtest::Enabled(cutoff));
        const double kept = Ui(OfflineEstimate[2047]);
        driver::runTicks(2);
        EXPECT_EQ(Ui(SampleClock), clock + 16);
        EXPECT_EQ(Ui(OfflineEstimate[2047]), kept);

        // A pause by the space bar leaves the low-pass bars as they are.
        progtest::ClickCentre(DemodulationControl(IdOnlineFlat));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(pause));
        EXPECT_TRUE(progtest::Enabled(cutoff));
        driver::runTicks(1);
        EXPECT_EQ(Ui(SampleClock), clock + 16);
    });
}

TEST(NerveFiringProgram, PlotsScaleTheEstimatesAndThePictureShowsTheForceBar)
{
    progtest::FreshDirectory(SettingsName, "0\n100\n0\n0\n10\n10\n10\n1\n0\n0\n");
    WithPicture();
    progtest::Run(&WinMain, [] {
        EXPECT_TRUE(driver::modalLog().empty());
        driver::runTicks(40);
        // Window 4: the flat estimate ÷ 10 of half the height.
        const RECT four = driver::clientRect(Child(3));
        const int ph = four.bottom / 2, y0 = 8 * four.bottom / 10;
        for (int i : {0, 1500, 2046}) {
            const int q = static_cast<int>(Mod(Ui(NextWriteIndex) + i, RingLength));
            EXPECT_EQ(Ui(OnlinePoints[i].y), y0 - PixelFromDouble(Ui(FlatRateRing[q]) * ph / 10)) << i;
        }
        EXPECT_EQ(Ui(OnlinePoints[100].x), 3 * four.right / 20 + 100 * (8 * four.right / 10) / 2048);
        // Window 3: 10 N at two thirds of the force panel.
        const RECT three = driver::clientRect(Child(2));
        EXPECT_EQ(Ui(ForcePoints[2046].y), 4 * three.bottom / 10 - PixelFromDouble(10.0 * (three.bottom / 3) / 15));
        SavePng(Ui(FrameWindow), "pulsetrain_frame");
        SavePng(Child(2), "pulsetrain_signals");

        progtest::SetClientSize(Child(4), 1280, 960);
        driver::onUi([] { BringWindowToTop(ChildWindows[4]); });
        driver::runTicks(1);
        // The force bar: 10 N reaches y 402 + 25 of the picture.
        HWND picture = Child(4);
        EXPECT_EQ(progtest::ClientPixel(picture, 949, 410), 0x888888u);
        EXPECT_EQ(progtest::ClientPixel(picture, 949, 435), 0xFFFFFFu);
        EXPECT_EQ(progtest::ClientPixel(picture, 946, 415), 0x000000u);
        SavePng(picture, "pulsetrain_picture");
    });
}
