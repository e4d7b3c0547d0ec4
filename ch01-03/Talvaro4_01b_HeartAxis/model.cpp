// The vector loop, the lead directions and the playback of the frontal ECG
// vector program.
#include "heartaxis.h"

#include <cmath>

#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

const double LoopTheta[LoopLength] = {
    0, 0, -0.93, -0.71, -1.0, -1.1, -1.2, -1.2, 0, 0, 0, 0, 0, -3.6, -0.55, -0.8,
    -0.92, -0.88, -4.01, -3.9, -3.99, -3.56, 0, 0, 0, 0, 0, -0.42, -0.53, -0.63, -0.77, -0.96,
    -1.09, -1.2, -1.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const double LoopR[LoopLength] = {
    0, 0, 7.376, 12.62, 32.16, 27.67, 20.5, 5.1, 0, 0, 0, 0, 0, 8.485, 55.76, 215.9,
    263.8, 106.2, 66.73, 102.9, 17.28, 2.828, 0, 0, 0, 0, 0, 5.657, 32.09, 51.65, 62.38, 49.28,
    34.93, 20.5, 10.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const double LimbLeadSet[LeadCount] = {
    0, -1.047197551, -2.094395102, 0.5235987755, 2.6179938775, -1.5707963265};

double LeadI[LoopLength];
double InvertedLeadII[LoopLength];
int LeadIndex;
int64_t LoopStep = -1;
int CurrentSample;
int64_t ChartStart;

HPEN RedPen, RedPen2, BluePen1;
HBRUSH LightYellowBrush;

void CreateHeartTools()
{
    CreateReferenceDrawingTools();
    RedPen = MakePen(0x0000FF, 0);
    RedPen2 = MakePen(0x0000FF, 2);
    BluePen1 = MakePen(0xFF0000, 1);
    LightYellowBrush = CreateSolidBrush(0x80FFFF);
}

void FillLeadArrays()
{
    for (int i = 0; i < LoopLength; ++i) {
        LeadI[i] = LoopR[i] * std::cos(LoopTheta[i]);
        // Lead II points to -60 degrees, so theta - phi becomes theta + 1.047. Sample 16 (-0.92,
        // 263.8) gives about -261.7, and 159.8 on lead I.
        InvertedLeadII[i] = -LoopR[i] * std::cos(LoopTheta[i] + 1.047197551);
    }
}

void AdvanceLoop()
{
    ++LoopStep;
    ChartStart = LoopStep + 32;
    // The newest chart point is ChartStart + 63 = LoopStep + 95, which is LoopStep + 31 modulo 64,
    // so marker and vector show the same sample. The first tick gives 31.
    CurrentSample = static_cast<int>(Mod(LoopStep + 31, LoopLength));
}
