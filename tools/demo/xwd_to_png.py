#!/usr/bin/python3
"""Turns an X window dump (XWD, as Xvfb keeps its screen with -fbdir) into a PNG file.

    xwd_to_png.py SCREEN.xwd OUT.png

Standard library only, so taking a screenshot of the headless demo needs no image tools.
Handles the true-colour dumps Xvfb writes (16, 24 or 32 bits per pixel with colour masks).
"""

import struct
import sys
import zlib

HEADER_FIELDS = (
    "header_size file_version pixmap_format pixmap_depth width height xoffset byte_order "
    "bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel bytes_per_line visual_class "
    "red_mask green_mask blue_mask bits_per_rgb colormap_entries ncolors"
).split()
XWD_COLOR_SIZE = 12


def read_header(data):
    values = struct.unpack(">%dI" % len(HEADER_FIELDS), data[:4 * len(HEADER_FIELDS)])
    header = dict(zip(HEADER_FIELDS, values))
    if header["file_version"] != 7:
        raise ValueError("not an XWD version 7 file")
    if header["bits_per_pixel"] not in (16, 24, 32):
        raise ValueError("%d bits per pixel is not supported" % header["bits_per_pixel"])
    return header


def channel(mask):
    """(shift, maximum) of a colour mask."""
    shift = (mask & -mask).bit_length() - 1
    return shift, mask >> shift


def png(width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def convert(data):
    h = read_header(data)
    offset = h["header_size"] + h["ncolors"] * XWD_COLOR_SIZE
    step = h["bits_per_pixel"] // 8
    endian = "little" if h["byte_order"] == 0 else "big"
    channels = [channel(h[m]) for m in ("red_mask", "green_mask", "blue_mask")]
    rows = []
    for y in range(h["height"]):
        line = data[offset + y * h["bytes_per_line"]:offset + (y + 1) * h["bytes_per_line"]]
        out = bytearray()
        for x in range(h["width"]):
            pixel = int.from_bytes(line[x * step:(x + 1) * step], endian)
            for shift, top in channels:
                out.append(((pixel >> shift) & top) * 255 // max(top, 1))
        rows.append(bytes(out))
    return png(h["width"], h["height"], rows)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.strip())
    with open(argv[0], "rb") as f:
        data = f.read()
    try:
        image = convert(data)
    except (ValueError, struct.error) as err:
        sys.exit("xwd_to_png: %s: %s" % (argv[0], err))
    with open(argv[1], "wb") as f:
        f.write(image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
