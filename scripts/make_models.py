#!/usr/bin/env python3
"""Writes the composed models of content/models/ (goods, carts, characters, store fixtures).

Primitives before scaling, centred on their position: a Box is 1 x 1 x 1, a Sphere 1 across,
a Cylinder 1 across and 2 high along y (so its y scale is half its height), a Plane 1 x 1
facing +y. Models
stand on y = 0 and face +z; one unit is one metre. Run from anywhere: python3 make_models.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "content", "models"))


def r(v):
    v = round(float(v), 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


class Model:
    def __init__(self):
        self.parts = []
        self.limb = None  # (pivot, swing, hold): the parts added meanwhile turn with a limb
        self.printed = set()  # the indices of parts that are print on a face (see printing)

    def add(self, shape, pos, scale, color, rot=None):
        part = {"shape": shape, "position": [r(c) for c in pos]}
        if rot and any(rot):
            part["rotation"] = [r(c) for c in rot]
        if isinstance(scale, (int, float)):
            scale = (scale, scale, scale)
        part["scale"] = [r(max(c, 0.001)) for c in scale]
        part["color"] = color
        if self.limb:
            pivot, swing, hold = self.limb
            part["pivot"] = [r(c) for c in pivot]
            part["swing"] = r(swing)
            if hold:
                part["hold"] = r(hold)
        self.parts.append(part)
        return self

    def box(self, pos, size, color, rot=None):
        return self.add("Box", pos, size, color, rot)

    def sphere(self, pos, size, color, rot=None):
        return self.add("Sphere", pos, size, color, rot)

    def cyl(self, pos, diameter, height, color, rot=None):
        return self.add("Cylinder", pos, (diameter, height / 2, diameter), color, rot)

    def cylx(self, pos, diameter, length, color):  # lying along x
        return self.cyl(pos, diameter, length, color, (0, 0, 90))

    def cylz(self, pos, diameter, length, color):  # lying along z
        return self.cyl(pos, diameter, length, color, (90, 0, 0))

    def plane(self, pos, size, color):
        return self.add("Plane", pos, (size[0], 1, size[1]), color)

    def text(self):
        lines = [json.dumps(p) for p in self.parts]
        return '{\n  "parts": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n"


MODELS = {}


def model(name):
    def wrap(fn):
        m = Model()
        fn(m)
        MODELS[name] = m
        return fn
    return wrap


# ---- shared pieces ------------------------------------------------------------------------

WHITE = "#f7f7f2"
FILM = "#ffffff38"


INK = "#1e272e"


def ink_on(color):
    """Print that reads on `color`: dark on a light ground, white on a dark one."""
    c = color.lstrip("#")
    r_, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return INK if 0.299 * r_ + 0.587 * g + 0.114 * b > 140 else "#f7f7f2"


def printing(m, pos, w, h, ground, lines=2):
    """Lines of print on a face toward +z centred at `pos`, in the span w x h: a bold name
    and smaller lines below it, in an ink that reads on `ground`."""
    x, y, z = pos
    ink = ink_on(ground)
    first = len(m.parts)
    m.box((x, y + h * 0.28, z), (w * 0.8, h * 0.24, 0.003), ink)
    for k in range(1, lines):
        m.box((x - w * 0.1 * (k - 1), y + h * 0.28 - h * 0.3 * k - h * 0.05, z),
              (w * (0.6 - 0.15 * (k - 1)), h * 0.1, 0.003), ink)
    m.printed.update(range(first, len(m.parts)))


def reach(parts):
    """The box the other scripts size a good's collider and place by: each part as a cube
    of its largest scale (dress_store.py, build_levels.py)."""
    lo, hi = [1e9] * 3, [-1e9] * 3
    for p in parts:
        half = 0.5 * max(p["scale"])
        for a in range(3):
            lo[a] = min(lo[a], p["position"][a] - half)
            hi[a] = max(hi[a], p["position"][a] + half)
    return lo, hi


def fit_print(m):
    """Print changes nothing the game reads of a good: a line reaching past the good's box
    (as reach() measures it) is set as words short enough to stay inside, or left out."""
    if not m.printed:
        return
    body = [p for i, p in enumerate(m.parts) if i not in m.printed]
    lo, hi = reach(body)
    kept = []
    for i, p in enumerate(m.parts):
        if i not in m.printed:
            kept.append(p)
            continue
        (x, y, z), (w, h, d) = p["position"], p["scale"]
        for n in range(1, 9):
            step = w / n
            words = [dict(p, position=[r(x - w / 2 + step * (k + 0.5)), y, z],
                          scale=[r(max(step * 0.82, 0.001)), h, d]) for k in range(n)]
            wlo, whi = reach(words)
            if all(wlo[a] >= lo[a] - 1e-9 and whi[a] <= hi[a] + 1e-9 for a in range(3)):
                kept += words
                break
    m.parts = kept
    m.printed = set()


def tray(m, w=0.3, d=0.2, color="#f4f1ea", rim=0.03):
    m.box((0, 0.006, 0), (w, 0.012, d), color)
    for sx in (-1, 1):
        m.box((sx * (w / 2 - 0.006), 0.016, 0), (0.012, rim, d), color)
    for sz in (-1, 1):
        m.box((0, 0.016, sz * (d / 2 - 0.006)), (w, rim, 0.012), color)


def film(m, w, h, d):
    m.box((0, h / 2 + 0.004, 0), (w + 0.004, h, d + 0.004), FILM)


def label_sticker(m, pos, color="#ffffff", size=(0.06, 0.003, 0.04)):
    m.box(pos, size, color)


def wine(m, glass, label, foil, body_d=0.078, body_h=0.2, neck_h=0.09, shoulder=0.6):
    m.cyl((0, body_h / 2, 0), body_d, body_h, glass)
    m.sphere((0, body_h, 0), (body_d, body_d * shoulder, body_d), glass)
    m.cyl((0, body_h + neck_h / 2 + 0.01, 0), 0.027, neck_h, glass)
    m.cyl((0, body_h + neck_h + 0.01, 0), 0.031, 0.05, foil)
    m.cyl((0, body_h * 0.45, 0), body_d + 0.003, body_h * 0.42, label)
    m.box((0, body_h * 0.45, body_d / 2 + 0.002), (body_d * 0.55, body_h * 0.18, 0.004), foil)
    printing(m, (0, body_h * 0.3, body_d / 2 + 0.003), body_d * 0.6, body_h * 0.1, label)
    m.cyl((0, 0.004, 0), body_d * 0.92, 0.008, "#1b1b1b")


def soda(m, liquid, label, cap, body_d=0.09, body_h=0.2, ribs=0, stripe=None):
    m.cyl((0, 0.012, 0), body_d * 0.82, 0.024, liquid)
    m.cyl((0, 0.024 + body_h / 2, 0), body_d, body_h, liquid)
    m.sphere((0, 0.024 + body_h, 0), (body_d, body_d * 0.9, body_d), liquid)
    m.cyl((0, 0.024 + body_h + 0.05, 0), 0.028, 0.04, liquid)
    m.cyl((0, 0.024 + body_h + 0.072, 0), 0.036, 0.006, cap)
    m.cyl((0, 0.024 + body_h + 0.085, 0), 0.032, 0.022, cap)
    m.cyl((0, 0.024 + body_h * 0.5, 0), body_d + 0.004, body_h * 0.34, label)
    if stripe:
        m.cyl((0, 0.024 + body_h * 0.5, 0), body_d + 0.006, body_h * 0.07, stripe)
    printing(m, (0, 0.024 + body_h * 0.57, body_d / 2 + 0.004), body_d * 0.62, body_h * 0.12,
             label, lines=1)
    printing(m, (0, 0.024 + body_h * 0.41, body_d / 2 + 0.004), body_d * 0.5, body_h * 0.06,
             label, lines=1)
    for i in range(ribs):
        y = 0.04 + i * (body_h * 0.18 / max(ribs - 1, 1))
        m.cyl((0, y, 0), body_d + 0.003, 0.006, liquid)


def carton(m, body, top, band, w=0.09, h=0.2, cap="#ffffff"):
    """A gable-top carton."""
    m.box((0, h / 2, 0), (w, h, w), body)
    half = w / 2
    for sz in (-1, 1):  # the two sloping roof panels meet at a ridge
        m.box((0, h + 0.022, sz * half / 2), (w, 0.004, half * 1.45), top, (sz * 45, 0, 0))
    m.box((0, h + 0.05, 0), (w, 0.02, 0.008), top)
    m.box((0, h * 0.55, 0), (w + 0.004, h * 0.28, w + 0.004), band)
    printing(m, (0, h * 0.58, half + 0.003), w * 0.8, h * 0.16, band, lines=1)
    printing(m, (0, h * 0.28, half + 0.002), w * 0.7, h * 0.12, body)
    m.cyl((w * 0.2, h + 0.03, half / 2 + 0.005), 0.026, 0.018, cap, (45, 0, 0))


def tea_box(m, body, band, accent, w=0.2, h=0.12, d=0.08):
    m.box((0, h / 2, 0), (w, h, d), body)
    m.box((0, h / 2, 0), (w + 0.004, h * 0.3, d + 0.004), band)
    m.box((0, h + 0.001, 0), (w * 0.96, 0.002, d * 0.9), band)
    printing(m, (-w * 0.25, h / 2, d / 2 + 0.004), w * 0.36, h * 0.26, band, lines=1)
    printing(m, (-w * 0.25, h * 0.84, d / 2 + 0.002), w * 0.36, h * 0.12, body, lines=1)


def cookie(m, pos, d, color, chips=None, thick=0.014, rot=None):
    m.cyl(pos, d, thick, color, rot)
    if chips:
        x, y, z = pos
        for a in range(5):
            ang = a * 2 * math.pi / 5 + 0.4
            m.sphere((x + math.cos(ang) * d * 0.28, y + thick / 2, z + math.sin(ang) * d * 0.28),
                     (d * 0.14, d * 0.07, d * 0.14), chips)


def fruit(m, pos, d, color, stem="#6d4c2f", leaf=None, squash=0.92):
    x, y, z = pos
    m.sphere((x, y + d * squash / 2, z), (d, d * squash, d), color)
    m.cyl((x, y + d * squash + 0.008, z), 0.008, 0.024, stem, (0, 0, 12))
    if leaf:
        m.sphere((x + d * 0.18, y + d * squash + 0.012, z), (d * 0.32, 0.006, d * 0.16), leaf,
                 (0, 0, -20))


# ---- meat and fish ------------------------------------------------------------------------

RED_MEAT = "#b8323a"
LEAN = "#cf4a4f"
FAT = "#f3d6cc"
BONE = "#f1eadb"


@model("bone_meat")
def _(m):
    tray(m, 0.3, 0.2)
    m.box((0.02, 0.04, 0), (0.22, 0.05, 0.15), RED_MEAT)
    m.box((0.02, 0.066, 0), (0.2, 0.006, 0.13), LEAN)
    m.box((0.13, 0.04, 0), (0.02, 0.05, 0.15), FAT)
    m.cylx((-0.03, 0.075, 0.0), 0.03, 0.26, BONE)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.sphere((-0.03 + sx * 0.13, 0.075, sz * 0.016), 0.042, BONE)
    film(m, 0.3, 0.1, 0.2)


@model("circle_meat")
def _(m):
    tray(m, 0.28, 0.2, "#1f1f22")
    for i, (x, z) in enumerate(((-0.07, 0.02), (0.0, -0.02), (0.07, 0.02))):
        y = 0.018 + i * 0.008
        m.cyl((x, y, z), 0.13, 0.014, FAT, (0, 0, 8))
        m.cyl((x, y + 0.004, z), 0.11, 0.014, "#c43d4a", (0, 0, 8))
        for a in range(4):
            ang = a * 1.7
            m.sphere((x + math.cos(ang) * 0.03, y + 0.012, z + math.sin(ang) * 0.03),
                     (0.014, 0.004, 0.014), "#f6e3dc")
    film(m, 0.28, 0.07, 0.2)


@model("prawns")
def _(m):
    tray(m, 0.28, 0.2, "#2b6cb0")
    for k, (cx, cz, turn) in enumerate(((-0.07, 0.03, 0), (0.05, 0.04, 40), (-0.01, -0.05, -30))):
        t = math.radians(turn)
        for i in range(7):  # a curled body: segments along a C, getting thinner to the tail
            a = math.radians(200 + i * 30)
            lx, lz = math.cos(a) * 0.04, math.sin(a) * 0.04
            x = cx + lx * math.cos(t) - lz * math.sin(t)
            z = cz + lx * math.sin(t) + lz * math.cos(t)
            s = 0.034 - i * 0.0035
            m.sphere((x, 0.03, z), (s, s * 0.8, s), "#ff8a5c" if i % 2 else "#ff9f73")
        m.sphere((cx + math.cos(t) * -0.045, 0.034, cz + math.sin(t) * -0.045), 0.012, "#c0392b")
    film(m, 0.28, 0.06, 0.2)


@model("qeema")
def _(m):
    tray(m, 0.26, 0.19)
    for i in range(22):
        a = i * 2.4
        rr = 0.02 + (i % 5) * 0.014
        x, z = math.cos(a) * rr * 1.3, math.sin(a) * rr
        y = 0.03 + (0.02 if rr < 0.05 else 0.0)
        m.sphere((x, y, z), (0.05, 0.035, 0.05), "#c5474d" if i % 3 else "#e07a7f")
    film(m, 0.26, 0.08, 0.19)


@model("chaamp")
def _(m):
    tray(m, 0.3, 0.2, "#fefefe")
    for sz, rot in ((-0.04, 10), (0.045, -8)):
        m.sphere((-0.02, 0.032, sz), (0.17, 0.035, 0.09), "#b83b41", (0, rot, 0))
        m.sphere((-0.02, 0.033, sz), (0.19, 0.03, 0.1), FAT, (0, rot, 0))
        m.sphere((-0.02, 0.045, sz), (0.15, 0.012, 0.075), LEAN, (0, rot, 0))
        m.cylx((0.1, 0.036, sz - 0.005), 0.018, 0.09, BONE)
        m.sphere((0.145, 0.036, sz - 0.005), 0.024, BONE)
    film(m, 0.3, 0.08, 0.2)


@model("boneless_meat")
def _(m):
    tray(m, 0.3, 0.21, "#111111")
    m.sphere((0, 0.045, 0), (0.25, 0.07, 0.17), "#8e1f2c")
    for i, z in enumerate((-0.04, 0.0, 0.035)):
        m.sphere((0.01 * i, 0.074, z), (0.16, 0.006, 0.012), "#f0c8c0", (0, 15 - i * 12, 0))
    label_sticker(m, (0.08, 0.082, 0.06), "#f1c40f", (0.06, 0.004, 0.035))
    film(m, 0.3, 0.09, 0.21)


@model("fish")
def _(m):
    m.box((0, 0.01, 0), (0.38, 0.02, 0.16), "#dfe9f0")  # a bed of ice on a board
    for i in range(6):
        m.sphere((-0.15 + i * 0.06, 0.022, 0.05 * (-1) ** i), (0.05, 0.02, 0.05), "#ffffff")
    m.sphere((0, 0.06, 0), (0.28, 0.08, 0.06), "#8fa7b8")
    m.sphere((0, 0.052, 0), (0.26, 0.05, 0.058), "#e8eef2")
    m.sphere((0.12, 0.06, 0), (0.08, 0.06, 0.052), "#7f98aa")
    m.box((0.164, 0.05, 0), (0.01, 0.012, 0.03), "#6b2b2b")
    for sz in (-1, 1):
        m.sphere((0.125, 0.07, sz * 0.026), 0.014, "#ffffff")
        m.sphere((0.13, 0.07, sz * 0.031), 0.008, "#111111")
    for sy in (-1, 1):  # forked tail
        m.box((-0.165, 0.06 + sy * 0.02, 0), (0.07, 0.025, 0.008), "#6f8798", (0, 0, sy * 35))
    m.box((0.0, 0.103, 0), (0.09, 0.02, 0.006), "#6f8798", (0, 0, -12))
    m.box((0.04, 0.045, 0.03), (0.04, 0.015, 0.004), "#6f8798", (0, 0, 25))


# ---- fruit --------------------------------------------------------------------------------

CRATE = "#c8a165"


@model("yellow_lemon")
def _(m):
    m.box((0, 0.005, 0), (0.24, 0.01, 0.16), "#2e8b57")
    for x, z, y, rot in ((-0.06, -0.03, 0, 10), (0.05, -0.035, 0, -15), (0.0, 0.04, 0, 80),
                         (-0.01, 0.0, 0.055, 30)):
        m.sphere((x, 0.04 + y, z), (0.1, 0.07, 0.07), "#f7d83b", (0, rot, 0))
        a = math.radians(rot)
        for s in (-1, 1):
            m.sphere((x + s * 0.05 * math.cos(a), 0.04 + y, z - s * 0.05 * math.sin(a)), 0.02,
                     "#e8c21e")
    m.sphere((0.03, 0.13, 0.0), (0.05, 0.006, 0.022), "#3fa34d", (0, 30, -15))


@model("red_cherry")
def _(m):
    m.cyl((0, 0.02, 0), 0.2, 0.04, "#ffffffb0")
    m.cyl((0, 0.002, 0), 0.19, 0.004, "#ffffff")
    spots = [(-0.05, -0.03), (0.0, -0.05), (0.05, -0.02), (-0.03, 0.04), (0.04, 0.04),
             (0.0, 0.0), (-0.06, 0.01), (0.065, 0.025)]
    for i, (x, z) in enumerate(spots):
        y = 0.03 + (0.02 if i == 5 else 0)
        m.sphere((x, y, z), 0.045, "#b0102a" if i % 2 else "#d0163a")
    for sx in (-1, 1):  # a pair on top with stems meeting
        m.sphere((sx * 0.03, 0.085, 0.0), 0.05, "#c8102e")
        m.cyl((sx * 0.016, 0.135, 0.0), 0.005, 0.08, "#4a7c2a", (0, 0, -sx * 22))
    m.sphere((0.015, 0.175, 0.0), (0.045, 0.005, 0.02), "#3fa34d", (0, 0, -20))


@model("green_apple")
def _(m):
    m.sphere((0, 0.075, 0), (0.16, 0.15, 0.16), "#8fd14f")
    m.sphere((0.03, 0.09, 0.06), (0.06, 0.07, 0.02), "#b5e67a")  # a highlight
    m.sphere((0, 0.148, 0), (0.05, 0.02, 0.05), "#6aa33a")
    m.cyl((0.004, 0.165, 0), 0.01, 0.04, "#6d4c2f", (0, 0, 10))
    m.sphere((0.03, 0.172, 0), (0.06, 0.006, 0.026), "#3f9b3a", (0, 20, -20))


@model("purple_grapes")
def _(m):
    rows = [(0.2, 5, 0.05), (0.16, 5, 0.042), (0.12, 4, 0.035), (0.085, 3, 0.026),
            (0.05, 2, 0.015), (0.02, 1, 0)]
    for y, n, rad in rows:
        for i in range(n):
            a = i * 2 * math.pi / n + y * 10
            m.sphere((math.cos(a) * rad, y, math.sin(a) * rad), 0.042,
                     "#6c2c8c" if (i + int(y * 100)) % 2 else "#843ca6")
    m.sphere((0, 0.2, 0), 0.04, "#7a3399")
    m.cyl((0, 0.245, 0), 0.01, 0.05, "#6d4c2f", (0, 0, 15))
    m.sphere((0.04, 0.25, 0), (0.08, 0.008, 0.06), "#4caf50", (0, 30, -15))


@model("orange")
def _(m):
    m.box((0, 0.03, 0), (0.24, 0.06, 0.24), CRATE)
    m.box((0, 0.03, 0), (0.244, 0.015, 0.244), "#a97f45")
    for x in (-0.055, 0.055):
        for z in (-0.055, 0.055):
            m.sphere((x, 0.1, z), 0.105, "#f7931e")
    m.sphere((0, 0.175, 0), 0.105, "#ff9f2a")
    m.cyl((0, 0.23, 0), 0.012, 0.01, "#5a7f2a")
    m.sphere((0.02, 0.232, 0.01), (0.04, 0.005, 0.02), "#3f9b3a", (0, 40, 0))


@model("green_fruit")
def _(m):  # a pear
    m.sphere((0, 0.065, 0), (0.13, 0.13, 0.13), "#a6c93b")
    m.sphere((0, 0.14, 0), (0.085, 0.1, 0.085), "#b0d044")
    m.sphere((0, 0.18, 0), (0.06, 0.06, 0.06), "#b4d34a")
    m.sphere((0.03, 0.08, 0.05), (0.04, 0.05, 0.02), "#d8e88a")
    m.cyl((0.006, 0.22, 0), 0.01, 0.04, "#6d4c2f", (0, 0, 15))
    m.sphere((0.03, 0.222, 0), (0.05, 0.006, 0.022), "#3f9b3a", (0, 0, -25))


@model("green_fruit_pack")
def _(m):
    m.box((0, 0.02, 0), (0.26, 0.04, 0.18), "#1d6b3a")
    for x in (-0.065, 0.065):
        for z in (-0.042, 0.042):
            m.sphere((x, 0.07, z), (0.085, 0.075, 0.075), "#7cb342", (0, 20, 0))
            m.sphere((x + 0.035, 0.07, z), (0.012, 0.012, 0.012), "#5a8a2c")
    m.box((0, 0.06, 0), (0.264, 0.08, 0.184), FILM)
    m.box((0, 0.101, 0.02), (0.12, 0.004, 0.06), "#ffffff")
    m.box((0, 0.103, 0.02), (0.1, 0.004, 0.02), "#2e9d4f")


# ---- tea and coffee -----------------------------------------------------------------------


@model("lipton_tea")
def _(m):
    tea_box(m, "#f5c518", "#d62828", "#ffffff")
    m.cyl((0, 0.06, 0.042), 0.06, 0.004, "#ffffff", (90, 0, 0))
    m.cyl((0, 0.06, 0.044), 0.044, 0.004, "#d62828", (90, 0, 0))
    m.box((0.07, 0.1, 0.042), (0.03, 0.03, 0.004), "#ffffff")  # a tag hanging on its string
    m.box((0.07, 0.118, 0.042), (0.002, 0.02, 0.004), "#ffffff")


@model("red_tea")
def _(m):
    tea_box(m, "#b3202a", "#f0d9b5", "#ffffff", w=0.16, h=0.14, d=0.09)
    m.cyl((0, 0.05, 0.047), 0.04, 0.004, "#ffffff", (90, 0, 0))  # a cup on the front
    m.box((0, 0.07, 0.048), (0.05, 0.04, 0.004), "#ffffff")
    m.box((0.032, 0.07, 0.048), (0.012, 0.02, 0.004), "#ffffff")
    m.box((0, 0.092, 0.049), (0.04, 0.006, 0.004), "#7b3f1d")


@model("grey_green_tea")
def _(m):
    tea_box(m, "#8e969c", "#3aa655", "#ffffff", w=0.18, h=0.11, d=0.09)
    m.sphere((-0.04, 0.06, 0.046), (0.05, 0.026, 0.006), "#2f8f46", (0, 0, 30))
    m.sphere((-0.01, 0.065, 0.046), (0.05, 0.026, 0.006), "#49b865", (0, 0, -20))
    m.box((0.05, 0.06, 0.046), (0.05, 0.012, 0.004), "#ffffff")


@model("purple_tea")
def _(m):  # a round caddy
    m.cyl((0, 0.08, 0), 0.1, 0.16, "#6a2c91")
    m.cyl((0, 0.08, 0), 0.103, 0.05, "#f0c040")
    m.cyl((0, 0.17, 0), 0.106, 0.025, "#4b1d6b")
    m.cyl((0, 0.185, 0), 0.03, 0.01, "#f0c040")
    m.sphere((0, 0.08, 0.05), (0.03, 0.03, 0.01), "#ffffff")


@model("orange_coffee")
def _(m):  # a jar
    m.cyl((0, 0.075, 0), 0.11, 0.15, "#3b2416")
    m.sphere((0, 0.15, 0), (0.11, 0.04, 0.11), "#3b2416")
    m.cyl((0, 0.172, 0), 0.08, 0.03, "#f57c00")
    m.cyl((0, 0.07, 0), 0.114, 0.08, "#ff9800")
    m.cyl((0, 0.07, 0), 0.116, 0.012, "#ffffff")
    for sx in (-1, 1):
        m.sphere((sx * 0.012, 0.07, 0.058), (0.02, 0.03, 0.01), "#5d3a1a", (0, 0, sx * 20))


# ---- dairy --------------------------------------------------------------------------------


@model("red_milk")
def _(m):
    carton(m, WHITE, "#d32f2f", "#e53935")
    m.sphere((0, 0.08, 0.046), (0.04, 0.03, 0.004), "#ffffff")


@model("green_milk")
def _(m):  # a jug with a handle
    m.cyl((0, 0.1, 0), 0.11, 0.2, "#fbfbf7")
    m.sphere((0, 0.2, 0), (0.11, 0.07, 0.11), "#fbfbf7")
    m.cyl((0, 0.245, 0), 0.04, 0.03, "#fbfbf7")
    m.cyl((0, 0.265, 0), 0.046, 0.02, "#2e9d4f")
    m.cyl((0, 0.09, 0), 0.113, 0.09, "#43a047")
    m.box((0, 0.16, -0.065), (0.03, 0.1, 0.025), "#fbfbf7")
    m.box((0, 0.2, -0.05), (0.03, 0.02, 0.04), "#fbfbf7")
    m.box((0, 0.12, -0.05), (0.03, 0.02, 0.04), "#fbfbf7")


@model("blue_white_milk")
def _(m):
    carton(m, "#ffffff", "#1e5fbf", "#ffffff", w=0.095, h=0.22)
    for i in range(3):
        m.box((0, 0.05 + i * 0.06, 0), (0.099, 0.025, 0.099), "#1e5fbf")


@model("blue_milk")
def _(m):  # a brick carton with a screw cap
    m.box((0, 0.11, 0), (0.1, 0.22, 0.065), "#2d7ddc")
    m.box((0, 0.221, 0), (0.1, 0.004, 0.065), "#1b5fae")
    m.cyl((0.025, 0.232, 0), 0.03, 0.02, "#ffffff")
    for x, y, s in ((-0.02, 0.14, 0.035), (0.025, 0.09, 0.03), (-0.01, 0.06, 0.02)):
        m.sphere((x, y, 0.033), (s, s * 0.8, 0.004), "#ffffff")  # cow patches


@model("green_kefir")
def _(m):
    m.cyl((0, 0.07, 0), 0.085, 0.14, "#f2f5ee")
    m.sphere((0, 0.14, 0), (0.085, 0.05, 0.085), "#f2f5ee")
    m.cyl((0, 0.17, 0), 0.035, 0.02, "#f2f5ee")
    m.cyl((0, 0.185, 0), 0.04, 0.02, "#2e7d32")
    m.cyl((0, 0.075, 0), 0.088, 0.08, "#66bb6a")
    m.cyl((0, 0.075, 0), 0.09, 0.01, "#1b5e20")


@model("red_kefir")
def _(m):  # taller, square-shouldered
    m.box((0, 0.11, 0), (0.08, 0.22, 0.08), "#fafafa")
    m.sphere((0, 0.22, 0), (0.08, 0.04, 0.08), "#fafafa")
    m.cyl((0, 0.245, 0), 0.032, 0.02, "#fafafa")
    m.cyl((0, 0.26, 0), 0.038, 0.02, "#c62828")
    m.box((0, 0.1, 0), (0.084, 0.12, 0.084), "#e53935")
    m.box((0, 0.1, 0), (0.086, 0.015, 0.086), "#ffffff")


@model("red_butter")
def _(m):  # a foil-wrapped block
    m.box((0, 0.03, 0), (0.17, 0.06, 0.08), "#c0392b")
    m.box((0, 0.03, 0), (0.174, 0.02, 0.084), "#f1c40f")
    m.box((-0.086, 0.03, 0), (0.004, 0.056, 0.076), "#f7e08a")
    m.box((0.03, 0.061, 0), (0.05, 0.003, 0.04), "#ffffff")


@model("yellow_butter")
def _(m):  # an open block on a dish with a knife
    m.box((0, 0.008, 0), (0.22, 0.016, 0.12), "#ffffff")
    m.box((0, 0.018, 0), (0.2, 0.004, 0.1), "#e8f1f5")
    m.box((-0.01, 0.045, 0), (0.15, 0.05, 0.07), "#ffe066")
    m.box((0.06, 0.07, 0), (0.03, 0.002, 0.07), "#f5d142")
    m.sphere((0.085, 0.03, 0.02), (0.03, 0.02, 0.02), "#ffe680")
    m.box((0.03, 0.076, 0.0), (0.12, 0.003, 0.018), "#c8ccd0", (0, 25, 0))
    m.box((-0.045, 0.076, -0.03), (0.06, 0.008, 0.016), "#6d4c2f", (0, 25, 0))


@model("blue_cream")
def _(m):  # a pot of cream
    m.cyl((0, 0.045, 0), 0.12, 0.09, "#ffffff")
    m.cyl((0, 0.045, 0), 0.123, 0.05, "#1976d2")
    m.cyl((0, 0.095, 0), 0.128, 0.014, "#0d47a1")
    m.cyl((0, 0.104, 0), 0.1, 0.004, "#42a5f5")
    m.sphere((0, 0.045, 0.06), (0.04, 0.025, 0.01), "#ffffff")


@model("open_cheese_slice")
def _(m):
    m.box((0, 0.004, 0), (0.16, 0.008, 0.16), "#e3eef5")
    for i in range(4):
        m.box((0, 0.012 + i * 0.006, 0), (0.13, 0.005, 0.13), "#ffcc33" if i % 2 else "#ffd54a")
    # the top slice peeled back at one corner
    m.box((0.03, 0.045, 0.03), (0.09, 0.005, 0.09), "#ffd54a", (20, 45, 0))
    for x, z, d in ((-0.03, -0.03, 0.02), (0.03, -0.04, 0.014), (-0.04, 0.03, 0.016),
                    (0.01, 0.0, 0.012)):
        m.cyl((x, 0.036, z), d, 0.003, "#e8a700")
    m.box((0, 0.03, 0), (0.164, 0.05, 0.164), FILM)


# ---- drinks -------------------------------------------------------------------------------


@model("red_wine_bottle")
def _(m):
    wine(m, "#5a0f1e", "#f3e9d2", "#8b0000")


@model("blue_wine_bottle")
def _(m):  # tall and slender
    wine(m, "#1f4e9c", "#ffffff", "#c0c0c0", body_d=0.068, body_h=0.24, neck_h=0.1, shoulder=1.4)


@model("orange_wine_bottle")
def _(m):  # wide, sloping shoulders
    wine(m, "#e67e22", "#fff5e0", "#7a4a12", body_d=0.085, body_h=0.17, neck_h=0.1, shoulder=1.6)


@model("green_wine_bottle")
def _(m):
    wine(m, "#1e6b35", "#000000", "#d4af37", body_d=0.08, body_h=0.21, neck_h=0.085)


@model("orange_bottle")
def _(m):
    soda(m, "#ff8c1a", "#ffffff", "#ff6f00", stripe="#ff6f00")


@model("purple_bottle")
def _(m):
    soda(m, "#7b3fa0", "#f1c40f", "#f1c40f", body_d=0.075, body_h=0.22, ribs=4)


@model("green_bottle")
def _(m):
    soda(m, "#2ecc71", "#145a32", "#ffffff", body_d=0.082, body_h=0.19, stripe="#ffffff")


@model("yellow_bottle")
def _(m):
    soda(m, "#f9d71c", "#1e88e5", "#1e88e5", body_d=0.1, body_h=0.16, ribs=3)


@model("cherry_bottle")
def _(m):  # juice in dark glass, cherries on the label
    m.cyl((0, 0.1, 0), 0.085, 0.2, "#6d0f24")
    m.sphere((0, 0.2, 0), (0.085, 0.06, 0.085), "#6d0f24")
    m.cyl((0, 0.24, 0), 0.035, 0.04, "#6d0f24")
    m.cyl((0, 0.265, 0), 0.04, 0.02, "#ffffff")
    m.cyl((0, 0.1, 0), 0.088, 0.09, "#fff3e6")
    for sx in (-1, 1):
        m.sphere((sx * 0.012, 0.09, 0.043), (0.02, 0.02, 0.008), "#d0163a")
        m.box((sx * 0.006, 0.115, 0.044), (0.002, 0.03, 0.002), "#3d7a2a", (0, 0, -sx * 20))


# ---- pizza --------------------------------------------------------------------------------


@model("blue_pizza_mozerella")
def _(m):
    m.box((0, 0.01, 0), (0.34, 0.02, 0.34), "#1565c0")  # the box's base, lid folded back
    m.box((0, 0.13, -0.17), (0.34, 0.24, 0.01), "#1e88e5", (-10, 0, 0))
    m.cyl((0, 0.12, -0.162), 0.12, 0.004, "#ffffff", (80, 0, 0))
    m.cyl((0, 0.03, 0), 0.3, 0.02, "#e0a458")
    m.cyl((0, 0.042, 0), 0.26, 0.008, "#d9412b")
    for i in range(7):
        a = i * 2 * math.pi / 7
        rr = 0.07 if i else 0
        m.sphere((math.cos(a) * rr, 0.047, math.sin(a) * rr), (0.05, 0.014, 0.05), "#fffdf4")
    for i in range(5):
        a = i * 2 * math.pi / 5 + 0.5
        m.sphere((math.cos(a) * 0.1, 0.05, math.sin(a) * 0.1), (0.025, 0.005, 0.014), "#2e7d32",
                 (0, i * 40, 0))


@model("yellow_cheese_pizza")
def _(m):
    m.cyl((0, 0.008, 0), 0.34, 0.016, "#a1683a")  # a wooden board
    m.box((0.2, 0.008, 0), (0.08, 0.016, 0.04), "#a1683a")
    m.cyl((0, 0.026, 0), 0.3, 0.022, "#e8b26a")
    m.cyl((0, 0.04, 0), 0.27, 0.01, "#ffc928")
    for i in range(9):
        a = i * 2.1
        rr = 0.04 + (i % 3) * 0.035
        m.cyl((math.cos(a) * rr, 0.046, math.sin(a) * rr), 0.03, 0.004, "#ff9f1a")
    for i in range(4):  # cuts
        m.box((0, 0.047, 0), (0.27, 0.002, 0.004), "#d9a520", (0, i * 45, 0))


# ---- biscuits -----------------------------------------------------------------------------


@model("blue_cookies")
def _(m):
    m.cyl((0, 0.005, 0), 0.2, 0.01, "#1e88e5")  # a blue plate
    m.cyl((0, 0.011, 0), 0.16, 0.004, "#64b5f6")
    for i in range(5):
        cookie(m, (0.0, 0.02 + i * 0.016, 0.0), 0.11, "#c98b4b", "#4e2a12" if i == 4 else None,
               rot=(0, 0, 3 if i % 2 else -3))
    cookie(m, (0.06, 0.03, 0.07), 0.1, "#c98b4b", "#4e2a12", rot=(70, 0, 0))


@model("orange_red_cookies")
def _(m):  # jam rings, loose
    for x, z, y, tilt in ((-0.05, -0.03, 0.007, 0), (0.05, -0.02, 0.007, 0), (0.0, 0.05, 0.007, 0),
                          (0.0, 0.0, 0.03, 12)):
        m.cyl((x, y, z), 0.1, 0.014, "#e89a4c", (tilt, 0, 0))
        m.cyl((x, y + 0.006, z), 0.04, 0.008, "#d7261e", (tilt, 0, 0))
        m.cyl((x, y + 0.004, z), 0.08, 0.007, "#f0b070", (tilt, 0, 0))


@model("orange_red_cookies_pack")
def _(m):  # a roll of biscuits
    m.cylx((0, 0.05, 0), 0.1, 0.24, "#ff6f3c")
    m.cylx((0, 0.05, 0), 0.102, 0.07, "#c62828")
    for sx in (-1, 1):
        m.cylx((sx * 0.125, 0.05, 0), 0.07, 0.012, "#ff6f3c")
        m.box((sx * 0.138, 0.05, 0), (0.012, 0.08, 0.02), "#ff8a5c")  # crimped twist
    m.cyl((0.05, 0.05, 0.051), 0.05, 0.004, "#f0b070", (90, 0, 0))


@model("purple_cookies")
def _(m):  # sandwich biscuits, stacked
    for i in range(4):
        y = 0.006 + i * 0.032
        m.cyl((0, y + 0.006, 0), 0.1, 0.012, "#3a2340")
        m.cyl((0, y + 0.016, 0), 0.092, 0.008, "#c9a6e4")
        m.cyl((0, y + 0.026, 0), 0.1, 0.012, "#3a2340")
    m.cyl((0.08, 0.05, 0.0), 0.1, 0.012, "#3a2340", (0, 0, 80))


@model("purple_cookies_pack")
def _(m):
    m.box((0, 0.09, 0), (0.2, 0.18, 0.06), "#7b2cbf")
    m.box((0, 0.165, 0), (0.204, 0.03, 0.064), "#f4d35e")
    cookie(m, (0, 0.08, 0.032), 0.09, "#3a2340", rot=(90, 0, 0), thick=0.004)
    m.cyl((0, 0.08, 0.035), 0.07, 0.003, "#c9a6e4", (90, 0, 0))
    m.cyl((0.06, 0.05, 0.034), 0.05, 0.004, "#3a2340", (90, 0, 0))


# The print on the goods drawn one by one above (the shared shapes print their own): where
# on the front, how wide and high, the colour printed on, how many lines.
PRINTED = {
    "blue_milk": ((0.0, 0.185, 0.034), 0.08, 0.04, "#2d7ddc", 2),
    "red_kefir": ((0, 0.105, 0.044), 0.066, 0.05, "#e53935", 2),
    "green_kefir": ((0, 0.08, 0.046), 0.06, 0.04, "#66bb6a", 2),
    "purple_tea": ((0, 0.128, 0.052), 0.07, 0.04, "#6a2c91", 2),
    "purple_cookies_pack": ((0, 0.163, 0.034), 0.16, 0.03, "#f4d35e", 1),
    "cherry_bottle": ((0, 0.072, 0.046), 0.055, 0.03, "#fff3e6", 2),
    "orange_red_cookies_pack": ((-0.075, 0.056, 0.052), 0.06, 0.04, "#ff6f3c", 2),
    "red_butter": ((0.0, 0.048, 0.042), 0.12, 0.024, "#c0392b", 1),
}
for _name, (_pos, _w, _h, _ground, _lines) in PRINTED.items():
    printing(MODELS[_name], _pos, _w, _h, _ground, _lines)


# ---- carts --------------------------------------------------------------------------------

CART_COLORS = ["#e74c3c", "#3498db", "#2ecc71", "#f1c40f", "#9b59b6", "#1abc9c", "#e67e22",
               "#34495e", "#ff6b81", "#7bed9f", "#70a1ff"]


def mix(color, other, t):
    a, b = (color.lstrip("#"), other.lstrip("#"))
    return "#%02x%02x%02x" % tuple(int(round(int(a[i:i + 2], 16) * (1 - t) +
                                             int(b[i:i + 2], 16) * t)) for i in (0, 2, 4))


def shade(color, f):
    c = color.lstrip("#")
    rgb = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    rgb = [max(0, min(255, int(v * f if f < 1 else v + (255 - v) * (f - 1)))) for v in rgb]
    return "#%02x%02x%02x" % tuple(rgb)


def cart(m, color, i):
    wire = color
    frame = shade(color, 0.7)
    grip = ["#222222", "#2d3436", "#f5f6fa", "#ffdd59"][i % 4]
    w = 0.56 + 0.02 * (i % 3)
    length = 0.82 + 0.03 * (i % 4)
    lo, hi = 0.42, 0.9 + 0.03 * (i % 2)
    bars = 5 + i % 4  # verticals per long side
    t = 0.014
    z0, z1 = -length / 2, length / 2
    # wheels and their forks
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - 0.06), sz * (length / 2 - 0.08)
            m.cylx((x, 0.06, z), 0.12, 0.04, "#2b2b2b")
            m.cylx((x, 0.06, z), 0.06, 0.045, shade(color, 1.4) if i % 2 else "#bdc3c7")
            m.box((x, 0.14, z), (0.05, 0.04, 0.05), frame)
    # chassis: two rails and a lower tray or cross bars
    for sx in (-1, 1):
        m.box((sx * (w / 2 - 0.06), 0.17, 0), (0.03, 0.03, length - 0.1), frame)
    if i % 3 == 0:
        m.box((0, 0.19, 0), (w - 0.12, 0.012, length - 0.2), shade(color, 1.3))
    else:
        for z in (-0.2, 0.0, 0.2):
            m.box((0, 0.19, z), (w - 0.12, 0.012, 0.02), frame)
    # uprights from the chassis to the basket, behind
    for sx in (-1, 1):
        m.box((sx * (w / 2 - 0.05), (0.17 + lo) / 2, z0 + 0.08), (0.03, lo - 0.17, 0.03), frame,
              (-8, 0, 0))
        m.box((sx * (w / 2 - 0.05), (0.17 + lo) / 2, z1 - 0.1), (0.03, lo - 0.17, 0.03), frame)
    # the basket: floor, top rims, and wire bars
    m.box((0, lo, 0), (w, 0.02, length), shade(color, 0.85))
    h = hi - lo
    for sx in (-1, 1):
        m.box((sx * w / 2, hi, 0), (0.025, 0.025, length), wire)
        for k in range(1, 3):
            m.box((sx * w / 2, lo + h * k / 3, 0), (t, t, length), wire)
        for k in range(bars):
            z = z0 + length * (k + 0.5) / bars
            m.box((sx * w / 2, lo + h / 2, z), (t, h, t), wire)
    for sz, n in ((-1, 4 + i % 2), (1, 5)):
        z = sz * length / 2
        m.box((0, hi, z), (w, 0.025, 0.025), wire)
        for k in range(1, 3):
            m.box((0, lo + h * k / 3, z), (w, t, t), wire)
        for k in range(n):
            x = -w / 2 + w * (k + 0.5) / n
            m.box((x, lo + h / 2, z), (t, h, t), wire)
    # floor grid
    for k in range(1, 4):
        m.box((0, lo + 0.012, z0 + length * k / 4), (w, 0.008, 0.01), wire)
    # corner posts
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.box((sx * w / 2, lo + h / 2, sz * length / 2), (0.026, h + 0.02, 0.026), frame)
    # handle behind the basket, at the player's hands
    hz = z0 - 0.1
    for sx in (-1, 1):
        m.box((sx * (w / 2 - 0.02), hi + 0.03, z0 - 0.05), (0.025, 0.025, 0.12), frame, (-20, 0, 0))
    m.cylx((0, hi + 0.06, hz), 0.036, w - 0.02, grip)
    m.cylx((0, hi + 0.06, hz), 0.04, 0.18, shade(color, 0.55))
    # style touches
    if i % 2 == 1:  # a child seat flap at the back
        m.box((0, hi - 0.03, z0 + 0.14), (w - 0.1, 0.015, 0.24), shade(color, 1.25), (-15, 0, 0))
        m.box((0, hi - 0.02, z0 + 0.02), (w - 0.1, 0.06, 0.012), shade(color, 1.25))
    if i % 4 == 2:  # a front bumper
        m.box((0, lo + 0.02, z1 + 0.02), (w + 0.04, 0.06, 0.03), "#2d3436")
    if i % 3 == 1:  # a badge on the front
        m.box((0, lo + h * 0.6, z1 + 0.012), (0.16, 0.1, 0.008), "#ffffff")
        m.box((0, lo + h * 0.6, z1 + 0.018), (0.1, 0.05, 0.006), frame)
    if i >= 8:  # deluxe: corner caps
        for sx in (-1, 1):
            for sz in (-1, 1):
                m.sphere((sx * w / 2, hi + 0.01, sz * length / 2), 0.05, grip)


for _i, _c in enumerate(CART_COLORS):
    _m = Model()
    cart(_m, _c, _i)
    MODELS["cart_%d" % _i] = _m


# ---- characters ---------------------------------------------------------------------------

SKINS = ["#f3c6a5", "#e0ac8a", "#c68642", "#8d5524", "#f1d1b5", "#ffdbac", "#a66a42", "#e8b894"]


def character(m, look):
    skin = SKINS[look["skin"]]
    shirt, pants, shoes = look["shirt"], look["pants"], look.get("shoes", "#2d3436")
    hair = look.get("hair_color", "#4a2f1b")
    # legs, feet: each swings from its hip, the left leading the right
    for sx in (-1, 1):
        m.limb = ((sx * 0.09, 0.86, 0), sx * LEG_SWING, 0)
        if look.get("skirt"):
            m.cyl((sx * 0.085, 0.33, 0), 0.1, 0.58, skin)
        elif look.get("shorts"):
            m.cyl((sx * 0.09, 0.3, 0), 0.105, 0.52, skin)
            m.cyl((sx * 0.09, 0.68, 0), 0.14, 0.3, pants)
        else:
            m.cyl((sx * 0.09, 0.43, 0), 0.13, 0.78, pants)
        m.box((sx * 0.09, 0.04, 0.03), (0.12, 0.08, 0.24), shoes)
        m.box((sx * 0.09, 0.012, 0.03), (0.125, 0.024, 0.245), shade(shoes, 0.55))  # the sole
        m.limb = None
    if look.get("skirt"):
        m.cyl((0, 0.72, 0), 0.42, 0.34, look["skirt"])
        m.cyl((0, 0.55, 0), 0.44, 0.03, shade(look["skirt"], 0.8))
    # hips and torso
    m.box((0, 0.86, 0), (0.34, 0.14, 0.21), pants if not look.get("skirt") else look["skirt"])
    torso = (0.38, 0.52, 0.23) if not look.get("slim") else (0.34, 0.5, 0.21)
    m.box((0, 1.18, 0), torso, shirt)
    m.sphere((0, 1.42, 0), (torso[0], 0.1, torso[2]), shirt)
    m.box((0, 0.94, 0), (torso[0] + 0.01, 0.04, torso[2] + 0.01), look.get("belt", "#3d2b1f"))
    # arms, slightly out from the body; hands
    sleeve = look.get("sleeve", shirt)
    for sx in (-1, 1):
        x = sx * (torso[0] / 2 + 0.055)
        # each arm swings from its shoulder against its leg, and reaches forward to hold
        m.limb = ((x, 1.38, 0), -sx * ARM_SWING, ARM_HOLD)
        m.sphere((x, 1.38, 0), 0.12, sleeve)
        m.cyl((x + sx * 0.02, 1.12, 0), 0.1, 0.5, sleeve, (0, 0, sx * 6))
        if look.get("short_sleeves"):
            m.cyl((x + sx * 0.035, 1.0, 0), 0.08, 0.26, skin, (0, 0, sx * 6))
        else:
            m.cyl((x + sx * 0.043, 0.875, 0), 0.104, 0.03, shade(sleeve, 0.8))  # the cuff
        hand(m, (x + sx * 0.045, 0.8, 0.0), sx, skin)
        m.limb = None
    # neck and head
    m.cyl((0, 1.45, 0), 0.09, 0.1, skin)
    m.sphere((0, 1.56, 0), (0.23, 0.25, 0.23), skin)
    for sx in (-1, 1):
        m.sphere((sx * 0.05, 1.58, 0.1), (0.042, 0.048, 0.035), "#ffffff")
        m.sphere((sx * 0.05, 1.578, 0.116), 0.024, "#2b1d14")
        m.sphere((sx * 0.05 + 0.007, 1.586, 0.127), 0.008, "#ffffff")  # the eye's glint
        m.sphere((sx * 0.072, 1.525, 0.099), (0.04, 0.025, 0.01), mix(skin, "#ff7f7f", 0.3))
        m.sphere((sx * 0.117, 1.56, 0), (0.03, 0.06, 0.04), skin)  # ears
        m.box((sx * 0.05, 1.62, 0.105), (0.05, 0.012, 0.01), shade(hair, 0.8))  # brows
    m.sphere((0, 1.545, 0.118), (0.035, 0.045, 0.04), shade(skin, 0.92))
    for k in (-1, 0, 1):  # a smile: three pieces of lip on a curve
        m.box((k * 0.022, 1.497 + abs(k) * 0.007, 0.108 - abs(k) * 0.004), (0.026, 0.011, 0.01),
              "#a8444d", (0, 0, k * 24))
    style = look["style"]
    if style in ("short", "bun", "long", "pigtails", "white"):
        m.sphere((0, 1.61, -0.01), (0.245, 0.2, 0.245), hair)
        m.box((0, 1.655, 0.08), (0.2, 0.06, 0.06), hair, (20, 0, 0))
    if style == "long":
        m.box((0, 1.42, -0.08), (0.25, 0.34, 0.09), hair)
        for sx in (-1, 1):
            m.box((sx * 0.115, 1.5, 0.0), (0.04, 0.22, 0.14), hair)
    if style == "bun":
        m.sphere((0, 1.7, -0.08), 0.12, hair)
    if style == "pigtails":
        for sx in (-1, 1):
            m.sphere((sx * 0.15, 1.56, -0.05), (0.08, 0.16, 0.08), hair, (0, 0, sx * 20))
            m.sphere((sx * 0.125, 1.62, -0.03), 0.04, "#ff4757")
    if style == "cap":
        m.sphere((0, 1.62, 0), (0.25, 0.2, 0.25), look["hat"])
        m.box((0, 1.63, 0.15), (0.2, 0.015, 0.12), look["hat"])
        m.sphere((0, 1.72, 0), 0.03, shade(look["hat"], 0.7))
    if style == "beanie":
        m.sphere((0, 1.625, 0), (0.25, 0.22, 0.25), look["hat"])
        m.cyl((0, 1.6, 0), 0.252, 0.05, shade(look["hat"], 0.75))
        m.sphere((0, 1.74, 0), 0.06, "#ffffff")
        m.box((0, 1.47, 0.09), (0.17, 0.08, 0.06), hair)  # beard
        m.sphere((0, 1.44, 0.07), (0.15, 0.09, 0.08), hair)
    if style == "fedora":
        m.sphere((0, 1.6, -0.01), (0.24, 0.17, 0.24), hair)
        m.cyl((0, 1.665, 0), 0.4, 0.015, look["hat"])
        m.cyl((0, 1.72, 0), 0.24, 0.11, look["hat"])
        m.cyl((0, 1.69, 0), 0.245, 0.03, "#1e1e1e")
    if look.get("glasses"):
        for sx in (-1, 1):
            m.cylz((sx * 0.05, 1.58, 0.12), 0.055, 0.008, "#1e1e1e")
        m.box((0, 1.585, 0.122), (0.03, 0.008, 0.006), "#1e1e1e")
    if look.get("tie"):
        m.box((0, 1.3, 0.118), (0.12, 0.18, 0.006), "#f5f6fa")
        m.box((0, 1.2, 0.122), (0.04, 0.26, 0.006), look["tie"])
    if look.get("apron"):
        m.box((0, 1.0, 0.12), (0.3, 0.45, 0.01), look["apron"])
    if look.get("zip"):
        m.box((0, 1.18, 0.117), (0.012, 0.5, 0.006), look["zip"])


def hand(m, pos, sx, skin):
    """A relaxed hand hanging at the side: palm, fingers curled in, thumb forward."""
    x, y, z = pos
    m.box((x, y + 0.01, z), (0.05, 0.085, 0.095), skin)
    m.box((x - sx * 0.004, y - 0.05, z - 0.004), (0.044, 0.055, 0.088), shade(skin, 0.95),
          (-12, 0, 0))
    m.box((x - sx * 0.016, y - 0.005, z + 0.055), (0.024, 0.065, 0.026), skin, (20, 0, -sx * 12))


LEG_SWING = 24  # degrees either way at the far ends of a stride
ARM_SWING = 18
# Forward onto a pushed cart's handle: the player's hand targets (build_levels.py) stand 0.42
# ahead of the shoulders and 0.38 below them, where the hand then lands.
ARM_HOLD = -48


CHARACTERS = [
    dict(skin=0, shirt="#ff7f50", pants="#34609b", style="short", short_sleeves=True),
    dict(skin=4, shirt="#6a89cc", pants="#6a89cc", style="long", hair_color="#e8c170",
         skirt="#4a69bd", slim=True, shoes="#c0392b"),
    dict(skin=2, shirt="#78e08f", pants="#7f8c8d", style="cap", hat="#2ecc71", shorts=True,
         shoes="#ffffff", zip="#ffffff"),
    dict(skin=3, shirt="#f8c291", pants="#3d3d3d", style="bun", hair_color="#1b1b1b",
         skirt="#3d3d3d", slim=True, short_sleeves=True, shoes="#8e44ad"),
    dict(skin=1, shirt="#b71540", pants="#2f3640", style="beanie", hat="#e84118",
         hair_color="#6b3e26", zip="#f5f6fa"),
    dict(skin=5, shirt="#0c2461", pants="#0c2461", style="short", hair_color="#7f8c8d",
         glasses=True, tie="#c0392b", shoes="#111111"),
    dict(skin=6, shirt="#e58e26", pants="#6f1e51", style="pigtails", hair_color="#2d1b10",
         skirt="#6f1e51", slim=True, short_sleeves=True, shoes="#ff6b81"),
    dict(skin=7, shirt="#079992", pants="#57606f", style="fedora", hat="#4b3b2a",
         hair_color="#dcdde1", glasses=True, apron=None, sleeve="#0a7e78"),
]

for _i, _spec in enumerate(CHARACTERS):
    _m = Model()
    character(_m, _spec)
    MODELS["character_%d" % _i] = _m


# ---- store fixtures -----------------------------------------------------------------------

STORE_GREEN = "#1e9e5a"
STORE_CREAM = "#f6f1e7"
STEEL = "#b8c2cc"


def store_shade(color, f):
    """The colour darker (f < 1) or lighter (f > 1), for the trims and edges of the fixtures."""
    c = color.lstrip("#")
    rgb = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    rgb = [max(0, min(255, int(v * f if f < 1 else v + (255 - v) * (f - 1)))) for v in rgb]
    return "#%02x%02x%02x" % tuple(rgb) + c[6:]


@model("shelf_unit")
def _(m):  # one-sided, 2 m long along x, facing +z, boards at 0.15, 0.6, 1.05, 1.5
    length, depth = 2.0, 0.55
    m.box((0, 0.95, -depth / 2 + 0.03), (length, 1.9, 0.04), STORE_CREAM)
    m.box((0, 0.07, 0), (length, 0.14, depth), "#2f3542")
    m.box((0, 0.07, depth / 2 - 0.005), (length, 0.1, 0.01), STORE_GREEN)
    m.box((0, 0.125, depth / 2 - 0.003), (length, 0.014, 0.012), "#ffffff")  # the kick's trim
    for sx in (-1, 1):
        m.box((sx * (length / 2 - 0.02), 0.98, 0), (0.04, 1.96, depth), "#dfe4ea")
    for y in (0.15, 0.6, 1.05, 1.5):
        m.box((0, y - 0.015, 0.01), (length - 0.04, 0.03, depth - 0.04), "#ecf0f1")
        m.box((0, y - 0.03, depth / 2 - 0.01), (length - 0.04, 0.05, 0.012), "#ffffff")
        m.box((0, y - 0.052, depth / 2 - 0.008), (length - 0.04, 0.008, 0.014), STORE_GREEN)
        for k in range(6):  # price tags along the edge
            m.box((-0.8 + k * 0.32, y - 0.03, depth / 2 - 0.002), (0.06, 0.03, 0.004), "#ffd32a")
    m.box((0, 1.93, -depth / 2 + 0.1), (length, 0.12, 0.2), STORE_GREEN)
    m.box((0, 1.93, -depth / 2 + 0.201), (length - 0.1, 0.04, 0.004), "#ffffff")


@model("shelf_end")
def _(m):  # the end of an aisle: a 1.2 m wide promotion stand, facing +z
    m.box((0, 1.0, -0.12), (1.2, 2.0, 0.04), STORE_GREEN)
    m.box((0, 2.0, -0.1), (1.24, 0.05, 0.08), store_shade(STORE_GREEN, 0.7))
    m.box((0, 0.06, 0.0), (1.2, 0.12, 0.3), "#2f3542")
    m.box((0, 0.11, 0.151), (1.2, 0.014, 0.004), "#ffffff")
    for y in (0.5, 1.0):
        m.box((0, y, 0.0), (1.16, 0.03, 0.26), "#ecf0f1")
        m.box((0, y - 0.02, 0.13), (1.16, 0.05, 0.01), "#ffd32a")
    m.box((0, 1.6, -0.095), (0.9, 0.5, 0.01), "#ffffff")
    m.cyl((0, 1.6, -0.088), 0.4, 0.004, "#ffd32a", (90, 0, 0))  # a sale badge
    m.cyl((0, 1.6, -0.085), 0.3, 0.004, "#ff4757", (90, 0, 0))
    for k in range(3):
        m.sphere((-0.07 + k * 0.07, 1.6, -0.082), (0.045, 0.045, 0.006), "#ffffff")


@model("atm")
def _(m):  # 1.2 x 2.2 x 0.8, facing +z
    body, dark, trim = "#dfe4ea", "#2f3640", "#0984e3"
    m.box((0, 0.55, 0), (1.2, 1.1, 0.8), body)
    m.box((0, 1.6, -0.1), (1.2, 1.0, 0.6), body)
    for sx in (-1, 1):
        m.box((sx * 0.59, 1.1, 0), (0.03, 2.2, 0.8), dark)
    m.box((0, 0.02, 0), (1.24, 0.04, 0.84), "#1e272e")
    # the lit header with a white card and coins on it
    m.box((0, 2.12, 0), (1.2, 0.16, 0.8), trim)
    m.box((0, 2.12, 0.402), (1.0, 0.1, 0.004), "#ffffff")
    m.box((-0.3, 2.12, 0.406), (0.14, 0.08, 0.004), trim)
    m.box((-0.3, 2.135, 0.409), (0.14, 0.016, 0.002), "#ffd32a")
    for k in range(4):
        m.cyl((0.05 + k * 0.1, 2.12, 0.406), 0.06, 0.004, "#27ae60", (90, 0, 0))
    # the screen under a dark hood, its bright face showing a menu
    m.box((0, 1.55, 0.205), (0.74, 0.56, 0.03), "#1e272e")
    m.box((0, 1.85, 0.26), (0.78, 0.05, 0.14), dark)
    for sx in (-1, 1):
        m.box((sx * 0.38, 1.55, 0.26), (0.03, 0.6, 0.14), dark)
    m.box((0, 1.56, 0.222), (0.6, 0.42, 0.006), "#1e6fd9")
    m.box((0, 1.56, 0.226), (0.56, 0.38, 0.004), "#74b9ff")
    m.box((0, 1.7, 0.229), (0.4, 0.05, 0.003), "#ffffff")
    for k in range(3):
        m.box((-0.14 + k * 0.14, 1.52, 0.229), (0.11, 0.06, 0.003), "#0984e3")
        m.box((-0.14 + k * 0.14, 1.52, 0.231), (0.07, 0.014, 0.002), "#ffffff")
    for sy in range(3):  # the buttons either side of the screen
        for sx in (-1, 1):
            m.box((sx * 0.33, 1.42 + sy * 0.1, 0.23), (0.03, 0.05, 0.012), "#b2bec3")
    # the sloped ledge with the keypad, and the card slot beside it
    m.box((0, 1.15, 0.47), (1.16, 0.06, 0.35), "#636e72", (15, 0, 0))
    m.box((-0.23, 1.195, 0.47), (0.3, 0.01, 0.3), "#2d3436", (15, 0, 0))
    for row in range(4):
        for col in range(3):
            key = "#f5f6fa" if row < 3 or col == 1 else ("#e74c3c" if col == 0 else "#27ae60")
            m.box((-0.3 + col * 0.07, 1.205 + 0.0135 * row, 0.57 - row * 0.05),
                  (0.055, 0.02, 0.038), key, (15, 0, 0))
    m.box((0.25, 1.215, 0.5), (0.26, 0.04, 0.12), "#2d3436", (15, 0, 0))  # the reader
    m.box((0.25, 1.24, 0.49), (0.19, 0.012, 0.02), "#050505", (15, 0, 0))  # its slot
    m.box((0.25, 1.245, 0.53), (0.05, 0.012, 0.014), "#2ecc71", (15, 0, 0))  # its light
    m.box((0.25, 1.25, 0.455), (0.12, 0.004, 0.05), "#ffd32a", (15, 0, 0))  # a card going in
    # where the cash comes out
    m.box((0, 0.88, 0.405), (0.56, 0.12, 0.02), "#2d3436")
    m.box((0, 0.88, 0.412), (0.46, 0.025, 0.02), "#050505")
    m.box((0, 0.88, 0.418), (0.2, 0.01, 0.004), "#27ae60")
    m.box((0, 0.35, 0.402), (1.0, 0.06, 0.004), trim)  # a band low on the front
    # seen from behind and the sides on the way to it: the bands run round, a service door
    for sx in (-1, 1):
        m.box((sx * 0.607, 0.35, 0), (0.004, 0.06, 0.7), trim)
        m.box((sx * 0.607, 1.2, 0), (0.004, 0.5, 0.6), "#c8d6e5")
    m.box((0, 0.35, -0.402), (1.0, 0.06, 0.004), trim)
    m.box((0, 1.0, -0.402), (0.8, 1.1, 0.004), "#c8d6e5")
    m.box((0.3, 1.0, -0.406), (0.04, 0.12, 0.006), "#636e72")  # its lock


@model("checkout_counter")
def _(m):  # 4 m along x, 1.2 deep, 1 high; the belt carries goods toward +x
    m.box((0, 0.45, 0), (4.0, 0.9, 1.1), "#8e6e53")
    m.box((0, 0.05, 0), (4.02, 0.1, 1.12), "#2f3542")
    m.box((0, 0.55, 0.555), (3.9, 0.12, 0.01), STORE_GREEN)
    m.box((0, 0.55, -0.555), (3.9, 0.12, 0.01), STORE_GREEN)
    m.box((0, 0.925, 0), (4.0, 0.05, 1.2), "#dfe4ea")
    # the belt, between steel rails, with rollers at both ends
    m.box((-0.9, 0.955, 0.15), (2.2, 0.02, 0.6), "#2d3436")
    for k in range(11):
        m.box((-1.9 + k * 0.2, 0.966, 0.15), (0.02, 0.002, 0.58), "#3d4448")
    for sz in (-1, 1):
        m.box((-0.9, 0.97, 0.15 + sz * 0.315), (2.24, 0.04, 0.03), STEEL)
    for x in (-2.0, 0.2):
        m.cylz((x, 0.955, 0.15), 0.05, 0.6, STEEL)
    m.box((-0.4, 0.99, 0.15), (0.04, 0.04, 0.5), "#ff4757")  # a divider bar
    # the bagging end
    m.box((1.55, 0.96, 0.15), (0.8, 0.02, 0.7), "#c8d6e5")
    m.box((1.95, 1.0, 0.15), (0.02, 0.08, 0.7), STEEL)
    m.box((0.9, 0.96, -0.35), (1.6, 0.02, 0.4), "#b2bec3")
    # a lane light on its pole
    m.cyl((-1.95, 1.4, -0.5), 0.04, 0.9, STEEL)
    m.cyl((-1.95, 1.9, -0.5), 0.16, 0.12, "#2ecc71")
    m.cyl((-1.95, 1.97, -0.5), 0.17, 0.02, "#ffffff")


@model("scanner")
def _(m):  # a flat scanner set into the counter, with a tower behind; glass on top
    housing, rim, laser = "#2d3436", "#636e72", "#ff3838"
    m.box((0, 0.03, 0), (0.42, 0.06, 0.36), housing)
    m.box((0, 0.058, 0), (0.36, 0.004, 0.3), rim)
    m.box((0, 0.06, 0), (0.34, 0.004, 0.28), "#0d1b24")  # the dark inside under the glass
    # the laser's star under the glass: three lines crossing, the beam's trace
    for w in (0, 60, -60):
        m.box((0, 0.0625, 0), (0.26, 0.002, 0.008), laser, (0, w, 0))
    m.box((0, 0.064, 0), (0.34, 0.006, 0.28), "#9fe7ff55")  # the glass
    m.box((-0.1, 0.0675, 0.06), (0.1, 0.001, 0.012), "#ffffff88", (0, 30, 0))  # a glint
    # the tower: its own window, the beam's line across it and the light that shows a read
    m.box((0, 0.16, -0.16), (0.42, 0.26, 0.06), housing)
    m.box((0, 0.295, -0.16), (0.44, 0.014, 0.07), rim)
    m.box((0, 0.17, -0.129), (0.34, 0.18, 0.004), rim)
    m.box((0, 0.17, -0.127), (0.32, 0.16, 0.004), "#0d1b24")
    m.box((0, 0.17, -0.1245), (0.28, 0.008, 0.002), laser)
    m.box((0, 0.17, -0.123), (0.32, 0.16, 0.004), "#9fe7ff55")
    m.box((0.17, 0.27, -0.127), (0.04, 0.02, 0.006), "#2ecc71")
    # its back, toward the register: a steel panel with the store's green band
    m.box((0, 0.16, -0.1915), (0.36, 0.2, 0.004), rim)
    m.box((0, 0.2, -0.194), (0.36, 0.025, 0.002), STORE_GREEN)
    # the beam itself, a faint sheet of light fanning from the tower's window to the glass
    m.box((0, 0.12, -0.07), (0.28, 0.003, 0.14), "#ff383840", (-40, 0, 0))


@model("register")
def _(m):  # the drawer slides out of the base toward +z
    m.box((0, 0.005, 0), (0.46, 0.01, 0.44), "#2d3436")
    for sx in (-1, 1):
        m.box((sx * 0.22, 0.06, 0), (0.02, 0.12, 0.44), "#3d4448")
    m.box((0, 0.06, -0.21), (0.46, 0.12, 0.02), "#3d4448")
    m.box((0, 0.13, 0), (0.46, 0.02, 0.44), "#3d4448")
    m.box((0, 0.17, 0.02), (0.4, 0.06, 0.36), "#dfe4ea", (-8, 0, 0))
    for row in range(4):
        for col in range(4):
            key = "#636e72" if col < 3 else ("#e17055" if row < 2 else "#00b894")
            m.box((-0.12 + col * 0.07, 0.205 + row * 0.006, 0.12 - row * 0.06), (0.05, 0.015, 0.045),
                  key, (-8, 0, 0))
    m.box((0.16, 0.21, -0.1), (0.08, 0.04, 0.1), "#b2bec3")  # receipt printer
    m.box((0.16, 0.232, -0.1), (0.05, 0.004, 0.01), "#111111")
    m.cyl((-0.08, 0.28, -0.12), 0.04, 0.16, "#636e72")
    m.box((-0.08, 0.4, -0.12), (0.26, 0.16, 0.03), "#2d3436", (-12, 0, 0))
    m.box((-0.08, 0.4, -0.103), (0.22, 0.12, 0.004), "#55efc4", (-12, 0, 0))  # the small screen
    m.box((-0.08, 0.42, -0.1), (0.16, 0.02, 0.004), "#00b894", (-12, 0, 0))


@model("register_drawer")
def _(m):  # closed, its front sits at z = 0.2 of the register
    m.box((0, 0.055, 0.215), (0.42, 0.1, 0.02), "#4b5458")
    m.box((0, 0.055, 0.23), (0.12, 0.02, 0.02), STEEL)
    m.box((0, 0.012, 0.0), (0.4, 0.012, 0.4), "#636e72")
    for x in (-0.15, -0.05, 0.05, 0.15):  # note and coin trays
        m.box((x, 0.04, 0.02), (0.085, 0.05, 0.3), "#2d3436")
        m.box((x, 0.06, 0.0), (0.07, 0.004, 0.14), "#27ae60")


@model("welcome_mat")
def _(m):
    m.box((0, 0.008, 0), (3.0, 0.016, 1.6), "#2f3542")
    m.box((0, 0.012, 0), (2.7, 0.016, 1.3), STORE_GREEN)
    m.box((0, 0.014, 0), (2.5, 0.016, 1.1), "#2f3542")
    for k in range(5):
        m.box((-0.8 + k * 0.4, 0.02, 0.0), (0.22, 0.008, 0.22), "#ffd32a", (0, 45, 0))


SIGN_WIDTH, SIGN_HEIGHT = 3.0, 0.8
SIGN_FACE = 0.046  # the board's faces, either side of its middle


@model("sign_board")
def _(m):  # hangs from the ceiling beam: 3 m wide, facing +z and -z
    for sx in (-1, 1):
        m.cyl((sx * 1.2, 0.75, 0), 0.02, 0.7, STEEL)
    m.box((0, 0, 0), (SIGN_WIDTH, SIGN_HEIGHT, 0.08), STORE_GREEN)
    m.box((0, 0.02, 0), (SIGN_WIDTH - 0.1, SIGN_HEIGHT - 0.2, 0.09), "#ffffff")
    m.box((0, -SIGN_HEIGHT / 2 + 0.03, 0), (SIGN_WIDTH, 0.06, 0.1), "#ffd32a")


# Capitals five dots wide and seven high, a row a string, "#" lit.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "J": ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "&": [".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def sign_lines(words, most=10):
    """The words in one line, or two of them balanced when one would be too long to read."""
    text = words.upper()
    if len(text) <= most or " " not in text:
        return [text]
    cuts = [i for i, c in enumerate(text) if c == " "]
    cut = min(cuts, key=lambda i: max(i, len(text) - i - 1))
    return [text[:cut], text[cut + 1:]]


def lettering(m, words, centre, width, height, color):
    """The words in raised dots on both faces of a board standing in the x-y plane, read the
    right way round from +z and from -z; a run of lit dots in a row is one box."""
    lines = sign_lines(words)
    for line in lines:
        assert all(c in GLYPHS for c in line), "no glyph for a letter of %r" % words
    cols = max(6 * len(line) - 1 for line in lines)
    rows = 8 * len(lines) - 1
    dot = min(width / cols, height / rows)
    for li, line in enumerate(lines):
        x0 = -(6 * len(line) - 1) * dot / 2
        top = rows * dot / 2 - li * 8 * dot
        for ci, c in enumerate(line):
            for k, run, first, last in glyph_blocks(GLYPHS[c]):
                x = x0 + (ci * 6 + (k + run) / 2) * dot
                y = centre[1] + top - (first + last + 1) / 2 * dot
                for face in (1, -1):  # seen from +z, the game's x runs to the left
                    m.box((centre[0] - face * x, y, face * (SIGN_FACE + 0.004)),
                          ((run - k) * dot, (last + 1 - first) * dot, 0.006), color)


def glyph_blocks(rows):
    """A glyph's lit dots as few boxes: each row's runs, a run joined with the same run in
    the rows under it. Yields (first column, column past the last, first row, last row)."""
    runs = []
    for ri, row in enumerate(rows):
        k = 0
        while k < len(row):
            if row[k] != "#":
                k += 1
                continue
            end = k
            while end < len(row) and row[end] == "#":
                end += 1
            runs.append((k, end, ri))
            k = end
    open_blocks = {}
    for k, end, ri in runs:
        block = open_blocks.get((k, end))
        if block and block[1] == ri - 1:
            block[1] = ri
        else:
            if block:
                yield (k, end, block[0], block[1])
            open_blocks[(k, end)] = [ri, ri]
    for (k, end), (first, last) in open_blocks.items():
        yield (k, end, first, last)


def sign_words_name(aisle):
    """The model that spells an aisle's name on its hanging sign."""
    return "sign_words_" + aisle.lower().replace(" ", "_")


