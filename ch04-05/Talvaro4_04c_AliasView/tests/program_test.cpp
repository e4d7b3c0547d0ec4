// The sampling and aliasing program run whole under the test driver: start-up
// without a menu, settings and their clamping, the control panel, the pause
// and space bar, the layout and what the two plot windows draw.
#include "aliasview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"
#include "tools.h"

// Passed to the driver as a function pointer, so the tests go through the program's real start-up
// and message loop.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Enabled;
using progtest::Focus;
using progtest::Ui;

// Must equal the file name in the program's SettingsFile record; otherwise the prepared settings
// would not be read and the saved ones not found.
const char* const SettingsName = "Talvaro4_04a_AliasView.cfg";

// A null pointer means that no settings file exists, which differs from an empty string: that
// would create an empty file. The script then runs against the started program.
void RunProgram(const char* settings, const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    progtest::Run(&WinMain, script);
}

// Child windows are numbered from 0 in the order of the program's child table: control panel, time
// signals, spectra. The handle is fetched through onUi, like the other program state read by these
// tests.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND Panel(int id) { return progtest::Control(Child(0), id); }
void Command(int id) { progtest::Command(Ui(FrameWindow), id); }
std::string Text(HWND h) { return driver::textOf(h); }
// A panel button clicked without the mouse (a plot window may cover the panel).
void Press(int id)
{
    const HWND b = Panel(id);
    // BM_CLICK makes the button act as if clicked, independent of what lies over it on the screen.
    driver::onUi([b] { SendMessageA(b, BM_CLICK, 0, 0); });
    driver::pump();
}

// Sizes a child so that its client area is w × h.
void SetClientSize(int child, int w, int h)
{
    // MoveWindow takes outer sizes, so the frame's thickness is measured first and added. A client
    // rectangle starts at 0, 0, which makes its right and bottom the client size.
    driver::onUi([=] {
        HWND c = ChildWindows[child];
        RECT wr, cr;
        GetWindowRect(c, &wr);
        GetClientRect(c, &cr);
        const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
        MoveWindow(c, 0, 0, w + dx, h + dy, TRUE);
    });
    // Lets the resulting messages be handled, so that layout and canvas have the new size before
    // pixels are read.
    driver::pump();
}

// Pixels of a child's client area in the rectangle that satisfy the test.
int CountPixels(int child, int left, int top, int right, int bottom, const std::function<bool(COLORREF)>& test)
{
    // The right and bottom edges are exclusive: a rectangle from x - 1 to x + 2 covers three
    // columns.
    return driver::onUi<int>([=] {
        HDC dc = GetDC(ChildWindows[child]);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += test(GetPixel(dc, x, y));
        ReleaseDC(ChildWindows[child], dc);
        return n;
    });
}

// RGB(0, 0, 255) is the COLORREF 0xFF0000, the value used for the spectrum curves.
bool IsBlue(COLORREF c) { return c == RGB(0, 0, 255); }
bool IsRed(COLORREF c) { return c == RGB(255, 0, 0); }
// The raw COLORREF of the program's mint pen and brush; it must change together with them.
bool IsMint(COLORREF c) { return c == 0xC8FFAE; }

// Compares exactly, without tolerance. A NaN differs from 0 and therefore also makes it return
// false.
bool AllZero(const double* a, int n)
{
    for (int i = 0; i < n; ++i)
        if (a[i] != 0)
            return false;
    return true;
}

}  // namespace

