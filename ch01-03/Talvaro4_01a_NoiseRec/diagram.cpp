// "2.Measurement Diagram": the picture of the set-up with the mains field,
// the biological source and the electrodes drawn over it.
#include "noiserec.h"

#include <cmath>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Paints the set-up picture and lays the live model state over it. PictureCreate loads the bitmap
// on WM_CREATE, PictureResize refits it on every size or move, and each WM_PAINT hands DrawOverlay
// to PaintPictureWindow. The overlay only reads the model's globals, so what appears is the state
// left by the latest NoiseModelStep and panel setting.
static PictureBackdrop Diagram;

static void Circle(HDC dc, int x, int y, int r)
{
    Ellipse(dc, x - r, y - r, x + r, y + r);
}

static void DrawOverlay(HDC dc)
{
    // Mains field: seven rings, largest first, one phase further each tick.
    SelectObject(dc, Tools.LightGreyPen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // The phase p of 0, 1 or 2 picks every third radius: p = 0 gives 260, 170, 100, 50, 25, 7 and
    // 2, and p = 1 gives 300 down to 3, so the rings seem to spread. The white brush fills each
    // circle, so drawing small ones first would hide them.
    const int p = static_cast<int>(Mod(TickCount, 3));
    for (int k = 18 + p; k >= 0; k -= 3)
        Circle(dc, MainsX, MainsY, RingRadii[k]);

    if (SignalKind != 0) {
        SelectObject(dc, Tools.BluePen2);
        Circle(dc, LocalX, LocalY, PixelFromDouble(std::fabs(SourceStrength) * 0.5));
        SelectObject(dc, Tools.GreenPen);
        MoveToEx(dc, P1x, P1y, nullptr);
        LineTo(dc, LocalX, LocalY);
        LineTo(dc, P2x, P2y);
    } else {
        // BioCount rests at 0 before an event and at 128 after it, which put y at 90 and 290; the
        // limits hide the marker in both cases. It shows from n = 2 (y = 93).
        const int y = PropagatingY(BioCount);
        if (y > 92 && y < 288) {
            SelectObject(dc, Tools.BlackPen);
            SelectObject(dc, Tools.BlueBrush);
            Circle(dc, PathX, y, 5);
            MoveToEx(dc, P1x, P1y, nullptr);
            LineTo(dc, PathX, y);
            LineTo(dc, P2x, P2y);
        }
    }

    // Either branch above may leave another pen and brush selected, so both are chosen afresh for
    // the electrodes.
    SelectObject(dc, Tools.BlackPen);
    SelectObject(dc, Tools.GreyBrush);
    Circle(dc, P1x, P1y, 5);
    MoveToEx(dc, P1x, P1y, nullptr);
    LineTo(dc, AmpInputX, P1y);
    LineTo(dc, AmpInputX, AmpInputP1Y);
    SelectObject(dc, Tools.GreenBrush);
    Circle(dc, P2x, P2y, 5);
    MoveToEx(dc, P2x, P2y, nullptr);
    LineTo(dc, AmpInputX, P2y);
    LineTo(dc, AmpInputX, AmpInputP2Y);
}

LRESULT CALLBACK MdiMeasurementDiagramChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Diagram, "Talvaro3_01a_NoiseRec.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Diagram);
        return 0;
    case WM_PAINT:
        PaintPictureWindow(hwnd, Diagram, &DrawOverlay);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
