#!/usr/bin/env python3
"""Writes the two forms of the gait marker table as C++ constant data.

The walk is two gait cycles of 11 frames: the right heel strikes at frames 0
and 11, the left at frames 5 and 16. Frames 0, 5, 11 and 21 are the measured
rows; the other frames are authored by hand below, frame by frame, as a
smooth walk of the same kind (stance: the foot stays put while the hips move
on; swing: the foot lifts and passes the other leg). The script checks the
measured rows, the per-marker bounds (each reached by some frame) and the
hip centre advancing at every frame before it writes anything.

Markers 2 and 3 (the ankle points, a quarter of the way from heel to toe)
are derived: the animation's form stores them as 0 and fills them at start
(integer division truncated toward zero); the demonstration's form stores
them ready-made, rounded to the nearest integer with halves away from zero.

Run from the _gait/ folder:
    python3 tools/make_gait_table.py
which rewrites gait_table_measured.cpp and gait_table_stored.cpp.
"""
import sys

FRAMES = 22

# Per marker: x, y, z lists of 22 values (mm). Markers 2 and 3 are derived.
WALK = {
    0: (  # right toe
        [-449, -450, -451, -450, -449, -446, -430, -350, -120, 180, 470,
         686, 688, 689, 690, 690, 693, 710, 790, 1020, 1330, 1683],
        [-47, -46, -46, -45, -45, -45, -44, -43, -42, -43, -44,
         -45, -48, -52, -56, -60, -66, -74, -84, -91, -80, -65],
        [8, 4, 3, 2, 3, 9, 20, 45, 64, 50, 25,
         11, 5, 3, 2, 4, 10, 22, 46, 62, 48, 29]),
    1: (  # left toe
        [-1030, -1010, -900, -600, -230, 101, 104, 106, 108, 110, 115,
         128, 160, 380, 720, 1010, 1240, 1252, 1256, 1258, 1260, 1262],
        [42, 50, 70, 92, 70, 47, 46, 45, 45, 44, 44,
         44, 48, 60, 75, 62, 50, 48, 47, 46, 46, 46],
        [2, 15, 45, 63, 48, 26, 10, 4, 3, 3, 5,
         10, 25, 50, 62, 45, 24, 9, 4, 3, 5, 9]),
    4: (  # right heel
        [-577, -576, -575, -574, -570, -562, -540, -470, -260, 40, 330,
         561, 562, 563, 564, 568, 580, 610, 690, 920, 1230, 1561],
        [-20, -18, -16, -14, -15, -17, -22, -30, -40, -51, -35,
         -21, -19, -17, -16, -17, -19, -24, -32, -42, -46, -37],
        [10, 9, 9, 10, 18, 35, 70, 130, 163, 110, 45,
         9, 9, 10, 12, 20, 38, 85, 150, 120, 55, 14]),
    5: (  # left heel
        [-1122, -1090, -960, -680, -340, -20, -18, -16, -15, -12, -5,
         26, 90, 250, 540, 860, 1120, 1128, 1131, 1134, 1136, 1139],
        [23, 30, 40, 51, 35, 23, 21, 20, 19, 18, 18,
         18, 22, 32, 45, 30, 18, 16, 15, 14, 14, 14],
        [60, 120, 165, 130, 60, 7, 8, 8, 9, 12, 25,
         55, 110, 160, 120, 50, 8, 8, 9, 10, 12, 16]),
    6: (  # right knee
        [-599, -555, -505, -455, -410, -365, -300, -180, 20, 240, 420,
         510, 560, 610, 660, 710, 770, 860, 1010, 1200, 1380, 1509],
        [-59, -57, -55, -53, -55, -58, -63, -70, -80, -88, -72,
         -59, -57, -55, -54, -56, -59, -64, -72, -82, -86, -67],
        [279, 300, 322, 330, 305, 261, 265, 275, 285, 292, 288,
         271, 295, 318, 328, 310, 266, 267, 276, 286, 293, 294]),
    7: (  # left knee
        [-840, -760, -600, -400, -230, -115, -60, -5, 50, 110, 175,
         248, 350, 520, 730, 920, 1030, 1085, 1140, 1190, 1240, 1290],
        [70, 78, 88, 80, 68, 61, 58, 56, 57, 58, 59,
         59, 64, 74, 84, 72, 62, 58, 56, 57, 58, 59],
        [275, 280, 288, 293, 285, 268, 295, 318, 330, 312, 280,
         267, 265, 278, 290, 287, 270, 296, 320, 329, 305, 269]),
    8: (  # right hip
        [-744, -654, -564, -475, -385, -295, -184, -73, 38, 148, 259,
         370, 468, 567, 665, 764, 862, 961, 1059, 1158, 1256, 1355],
        [-96, -93, -91, -90, -90, -90, -92, -97, -103, -109, -102,
         -94, -92, -91, -90, -90, -91, -95, -100, -106, -99, -91],
        [606, 618, 632, 639, 630, 617, 612, 620, 630, 626, 612,
         601, 614, 630, 638, 629, 616, 611, 621, 629, 622, 612]),
    9: (  # left hip
        [-811, -699, -588, -476, -365, -253, -157, -61, 34, 130, 226,
         322, 423, 525, 626, 727, 829, 930, 1031, 1132, 1234, 1335],
        [111, 104, 98, 95, 94, 93, 91, 88, 86, 85, 84,
         84, 88, 94, 101, 106, 104, 100, 97, 95, 96, 97],
        [616, 622, 628, 625, 612, 600, 615, 630, 639, 633, 624,
         617, 623, 629, 626, 613, 603, 616, 629, 638, 634, 628]),
}

