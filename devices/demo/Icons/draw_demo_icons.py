#!/usr/bin/env python3
"""Draws the sample device's icons, which the about page loads from the
folder "demo" beside the device library: DeviceBig.Ico (a pressure
transmitter with a round gauge) and ManufacturerBig.Ico (the maker's round
badge with a "D"), 32 x 32 icons of one 32-bit image with alpha and its
AND mask. Run it from this folder; the files are committed."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
from pixel_pictures import CLEAR, box, write_ico  # noqa: E402

DARK = (0x30, 0x30, 0x30)
STEEL = (0xA8, 0xB0, 0xB8)
GAUGE = (0xF8, 0xF8, 0xF0)
NEEDLE = (0xD0, 0x20, 0x20)
ORANGE = (0xE8, 0x80, 0x10)
BADGE = (0x10, 0x50, 0xB0)
WHITE = (0xFF, 0xFF, 0xFF)


def canvas():
    return [[CLEAR for _ in range(32)] for _ in range(32)]


def disc(pixels, cx, cy, radius, colour):
    for y in range(32):
        for x in range(32):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                pixels[y][x] = colour


def transmitter():
    pixels = canvas()
    disc(pixels, 15, 11, 10, DARK)
    disc(pixels, 15, 11, 8, GAUGE)
    # The needle from the centre towards the upper right.
    for step in range(7):
        pixels[11 - step][15 + step] = NEEDLE
        pixels[11 - step][16 + step] = NEEDLE
    box(pixels, 12, 21, 19, 24, ORANGE)
    box(pixels, 13, 25, 18, 27, STEEL)
    box(pixels, 9, 28, 22, 30, DARK)
    return pixels


def badge():
    pixels = canvas()
    disc(pixels, 15, 15, 14, BADGE)
    disc(pixels, 15, 15, 11, WHITE)
    disc(pixels, 15, 15, 9, BADGE)
    # A "D": its stem and its bow.
    box(pixels, 11, 9, 13, 21, WHITE)
    box(pixels, 14, 9, 16, 10, WHITE)
    box(pixels, 14, 20, 16, 21, WHITE)
    box(pixels, 17, 11, 19, 19, WHITE)
    return pixels


write_ico('DeviceBig.Ico', transmitter())
write_ico('ManufacturerBig.Ico', badge())
