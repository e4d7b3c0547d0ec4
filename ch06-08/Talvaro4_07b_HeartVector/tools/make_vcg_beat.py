#!/usr/bin/env python3
"""Writes vcg_beat_data.cpp: one recorded beat of the cardiac vector.

512 rows of (x, y, z) in millivolts, 2 ms apart, as stored (before the
program's transform at start). The telling rows are fixed; the rows between
them follow monotone piecewise-cubic curves through a few more anchor rows
per component, so that no component overshoots its anchors: each extreme
falls on its anchor row. The script checks the beat's landmarks on the
printed values and fails when one does not hold.
Run from the program's folder:  python3 tools/make_vcg_beat.py > vcg_beat_data.cpp
"""
import math
import sys

# row: (x, y, z) as strings; the rows the beat is known by are kept exactly.
ANCHORS = {
    0: ("-0.00887785", "-0.0495434", "-0.088"),
    21: ("-0.006", "-0.052", "-0.0938113"),
    60: ("-0.004", "-0.056", "-0.090"),
    120: ("0.0", "-0.060", "-0.086"),
    180: ("0.004", "-0.062", "-0.082"),
    230: ("0.006", "-0.060", "-0.080"),
    245: ("0.008", "-0.062", "-0.079"),
    # P loop
    250: ("0.010", "-0.064", "-0.080"),
    255: ("0.035", "-0.080", "-0.079"),
    259: ("0.045722556", "-0.08568515", "-0.0758137"),
    263: ("0.035", "-0.082", "-0.068"),
    268: ("0.015", "-0.070", "-0.066"),
    274: ("0.002", "-0.058", "-0.072"),
    280: ("0.0", "-0.055", "-0.075"),
    # QRS loop
    282: ("-0.02", "-0.060", "-0.070"),
    284: ("-0.10", "-0.070", "-0.055"),
    285: ("-0.125", "-0.075", "-0.050"),
    287: ("-0.165", "-0.040", "-0.045"),
    290: ("-0.171295", "0.00604016", "-0.0256383"),
    292: ("-0.10", "0.15", "0.05"),
    294: ("0.0", "0.35", "0.15"),
    297: ("0.22", "0.62", "0.32"),
    300: ("0.493547", "0.764625", "0.419984"),
    303: ("0.80", "0.62", "0.475227"),
    306: ("1.052625", "0.3596665", "0.436289"),
    309: ("1.11149", "0.047127", "0.321612"),
    312: ("1.02", "-0.14", "0.19"),
    316: ("0.806484", "-0.239713", "0.023374"),
    320: ("0.50", "-0.20", "-0.03"),
    324: ("0.25", "-0.14", "-0.05"),
    328: ("0.12", "-0.09", "-0.05"),
    329: ("0.10", "-0.08", "-0.053"),
    330: ("0.088177", "-0.0633676", "-0.054705"),
    # ST segment and T loop
    336: ("0.05", "-0.04", "-0.05"),
    342: ("-0.04", "0.0", "-0.02"),
    345: ("-0.08", "0.02", "-0.01"),
    348: ("-0.13", "0.04", "0.0"),
    349: ("-0.15", "0.045", "0.005"),
    360: ("-0.20", "0.05", "0.02"),
    380: ("-0.25", "0.06", "0.04"),
    395: ("-0.265", "0.07", "0.06"),
    404: ("-0.2687206", "0.0779192", "0.0706357"),
    412: ("-0.255", "0.14", "0.12"),
    421: ("-0.2321759", "0.203963", "0.167152"),
    422: ("-0.2262", "0.2070", "0.1700"),
    424: ("-0.211", "0.2145", "0.1775"),
    430: ("-0.16851", "0.227606", "0.191731"),
    438: ("-0.09", "0.16", "0.13"),
    444: ("-0.07", "0.13", "0.10"),
    447: ("-0.06", "0.115", "0.085"),
    448: ("-0.055", "0.105", "0.08"),
    454: ("-0.03", "0.05", "0.02"),
    460: ("0.0", "-0.02", "-0.03"),
    470: ("0.01", "-0.05", "-0.065"),
    490: ("0.015", "-0.06", "-0.078"),
    511: ("0.01975595", "-0.0640746", "-0.0819228"),
}


