#include "signal_numeric.h"

#include <cmath>

int64_t SatTrunc(double v, int64_t lo, int64_t hi)
{
    if (std::isnan(v))
        return 0 < lo ? lo : (0 > hi ? hi : 0);
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    // Here lo < v < hi as doubles, so the conversion is defined; the bounds
    // may have been rounded on the way to double, hence the final clamp.
    int64_t r = static_cast<int64_t>(v);
    return r < lo ? lo : (r > hi ? hi : r);
}
