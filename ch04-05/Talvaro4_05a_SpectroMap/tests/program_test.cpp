// The short-time Fourier transform program run whole under the test driver:
// start-up, layout and settings, the panel's radios and bars, the start
// window, the pause box and the space bar, and the spectrum window's bars.
#include "spectromap.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cmath>
#include <string>

#include "driver.h"
#include "panel.h"
#include "program_testing.h"
#include "shell.h"
#include "signal_fft.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Focus;
using progtest::Ui;

const char* const SettingsName = "Talvaro3_05a_SpectroMap.cfg";

void RunProgram(const char* settings, const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    progtest::Run(&WinMain, script);
}

std::string ReadSettings() { return progtest::ReadFile(SettingsName); }

HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND Panel(int id) { return progtest::Control(Child(0), id); }
HWND SpectrumBar(int id) { return progtest::Control(Child(2), id); }
void Command(int id) { progtest::Command(Ui(FrameWindow), id); }
void Tick(int n = 1) { driver::runTicks(n, Ui(FrameWindow), SimTimerId); }

// A child's rectangle in the MDI client as (x, y, cx, cy).
RECT Placed(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    });
}

// Gives the frame (and so the MDI client) a client area of w × h and tiles.
void ClientSize(int w, int h)
{
    progtest::SetClientSize(Ui(FrameWindow), w, h);
    Command(4011);
}

bool AverageIsZero(int bins)
{
    return driver::onUi<bool>([bins] {
        for (int j = 0; j < bins; ++j)
            if (AveragedSpectrum[j] != 0)
                return false;
        return true;
    });
}

// The client area of a window as shown on the screen.
QImage ClientImage(HWND window)
{
    const QImage shot = driver::capture(window);
    const RECT wr = driver::windowRect(window);
    const RECT cr = driver::clientRect(window);
    const POINT o = driver::onUi<POINT>([window] {
        POINT p{0, 0};
        ClientToScreen(window, &p);
        return p;
    });
    return shot.copy(o.x - wr.left, o.y - wr.top, cr.right, cr.bottom);
}

double WindowEntry(int i) { return driver::onUi<double>([i] { return AnalysisWindow[i]; }); }

}  // namespace

TEST(SpectroMapStart, WithoutSettingsFileTheDefaultsRunTheSineWithTheHalfWindow)
{
    RunProgram(nullptr, [] {
        const char* titles[3] = {"0.Control Panel", "1.Time Signal", "2.Short-Time Fourier Transform"};
        const char* classes[3] = {"Window 0", "Window 1", "Window 2"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), classes[i]);
        }
        for (int id : {IdSineRadio, IdAveraging1 + 1, IdWindowNone + 1, IdBlock512, IdPadding1 + 1})
            EXPECT_TRUE(Checked(Panel(id))) << id;
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "0.1 Hz");
        EXPECT_EQ(Ui(SignalKind), int(SignalSine));
        EXPECT_EQ(Ui(SpectrumGain), 16.0);
        EXPECT_EQ(Ui(AveragingFactor), 4);
        EXPECT_EQ(Ui(BlockLength), 512);
        EXPECT_EQ(Ui(PaddedLength), 1024);
        EXPECT_EQ(Ui(FrequencyZoom), 2);
        EXPECT_EQ(Ui(SpectrumScale), 32.0);
        EXPECT_EQ(progtest::ScrollPosition(SpectrumBar(IdZoomBar)), 1);
        EXPECT_EQ(progtest::ScrollPosition(SpectrumBar(IdGainBar)), 1);
        for (int i = 0; i < WindowLength; ++i)
            ASSERT_EQ(WindowEntry(i), 0.5) << i;
        EXPECT_EQ(Ui(Eeg.b), 1.0);

        // Only the first radio of each group starts a group; the signal group
        // runs past the alertness bar to "Sine".
        for (int id : {IdBlock256, IdBlock512, IdPadding1, IdPadding1 + 3, IdAveraging1, IdAveraging1 + 3,
                       IdWindowNone, IdWindowNone + 3, IdEcgRadio, IdAorticRadio, IdSlowFastRadio, IdEegRadio,
                       IdSineRadio, IdAlertnessBar, IdSineBar, IdPauseBox}) {
            const bool group = driver::onUi<bool>([&] { return (GetWindowLongA(Panel(id), GWL_STYLE) & WS_GROUP) != 0; });
            const bool first = id == IdBlock256 || id == IdPadding1 || id == IdAveraging1 || id == IdWindowNone ||
                               id == IdEcgRadio;
            EXPECT_EQ(group, first) << id;
        }

        // A fixed 250 ms timer, armed once and never again.
        EXPECT_EQ(Ui(ActiveInterval), 250);
        driver::traceStart();
        EXPECT_EQ(driver::runTicks(8, Ui(FrameWindow), SimTimerId), 8u * 250);
        driver::traceStop();
        EXPECT_EQ(Ui(TickCount), 8);
        EXPECT_EQ(Ui(ActiveInterval), 250);

        Command(141);
        EXPECT_EQ(ReadSettings(), "4\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
    });
}

