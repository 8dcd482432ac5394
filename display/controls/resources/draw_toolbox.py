#!/usr/bin/env python3
"""Draws Valuelens's toolbox bitmap (resource 101) into toolbox.bmp.

Our own artwork: a display row in small, a grey label bar, a white value
box with a dark frame and a green status dot, on the face colour. A 16 x 15
uncompressed 24-bit bitmap, rows bottom up. Run it from anywhere; it writes
the file beside itself:

    python3 display/controls/resources/draw_toolbox.py
"""
import os
import struct

WIDTH, HEIGHT = 16, 15
FACE = (192, 192, 192)
GREY = (128, 128, 128)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)
GREEN = (0, 176, 0)


def pixel(x, y):
    if 5 <= y <= 9:
        if 0 <= x <= 3 and y == 7:
            return GREY
        if 5 <= x <= 11:
            if x in (5, 11) or y in (5, 9):
                return DARK
            return WHITE
        if 13 <= x <= 15 and 6 <= y <= 8:
            return GREEN
    return FACE


def main():
    row_size = (WIDTH * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(HEIGHT)):
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'toolbox.bmp')
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


if __name__ == '__main__':
    main()
