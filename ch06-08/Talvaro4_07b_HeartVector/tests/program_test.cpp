// The 3-D vectorcardiogram program run whole: layout, the replay clock, the
// panel's controls, the view's captions, the mouse, command 142 and the
// settings file.
#include "heartvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Talvaro3_06b_HeartVector.cfg";

HWND Child(int i) { return Ui(ChildWindows[i]); }
HWND Panel() { return Child(0); }
HWND View() { return Child(1); }
HWND Frame() { return Ui(FrameWindow); }

void Tick(int n = 1) { driver::runTicks(n, Frame(), SimTimerId); }

// A child's rectangle in the MDI client (x, y, cx, cy).
RECT Placed(HWND child)
{
    return driver::onUi<RECT>([child] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    });
}

// Gives the MDI client a size of w x h and tiles.
void ClientSize(int w, int h)
{
    const RECT wr = driver::windowRect(Frame());
    const RECT cr = driver::clientRect(Ui(MdiClient));
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    driver::onUi([&] { MoveWindow(FrameWindow, 0, 0, w + dx, h + dy, TRUE); });
    progtest::Command(Frame(), 4011);
}

// The read-out just right of a bar's label, by its text.
bool Shows(const char* text) { return driver::findByText(Panel(), text) != nullptr; }

std::string SavedFile()
{
    progtest::Command(Frame(), 141);
    return progtest::ReadFile(SettingsName);
}

}  // namespace

TEST(HeartVectorProgram, StartsWithItsLayoutDefaultsAndClock)
{
    progtest::FreshDirectory();
    std::string saved;
    progtest::Run(&WinMain, [&] {
        driver::pump();
        static const char* const titles[3] = {"1.Control Panel", "2.Vector in 3-Dimensions", "3.Calculated ECG"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(driver::textOf(Child(i)), titles[i]);
        HWND client = Ui(MdiClient);
        EXPECT_EQ(driver::onUi<int>([&] { return GetDlgCtrlID(client); }), 0);
        EXPECT_TRUE(driver::onUi<LONG>([&] { return GetWindowLongA(client, GWL_STYLE); }) & WS_CLIPCHILDREN);

        ClientSize(1920, 1000);
        static const RECT expected[3] = {{0, 0, 240, 1000}, {240, 0, 960, 1000}, {1200, 0, 720, 1000}};
        for (int i = 0; i < 3; ++i) {
            const RECT r = Placed(Child(i));
            EXPECT_EQ(r.left, expected[i].left) << i;
            EXPECT_EQ(r.top, expected[i].top) << i;
            EXPECT_EQ(r.right, expected[i].right) << i;
            EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        }

        // The defaults of a start without a settings file.
        EXPECT_TRUE(Shows("200 ms"));
        EXPECT_TRUE(Shows("4"));
        EXPECT_TRUE(Shows("x5"));
        EXPECT_TRUE(Shows("500"));
        EXPECT_EQ(Ui(WantedInterval), 50);
        EXPECT_TRUE(progtest::Checked(progtest::Control(Panel(), IdLimbLeadFirst + 5)));
        EXPECT_TRUE(progtest::Checked(progtest::Control(Panel(), ChestLeadIds[0])));
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Panel(), IdElevationBar)), 45);
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Panel(), IdAzimuthBar)), 45);

        // The first tick shows row 101; the first paints leave the default caption.
        Tick();
        EXPECT_EQ(Ui(VcgTime), 101);
        EXPECT_TRUE(Shows("202 ms"));
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Panel(), IdTimeBar)), 101);
        EXPECT_EQ(driver::textOf(View()), "2.Vector in 3-Dimensions");
        Tick(20);
        driver::saveOnFailure(Frame(), "heartvector_start");

        // 512 ticks later the same row again; 512 is followed by 1.
        Tick(VcgRows - 121);
        EXPECT_EQ(Ui(VcgTime), 512);
        Tick();
        EXPECT_EQ(Ui(VcgTime), 1);
        driver::onUi([] { VcgTime = 100; });
        saved = SavedFile();
    });
    EXPECT_EQ(saved, "-45\r\n45\r\n5\r\n0\r\n1\r\n1\r\n3\r\n100\r\n");
}

