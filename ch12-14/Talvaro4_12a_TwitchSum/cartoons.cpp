// "4.Sarcomere View" (two sarcomeres whose width follows the muscle length
// while the filaments keep theirs) and "5.Experiment Picture" (the muscle
// hanging from its support with a weight or a force transducer below). Each
// draws into a fixed-size canvas and stretches it into the window.
#include "twitchsum.h"

#include <string.h>

#include <algorithm>
#include <cmath>

#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

namespace {

// A memory canvas of fixed size, compatible with the window's device context.
struct FixedCanvas {
    // Null means that no canvas exists; ReleaseCanvas relies on this.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the new memory context came with, kept so that it can be put back before ours is
    // deleted.
    HGDIOBJ previous = nullptr;
};

// Expects an empty record, since handles already in it would be overwritten without being freed.
void MakeCanvas(HWND hwnd, FixedCanvas& c, int w, int h)
{
    HDC windowDC = GetDC(hwnd);
    c.dc = CreateCompatibleDC(windowDC);
    // The bitmap is made from the window's context because a new memory context holds a monochrome
    // bitmap, and one made from it would be monochrome too.
    c.bitmap = CreateCompatibleBitmap(windowDC, w, h);
    c.previous = SelectObject(c.dc, c.bitmap);
    ReleaseDC(hwnd, windowDC);
}

void ReleaseCanvas(FixedCanvas& c)
{
    if (!c.dc)
        return;
    // A bitmap cannot be deleted while it is selected into a context, so the earlier one goes back
    // first.
    SelectObject(c.dc, c.previous);
    DeleteObject(c.bitmap);
    DeleteDC(c.dc);
    // Clearing the handles makes a second call return at once.
    c = FixedCanvas{};
}

// ------------------------------------------------------------------ 4.Sarcomere View
namespace sarcomere {
constexpr int CanvasW = 2000, CanvasH = 400;
constexpr int X0 = 62, Yc = 200;
FixedCanvas Canvas;
int W, H;
double Scale;

void Layout(HWND hwnd)
{
    ClientSize(hwnd, W, H);
    // The smaller ratio keeps the proportions and fits the whole canvas: a 1000 × 400 window gives
    // 0.5, so the picture is 1000 × 200 and Paint centres it 100 pixels down.
    Scale = std::min(W / 2000.0, H / 400.0);
}

// Draws one thick filament around cx with slanted strokes on both halves. All offsets are
// constants, so its length does not follow the muscle. The caller selects the pen and the brush.
void ThickFilament(HDC dc, int cx)
{
    // The left strokes end between cx - 140 and cx - 28 and the right ones mirror them, which
    // leaves the middle of the filament bare.
    for (int i = 0; i < 8; ++i) {
        Line(dc, cx - 160 + 16 * i, Yc - 30, cx - 140 + 16 * i, Yc);
        Line(dc, cx - 160 + 16 * i, Yc + 30, cx - 140 + 16 * i, Yc);
        Line(dc, cx + 160 - 16 * i, Yc - 30, cx + 140 - 16 * i, Yc);
        Line(dc, cx + 160 - 16 * i, Yc + 30, cx + 140 - 16 * i, Yc);
    }
    Rectangle(dc, cx - 150, Yc - 9, cx + 150, Yc + 11);
}

void Paint(HWND hwnd)
{
    HDC dc = Canvas.dc;
    // The only value here that depends on the muscle length. Z lines and filament centres are
    // placed by it, while filament lengths stay fixed, so a length change shows as sliding.
    const int sw = SarcomereWidth(MuscleLength);
    PatBlt(dc, 0, 0, CanvasW, CanvasH, WHITENESS);

    HGDIOBJ oldPen = SelectObject(dc, LightGreyPen1);
    HGDIOBJ oldBrush = SelectObject(dc, GreyBrush);
    Rectangle(dc, X0, Yc - 80, X0 + sw, Yc + 80);
    SelectObject(dc, LightGreyBrush);
    Rectangle(dc, X0 + sw, Yc - 80, X0 + 2 * sw, Yc + 80);

    SelectObject(dc, BlackPen2);
    // The bracket spans the thick filament, so it has the same width at each muscle length.
    const POINT aBand[4] = {{X0 + sw / 2 - 160, 80}, {X0 + sw / 2 - 160, 75}, {X0 + sw / 2 + 150, 75},
                            {X0 + sw / 2 + 150, 80}};
    Polyline(dc, aBand, 4);
    // This bracket runs between the two thick filaments and is sw - 340 wide: 92 units at 20 mm,
    // where sw is 432.
    const POINT iBand[4] = {{X0 + sw / 2 + 170, 80}, {X0 + sw / 2 + 170, 75}, {X0 + 3 * sw / 2 - 170, 75},
                            {X0 + 3 * sw / 2 - 170, 80}};
    Polyline(dc, iBand, 4);
    HGDIOBJ oldFont = SelectObject(dc, Times64Thin);
    Text(dc, X0 + sw / 2, 0, "A");
    Text(dc, X0 + sw, 0, "I");

    SelectObject(dc, BlackPen4);
    SelectObject(dc, BlackBrush);
    ThickFilament(dc, X0 + sw / 2);
    ThickFilament(dc, X0 + 3 * sw / 2);

    Line(dc, X0 + 2, Yc - 65, X0 + 2, Yc + 65);
    Line(dc, X0 + sw + 2, Yc - 45, X0 + sw + 2, Yc + 45);
    Line(dc, X0 + 2 * sw, Yc - 45, X0 + 2 * sw, Yc + 45);

    // Thin filaments, 320 long, from the Z lines.
    Line(dc, X0, Yc - 38, X0 + 320, Yc - 38);
    Line(dc, X0, Yc + 42, X0 + 320, Yc + 42);
    // Filaments from opposite Z lines lie 4 units apart in height, so they stay distinguishable
    // where they overlap. Within one sarcomere that happens when sw is below 640; at 432 the
    // overlap is 208 units.
    Line(dc, X0 + sw, Yc - 42, X0 + sw - 320, Yc - 42);
    Line(dc, X0 + sw, Yc + 38, X0 + sw - 320, Yc + 38);
    Line(dc, X0 + sw, Yc - 38, X0 + sw + 320, Yc - 38);
    Line(dc, X0 + sw, Yc + 42, X0 + sw + 320, Yc + 42);
    Line(dc, X0 + 2 * sw, Yc - 42, X0 + 2 * sw - 320, Yc - 42);
    Line(dc, X0 + 2 * sw, Yc + 38, X0 + 2 * sw - 320, Yc + 38);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);

