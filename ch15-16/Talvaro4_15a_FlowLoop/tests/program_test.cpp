// The systemic blood flow program run whole: first start and the settings
// file, the layout, pausing and the speed, the combos, the diagram and the
// paused cursor.
#include "flowloop.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "program_testing.h"
#include "shell.h"

// Runs the real WinMain and drives it as a user would, then checks windows, model values, pixels
// and the saved file. A test first calls Prepare for a fresh directory, then hands progtest::Run a
// script that is carried out while the program is up. Inside the script, Ui and driver::onUi reach
// the program's globals and windows, driver::runTicks advances its timer, and driver::pump lets
// pending messages finish before something is measured. The picture helpers count coloured pixels
// along a line. The last test needs no running program and checks the bitmap file alone.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// Must equal the name in FlowSettingsFile, or the program would neither find the prepared settings
// nor write where the tests look.
const char* const SettingsName = "Talvaro3_14a_FlowLoop.cfg";
const char* const PictureName = "Talvaro3_14a_FlowLoop.bmp";

// The index follows FlowChildren: 0 is the panel, 1 the diagram, 2 the pressures and 3 the flows.
HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND PanelControl(int id) { return progtest::Control(Child(0), id); }

// A fresh directory with the picture and, when given, a settings file.
void Prepare(const char* settings, bool withPicture = true)
{
    // A null pointer stands for a first start without a file, which is not the same as an empty
    // file. The directory has to come first, because the picture is then copied to a relative
    // path.
    progtest::FreshDirectory(settings ? SettingsName : nullptr, settings ? settings : "");
    if (withPicture)
        std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / PictureName, PictureName);
}

RECT RectInParent(HWND h)
{
    return driver::onUi<RECT>([h] {
        RECT r;
        GetWindowRect(h, &r);
        // A RECT has the layout of two POINTs, so a count of 2 converts both corners from screen
        // to parent coordinates.
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    });
}

int Selection(HWND combo)
{
    // Gives -1 when no item is selected, the same value the program stores.
    return driver::onUi<int>([combo] { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); });
}

}  // namespace

// The colours of row y of a window from x0 to x1, as runs: how many pixels
// of each colour other than white.
struct Runs {
    int red = 0, grey = 0, black = 0, yellow = 0, other = 0;
    // Across an artery, the total is its outer width and red alone is its lumen.
    int Total() const { return red + grey + black + yellow + other; }
};
void Count(Runs& r, QRgb p)
{
    // Drops the alpha byte, which would otherwise make every comparison fail.
    p &= 0xFFFFFF;
    if (p == 0xFFFFFF)
        return;
    // QImage colours are in red-green-blue order, so red is 0xFF0000 here. The values compared
    // with progtest::ClientPixel are in GDI order, where the same red is 0x0000FF.
    if (p == 0xFF0000)
        ++r.red;
    else if (p == 0x888888)
        ++r.grey;
    else if (p == 0x000000)
        ++r.black;
    else if (p == 0xFFFF00)
        ++r.yellow;
    else
        ++r.other;
}
Runs RowRuns(const QImage& image, int y, int x0, int x1)
{
    Runs r;
    // Both ends are included: 200 to 250 looks at 51 pixels.
    for (int x = x0; x <= x1; ++x)
        Count(r, image.pixel(x, y));
    return r;
}
Runs ColumnRuns(const QImage& image, int x, int y0, int y1)
{
    Runs r;
    for (int y = y0; y <= y1; ++y)
        Count(r, image.pixel(x, y));
    return r;
}

// The client area of a window as an image.
QImage ClientImage(HWND window)
{
    // The capture covers the whole window with its border and caption, so the client area is cut
    // out at its offset from the window's corner.
    const QImage whole = driver::capture(window);
    const POINT origin = driver::onUi<POINT>([window] {
        POINT p{0, 0};
        ClientToScreen(window, &p);
        RECT w;
        GetWindowRect(window, &w);
        return POINT{p.x - w.left, p.y - w.top};
    });
    const RECT c = driver::clientRect(window);
    return whole.copy(origin.x, origin.y, c.right, c.bottom);
}