// Checks the state reached with no settings file at all, then the timer's pace, and finally that
// closing ends the program without writing a file.
TEST(AliasViewStart, WithoutSettingsFileSineNoNoiseLinearEightHertzAndNoMenu)
{
    progtest::FreshDirectory();
    HWND frame = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        frame = Ui(FrameWindow);
        const char* titles[3] = {"1.Control Panel", "2.Time Signals", "3.Frequency Spectra"};
        const char* classes[3] = {"Window 1", "Window 2", "Window 3"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), classes[i]);
        }
        EXPECT_EQ(Text(frame), "Biomedical Engineering Teaching Suite, Edition 4 [Chapter 4]: Program 4c- Sampling & Aliasing");
        EXPECT_EQ(driver::onUi<HMENU>([frame] { return GetMenu(frame); }), nullptr);
        // The program passes 0 as its frame icon, so the window class must carry none.
        EXPECT_EQ(driver::onUi<ULONG_PTR>([frame] { return GetClassLongPtrA(frame, GCL_HICON); }), 0u);

        for (int id : {IdSineRadio, IdNoNoiseRadio, IdLinearRadio, IdRate8})
            EXPECT_TRUE(Checked(Panel(id))) << id;
        for (int id : {IdEcgRadio, IdAorticRadio, IdNoiseSineRadio, IdRate128, IdHoldRadio, IdLowPassRadio})
            EXPECT_FALSE(Checked(Panel(id))) << id;
        // At start the noise bars are enabled although "no noise" is checked; clicking that radio
        // is what disables them.
        for (int id : {IdSineFrequencyBar, IdSineAmplitudeBar, IdNoiseFrequencyBar, IdNoiseAmplitudeBar})
            EXPECT_TRUE(Enabled(Panel(id))) << id;
        EXPECT_EQ(Text(Panel(IdRate8)), "  8 Hz");
        EXPECT_EQ(Text(Ui(SineReadout)), "0.0 Hz, 0.00 V");
        EXPECT_EQ(Text(Ui(NoiseReadout)), "0.0 Hz, 0.00 V");
        EXPECT_EQ(Text(Ui(FilterReadout)), "  0.0 Hz, 0.00");
        EXPECT_EQ(Ui(ZoomFactor), 1);
        // Gain position 0 stands for a factor of 0.5, and zoom position 0 for 1.
        EXPECT_EQ(Ui(DisplayGain), 0.5);
        EXPECT_EQ(Ui(BlockLength), 1024);
        EXPECT_EQ(Ui(ActiveInterval), 100);

        // Twenty ticks go once round the 16-tick ring, so the zeros below are values the model
        // wrote. A sine of 0 V without noise gives a zero signal.
        driver::runTicks(20);
        EXPECT_EQ(Ui(TickCount), 20);
        EXPECT_EQ(Ui(ActiveInterval), 100);
        driver::onUi([] {
            EXPECT_TRUE(AllZero(AnalogRing, RingLength));
            EXPECT_TRUE(AllZero(FilteredStream, RingLength));
        });
        // The fixed timer: 10 ticks a second.
        driver::runFor(1000);
        // One second at the fixed interval of 100 ms adds 10 ticks to the 20 already run.
        EXPECT_EQ(Ui(TickCount), 30);
        // Posted rather than sent, so this call returns before the frame is closed.
        driver::onUi([frame] { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
    });
    // The program must have left its message loop by itself, with exit code 0, and not because the
    // driver stopped it.
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(progtest::FileExists(SettingsName));
}

// Makes registering the frame's class fail and expects exactly one message box, with the program's
// own text, followed by a normal exit code.
TEST(AliasViewStart, RegistrationFailureShowsItsOwnText)
{
    progtest::FreshDirectory();
    setenv("WINLAYER_FAIL_REGISTERCLASS", "MdiFrame", 1);
    driver::init();
    // The answer is arranged before the run, because the box appears during start-up, when no
    // script is running.
    driver::answerMessageBoxes(IDOK);
    driver::clearModalLog();
    const driver::RunResult r = driver::runWinMain(&WinMain, [] {});
    // The variable belongs to the whole process; left set, it would make later tests in this run
    // fail to start.
    unsetenv("WINLAYER_FAIL_REGISTERCLASS");
    EXPECT_EQ(r.exitCode, 0);
    const auto log = driver::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "This program requires Windows 8/10/11!");
    EXPECT_EQ(log[0].caption, "MDIDemo");
}

// The program has no help file, so the help command must add nothing to the log: its size stays 1
// after the About box.
TEST(AliasViewCommands, AboutShowsTheProgramAndHelpDoesNothing)
{
    RunProgram(nullptr, [] {
        driver::clearModalLog();
        Command(115);
        auto log = driver::modalLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, "MDIDemo");
        EXPECT_NE(log[0].text.find("\n\nProgram 4c- Sampling & Aliasing\n\n"), std::string::npos);
        EXPECT_TRUE(log[0].flags & MB_ICONINFORMATION);
        Command(118);
        EXPECT_EQ(driver::modalLog().size(), 1u);
        driver::runTicks(2);
    });
}

