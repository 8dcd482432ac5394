#!/usr/bin/env python3
"""Draws Presslens's bitmaps beside itself.

Our own artwork, 16 x 15 uncompressed 24-bit bitmaps, rows bottom up:
  button_toolbox.bmp  (101) a small push button with ">>" on the face colour
  button_running.bmp  (202) status 1: a yellow ball
  button_failed.bmp   (203) status 15: a red ball
  button_done.bmp     (205) status 2: a green ball
  button_icon.bmp     (206) the hidden icon window's picture: the face colour
  button_idle.bmp     (208) every other status: a grey ring

    python3 display/controls/resources/draw_presslens.py
"""
import os
import struct

WIDTH, HEIGHT = 16, 15
FACE = (192, 192, 192)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)


def toolbox(x, y):
    if 3 <= y <= 11 and 1 <= x <= 14:
        if y == 3 or x == 1:
            return WHITE
        if y == 11 or x == 14:
            return DARK
        if 6 <= y <= 8 and (x - 4 in (y - 6, 4 - (y - 6)) or x - 8 in (y - 6, 4 - (y - 6))):
            return DARK
    return FACE


def ball(colour, ring=False):
    def pixel(x, y):
        d = (x - 7.5) ** 2 + (y - 7) ** 2
        if d <= 20:
            return FACE if ring and d < 9 else colour
        return FACE
    return pixel


def write(name, pixel):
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
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


def main():
    write('button_toolbox.bmp', toolbox)
    write('button_running.bmp', ball((240, 200, 0)))
    write('button_failed.bmp', ball((208, 0, 0)))
    write('button_done.bmp', ball((0, 176, 0)))
    write('button_icon.bmp', lambda x, y: FACE)
    write('button_idle.bmp', ball(GREY, ring=True))


if __name__ == '__main__':
    main()
