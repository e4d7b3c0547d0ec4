// The start-up shared by the muscle programs.
#include "muscle_startup.h"

// Builds the frame description shared by the muscle programs and works out a child's cell in their
// fixed two-row grid.
ShellProgram MuscleShellProgram(const ShellChild* children, int childCount, const char* caption)
{
    ShellProgram p;
    p.caption = caption;
    p.frameIcon = 107;
    p.commands.about = 132;
    p.commands.exit = 133;
    p.commands.help = 134;
    p.commands.saveSettings = 141;
    p.commands.tileWindows = 4011;
    p.commands.closeAll = 4013;
    p.children = children;
    p.childCount = childCount;
    p.tileAtStart = true;
    return p;
}

ChildRect MuscleGridRect(int index, int w, int h)
{
    const int column = index / 2, row = index % 2;
    // Indices run down each column first: index 3 is column 1, row 1. Taking (2 * w) / 3 loses
    // less to rounding than doubling w / 3: a width of 101 gives 67, not 66.
    const int x = column == 0 ? 0 : column == 1 ? w / 3 : (2 * w) / 3;
    return {x, row * (h / 2), w / 3, h / 2};
}
