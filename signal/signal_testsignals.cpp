/*
 * Rescales a sine's sample counter when its frequency changes, so that the phase carries on.
 */
#include "signal_testsignals.h"

#include "signal_numeric.h"

#include <cmath>

int64_t PhaseKeepingRescale(int64_t n, double fOld, double fNew, double fs)
{
    // The negated comparison also catches a NaN frequency.
    if (!(fNew > 0.0))
        return n;
    const double r = (static_cast<double>(n) + 1.0) * (1.0 / fs) * fOld * 2 * 3.141592653 / fNew
                     * 0.5 / 3.141592653 * fs;
    if (!std::isfinite(r))
        return 0;
    return SatTrunc(r, INT64_MIN, INT64_MAX);
}
