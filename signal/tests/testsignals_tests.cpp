// The test-signal tables keep every sample, bound and sum they are described
// by; the phase-keeping rescale keeps its documented values and stays defined
// at frequency 0.
#include "signal_testsignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// One expected sample. The index goes straight into the table with no bounds check, so it must be
// below the length of the table under test.
struct Listed {
    int index;
    double value;
};

// Compares with exact equality rather than a tolerance: the same decimal literal converts to the
// same double, so even a last-digit change in a table entry shows up. EXPECT is non-fatal, so one
// run reports every mismatch.
void ExpectListed(const double* table, const std::vector<Listed>& listed, const char* name)
{
    for (const Listed& l : listed)
        EXPECT_EQ(table[l.index], l.value) << name << "[" << l.index << "]";
}

// Both ends are inclusive, so 0 to 15 covers sixteen samples. A run with from greater than to
// checks nothing and passes.
void ExpectRun(const double* table, int from, int to, double value, const char* name)
{
    for (int i = from; i <= to; ++i)
        EXPECT_EQ(table[i], value) << name << "[" << i << "]";
}

// Bounds are inclusive, as are the indices. A NaN sample fails, since both comparisons are false
// for it.
void ExpectRange(const double* table, int from, int to, double lo, double hi, const char* name)
{
    for (int i = from; i <= to; ++i) {
        EXPECT_GE(table[i], lo) << name << "[" << i << "]";
        EXPECT_LE(table[i], hi) << name << "[" << i << "]";
    }
}

// Index of the unique minimum and maximum (-1 when not unique).
std::pair<int, int> UniqueExtremes(const double* t, int n)
{
    // Strict comparisons keep the first index among equal values, so a later tie leaves lo and hi
    // unchanged and has to be found by a second pass.
    int lo = 0, hi = 0;
    for (int i = 1; i < n; ++i) {
        if (t[i] < t[lo]) lo = i;
        if (t[i] > t[hi]) hi = i;
    }
    for (int i = 0; i < n; ++i) {
        if (i != lo && t[i] == t[lo]) lo = -1;
        if (i != hi && t[i] == t[hi]) hi = -1;
        // Leaving at once matters: with lo or hi at -1, the next iteration would read t[-1].
        if (lo < 0 || hi < 0) break;
    }
    return {lo, hi};
}

double Sum(const double* t, int n)
{
    // Adds left to right in double, so rounding builds up a little; callers compare the total with
    // a tolerance of 1e-9.
    double s = 0;
    for (int i = 0; i < n; ++i) s += t[i];
    return s;
}

// Strict on both sides, so a flat top is not a peak. It reads both neighbours, so i must lie
// between 1 and the last index minus 1.
bool LocalMax(const double* t, int i) { return t[i] > t[i - 1] && t[i] > t[i + 1]; }
bool LocalMin(const double* t, int i) { return t[i] < t[i - 1] && t[i] < t[i + 1]; }

}  // namespace

