// The six-colour trace choice: names, pen ramps, text colours, combo fill.
#include "tracecolours.h"

#include "tools.h"

#include <stdio.h>

// The position is the choice number, shared with TraceTextColours and the combo box rows;
// reordering one means reordering all.
const char* const TraceColourList[TraceColourCount] = {"None",   "Red",  "Green", "Blue",
                                                       "Orange", "Gray", "Black"};

const COLORREF TraceTextColours[TraceColourCount] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                                     0xAEC8FF, 0x888888, 0x000000};

HPEN TraceRamps[6][24] = {};

void CreateTraceColourRamps()
{
    // Starts at 1 because "None" has no ramp. Pens take their colours from the text table, so a
    // trace and its read-out agree.
    for (int c = 1; c < TraceColourCount; ++c)
        MakePenRamp(TraceRamps[c - 1], TraceTextColours[c]);
}

HPEN TraceColourPen(int choice, int width)
{
    // Both indexes are checked before the lookup, so a null result tells the caller to skip
    // drawing.
    if (choice < 1 || choice >= TraceColourCount || width < 0 || width > 23)
        return nullptr;
    return TraceRamps[choice - 1][width];
}

void FillTraceColourCombo(HWND combo, int choice)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int c = 0; c < TraceColourCount; ++c) {
        char text[64];
        snprintf(text, sizeof text, "%s", TraceColourList[c]);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Row and choice agree because the names were added in order; a combo box with CBS_SORT would
    // break this.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
}