# The measured rows (x, y, z of markers 0, 1, 4, 5, 6, 7, 8, 9).
GIVEN = {
    0: [(-449, -47, 8), (-1030, 42, 2), (-577, -20, 10), (-1122, 23, 60),
        (-599, -59, 279), (-840, 70, 275), (-744, -96, 606), (-811, 111, 616)],
    5: [(-446, -45, 9), (101, 47, 26), (-562, -17, 35), (-20, 23, 7),
        (-365, -58, 261), (-115, 61, 268), (-295, -90, 617), (-253, 93, 600)],
    11: [(686, -45, 11), (128, 44, 10), (561, -21, 9), (26, 18, 55),
         (510, -59, 271), (248, 59, 267), (370, -94, 601), (322, 84, 617)],
    21: [(1683, -65, 29), (1262, 46, 9), (1561, -37, 14), (1139, 14, 16),
         (1509, -67, 294), (1290, 59, 269), (1355, -91, 612), (1335, 97, 628)],
}

# Per-marker bounds (x, y, z), each to be reached by some frame.
BOUNDS = {
    0: ((-451, 1683), (-91, -42), (2, 64)),
    1: ((-1030, 1262), (42, 92), (2, 63)),
    4: ((-577, 1561), (-51, -14), (9, 163)),
    5: ((-1122, 1139), (14, 51), (7, 165)),
    6: ((-599, 1509), (-88, -53), (261, 330)),
    7: ((-840, 1290), (56, 88), (265, 330)),
    8: ((-744, 1355), (-109, -90), (601, 639)),
    9: ((-811, 1335), (84, 111), (600, 639)),
}
MEASURED = [0, 1, 4, 5, 6, 7, 8, 9]


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def round_div(a, b):
    """a / b rounded to the nearest integer, halves away from zero (b > 0)."""
    q = (2 * abs(a) + b) // (2 * b)
    return q if a >= 0 else -q


def check():
    for m in MEASURED:
        for c in range(3):
            values = WALK[m][c]
            assert len(values) == FRAMES, (m, c)
            lo, hi = BOUNDS[m][c]
            assert min(values) == lo and max(values) == hi, (m, c, min(values), max(values))
    for f, row in GIVEN.items():
        for m, point in zip(MEASURED, row):
            assert tuple(WALK[m][c][f] for c in range(3)) == point, (f, m)
    centre = [trunc_div(WALK[8][0][f] + WALK[9][0][f], 2) for f in range(FRAMES)]
    assert centre[0] == -777 and centre[-1] == 1345, centre
    assert all(b > a for a, b in zip(centre, centre[1:])), centre


def frames(derive):
    out = []
    for f in range(FRAMES):
        row = []
        for k in range(10):
            if k in (2, 3):
                heel, toe = (4, 0) if k == 2 else (5, 1)
                row.append(tuple(derive(3 * WALK[heel][c][f] + WALK[toe][c][f], 4) if derive else 0
                                 for c in range(3)))
            else:
                row.append(tuple(WALK[k][c][f] for c in range(3)))
        out.append(row)
    return out


def write(path, title, table):
    with open(path, 'w', newline='\n') as out:
        out.write('// Generated by tools/make_gait_table.py; do not edit by hand.\n')
        out.write('// %s\n' % title)
        out.write('#include "gait.h"\n\n')
        out.write('int GaitMarkerTable[GaitFrameCount][GaitMarkerCount][3] = {\n')
        for f, row in enumerate(table):
            out.write('    {  // frame %d\n' % f)
            for k, (x, y, z) in enumerate(row):
                out.write('        {%d, %d, %d},\n' % (x, y, z))
            out.write('    },\n')
        out.write('};\n')


def main():
    check()
    write('gait_table_measured.cpp',
          'The animation\'s form: markers 2 and 3 are 0 here and filled in at start.',
          frames(None))
    write('gait_table_stored.cpp',
          'The demonstration\'s form: markers 2 and 3 stored, rounded half away from zero.',
          frames(round_div))
    return 0


if __name__ == '__main__':
    sys.exit(main())
