// "2.Measurement Setup": the picture of the measurement with the catheter
// drawn as an arc whose depth follows its length and the air bubble as an
// ellipse whose width follows its size; the "Save Values" button writes a
// row of the results log.
#include "cuffpress.h"

#include <cmath>

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tracecolours.h"

HWND RowReadout;

namespace {

PictureBackdrop Setup;
HWND SaveButton;
int Cw, Ch;

constexpr int GreyRamp = 4, BlackRamp = 5;

// Half the bubble's width in picture pixels: 8 pixels per mm.
int BubbleHalfWidth()
{
    return static_cast<int>(SatTrunc(BubbleMm * 4, -30000, 30000));
}

void DrawMarks(HDC overlay)
{
    const int g = CatheterArcDepth(CatheterLengthMm);
    SelectObject(overlay, TraceRamps[GreyRamp][8]);
    Arc(overlay, 1130, 780 - g, 1826, 780 + g, 1130, 780, 1826, 780);
    const int half = BubbleHalfWidth();
    SelectObject(overlay, TraceRamps[BlackRamp][1]);
    Ellipse(overlay, 1880 - half, 760, 1880 + half, 769);
}

// The arc depth and bubble half-width the scaled picture was last composed
// with; -1 when it must be composed again (at start and after a resize).
int ComposedDepth = -1, ComposedHalf = -1;

void Paint(HWND hwnd)
{
    const int depth = CatheterArcDepth(CatheterLengthMm);
    const int half = BubbleHalfWidth();
    if (Setup.composeDC && depth == ComposedDepth && half == ComposedHalf) {
        // The same marks on the same picture: the composed bitmap is shown as it is.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        BitBlt(dc, 0, 0, Setup.clientWidth, Setup.clientHeight, Setup.composeDC, 0, 0, SRCCOPY);
        EndPaint(hwnd, &ps);
        return;
    }
    if (Setup.composeDC)
        PatBlt(Setup.composeDC, 0, 0, Setup.clientWidth, Setup.clientHeight, WHITENESS);
    PaintPictureWindow(hwnd, Setup, &DrawMarks);
    ComposedDepth = Setup.composeDC ? depth : -1;
    ComposedHalf = half;
}

void Layout(HWND hwnd)
{
    int w, h;
    ClientSizeOf(hwnd, w, h);
    PlaceControl(SaveButton, w / 3, h - 2 * Ch, 10 * Ch, (Ch * 3) / 2);
    PlaceControl(RowReadout, w / 3 + 10 * Ch, h - 2 * Ch, 5 * Ch, (Ch * 3) / 2);
}

}  // namespace

int CatheterArcDepth(double lengthMm)
{
    const double u = std::sqrt(lengthMm * 2 * lengthMm / 9.86960439738358 + 250000);
    return static_cast<int>(SatTrunc(u - 500, -100000, 100000)) * 16 / 10;
}

LRESULT CALLBACK MdiCatheterSetupChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &Cw, &Ch);
        SaveButton = CreateControl(hwnd, "BUTTON", "Save Values", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                   IdSaveValues, Instance);
        RowReadout = CreateValueReadout(hwnd, Instance);
        PictureCreate(hwnd, Setup, "Quenlor2019_CuffPress.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Setup);
        ComposedDepth = -1;
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IdSaveValues) {
            WriteResultsRow();
            // The window has no label: it takes the focus from the button,
            // so that the next space bar press only pauses.
            SetFocus(hwnd);
        }
        return 0;
    case WM_MDIACTIVATE:
        return ShortMenuOnActivation();
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        PictureRelease(Setup);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
