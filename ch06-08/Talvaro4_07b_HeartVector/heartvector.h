// The vectorcardiogram in 3-D: one recorded beat of the cardiac vector
// replayed in a loop, shown as a vector with its trail in a rotatable view
// with its projections on the three body planes, beside the twelve ECG leads
// computed from it.
#pragma once

#include <windows.h>

constexpr int VcgRows = 512;   // 1.024 s at 2 ms per row
constexpr int LeadColumns = 12;
constexpr int TrailCapacity = 500;

// The beat (x, y, z in mV), as recorded until TransformBeat turns it into
// the display's axes at start; every later use reads the transformed rows.
extern double VcgBeat512[VcgRows][3];
// I, II, III, aVL, aVR, aVF, V1 .. V6 of every transformed row.
extern double TwelveLeadTable[VcgRows][LeadColumns];
// Each label is an 11-character field, drawn with its blanks.
extern const char LeadLabels[LeadColumns][12];

void TransformBeat();     // x <- -0.5x, y <- -y, z <- -z, once
void FillLeadTable();

// Settings and model state.
extern int ViewAzimuth, ViewElevation;          // degrees, -90 .. 0 and 0 .. 90
extern double AzimuthRadians, ElevationRadians;
extern int LimbLeadIndex, ChestLeadIndex;       // 0 .. 5 each
extern int EcgGainIndex, EcgGain;               // gain = EcgGainTable[index]
extern int TrailSetting, TrailLength;           // length = 501 - setting
extern int VcgTime;                             // 1 .. 512, the row shown
extern const int EcgGainTable[4];
extern const int VcgSpeedTable[7];

double DegreesToRadians(int degrees);
void SetViewAngles(int azimuth, int elevation);   // both, with their radians
// One unpaused tick: the next row, and the panel's time bar and read-out.
void AdvanceVcgTime();

// The view's projection: a point of the cube to window pixels, with S the
// scale, the client rectangle's centre moved by the pan, and the angles in
// radians.
POINT VcgProjection(double x, double y, double z, const RECT& client, int S, int panX, int panY, double az,
                    double el);

// The ECG window's title for a gain, and how far below its base line a lead
// value is drawn in a row of height b (1 mV spans 0.5 * gain * b pixels).
int FormatEcgTitle(char* out, int size, int gain);
int EcgTraceOffset(double lead, int gain, int b);

// Control ids.
constexpr int IdLimbLeadFirst = 6001;   // L I .. aVF: 6001 .. 6006
extern const int ChestLeadIds[6];       // V1 .. V6
constexpr int IdTimeBar = 5040;
constexpr int IdSpeedBar = 5041;
constexpr int IdElevationBar = 5050;
constexpr int IdAzimuthBar = 5051;
constexpr int IdGainBar = 7001;
constexpr int IdHistoryBar = 7002;

// The panel's bars that other windows move.
void ShowVcgTime();                       // time bar and read-out at `VcgTime`
void ShowRotateBars();                    // the rotate bars at the view angles

// 3-D window state (the trail, zoom, pan, drag).
extern double TrailBuffers[3][TrailCapacity];
extern int ZoomSteps, ViewScale, PanX, PanY;
extern bool RotateDrag;

// Drawing tools of the three windows.
struct VcgPens {
    HPEN black0, red0, lightRed0, pink0, green0;
    HPEN dotGrey, dotMagenta, dotGreen, dotLightBlue;
    HPEN plane1[3], magenta1, lightBlue1;   // plane colours: sagittal, transverse, frontal
    HPEN black2, red2, blue2, purple2, green2;
    HPEN black4, blue4, purple4, green4;
    HBRUSH white, red, plane[3];
    HFONT verticalArial12;
};
extern VcgPens Vcg;
void CreateVcgTools();

LRESULT CALLBACK MdiControlPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiVectorIn3DimensionsChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCalculatedEcgChildProc(HWND, UINT, WPARAM, LPARAM);
