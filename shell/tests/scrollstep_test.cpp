// The scroll-bar rule of every panel.
#include "panel.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ScrollStep, ArrowsStepWithinTheRangeThumbFollowsOthersKeep)
{
    ScrollBarRecord rec;
    ScrollBarSetup(nullptr, rec, 0, 10, 0);
    struct Case {
        int position;
        WPARAM code;
        int expected;
    };
    const Case cases[] = {
        {0, SB_LINEUP, 0},
        {5, SB_LINEUP, 4},
        {10, SB_LINEDOWN, 10},
        {5, SB_LINEDOWN, 6},
        {5, MAKEWPARAM(SB_THUMBTRACK, 7), 7},
        {5, MAKEWPARAM(SB_THUMBPOSITION, 9), 9},
        {5, SB_PAGEDOWN, 5},
        {5, SB_ENDSCROLL, 5},
        // Values from a settings file may lie anywhere in the int range.
        {INT_MAX, SB_LINEDOWN, 10},
        {INT_MAX, SB_LINEUP, INT_MAX - 1},
        {INT_MIN, SB_LINEUP, 0},
        {INT_MIN, SB_LINEDOWN, INT_MIN + 1},
        {-60, SB_LINEDOWN, -59},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollStep(nullptr, rec, c.position, c.code), c.expected) << c.position << " " << c.code;
}

// The inverted bar (a trigger level from -100 at the top to 100): the up
// arrow raises, the down arrow lowers, the thumb reads as a signed position.
TEST(ScrollStep, InvertedBarUpArrowRaisesDownArrowLowers)
{
    ScrollBarRecord rec;
    ScrollBarSetup(nullptr, rec, -100, 100, 0);
    struct Case {
        int position;
        WPARAM code;
        int expected;
    };
    const Case cases[] = {
        {0, SB_LINEUP, 1},
        {100, SB_LINEUP, 100},
        {0, SB_LINEDOWN, -1},
        {-100, SB_LINEDOWN, -100},
        {5, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(-100)), -100},
        {5, MAKEWPARAM(SB_THUMBPOSITION, 40), 40},
        {5, SB_PAGEUP, 5},
        {INT_MAX, SB_LINEUP, 100},
        {INT_MIN, SB_LINEDOWN, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollStep(nullptr, rec, c.position, c.code, true), c.expected) << c.position << " " << c.code;
}