TEST(FlowProgram, FirstStartRunsAtTheDefaultsAndSavesThem)
{
    Prepare(nullptr);
    const driver::RunResult r = progtest::Run(&WinMain, [] {
        HWND frame = Ui(FrameWindow);
        EXPECT_EQ(driver::textOf(frame),
                  "Biomedical Engineering Teaching Suite, Edition 4 [Chapter 15]: Program 15- Systemic Blood Flow");
        EXPECT_EQ(driver::textOf(Child(0)), "1.Cardiovascular Physiology");
        EXPECT_EQ(driver::textOf(Child(1)), "2.Cardiovascular System Diagram");
        EXPECT_EQ(driver::textOf(Child(2)), "3.Arterial Pressures");
        EXPECT_EQ(driver::textOf(Child(3)), "4.Aretrial Flows");
        EXPECT_EQ(driver::classOf(Child(3)), "Window 4");
        // The resources hold no icon 107, so the window class ends up with none.
        EXPECT_EQ(driver::onUi<HICON>([frame] { return reinterpret_cast<HICON>(GetClassLongPtrA(frame, GCLP_HICON)); }),
                  nullptr);
        // An empty log also shows that the picture was found, since a missing one raises a message
        // box.
        EXPECT_TRUE(driver::modalLog().empty());

        // Speed index 1 selects the second entry of FlowSpeedTable, and the readout shows it as 2.
        EXPECT_EQ(Ui(WantedInterval), 500);
        EXPECT_EQ(driver::textOf(Ui(HeartRateReadout)), " 60");
        EXPECT_EQ(driver::textOf(Ui(SpeedReadout)), "2");
        EXPECT_EQ(Ui(BeatCount), 3);
        EXPECT_EQ(Selection(PanelControl(IdMyocardiumCombo)), 1);
        for (int i = 0; i < BranchCount; ++i) {
            EXPECT_EQ(driver::textOf(PanelControl(IdDiameterCombo + i)), "Normal");
            EXPECT_EQ(driver::textOf(PanelControl(IdComplianceCombo + i)), "Normal");
        }
        // The source holds three beats from the start; the first tick is T = 1
        // and reads samples 250 .. 499.
        EXPECT_DOUBLE_EQ(Ui(SourcePressure[1000]), 6666 * 0.0016 + 10665.6);
        // runTicks returns the time that passed, so the result also proves the interval in force.
        EXPECT_EQ(driver::runTicks(1), 500u);
        EXPECT_EQ(Ui(TickCount), 1);
        EXPECT_EQ(driver::runTicks(3), 1500u);
        EXPECT_EQ(Ui(TickCount), 4);

        // The four equal columns, again after a child was moved: by Tile, and
        // by a move of the frame.
        auto expectColumns = [] {
            const RECT client = driver::clientRect(Ui(MdiClient));
            for (int i = 0; i < 4; ++i) {
                const RECT r = RectInParent(Child(i));
                // Multiplying before dividing gives the same rounding as LayoutRect, so the
                // comparison can be exact for any width.
                EXPECT_EQ(r.left, i * client.right / 4) << i;
                EXPECT_EQ(r.top, 0);
                EXPECT_EQ(r.right - r.left, client.right / 4);
                EXPECT_EQ(r.bottom - r.top, client.bottom);
            }
        };
        // The child is pushed out of its column first; otherwise the check would pass even if the
        // command did nothing.
        driver::onUi([] { MoveWindow(ChildWindows[2], 10, 10, 200, 200, TRUE); });
        progtest::Command(frame, 4011);
        expectColumns();
        // The frame is made smaller as well as moved, so the columns have to be computed anew from
        // the new client size.
        driver::onUi([frame] {
            MoveWindow(ChildWindows[1], 30, 40, 300, 200, TRUE);
            RECT w;
            GetWindowRect(frame, &w);
            MoveWindow(frame, 20, 10, w.right - w.left - 100, w.bottom - w.top - 60, TRUE);
        });
        driver::pump();
        expectColumns();
        // Sixteen ticks of 250 points fill all 4000 points of a trace, so a saved picture shows
        // complete curves.
        driver::runTicks(16);
        driver::saveOnFailure(frame, "flowloop_frame");
        // Command 141 writes the settings. It has to come before the close, after which no window
        // is left to receive it.
        progtest::Command(frame, 141);
        // The close box closes every child, then the frame.
        driver::clickNonClient(frame, HTCLOSE);
        EXPECT_FALSE(driver::onUi<bool>([] { return IsWindow(FrameWindow) != FALSE; }));
    });
    // False means the program left its message loop by itself and did not have to be stopped.
    EXPECT_FALSE(r.endedByDriver);
    // The lines hold the heart rate position, the strength, then diameter and compliance of each
    // branch with a tab between them, and last the speed index.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "1\r\n1\r\n1\t1\r\n1\t1\r\n1\t1\r\n1\t1\r\n1\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    const char* name;
    // The text found at the start; saved is what command 141 must write after the values have been
    // clamped.
    const char* file;
    const char* saved;
    int heartRate, interval;
};

