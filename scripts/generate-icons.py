#!/usr/bin/env python3
"""Draws the web app's icons: a red harvester on a golden field under a blue sky.

    scripts/generate-icons.py           # rewrites web/icons/*.png

The icons are drawn from shapes (no art files), at the sizes phones and browsers ask for:
192 and 512 pixels for the manifest, a 512-pixel maskable one whose picture keeps inside
the central circle of 80 % that launchers may cut it to, 180 pixels for the home screen of
iOS (apple-touch-icon) and 32 pixels for the tab. Each pixel is sampled 4 × 4 times; the
PNGs are written with zlib alone, so the script needs nothing beyond Python. The output is
committed; docs/WEB.md describes the web app.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")

SKY_TOP = (0x5D, 0xB8, 0xF0)
SKY_LOW = (0xB8, 0xE4, 0xFA)
FIELD = (0xE8, 0xB8, 0x3A)
ROW = (0xC9, 0x93, 0x22)
STUBBLE = (0x9C, 0x6B, 0x3F)
BODY = (0xE0, 0x3B, 0x2E)
BODY_DARK = (0xA8, 0x23, 0x1B)
GLASS = (0xD6, 0xF1, 0xFF)
WHEEL = (0x26, 0x26, 0x2B)
HUB = (0xB0, 0xB0, 0xB8)
REEL = (0xF5, 0xC5, 0x42)
SUN = (0xFF, 0xE0, 0x66)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    """Whether (x, y) lies in the rectangle x0..x1, y0..y1 with corners of radius r."""
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def scene(u, v):
    """The picture's colour at (u, v) in 0..1 (v down), before any mask."""
    horizon = 0.56
    if v < horizon:
        t = v / horizon
        colour = tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_LOW))
        if (u - 0.78) ** 2 + (v - 0.2) ** 2 < 0.075 ** 2:
            colour = SUN
    else:
        # Rows of crop running to the horizon: stripes that narrow with distance.
        depth = (v - horizon) / (1 - horizon)
        stripe = math.sin((u - 0.5) / (0.12 + 0.88 * depth) * 9.0)
        colour = ROW if stripe > 0.55 else FIELD
        # The harvested track behind the machine, lower left.
        if v > 0.74 and u < 0.3:
            colour = STUBBLE
    # The harvester, seen from the side, facing right: body, cab, header with its reel, wheels.
    if inside_rounded(u, v, 0.2, 0.5, 0.66, 0.72, 0.04):
        colour = BODY
    if inside_rounded(u, v, 0.2, 0.66, 0.66, 0.72, 0.02):
        colour = BODY_DARK
    if inside_rounded(u, v, 0.42, 0.34, 0.64, 0.52, 0.035):
        colour = BODY
    if inside_rounded(u, v, 0.46, 0.37, 0.61, 0.47, 0.02):
        colour = GLASS
    if inside_rounded(u, v, 0.66, 0.6, 0.84, 0.7, 0.015):
        colour = BODY_DARK
    reel = (u - 0.79) ** 2 + (v - 0.56) ** 2
    if reel < 0.075 ** 2:
        angle = math.atan2(v - 0.56, u - 0.79)
        colour = REEL if (reel > 0.05 ** 2 or abs(math.sin(angle * 3)) < 0.25) else colour
    for wx, wr in ((0.3, 0.085), (0.58, 0.065)):
        d = (u - wx) ** 2 + (v - 0.74) ** 2
        if d < wr * wr:
            colour = HUB if d < (wr * 0.4) ** 2 else WHEEL
    return colour


def draw(size, maskable):
    """Rows of RGBA bytes of one icon."""
    samples = 4
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    if maskable:
                        # Full bleed; the picture shrunk into the central 80 %.
                        colour = scene(0.5 + (u - 0.5) / 0.8, 0.5 + (v - 0.5) / 0.8)
                        alpha = 1.0
                    else:
                        inside = inside_rounded(u, v, 0.0, 0.0, 1.0, 1.0, 0.18)
                        colour = scene(u, v) if inside else (0, 0, 0)
                        alpha = 1.0 if inside else 0.0
                    r += colour[0] * alpha
                    g += colour[1] * alpha
                    b += colour[2] * alpha
                    a += alpha
            n = samples * samples
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    """A PNG file of RGBA rows."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


ICONS = [
    ("icon-192.png", 192, False),
    ("icon-512.png", 512, False),
    ("icon-maskable-512.png", 512, True),
    ("apple-touch-icon.png", 180, True),
    ("favicon-32.png", 32, False),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size, maskable in ICONS:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(draw(size, maskable), size))


if __name__ == "__main__":
    main()
