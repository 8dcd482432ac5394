#!/usr/bin/env python3
"""Draws the pictures of the panel host as 24-bit BMP files, at the sizes
the layout and the animations depend on. Run it in this folder to make the
files again.

Device status line:
  statusicons.bmp  32 x 64: four icons of 32 x 16, top to bottom a computer,
                   a grey, a red and a green connector, on the icon box's
                   light grey (224, 224, 224);
  marker.bmp       32 x 32: the auto-progress marker, its upper half blue
                   growing stronger towards the right edge (moving right),
                   its lower half towards the left edge (moving left), from
                   the bar's silver (192, 192, 192).
Bottom bar:
  small_<command>.bmp  40 x 16 (help and print 16 x 16): the small buttons;
  big_<command>.bmp    32 x 32: the big buttons;
  indicator_small.bmp  32 x 128: two columns (green, yellow) of eight 16 x 16
                       frames, a disc whose dark quarter turns 45 degrees a frame;
  radar.bmp            46 x 760: twenty 46 x 38 frames of a dish turning on black;
  man.bmp              74 x 760: the logo in its first 74 x 38 frame, on black.
Online-state page:
  online.bmp           320 x 200: a computer wired to a field device, captioned
                       "Online Dialog", on a pale panel in a 2-pixel blue frame."""
import math
import struct

BOX = (224, 224, 224)
SILVER = (192, 192, 192)
FACE = (212, 208, 200)
BLACK = (0, 0, 0)
COMMANDS = ["download", "upload", "setdefault", "reconnect", "refresh", "help", "print"]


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


# ---- the status line --------------------------------------------------------

def computer(x, y):
    if 9 <= x <= 22 and 1 <= y <= 10:
        return BLACK if x in (9, 22) or y in (1, 10) else (0, 128, 192)
    if 14 <= x <= 17 and y == 11:
        return BLACK
    if 10 <= x <= 21 and 12 <= y <= 13:
        return (96, 96, 96)
    return BOX


def connector(color):
    def draw(x, y):
        if 3 <= y <= 12 and 11 <= x <= 20:
            return BLACK if x in (11, 20) or y in (3, 12) else color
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
    return blend(x / 31) if y < 16 else blend((31 - x) / 31)


# ---- the bottom bar's buttons: one glyph per command in a unit square -------

def glyph(command, u, v):
    """Whether the point (u, v) of the unit square is inked, and its colour."""
    if command in ("download", "upload"):
        v = v if command == "download" else 1 - v
        shaft = 0.42 <= u <= 0.58 and 0.1 <= v <= 0.55
        head = v >= 0.5 and v <= 0.85 and abs(u - 0.5) <= (0.85 - v)
        return (shaft or head), (0, 96, 192)
    if command == "setdefault":
        ring = 0.28 <= math.hypot(u - 0.5, v - 0.5) <= 0.4
        return ring and not (u > 0.5 and v < 0.5), (0, 128, 0)
    if command == "reconnect":
        plug = 0.3 <= u <= 0.55 and 0.3 <= v <= 0.7
        pins = 0.55 < u <= 0.8 and (0.35 <= v <= 0.42 or 0.58 <= v <= 0.65)
        cable = u < 0.3 and 0.46 <= v <= 0.54
        return plug or pins or cable, (96, 96, 96)
    if command == "refresh":
        r = math.hypot(u - 0.5, v - 0.5)
        return 0.26 <= r <= 0.38 and not (0.45 < v < 0.55), (0, 128, 0)
    if command == "help":
        r = math.hypot(u - 0.5, v - 0.38)
        hook = 0.16 <= r <= 0.28 and not (u < 0.5 and v > 0.38)
        stem = 0.44 <= u <= 0.56 and 0.6 <= v <= 0.72
        dot = 0.44 <= u <= 0.56 and 0.8 <= v <= 0.9
        return hook or stem or dot, (0, 0, 160)
    # The printer: a dark body, the sheet going in above it and coming out
    # below it. The sheets are outlined and the one below carries a line of
    # print, so that the greyed picture of a disabled button (its dark
    # pixels only) still shows a printer rather than a bar.
    body = 0.1 <= u <= 0.9 and 0.4 <= v <= 0.75
    paper = 0.25 <= u <= 0.75 and (0.1 <= v < 0.4 or 0.75 < v <= 0.9)
    edge = 0.08
    outline = paper and (u < 0.25 + edge or u > 0.75 - edge or v < 0.1 + edge or v > 0.9 - edge)
    printed = paper and v > 0.75 and abs(v - 0.82) < edge / 2
    if body or outline or printed:
        return True, (64, 64, 64)
    return paper, (255, 255, 255)


def button(command, width, height, size):
    left = (width - size) // 2
    top = (height - size) // 2

    def draw(x, y):
        if not (left <= x < left + size and top <= y < top + size):
            return FACE
        inked, color = glyph(command, (x - left + 0.5) / size, (y - top + 0.5) / size)
        return color if inked else FACE
    return draw


