// Integer helpers every program needs: a mathematical remainder for ring
// indices and saturating double -> int conversions.
#pragma once

#include <cmath>
#include <cstdint>

// Remainder of a by n in 0 .. n - 1, also for negative a (n > 0). For a
// power-of-two n this equals a & (n - 1).
inline int64_t Mod(int64_t a, int64_t n)
{
    int64_t r = a % n;
    return r < 0 ? r + n : r;
}

// v truncated toward zero and clamped to lo .. hi; NaN gives 0 (clamped into
// lo .. hi when 0 lies outside it).
int64_t SatTrunc(double v, int64_t lo, int64_t hi);

// A drawing coordinate or size from a double: NaN gives 0, other values are
// clamped to -30000 .. 30000 and truncated toward zero. (Inline: traces call
// it for every point they draw.)
inline int PixelFromDouble(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= -30000.0)
        return -30000;
    if (v >= 30000.0)
        return 30000;
    return static_cast<int>(v);
}
