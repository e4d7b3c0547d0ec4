// The frontal ECG vector program run whole: layout, playback, the lead
// radios, the pause box and the space bar, and the settings file.
#include "heartaxis.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// The round-trip and clamp tests write this file before the program starts, and the round-trip
// test reads it back afterwards, so the name must match the one the program opens.
const char* const SettingsName = "Talvaro3_01b_HeartAxis.cfg";

// Looks the handle up afresh on each call, so it is of use only once the program has created its
// child windows.
HWND Child(int i) { return Ui(ChildWindows[i]); }

// A child's rectangle in the MDI client (x, y, cx, cy).
RECT Placed(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        // A null source window means screen coordinates, and the count of 2 converts both corners
        // of the RECT as two points.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        // From here right and bottom hold the width and height, which is why the tests compare
        // them with sizes such as 3 * w / 8 and not with edges.
        return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    });
}

}  // namespace

TEST(HeartProgram, FourChildrenInTheirLayoutPlayingFromSample31)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        static const char* const titles[4] = {"1.Measurement Control", "2.Einthoven Triangle Measurement",
                                              "3.Calculated Lead Control", "4.Calculated Lead"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
        const RECT client = driver::clientRect(Ui(MdiClient));
        const int w = client.right, h = client.bottom;
        const RECT r4 = Placed(Child(3));
        // Each fraction is truncated by itself, so two neighbours can fall short of the client: w
        // = 1001 gives 625 + 375 = 1000. The expected values must use the same integer arithmetic.
        EXPECT_EQ(r4.left, 5 * w / 8);
        EXPECT_EQ(r4.top, h / 6);
        EXPECT_EQ(r4.right, 3 * w / 8);
        EXPECT_EQ(r4.bottom, 5 * h / 6);

        // No settings: lead I, 320 ms, read-out "1".
        EXPECT_EQ(Ui(LeadIndex), 0);
        EXPECT_TRUE(progtest::Checked(progtest::Control(Child(2), IdLeadFirst)));
        EXPECT_EQ(Ui(WantedInterval), 320);
        EXPECT_NE(driver::findByText(Child(0), "1"), nullptr);

        EXPECT_EQ(driver::runTicks(1, Ui(FrameWindow), SimTimerId), 320u);
        EXPECT_EQ(Ui(CurrentSample), 31);

        // After 64 more ticks the display repeats exactly.
        const QImage before = driver::capture(Child(1));
        driver::runTicks(64, Ui(FrameWindow), SimTimerId);
        EXPECT_EQ(Ui(CurrentSample), 31);
        // The whole picture is compared, so anything drawn that does not repeat with the 64-sample
        // loop fails here.
        EXPECT_TRUE(driver::capture(Child(1)) == before);
        driver::saveOnFailure(Child(1), "heart_triangle");
    });
}


TEST(HeartProgram, EveryControlIsPaintedWholeAtStartUp)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        progtest::ExpectPaintedWhole(Ui(FrameWindow), {Child(0), Child(1), Child(2), Child(3)});
    });
}


// "&Tile Windows\tShift+F4": Alt+W, then T, lays the children out again.
TEST(HeartProgram, AltWThenTTilesTheWindows)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        const RECT laid = Placed(Child(3));
        // The child is first moved off its place; otherwise a menu command that did nothing would
        // pass too.
        driver::onUi([] { MoveWindow(ChildWindows[3], 40, 40, 200, 150, TRUE); });
        driver::keyDown(VK_MENU);
        driver::keyPress('W');
        driver::keyUp(VK_MENU);
        // Alt+W leaves the popup menu open in its own modal loop, and choosing T must both run the
        // command and end that loop.
        ASSERT_TRUE(driver::modalOpen());
        driver::keyPress('T');
        EXPECT_FALSE(driver::modalOpen());
        const RECT r = Placed(Child(3));
        EXPECT_EQ(r.left, laid.left);
        EXPECT_EQ(r.top, laid.top);
        EXPECT_EQ(r.right, laid.right);
        EXPECT_EQ(r.bottom, laid.bottom);
    });
}

TEST(HeartProgram, EachLeadRadioDrawsItsAxisAtTheLeadAngle)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        // Sample 40 is isoelectric: the vector collapses to the centre.
        driver::runTicks(10, Ui(FrameWindow), SimTimerId);
        // The first tick shows sample 31, so the tenth shows 31 + 9 = 40.
        ASSERT_EQ(Ui(CurrentSample), 40);
        // The pause holds sample 40 while six radios are tried, so the vector cannot cover the
        // axis at the probed pixel.
        driver::keyPress(VK_SPACE);
        ASSERT_TRUE(Ui(Paused));
        HWND view = Child(3);
        const RECT rc = driver::clientRect(view);
        // This repeats the view's own geometry: a client of 480 by 640 gives R = 160 and the
        // centre (240, 160 - 40 = 120).
        const int R = rc.right / 3, cx = rc.right / 2, cy = rc.bottom / 4 - rc.bottom / 16;
        for (int k = 0; k < LeadCount; ++k) {
            HWND radio = progtest::Control(Child(2), IdLeadFirst + k);
            driver::click(radio, 4, driver::clientRect(radio).bottom / 2);
            EXPECT_EQ(Ui(LeadIndex), k);
            driver::runTicks(1, Ui(FrameWindow), SimTimerId);   // repaints while paused
            const double phi = LimbLeadSet[k];
            // The probe lies 0.4 R from the centre along the axis; with R = 160 and an angle of 0
            // that is 64 pixels to the right. The sine is subtracted below because client y grows
            // downwards.
            const int x = cx + static_cast<int>(std::cos(phi) * R * 0.5 * 0.8);
            const int y = cy - static_cast<int>(std::sin(phi) * R * 0.5 * 0.8);
            EXPECT_EQ(progtest::ClientPixel(view, x, y), 0x00FF00u) << "lead " << k;
        }
        driver::saveOnFailure(view, "heart_lead");
        // The radios gave the focus away: space still resumes.
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(HeartProgram, PauseBoxKeepsTheFocusUntilAnotherControlIsClicked)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND box = progtest::Control(Child(0), IdPauseBox);
        progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);   // the box's own toggle and the loop's cancel
        EXPECT_TRUE(Ui(Paused));
        // Clicking the bar takes the focus off the box, so the next space toggles the pause once
        // instead of twice.
        progtest::ClickCentre(progtest::Control(Child(0), IdSpeedBar));
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
    });
}

TEST(HeartProgram, SettingsRoundTripWithCrLf)
{
    progtest::FreshDirectory(SettingsName, "3\n4\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(SpeedIndex), 3);
        EXPECT_EQ(Ui(WantedInterval), 100);
        EXPECT_TRUE(progtest::Checked(progtest::Control(Child(2), IdLeadFirst + 4)));
        progtest::Command(Ui(FrameWindow), 141);
    });
    // The file is read after Run has returned. The values are unchanged, but each \n of the seed
    // comes back as \r\n.
    EXPECT_EQ(progtest::ReadFile(SettingsName), "3\r\n4\r\n");
}

TEST(HeartProgram, OutOfRangeLeadIndexIsClampedToAvf)
{
    progtest::FreshDirectory(SettingsName, "0\n9\n");
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(Ui(LeadIndex), 5);
        EXPECT_TRUE(progtest::Checked(progtest::Control(Child(2), IdLeadFirst + 5)));
        // Playback goes on for a while so that the clamped index is also used by the running
        // program, not just stored.
        driver::runTicks(20, Ui(FrameWindow), SimTimerId);
    });
}