def sign_words(aisle):
    m = Model()
    # Right of the aisle's badge at the board's left end.
    lettering(m, aisle, (0.42, 0.03), 1.9, SIGN_HEIGHT - 0.3, "#2f3542")
    MODELS[sign_words_name(aisle)] = m


@model("floor_tiles")
def _(m):  # a chequer of darker tiles over the light floor, 24 x 36 m
    for i in range(12):
        for j in range(18):
            if (i + j) % 2:
                m.box((-11 + i * 2, 0.003, -17 + j * 2), (2.0, 0.006, 2.0), "#cfd8e1")
    # the grout between the tiles, a line every metre each way
    for i in range(1, 24):
        m.box((-12 + i, 0.0065, 0), (0.02, 0.001, 36), "#b8c3cf")
    for j in range(1, 36):
        m.box((0, 0.0065, -18 + j), (24, 0.001, 0.02), "#b8c3cf")
    for x in (-1.2, 1.2):
        m.box((x, 0.007, -2), (0.12, 0.006, 30), "#1e9e5a")
    # a skirting where the floor meets each wall
    for sz in (-1, 1):
        m.box((0, 0.06, sz * 17.97), (24, 0.12, 0.06), "#2f3542")
    for sx in (-1, 1):
        m.box((sx * 11.97, 0.06, 0), (0.06, 0.12, 36), "#2f3542")


