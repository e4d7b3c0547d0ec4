// The nerve action potential program run whole: first start and settings,
// the layout, the panels, the paused display and cursors, the diagram and
// closing.
#include "spikegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "program_testing.h"
#include "shell.h"

// Starts the real WinMain in a new directory for each test, then drives it with ticks, clicks,
// keys and menu commands and checks globals, window texts, pixels and files. The script passed to
// the runner works while the program is up; checks on the saved settings or the exit code follow
// its return. Program globals are read through Ui or onUi, not directly. Most tests copy the
// diagram's picture in first, because a start without it brings up a message box.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;
namespace fs = std::filesystem;

namespace {

// Has to match the name in SpikeSettingsFile, or the stored cases would run as first starts.
const char* const SettingsName = "Talvaro3_08a_SpikeGate.cfg";
const char* const PictureName = "Talvaro3_08a_SpikeGate.bmp";

// The index is one of the Child enum values, which follow creation order and not the numbers in
// the window titles.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND ClampControl(int id) { return progtest::Control(Child(ChildClampPanel), id); }
HWND PatchControl(int id) { return progtest::Control(Child(ChildPatchPanel), id); }
// Takes the global by reference, so the handle is read inside Ui and not beforehand by the caller.
std::string Text(HWND const& readout) { return driver::textOf(Ui(readout)); }

void WithPicture()
{
    fs::copy_file(fs::path(SUITE_FOLDER) / PictureName, PictureName);
}

// Gives the window's rectangle in its parent's client coordinates, which is where the layout
// places children.
RECT RectInParent(HWND h)
{
    return driver::onUi<RECT>([h] {
        RECT r;
        GetWindowRect(h, &r);
        // A null source window means screen coordinates; the RECT is passed as its two corner
        // points.
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

// The frame resized so that the MDI client is w × h, then Tile.
void TileAt(int w, int h)
{
    HWND frame = Ui(FrameWindow);
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const RECT wr = driver::windowRect(frame);
    // What the frame takes up around the MDI client. If the frame is 1000 wide and the client 984,
    // dx is 16, and a wanted width of 1920 needs a frame of 1936.
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(frame, 0, 0, w + dx, h + dy, TRUE); });
    progtest::Command(frame, 4011);
}

}  // namespace

// Walks one run from the built-in defaults through tiling and a change of sweep time to the saved
// file.
TEST(SpikeGateProgram, FirstStartShowsTheDefaultsLaysOutTheChildrenAndSavesThePositions)
{
    progtest::FreshDirectory();
    WithPicture();
    progtest::Run(&WinMain, [] {
        const char* const titles[6] = {"1.Voltage Clamp and Stimulation Control", "2.Patch Clamp Control",
                                       "5.Experiment Diagram", "3.Voltage Clamp Control Signals",
                                       "4.Calculated Average Signals", "6.Patch Clamp (channel) Signals"};
        const char* const classes[6] = {"Window 1", "Window 2", "Window x5", "Window x3", "Window x4", "Window 6"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), classes[i]);
        }
        EXPECT_TRUE(driver::modalLog().empty());
        EXPECT_EQ(Text(ClampVoltageReadout), "-60mV");
        EXPECT_EQ(Text(GainReadout), " 60");
        EXPECT_EQ(Text(StimWidthReadout), " 50us");
        EXPECT_EQ(Text(StimAmplitudeReadout), " 70uA");
        EXPECT_EQ(Text(PatchSizeReadout), "  4um");
        EXPECT_EQ(Text(CurveFitReadout), " 20Hz");
        EXPECT_EQ(Text(SweepTimeReadout), "200ms");
        EXPECT_EQ(Text(SpeedReadout), "3");
        EXPECT_EQ(Ui(WantedInterval), 160);
        // 200 ms over 16000 samples.
        EXPECT_EQ(Ui(TimeStep), 0.0125);
        // 50 µs is 0.05 ms, and 0.05 / 0.0125 is 4.
        EXPECT_EQ(Ui(StimPulseSteps), 4);
        EXPECT_EQ(Ui(ChannelCount), 4);
        // The padded record of 16384 steps lasts 204.8 ms, so 512 bins reach 2500 Hz; the bottom
        // is a thousandth of that.
        EXPECT_EQ(Ui(TopFrequency), 2500);
        EXPECT_EQ(Ui(BottomFrequency), 2.5);
        EXPECT_FALSE(Ui(ClampOn));
        EXPECT_FALSE(progtest::Checked(ClampControl(IdClampButton)));
        EXPECT_EQ(driver::runTicks(1), 160u);

        TileAt(1920, 1000);
        // Three columns of 640 and two rows of 500, listed in creation order: the third child is
        // the diagram, which goes to the right-hand column, ahead of windows 3 and 4 in the middle
        // one.
        const POINT places[6] = {{0, 0}, {0, 500}, {1280, 0}, {640, 0}, {640, 500}, {1280, 500}};
        for (int i = 0; i < 6; ++i) {
            const RECT r = RectInParent(Child(i));
            EXPECT_EQ(r.left, places[i].x) << i;
            EXPECT_EQ(r.top, places[i].y) << i;
            EXPECT_EQ(r.right - r.left, 640) << i;
            EXPECT_EQ(r.bottom - r.top, 500) << i;
        }
        // 40 ticks of 500 steps are 20000 samples, more than one full sweep of 16000, so the patch
        // has current to analyse before the curve's level is checked.
        driver::runTicks(40);
        driver::savePng(Ui(FrameWindow), "/tmp/spikegate_frame.png");

        // The Lorentzian is flat below 20 Hz and about 42 dB down at 2500 Hz.
        const double d0 = Ui(FitCurveDb[0]), d511 = Ui(FitCurveDb[511]);
        ASSERT_TRUE(std::isfinite(d0));
        // The last point is near 2466 Hz, about 123 times the 20 Hz corner, which is 41.8 dB down;
        // the first, at 2.5 Hz, is already 0.07 dB down.
        EXPECT_NEAR(d0 - d511, 41.8, 0.3);

        // The shortest sweep: ten times the frequencies, the average cleared,
        // 16 steps for 50 µs.
        progtest::Scroll(PatchControl(IdSweepTimeBar), SB_THUMBPOSITION, 3);
        EXPECT_EQ(Text(SweepTimeReadout), " 50ms");
        EXPECT_EQ(Ui(TopFrequency), 10000);
        EXPECT_EQ(Ui(BottomFrequency), 10);
        EXPECT_EQ(Ui(StimPulseSteps), 16);
        // Read before another tick runs, which would put new values into the average.
        EXPECT_EQ(Ui(AverageSpectrum[5]), 0);
        // -21 · 3, the reset seed: changing the sweep time also restarts the channels.
        EXPECT_EQ(Ui(ChannelSeed[3]), -63);
        // Back to the default position, so that the saved file shows the defaults again.
        progtest::Scroll(PatchControl(IdSweepTimeBar), SB_THUMBPOSITION, 1);
        // Command 141 writes the settings file; closing alone does not.
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), "8\r\n10\r\n4\r\n13\r\n3\r\n10\r\n1\r\n2\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    const char* name;
    // Contents of the settings file placed in the directory before the start.
    const char* file;
    // The file expected after saving, with CRLF line ends whatever the input used.
    const char* saved;
    const char* voltage;   // the V_clamp read-out
    // The timer interval in ms that the last setting, the speed, must lead to.
    int interval;
};