TEST(HeartVectorProgram, CommandPauseProgramTogglesLikeTheSpaceBar)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        Tick(2);
        HWND box = progtest::Control(Panel(), IdPauseBox);
        progtest::Command(Frame(), 142);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(box));
        const int t = Ui(VcgTime);
        Tick(5);
        EXPECT_EQ(Ui(VcgTime), t);
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));
        progtest::Command(Frame(), 142);
        progtest::Command(Frame(), 142);
        EXPECT_FALSE(Ui(Paused));
        EXPECT_FALSE(progtest::Checked(box));
        Tick();
        EXPECT_EQ(Ui(VcgTime), t + 1);

        // A click on the box keeps the focus there: the space bar then
        // presses the box as well and changes nothing.
        progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(Paused));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
    });
}

TEST(HeartVectorProgram, LeadRadiosChooseTheLeadsAndGiveTheFocusAway)
{
    progtest::FreshDirectory();
    HWND frame = nullptr;
    const driver::RunResult r = progtest::Run(&WinMain, [&] {
        // V4's id lies above the window-list ids: the panel takes it and the
        // frame never sees it.
        driver::traceStart();
        progtest::ClickCentre(progtest::Control(Panel(), 60010));
        driver::traceStop();
        EXPECT_EQ(Ui(ChestLeadIndex), 3);
        for (const auto& e : driver::trace())
            EXPECT_FALSE(e.hwnd == Frame() && e.msg == WM_COMMAND && LOWORD(e.wParam) == 60010);
        EXPECT_EQ(driver::classOf(progtest::Focus()), "STATIC");

        progtest::ClickCentre(progtest::Control(Panel(), IdLimbLeadFirst + 1));
        EXPECT_EQ(Ui(LimbLeadIndex), 1);
        EXPECT_TRUE(progtest::Checked(progtest::Control(Panel(), ChestLeadIds[3])));
        EXPECT_FALSE(progtest::Checked(progtest::Control(Panel(), ChestLeadIds[0])));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(LimbLeadIndex), 1);

        // Exit with the panel active ends the program at once.
        frame = Frame();
        progtest::Command(frame, 133);
    });
    EXPECT_FALSE(r.endedByDriver);
    EXPECT_FALSE(IsWindow(frame));
}

TEST(HeartVectorProgram, BarsSetGainTrailTimeSpeedAndView)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND gain = progtest::Control(Panel(), IdGainBar);
        progtest::Scroll(gain, SB_LINEUP);   // the top of the bar: the largest gain
        EXPECT_EQ(Ui(EcgGain), 10);
        EXPECT_TRUE(Shows("x10"));
        progtest::Scroll(gain, SB_THUMBTRACK, 3);
        EXPECT_EQ(Ui(EcgGain), 1);

        HWND history = progtest::Control(Panel(), IdHistoryBar);
        progtest::Scroll(history, SB_THUMBTRACK, 501);
        EXPECT_EQ(Ui(TrailLength), 0);
        EXPECT_TRUE(Shows("0"));
        Tick(3);   // no trail to draw

        progtest::Scroll(progtest::Control(Panel(), IdTimeBar), SB_THUMBTRACK, 512);
        EXPECT_EQ(Ui(VcgTime), 512);
        EXPECT_TRUE(Shows("1024 ms"));
        progtest::Scroll(progtest::Control(Panel(), IdSpeedBar), SB_THUMBTRACK, 6);
        EXPECT_EQ(Ui(WantedInterval), 5);
        EXPECT_TRUE(Shows("7"));
        Tick();
        EXPECT_EQ(Ui(ActiveInterval), 5);
        EXPECT_EQ(Ui(VcgTime), 1);
        EXPECT_EQ(driver::runTicks(4, Frame(), SimTimerId), 20u);   // 5 ms as given

        // The azimuth bar's left end: the frontal view once the elevation is low.
        progtest::Scroll(progtest::Control(Panel(), IdAzimuthBar), SB_THUMBTRACK, 0);
        progtest::Scroll(progtest::Control(Panel(), IdElevationBar), SB_THUMBTRACK, 0);
        driver::pump();
        EXPECT_EQ(Ui(ViewAzimuth), -90);
        EXPECT_EQ(Ui(ViewElevation), 0);
        EXPECT_EQ(driver::textOf(View()), "Viewing => Frontal Plane");
    });
}

