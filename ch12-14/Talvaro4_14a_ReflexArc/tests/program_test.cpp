// The neuromuscular control program run whole: first start and the settings
// file, tiling and the grid, the volition panel's controls and focus, the
// EMG box, combo boxes with typed text, and the haptic device on a
// pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program_testing.h"
#include "reflexarc.h"
#include "shell.h"

// Every test starts in a fresh directory, with or without a prepared file, and hands WinMain to
// progtest::Run with a body that plays the user. The body scrolls, clicks, types and sends
// commands, advances the model with driver::runTicks, and compares the controls and the program's
// globals with expected values. Window calls made directly in this code go through driver::onUi,
// and driver::pump follows where later checks depend on queued messages. The two tests that check
// saving send command 141 last and read the settings file only after Run has returned.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_13a_ReflexArc.cfg";

// The index counts from 0 while the window titles count from 1, so Child(3) is "4.Neural Firing".
// The handle is read anew on each call, which makes it valid only while the program runs.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND PhysiologyControl(int id) { return progtest::Control(Child(0), id); }
HWND VolitionControl(int id) { return progtest::Control(Child(1), id); }
std::string Text(HWND h) { return driver::textOf(h); }

// The "CNS->Extensor" bar: the scroll bar of the volition panel with id 3005.
HWND ExtensorDriveBar()
{
    // The search filters by window class before it compares the id, so a control of another class
    // with the same id cannot be returned in place of the bar.
    for (HWND h : driver::findAll("SCROLLBAR", nullptr, Child(1)))
        if (driver::onUi<int>([h] { return GetDlgCtrlID(h); }) == IdDriveExtensorBar)
            return h;
    // A null handle means that the panel has no such bar.
    return nullptr;
}

// A combo box notification as the box sends it to its panel.
void ComboNotify(HWND combo, int code)
{
    // The low word of wParam carries the id and the high word the notification code, while lParam
    // carries the box itself, which lets the panel tell two controls with equal ids apart.
    driver::onUi([combo, code] {
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code),
                     reinterpret_cast<LPARAM>(combo));
    });
    // SendMessageA has returned by now; pumping lets messages that the handler posted, such as
    // repaints, take effect before the caller checks anything.
    driver::pump();
}

// CB_SETCURSEL changes the entry without notifying the parent, so CBN_SELCHANGE has to be sent by
// hand for the program to take the choice.
void SelectEntry(HWND combo, int index)
{
    driver::onUi([combo, index] { SendMessageA(combo, CB_SETCURSEL, index, 0); });
    ComboNotify(combo, CBN_SELCHANGE);
}

// Gives CB_ERR when no list entry is selected, which is the state after free text was typed.
int Selection(HWND combo) { return driver::onUi<int>([combo] { return int(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }); }

// The ports the volition panel probes lead nowhere, so the list is "None"
// alone whatever the machine has (the device tests map their own).
const bool PortsMapped = [] {
    // The last argument 0 keeps a mapping that is already in the environment. The initializer runs
    // with the static data, ahead of the tests, so the variables are set before the program first
    // probes its ports.
    for (int n = 1; n <= 15; ++n)
        setenv(("WINLAYER_COM" + std::to_string(n)).c_str(), ("/dev/no-such-port-" + std::to_string(n)).c_str(), 0);
    return true;
}();

// Each value, the last one included, ends in CR LF, because the result is compared byte for byte
// with the saved file.
std::string Lines(const std::vector<int>& values)
{
    std::string s;
    for (int v : values)
        s += std::to_string(v) + "\r\n";
    return s;
}

}  // namespace

