// The control panel, the stick figure window and the tick of the gait
// programs.
#include "gait_windows.h"

#include "canvas.h"
#include "panel.h"
#include "shell.h"
#include "tools.h"

// Runs the control panel and the stick figure window of a gait program, and the tick that moves
// the walk on. The panel's bars write view angles, speed and frame into shared globals; GaitStep
// advances the frame, GaitTickEnd then recomputes the trunk and the read-outs, and the figure is
// projected from these globals when it paints. Gait supplies the variant's colours, drawing order
// and options, and must be set before the panel is created, since PanelCreate already reads it.
const GaitVariant* Gait = nullptr;

// Bar positions, not both angles: the azimuth is 90 - CirclePosition, so 0..180 runs from 90 down
// to -90 degrees, while FlipOverPosition is the elevation itself.
int CirclePosition, FlipOverPosition;
const SettingValue GaitSettings[3] = {
    {&CirclePosition, 0, true, 0, 180},
    {&FlipOverPosition, 0, true, 0, 90},
    {&SpeedIndex, 0, true, 0, 8},
};
// Indexed by SpeedIndex. The clamp 0..8 in GaitSettings, the speed bar's range and speedCount = 9
// all depend on this length.
const int GaitSpeedTable[9] = {1000, 500, 320, 240, 160, 100, 50, 20, 10};

// FrameIndex is the frame drawn and moves with the ticks; FrameBarPosition changes only when the
// user scrolls the bar.
int FrameIndex, FrameBarPosition, HeadRadius;
GaitPoint TrunkPoints[TrunkPointCount];
bool ShowUpperBody;

HPEN BlueRamp[24], GreenRamp[24];
HPEN GreyPen1;
HBRUSH LightGreyBrush, ActiveBrush;

void CreateGaitTools()
{
    CreateReferenceDrawingTools();
    MakePenRamp(BlueRamp, 0xFF0000);
    MakePenRamp(GreenRamp, 0x00FF00);
    GreyPen1 = MakePen(0x888888, 1);
    LightGreyBrush = CreateSolidBrush(0xDDDDDD);
    ActiveBrush = CreateSolidBrush(0x8080FF);
}