def pchip(xs, ys):
    """Slopes of the monotone cubic through (xs, ys) (Fritsch-Carlson)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    m[0] = 0.0
    m[-1] = 0.0
    return m


def curve(rows, values):
    """The 512 values of one component."""
    m = pchip(rows, values)
    out = []
    k = 0
    for r in range(512):
        while k < len(rows) - 2 and r > rows[k + 1]:
            k += 1
        x0, x1 = rows[k], rows[k + 1]
        y0, y1 = values[k], values[k + 1]
        h = x1 - x0
        t = (r - x0) / h
        h00 = 2 * t**3 - 3 * t**2 + 1
        h10 = t**3 - 2 * t**2 + t
        h01 = -2 * t**3 + 3 * t**2
        h11 = t**3 - t**2
        out.append(h00 * y0 + h10 * h * m[k] + h01 * y1 + h11 * h * m[k + 1])
    return out


def text(v):
    s = "%.7g" % v
    return "0" if float(s) == 0 else s


def build():
    rows = sorted(ANCHORS)
    table = []
    comps = []
    for c in range(3):
        comps.append(curve(rows, [float(ANCHORS[r][c]) for r in rows]))
    for r in range(512):
        if r in ANCHORS:
            table.append(ANCHORS[r])
        else:
            table.append(tuple(text(comps[c][r]) for c in range(3)))
    return table


def check(table):
    v = [tuple(float(s) for s in row) for row in table]
    length = [math.sqrt(a * a + b * b + c * c) for a, b, c in v]
    problems = []

    def extreme(c, fn, row):
        col = [r[c] for r in v]
        best = fn(col)
        at = [i for i, x in enumerate(col) if x == best]
        if at != [row]:
            problems.append("component %d extreme %g at %s, not %d" % (c, best, at, row))

    extreme(0, min, 404)
    extreme(0, max, 309)
    extreme(1, min, 316)
    extreme(1, max, 300)
    extreme(2, min, 21)
    extreme(2, max, 303)
    above = [i for i in range(512) if length[i] > 0.15]
    want = list(range(285, 329)) + list(range(349, 448))
    if above != want:
        problems.append("rows above 0.15: %s" % above)
    if max(range(512), key=lambda i: length[i]) != 306:
        problems.append("longest row is not 306")
    if abs(length[306] - 1.195) > 0.0005:
        problems.append("row 306 length %g" % length[306])
    if max(range(349, 448), key=lambda i: length[i]) != 421:
        problems.append("T loop largest at %d" % max(range(349, 448), key=lambda i: length[i]))
    if max(range(251, 276), key=lambda i: length[i]) != 259:
        problems.append("P loop largest at %d" % max(range(251, 276), key=lambda i: length[i]))
    for i in list(range(0, 251)) + list(range(460, 512)):
        if any(abs(x) > 0.095 for x in v[i]):
            problems.append("row %d outside 0.095" % i)
    return problems


def main():
    table = build()
    problems = check(table)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        sys.exit(1)
    print("// Generated by tools/make_vcg_beat.py; do not edit by hand.")
    print('#include "heartvector.h"')
    print()
    print("// One beat as recorded (mV, 2 ms per row); transformed in place at start.")
    print("double VcgBeat512[VcgRows][3] = {")
    for r, row in enumerate(table):
        print("    {%s, %s, %s},  // %d" % (row[0], row[1], row[2], r) if r % 10 == 0 else
              "    {%s, %s, %s}," % row)
    print("};")


if __name__ == "__main__":
    main()
