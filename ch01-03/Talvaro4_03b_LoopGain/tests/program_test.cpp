// The feedback control program run whole: first start, the feedback switch
// and the stored gains, the system list and the space bar, the 5 ms timer,
// and the settings written on closing.
#include "loopgain.h"

#include <gtest/gtest.h>

#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

const char* const SettingsName = "Kestrune_LoopGain.cfg";

HWND Child(int i) { return Ui(ChildWindows[i]); }
HWND PanelControl(int id) { return progtest::Control(Child(0), id); }
HWND GainBar(int i) { return progtest::Control(Child(2), IdKpBar + i); }

void ClickFeedback()
{
    HWND box = PanelControl(IdFeedback);
    driver::click(box, 4, driver::clientRect(box).bottom / 2);
}

void CloseByCloseBox()
{
    driver::clickNonClient(Ui(FrameWindow), HTCLOSE);
}

bool AnyTraceValue()
{
    return driver::onUi<bool>([] {
        for (int i = 0; i < TraceLength; ++i)
            if (InputTrace[i] != 0)
                return true;
        return false;
    });
}

}  // namespace

TEST(LoopProgram, FirstStartThenCloseBoxWritesTheFeedbackOffGains)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        EXPECT_EQ(driver::textOf(Child(0)), "0.Control Panel");
        EXPECT_EQ(driver::textOf(Child(4)), "4.Input-Output (Oscilloscope)");
        EXPECT_EQ(Ui(SystemIndex), 0);
        EXPECT_TRUE(progtest::Checked(PanelControl(IdSquare)));
        EXPECT_FALSE(progtest::Checked(PanelControl(IdPauseBox)));
        EXPECT_NE(driver::findByText(Child(0), "   4 s"), nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(progtest::Enabled(GainBar(i)));
        EXPECT_NE(driver::findByText(Child(2), " 1.0"), nullptr);
        EXPECT_DOUBLE_EQ(Ui(Kp), 1.0);
        driver::runTicks(5);
        CloseByCloseBox();
    });
    EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n0\r\n10\r\n0\r\n0\r\n");
}


TEST(LoopProgram, EveryControlIsPaintedWholeAtStartUp)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::pump();
        progtest::ExpectPaintedWhole(Ui(FrameWindow), {Child(0), Child(1), Child(2), Child(3), Child(4)});
    });
}

TEST(LoopProgram, FeedbackKeepsTheStoredGainsAndTheSpaceBarLeavesTheLoopAlone)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        ClickFeedback();
        EXPECT_TRUE(Ui(FeedbackOn));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(progtest::Enabled(GainBar(i)));
        EXPECT_EQ(Ui(GainPositions[0]), 10);

        // The diagram now holds the feedback block (its top edge is black).
        driver::pump();
        HWND diagram = Child(2);
        const RECT rc = driver::clientRect(diagram);
        EXPECT_EQ(progtest::ClientPixel(diagram, 3 * rc.right / 8 + rc.right / 6, 2 * rc.bottom / 3), 0u);
        driver::saveOnFailure(diagram, "loop_feedback_diagram");

        progtest::Scroll(GainBar(0), SB_THUMBPOSITION, 50);
        EXPECT_DOUBLE_EQ(Ui(Kp), 5.0);
        ClickFeedback();   // off: the feedback-off gains
        EXPECT_DOUBLE_EQ(Ui(Kp), 1.0);
        ClickFeedback();   // on again: the stored gains come back
        EXPECT_DOUBLE_EQ(Ui(Kp), 5.0);

        // The focus left the push-like box: space pauses and keeps the loop.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Ui(FeedbackOn));
        CloseByCloseBox();
    });
    const std::string saved = progtest::ReadFile(SettingsName);
    EXPECT_EQ(saved, "0\r\n0\r\n0\r\n0\r\n50\r\n0\r\n0\r\n");
}

TEST(LoopProgram, SpaceTypedIntoTheSystemListKeepsThePlantTheTracesAndTheListText)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND list = PanelControl(IdSystemList);
        driver::onUi([list] {
            SendMessageA(list, CB_SETCURSEL, 21, 0);
            SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IdSystemList, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
        });
        EXPECT_EQ(Ui(SystemIndex), 21);
        // The edit field takes the focus (its notification re-selects the
        // plant and clears the traces, as every notification does).
        driver::click(list, 6, 6);
        driver::runTicks(20);
        ASSERT_TRUE(AnyTraceValue());
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_EQ(Ui(SystemIndex), 21);
        EXPECT_TRUE(AnyTraceValue());
        EXPECT_EQ(driver::textOf(list), "System:#21");

        // Typing stays possible; a text that names no plant gives way to the
        // running plant's when the list loses the focus.
        driver::typeText("x");
        EXPECT_EQ(driver::textOf(list), "x");
        EXPECT_EQ(Ui(SystemIndex), 21);
        ClickFeedback();
        EXPECT_EQ(driver::textOf(list), "System:#21");
        EXPECT_EQ(Ui(SystemIndex), 21);
    });
}

TEST(LoopProgram, SpeedIndex8RunsAt5msAndIndex7At10ms)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND frame = Ui(FrameWindow);
        EXPECT_EQ(driver::runTicks(1, frame, SimTimerId), 5u);
        EXPECT_EQ(driver::runTicks(1, frame, SimTimerId), 5u);
        progtest::Scroll(PanelControl(IdSpeedBar), SB_LINEUP);
        EXPECT_EQ(Ui(SpeedIndex), 7);
        driver::runTicks(1, frame, SimTimerId);   // re-arms with 10 ms
        EXPECT_EQ(driver::runTicks(1, frame, SimTimerId), 10u);
    });
}

TEST(LoopProgram, ExitWritesNoSettings)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        driver::runTicks(3);
        progtest::Command(Ui(FrameWindow), 117);
    });
    EXPECT_FALSE(progtest::FileExists(SettingsName));
}

TEST(LoopProgram, HoldingTheScaleArrowMinimisesAndRestoresItsOwnWindow)
{
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [] {
        HWND plot = Child(1);
        HWND bar = progtest::Control(plot, IdScaleBar);
        const RECT before = driver::windowRect(plot);
        const RECT br = driver::clientRect(bar);
        // Hold the bar's up arrow: every step (the first and the auto-repeats)
        // minimises and restores the window the bar lives in, mid-gesture.
        driver::mouseDown(bar, br.right / 2, 3);
        driver::runFor(600);
        driver::mouseUp(bar, br.right / 2, 3);
        driver::pump();
        EXPECT_LT(Ui(ScalePosition), 9);
        EXPECT_FALSE(driver::onUi<BOOL>([plot] { return IsIconic(plot); }));
        const RECT after = driver::windowRect(plot);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        driver::runTicks(10);
    });
}
