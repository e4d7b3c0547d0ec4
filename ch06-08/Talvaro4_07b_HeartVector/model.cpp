// The model: the beat's transform, the twelve leads, the replay clock and
// the view's projection.
#include "heartvector.h"

#include <cmath>

#include "signal_numeric.h"
#include "tools.h"

// Turns the recorded beat into display axes, computes the twelve leads from it, steps the replay
// clock and projects points of the cube to pixels. TransformBeat has to run before FillLeadTable,
// which reads the rows it rewrites. The clock and the view angles are globals shared with the
// windows. The pens, brushes and vertical font are also made here, and CreateVcgTools must run
// before a window paints with them.
double TwelveLeadTable[VcgRows][LeadColumns];

// The order must follow the columns that FillLeadTable writes. Each text fills 11 characters and
// leaves one for the terminator.
const char LeadLabels[LeadColumns][12] = {
    " L I       ", "L II       ", "LIII       ", " aVL       ", " aVR       ", " aVF       ",
    " V1        ", " V2        ", " V3        ", " V4        ", " V5        ", " V6        ",
};

int ViewAzimuth, ViewElevation;
double AzimuthRadians, ElevationRadians;
int LimbLeadIndex, ChestLeadIndex;
int EcgGainIndex, EcgGain;
int TrailSetting, TrailLength;
int VcgTime;

const int EcgGainTable[4] = {10, 5, 2, 1};
const int VcgSpeedTable[7] = {240, 160, 100, 50, 20, 10, 5};

// The rows are changed in place, so a second call would turn y and z back and leave x at a quarter
// of its recorded size.
void TransformBeat()
{
    for (auto& row : VcgBeat512) {
        row[0] = -0.5 * row[0];
        row[1] = -row[1];
        row[2] = -row[2];
    }
}

void FillLeadTable()
{
    for (int r = 0; r < VcgRows; ++r) {
        const double x = VcgBeat512[r][0], y = VcgBeat512[r][1], z = VcgBeat512[r][2];
        // Magnitude and angle in the y-z plane give the limb leads, those in the x-z plane the
        // chest leads. A zero vector gives magnitude 0 and so zero leads.
        const double m1 = std::sqrt(y * y + z * z), a1 = std::atan2(z, y);
        const double m2 = std::sqrt(x * x + z * z), a2 = std::atan2(x, z);
        double* lead = TwelveLeadTable[r];
        const double I = m1 * std::sin(a1);
        const double III = m1 * (0.866 * std::cos(a1) - 0.5 * std::sin(a1));
        const double II = III + I;
        lead[0] = I;
        lead[1] = II;
        lead[2] = III;
        // The three augmented leads come from I, II and III and add up to zero; in the same
        // example they are 0.317, -1.183 and 0.866.
        lead[3] = (I - III) * 0.5;
        lead[4] = (II + I) * (-0.5);
        lead[5] = (II + III) * 0.5;
        const double V5 = m2 * (0.966 * std::cos(a2) - 0.259 * std::sin(a2));
        const double V1 = -m2 * (0.259 * std::cos(a2) + 0.966 * std::sin(a2));
        // V2 to V4 are interpolated between V1 and V5. With V1 = -1 and V5 = 1 they are -0.5, 0
        // and 0.5, and V6 is 1.
        const double V3 = (V5 + V1) * 0.5;
        lead[6] = V1;
        lead[7] = (V3 + V1) * 0.5;
        lead[8] = V3;
        lead[9] = (V3 + V5) * 0.5;
        lead[10] = V5;
        lead[11] = (V5 - V1) * 0.5;
    }
}

double DegreesToRadians(int degrees)
{
    return degrees * 3.141592653 / 180;
}

// Degrees and radians are set together because the bars use the former and the projection the
// latter; setting one alone would make them disagree.
void SetViewAngles(int azimuth, int elevation)
{
    ViewAzimuth = azimuth;
    ViewElevation = elevation;
    AzimuthRadians = DegreesToRadians(azimuth);
    ElevationRadians = DegreesToRadians(elevation);
}

void AdvanceVcgTime()
{
    // The clock counts from 1: 511 goes to 512, and 512 goes to 0 + 1 = 1.
    VcgTime = static_cast<int>(Mod(VcgTime, VcgRows)) + 1;
    ShowVcgTime();
}

POINT VcgProjection(double x, double y, double z, const RECT& client, int S, int panX, int panY, double az,
                    double el)
{
    const int cx = (client.left + client.right) / 2 + panX;
    const int cy = (client.top + client.bottom) / 2 + panY;
    // The factor -0.5 and the subtraction below cancel, so positive x goes right. With both angles
    // 0 and S = 200, the point (1, 1, 0) lands 100 pixels right of the centre and 100 above it.
    const double h = (x * std::cos(az) + z * std::sin(az)) * (-0.5) * S;
    const double v = (y * std::cos(el) + x * std::sin(el) * std::sin(az) - z * std::sin(el) * std::cos(az)) * 0.5 * S;
    return {cx - PixelFromDouble(h), cy - PixelFromDouble(v)};
}

// ------------------------------------------------------------------ drawing tools
VcgPens Vcg;

static HPEN DottedPen(COLORREF colour)
{
    // GDI draws the dotted style only for pens at most one pixel wide, hence width 0.
    return CreatePen(PS_DOT, 0, colour);
}

void CreateVcgTools()
{
    CreateReferenceDrawingTools();
    // COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red.
    static const COLORREF planes[3] = {0xFFF0FF, 0xE0FFE8, 0xFFFFE0};
    Vcg.black0 = MakePen(0x000000, 0);
    Vcg.red0 = MakePen(0x0000FF, 0);
    Vcg.lightRed0 = MakePen(0xC0C0FF, 0);
    Vcg.pink0 = MakePen(0xA0A0FF, 0);
    Vcg.green0 = MakePen(0x00FF00, 0);
    Vcg.dotGrey = DottedPen(0xD0D0D0);
    Vcg.dotMagenta = DottedPen(0xD000D0);
    Vcg.dotGreen = DottedPen(0x60FF60);
    Vcg.dotLightBlue = DottedPen(0xFF6060);
    for (int i = 0; i < 3; ++i) {
        Vcg.plane1[i] = MakePen(planes[i], 1);
        Vcg.plane[i] = CreateSolidBrush(planes[i]);
    }
    Vcg.magenta1 = MakePen(0xD000D0, 1);
    Vcg.lightBlue1 = MakePen(0xFF6060, 1);
    Vcg.black2 = MakePen(0x000000, 2);
    Vcg.red2 = MakePen(0x0000FF, 2);
    Vcg.blue2 = MakePen(0xFF0000, 2);
    Vcg.purple2 = MakePen(0xA000A0, 2);
    Vcg.green2 = MakePen(0x60FF60, 2);
    Vcg.black4 = MakePen(0x000000, 4);
    Vcg.blue4 = MakePen(0xFF0000, 4);
    Vcg.purple4 = MakePen(0xA000A0, 4);
    Vcg.green4 = MakePen(0x60FF60, 4);
    Vcg.white = CreateSolidBrush(0xFFFFFF);
    Vcg.red = CreateSolidBrush(0x0000FF);
    Vcg.verticalArial12 = MakeVerticalFont("ARIAL", 12);
}
