#!/usr/bin/env python3
"""Builds the level content of the store scene, as the scene's parts under
content/scenes/store/ (the scene file content/scenes/customer_mode.json, kept by hand,
composes them with the parts that dress_store.py and build_store_hud.py write):
  - levels.json: the level controller ("Script Holder") with every level's rules (its
    briefing and its time) and every other field of it, the start
    points ("Positions/Level N", levels 2-20 clear of every cart marker) and the shelf markers
    of each level ("Objectives/Level N": the listed goods in visiting order, then "Cash
    Counter Indicator");
  - people.json: the walking view, the player (its looks, its carts, hands, spawn points and
    the arrow), the row of carts and their markers, four wandering shoppers ("Walkers");
  - checkout.json: the goods templates ("Templates"), the checkout places and glow, the
    checkout cameras;
  - lists.json: the shopping-list entries ("Canvas/listitems/Level N") and the pick-up button;
  - checkout_hud.json: the priced lists ("Canvas/priceitemslist/Level N") under the register
    calculator's heading, the scan pictures and the try-again notice;
  - atm_screens.json: the ATM's PIN and amount screens;
  - guides.json: what leads the player to a goal in the store: the ring round the current
    goal, level 1's beacon at the cash machine, the checkout's highlight, ghost hand and
    scanner beam (the arrow rides with the player in
    people.json, the pointer at the screen's edge with the lists in lists.json).
Run it again after changing a list here: it writes every one of them whole.
  python3 build_levels.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dress_store  # noqa: E402
import goods as catalogue  # noqa: E402
import make_models  # noqa: E402
import phone_sizes  # noqa: E402
import scene_parts  # noqa: E402

obj, vec, find = dress_store.obj, dress_store.vec, dress_store.find
LEVELS = range(1, 21)

# ---- the shopping lists, by hand ---------------------------------------------------------
# Two goods at first, five at the end (the checkout bills at most five). Each list is in
# walking order from the carts by the entrance, ending near the checkout.
LISTS = {
    2: ["Red Milk", "Orange Bottle"],
    3: ["Yellow Lemon", "Lipton Tea"],
    4: ["Green Apple", "Blue Cookies"],
    5: ["Purple Grapes", "Green Milk", "Purple Bottle"],
    6: ["Bone Meat", "Blue Pizza Mozerella", "Red Wine Bottle"],
    7: ["Orange", "Red Kefir", "Red Tea"],
    8: ["Fish", "Yellow Cheese Pizza", "Orange Red Cookies"],
    9: ["Red Cherry", "Blue White Milk", "Green Bottle"],
    10: ["Circle Meat", "Open Cheese Slice", "Blue Wine Bottle", "Purple Cookies"],
    11: ["Green Fruit", "Blue Milk", "Yellow Bottle", "Grey Green Tea"],
    12: ["Prawns", "Red Butter", "Orange Wine Bottle", "Orange Red Cookies Pack"],
    13: ["Green Fruit Pack", "Green Kefir", "Cherry Bottle", "Purple Tea"],
    14: ["Qeema", "Yellow Butter", "Green Wine Bottle", "Purple Cookies Pack"],
    15: ["Yellow Lemon", "Chaamp", "Blue Cream", "Orange Bottle", "Orange Coffee"],
    16: ["Green Apple", "Boneless Meat", "Red Milk", "Red Wine Bottle", "Blue Cookies"],
    17: ["Purple Grapes", "Fish", "Yellow Cheese Pizza", "Green Bottle", "Lipton Tea"],
    18: ["Orange", "Bone Meat", "Green Kefir", "Blue Wine Bottle", "Purple Cookies"],
    19: ["Red Cherry", "Prawns", "Blue Pizza Mozerella", "Purple Bottle", "Red Tea"],
    20: ["Green Fruit", "Circle Meat", "Red Butter", "Green Wine Bottle", "Orange Red Cookies"],
}

# What each level asks and how long its clock runs, in seconds: level 1 is the cash machine;
# the lists of four or five goods (levels 10-20) get half a minute more.
ATM_BRIEFING = "Go to atm Machine and withdraw money"
SHOP_BRIEFING = "Get the cart than buy grocery items in the list and checkout"
RULES = {1: (ATM_BRIEFING, 20)}
RULES.update({n: (SHOP_BRIEFING, 180 if n <= 9 else 210) for n in range(2, 21)})

# Price of each good and the level controller's template field for it: goods.py.
PRICES = catalogue.PRICES
TEMPLATE_FIELD = catalogue.TEMPLATE_FIELD

PIN = "1234"
CHECKOUT = "Cash Counter Indicator"
MAX_ON_BILL = 5

# ---- places in the store -----------------------------------------------------------------

CATEGORY = {}   # good -> (category, shelf number, side facing the aisle, index on the shelf)
for number, category, _color, _icon, primary, names in dress_store.AISLES:
    for i, good in enumerate(names):
        CATEGORY[good] = (category, number, primary, i)
COLOUR = {category: color for _n, category, color, *_ in dress_store.AISLES}

COUNTER = (6.0, 0.0, -11.0)       # Store/Checkout Counter
COUNTER_TOP = 1.0
SCANNER = (6.5, 0.95, -10.9)      # Store/Checkout Counter/Scanner, in the store


def shelf_spot(good):
    """Where the good's own spot is: eye level first, on the side facing the wider aisle."""
    _cat, number, side, i = CATEGORY[good]
    x, z = dress_store.SHELF_AT[number]
    board = dress_store.EYE_LEVEL_FIRST[i // 3]
    uz = dress_store.UNIT_Z[i % 3]
    return (x + side * 0.32, board, z + uz), side


def marker_spot(good):
    (sx, _board, sz), side = shelf_spot(good)
    half = dress_store.SHELF_SIZE[0] / 2
    return (sx - side * 0.32 + side * (half + 0.8), 0.02, sz)


# ---- pieces ------------------------------------------------------------------------------

def ui(name, anchor, pos, size, *components, children=None, **extra):
    comps = [{"class": "RectTransform", "anchor": list(anchor), "position": list(pos),
              "size": list(size)}] + list(components)
    o = {"name": name}
    o.update(extra)
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def text(value, size=30, color="#2d3436", bold=False, align="Center", shrink_to=None):
    """A text; with `shrink_to`, one drawn smaller, down to that size, where it is too long
    for its box (money, names of goods, numbers)."""
    t = {"class": "Text", "text": value, "fontSize": size, "color": color, "bold": bold,
         "align": align}
    if shrink_to:
        t["minFontSize"] = shrink_to
    return t


def image(color, radius=0, raycast=None, **extra):
    c = {"class": "Image", "color": color, "cornerRadius": radius}
    if raycast is not None:
        c["raycastTarget"] = raycast
    c.update(extra)
    return c


def picture(name, sprite, anchor, pos, size, color="#ffffff", **extra):
    """A content picture (pictures/SPRITE.png, or "model:NAME" for a model's icon) that lets
    the pointer through to what lies under it."""
    return ui(name, anchor, pos, size, image(color, 0, False, sprite=sprite), **extra)


def icon_button(name, sprite, anchor, pos, on_click, size=None, icon_size=None, **extra):
    """A round button showing a picture instead of a caption."""
    side = icon_size or int(0.6 * (size[1] if size else 84))
    o = button(name, "", anchor, pos, on_click, size=size, round_=True, **extra)
    o["children"] = [picture("Icon", sprite, (0.5, 0.5), (0, 0), (side, side))]
    return o


def good_icon(good):
    """The picture of a good: its icon, drawn from its own model."""
    return "model:" + dress_store.file_name(good)


# Captions that bring their picture: shown at the button's left, beside the caption.
CAPTION_ICONS = {"Home": "icons/home"}


def button(name, label, anchor, pos, on_click, size=None, color=None, round_=False, **extra):
    o = {"name": name,
         "prefab": "prefabs/ui/round_button.json" if round_ else "prefabs/ui/button.json",
         "set": {"Label:Text": {"text": label},
                 "RectTransform": {"anchor": list(anchor), "position": list(pos)},
                 "Button": {"onClick": on_click}}}
    if size:
        o["set"]["RectTransform"]["size"] = list(size)
        o["set"]["Label:RectTransform"] = {"size": list(size)}
    if color:
        o["set"]["Image"] = {"color": color}
    for k, v in extra.items():
        if k == "components":
            o["components"] = v
        else:
            o["set"].setdefault(k, {}).update(v)
    if label in CAPTION_ICONS:
        side = 40
        o["children"] = [picture("Icon", CAPTION_ICONS[label], (0, 0.5), (14 + side / 2, 0),
                                 (side, side))]
    return o


def panel(name, title, size, children):
    return {"name": name, "prefab": "prefabs/ui/panel.json",
            "set": {"Title:Text": {"text": title}, "RectTransform": {"size": list(size)}},
            "children": children}


def marker(name, pos, rot=None, radius=1.3):
    """A ring on the floor, drawn and touchable only once it is the current goal, with a
    beacon of light standing in it as its first child (hidden until then)."""
    flat = 0.04
    # A lamp of light standing in the ring, taller than the shelves so it shows over them.
    glow = obj("Glow", (0, 0.05 / flat, 0), None,
               [model_mesh("goal_beacon"), {"class": "Rotate"}],
               active=False, scale=vec(1 / radius, 1 / flat, 1 / radius))
    return obj(name, pos, rot,
               [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#ffd32aaa",
                 "enabled": False},
                {"class": "BoxCollider", "isTrigger": True, "size": [1, 2.6 / flat, 1],
                 "enabled": False}],
               [glow], tag="Gameplay Indicators", scale=vec(radius, flat, radius))


