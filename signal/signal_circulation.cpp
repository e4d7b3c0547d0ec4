/*
 * Fills a sample buffer with evenly spaced copies of a one-beat table and computes resistance,
 * inertance and compliance values from a vessel's dimensions.
 */
#include "signal_circulation.h"

#include <cstdint>

#include "signal_numeric.h"

const double HeartRateSteps[9] = {40, 60, 80, 100, 120, 140, 160, 180, 200};

int BeatTrainFill(double* buffer, int n, const double* table, double heartRate, double gain, double offset)
{
    if (n <= 0)
        return 0;
    // Saturated: a rate beyond one beat per sample gives one-sample beats.
    const int count = static_cast<int>(SatTrunc(heartRate * n / 60000.0, 0, n));
    for (int i = 0; i < count; ++i) {
        // With n = 10 and count = 3 the beats start at 0, 3 and 6 and take table entries 0, 3, 6
        // and 9. A beat's surplus fourth sample is overwritten by the next beat's first.
        const int64_t start = int64_t{i} * n / count;
        for (int idx = 0; idx < n; idx += count)
            buffer[start + idx / count] = gain * table[idx] + offset;
    }
    return count;
}

VesselElementValues VesselElements(double l, double D, double h, double E)
{
    const double r = D / 2.0;
    const double A = 3.141592653 * (r * r);
    VesselElementValues v;
    v.R = 0.100530964896 * l / (A * A);
    v.L = 1060.0 * l / A;
    v.C = A * l * D / (E * h);
    return v;
}
