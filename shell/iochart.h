// The input/output strip chart: an MDI child that shows two rings of 1024
// samples (256 samples per second, four seconds) as two strip charts, the
// upper labelled "x(t)" and the lower "y(t)", with a red cursor and read-outs
// of both traces while the program is paused.
//
// How a program uses it
// ---------------------
// 1. Give the child `MdiInputOutputSignalsChildProc` as its window procedure
//    under the program's own class and MDI title (ShellChild).
// 2. Bind the rings and the two tools the reference set lacks before the
//    frame creates its children (in the createTools hook, for example):
//        BindInputOutputSignals({InputRing, OutputRing, VerticalTimes16, RedPen1});
//    A program may bind other rings (a clean signal above, a noisy one below).
// 3. Each model tick writes its 32 new samples at (32 TickCount + k) mod 1024,
//    invalidates the window (no erase) and then adds 1 to TickCount, so that
//    between ticks slot (32 TickCount) mod 1024 holds the oldest sample.
// The window only reads the rings, `TickCount` and `Paused`. A program has one
// strip chart: its layout, canvas and cursor are process-wide like the rest
// of the shell.
#pragma once

#include <windows.h>

constexpr int InputOutputRingLength = 1024;

struct InputOutputBinding {
    const double* upperRing = nullptr;   // drawn as x(t)
    const double* lowerRing = nullptr;   // drawn as y(t)
    HFONT verticalFont = nullptr;        // bold "Times New Roman" 16, reading upward
    HPEN cursorPen = nullptr;            // red 0x0000FF, width 1
};

void BindInputOutputSignals(const InputOutputBinding& binding);

LRESULT CALLBACK MdiInputOutputSignalsChildProc(HWND, UINT, WPARAM, LPARAM);

// What the window last measured and where its cursor is, for tests.
struct InputOutputChartState {
    int width, height;        // client size W, H
    int charWidth, charHeight;
    int x0, plotWidth, scale, upperAxis, lowerAxis;
    int mouseX, mouseY;
    int cursorIndex;          // g
};
InputOutputChartState InputOutputChartNow();
