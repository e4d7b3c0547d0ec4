// The drawing tools: fonts, pens and brushes made once by the frame and used
// by every child until the process ends (nobody deletes them).
//
// How a program uses it
// ---------------------
// Set ShellProgram::createTools to CreateReferenceDrawingTools (the reference
// set below, in the global `Tools`), or to a function of the program's own
// that calls it and adds further tools with MakeLabelFont, MakeVerticalFont,
// MakePen and MakePenRamp into the program's own globals.
// Colours are COLORREF values (0x00BBGGRR).
#pragma once

#include <windows.h>

enum LabelFace { FaceTimes = 0, FaceArial = 1 };

struct DrawingTools {
    // LabelFonts[face][k]: heights 10, 12, 14, 16 for k = 0 .. 3.
    HFONT LabelFonts[2][4];
    // VerticalFonts: "Times New Roman" 12, "Times New Roman" 12 italic, "ARIAL" 16.
    HFONT VerticalFonts[3];
    HPEN BlackPen;       // width 0 (one pixel)
    HPEN GreenPen;       // 0x00FF00, width 0
    HPEN BlackPen2;      // width 2
    HPEN BluePen2;       // 0xFF0000, width 2
    HPEN LightGreyPen;   // 0xDDDDDD, width 1
    // PenRamp[c][k]: solid pens of width k (0 .. 23), colours red 0x0000FF,
    // light blue 0xFFC8AE, black, grey 0x888888, yellow 0x00FFFF.
    HPEN PenRamp[5][24];
    HBRUSH GreyBrush;    // 0x888888
    HBRUSH GreenBrush;   // 0x00FF00
    HBRUSH BlueBrush;    // 0xFF0000
};

extern DrawingTools Tools;

enum { RampRed = 0, RampLightBlue, RampBlack, RampGrey, RampYellow };
enum { VerticalTimes12 = 0, VerticalTimes12Italic, VerticalArial16 };

void CreateReferenceDrawingTools();

// The label font of the reference set with this face and height (10 .. 16,
// even); the nearest size for others.
HFONT LabelFont(LabelFace face, int height);

// Bold (or the given weight), ANSI, default precision and quality. Times
// faces use FF_MODERN with variable pitch, others FF_MODERN.
HFONT MakeLabelFont(const char* face, int height, bool italic = false, int weight = FW_BOLD);
// Bold, escapement and orientation 900 (reading upward), FF_MODERN, fixed pitch.
HFONT MakeVerticalFont(const char* face, int height, bool italic = false);
HPEN MakePen(COLORREF colour, int width);
void MakePenRamp(HPEN ramp[24], COLORREF colour);
