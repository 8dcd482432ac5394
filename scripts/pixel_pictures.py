"""What the resource drawing scripts share: pictures as rows of (red,
green, blue) pixels (CLEAR where nothing is drawn), filled boxes and
frames drawn into them, and the files written from them: 24-bit BMP files
and icon files of one 32-bit image with alpha and its AND mask. A script
finds this module through its own path (three folders below the tree's
root):

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
"""
import struct

CLEAR = None


def box(pixels, left, top, right, bottom, colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            pixels[y][x] = colour


def frame(pixels, left, top, right, bottom, colour):
    for x in range(left, right + 1):
        pixels[top][x] = colour
        pixels[bottom][x] = colour
    for y in range(top, bottom + 1):
        pixels[y][left] = colour
        pixels[y][right] = colour


def write_bmp(name, pixels):
    """Rows bottom-up, each padded to four bytes."""
    width = len(pixels[0])
    height = len(pixels)
    row_bytes = width * 3
    padding = (4 - row_bytes % 4) % 4
    data = bytearray()
    for row in reversed(pixels):
        for red, green, blue in row:
            data += bytes((blue, green, red))
        data += bytes(padding)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(name, 'wb') as out:
        out.write(header + info + data)


def write_ico(name, pixels):
    """One 32-bit image, bottom-up, then its AND mask (1 where clear)."""
    size = len(pixels)
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    for row in reversed(pixels):
        row_mask = bytearray(mask_row_bytes)
        for x, pixel in enumerate(row):
            if pixel is CLEAR:
                colour += bytes((0, 0, 0, 0))
                row_mask[x // 8] |= 0x80 >> (x % 8)
            else:
                red, green, blue = pixel
                colour += bytes((blue, green, red, 0xFF))
        mask += row_mask
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(colour), 0, 0, 0, 0)
    image = info + colour + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(name, 'wb') as out:
        out.write(directory + entry + image)