TEST(SpectroMapStart, ChildrenTakeTheirPlacesForA1200By900Client)
{
    RunProgram(nullptr, [] {
        ClientSize(1200, 900);
        ASSERT_EQ(driver::clientRect(Ui(MdiClient)).right, 1200);
        ASSERT_EQ(driver::clientRect(Ui(MdiClient)).bottom, 900);
        const RECT expect[3] = {{0, 0, 240, 900}, {240, 0, 960, 450}, {240, 450, 960, 450}};
        for (int i = 0; i < 3; ++i) {
            const RECT r = Placed(Child(i));
            EXPECT_EQ(r.left, expect[i].left) << i;
            EXPECT_EQ(r.top, expect[i].top) << i;
            EXPECT_EQ(r.right, expect[i].right) << i;
            EXPECT_EQ(r.bottom, expect[i].bottom) << i;
        }
        Tick(4);
        driver::saveOnFailure(Ui(FrameWindow), "spectromap_tiled");
    });
}

// The sine at 8 Hz, N = 512, M = N, the start window (0.5) and "1: 1": the
// peak of bin 16 settles at 1, bin 0 stays 0.
TEST(SpectroMapSpectrum, SineAt8HzSettlesAtOneInBin16)
{
    RunProgram("0\n0\n3\n1\n0\n80\n1\n1\n1\n", [] {
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "8.0 Hz");
        EXPECT_EQ(Ui(PaddedLength), 512);
        // The model's 2π (6.283185306) makes the sine periodic to about 1e-10.
        Tick(40);
        EXPECT_NEAR(Ui(AveragedSpectrum[16]), 1.0, 1e-7);
        EXPECT_EQ(Ui(AveragedSpectrum[0]), 0.0);
        EXPECT_NEAR(Ui(AveragedSpectrum[15]), 0.0, 1e-7);

        // "N=256": two blocks per tick into 128 bins of 1 Hz; 8 Hz is bin 8.
        ClickCentre(Panel(IdBlock256));
        EXPECT_EQ(Ui(PaddedLength), 256);
        Tick(40);
        EXPECT_NEAR(Ui(AveragedSpectrum[8]), 1.0, 1e-7);

        // "N=512" with "M=8N": one block into 2048 bins of 0.0625 Hz.
        ClickCentre(Panel(IdBlock512));
        ClickCentre(Panel(IdPadding1 + 3));
        EXPECT_EQ(Ui(PaddedLength), 4096);
        Tick(40);
        EXPECT_NEAR(Ui(AveragedSpectrum[128]), 1.0, 1e-7);
        EXPECT_EQ(Ui(AveragedSpectrum[0]), 0.0);
    });
}

// A file with window 3 checks "Blackman", but the blocks are weighted by
// 0.5 until a window button is clicked; a window fills N entries and a
// change of N refills nothing.
TEST(SpectroMapWindow, StartWeightsByHalfAndNewBlockLengthKeepsTheOldEntries)
{
    RunProgram("2\n1\n3\n0\n0\n1\n1\n1\n1\n", [] {
        EXPECT_TRUE(Checked(Panel(IdWindowNone + 3)));
        EXPECT_EQ(Ui(PaddedLength), 256);
        // min(M, 512) = 256 entries filled with 0.5; the rest were never set.
        EXPECT_EQ(WindowEntry(0), 0.5);
        EXPECT_EQ(WindowEntry(255), 0.5);
        EXPECT_EQ(WindowEntry(256), 0.0);
        EXPECT_EQ(WindowEntry(511), 0.0);
        Tick(3);
        EXPECT_EQ(WindowEntry(128), 0.5);

        ClickCentre(Panel(IdWindowNone + 1));
        EXPECT_EQ(Ui(WindowKind), 1);
        EXPECT_EQ(Focus(), Child(0));
        double hamming[256];
        SpectralWindow(WindowHamming, 256, hamming);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(WindowEntry(i), hamming[i]) << i;
        EXPECT_EQ(WindowEntry(256), 0.0);

        ClickCentre(Panel(IdBlock512));
        EXPECT_EQ(Ui(BlockLength), 512);
        EXPECT_EQ(WindowEntry(100), hamming[100]);
        for (int i = 256; i < 512; ++i)
            ASSERT_EQ(WindowEntry(i), 0.0) << i;
        Tick(2);

        ClickCentre(Panel(IdWindowNone + 2));
        double bartlett[512];
        SpectralWindow(WindowBartlett, 512, bartlett);
        EXPECT_EQ(WindowEntry(256), 1.0);
        EXPECT_EQ(WindowEntry(511), bartlett[511]);
        Command(141);
        EXPECT_EQ(ReadSettings(), "4\r\n1\r\n2\r\n1\r\n0\r\n1\r\n1\r\n1\r\n1\r\n");
    });
}