class SpikeGateSettings : public ::testing::TestWithParam<SettingsCase> {};

// The voltage read-out checks the first value and the interval the last one; the saved file then
// shows all eight after clamping. No picture is copied here, as the diagram plays no part.
TEST_P(SpikeGateSettings, AreReadInOrderClampedToTheirBarsAndSavedBack)
{
    const SettingsCase& c = GetParam();
    progtest::FreshDirectory(SettingsName, c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Text(ClampVoltageReadout), c.voltage);
        EXPECT_EQ(Ui(WantedInterval), c.interval);
        driver::runTicks(30);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

// "Stored" holds the top position of every bar, so nothing may be altered. In "OutOfRange" each
// value moves to the nearer end of its bar: -1000 becomes 0, 1000 becomes 17, 4 becomes 3 and 7
// becomes 6. The fifth value does not fit in 32 bits and must still end at the top, 9.
INSTANTIATE_TEST_SUITE_P(
    Files, SpikeGateSettings,
    ::testing::Values(
        SettingsCase{"Stored", "30\n17\n18\n31\n9\n60\n3\n6\n", "30\r\n17\r\n18\r\n31\r\n9\r\n60\r\n3\r\n6\r\n",
                     " 50mV", 10},
        // A short file leaves the rest at 0: the 500 ms sweep, the slowest speed.
        SettingsCase{"Short", "9\r\n5\r\n", "9\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", "-55mV", 320},
        SettingsCase{"OutOfRange", "-1000\n1000\n2147483647\n-5\n99999999999999\n-1\n4\n7\n",
                     "0\r\n17\r\n18\r\n0\r\n9\r\n0\r\n3\r\n6\r\n", "-100mV", 10}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(SpikeGateProgram, PanelButtonsLeaveTheSpaceBarToThePauseAndPausedOnlyWindowSixRepaints)
{
    progtest::FreshDirectory();
    WithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(2);
        progtest::ClickCentre(ClampControl(IdClampButton));
        EXPECT_TRUE(Ui(ClampOn));
        // With the focus on a label, a later space bar press cannot push the button that was just
        // clicked.
        EXPECT_EQ(progtest::Focus(), Ui(GainLabel));
        progtest::ClickCentre(ClampControl(IdStimulateButton));
        EXPECT_TRUE(Ui(StimulusPending));
        // The button does not stay down while its pulse waits; the flag carries the request.
        EXPECT_FALSE(progtest::Checked(ClampControl(IdStimulateButton)));
        EXPECT_EQ(progtest::Focus(), Ui(GainLabel));
        driver::runTicks(1);
        // The clamp is on, so the tick uses up the request without applying a pulse.
        EXPECT_FALSE(Ui(StimulusPending));

        // Clamped at 0 mV the amplifier gives its 500 µA/cm², which lies on
        // the "+1mA/sq.cm" line of window 3; a V_clamp notification restarts
        // the channels.
        progtest::Scroll(ClampControl(IdClampVoltageBar), SB_THUMBTRACK, 20);
        EXPECT_EQ(Text(ClampVoltageReadout), "  0mV");
        EXPECT_EQ(Ui(ChannelSeed[2]), -42);
        // These ticks move the channel streams on from their reset seeds, so finding -42 again
        // after the next message proves a second restart.
        driver::runTicks(3);
        progtest::Scroll(ClampControl(IdClampVoltageBar), SB_ENDSCROLL);
        EXPECT_EQ(Ui(ChannelSeed[2]), -42);
        EXPECT_EQ(Ui(ClampVoltage), 0);
        const ClampPlotGeometry g3 = Ui(ClampPlots[0]);
        // The newest sample, as records run oldest first.
        const POINT last = Ui(SweepPoints[TraceIs][SweepSamples - 1]);
        EXPECT_EQ(last.y, g3.y2 - g3.plotHeight / 2);
        // One pixel to the left, because GDI does not draw the final point of a polyline.
        EXPECT_EQ(progtest::ClientPixel(Child(ChildClampSignals), last.x - 1, last.y), 0x444444u);

        // The space bar pauses; the clamp button stays as it was.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        // Shows that the key went to the pause and not to the clamp button clicked earlier.
        EXPECT_TRUE(Ui(ClampOn));

        driver::traceStart();
        driver::runTicks(3);
        driver::traceStop();
        // One repaint per tick for window 6, whose entry in SpikeChildren asks for it even while
        // paused.
        EXPECT_EQ(driver::countMessages(Child(ChildPatchSignals), WM_PAINT), 3);
        for (int i : {ChildDiagram, ChildClampSignals, ChildAverageSignals, ChildClampPanel, ChildPatchPanel})
            EXPECT_EQ(driver::countMessages(Child(i), WM_PAINT), 0) << i;

        // Paused, a pending stimulus waits for the first running tick.
        progtest::ClickCentre(ClampControl(IdStimulateButton));
        driver::runTicks(2);
        EXPECT_TRUE(Ui(StimulusPending));

        // A click on the pause box keeps the focus there: the space bar then
        // presses the box as well as toggling, so nothing changes.
        progtest::ClickCentre(Ui(PauseBox));
        // The display was paused by the space bar, so the first click resumes and the second
        // pauses again.
        EXPECT_FALSE(Ui(Paused));
        progtest::ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
    });
}

TEST(SpikeGateProgram, PausedBothCursorsShowOneTimeAndAOnePixelPlotChangesNothing)
{
    progtest::FreshDirectory();
    WithPicture();
    progtest::Run(&WinMain, [] {
        // Paused before the first tick: no channel has opened yet.
        progtest::ClickCentre(Ui(PauseBox));
        ASSERT_TRUE(Ui(Paused));
        driver::runTicks(2);
        HWND w3 = Child(ChildClampSignals), w4 = Child(ChildAverageSignals);
        const RECT c3 = driver::clientRect(w3);
        // The same integer arithmetic as ClampLayout, so the expected pixels match exactly.
        const int pw = 3 * c3.right / 4, x0 = pw / 6;
        driver::mouseMove(w4, x0 + pw, 100);
        driver::pump();
        // The mouse moved in window 4, yet window 3's cursor has the same x, since the two plots
        // are equally wide.
        EXPECT_EQ(Ui(CursorX[0]), x0 + pw);
        EXPECT_EQ(Ui(CursorX[1]), x0 + pw);
        // An offset of the full plot width stands for the end of the sweep.
        EXPECT_EQ(Ui(CursorOffset), pw);
        // The red cursor in both windows at the sweep's end.
        EXPECT_EQ(progtest::ClientPixel(w3, x0 + pw, 5), 0x0000FFu);
        EXPECT_EQ(progtest::ClientPixel(w4, x0 + pw, 5), 0x0000FFu);
        driver::savePng(Ui(FrameWindow), "/tmp/spikegate_paused.png");

        // No patch current yet: G0 is 0 and the curve lies on the bottom line.
        EXPECT_TRUE(std::isinf(Ui(FitCurveDb[0])));
        // Window 6 repaints while paused, so the two ticks above have already computed its curve.
        const PatchPlotGeometry g = Ui(PatchPlot);
        for (int i = 0; i < ShownBins; i += 51)
            EXPECT_EQ(Ui(FitCurve[i].y), g.yS + g.hs) << i;

        // Window 4 one pixel wide: its moves change nothing.
        progtest::SetClientSize(w4, 1, 1);
        // One pixel gives a plot width of 3 · 1 / 4 = 0, and ClampMouseMove returns before it
        // writes anything.
        driver::mouseMove(w4, 0, 0);
        driver::pump();
        EXPECT_EQ(Ui(CursorX[0]), x0 + pw);
        EXPECT_EQ(Ui(CursorOffset), pw);
        // A move in window 3 puts window 4's cursor at 0.
        driver::mouseMove(w3, x0 + 10, 50);
        driver::pump();
        // The move scales x by a width of 0, which gives 0 whatever x was.
        EXPECT_EQ(Ui(CursorX[1]), 0);
        // The program has to keep ticking with a plot of no width.
        driver::runTicks(2);
    });
}

TEST(SpikeGateProgram, TheDiagramDrawsThePipetteTipAndThePatchAtItsSize)
{
    progtest::FreshDirectory();
    WithPicture();
    progtest::Run(&WinMain, [] {
        HWND diagram = Child(ChildDiagram);
        progtest::SetClientSize(diagram, 640, 480);   // the picture's own size: scale 1
        progtest::Scroll(PatchControl(IdPatchSizeBar), SB_THUMBPOSITION, 9);
        EXPECT_EQ(Text(PatchSizeReadout), " 10um");
        // Patch size and channel count go together: 10 um holds ten channels.
        EXPECT_EQ(Ui(ChannelCount), 10);
        // The diagram is redrawn by a running tick, so the new size needs one before pixels are
        // read.
        driver::runTicks(1);
        driver::saveOnFailure(diagram, "spikegate_diagram");
        // The patch: a black outline filled grey, 20 × 4 pixels around (296, 315).
        int grey = 0;
        for (int y = 312; y <= 318; ++y)
            for (int x = 284; x <= 308; ++x)
                grey += progtest::ClientPixel(diagram, x, y) == 0x444444u;
        // A loose bound: it asks for a grey filling without fixing the exact outline.
        EXPECT_GT(grey, 10);
        EXPECT_NE(progtest::ClientPixel(diagram, 303, 315), 0xFFFFFFu);
        // Black at x = 265 and 331 with white at 296 between them: two walls and an open bore.
        EXPECT_EQ(progtest::ClientPixel(diagram, 265, 220), 0x000000u);
        EXPECT_EQ(progtest::ClientPixel(diagram, 331, 220), 0x000000u);
        EXPECT_EQ(progtest::ClientPixel(diagram, 296, 240), 0xFFFFFFu);
        // Size 1: an opening of two pixels and a flat patch.
        progtest::Scroll(PatchControl(IdPatchSizeBar), SB_THUMBPOSITION, 0);
        driver::runTicks(1);
        // This point, 7 pixels right of the patch's centre, was covered at size 10 and is clear
        // now.
        EXPECT_EQ(progtest::ClientPixel(diagram, 303, 315), 0xFFFFFFu);
        EXPECT_EQ(progtest::ClientPixel(diagram, 296, 240), 0xFFFFFFu);
        driver::savePng(diagram, "/tmp/spikegate_diagram.png");
    });
}

TEST(SpikeGateProgram, WithoutItsPictureTheDiagramStaysWhiteAndTheProgramRuns)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::runTicks(5);
        const auto log = driver::modalLog();
        // Exactly one box after five ticks: the failure is reported once and not again on each
        // redraw.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "Image Error");
        EXPECT_EQ(log[0].caption, "Debug");
        EXPECT_EQ(progtest::ClientPixel(Child(ChildDiagram), 50, 50), 0xFFFFFFu);
    });
}

