// The animation's form of the marker table, its derived ankle points, the
// trunk and the view projection.
#include <gtest/gtest.h>

#include "gait.h"

namespace {

// Checks the gait model against numbers worked out by hand: the marker table, the ankle points
// derived from it, the trunk built on the hips and the projection to the screen. The tests share
// one table, and filling its ankle points changes it for the rest of the process. The ankle test
// therefore expects to find zeros first and does the filling itself, so nothing that runs before
// it may call FillDerivedMarkers.
struct Bound {
    int lo[3], hi[3];
};
// Per measured marker: the x, y, z bounds of the walk.
const Bound MarkerBounds[GaitMarkerCount] = {
    {{-451, -91, 2}, {1683, -42, 64}},      {{-1030, 42, 2}, {1262, 92, 63}},
    {{0, 0, 0}, {0, 0, 0}},                 {{0, 0, 0}, {0, 0, 0}},
    {{-577, -51, 9}, {1561, -14, 163}},     {{-1122, 14, 7}, {1139, 51, 165}},
    {{-599, -88, 261}, {1509, -53, 330}},   {{-840, 56, 265}, {1290, 88, 330}},
    {{-744, -109, 601}, {1355, -90, 639}},  {{-811, 84, 600}, {1335, 111, 639}},
};

// The order matches the columns of GivenRows: entry i owns the three values that start at column 1
// + 3 * i.
const int Measured[8] = {RightToe, LeftToe, RightHeel, LeftHeel, RightKnee, LeftKnee, RightHip, LeftHip};

// The measured rows, markers 0, 1, 4, 5, 6, 7, 8, 9.
const int GivenRows[4][1 + 8 * 3] = {
    {0, -449, -47, 8, -1030, 42, 2, -577, -20, 10, -1122, 23, 60, -599, -59, 279, -840, 70, 275, -744, -96, 606,
     -811, 111, 616},
    {5, -446, -45, 9, 101, 47, 26, -562, -17, 35, -20, 23, 7, -365, -58, 261, -115, 61, 268, -295, -90, 617, -253,
     93, 600},
    {11, 686, -45, 11, 128, 44, 10, 561, -21, 9, 26, 18, 55, 510, -59, 271, 248, 59, 267, 370, -94, 601, 322, 84,
     617},
    {21, 1683, -65, 29, 1262, 46, 9, 1561, -37, 14, 1139, 14, 16, 1509, -67, 294, 1290, 59, 269, 1355, -91, 612,
     1335, 97, 628},
};

}  // namespace

// Single rows pin exact values, the bounds cover the frames between them, and the hip centre
// guards against frames out of order.
TEST(GaitTable, HoldsTheMeasuredRowsAndReachesEveryBoundWhileTheHipsAdvance)
{
    // Column 0 is the frame number. For the right heel, i = 2, and c = 1 the expected value is
    // row[8], which is -20 in frame 0.
    for (const auto& row : GivenRows)
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(GaitMarkerTable[row[0]][Measured[i]][c], row[1 + 3 * i + c])
                    << "frame " << row[0] << " marker " << Measured[i] << " axis " << c;

    // Both extremes must be met exactly, so a lost peak fails as well as a value out of range.
    for (int m : Measured)
        for (int c = 0; c < 3; ++c) {
            int lo = GaitMarkerTable[0][m][c], hi = lo;
            for (int f = 1; f < GaitFrameCount; ++f) {
                lo = std::min(lo, GaitMarkerTable[f][m][c]);
                hi = std::max(hi, GaitMarkerTable[f][m][c]);
            }
            EXPECT_EQ(lo, MarkerBounds[m].lo[c]) << "marker " << m << " axis " << c;
            EXPECT_EQ(hi, MarkerBounds[m].hi[c]) << "marker " << m << " axis " << c;
        }

    // The radius can be 0 because only the hip is read here. Its x in frame 0 is (-744 - 811) / 2
    // = -777.5, cut to -777.
    GaitPoint trunk[TrunkPointCount];
    ComputeTrunkPoints(0, 0, trunk);
    EXPECT_EQ(trunk[TrunkHip].x, -777);
    int last = trunk[TrunkHip].x;
    for (int f = 1; f < GaitFrameCount; ++f) {
        ComputeTrunkPoints(f, 0, trunk);
        EXPECT_GT(trunk[TrunkHip].x, last) << "frame " << f;
        // The mean step is about 101, so a limit of 150 catches a misplaced row that still moves
        // forward.
        EXPECT_LT(trunk[TrunkHip].x - last, 150) << "frame " << f;
        last = trunk[TrunkHip].x;
    }
    EXPECT_EQ(last, 1345);
}

