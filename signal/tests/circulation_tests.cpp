// The circulation programs' shared tables and formulas.
#include "signal_circulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Pins the table at sample points, then checks its overall shape, so that a mistyped entry between
// two anchors is likely to break the rise or fall.
TEST(PressureBeat3000, AnchorsTurningPointsAndTail)
{
    const std::pair<int, double> anchors[] = {
        {0, 0.0016},    {1, 0.0017},    {2, 0.0018},    {50, 0.0435},   {100, 0.2891},  {150, 0.5812},
        {200, 0.7452},  {250, 0.8386},  {300, 0.8921},  {350, 0.9372},  {400, 0.9756},  {450, 0.9925},
        {466, 0.9958},  {500, 0.9892},  {600, 0.9522},  {700, 0.8925},  {800, 0.7882},  {900, 0.6675},
        {1000, 0.5301}, {1017, 0.5035}, {1100, 0.6018}, {1138, 0.6193}, {1200, 0.6022}, {1300, 0.5516},
        {1400, 0.5056}, {1500, 0.4500}, {1600, 0.4135}, {1700, 0.3694}, {1800, 0.3318}, {1900, 0.2906},
        {2000, 0.2593}, {2100, 0.2288}, {2200, 0.1975}, {2300, 0.1692}, {2400, 0.1416}, {2500, 0.1093},
        {2600, 0.0819}, {2700, 0.0656}, {2800, 0.0442}, {2900, 0.0245}, {2992, 0.0001},
    };
    for (const auto& [i, v] : anchors) EXPECT_EQ(PressureBeat3000[i], v) << i;
    for (int i = 2993; i < 3000; ++i) EXPECT_EQ(PressureBeat3000[i], 0.0);

    const double* t = PressureBeat3000;
    // max_element and min_element return the first of equal values, so each index is where its
    // extreme is first reached.
    EXPECT_EQ(std::max_element(t, t + 3000) - t, 466);
    EXPECT_EQ(std::min_element(t + 900, t + 1100) - t, 1017);
    EXPECT_EQ(std::max_element(t + 1050, t + 1300) - t, 1138);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_GE(t[i], 0.0);
        ASSERT_LE(t[i], 1.0);
        ASSERT_NEAR(t[i] * 10000, std::round(t[i] * 10000), 1e-6) << i;   // four decimals
        // Rising to the peak, falling to the notch, rising to the secondary peak, then falling.
        if (i > 0) {
            // Rises up to 466, falls to 1017, rises to 1138 and falls from there. Equal neighbours
            // pass in both directions, which the zero tail needs.
            const bool rising = i <= 466 || (i > 1017 && i <= 1138);
            ASSERT_TRUE(rising ? t[i] >= t[i - 1] : t[i] <= t[i - 1]) << i;
        }
    }
}

TEST(BeatTrainFill, BeatsStartDecimateAndOverwrite)
{
    struct Case {
        double rate;
        int count, beatLength;
        std::vector<int> starts;
    };
    // The count is rate / 20, cut to an integer, since 3000 samples stand for 3 s. Rate 140 gives
    // 7 beats, 3000 / 7 = 428.57 apart, with starts cut down to 428, 857 and so on, and lengths
    // rounded up to 429.
    const Case cases[] = {
        {40, 2, 1500, {0, 1500}},
        {200, 10, 300, {0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700}},
        {140, 7, 429, {0, 428, 857, 1285, 1714, 2142, 2571}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The table has no negative value, so a -1 left at the end marks a sample that was never
        // written.
        std::vector<double> buffer(3000, -1.0);
        ASSERT_EQ(BeatTrainFill(buffer.data(), 3000, PressureBeat3000, c.rate), c.count);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const int start = c.starts[i];
            EXPECT_EQ(buffer[start], PressureBeat3000[0]);
            EXPECT_EQ(buffer[start + 1], PressureBeat3000[c.count]);
            const int next = i + 1 < c.starts.size() ? c.starts[i + 1] : 3000;
            // The last sample of a beat that runs into the next start is overwritten.
            if (start + c.beatLength - 1 < next) {
                EXPECT_EQ(buffer[start + c.beatLength - 1], PressureBeat3000[(c.beatLength - 1) * c.count]);
            }
        }
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), -1.0), 0);
    }

    // A mapping, and a rate too low for one whole beat.
    std::vector<double> buffer(3000, -1.0);
    // Rate 60 gives 3 beats, so sample 1 reads table entry 3, scaled by 5000 and shifted by 10000.
    EXPECT_EQ(BeatTrainFill(buffer.data(), 3000, PressureBeat3000, 60, 5000.0, 10000.0), 3);
    EXPECT_EQ(buffer[1], 5000.0 * PressureBeat3000[3] + 10000.0);
    std::vector<double> untouched(3000, -1.0);
    // 19.9 / 20 is below one beat: the result is 0 and the buffer must stay as it was.
    EXPECT_EQ(BeatTrainFill(untouched.data(), 3000, PressureBeat3000, 19.9), 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), -1.0), 3000);
}

TEST(VesselElements, ElasticTubeOfTheWorkedExample)
{
    const VesselElementValues v = VesselElements(0.18, 0.0035, 0.0015, 180000);
    const double A = 3.141592653 * 0.00175 * 0.00175;
    EXPECT_NEAR(A, 9.6211e-6, 1e-10);
    // R, L and C lie some 19 powers of ten apart, so ratios are compared with 1 instead of using
    // absolute tolerances. C, for example, is A · 0.18 · 0.0035 / (180000 · 0.0015) = 2.2449e-11.
    EXPECT_NEAR(v.R / 1.9549e8, 1.0, 1e-4);
    EXPECT_NEAR(v.L / 1.9831e7, 1.0, 1e-4);
    EXPECT_NEAR(v.C / 2.2449e-11, 1.0, 1e-4);
    EXPECT_EQ(HeartRateSteps[0], 40.0);
    EXPECT_EQ(HeartRateSteps[8], 200.0);
    EXPECT_EQ(PressureUnits::PaPerMmHg, 133.32);
}
