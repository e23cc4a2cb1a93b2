#!/usr/bin/env python3
"""Draws the grid's bitmaps (check boxes and sort glyphs) into resources/grid/.

Each picture is a palette PNG whose bottom-left pixel carries the background colour
(magenta), which the grid treats as transparent. Run it again after changing a picture;
the PNGs are committed so a build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "grid")

BACK = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (64, 64, 64)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
GREEN = (0, 96, 0)


def png(path, pixels, palette, bits):
    height = len(pixels)
    width = len(pixels[0])
    raw = b""
    for row in pixels:
        if bits == 4:
            packed = bytearray()
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                packed.append((hi << 4) | lo)
            raw += b"\x00" + bytes(packed)
        else:
            raw += b"\x00" + bytes(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    size = 16 if bits == 4 else 256
    plte = b"".join(bytes(c) for c in palette) + b"\x00\x00\x00" * (size - len(palette))
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bits, 3, 0, 0, 0))
    data += chunk(b"PLTE", plte)
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def check_box(state):
    """19 x 14: a 13 x 13 box at column 3, row 0; state is 'checked', 'unchecked', 'grayed'."""
    palette = [BACK, BLACK, WHITE, DARK, GREY, LIGHT, GREEN]
    index = {c: i for i, c in enumerate(palette)}
    w, h = 19, 14
    px = [[index[BACK]] * w for _ in range(h)]
    left, top, side = 3, 0, 13
    fill = LIGHT if state == "grayed" else WHITE
    for y in range(top, top + side):
        for x in range(left, left + side):
            edge = y in (top, top + side - 1) or x in (left, left + side - 1)
            px[y][x] = index[DARK if edge else fill]
    if state != "unchecked":
        mark = GREY if state == "grayed" else BLACK
        # A tick: down from (3, 6) to (5, 8), then up to (9, 3), two pixels thick.
        points = [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4), (10, 3)]
        for dx, dy in points:
            for t in (0, 1):
                px[top + dy + t][left + dx] = index[mark]
    return px, palette


def arrow(up):
    """16 x 16: a filled triangle, 9 wide and 5 high, centred."""
    palette = [BACK, DARK, WHITE]
    w = h = 16
    px = [[0] * w for _ in range(h)]
    for i in range(5):
        y = 5 + i if up else 10 - i
        for x in range(8 - i - 1, 8 + i):
            px[y][x] = 1
    return px, palette


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, state in (("CHECKED", "checked"), ("UNCHECKED", "unchecked"), ("GRAYED", "grayed")):
        px, pal = check_box(state)
        png(os.path.join(OUT, name + ".png"), px, pal, 4)
    for name, up in (("ASC", True), ("DESC", False)):
        px, pal = arrow(up)
        png(os.path.join(OUT, name + ".png"), px, pal, 8)


if __name__ == "__main__":
    main()
