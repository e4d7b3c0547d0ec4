// The EMG program run whole: the start without a file and the settings, the
// tick's order and the requested pause, the panels' controls, the sound,
// the picture's reloads and the displays.
#include "unitchorus.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "layer.h"
#include "program_testing.h"
#include "shell.h"

// Runs the EMG program whole through its own WinMain and steers it with counted timer ticks,
// clicks, scrolls and keys. Each test first prepares a fresh directory, with or without a settings
// file and the cartoon's picture, because the start depends on what lies there. The lambda given
// to progtest::Run then acts on the windows and reads the program's globals through Ui or
// driver::onUi. Tick counts matter throughout: four ticks make one second, and the phase reached
// decides what has been built, shown or paused. Saved settings are compared after Run has
// returned.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_12a_UnitChorus.cfg";

// Null contents leave the directory without a settings file, which is a different start from a
// short file. The copy must follow FreshDirectory: its target is a relative path, and copy_file
// without options fails when the target already exists.
void FreshDirectoryWithPicture(const char* contents = nullptr)
{
    if (contents)
        progtest::FreshDirectory(SettingsName, contents);
    else
        progtest::FreshDirectory();
    std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / "Talvaro3_12a_UnitChorus.bmp",
                               "Talvaro3_12a_UnitChorus.bmp");
}

HWND ChildN(int n) { return driver::onUi<HWND>([n] { return Child(n); }); }
HWND ControlOf(int n, int id) { return progtest::Control(ChildN(n), id); }
// The handle variable is taken by reference, so it is handed on to Ui as the program's own global
// and not as an earlier copy.
std::string Shown(HWND const& readout) { return driver::textOf(Ui(readout)); }
// Counts over the recorded trace, so a test brackets the ticks with traceStart and traceStop, and
// calls traceClear before a second recording to keep the earlier paints out of the sum.
int Paints(int n) { return driver::countMessages(ChildN(n), WM_PAINT); }

// The value has the form function=code, such as "waveOutWrite=5"; null removes the variable.
// Changing the environment through onUi keeps the change in sequence with the program's own calls
// made there.
void SetFailure(const char* value)
{
    driver::onUi([value] {
        if (value)
            setenv("WINLAYER_FAIL", value, 1);
        else
            unsetenv("WINLAYER_FAIL");
    });
}

// Builds the expected file text: each of the 19 values is followed by CR LF, the last one too. The
// test inputs use a bare LF, so a matching file was really written anew by the program.
std::string Lines(const int (&v)[19])
{
    std::string s;
    for (int x : v)
        s += std::to_string(x) + "\r\n";
    return s;
}

}  // namespace

