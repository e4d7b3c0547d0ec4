// The six-colour trace choice in a combo box under the test driver.
#include "tracecolours.h"

#include <gtest/gtest.h>

#include <string>

#include "driver.h"

TEST(TraceColours, ComboListsTheSevenChoicesOnceAndSelectsTheStoredOne)
{
    // No shell program runs in these tests, so the driver is started by hand before any window or
    // pen is made.
    driver::init();
    HWND parent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                nullptr, nullptr, nullptr);
    HWND combo = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 120, 160, parent,
                               reinterpret_cast<HMENU>(3001), nullptr, nullptr);
    // Two fills with different choices: if the second did not empty the list, the count would be
    // 14, and the selection must move from 3 to 4, "Orange".
    FillTraceColourCombo(combo, 3);
    FillTraceColourCombo(combo, 4);   // refilled, not appended
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 7);
    const char* const names[] = {"None", "Red", "Green", "Blue", "Orange", "Gray", "Black"};
    for (int i = 0; i < 7; ++i) {
        char text[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, names[i]);
    }
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
    // Destroying the parent destroys the combo box with it.
    DestroyWindow(parent);
}

TEST(TraceColours, PensAndTextColoursFollowTheChoice)
{
    driver::init();
    CreateTraceColourRamps();
    // "None" has no entry here, so choice c is found at c - 1.
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xAEC8FF, 0x888888, 0x000000};
    for (int c = 1; c <= 6; ++c) {
        // Widths 0 and 23 are the two ends of a ramp; 24, tried below, is the first one outside
        // it.
        for (int width : {0, 2, 8, 23}) {
            LOGPEN lp = {};
            // A null pen makes GetObjectA return 0, and the test stops before it compares an
            // unfilled lp.
            ASSERT_NE(GetObjectA(TraceColourPen(c, width), sizeof lp, &lp), 0) << c << " " << width;
            EXPECT_EQ(lp.lopnColor, colours[c - 1]);
            EXPECT_EQ(lp.lopnWidth.x, width);
        }
        EXPECT_EQ(TraceTextColours[c], colours[c - 1]);
    }
    EXPECT_EQ(TraceColourPen(0, 2), nullptr);   // "None" draws nothing
    EXPECT_EQ(TraceColourPen(7, 2), nullptr);
    EXPECT_EQ(TraceColourPen(1, 24), nullptr);
    EXPECT_EQ(TraceTextColours[0], 0xFFFFFFu);   // a "None" cursor's text turns white
}