// Without a settings file the program must come up with its built-in values and write exactly
// those back: fifteen ones, then seven zeros. The body follows that order loosely, from the
// physiology panel to the volition panel, and then runs a few ticks.
TEST(ReflexProgram, MissingFileStartShowsTheDefaultsTilesAndSavesThemUnchanged)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        const char* const classes[6] = {"MdiNeuralPropertiesChild", "MdiSubjectExaminerVolitionChild",
                                        "MdiMusclePropertiesChild", "MdiNeuralFiringChild",
                                        "MdiJointCartoonChild",     "MdiKineticsKinematicsChild"};
        const char* const titles[6] = {"1.Subject Physiology", "2.Subject/Examiner Volition", "3.Muscle Properties",
                                       "4.Neural Firing",      "5.Joint Cartoon",             "6.Kinetics & Kinematics"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
            EXPECT_EQ(driver::classOf(Child(i)), classes[i]);
        }
        // Only the end of the caption is compared, so the text in front of it may vary.
        const std::string caption = driver::textOf(Ui(FrameWindow));
        const std::string tail = " [Chapter 14]: Program 14- Neuromuscular Control";
        EXPECT_EQ(caption.substr(caption.size() - tail.size()), tail);
        // Zero means that the frame's class has no large icon of its own.
        EXPECT_EQ(driver::onUi<LONG_PTR>([] { return GetClassLongPtrA(FrameWindow, GCLP_HICON); }), 0);
        // With this style the MDI client leaves out the child areas when it paints its background.
        EXPECT_TRUE(driver::onUi<LONG>([] { return GetWindowLongA(MdiClient, GWL_STYLE); }) & WS_CLIPCHILDREN);

        // The start tiling puts 1, 3, 5 above 2, 4, 6.
        for (int column = 0; column < 3; ++column) {
            const RECT top = progtest::RectInParent(Child(2 * column)), bottom = progtest::RectInParent(Child(2 * column + 1));
            EXPECT_LT(top.top, bottom.top) << column;
            EXPECT_EQ(top.left, bottom.left) << column;
        }

        auto readoutOf = [](HWND panel, const char* label) {
            // The read-out of a physiology bar follows its label in creation order.
            HWND l = driver::findByText(panel, label);
            // Two steps along the sibling order pass over one window between label and read-out.
            // Creating another control among these three would make the lookup return the wrong
            // window.
            return driver::onUi<HWND>([l] { return GetWindow(GetWindow(l, GW_HWNDNEXT), GW_HWNDNEXT); });
        };
        EXPECT_EQ(Text(readoutOf(Child(0), "Gamma Base Firing")), "0.1");
        // The leading blank belongs to the expected text; the gamma read-out above shows the same
        // number without it.
        EXPECT_EQ(Text(readoutOf(Child(0), "Alpha-Gamma co-activation")), " 0.1");
        for (const char* gain : {"E. Spindle (+)", "E.GolgiTendOrg(-)", "E.Reciprocal (-)", "F. Spindle (+)",
                                 "F.GolgiTendOrg(-)", "F.Reciprocal (-)"})
            EXPECT_EQ(Text(readoutOf(Child(0), gain)), "0.005") << gain;
        for (int id : {IdExtType, IdFlxType}) {
            EXPECT_EQ(Selection(PhysiologyControl(id)), 1);
            EXPECT_EQ(Text(PhysiologyControl(id)), "Normal MuscleTendon");
        }
        for (int id : {IdExtFibrosis, IdFlxFibrosis})
            EXPECT_EQ(Text(PhysiologyControl(id)), "Mild Fibrosis");

        // The load bar runs from 0 to 250 with zero load at 125, so the default position 1 gives
        // (1 - 125) / 125 = -0.992.
        EXPECT_EQ(Text(Ui(LoadReadout)), "-0.992");
        EXPECT_EQ(progtest::ScrollPosition(ExtensorDriveBar()), 1);
        EXPECT_EQ(progtest::ScrollPosition(VolitionControl(IdDriveFlexorBar)), 1);
        EXPECT_TRUE(progtest::Checked(VolitionControl(IdLow)));
        EXPECT_FALSE(progtest::Checked(VolitionControl(IdLoadBox)));
        EXPECT_FALSE(progtest::Checked(VolitionControl(IdCoContraction)));
        EXPECT_FALSE(progtest::Checked(Ui(EmgBox)));
        EXPECT_FALSE(progtest::Enabled(Ui(EmgGainBar)));
        EXPECT_EQ(Text(Ui(PortCombo)), "None");
        // The count includes the "None" entry, so 1 stands for no usable port. The haptic controls
        // are then disabled, although the run box still shows its check mark.
        EXPECT_EQ(Ui(PortCount), 1);
        EXPECT_TRUE(progtest::Checked(VolitionControl(IdHapticsRun)));
        for (int id : {IdHapticsRun, IdTestLoadCell, IdTestServo})
            EXPECT_FALSE(progtest::Enabled(VolitionControl(id)));
        EXPECT_EQ(Ui(SweepSamples), 2048);
        EXPECT_EQ(Ui(SamplesPerTick), 128);
        EXPECT_EQ(Ui(WantedInterval), 320);
        // No tick has run yet, so the wanted interval of 320 has not been taken over; the first
        // tick below does that.
        EXPECT_EQ(Ui(ActiveInterval), 0);

        driver::runTicks(1);
        EXPECT_EQ(Ui(ActiveInterval), 320);
        driver::runTicks(5);
        // The angle is checked as a range, after six ticks in all, because this test is about the
        // start and not about exact model output.
        EXPECT_GE(Ui(JointAngle), 0.14);
        EXPECT_LE(Ui(JointAngle), 3.0);
        progtest::SaveWindowPicture(Ui(FrameWindow), "reflexarc_start");

        // No picture in this folder: one "Image Error" box, and the cartoon stays white.
        const auto start = driver::modalLog();
        // ASSERT is used because the next lines index entry 0, which must exist.
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].text, "Image Error");
        EXPECT_EQ(start[0].caption, "Debug");
        EXPECT_EQ(progtest::ClientPixel(Child(4), 20, 20), 0xFFFFFFu);

        // The log is emptied so that the count of 1 below covers the box of command 132 alone.
        driver::clearModalLog();
        progtest::Command(Ui(FrameWindow), 132);
        const auto log = driver::modalLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, "MDIDemo");
        EXPECT_NE(log[0].text.find(" Program 14- Neuromuscular Control"), std::string::npos);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // This comparison stands outside the body because the file is complete only once the program
    // has ended.
    EXPECT_EQ(progtest::ReadFile(SettingsName),
              Lines({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// One case of the settings round trip: file is the raw text put in place before the start, and
// saved holds the 22 values expected both in the controls and in the file written at the end. The
// remaining fields are model values that follow from those settings, with load as the exact
// read-out text.
struct SettingsCase {
    const char* name;
    const char* file;
    std::vector<int> saved;
    int sweep, samplesPerTick, interval;
    const char* load;
};

class ReflexSettings : public ::testing::TestWithParam<SettingsCase> {};

// The same vector serves two checks: first that each value reached its control, then that the
// program writes it back. A value out of range must therefore be clamped on loading, not merely on
// saving.
TEST_P(ReflexSettings, ComeBackInTheirControlsClampedToTheirRanges)
{
    const SettingsCase& c = GetParam();
    progtest::FreshDirectory(SettingsName, c.file);
    progtest::Run(&WinMain, [&] {
        const std::vector<int>& v = c.saved;
        EXPECT_EQ(progtest::ScrollPosition(PhysiologyControl(IdGammaBaseBar)), v[0]);
        EXPECT_EQ(progtest::ScrollPosition(PhysiologyControl(IdCoactivationBar)), v[1]);
        // The six gain bars have consecutive ids from IdGainBarFirst and take the values 2 to 7 of
        // the file.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(progtest::ScrollPosition(PhysiologyControl(IdGainBarFirst + i)), v[2 + i]) << i;
        EXPECT_EQ(Selection(PhysiologyControl(IdExtType)), v[8]);
        EXPECT_EQ(Selection(PhysiologyControl(IdExtFibrosis)), v[9]);
        EXPECT_EQ(Selection(PhysiologyControl(IdFlxType)), v[10]);
        EXPECT_EQ(Selection(PhysiologyControl(IdFlxFibrosis)), v[11]);
        EXPECT_EQ(progtest::ScrollPosition(VolitionControl(IdLoadBar)), v[12]);
        EXPECT_EQ(progtest::ScrollPosition(ExtensorDriveBar()), v[13]);
        EXPECT_EQ(progtest::ScrollPosition(VolitionControl(IdDriveFlexorBar)), v[14]);
        EXPECT_EQ(progtest::Checked(Ui(EmgBox)), v[15] == 1);
        EXPECT_EQ(progtest::Checked(VolitionControl(IdLoadBox)), v[16] == 1);
        EXPECT_EQ(progtest::Checked(VolitionControl(IdCoContraction)), v[17] == 1);
        EXPECT_EQ(progtest::ScrollPosition(Ui(EmgGainBar)), v[18]);
        EXPECT_EQ(progtest::ScrollPosition(VolitionControl(IdSpeedBar)), v[19]);
        EXPECT_EQ(progtest::ScrollPosition(VolitionControl(IdSweepBar)), v[20]);
        EXPECT_EQ(progtest::Checked(VolitionControl(IdHigh)), v[21] == 1);
        // These three follow from the last values of the file: the sweep position selects the
        // length, low or high the samples per tick, and the speed position the interval. Position
        // 3 with high and speed 5 gives 256, 4 and 20.
        EXPECT_EQ(Ui(SweepSamples), c.sweep);
        EXPECT_EQ(Ui(SamplesPerTick), c.samplesPerTick);
        EXPECT_EQ(Ui(WantedInterval), c.interval);
        EXPECT_EQ(Text(Ui(LoadReadout)), c.load);
        // A hundred ticks lie between loading and saving, so a setting that drifts while the model
        // runs would show up in the file.
        driver::runTicks(100);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), Lines(c.saved));
}

// "Stored" keeps each value within its range, and its load position 200 gives (200 - 125) / 125 =
// 0.600. "AllLow" must end at 0 everywhere, even for its last number, which does not fit in 32
// bits. "AllHigh" and "IntMax" must end at the same upper limits, such as 7, 10, 2, 250 and 100.
// The inputs end their lines in a bare LF, whereas the saved file has CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, ReflexSettings,
    ::testing::Values(
        SettingsCase{"Stored", "3\n4\n0\n2\n3\n4\n5\n10\n0\n2\n2\n0\n200\n50\n70\n1\n1\n1\n2\n5\n3\n1\n",
                     {3, 4, 0, 2, 3, 4, 5, 10, 0, 2, 2, 0, 200, 50, 70, 1, 1, 1, 2, 5, 3, 1}, 256, 4, 20, "0.600"},
        SettingsCase{"AllLow", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-99999999999999\n",
                     std::vector<int>(22, 0), 2048, 128, 320, "-1.000"},
        SettingsCase{"AllHigh", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                     {7, 7, 10, 10, 10, 10, 10, 10, 2, 2, 2, 2, 250, 100, 100, 1, 1, 1, 3, 5, 3, 1}, 256, 4, 20, "1.000"},
        SettingsCase{"IntMax", "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
                     {7, 7, 10, 10, 10, 10, 10, 10, 2, 2, 2, 2, 250, 100, 100, 1, 1, 1, 3, 5, 3, 1}, 256, 4, 20, "1.000"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(ReflexProgram, FrameMoveAndTileGiveTheThreeByTwoGrid)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::runTicks(2);
        driver::onUi([] { MoveWindow(FrameWindow, 5, 5, 1300, 900, TRUE); });
        driver::pump();
        // The first round checks the layout that resizing the frame produces by itself. The second
        // checks command 4011, after a cascade has pulled the windows out of the grid.
        for (int round = 0; round < 2; ++round) {
            const RECT client = driver::clientRect(Ui(FrameWindow));
            const int W = client.right, H = client.bottom;
            // The third column starts at (2 * W) / 3, which is not always twice W / 3: for W =
            // 1001 the columns start at 0, 333 and 667, and a gap of one pixel stays after the
            // second.
            const int xs[3] = {0, W / 3, (2 * W) / 3};
            for (int i = 0; i < 6; ++i) {
                const RECT r = progtest::RectInParent(Child(i));
                // The windows fill the grid column by column: i / 2 is the column and i % 2 the
                // row, so window 3 stands in the middle column, lower row.
                EXPECT_EQ(r.left, xs[i / 2]) << i;
                EXPECT_EQ(r.top, (i % 2) * (H / 2)) << i;
                EXPECT_EQ(r.right - r.left, W / 3) << i;
                EXPECT_EQ(r.bottom - r.top, H / 2) << i;
            }
            driver::onUi([] { SendMessageA(MdiClient, WM_MDICASCADE, 0, 0); });
            progtest::Command(Ui(FrameWindow), 4011);
        }
        driver::runTicks(2);
        progtest::SaveWindowPicture(Ui(FrameWindow), "reflexarc_tiled");
    });
}

TEST(ReflexProgram, VolitionPanelBarsReadoutsAndFocus)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND load = VolitionControl(IdLoadBar);
        struct LoadCase {
            int position;
            const char* text;
        };
        // The centre and both ends of the bar: 125 is zero load, and 125 steps to either side make
        // a full unit.
        for (const LoadCase c : {LoadCase{125, "0.000"}, LoadCase{0, "-1.000"}, LoadCase{250, "1.000"}}) {
            progtest::Scroll(load, SB_THUMBPOSITION, c.position);
            EXPECT_EQ(Text(Ui(LoadReadout)), c.text);
        }

        // Co-contraction: either drive bar takes the other along.
        HWND coContract = VolitionControl(IdCoContraction);
        progtest::ClickCentre(coContract);
        EXPECT_TRUE(Ui(CoContraction));
        // The focus must leave the check box after a click, since a focused button would react to
        // the space bar itself.
        EXPECT_EQ(progtest::Focus(), Ui(TimeResolutionLabel));
        HWND flexorBar = VolitionControl(IdDriveFlexorBar), extensorBar = ExtensorDriveBar();
        progtest::Scroll(flexorBar, SB_THUMBPOSITION, 40);
        EXPECT_EQ(progtest::ScrollPosition(extensorBar), 40);
        // The comparison is exact, so position 40 has to yield the very double 0.4.
        EXPECT_EQ(Ui(DriveExtensor), 0.4);
        // A line step adds 1 to the position the bar was given by the coupling, so 40 becomes 41
        // on both bars. This shows that the coupling works in both directions and moves the real
        // scroll position.
        progtest::Scroll(extensorBar, SB_LINERIGHT);
        EXPECT_EQ(progtest::ScrollPosition(flexorBar), 41);
        EXPECT_EQ(Ui(DriveFlexor), 0.41);
        EXPECT_EQ(Ui(DriveFlexorPosition), 41);

        // The cursor, then a sweep change that keeps n and re-spaces the strips.
        HWND cursor = VolitionControl(IdCursorBar);
        // With 2048 samples in the sweep, 2047 is the last valid cursor position.
        progtest::Scroll(cursor, SB_THUMBPOSITION, 2047);
        EXPECT_EQ(Ui(CursorSample), 2047);
        progtest::ClickCentre(VolitionControl(IdLow));
        EXPECT_EQ(Ui(SamplesPerTick), 128);
        // Position 3 shortens the sweep to 256 samples. The cursor at 2047 would then lie beyond
        // the strip, which is why both the sample index and the bar must return to 0.
        progtest::Scroll(VolitionControl(IdSweepBar), SB_THUMBPOSITION, 3);
        EXPECT_EQ(Ui(SweepSamples), 256);
        EXPECT_EQ(Ui(SamplesPerTick), 128);
        EXPECT_EQ(Ui(CursorSample), 0);
        EXPECT_EQ(progtest::ScrollPosition(cursor), 0);
        const RECT firing = driver::clientRect(Child(3)), kinetics = driver::clientRect(Child(5));
        // These are the program's integer formulas for the strip's width and left edge. For a
        // client width of 600, tw is 240 and x0 is 40, so sample 255 lies at 40 + 255 * 240 / 256
        // = 279.
        const int tw = 2 * firing.right / 5, x0 = 2 * firing.right / 30;
        EXPECT_EQ(Ui(RasterPoints[0][255].x), x0 + 255 * tw / 256);
        // The same check for the right-hand plot: a client width of 900 gives w3 = 300 and xR =
        // 100 + 500 = 600, so the last sample lies at 600 + 298 = 898.
        const int w3 = kinetics.right / 3, xR = kinetics.right / 9 + 5 * w3 / 3;
        EXPECT_EQ(Ui(AnglePoints[255].x), xR + 255 * w3 / 256);
        driver::runTicks(2);   // half the strip per tick
        progtest::ClickCentre(VolitionControl(IdHigh));
        EXPECT_EQ(Ui(SamplesPerTick), 4);

        // The 3005 bar moves by its scroll message, the port box answers its command.
        progtest::Scroll(extensorBar, SB_THUMBPOSITION, 70);
        EXPECT_EQ(Ui(DriveExtensorPosition), 70);
        EXPECT_EQ(progtest::ScrollPosition(extensorBar), 70);
        // A selection change of the port box must leave the drive at 70 and, with "None" as its
        // entry, open no port.
        ComboNotify(Ui(PortCombo), CBN_SELCHANGE);
        EXPECT_FALSE(Ui(HapticPortOpen));
        EXPECT_EQ(Ui(DriveExtensorPosition), 70);

        // The speed bar sets the wanted interval; the tick re-arms to it.
        HWND speed = VolitionControl(IdSpeedBar);
        const int intervals[6] = {320, 240, 160, 100, 50, 20};
        for (int p = 0; p <= 5; ++p) {
            // Moving the bar changes just the wanted interval; the active one is compared after
            // the ticks below.
            progtest::Scroll(speed, SB_THUMBPOSITION, p);
            EXPECT_EQ(Ui(WantedInterval), intervals[p]);
        }
        driver::runTicks(2);
        EXPECT_EQ(Ui(ActiveInterval), 20);
    });
}

