#!/usr/bin/env python3
"""Draws the display panel's title-bar glyphs into 16-colour icon files.

Three 16 x 16 glyphs (close, maximise, restore), each in an enabled look
(black strokes) and a disabled look (dark grey, 128, 128, 128), on a
transparent background, pixel for pixel as the panel's title bar shows
them. Rows and columns count from 0 at the top left. The icon format is
the state images' (widgets/edit/resources/draw_state_images.py). Run it
from anywhere; it writes the files beside itself:

    python3 widgets/display/resources/draw_title_glyphs.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "edit", "resources"))

sys.dont_write_bytecode = True
from draw_state_images import BLACK, GRAY, Canvas, icon_bytes  # noqa: E402

SIZE = 16


def close(c, colour):
    """Two strokes two pixels wide from row 3 down to row 10, crossing in rows 6 and 7."""
    for row in range(3, 11):
        for column in (row, row + 1, 13 - row, 14 - row):
            c.pixels[row][column] = colour


def window(c, left, top, right, bottom, colour):
    """The outline of a window, corners included, its top two rows solid; its inside cleared."""
    for row in range(top, bottom + 1):
        for column in range(left, right + 1):
            solid = row <= top + 1 or row == bottom or column in (left, right)
            c.pixels[row][column] = colour if solid else None


def maximise(c, colour):
    window(c, 3, 3, 11, 11, colour)


def restore(c, colour):
    window(c, 4, 2, 11, 8, colour)
    window(c, 2, 5, 8, 11, colour)


GLYPHS = [("close", close), ("maximise", maximise), ("restore", restore)]
LOOKS = [("", BLACK), ("_disabled", GRAY)]


def main():
    for name, draw in GLYPHS:
        for suffix, colour in LOOKS:
            canvas = Canvas(SIZE)
            draw(canvas, colour)
            with open(os.path.join(HERE, name + suffix + ".ico"), "wb") as out:
                out.write(icon_bytes(canvas))


if __name__ == "__main__":
    main()