// ------------------------------------------------------------------ 1.Control Panel
namespace {

struct BarRow {
    const char* label;
    int id;
    HWND labelWindow, bar, readout;
    ScrollBarRecord rec;
};

// The order must match the Row enum below and rowY in PanelLayout, which address the rows by
// index. PanelCreate fills in the window handles.
BarRow Rows[4] = {
    {"Circle", IdCircleBar, nullptr, nullptr, nullptr, {}},
    {"Flip Over", IdFlipOverBar, nullptr, nullptr, nullptr, {}},
    {"Frame Num", IdFrameBar, nullptr, nullptr, nullptr, {}},
    {"Disp Speed", IdSpeedBar, nullptr, nullptr, nullptr, {}},
};
enum { RowCircle = 0, RowFlipOver, RowFrame, RowSpeed };

HWND UpperBodyBox;
int PanelCw, PanelTh;

// The variant's hook may be null. It is reached from the panel's creation, from a scroll of the
// frame bar and from the end of each tick, so it can run before the first tick.
void WriteFrameReadouts()
{
    SetReadout(Rows[RowFrame].readout, "%d", FrameIndex);
    if (Gait->frameShown)
        Gait->frameShown(FrameIndex);
}

void PanelCreate(HWND hwnd)
{
    // The text size is kept for PanelLayout and PanelPaint, which place everything by it.
    MeasureWindowText(hwnd, &PanelCw, &PanelTh);
    CreatePauseBox(hwnd, Instance, "PAUSE", IdPauseBox, BS_TOP);
    // Without the box UpperBodyBox stays null, which PanelLayout tests before placing it.
    if (Gait->upperBodyBox)
        UpperBodyBox = CreateControl(hwnd, "BUTTON", "Show H.A.T.", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP,
                                     IdUpperBodyBox, Instance);
    for (BarRow& row : Rows) {
        row.labelWindow = CreateLabel(hwnd, row.label, Instance);
        row.bar = CreateControl(hwnd, "SCROLLBAR", row.id == IdCircleBar ? "Circle" : "",
                                WS_CHILD | WS_VISIBLE | SBS_HORZ, row.id, Instance);
        row.readout = CreateValueReadout(hwnd, Instance);
    }
    ScrollBarSetup(Rows[RowCircle].bar, Rows[RowCircle].rec, 0, 180, CirclePosition);
    ScrollBarSetup(Rows[RowFlipOver].bar, Rows[RowFlipOver].rec, 0, 90, FlipOverPosition);
    ScrollBarSetup(Rows[RowFrame].bar, Rows[RowFrame].rec, 0, GaitFrameCount - 1, 0);
    ScrollBarSetup(Rows[RowSpeed].bar, Rows[RowSpeed].rec, 0, 8, SpeedIndex);
    SetReadout(Rows[RowCircle].readout, "%d", 90 - CirclePosition);
    SetReadout(Rows[RowFlipOver].readout, "%d", FlipOverPosition);
    SetReadout(Rows[RowSpeed].readout, "%d", SpeedIndex + 1);
    // Both start at 0 to agree with the position just given to the frame bar.
    FrameIndex = 0;
    FrameBarPosition = 0;
    WriteFrameReadouts();
}

void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, th = PanelTh, cw = PanelCw;
    // For H = 480 the rows start at 80, 120, 160 and 240; each bar lies directly below its label
    // and read-out.
    static const int rowY[4] = {4, 6, 8, 12};   // in H/24
    for (int i = 0; i < 4; ++i) {
        const int y = rowY[i] * H / 24;
        PlaceControl(Rows[i].labelWindow, W / 12, y, W / 2, 13 * th / 12);
        PlaceControl(Rows[i].readout, 7 * W / 12, y, W / 6, 13 * th / 12);
        PlaceControl(Rows[i].bar, W / 12, y + 13 * th / 12, 2 * W / 3, th);
    }
    // PanelPaint makes the same choice for the legend, so a change to the box's place here needs
    // the matching change there.
    if (Gait->pauseAtTextHeights)
        PlaceControl(PauseBox, W - 4 * th, 6 * H / 40, 2 * cw, 2 * th);
    else
        PlaceControl(PauseBox, W - 4 * cw, 5 * H / 40, 2 * cw, 2 * th);
    if (UpperBodyBox)
        PlaceControl(UpperBodyBox, W / 12, 24 * H / 40, W / 2, th);
}

void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    Rectangle(dc, 1, 1, W - 1, H - 1);
    if (Gait->pauseAtTextHeights)
        PaintPauseLegend(dc, W - 4 * PanelTh, 6 * H / 40, Tools.VerticalFonts[VerticalArial16]);
    else
        PaintPauseLegend(dc, W - 3 * PanelCw, 5 * H / 40, Tools.VerticalFonts[VerticalArial16]);
    EndPaint(hwnd, &ps);
}

// The bars change the model only; the next tick shows the change.
void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    for (int i = 0; i < 4; ++i) {
        BarRow& row = Rows[i];
        if (row.bar != bar)
            continue;
        switch (i) {
        case RowCircle:
            CirclePosition = ScrollStep(bar, row.rec, CirclePosition, wParam);
            SetReadout(row.readout, "%d", 90 - CirclePosition);
            break;
        case RowFlipOver:
            FlipOverPosition = ScrollStep(bar, row.rec, FlipOverPosition, wParam);
            SetReadout(row.readout, "%d", FlipOverPosition);
            break;
        case RowFrame:
            // The arrows step from the bar's own last position, not from the
            // frame the tick has moved the thumb to.
            FrameBarPosition = ScrollStep(bar, row.rec, FrameBarPosition, wParam);
            // After a scroll to 3 and seven ticks the thumb shows 10 while FrameBarPosition is
            // still 3; a scroll brings the two together again.
            FrameIndex = FrameBarPosition;
            WriteFrameReadouts();
            break;
        case RowSpeed:
            SpeedIndex = ScrollStep(bar, row.rec, SpeedIndex, wParam);
            SetReadout(row.readout, "%d", SpeedIndex + 1);
            // Only the wanted interval is set here; the running timer is not touched.
            WantedInterval = SpeedInterval(SpeedIndex);
            break;
        }
        return;
    }
}

}  // namespace

