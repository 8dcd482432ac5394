#!/usr/bin/env python3
"""Draws the compare pictures of Hostpanels as 24-bit BMP files (bottom-up
rows, the button face as background): the copy arrows of a compare row
(arrow_right.bmp 104, arrow_left.bmp 102, 16 x 16) and the two buttons of
the compare page (download.bmp 101: arrow from the computer towards the
device; compare.bmp 103: device and computer, arrow towards the computer;
32 x 20, to fit the page's 24-pixel buttons). Run it from this folder; the files are committed."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
from pixel_pictures import box, frame, write_bmp  # noqa: E402

FACE = (0xD4, 0xD0, 0xC8)
ARROW = (0x00, 0x00, 0x80)
DARK = (0x40, 0x40, 0x40)
SCREEN = (0x00, 0x80, 0x80)
DEVICE = (0x80, 0x80, 0x80)
GREEN = (0x00, 0x80, 0x00)


def canvas(width, height=None):
    return [[FACE for _ in range(width)] for _ in range(height or width)]


def chevron(pixels, tip_x, middle_y, half, pointing_right, colour, thickness=3):
    """A filled '>' (or '<') whose tip is at tip_x, half its height."""
    for dy in range(-half, half + 1):
        run = half - abs(dy)
        for t in range(thickness):
            x = tip_x - run - t if pointing_right else tip_x + run + t
            if 0 <= x < len(pixels[0]):
                pixels[middle_y + dy][x] = colour


def arrow(pixels, left, right, y, pointing_right, colour, head=4):
    """A shaft three pixels thick ending in a triangular head at the tip."""
    base = right - head if pointing_right else left + head
    shaft = range(left, base + 1) if pointing_right else range(base, right + 1)
    for x in shaft:
        for dy in (-1, 0, 1):
            pixels[y + dy][x] = colour
    for k in range(head + 1):
        x = base + k if pointing_right else base - k
        half = head - k
        for dy in range(-half, half + 1):
            pixels[y + dy][x] = colour


def computer(pixels, left, top):
    frame(pixels, left, top, left + 11, top + 8, DARK)
    box(pixels, left + 1, top + 1, left + 10, top + 7, SCREEN)
    box(pixels, left + 4, top + 9, left + 7, top + 10, DARK)
    box(pixels, left + 1, top + 11, left + 10, top + 12, DARK)


def device(pixels, left, top):
    frame(pixels, left, top, left + 8, top + 12, DARK)
    box(pixels, left + 1, top + 1, left + 7, top + 11, DEVICE)
    box(pixels, left + 2, top + 2, left + 6, top + 4, GREEN)
    box(pixels, left + 4, top + 13, left + 4, top + 15, DARK)


def double_arrow(pointing_right):
    pixels = canvas(16)
    if pointing_right:
        chevron(pixels, 8, 7, 5, True, ARROW)
        chevron(pixels, 14, 7, 5, True, ARROW)
    else:
        chevron(pixels, 1, 7, 5, False, ARROW)
        chevron(pixels, 7, 7, 5, False, ARROW)
    return pixels


def page_button(towards_computer):
    pixels = canvas(32, 20)
    computer(pixels, 1, 4)
    device(pixels, 22, 2)
    arrow(pixels, 13, 20, 9, not towards_computer, ARROW)
    return pixels


write_bmp('arrow_right.bmp', double_arrow(True))
write_bmp('arrow_left.bmp', double_arrow(False))
write_bmp('download.bmp', page_button(False))
write_bmp('compare.bmp', page_button(True))