TEST(EmgProgram, MissingFileStartsMyopathicWithTheNeedleAndShowsTheFirstSecondAtTheFourthTick)
{
    FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        const char* const titles[5] = {"1.Subject Physiology & Volition", "2.Examiner Control Box", "3.Muscle Cartoon",
                                       "4.EMG signal", "5.Analysis Tools"};
        const char* const classes[6] = {"MdiMusclePhysiologyVolitionChild", "MdiExaminerControlBoxChild",
                                        "MdiMuscleCartoonChild", "MdiEMGsignalChild", "MdiAnalysisToolsChild",
                                        "MdiAnalyzedSignalsChild"};
        for (int i = 0; i < 6; ++i) {
            // The sixth window is left out here because its title carries a running count; it is
            // compared on its own below.
            if (i < 5) {
                EXPECT_EQ(driver::textOf(ChildN(i + 1)), titles[i]);
            }
            EXPECT_EQ(driver::classOf(ChildN(i + 1)), classes[i]);
        }
        EXPECT_EQ(driver::textOf(ChildN(6)), "6. Turns-Amplitude [Turns:0]");
        const std::string caption = driver::textOf(Ui(FrameWindow));
        // 41 is the length of the expected ending, so whatever precedes it in the caption is left
        // open.
        EXPECT_EQ(caption.substr(caption.size() - 41), " [Chapter 13]: Program 13- EMG simulation");
        EXPECT_EQ(driver::onUi<LONG_PTR>([] { return GetClassLongPtrA(FrameWindow, GCLP_HICON); }), 0);
        EXPECT_TRUE(driver::onUi<LONG>([] { return GetWindowLongA(MdiClient, GWL_STYLE); }) & WS_CLIPCHILDREN);

        EXPECT_TRUE(progtest::Checked(ControlOf(1, IdMyopathy)));
        EXPECT_TRUE(progtest::Enabled(ControlOf(1, IdMyopathyBar)));
        EXPECT_FALSE(progtest::Enabled(ControlOf(1, IdNeuropathyBar)));
        EXPECT_EQ(Shown(ForceReadout), " 0.3N, [1 mu]");
        EXPECT_TRUE(progtest::Checked(ControlOf(2, IdNeedle)));
        EXPECT_FALSE(progtest::Enabled(ControlOf(2, IdPairABar)));
        EXPECT_TRUE(progtest::Checked(ControlOf(5, IdRasterRadio + AnalysisTurns)));
        EXPECT_TRUE(progtest::Checked(ControlOf(2, IdAudioBox)));
        // The box is checked from the stored setting 1, yet the stream is still off: restoring the
        // setting does not open the device.
        EXPECT_FALSE(Ui(Stream.AudioOn));
        EXPECT_EQ(Ui(AmplitudeSteps[19]), 2.0);
        EXPECT_EQ(Ui(FibreFraction), 1.0);

        // The first second is built at the fourth tick; the first paints draw flat traces.
        driver::runTicks(2);
        EXPECT_EQ(Ui(TickPhase), 2);
        for (int k = 0; k < SignalLength; k += 50)
            ASSERT_EQ(Ui(SignalA[k]), 0.0);
        // Each paint moves the trace on by a quarter second.
        std::vector<int> before(Rate);
        // A copy of the heights before the third tick, to be compared with the history after it.
        driver::onUi([&] {
            for (int k = 0; k < Rate; ++k)
                before[k] = TraceHistoryA[k].y;
        });
        driver::runTicks(1);
        driver::onUi([&] {
            // One paint shifts the history by 2000 points, so point 0 now holds what point 2000
            // held. The loop ends at 6000 because the last 2000 points are new and have no earlier
            // counterpart.
            for (int k = 0; k < Rate - Quarter; ++k)
                ASSERT_EQ(TraceHistoryA[k].y, before[k + Quarter]) << k;
        });
        driver::runTicks(1);
        EXPECT_EQ(Ui(TickPhase), 0);
        EXPECT_EQ(Ui(FiringCount[0]), driver::onUi<int>([] { return FiringCount[0]; }));
        EXPECT_GE(Ui(FiringCount[0]), 3);
        // Volition level 1 recruits a single unit, so unit 0 fires and unit 1 must stay silent.
        EXPECT_EQ(Ui(FiringCount[1]), 0);
        double energy = 0;
        driver::onUi([&] {
            for (int k = 0; k < SignalLength; ++k)
                energy += SignalA[k] * SignalA[k];
        });
        EXPECT_GT(energy, 0.0);
        driver::runTicks(8);
        progtest::SaveWindowPicture(Ui(FrameWindow), "unitchorus_start");

        // Emptied first so that the single entry expected below can only come from command 132.
        driver::clearModalLog();
        progtest::Command(Ui(FrameWindow), 132);
        const auto log = driver::modalLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, "MDIDemo");
        EXPECT_NE(log[0].text.find("\n\n Program 13- EMG simulation\n\n"), std::string::npos);
        // The file compared at the end holds the state at this command. "Surface" is clicked
        // afterwards and changes the electrode setting to 0, yet the seventh value in the file is
        // still 1.
        progtest::Command(Ui(FrameWindow), 141);

        // The stored spacings of 1 mm are below the bars: "Surface" takes the bars' 8 mm.
        progtest::ClickCentre(ControlOf(2, IdSurface));
        EXPECT_EQ(Ui(PairSpacingA), 8.0);
        EXPECT_EQ(Ui(PairSpacingB), 8.0);
        EXPECT_EQ(Ui(SiteSeparation), 1.0);
    });
    // Without a file all 19 settings start at 1. A file that merely ends early behaves
    // differently: its absent values count as 0 before the limits apply.
    const int ones[19] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(progtest::ReadFile(SettingsName), Lines(ones));
}