// Walks the bars over their ranges, checks the readouts, and compares the saved file as a whole,
// including its CRLF line ends.
TEST(AliasViewSettings, SaveOfTheMissingFileDefaultsAndOfMovedControls)
{
    RunProgram(nullptr, [] {
        Command(141);
        EXPECT_EQ(progtest::ReadFile(SettingsName), "2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");

        // The frequency bar moves in steps of 0.5 Hz: position 30 reads 15.0 Hz and the end, 120,
        // reads 60.0 Hz. Amplitude steps are 0.01 V.
        progtest::Scroll(Panel(IdSineFrequencyBar), SB_THUMBTRACK, 30);
        EXPECT_EQ(Text(Ui(SineReadout)), "15.0 Hz, 0.00 V");
        progtest::Scroll(Panel(IdSineAmplitudeBar), SB_THUMBPOSITION, 100);
        EXPECT_EQ(Text(Ui(SineReadout)), "15.0 Hz, 1.00 V");
        progtest::Scroll(Panel(IdSineFrequencyBar), SB_THUMBTRACK, 120);
        EXPECT_EQ(Text(Ui(SineReadout)), "60.0 Hz, 1.00 V");
        // The natural-frequency bar counts tenths of a hertz and the damping bar hundredths, so
        // 1000 and 100 read 100.0 Hz and 1.00.
        progtest::Scroll(Panel(IdNaturalBar), SB_THUMBTRACK, 1000);
        progtest::Scroll(Panel(IdDampingBar), SB_THUMBTRACK, 100);
        EXPECT_EQ(Text(Ui(FilterReadout)), "100.0 Hz, 1.00");
        progtest::Scroll(Panel(IdNaturalBar), SB_THUMBTRACK, 1);
        progtest::Scroll(Panel(IdDampingBar), SB_THUMBTRACK, 1);
        EXPECT_EQ(Text(Ui(FilterReadout)), "  0.1 Hz, 0.01");
        // An arrow at the minimum stays there.
        progtest::Scroll(Panel(IdDampingBar), SB_LINEUP);
        EXPECT_EQ(Ui(DampingPosition), 1);
        ClickCentre(Panel(IdRate32));
        ClickCentre(Panel(IdHoldRadio));
        const HWND spectra = Child(2);
        // One line down moves the gain from position 0 to 1, which doubles the factor from 0.5 to
        // 1.0. Zoom position 3 is a factor of 8.
        progtest::Scroll(progtest::Control(spectra, IdGainBar), SB_LINEDOWN);
        progtest::Scroll(progtest::Control(spectra, IdZoomBar), SB_THUMBTRACK, 3);
        EXPECT_EQ(Ui(DisplayGain), 1.0);
        EXPECT_EQ(Ui(ZoomFactor), 8);
        Command(141);
        // The lines follow the order of the settings table: signal, noise, mode 1 (hold), sine 120
        // and 100, interference 0 and 0, rate index 2 (32 Hz), damping 1, natural frequency 1,
        // gain 1, zoom 3.
        EXPECT_EQ(progtest::ReadFile(SettingsName), "2\r\n0\r\n1\r\n120\r\n100\r\n0\r\n0\r\n2\r\n1\r\n1\r\n1\r\n3\r\n");
    });
}

// Every value is clamped to its control's range right after reading; the
// first two are overridden by the panel (always the sine, no interference).
struct OutsideValues {
    // Becomes the suffix of the generated test's name, where GoogleTest accepts only letters,
    // digits and underscores.
    const char* name;
    const char* file;
    // The full text expected from the save command after the run, so it shows the values as the
    // program holds them.
    const char* saved;
};

class AliasViewOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(AliasViewOutsideValues, AreClampedAndRunClean)
{
    RunProgram(GetParam().file, [] {
        // The rings span 16 ticks, so 100 ticks overwrite each of them several times with the
        // loaded settings in force.
        driver::runTicks(100);
        driver::onUi([] {
            for (int i = 0; i < RingLength; ++i) {
                ASSERT_TRUE(std::isfinite(FilteredAnalogRing[i]));
                ASSERT_TRUE(std::isfinite(FilteredStream[i]));
            }
            for (double v : AveragedSpectrum)
                ASSERT_TRUE(std::isfinite(v));
        });
        // A bar shows a position below its range at its end.
        EXPECT_EQ(progtest::ScrollPosition(Panel(IdDampingBar)), std::max(1, Ui(DampingPosition)));
        EXPECT_EQ(progtest::ScrollPosition(Panel(IdSineFrequencyBar)), Ui(SineFrequencyPosition));
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Child(2), IdZoomBar)), Ui(ZoomPosition));
        // Listed in the order of the rate index. The lookup below depends on RateIndex lying
        // within 0 to 4.
        const int rateIds[5] = {IdRate8, IdRate16, IdRate32, IdRate64, IdRate128};
        EXPECT_TRUE(Checked(Panel(rateIds[Ui(RateIndex)])));
        Command(141);
        EXPECT_EQ(progtest::ReadFile(SettingsName), GetParam().saved);
    });
}

// In the last case rate 9 becomes 4, gain 20 becomes 10 and zoom -3 becomes 0, while signal 0 and
// noise 1 are saved as 2 and 0 because the panel sets them. IntMax ends with a number that doesn't
// fit 32 bits and must still end at zoom 3.
INSTANTIATE_TEST_SUITE_P(
    Files, AliasViewOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "2\r\n0\r\n2\r\n120\r\n100\r\n120\r\n100\r\n4\r\n100\r\n1000\r\n10\r\n3\r\n"},
        OutsideValues{"IntMax", "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n"
                                "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n99999999999999\n",
                      "2\r\n0\r\n2\r\n120\r\n100\r\n120\r\n100\r\n4\r\n100\r\n1000\r\n10\r\n3\r\n"},
        OutsideValues{"RateGainZoomDamping", "0\n1\n1\n60\n50\n30\n40\n9\n-5\n500\n20\n-3\n",
                      "2\r\n0\r\n1\r\n60\r\n50\r\n30\r\n40\r\n4\r\n0\r\n500\r\n10\r\n0\r\n"}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });

// Follows the chain while the filter has no gain: the raw signal moves, and everything after the
// filter stays at exactly 0 until a natural frequency is set.
TEST(AliasViewPanel, EcgFilteredSignalStaysZeroUntilTheNaturalFrequencyBarMoves)
{
    RunProgram(nullptr, [] {
        ClickCentre(Panel(IdEcgRadio));
        EXPECT_EQ(Ui(SignalKind), 0);
        // After a click the focus goes to a label, so that the space bar can't press the radio
        // again.
        EXPECT_EQ(Focus(), Panel(IdDampingLabel));
        // The sine bars are disabled because they don't shape the ECG, whereas the interference
        // can be added to any signal and keeps its bars.
        for (int id : {IdSineFrequencyBar, IdSineAmplitudeBar})
            EXPECT_FALSE(Enabled(Panel(id)));
        EXPECT_FALSE(Enabled(Ui(SineReadout)));
        EXPECT_TRUE(Enabled(Panel(IdNoiseFrequencyBar)));
        // More than one full round of the 16-tick ring, so each entry has been written.
        driver::runTicks(20);
        driver::onUi([] {
            EXPECT_FALSE(AllZero(AnalogRing, RingLength));
            EXPECT_TRUE(AllZero(FilteredAnalogRing, RingLength));
            EXPECT_TRUE(AllZero(SampledValues, 256));
            EXPECT_TRUE(AllZero(FilteredStream, RingLength));
        });
        // The damping alone gives the filter no gain: its numerator is ωn².
        progtest::Scroll(Panel(IdDampingBar), SB_THUMBTRACK, 70);
        driver::runTicks(5);
        driver::onUi([] { EXPECT_TRUE(AllZero(FilteredAnalogRing, RingLength)); });
        progtest::Scroll(Panel(IdNaturalBar), SB_THUMBTRACK, 300);
        // Sixteen ticks refill the whole ring with output of the filter now set to 30 Hz.
        driver::runTicks(16);
        driver::onUi([] {
            EXPECT_FALSE(AllZero(FilteredAnalogRing, RingLength));
            // At 8 Hz the 2 s hold 16 samples and, with each held 8 times, 128 stream values.
            EXPECT_FALSE(AllZero(SampledValues, 16));
            EXPECT_FALSE(AllZero(FilteredStream, 128));
        });
    });
}

