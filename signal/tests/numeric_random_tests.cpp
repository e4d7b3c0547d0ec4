// Ring-index remainder, saturating conversions and the two random sources.
#include "signal_numeric.h"
#include "signal_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Exercises integer remainder, conversion from double and random draws at the edges where plain
// C++ operators would give a negative, undefined or unrepeatable result. The conversions are pure
// functions checked from tables. The random sources keep state between calls, so their tests
// depend on the order of draws, on seeding and on an injected source being removed again.
TEST(Mod, MathematicalRemainder)
{
    struct Case { int64_t a, n, r; };
    const Case cases[] = {
        {-64, 1024, 960}, {-1, 4000, 3999}, {-1, 256, 255}, {0, 256, 0}, {255, 256, 255},
        {256, 256, 0}, {-256, 256, 0}, {-257, 256, 255}, {5, 3, 2}, {-5, 3, 1},
        {(int64_t{1} << 31) + 5, 1024, 5}, {INT64_MIN, 1024, 0}, {INT64_MIN + 1, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mod(c.a, c.n), c.r) << c.a << " mod " << c.n;
    // Equal to the mask for powers of two, negative values included.
    for (int64_t a = -3000; a < 3000; a += 7)
        EXPECT_EQ(Mod(a, 2048), a & 2047) << a;
}

TEST(SatTrunc, ClampsTruncatesAndMapsNanToZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double v; int64_t lo, hi, r; };
    // NaN becomes 0 and is then clamped like any other value, so the range 3 to 10 yields 3. The
    // double 9223372036854775807.0 is really 2^63, one past the largest int64_t, and must be
    // caught before the cast, which would be undefined.
    const Case cases[] = {
        {2.9, -10, 10, 2}, {-2.9, -10, 10, -2}, {11.0, -10, 10, 10}, {-1e300, -10, 10, -10},
        {inf, -10, 10, 10}, {-inf, -10, 10, -10}, {nan, -10, 10, 0}, {nan, 3, 10, 3},
        {nan, -10, -3, -3}, {9.99, -10, 10, 9},
        {1e19, INT64_MIN, INT64_MAX, INT64_MAX}, {-1e19, INT64_MIN, INT64_MAX, INT64_MIN},
        {9223372036854775807.0, INT64_MIN, INT64_MAX, INT64_MAX},
        {2147483648.0, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SatTrunc(c.v, c.lo, c.hi), c.r) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(PixelFromDouble, NanZeroAndClamp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PixelFromDouble(nan), 0);
    EXPECT_EQ(PixelFromDouble(inf), 30000);
    EXPECT_EQ(PixelFromDouble(-inf), -30000);
    EXPECT_EQ(PixelFromDouble(1e10), 30000);
    // The limit of ±30000 applies to both signs, and values inside it are cut toward zero, not
    // rounded down: -123.99 gives -123.
    EXPECT_EQ(PixelFromDouble(-30000.5), -30000);
    EXPECT_EQ(PixelFromDouble(123.99), 123);
    EXPECT_EQ(PixelFromDouble(-123.99), -123);
}

TEST(SmallIntRandom, FixedFifteenBitSequence)
{
    // No seeding call comes first, so these values require that nothing has drawn from this source
    // earlier in the process.
    const int first[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int v : first)
        EXPECT_EQ(SmallIntRandom(), v);
    int lo = 32767, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        int r = SmallIntRandom();
        lo = r < lo ? r : lo;
        hi = r > hi ? r : hi;
    }
    // Since the sequence is fixed, reaching both ends of the range within 100000 draws is a
    // repeatable result, not a matter of luck.
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
}

TEST(UniformSource, HalfOpenUnitIntervalWithFineResolution)
{
    double sum = 0;
    bool fine = false;  // some draw uses bits below 2^-32
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        double u = UniformSource();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
        double scaled = u * 4294967296.0;
        // Scaled by 2^32, a draw built from only 32 bits would be a whole number; a fraction
        // proves finer bits.
        if (scaled != std::floor(scaled)) fine = true;
    }
    // The mean of 100000 uniform draws scatters by about 0.0009, so 0.01 leaves a wide margin.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_TRUE(fine);
}

TEST(UniformSource, SeedingPinsTheSequence)
{
    SeedUniformSource(1234);
    const double a[3] = {UniformSource(), UniformSource(), UniformSource()};
    SeedUniformSource(1234);
    for (double x : a) EXPECT_EQ(UniformSource(), x);
    SeedUniformSource(1235);
    EXPECT_NE(UniformSource(), a[0]);
}

namespace {
// The injected function takes no arguments, so its position has to live outside it. Nothing checks
// the end of the array.
const double* Draws;
double NextDraw() { return *Draws++; }
}  // namespace

TEST(NormalDeviate, BoxMullerCosineFormFromTwoDraws)
{
    // The eight draws are used up exactly: two by the first deviate, then three by each of the
    // others, whose leading 0 is rejected because its logarithm is infinite.
    const double draws[] = {0.25, 0.1, 0.0, 0.5, 0.75, 0.0, 0.125, 0.0};
    Draws = draws;
    InjectUniformDraws(&NextDraw);
    EXPECT_DOUBLE_EQ(NormalDeviate(), std::sqrt(-2.0 * std::log(0.25)) * std::cos(6.283185306 * 0.1));
    // A first draw of exactly 0 is drawn again; the second may be 0.
    EXPECT_DOUBLE_EQ(NormalDeviate(), std::sqrt(-2.0 * std::log(0.5)) * std::cos(6.283185306 * 0.75));
    const double g = NormalDeviate();
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_DOUBLE_EQ(g, std::sqrt(-2.0 * std::log(0.125)));
    // Passing null returns to the engine. Otherwise the loop below would read past the local
    // array.
    InjectUniformDraws(nullptr);

    // From the engine: mean 0 and variance 1.
    SeedUniformSource(7);
    double sum = 0, squares = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double x = NormalDeviate();
        sum += x;
        squares += x * x;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.01);
    // The mean square stands for the variance because the mean is 0; it scatters by about 0.003
    // here.
    EXPECT_NEAR(squares / n, 1.0, 0.01);
}