def checkout_spot():
    x, _y, z = COUNTER
    depth = 1.2
    # At the start of the belt, the cart clear of the counter: the goods go onto the belt
    # without passing over the scanner, which stands at the far end by the register.
    return (x - 1.3, 0.02, z + depth / 2 + 1.35)


def level_markers(level):
    goods = LISTS[level]
    children = [marker(g, marker_spot(g)) for g in goods]
    # Turned so the player, put on it at the checkout, faces the counter (south).
    children.append(marker(CHECKOUT, checkout_spot(), (0, 180, 0)))
    return children


def icon_tile(good, pos, side):
    """The good's icon on a small light tile, to read on the list's coloured rows."""
    return ui("Icon", (0, 0.5), pos, (side, side), image("#ffffffee", side * 0.25, False),
              children=[picture("Picture", good_icon(good), (0.5, 0.5), (0, 0),
                                (side - 4, side - 4))])


def list_panel(level):
    rows = []
    for i, good in enumerate(LISTS[level]):
        category = CATEGORY[good][0]
        rows.append(ui(good + " Image", (0.5, 0), (0, ROW_PITCH / 2 + 8 + i * ROW_PITCH),
                       (ROW_WIDTH, ROW_PITCH - 4),
                       image(COLOUR[category] + "e6", 12, False),
                       children=[
                           # Clear of the tick, which shows over the row's right end; a long
                           # name takes two lines rather than shrinking past reading.
                           ui("Label", (0, 0.5), (150, 0), (196, ROW_PITCH - 4),
                              text(good, 22, "#ffffff", True, "Left")),
                           ui("Tick", (1, 0.5), (-22, 0), (36, 36),
                              image("#2ecc71", 18, False),
                              children=[ui("Mark", (0.5, 0.5), (0, 0), (36, 36),
                                           text("\u2713", 26, "#ffffff", True))],
                              active=False),
                           icon_tile(good, (26, 0), 40),
                       ]))
    return rows


def price_panel(level):
    return price_rows(LISTS[level])