TEST(HeartVectorProgram, MouseZoomsPansAndRotatesTheView)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND view = View();
        const RECT rc = driver::clientRect(view);
        const int cx = rc.right / 2, cy = rc.bottom / 2;
        driver::mouseMove(view, cx, cy);

        // Ctrl: one zoom step per move, whatever its distance, 8 .. 32.
        driver::keyDown(VK_CONTROL);
        int y = cy;
        driver::mouseMove(view, cx, y -= 2);
        EXPECT_EQ(Ui(ZoomSteps), 9);
        driver::mouseMove(view, cx, y -= 40);
        EXPECT_EQ(Ui(ZoomSteps), 10);
        for (int i = 0; i < 30; ++i)
            driver::mouseMove(view, cx, --y);
        EXPECT_EQ(Ui(ZoomSteps), 32);
        for (int i = 0; i < 5; ++i)
            driver::mouseMove(view, cx, y += 3);
        EXPECT_EQ(Ui(ZoomSteps), 27);
        driver::keyUp(VK_CONTROL);

        // Shift: the centre moves at most trunc(S/2) from the client centre.
        for (int i = 0; i < 10; ++i) {
            driver::mouseMove(view, 0, cy);
            driver::keyDown(VK_SHIFT);
            driver::mouseMove(view, rc.right - 1, cy);
            driver::keyUp(VK_SHIFT);
        }
        const int S = Ui(ViewScale);
        EXPECT_EQ(S, std::min(rc.right, rc.bottom) * 27 / 16);
        EXPECT_EQ(Ui(PanX), S / 2);
        EXPECT_EQ(Ui(PanY), 0);

        // A left-button drag of 10 pixels down raises the elevation by 10.
        driver::mouseMove(view, cx, cy);
        driver::mouseDown(view, cx, cy);
        driver::mouseMove(view, cx, cy + 10);
        EXPECT_EQ(Ui(ViewElevation), 55);
        EXPECT_EQ(Ui(ViewAzimuth), -45);
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Panel(), IdElevationBar)), 55);
        driver::mouseMove(view, cx + 100, cy + 10);
        EXPECT_EQ(Ui(ViewAzimuth), 0);
        EXPECT_EQ(progtest::ScrollPosition(progtest::Control(Panel(), IdAzimuthBar)), 90);

        // Released outside the window: the drag goes on until a release inside.
        driver::mouseUp(Panel(), 5, 5);
        EXPECT_TRUE(Ui(RotateDrag));
        driver::mouseMove(view, cx + 100, cy + 60);
        EXPECT_EQ(Ui(ViewElevation), 90);
        EXPECT_EQ(driver::textOf(view), "Viewing => Transverse Plane");
        driver::mouseUp(view, cx + 100, cy + 60);
        EXPECT_FALSE(Ui(RotateDrag));
        driver::mouseMove(view, cx, cy);
        EXPECT_EQ(Ui(ViewElevation), 90);
        Tick(5);
        driver::saveOnFailure(Frame(), "heartvector_mouse");
    });
}

// Each tick paints each plot once, and each paint of the 3-D view appends
// the row shown to the trail; a repaint without a tick appends it again.
TEST(HeartVectorProgram, OneTickPaintsEachPlotOnceAndStepsTheTrail)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        Tick(3);
        driver::traceStart();
        Tick();
        driver::traceStop();
        EXPECT_EQ(driver::countMessages(View(), WM_PAINT), 1);
        EXPECT_EQ(driver::countMessages(Child(2), WM_PAINT), 1);
        const int row = Ui(VcgTime);
        driver::onUi([row] {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(TrailBuffers[c][TrailCapacity - 1], VcgBeat512[row][c]);
                EXPECT_EQ(TrailBuffers[c][TrailCapacity - 2], VcgBeat512[row - 1][c]);
            }
        });
        driver::keyPress(VK_SPACE);
        driver::onUi([] { InvalidateRect(ChildWindows[1], nullptr, FALSE); });
        driver::pump();
        driver::onUi([row] {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(TrailBuffers[c][TrailCapacity - 2], VcgBeat512[row][c]);
        });

        // Minimised plots (a client of 0 x 0) go on running.
        driver::keyPress(VK_SPACE);
        driver::onUi([] {
            ShowWindow(ChildWindows[1], SW_MINIMIZE);
            ShowWindow(ChildWindows[2], SW_MINIMIZE);
        });
        Tick(5);
        driver::onUi([] {
            for (int i : {1, 2}) {
                ShowWindow(ChildWindows[i], SW_RESTORE);
                InvalidateRect(ChildWindows[i], nullptr, FALSE);
            }
        });
        Tick(2);
        EXPECT_EQ(Ui(VcgTime), row + 7);
    });
}

