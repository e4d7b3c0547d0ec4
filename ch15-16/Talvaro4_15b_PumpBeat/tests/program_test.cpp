// The cardiovascular measurement program run whole: first start, the
// settings file, the panel's bars and their read-outs, the artery design in
// both modes, the pressure rule and the space bar.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "pumpbeat_testing.h"

using pbtest::Child;
using pbtest::PanelControl;
using pbtest::Shown;
using progtest::Ui;

// Runs the whole program through WinMain and operates it as a user would, with scroll messages,
// clicks, keys and timer ticks. A test first writes a settings file or leaves it out, then reads
// globals through Ui and the read-outs as text. Some tests finally compare the saved file, which
// shows what a start, a bar move or a clamp left in the settings.
TEST(PumpBeatProgram, FirstStartShowsTheDefaultsAndSavesThem)
{
    pbtest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Biomedical Engineering Teaching Suite, Edition 4");
        EXPECT_EQ(driver::textOf(Child(0)), "1.Measurement Parameters");
        EXPECT_EQ(driver::textOf(Child(1)), "2.Measurement Setup");
        EXPECT_EQ(driver::textOf(Child(2)), "3.Waveforms");
        EXPECT_EQ(driver::classOf(Child(0)), "Window 1");
        EXPECT_EQ(driver::classOf(Child(1)), "Window 2");
        EXPECT_EQ(driver::classOf(Child(2)), "Window 5");
        EXPECT_EQ(Shown(HeartRateReadout), " 40");
        EXPECT_EQ(Shown(SystoleReadout), " 60");
        EXPECT_EQ(Shown(DiastoleReadout), " 30");
        EXPECT_EQ(Shown(InertanceReadout), "    20 M");
        EXPECT_EQ(Shown(ResistanceReadout), "   450 M");
        // Without a file every position is 0, which lies below this bar's minimum of 3, so the
        // read-out shows 133 - 0, a value the bar itself cannot reach.
        EXPECT_EQ(Shown(CapacitanceReadout), "133.0 u");
        EXPECT_EQ(Shown(CapillariesReadout), " 5.5 G");
        EXPECT_EQ(Shown(LengthReadout), "   700 mm");
        EXPECT_EQ(Shown(DiameterReadout), "    12 mm");
        EXPECT_EQ(Shown(StiffnessReadout), " 170 kPa");
        EXPECT_EQ(Shown(DampingReadout), "z= 1.23");
        EXPECT_EQ(Shown(FrequencyReadout), "f= 3.1 Hz");
        EXPECT_TRUE(progtest::Enabled(PanelControl(IdResistanceBar)));
        for (int id : {IdLengthBar, IdDiameterBar, IdStiffnessBar})
            EXPECT_FALSE(progtest::Enabled(PanelControl(id))) << id;
        EXPECT_FALSE(progtest::Enabled(Ui(StiffnessReadout)));
        EXPECT_FALSE(progtest::Checked(PanelControl(IdAudioBox)));

        // A fixed 250 ms timer, and the first tick builds 8 beats in 12 s.
        EXPECT_EQ(driver::runTicks(1), 250u);
        EXPECT_EQ(Ui(BeatCount), 8);
        EXPECT_EQ(Ui(TickCount), 1);
        EXPECT_EQ(Ui(SamplePosition), 250);

        // Below the bar's minimum the thumb stays at the end; the lowering
        // arrow jumps to the minimum and the raising arrow gives p + 1.
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdResistanceBar)), 50);
        // For this bar a higher position means a lower resistance: SB_LINEDOWN takes the stored 0
        // to 1, not the thumb's 50 to 51, and 450 - 1 = 449.
        progtest::Scroll(PanelControl(IdResistanceBar), SB_LINEDOWN);
        EXPECT_EQ(Ui(ResistancePosition), 1);
        EXPECT_EQ(Shown(ResistanceReadout), "   449 M");
        // 1 - 1 = 0 is below the minimum, so the position becomes 50 and the value 400.
        progtest::Scroll(PanelControl(IdResistanceBar), SB_LINEUP);
        EXPECT_EQ(Ui(ResistancePosition), 50);
        EXPECT_EQ(Shown(ResistanceReadout), "   400 M");
        // A thumb position is stored as sent, without the lift to 50. This puts back the 0 that
        // the saved file is expected to hold.
        progtest::Scroll(PanelControl(IdResistanceBar), SB_THUMBPOSITION, 0);
        EXPECT_EQ(Ui(ResistancePosition), 0);
        progtest::ClickCentre(PanelControl(IdVesselBox));
        progtest::Scroll(PanelControl(IdStiffnessBar), SB_LINEUP);
        EXPECT_EQ(Ui(StiffnessPosition), 20);
        EXPECT_EQ(Shown(StiffnessReadout), " 150 kPa");
        // Back to 0 for the same reason: the file check below expects the nine positions
        // untouched.
        progtest::Scroll(PanelControl(IdStiffnessBar), SB_THUMBPOSITION, 0);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // Nine positions in the order of the settings table, then the five trace colours and the
    // cursor colour with their defaults 1 to 6.
    EXPECT_EQ(progtest::ReadFile(pbtest::SettingsName),
              "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
}

