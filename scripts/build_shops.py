#!/usr/bin/env python3
"""Writes the two shop scenes from scratch: content/scenes/character_selection.json and
content/scenes/cart_selection.json (content/scenes.json, kept by hand, names them).

The character shop is a long stage: the eight characters stand in a row along -x, each on
its own pedestal before its own backdrop panel, and the shop camera glides between the
eight viewpoints the controller holds (1.14 up, 1 forward, turned to look back along -z
and 19 degrees down). The cart shop is one turntable before a still camera; the eleven
cart models stand on it and the controller shows one at a time.

Both screens are laid out for a phone held sideways (1280x720 canvas): touch targets and
texts big enough at the smallest phone's height (phone_sizes.py), and nothing under the
banner strip at the top centre.
Run it again after changing anything here; it writes both scenes anew.
  python3 build_shops.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_levels as levels  # noqa: E402
import dress_store as store  # noqa: E402
import make_models  # noqa: E402
import phone_sizes  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))
CHARACTER_SCENE = ("Character Selection", "scenes/character_selection.json")
CART_SCENE = ("Cart Selection", "scenes/cart_selection.json")
HOLDER = "Script Holder"
# Where a chosen look leads: the player has dressed, now picks the store or the till.
SELECT_LEADS_TO = "Mode Selection"
HOME = "Main Menu"

obj, vec, model, box = store.obj, store.vec, store.model, store.box
ui, text, image, button, panel = levels.ui, levels.text, levels.image, levels.button, levels.panel

CANVAS = (1280, 720)
BANNER = (440, 64)  # the banner ad's strip at the top centre (prefabs/ad_banner.json)

# ---- the character stage ------------------------------------------------------------------

CHARACTERS = 8
VIEW_X = [0, -2.884, -5.877, -8.977, -12.085, -15.374, -18.756, -21.83]
VIEW_Y, VIEW_Z = 1.14, 1.0
VIEW_ANGLES = (19, 180, 0)
# In front of each viewpoint, facing it. The camera looks down at 19 degrees from 1.14 up,
# so a full-sized figure this close would lose its head off the top of the screen: the
# figures are shown a little smaller than in the store, and stand in the upper middle of
# the picture, clear of the buttons below.
STAND_Z = -1.6
FIGURE_SCALE = 0.74
PEDESTAL = (1.0, 0.08)  # across, high
BACKDROP_Z = -3.4
PANEL_COLOURS = ["#ff9f43", "#54a0ff", "#1dd1a1", "#f368e0", "#feca57", "#48dbfb", "#ff6b6b",
                 "#5f27cd"]
GLIDE_RATE = 3.0

# ---- the cart stand -----------------------------------------------------------------------

CARTS = 11
TURNTABLE = (1.7, 0.12)  # across, high
CART_YAW = 35            # three-quarter view of the cart at entry
CART_CAMERA = ((0, 1.55, 2.3), (28, 180, 0))
SPIN_SPEED = 0.15        # of the spin clip's half turn a second


def check():
    assert len(VIEW_X) == CHARACTERS and len(PANEL_COLOURS) == CHARACTERS
    for n in range(CHARACTERS):
        assert "character_%d" % n in make_models.MODELS, "no model character_%d" % n
    for n in range(CARTS):
        assert "cart_%d" % n in make_models.MODELS, "no model cart_%d" % n


def call(controller, op):
    return ["%s:%s.%s" % (HOLDER, controller, op)]


DARK = "#1e272e"
GOLD = "#feca57"


# ---- 3D -------------------------------------------------------------------------------------

def camera(pos, rot):
    return obj("Main Camera", pos, rot, [{"class": "Camera", "fieldOfView": 60, "depth": 0,
                                          "background": "#2d3a6b"}], tag="MainCamera")


def character_stage():
    lo, hi = VIEW_X[-1] - 4, VIEW_X[0] + 4
    mid, length = (lo + hi) / 2, hi - lo
    floor = box("Floor", (mid, -0.5, -1), (length, 1, 10), "#efe3d0")
    runner = box("Runner", (mid, 0.005, STAND_Z), (length, 0.01, 1.6), "#d35454")
    wall = box("Backdrop", (mid, 2, BACKDROP_Z - 0.3), (length, 4, 0.4), "#34495e")
    skirting = box("Skirting", (mid, 0.15, BACKDROP_Z - 0.08), (length, 0.3, 0.06), "#2c3e50")
    stands = []
    for n, x in enumerate(VIEW_X):
        colour = PANEL_COLOURS[n]
        w, h = PEDESTAL
        stands.append(obj("Stand %d" % n, (x, 0, 0), None, children=[
            box("Panel", (0, 1.3, BACKDROP_Z), (2.3, 2.2, 0.06), colour),
            box("Panel Trim", (0, 2.45, BACKDROP_Z + 0.01), (2.3, 0.1, 0.06), "#ffffff"),
            box("Panel Stripe", (0, 0.55, BACKDROP_Z + 0.01), (2.3, 0.06, 0.06), "#ffffff"),
            obj("Pedestal", (0, h / 2, STAND_Z), None,
                [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#fdfdfd"}],
                scale=vec(w, h / 2, w)),
            obj("Pedestal Ring", (0, h / 2, STAND_Z), None,
                [{"class": "MeshRenderer", "shape": "Cylinder", "color": colour}],
                scale=vec(w + 0.08, h / 2 - 0.01, w + 0.08)),
        ]))
    figures = [obj("Character %d" % n, (x, PEDESTAL[1], STAND_Z), None, [model("character_%d" % n)],
                   scale=FIGURE_SCALE)
               for n, x in enumerate(VIEW_X)]
    return [obj("Stage", children=[floor, runner, wall, skirting] + stands),
            obj("Characters", children=figures)]


def cart_stand():
    floor = box("Floor", (0, -0.5, -1), (14, 1, 12), "#efe3d0")
    wall = box("Backdrop", (0, 2, -3.3), (14, 4, 0.4), "#34495e")
    # Pale behind the cart, so every cart's colour stands out against it, the dark one too.
    panel_ = box("Panel", (0, 1.4, -3.07), (3.6, 2.6, 0.06), "#f7e9c3")
    trim = box("Panel Trim", (0, 2.75, -3.06), (3.6, 0.1, 0.06), GOLD)
    rug = obj("Rug", (0, 0.005, 0), None,
              [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#d35454"}],
              scale=vec(3.0, 0.005, 3.0))
    d, h = TURNTABLE
    base = obj("Turntable Base", (0, h / 2, 0), None,
               [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#576574"}],
               scale=vec(d + 0.1, h / 2, d + 0.1))
    # A thin white top on the base; the carts stand on it and turn with the stand, which is
    # kept apart from the disc so the disc's flat scale does not squash them.
    top_h = 0.02
    disc = obj("Turntable Top", (0, h + top_h / 2, 0), None,
               [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#fdfdfd"}],
               scale=vec(d, top_h / 2, d))
    carts = [obj("Cart %d" % n, (0, 0, 0), (0, CART_YAW, 0), [model("cart_%d" % n)],
                 active=n == 0)
             for n in range(CARTS)]
    top = obj("Turntable", (0, h + top_h, 0), None,
              [{"class": "Animator", "clip": "spin", "speed": SPIN_SPEED}], children=carts)
    return [obj("Stage", children=[floor, wall, panel_, trim, rug, base, disc]), top]


# ---- the canvas ----------------------------------------------------------------------------


def coin(name, pos, d=40):
    return levels.picture(name, "coin", (0, 0.5), pos, (d + 4, d + 4))


def money_pill():
    # Rimmed in gold, so it reads over the dark backdrop as well as over the floor.
    face = ui("Face", (0.5, 0.5), (0, 0), (250, 60), image("#1e272e", 30, False), children=[
        coin("Coin", (34, 0), 44),
        ui("TotalEarning", (0, 0.5), (148, 0), (176, 56), text("$0", 34, "#ffffff", True, "Left", shrink_to=22)),
    ])
    return ui("Money", (1, 0), (-152, 56), (258, 68), image(GOLD, 34, False), children=[face])


def title(label):
    # Beside the back button: the top centre is the banner's, and below it the figure's head.
    return ui("Title", (0, 0), (306, 56), (210, 60), text(label, 32, "#ffffff", True, "Left"))


def padlock(at):
    """The padlock picture by the top of the locked figure."""
    return levels.picture("Lockimage", "lock", (0.5, 0.5), at, (118, 118))


def price_badge():
    return ui("priceimage", (0.5, 1), (0, -186), (230, 60), image("#1e272ecc", 30, False),
              children=[coin("Coin", (34, 0), 40),
                        ui("price", (0, 0.5), (132, 0), (150, 52),
                           text("1000", 32, GOLD, True, "Left"))])


def browse_buttons(controller):
    arrows = []
    for name, op, anchor, x, glyph in (("leftButton", "Left", (0, 0.5), 96, "<"),
                                       ("rightButton", "Right", (1, 0.5), -96, ">")):
        arrows.append(button(name, glyph, anchor, (x, -40), call(controller, op), size=(112, 112),
                             round_=True, **{"Image": {"cornerRadius": 56},
                                             "Label:Text": {"text": glyph, "fontSize": 60}}))
    return arrows


def promo(controller, name, colour, glyph, pos):
    """A promoted app's icon with its name under it."""
    b = button(name, glyph, (0, 1), pos, call(controller, name), size=(92, 92), color=colour,
               **{"Image": {"cornerRadius": 22},
                  "Label:Text": {"text": glyph, "fontSize": 44}})
    b["children"] = [ui("Caption", (0.5, 1), (0, 18), (132, 28),
                        text(name, 22, "#ffffff", True))]
    return b


