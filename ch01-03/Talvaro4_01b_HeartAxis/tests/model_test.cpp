// The vector loop and its playback.
#include "heartaxis.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HeartLoop, LeadArraysAtTheLargestQrsSample)
{
    FillLeadArrays();
    EXPECT_NEAR(LeadI[16], 159.815, 1e-3);
    EXPECT_NEAR(InvertedLeadII[16], -261.669, 1e-3);
    // Isoelectric samples give nothing on either lead.
    EXPECT_EQ(LeadI[0], 0.0);
    EXPECT_EQ(InvertedLeadII[40], 0.0);
    // aVF is 90 degrees below lead I: its value is -r sin(theta).
    EXPECT_NEAR(LeadValue(LoopTheta[16], LoopR[16], LimbLeadSet[5]), -263.8 * std::sin(-0.92), 1e-6);
}

TEST(HeartLoop, PlaybackStartsAtSample31AndRepeatsAfter64Ticks)
{
    LoopStep = -1;
    AdvanceLoop();
    EXPECT_EQ(CurrentSample, 31);
    EXPECT_EQ(ChartStart, 32);
    // The chart's last point (chart start + 63) is the current sample.
    EXPECT_EQ((ChartStart + 63) % LoopLength, CurrentSample);
    for (int i = 0; i < 64; ++i)
        AdvanceLoop();
    EXPECT_EQ(CurrentSample, 31);
    EXPECT_EQ(ChartStart % LoopLength, 32);
}