TEST(TestSignalTables, EcgBeat256)
{
    const double* t = EcgBeat256;
    ExpectRun(t, 0, 15, 0.0, "ecg");
    ExpectListed(t, {{16, 0.1767}, {21, 0.3047}, {25, 0.1488}, {30, 0.0186}, {31, 0.0186},
                     {33, 0.03256}, {35, 0.0186}}, "ecg");
    for (int i = 16; i <= 35; ++i)
        if (i != 21) {
            EXPECT_LT(t[i], t[21]) << "P peak at 21, sample " << i;
        }
    const double qrs[] = {-0.00465, -0.07674, -0.193, -0.1791, -0.00697, 0.3767, 1.342, 2.142,
                          2.933, 3.579, 4.077, 4.044, 3.753, 3.286, 2.4, 1.758, 1.1, 0.4279,
                          -0.5465, -1.098, -1.484, -1.64, -1.416, -1.047, -0.3, -0.2, -0.1,
                          -0.06, -0.04};
    // The 29 values fill 36 to 64 and meet the zero run starting at 65. Entry 10 is 4.077 at
    // sample 46 and entry 21 is -1.64 at sample 57, the two extremes asserted at the end of this
    // test.
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(t[36 + i], qrs[i]) << "ecg[" << 36 + i << "]";
    ExpectRun(t, 65, 91, 0.0, "ecg");
    ExpectListed(t, {{92, 0.107}, {95, 0.5302}, {100, 1.153}, {103, 1.019}, {107, 0.5558},
                     {108, 0.3302}, {111, 0.09535}, {112, 0.04651}, {113, 0.01163},
                     {116, -0.04186}, {117, -0.04186}, {124, 0.00232}, {125, 0.00232}}, "ecg");
    for (int i = 92; i <= 111; ++i)
        if (i != 100) {
            EXPECT_LT(t[i], t[100]) << "T peak at 100, sample " << i;
        }
    for (int i = 112; i <= 125; ++i) EXPECT_GE(t[i], -0.04186) << i;
    ExpectListed(t, {{126, 0.0}, {132, -0.03488}, {133, -0.03488}, {140, -0.00465},
                     {194, -0.00697}, {195, -0.00697}, {207, -0.00697}, {208, -0.00697},
                     {209, -0.00697}, {242, -0.02791}, {243, -0.02791}, {255, -0.02326}}, "ecg");
    ExpectRange(t, 126, 255, -0.03488, 0.0, "ecg");

    auto [lo, hi] = UniqueExtremes(t, 256);
    EXPECT_EQ(lo, 57);
    EXPECT_EQ(hi, 46);
    // The sum covers samples that are otherwise only bounded, such as most of 126 to 255: a
    // changed value there can stay in range but still moves the total.
    EXPECT_NEAR(Sum(t, 256), 36.045, 1e-9);
    EXPECT_DOUBLE_EQ(t[46] * 0.25, 1.01925);
}

TEST(TestSignalTables, AorticBeat256)
{
    const double* t = AorticBeat256;
    ExpectRun(t, 0, 11, 0.0, "aortic");
    // The rise is not monotonic (15 is followed by 14.67, 22 by 21.7), so it is listed value by
    // value instead of being tested for increase.
    const double up[] = {0.33, 1, 2.67, 7, 7.67, 15, 14.67, 22, 21.7, 28, 27, 31, 31, 34, 33.7,
                         36, 36, 38, 37.7, 39, 39, 40, 40, 41, 41, 42, 42, 43, 43, 44};
    for (int i = 0; i < 30; ++i) EXPECT_EQ(t[12 + i], up[i]) << "aortic[" << 12 + i << "]";
    EXPECT_EQ(t[42], 43.7);
    ExpectRun(t, 43, 55, 44.0, "aortic");
    ExpectListed(t, {{56, 43.7}, {57, 43}, {58, 43.3}, {59, 43}, {60, 42.7}, {61, 42}, {62, 42},
                     {63, 41}, {91, 24}, {92, 24}, {93, 22}}, "aortic");
    // Equal neighbours are allowed because the fall has steps, such as 42 at both 61 and 62.
    for (int i = 64; i <= 91; ++i) EXPECT_LE(t[i], t[i - 1]) << "systolic decline at " << i;
    const double dicrotic[] = {23.3, 24, 23.7, 25, 25.3, 27, 26.7, 28, 27.7, 28, 28, 28};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t[94 + i], dicrotic[i]) << "aortic[" << 94 + i << "]";
    ExpectListed(t, {{106, 27.7}, {115, 25}, {133, 20}, {157, 15}, {171, 12}, {183, 10},
                     {199, 8}, {219, 4}, {227, 3}, {237, 2}, {247, 1}, {254, 0.67}, {255, 0.33}},
                 "aortic");
    ExpectRun(t, 173, 175, 12.0, "aortic");
    ExpectRun(t, 185, 191, 10.0, "aortic");
    ExpectRun(t, 207, 209, 6.0, "aortic");
    ExpectRun(t, 249, 253, 1.0, "aortic");
    // The runs end where listed.
    for (int i : {170, 172, 176}) EXPECT_NE(t[i], 12.0) << i;
    // Sample 183 is itself 10 but stands apart from the run 185 to 191, so 182 and 184 are checked
    // on either side of it. The same applies to 171 for the value 12 and 247 for the value 1.
    for (int i : {182, 184, 192}) EXPECT_NE(t[i], 10.0) << i;
    for (int i : {206, 210}) EXPECT_NE(t[i], 6.0) << i;
    for (int i : {246, 248}) EXPECT_NE(t[i], 1.0) << i;

    for (int i = 12; i < 256; ++i) {
        EXPECT_GT(t[i], 0.0) << "minimum 0 only at 0 .. 11, sample " << i;
        EXPECT_LE(t[i], 44.0) << i;
    }
    EXPECT_NEAR(Sum(t, 256), 4928.91, 1e-9);
    // With t[0] = 0 this is 60 / 110 = 0.54545, and with t[50] = 44 it is 104 / 110 = 0.94545. The
    // tolerance of 5e-5 is half a unit in the fourth decimal.
    EXPECT_NEAR((t[0] + 60) / 110, 0.5455, 5e-5);
    EXPECT_NEAR((t[50] + 60) / 110, 0.9455, 5e-5);
}

