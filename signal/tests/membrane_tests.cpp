// The Hodgkin-Huxley membrane against an independent integration of the same
// equations (long double, gates stepped through their steady states and time
// constants), and the behaviour the nerve programs rely on.
#include "signal_membrane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The same model written out again: x += dt (x∞ - x)/τx, x∞ = α/(α + β),
// τx = 1/(α + β); the rates' 0/0 points are not reached here.
struct Reference {
    long double Vm = 0, n = 0, m = 0, h = 0;
    void step(long double Iin, long double dt, long double rest)
    {
        const long double V = Vm - rest;
        auto gate = [dt](long double& x, long double a, long double b) {
            const long double tau = 1.0L / (a + b);
            x += dt * (a * tau - x) / tau;
        };
        gate(n, 0.01L * (10 - V) / (std::exp((10 - V) / 10) - 1), 0.125L * std::exp(-V / 80));
        gate(m, 0.1L * (25 - V) / (std::exp((25 - V) / 10) - 1), 4 * std::exp(-V / 18));
        gate(h, 0.07L * std::exp(-V / 20), 1 / (std::exp((30 - V) / 10) + 1));
        const long double gK = 12 * n * n * n * n, gNa = 30 * m * m * m * h;
        Vm += dt * (Iin - gNa * (Vm - 54.2L) - gK * (Vm + 74.7L));
    }
};

const double TimeSteps[] = {0.03125, 0.0125, 0.00625, 0.003125};   // sweeps of 500 … 50 ms

// From Vm = 0 with all gates 0 and no input, 200 ms.
MembraneState Settled(double dt)
{
    MembraneState s;
    for (int k = 0; k < static_cast<int>(200.0 / dt); ++k) HhMembraneStep(s, 0.0, dt, -68.0);
    return s;
}

// The peak of Vm after a pulse of `current` for trunc(0.32/dt) steps from the settled state.
double PulsePeak(double current, double dt)
{
    MembraneState s = Settled(dt);
    const int pulse = static_cast<int>(0.32 / dt);
    double peak = s.Vm;
    for (int k = 0; k < static_cast<int>(20.0 / dt); ++k) {
        HhMembraneStep(s, k < pulse ? current : 0.0, dt, -68.0);
        peak = std::fmax(peak, s.Vm);
    }
    return peak;
}

}  // namespace

TEST(HhMembraneStep, AgreesWithAnIndependentIntegrationAndRestsAtMinus73)
{
    for (double dt : TimeSteps) {
        SCOPED_TRACE(dt);
        MembraneState s;
        Reference r;
        double worst = 0;
        for (int k = 0; k < static_cast<int>(200.0 / dt); ++k) {
            // A pulse at 100 ms drives the comparison through an action potential.
            const double I = k * dt >= 100.0 && k * dt < 100.32 ? 250.0 : 0.0;
            HhMembraneStep(s, I, dt, -68.0);
            r.step(I, dt, -68.0L);
            worst = std::fmax(worst, std::fabs(s.Vm - static_cast<double>(r.Vm)));
        }
        EXPECT_LT(worst, 1e-6);

        const MembraneState rest = Settled(dt);
        EXPECT_NEAR(rest.Vm, -73.099, 0.0005);
        EXPECT_NEAR(rest.n, 0.2432, 0.00005);
        EXPECT_NEAR(rest.m, 0.0286, 0.00005);
        EXPECT_NEAR(rest.h, 0.7568, 0.00005);
    }
}

TEST(HhMembraneStep, FallsBelowMinus70WithinFourMilliseconds)
{
    for (double dt : TimeSteps) {
        MembraneState s;
        for (int k = 0; k < static_cast<int>(4.0 / dt); ++k) HhMembraneStep(s, 0.0, dt, -68.0);
        EXPECT_LT(s.Vm, -70.0) << dt;
    }
}

