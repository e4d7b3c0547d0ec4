// The start-up of the muscle programs (muscle contraction, EMG simulation,
// neuromuscular control): one frame description that each program completes
// with its own children, caption, About text, layout and hooks.
//
// How a program uses it
// ---------------------
//     static ShellProgram program = MuscleShellProgram(Children, 6, Caption);
//     program.aboutText = ...; program.layoutRect = ...; ...
//     return ShellWinMain(program, instance, showState);
// The frame asks for icon 107 (the muscle programs hold none, so the frame
// has no class icon), offers About 132, Exit 133, Help 134, Save Settings
// 141, Tile 4011 and close-all 4013, and at start the MDI client's own
// tiling arranges the children (brought to the top from the last to the
// first); the program's fixed layout takes over on a frame move and on Tile.
#pragma once

#include "shell.h"

ShellProgram MuscleShellProgram(const ShellChild* children, int childCount, const char* caption);

// The muscle programs' fixed layout: three columns and two rows of W/3 × H/2,
// children 1, 3, 5 on top and 2, 4, 6 below (the third column at 2W/3).
ChildRect MuscleGridRect(int index, int w, int h);
