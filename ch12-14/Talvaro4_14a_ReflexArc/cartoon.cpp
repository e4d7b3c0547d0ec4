// "5.Joint Cartoon": the arm over the reflex circuit picture, in picture
// pixels: upper arm and forearm at the joint angle, the two muscles with
// their tendons (a belly of constant volume), the load arrow and four discs
// for the CNS drives and the spindle gains.
#include <cmath>

#include "canvas.h"
#include "panel.h"
#include "reflexarc.h"
#include "shell.h"
#include "signal_numeric.h"

namespace {

PictureBackdrop Backdrop;

const double Scale = 8.25;      // pixels per millimetre
const int ElbowX = 1485, ElbowY = 934;

int Px(double v) { return PixelFromDouble(v); }

struct ArmGeometry {
    double c, n;
    POINT olecranon, hand, edge;   // edge: (trunc(16.5 n), -trunc(16.5 c))
};

ArmGeometry ArmAt(double angle)
{
    ArmGeometry g;
    const double phi = angle - 1.5707963265;
    g.c = std::cos(phi);
    g.n = std::sin(phi);
    g.olecranon = {ElbowX - Px(6 * Scale * g.c), ElbowY - Px(6 * Scale * g.n)};
    g.hand = {ElbowX + Px(66 * Scale * g.c), ElbowY + Px(66 * Scale * g.n)};
    g.edge = {Px(16.5 * g.n), -Px(16.5 * g.c)};
    return g;
}

void Polygon4(HDC dc, POINT a, POINT b, POINT c, POINT d)
{
    const POINT p[4] = {a, b, c, d};
    Polygon(dc, p, 4);
}

void Triangle(HDC dc, POINT a, POINT b, POINT c)
{
    const POINT p[3] = {a, b, c};
    Polygon(dc, p, 3);
}

// One muscle from origin P to insertion Q; the tendon triangles meet the
// origin one pixel outwards (triangleP, lineP).
void Muscle(HDC dc, int side, POINT P, POINT Q, POINT triangleP, POINT lineP)
{
    const double beta = std::atan2(double(P.x - Q.x), double(P.y - Q.y));
    const double half = TendonDrawLength[side] * Scale / 2;
    const double Lf = OperatingPoint[side].fibre;
    // No belly while there is no fibre length yet (before the first tick).
    const int hw = Lf > 0 ? Px(std::sqrt(396 / Lf) * Scale) : 0;
    const POINT T1 = {P.x - Px(std::sin(beta) * half), P.y - Px(std::cos(beta) * half)};
    const POINT T2 = {Q.x + Px(std::sin(beta) * half), Q.y + Px(std::cos(beta) * half)};
    const int k = Px(hw * std::cos(beta)), m = Px(hw * std::sin(beta));
    const POINT a = {T1.x - k, T1.y + m}, b = {T1.x + k, T1.y - m}, c = {T2.x + k, T2.y - m}, d = {T2.x - k, T2.y + m};
    SelectObject(dc, PenRed);
    SelectObject(dc, BrushSalmon);
    Polygon4(dc, a, b, c, d);
    PlotLine(dc, T1.x, T1.y, T2.x, T2.y);
    SelectObject(dc, PenGrey);
    SelectObject(dc, BrushLightGrey);
    Triangle(dc, a, b, triangleP);
    Triangle(dc, c, d, Q);
    PlotLine(dc, lineP.x, lineP.y, T1.x, T1.y);
    PlotLine(dc, T2.x, T2.y, Q.x, Q.y);
}

void Disc(HDC dc, int x, int y, int r) { Ellipse(dc, x - r, y - r, x + r, y + r); }

void DrawOverlay(HDC dc)
{
    const ArmGeometry g = ArmAt(JointAngle);
    const POINT O = g.olecranon, H = g.hand, e = g.edge;
    const POINT c0 = {O.x + e.x, O.y + e.y}, c1 = {O.x - e.x, O.y - e.y}, c2 = {H.x - e.x, H.y - e.y},
                c3 = {H.x + e.x, H.y + e.y};

    SelectObject(dc, PenBlack);
    SelectObject(dc, BrushLightGrey);
    Polygon4(dc, {1469, 390}, {1501, 390}, {1501, 934}, {1469, 934});
    Polygon4(dc, c0, c1, c2, c3);

    Muscle(dc, Extensor, {1469, 390}, c0, {1468, 390}, {1468, 390});
    const POINT flexorInsertion = {ElbowX + Px(6 * Scale * g.c), 918 + Px(6 * Scale * g.n)};
    Muscle(dc, Flexor, {1501, 390}, flexorInsertion, {1502, 390}, {1500, 390});

    // The load presses on the top of the forearm (f >= 0) or pulls from below.
    const double f = ForceBlock[0];
    const bool down = f >= 0;
    const POINT A = {ElbowX + Px(66 * Scale * g.c) - Px(16.5 * g.n),
                     ElbowY + Px(66 * Scale * g.n) + (down ? -1 : 1) * Px(16.5 * g.c)};
    const int rise = down ? 34 : -34;
    SelectObject(dc, PenGreyWide);
    SelectObject(dc, BrushGrey);
    if (f != 0)
        Triangle(dc, A, {A.x - 34, A.y - rise}, {A.x + 34, A.y - rise});
    PlotLine(dc, A.x, A.y - rise, A.x, A.y - rise - Px(f / 0.02 * Scale * 50));

    SelectObject(dc, PenRed);
    SelectObject(dc, BrushRed);
    Disc(dc, 260, 338, DiscRadiusOfDrive(DriveExtensorPosition));
    Disc(dc, 345, 338, DiscRadiusOfDrive(DriveFlexorPosition));
    Disc(dc, 1035, 444, Px(500 * ReflexGain[GainExtSpindle]));
    Disc(dc, 1000, 309, Px(500 * ReflexGain[GainFlxSpindle]));
}

}  // namespace

// 4·trunc(p^(1/4)), the fourth root taken as two square roots.
int DiscRadiusOfDrive(int position)
{
    return 4 * Px(std::sqrt(std::sqrt(position > 0 ? double(position) : 0.0)));
}

CartoonPoint HandPoint(double angle)
{
    const ArmGeometry g = ArmAt(angle);
    return {g.hand.x, g.hand.y};
}

LRESULT CALLBACK MdiJointCartoonChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PictureCreate(hwnd, Backdrop, "Talvaro3_13a_ReflexArc.bmp");
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PictureResize(hwnd, Backdrop);
        return 0;
    case WM_PAINT:
        PaintPictureWindow(hwnd, Backdrop, &DrawOverlay);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        PictureRelease(Backdrop);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