// Each case runs in its own test process (one program run per process).
struct SettingsCase {
    const char* name;
    // Text written to the settings file before the start, one number per line; it may hold fewer
    // than the fifteen values.
    const char* file;
    // The whole file expected after the run, with all fifteen values and CR LF line ends.
    const char* saved;
    const char* heartRate;
    const char* capacitance;
    const char* capillaries;
};

class PumpBeatSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PumpBeatSettings, ComeBackInTheirPlacesClampedToTheirBars)
{
    const SettingsCase& c = GetParam();
    pbtest::FreshDirectoryWithPicture(c.file);
    progtest::Run(&WinMain, [&] {
        EXPECT_EQ(Shown(HeartRateReadout), c.heartRate);
        EXPECT_EQ(Shown(CapacitanceReadout), c.capacitance);
        EXPECT_EQ(Shown(CapillariesReadout), c.capillaries);
        // 100 ticks are 25 s of signal, more than two passes through the 12-s trains, so the
        // clamped values are also used by the model and not merely displayed.
        driver::runTicks(100);
        EXPECT_EQ(Ui(TickCount), 100);
        progtest::Command(Ui(FrameWindow), 141);
    });
    EXPECT_EQ(progtest::ReadFile(pbtest::SettingsName), c.saved);
}

// "Stored" returns unchanged: 20 gives 40 + 5·20 = 140 bpm. Below the ranges, values become 0 and
// not the bar's minimum, since the settings table widens each range to 0. Above them, 1000 becomes
// 32, so 200 bpm, and 130, so 133 - 130 = 3.0. In "IntMax" the seventh number does not even fit an
// int and still ends at 500; the eight values absent from that file become 0, colours included,
// whereas with no file at all the colours start at 1 to 6.
INSTANTIATE_TEST_SUITE_P(
    Files, PumpBeatSettings,
    ::testing::Values(
        SettingsCase{"Stored", "20\n30\n20\n250\n33\n45\n350\n6\n120\n0\n6\n5\n4\n3\n2\n",
                     "20\r\n30\r\n20\r\n250\r\n33\r\n45\r\n350\r\n6\r\n120\r\n0\r\n6\r\n5\r\n4\r\n3\r\n2\r\n", "140",
                     "100.0 u", " 1.0 G"},
        SettingsCase{"BelowTheRanges",
                     "-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n-1000\n"
                     "-1000\n-1000\n",
                     "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", " 40", "133.0 u",
                     " 5.5 G"},
        SettingsCase{"AboveTheRanges",
                     "1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n1000\n",
                     "32\r\n90\r\n55\r\n400\r\n130\r\n50\r\n500\r\n10\r\n150\r\n6\r\n6\r\n6\r\n6\r\n6\r\n6\r\n",
                     "200", " 3.0 u", " 0.5 G"},
        SettingsCase{"IntMax", "2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n99999999999\n",
                     "32\r\n90\r\n55\r\n400\r\n130\r\n50\r\n500\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", "200",
                     " 3.0 u", " 0.5 G"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(PumpBeatProgram, ArteryDesignInBothModes)
{
    // R 200 (position 250), C 100 (33), Rc 1.0 G (45); length 350 mm, 6 mm, 50 kPa.
    pbtest::FreshDirectoryWithPicture("20\n30\n20\n200\n33\n45\n350\n6\n120\n1\n2\n3\n4\n5\n6\n");
    progtest::Run(&WinMain, [] {
        // The file holds 200, so moving to 250 is a real change: 450 - 250 = 200, in units of
        // 10^6.
        progtest::Scroll(PanelControl(IdResistanceBar), SB_THUMBTRACK, 250);
        EXPECT_DOUBLE_EQ(Ui(ArteryR), 2e8);
        EXPECT_NEAR(Ui(NaturalFrequency), 22.36, 0.005);
        EXPECT_NEAR(Ui(NaturalFrequencyHz), 3.56, 0.005);
        EXPECT_NEAR(Ui(Damping), 0.894, 0.0005);
        EXPECT_EQ(Shown(DampingReadout), "z= 0.89");
        EXPECT_EQ(Shown(FrequencyReadout), "f= 3.6 Hz");
        // The position equals the stored one, so only the text changes: a start shows one decimal,
        // "100.0 u", and a bar move shows none.
        progtest::Scroll(PanelControl(IdCapacitanceBar), SB_THUMBTRACK, 33);
        EXPECT_EQ(Shown(CapacitanceReadout), "   100 u");

        // Vessel mode: the box recomputes nothing and leaves the focus on a label.
        progtest::ClickCentre(PanelControl(IdVesselBox));
        EXPECT_EQ(progtest::Focus(), Ui(PanelFocusLabel));
        EXPECT_FALSE(progtest::Enabled(PanelControl(IdResistanceBar)));
        EXPECT_TRUE(progtest::Enabled(PanelControl(IdLengthBar)));
        EXPECT_TRUE(progtest::Enabled(Ui(StiffnessReadout)));
        EXPECT_DOUBLE_EQ(Ui(ArteryR), 2e8);
        EXPECT_EQ(Shown(DampingReadout), "z= 0.89");

        // The first vessel bar to move recomputes R, L and C from all three vessel positions: 700
        // - 350 = 350 mm, 12 - 6 = 6 mm and 170 - 120 = 50 kPa.
        progtest::Scroll(PanelControl(IdLengthBar), SB_THUMBTRACK, 350);
        EXPECT_NEAR(Ui(ArteryL), 1.3121e7, 1e3);
        EXPECT_NEAR(Ui(ArteryR), 4.4013e7, 1e3);
        EXPECT_NEAR(Ui(ArteryC), 1.1875e-11, 1e-15);
        EXPECT_EQ(Shown(LengthReadout), "  350 mm");
        EXPECT_EQ(Shown(InertanceReadout), "    13 M");
        EXPECT_EQ(Shown(ResistanceReadout), "    44 M");
        EXPECT_EQ(Shown(CapacitanceReadout), "    12 u");
        EXPECT_EQ(Shown(CapillariesReadout), "   1 G");
        // Vessel mode writes the computed resistance to the read-out only; the disabled bar keeps
        // its own position.
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdResistanceBar)), 250);

        // Stiffness position 70 is 100 kPa, and again after moving back.
        progtest::Scroll(PanelControl(IdStiffnessBar), SB_THUMBTRACK, 70);
        EXPECT_EQ(Shown(StiffnessReadout), " 100 kPa");
        // Position 71 gives 170 - 71 = 99 kPa, and the step back to 70 must give exactly 100
        // again.
        progtest::Scroll(PanelControl(IdStiffnessBar), SB_LINEDOWN);
        EXPECT_EQ(Shown(StiffnessReadout), "  99 kPa");
        progtest::Scroll(PanelControl(IdStiffnessBar), SB_LINEUP);
        EXPECT_EQ(Shown(StiffnessReadout), " 100 kPa");

        // Back in the default mode, R, L and C keep the vessel values.
        const double L = Ui(ArteryL);
        progtest::ClickCentre(PanelControl(IdVesselBox));
        EXPECT_DOUBLE_EQ(Ui(ArteryL), L);
        EXPECT_TRUE(progtest::Enabled(PanelControl(IdResistanceBar)));
        EXPECT_FALSE(progtest::Enabled(PanelControl(IdLengthBar)));
        driver::runTicks(4);
        EXPECT_EQ(Ui(TickCount), 4);
    });
}