TEST(ReflexProgram, CursorReadoutAndPausedCursorLines)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::runTicks(3);
        // The model is stopped so that the cursor and the traces hold still while the pixel is
        // checked.
        progtest::ClickCentre(Ui(PauseBox));
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(progtest::Focus(), Ui(TimeResolutionLabel));
        HWND cursor = VolitionControl(IdCursorBar);
        progtest::Scroll(cursor, SB_THUMBPOSITION, 2047);
        HWND readout = driver::onUi<HWND>([cursor] { return GetWindow(cursor, GW_HWNDNEXT); });
        // The last of 2048 samples over 8 seconds: 2047 * 8 / 2048 = 7.99609, shown with three
        // decimals.
        EXPECT_EQ(Text(readout), "7.996s");
        driver::pump();
        // The red cursor line of the firing window, in each column.
        HWND firing = Child(3);
        const RECT rc = driver::clientRect(firing);
        const int tw = 2 * rc.right / 5, x0 = 2 * rc.right / 30;
        driver::saveOnFailure(firing, "reflexarc_cursor");
        // Colours are in COLORREF order, with red in the lowest byte, so 0x0000FF is pure red. The
        // point lies in the first column, two pixels below the top edge.
        EXPECT_EQ(progtest::ClientPixel(firing, x0 + 2047 * tw / 2048, 2), 0x0000FFu);
        // The space bar resumes once.
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(ReflexProgram, EmgBoxTakesTheFocusToItsWindowAndResizingResetsOnlyTheFlexorMuscleRow)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        // Full drive gives the extensor's muscle row activity to show, which the check for varying
        // values relies on.
        progtest::Scroll(ExtensorDriveBar(), SB_THUMBPOSITION, 100);
        progtest::ClickCentre(Ui(EmgBox));
        EXPECT_TRUE(Ui(EmgOn));
        EXPECT_TRUE(progtest::Enabled(Ui(EmgGainBar)));
        // The focus goes to the firing window here, not to the label, so the space bar below
        // pauses the program and leaves the EMG box checked.
        EXPECT_EQ(progtest::Focus(), Child(3));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Ui(EmgOn));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));

        progtest::Scroll(Ui(EmgGainBar), SB_THUMBPOSITION, 3);
        EXPECT_EQ(Ui(EmgGain), 1);
        // Twenty ticks of 128 samples make 2560, more than the 2048 of the sweep, so the whole
        // strip has been written at least once.
        driver::runTicks(20);
        const int S = Ui(SweepSamples);
        // A copy is taken before the resize, because the point arrays are the only place where the
        // drawn heights are kept.
        std::vector<int> extensorRow(S);
        bool varies = false;
        for (int i = 0; i < S; ++i) {
            extensorRow[i] = Ui(RasterPoints[3][i].y);
            varies |= extensorRow[i] != extensorRow[0];
        }
        EXPECT_TRUE(varies);
        progtest::SetClientSize(Child(3), 500, 400);
        const int flexorBase = Ui(RasterBaseline[7]), b = Ui(RasterSpacing);
        // The client height of 400 gives a row spacing of 80, so half a row is 40 pixels.
        EXPECT_EQ(b, 80);
        // Every 97th sample is compared, which spreads 22 probes over the strip. The resize must
        // put row 7 half a row above its new baseline and row 0 on its baseline, while row 3 keeps
        // the heights from before.
        for (int i = 0; i < S; i += 97) {
            EXPECT_EQ(Ui(RasterPoints[7][i].y), flexorBase - b / 2) << i;
            EXPECT_EQ(Ui(RasterPoints[3][i].y), extensorRow[i]) << i;
            EXPECT_EQ(Ui(RasterPoints[0][i].y), Ui(RasterBaseline[0])) << i;
        }
        driver::runTicks(2);
        progtest::SaveWindowPicture(Ui(FrameWindow), "reflexarc_emg");
    });
}

