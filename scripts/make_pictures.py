#!/usr/bin/env python3
"""Draws the game's flat pictures into content/pictures/ as PNG: the HUD's icons (settings,
pause, close, and home for the buttons that lead there), the coin, the lock, the star and its empty outline, the bank card, the
till's faces, the banknote and each good's label (its name and colour band, from goods.py).
Each picture is a list of layers, a shape (a signed distance,
negative inside) and a colour, painted over each other with edges smoothed by the distance
to them. Standard library only; run it again after changing anything: it writes every file
whole and the same bytes each time.
  python3 make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "content", "pictures"))

NAVY = "#1e3799"
GOLD = "#ffc312"
GOLD_DARK = "#c98a00"
GOLD_LIGHT = "#ffe27a"


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    return (r, g, b, a * alpha)


# ---- shapes: functions of a point (x, y) in design units, y down -------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        px, py = x - cx, y - cy
        px, py = ca * px + sa * py, -sa * px + ca * py
        qx, qy = abs(px) - hw + radius, abs(py) - hh + radius
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - radius
    return d


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1e-9)
    t = min(1.0, max(0.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def stroke(points, width):
    """A line through the points, `width` across, with round ends and joins."""
    segs = list(zip(points, points[1:]))

    def d(x, y):
        return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - width / 2
    return d


def arc_points(cx, cy, r, start, end, steps=24):
    """Points on a circle from `start` to `end` degrees (0 right, 90 down)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        best = min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---- painting ----------------------------------------------------------------------------

def vertical(top, bottom, y0, y1):
    """A colour running from `top` at y0 to `bottom` at y1."""
    a, b = rgba(top), rgba(bottom)

    def c(x, y):
        t = min(1.0, max(0.0, (y - y0) / ((y1 - y0) or 1)))
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))
    return c


def paint(width, height, design, layers):
    """Layers of (shape, colour) over a clear picture of width x height pixels; the shapes
    are in a design space `design` units wide, scaled to the picture."""
    k = design / width  # design units a pixel
    px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
    for shape, colour in layers:
        fixed = None if callable(colour) else rgba(colour) if isinstance(colour, str) else colour
        # A shape that knows its bounds (design units, edges smoothed within a pixel) is
        # painted there only: a line of text is many small shapes.
        x0, y0, x1, y1 = getattr(shape, "bounds", (0, 0, design, design * height / width))
        i0, i1 = max(0, int(x0 / k) - 2), min(width, int(x1 / k) + 3)
        j0, j1 = max(0, int(y0 / k) - 2), min(height, int(y1 / k) + 3)
        for j in range(j0, j1):
            y = (j + 0.5) * k
            row = j * width
            for i in range(i0, i1):
                x = (i + 0.5) * k
                d = shape(x, y) / k
                if d >= 0.5:
                    continue
                cover = 1.0 if d <= -0.5 else 0.5 - d
                r, g, b, a = fixed or colour(x, y)
                a *= cover
                if a <= 0:
                    continue
                p = px[row + i]
                keep = 1 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep
    return px