def price_rows(goods):
    """One row a good, its name and its price, from the top of the list down."""
    rows = []
    for i, good in enumerate(goods):
        rows.append(ui(good + " Price", (0.5, 0), (0, ROW_PITCH / 2 + 8 + i * ROW_PITCH),
                       (ROW_WIDTH, ROW_PITCH - 4),
                       image("#ffffffe6", 12, False),
                       children=[
                           ui("Label", (0, 0.5), (138, 0), (166, ROW_PITCH - 4),
                              text(good, 22, "#2d3436", False, "Left")),
                           ui("Price", (1, 0.5), (-40, 0), (72, 40),
                              text("$%d" % PRICES[good], 24, "#27ae60", True)),
                           picture("Icon", good_icon(good), (0, 0.5), (28, 0), (40, 40)),
                       ]))
    return rows


def model_box(good):
    lo = [1e9] * 3
    hi = [-1e9] * 3
    for p in make_models.MODELS[dress_store.file_name(good)].parts:
        half = 0.5 * max(p["scale"])
        for a in range(3):
            lo[a] = min(lo[a], p["position"][a] - half)
            hi[a] = max(hi[a], p["position"][a] + half)
    return vec(*[(lo[a] + hi[a]) / 2 for a in range(3)]), vec(*[hi[a] - lo[a] for a in range(3)])


def template(good, with_cart_behaviour):
    center, size = model_box(good)
    comps = [dress_store.model(dress_store.file_name(good)),
             {"class": "BoxCollider", "center": center, "size": size}]
    if with_cart_behaviour:
        # Dropped into the cart, the good falls onto the cart's floor and lands there.
        comps += [{"class": "Rigidbody"}, {"class": "ItemCollision"}]
    return obj(good, (0, 0, 0), None, comps, tag="Spawn item prefab", active=False)


# ---- the ATM screens ---------------------------------------------------------------------

def key(digit, col, row):
    return button("Key %s" % digit, digit, (0.5, 0.5), (-110 + col * 110, -40 + row * 96),
                  [{"object": "Player", "call": "CharacterCollisions.numberfunc",
                    "argument": digit}], size=(100, 90))


