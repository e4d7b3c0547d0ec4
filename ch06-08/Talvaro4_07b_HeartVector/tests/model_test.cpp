// The beat as recorded, the transform and the twelve leads, and the view's
// projection. Each TEST runs in its own process, so the beat starts as
// recorded in every one.
#include "heartvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

TEST(VcgBeat, RecordedBeatHasItsTellingRowsExtremesAndLoops)
{
    struct Row {
        int r;
        double x, y, z;
    };
    static const Row given[] = {
        {0, -0.00887785, -0.0495434, -0.088},       {290, -0.171295, 0.00604016, -0.0256383},
        {300, 0.493547, 0.764625, 0.419984},        {306, 1.052625, 0.3596665, 0.436289},
        {309, 1.11149, 0.047127, 0.321612},         {316, 0.806484, -0.239713, 0.023374},
        {330, 0.088177, -0.0633676, -0.054705},     {404, -0.2687206, 0.0779192, 0.0706357},
        {430, -0.16851, 0.227606, 0.191731},        {511, 0.01975595, -0.0640746, -0.0819228},
        {421, -0.2321759, 0.203963, 0.167152},      {259, 0.045722556, -0.08568515, -0.0758137},
    };
    for (const Row& g : given) {
        // Exact equality on doubles is intended: the table must hold these very values, so any
        // rescaling or rounding of the stored beat fails here.
        EXPECT_EQ(VcgBeat512[g.r][0], g.x) << "row " << g.r;
        EXPECT_EQ(VcgBeat512[g.r][1], g.y) << "row " << g.r;
        EXPECT_EQ(VcgBeat512[g.r][2], g.z) << "row " << g.r;
    }

    // Each component's extremes, each at one row only.
    struct Extreme {
        int component;
        bool maximum;
        int row;
    };
    static const Extreme extremes[] = {{0, false, 404}, {0, true, 309}, {1, false, 316},
                                       {1, true, 300},  {2, false, 21}, {2, true, 303}};
    for (const Extreme& e : extremes) {
        const double at = VcgBeat512[e.row][e.component];
        for (int r = 0; r < VcgRows; ++r)
            if (r != e.row) {
                const double v = VcgBeat512[r][e.component];
                // The comparison is strict, so a second row that merely ties the extreme fails as
                // well.
                EXPECT_TRUE(e.maximum ? v < at : v > at) << "component " << e.component << " row " << r;
            }
    }
    // Rows 21 and 303 are missing from the list of given rows, so the z extremes get their values
    // checked here; the other four extreme rows are listed there.
    EXPECT_EQ(VcgBeat512[21][2], -0.0938113);
    EXPECT_EQ(VcgBeat512[303][2], 0.475227);

    // The QRS and T loops are exactly the rows longer than 0.15.
    std::vector<int> above, expected;
    for (int r = 0; r < VcgRows; ++r)
        if (Length(VcgBeat512[r]) > 0.15)
            above.push_back(r);
    for (int r = 285; r <= 328; ++r)
        expected.push_back(r);
    for (int r = 349; r <= 447; ++r)
        expected.push_back(r);
    // Comparing whole lists catches a missing row as well as an extra one: 44 rows from 285 to
    // 328, then 99 from 349 to 447, with the gap between them staying at or below 0.15.
    EXPECT_EQ(above, expected);

    // Returns the row, not the length; both ends are included and the first row wins a tie.
    auto longest = [](int from, int to) {
        int best = from;
        for (int r = from; r <= to; ++r)
            if (Length(VcgBeat512[r]) > Length(VcgBeat512[best]))
                best = r;
        return best;
    };
    EXPECT_EQ(longest(0, VcgRows - 1), 306);
    EXPECT_NEAR(Length(VcgBeat512[306]), 1.195, 0.0005);
    EXPECT_EQ(longest(349, 447), 421);   // the T loop
    // The P loop stays under the 0.15 threshold (row 259 is about 0.123 long), so it needs a
    // search over its own range.
    EXPECT_EQ(longest(251, 275), 259);   // the P loop

    // Quiet before the P wave and after the T wave.
    for (int r = 0; r < VcgRows; ++r)
        if (r <= 250 || r >= 460) {
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::fabs(VcgBeat512[r][c]), 0.095) << "row " << r;
        }
}

