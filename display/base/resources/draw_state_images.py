#!/usr/bin/env python3
"""Draws the display controls' eighteen state images into 16 x 16 BMP files.

The artwork is ours: flat shapes on a background of the mask colour
RGB(0, 255, 255), which the image list makes transparent. Each file is an
uncompressed 24-bit bitmap, rows bottom up. Run it from anywhere; it writes
the files beside itself:

    python3 display/base/resources/draw_state_images.py
"""
import math
import os
import struct

SIZE = 16
# Samples per pixel side: a pixel takes a shape's colour when most of its
# samples lie inside the shape, so that edges stay crisp (no blending with
# the mask colour, which would leave cyan fringes).
SAMPLES = 4

MASK = (0, 255, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT_GREY = (192, 192, 192)
DARK_GREY = (64, 64, 64)
RED = (220, 0, 0)
DARK_RED = (128, 0, 0)
GREEN = (0, 176, 0)
DARK_GREEN = (0, 96, 0)
BLUE = (0, 64, 224)
DARK_BLUE = (0, 0, 128)
YELLOW = (255, 224, 0)
DARK_YELLOW = (160, 128, 0)


class Picture:
    def __init__(self):
        self.pixels = [[MASK] * SIZE for _ in range(SIZE)]

    def fill(self, inside, colour):
        """Paints the pixels most of whose samples satisfy inside(x, y)."""
        for y in range(SIZE):
            for x in range(SIZE):
                hits = sum(inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                if hits * 2 > SAMPLES * SAMPLES:
                    self.pixels[y][x] = colour

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ball(self, colour, rim, cx=8, cy=8, r=7):
        """A disc with a darker rim and a small white highlight at its upper left."""
        self.disc(cx, cy, r, rim)
        self.disc(cx, cy, r - 1, colour)
        self.disc(cx - r * 0.4, cy - r * 0.4, r * 0.2, WHITE)

    def rect(self, left, top, right, bottom, colour):
        self.fill(lambda x, y: left <= x < right and top <= y < bottom, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            crossings = 0
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    crossings += 1
            return crossings % 2 == 1
        self.fill(inside, colour)

    def stroke(self, x1, y1, x2, y2, width, colour):
        def inside(x, y):
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2
        self.fill(inside, colour)

    def arc(self, cx, cy, r, width, start, end, colour):
        """An arc from angle `start` to `end` (degrees, clockwise from 3 o'clock, y down)."""
        def inside(x, y):
            angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
            within = start <= angle <= end if start <= end else angle >= start or angle <= end
            return within and abs(math.hypot(x - cx, y - cy) - r) <= width / 2
        self.fill(inside, colour)

    def star(self, cx, cy, outer, inner, colour):
        points = []
        for k in range(10):
            radius = outer if k % 2 == 0 else inner
            angle = math.radians(-90 + 36 * k)
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
        self.polygon(points, colour)

    def write(self, path):
        row_size = (SIZE * 3 + 3) & ~3
        pixels = b""
        for y in reversed(range(SIZE)):
            row = b"".join(bytes((b, g, r)) for (r, g, b) in self.pixels[y])
            pixels += row + b"\0" * (row_size - len(row))
        header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
        with open(path, "wb") as out:
            out.write(file_header + header + pixels)


def question():
    p = Picture()
    p.disc(8, 8, 7.5, DARK_YELLOW)
    p.disc(8, 8, 6.5, YELLOW)
    p.arc(8, 6, 2.5, 1.6, 180, 90, BLACK)
    p.stroke(8, 8.5, 8, 10, 1.6, BLACK)
    p.rect(7, 11.5, 9, 13, BLACK)
    return p


def flash():
    p = Picture()
    p.ball(RED, DARK_RED)
    p.polygon([(9, 2), (5, 9), (8, 9), (6, 14), (11, 7), (8, 7), (10, 2)], YELLOW)
    return p


def blue_star():
    p = Picture()
    p.ball(BLUE, DARK_BLUE)
    p.star(8, 8.5, 5.5, 2.3, WHITE)
    return p


def letter_i(ring):
    p = Picture()
    if ring:
        p.arc(12, 12, 2.5, 1.4, 0, 360, BLUE)
    p.rect(6, 2, 9, 5, YELLOW)
    p.rect(6, 6, 9, 14, YELLOW)
    p.rect(4, 6, 9, 7, YELLOW)
    p.rect(4, 13, 11, 14, YELLOW)
    p.rect(5, 2, 6, 5, DARK_YELLOW)
    return p


def arrows(upper, lower):
    p = Picture()
    p.arc(8, 8, 5, 2, 190, 350, upper)
    p.polygon([(11, 4), (15, 4), (13, 8)], upper)
    p.arc(8, 8, 5, 2, 10, 170, lower)
    p.polygon([(5, 12), (1, 12), (3, 8)], lower)
    return p


def exclamation():
    p = Picture()
    p.polygon([(6, 1), (10, 1), (9, 11), (7, 11)], RED)
    p.rect(6.5, 12, 9.5, 15, RED)
    return p


def warning():
    p = Picture()
    p.polygon([(8, 0.5), (15.5, 15), (0.5, 15)], DARK_YELLOW)
    p.polygon([(8, 2.5), (14, 14), (2, 14)], YELLOW)
    p.stroke(8, 6, 8, 10, 1.6, BLACK)
    p.rect(7, 11.5, 9, 13, BLACK)
    return p


def empty():
    return Picture()


def ball(colour, rim):
    p = Picture()
    p.ball(colour, rim)
    return p


def form_with_ball():
    p = Picture()
    p.rect(0, 1, 12, 14, DARK_GREY)
    p.rect(1, 2, 11, 13, WHITE)
    p.rect(1, 2, 11, 4, BLUE)
    for top in (6, 9):
        p.rect(2, top, 9, top + 1, GREY)
    p.ball(RED, DARK_RED, cx=11.5, cy=11.5, r=4)
    return p


def dots():
    p = Picture()
    for cx in (3, 8, 13):
        p.disc(cx, 8.5, 1.6, BLACK)
    return p


def red_star():
    p = Picture()
    p.ball(BLUE, DARK_BLUE)
    p.star(8, 8.5, 5.5, 2.3, RED)
    return p


# File names and drawings, by bitmap resource number (the display base's
# CMakeLists.txt embeds them in this order from 4200).
IMAGES = [
    ("question", question),
    ("flash", flash),
    ("star", blue_star),
    ("info_ring", lambda: letter_i(True)),
    ("info", lambda: letter_i(False)),
    ("arrows_grey", lambda: arrows(GREY, GREY)),
    ("arrows_red_blue", lambda: arrows(RED, BLUE)),
    ("arrows_blue_red", lambda: arrows(BLUE, RED)),
    ("exclamation", exclamation),
    ("warning", warning),
    ("form_red_ball", form_with_ball),
    ("dots", dots),
    ("red_star", red_star),
    ("ball_green", lambda: ball(GREEN, DARK_GREEN)),
    ("ball_red", lambda: ball(RED, DARK_RED)),
    ("ball_yellow", lambda: ball(YELLOW, DARK_YELLOW)),
    ("ball_grey", lambda: ball(LIGHT_GREY, GREY)),
    ("empty", empty),
]


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw in IMAGES:
        draw().write(os.path.join(folder, name + ".bmp"))


if __name__ == "__main__":
    main()