TEST(HhMembraneStep, PulsesAboveAndBelowThreshold)
{
    EXPECT_NEAR(PulsePeak(250.0, 0.0125), 47.1, 0.05);
    EXPECT_NEAR(PulsePeak(30.0, 0.0125), 28.9, 0.05);
    EXPECT_NEAR(PulsePeak(20.0, 0.0125), -66.7, 0.05);
    for (double dt : TimeSteps) {
        SCOPED_TRACE(dt);
        const double p250 = PulsePeak(250.0, dt), p30 = PulsePeak(30.0, dt), p20 = PulsePeak(20.0, dt);
        EXPECT_TRUE(p250 >= 46.8 && p250 <= 47.95) << p250;
        EXPECT_TRUE(p30 >= 28.85 && p30 <= 30.35) << p30;
        EXPECT_TRUE(p20 >= -66.75 && p20 <= -66.45) << p20;
    }
}

TEST(HhMembraneStep, StepResultsAndConductancesFromTheNewGates)
{
    MembraneState s{-60.0, 0.3, 0.05, 0.6};
    const HhRates r = HhGateRates(8.0);
    const double n = 0.3 + 0.01 * (r.an * 0.7 - r.bn * 0.3);
    const double m = 0.05 + 0.01 * (r.am * 0.95 - r.bm * 0.05);
    const double h = 0.6 + 0.01 * (r.ah * 0.4 - r.bh * 0.6);
    const HhStepResult out = HhMembraneStep(s, 5.0, 0.01, -68.0);
    EXPECT_DOUBLE_EQ(s.n, n);
    EXPECT_DOUBLE_EQ(s.m, m);
    EXPECT_DOUBLE_EQ(s.h, h);
    EXPECT_DOUBLE_EQ(out.gK, 12.0 * n * n * n * n);
    EXPECT_DOUBLE_EQ(out.gNa, 30.0 * m * m * m * h);
    EXPECT_DOUBLE_EQ(out.INa, out.gNa * (-60.0 - 54.2));
    EXPECT_DOUBLE_EQ(out.IK, out.gK * (-60.0 + 74.7));
    EXPECT_DOUBLE_EQ(s.Vm, -60.0 + 0.01 * (5.0 - out.INa - out.IK));
}

// The nerve stimulation program's form: rest -72 mV and only the rates see
// the depolarisation bounded below at -10 mV.
TEST(HhMembraneStep, RateFloorBoundsOnlyTheRates)
{
    MembraneState floored{-90.0, 0.3, 0.05, 0.6};
    const HhStepResult a = HhMembraneStep(floored, 0.0, 0.01, -72.0, -10.0);
    MembraneState atFloor{-82.0, 0.3, 0.05, 0.6};   // V = -10 without a floor
    HhMembraneStep(atFloor, 0.0, 0.01, -72.0);
    EXPECT_EQ(floored.n, atFloor.n);
    EXPECT_EQ(floored.m, atFloor.m);
    EXPECT_EQ(floored.h, atFloor.h);
    EXPECT_DOUBLE_EQ(a.IK, a.gK * (-90.0 + 74.7));   // the currents use Vm itself

    MembraneState above{-70.0, 0.3, 0.05, 0.6}, free{-70.0, 0.3, 0.05, 0.6};
    HhMembraneStep(above, 0.0, 0.01, -72.0, -10.0);
    HhMembraneStep(free, 0.0, 0.01, -72.0);
    EXPECT_EQ(above.Vm, free.Vm);
}

TEST(HhGateRates, ZeroOverZeroPointsTakeTheirLimits)
{
    EXPECT_EQ(HhGateRates(10.0).an, 0.1);
    EXPECT_EQ(HhGateRates(25.0).am, 1.0);
    for (double d : {-1e-6, 1e-6}) {
        EXPECT_NEAR(HhGateRates(10.0 + d).an, 0.1, 1e-7);
        EXPECT_NEAR(HhGateRates(25.0 + d).am, 1.0, 1e-6);
    }
    MembraneState s{-58.0, 0.3, 0.05, 0.6};   // V = 10 exactly
    HhMembraneStep(s, 0.0, 0.01, -68.0);
    EXPECT_TRUE(std::isfinite(s.n) && std::isfinite(s.Vm));
}
