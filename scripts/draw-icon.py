#!/usr/bin/env python3
"""Draws the Pellwick application icon as 16-colour PNG images.

The icon is a jointed stick figure (a motion-capture skeleton with orange
joint markers) on a blue tile, with a small arrow towards a page that stands
for the written BVH file. It is drawn on a pixel grid with a fixed palette of
16 colours, once at 32 x 32 and once (simplified) at 16 x 16, and written as
indexed PNG files with index 0 transparent.

Usage: scripts/draw-icon.py [output folder]   (default: app/resources)
"""

import os
import struct
import sys
import zlib

# The 16-colour palette (index 0 is transparent).
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (16, 42, 92),     # 1 tile edge, dark blue
    (34, 86, 164),    # 2 tile, blue
    (62, 124, 204),   # 3 tile highlight
    (255, 255, 255),  # 4 white: bones
    (246, 146, 30),   # 5 orange: joints
    (196, 96, 10),    # 6 dark orange
    (236, 236, 236),  # 7 page
    (150, 150, 150),  # 8 page edge
    (40, 40, 40),     # 9 text lines on the page
    (120, 200, 90),   # 10 green arrow
    (60, 140, 40),    # 11 dark green
    (210, 226, 248),  # 12 light blue
    (0, 0, 0),        # 13 black
    (128, 128, 128),  # 14 grey
    (255, 220, 120),  # 15 yellow
]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[0] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        # Bresenham's line, thickened by a square brush.
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for oy in range(width):
                for ox in range(width):
                    self.put(x0 + ox, y0 + oy, colour)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    self.put(x, y, colour)


def tile(c, edge):
    n = c.size - 1
    c.rect(1, 0, n - 1, n, 1)
    c.rect(0, 1, n, n - 1, 1)
    c.rect(1, 1, n - 1, n - 1, 2)
    c.rect(edge, edge, n - edge, edge, 3)


def draw_32():
    c = Canvas(32)
    tile(c, 2)
    # The page (the BVH file) in the lower right corner.
    c.rect(21, 17, 29, 29, 8)
    c.rect(22, 18, 28, 28, 7)
    for y in (20, 22, 24, 26):
        c.line(23, y, 27, y, 9)
    # The arrow from the figure to the page.
    c.line(15, 13, 21, 13, 10, 2)
    c.line(20, 10, 23, 13, 11)
    c.line(20, 16, 23, 13, 11)
    c.put(21, 13, 11)
    # The skeleton: head, spine, arms, legs; joints in orange.
    c.disc(8, 5, 2, 4)
    c.line(8, 8, 8, 17, 4, 2)
    c.line(3, 11, 13, 11, 4, 2)
    c.line(3, 11, 2, 16, 4, 2)
    c.line(13, 11, 14, 16, 4, 2)
    c.line(8, 17, 4, 23, 4, 2)
    c.line(4, 23, 4, 29, 4, 2)
    c.line(8, 17, 12, 23, 4, 2)
    c.line(12, 23, 14, 29, 4, 2)
    for x, y in ((8, 11), (3, 11), (13, 11), (8, 17), (4, 23), (12, 23)):
        c.disc(x, y, 1, 5)
        c.put(x + 1, y + 1, 6)
    return c


def draw_16():
    c = Canvas(16)
    tile(c, 1)
    c.rect(10, 8, 14, 14, 8)
    c.rect(11, 9, 13, 13, 7)
    c.line(11, 10, 13, 10, 9)
    c.line(11, 12, 13, 12, 9)
    c.line(7, 6, 10, 6, 10)
    for x, y in ((9, 4), (10, 5), (11, 6), (10, 7), (9, 8)):
        c.put(x, y, 11)
    c.rect(4, 1, 5, 2, 4)
    c.line(4, 3, 4, 8, 4)
    c.line(2, 5, 7, 5, 4)
    c.line(4, 8, 2, 14, 4)
    c.line(4, 8, 7, 14, 4)
    for x, y in ((4, 5), (4, 8), (3, 11), (6, 11)):
        c.put(x, y, 5)
    return c


def write_png(path, canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b""
    for row in canvas.pixels:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
        rows += b"\x00" + packed
    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 4, 3, 0, 0, 0)
    palette = b"".join(struct.pack("BBB", *rgb) for rgb in PALETTE)
    alpha = b"\x00" + b"\xff" * 15
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"PLTE", palette))
        out.write(chunk(b"tRNS", alpha))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "app", "resources")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "pellwick-32.png"), draw_32())
    write_png(os.path.join(folder, "pellwick-16.png"), draw_16())


if __name__ == "__main__":
    main()