@model("entrance")
def _(m):  # sliding doors set against the inside of a wall, facing +z
    m.box((0, 2.5, 0), (3.0, 0.2, 0.12), STEEL)
    for sx in (-1, 1):
        m.box((sx * 1.45, 1.2, 0), (0.1, 2.4, 0.12), STEEL)
        m.box((sx * 0.72, 1.2, 0.02), (1.4, 2.4, 0.03), "#a6dcefaa")
        m.box((sx * 0.05, 1.2, 0.04), (0.03, 2.4, 0.02), STEEL)
        m.box((sx * 0.72, 1.0, 0.04), (1.3, 0.06, 0.01), STORE_GREEN)
    m.box((0, 2.95, 0.02), (2.4, 0.5, 0.06), STORE_GREEN)
    m.box((0, 2.95, 0.05), (2.2, 0.3, 0.01), "#ffffff")
    m.box((0, 2.95, 0.056), (1.2, 0.12, 0.01), STORE_GREEN)


# ---- guidance ------------------------------------------------------------------------------

def chevron(m, z, width, arm, thick, color, edge):
    """A flat ">" pointing +z with its tip at z: two arms meeting at the tip."""
    a = math.radians(36)
    for side in (-1, 1):
        cx = side * math.sin(a) * arm / 2
        cz = z - math.cos(a) * arm / 2
        m.box((cx, 0, cz), (width, thick, arm), color, (0, -side * 36, 0))
        m.box((cx, -thick * 0.45, cz), (width * 1.12, thick * 0.2, arm * 1.04), edge,
              (0, -side * 36, 0))


