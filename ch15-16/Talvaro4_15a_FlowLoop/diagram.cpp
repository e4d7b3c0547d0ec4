// "2.Cardiovascular System Diagram": the circulation picture with the aorta,
// the four arteries and the veins drawn over it, each artery as wide as its
// diameter choice and coloured by its compliance choice.
#include "flowloop.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

namespace {

PictureBackdrop Diagram;

const POINT Aorta[3] = {{330, 580}, {420, 700}, {420, 1080}};
const POINT Arteries[BranchCount][2] = {
    {{224, 510}, {224, 260}},    // brain
    {{420, 900}, {320, 900}},    // portal
    {{420, 1041}, {320, 1041}},  // renal
    {{420, 1080}, {210, 1550}},  // muscle
};
const POINT Vein[3] = {{178, 670}, {120, 760}, {120, 1500}};
const POINT Veins[BranchCount][2] = {
    {{180, 528}, {180, 260}},
    {{144, 900}, {120, 900}},
    {{144, 1041}, {120, 1041}},
    {{120, 1500}, {120, 1045}},
};

void Segment(HDC dc, const POINT (&p)[2])
{
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[1].x, p[1].y);
}

// The wall pen of a branch; a choice outside 0 .. 2 selects none, so the
// segment keeps the pen drawn last.
void SelectWallPen(HDC dc, int d, int c)
{
    const int w = (d + 1) * (d + 1);
    switch (c) {
    case 0: SelectObject(dc, Tools.PenRamp[RampYellow][w + 6]); break;
    case 1: SelectObject(dc, Tools.PenRamp[RampGrey][w + 6]); break;
    case 2: SelectObject(dc, Tools.PenRamp[RampBlack][w + 12]); break;
    default: break;
    }
}

void DrawOverlay(HDC dc)
{
    SetTextColor(dc, 0x000000);
    SelectObject(dc, Tools.PenRamp[RampBlack][15]);
    Polyline(dc, Aorta, 3);
    for (int i = 0; i < BranchCount; ++i) {
        SelectWallPen(dc, DiameterChoice[i], ComplianceChoice[i]);
        Segment(dc, Arteries[i]);
    }
    SelectObject(dc, Tools.PenRamp[RampRed][13]);
    Polyline(dc, Aorta, 3);
    for (int i = 0; i < BranchCount; ++i) {
        const int d = DiameterChoice[i];
        SelectObject(dc, Tools.PenRamp[RampRed][(d + 1) * (d + 1) + 4]);
        Segment(dc, Arteries[i]);
    }
    SelectObject(dc, BlueRamp[12]);
    Polyline(dc, Vein, 3);
    for (const auto& v : Veins)
        Segment(dc, v);
    SelectObject(dc, Tools.PenRamp[RampRed][0]);
    SelectObject(dc, PeachBrush);
    Ellipse(dc, 105 - 7 * EllipseIndex, 1400, 105 + 7 * EllipseIndex, 1550);
}

}  // namespace

LRESULT CALLBACK MdiCardiovascularSystemDiagramChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Diagram, "Talvaro3_14a_FlowLoop.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Diagram);
        return 0;
    case WM_PAINT:
        PaintPictureWindow(hwnd, Diagram, &DrawOverlay);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        PictureRelease(Diagram);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