struct SettingsCase {
    const char* name;
    const char* file;
    // Values expected in the file after the run, in the order of the settings in unitchorus.h; for
    // instance saved[4] is the volition level and saved[6] the electrode setting.
    int saved[19];
};

class EmgSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(EmgSettings, AreClampedWhereTheyIndexOrPlaceAndRunCleanForTwentyTicks)
{
    const SettingsCase& c = GetParam();
    FreshDirectoryWithPicture(c.file);
    progtest::Run(&WinMain, [&] {
        // Twenty ticks are five whole seconds, so every phase is passed five times and five
        // seconds are built with the limited values.
        driver::runTicks(20);
        // The level is a divisor, which is why a stored 0 has to become 1 before the model uses
        // it.
        EXPECT_EQ(Ui(FibreFraction), 1.0 / Ui(MyopathyLevel));
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), Lines(c.saved));
}

// The limits differ by setting. Myopathy 1000 falls back to 1 while 99 is kept, but neuropathy
// 1000 stops at 16. Electrode 7 is saved as 1, and 0 stays surface. The analysis type follows the
// electrode: the needle cuts 2147483647 to 3 and has no lower limit, so -1000 stays, while surface
// has no upper limit and keeps 1000. Condition, audio and the kept value come back unchanged. The
// third IntMax entry does not fit an int and still ends at 16.
INSTANTIATE_TEST_SUITE_P(
    Files, EmgSettings,
    ::testing::Values(
        SettingsCase{"Stored",
                     "2\n4\n9\n5\n20\n0\n0\n12\n30\n10\n20\n15\n2\n1\n4\n-40\n3\n77\n2\n",
                     {2, 4, 9, 5, 20, 0, 0, 12, 30, 10, 20, 15, 2, 1, 4, -40, 3, 77, 2}},
        SettingsCase{"MyopathyZeroAndElectrodeSeven", "1\n0\n1\n1\n1\n0\n7\n",
                     {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        SettingsCase{"AllLow",
                     "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n"
                     "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                     {-1000, 1, 1, 1, 0, -1000, 1, 0, 0, 0, 1, 1, 0, 0, -1000, -100, 0, -1000, 0}},
        SettingsCase{"AllHigh",
                     "1000\n1000\n1000\n1000\n1000\n1000\n0\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n"
                     "1000\n1000\n1000\n",
                     {1000, 1, 16, 16, 33, 1000, 0, 25, 60, 60, 25, 25, 5, 3, 1000, 100, 7, 1000, 4}},
        SettingsCase{"IntMax",
                     "2147483647\n99\n99999999999999\n2147483647\n2147483647\n1\n1\n2147483647\n2147483647\n"
                     "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n"
                     "2147483647\n2147483647\n2147483647\n",
                     {2147483647, 99, 16, 16, 33, 1, 1, 25, 60, 60, 25, 25, 5, 3, 3, 100, 7, 2147483647, 4}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(EmgProgram, APauseRequestedInTheFirstQuarterStopsTheDisplayAtTheEndOfTheSecond)
{
    FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        driver::runTicks(4);
        ASSERT_EQ(Ui(TickPhase), 0);
        HWND box = Ui(PauseBox);
        EXPECT_EQ(driver::onUi<int>([box] { return GetDlgCtrlID(box); }), IdEmgPauseBox);
        progtest::ClickCentre(box);
        // The click only files a request at phase 0; the pause itself waits for phase 3, so the
        // second on display is completed.
        EXPECT_TRUE(Ui(PauseRequest));
        EXPECT_FALSE(Ui(Paused));
        EXPECT_EQ(progtest::Focus(), box);

        // Phases 1, 2 and 3 are still shown; then nothing more is invalidated.
        driver::traceStart();
        driver::runTicks(3);
        driver::traceStop();
        EXPECT_EQ(Paints(4), 3);
        EXPECT_EQ(Paints(6), 3);
        EXPECT_TRUE(Ui(Paused));
        driver::traceClear();
        driver::traceStart();
        // From phase 3 five ticks lead to (3 + 5) mod 4 = 0, so the phase check below shows that
        // the counter runs on although nothing is painted.
        driver::runTicks(5);
        driver::traceStop();
        EXPECT_EQ(Paints(3) + Paints(4) + Paints(6), 0);
        // The model and the turns analysis go on.
        EXPECT_EQ(Ui(TickPhase), 0);

        // Clearing the box resumes at once and cancels the request.
        progtest::ClickCentre(box);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(Ui(PauseRequest));
        // Four ticks pass phase 3 once, where a request left over from before would take effect.
        driver::runTicks(4);
        EXPECT_FALSE(Ui(Paused));

        // A pending request is cancelled by unchecking before the end of the second.
        progtest::ClickCentre(box);
        driver::runTicks(1);
        progtest::ClickCentre(box);
        // The box was checked at phase 0 and cleared at phase 1; these ticks cross the end of that
        // second and must not pause.
        driver::runTicks(4);
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(EmgProgram, TheSpaceBarPausesAtOnceAndTheModelRunsOnWhilePaused)
{
    FreshDirectoryWithPicture("1\n1\n1\n1\n12\n0\n1\n10\n0\n0\n8\n8\n2\n0\n3\n0\n3\n0\n0\n");
    progtest::Run(&WinMain, [] {
        // Five ticks leave the program at phase 1 with one second built, so a pause now is clearly
        // not the one at the end of a second.
        driver::runTicks(5);
        progtest::ClickCentre(ControlOf(1, IdMyopathy));   // the focus leaves the buttons
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_FALSE(Ui(PauseRequest));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        const double before = Ui(SpectrumA[20]);
        // Point 7000 lies in the newest quarter, 6000 to 7999, which every paint replaces; an
        // unchanged height therefore means that the trace did not move.
        const POINT trace = Ui(TraceHistoryA[7000]);
        driver::traceStart();
        // Four ticks contain exactly one build, so the spectrum is computed from a new second
        // while the picture stands still.
        driver::runTicks(4);
        driver::traceStop();
        EXPECT_EQ(Paints(3) + Paints(4) + Paints(6), 0);
        EXPECT_NE(Ui(SpectrumA[20]), before);
        EXPECT_EQ(Ui(TraceHistoryA[7000]).y, trace.y);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(progtest::Checked(Ui(PauseBox)));
    });
}

TEST(EmgProgram, SoundWritesAQuarterSecondPerUnpausedTickAndTogglesLeaveNothingBehind)
{
    FreshDirectoryWithPicture("1\n1\n1\n1\n8\n0\n1\n10\n");
    progtest::Run(&WinMain, [] {
        HWND box = ControlOf(2, IdAudioBox);
        EXPECT_FALSE(progtest::Checked(box));
        progtest::ClickCentre(box);
        ASSERT_TRUE(Ui(Stream.AudioOn));
        EXPECT_EQ(Ui(AudioSetting), 1);
        // A quarter second is 2000 frames of two channels, and 8000 bytes for 4000 samples makes
        // two bytes per sample.
        EXPECT_EQ(Ui(Stream.AudioHeader.dwBufferLength), 8000u);
        auto written = [] {
            return driver::onUi<uint64_t>([] {
                layer::WaveOutStats s;
                layer::waveOutStats(Stream.AudioDevice, &s);
                return s.framesWritten;
            });
        };
        driver::runTicks(5);
        // The first three ticks count as well: they write blocks although the first second is not
        // built until the fourth.
        EXPECT_EQ(written(), 5u * 2000u);
        // Nothing is written while paused.
        progtest::ClickCentre(ControlOf(1, IdMyopathy));
        driver::keyPress(VK_SPACE);
        driver::runTicks(3);
        EXPECT_EQ(written(), 5u * 2000u);
        driver::keyPress(VK_SPACE);
        driver::runTicks(1);
        EXPECT_EQ(written(), 6u * 2000u);
        driver::onUi([] {
            for (int k = 0; k < Quarter; ++k) {
                // Nine ticks have run, paused ones included, so the phase is 1 and the block must
                // match SignalA[2000] to SignalA[3999]. Both stereo channels carry the needle
                // signal of channel A, interleaved.
                ASSERT_EQ(Stream.frames[2 * k], AudioSample(SignalA[Quarter * TickPhase + k])) << k;
                ASSERT_EQ(Stream.frames[2 * k + 1], Stream.frames[2 * k]) << k;
            }
        });

        // A minute of quarter-second blocks written every 248 ms: each write is
        // taken, nothing is dropped and the device never runs dry between two.
        const std::string caption = driver::textOf(Ui(FrameWindow));
        // 242 ticks of 248 ms last 60016 ms. Each block plays for 250 ms, so the queue gains 2 ms
        // per tick, about 484 ms in all.
        for (int t = 0; t < 242; ++t) {
            driver::runTicks(1);
            const layer::WaveOutStats s = driver::onUi<layer::WaveOutStats>([] {
                layer::WaveOutStats st;
                layer::waveOutStats(Stream.AudioDevice, &st);
                return st;
            });
            ASSERT_EQ(s.dropped, 0u) << t;
            ASSERT_GE(s.queued, 1u) << t;
        }
        // Sound errors are written into this caption, so an unchanged text means that none
        // occurred in that minute.
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), caption);
        EXPECT_EQ(written(), (6u + 242u) * 2000u);

        // The device and its block must follow the box at every click. The count is even and the
        // sound was on before, so it is on again afterwards.
        for (int i = 0; i < 100; ++i) {
            progtest::ClickCentre(box);
            ASSERT_EQ(Ui(Stream.deviceOpen), progtest::Checked(box)) << i;
            ASSERT_EQ(Ui(Stream.blockAllocated), progtest::Checked(box)) << i;
        }
        EXPECT_TRUE(Ui(Stream.AudioOn));

        // Write failures end the tick with the error in the frame's caption.
        struct Case {
            const char* failure;
            const char* caption;
        } cases[] = {{"waveOutPrepareHeader=1", "Error with Output Header"},
                     {"waveOutWrite=5", "Invalid Device Handle"},
                     {"waveOutWrite=6", "No Device Driver"},
                     {"waveOutWrite=7", "No Memory"},
                     {"waveOutWrite=34", "Data Unprepared"},
                     {"waveOutWrite=11", "Error Writing Output\n"}};
        // The caption is not restored between cases, but all six texts differ, so one left by the
        // previous case cannot pass for the next.
        for (const Case& c : cases) {
            SetFailure(c.failure);
            driver::traceClear();
            driver::traceStart();
            driver::runTicks(1);
            driver::traceStop();
            // The failure covers just the one tick and is lifted before anything is checked.
            SetFailure(nullptr);
            EXPECT_EQ(driver::textOf(Ui(FrameWindow)), c.caption);
            // No paint of the EMG window shows that the tick stopped before it reached the
            // invalidation.
            EXPECT_EQ(Paints(4), 0) << c.failure;
        }

        // Off: nothing is written, the device and the block are gone.
        progtest::ClickCentre(box);
        EXPECT_EQ(Ui(AudioSetting), 0);
        EXPECT_FALSE(Ui(Stream.deviceOpen));
        driver::runTicks(2);

        // No device: the panel says so and the program runs on.
        SetFailure("waveOutOpen=2");
        progtest::ClickCentre(box);
        SetFailure(nullptr);
        EXPECT_FALSE(Ui(Stream.AudioOn));
        EXPECT_FALSE(Ui(Stream.blockAllocated));
        EXPECT_EQ(driver::textOf(ChildN(2)), "Unable To Open Audio Output");
        driver::runTicks(2);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // Six lines of "1\r\n" are 18 characters. The sixth is the audio setting, saved as 1 because a
    // failed switch-on counts as an attempt.
    EXPECT_EQ(progtest::ReadFile(SettingsName).substr(0, 18), "1\r\n1\r\n1\r\n1\r\n8\r\n1\r\n");
}

TEST(EmgProgram, SurfaceElectrodesMoveTheAnalysisOffTheNeedleOnlyKindsAndGreyTheirControls)
{
    // Starts with the needle, the raster analysis and trigger position 40; the surface spacings 10
    // and 14 mm and the separation 20 mm wait in the file until "Surface" is clicked.
    FreshDirectoryWithPicture("0\n1\n1\n1\n10\n0\n1\n10\n0\n20\n10\n14\n2\n0\n0\n40\n3\n0\n0\n");
    progtest::Run(&WinMain, [] {
        EXPECT_TRUE(progtest::Checked(ControlOf(5, IdRasterRadio)));
        EXPECT_TRUE(progtest::Enabled(ControlOf(5, IdTriggerBar)));
        EXPECT_EQ(Shown(TriggerReadout), "1.00mV");
        EXPECT_EQ(Ui(TriggerLevel), 0.2);
        progtest::Scroll(ControlOf(5, IdTriggerBar), SB_LINEUP);
        EXPECT_EQ(Ui(TriggerPosition), 41);
        // The scroll position travels in 16 bits, so -100 is sent as 65436 and has to be read back
        // as a signed value. The read-outs here fit position / 40: 40 gives 1.00 mV and -100 gives
        // -2.50 mV.
        progtest::Scroll(ControlOf(5, IdTriggerBar), SB_THUMBTRACK, static_cast<WORD>(-100));
        EXPECT_EQ(Ui(TriggerPosition), -100);
        EXPECT_EQ(Shown(TriggerReadout), "-2.50mV");
        driver::runTicks(4);
        EXPECT_EQ(driver::textOf(ChildN(6)), "6. MUAP Triggered- Raster");

        progtest::ClickCentre(ControlOf(2, IdSurface));
        EXPECT_EQ(Ui(ElectrodeSetting), 0);
        // Surface electrodes allow analysis types from 2 upwards, so the raster, type 0, moves to
        // 2, the mean-rectified one.
        EXPECT_EQ(Ui(AnalysisType), AnalysisEnvelope);
        EXPECT_TRUE(progtest::Checked(ControlOf(5, IdRasterRadio + AnalysisEnvelope)));
        EXPECT_FALSE(progtest::Checked(ControlOf(5, IdRasterRadio)));
        for (int type : {AnalysisRaster, AnalysisTurns})
            EXPECT_FALSE(progtest::Enabled(ControlOf(5, IdRasterRadio + type)));
        EXPECT_TRUE(progtest::Enabled(ControlOf(5, IdRasterRadio + AnalysisCorrelation)));
        EXPECT_FALSE(progtest::Enabled(ControlOf(5, IdTriggerBar)));
        EXPECT_TRUE(progtest::Enabled(ControlOf(2, IdPairABar)));
        EXPECT_FALSE(progtest::Enabled(ControlOf(2, IdInsertionBar)));
        EXPECT_FALSE(progtest::Enabled(ControlOf(3, IdCartoonBar)));
        EXPECT_EQ(Ui(PairSpacingA), 10.0);
        EXPECT_EQ(Ui(PairSpacingB), 14.0);
        EXPECT_EQ(Ui(SiteSeparation), 20.0);
        EXPECT_EQ(Ui(ElectrodeY), 30.0);
        EXPECT_NE(progtest::Focus(), ControlOf(2, IdSurface));

        progtest::ClickCentre(ControlOf(5, IdRasterRadio + AnalysisCorrelation));
        EXPECT_FALSE(progtest::Enabled(ControlOf(5, IdTriggerBar)));
        // The focus left the radio: the space bar pauses and resumes, the analysis stays.
        EXPECT_EQ(progtest::Focus(), ChildN(5));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_EQ(Ui(AnalysisType), AnalysisCorrelation);
        EXPECT_TRUE(progtest::Enabled(ControlOf(6, IdSpanBar)));
        driver::runTicks(8);
        EXPECT_EQ(driver::textOf(ChildN(6)), "6. Cross-correlation of 2 EMG");
        progtest::SaveWindowPicture(Ui(FrameWindow), "unitchorus_surface");

        // Back to the needle: the cross-correlation becomes the spectrum.
        progtest::ClickCentre(ControlOf(2, IdNeedle));
        // The needle allows at most type 3, so the cross-correlation, type 4, drops to the
        // spectrum.
        EXPECT_EQ(Ui(AnalysisType), AnalysisSpectrum);
        EXPECT_FALSE(progtest::Enabled(ControlOf(5, IdRasterRadio + AnalysisCorrelation)));
        driver::runTicks(1);
        EXPECT_EQ(driver::textOf(ChildN(6)), "6. EMG Spectrum");
    });
}

TEST(EmgProgram, NeedleDepthAndShiftReadOutsShowTheModelsValuesOnBothPaths)
{
    // The file ends after insertion 10 and shift 7. The two read-outs agree at 7 mm by the choice
    // of numbers: both depths tested fit position - 3, so 10 gives 7 mm and 2 gives -1 mm, while
    // the shift is shown as stored.
    FreshDirectoryWithPicture("1\n1\n1\n1\n5\n0\n1\n10\n7\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Shown(InsertionReadout), "7 mm");
        EXPECT_EQ(Ui(ElectrodeX), 7.0);
        EXPECT_EQ(Shown(ShiftReadout), "7 mm");
        EXPECT_FALSE(progtest::Enabled(Ui(ShiftBar)));
        progtest::Scroll(Ui(CartoonBar), SB_THUMBPOSITION, 2);
        EXPECT_EQ(Shown(InsertionReadout), "-1 mm");
        // Moving the cartoon's bar must carry the examiner's bar along; the reverse path is tried
        // further down.
        EXPECT_EQ(progtest::ScrollPosition(Ui(InsertionBar)), 2);
        EXPECT_EQ(Ui(ElectrodeY), -1.0);
        // The shift can be set at a depth of -1 mm but not at 7 mm.
        EXPECT_TRUE(progtest::Enabled(Ui(ShiftBar)));
        progtest::Scroll(Ui(ShiftBar), SB_LINEDOWN);
        EXPECT_EQ(Shown(ShiftReadout), "8 mm");
        EXPECT_EQ(Ui(ElectrodeShift), 8.0);
        progtest::Scroll(Ui(InsertionBar), SB_THUMBPOSITION, 10);
        EXPECT_EQ(progtest::ScrollPosition(Ui(CartoonBar)), 10);
        EXPECT_EQ(Shown(InsertionReadout), "7 mm");
        progtest::ClickCentre(ControlOf(2, IdNeedle));
        // Choosing the needle again places the tip from the insertion bar, so position 10 must
        // give the same 7 mm.
        EXPECT_EQ(Ui(ElectrodeX), 7.0);
        driver::runTicks(2);
    });
}

TEST(EmgProgram, PhysiologyBarsSetLevelsAndTheForceReadout)
{
    FreshDirectoryWithPicture("2\n1\n1\n1\n0\n0\n1\n10\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Shown(ForceReadout), " 0.0N, [0 mu]");
        HWND neuropathy = ControlOf(1, IdNeuropathyBar), reinnervation = ControlOf(1, IdReinnervationBar);
        progtest::Scroll(neuropathy, SB_THUMBPOSITION, 10);
        progtest::Scroll(reinnervation, SB_THUMBPOSITION, 8);
        EXPECT_EQ(Ui(ReinnervationLevel), 8);
        // Reinnervation may not exceed neuropathy: lowering neuropathy to 5 pulls the level down
        // from 8 together with its bar, and asking for 12 afterwards still gives 5.
        progtest::Scroll(neuropathy, SB_THUMBPOSITION, 5);
        EXPECT_EQ(Ui(ReinnervationLevel), 5);
        EXPECT_EQ(progtest::ScrollPosition(reinnervation), 5);
        progtest::Scroll(reinnervation, SB_THUMBPOSITION, 12);
        EXPECT_EQ(Ui(ReinnervationLevel), 5);

        progtest::Scroll(ControlOf(1, IdVolitionBar), SB_THUMBPOSITION, 33);
        EXPECT_EQ(Ui(RecruitedCount), 32);
        // The firing times are drawn once per second, so four ticks are needed before the counts
        // reflect the new effort and levels.
        driver::runTicks(4);
        for (int u : {1, 9, 5, 13})
            EXPECT_EQ(Ui(FiringCount[u]), Ui(FiringCount[Ui(ReinnervatingUnit[u])])) << u;

        progtest::ClickCentre(ControlOf(1, IdMyopathy));
        EXPECT_FALSE(progtest::Enabled(neuropathy));
        progtest::Scroll(ControlOf(1, IdMyopathyBar), SB_THUMBPOSITION, 16);
        EXPECT_EQ(Ui(FibreFraction), 1.0 / 16);
        // Unit 30 has 144 end plates in normal muscle, and a fraction of 1/16 leaves 144 / 16 = 9.
        EXPECT_EQ(Ui(EndPlateCount[30]), 9);
        progtest::ClickCentre(ControlOf(1, IdNormalMuscle));
        EXPECT_EQ(Ui(NeuropathyLevel), 1);
        EXPECT_EQ(Ui(MyopathyLevel), 1);
        EXPECT_EQ(Ui(EndPlateCount[30]), 144);
        EXPECT_FALSE(progtest::Enabled(ControlOf(1, IdMyopathyBar)));
        progtest::ClickCentre(ControlOf(1, IdNewMuscle));
        EXPECT_EQ(driver::textOf(progtest::Focus()), "VOLITION");
        driver::runTicks(4);
        progtest::SaveWindowPicture(Ui(FrameWindow), "unitchorus_full_effort");
    });
}

TEST(EmgProgram, TheTurnsDisplayCountsEveryPaintAndItsTitleFollowsTheCount)
{
    FreshDirectoryWithPicture("0\n1\n1\n1\n20\n0\n1\n10\n0\n0\n8\n8\n2\n0\n1\n0\n6\n0\n0\n");
    progtest::Run(&WinMain, [] {
        driver::runTicks(8);
        const int turns = Ui(TurnCount);
        EXPECT_GT(turns, 0);
        EXPECT_EQ(driver::textOf(ChildN(6)), "6. Turns-Amplitude [Turns:" + std::to_string(turns) + "]");
        const int row = Ui(TurnsNewestRow);
        driver::runTicks(4);
        // Each paint advances the newest row by one in a ring of eight, so row 6 becomes (6 + 4)
        // mod 8 = 2 after four paints.
        EXPECT_EQ(Ui(TurnsNewestRow), (row + 4) % 8);
        // While paused the EMG window marks the turns.
        driver::keyPress(VK_SPACE);
        // Ticks invalidate nothing while paused, so the EMG window is asked to repaint by hand and
        // the message is then pumped through.
        driver::onUi([] { InvalidateRect(Child(4), nullptr, FALSE); });
        driver::pump();
        progtest::SaveWindowPicture(Ui(FrameWindow), "unitchorus_turns");
    });
}

TEST(EmgProgram, WithoutItsPictureTheCartoonShowsOneBoxPerReloadAndStaysWhite)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        auto boxes = [] {
            int n = 0;
            for (const auto& m : driver::modalLog())
                n += m.text == "Image Error";
            return n;
        };
        EXPECT_GE(boxes(), 2);
        // Discards the boxes from the start so that the next count belongs to command 4011 alone.
        driver::clearModalLog();
        driver::runTicks(2);
        progtest::Command(Ui(FrameWindow), 4011);
        EXPECT_GE(boxes(), 1);
        driver::runTicks(2);
        EXPECT_EQ(progtest::ClientPixel(ChildN(3), 200, 100), RGB(255, 255, 255));
    });
}

TEST(EmgProgram, ATimerThatCannotStartIsNamedInTheCaption)
{
    progtest::FreshDirectory();
    // Set before Run because the timer is started as the program comes up; SetFailure goes through
    // onUi and is used only while the program runs.
    setenv("WINLAYER_FAIL_SETTIMER", "1", 1);
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Timer Error");
        driver::runFor(1000);
        EXPECT_EQ(Ui(TickPhase), 0);
    });
    // The environment belongs to the whole process, so the variable must go or the next test run
    // in it would start without a timer.
    unsetenv("WINLAYER_FAIL_SETTIMER");
}
