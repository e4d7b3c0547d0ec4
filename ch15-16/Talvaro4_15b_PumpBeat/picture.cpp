// "2.Measurement Setup": the picture of the measurement with the orange mark
// along the studied artery.
#include "pumpbeat.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"
#include "tracecolours.h"

namespace {

// Draws the setup picture and lays an orange line over it on each paint. WM_CREATE loads the
// bitmap into Setup, WM_SIZE and WM_MOVE refit it to the window, and WM_PAINT reads it, so all
// paths share this one backdrop and one window is assumed.
PictureBackdrop Setup;
// The mark along the artery's lumen, in picture pixels.
constexpr POINT MarkFrom = {240, 45}, MarkTo = {446, 45};
constexpr int OrangeRamp = 3;

void Paint(HWND hwnd)
{
    if (HDC overlay = PictureOverlay(Setup)) {
        const int smaller = Setup.clientWidth < Setup.clientHeight ? Setup.clientWidth : Setup.clientHeight;
        HGDIOBJ font = SelectObject(overlay, LabelFont(FaceArial, smaller >= 600 ? 16 : 12));
        HGDIOBJ pen = SelectObject(overlay, TraceRamps[5][1]);
        HGDIOBJ brush = SelectObject(overlay, Tools.GreyBrush);
        PatBlt(Setup.composeDC, 0, 0, Setup.clientWidth, Setup.clientHeight, WHITENESS);
        // The returned pen can be dropped: it is the one selected above, while pen still holds the
        // overlay's original for the restore below.
        SelectObject(overlay, TraceRamps[OrangeRamp][8]);
        MoveToEx(overlay, MarkFrom.x, MarkFrom.y, nullptr);
        LineTo(overlay, MarkTo.x, MarkTo.y);
        SelectObject(overlay, font);
        SelectObject(overlay, pen);
        SelectObject(overlay, brush);
    }
    // Runs even without an overlay, so the paint message is still handled when there is nothing to
    // mark.
    PicturePaint(hwnd, Setup);
}

}  // namespace

LRESULT CALLBACK MdiMeasurementSetupChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Setup, "Quenlor2019_PumpBeat.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Setup);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // Breaks instead of returning, so DefMDIChildProcA also sees the message.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