TEST(ReflexProgram, TextTypedIntoAComboBoxChangesNothing)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND type = PhysiologyControl(IdExtType);
        // A choice other than the default 1 is made first, so that falling back to the default
        // would be noticed as well.
        SelectEntry(type, 2);
        EXPECT_EQ(Ui(ExtensorType), 2);
        driver::onUi([type] { SetFocus(type); });
        driver::typeText("x y");
        // The edit notification is sent explicitly, so the panel's handler runs while the box has
        // no selection. CB_ERR is -1 and must not reach the model as a muscle type.
        ComboNotify(type, CBN_EDITCHANGE);
        EXPECT_EQ(Selection(type), CB_ERR);
        EXPECT_EQ(Ui(ExtensorType), 2);
        HWND port = Ui(PortCombo);
        driver::onUi([port] { SetFocus(port); });
        driver::typeText("z ");
        ComboNotify(port, CBN_EDITCHANGE);
        // The port box gets the same treatment: without a selected entry no port may be opened and
        // the haptic mode stays 0.
        EXPECT_EQ(Selection(port), CB_ERR);
        EXPECT_FALSE(Ui(HapticPortOpen));
        EXPECT_EQ(Ui(HapticMode), 0);
        driver::runTicks(3);
        // The model still computes with type 2, whose length is 48 * 1.2, after ticks have run
        // with text in the box.
        EXPECT_EQ(Ui(Muscle[Extensor]).L0, 48 * 1.2);
    });
}