@model("guide_arrow")
def _(m):  # one chevron lying flat, pointing +z; centred on y = 0 so it can float
    chevron(m, 0.32, 0.17, 0.5, 0.08, "#2ecc71", "#0b6e3a")


@model("goal_ring")
def _(m):  # a ring 1 m across on the floor, in segments
    n = 28
    for k in range(n):
        w = 360.0 * k / n
        x, z = 0.5 * math.sin(math.radians(w)), 0.5 * math.cos(math.radians(w))
        m.box((x, 0.01, z), (0.065, 0.02, 2 * math.pi * 0.5 / n * 1.08), "#ffd32a", (0, w, 0))


@model("beacon")
def _(m):  # a column of light 1 m across and 1 m high (scaled), with a bright core
    m.cyl((0, 0.5, 0), 1.0, 1.0, "#ffd32a3a")
    m.cyl((0, 0.5, 0), 0.35, 1.0, "#fff3a870")


@model("goal_beacon")
def _(m):  # the current goal's marker: a lamp of light 2.4 m high, over the shelves, on a foot
    m.cyl((0, 1.2, 0), 0.5, 2.4, "#ffd32a48")
    m.cyl((0, 1.2, 0), 0.16, 2.4, "#fff3a888")
    m.cyl((0, 0.03, 0), 0.62, 0.06, "#ffd32a")
    m.cyl((0, 0.065, 0), 0.5, 0.01, "#fff3a8")
    m.sphere((0, 2.42, 0), (0.2, 0.12, 0.2), "#fff3a8")


