#!/usr/bin/env python3
"""Draws the launcher's icons: a blue tile with a white grid, like the
launcher's chapter grid, and a red heartbeat trace across it. Writes launcher_big.ico (32 x 32 and
16 x 16) and launcher_small.ico (16 x 16) as 32-bit icons.
Run: python3 make_icons.py (in this folder)."""
import struct


def draw(n):
    blue, white, red = (0x80, 0x40, 0x10, 255), (255, 255, 255, 255), (0x20, 0x20, 0xD0, 255)
    px = [[blue for _ in range(n)] for _ in range(n)]
    clear = (0, 0, 0, 0)
    for y in (0, n - 1):  # cut the corners
        for x in (0, n - 1):
            px[y][x] = clear
    for i in range(1, 4):  # grid columns
        x = i * n // 4
        for y in range(2, n - 2):
            px[y][x] = white
    for y in (n // 3, 2 * n // 3):  # grid rows
        for x in range(2, n - 2):
            px[y][x] = white
    # heartbeat: flat, spike up, dip, flat (in units of n / 16)
    pts = [(1, 9), (5, 9), (6, 8), (7, 9), (8, 2), (9, 13), (10, 9), (15, 9)]
    s = n / 16.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * s * 2) + 1
        for k in range(steps + 1):
            t = k / steps
            x = int((x0 + (x1 - x0) * t) * s)
            y = int((y0 + (y1 - y0) * t) * s)
            for dx in range(max(1, n // 16)):
                if 0 <= x + dx < n and 0 <= y < n:
                    px[y][x + dx] = red
    return px


def dib(n):
    px = draw(n)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes(px[y][x]) for y in range(n - 1, -1, -1) for x in range(n))
    row = ((n + 31) // 32) * 4
    andmask = b''
    for y in range(n - 1, -1, -1):
        bits = 0
        for x in range(n):
            if px[y][x][3] == 0:
                bits |= 1 << (row * 8 - 1 - x)
        andmask += bits.to_bytes(row, 'big')
    return header + xor + andmask


def ico(sizes):
    images = [dib(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


with open('launcher_big.ico', 'wb') as f:
    f.write(ico([32, 16]))
with open('launcher_small.ico', 'wb') as f:
    f.write(ico([16]))