    PAINTSTRUCT ps;
    HDC windowDC = BeginPaint(hwnd, &ps);
    const int h = PixelFromDouble(400 * Scale);
    // The finished canvas is copied in one step, so the window never shows a half-drawn picture.
    StretchBlt(windowDC, 0, H / 2 - h / 2, PixelFromDouble(2000 * Scale), h, dc, 0, 0, CanvasW, CanvasH, SRCCOPY);
    EndPaint(hwnd, &ps);
}
}  // namespace sarcomere

// ------------------------------------------------------------------ 5.Experiment Picture
namespace picture {
constexpr int CanvasW = 1500, CanvasH = 2000;
constexpr int U = 15;     // canvas units per millimetre
constexpr int T = 225;    // tendon length
FixedCanvas Canvas;
int W, H, Cx, Y0;
double Scale;

void Layout(HWND hwnd)
{
    ClientSize(hwnd, W, H);
    Scale = std::min(W / 1500.0, H / 2000.0);
    Cx = 3 * W / 4;
    Y0 = H / 5 + 225;
}

// Leaves the given brush selected in the context; Paint puts the earlier one back at its end.
void Hook(HDC dc, int y1, HBRUSH brush)
{
    SelectObject(dc, brush);
    Ellipse(dc, Cx - 37, y1 - 37, Cx + 37, y1 + 37);
}

void Paint(HWND hwnd)
{
    HDC dc = Canvas.dc;
    PatBlt(dc, 0, 0, CanvasW, CanvasH, WHITENESS);
    HGDIOBJ oldPen = SelectObject(dc, BlackPen4);
    HGDIOBJ oldBrush = SelectObject(dc, LightGreyBrush);
    Line(dc, Cx - W / 4, Y0, Cx + W / 4, Y0);

    const double L = MuscleLength;
    const int y1 = Y0 + SupportToHook(L);
    const int m = BellyWidth(L);

    SelectObject(dc, LightGreyPen1);
    // The tendon's base lies m / 8 inside the belly so that the two shapes overlap instead of
    // touching at a single point. The belly is drawn later and covers the part it overlaps.
    const POINT upper[3] = {{Cx - m / 4, Y0 + m / 8 + T}, {Cx + m / 4, Y0 + m / 8 + T}, {Cx + 1, Y0}};
    Polygon(dc, upper, 3);
    const POINT lower[3] = {{Cx + m / 4, y1 - m / 8 - T}, {Cx - m / 4, y1 - m / 8 - T}, {Cx, y1}};
    Polygon(dc, lower, 3);

    SelectObject(dc, PinkPen3);
    SelectObject(dc, PinkBrush);
    // Taking T off at both ends leaves a height of 15 units per millimetre, so the belly can be
    // read against the ruler: 20 mm is 300 units.
    Ellipse(dc, Cx - m / 2, Y0 + T, Cx + m / 2, y1 - T);

    // The ruler: 0 .. 50 mm beside the muscle.
    SelectObject(dc, GreyPen1);
    HGDIOBJ oldFont = SelectObject(dc, Times96Thin);
    const POINT ruler[4] = {{4 * U, Y0 + T}, {U, Y0 + T}, {U, Y0 + T + 50 * U}, {4 * U, Y0 + T + 50 * U}};
    Polyline(dc, ruler, 4);
    Text(dc, U, Y0 + T / 2, "0");
    Text(dc, U, Y0 + 5 * T / 4 + 50 * U, "50");
    // Ticks every 75 units, or 5 mm, from 0 to 45 mm; the lower arm of the ruler's outline serves
    // as the 50 mm tick.
    for (int k = 0; k <= 9; ++k)
        Line(dc, U, Y0 + T + 75 * k, 4 * U, Y0 + T + 75 * k);

    if (ExperimentMode == Isotonic) {
        const int A = WeightSide(LoadForce);
        SelectObject(dc, BluePen1);
        SelectObject(dc, BlueBrush);
        // The top edge starts 37 units below the hook's centre, which is the hook's radius, so the
        // weight hangs from its lower edge.
        Rectangle(dc, Cx - A / 2, y1 + 37, Cx + A / 2, y1 + 37 + A);
        Hook(dc, y1, WhiteBrush);
    } else if (ExperimentMode == Isometric) {
        SelectObject(dc, GreyPen1);
        SelectObject(dc, GreyBrush);
        Rectangle(dc, Cx - 37, y1, Cx + 300, y1 + 75);
        // The first two points follow the hook as the muscle length changes, while the amplifier
        // end stays at fixed canvas coordinates.
        const POINT cable[4] = {{Cx + 300, y1 + 37}, {1000, y1 + 37}, {1000, 666}, {1125, 666}};
        Polyline(dc, cable, 4);
        SelectObject(dc, WhiteBrush);
        const POINT amplifier[3] = {{1125, 576}, {1125, 756}, {1305, 666}};
        Polygon(dc, amplifier, 3);
        Line(dc, 1305, 666, 1500, 666);
        Text(dc, 1125, 756, "Force");
        Hook(dc, y1, GreyBrush);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);

    PAINTSTRUCT ps;
    HDC windowDC = BeginPaint(hwnd, &ps);
    const int w = PixelFromDouble(1500 * Scale);
    StretchBlt(windowDC, W / 3 - w / 2, 0, w, PixelFromDouble(2000 * Scale), dc, 0, 0, CanvasW, CanvasH, SRCCOPY);
    EndPaint(hwnd, &ps);
}
}  // namespace picture

