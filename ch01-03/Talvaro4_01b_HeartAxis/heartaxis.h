// The ECG vector in the frontal plane: a stored loop of 64 cardiac vectors
// played back one per tick, measured on limb leads I and II, rebuilt on the
// Einthoven triangle and projected on a lead the user picks.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int LoopLength = 64;
constexpr int LeadCount = 6;

// The vector loop: angle (radians, counter-clockwise from lead I, y upward)
// and length in display units (300 = half the drawing scale).
extern const double LoopTheta[LoopLength];
extern const double LoopR[LoopLength];

// `LimbLeadSet`: lead I, II, III, aVL, aVR, aVF.
extern const double LimbLeadSet[LeadCount];

// Derived once at frame creation.
extern double LeadI[LoopLength];
extern double InvertedLeadII[LoopLength];
void FillLeadArrays();

// Settings: the shell's SpeedIndex and the lead index (0 .. 5).
extern int LeadIndex;

// Animation state.
extern int64_t LoopStep;   // a, -1 at start
extern int CurrentSample;  // c
extern int64_t ChartStart;
void AdvanceLoop();        // one unpaused tick

// The value of a lead with direction phi for vector (theta, r).
inline double LeadValue(double theta, double r, double phi);

extern const int HeartSpeedTable[8];   // ms; the eighth entry (1) is never selected

constexpr int IdSpeedBar = 5041;
constexpr int IdLeadFirst = 6001;   // L__I .. aVF: 6001 .. 6006

extern HPEN RedPen, RedPen2, BluePen1;
extern HBRUSH LightYellowBrush;
void CreateHeartTools();

LRESULT CALLBACK MdiMeasurementControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiEinthovenTriangleChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCalculatedLeadControlChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiCalculatedLeadChildProc(HWND, UINT, WPARAM, LPARAM);

#include <cmath>
inline double LeadValue(double theta, double r, double phi)
{
    return r * std::cos(theta - phi);
}
