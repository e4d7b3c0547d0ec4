// "3.Gait": the gait phase and the movement of hip, knee and ankle of each
// leg as read-outs, and the seven muscles of each side lit while they work.
// It paints straight onto the window.
#include "strideview.h"

#include <string.h>

#include <initializer_list>

#include "gait_windows.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

// Shows one frame of the gait tables by two separate routes. The texts sit in static controls that
// GaitCreate makes, GaitLayout places and WriteGaitReadouts fills at once when called. The muscle
// boxes are drawn by GaitPaint from FrameIndex, so they change with the next paint, not with the
// texts. WM_DESTROY clears the handles, so a later WriteGaitReadouts skips them.
HWND GaitReadouts[GaitTextKinds];
HFONT CambriaNormal20;

// Before the window exists (the panel's creation) the handles are still
// NULL and the writes go nowhere.
void WriteGaitReadouts(int frame)
{
    for (int k = 0; k < GaitTextKinds; ++k)
        if (GaitReadouts[k])
            SetWindowTextA(GaitReadouts[k], GaitTexts[k][frame]);
}

namespace {

// Creation follows GaitTextKind order; GaitLayout relies on it when it takes 2 * row as the left
// and 2 * row + 1 as the right read-out.
void GaitCreate(HWND hwnd)
{
    for (HWND& r : GaitReadouts)
        r = CreateControl(hwnd, "STATIC", "None", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, -1, Instance);
}

void GaitLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    static const int rowY[4] = {6, 12, 29, 46};   // phase, hip, knee, ankle, in H/64
    for (int row = 0; row < 4; ++row) {
        // The extra pixel keeps the phase row below the separator GaitPaint draws at 6 * H / 64:
        // with H = 500 the line is at 46 and the read-out starts at 47.
        const int y = rowY[row] * H / 64 + 1;
        PlaceControl(GaitReadouts[2 * row], 23 * W / 64, y, 18 * W / 64, 4 * H / 64);
        PlaceControl(GaitReadouts[2 * row + 1], 43 * W / 64, y, 18 * W / 64, 4 * H / 64);
    }
}

void Text(HDC dc, int x, int y, const char* s)
{
    TextOutA(dc, x, y, s, static_cast<int>(strlen(s)));
}

void GaitPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    // The default brush fills the inside, which wipes the previous drawing before the new one.
    Rectangle(dc, 1, 1, W - 1, H - 1);

    // The first SelectObject yields the font to restore; the later font changes need not keep
    // theirs.
    const HGDIOBJ oldFont = SelectObject(dc, Tools.VerticalFonts[VerticalArial16]);
    const COLORREF oldColour = SetTextColor(dc, 0x0000FF);
    Text(dc, W / 40, 24 * H / 64, "HIP");
    Text(dc, W / 40, 40 * H / 64, "KNEE");
    Text(dc, W / 40, 56 * H / 64, "ANKLE");

    SetTextColor(dc, 0x000000);
    SelectObject(dc, LabelFont(FaceArial, 16));
    Text(dc, 26 * W / 64, H / 32, "LEFT:");
    Text(dc, 46 * W / 64, H / 32, "RIGHT");
    Text(dc, W / 12, 7 * H / 64, "GAIT PHASE:");

    SelectObject(dc, CambriaNormal20);
    struct Name {
        const char* text;
        int y;   // in H/64
    };
    // Each muscle name stands H/64 above the top of its box in muscleTop (17 and 18 for
    // m.Iliopsoas), so the two lists move together.
    static const Name names[10] = {{"Movement:", 13},    {"m.Iliopsoas", 17},  {"m.Glut.Max", 20},
                                   {"m.Glut.Med", 23},   {"Movement:", 30},    {"m.Quadriceps", 34},
                                   {"m.Hamstrings", 37}, {"Movement:", 47},    {"m.Gastro-Sol", 51},
                                   {"m.Tib.Ant+", 54}};
    for (const Name& n : names)
        Text(dc, W / 12, n.y * H / 64, n.text);

    // The indicators, outlined with the window's default pen.
    static const int muscleTop[MuscleCount] = {18, 21, 24, 35, 38, 52, 55};   // in H/64
    const HGDIOBJ oldBrush = GetCurrentObject(dc, OBJ_BRUSH);
    for (int m = 0; m < MuscleCount; ++m)
        for (int side = 0; side < 2; ++side) {
            const int x = side == 0 ? 5 * W / 12 : 9 * W / 12;
            const int y = muscleTop[m] * H / 64;
            SelectObject(dc, MuscleActivity[2 * m + side][FrameIndex] ? ActiveBrush : LightGreyBrush);
            Rectangle(dc, x, y, x + 3 * W / 32, y + 2 * H / 64);
        }
    SelectObject(dc, oldBrush);

    for (int x : {W / 3, 2 * W / 3}) {
        MoveToEx(dc, x, H / 64, nullptr);
        LineTo(dc, x, 63 * H / 64);
    }
    // Selected after the boxes and vertical dividers, which keep the default pen; only the
    // horizontal separators use this one.
    const HGDIOBJ oldPen = SelectObject(dc, Tools.PenRamp[RampBlack][2]);
    for (int y : {6 * H / 64, 11 * H / 64, 28 * H / 64, 45 * H / 64}) {
        MoveToEx(dc, 1, y, nullptr);
        LineTo(dc, W - 1, y);
    }
    SelectObject(dc, oldPen);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK MdiGaitChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        GaitCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        GaitLayout(hwnd);
        return 0;
    case WM_PAINT:
        GaitPaint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        for (HWND& r : GaitReadouts)
            r = nullptr;
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