@model("ghost_hand")
def _(m):  # a pointing hand facing +z, the index fingertip at the origin, pointing down
    skin, line, cuff = "#fffaf0", "#b2bec3", "#74b9ff"
    m.box((0.012, 0.085, 0), (0.03, 0.11, 0.03), skin)            # the index finger
    m.box((0.012, 0.006, 0.012), (0.02, 0.012, 0.008), line)      # its nail
    m.box((0.04, 0.17, -0.004), (0.11, 0.1, 0.045), skin)         # the palm
    for k in range(3):                                            # the other fingers, curled
        m.box((0.043 + 0.026 * k, 0.12, 0.01), (0.024, 0.035, 0.04), skin)
        m.box((0.043 + 0.026 * k, 0.104, 0.026), (0.02, 0.004, 0.006), line)
    m.box((-0.03, 0.15, 0.0), (0.026, 0.07, 0.03), skin, (0, 0, 35))  # the thumb
    m.box((0.04, 0.245, -0.006), (0.115, 0.05, 0.05), cuff)       # the sleeve



for _m in MODELS.values():
    fit_print(_m)


def aisle_signs():
    """Each aisle's words, from the goods table."""
    import goods
    for aisle in dict.fromkeys(goods.AISLE.values()):
        sign_words(aisle)


aisle_signs()


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, m in sorted(MODELS.items()):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write(m.text())
    print("wrote %d models to %s" % (len(MODELS), OUT))


if __name__ == "__main__":
    main()
