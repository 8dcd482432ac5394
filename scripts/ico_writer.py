"""The icon writer of the resource drawing scripts: a square picture (rows
of (red, green, blue) pixels, CLEAR where nothing is drawn) written as an
icon file of one 32-bit image with alpha and its AND mask. A script finds
it through its own path (three folders below the tree's root):

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
"""
import struct

CLEAR = None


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
