// The active force-length curve of a muscle.
#pragma once

// Coefficients of c·L² + b·L + a.
struct ParabolaCoefficients {
    double c = 0, b = 0, a = 0;
};

// The parabola with its peak p at the optimal length L0 and zeros at L0/2
// and 3·L0/2: c = -4·p / L0², b = -2·c·L0, a = p - b·L0/2. The programs take
// max(0, c·L² + b·L + a) as the active force at L.
ParabolaCoefficients ActiveForceParabola(double peak, double optimalLength);