// Close box, File > Exit and the end of the session.
enum class Closing { CloseBox, Exit, SessionEnd };

class SpikeGateClosing : public ::testing::TestWithParam<Closing> {};

// Uses the driver directly, because the exit code and the way the run ended are checked here.
TEST_P(SpikeGateClosing, EndsAtOnceWithZeroAndWritesNothing)
{
    progtest::FreshDirectory();
    WithPicture();
    HWND frame = nullptr, client = nullptr;
    const driver::RunResult r = driver::runWinMain(&WinMain, [&] {
        driver::runTicks(3);
        // Handles are kept now, while the windows exist, for the checks made after the program has
        // gone.
        frame = Ui(FrameWindow);
        client = Ui(MdiClient);
        driver::traceStart();
        switch (GetParam()) {
        case Closing::CloseBox: driver::clickNonClient(frame, HTCLOSE); break;
        case Closing::Exit: progtest::Command(frame, 133); break;
        case Closing::SessionEnd:
            // The query is answered TRUE, and the frame closes during it without waiting for a
            // later message.
            EXPECT_EQ(driver::onUi<LRESULT>([&] { return SendMessageA(frame, WM_QUERYENDSESSION, 0, 0); }), TRUE);
            break;
        }
    });
    // The program must leave its message loop by itself and not be stopped by the driver.
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(progtest::FileExists(SettingsName));
    // The message order below is checked for the two ways that reach FrameMessage's closing case
    // directly.
    if (GetParam() == Closing::Exit)
        return;
    // The close-all id goes first, then the MDI client destroys the frame.
    size_t closeAll = SIZE_MAX, destroy = SIZE_MAX;
    const auto entries = driver::trace();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Each search keeps its first match, since the frame's WM_DESTROY sends WM_MDIDESTROY a
        // second time. SIZE_MAX means not found.
        if (closeAll == SIZE_MAX && e.hwnd == frame && e.msg == WM_COMMAND && LOWORD(e.wParam) == 4013)
            closeAll = i;
        if (destroy == SIZE_MAX && e.hwnd == client && e.msg == WM_MDIDESTROY &&
            reinterpret_cast<HWND>(e.wParam) == frame)
            destroy = i;
    }
    ASSERT_NE(closeAll, SIZE_MAX);
    ASSERT_NE(destroy, SIZE_MAX);
    EXPECT_LT(closeAll, destroy);
}

INSTANTIATE_TEST_SUITE_P(Ways, SpikeGateClosing,
                         ::testing::Values(Closing::CloseBox, Closing::Exit, Closing::SessionEnd),
                         [](const ::testing::TestParamInfo<Closing>& info) {
                             switch (info.param) {
                             case Closing::CloseBox: return std::string("CloseBox");
                             case Closing::Exit: return std::string("Exit");
                             default: return std::string("SessionEnd");
                             }
                         });
