#!/usr/bin/env python3
"""Draws Quillorn's program icon: a football with a quill across it.

Writes, next to this script:
  quillorn.ico     one icon file with a 32x32 and a 16x16 image, each a
                   16-colour (4 bits per pixel) BMP with its XOR and AND masks,
                   the classic layout that Windows resource compilers embed;
  quillorn-32.png  the 32x32 image for desktops (RGBA, transparent outside);
  quillorn-16.png  the 16x16 image.

Python 3 standard library only. The output is the same on every run, so the
committed files can be checked with `python3 make_icon.py --check`.
"""

import math
import pathlib
import struct
import sys
import zlib

# The 16 colours of the classic Windows palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black (also the colour under transparent pixels)
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, OLIVE, NAVY, SILVER, GREY, WHITE = 0, 1, 3, 4, 7, 8, 15
CLEAR = None  # a transparent pixel


def football(u, v, size):
    """The ball's colour at (u, v) in the unit square, or CLEAR."""
    # The centre on a pixel centre and the axis at 45 degrees keep the seam
    # and the stitches on clean pixel diagonals.
    centre = 13 if size >= 32 else 6
    cx, cy, angle = (centre + 0.5) / size, (size - 1 - centre + 0.5) / size, math.radians(-45.0)
    half_length, half_width = 0.42, 0.24
    du, dv = u - cx, v - cy
    s = du * math.cos(angle) + dv * math.sin(angle)  # along the ball
    t = -du * math.sin(angle) + dv * math.cos(angle)  # across it
    if abs(s) >= half_length:
        return CLEAR
    edge = half_width * (1.0 - (s / half_length) ** 2)  # a pointed lens
    if abs(t) >= edge:
        return CLEAR
    pixel = 1.0 / size
    if abs(t) >= edge - 1.1 * pixel or abs(s) >= half_length - 1.4 * pixel:
        return BLACK
    small = size < 32
    # White bands near both tips.
    band = abs(s) / half_length
    if 0.58 <= band <= 0.58 + (0.8 if small else 1.6) * pixel / half_length:
        return WHITE
    # The lace: one seam along the ball with short stitches across it.
    if abs(s) <= (0.22 if small else 0.36) * half_length:
        if abs(t) <= 0.55 * pixel:
            return WHITE
        stitch_gap = 0.24 * half_length
        k = 0 if small else round(s / stitch_gap)
        reach = (1.5 if small else 2.6) * pixel
        if abs(k) <= 1 and abs(s - k * stitch_gap) <= 0.55 * pixel and abs(t) <= reach:
            return WHITE
    return MAROON


def quill(u, v, size):
    """The quill's colour at (u, v), or CLEAR: a feather from the top right
    down to a nib at the bottom right of the ball."""
    small = size < 32
    top, nib = ((0.90, 0.04), (0.70, 0.96)) if small else ((0.86, 0.05), (0.62, 0.95))
    ax, ay = nib[0] - top[0], nib[1] - top[1]
    length = math.hypot(ax, ay)
    ax, ay = ax / length, ay / length
    du, dv = u - top[0], v - top[1]
    s = (du * ax + dv * ay) / length  # 0 at the top, 1 at the nib
    t = -du * ay + dv * ax  # signed distance from the shaft
    pixel = 1.0 / size
    if s < 0.0 or s > 1.0:
        return CLEAR
    if s > 0.82:  # the nib, narrowing to its point
        return BLACK if abs(t) <= (1.0 - s) / 0.18 * 1.3 * pixel + 0.2 * pixel else CLEAR
    if abs(t) <= 0.55 * pixel:
        return GREY  # the shaft
    # The vane: widest a third of the way down, gone before the nib.
    if s < 0.70:
        width = (0.17 if small else 0.13) * math.sin(math.pi * min(1.0, s / 0.70) ** 0.8)
        if abs(t) <= width:
            if abs(t) >= width - 1.0 * pixel:
                return NAVY
            # Barbs slanting back toward the top.
            if size >= 32 and int((s * length - abs(t) * 0.9) / (2.5 * pixel)) % 2:
                return SILVER
            return WHITE
    return CLEAR


def draw(size):
    """The icon as rows of palette indices (or CLEAR), top row first."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            colour = quill(u, v, size)
            if colour is CLEAR:
                colour = football(u, v, size)
            row.append(colour)
        rows.append(row)
    return rows


def bmp_image(rows):
    """One icon image: BITMAPINFOHEADER, palette, XOR bitmap, AND mask."""
    size = len(rows)
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as in every BMP
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, colour in enumerate(row):
            index = 0 if colour is CLEAR else colour
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if colour is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    header = struct.pack(
        "<IiiHHIIiiII",
        40,  # biSize
        size,  # biWidth
        size * 2,  # biHeight: the XOR and the AND bitmap together
        1,  # biPlanes
        4,  # biBitCount
        0,  # biCompression: BI_RGB
        len(xor) + len(mask),  # biSizeImage
        0,
        0,
        16,  # biClrUsed
        0,
    )
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def ico_file(images):
    """ICONDIR, one ICONDIRENTRY per image, then the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


def png_file(rows):
    """An 8-bit RGBA PNG of the image."""
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for colour in row:
            raw += bytes((0, 0, 0, 0)) if colour is CLEAR else bytes(PALETTE[colour] + (255,))

    def chunk(kind, body):
        return (
            struct.pack(">I", len(body))
            + kind
            + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        )

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", ihdr)
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


def outputs():
    """Each output file's name and bytes."""
    drawings = {size: draw(size) for size in (32, 16)}
    files = {"quillorn.ico": ico_file([(size, bmp_image(rows)) for size, rows in drawings.items()])}
    for size, rows in drawings.items():
        files[f"quillorn-{size}.png"] = png_file(rows)
    return files


def main(argv):
    here = pathlib.Path(__file__).resolve().parent
    if argv[1:] == ["--check"]:
        stale = [name for name, data in outputs().items() if (here / name).read_bytes() != data]
        for name in stale:
            print(f"{name} differs from what {pathlib.Path(argv[0]).name} draws; run it again")
        return 1 if stale else 0
    for name, data in outputs().items():
        (here / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