TEST(AliasViewPanel, RadiosSetRateModeAndGroupsAndLeaveTheFocusOnALabel)
{
    RunProgram(nullptr, [] {
        ClickCentre(Panel(IdRate128));
        // The 16 ticks of a ring cover 2 s, so 128 Hz means 256 samples, 16 a tick, and 8 times as
        // many held values.
        EXPECT_EQ(Ui(SamplingRate), 128);
        EXPECT_EQ(Ui(SamplesPerTick), 16);
        EXPECT_EQ(Ui(HeldPerTick), 128);
        EXPECT_FALSE(Checked(Panel(IdRate8)));
        ClickCentre(Panel(IdRate8));
        EXPECT_EQ(Ui(SamplesPerTick), 1);
        EXPECT_EQ(Ui(HeldPerTick), 8);
        // The radio is already checked at start, but the click is still needed to disable the
        // bars.
        ClickCentre(Panel(IdNoNoiseRadio));
        for (int id : {IdNoiseFrequencyBar, IdNoiseAmplitudeBar})
            EXPECT_FALSE(Enabled(Panel(id)));
        ClickCentre(Panel(IdNoiseSineRadio));
        EXPECT_EQ(Ui(NoiseOn), 1);
        for (int id : {IdNoiseFrequencyBar, IdNoiseAmplitudeBar})
            EXPECT_TRUE(Enabled(Panel(id)));
        ClickCentre(Panel(IdLowPassRadio));
        EXPECT_EQ(Ui(ReconstructionMode), 2);
        EXPECT_EQ(Focus(), Panel(IdDampingLabel));
        // The space bar now only toggles the pause; the radio stays as it is.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(ReconstructionMode), 2);
        EXPECT_EQ(Ui(NoiseOn), 1);

        // The input-signal and noise controls carry the panel's font, chosen
        // by its height at creation; the others keep the system font.
        const HFONT font = Ui(PanelControlFont);
        // WM_GETFONT returns null for a control that was given no font, which is how the controls
        // with the system font differ below.
        auto fontOf = [](HWND h) {
            return driver::onUi<HFONT>([h] { return reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)); });
        };
        for (int id : {IdEcgRadio, IdAorticRadio, IdSineRadio, IdNoNoiseRadio, IdNoiseSineRadio})
            EXPECT_EQ(fontOf(Panel(id)), font) << id;
        EXPECT_EQ(fontOf(Ui(SineReadout)), font);
        // The casts give the braced list a single element type, which the range-for needs to
        // deduce it.
        for (int id : {int(IdPauseBox), int(IdRate128), int(IdLinearRadio), int(IdDampingLabel)})
            EXPECT_NE(fontOf(Panel(id)), font) << id;
    });
}

// Were the focus still on the last clicked button, the space bar would press that button. The test
// checks that the pause is toggled once and that signal, radio and analysis window survive it.
TEST(AliasViewPause, SpaceAfterAClickOnPauseResumesAndKeepsTheEcg)
{
    RunProgram(nullptr, [] {
        ClickCentre(Panel(IdEcgRadio));
        driver::runTicks(3);
        ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Focus(), Panel(IdDampingLabel));
        const int64_t ticks = Ui(TickCount);
        // A second of timer time must leave the count unchanged while paused.
        driver::runFor(1000);
        EXPECT_EQ(Ui(TickCount), ticks);

        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(Checked(Ui(PauseBox)));
        EXPECT_EQ(Ui(SignalKind), 0);
        EXPECT_TRUE(Checked(Panel(IdEcgRadio)));
        // The ECG is analysed in blocks of 512 values, the sine in blocks of 1024, so a silent
        // change of signal would show here.
        EXPECT_EQ(Ui(BlockLength), 512);
        driver::onUi([] {
            // A Hamming window over 512 points: 0.54 - 0.46 = 0.08 at both ends and almost 1 at
            // index 255, near the middle.
            EXPECT_NEAR(AnalysisWindow[0], 0.08, 1e-12);
            EXPECT_NEAR(AnalysisWindow[511], 0.08, 1e-9);
            EXPECT_NEAR(AnalysisWindow[255], 0.54 - 0.46 * std::cos(6.283185306 * 255 / 511), 1e-9);
        });
        driver::runFor(1000);
        EXPECT_EQ(Ui(TickCount), ticks + 10);
    });
}