TEST(TestSignalTables, SlowFastWave256)
{
    const double* t = SlowFastWave256;
    const double rise[] = {0.009441, 0.02602, 0.09363, 0.2069, 0.3062, 0.3864, 0.4672, 0.5348,
                           0.5922, 0.6486, 0.6934, 0.7326, 0.7701, 0.7977, 0.823, 0.8461,
                           0.861, 0.8757, 0.8875, 0.893, 0.8999, 0.903};
    for (int i = 0; i < 22; ++i) EXPECT_EQ(t[i], rise[i]) << "slowfast[" << i << "]";
    ExpectListed(t, {{22, 0.9018}, {23, 0.9029}, {24, 0.8994}, {35, 0.7965}, {45, 0.6543},
                     {50, 0.5859}, {56, 0.5325}}, "slowfast");
    // Starts at 25 because the top is uneven: 0.9018 at 22 is followed by 0.9029 at 23.
    for (int i = 25; i <= 56; ++i) EXPECT_LT(t[i], t[i - 1]) << "slow decline at " << i;
    const double fast[] = {0.5412, 0.5405, 0.5545, 0.5986, 0.6461, 0.7861, 0.9572, 0.8314,
                           0.4646, 0.2859, 0.3251, 0.3438, 0.3371, 0.3436, 0.329};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(t[57 + i], fast[i]) << "slowfast[" << 57 + i << "]";
    ExpectListed(t, {{80, 0.2484}, {96, 0.1417}, {112, 0.06467}, {128, 0.009452},
                     {129, 0.003449}}, "slowfast");
    for (int i = 72; i <= 129; ++i) EXPECT_LT(t[i], t[i - 1]) << "slow decay at " << i;
    ExpectListed(t, {{241, 0.005}, {253, 0.001015}, {254, -0.002069}, {255, 0.001595}},
                 "slowfast");
    int zeros = 0;
    for (int i = 130; i < 253; ++i) {
        // Sample 241 is 0.005, outside the 0.0007 band, and is checked in the list above.
        if (i == 241) continue;
        EXPECT_LE(t[i], 0.0007) << i;
        EXPECT_GE(t[i], -0.0007) << i;
        if (t[i] == 0) ++zeros;
        // A negative product means opposite signs. Pairs containing a zero are skipped, as are 130
        // and 242, whose left neighbours (the end of the decay and the 0.005 sample) are not part
        // of the noise.
        if (t[i] != 0 && t[i - 1] != 0 && i > 130 && i != 242) {
            EXPECT_LT(t[i] * t[i - 1], 0.0) << "residual noise alternates in sign at " << i;
        }
    }
    EXPECT_GT(zeros, 20);

    auto [lo, hi] = UniqueExtremes(t, 256);
    EXPECT_EQ(lo, 254);
    EXPECT_EQ(hi, 63);
    EXPECT_NEAR(Sum(t, 256), 54.5057, 1e-9);
}

TEST(TestSignalTables, EcgBeat512)
{
    const double* t = EcgBeat512;
    ExpectListed(t, {{0, -0.02093}, {21, 0.3047}, {41, -0.2}, {57, 4.095}, {78, -1.63},
                     {104, 1.153}, {511, -0.03256}}, "ecg512");
    EXPECT_TRUE(LocalMax(t, 21));
    EXPECT_TRUE(LocalMin(t, 41));
    EXPECT_TRUE(LocalMax(t, 104));
    auto [lo, hi] = UniqueExtremes(t, 512);
    EXPECT_EQ(lo, 78);
    EXPECT_EQ(hi, 57);
    ExpectRange(t, 128, 511, -0.07, 0.003, "ecg512");
}

