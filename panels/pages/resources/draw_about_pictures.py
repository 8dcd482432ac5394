#!/usr/bin/env python3
"""Draws the about page's own pictures: the two default icons that stand
until the device library's icon files are loaded (about_device.ico 121, a
field device with its display; about_manufacturer.ico 122, a factory), as
32 x 32 icons of one 32-bit image with alpha and its AND mask, and the two
64 x 64 pictures beside the engine's name (about_engine.bmp 123: a DTM box
plugged into a frame window; about_bus.bmp 124: three stations on a bus
line), 24-bit BMP files in the page's button-face colour. Run it from this
folder; the files are committed."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
from pixel_pictures import CLEAR, box, frame, write_bmp, write_ico  # noqa: E402

FACE = (0xD4, 0xD0, 0xC8)
DARK = (0x40, 0x40, 0x40)
BODY = (0x90, 0x98, 0xA8)
SCREEN = (0x20, 0x70, 0x40)
DIGIT = (0xB0, 0xF0, 0x90)
BRICK = (0xA0, 0x50, 0x30)
ROOF = (0x60, 0x60, 0x70)
SMOKE = (0xB0, 0xB0, 0xB0)
WINDOW = (0xF0, 0xE0, 0x80)
BLUE = (0x20, 0x40, 0xA0)
WHITE = (0xFF, 0xFF, 0xFF)
CYAN = (0x00, 0x80, 0x80)
VIOLET = (0x60, 0x30, 0x90)


def canvas(size, background):
    return [[background for _ in range(size)] for _ in range(size)]


def field_device():
    pixels = canvas(32, CLEAR)
    # The transmitter's head, its display and the process connection below.
    box(pixels, 6, 3, 25, 20, BODY)
    frame(pixels, 6, 3, 25, 20, DARK)
    box(pixels, 9, 6, 22, 13, SCREEN)
    for x in (11, 12, 15, 16, 19, 20):
        box(pixels, x, 8, x, 11, DIGIT)
    box(pixels, 10, 16, 12, 17, DARK)
    box(pixels, 19, 16, 21, 17, DARK)
    box(pixels, 13, 21, 18, 26, DARK)
    box(pixels, 9, 27, 22, 29, DARK)
    return pixels


def factory():
    pixels = canvas(32, CLEAR)
    # A chimney with smoke, saw-tooth roofs over a brick hall with windows.
    box(pixels, 23, 4, 26, 14, DARK)
    box(pixels, 25, 1, 28, 2, SMOKE)
    for tooth in range(3):
        left = 2 + tooth * 7
        for step in range(6):
            box(pixels, left, 14 - step, left + step, 14 - step, ROOF)
            box(pixels, left + 6, 9, left + 6, 14, ROOF)
    box(pixels, 2, 15, 29, 29, BRICK)
    frame(pixels, 2, 15, 29, 29, DARK)
    for left in (5, 12, 19):
        box(pixels, left, 18, left + 4, 21, WINDOW)
    box(pixels, 24, 22, 27, 29, DARK)
    return pixels


def engine():
    pixels = canvas(64, FACE)
    # A frame window holding a DTM box with its plug.
    box(pixels, 4, 6, 59, 57, WHITE)
    frame(pixels, 4, 6, 59, 57, DARK)
    box(pixels, 5, 7, 58, 13, BLUE)
    box(pixels, 16, 22, 47, 47, CYAN)
    frame(pixels, 16, 22, 47, 47, DARK)
    # "DTM" in three blocks of pixels on the box.
    box(pixels, 20, 30, 21, 39, WHITE)
    box(pixels, 22, 30, 24, 31, WHITE)
    box(pixels, 22, 38, 24, 39, WHITE)
    box(pixels, 25, 32, 26, 37, WHITE)
    box(pixels, 29, 30, 35, 31, WHITE)
    box(pixels, 31, 32, 33, 39, WHITE)
    box(pixels, 37, 30, 38, 39, WHITE)
    box(pixels, 42, 30, 43, 39, WHITE)
    box(pixels, 39, 32, 41, 33, WHITE)
    box(pixels, 30, 48, 33, 53, DARK)
    return pixels


def bus():
    pixels = canvas(64, FACE)
    # One bus line with a terminator at each end and three stations on stubs.
    box(pixels, 4, 44, 59, 46, VIOLET)
    box(pixels, 2, 41, 4, 49, DARK)
    box(pixels, 59, 41, 61, 49, DARK)
    for left in (8, 26, 44):
        box(pixels, left, 14, left + 11, 31, BODY)
        frame(pixels, left, 14, left + 11, 31, DARK)
        box(pixels, left + 2, 17, left + 9, 21, SCREEN)
        box(pixels, left + 5, 32, left + 6, 43, VIOLET)
    return pixels


write_ico('about_device.ico', field_device())
write_ico('about_manufacturer.ico', factory())
write_bmp('about_engine.bmp', engine())
write_bmp('about_bus.bmp', bus())
