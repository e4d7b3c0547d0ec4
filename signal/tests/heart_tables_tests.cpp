// The cardiovascular measurement program's beats and heart sounds hold the
// listed values at their indices, and their extremes where listed.
#include "signal_heart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Spot checks on constant waveform tables: listed samples must match exactly, and searches over
// whole tables or parts of them must find the extremes at the expected indices. Together they
// catch both altered values and a table shifted by a sample. The helpers take a bare pointer
// without a length, so every index and range given to them must lie within the table.
void ExpectListed(const double* table, std::initializer_list<std::pair<int, double>> listed)
{
    for (const auto& [i, v] : listed) EXPECT_EQ(table[i], v) << i;
}

// The range excludes `to`, while the result counts from the start of the table and not from
// `from`. Among equal values the first one wins.
int ArgMax(const double* t, int from, int to) { return static_cast<int>(std::max_element(t + from, t + to) - t); }
int ArgMin(const double* t, int from, int to) { return static_cast<int>(std::min_element(t + from, t + to) - t); }

}  // namespace

TEST(HeartTables, BeatsHoldTheirAnchorsAndTurningPoints)
{
    const double* a = AorticBeat12000;
    ExpectListed(a, {{0, 0.03834},      {500, 0.001576},   {645, -0.000216},  {1000, 0.197188}, {1500, 0.764536},
                     {2000, 0.922876},  {2500, 0.99442},   {2521, 0.995832},  {3000, 0.963492}, {3500, 0.884},
                     {4000, 0.744068},  {4500, 0.581788},  {4721, 0.503452},  {5000, 0.589284}, {5203, 0.6193},
                     {5500, 0.601184},  {6000, 0.536236},  {6500, 0.467096},  {7000, 0.417368}, {7500, 0.362776},
                     {8000, 0.315884},  {8500, 0.270832},  {9000, 0.234408},  {9500, 0.193796}, {10000, 0.159944},
                     {10500, 0.120448}, {11000, 0.086836}, {11500, 0.063184}, {11999, 0.0385}});
    EXPECT_EQ(ArgMin(a, 0, 12000), 645);
    EXPECT_EQ(ArgMax(a, 0, 12000), 2521);
    // The dip at 4721 and the following crest at 5203 are only local extremes, so each search is
    // confined to a window that keeps out the deeper minimum at 645 and the higher peak at 2521.
    EXPECT_EQ(ArgMin(a, 3000, 5000), 4721);
    EXPECT_EQ(ArgMax(a, 4721, 6000), 5203);

    const double* e = EcgBeat12000;
    ExpectListed(e, {{0, 0.996033},     {100, 0.728832},   {200, 0.254953},   {389, -0.134472},
                     {2500, 0.058396},  {3000, 0.217708},  {4000, 0.313341},  {4500, 0.041956},
                     {9500, 0.032904},  {10000, 0.125059}, {10250, 0.026057}, {11616, -0.103123},
                     {11994, 0.997014}, {11999, 0.996331}});
    EXPECT_EQ(ArgMin(e, 0, 12000), 389);
    // The highest sample lies five before the end, 0.997014, and index 0 still holds 0.996033, so
    // the peak straddles the point where the table would repeat.
    EXPECT_EQ(ArgMax(e, 0, 12000), 11994);
    EXPECT_EQ(ArgMin(e, 10000, 12000), 11616);
    // These two waves are checked by height only, within 0.01; the index of their crest is left
    // open.
    EXPECT_NEAR(e[ArgMax(e, 2500, 4500)], 0.384, 0.01);
    EXPECT_NEAR(e[ArgMax(e, 9250, 10250)], 0.14, 0.01);
    // Between the two waves the trace must stay flat. The assertion stops at the first failure
    // instead of reporting thousands of samples.
    for (int i = 4750; i <= 9250; ++i) ASSERT_NEAR(e[i], 0.0, 0.01) << i;
}

TEST(HeartTables, SoundsHoldTheirEveryFiftiethSamplesExtremesAndSilentEnds)
{
    const double s1[16] = {0, 0.2673, -0.0364, 0.3886, -0.4576, 0.3245, -0.044, 0.0438,
                           0.0347, -0.13, -0.1149, 0.2529, -0.1829, -0.6013, -0.2055, -0.0018};
    const double s2[16] = {0, 0.0116, 0.1445, -0.3793, 0.2406, -0.0801, -0.0638, 0.1324,
                           -0.0369, -0.088, 0.0596, 0.072, -0.0271, 0.0157, 0.0419, -0.0267};
    for (int k = 0; k < 16; ++k) {
        // The index runs from 0 to 750 in steps of 50, so the last 49 samples are covered only by
        // the searches and the zero check below.
        EXPECT_EQ(HeartSoundS1[50 * k], s1[k]) << k;
        EXPECT_EQ(HeartSoundS2[50 * k], s2[k]) << k;
    }
    ExpectListed(HeartSoundS1, {{143, 1.013813}, {144, 1.003019}, {649, -0.61009}});
    ExpectListed(HeartSoundS2, {{118, 0.438431}, {145, -0.405932}});
    EXPECT_EQ(ArgMax(HeartSoundS1, 0, 800), 143);
    EXPECT_EQ(ArgMin(HeartSoundS1, 0, 800), 649);
    EXPECT_EQ(ArgMax(HeartSoundS2, 0, 800), 118);
    EXPECT_EQ(ArgMin(HeartSoundS2, 0, 800), 145);
    for (int i = 0; i < 800; ++i) {
        // The comparison works in both directions: the ends must be exactly 0, and no sample
        // between them may be, not even at a crossing of the axis. For S1 the non-zero samples are
        // 5 to 777.
        EXPECT_EQ(HeartSoundS1[i] == 0.0, i < 5 || i > 777) << "S1 " << i;
        EXPECT_EQ(HeartSoundS2[i] == 0.0, i < 5 || i > 763) << "S2 " << i;
    }
}