// Window procedure shared by both pictures; the caller passes the canvas, its size and the two
// functions that differ. The canvas lives from WM_CREATE to WM_DESTROY and is not remade on a
// resize, since only the final stretch depends on the window size.
LRESULT CartoonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, FixedCanvas& canvas, int w, int h,
                    void (*layout)(HWND), void (*paint)(HWND))
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeCanvas(hwnd, canvas, w, h);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        layout(hwnd);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        ReleaseCanvas(canvas);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int SarcomereWidth(double L)
{
    // Written as a negated comparison so that a NaN length also gets the fixed width.
    if (!(L > 16))
        return 324;   // the width at 15 mm
    // 50 mm maps to 2000 units, reduced to 54 percent: 20 mm gives 800 and then 432. The upper
    // bound keeps the product with 54 far inside the int range.
    return static_cast<int>(SatTrunc(L * 2000.0 / 50.0, 0, 1000000) * 54 / 100);
}

int BellyWidth(double L)
{
    // Constant volume: width² × length fixed. A muscle of no length is drawn
    // as one of 1 mm.
    const double length = L > 0 ? L : 1.0;
    // The volume is 3200 cubic millimetres and 15 is the scale per millimetre: a length of 50
    // gives a width of 8 mm, or 120 units, and 12.5 gives 240.
    return PixelFromDouble(std::sqrt(3200.0 / length) * 15.0);
}

// The two 225s are the tendons and must equal T in the picture code, which subtracts T at both
// ends of the belly. A length of 20 gives 300 + 450 = 750.
int SupportToHook(double L) { return PixelFromDouble(15.0 * L) + 2 * 225; }

// The cube root makes the drawn weight's volume, not its side, proportional to the load: 1 gives a
// side of 300 and 0.125 gives 150.
int WeightSide(double load) { return PixelFromDouble(std::pow(load, 0.33333) * 300.0); }

LRESULT CALLBACK MdiSarcomereViewChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CartoonProc(hwnd, msg, wParam, lParam, sarcomere::Canvas, sarcomere::CanvasW, sarcomere::CanvasH,
                       &sarcomere::Layout, &sarcomere::Paint);
}

LRESULT CALLBACK MdiExperimentPictureChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CartoonProc(hwnd, msg, wParam, lParam, picture::Canvas, picture::CanvasW, picture::CanvasH,
                       &picture::Layout, &picture::Paint);
}
