// The drawing tools of the reference set and their makers.
#include "tools.h"

#include <string.h>

// All handles are null until CreateReferenceDrawingTools has run, so fonts and pens must not be
// fetched from here earlier.
DrawingTools Tools = {};

static bool IsTimesFace(const char* face)
{
    // The comparison is exact and case-sensitive: "TIMES NEW ROMAN" would count as another face.
    return strcmp(face, "Times New Roman") == 0;
}

HFONT MakeLabelFont(const char* face, int height, bool italic, int weight)
{
    DWORD family = IsTimesFace(face) ? (FF_MODERN | VARIABLE_PITCH) : FF_MODERN;
    return CreateFontA(height, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, family, face);
}

HFONT MakeVerticalFont(const char* face, int height, bool italic)
{
    // Angles are in tenths of a degree, so 900 is a quarter turn. Escapement and orientation are
    // kept equal, as GDI requires in its compatible graphics mode.
    return CreateFontA(height, 0, 900, 900, FW_BOLD, italic ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | FIXED_PITCH,
                       face);
}

HPEN MakePen(COLORREF colour, int width)
{
    return CreatePen(PS_SOLID, width, colour);
}

void MakePenRamp(HPEN ramp[24], COLORREF colour)
{
    // The index is the pen width. Width 0 still draws one pixel, so ramp[0] is usable like the
    // others.
    for (int k = 0; k < 24; ++k)
        ramp[k] = CreatePen(PS_SOLID, k, colour);
}

HFONT LabelFont(LabelFace face, int height)
{
    // Inverts height = 10 + 2k: 14 gives 2, and an odd 13 falls to 1, the 12 font. Heights outside
    // the range are clamped, so 20 gives 5 and then 3.
    int k = (height - 10) / 2;
    if (k < 0)
        k = 0;
    if (k > 3)
        k = 3;
    return Tools.LabelFonts[face][k];
}

void CreateReferenceDrawingTools()
{
    // These heights must stay in step with the arithmetic in LabelFont, which finds the index
    // without looking at this table.
    static const int heights[4] = {10, 12, 14, 16};
    for (int k = 0; k < 4; ++k) {
        Tools.LabelFonts[FaceTimes][k] = MakeLabelFont("Times New Roman", heights[k]);
        Tools.LabelFonts[FaceArial][k] = MakeLabelFont("ARIAL", heights[k]);
    }
    Tools.VerticalFonts[VerticalTimes12] = MakeVerticalFont("Times New Roman", 12);
    Tools.VerticalFonts[VerticalTimes12Italic] = MakeVerticalFont("Times New Roman", 12, true);
    Tools.VerticalFonts[VerticalArial16] = MakeVerticalFont("ARIAL", 16);

    Tools.BlackPen = MakePen(0x000000, 0);
    Tools.GreenPen = MakePen(0x00FF00, 0);
    Tools.BlackPen2 = MakePen(0x000000, 2);
    Tools.BluePen2 = MakePen(0xFF0000, 2);
    Tools.LightGreyPen = MakePen(0xDDDDDD, 1);

    // The order must match RampRed to RampYellow, which callers use as the first index of PenRamp.
    static const COLORREF ramps[5] = {0x0000FF, 0xFFC8AE, 0x000000, 0x888888, 0x00FFFF};
    for (int c = 0; c < 5; ++c)
        MakePenRamp(Tools.PenRamp[c], ramps[c]);

    Tools.GreyBrush = CreateSolidBrush(0x888888);
    Tools.GreenBrush = CreateSolidBrush(0x00FF00);
    Tools.BlueBrush = CreateSolidBrush(0xFF0000);
}
