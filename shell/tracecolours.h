// The six-colour trace choice of the circulation programs: a combo box of
// "None", "Red", "Green", "Blue", "Orange", "Gray", "Black" per trace; a
// choice c > 0 draws with a pen of the c-th ramp, and a read-out of that
// trace is written in the c-th text colour.
//
// How a program uses it
// ---------------------
// In its createTools hook: CreateTraceColourRamps(). In a plot's WM_CREATE:
// FillTraceColourCombo(combo, choice) for each combo box. In paint:
//     if (HPEN pen = TraceColourPen(choice, 2)) { SelectObject(dc, pen); ... }
//     SetTextColor(dc, TraceTextColours[choice]);
#pragma once

#include <windows.h>

constexpr int TraceColourCount = 7;   // "None" and the six colours

// "None", "Red", "Green", "Blue", "Orange", "Gray", "Black".
extern const char* const TraceColourList[TraceColourCount];

// The six PenRamp sets (24 solid pens of widths 0 .. 23), in colour-index
// order red 0x0000FF, green 0x00FF00, blue 0xFF0000, orange 0xAEC8FF, grey
// 0x888888, black 0x000000: TraceRamps[c - 1] belongs to choice c.
extern HPEN TraceRamps[6][24];
void CreateTraceColourRamps();

// The pen of width 0 .. 23 for choice 1 .. 6; NULL for "None" (0) and for
// a choice or width outside the tables.
HPEN TraceColourPen(int choice, int width);

// Text colours of a trace's read-outs, by choice: 0xFFFFFF ("None"),
// 0x0000FF, 0x00FF00, 0xFF0000, 0xAEC8FF, 0x888888, 0x000000.
extern const COLORREF TraceTextColours[TraceColourCount];

// Empties the combo box, adds the seven names (each formatted into a
// 64-character buffer) and selects `choice`.
void FillTraceColourCombo(HWND combo, int choice);
