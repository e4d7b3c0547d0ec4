// The Hodgkin-Huxley membrane of the nerve programs: gates n, m and h, a
// sodium and a potassium conductance (12·n⁴ and 30·m³·h mS/cm², reversal
// potentials +54.2 and -74.7 mV), no leak, 1 µF/cm², forward Euler steps.
// Units: mV, ms, mS/cm², µA/cm², rates in 1/ms.
#pragma once

#include <limits>

// One membrane: the absolute potential Vm (mV) and the gate fractions.
struct MembraneState {
    double Vm = 0, n = 0, m = 0, h = 0;
};

// The six opening and closing rates at depolarisation V (mV).
struct HhRates {
    double an, bn, am, bm, ah, bh;
};

// What a step leaves for display: conductances and currents (positive outward).
struct HhStepResult {
    double gNa, gK, INa, IK;
};

// αn = 0.01(10 - V)/(exp((10 - V)/10) - 1), βn = 0.125 exp(-V/80),
// αm = 0.1(25 - V)/(exp((25 - V)/10) - 1), βm = 4 exp(-V/18),
// αh = 0.07 exp(-V/20), βh = 1/(exp((30 - V)/10) + 1). At exactly V = 10
// and V = 25, where the quotients are 0/0, αn and αm take their limits 0.1
// and 1.
HhRates HhGateRates(double V);

// One Euler step of dt ms under the input current Iin (µA/cm², positive
// depolarises): the rates at V = Vm - restPotential (bounded below by
// rateFloor; only the rates see the bound) with the potential before the
// step; each gate x += dt·(αx(1 - x) - βx·x); the conductances from the new
// gates; the currents with the potential before the step; then
// Vm += dt·(Iin - INa - IK). No allocation.
HhStepResult HhMembraneStep(MembraneState& s, double Iin, double dt, double restPotential,
                            double rateFloor = -std::numeric_limits<double>::infinity());
