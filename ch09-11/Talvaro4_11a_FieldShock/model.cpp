// The electrode field and the three nerve fibre cables.
#include "fieldshock.h"

#include <cmath>
#include <cstring>

FibreState Fibres[FibreCount] = {{+20.0, {}, {}, {}, {}, {}, {}},
                                 {0.0, {}, {}, {}, {}, {}, {}},
                                 {-20.0, {}, {}, {}, {}, {}, {}}};
double ResponseRows[FibreCount][ResponseRowCount][DisplayColumns];
double StimulusBuffer[DisplayColumns];

double Electrode1X, Electrode2X, Electrode1Y, Electrode2Y;
double Electrode1PictureX, Electrode2PictureX;

namespace {

// One pass of the rule: one-sided quotients at the ends, central inside.
void Difference(const double* a, double* d)
{
    d[0] = (a[1] - a[0]) / 0.05;
    for (int j = 1; j < CompartmentCount - 1; ++j)
        d[j] = (a[j + 1] - a[j - 1]) / 0.1;
    d[CompartmentCount - 1] = (a[CompartmentCount - 1] - a[CompartmentCount - 2]) / 0.05;
}

// x of compartment j along the limb (mm).
inline double CompartmentX(int j) { return j * 0.05 * 10; }

}  // namespace

void SecondDifference(const double* a, double* work, double* out)
{
    Difference(a, work);
    Difference(work, out);
}

void FibreTick(int fibre, bool initialise)
{
    FibreState& f = Fibres[fibre];
    if (initialise)
        for (MembraneState& s : f.membrane)
            s.Vm = RestPotential;

    // The field. The electrodes do not move within a tick, so 1/r1 - 1/r2 is
    // found once per compartment; a sample of 0 µA drives nothing.
    const double x1 = Electrode1X, x2 = Electrode2X;
    const double y1 = Electrode1Y + f.LateralOffset, y2 = Electrode2Y + f.LateralOffset;
    const double depth2 = ElectrodeDepth * ElectrodeDepth;
    double* geometry = f.H;   // free until the cable steps
    for (int j = 0; j < CompartmentCount; ++j) {
        const double xj = CompartmentX(j);
        const double r1 = std::sqrt((x1 - xj) * (x1 - xj) + depth2 + y1 * y1);
        const double r2 = std::sqrt((x2 - xj) * (x2 - xj) + depth2 + y2 * y2);
        geometry[j] = 1 / r1 - 1 / r2;
    }
    for (int t = 0; t < StepsPerTick; ++t) {
        const double s = StimulusBuffer[t];
        double* drive = f.ActivatingDrive[t];
        if (s == 0) {
            std::memset(drive, 0, sizeof f.ActivatingDrive[t]);
            continue;
        }
        for (int j = 0; j < CompartmentCount; ++j)
            f.Ve[j] = geometry[j] * s;
        SecondDifference(f.Ve, f.work, drive);
    }

    // The cable: every current from the potentials before the step, then the
    // compartments in increasing order.
    for (int t = 0; t < StepsPerTick; ++t) {
        double* vm = f.Ve;   // the potentials as one row
        for (int j = 0; j < CompartmentCount; ++j)
            vm[j] = f.membrane[j].Vm;
        SecondDifference(vm, f.work, f.H);
        const double* drive = f.ActivatingDrive[t];
        for (int j = 0; j < CompartmentCount; ++j)
            f.AxialCurrent[j] = AxialCoefficient * (f.H[j] + drive[j]);
        for (int j = 0; j < CompartmentCount; ++j)
            HhMembraneStep(f.membrane[j], f.AxialCurrent[j], ModelStep, RestPotential, RateVoltageFloor);
        for (int r = 0; r < ResponseRowCount; ++r)
            ResponseRows[fibre][r][DisplayColumns - StepsPerTick + t] = f.membrane[400 + 8 * r].Vm;
    }
}

void ModelStart()
{
    for (double& s : StimulusBuffer)
        s = 0;
    for (auto& fibre : ResponseRows)
        for (auto& row : fibre)
            for (double& v : row)
                v = RestPotential;
    for (int k = 0; k < FibreCount; ++k)
        FibreTick(k, true);
}

void StimulusTick()
{
    for (int i = 0; i < StepsPerTick; ++i)
        StimulusBuffer[i] = 0;
    if (StimulusPending) {
        StimulusPending = false;
        for (int i = 1; i <= StimPulseSamples && i < DisplayColumns; ++i)
            StimulusBuffer[i] = StimPulseAmplitude;
    }
    for (int k = 0; k < FibreCount; ++k)
        FibreTick(k, false);
}

void ComputeLateralCoordinates()
{
    const double d = std::sin(ElectrodeAngle) * ElectrodeSpacing * 0.5;
    Electrode1Y = d - MedialLateral;
    Electrode2Y = -MedialLateral - d;
}

void ComputeLongitudinalCoordinates()
{
    const double d = std::cos(ElectrodeAngle) * ElectrodeSpacing * 0.5;
    Electrode1X = (ProximalDistal + 200) + d;
    Electrode2X = (ProximalDistal + 200) - d;
    Electrode1PictureX = ProximalDistal + d;
    Electrode2PictureX = ProximalDistal - d;
}