// The signal radios set their gains and clear the average over M bins,
// also when the same radio is chosen twice; the other radios keep it.
TEST(SpectroMapSignals, EachSignalRadioSetsItsGainAndClearsTheAverage)
{
    RunProgram(nullptr, [] {
        struct Radio {
            int id, kind;
            double gain;
        };
        for (Radio r : {Radio{IdEcgRadio, SignalEcg, 512}, Radio{IdEcgRadio, SignalEcg, 512},
                        Radio{IdAorticRadio, SignalAortic, 128}, Radio{IdSlowFastRadio, SignalSlowFast, 16},
                        Radio{IdEegRadio, SignalEeg, 512}, Radio{IdSineRadio, SignalSine, 16}}) {
            Tick(3);
            ASSERT_FALSE(AverageIsZero(512)) << r.id;
            ClickCentre(Panel(r.id));
            EXPECT_EQ(Ui(SignalKind), r.kind);
            EXPECT_EQ(Ui(SpectrumGain), r.gain);
            EXPECT_TRUE(AverageIsZero(1024)) << r.id;
            EXPECT_EQ(Focus(), Child(0));
        }
        Tick(3);
        for (int id : {IdAveraging1 + 3, IdPadding1 + 2, IdBlock256, IdWindowNone + 3}) {
            ClickCentre(Panel(id));
            EXPECT_FALSE(AverageIsZero(128)) << id;
        }
        EXPECT_EQ(Ui(AveragingFactor), 64);
        EXPECT_EQ(Ui(PaddedLength), 1024);

        // Save while the ECG runs writes 4 first; the ECG runs on.
        ClickCentre(Panel(IdEcgRadio));
        Tick(2);
        Command(141);
        EXPECT_EQ(ReadSettings(), "4\r\n3\r\n3\r\n0\r\n2\r\n1\r\n1\r\n1\r\n1\r\n");
        EXPECT_EQ(Ui(SignalKind), int(SignalEcg));
        Tick(2);
        EXPECT_EQ(Ui(SignalKind), int(SignalEcg));
        EXPECT_FALSE(AverageIsZero(512));
    });
}

