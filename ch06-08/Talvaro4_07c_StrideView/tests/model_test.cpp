// The demonstration's form of the marker table: ankle points stored,
// rounded half away from zero, within 1 mm of the animation's.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "gait.h"

TEST(StoredGaitTable, AnklePointsAreRoundedAndWithinOneMillimetreOfTheTruncatedOnes)
{
    const int right[3] = {-545, -27, 10}, left[3] = {-1099, 28, 46};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(GaitMarkerTable[0][RightAnkle][c], right[c]);
        EXPECT_EQ(GaitMarkerTable[0][LeftAnkle][c], left[c]);
    }
    for (int f = 0; f < GaitFrameCount; ++f)
        for (int c = 0; c < 3; ++c) {
            const auto& m = GaitMarkerTable[f];
            for (auto [ankle, heel, toe] : {std::array{RightAnkle, RightHeel, RightToe},
                                            std::array{LeftAnkle, LeftHeel, LeftToe}}) {
                EXPECT_EQ(m[ankle][c], AnkleCoordinateRounded(m[heel][c], m[toe][c])) << f;
                EXPECT_LE(std::abs(m[ankle][c] - AnkleCoordinateTruncated(m[heel][c], m[toe][c])), 1) << f;
            }
        }
}
