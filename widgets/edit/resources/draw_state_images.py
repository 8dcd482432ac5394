#!/usr/bin/env python3
"""Draws the state image list's built-in pictures into 16-colour icon files.

The artwork is ours: simple shapes on the standard 16-colour palette, each
picture recognisable by its role. The icons are 4 bits per pixel with an
AND mask (a set bit is transparent). Run it from anywhere; it writes the
files beside itself:

    python3 widgets/edit/resources/draw_state_images.py
"""
import math
import os
import struct

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


class Canvas:
    """A picture of palette indexes; None is transparent."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]

    def shape(self, inside, fill, border=None):
        """Fills the pixels whose centre lies inside; those next to an outside pixel get `border`."""
        mask = [[inside(x + 0.5, y + 0.5) for x in range(self.size)] for y in range(self.size)]
        for y in range(self.size):
            for x in range(self.size):
                if not mask[y][x]:
                    continue
                edge = any(not (0 <= x + dx < self.size and 0 <= y + dy < self.size and mask[y + dy][x + dx])
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.pixels[y][x] = border if edge and border is not None else fill

    def rect(self, left, top, right, bottom, fill, border=None):
        """Both corners included."""
        self.shape(lambda x, y: left <= x < right + 1 and top <= y < bottom + 1, fill, border)

    def circle(self, cx, cy, r, fill, border=None):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, fill, border)

    def ring(self, cx, cy, outer, inner, fill, border=None, where=lambda x, y: True):
        self.shape(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer and where(x, y),
                   fill, border)

    def polygon(self, points, fill, border=None):
        def inside(x, y):
            crossings = 0
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    crossings += 1
            return crossings % 2 == 1
        self.shape(inside, fill, border)

    def line(self, x1, y1, x2, y2, width, fill, border=None):
        def inside(x, y):
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2
        self.shape(inside, fill, border)


def cross(c, cx, cy, half, width, colour):
    c.line(cx - half, cy - half, cx + half, cy + half, width, colour)
    c.line(cx - half, cy + half, cx + half, cy - half, width, colour)


def blank():
    return Canvas(18)


def folder():
    c = Canvas(18)
    c.polygon([(1, 4), (7, 4), (9, 6), (9, 7), (1, 7)], YELLOW, OLIVE)
    c.rect(1, 6, 16, 15, YELLOW, OLIVE)
    c.rect(2, 7, 15, 7, WHITE)
    return c


def method():
    c = Canvas(18)
    c.polygon([(4, 2), (4, 16), (16, 9)], LIME, GREEN)
    return c


def dialog():
    c = Canvas(18)
    c.rect(1, 2, 16, 15, WHITE, GRAY)
    c.rect(2, 3, 15, 5, NAVY)
    c.rect(4, 8, 13, 9, SILVER, GRAY)
    c.rect(4, 11, 10, 12, SILVER, GRAY)
    return c


def info():
    c = Canvas(18)
    c.circle(9, 9, 8, BLUE, NAVY)
    c.rect(8, 4, 9, 5, WHITE)
    c.rect(8, 7, 9, 13, WHITE)
    return c


def locked():
    c = Canvas(18)
    c.ring(9, 8, 5, 2.8, GRAY, BLACK, where=lambda x, y: y <= 8.5)
    c.rect(3, 8, 14, 16, YELLOW, OLIVE)
    c.rect(8, 10, 9, 13, BLACK)
    return c


def init_value():
    c = Canvas(18)
    c.polygon([(9, 1), (17, 9), (9, 17), (1, 9)], AQUA, TEAL)
    c.circle(9, 9, 2.5, WHITE)
    return c


def changed():
    c = Canvas(18)
    c.line(5, 13, 14, 4, 5, YELLOW, OLIVE)
    c.polygon([(1.5, 16.5), (3, 11), (7, 15)], SILVER, BLACK)
    c.rect(2, 15, 3, 16, BLACK)
    return c


def spinner(ring_colour, lit_colour, lit_quarters):
    c = Canvas(18)
    c.ring(9, 9, 8, 4.5, ring_colour, BLACK)

    def lit(x, y):
        quarter = (0 if y < 9 else 2) + (0 if x < 9 else 1)
        return quarter in lit_quarters
    c.ring(9, 9, 7, 5.5, lit_colour, where=lit)
    return c


def dynamic1():
    return spinner(BLUE, LIME, (1, 2))


def dynamic2():
    return spinner(BLUE, LIME, (0, 3))


def dyn_offline():
    return spinner(GRAY, SILVER, (1, 2))


def needed():
    c = Canvas(18)
    for angle in (90, 30, 150):
        dx, dy = 7 * math.cos(math.radians(angle)), 7 * math.sin(math.radians(angle))
        c.line(9 - dx, 9 - dy, 9 + dx, 9 + dy, 3, RED)
    return c


def error():
    c = Canvas(18)
    c.circle(9, 9, 8, RED, MAROON)
    cross(c, 9, 9, 3.5, 2.2, WHITE)
    return c


def range_err():
    c = Canvas(18)
    c.rect(1, 3, 2, 14, BLACK)
    c.rect(15, 3, 16, 14, BLACK)
    c.rect(5, 8, 12, 9, RED)
    c.polygon([(3, 8.5 + 0.5), (7, 4.5), (7, 13.5)], RED)
    c.polygon([(15, 9), (11, 4.5), (11, 13.5)], RED)
    return c


def input_err():
    c = Canvas(18)
    c.rect(0, 3, 15, 12, WHITE, GRAY)
    c.rect(3, 5, 3, 10, BLACK)
    c.circle(13, 13, 4.5, RED, MAROON)
    cross(c, 13, 13, 1.8, 1.5, WHITE)
    return c


def critical():
    c = Canvas(32)
    c.circle(16, 16, 14.5, RED, MAROON)
    cross(c, 16, 16, 6.5, 3.5, WHITE)
    return c


def exclamation():
    c = Canvas(32)
    c.polygon([(16, 1.5), (31, 29), (1, 29)], YELLOW, BLACK)
    c.polygon([(14, 10), (18, 10), (17, 21), (15, 21)], BLACK)
    c.rect(15, 23, 16, 25, BLACK)
    return c


def question():
    c = Canvas(32)
    c.circle(16, 16, 14.5, BLUE, NAVY)
    c.ring(16, 12, 6.5, 3.5, WHITE, where=lambda x, y: y < 12 or x > 16)
    c.rect(14, 17, 17, 20, WHITE)
    c.rect(14, 23, 17, 25, WHITE)
    return c


def information():
    c = Canvas(32)
    c.circle(16, 16, 14.5, WHITE, NAVY)
    c.rect(14, 7, 17, 10, BLUE)
    c.rect(14, 13, 17, 24, BLUE)
    c.rect(12, 24, 19, 25, BLUE)
    return c


IMAGES = [
    ("blank", blank), ("folder", folder), ("method", method), ("dialog", dialog),
    ("info", info), ("locked", locked), ("initvalue", init_value), ("changed", changed),
    ("dynamic1", dynamic1), ("dynamic2", dynamic2), ("dynoffline", dyn_offline), ("needed", needed),
    ("error", error), ("rangeerr", range_err), ("inputerr", input_err), ("critical", critical),
    ("exclamation", exclamation), ("question", question), ("information", information),
]


def icon_bytes(canvas):
    size = canvas.size
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        row = canvas.pixels[y]
        nibbles = [0 if p is None else p for p in row] + [0]
        xor = bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, size, 2))
        xor_rows.append(xor.ljust(xor_stride, b"\0"))
        mask = bytearray(and_stride)
        for x, p in enumerate(row):
            if p is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(bytes(mask))
    bits = b"".join(xor_rows) + b"".join(and_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(bits), 0, 0, 16, 0)
    image = header + palette + bits
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    return directory + image


def main():
    folder_path = os.path.dirname(os.path.abspath(__file__))
    for name, draw in IMAGES:
        with open(os.path.join(folder_path, name + ".ico"), "wb") as out:
            out.write(icon_bytes(draw()))


if __name__ == "__main__":
    main()