TEST(PumpBeatProgram, PressuresKeepTenMmHgApartAndTheSpaceBarOnlyPauses)
{
    // Systole 100 mmHg (position 20).
    pbtest::FreshDirectoryWithPicture("0\n20\n0\n");
    progtest::Run(&WinMain, [] {
        // Systole is 2·20 + 60 = 100 mmHg, so diastole may reach 90 at most. Position 33 asks for
        // 96; the value, the position and the thumb all fall back to 30, since 2·30 + 30 = 90.
        progtest::Scroll(PanelControl(IdDiastoleBar), SB_THUMBTRACK, 33);   // 96 mmHg
        EXPECT_DOUBLE_EQ(Ui(Diastole), 90.0);
        EXPECT_EQ(Ui(DiastolePosition), 30);
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdDiastoleBar)), 30);
        EXPECT_EQ(Shown(DiastoleReadout), " 90");
        // Position 19 would mean 98 mmHg, too close to the diastole of 90, so the move is refused
        // and the thumb returns to 20.
        progtest::Scroll(PanelControl(IdSystoleBar), SB_LINEUP);   // 98 < 90 + 10
        EXPECT_DOUBLE_EQ(Ui(Systole), 100.0);
        EXPECT_EQ(progtest::ScrollPosition(PanelControl(IdSystoleBar)), 20);

        // A heart-rate move rebuilds the trains at the next tick.
        progtest::Scroll(PanelControl(IdHeartRateBar), SB_THUMBTRACK, 4);   // 60 bpm
        EXPECT_EQ(Shown(HeartRateReadout), " 60");
        driver::runTicks(2);
        EXPECT_EQ(Ui(BeatCount), 12);

        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(progtest::Checked(Ui(PauseBox)));
        // Timer ticks that arrive while paused leave the count at 2, and the first one after the
        // second key press makes it 3.
        driver::runTicks(3);
        EXPECT_EQ(Ui(TickCount), 2);
        driver::keyPress(VK_SPACE);
        driver::runTicks(1);
        EXPECT_EQ(Ui(TickCount), 3);
        progtest::Command(Ui(FrameWindow), 141);
    });
    // The file had only three lines, so the colours are saved as 0 and not as their first-start
    // defaults.
    EXPECT_EQ(progtest::ReadFile(pbtest::SettingsName),
              "4\r\n20\r\n30\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST(PumpBeatProgram, CountersNearTheThirtyTwoBitLimitStayInRange)
{
    pbtest::FreshDirectoryWithPicture("32\n");
    progtest::Run(&WinMain, [] {
        // The first tick builds the trains, which would otherwise also rescale the position set
        // below.
        driver::runTicks(1);
        driver::onUi([] {
            // Ring, train and buffer indices are derived from these counters. In 32 bits they
            // would overflow within the 20 ticks and could give negative indices, so the run
            // crosses the limit on purpose.
            TickCount = INT32_MAX - 10;
            SamplePosition = INT32_MAX - 10;
            AudioPosition = INT32_MAX - 10;
        });
        driver::runTicks(20);
        EXPECT_EQ(Ui(TickCount), int64_t{INT32_MAX} + 10);
        EXPECT_GT(Ui(SamplePosition), int64_t{INT32_MAX});
    });
}
