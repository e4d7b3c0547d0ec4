// "3.Calculated ECG": the twelve leads as stacked strip charts on ECG-paper
// grids, two passes of the beat each, scrolling left as the replay runs; the
// highlighted limb and chest leads drawn thick.
#include "heartvector.h"

#include <stdio.h>

#include "canvas.h"
#include "panel.h"
#include "signal_numeric.h"
#include "tools.h"

// Draws each lead as a strip of 1024 points, which is the 512-row beat twice over, starting at the
// current replay row. Creation measures the text, sizing or moving the window computes the layout
// and the x of each point, and painting fills in only the y values. Painting thus relies on the
// size message having come first. The layout and traces are file statics, so the code serves a
// single ECG window.
constexpr int EcgPoints = 1024;

static ScreenCanvas EcgCanvas;
static int EcgW, PlotA, RowB, X0, RowC, EcgCw, EcgCh;
static POINT Traces[LeadColumns][EcgPoints];

// With RowB = 40 the row pitch RowC is 52: the first grid ends at 60 with its base line at 40, the
// second ends at 112.
static int GridBottom(int i) { return 3 * RowB / 2 + i * RowC; }
static int BaseLine(int i) { return 3 * RowB / 2 - RowB / 2 + i * RowC; }

// The height is cut into 16 units because twelve rows need 1.5 + 11 * 1.3 = 15.8 of them. For a
// 1280 x 640 window PlotA is 960, X0 is 180 and RowB is 40.
static void EcgGeometry(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    EcgW = rc.right;
    PlotA = 3 * rc.right / 4;
    RowB = rc.bottom / 16;
    X0 = 3 * PlotA / 16;
    RowC = RowB + 3 * RowB / 10;
    for (auto& trace : Traces)
        for (int j = 0; j < EcgPoints; ++j)
            trace[j].x = X0 + PlotA * j / EcgPoints;
}

int FormatEcgTitle(char* out, int size, int gain)
{
    // snprintf returns the length the whole text would need, so a cut title must be clamped to the
    // size - 1 characters really stored; TextOutA takes this count.
    const int n = snprintf(out, static_cast<size_t>(size), "ECG (%4.2fmV/div, 0.2s/div)", 0.5 / gain);
    return n < 0 ? 0 : n < size ? n : size - 1;
}

int EcgTraceOffset(double lead, int gain, int b)
{
    // For 1 mV at gain 2 in a row of 40 the product is -40, and the outer minus makes it 40 pixels
    // down.
    return -PixelFromDouble(lead * gain * b * (-0.5));
}

static void EcgPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginCanvasPaint(hwnd, EcgCanvas, ps);
    const int a = PlotA, b = RowB, x0 = X0;
    HGDIOBJ oldFont = SelectObject(dc, LabelFont(FaceArial, EcgW >= 600 ? 16 : 12));
    HGDIOBJ oldPen = SelectObject(dc, Vcg.lightRed0);
    HGDIOBJ oldBrush = SelectObject(dc, Vcg.white);

    char title[64];
    TextOutA(dc, x0 - 5 * EcgCw, EcgCh / 4, title, FormatEcgTitle(title, sizeof title, EcgGain));

    // The grid; its vertical lines move left with the traces.
    const int o = -(static_cast<int>(Mod(VcgTime, 102)) * a / 1024);
    // The offset wraps every 102 rows, about a tenth of the 1024 points. After nearly one division
    // to the left the lines jump back, and each takes the place its right neighbour has just
    // reached.
    for (int i = 0; i < LeadColumns; ++i) {
        const int g = GridBottom(i);
        for (int k = 0; k <= 10; ++k)
            PlotLine(dc, x0, g - k * b / 10, x0 + a, g - k * b / 10);
        for (int m = 1; m <= 10; ++m)
            PlotLine(dc, x0 + a * m / 10 + o, g, x0 + a * m / 10 + o, g - b);
    }

    SelectObject(dc, Vcg.red0);
    for (int i = 0; i < LeadColumns; ++i) {
        PlotLine(dc, x0, BaseLine(i), x0 + a, BaseLine(i));
        SelectObject(dc, Vcg.verticalArial12);
        // The count 11 is the fixed width of the label fields, blanks included.
        TextOutA(dc, x0 - 3 * EcgCw, GridBottom(i) - b / 8, LeadLabels[i], 11);
        SelectObject(dc, LabelFont(FaceArial, 12));
    }

    // A positive lead value is drawn below its base line.
    for (int i = 0; i < LeadColumns; ++i) {
        const int y = BaseLine(i);
        for (int j = 0; j < EcgPoints; ++j) {
            // The modulo lets the strip run past the end of the beat: at VcgTime = 512 the first
            // point reads row 0. Points j and j + 512 read the same row.
            const double L = TwelveLeadTable[Mod(VcgTime + j, VcgRows)][i];
            Traces[i][j].y = y + EcgTraceOffset(L, EcgGain, b);
        }
        // The chest index counts from 0, while its leads begin at column 6 of the table.
        const bool thick = i == LimbLeadIndex || i == ChestLeadIndex + 6;
        SelectObject(dc, thick ? Vcg.blue2 : Vcg.lightBlue1);
        Polyline(dc, Traces[i], EcgPoints);
    }
    SelectObject(dc, Vcg.lightBlue1);
    for (const auto& trace : Traces) {
        const POINT p = trace[EcgPoints - 1];
        Ellipse(dc, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    }

    // The canvas context must not keep these shared tools selected, so the old ones go back before
    // the paint ends.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndCanvasPaint(hwnd, EcgCanvas, ps);
}

LRESULT CALLBACK MdiCalculatedEcgChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MeasureWindowText(hwnd, &EcgCw, &EcgCh);
        MakeScreenCanvas(hwnd, EcgCanvas);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        EcgGeometry(hwnd);
        break;  // passed on to the default child procedure
    case WM_PAINT:
        EcgPaint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