// Checks the tiling against pixel positions in a client area whose width divides evenly by six.
TEST(AliasViewLayout, TileLaysOutTheThreeChildrenInSixths)
{
    RunProgram(nullptr, [] {
        driver::onUi([] {
            RECT wr, cr;
            GetWindowRect(FrameWindow, &wr);
            GetClientRect(MdiClient, &cr);
            // The outer size is the wanted 1200 x 900 plus whatever the frame takes around the MDI
            // client area.
            MoveWindow(FrameWindow, wr.left, wr.top, 1200 + (wr.right - wr.left) - cr.right,
                       900 + (wr.bottom - wr.top) - cr.bottom, TRUE);
        });
        driver::pump();
        Command(4011);
        // With w = 1200 the widths are w / 6 = 200, 3 * w / 6 = 600 and 2 * w / 6 = 400, each
        // child starting where the one before it ends.
        const RECT expected[3] = {{0, 0, 200, 900}, {200, 0, 800, 900}, {800, 0, 1200, 900}};
        for (int i = 0; i < 3; ++i) {
            const RECT r = driver::onUi<RECT>([i] {
                RECT w;
                GetWindowRect(ChildWindows[i], &w);
                // GetWindowRect gives screen coordinates, while the layout is relative to the MDI
                // client. Two points convert the whole rectangle.
                MapWindowPoints(nullptr, MdiClient, reinterpret_cast<POINT*>(&w), 2);
                return w;
            });
            EXPECT_EQ(r.left, expected[i].left) << i;
            EXPECT_EQ(r.top, expected[i].top) << i;
            EXPECT_EQ(r.right, expected[i].right) << i;
            EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        }
    });
}

TEST(AliasViewTimeSignals, SampleGridAndDotsFollowTheRate)
{
    RunProgram(nullptr, [] {
        SetClientSize(1, 1000, 800);
        driver::runTicks(2);
        // Repeats the window's own layout formulas, so a change there must be made here as well.
        // The results are x0 = 83, wp = 850, h = 160 and, below, y3 = 506.
        const int W = 1000, H = 800, x0 = W / 12, wp = 17 * W / 20, h = 12 * H / 60;
        const int y3 = 2 * H / 60 + h / 2 + 2 * (H / 4);
        auto mintLines = [&] {
            // Runs of mint pixels along a row of the third trace, between the dots.
            return driver::onUi<int>([&] {
                HDC dc = GetDC(ChildWindows[1]);
                int runs = 0;
                bool in = false;
                for (int x = x0 - 2; x <= x0 + wp + 2; ++x) {
                    // This row lies 40 pixels above the baseline, clear of the dots, which reach
                    // only 3 pixels from it while the samples are 0.
                    const bool mint = IsMint(GetPixel(dc, x, y3 - h / 4));
                    // Counts a line where mint begins, so its width in pixels doesn't matter.
                    runs += mint && !in;
                    in = mint;
                }
                ReleaseDC(ChildWindows[1], dc);
                return runs;
            });
        };
        // Sixteen intervals at 8 Hz have 17 border lines.
        EXPECT_EQ(mintLines(), 17);
        // The samples are 0: dots on the baseline, W'/16 apart.
        for (int i = 0; i < 16; ++i) {
            const int x = x0 + (i * wp) / 16;
            // All nine pixels around the sample's position must be black, so the dot is filled and
            // not just outlined.
            EXPECT_EQ(CountPixels(1, x - 1, y3 - 1, x + 2, y3 + 2, [](COLORREF c) { return c == 0; }), 9) << i;
            // Halfway to the next dot nothing is black, since the third trace has no baseline of
            // its own.
            EXPECT_EQ(CountPixels(1, x + wp / 32 - 1, y3 - 1, x + wp / 32 + 2, y3 + 2, [](COLORREF c) { return c == 0; }), 0) << i;
        }
        Press(IdRate128);
        driver::runTicks(1);
        // The 256 intervals are about 3.3 pixels wide, so the 257 lines still have gaps between
        // them and can be counted one by one.
        EXPECT_EQ(mintLines(), 257);
    });
}