# ---- the indicators ---------------------------------------------------------

def small_indicator(x, y):
    column, frame = x // 16, y // 16
    u, v = x % 16 - 7.5, y % 16 - 7.5
    if math.hypot(u, v) > 7:
        return FACE
    color = (0, 192, 0) if column == 0 else (224, 208, 0)
    angle = (math.degrees(math.atan2(v, u)) - 45 * frame) % 360
    return tuple(c // 2 for c in color) if angle < 90 else color


def radar(x, y):
    frame = y // 38
    u, v = x - 23, y % 38 - 30
    if 19 <= x <= 27 and 30 <= y % 38 <= 36:
        return (128, 128, 128)
    angle = math.radians(18 * frame)
    along = u * math.cos(angle)
    across = abs(v + 12 - (u * math.sin(angle)) * 0.4)
    if abs(along) <= 18 and across <= 2.5 and v < 0:
        return (0, 200, 0)
    return BLACK


def man(x, y):
    if y >= 38:
        return BLACK
    head = math.hypot(x - 16, y - 9) <= 5
    body = 15 <= x <= 17 and 14 <= y <= 26
    arms = 9 <= x <= 23 and 17 <= y <= 18
    legs = 27 <= y <= 34 and abs(x - 16) == y - 27
    text = 30 <= x <= 70 and 16 <= y <= 22 and (x // 3) % 2 == 0
    return (0, 200, 0) if head or body or arms or legs or text else BLACK


# ---- the online-state picture -----------------------------------------------

PANEL = (236, 240, 244)
FRAME = (0, 64, 128)
CABLE = (255, 160, 0)
# A 5 x 7 font for the caption, one string of five bits per row.
FONT = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "g": ["00000", "00000", "01111", "10001", "01111", "00001", "01110"],
    " ": ["00000"] * 7,
}
CAPTION = "Online Dialog"
SCALE = 2
CAPTION_WIDTH = len(CAPTION) * 6 * SCALE - SCALE
CAPTION_LEFT = (320 - CAPTION_WIDTH) // 2
CAPTION_TOP = 168


def caption(x, y):
    u, v = (x - CAPTION_LEFT) // SCALE, (y - CAPTION_TOP) // SCALE
    if x < CAPTION_LEFT or y < CAPTION_TOP or v >= 7 or u >= len(CAPTION) * 6:
        return False
    letter, column = CAPTION[u // 6], u % 6
    return column < 5 and FONT[letter][v][column] == "1"


def online(x, y):
    if x < 2 or y < 2 or x >= 318 or y >= 198:
        return FRAME
    if caption(x, y):
        return BLACK
    # The computer: a screen on a stand, a keyboard below.
    if 40 <= x <= 140 and 40 <= y <= 110:
        return BLACK if x in (40, 140) or y in (40, 110) or 42 >= x or x >= 138 or y <= 42 or y >= 108 \
            else (0, 128, 192)
    if 82 <= x <= 98 and 111 <= y <= 122:
        return (96, 96, 96)
    if 60 <= x <= 120 and 123 <= y <= 128:
        return (96, 96, 96)
    if 45 <= x <= 135 and 135 <= y <= 145:
        return (160, 160, 160) if (x // 6 + y // 4) % 2 else (128, 128, 128)
    # The field device: a round head with a display on a neck and a flanged pipe.
    if math.hypot(x - 240, y - 70) <= 30:
        if 226 <= x <= 254 and 62 <= y <= 78:
            return (0, 176, 0) if 228 <= x <= 252 and 64 <= y <= 76 else BLACK
        return (176, 176, 176) if math.hypot(x - 240, y - 70) <= 27 else (64, 64, 64)
    if 234 <= x <= 246 and 100 <= y <= 124:
        return (128, 128, 128)
    if 200 <= x <= 280 and 125 <= y <= 141:
        return (96, 96, 96) if x in (200, 280) or y in (125, 141) or x < 208 or x > 272 else (144, 144, 144)
    # The cable from the computer's side to the device's neck.
    if 141 <= x <= 233 and 118 <= y <= 121:
        return CABLE
    return PANEL


if __name__ == "__main__":
    write_bmp("statusicons.bmp", 32, 64, status_icon)
    write_bmp("marker.bmp", 32, 32, marker)
    for command in COMMANDS:
        small = command in ("help", "print")
        write_bmp("small_%s.bmp" % command, 16 if small else 40, 16, button(command, 16 if small else 40, 16, 14))
        write_bmp("big_%s.bmp" % command, 32, 32, button(command, 32, 32, 28))
    write_bmp("indicator_small.bmp", 32, 128, small_indicator)
    write_bmp("radar.bmp", 46, 760, radar)
    write_bmp("man.bmp", 74, 760, man)
    write_bmp("online.bmp", 320, 200, online)