def watch_ad():
    """Fifty more to spend. Shut until its rewarded ad has loaded, when the ad behaviour
    gives it its press action."""
    return button("WatchAdButton", "Watch ad: +$50", (1, 1), (-170, -88), [], size=(280, 90),
                  color="#e67e22",
                  components=[{"class": "RewardedAdsButton", "_showAdButton": "Canvas/WatchAdButton"}],
                  **{"Button": {"interactable": False}, "Label:Text": {"fontSize": 28}})


def dialogs(controller, item):
    """The not-enough-money dialog and the buying dialog, each over a dimmed screen that
    keeps touches from the buttons behind it."""
    def modal(name, dialog, close):
        dialog["active"] = True
        dialog["scale"] = 1
        # Keys as well as touches wait for the dialog; Back answers it with `close`.
        mark = {"class": "Panel", "holdsPlay": True,
                "closeButton": "%s/Dialog/%s" % (name, close)}
        dim = ui(name, (0.5, 0.5), (0, 0), CANVAS, image("#000000a0", 0, True), mark,
                 children=[dialog], active=False)
        dim["components"][0]["fillScreen"] = True  # to every edge of a phone's wider screen
        return dim

    broke = panel("Dialog", "Not enough money", (720, 420), [
        ui("Message", (0.5, 0.5), (0, -20), (640, 150),
           text("Not enough saved for this %s yet.\n"
                "Play the store levels to earn more." % item, 30)),
        button("InsufficientOkButton", "OK", (0.5, 1), (0, -72),
               call(controller, "InsufficientOkButton"), color="#27ae60"),
    ])
    buying = panel("Dialog", "Buy this %s?" % item, (720, 420), [
        ui("Message", (0.5, 0.5), (0, -20), (640, 120),
           text("It is yours to play with for good.", 30)),
        button("BuyYesButton", "Buy", (0.5, 1), (-140, -72), call(controller, "BuyButton"),
               color="#f39c12"),
        button("BuyNoButton", "No", (0.5, 1), (140, -72), call(controller, "BuyNoButton"),
               color="#8395a7"),
    ])
    return [modal("insufficientcash", broke, "InsufficientOkButton"),
            modal("buyingdialogue", buying, "BuyNoButton")]


