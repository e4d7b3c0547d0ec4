// The measured walk of the two gait programs and its 3-D view: the marker
// table, the derived ankle points, the trunk built on the hips, and the
// projection onto the stick figure's window. Plain computation, no window
// calls.
//
// Laboratory axes: x forward in the direction of walking, y lateral
// (positive to the subject's left), z vertical (the floor at z = 0); all in
// millimetres.
#pragma once

constexpr int GaitFrameCount = 22;   // two gait cycles of 11 frames
constexpr int GaitMarkerCount = 10;

enum GaitMarker {
    RightToe = 0, LeftToe, RightAnkle, LeftAnkle, RightHeel, LeftHeel,
    RightKnee, LeftKnee, RightHip, LeftHip,
};

// Frame by frame, marker by marker, x, y, z. Each program links one of the
// two generated forms: the animation's (ankle points 0 until
// FillDerivedMarkers) or the demonstration's (ankle points stored).
extern int GaitMarkerTable[GaitFrameCount][GaitMarkerCount][3];

struct GaitPoint {
    int x, y, z;
};

inline GaitPoint GaitMarkerAt(int frame, int marker)
{
    const int* m = GaitMarkerTable[frame][marker];
    return {m[0], m[1], m[2]};
}

// One coordinate of an ankle point, (3 heel + toe) / 4: truncated toward
// zero (the animation) or rounded with halves away from zero (the
// demonstration's stored table).
int AnkleCoordinateTruncated(int heel, int toe);
int AnkleCoordinateRounded(int heel, int toe);

// The animation's start: markers 2 and 3 of every frame from the heels and
// toes, truncated toward zero.
void FillDerivedMarkers();

// The trunk of frame f for a head radius of r pixels: hip centre, neck, the
// two arm ends, shoulder point and head centre (r millimetres above the neck).
enum { TrunkHip = 0, TrunkNeck, TrunkRightArm, TrunkLeftArm, TrunkShoulder, TrunkHead, TrunkPointCount };
void ComputeTrunkPoints(int frame, int r, GaitPoint out[TrunkPointCount]);

// The head radius in pixels for a figure window of client width w.
inline int HeadRadiusFor(int w) { return w * 40 / 3000; }

struct ScreenPoint {
    int x, y;
};

// The point seen from azimuth az and elevation el (degrees) in a figure
// window of client width w, centred on (cx, cy): one metre spans w/6 pixels.
// The scale is applied as p * w / 3000 * 0.5, left to right, and truncated
// toward zero.
ScreenPoint ViewProjection(GaitPoint point, double azDegrees, double elDegrees, int w, int cx, int cy);