struct ViewCase {
    const char* name;
    const char* file;
    const char* caption;
    bool labelled;               // a lead's label stands at the dotted end below
    double endX, endY, endZ;
};

// The dark pixels in the 11-character label field at a projected point.
int LabelPixels(HWND view, double x, double y, double z)
{
    const RECT rc = driver::clientRect(view);
    const POINT p = driver::onUi<POINT>([&] {
        return VcgProjection(x, y, z, rc, ViewScale, PanX, PanY, AzimuthRadians, ElevationRadians);
    });
    int dark = 0;
    for (int dy = 2; dy < 18; ++dy)
        for (int dx = 2; dx < 2 + 4 * 7; ++dx)
            if (progtest::ClientPixel(view, p.x + dx, p.y + dy) == 0x000000)
                ++dark;
    return dark;
}

class HeartVectorViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(HeartVectorViews, CaptionNamesThePrincipalPlaneAndLabelsItsLeads)
{
    progtest::FreshDirectory(SettingsName, GetParam().file);
    progtest::Run(&WinMain, [] {
        Tick(2);
        const ViewCase& c = GetParam();
        EXPECT_EQ(driver::textOf(View()), c.caption);
        if (c.labelled)
            EXPECT_GT(LabelPixels(View(), c.endX, c.endY, c.endZ), 10);
        driver::saveOnFailure(Frame(), std::string("heartvector_view_") + c.name);
    });
}

// Labelled: lead I's dotted end on the frontal plane, V1's on the transverse.
INSTANTIATE_TEST_SUITE_P(
    Angles, HeartVectorViews,
    ::testing::Values(ViewCase{"Default", "-45\n45\n", "2.Vector in 3-Dimensions", false, 0, 0, 0},
                      ViewCase{"Frontal", "-90\n0\n", "Viewing => Frontal Plane", true, -1, 0, -1},
                      ViewCase{"Sagittal", "0\n4\n", "Viewing => Sagittal Plane", false, 0, 0, 0},
                      ViewCase{"Transverse", "-30\n86\n", "Viewing => Transverse Plane", true, 0.966, -1, 0.256},
                      ViewCase{"NearFrontal", "-85\n0\n", "2.Vector in 3-Dimensions", false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct OutsideValues {
    const char* name;
    const char* file;
    const char* saved;
};

class HeartVectorOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(HeartVectorOutsideValues, AreClampedAndRunClean)
{
    progtest::FreshDirectory(SettingsName, GetParam().file);
    std::string saved;
    progtest::Run(&WinMain, [&] {
        Tick(100);
        driver::mouseMove(View(), 10, 10);
        saved = SavedFile();
    });
    EXPECT_EQ(saved, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeartVectorOutsideValues,
    ::testing::Values(
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-90\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n101\r\n"},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "0\r\n90\r\n5\r\n5\r\n3\r\n501\r\n6\r\n100\r\n"},
        OutsideValues{"IntMax", "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n"
                                "2147483647\n99999999999999\n",
                      "0\r\n90\r\n5\r\n5\r\n3\r\n501\r\n6\r\n100\r\n"},
        OutsideValues{"TrailTimeLeadAzimuth", "1000000000\n45\n9\n0\n1\n0\n3\n-5\n",
                      "0\r\n45\r\n5\r\n0\r\n1\r\n1\r\n3\r\n101\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