TEST(TestSignalTables, AorticBeat512)
{
    const double* t = AorticBeat512;
    ExpectListed(t, {{0, -1.5}, {288, 14.65}, {511, -0.6666}}, "aortic512");
    ExpectRun(t, 104, 122, -8.0, "aortic512");
    ExpectRun(t, 188, 210, 36.0, "aortic512");
    ExpectRun(t, 308, 310, 20.0, "aortic512");
    // The strict fall ends at 104, which is also the first sample of the -8 run, so the two checks
    // join without a gap.
    for (int i = 1; i <= 104; ++i) EXPECT_LT(t[i], t[i - 1]) << "diastolic decline at " << i;
    for (int i = 129; i <= 187; ++i) EXPECT_GT(t[i], t[i - 1]) << "upstroke at " << i;
    EXPECT_TRUE(LocalMin(t, 288));
    EXPECT_LT(t[307], 20.0);
    EXPECT_LT(t[311], 20.0);
    // Minimum and maximum are both held over several samples, so UniqueExtremes would not give an
    // index for them. Instead, -8 and 36 are shown to occur only inside their runs.
    for (int i = 0; i < 512; ++i) {
        EXPECT_LE(t[i], 36.0) << i;
        EXPECT_GE(t[i], -8.0) << i;
        if ((i < 104 || i > 122)) {
            EXPECT_GT(t[i], -8.0) << i;
        }
        if (i < 188 || i > 210) {
            EXPECT_LT(t[i], 36.0) << i;
        }
    }
    EXPECT_NEAR(t[504], 0.0, 0.2);
}

TEST(TestSignalTables, ReadModuloLengthRepeats)
{
    // Masking with length minus 1 equals modulo because both lengths are powers of two: (256 + 46)
    // & 255 = 302 & 255 = 46.
    for (int64_t k : {0, 46, 255}) {
        EXPECT_EQ(EcgBeat256[(256 + k) & 255], EcgBeat256[k]);
        EXPECT_EQ(EcgBeat512[(512 + k) & 511], EcgBeat512[k]);
    }
}

TEST(PhaseKeepingRescale, DocumentedValues)
{
    // Worked out as (255 + 1) * 5 / 10 = 128; with the frequencies swapped, 256 * 10 / 5 = 512.
    EXPECT_EQ(PhaseKeepingRescale(255, 5, 10, 256), 128);
    EXPECT_EQ(PhaseKeepingRescale(255, 10, 5, 256), 512);
    // About (n + 1) f_old / f_new in general.
    EXPECT_NEAR(PhaseKeepingRescale(999, 3, 7, 256), 1000.0 * 3 / 7, 1.0);
}

TEST(PhaseKeepingRescale, ZeroAndNonFiniteFrequencies)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int64_t n : {int64_t{0}, int64_t{7}, int64_t{123456}, int64_t{-3}}) {
        // With both frequencies zero the counter comes back unchanged, not as 0, so an unusable
        // new frequency takes precedence over a zero old one. Zero, negative and NaN new
        // frequencies all give n.
        EXPECT_EQ(PhaseKeepingRescale(n, 0, 0, 256), n);
        EXPECT_EQ(PhaseKeepingRescale(n, 5, 0, 256), n);
        EXPECT_EQ(PhaseKeepingRescale(n, 5, -2, 256), n);
        EXPECT_EQ(PhaseKeepingRescale(n, 5, nan, 256), n);
    }
    // Here the new frequency is usable and the old one is zero or non-finite, which gives 0
    // instead of n.
    EXPECT_EQ(PhaseKeepingRescale(7, 0, 3, 256), 0);
    EXPECT_EQ(PhaseKeepingRescale(7, inf, 3, 256), 0);
    EXPECT_EQ(PhaseKeepingRescale(7, nan, 3, 256), 0);
    // A huge ratio saturates to the counter's range instead of overflowing.
    EXPECT_EQ(PhaseKeepingRescale(INT64_MAX - 1, 100, 1, 256), INT64_MAX);
    // Unlike the saturating case, whose product of about 9.2e20 is still a finite double, 1e300 /
    // 1e-300 exceeds the double range. An infinite result maps to 0, not to INT64_MAX.
    EXPECT_EQ(PhaseKeepingRescale(1000, 1e300, 1e-300, 256), 0);  // product overflows: inf
}
