// "5.Experiment Diagram": the clamp set-up from its picture, with the tip of
// the patch pipette and the sealed patch drawn over it at the patch size.
#include "spikegate.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

static PictureBackdrop Diagram;

// In picture pixels: the pipette walls narrow to an opening of 2·b around
// x = 296 on the membrane at y = 315, where the patch lies.
static void DrawOverlay(HDC dc, int b)
{
    SelectObject(dc, Tools.BlackPen);
    MoveToEx(dc, 265, 220, nullptr);
    LineTo(dc, 270, 250);
    LineTo(dc, 296 - b, 315);
    MoveToEx(dc, 331, 220, nullptr);
    LineTo(dc, 326, 250);
    LineTo(dc, 296 + b, 315);
    SelectObject(dc, PatchBrush);
    Ellipse(dc, 296 - b, 315 - b / 4, 296 + b, 315 + b / 4);
}

LRESULT CALLBACK MdiExperimentDiagramChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Diagram, "Talvaro3_08a_SpikeGate.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Diagram);
        return 0;
    case WM_PAINT:
        if (HDC overlay = PictureOverlay(Diagram)) {
            HGDIOBJ pen = SelectObject(overlay, GetStockObject(BLACK_PEN));
            HGDIOBJ brush = SelectObject(overlay, GetStockObject(WHITE_BRUSH));
            DrawOverlay(overlay, PatchSize);
            SelectObject(overlay, pen);
            SelectObject(overlay, brush);
        }
        PicturePaint(hwnd, Diagram);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
