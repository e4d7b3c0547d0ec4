/*
 * Advances a membrane by one forward Euler step: HhMembraneStep takes its rates from HhGateRates,
 * moves the gates and derives conductances and currents from them. Vm is updated last, so
 * everything before it uses the old potential.
 */
#include "signal_membrane.h"

#include <cmath>

HhRates HhGateRates(double V)
{
    HhRates r;
    r.an = V == 10.0 ? 0.1 : 0.01 * (10.0 - V) / (std::exp((10.0 - V) / 10.0) - 1.0);
    r.bn = 0.125 * std::exp(-V / 80.0);
    r.am = V == 25.0 ? 1.0 : 0.1 * (25.0 - V) / (std::exp((25.0 - V) / 10.0) - 1.0);
    r.bm = 4.0 * std::exp(-V / 18.0);
    r.ah = 0.07 * std::exp(-V / 20.0);
    r.bh = 1.0 / (std::exp((30.0 - V) / 10.0) + 1.0);
    return r;
}

HhStepResult HhMembraneStep(MembraneState& s, double Iin, double dt, double restPotential, double rateFloor)
{
    double V = s.Vm - restPotential;
    // A finite floor limits exponentials such as exp(-V / 18), which at strongly negative V would
    // make dt times the rate too large for an Euler step.
    if (V < rateFloor)
        V = rateFloor;
    const HhRates r = HhGateRates(V);
    s.n = s.n + dt * (r.an * (1.0 - s.n) - r.bn * s.n);
    s.m = s.m + dt * (r.am * (1.0 - s.m) - r.bm * s.m);
    s.h = s.h + dt * (r.ah * (1.0 - s.h) - r.bh * s.h);
    HhStepResult out;
    const double n2 = s.n * s.n;
    out.gK = 12.0 * (n2 * n2);
    out.gNa = 30.0 * (s.m * s.m * s.m) * s.h;
    out.INa = out.gNa * (s.Vm - 54.2);
    out.IK = out.gK * (s.Vm + 74.7);
    s.Vm = s.Vm + dt * (Iin - out.INa - out.IK);
    return out;
}