def write_png(path, width, height, px):
    raw = bytearray()
    for j in range(height):
        raw.append(0)
        for i in range(width):
            r, g, b, a = px[j * width + i]
            if a > 0:  # back from premultiplied
                r, g, b = r / a, g / a, b / a
            raw += bytes(min(255, max(0, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                            0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- the pictures (design space 100 units across) ------------------------------------------

def shadow(shape, dy=4, alpha=0.25):
    return (shifted(grow(shape, 1), 0, dy), rgba("#0a1440", alpha))


def gear():
    teeth = [box(50 + 30 * math.cos(math.radians(a)), 50 + 30 * math.sin(math.radians(a)),
                 9, 8, 2.5, a) for a in range(0, 360, 45)]
    body = cut(union(circle(50, 50, 31), *teeth), circle(50, 50, 12))
    return [(body, NAVY)]


def pause():
    return [(union(box(36, 50, 9, 28, 5), box(64, 50, 9, 28, 5)), NAVY)]


def home():
    roof = stroke([(16, 50), (50, 18), (84, 50)], 11)
    walls = cut(box(50, 64, 24, 22, 4), box(50, 74, 8, 13, 2))
    # White: it stands beside the caption on the coloured buttons that lead home.
    house = union(roof, walls)
    return [shadow(house, 3, 0.3), (house, "#ffffff")]


def close():
    return [(union(stroke([(28, 28), (72, 72)], 14), stroke([(72, 28), (28, 72)], 14)), NAVY)]


def dollar(cx, cy, size, width):
    """An S with a bar through it: two half-rings joined, drawn as one line."""
    r = size * 0.24
    s = (arc_points(cx, cy - r, r, -30, -270, 20) + arc_points(cx, cy + r, r, -90, 150, 20))
    return union(stroke(s, width), stroke([(cx, cy - size * 0.62), (cx, cy + size * 0.62)],
                                          width * 0.8))


def coin():
    face = circle(50, 50, 44)
    return [
        shadow(face, 4),
        (face, vertical(GOLD_LIGHT, GOLD_DARK, 6, 94)),
        (circle(50, 50, 36), vertical(GOLD, "#e5a100", 14, 86)),
        (ring(circle(50, 50, 36), 3), GOLD_DARK),
        (dollar(50, 50, 40, 8), "#b07400"),
        (box(36, 26, 10, 3, 3, -35), rgba("#ffffff", 0.55)),
    ]


def lock():
    shackle = cut(box(50, 32, 21, 26, 21), box(50, 36, 12, 21, 12))
    body = box(50, 66, 32, 25, 7)
    hole = union(circle(50, 61, 6), box(50, 70, 3, 9, 2))
    return [
        shadow(union(shackle, body), 4),
        (shackle, vertical("#dfe4ea", "#8395a7", 6, 45)),
        (body, vertical(GOLD_LIGHT, GOLD_DARK, 41, 91)),
        (ring(body, 2.5), rgba(GOLD_DARK, 0.9)),
        (hole, "#7a5200"),
    ]


def star():
    outline = polygon(star_points(50, 53, 47, 20))
    face = grow(polygon(star_points(50, 53, 44, 19)), -1)
    return [
        shadow(outline, 4),
        (grow(outline, 2), "#d08a00"),
        (face, vertical("#ffe066", "#ffb300", 8, 92)),
        (polygon([(50, 13), (58, 40), (50, 48), (42, 40)]), rgba("#ffffff", 0.35)),
    ]


def star_outline():
    shape = grow(polygon(star_points(50, 53, 44, 19)), 1)
    return [
        (shape, rgba("#0a1440", 0.28)),
        (ring(shape, 5), rgba("#ffffff", 0.85)),
    ]


def bank_card():
    """160 x 100: the card the player holds at the ATM (its PIN is written over it)."""
    card = box(80, 50, 78, 48, 9)
    return [
        shadow(card, 3),
        (card, lambda x, y: tuple(a + (b - a) * min(1, max(0, (x + y) / 240))
                                   for a, b in zip(rgba("#3867d6"), rgba("#1e3799")))),
        (box(80, 20, 78, 7, 0), rgba("#0a1440", 0.55)),
        (box(30, 45, 12, 9, 3), vertical(GOLD_LIGHT, GOLD_DARK, 36, 54)),
        (union(box(30, 45, 12, 0.8), box(30, 45, 0.8, 9)), rgba("#7a5200", 0.6)),
        (circle(130, 82, 9), rgba("#eb3b5a", 0.9)),
        (circle(142, 82, 9), rgba("#f7b731", 0.85)),
        (union(*[circle(20 + 7 * i + 6 * (i // 4), 84, 2.2) for i in range(12)]),
         rgba("#dfe4ea", 0.8)),
        (box(110, 8, 60, 40, 30, -20), rgba("#ffffff", 0.06)),
    ]


def face(happy):
    """A round face for the till: beaming after a right total, glum after a wrong one."""
    head = circle(50, 50, 45)
    skin = ("#ffe066", "#f9a825") if happy else ("#ffab91", "#e5533d")
    layers = [shadow(head, 4), (head, vertical(skin[0], skin[1], 5, 95)),
              (ring(head, 2.5), rgba("#7a3b00", 0.35))]
    dark = "#4a2a0a"
    if happy:
        eyes = union(stroke(arc_points(34, 42, 7, 200, 340, 8), 5),
                     stroke(arc_points(66, 42, 7, 200, 340, 8), 5))
        mouth = polygon(arc_points(50, 56, 24, 0, 180, 24))
        teeth = lambda x, y: max(mouth(x, y), y - 62.0)
        tongue = lambda x, y: max(mouth(x, y), circle(50, 84, 13)(x, y))
        layers += [(eyes, dark), (mouth, "#7a1f1f"), (teeth, "#ffffff"), (tongue, "#ff6b81"),
                   (circle(24, 62, 7), rgba("#ff6b81", 0.45)),
                   (circle(76, 62, 7), rgba("#ff6b81", 0.45))]
    else:
        eyes = union(circle(34, 44, 5.5), circle(66, 44, 5.5))
        brows = union(stroke([(24, 36), (40, 30)], 4), stroke([(76, 36), (60, 30)], 4))
        mouth = stroke(arc_points(50, 82, 18, 235, 305, 12), 6)
        tear = union(circle(70, 62, 5), polygon([(66, 60), (74, 60), (70, 50)]))
        layers += [(eyes, dark), (brows, dark), (mouth, dark), (tear, "#74b9ff")]
    return layers


def banknote():
    """160 x 80: one note of the money the till pays out and the ATM hands over."""
    note = box(80, 40, 78, 38, 5)
    return [
        shadow(note, 3),
        (note, vertical("#7bed9f", "#2ed573", 2, 78)),
        (ring(box(80, 40, 70, 30, 3), 2), rgba("#1e7b45", 0.7)),
        (circle(80, 40, 22), rgba("#ffffff", 0.35)),
        (ring(circle(80, 40, 22), 2), rgba("#1e7b45", 0.7)),
        (dollar(80, 40, 30, 6), "#1e7b45"),
        (union(circle(26, 40, 7), circle(134, 40, 7)), rgba("#1e7b45", 0.45)),
    ]


# name: (width, height, design units across, layers)
PICTURES = {
    "icons/settings": (96, 96, 100, gear),
    "icons/pause": (96, 96, 100, pause),
    "icons/home": (96, 96, 100, home),
    "icons/close": (96, 96, 100, close),
    "coin": (128, 128, 100, coin),
    "lock": (128, 128, 100, lock),
    "star": (160, 160, 100, star),
    "star_outline": (160, 160, 100, star_outline),
    "bank_card": (320, 200, 160, bank_card),
    "face_happy": (192, 192, 100, lambda: face(True)),
    "face_poor": (192, 192, 100, lambda: face(False)),
    "banknote": (256, 128, 160, banknote),
}



def main():
    for name, (w, h, design, layers) in sorted(PICTURES.items()):
        write_png(os.path.join(OUT, name + ".png"), w, h, paint(w, h, design, layers()))
        print("pictures/%s.png" % name)


if __name__ == "__main__":
    main()