TEST(SpectroMapPause, TheBoxKeepsTheFocusAndARadioGivesItToThePanel)
{
    RunProgram(nullptr, [] {
        Tick(2);
        ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), Ui(PauseBox));
        const int64_t ticks = Ui(TickCount);
        // The focused box takes the key too: the space bar changes nothing.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Checked(Ui(PauseBox)));
        const double frozen = Ui(AveragedSpectrum[1]);
        driver::runFor(2000);
        EXPECT_EQ(Ui(TickCount), ticks);
        EXPECT_EQ(Ui(AveragedSpectrum[1]), frozen);

        ClickCentre(Ui(PauseBox));
        EXPECT_FALSE(Ui(Paused));
        ClickCentre(Panel(IdAorticRadio));
        Tick(2);
        ASSERT_FALSE(AverageIsZero(512));
        // Space pauses and the radio is not clicked again: the average stays.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Checked(Ui(PauseBox)));
        EXPECT_EQ(Ui(SignalKind), int(SignalAortic));
        EXPECT_FALSE(AverageIsZero(512));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

// The EEG keeps its start values whatever the saved bar position, until
// the bar moves; then set alertness (position, 10) with the 8 Hz high-pass.
TEST(SpectroMapBars, AlertnessBarSetsTheEegAndTheSineBarKeepsThePhase)
{
    RunProgram("4\n1\n1\n1\n1\n80\n5\n1\n1\n", [] {
        HWND alertness = Panel(IdAlertnessBar);
        EXPECT_EQ(progtest::ScrollPosition(alertness), 5);
        EXPECT_EQ(Ui(Eeg.b), 1.0);
        EXPECT_EQ(Ui(Eeg.g), 3.0);
        progtest::Scroll(alertness, SB_THUMBTRACK, 10);
        EXPECT_NEAR(Ui(Eeg.b), 14.3333, 1e-4);
        EXPECT_NEAR(Ui(Eeg.g), 1.1395, 1e-4);
        EXPECT_EQ(Ui(Eeg.highPass.a1), EegHighPass8Hz.a1);
        progtest::Scroll(alertness, SB_THUMBPOSITION, 1);
        EXPECT_NEAR(Ui(Eeg.b), 2.3333, 1e-4);
        EXPECT_NEAR(Ui(Eeg.g), 1.8571, 1e-4);
        const double w = (2.0 + 1.0 / 3 + 8) * 6.283185306, zeta = 0.3972222;
        EXPECT_NEAR(Ui(Eeg.lowPass.a0), 262144 + 4 * zeta * w * 256 + w * w, 1e-2);
        progtest::Scroll(alertness, SB_LINEUP);
        EXPECT_EQ(Ui(AlertnessPosition), 1);

        // The sine from 8.0 to 8.1 Hz: the counter is rescaled to keep the phase.
        Tick(5);
        EXPECT_EQ(Ui(SineCounter), 160);
        progtest::Scroll(Panel(IdSineBar), SB_LINEDOWN);
        EXPECT_EQ(driver::textOf(Ui(SineReadout)), "8.1 Hz");
        EXPECT_EQ(Ui(SineCounter), static_cast<int64_t>(161 * 8.0 / 8.1));
        Command(141);
        EXPECT_EQ(ReadSettings(), "4\r\n1\r\n1\r\n1\r\n1\r\n81\r\n1\r\n1\r\n1\r\n");
    });
}

// The spectrum window's bars pick the zoom and the gain and request no
// repaint; the curve joins (M/2)/zoom − 1 points.
TEST(SpectroMapBars, SpectrumBarsChangeTheDisplayOnlyAtTheNextRepaint)
{
    RunProgram("4\n0\n0\n1\n3\n1\n1\n0\n6\n", [] {
        ClientSize(1200, 900);
        Tick(2);
        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(PaddedLength), 4096);
        EXPECT_EQ(Ui(SpectrumScale), 1.0);

        // A flat spectrum of 0.5 at scale 1 lies at half the plot height.
        const int w = driver::clientRect(Child(2)).right, h = driver::clientRect(Child(2)).bottom;
        const int pw = 16 * w / 20, a = 3 * h / 5, x0 = 3 * w / 24, y0 = 3 * h / 4;
        auto curveEnd = [&] {
            driver::onUi([] {
                for (double& v : AveragedSpectrum)
                    v = 0.5;
                InvalidateRect(ChildWindows[2], nullptr, FALSE);
            });
            driver::pump();
            const QImage shot = ClientImage(Child(2));
            int last = -1;
            for (int x = 0; x < w; ++x)
                if (qGray(shot.pixel(x, y0 - a / 2)) < 128)
                    last = x;
            return last;
        };
        // The plot without its two bars, which show their own moves at once.
        const int row = 5 * driver::onUi<int>([] {
            int cw, ch;
            MeasureWindowText(ChildWindows[2], &cw, &ch);
            return ch;
        }) / 4;
        auto plotArea = [&] { return ClientImage(Child(2)).copy(row, 0, w - row, h - row); };

        // M = 4096, zoom 1: 2048 bins over 128 Hz, points 0 .. 2046 joined
        // (a line stops one pixel short of its last point).
        EXPECT_EQ(curveEnd(), x0 + 2046 * pw / 2048 - 1);

        // M = 256 (N=256, M= N), zoom 16: 8 bins over 8 Hz, 7 points.
        ClickCentre(Panel(IdBlock256));
        ClickCentre(Panel(IdPadding1));
        progtest::Scroll(SpectrumBar(IdZoomBar), SB_THUMBTRACK, 4);
        EXPECT_EQ(Ui(FrequencyZoom), 16);
        const QImage before = plotArea();
        progtest::Scroll(SpectrumBar(IdGainBar), SB_LINEDOWN);
        EXPECT_EQ(Ui(GainPosition), 7);
        EXPECT_EQ(Ui(SpectrumScale), 0.5);
        driver::runFor(1000);
        EXPECT_TRUE(plotArea() == before);
        progtest::Scroll(SpectrumBar(IdGainBar), SB_LINEUP);
        EXPECT_EQ(curveEnd(), x0 + 6 * pw / 8 - 1);
        driver::saveOnFailure(Child(2), "spectromap_zoom16");

        progtest::Scroll(SpectrumBar(IdGainBar), SB_THUMBPOSITION, 9);
        EXPECT_EQ(Ui(SpectrumScale), 0.125);
        progtest::Scroll(SpectrumBar(IdGainBar), SB_THUMBPOSITION, 0);
        EXPECT_EQ(Ui(SpectrumScale), 64.0);
        Command(141);
        EXPECT_EQ(ReadSettings(), "4\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n4\r\n0\r\n");
    });
}