// Uses colour to tell the curves apart: red in the third panel is the output filter, and blue in
// the fourth is the reconstructed spectrum.
TEST(AliasViewSpectra, PanelsThreeAndFourShowTheOutputFilterOnlyForHoldAndLowPass)
{
    RunProgram("2\n0\n0\n20\n100\n0\n0\n4\n50\n300\n2\n2\n", [] {
        SetClientSize(2, 800, 800);
        driver::runTicks(3);
        const int W = 800, H = 800, wp = 17 * W / 20, h = 10 * H / 60, X0 = W / 2;
        // Baselines of the third and fourth panels by the window's own formulas: 559 and 759 for
        // this size.
        const int Y3 = 2 * H / 60 + h + 2 * (H / 4), Y4 = Y3 + H / 4;
        const int left = X0 - wp / 2 + 3, right = X0 + wp / 2 - 3;
        // The counted area starts 2 pixels below the panel's top, under the white line drawn
        // there, and ends above the axis.
        auto panel3Red = [&] { return CountPixels(2, left, Y3 - h + 2, right, Y3 - 1, IsRed); };
        auto panel4Blue = [&] { return CountPixels(2, left, Y4 - h + 2, right, Y4 - 1, IsBlue); };
        auto outputFilterTitle = [&] { return CountPixels(2, 3 * wp / 4, Y3 - 9 * h / 8, W - 2, Y3 - h + 1, IsRed); };

        // The settings choose linear reconstruction, which has no gain curve, yet the "Output
        // Filter" title is drawn in every mode.
        EXPECT_EQ(panel3Red(), 0);
        EXPECT_EQ(panel4Blue(), 0);
        EXPECT_GT(outputFilterTitle(), 0);
        // Fs 128 Hz at zoom 4: the mint band spans ±64 Hz, half the panel.
        const int t = wp / 4;
        const int yBand = Y3 - h / 2;
        // For wp = 680 the band reaches 170 pixels to each side of the centre. Probing 3 pixels
        // inside and outside each edge tolerates rounding and the border pen.
        EXPECT_TRUE(IsMint(progtest::ClientPixel(Child(2), X0 - t + 3, yBand)));
        EXPECT_TRUE(IsMint(progtest::ClientPixel(Child(2), X0 + t - 3, yBand)));
        EXPECT_FALSE(IsMint(progtest::ClientPixel(Child(2), X0 - t - 3, yBand)));
        EXPECT_FALSE(IsMint(progtest::ClientPixel(Child(2), X0 + t + 3, yBand)));

        for (int mode : {IdHoldRadio, IdLowPassRadio}) {
            Press(mode);
            EXPECT_EQ(Ui(ReconstructionMode), mode == IdHoldRadio ? 1 : 2);
            // A tick lets the window be drawn in the new mode before its pixels are counted.
            driver::runTicks(1);
            EXPECT_GT(panel3Red(), 0) << mode;
            EXPECT_GT(panel4Blue(), 0) << mode;
        }
        // Zoom 1: the leftmost points read the entries that are held at 0.
        progtest::Scroll(progtest::Control(Child(2), IdZoomBar), SB_THUMBTRACK, 0);
        driver::runTicks(2);
        driver::onUi([] {
            // Index SpectrumBins is read for the leftmost bin, -1024, so both arrays must hold a
            // defined value there.
            EXPECT_EQ(AveragedSpectrum[SpectrumBins], 0.0);
            EXPECT_EQ(ZeroOrderHoldGain[SpectrumBins], 0.0);
        });
    });
}

