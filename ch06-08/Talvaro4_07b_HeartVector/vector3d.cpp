// "2.Vector in 3-Dimensions": the cube whose back faces are the body planes,
// each with its axes, leads, the vector's projection and its trail; the
// vector itself with its 3-D trail, the principal axes and a small figure.
// The mouse turns (left button), pans (Shift) and zooms (Ctrl) the view.
#include "heartvector.h"

#include <algorithm>
#include <string.h>

#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"

double TrailBuffers[3][TrailCapacity];
int ZoomSteps = 8, ViewScale = 2, PanX, PanY;
bool RotateDrag;
static POINT LastCursor;

// Lead axes in their plane's own coordinates: start, then the dotted end.
// Frontal plane (y, z) at x = -1; transverse plane (x, z) at y = -1.
static const double LimbAxes[6][4] = {
    {0, 1, 0, -1},          {0.866, 0.5, -0.866, -0.5},   {0.866, -0.5, -0.866, 0.5},
    {-0.5, 0.866, 0.5, -0.866}, {-0.5, -0.866, 0.5, 0.866}, {1, 0, -1, 0},
};
static const double ChestAxes[6][4] = {
    {-0.966, -0.256, 0.966, 0.256}, {-0.991, 0.131, 0.991, -0.131}, {-0.866, 0.5, 0.866, -0.5},
    {-0.609, 0.793, 0.609, -0.793}, {-0.259, 0.966, 0.259, -0.966}, {0.5, 0.866, -0.5, -0.866},
};

namespace {

struct Scene {
    HDC dc;
    RECT client;