LRESULT CALLBACK MdiControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        PanelCreate(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        PanelLayout(hwnd);
        return 0;
    case WM_PAINT:
        PanelPaint(hwnd);
        return 0;
    case WM_HSCROLL:
        PanelScroll(wParam, lParam);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IdPauseBox:
            PauseBoxClicked(nullptr);   // the box keeps the focus
            break;
        case IdUpperBodyBox:
            // An auto check box has already flipped itself when its click arrives, so this reads
            // the new state. Nothing is invalidated here: the figure shows the change at its next
            // paint.
            ShowUpperBody = SendMessageA(UpperBodyBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
            // Away from the box, or the next space press would flip it too.
            FocusAwayFromButton(Rows[RowCircle].labelWindow);
            break;
        }
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    // The record is freed first, then the message still goes on to the default MDI procedure.
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ 2.Walking Stick Figure
namespace {

ScreenCanvas FigureCanvas;
int FigureW, FigureH, FigureCx, FigureCy;

// Reads the view from the globals at each call, so a moved bar takes effect at the next paint.
// CirclePosition 90 gives azimuth 0, the walk seen from the side; 0 gives azimuth 90, seen along
// the walking direction.
ScreenPoint Project(GaitPoint p)
{
    return ViewProjection(p, 90 - CirclePosition, FlipOverPosition, FigureW, FigureCx, FigureCy);
}

// The array reference fixes the length at five at compile time. The pen stays selected on return;
// DrawFigure restores the old one.
void Chain(HDC dc, const int (&markers)[5], HPEN pen)
{
    POINT pts[5];
    for (int i = 0; i < 5; ++i) {
        const ScreenPoint s = Project(GaitMarkerAt(FrameIndex, markers[i]));
        pts[i] = {s.x, s.y};
    }
    SelectObject(dc, pen);
    Polyline(dc, pts, 5);
}

void Line(HDC dc, GaitPoint a, GaitPoint b)
{
    const ScreenPoint s = Project(a), t = Project(b);
    MoveToEx(dc, s.x, s.y, nullptr);
    LineTo(dc, t.x, t.y);
}

// There is no depth test: whatever is drawn later covers what is already there, so the order
// floor, legs, hips and markers, upper body is part of the picture.
void DrawFigure(HDC dc)
{
    // A strip of 4 m by 0.5 m at z = 0. The corners go round the edge in order, or the polygon
    // would cross itself.
    static const GaitPoint floor[4] = {{-2000, -250, 0}, {-2000, 250, 0}, {2000, 250, 0}, {2000, -250, 0}};
    POINT corners[4];
    for (int i = 0; i < 4; ++i) {
        const ScreenPoint s = Project(floor[i]);
        corners[i] = {s.x, s.y};
    }
    const HGDIOBJ oldPen = SelectObject(dc, GreyPen1);
    const HGDIOBJ oldBrush = SelectObject(dc, LightGreyBrush);
    Polygon(dc, corners, 4);

    static const int right[5] = {RightToe, RightHeel, RightAnkle, RightKnee, RightHip};
    static const int left[5] = {LeftHip, LeftKnee, LeftAnkle, LeftHeel, LeftToe};
    const int w = Gait->legWidth;
    // The leg drawn second lies on top where the two cross.
    if (Gait->leftLegFirst) {
        Chain(dc, left, Gait->leftLegRamp[w]);
        Chain(dc, right, Gait->rightLegRamp[w]);
    } else {
        Chain(dc, right, Gait->rightLegRamp[w]);
        Chain(dc, left, Gait->leftLegRamp[w]);
    }

    SelectObject(dc, Tools.PenRamp[RampBlack][2]);
    Line(dc, GaitMarkerAt(FrameIndex, RightHip), GaitMarkerAt(FrameIndex, LeftHip));
    for (int k = 0; k < GaitMarkerCount; ++k) {
        const ScreenPoint s = Project(GaitMarkerAt(FrameIndex, k));
        // Ellipse leaves out the right and bottom edges, so -2 and +3 give a circle five pixels
        // wide centred on the marker. It is filled with the light grey brush still selected from
        // the floor.
        Ellipse(dc, s.x - 2, s.y - 2, s.x + 3, s.y + 3);
    }

    // A variant without the check box has the upper body drawn at every paint.
    if (!Gait->upperBodyBox || ShowUpperBody) {
        SelectObject(dc, Tools.PenRamp[RampBlack][0]);
        Line(dc, TrunkPoints[TrunkHip], TrunkPoints[TrunkNeck]);
        const ScreenPoint a = Project(TrunkPoints[TrunkLeftArm]), b = Project(TrunkPoints[TrunkShoulder]),
                          c = Project(TrunkPoints[TrunkRightArm]);
        // One line from the left arm end through the shoulder point to the right arm end.
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
        LineTo(dc, c.x, c.y);
        const ScreenPoint h = Project(TrunkPoints[TrunkHead]);
        const int r = HeadRadius;
        Ellipse(dc, h.x - r, h.y - r, h.x + r + 1, h.y + r + 1);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The laboratory origin lands at mid-width and two thirds down: H = 600 puts it at y = 400.
// HeadRadius also enters the trunk computation, so after a resize the head's stored centre follows
// only when ComputeTrunkPoints next runs.
void FigureMeasure(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FigureW = rc.right;
    FigureH = rc.bottom;
    FigureCx = FigureW / 2;
    FigureCy = 4 * FigureH / 6;
    HeadRadius = HeadRadiusFor(FigureW);
}

}  // namespace

LRESULT CALLBACK MdiWalkingStickFigureChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        MakeScreenCanvas(hwnd, FigureCanvas);
        SelectObject(FigureCanvas.dc, LabelFont(FaceArial, 14));
        FigureMeasure(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        FigureMeasure(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginCanvasPaint(hwnd, FigureCanvas, ps);
        DrawFigure(dc);
        EndCanvasPaint(hwnd, FigureCanvas, ps);
        return 0;
    }
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Sets only what the gait programs share; caption, children, commands and settings are not filled
// in here.
ShellProgram GaitShellProgram()
{
    ShellProgram p;
    p.frameIcon = 117;
    p.speedTable = GaitSpeedTable;
    p.speedCount = 9;
    p.tickOrder = TickOrder::RearmFirst;
    p.createTools = &CreateGaitTools;
    p.timerStarted = &GaitTimerStarted;
    p.modelStep = &GaitStep;
    p.tickEnd = &GaitTickEnd;
    return p;
}

// ------------------------------------------------------------------ the tick
void GaitStep()
{
    // Increments before the test, so frame 21 is followed by 0, and a frame picked on the bar is
    // followed by the next one.
    if (++FrameIndex >= GaitFrameCount)
        FrameIndex = 0;
}

// Paused or not: the trunk of frame F, the "Frame Num" thumb and read-out
// (the bar's own position stays); the shell invalidates the figure.
void GaitTickEnd(bool)
{
    // Needed even when paused, because the frame bar may have changed FrameIndex since the last
    // tick and the trunk must match the legs.
    ComputeTrunkPoints(FrameIndex, HeadRadius, TrunkPoints);
    // SetScrollPos sends no scroll message, so moving the thumb does not come back through
    // PanelScroll.
    SetScrollPos(Rows[RowFrame].bar, SB_CTL, FrameIndex, TRUE);
    WriteFrameReadouts();
}

// TrunkPoints is all zero until this runs; without it a paint before the first tick would collapse
// the trunk onto the origin.
void GaitTimerStarted()
{
    ComputeTrunkPoints(FrameIndex, HeadRadius, TrunkPoints);
}
