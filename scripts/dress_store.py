#!/usr/bin/env python3
"""Dresses the store with the composed models: writes the store scene's parts
content/scenes/store/shelves.json (the room, shelves, goods, signs and the checkout counter
with its register) and content/scenes/store/atm.json (the cash machine and the zones where
the player uses it). Run it again after changing the layout here: it writes both whole.
  python3 dress_store.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import goods as catalogue  # noqa: E402
import make_models  # noqa: E402
import scene_parts  # noqa: E402

SHELVES_PART = scene_parts.store_part("shelves")
ATM_PART = scene_parts.store_part("atm")


def r(v):
    v = round(float(v), 3)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def vec(*c):
    return [r(x) for x in c]


def model(name):
    return {"class": "MeshRenderer", "shape": "Model", "model": name}


def obj(name, pos=None, rot=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["position"] = vec(*pos)
    if rot is not None and any(rot):
        o["rotation"] = vec(*rot)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def file_name(good):
    return good.lower().replace(" ", "_")


def width_along_x(name):
    lo, hi = 1e9, -1e9
    for p in make_models.MODELS[name].parts:
        half = 0.5 * max(p["scale"])
        lo, hi = min(lo, p["position"][0] - half), max(hi, p["position"][0] + half)
    return hi - lo


# ---- what goes where ----------------------------------------------------------------------

# (shelf, category, sign colour, icon model, side facing the wider aisle); each shelf holds
# its aisle's goods from goods.py, and AISLES carries them as the last entry of its row.
SHELVES = [
    (1, "Fruit", "#43a047", "green_apple", +1),
    (2, "Meat and Fish", "#c0392b", "fish", +1),
    (3, "Dairy", "#1e88e5", "red_milk", +1),
    (4, "Frozen and Deli", "#00a8cc", "yellow_cheese_pizza", +1),
    (5, "Drinks", "#ff7f00", "orange_bottle", -1),
    (6, "Wine", "#7b1fa2", "red_wine_bottle", -1),
    (7, "Tea and Coffee", "#6d4c41", "lipton_tea", -1),
    (8, "Bakery", "#f39c12", "blue_cookies", -1),
]
AISLES = [row + (catalogue.in_aisle(row[1]),) for row in SHELVES]
assert sorted(g for *_, names in AISLES for g in names) == sorted(catalogue.NAMES), \
    "every good on one shelf"
SHELF_AT = {1: (-8, -4), 2: (-8, 6), 3: (-3, -4), 4: (-3, 6), 5: (3, -4), 6: (3, 6), 7: (8, -4),
            8: (8, 6)}
SHELF_SIZE = (1.2, 2.0, 7.0)
BOARDS = [0.15, 0.6, 1.05, 1.5]
EYE_LEVEL_FIRST = [1.05, 0.6, 1.5, 0.15]
UNIT_Z = [-2.0, 0.0, 2.0]


def shelf(number, at=None):
    """One shelf of the aisles, at its place in the store or at `at` (x, z)."""
    x, z = at or SHELF_AT[number]
    units = []
    for side, label in ((+1, "East"), (-1, "West")):
        for k, uz in enumerate(UNIT_Z):
            units.append(obj("Unit %s %d" % (label, k + 1), (side * 0.3, 0, uz), (0, side * 90, 0),
                             [model("shelf_unit")]))
    units.append(obj("End North", (0, 0, 3.3), None, [model("shelf_end")]))
    units.append(obj("End South", (0, 0, -3.3), (0, 180, 0), [model("shelf_end")]))
    # One solid box per shelf: the walkable floor is the floor minus the solid boxes on it.
    collider = {"class": "BoxCollider", "center": [0, 1, 0], "size": list(SHELF_SIZE)}
    return obj("Shelf %d" % number, (x, 0, z), None, [collider], units)


def goods_of(number, goods, primary, counts, at=None):
    """Each good's own spot at eye level on the side facing the wider aisle, then repeats."""
    x, z = at or SHELF_AT[number]
    out = []
    rows = []
    for side, facings in ((primary, 3), (-primary, 2)):
        for board in EYE_LEVEL_FIRST:
            for uz in UNIT_Z:
                rows.append((side, board, uz, facings))
    for i, (side, board, uz, facings) in enumerate(rows):
        good = goods[i % len(goods)]
        m = file_name(good)
        w = width_along_x(m)
        n = max(1, min(facings, int(1.8 // (w + 0.08))))
        spacing = min(0.6, 1.8 / n)
        for f in range(n):
            middle = f == n // 2
            if middle and good not in counts:
                name = good
                counts[good] = 1
            else:
                counts[good] = counts.get(good, 1) + 1
                name = "%s (shelf %d)" % (good, counts[good])
            gz = z + uz + (f - (n - 1) / 2) * spacing
            out.append(obj(name, (x + side * 0.32, board, gz), (0, side * 90, 0), [model(m)]))
    # a promotion on the end cap facing the store's entrance side
    for j, board in enumerate((0.515, 1.015)):
        good = goods[j % len(goods)]
        m = file_name(good)
        n = max(1, min(3, int(1.1 // (width_along_x(m) + 0.05))))
        for f in range(n):
            counts[good] = counts.get(good, 1) + 1
            gx = x + (f - (n - 1) / 2) * min(0.38, 1.1 / n)
            out.append(obj("%s (shelf %d)" % (good, counts[good]), (gx, board, z - 3.3),
                           (0, 180, 0), [model(m)]))
    return out


def sign(number, category, color, icon):
    """The aisle's name in words, with one of its goods on a badge of the aisle's colour
    beside them, on both faces."""
    x, z = SHELF_AT[number]
    scale = 3.2
    children = [
        obj("Badge", (-1.05, 0.02, 0), None,
            [{"class": "MeshRenderer", "shape": "Box", "color": color}], scale=[0.62, 0.56, 0.096]),
        obj("Words", (0, 0, 0), None, [model(make_models.sign_words_name(category))]),
        obj("Icon Front", (-1.05, -0.3, -0.07), (0, 180, 0), [model(icon)], scale=scale),
        obj("Icon Back", (-1.05, -0.3, 0.07), None, [model(icon)], scale=scale),
    ]
    return obj("Sign %s" % category, (x, 3.1, z), None, [model("sign_board")], children)


def box(name, pos, size, color, collider=False, **extra):
    comps = [{"class": "MeshRenderer", "shape": "Box", "color": color}]
    if collider:
        comps.append({"class": "BoxCollider"})
    o = obj(name, pos, None, comps, **extra)
    o["scale"] = vec(*size)
    return o


def shell():
    """The room itself: the walkable floor, the walls with their trims, the floor's tiles,
    the entrance and its mat."""
    floor = box("Floor", (0, -0.5, 0), (24, 1, 36), "#e9edf2", collider=True, tag="Walkable")
    walls = [
        box("Wall North", (0, 2, 18.25), (24, 5, 0.5), "#f6f1e7", collider=True),
        box("Wall South", (0, 2, -18.25), (24, 5, 0.5), "#f6f1e7", collider=True),
        box("Wall East", (12.25, 2, 0), (0.5, 5, 36), "#f6f1e7", collider=True),
        box("Wall West", (-12.25, 2, 0), (0.5, 5, 36), "#f6f1e7", collider=True),
    ]
    trims = [
        box("Trim North", (0, 0.45, 17.98), (24, 0.9, 0.04), "#1e9e5a"),
        box("Trim South", (0, 0.45, -17.98), (24, 0.9, 0.04), "#1e9e5a"),
        box("Trim East", (11.98, 0.45, 0), (0.04, 0.9, 36), "#1e9e5a"),
        box("Trim West", (-11.98, 0.45, 0), (0.04, 0.9, 36), "#1e9e5a"),
        box("Frieze North", (0, 3.6, 17.98), (24, 0.3, 0.04), "#ffd32a"),
        box("Frieze East", (11.98, 3.6, 0), (0.04, 0.3, 36), "#ffd32a"),
        box("Frieze West", (-11.98, 3.6, 0), (0.04, 0.3, 36), "#ffd32a"),
    ]
    decor = [
        obj("Floor Tiles", (0, 0, 0), None, [model("floor_tiles")]),
        obj("Entrance", (9.5, 0, -17.93), None, [model("entrance")]),
        obj("Welcome Mat", (9.5, 0, -16.7), None, [model("welcome_mat")]),
    ]
    return [floor] + walls + trims + decor


def store():
    shelves = obj("Shelves", children=[shelf(n) for n, *_ in AISLES])
    counts = {}
    goods = []
    for number, category, _color, _icon, primary, names in AISLES:
        goods.append(obj(category, children=goods_of(number, names, primary, counts)))
    signs = obj("Signs", children=[sign(n, c, col, icon) for n, c, col, icon, *_ in AISLES])
    register = obj("Register", (1.05, 0.95, -0.3), (0, 180, 0), [model("register")],
                   [obj("Drawer", (0, 0, 0), None,
                        # Still until a right total enables it. The register is turned to
                        # face the player, so the slide runs backwards to come out first.
                        [model("register_drawer"),
                         {"class": "Animator", "clip": "slide", "speed": -1,
                          "enabled": False}])])
    checkout = obj("Checkout Counter", (6, 0, -11), None,
                   [model("checkout_counter"),
                    {"class": "BoxCollider", "center": [0, 0.5, 0], "size": [4, 1, 1.2]}],
                   [obj("Scanner", (0.5, 0.95, 0.1), (0, 180, 0), [model("scanner")]), register])
    return obj("Store", children=shell() + [shelves, obj("Goods", children=goods), signs, checkout])


# ---- the cash machine --------------------------------------------------------------------

ATM_AT = (-9, 0, -14)


def atm():
    """The machine, with two zones in front of and beside it where the player uses it."""
    machine = obj("Machine", (0, 0, 0), None,
                  [model("atm"),
                   {"class": "BoxCollider", "center": [0, 1.1, 0], "size": [1.2, 2.2, 0.8]}])
    zones = [obj("atmcol1", (0, 1, 1.2), None,
                 [{"class": "BoxCollider", "isTrigger": True, "size": [1.6, 2, 1.2]}], tag="ATM"),
             obj("atmcol2", (1.2, 1, 0.6), None,
                 [{"class": "BoxCollider", "isTrigger": True, "size": [0.8, 2, 1.2]}], tag="ATM")]
    return obj("ATM", ATM_AT, None, None, [machine] + zones)


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def main():
    missing = [g for *_, names in AISLES for g in names
               if file_name(g) not in make_models.MODELS]
    missing += ["the sign of " + c for _n, c, *_ in AISLES
                if make_models.sign_words_name(c) not in make_models.MODELS]
    if missing:
        sys.exit("no model for " + ", ".join(missing))
    scene_parts.write(SHELVES_PART, [store()])
    scene_parts.write(ATM_PART, [atm()])


if __name__ == "__main__":
    main()