TEST(ReflexProgram, JointCartoonDrawsTheArmAndTheDiscsOverThePicture)
{
    // The picture the build draws lies in the suite folder, the test's start directory.
    char suite[4096];
    // The folder is asked for before FreshDirectory gives the program another one, as the picture
    // could not be found afterwards.
    ASSERT_NE(getcwd(suite, sizeof suite), nullptr);
    const std::string picture = progtest::ReadFile((std::string(suite) + "/Talvaro3_13a_ReflexArc.bmp").c_str());
    // A picture of 2100 by 1930 pixels with three bytes each needs 12,159,000 bytes plus its
    // headers; a missing or cut file stops the test here and not at a puzzling pixel.
    ASSERT_GT(picture.size(), 2100u * 1930u * 3u);
    progtest::FreshDirectory("Talvaro3_13a_ReflexArc.bmp", picture);
    progtest::Run(&WinMain, [] {
        HWND cartoon = Child(4);
        // Exactly half of the picture's 2100 by 1930, so a point of the picture lies at half its
        // coordinates in the window.
        progtest::SetClientSize(cartoon, 1050, 965);
        progtest::Scroll(ExtensorDriveBar(), SB_THUMBPOSITION, 100);
        progtest::Scroll(VolitionControl(IdDriveFlexorBar), SB_THUMBPOSITION, 0);
        // The cartoon is raised above its siblings so that none of them covers it. The flags make
        // the call ignore the four zeros for place and size.
        driver::onUi([] { SetWindowPos(ChildWindows[4], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); });
        driver::runTicks(1);
        driver::pump();
        driver::saveOnFailure(cartoon, "reflexarc_cartoon");
        // Half scale: the extensor's drive disc is red, the flexor's (drive 0) absent.
        EXPECT_EQ(progtest::ClientPixel(cartoon, 130, 169), 0x0000FFu);
        EXPECT_EQ(progtest::ClientPixel(cartoon, 172, 169), 0xFFFFFFu);
        driver::savePng(cartoon, std::string(::testing::TempDir()) + "reflexarc_cartoon.png");
    });
}
