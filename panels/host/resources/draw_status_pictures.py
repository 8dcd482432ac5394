#!/usr/bin/env python3
"""Draws the pictures of the device status line as 24-bit BMP files:

statusicons.bmp  32 x 64: four icons of 32 x 16, top to bottom a computer,
                 a grey, a red and a green connector, on the icon box's
                 light grey (224, 224, 224);
marker.bmp       32 x 32: the auto-progress marker, its upper half blue
                 growing stronger towards the right edge (moving right),
                 its lower half towards the left edge (moving left), from
                 the bar's silver (192, 192, 192).

Run it in this folder to make the files again."""
import struct

BOX = (224, 224, 224)
SILVER = (192, 192, 192)


def write_bmp(name, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as out:
        out.write(header + info + data)


def computer(x, y):
    if 9 <= x <= 22 and 1 <= y <= 10:
        return (0, 0, 0) if x in (9, 22) or y in (1, 10) else (0, 128, 192)
    if 14 <= x <= 17 and y == 11:
        return (0, 0, 0)
    if 10 <= x <= 21 and 12 <= y <= 13:
        return (96, 96, 96)
    return BOX


def connector(color):
    def draw(x, y):
        if 3 <= y <= 12 and 11 <= x <= 20:
            return (0, 0, 0) if x in (11, 20) or y in (3, 12) else color
        if 7 <= y <= 8 and (2 <= x <= 10 or 21 <= x <= 29):
            return (64, 64, 64)
        return BOX
    return draw


ICONS = [computer, connector((160, 160, 160)), connector((224, 0, 0)), connector((0, 176, 0))]


def status_icon(x, y):
    return ICONS[y // 16](x, y % 16)


def blend(weight):
    return tuple(round(s + (t - s) * weight) for s, t in zip(SILVER, (0, 0, 255)))


def marker(x, y):
    if y < 16:
        return blend(x / 31)
    return blend((31 - x) / 31)


if __name__ == "__main__":
    write_bmp("statusicons.bmp", 32, 64, status_icon)
    write_bmp("marker.bmp", 32, 32, marker)
