#!/usr/bin/env python3
"""Draws the bitmaps of Routelens on the mask colour red: tree_buttons.bmp,
the tree list's state images (a boxed plus, a boxed minus and a blank image,
16 x 16 each), tab_blank.bmp, the tab strip's blank image 0, toolbox.bmp,
the server module's toolbox image, and the navigation scene's small images,
demo/tree_images.bmp."""
import struct

SIZE = 16
RED, GREY, WHITE, BLACK = (255, 0, 0), (128, 128, 128), (255, 255, 255), (0, 0, 0)


def button(sign):
    pixels = [[RED] * SIZE for _ in range(SIZE)]
    if sign is None:
        return pixels
    left, top, side = 3, 3, 9
    for y in range(top, top + side):
        for x in range(left, left + side):
            edge = y in (top, top + side - 1) or x in (left, left + side - 1)
            pixels[y][x] = GREY if edge else WHITE
    middle = top + side // 2
    for x in range(left + 2, left + side - 2):
        pixels[middle][x] = BLACK
    if sign == "+":
        for y in range(top + 2, top + side - 2):
            pixels[y][left + side // 2] = BLACK
    return pixels


def write(name, images):
    width = SIZE * len(images)
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in reversed(range(SIZE)):
        row = bytearray()
        for image in images:
            for r, g, b in image[y]:
                row += bytes((b, g, r))
        data += row + bytes(row_size - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as out:
        out.write(header + info + data)


def item_image(kind):
    """The scene's small images: folders closed (0, 1) and open (6, 7), variables (2 to 5)."""
    pixels = [[RED] * SIZE for _ in range(SIZE)]
    colours = {"folder": (230, 190, 60), "open": (250, 220, 110), "variable": (60, 120, 200),
               "method": (60, 160, 80)}
    colour = colours[kind]
    top = 4 if kind in ("folder", "open") else 3
    for y in range(top, 13):
        for x in range(2, 14):
            edge = y in (top, 12) or x in (2, 13)
            pixels[y][x] = BLACK if edge else colour
    if kind == "open":
        for x in range(4, 12):
            pixels[top + 2][x] = WHITE
    return pixels


def main():
    write("tree_buttons.bmp", [button("+"), button("-"), button(None)])
    write("tab_blank.bmp", [button(None)])
    write("toolbox.bmp", [item_image("folder")])
    kinds = ["folder", "folder", "variable", "variable", "method", "variable", "open", "open"]
    write("../demo/tree_images.bmp", [item_image(kind) for kind in kinds])


if __name__ == "__main__":
    main()
