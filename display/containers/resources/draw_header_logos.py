#!/usr/bin/env python3
"""Draws the device header's pictures beside this folder.

Our own artwork, uncompressed 24-bit bitmaps, rows bottom up, on white (the
bottom-left colour, which the header paints in its background colour):
  resources/header_logo.bmp  (231) the default right logo, 193 x 73: a blue
                             band along the top, a gauge with its needle and
                             three rising bars
  demo/left_logo.bmp         the scene's left logo, 64 x 64: a green device
                             with a white display window

    python3 display/containers/resources/draw_header_logos.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE = (255, 255, 255)
BLUE = (20, 60, 160)
LIGHT_BLUE = (120, 160, 220)
ORANGE = (230, 120, 20)
DARK = (40, 40, 40)
GREEN = (30, 140, 60)


def right_logo(x, y):
    if y < 8:
        return BLUE
    # The gauge: a ring around (36, 42) with a needle to the upper right.
    d = math.hypot(x - 36, y - 42)
    if 22 <= d <= 26:
        return BLUE
    if d < 22:
        t = ((x - 36) * 0.7 + (y - 42) * -0.7)
        across = abs((x - 36) * 0.7 + (y - 42) * 0.7)
        if 0 <= t <= 18 and across <= 1.5:
            return ORANGE
        if d <= 3:
            return DARK
        return WHITE
    # Three bars rising to the right.
    for i, top in enumerate((50, 36, 22)):
        left = 80 + i * 36
        if left <= x < left + 26 and top <= y < 66:
            return LIGHT_BLUE if i < 2 else BLUE
    return WHITE


def left_logo(x, y):
    if 8 <= x < 56 and 4 <= y < 60:
        if 16 <= x < 48 and 12 <= y < 30:
            return WHITE
        if 24 <= x < 40 and 40 <= y < 52:
            return DARK
        return GREEN
    return WHITE


def write(path, width, height, pixel):
    row_size = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


write(os.path.join(HERE, 'header_logo.bmp'), 193, 73, right_logo)
write(os.path.join(HERE, '..', 'demo', 'left_logo.bmp'), 64, 64, left_logo)
