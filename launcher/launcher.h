// The suite's main window: one push button per chapter program in a grid of
// the sixteen chapters; a click starts that program as a process of its own.
#ifndef LAUNCHER_H
#define LAUNCHER_H

#include <windows.h>

// One program button: its command id (20000 + 10 * chapter + program), its
// text, the executable it starts, and its grid place (column 0-3, row 1-4,
// slot 1-3 from the top of the cell; slot 0 stands for a quarter row down).
struct ProgramButton {
  int id;
  const char* text;
  const char* executable;
  int column, row, slot;
};

// One chapter heading, painted at the top-left corner of its cell.
struct ChapterHeading {
  int chapter;
  const char* text;
  int column, row;
};

constexpr int kProgramButtonCount = 27;
constexpr int kChapterHeadingCount = 16;
extern const ProgramButton ProgramButtons[kProgramButtonCount];
extern const ChapterHeading ChapterHeadings[kChapterHeadingCount];

// The suite's credit lines, worded as in every program of the suite: the
// caption's, and the About text's edition and author lines.
extern const char kSuiteCreditLine[];
extern const char kSuiteEditionLines[];
extern const char kSuiteAuthorLines[];

LRESULT CALLBACK LauncherWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