TEST(VcgBeat, LeadsAreProjectionsOfTheTransformedVector)
{
    // Read before the transform, which overwrites the beat in place.
    const double x = VcgBeat512[306][0];
    TransformBeat();
    // The leads are computed from the transformed rows, so this has to follow TransformBeat.
    FillLeadTable();
    EXPECT_DOUBLE_EQ(VcgBeat512[306][0], -0.5 * x);

    // Row 306 goes from (1.052625, 0.3596665, 0.436289) to (-0.5263125, -0.3596665, -0.436289).
    // Column 10 is then 0.966 * -0.436289 - 0.259 * -0.5263125 = -0.285140.
    static const double row306[LeadColumns] = {-0.436289, -0.529616, -0.093327, -0.171481, 0.482952, -0.311471,
                                               0.621417,  0.394777,  0.168138,  -0.058501, -0.285140, -0.453278};
    for (int i = 0; i < LeadColumns; ++i)
        EXPECT_NEAR(TwelveLeadTable[306][i], row306[i], 1e-6) << "lead " << LeadLabels[i];

    for (int r = 0; r < VcgRows; ++r) {
        const double* lead = TwelveLeadTable[r];
        EXPECT_NEAR(lead[0], VcgBeat512[r][2], 1e-12) << r;
        EXPECT_NEAR(lead[5], 0.866 * VcgBeat512[r][1], 1e-12) << r;
        EXPECT_NEAR(lead[3] + lead[4] + lead[5], 0, 1e-12) << r;
        EXPECT_NEAR(lead[10], 0.966 * VcgBeat512[r][2] - 0.259 * VcgBeat512[r][0], 1e-12) << r;
    }
}

TEST(VcgProjection, MapsCubePointsToPixelsForTheViewAngles)
{
    const RECT client = {0, 0, 400, 400};
    // The scale at zoom step 8, the lowest: 200 pixels here, so one unit of the cube is S / 2 =
    // 100 pixels.
    const int S = 400 * 8 / 16;
    struct Case {
        int azimuth, elevation, panX, panY;
        POINT expected;
    };
    // At 0/0 the point lands 50 right of and 30 above the centre (200, 200), its third coordinate
    // being pure depth. At -45/45 it turns to about (0.495, 0.062), hence 49 right and 6 up. The
    // pan is added in pixels, a negative y moving up.
    static const Case cases[] = {
        {-45, 45, 0, 0, {249, 194}},
        {0, 0, 0, 0, {250, 170}},
        {0, 0, 7, -3, {257, 167}},
    };
    for (const Case& c : cases) {
        const POINT p = VcgProjection(0.5, 0.3, -0.2, client, S, c.panX, c.panY, DegreesToRadians(c.azimuth),
                                      DegreesToRadians(c.elevation));
        EXPECT_EQ(p.x, c.expected.x) << c.azimuth << "/" << c.elevation;
        EXPECT_EQ(p.y, c.expected.y) << c.azimuth << "/" << c.elevation;
    }
    // Far outside the window the pixels saturate instead of overflowing.
    const POINT far = VcgProjection(1e300, 0, 0, client, S, 0, 0, 0, 0);
    // The limit of 30000 applies to the offset from the centre, before the 200 is added.
    EXPECT_EQ(far.x, 200 + 30000);
}

TEST(VcgEcg, TitleStatesTheGainWhileOneMillivoltSpansHalfGainRows)
{
    char title[64];
    // The figure is 0.5 divided by the gain, printed with two decimals.
    FormatEcgTitle(title, sizeof title, 1);
    EXPECT_STREQ(title, "ECG (0.50mV/div, 0.2s/div)");
    FormatEcgTitle(title, sizeof title, 10);
    EXPECT_STREQ(title, "ECG (0.05mV/div, 0.2s/div)");

    // At gain 1 a 1-mV step spans five grid divisions (b/10 each) whatever
    // the title says; positive values go below the base line.
    const int b = 62;
    // Half of b times the gain: 62 / 2 = 31. Five divisions already truncated to 62 / 10 = 6 would
    // give 30.
    EXPECT_EQ(EcgTraceOffset(1.0, 1, b), 31);
    // The offset is not limited to b: -1 mV at gain 10 gives -10 * 31.
    EXPECT_EQ(EcgTraceOffset(-1.0, 10, b), -310);
    EXPECT_EQ(EcgTraceOffset(1.0, 1, 100), 5 * 100 / 10);
}
