#!/usr/bin/env python3
"""Makes the installed page's icons from the game's own pictures: the till's beaming face on
the game's navy with a gold star, at 192 and 512 px, a maskable 512 px one (the picture kept
inside the middle 80% circle a launcher may crop to), and the favicon (a PNG inside an ICO).
Standard library only; the same bytes each run.
  python3 make_icons.py CONTENT_DIR OUT_DIR
"""
import os
import struct
import sys
import zlib

NAVY_TOP = (0x2b, 0x4c, 0xc4)
NAVY_BOTTOM = (0x1e, 0x37, 0x99)


def read_png(path):
    """The pixels of an 8-bit RGBA or RGB PNG, not interlaced (as make_pictures.py writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB(A), not interlaced" % path)
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    px = []
    for line in rows:
        for x in range(width):
            p = line[x * bpp:(x + 1) * bpp]
            px.append((p[0] / 255, p[1] / 255, p[2] / 255, (p[3] if bpp == 4 else 255) / 255))
    return width, height, px


def sample(picture, u, v):
    """The picture at (u, v) in 0..1, bilinear, colours premultiplied by alpha."""
    w, h, px = picture
    x, y = u * w - 0.5, v * h - 0.5
    x0, y0 = int(x // 1), int(y // 1)
    fx, fy = x - x0, y - y0
    out = [0.0, 0.0, 0.0, 0.0]
    for dy, wy in ((0, 1 - fy), (1, fy)):
        for dx, wx in ((0, 1 - fx), (1, fx)):
            xi, yi = x0 + dx, y0 + dy
            if 0 <= xi < w and 0 <= yi < h and wx * wy > 0:
                r, g, b, a = px[yi * w + xi]
                k = wx * wy * a
                out[0] += r * k
                out[1] += g * k
                out[2] += b * k
                out[3] += wx * wy * a
    return out


def rounded_box_coverage(x, y, size, radius):
    """How much of the pixel at (x, y) lies inside a size x size square with round corners."""
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - radius
    return min(1.0, max(0.0, 0.5 - d))


def icon(size, face, star, full_bleed):
    """The icon's pixels: a navy tile (the whole square when full_bleed, for the maskable
    one), the face in the middle, the star over its upper right."""
    radius = 0 if full_bleed else size * 0.18
    # The maskable icon's picture stays inside the circle of 40% radius a launcher keeps.
    face_size = size * (0.50 if full_bleed else 0.66)
    star_size = size * (0.22 if full_bleed else 0.30)
    face_at = ((size - face_size) / 2, (size - face_size) / 2 + size * 0.03)
    tuck = (0.9, 0.05) if full_bleed else (0.72, 0.28)
    star_at = (face_at[0] + face_size - star_size * tuck[0], face_at[1] - star_size * tuck[1])
    out = bytearray()
    for y in range(size):
        t = y / (size - 1)
        base = [(NAVY_TOP[i] * (1 - t) + NAVY_BOTTOM[i] * t) / 255 for i in range(3)]
        out.append(0)  # filter: none
        for x in range(size):
            cover = 1.0 if full_bleed else rounded_box_coverage(x + 0.5, y + 0.5, size, radius)
            col = list(base)
            for pic, (ox, oy), s in ((face, face_at, face_size), (star, star_at, star_size)):
                u, v = (x + 0.5 - ox) / s, (y + 0.5 - oy) / s
                if 0 <= u <= 1 and 0 <= v <= 1:
                    r, g, b, a = sample(pic, u, v)
                    col = [r + c * (1 - a) for r, c in zip((r, g, b), col)]
            # Straight alpha out: the tile's colour where it covers the pixel.
            out += bytes(round(min(1.0, max(0.0, c)) * 255) for c in col)
            out.append(round(cover * 255))
    return out


def png(size, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def ico(size, png_bytes):
    """An ICO holding one PNG image (every current browser reads those)."""
    return (struct.pack("<HHH", 0, 1, 1) +
            struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png_bytes), 22) +
            png_bytes)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icons.py CONTENT_DIR OUT_DIR")
    content, out = sys.argv[1], sys.argv[2]
    face = read_png(os.path.join(content, "pictures", "face_happy.png"))
    star = read_png(os.path.join(content, "pictures", "star.png"))
    os.makedirs(out, exist_ok=True)
    for name, size, full in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                             ("icon-maskable-512.png", 512, True)):
        write(os.path.join(out, name), png(size, icon(size, face, star, full)))
    write(os.path.join(out, "favicon.ico"), ico(48, png(48, icon(48, face, star, False))))


if __name__ == "__main__":
    main()