// Indices are clamped to their controls' ranges right after loading; the
// bar positions of the sine and the alertness are used as they stand.
// Every signal runs, and both outside bars are moved by an arrow.
struct OutsideValues {
    const char* name;
    const char* file;
    const char* saved;
    int averaging, window, block, padding;
    int arrow;   // the arrow that moves the two outside bars
};

void PrintTo(const OutsideValues& v, std::ostream* os) { *os << v.name; }

class SpectroMapOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(SpectroMapOutsideValues, AreClampedAndRunClean)
{
    const OutsideValues v = GetParam();
    RunProgram(v.file, [v] {
        EXPECT_TRUE(Checked(Panel(IdAveraging1 + v.averaging)));
        EXPECT_TRUE(Checked(Panel(IdWindowNone + v.window)));
        EXPECT_TRUE(Checked(Panel(IdBlock256 + v.block)));
        EXPECT_TRUE(Checked(Panel(IdPadding1 + v.padding)));
        EXPECT_EQ(Ui(SignalKind), int(SignalSine));
        Tick(40);
        // Every signal, and both outside bars moved by an arrow.
        for (int id : {IdEegRadio, IdEcgRadio, IdAorticRadio, IdSlowFastRadio, IdSineRadio}) {
            ClickCentre(Panel(id));
            Tick(12);
        }
        progtest::Scroll(Panel(IdAlertnessBar), v.arrow);
        progtest::Scroll(Panel(IdSineBar), v.arrow);
        ClickCentre(Panel(IdEegRadio));
        Tick(12);
        ClickCentre(Panel(IdSineRadio));
        Tick(12);
        driver::onUi([] {
            for (double x : AveragedSpectrum)
                ASSERT_TRUE(std::isfinite(x));
        });
        Command(141);
        EXPECT_EQ(ReadSettings(), v.saved);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpectroMapOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "4\r\n0\r\n0\r\n0\r\n0\r\n-999\r\n-999\r\n0\r\n0\r\n", 0, 0, 0, 0, SB_LINEDOWN},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "4\r\n3\r\n3\r\n1\r\n3\r\n999\r\n999\r\n4\r\n9\r\n", 3, 3, 1, 3, SB_LINEUP},
        OutsideValues{"IntMax",
                      "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n"
                      "2147483647\n2147483647\n",
                      "4\r\n3\r\n3\r\n1\r\n3\r\n2147483646\r\n2147483646\r\n4\r\n9\r\n", 3, 3, 1, 3, SB_LINEUP},
        // Reading stops at the first token that is not a number: the rest
        // keep their start value 0 (the sine at 0 Hz until its bar moves).
        OutsideValues{"ShortFile", "7\n2\nabc\n3\n", "4\r\n2\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n", 2, 0, 0,
                      0, SB_LINEDOWN}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });

// The close box closes every child (each releases its canvas) before the
// frame; Exit ends the program without the close-all pass. Both end with 0.
TEST(SpectroMapClose, CloseBoxDestroysEveryChildAndEndsWithZero)
{
    progtest::FreshDirectory();
    HWND frame = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        Tick(5);
        frame = Ui(FrameWindow);
        driver::onUi([frame] { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
}

TEST(SpectroMapClose, ExitEndsTheProgramWithZero)
{
    progtest::FreshDirectory();
    const driver::RunResult r = driver::runWinMain(&WinMain, [] {
        Tick(5);
        Command(133);
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
}