// Makes a failing case print its name; without it GoogleTest would dump the bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class FlowSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(FlowSettings, ComeBackInTheirPlacesClampedToTheirControls)
{
    const SettingsCase& c = GetParam();
    Prepare(c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Ui(HeartRate), c.heartRate);
        EXPECT_EQ(Ui(WantedInterval), c.interval);
        // The bar is compared with the global and not with a fixed number, which proves that the
        // clamped value also reached the control.
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdHeartRateBar)), Ui(HeartRatePosition));
        EXPECT_EQ(Selection(PanelControl(IdMyocardiumCombo)), Ui(MyocardiumStrength));
        // The last branch is read near the end of the file, so a value read out of place would
        // show here. In "FarBelow" both sides are -1.
        EXPECT_EQ(Selection(PanelControl(IdComplianceCombo + 3)), Ui(ComplianceChoice[3]));
        // Thirty ticks pass two rebuilds of the source, at 12 and 24, so a bad setting has time to
        // turn the histories into NaN.
        driver::runTicks(30);
        EXPECT_TRUE(std::isfinite(Ui(PreviousBrainFlow)));
        EXPECT_TRUE(std::isfinite(Ui(PreviousTrunkFlow)));
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), c.saved);
}

// The cases cover both line endings, missing values and numbers out of range. In "CrLfAndShort"
// the values after the first branch are missing and become 0, so the speed index 0 gives 1000 ms.
// "FarBelow" stops at 0 for the two bars but at -1 for the choices. "BeyondInt" has a first number
// too large for an int, which must end at the upper limit 8 and not wrap to a negative value.
INSTANTIATE_TEST_SUITE_P(
    Files, FlowSettings,
    ::testing::Values(
        SettingsCase{"Stored", "8\n2\n0\t2\n2\t0\n1\t-1\n-1\t1\n6\n",
                     "8\r\n2\r\n0\t2\r\n2\t0\r\n1\t-1\r\n-1\t1\r\n6\r\n", 200, 50},
        SettingsCase{"CrLfAndShort", "0\r\n0\r\n2\t2\r\n", "0\r\n0\r\n2\t2\r\n0\t0\r\n0\t0\r\n0\t0\r\n0\r\n", 40, 1000},
        SettingsCase{"FarBelow", "-1000\n-1000\n-1000\t-1000\n-1000\t-1000\n-1000\t-1000\n-1000\t-1000\n-1000\n",
                     "0\r\n-1\r\n-1\t-1\r\n-1\t-1\r\n-1\t-1\r\n-1\t-1\r\n0\r\n", 40, 1000},
        SettingsCase{"FarAbove", "1000\n1000\n1000\t1000\n1000\t1000\n1000\t1000\n1000\t1000\n1000\n",
                     "8\r\n2\r\n2\t2\r\n2\t2\r\n2\t2\r\n2\t2\r\n6\r\n", 200, 50},
        SettingsCase{"BeyondInt", "99999999999999\n2147483647\n2147483647\t-2147483648\n1\t1\n1\t1\n1\t1\n2147483647\n",
                     "8\r\n2\r\n2\t-1\r\n1\t1\r\n1\t1\r\n1\t1\r\n6\r\n", 200, 50}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(FlowProgram, PanelAndPlotLayout)
{
    Prepare(nullptr);
    progtest::Run(&WinMain, [] {
        // With a text height of 16, the bar's top is 16 + 800 / 32 = 41 and its width 400 / 3 =
        // 133, both rounded down.
        progtest::SetClientSize(Child(0), 400, 800);
        const RECT bar = RectInParent(PanelControl(IdHeartRateBar));
        EXPECT_EQ(bar.left, 200);
        EXPECT_EQ(bar.top, 41);
        EXPECT_EQ(bar.right - bar.left, 133);
        EXPECT_EQ(bar.bottom - bar.top, 16);
        const RECT pause = RectInParent(PanelControl(IdPauseBox));
        // The box keeps two text heights from the right edge, 400 - 32 = 368, and its top is 36 *
        // 800 / 40 = 720.
        EXPECT_EQ(pause.left, 368);
        EXPECT_EQ(pause.top, 720);
        EXPECT_EQ(pause.right - pause.left, 14);
        EXPECT_EQ(pause.bottom - pause.top, 32);

        progtest::SetClientSize(Child(2), 400, 840);
        EXPECT_EQ(Ui(PressureLayout.pw), 300);
        EXPECT_EQ(Ui(PressureLayout.S), 120);
        EXPECT_EQ(Ui(PressureLayout.x0), 56);
        EXPECT_EQ(Ui(PressureLayout.base[4]), 770);
        // The new zero lines take the points written from now on.
        driver::runTicks(16);
        driver::saveOnFailure(Child(2), "flowloop_pressures");
        // Trace 1 has its zero line at 350 and is 120 pixels high.
        const int y = Ui(PressureTraces[1][3999].y);
        EXPECT_LE(y, 350);
        EXPECT_GE(y, 350 - 120);
        // The axes: the base line of trace 0 and the left axis in black.
        EXPECT_EQ(progtest::ClientPixel(Child(2), 56 + 150, 210), 0x000000u);
        EXPECT_EQ(progtest::ClientPixel(Child(2), 56, 210 - 60), 0x000000u);
    });
}

TEST(FlowProgram, ASpeedChangeWhilePausedStartsWithTheFirstTickAfterResuming)
{
    Prepare(nullptr);
    progtest::Run(&WinMain, [] {
        driver::runTicks(2);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        // The bar still works while paused: the wanted interval and the readout change at once,
        // the running timer does not.
        progtest::Scroll(PanelControl(IdSpeedBar), SB_THUMBPOSITION, 6);
        EXPECT_EQ(Ui(WantedInterval), 50);
        EXPECT_EQ(driver::textOf(Ui(SpeedReadout)), "7");
        // Paused ticks skip everything, the re-arm included.
        EXPECT_EQ(driver::runTicks(3), 1500u);
        EXPECT_EQ(Ui(TickCount), 2);
        EXPECT_EQ(Ui(ActiveInterval), 500);

        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        // The first tick after resuming is still waited for at 500 ms, and it sets the timer to
        // 50. The next four then take 4 * 50 = 200 ms.
        EXPECT_EQ(driver::runTicks(1), 500u);
        EXPECT_EQ(Ui(TickCount), 3);
        EXPECT_EQ(Ui(ActiveInterval), 50);
        EXPECT_EQ(driver::runTicks(4), 200u);

        // Only the space bar's own key messages toggle: a mouse move with the
        // first X button held (wParam 32) does not.
        driver::onUi([] { PostMessageA(ChildWindows[2], WM_MOUSEMOVE, MK_XBUTTON1, MAKELPARAM(50, 50)); });
        driver::pump();
        EXPECT_FALSE(Ui(Paused));

        // The heart rate bar: the read-out and the count at once.
        progtest::Scroll(PanelControl(IdHeartRateBar), SB_THUMBPOSITION, 8);
        EXPECT_EQ(driver::textOf(Ui(HeartRateReadout)), "200");
        // 200 beats a minute make 10 beats in the 3000 ms of the source.
        EXPECT_EQ(Ui(BeatCount), 10);
        // The position is already at the end of its range 0 to 8, so one more step must leave it
        // there.
        progtest::Scroll(PanelControl(IdHeartRateBar), SB_LINERIGHT);
        EXPECT_EQ(Ui(HeartRatePosition), 8);
    });
}

TEST(FlowProgram, TextTypedIntoAComboGivesMinusOneWhichIsUsedAndSaved)
{
    Prepare(nullptr);
    progtest::Run(&WinMain, [] {
        HWND combo = PanelControl(IdDiameterCombo + 1);
        // A click near the left edge lands in the edit field, which takes the focus. The space is
        // then typed as text, matches no item and leaves the combo without a selection.
        driver::click(combo, 6, 6);
        driver::keyPress(VK_SPACE);
        EXPECT_EQ(Ui(DiameterChoice[1]), -1);
        // The design has already run with -1, which divides the normal size by 1.25 and gives
        // 0.00224.
        EXPECT_NEAR(Ui(Branches[1].D), 0.0028 / 1.25, 1e-12);
        // The space also went through the toggle.
        EXPECT_TRUE(Ui(Paused));
        driver::runTicks(3);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // Only the first value of the fourth line differs, the diameter of branch 1.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "1\r\n1\r\n1\t1\r\n-1\t1\r\n1\t1\r\n1\t1\r\n1\r\n");
}

TEST(FlowProgram, AChoiceFromAComboListLeavesTheSpaceBarToThePause)
{
    Prepare(nullptr);
    progtest::Run(&WinMain, [] {
        HWND combo = PanelControl(IdComplianceCombo + 0);
        const RECT r = driver::clientRect(combo);
        // The arrow button is at the right edge; a click there opens the list.
        driver::click(combo, r.right - 4, r.bottom / 2);
        // The opened list is not a child of the combo but a window of its own with class
        // ComboLBox, so it has to be looked for among the top-level windows.
        HWND list = driver::onUi<HWND>([] {
            HWND found = nullptr;
            EnumWindows(
                [](HWND w, LPARAM lp) -> BOOL {
                    char cls[32] = {};
                    GetClassNameA(w, cls, sizeof cls);
                    // Every combo of the panel has such a list, hidden while closed, so the
                    // visible one belongs to the combo just clicked.
                    if (IsWindowVisible(w) && std::string(cls) == "ComboLBox")
                        *reinterpret_cast<HWND*>(lp) = w;
                    // TRUE continues the enumeration.
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&found));
            return found;
        });
        ASSERT_NE(list, nullptr);
        const int itemHeight =
            driver::onUi<int>([combo] { return static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0)); });
        // One pixel of border, two whole items and half of the next lead to the middle of the
        // third item, index 2, "Stiff".
        driver::click(list, 20, 1 + 2 * itemHeight + itemHeight / 2);
        EXPECT_EQ(Ui(ComplianceChoice[0]), 2);
        EXPECT_NEAR(Ui(Branches[0].omega0), 82.21, 0.005);
        EXPECT_NE(progtest::Focus(), combo);
        // The edit field is a child of the combo, so the focus could still be inside it although
        // the combo itself does not have it. Both have to be ruled out.
        EXPECT_NE(driver::onUi<HWND>([] { return GetParent(GetFocus()); }), combo);

        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        // The choice stays at 2, which shows that the space was not typed into the edit field.
        EXPECT_EQ(Ui(ComplianceChoice[0]), 2);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

// The diagram at full picture size: each artery's wall and lumen widths.
TEST(FlowProgram, DiagramDrawsEachArteryByItsChoices)
{
    // The pairs give brain 2 and 2, portal 1 and 1, renal 0 and 0, muscle 1 and 1, so three
    // different looks appear in one picture.
    Prepare("1\n1\n2\t2\n1\t1\n0\t0\n1\t1\n1\n");
    progtest::Run(&WinMain, [] {
        HWND diagram = Child(1);
        progtest::SetClientSize(diagram, 800, 1600);
        QImage image = ClientImage(diagram);
        // Brain, "Dilated" and "Stiff": black, 21 pixels, lumen 13.
        const Runs brain = RowRuns(image, 400, 200, 250);
        EXPECT_EQ(brain.Total(), 21);
        EXPECT_EQ(brain.red, 13);
        EXPECT_EQ(brain.black, 8);
        // Portal, all "Normal": grey, 10 pixels, lumen 8 (a column across y 900).
        const Runs portal = ColumnRuns(image, 370, 880, 920);
        EXPECT_EQ(portal.red, 8);
        EXPECT_EQ(portal.grey, 2);
        EXPECT_EQ(portal.Total(), 10);

        // The lower part, moved into view: the renal artery ("Constricted",
        // "Compliant": yellow 7, lumen 5) and the ellipse, 14 pixels wide
        // although the settings came from a file.
        driver::onUi([diagram] {
            RECT w;
            GetWindowRect(diagram, &w);
            MoveWindow(diagram, 0, -700, w.right - w.left, w.bottom - w.top, TRUE);
        });
        driver::pump();
        image = ClientImage(diagram);
        // The artery lies at y 1041: 5 pixels of lumen and 1 of wall on each side make 7.
        const Runs renal = ColumnRuns(image, 370, 1020, 1060);
        EXPECT_EQ(renal.red, 5);
        EXPECT_EQ(renal.yellow, 2);
        EXPECT_EQ(renal.Total(), 7);
        int peach = 0;
        for (int x = 80; x <= 130; ++x)
            peach += (image.pixel(x, 1475) & 0xFFFFFF) == 0xFFC8AE ? 1 : 0;
        EXPECT_GE(peach, 10);
        EXPECT_LE(peach, 14);
        driver::saveOnFailure(diagram, "flowloop_diagram");
    });
}

TEST(FlowProgram, WithoutItsPictureTheDiagramShowsOneErrorAndStaysWhite)
{
    Prepare(nullptr, false);
    progtest::Run(&WinMain, [] {
        // Several ticks run before the boxes are counted, so an error repeated on every tick would
        // show.
        driver::runTicks(3);
        int boxes = 0;
        for (const driver::ModalRecord& r : driver::modalLog())
            if (r.kind == layer::ModalEvent::MessageBox) {
                ++boxes;
                EXPECT_EQ(r.text, "Image Error");
                EXPECT_EQ(r.caption, "Debug");
            }
        EXPECT_EQ(boxes, 1);
        // A choice invalidates the diagram: it paints white.
        driver::onUi([] {
            // The selection itself has not changed. The message alone makes Command read it again
            // and invalidate the diagram.
            SendMessageA(ChildWindows[0], WM_COMMAND, MAKEWPARAM(IdDiameterCombo, CBN_SELCHANGE), 0);
        });
        driver::pump();
        const QImage image = ClientImage(Child(1));
        // Steps of 37 and 23 sample the whole area without testing each pixel.
        for (int y = 0; y < image.height(); y += 37)
            for (int x = 0; x < image.width(); x += 23)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        // The missing picture does not stop the model: all three ticks were counted.
        EXPECT_EQ(Ui(TickCount), 3);
    });
}

TEST(FlowProgram, ThePausedCursorStandsInBothPlotsAndReadsOnlyInsideTheTraces)
{
    Prepare(nullptr);
    progtest::Run(&WinMain, [] {
        HWND pressures = Child(2), flows = Child(3);
        // Different widths: the cursor keeps one pixel x in both.
        progtest::SetClientSize(pressures, 400, 840);
        driver::onUi([pressures, flows] {
            MoveWindow(flows, 420, 0, 616, 860, TRUE);
            BringWindowToTop(pressures);
            BringWindowToTop(flows);
        });
        driver::pump();
        // More than the 16 ticks that fill a trace, so every point the cursor can reach holds a
        // computed value.
        driver::runTicks(20);

        // Running: no cursor.
        driver::mouseMove(pressures, 56 + 100, 400);
        driver::pump();
        // Row 3 lies above the titles and grids, so only the cursor line can colour it red.
        EXPECT_NE(progtest::ClientPixel(pressures, 56 + 100, 3), 0x0000FFu);

        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Ui(Paused));
        driver::mouseMove(pressures, 56 + 150, 400);
        driver::pump();
        EXPECT_EQ(progtest::ClientPixel(pressures, 56 + 150, 3), 0x0000FFu);
        EXPECT_EQ(progtest::ClientPixel(flows, 56 + 150, 3), 0x0000FFu);
        int idx = -1;
        EXPECT_TRUE(driver::onUi<bool>([&idx] { return CursorPoint(PressureLayout.pw, &idx); }));
        // Offset 150 of a width of 300 is the middle: 150 * 4000 / 300 = 2000.
        EXPECT_EQ(idx, 2000);
        // The value is read back from the drawn pixel.
        const int y = Ui(PressureTraces[1][2000].y);
        // Trace 1 has its zero line at 350, and its 120 pixels stand for 200 mmHg. The result is
        // exact because both sides start from the same integer y.
        EXPECT_DOUBLE_EQ(driver::onUi<double>([] { return CursorValue(true, 1, 2000); }), (350 - y) * 200.0 / 120);
        driver::saveOnFailure(pressures, "flowloop_cursor");

        // Moving over the flow plot moves the cursor in both.
        driver::mouseMove(flows, 300, 400);
        driver::pump();
        EXPECT_EQ(progtest::ClientPixel(pressures, 300, 3), 0x0000FFu);
        // The line at the former position must be gone, so the pressure window was really
        // repainted and not only drawn over.
        EXPECT_NE(progtest::ClientPixel(pressures, 56 + 150, 3), 0x0000FFu);

        // Left and right of the traces: the line, no values.
        for (int x : {2, 395}) {
            driver::mouseMove(pressures, x, 400);
            driver::pump();
            EXPECT_EQ(progtest::ClientPixel(pressures, x, 3), 0x0000FFu);
            EXPECT_FALSE(driver::onUi<bool>([&idx] { return CursorPoint(PressureLayout.pw, &idx); })) << x;
        }

        // pw 1000: dx 0 reads point 0 at time zero, dx 999 point 3996.
        progtest::SetClientSize(pressures, 1334, 840);
        driver::onUi([pressures] { BringWindowToTop(pressures); });
        ASSERT_EQ(Ui(PressureLayout.pw), 1000);
        const int x0 = Ui(PressureLayout.x0);
        // Here one pixel spans four points, so offset 999 reaches 3996 and the last three points
        // cannot be picked.
        for (auto [dx, point] : {std::pair{0, 0}, std::pair{999, 3996}}) {
            driver::mouseMove(pressures, x0 + dx, 300);
            driver::pump();
            EXPECT_TRUE(driver::onUi<bool>([&idx] { return CursorPoint(PressureLayout.pw, &idx); }));
            EXPECT_EQ(idx, point);
        }

        // Plots of one pixel: moves and paints do nothing harmful.
        progtest::SetClientSize(pressures, 1, 1);
        progtest::SetClientSize(flows, 1, 1);
        driver::mouseMove(pressures, 0, 0);
        driver::mouseMove(flows, 0, 0);
        driver::pump();
        // The plot width is 0 at this size, and CursorPoint must refuse it before it divides.
        EXPECT_FALSE(driver::onUi<bool>([&idx] { return CursorPoint(PressureLayout.pw, &idx); }));
        driver::keyPress(VK_SPACE);
        driver::runTicks(3);
        // The 20 ticks from the start and the 3 after resuming; the paused time in between added
        // none.
        EXPECT_EQ(Ui(TickCount), 23);
    });
}

TEST(FlowProgram, ExitWithAChildActiveEndsTheProgramCleanly)
{
    Prepare(nullptr);
    const driver::RunResult r = progtest::Run(&WinMain, [] {
        driver::runTicks(2);
        // A click on the caption activates the child, and the next check makes sure of it before
        // the program is told to exit.
        driver::clickNonClient(Child(2), HTCAPTION);
        EXPECT_EQ(driver::onUi<HWND>([] {
                      return reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
                  }),
                  Child(2));
        // Command 133 ends the program without saving, which is why no settings file may exist
        // afterwards.
        progtest::Command(Ui(FrameWindow), 133);
        EXPECT_FALSE(driver::onUi<bool>([] { return IsWindow(FrameWindow) != FALSE; }));
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_FALSE(progtest::FileExists(SettingsName));
}

// The overlay is combined with the picture by AND: the picture must be white
// wherever the vessels and the ellipse are drawn.
TEST(FlowPicture, IsWhiteWhereverTheDiagramDrawsItsVessels)
{
    const QImage picture(QString::fromLocal8Bit(SUITE_FOLDER "/Talvaro3_14a_FlowLoop.bmp"));
    ASSERT_FALSE(picture.isNull());
    // The vessels and the ellipse reach x 420 and y 1555, so a smaller picture could not lie under
    // all of them.
    EXPECT_GE(picture.width(), 430);
    EXPECT_GE(picture.height(), 1560);
    // The centre line of one vessel, in picture coordinates.
    struct Segment {
        double x0, y0, x1, y1;
    };
    const Segment vessels[] = {
        {330, 580, 420, 700},   {420, 700, 420, 1080},  {224, 510, 224, 260},   {420, 900, 320, 900},
        {420, 1041, 320, 1041}, {420, 1080, 210, 1550}, {178, 670, 120, 760},   {120, 760, 120, 1500},
        {180, 528, 180, 260},   {144, 900, 120, 900},   {144, 1041, 120, 1041}, {120, 1500, 120, 1045},
    };
    auto nearVessel = [&](int x, int y) {
        for (const Segment& s : vessels) {
            const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
            // Projects the point onto the segment, with t running from 0 at the start to 1 at the
            // end. For (230, 385) and the segment from (224, 510) to (224, 260), t is 0.5 and the
            // distance is 6, so the point counts as near. No segment may have length zero, since
            // its squared length is the divisor.
            double t = ((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy);
            // Beyond an end, the distance is measured to the end point and not to the endless
            // line.
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            // Twelve pixels to each side cover the widest artery measured above, which is 21
            // pixels across.
            if (std::hypot(x - s.x0 - t * dx, y - s.y0 - t * dy) <= 12)
                return true;
        }
        return false;
    };
    int dark = 0;
    // Besides the vessels, the box from (90, 1395) to (120, 1555) is searched for the ellipse.
    // Counting the dark pixels instead of stopping at the first shows how much of the picture is
    // in the way.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((nearVessel(x, y) || (x >= 90 && x <= 120 && y >= 1395 && y <= 1555)) &&
                (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++dark;
    // White has all colour bits set, so AND leaves the drawn colour as it is; a black pixel would
    // turn it black.
    EXPECT_EQ(dark, 0);
}