def atm_ui():
    backdrop = ui("ATMBG", (0.5, 0.5), (0, 0), (4000, 4000), image("#0b1e3ad9", 0, True),
                  active=False)
    slots = [ui("number%d" % (i + 1), (0.5, 0.5), (-99 + i * 66, 0), (56, 64),
                image("#f1f2f6", 10, False), text("", 40, "#1e3799", True))
             for i in range(4)]
    keys = [key(str(d), (d - 1) % 3, (d - 1) // 3) for d in range(1, 10)]
    keys.append(key("0", 1, 3))
    pin_screen = panel("ATMScreen", "Enter your PIN", (560, 660), [
        ui("Display", (0.5, 0), (0, 130), (300, 80), image("#dfe4ea", 14, False),
           children=slots),
        *keys,
        button("Clear", "Clear", (0.5, 0.5), (-110, 248), ["Player:CharacterCollisions.Clear"],
               size=(100, 90), color="#e67e22"),
        button("confirmbutton", "OK", (0.5, 0.5), (110, 248), ["Script Holder:MainScript.Confirm"],
               size=(100, 90), color="#27ae60", Button={"interactable": False},
               components=[{"class": "Animator", "clip": "pulse", "enabled": False}]),
        # On the corner, clear of the title.
        icon_button("ATMClose", "icons/close", (1, 0), (-22, 22),
                    ["Script Holder:MainScript.ATMClose"], size=(90, 90)),
        # On one line across the panel: wrapped, it ran out of its strip.
        ui("wrongtextDisplay", (0.5, 0.5), (0, -116), (530, 44), image("#e74c3c", 12, False),
           children=[ui("Label", (0.5, 0.5), (0, 0), (516, 44),
                        text("Wrong PIN, press Clear and try again", 22, "#ffffff"))],
           active=False),
        # The card the player holds, with the PIN on it.
        ui("PIN Card", (1, 0.5), (170, -180), (256, 160),
           image("#ffffff", 0, False, sprite="bank_card"),
           children=[ui("Caption", (0.5, 0), (0, 28), (220, 40),
                        text("Your card PIN", 22, "#dfe4ea", True)),
                     ui("RequiredPin", (0.5, 0.5), (28, 8), (170, 60),
                        text(PIN, 46, "#ffd32a", True))]),
    ])
    amounts = [("TwoFifty", "$100"), ("FiveHundred", "$200"), ("OneThousand", "$400")]
    amount_screen = panel("ATMScreen2", "Withdraw cash", (560, 620), [
        ui("Balance", (0.5, 0), (0, 112), (300, 40), text("Balance", 26, "#636e72")),
        ui("BalanceText", (0.5, 0), (0, 156), (300, 60), text("$0", 48, "#27ae60", True, shrink_to=22)),
        *[button(op, caption, (0.5, 0.5), (0, -70 + i * 100), ["Script Holder:MainScript." + op],
                 size=(260, 90)) for i, (op, caption) in enumerate(amounts)],
        ui("ATMScreen2notenoughcashtext", (0.5, 1), (0, -122), (500, 44),
           text("Here is your cash!", 28, "#e17055", True),
           active=False),
        ui("Next withdrawal", (0.5, 1), (-80, -62), (260, 40),
           text("Next withdrawal in", 22, "#636e72", False, "Right")),
        ui("_timer", (0.5, 1), (150, -62), (160, 40), text("", 26, "#1e3799", True, "Left"),
           {"class": "SC_CountdownTimer", "countdownFormatting": "HoursMinutesSeconds",
            "showMilliseconds": False, "countdownTime": 3600}),
        icon_button("ATM2Close", "icons/close", (1, 0), (-22, 22),
                    ["Script Holder:MainScript.ATM2Close"], size=(90, 90)),
    ])
    return [backdrop, pin_screen, amount_screen]


def scan_pictures(goods=None, anchor=(0.5, 0), pos=(0, 150)):
    """The picture the scanner shows for each good (of the whole catalogue unless given)."""
    pictures = []
    for good in goods or PRICES:
        # The price first and the name (with the good's icon under it) second: the checkout
        # shows and hides the card's first two children with its picture.
        pictures.append(ui(good + " Scan Image", anchor, pos, (340, 140),
                           image("#ffffffee", 20, False, enabled=False),
                           children=[
                               ui("Price", (0.5, 0.5), (56, 30), (216, 60),
                                  text(str(PRICES[good]), 48, "#27ae60", True), active=False),
                               # A long name takes two lines rather than shrinking.
                               ui("Name", (0.5, 0.5), (56, -30), (216, 56),
                                  text(good, 22, "#2d3436", True), active=False,
                                  children=[picture("Icon", good_icon(good), (0, 0.5),
                                                    (-56, 30), (100, 100))]),
                           ]))
    return ui("Scan Images", (0.5, 0.5), (0, 0), (1280, 720), children=pictures)


def pickup_button():
    o = button("PickupButton", "Pick up", (1, 1), (-170, -120),
               ["Player:CharacterCollisions.PickuppButton"], size=(240, 96), color="#27ae60")
    o["active"] = False
    return o


# ---- the register calculator -----------------------------------------------------------------

# Rows of the keypad, left to right; "0" takes two columns. One key a caption.
KEYPAD = [["c", "\u00b1", "%", "\u00f7"],
          ["7", "8", "9", "x"],
          ["4", "5", "6", "-"],
          ["1", "2", "3", "+"],
          ["0", ".", "="]]
KEY_SIZE, KEY_GAP = (90, 89), 6   # a finger's size at the smallest phone height
CALCULATOR_SIZE = (420, 626)      # clear of the money at the top left
CALCULATOR = "Register Calculator"
KEYS = "Calculator Keys"


def key_colour(caption):
    if caption == "=":
        return "#27ae60"
    if caption == "c":
        return "#e67e22"
    if caption.isdigit() or caption == ".":
        return "#4b6584"
    return "#778ca3"


def calculator_key(caption, col, row):
    kw, kh = KEY_SIZE
    wide = caption == "0"
    width = 2 * kw + KEY_GAP if wide else kw
    left = col * (kw + KEY_GAP) + (kw + KEY_GAP if col > 0 and KEYPAD[row][0] == "0" else 0)
    total = 4 * kw + 3 * KEY_GAP
    x = -total / 2 + left + width / 2
    y = -(5 * kh + 4 * KEY_GAP) / 2 + row * (kh + KEY_GAP) + kh / 2
    name = "Key " + caption
    path = "%s/%s" % (KEYS, name)
    return button(name, caption, (0.5, 0.5), (x, y), [path + ":Buttonn.onTapped"],
                  size=(width, kh), color=key_colour(caption),
                  components=[{"class": "Buttonn", "label": path + "/Label"}])


def calculator():
    """The register's keypad and displays; a child of the price-list heading, so it appears
    with the priced list when the register view comes on. Keys sit two levels under the
    animated keypad, as the keys expect."""
    w, h = CALCULATOR_SIZE
    keys = [calculator_key(c, col, row)
            for row, captions in enumerate(KEYPAD) for col, c in enumerate(captions)]
    pad_h = 5 * KEY_SIZE[1] + 4 * KEY_GAP
    # The longest number either line shows must fit at the smallest text. The total, the
    # value judged, is the big top line the eye lands on; the number being typed sits under it.
    display = ui("Display", (0.5, 0), (0, 90), (w - 24, 92), image("#dfe6e9", 14, False),
                 children=[
                     ui("Total Caption", (0, 0), (44, 26), (70, 34),
                        text("Total", 22, "#636e72", False, "Left")),
                     ui("Total Amount Input", (1, 0), (-159, 26), (306, 46),
                        text("0", 40, "#1e8449", False, "Right", shrink_to=22)),
                     ui("operatorLabel", (0, 1), (30, -20), (44, 34), text("", 26, "#636e72", True)),
                     ui("digitLabel", (1, 1), (-175, -20), (330, 34),
                        text("0", 28, "#2d3436", False, "Right", shrink_to=22)),
                 ])
    keypad = ui("Keypad", (0.5, 1), (0, -12 - pad_h / 2), (w - 36, pad_h),
                {"class": "Animator", "clip": "dip", "whileParameter": "Pressed",
                 "enabled": False},
                children=[ui(KEYS, (0.5, 0.5), (0, 0), (w - 36, pad_h), children=keys)])
    return ui(CALCULATOR, (0.5, 0.5), (0, 0), (w, h), image("#2d3436f2", 24, True),
              {"class": "Manager", "digitLabel": CALCULATOR + "/Display/digitLabel",
               "operatorLabel": CALCULATOR + "/Display/operatorLabel",
               "totalamountlabel": CALCULATOR + "/Display/Total Amount Input"},
              children=[ui("Title", (0.5, 0), (0, 27), (w, 34),
                           text("Add up the bill", 24, "#ffffff", True)),
                        display, keypad])


def place_calculator(heading):
    """Puts the calculator at the left of the screen, whatever the heading's place."""
    rect = next(c for c in heading["components"] if c["class"] == "RectTransform")
    ax, ay = rect["anchor"]
    px, py = rect["position"]
    hw, hh = rect["size"]
    cx, cy = ax * 1280 + px, ay * 720 + py    # the heading's middle in canvas pixels
    w, h = CALCULATOR_SIZE
    goal = (30 + w / 2, 84 + h / 2)           # the calculator's middle, under the money
    calc = calculator()
    calc["components"][0]["anchor"] = [0.5, 0.5]
    calc["components"][0]["position"] = [goal[0] - cx, goal[1] - cy]
    kids = [c for c in heading.get("children", []) if c.get("name") != CALCULATOR]
    heading["children"] = kids + [calc]


def try_again():
    return ui("Tryagain", (0.5, 0), (0, 120), (520, 70), image("#e74c3cf2", 18, False),
              children=[ui("Label", (0.5, 0.5), (0, 0), (500, 60),
                           text("Wrong total, try again", 32, "#ffffff", True))],
              active=False)


# ---- shoppers ------------------------------------------------------------------------------

# Where the four shoppers start, in the aisles, and which character each wears.
WALKERS = [("Walker1", (-5.5, 0.0, -3.0), 1), ("walker2", (0.0, 0.0, 4.5), 2),
           ("walker3", (5.5, 0.0, 1.0), 3), ("walker4", (0.0, 0.0, -5.0), 4)]


def walkers():
    people = []
    for name, pos, look in WALKERS:
        people.append(obj(name, pos, None, [
            {"class": "NavMeshAgent", "speed": 1.2, "angularSpeed": 240, "acceleration": 4},
            {"class": "WanderingAI", "wanderRadius": 8, "wanderTimer": 6},
            {"class": "Animator", "clip": "walk"}],
            [obj("Body", (0, 0, 0), None, [dress_store.model("character_%d" % look)])]))
    return obj("Walkers", children=people)


# ---- cameras and checkout ----------------------------------------------------------------

def camera(name, pos, rot, child=None, depth=0, clear=True):
    comps = [{"class": "Camera", "fieldOfView": 50, "depth": depth, "enabled": False}]
    if not clear:
        comps[0]["clearColour"] = False
    o = obj(name, pos, rot, comps, [child] if child else None)
    # The pointer reaches the counter and the scanner through whichever view is on.
    o["tag"] = "MainCamera"
    return o


def cameras():
    cx, _cy, cz = COUNTER
    money = obj("Money", (0, -0.6, 1.6), None,
                [{"class": "ParticleSystem", "playOnAwake": True, "loop": True, "duration": 3,
                  "color": "#2ecc71", "sprite": "banknote", "rate": 40}], active=False)
    return [
        camera("cashcountercamera", (cx - 0.3, 3.1, cz + 2.6), (50, 180, 0),
               obj("Counter Hint", (0, 0, 0), None, None, active=False)),
        camera("scanningmachinecamera", (SCANNER[0] - 0.27, 2.7, SCANNER[2] + 1.6), (55, 178, 0),
               obj("Scanner Hint", (0, 0, 0), None, None, active=False)),
        camera("cashmachinecaemera", (cx + 1.05, 1.85, cz + 1.0), (38, 180, 0)),
        camera("collectmoneycam", (cx + 1.05, 1.75, cz + 0.8), (33, 180, 0), money, depth=1,
               clear=False),
    ]


def checkout_places():
    cx, _cy, cz = COUNTER
    # On the belt, clear of the scanner's glow (a good touching it would be billed).
    places = [obj("counterpos%d" % (i + 1), (cx - 1.1 + i * 0.28, COUNTER_TOP + 0.02, cz + 0.15))
              for i in range(MAX_ON_BILL)]
    # The light on the scanner's glass, lying on it and its size; the trigger a good is read
    # by is the box over the glass it always was, 0.45 x 0.3 x 0.45 from the counter's top.
    glass, pane = SCANNER[1] + 0.07, (0.34, 0.3, 0.28)
    reach = (0.45, 0.3, 0.45)
    glow = obj("Scanning Glow", (SCANNER[0], glass, SCANNER[2]), None,
               [{"class": "MeshRenderer", "shape": "Plane", "color": "#e74c3c88",
                 "enabled": False},
                {"class": "BoxCollider", "isTrigger": True,
                 "center": vec(0, (COUNTER_TOP + 0.15 - glass) / pane[1], 0),
                 "size": vec(*(reach[i] / pane[i] for i in range(3)))},
                # It moves no more than the counter, but a dragged good has no body of its own.
                {"class": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"class": "Animator", "clip": "pulse", "enabled": False}],
               scale=list(pane))
    final = obj("finalpos", (cx + 1.6, COUNTER_TOP + 0.02, cz + 0.1))
    return obj("Checkout Places", children=places + [glow, final])


# ---- the player ----------------------------------------------------------------------------

CHARACTERS = 8      # looks, from make_models' character_N
CARTS = 11          # carts, from make_models' cart_N
PLAYER_START = (0, 0, -14)


def hands_and_spots():
    hands = [obj("Left Hand", (-0.22, 1.0, 0.42), None, None, tag="Left Hand"),
             obj("Right Hand", (0.22, 1.0, 0.42), None, None, tag="Right Hand"),
             obj("Body Target", (0, 0, 0.05), None, None, tag="Body"),
             obj("Look Target", (0, 1.3, 3.0), None, None, tag="Look")]
    # In the basket of the pushed cart (CartDummy stands 0.85 ahead of the player).
    spots = [(-0.15, 0.75, 0.7), (0.15, 0.75, 0.7), (-0.15, 0.75, 1.0), (0.15, 0.75, 1.0),
             (0, 0.75, 1.25), (0, 0.75, 0.85)]
    spawns = obj("Spawn Points", children=[obj("spawnpos%d" % (i + 1), p)
                                           for i, p in enumerate(spots)])
    return hands + [spawns]


def handler():
    return {"class": "CharacterCollisions",
            "RequiredPin": "ATMScreen/PIN Card/RequiredPin",
            "number1": "ATMScreen/Display/number1", "number2": "ATMScreen/Display/number2",
            "number3": "ATMScreen/Display/number3", "number4": "ATMScreen/Display/number4",
            "wrongtextDisplay": "ATMScreen/wrongtextDisplay",
            "confirmbutton": "ATMScreen/confirmbutton",
            "PickupButton": "Canvas/PickupButton",
            "counterdrawer": "Store/Checkout Counter/Register/Drawer"}


def pushed_cart(n):
    # A solid floor in the basket, for the goods dropped in to land on.
    return obj("Cart %d" % n, (0, 0, 0.85), None,
               [dress_store.model("cart_%d" % n),
                {"class": "BoxCollider", "center": [0, 0.41, 0], "size": [0.54, 0.04, 0.8]}],
               active=False)


def player():
    looks = [obj("Character %d" % n, children=[obj("Body", (0, 0, 0), None,
                                                     [dress_store.model("character_%d" % n)])],
                 active=False) for n in range(CHARACTERS)]
    # The arrow rides above the player and turns toward the current goal.
    arrow = obj("Ani_Arrow", active=False)
    arrow_chevron(arrow)
    return obj("Player", PLAYER_START, None, [
        {"class": "CharacterController", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"class": "PlayerMovement", "speed": 3.5, "joystick": "Canvas/joystick"},
        {"class": "Animator", "clip": "walk", "whileParameter": "Walk"},
        handler()],
        [obj("Characters", children=looks),
         obj("CartDummy", children=[pushed_cart(n) for n in range(CARTS)])]
        + hands_and_spots() + [arrow], tag="Player")


# The carts to choose from stand in a row by the entrance, each with its marker in front.
CART_ROW_X = [-4.0 + 0.8 * n for n in range(CARTS)]
CART_ROW_Z = -16.5
CART_MARKER_Z = -15.6
CART_MARKER_SCALE = (0.8, 0.04, 0.8)
CART_MARKER_SIZE = (1, 50, 1)


def cart_row():
    return obj("Cartoriginal", children=[
        obj("Cart %d" % n, (x, 0, CART_ROW_Z), None, [dress_store.model("cart_%d" % n)],
            active=False) for n, x in enumerate(CART_ROW_X)])


def cart_markers():
    return obj("CartIndicators", children=[
        obj("Cart %d" % n, (x, 0.02, CART_MARKER_Z), None,
            [{"class": "MeshRenderer", "shape": "Cylinder", "color": "#2ecc71aa"},
             {"class": "BoxCollider", "isTrigger": True, "size": list(CART_MARKER_SIZE)}],
            tag="Cart Indicator", active=False, scale=list(CART_MARKER_SCALE))
        for n, x in enumerate(CART_ROW_X)])


# ---- the walking view ----------------------------------------------------------------------

# High and back, looking a little past the player, and never turning while the player walks:
# a push goes where it points on screen because the view it is read against stays put. It
# opens behind the player as the level places it (facing the first goal), and wherever a
# wall pulls it in, it tips its look to keep the player and the cart ahead of or behind it
# whole in the frame.
FOLLOW_CAMERA = {"distance": 4.5, "height": 7.0, "heightDamping": 2, "rotationDamping": 0,
                 "lookAhead": 2.5, "pullIn": True, "eyeHeight": 0.5,
                 "wallProbe": 3.0, "settleAtStart": True, "keepWhole": 1.45,
                 "wholeHeight": 1.9, "frameMargin": 4}


def main_camera():
    follow = {"class": "SmoothFollowCS"}
    follow.update(FOLLOW_CAMERA)
    return obj("Main Camera", (0, 9, -24), (45, 0, 0),
               [{"class": "Camera", "fieldOfView": 55, "depth": 0}, follow], tag="MainCamera")


# ---- where each level starts ---------------------------------------------------------------

# Each level opens facing its first goal, the walking view behind the player (it takes the
# player's heading as the level places it). Level 1 starts mid-store by the south wall,
# turned toward the cash machine down the wall, far enough off the clock's line. Levels 2-20
# start by an end of the row of carts, looking along it: most by the west end, the first cart
# (the one a new player has) a few steps ahead; every fourth by the entrance at the east end,
# the row ahead on the left. From either every cart is clear of the joystick, the list and
# the clock; none is on a marker.
ATM_START = (PLAYER_START, 290)
CART_STARTS = [(-6.0, -14.5, 75), (7.0, -14.6, 290), (-6.4, -14.8, 75), (-5.8, -14.3, 75)]
PLAYER_RADIUS = 0.35
START_CLEARANCE = 0.3   # between the player's capsule and the nearest cart marker


def start_point(level):
    """Where the player stands at the level's start, and its heading in degrees."""
    if level < 2:
        return ATM_START
    x, z, yaw = CART_STARTS[(level - 2) % len(CART_STARTS)]
    start = (x, 0, z)
    hx = CART_MARKER_SCALE[0] * CART_MARKER_SIZE[0] / 2
    hz = CART_MARKER_SCALE[2] * CART_MARKER_SIZE[2] / 2
    for cx in CART_ROW_X:
        gap = max(abs(start[0] - cx) - hx, abs(start[2] - CART_MARKER_Z) - hz) - PLAYER_RADIUS
        assert gap >= START_CLEARANCE, "level %d starts on a cart marker" % level
    return start, yaw


def positions():
    return obj("Positions", children=[obj("Level %d" % n, start_point(n)[0],
                                          (0, start_point(n)[1], 0)) for n in LEVELS])


def objectives():
    return obj("Objectives", children=[
        obj("Level %d" % n, children=level_markers(n) if n in LISTS else None, active=False)
        for n in LEVELS])


# ---- the level controller ------------------------------------------------------------------

def controller():
    """The level controller and every object it is given, by path."""
    listed = [n for n in LEVELS if n in LISTS]
    main = {
        "class": "MainScript",
        "Characters": ["Player/Characters/Character %d" % n for n in range(CHARACTERS)],
        "CharactersAvatars": ["character%d" % n for n in range(CHARACTERS)],
        "Objectives": ["Objectives/Level %d" % n for n in LEVELS],
        "Positions": ["Positions/Level %d" % n for n in LEVELS],
        "levelObjectives": [RULES[n][0] for n in LEVELS],
        "levelSeconds": [RULES[n][1] for n in LEVELS],
        "gameplaybuttons": ["Canvas/PauseButton", "Canvas/SettingButton"],
        "listitems": ["Canvas/listitems/Level %d" % n for n in listed],
        "priceitemslist": ["Canvas/priceitemslist/Level %d" % n for n in listed],
        "CartIndicators": ["CartIndicators/Cart %d" % n for n in range(CARTS)],
        "Cartoriginal": ["Cartoriginal/Cart %d" % n for n in range(CARTS)],
        "CartDummy": ["Player/CartDummy/Cart %d" % n for n in range(CARTS)],
        "Pausescreen": "Canvas/Pausescreen", "Objectivescreen": "Canvas/Objectivescreen",
        "Settingscreen": "Canvas/Settingscreen", "successcreen": "Canvas/successcreen",
        "timesupscreen": "Canvas/timesupscreen", "joystick": "Canvas/joystick",
        "rateusdialogue": "Canvas/rateusdialogue", "BlackBg": "Canvas/BlackBg",
        "itemstext": "Canvas/itemstext", "pricestext": "Canvas/pricestext",
        "atmcol1": "ATM/atmcol1", "atmcol2": "ATM/atmcol2",
        "TimeText": "Canvas/TimeText", "ObjText": "Canvas/Objectivescreen/ObjText",
        "EarningText": "Canvas/EarningText",
        "successscreenearningtext": "Canvas/successcreen/successscreenearningtext",
        "star1": "successcreen/star1", "star2": "successcreen/star2",
        "star3": "successcreen/star3", "nextbutton": "successcreen/nextbutton",
        "_maincam": "Main Camera",
        "MusicOnButton": "Settingscreen/MusicOnButton",
        "MusicOffButton": "Settingscreen/MusicOffButton",
        "SoundOnButton": "Settingscreen/SoundOnButton",
        "SoundOffButton": "Settingscreen/SoundOffButton",
        "ATMBG": "Canvas/ATMBG", "ATMScreen": "Canvas/ATMScreen", "ATMScreen2": "Canvas/ATMScreen2",
        "ATMScreen2notenoughcashtext": "ATMScreen2/ATMScreen2notenoughcashtext",
        "BalanceText": "ATMScreen2/BalanceText",
        "MoneyButtons": ["ATMScreen2/TwoFifty", "ATMScreen2/FiveHundred",
                         "ATMScreen2/OneThousand"],
        "_timer": "ATMScreen2/_timer",
        "Maincam": "Main Camera", "cashcountercamera": "cashcountercamera",
        "scanningmachinecamera": "scanningmachinecamera",
        "cashmachinecaemera": "cashmachinecaemera", "collectmoneycam": "collectmoneycam",
        "counterpos": ["Checkout Places/counterpos%d" % (i + 1) for i in range(MAX_ON_BILL)],
        "finalpos": "Checkout Places/finalpos",
        "arrow": "Player/Ani_Arrow", "atmbeacon": "ATM Beacon",
        "Tryagain": "Canvas/Tryagain",
        "storecompletescreen": "Canvas/storecompletescreen",
        "watchadbutton": "Canvas/timesupscreen/WatchAdButton",
        "Walker1": "Walkers/Walker1", "walker2": "Walkers/walker2",
        "walker3": "Walkers/walker3", "walker4": "Walkers/walker4",
    }
    for i in range(6):
        main["spawnpos%d" % (i + 1)] = "Spawn Points/spawnpos%d" % (i + 1)
    for good, field in TEMPLATE_FIELD.items():
        main[field] = "Templates/" + good
    return obj("Script Holder", components=[main])


# ---- the lists on screen -------------------------------------------------------------------

LIST_TOP = -140   # the boxes hang from just under their heading
ROW_PITCH = 62    # two lines of a long name at the smallest text
ROW_WIDTH = 300


def list_box(n):
    """As tall as the level's rows, so the box covers no more of the view than it must."""
    h = ROW_PITCH * len(LISTS[n]) + 16
    return {"class": "RectTransform", "anchor": [1, 0.5], "position": [-170, LIST_TOP + h / 2],
            "size": [ROW_WIDTH + 20, h]}


def list_boxes(name, rows):
    """One box a level at the right of the screen, shown while that level is played."""
    return obj(name, children=[
        obj("Level %d" % n, components=[list_box(n), image("#00000066", 16, False)],
            children=rows(n), active=False)
        for n in LEVELS if n in LISTS])


def heading(name, caption):
    return ui(name, (1, 0.5), (-170, -170), (ROW_WIDTH + 20, 50), text(caption, 30, "#ffffff", True),
              active=False)


def price_heading():
    """The priced list's heading, with the register calculator under it."""
    o = heading("pricestext", "Prices")
    place_calculator(o)
    return o


# ---- guidance ------------------------------------------------------------------------------

def model_mesh(model, color="#ffffff"):
    return {"class": "MeshRenderer", "shape": "Model", "model": model, "color": color}


def pulse(amplitude, period, lo=1.0, hi=1.0, flat=False):
    c = {"class": "Pulse", "amplitude": amplitude, "period": period, "minAlpha": lo,
         "maxAlpha": hi}
    if flat:
        c["horizontalOnly"] = True
    return c


def arrow_chevron(arrow):
    """The arrow over the player's head: a small chevron bobbing, turned by ArrowScript; it
    clears the head and covers neither the player nor the cart."""
    arrow["position"] = [0, 2.6, 0]
    arrow["scale"] = [1, 1, 1]
    arrow["components"] = [{"class": "ArrowScript", "ring": "Goal Ring"}]
    arrow["children"] = [obj("Chevron", (0, 0, 0), None,
                             [model_mesh("guide_arrow"), {"class": "Animator", "clip": "bob"}],
                             scale=[0.8, 0.8, 0.8])]


def goal_ring():
    """The ring ArrowScript keeps round the current goal, swelling and fading out."""
    return obj("Goal Ring", (0, 0.03, 0), None,
               [model_mesh("goal_ring"), pulse(0.35, 1.1, 1.0, 0.25, flat=True)],
               active=False, scale=[1.7, 1, 1.7])


def atm_beacon():
    """Level 1's goal seen from anywhere in the store: a column of light in front of the
    machine, a ring on the floor and a chevron pointing down at it. Hidden once the cash is
    out."""
    x, y, z = dress_store.ATM_AT
    return obj("ATM Beacon", (x, y, z + 1.3), None, None, [
        obj("Column", (0, 0, 0), None, [model_mesh("beacon"), pulse(0.0, 1.4, 0.45, 1.0)],
            scale=[1.3, 4.5, 1.3]),
        obj("Ring", (0, 0.03, 0), None,
            [model_mesh("goal_ring"), pulse(0.35, 1.1, 1.0, 0.25, flat=True)],
            scale=[1.8, 1, 1.8]),
        obj("Marker", (0, 3.2, 0), (90, 0, 0),
            [model_mesh("guide_arrow"), {"class": "Animator", "clip": "bob"}],
            scale=[2.2, 2.2, 2.2]),
    ])


def checkout_guide():
    """CheckoutGuide and what it moves: a ring and a chevron on the good whose turn it is, the
    ghost hand that shows the drag (the first time ever), and the scanner's beam."""
    highlight = obj("Turn Highlight", children=[
        obj("Ring", (0, 0.01, 0), None,
            [model_mesh("goal_ring"), pulse(0.3, 0.9, 1.0, 0.35, flat=True)],
            scale=[0.3, 1, 0.3]),
        obj("Chevron", (0, 0.3, 0), (90, 0, 0),
            [model_mesh("guide_arrow"), {"class": "Animator", "clip": "bob", "speed": 1.5}],
            scale=[0.28, 0.28, 0.28]),
    ], active=False)
    # The hand leans back toward the checkout cameras (they look north from the shop floor).
    hand = obj("Ghost Hand", None, None, None, [
        obj("Model", (0, 0, 0), (-15, 0, 0), [model_mesh("ghost_hand")]),
    ], active=False)
    x, _y, z = SCANNER
    glass = SCANNER[1] + 0.07
    beam = obj("Scanner Beam", (x, glass, z), None, None, [
        obj("Sheet", (0, 0.1, 0), None,
            [{"class": "MeshRenderer", "shape": "Box", "color": "#ff383850"},
             pulse(0.0, 0.8, 0.55, 1.0)], scale=[0.34, 0.2, 0.006]),
        obj("Line", (0, 0.002, 0), None,
            [{"class": "MeshRenderer", "shape": "Box", "color": "#ff3838e0"}],
            scale=[0.32, 0.006, 0.014]),
    ], active=False)
    # Docked in the corner at the checkout, the list keeps its size: smaller, its names
    # would go under the smallest text a phone can read.
    guide = {"class": "CheckoutGuide", "_mainScript": "Script Holder", "listScale": 1.0,
             "highlight": "Checkout Guide/Turn Highlight", "hand": "Checkout Guide/Ghost Hand",
             "beam": "Checkout Guide/Scanner Beam", "scanner": "Checkout Places/Scanning Glow"}
    return obj("Checkout Guide", None, None, [guide], [highlight, hand, beam])


def goal_pointer():
    """The badge at the screen's edge that points at a goal out of view (GoalIndicator)."""
    tip = ui("Tip", (0.5, 0.5), (0, 44), (22, 22), image("#e67e22", 11, False))
    glyph = ui("Arrow", (0.5, 0.5), (0, 0), (64, 64), text("\u2192", 40, "#2d3436", True))
    badge = ui("Badge", (0, 0), (0, 0), (72, 72), image("#ffd32af2", 36, False),
               children=[tip, glyph], active=False)
    indicator = {"class": "GoalIndicator", "arrow": "Player/Ani_Arrow",
                 "atmGoal": "ATM Beacon", "camera": "Main Camera",
                 "joystick": "Canvas/joystick", "badge": "Goal Pointer/Badge",
                 "glyph": "Goal Pointer/Badge/Arrow", "tip": "Goal Pointer/Badge/Tip",
                 "avoid": ["Canvas/itemstext", "Canvas/listitems"]}
    return ui("Goal Pointer", (0.5, 0.5), (0, 0), (1280, 720), indicator, children=[badge])


# ---- putting it together -------------------------------------------------------------------

def check():
    catalogue = set(PRICES)
    assert catalogue == set(TEMPLATE_FIELD) == set(CATEGORY), "catalogue mismatch"
    assert sorted(LISTS) == list(range(2, 21)), "a list for each of levels 2-20"
    assert sorted(RULES) == list(LEVELS), "rules for each level"
    for level, goods in LISTS.items():
        assert 2 <= len(goods) <= MAX_ON_BILL, "level %d: 2 to 5 goods" % level
        assert len(set(goods)) == len(goods), "level %d lists a good twice" % level
        for g in goods:
            assert g in catalogue, "level %d: unknown good %r" % (level, g)
    mixes = [tuple(sorted(g)) for g in LISTS.values()]
    assert len(set(mixes)) == len(mixes), "two levels share a list"


def parts(with_cart_behaviour=True):
    """Each part of the store scene this script owns, by name, as its list of objects."""
    check()
    templates = obj("Templates", children=[template(g, with_cart_behaviour) for g in PRICES])
    return {
        "levels": [controller(), positions(), objectives()],
        "people": [main_camera(), player(), cart_row(), cart_markers(), walkers()],
        "checkout": [templates, checkout_places()] + cameras(),
        "lists": [heading("itemstext", "Shopping list"), list_boxes("listitems", list_panel),
                  goal_pointer(), pickup_button()],
        "checkout_hud": [price_heading(), list_boxes("priceitemslist", price_panel),
                         # Low in the store's scanner view: the scanner and the goods
                         # waiting on the belt are at the top of it.
                         scan_pictures(anchor=(0.5, 1), pos=(0, -130)), try_again()],
        "atm_screens": atm_ui(),
        "guides": [goal_ring(), atm_beacon(), checkout_guide()],
    }


def main():
    for name, objects in parts().items():
        phone_sizes.check(objects, "the store's " + name)
        scene_parts.write(scene_parts.store_part(name), objects)


if __name__ == "__main__":
    main()
