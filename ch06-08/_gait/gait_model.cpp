// The walk's derived points and the view projection.
#include "gait.h"

#include <cmath>

#include "signal_numeric.h"

// Computes the ankle and trunk points and projects laboratory points to window pixels.
// FillDerivedMarkers overwrites the ankle entries of the shared GaitMarkerTable;
// ComputeTrunkPoints reads only the hips from it, and ViewProjection depends on its arguments
// alone.
int AnkleCoordinateTruncated(int heel, int toe)
{
    return (3 * heel + toe) / 4;   // C++ integer division truncates toward zero
}

int AnkleCoordinateRounded(int heel, int toe)
{
    const int a = 3 * heel + toe;
    // Rounds on the magnitude, so that halves go away from zero: a = 6 gives 16 / 8 = 2 and a = -6
    // gives -2.
    const int q = ((a < 0 ? -a : a) * 2 + 4) / 8;
    return a < 0 ? -q : q;
}

void FillDerivedMarkers()
{
    for (auto& frame : GaitMarkerTable)
        for (int c = 0; c < 3; ++c) {
            frame[RightAnkle][c] = AnkleCoordinateTruncated(frame[RightHeel][c], frame[RightToe][c]);
            frame[LeftAnkle][c] = AnkleCoordinateTruncated(frame[LeftHeel][c], frame[LeftToe][c]);
        }
}

void ComputeTrunkPoints(int frame, int r, GaitPoint out[TrunkPointCount])
{
    const GaitPoint a = GaitMarkerAt(frame, RightHip), b = GaitMarkerAt(frame, LeftHip);
    const GaitPoint m = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    out[TrunkHip] = m;
    out[TrunkNeck] = {m.x, m.y, m.z + 600};
    out[TrunkRightArm] = {m.x, m.y - 270, m.z + 180};
    out[TrunkLeftArm] = {m.x, m.y + 270, m.z + 180};
    out[TrunkShoulder] = {m.x, m.y, m.z + 450};
    out[TrunkHead] = {m.x, m.y, m.z + 600 + r};
}

ScreenPoint ViewProjection(GaitPoint point, double azDegrees, double elDegrees, int w, int cx, int cy)
{
    const double az = azDegrees * 0.017453292516666667;
    const double el = elDegrees * 0.017453292516666667;
    const double h1 = point.x, h2 = point.y, v = point.z;
    const double p = h1 * std::cos(az) - h2 * std::sin(az);
    // Turned by az about the vertical, then tilted by el: at azimuth 0 and elevation 0, p is x and
    // q is z.
    const double q = h1 * std::sin(el) * std::sin(az) + h2 * std::sin(el) * std::cos(az) + v * std::cos(el);
    // q is subtracted because window y grows downward.
    return {cx + PixelFromDouble(p * w / 3000 * 0.5), cy - PixelFromDouble(q * w / 3000 * 0.5)};
}
