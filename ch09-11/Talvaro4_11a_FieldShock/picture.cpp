// "3.Experimental Arrangement": the forearm and the stimulator, with the two
// electrodes drawn where the panels put them and wired to the terminals.
#include "fieldshock.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

namespace {

PictureBackdrop Arrangement;
// Pixels per mm along and across the limb alike: 900 pixels stand for 210 mm, about 4.29 each.
double PixelsPerMm = (1100 - 200) / 210.0;

constexpr int Terminal1X = 1135, Terminal2X = 1137, TerminalY = 95;

// Leaves Black2 and the light grey brush selected in dc, so the caller has to put the old objects
// back. The discs come after the wires and cover the wire ends at their centres.
void DrawElectrodes(HDC dc)
{
    const POINT e1 = PicturePointOf(Electrode1PictureX, Electrode1Y);
    const POINT e2 = PicturePointOf(Electrode2PictureX, Electrode2Y);
    SelectObject(dc, Pens.Black2);
    // Up or down from the electrode, along y 104, then to the terminal. The other wire runs along
    // y 106, which keeps the two 2-pixel lines side by side instead of on top of each other.
    const POINT wire1[4] = {e1, {e1.x, 104}, {Terminal1X, 104}, {Terminal1X, TerminalY}};
    const POINT wire2[4] = {e2, {e2.x, 106}, {Terminal2X, 106}, {Terminal2X, TerminalY}};
    Polyline(dc, wire1, 4);
    Polyline(dc, wire2, 4);
    SelectObject(dc, Pens.BlackBrush);
    Ellipse(dc, e1.x - 15, e1.y - 15, e1.x + 15, e1.y + 15);
    SelectObject(dc, Pens.LightGreyBrush);
    Ellipse(dc, e2.x - 15, e2.y - 15, e2.x + 15, e2.y + 15);
}

}  // namespace

POINT PicturePointOf(double xMm, double yMm)
{
    // The offset is cut toward zero before the origin (200, 350) is added: 10 mm gives 42.86, so y
    // is 392, and -10 mm gives 308.
    return {200 + PixelFromDouble(xMm * PixelsPerMm), 350 + PixelFromDouble(yMm * PixelsPerMm)};
}

LRESULT CALLBACK MdiExperimentalArrangementChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Arrangement, "Talvaro3_10a_FieldShock.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Arrangement);
        PixelsPerMm = (1100 - 200) / 210.0;
        return 0;
    case WM_PAINT:
        // The model's lateral coordinates come from here, with or without a picture.
        ComputeLateralCoordinates();
        // Without an overlay the electrodes are skipped, but PicturePaint still runs.
        if (HDC overlay = PictureOverlay(Arrangement)) {
            HGDIOBJ pen = SelectObject(overlay, GetStockObject(BLACK_PEN));
            HGDIOBJ brush = SelectObject(overlay, GetStockObject(WHITE_BRUSH));
            DrawElectrodes(overlay);
            SelectObject(overlay, pen);
            SelectObject(overlay, brush);
        }
        PicturePaint(hwnd, Arrangement);
        return 0;
    }
    return ChildDefault(hwnd, msg, wParam, lParam);
}
