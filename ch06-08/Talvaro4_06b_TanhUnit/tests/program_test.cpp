// The learning-neuron program run whole under the test driver: start-up and
// settings, the "Learning" and "Using" buttons with the space bar, and the
// picture.
#include "tanhunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "frame_testing.h"
#include "program_testing.h"
#include "shell.h"

namespace {

using frametest::Child;
using frametest::Command;
using frametest::Control;
using frametest::Text;
using progtest::Checked;
using progtest::ClickCentre;
using progtest::Focus;
using progtest::Ui;

// Drives the learning-neuron program through its windows and checks what a user sees and what is
// saved. A script given to RunProgram clicks, scrolls, presses the space bar and runs ticks, then
// reads the globals through Ui or driver::onUi. SettingsName has to match the name in
// NeuronSettingsFile, because scripts read that file back after Command(141) has written it. The
// button test compares snapshots of the weights taken before and after an action.
const char* const SettingsName = "Talvaro4_06a_WeightTune.cfg";

void RunProgram(const char* settings, bool withPicture, const std::function<void()>& script)
{
    frametest::RunProgram(SettingsName, "Talvaro4_06b_TanhUnit.bmp", settings, withPicture, script);
}

// Copies the 256 weights in one call, so that a snapshot belongs to one moment and later ticks do
// not change it.
std::vector<double> Weights()
{
    return driver::onUi<std::vector<double>>(
        [] { return std::vector<double>(NeuronWeights, NeuronWeights + MaxWeights); });
}

bool AllZero(const std::vector<double>& w)
{
    for (double v : w)
        if (v != 0)
            return false;
    return true;
}

}  // namespace

TEST(TanhUnitStart, DefaultsAndFirstSave)
{
    RunProgram(nullptr, true, [] {
        EXPECT_TRUE(driver::modalLog().empty());
        const std::string caption = Text(Ui(FrameWindow));
        const std::string tail = " [Chapter 6]: Program 6b: Learning Neuron";
        // Ends the script before substr could get a start position below zero, which would wrap
        // around as an unsigned number.
        ASSERT_GT(caption.size(), tail.size());
        EXPECT_EQ(caption.substr(caption.size() - tail.size()), tail);
        EXPECT_EQ(Text(Child(1)), "1.Filter");
        EXPECT_EQ(driver::classOf(Child(1)), "Window 1");
        EXPECT_EQ(Text(Child(4)), "4.Pole-Zero plots");
        EXPECT_EQ(Text(Ui(LayerReadout)), "3");
        EXPECT_EQ(Text(Ui(RateReadout)), "0.00040");
        EXPECT_TRUE(Checked(Control(1, IdLearningButton)));
        EXPECT_FALSE(Checked(Control(1, IdUsingButton)));
        EXPECT_TRUE(Checked(Control(0, IdEcgRadio)));
        EXPECT_TRUE(Checked(Control(2, IdMseRadio)));
        EXPECT_EQ(Text(Ui(ShiftReadout)), "0");
        // Exact equality holds because 4 / 10000.0 rounds to the same double as the literal.
        EXPECT_EQ(Ui(LearningRate), 0.0004);

        driver::runTicks(6);
        driver::savePng(Ui(FrameWindow), "/tmp/tanhunit_start.png");
        Command(4011);
        driver::runTicks(2);
        driver::savePng(Ui(FrameWindow), "/tmp/tanhunit_tile.png");
        // The rate is the position over 10000, so the highest position shows 1.00000. It goes back
        // to 4 before the save.
        progtest::Scroll(Control(1, IdRateBar), SB_THUMBPOSITION, 10000);
        EXPECT_EQ(Text(Ui(RateReadout)), "1.00000");
        progtest::Scroll(Control(1, IdLayerBar), SB_LINERIGHT);
        EXPECT_EQ(Text(Ui(LayerReadout)), "4");
        progtest::Scroll(Control(1, IdRateBar), SB_THUMBPOSITION, 4);
        Command(141);
        // The fifth value is the layer size after one step from 3 to 4; the sixth is the rate's
        // position, not the rate itself.
        EXPECT_EQ(progtest::ReadFile(SettingsName), "0\r\n0\r\n0\r\n0\r\n4\r\n4\r\n0\r\n");
    });
}