    POINT P(double x, double y, double z) const
    {
        return VcgProjection(x, y, z, client, ViewScale, PanX, PanY, AzimuthRadians, ElevationRadians);
    }
    void Line(double x1, double y1, double z1, double x2, double y2, double z2) const
    {
        const POINT a = P(x1, y1, z1), b = P(x2, y2, z2);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
    void Dot(POINT p) const { Ellipse(dc, p.x - 2, p.y - 2, p.x + 3, p.y + 3); }
    void Dot(double x, double y, double z) const { Dot(P(x, y, z)); }
    void Use(HGDIOBJ tool) const { SelectObject(dc, tool); }
};

// The four corners of a back face, filled, and its dotted outline.
void Face(const Scene& s, int plane, const double corners[4][3])
{
    POINT p[5];
    for (int i = 0; i < 4; ++i)
        p[i] = s.P(corners[i][0], corners[i][1], corners[i][2]);
    p[4] = p[0];
    s.Use(Vcg.plane[plane]);
    s.Use(Vcg.plane1[plane]);
    Polygon(s.dc, p, 4);
    s.Use(Vcg.dotGrey);
    Polyline(s.dc, p, 5);
}

// The trail on a plane: entry i with the plane's own coordinate replaced.
void Trail(const Scene& s, int n, int fixedAxis)
{
    static POINT p[TrailCapacity];
    for (int i = 0; i < n; ++i) {
        double v[3] = {TrailBuffers[0][i], TrailBuffers[1][i], TrailBuffers[2][i]};
        if (fixedAxis >= 0)
            v[fixedAxis] = -1;
        p[i] = s.P(v[0], v[1], v[2]);
    }
    if (n > 0)
        Polyline(s.dc, p, n);
}

// A plane's six lead axes (pink, red dots), the highlighted one again in red.
void LeadAxes(const Scene& s, const double axes[6][4], bool frontal, int highlighted)
{
    auto point = [&](double a, double b) { return frontal ? s.P(-1, a, b) : s.P(a, -1, b); };
    auto axis = [&](int i) {
        const POINT a = point(axes[i][0], axes[i][1]), b = point(axes[i][2], axes[i][3]);
        MoveToEx(s.dc, a.x, a.y, nullptr);
        LineTo(s.dc, b.x, b.y);
        s.Dot(b);
    };
    s.Use(Vcg.pink0);
    s.Use(Vcg.red);
    for (int i = 0; i < 6; ++i)
        axis(i);
    if (highlighted >= 0 && highlighted < 6) {
        s.Use(Vcg.red2);
        axis(highlighted);
    }
}

void Labels(const Scene& s, const double axes[6][4], bool frontal, int firstLabel)
{
    for (int i = 0; i < 6; ++i) {
        const POINT e = frontal ? s.P(-1, axes[i][2], axes[i][3]) : s.P(axes[i][2], -1, axes[i][3]);
        TextOutA(s.dc, e.x + 2, e.y + 2, LeadLabels[firstLabel + i], 11);
    }
}

void DrawScene(const Scene& s, double x, double y, double z, int n)
{
    static const double sagittal[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
    static const double transverse[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    static const double frontal[4][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}};

    // Sagittal plane (x-y at z = -1).
    Face(s, 0, sagittal);
    s.Use(Vcg.dotMagenta);
    s.Line(0, 1, -1, 0, -1, -1);
    s.Line(-1, 0, -1, 1, 0, -1);
    s.Use(Vcg.purple4);
    s.Line(0, 0, -1, x, y, -1);
    s.Dot(x, y, -1);
    s.Use(Vcg.magenta1);
    Trail(s, n, 2);

    // Transverse plane (x-z at y = -1) with the chest leads.
    Face(s, 1, transverse);
    s.Use(Vcg.dotGreen);
    s.Line(0, -1, -1, 0, -1, 1);
    s.Line(1, -1, 0, -1, -1, 0);
    LeadAxes(s, ChestAxes, false, ChestLeadIndex);
    s.Use(Vcg.green4);
    s.Line(0, -1, 0, x, -1, z);
    s.Dot(x, -1, z);
    s.Use(Vcg.green0);
    Trail(s, n, 1);

    // Frontal plane (y-z at x = -1) with the limb leads.
    Face(s, 2, frontal);
    s.Use(Vcg.dotLightBlue);
    s.Line(-1, 0, 1, -1, 0, -1);
    s.Line(-1, -1, 0, -1, 1, 0);
    LeadAxes(s, LimbAxes, true, LimbLeadIndex);
    s.Use(Vcg.blue4);
    s.Line(-1, 0, 0, -1, y, z);
    s.Dot(-1, y, z);
    s.Use(Vcg.lightBlue1);
    Trail(s, n, 0);

    // Principal axes.
    s.Use(Vcg.purple2);
    s.Line(0, 0, -1, 0, 0, 1);
    s.Use(Vcg.green2);
    s.Line(0, -1, 0, 0, 1, 0);
    s.Use(Vcg.blue2);
    s.Line(-1, 0, 0, 1, 0, 0);

    // The vector, then its 3-D trail (the last dot covers the vector's).
    s.Use(Vcg.black4);
    s.Use(Vcg.red);
    s.Line(0, 0, 0, x, y, z);
    s.Dot(x, y, z);
    s.Use(Vcg.white);
    s.Use(Vcg.black0);
    for (int i = 0; i < n; ++i)
        s.Dot(TrailBuffers[0][i], TrailBuffers[1][i], TrailBuffers[2][i]);

    // The near edges of the cube.
    s.Use(Vcg.dotGrey);
    s.Line(-1, 1, 1, 1, 1, 1);
    s.Line(1, 1, 1, 1, -1, 1);
    s.Line(1, 1, 1, 1, 1, -1);

    // The figure standing on the cube.
    s.Use(Vcg.black2);
    const POINT h1 = s.P(0, 1.25, -0.025), h2 = s.P(0, 1.2, 0.025);
    Ellipse(s.dc, h1.x, h1.y, h2.x, h2.y);
    const POINT body[3] = {s.P(0, 1.2, 0), s.P(0, 1.085, 0), s.P(0, 1, -0.05)};
    Polyline(s.dc, body, 3);
    s.Line(0, 1.085, 0, 0, 1, 0.05);
    const POINT arms[3] = {s.P(0, 1.125, -0.05), s.P(0, 1.175, 0), s.P(0, 1.125, 0.05)};
    Polyline(s.dc, arms, 3);
}

// Near a principal view the caption names the plane and the plane's lead
// labels appear.
const char* CaptionAndLabels(const Scene& s)
{
    if (ViewElevation < 5 && ViewAzimuth > -5)
        return "Viewing => Sagittal Plane";
    if (ViewElevation < 5 && ViewAzimuth < -85) {
        Labels(s, LimbAxes, true, 0);
        return "Viewing => Frontal Plane";
    }
    if (ViewElevation > 85) {
        Labels(s, ChestAxes, false, 6);
        return "Viewing => Transverse Plane";
    }
    return "2.Vector in 3-Dimensions";
}

// Every paint shifts the trail by one and appends the row shown.
void TrailStep(double x, double y, double z)
{
    const int n = TrailLength;
    if (n < 1)
        return;
    const double v[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        memmove(&TrailBuffers[c][0], &TrailBuffers[c][1], sizeof(double) * (n - 1));
        TrailBuffers[c][n - 1] = v[c];
    }
}

void VectorPaint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    ViewScale = std::min(W, H) * ZoomSteps / 16;
    const double* row = VcgBeat512[Mod(VcgTime, VcgRows)];
    TrailStep(row[0], row[1], row[2]);

    PAINTSTRUCT ps;
    HDC wdc = BeginPaint(hwnd, &ps);
    HDC dc = CreateCompatibleDC(wdc);
    HBITMAP bitmap = CreateCompatibleBitmap(wdc, W, H);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, W, H, WHITENESS);
    const Scene s{dc, rc};
    DrawScene(s, row[0], row[1], row[2], TrailLength);
    const char* caption = CaptionAndLabels(s);
    BitBlt(wdc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    SetWindowTextA(hwnd, caption);
}

void RepaintNow(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void VectorMouseMove(HWND hwnd, WPARAM wParam)
{
    POINT p;
    GetCursorPos(&p);
    const int dx = p.x - LastCursor.x, dy = p.y - LastCursor.y;
    if (wParam == MK_SHIFT) {
        const int half = ViewScale / 2;
        PanX = std::clamp(PanX + dx, -half, half);
        PanY = std::clamp(PanY + dy, -half, half);
        RepaintNow(hwnd);
    } else if (wParam == MK_CONTROL) {
        const int k = dy > 0 ? ZoomSteps - 1 : dy < 0 ? ZoomSteps + 1 : ZoomSteps;
        ZoomSteps = std::clamp(k, 8, 32);
        RepaintNow(hwnd);
    } else if (RotateDrag) {
        const int elevation = std::clamp(ViewElevation + dy, 0, 90);
        const int azimuth = std::clamp(ViewAzimuth + 90 + dx, 0, 90) - 90;
        SetViewAngles(azimuth, elevation);
        ShowRotateBars();
        RepaintNow(hwnd);
    }
    LastCursor = p;
}

}  // namespace

LRESULT CALLBACK MdiVectorIn3DimensionsChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        for (auto& buffer : TrailBuffers)
            std::fill(buffer, buffer + TrailLength, 0.0);
        ZoomSteps = 8;
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        return 0;
    case WM_PAINT:
        VectorPaint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        RotateDrag = true;
        return 0;
    case WM_LBUTTONUP:
        RotateDrag = false;
        return 0;
    case WM_MOUSEMOVE:
        VectorMouseMove(hwnd, wParam);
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
