#!/usr/bin/env python3
"""Writes signal_heart_data.cpp: the 12000-sample aortic pressure and ECG
beats and the two heart sounds of the cardiovascular measurement program.

Every listed value is fixed at its index (anchors, extremes, the heart
sounds' every-50th samples). The beats run between them on a monotone cubic
(Fritsch-Carlson), so they have no overshoot and their turning points are
exactly the listed ones. The heart sounds are a damped oscillation laid over
that curve: each stretch between two listed samples carries whole cycles of
about 5 ms, so the oscillation vanishes at the listed samples, and it is
bounded so that the listed maximum and minimum stay the only extremes.
Values are kept to six decimals; a sample next to a turning point that
rounds to its value is moved one millionth away from it.
Run from the signal/ folder:  python3 tools/make_heart_tables.py > signal_heart_data.cpp
"""
from decimal import Decimal, ROUND_HALF_EVEN
import math
import sys

from make_pressure_beat import hermite
from make_pressure_beat import slopes as beat_slopes

STEP = Decimal('0.000001')


def slopes(xs, ys):
    """The pressure beat's Fritsch-Carlson slopes, the last one along the last stretch."""
    m = beat_slopes(xs, ys, {})
    m[-1] = (ys[-1] - ys[-2]) / (xs[-1] - xs[-2])
    return m


def q6(v):
    return Decimal(repr(float(v))).quantize(STEP, rounding=ROUND_HALF_EVEN)


def monotone(points, n):
    """A float curve of n samples through the points (index: value)."""
    xs = sorted(points)
    ys = [points[x] for x in xs]
    m = slopes(xs, ys)
    curve = [0.0] * n
    for i in range(len(xs) - 1):
        for x in range(xs[i], xs[i + 1] + 1):
            curve[x] = hermite(xs[i], xs[i + 1], ys[i], ys[i + 1], m[i], m[i + 1], x)
    return curve, xs


def finish(curve, points, peaks, troughs, width):
    table = [q6(v) for v in curve]
    for x, y in points.items():
        table[x] = q6(y)
    for p in peaks:
        for x in range(max(0, p - width), min(len(table), p + width + 1)):
            if x != p and x not in points and table[x] >= table[p]:
                table[x] = table[p] - STEP
    for p in troughs:
        for x in range(max(0, p - width), min(len(table), p + width + 1)):
            if x != p and x not in points and table[x] <= table[p]:
                table[x] = table[p] + STEP
    return table


# ---------------------------------------------------------------- beats
AORTIC = {
    0: 0.03834, 500: 0.001576, 645: -0.000216, 1000: 0.197188, 1500: 0.764536, 2000: 0.922876,
    2500: 0.99442, 2521: 0.995832, 3000: 0.963492, 3500: 0.884, 4000: 0.744068, 4500: 0.581788,
    4721: 0.503452, 5000: 0.589284, 5203: 0.6193, 5500: 0.601184, 6000: 0.536236, 6500: 0.467096,
    7000: 0.417368, 7500: 0.362776, 8000: 0.315884, 8500: 0.270832, 9000: 0.234408,
    9500: 0.193796, 10000: 0.159944, 10500: 0.120448, 11000: 0.086836, 11500: 0.063184,
    11999: 0.0385,
}

# The listed samples, and where the text gives only a shape: back to 0 by
# 1000, the T wave's top near 3670, flat 0 over 4750 .. 9250, the P wave's
# top near 9890, the base line again before the Q wave.
ECG = {
    0: 0.996033, 100: 0.728832, 200: 0.254953, 389: -0.134472, 1000: 0.0, 2500: 0.058396,
    3000: 0.217708, 3670: 0.384, 4000: 0.313341, 4500: 0.041956, 4750: 0.0, 9250: 0.0,
    9500: 0.032904, 9890: 0.14, 10000: 0.125059, 10250: 0.026057, 10600: 0.0, 11300: 0.0,
    11616: -0.103123, 11994: 0.997014, 11999: 0.996331,
}


def beat(points, peaks, troughs):
    curve, _ = monotone(points, 12000)
    return finish(curve, points, peaks, troughs, 60)


# ---------------------------------------------------------------- heart sounds
S1_EVERY50 = [0, 0.2673, -0.0364, 0.3886, -0.4576, 0.3245, -0.044, 0.0438, 0.0347, -0.13,
              -0.1149, 0.2529, -0.1829, -0.6013, -0.2055, -0.0018]
S2_EVERY50 = [0, 0.0116, 0.1445, -0.3793, 0.2406, -0.0801, -0.0638, 0.1324, -0.0369, -0.088,
              0.0596, 0.072, -0.0271, 0.0157, 0.0419, -0.0267]


def sound(every50, extremes, last_nonzero, hi, lo, hi_at, lo_at, seed):
    points = {50 * k: v for k, v in enumerate(every50)}
    points.update(extremes)
    points[4] = 0.0
    points[last_nonzero + 1] = 0.0
    curve, xs = monotone(points, 800)
    # Whole cycles of about 40 samples (200 Hz) per stretch, damped with the
    # distance from the start, inside the band the extremes leave.
    for a, b in zip(xs, xs[1:]):
        cycles = round((b - a) / 40)
        if b - a < 20 or cycles < 1:
            continue
        for x in range(a + 1, b):
            u = (x - a) / (b - a)
            env = 0.35 * math.exp(-x / 400.0) * math.sin(math.pi * u)
            v = curve[x] + env * math.sin(2 * math.pi * cycles * u + seed)
            curve[x] = min(max(v, lo + 0.002), hi - 0.002)
    for x in range(0, 5):
        curve[x] = 0.0
    for x in range(last_nonzero + 1, 800):
        curve[x] = 0.0
    table = finish(curve, points, [hi_at], [lo_at], 800)
    for x in range(0, 5):
        table[x] = Decimal(0)
    for x in range(last_nonzero + 1, 800):
        table[x] = Decimal(0)
    for x in range(5, last_nonzero + 1):
        if table[x] == 0:
            table[x] = STEP if curve[x] >= 0 else -STEP
    return table


def emit(name, table, out):
    out.write('const double %s[%d] = {\n' % (name, len(table)))
    for r in range(0, len(table), 8):
        out.write('    ' + ', '.join(format(v.normalize(), 'f') if v else '0' for v in table[r:r + 8]) + ',\n')
    out.write('};\n\n')


def main():
    out = sys.stdout
    out.write('// Generated by tools/make_heart_tables.py; do not edit by hand.\n')
    out.write('#include "signal_heart.h"\n\n')
    emit('AorticBeat12000', beat(AORTIC, [2521, 5203], [645, 4721]), out)
    emit('EcgBeat12000', beat(ECG, [3670, 9890, 11994], [389, 11616]), out)
    emit('HeartSoundS1', sound(S1_EVERY50, {143: 1.013813, 144: 1.003019, 649: -0.61009}, 777,
                               1.013813, -0.61009, 143, 649, 0.0), out)
    emit('HeartSoundS2', sound(S2_EVERY50, {118: 0.438431, 145: -0.405932}, 763,
                               0.438431, -0.405932, 118, 145, 1.0), out)


if __name__ == '__main__':
    main()