TEST(GaitTable, AnklePointsAreZeroUntilFilledThenTruncatedTowardZero)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(GaitMarkerTable[0][RightAnkle][c], 0);
    FillDerivedMarkers();
    // Each value is (3 * heel + toe) / 4 with the fraction dropped: the right y is (3 * -20 - 47)
    // / 4 = -26.75, stored as -26.
    const int right[3] = {-545, -26, 9}, left[3] = {-1099, 27, 45};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(GaitMarkerTable[0][RightAnkle][c], right[c]);
        EXPECT_EQ(GaitMarkerTable[0][LeftAnkle][c], left[c]);
    }
    // A quotient of -2.5: the animation truncates, the demonstration rounds away.
    EXPECT_EQ(AnkleCoordinateTruncated(-3, -1), -2);
    EXPECT_EQ(AnkleCoordinateRounded(-3, -1), -3);
    EXPECT_EQ(AnkleCoordinateRounded(3, 1), 3);
    EXPECT_EQ(AnkleCoordinateRounded(-3, 0), -2);   // -2.25
}

TEST(GaitTrunk, FrameZeroBuildsOnTheHipCentreWithTheHeadRadiusAboveTheNeck)
{
    GaitPoint t[TrunkPointCount];
    ComputeTrunkPoints(0, 16, t);
    // Measured from the hip centre (-777, 7, 611), the points lie 600 up, 270 to either side at
    // 180 up, and 450 up; the last is 600 up plus the radius 16.
    const GaitPoint expect[TrunkPointCount] = {{-777, 7, 611},  {-777, 7, 1211}, {-777, -263, 791},
                                               {-777, 277, 791}, {-777, 7, 1061}, {-777, 7, 1227}};
    for (int i = 0; i < TrunkPointCount; ++i) {
        EXPECT_EQ(t[i].x, expect[i].x) << i;
        EXPECT_EQ(t[i].y, expect[i].y) << i;
        EXPECT_EQ(t[i].z, expect[i].z) << i;
    }
    // The radius is width * 40 / 3000 in whole numbers: 1200 gives 16, and 74 gives 2960 / 3000,
    // which is 0.
    EXPECT_EQ(HeadRadiusFor(1200), 16);
    EXPECT_EQ(HeadRadiusFor(74), 0);
}

TEST(GaitProjection, RightToeFromTheSideFromBehindAndFromAbove)
{
    const GaitPoint toe = {-449, -47, 8};
    // With a width of 1200 the scale is 0.2. From the side, x = -449 gives -89.8, cut to -89
    // before the centre 600 is added, hence 511; z = 8 gives 1.6, cut to 1, hence 399.
    struct Case {
        int circle, flip, sx, sy;
    } cases[] = {{90, 0, 511, 399}, {0, 0, 609, 399}, {90, 90, 511, 409}};
    for (const Case& c : cases) {
        const ScreenPoint s = ViewProjection(toe, 90 - c.circle, c.flip, 1200, 600, 400);
        EXPECT_EQ(s.x, c.sx) << c.circle << "/" << c.flip;
        EXPECT_EQ(s.y, c.sy) << c.circle << "/" << c.flip;
    }
    // p * W / 3000 * 0.5 in that order: 1500 * 432 / 3000 * 0.5 is exactly
    // 108, where a precomputed scale of 0.072 gives 107.99999.
    EXPECT_EQ(ViewProjection({1500, 0, 0}, 0, 0, 432, 0, 0).x, 108);
    EXPECT_EQ(ViewProjection({-1500, 0, 0}, 0, 0, 432, 0, 0).x, -108);
}