def canvas(controller, heading, item, promos, lock_at):
    children = [
        title(heading),
        button("Back", "Back", (0, 0), (104, 56), call(controller, "Back"), size=(160, 90),
               color="#576574", components=[{"class": "SceneLoadAction", "sceneName": HOME}]),
        money_pill(),
    ] + browse_buttons(controller) + [
        padlock(lock_at),
        price_badge(),
        button("buybutton", "Buy", (0.5, 1), (0, -88), call(controller, "BuyButton"),
               size=(300, 92), color="#f39c12",
               **{"Label:Text": {"fontSize": 40}}),
        button("selectButton", "Select", (0.5, 1), (0, -88), call(controller, "Select"),
               size=(300, 92), color="#27ae60",
               components=[{"class": "SceneLoadAction", "sceneName": SELECT_LEADS_TO}],
               **{"Label:Text": {"fontSize": 40}}),
    ] + [promo(controller, name, colour, glyph, (84 + 134 * i, -96))
         for i, (name, colour, glyph) in enumerate(promos)] + [watch_ad()] + dialogs(controller, item)
    return obj("Canvas", components=[{"class": "Canvas", "referenceSize": list(CANVAS)}],
               children=children)


def hud_fields():
    return {
        "leftButton": "Canvas/leftButton",
        "rightButton": "Canvas/rightButton",
        "selectButton": "Canvas/selectButton",
        "buybutton": "Canvas/buybutton",
        "insufficientcash": "Canvas/insufficientcash",
        "buyingdialogue": "Canvas/buyingdialogue",
        "Lockimage": "Canvas/Lockimage",
        "priceimage": "Canvas/priceimage",
        "price": "Canvas/priceimage/price",
        "TotalEarning": "Canvas/Money/Face/TotalEarning",
    }


