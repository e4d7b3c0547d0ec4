// The gait demonstration: the walk of the 3-D gait animation with, for
// every frame, the gait phase and joint movements of each leg and the leg
// muscles at work, in a third window "3.Gait".
#pragma once

#include <windows.h>

#include "gait.h"

// The eight texts of a frame, in read-out order.
enum GaitTextKind {
    LeftPhase = 0, RightPhase, LeftHipMove, RightHipMove, LeftKneeMove, RightKneeMove, LeftAnkleMove,
    RightAnkleMove, GaitTextKinds,
};
extern const char* const GaitTexts[GaitTextKinds][GaitFrameCount];

// Seven muscles of each side; table 2m is muscle m of the left side, 2m + 1
// of the right.
constexpr int MuscleCount = 7;
extern const char* const MuscleNames[MuscleCount];
extern const int MuscleActivity[2 * MuscleCount][GaitFrameCount];

// The gait window's eight read-outs ("None" until the first tick).
extern HWND GaitReadouts[GaitTextKinds];
void WriteGaitReadouts(int frame);

extern HFONT CambriaNormal20;

LRESULT CALLBACK MdiGaitChildProc(HWND, UINT, WPARAM, LPARAM);
