#!/usr/bin/env python3
"""Writes the built-in pieces of the track information bar, ti_left.bmp and ti_tile.bmp.

Both are 25 x 14 pixels, 4 bits per pixel with a palette of four colours. Run it from any
folder; the files go beside this script. The output is committed; rerun only to change them.
"""
import os
import struct

WIDTH, HEIGHT = 25, 14
# Palette indices and their colours (R, G, B).
FRAME, LIGHT, INNER, INSIDE = range(4)
PALETTE = [(29, 29, 45), (106, 106, 122), (41, 41, 64), (0, 0, 0)]


def tile():
    rows = {0: FRAME, 1: LIGHT, 2: INNER, 12: INNER, 13: FRAME}
    return [[rows.get(y, INSIDE)] * WIDTH for y in range(HEIGHT)]


def left():
    px = tile()
    for y in range(1, 13):
        px[y][0] = FRAME
    for y in range(2, 13):
        px[y][1] = LIGHT
    for y in range(3, 12):
        px[y][2] = px[y][3] = INNER
    return px


def bmp(px):
    stride = ((WIDTH * 4 + 31) // 32) * 4
    data = b""
    for row in reversed(px):  # bottom-up
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += bytes(line)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(data), 2835, 2835,
                       len(PALETTE), len(PALETTE))
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, px in (("ti_left.bmp", left()), ("ti_tile.bmp", tile())):
        with open(os.path.join(here, name), "wb") as f:
            f.write(bmp(px))


if __name__ == "__main__":
    main()