PROMOS = [("Tarvessa", "#ee5253", "T"), ("Mirelune", "#0abde3", "M"), ("Cobbleton", "#10ac84", "C")]


def character_scene():
    controller = "CharacterSelection"
    fields = {"class": controller, **hud_fields(),
              "cam": "Main Camera",
              "List": ["Characters/Character %d" % n for n in range(CHARACTERS)],
              "speed": GLIDE_RATE}
    cam = camera((VIEW_X[0], VIEW_Y, VIEW_Z), VIEW_ANGLES)
    return {"objects": [obj(HOLDER, components=[fields]), cam] + character_stage() +
            [canvas(controller, "Characters", "character", PROMOS[:1], (150, -200))]}


def cart_scene():
    controller = "CartSelection"
    fields = {"class": controller, **hud_fields(),
              "List": ["Turntable/Cart %d" % n for n in range(CARTS)]}
    pos, rot = CART_CAMERA
    return {"objects": [obj(HOLDER, components=[fields]), camera(pos, rot)] + cart_stand() +
            [canvas(controller, "Carts", "cart", PROMOS, (215, -215))]}


# ---- the layout rules ------------------------------------------------------------------------

def rects(o, parent=((0, 0), CANVAS), out=None):
    """Every UI object's rectangle in canvas pixels (anchors and positions, pivot centred)."""
    out = [] if out is None else out
    rt = next((c for c in o.get("components", []) if c["class"] == "RectTransform"), None)
    if o.get("prefab"):
        rt = dict(json.load(open(os.path.join(CONTENT, o["prefab"])))["object"]["components"][0])
        rt.update(o.get("set", {}).get("RectTransform", {}))
    here = parent
    if rt:
        (px, py), (pw, ph) = parent
        ax, ay = rt.get("anchor", (0.5, 0.5))
        x, y = rt.get("position", (0, 0))
        w, h = rt.get("size", (100, 100))
        cx, cy = px + ax * pw + x, py + ay * ph + y
        here = ((cx - w / 2, cy - h / 2), (w, h))
        out.append((o, here))
    for child in o.get("children", []):
        rects(child, here, out)
    return out


def check_layout(scene):
    phone_sizes.check(scene["objects"], scene_name(scene))
    canvas_ = next(o for o in scene["objects"] if o["name"] == "Canvas")
    bx0, bx1 = (CANVAS[0] - BANNER[0]) / 2, (CANVAS[0] + BANNER[0]) / 2
    for top in canvas_["children"]:
        # A dialog's dim covers the whole screen, the banner's strip too; what it holds
        # keeps to the middle.
        modal = top["name"] in ("insufficientcash", "buyingdialogue")
        for o, ((x, y), (w, h)) in rects(top):
            if o is not top or not modal:
                assert not (y < BANNER[1] and x < bx1 and x + w > bx0), \
                    "%s lies under the banner strip" % o["name"]


def scene_name(scene):
    holder = next(o for o in scene["objects"] if o["name"] == HOLDER)
    return holder["components"][0]["class"]


def write(scene, relative):
    with open(os.path.join(CONTENT, relative), "w") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    check()
    for (_name, relative), build in ((CHARACTER_SCENE, character_scene), (CART_SCENE, cart_scene)):
        scene = build()
        check_layout(scene)
        write(scene, relative)


if __name__ == "__main__":
    main()
