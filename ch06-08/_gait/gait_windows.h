// The windows both gait programs share: the control panel "1.Control Panel",
// the stick figure "2.Walking Stick Figure", the tick that walks the figure
// on, the settings and the drawing tools. The demonstration's differences
// from the animation are the fields of `GaitVariant`.
//
// How a program uses it
// ---------------------
// Point `Gait` at the program's variant before ShellWinMain, start from
// GaitShellProgram(), list the two procedures among its children (the
// figure invalidated on every tick) and give it a settings file of
// `GaitSettings`.
#pragma once

#include <windows.h>

#include "gait.h"
#include "settings.h"
#include "shell.h"

struct GaitVariant {
    // The PAUSE box at (W - 4th, 6H/40) with its legend on it, where the
    // animation has (W - 4cw, 5H/40) and the legend at (W - 3cw, 5H/40).
    bool pauseAtTextHeights = false;
    // The "Show H.A.T." box (5002): trunk and head only while it is checked.
    bool upperBodyBox = false;
    // The leg chains: pen ramps and width; which chain is drawn first.
    const HPEN* leftLegRamp = nullptr;
    const HPEN* rightLegRamp = nullptr;
    int legWidth = 2;
    bool leftLegFirst = false;
    // Called after the "Frame Num" read-out is written (tick, bar move and
    // the panel's creation) with the frame index F.
    void (*frameShown)(int frame) = nullptr;
};

extern const GaitVariant* Gait;

constexpr int IdUpperBodyBox = 5002;
constexpr int IdCircleBar = 1012;
constexpr int IdFlipOverBar = 1013;
constexpr int IdFrameBar = 1014;
constexpr int IdSpeedBar = 1015;

// Settings: "Circle" and "Flip Over" positions and the shell's `SpeedIndex`.
extern int CirclePosition;     // 0 .. 180; azimuth 90 - position
extern int FlipOverPosition;   // 0 .. 90; elevation
extern const SettingValue GaitSettings[3];
extern const int GaitSpeedTable[9];

// Model state.
extern int FrameIndex;         // F, 0 .. 21
extern int FrameBarPosition;   // the "Frame Num" bar's own position
extern int HeadRadius;         // r, set by the figure window
extern GaitPoint TrunkPoints[TrunkPointCount];
extern bool ShowUpperBody;

// Drawing tools beyond the reference set.
extern HPEN BlueRamp[24], GreenRamp[24];
extern HPEN GreyPen1;          // 0x888888, one pixel: the floor's outline
extern HBRUSH LightGreyBrush;  // 0xDDDDDD: floor, dots, head, idle muscles
extern HBRUSH ActiveBrush;     // 0x8080FF: active muscles
void CreateGaitTools();

// The shell values both programs share: icon 117, the speed table, the
// re-arm-first tick and the hooks below (createTools = CreateGaitTools,
// timerStarted = GaitTimerStarted); the program adds its caption, About
// text, children, layouts and settings file, and may replace the two hooks.
ShellProgram GaitShellProgram();

// Shell hooks.
void GaitStep();                 // F = F + 1, back to 0 after 21
void GaitTickEnd(bool paused);   // trunk points, "Frame Num" thumb and read-out
void GaitTimerStarted();         // the trunk of frame 0 for the first picture

LRESULT CALLBACK MdiControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiWalkingStickFigureChildProc(HWND, UINT, WPARAM, LPARAM);
