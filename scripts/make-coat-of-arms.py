#!/usr/bin/env python3
"""Draws the coat of arms the report headers print when the product's LOGO
table holds no picture of its own, and writes it as a PNG.

    python3 scripts/make-coat-of-arms.py src/reports/resources/brasao.png

A plain heater shield: a gold border, a blue chief with a gold star, a white
field with a green hill and a blue wavy river. Standard library only
(zlib for the image data), drawn at four times the size and averaged, so the
edges are smooth."""
import math
import struct
import sys
import zlib

W, H = 120, 140          # pixels of the picture
S = 4                    # supersampling factor

GOLD = (201, 160, 40)
BLUE = (31, 78, 156)
WHITE = (255, 255, 255)
GREEN = (46, 125, 50)
DARK = (40, 40, 40)


def in_shield(x, y, inset):
    """A heater shield in a W x H box: straight sides down to 55 % of the
    height, then two arcs meeting at the bottom point."""
    left, right, top = inset, W - inset, inset
    bottom = H - inset
    if x < left or x > right or y < top or y > bottom:
        return False
    straight = top + 0.55 * (bottom - top)
    if y <= straight:
        return True
    # Each lower side is an arc from the end of its straight part to the
    # bottom point, centred on the line where the straight parts end.
    m = (left + right) / 2
    h = bottom - straight
    cx_r = (m * m + h * h - right * right) / (2 * (m - right))
    r = right - cx_r
    cx_l = left + right - cx_r
    return math.hypot(x - cx_r, y - straight) <= r and math.hypot(x - cx_l, y - straight) <= r


def in_star(x, y, cx, cy, outer, inner):
    a = math.atan2(y - cy, x - cx) + math.pi / 2
    d = math.hypot(x - cx, y - cy)
    if d > outer:
        return False
    # Radius of the star's outline at angle a (five points, one straight up).
    sector = (2 * math.pi) / 10
    k = (a % (2 * math.pi)) / sector
    i = int(k)
    t = k - i
    r0, r1 = (outer, inner) if i % 2 == 0 else (inner, outer)
    a0, a1 = i * sector, (i + 1) * sector
    p0 = (r0 * math.sin(a0), -r0 * math.cos(a0))
    p1 = (r1 * math.sin(a1), -r1 * math.cos(a1))
    px, py = x - cx, y - cy
    # Inside when on the centre's side of the edge p0-p1.
    cross = (p1[0] - p0[0]) * (py - p0[1]) - (p1[1] - p0[1]) * (px - p0[0])
    cross_c = (p1[0] - p0[0]) * (0 - p0[1]) - (p1[1] - p0[1]) * (0 - p0[0])
    return cross * cross_c >= 0


def colour(x, y):
    if not in_shield(x, y, 1.0):
        return None
    if not in_shield(x, y, 3.0):
        return DARK
    if not in_shield(x, y, 8.0):
        return GOLD
    if y < 48:
        if in_star(x, y, W / 2, 28, 15, 6):
            return GOLD
        return BLUE
    if y < 50:
        return GOLD
    river = 92 + 4 * math.sin(x / 9.0)
    if river <= y <= river + 7:
        return BLUE
    hill = 100 - 38 * math.exp(-((x - W / 2) / 26.0) ** 2)
    if y >= hill and not (river <= y <= river + 7):
        return GREEN
    return WHITE


def render():
    rows = []
    for py in range(H):
        row = bytearray([0])  # filter: none
        for px in range(W):
            acc = [0, 0, 0, 0]
            for sy in range(S):
                for sx in range(S):
                    c = colour(px + (sx + 0.5) / S, py + (sy + 0.5) / S)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = S * S
            cover = acc[3] / 255
            if cover:
                row += bytes([round(acc[0] / cover), round(acc[1] / cover), round(acc[2] / cover),
                              round(acc[3] / n)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "brasao.png"
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(render(), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