// Runs model and painting across the point where the tick count no longer fits 32 bits. The ring
// starts are products of that count and are already larger.
TEST(AliasViewRun, CountersNearThe32BitLimitRunAndPaintClean)
{
    RunProgram("2\n1\n2\n50\n80\n70\n50\n4\n20\n400\n5\n0\n", [] {
        driver::onUi([] {
            TickCount = INT_MAX - 10;
            // Keeps the counter at 128 values for each tick. The LL suffix makes the product 64
            // bits wide; in int it would overflow.
            SampleCounter = 128LL * (INT_MAX - 10);
        });
        driver::runTicks(20);
        // Starting at INT_MAX - 10, twenty ticks end at INT_MAX + 10, and the cast keeps this sum
        // out of int as well.
        EXPECT_EQ(Ui(TickCount), static_cast<int64_t>(INT_MAX) + 10);
        driver::onUi([] {
            for (double v : FilteredStream)
                ASSERT_TRUE(std::isfinite(v));
        });
    });
}

// Traces the messages to check that the close box leads to the frame's close-all command, 4013,
// exactly once before the program ends.
TEST(AliasViewClose, CloseBoxRunsCloseAllAndExitEndsTheProgram)
{
    progtest::FreshDirectory();
    driver::init();
    HWND frame = nullptr;
    int closeAll = 0;
    driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(3);
        frame = Ui(FrameWindow);
        // Tracing starts just before the close request, so commands from start-up aren't counted.
        driver::traceStart();
        driver::onUi([frame] { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); });
        driver::pump();
    });
    // The trace is read after the run, when the whole closing sequence is in it. The frame handle
    // then serves only as a value to compare.
    for (const layer::TraceEntry& e : driver::trace())
        closeAll += e.hwnd == frame && e.msg == WM_COMMAND && LOWORD(e.wParam) == 4013;
    driver::traceStop();
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(closeAll, 1);
    EXPECT_FALSE(IsWindow(frame));
}

// Ends the program through its exit command instead of the close box, and expects that no settings
// are saved on the way.
TEST(AliasViewClose, ExitCommandEndsTheProgram)
{
    progtest::FreshDirectory();
    driver::init();
    HWND frame = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(2);
        frame = Ui(FrameWindow);
        Command(117);
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(progtest::FileExists(SettingsName));
}

TEST(AliasViewTimeSignals, OneVoltSineFillsTheFirstTraceAndItsSamplesReachTheThirdsTop)
{
    // 10 Hz, 1 V; the anti-aliasing filter at 100 Hz, ζ 1 passes it nearly whole.
    RunProgram("2\n0\n0\n20\n100\n0\n0\n4\n100\n1000\n0\n0\n", [] {
        SetClientSize(1, 1000, 800);
        // More than the 16 ticks of the ring, so the whole trace shows the sine and no leftover
        // zeros.
        driver::runTicks(20);
        // The same layout as in the sample grid test: y1 = 106 and h = 160, so the ends of the
        // first trace are at 26 and 186.
        const int W = 1000, H = 800, x0 = W / 12, wp = 17 * W / 20, h = 12 * H / 60;
        const int y1 = 2 * H / 60 + h / 2, y3 = y1 + 2 * (H / 4);
        auto black = [](COLORREF c) { return c == 0; };
        // Ten times 1 V is the full scale of 10, drawn h / 2 from the centre. Counting starts 2
        // pixels right of x0 to leave out the black vertical axis.
        EXPECT_GT(CountPixels(1, x0 + 2, y1 - h / 2, x0 + wp, y1 - h / 2 + 1, black), 0);
        EXPECT_GT(CountPixels(1, x0 + 2, y1 + h / 2, x0 + wp, y1 + h / 2 + 1, black), 0);
        EXPECT_EQ(CountPixels(1, x0 + 2, y1 - h / 2 - 3, x0 + wp, y1 - h / 2 - 1, black), 0);
        // Stops 20 pixels before the end of the time axis, near which the "2 s" label is drawn
        // just below the trace.
        EXPECT_EQ(CountPixels(1, x0 + 2, y1 + h / 2 + 2, x0 + wp - 20, y1 + h / 2 + 4, black), 0);
        // The dots of samples near 1 V reach the top of the third trace.
        EXPECT_GT(CountPixels(1, x0 + 2, y3 - h / 2 - 3, x0 + wp, y3 - h / 2 + 1, black), 0);
    });
}
