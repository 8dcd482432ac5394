#!/usr/bin/env python3
"""Draws the trend page's 16 x 16 button pictures into 16-colour icon files.

The artwork is ours: arrows, bars and signs on the standard 16-colour
palette, transparent around them. Each picture is a list of 16 rows of
characters, one per pixel ("." transparent, else a palette letter). Run it
from anywhere; it writes the files beside itself:

    python3 pages/trend/resources/draw_trend_buttons.py
"""
import os
import struct

PALETTE = {
    "k": (0x00, 0x00, 0x00), "m": (0x80, 0x00, 0x00), "g": (0x00, 0x80, 0x00), "o": (0x80, 0x80, 0x00),
    "n": (0x00, 0x00, 0x80), "p": (0x80, 0x00, 0x80), "t": (0x00, 0x80, 0x80), "s": (0xC0, 0xC0, 0xC0),
    "y": (0x80, 0x80, 0x80), "r": (0xFF, 0x00, 0x00), "l": (0x00, 0xFF, 0x00), "e": (0xFF, 0xFF, 0x00),
    "b": (0x00, 0x00, 0xFF), "f": (0xFF, 0x00, 0xFF), "a": (0x00, 0xFF, 0xFF), "w": (0xFF, 0xFF, 0xFF),
}
INDEX = {letter: position for position, letter in enumerate(PALETTE)}

PICTURES = {
    "config": [
        "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kwkkkkkkkkkkwk.",
        ".kwwwwwbbwwwwwk.", ".kwwwwwbbwwwwwk.", ".kwkkkkkkkkkkwk.", ".kwwwwwwwwwbbwk.",
        ".kwwwwwwwwwbbwk.", ".kwkkkkkkkkkkwk.", ".kwwbbwwwwwwwwk.", ".kwwbbwwwwwwwwk.",
        ".kwkkkkkkkkkkwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "................"],
    "assignment": [
        "................", ".k..............", ".k........rr....", ".k.......r..r...",
        ".k..rr..r....r..", ".k.r..rr......r.", ".kr.............", ".k..........bb..",
        ".k.bb.....bb..b.", ".kb..bb..b......", ".k.....bb.......", ".k..............",
        ".k.gggggggggggg.", ".k..............", ".kkkkkkkkkkkkkkk", "................"],
    "yscopti": [
        "................", "..k.......n.....", ".kkk.....nnn....", "k.k.k...n.n.n...",
        "..k.......n.....", "..k.......n.....", "..k.......n.....", "..k.......n.....",
        "..k.......n.....", "..k.......n.....", "..k.......n.....", "..k.....n.n.n...",
        "..k......nnn....", "..k.......n.....", "..kkkkkkkkkkkkkk", "................"],
    "voptimize": [
        "................", ".......k........", "......kkk.......", ".....k.k.k......",
        ".......k........", ".......k........", ".......k........", ".......k........",
        ".......k........", ".......k........", ".......k........", ".....k.k.k......",
        "......kkk.......", ".......k........", "................", "................"],
    "vhoptimize": [
        "................", ".......k........", "......kkk.......", ".....k.k.k......",
        ".......k........", "...k...k...k....", "..k....k....k...", ".kkkkkkkkkkkkk..",
        "..k....k....k...", "...k...k...k....", ".......k........", ".....k.k.k......",
        "......kkk.......", ".......k........", "................", "................"],
    "hoptimize": [
        "................", "................", "................", "................",
        "................", "...k.......k....", "..k.........k...", ".kkkkkkkkkkkkk..",
        "..k.........k...", "...k.......k....", "................", "................",
        "................", "................", "................", "................"],
    "loop": [
        "................", "....kkkk........", "...k....k.......", "..k.aaaa.k......",
        ".k.aaaaaa.k.....", ".k.aaaaaa.k.....", ".k.aaaaaa.k.....", ".k.aaaaaa.k.....",
        "..k.aaaa.k......", "...k....kk......", "....kkkk.kk.....", "..........kk....",
        "...........kk...", "............kk..", ".............k..", "................"],
    "zoomp5": [
        "................", "................", "......kk........", "......kk........",
        "......kk........", "......kk........", ".kkkkkkkkkkkk...", ".kkkkkkkkkkkk...",
        "......kk........", "......kk........", "......kk...rrrr.", "......kk...r....",
        "...........rrr..", "..............r.", "...........rrr..", "................"],
    "zoomp2": [
        "................", "................", "......kk........", "......kk........",
        "......kk........", "......kk........", ".kkkkkkkkkkkk...", ".kkkkkkkkkkkk...",
        "......kk........", "......kk........", "......kk...rrr..", "......kk......r.",
        "............rr..", "...........r....", "...........rrrr.", "................"],
    "zoomm2": [
        "................", "................", "................", "................",
        "................", "................", ".kkkkkkkkkkkk...", ".kkkkkkkkkkkk...",
        "................", "................", "...........rrr..", "..............r.",
        "............rr..", "...........r....", "...........rrrr.", "................"],
    "zoomm5": [
        "................", "................", "................", "................",
        "................", "................", ".kkkkkkkkkkkk...", ".kkkkkkkkkkkk...",
        "................", "................", "...........rrrr.", "...........r....",
        "...........rrr..", "..............r.", "...........rrr..", "................"],
}


def icon_bytes(rows):
    size = 16
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        assert len(row) == size
        for x in range(0, size, 2):
            pair = [INDEX.get(row[x + dx], 0) for dx in range(2)]
            xor.append(pair[0] << 4 | pair[1])
        bits = 0
        for x in range(size):
            bits = bits << 1 | (row[x] == ".")
        mask += struct.pack(">H", bits) + b"\0\0"
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE.values())
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    return directory + image


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, rows in PICTURES.items():
        assert len(rows) == 16, name
        with open(os.path.join(folder, name + ".ico"), "wb") as out:
            out.write(icon_bytes(rows))


if __name__ == "__main__":
    main()