TEST(TanhUnitButtons, SpaceAfterLearningPausesAndKeepsTheWeights)
{
    RunProgram(nullptr, true, [] {
        driver::onUi([] { EmiLevel = 5; });
        ClickCentre(Control(1, IdLearningButton));
        EXPECT_EQ(Focus(), Control(1, IdLayerLabel));
        driver::runTicks(50);
        const std::vector<double> learned = Weights();
        EXPECT_FALSE(AllZero(learned));
        // The click left the focus on a label, so the key can only pause. With the button still
        // focused it would count as another click and set the weights to zero.
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Checked(Ui(PauseBox)));
        EXPECT_EQ(Weights(), learned);
        EXPECT_EQ(Ui(LearningMode), 0);

        // "Using" freezes the weights while the output goes on.
        driver::keyPress(VK_SPACE);
        ClickCentre(Control(1, IdUsingButton));
        EXPECT_EQ(Ui(LearningMode), 1);
        EXPECT_EQ(Focus(), Control(1, IdLayerLabel));
        // Taken after the click, since the weights may move until the mode has changed.
        const std::vector<double> frozen = Weights();
        const int64_t t = Ui(TickCount);
        driver::runTicks(5);
        EXPECT_GT(Ui(TickCount), t);
        EXPECT_EQ(Weights(), frozen);

        // "Learning" starts again from zero weights, also while learning.
        ClickCentre(Control(1, IdLearningButton));
        // Has to be checked before the next tick, because learning moves the weights away from
        // zero again, as the five ticks below show.
        EXPECT_TRUE(AllZero(Weights()));
        driver::runTicks(5);
        EXPECT_FALSE(AllZero(Weights()));
        // The button is already down, yet a click on it still has to clear the weights and leave
        // it checked.
        ClickCentre(Control(1, IdLearningButton));
        EXPECT_TRUE(AllZero(Weights()));
        EXPECT_TRUE(Checked(Control(1, IdLearningButton)));
    });
}

TEST(TanhUnitPicture, MissingPictureShowsOneBoxAndAWhiteWindow)
{
    RunProgram(nullptr, false, [] {
        // The missing picture must not keep the program from ticking.
        driver::runTicks(3);
        frametest::ExpectOneImageErrorAndAWhitePicture();
    });
}

// The input layer size is clamped to 0 .. 256; the learning rate and the
// other values are used as read.
struct OutsideValues {
    // Used as the test's suffix, so two entries may not share a name.
    const char* name;
    const char* file;
    const char* saved;
    // The layer size after clamping, which the readout has to show as well.
    int layer;
};

class TanhUnitOutsideValues : public ::testing::TestWithParam<OutsideValues> {};

TEST_P(TanhUnitOutsideValues, ClampTheLayerAndRunClean)
{
    RunProgram(GetParam().file, true, [] {
        EXPECT_EQ(Ui(InputLayerSize), GetParam().layer);
        EXPECT_EQ(Text(Ui(LayerReadout)), std::to_string(GetParam().layer));
        // The noise levels are not part of the settings file, so they are raised here, after
        // start-up, to put the weights under strain together with the unusual rates.
        driver::onUi([] { EmiLevel = RandomLevel = 10; });
        // 3200 samples write over the 1024 places of the output ring about three times, so the
        // checks below see only results of these settings.
        driver::runTicks(100);
        driver::onUi([] {
            for (double w : NeuronWeights)
                ASSERT_TRUE(std::isfinite(w));
            for (double y : OutputRing)
                ASSERT_TRUE(std::isfinite(y));
            // With no inputs the sum is empty, and the neuron's output for 0 is 0, whatever the
            // noise.
            if (InputLayerSize == 0) {
                for (double y : OutputRing)
                    ASSERT_EQ(y, 0.0);
            }
        });
        Command(141);
        EXPECT_EQ(progtest::ReadFile(SettingsName), GetParam().saved);
    });
}

// 9999, 1000 and the largest int are cut to 256, -1000 is raised to 0, and 0 stays. The rate
// position comes back as read and is used unclamped: -1000 means a rate of -0.1, and 2147483647
// one of about 214748.
INSTANTIATE_TEST_SUITE_P(
    Files, TanhUnitOutsideValues,
    ::testing::Values(
        OutsideValues{"Layer9999", "0\n0\n0\n0\n9999\n4\n0\n", "0\r\n0\r\n0\r\n0\r\n256\r\n4\r\n0\r\n", 256},
        OutsideValues{"Layer0", "0\n3\n0\n0\n0\n10000\n30\n", "0\r\n3\r\n0\r\n0\r\n0\r\n10000\r\n30\r\n", 0},
        OutsideValues{"Minus1000", "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n",
                      "-1000\r\n-1000\r\n-1000\r\n-1000\r\n0\r\n-1000\r\n-1000\r\n", 0},
        OutsideValues{"Plus1000", "1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                      "1000\r\n1000\r\n1000\r\n1000\r\n256\r\n1000\r\n1000\r\n", 256},
        OutsideValues{"IntMax", "1\n3\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
                      "1\r\n3\r\n2147483647\r\n2147483647\r\n256\r\n2147483647\r\n2147483647\r\n", 256}),
    [](const ::testing::TestParamInfo<OutsideValues>& info) { return std::string(info.param.name); });
