#!/usr/bin/env python3
"""Builds the till level as the parts of its scene under content/scenes/cashier/ (the scene
file content/scenes/cashier_mode.json, kept by hand, composes them and holds the canvas):
  - controller.json: the shift's controller ("Script Holder", CashierModeAI) and the till
    camera;
  - room.json: the store's room, its shelves and the exit doors;
  - till.json: the counter, the scanner and its glow, the register with its drawer and
    money burst, the places on the counter;
  - customers.json: the lane (where customers stop and leave) and the thirty customers with
    their carts and goods;
  - hud.json: the earnings, the reputation bar, the pause and settings buttons;
  - checkout_hud.json: the customers' price lists, the bill heading with the calculator, the
    scan pictures and the verdict faces;
  - panels.json: the how-to, pause, settings, game-over and rating panels.

The player works the till: customers walk up with a cart, the goods go onto the counter,
over the scanner and onto the pile, the bill is added up on the calculator and paid out of
the drawer. The till camera glides between four fixed views (customer, scanner,
calculator, pay-out); the till is laid out around them:

  customer view   from (2.44, 2.51, -6.78) looking -z, 46 degrees down: the customer
                  stops on the lane behind the counter, its cart ahead of it;
  scanner view    from (0.8, 1.77, -7.1) looking +x, 31.5 degrees down: the glow straight
                  ahead on the counter, the places for the unloaded goods to its right (at
                  about its depth, so a good dragged across the screen meets it), the pile
                  of scanned goods beyond it;
  calculator view from (0.806, 1.7, -7.0) looking -z: a backdrop for the calculator and
                  the price list;
  pay-out view    from (0.6, 1.6, -6.7) looking along yaw 115, 14 degrees down: the
                  register and its drawer in the middle, the money burst above them.

Goods, prices and scan pictures come from the store level (build_levels), the room and the
shelves from dress_store. Run it again after changing anything here; it writes every part
whole.
  python3 build_cashier.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_levels as levels  # noqa: E402
import dress_store as store  # noqa: E402
import phone_sizes  # noqa: E402
import scene_parts  # noqa: E402

SCENE_NAME = "Cashier Mode"
HOLDER = "Script Holder"
CONTROLLER = "CashierModeAI"

obj, vec, model, box = store.obj, store.vec, store.model, store.box
ui, text, image, button, panel = levels.ui, levels.text, levels.image, levels.button, levels.panel
PRICES = levels.PRICES

# ---- the customers, by hand ----------------------------------------------------------------
# One cart a customer, in the order they come to the till. Small and large bills alternate,
# a one-good customer comes early, and the counter has five places, so five goods at most.
CARTS = [
    ["Red Milk", "Yellow Lemon", "Blue Cookies"],
    ["Red Wine Bottle"],
    ["Green Apple", "Orange Bottle"],
    ["Fish", "Lipton Tea", "Yellow Butter", "Purple Grapes"],
    ["Orange"],
    ["Blue Pizza Mozerella", "Green Bottle", "Red Cherry"],
    ["Bone Meat", "Red Kefir", "Orange Coffee", "Purple Cookies", "Yellow Bottle"],
    ["Green Milk", "Blue Cream"],
    ["Circle Meat", "Green Fruit", "Red Tea"],
    ["Yellow Cheese Pizza", "Purple Bottle", "Blue White Milk", "Orange Red Cookies"],
    ["Prawns"],
    ["Green Kefir", "Lipton Tea", "Yellow Lemon", "Green Apple", "Red Butter"],
    ["Orange Wine Bottle", "Open Cheese Slice"],
    ["Qeema", "Purple Tea", "Cherry Bottle"],
    ["Green Fruit Pack", "Red Milk", "Orange Bottle", "Blue Cookies"],
    ["Blue Wine Bottle", "Chaamp"],
    ["Grey Green Tea", "Purple Cookies Pack", "Orange", "Green Bottle", "Blue Milk"],
    ["Yellow Butter"],
    ["Boneless Meat", "Red Cherry", "Red Kefir"],
    ["Orange Red Cookies Pack", "Purple Grapes", "Yellow Bottle", "Green Milk"],
    ["Green Wine Bottle", "Fish", "Lipton Tea"],
    ["Blue White Milk", "Open Cheese Slice"],
    ["Yellow Cheese Pizza", "Red Wine Bottle", "Purple Bottle", "Orange Coffee", "Blue Cream"],
    ["Cherry Bottle", "Green Apple"],
    ["Bone Meat", "Red Tea", "Yellow Lemon", "Purple Cookies"],
    ["Blue Pizza Mozerella"],
    ["Prawns", "Circle Meat", "Green Fruit", "Orange Bottle", "Red Butter"],
    ["Purple Tea", "Blue Milk", "Green Kefir"],
    ["Orange Wine Bottle", "Yellow Bottle", "Red Milk", "Blue Cookies"],
    ["Chaamp", "Green Fruit Pack", "Grey Green Tea", "Orange", "Purple Cookies Pack"],
]
PLACES = 5
CHARACTERS = 8   # content/models/character_0..7
CART_MODELS = 11  # content/models/cart_0..10

# ---- the till ------------------------------------------------------------------------------

VIEWS = [  # the till camera's views, as the controller has them: position, Euler degrees
    ((2.44, 2.51, -6.78), (46, 180, 0)),      # customer and cart
    ((0.8, 1.77, -7.1), (31.517, 90, 0)),     # scanner
    ((0.806, 1.7, -7.0), (49, 180, 0)),       # calculator
    ((0.6, 1.6, -6.7), (14, 115, 0)),         # pay-out
]
FIELD_OF_VIEW = 75

# The counter runs along x from just ahead of the scanner view (its near end) to the far end
# of the belt; the cashier stands on its +z side, customers pass on its -z side. Turned
# half round, the model's belt lies on the customers' side.
COUNTER = (3.0, 0.0, -7.35)
COUNTER_SIZE = (4.0, 1.0, 1.2)
TOP = 0.95          # the model's counter top (its collider reaches 1.0)
REST = TOP + 0.02   # goods stand here: their models stand on y = 0

# Ahead of the scanner view, near where its centre ray meets the counter top, a little
# toward the cashier's edge to leave the customers' side to the waiting goods.
SCANNER = (1.9, TOP, -7.0)
GLOW_SIZE = (0.5, 0.4, 0.5)
# To the right of the glow in the scanner view (the customers' side), at about the glow's
# depth, so a good dragged across the screen meets it. The first good taken from a cart
# goes to the place of the cart's size, the last to place 1: place 1 is the one nearest the
# glow, and the first three stand apart in that view.
PLACE_SPOTS = [(1.85, -7.55), (1.7, -7.82), (2.0, -7.82), (1.55, -7.55), (2.15, -7.55)]
# Beyond the scanner on the cashier's side: clear of the glow and the register.
FINAL = (2.6, REST, -6.95)
# Near the middle of the pay-out view, turned to face it, its drawer sliding out toward
# it; off the line from that view to the scanner, which would hide the drawer.
REGISTER = (3.0, TOP, -7.7)
REGISTER_SCALE = 1.3  # big enough to read from the pay-out view
REGISTER_YAW = math.degrees(math.atan2(VIEWS[3][0][0] - REGISTER[0], VIEWS[3][0][2] - REGISTER[2]))

# ---- the lane ------------------------------------------------------------------------------
# Customers walk along z = LANE_Z toward +x: from the spawn among the aisles in the west,
# past the counter (where "Counter Cube" stops them, body and cart in the middle of the
# customer view), on through "Destroy Cube" in the doorway of the east wall and toward the
# exit point beyond it. Released, a customer takes the goods on the counter along (they
# stay under its cart): this way they move off along the counter, away from the till views.
LANE_Z = -9.0
SPAWN = (-7.0, 0.0, LANE_Z)
EXIT = (11.5, 0.0, LANE_Z)
WALK_YAW = 90                    # facing +x, the way they walk
CART_AHEAD = 0.85                # the cart's middle ahead of the customer, as the store's
BODY_BOX = (0.5, 1.8, 0.4)       # the customer's own trigger: width, height, depth
# The customer's middle when it stops: its body and cart centred on the customer view.
STOP_X = VIEWS[0][0][0] - CART_AHEAD / 2
COUNTER_CUBE_DEPTH = 1.0
DOORWAY_X = 11.93                # the exit doors, set against the east wall
DESTROY_X = 11.2
WALK_SPEED = 1.3


def check():
    assert len(CARTS) == 30, "a ring of thirty customers"
    for i, goods in enumerate(CARTS):
        assert 1 <= len(goods) <= PLACES, "customer %d: 1 to %d goods" % (i + 1, PLACES)
        assert len(set(goods)) == len(goods), "customer %d brings a good twice" % (i + 1)
        for g in goods:
            assert g in PRICES, "customer %d: unknown good %r" % (i + 1, g)
            assert (PRICES[g] * 2) == int(PRICES[g] * 2), "%s: whole or half dollars" % g
    assert len(CARTS[1]) == 1, "the second customer brings one good"
    glow_lo = [SCANNER[0] - GLOW_SIZE[0] / 2, SCANNER[2] - GLOW_SIZE[2] / 2]
    glow_hi = [SCANNER[0] + GLOW_SIZE[0] / 2, SCANNER[2] + GLOW_SIZE[2] / 2]
    # A good waiting on its place must not already touch the glow, or it never "enters" it.
    for x, z in PLACE_SPOTS + [(FINAL[0], FINAL[2])]:
        gap = max(glow_lo[0] - x, x - glow_hi[0], glow_lo[1] - z, z - glow_hi[1])
        assert gap >= 0.2, "place (%g, %g) is too near the glow" % (x, z)
        cam = VIEWS[1][0]
        assert math.dist((x, REST, z), cam) > 0.8, "place (%g, %g) is at the scanner view" % (x, z)


# ---- the room ------------------------------------------------------------------------------

def aisle(number):
    return next(a for a in store.AISLES if a[0] == number)


def shelf_with_goods(number, at, yaw, counts):
    """A shelf of the store with its goods, stood at `at` (x, z) and turned by `yaw`."""
    _n, category, _colour, _icon, primary, names = aisle(number)
    children = [store.shelf(number, at=(0, 0))] + store.goods_of(number, names, primary, counts,
                                                                 at=(0, 0))
    return obj("%s Shelf" % category, (at[0], 0, at[1]), (0, yaw, 0), children=children)


def room():
    # The store's room, with doors in the east wall where served customers go out.
    doors = obj("Exit Doors", (DOORWAY_X, 0, LANE_Z), (0, -90, 0), [model("entrance")])
    # Every good on the shelves is named as a copy, so the customers' goods are the only
    # objects named after a good.
    counts = {g: 1 for g in PRICES}
    # Behind the lane, facing the till with their fuller side: the backdrop of the customer
    # view. Turned a quarter, a shelf's long side runs along x.
    back = [shelf_with_goods(n, at, -90 if aisle(n)[4] > 0 else 90, counts)
            for n, at in ((1, (-5.0, -12.5)), (3, (4.5, -12.5)))]
    # Aisles behind the cashier, seen at the side of the scanner and pay-out views.
    aisles = [shelf_with_goods(n, at, 0, counts)
              for n, at in ((2, (-8.0, 1.0)), (4, (-3.0, 1.0)), (6, (3.0, 1.0)), (8, (8.0, 1.0)))]
    return obj("Store", children=store.shell() + [doors, obj("Shelves", children=back + aisles)])


def till():
    counter = obj("Checkout Counter", COUNTER, (0, 180, 0),
                  [model("checkout_counter"),
                   {"class": "BoxCollider", "center": [0, COUNTER_SIZE[1] / 2, 0],
                    "size": list(COUNTER_SIZE)}])
    # Its tower on the cashier's side of the glass, out of the pay-out view's line to the
    # drawer.
    scanner = obj("Scanner", SCANNER, (0, 180, 0), [model("scanner")])
    drawer = obj("Drawer", (0, 0, 0), None,
                 [model("register_drawer"),
                  {"class": "Animator", "clip": "slide", "whileParameter": "OpenTray",
                   "enabled": False}])
    register = obj("Register", REGISTER, (0, REGISTER_YAW, 0), [model("register")], [drawer],
                   scale=REGISTER_SCALE)
    # In front of the drawer, so the notes fly up between the register and the pay-out view.
    toward = math.radians(REGISTER_YAW)
    ahead = 0.35 * REGISTER_SCALE
    blast = obj("dollarblast", (REGISTER[0] + ahead * math.sin(toward), TOP + 0.15,
                                REGISTER[2] + ahead * math.cos(toward)), None,
                [{"class": "ParticleSystem", "playOnAwake": True, "loop": True, "duration": 3,
                  "color": "#2ecc71", "sprite": "banknote", "rate": 40}], active=False)
    places = [obj("counterpos%d" % (i + 1), (x, REST, z)) for i, (x, z) in enumerate(PLACE_SPOTS)]
    # The light on the scanner's glass, lying on it and its size, as in the store; the
    # trigger a good is read by is the box over the glass it always was, GLOW_SIZE from the
    # counter's top.
    glass, pane = SCANNER[1] + 0.07, (0.34, 0.3, 0.28)
    glow = obj("Scanning Glow", (SCANNER[0], glass, SCANNER[2]), None,
               [{"class": "MeshRenderer", "shape": "Plane", "color": "#e74c3c88",
                 "enabled": False},
                {"class": "BoxCollider", "isTrigger": True,
                 "center": vec(0, (TOP + GLOW_SIZE[1] / 2 - glass) / pane[1], 0),
                 "size": vec(*(GLOW_SIZE[i] / pane[i] for i in range(3)))},
                # It moves no more than the counter; the body lets a dragged good's contact
                # count whatever the good carries.
                {"class": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"class": "Animator", "clip": "pulse", "enabled": False}],
               scale=list(pane))
    final = obj("finalpos", FINAL)
    return obj("Till", children=[counter, scanner, register, blast,
                                 obj("Checkout Places", children=places + [glow, final])])


def lane():
    trigger = lambda name, centre, size: obj(
        name, centre, None, [{"class": "BoxCollider", "isTrigger": True, "size": list(size)}])
    # The near face of the cube is where the walking customer's front meets it.
    front = STOP_X + BODY_BOX[2] / 2
    counter_cube = trigger("Counter Cube", (front + COUNTER_CUBE_DEPTH / 2, 1.0, LANE_Z),
                           (COUNTER_CUBE_DEPTH, 2.0, 1.2))
    destroy_cube = trigger("Destroy Cube", (DESTROY_X, 1.0, LANE_Z), (1.0, 2.0, 2.0))
    return obj("Lane", children=[counter_cube, destroy_cube, obj("Spawn", SPAWN),
                                 obj("Exit", EXIT)])


# ---- the customers ---------------------------------------------------------------------------

# Spots on the cart's basket floor (x across, z along; the handle is at -z), biggest first:
# the middle of the basket, then its corners.
BASKET_FLOOR = 0.435
BASKET_SPOTS = [(0.0, 0.05), (-0.13, -0.22), (0.13, -0.22), (-0.13, 0.3), (0.13, 0.3)]


def footprint(good):
    _centre, size = levels.model_box(good)
    return size[0] * size[2]


def good_in_cart(good, spot):
    """A good as the till takes it: pressed and dragged by the pointer, touching the glow."""
    centre, size = levels.model_box(good)
    return obj(good, (spot[0], BASKET_FLOOR, spot[1]), None,
               [model(store.file_name(good)),
                # A trigger, as the store's carried goods at the checkout: it passes through
                # the counter and the scanner and still reports touching the glow.
                {"class": "BoxCollider", "isTrigger": True, "center": centre, "size": size},
                {"class": "Rigidbody", "isKinematic": True, "useGravity": False}])


def customer(i, goods):
    order = sorted(range(len(goods)), key=lambda k: -footprint(goods[k]))
    spots = {k: BASKET_SPOTS[n] for n, k in enumerate(order)}
    look = (i * 3) % CHARACTERS
    cart_model = (i * 4 + 1) % CART_MODELS
    bw, bh, bd = BODY_BOX
    return obj("Customer %d" % (i + 1), SPAWN, (0, WALK_YAW, 0), [
        {"class": "NavMeshAgent", "speed": WALK_SPEED, "angularSpeed": 240, "acceleration": 4,
         "destination": vec(*EXIT)},
        {"class": "BoxCollider", "isTrigger": True, "center": [0, bh / 2, 0],
         "size": [bw, bh, bd]},
        {"class": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"class": "Collisionscript", "_cashierAI": HOLDER},
    ], [
        # Walks while the customer's agent moves; the till stops both.
        obj("Body", (0, 0, 0), None, [model("character_%d" % look),
                                      {"class": "Animator", "clip": "walk",
                                       "whileParameter": "Walk"}]),
        obj("Cart", (0, 0, CART_AHEAD), None, [model("cart_%d" % cart_model)],
            [good_in_cart(g, spots[k]) for k, g in enumerate(goods)]),
    ], tag="Player", active=False)


def customers():
    return obj("Customers", children=[customer(i, goods) for i, goods in enumerate(CARTS)])


# ---- the canvas --------------------------------------------------------------------------------

def call(op):
    return ["%s:%s.%s" % (HOLDER, CONTROLLER, op)]


def scene_button(name, label, pos, scene, **kw):
    return button(name, label, (0.5, 1), pos, call(name),
                  components=[{"class": "SceneLoadAction", "sceneName": scene}], **kw)


def price_list(i, goods):
    """The prices of customer i's goods, on the right of the screen, below the heading."""
    rows = levels.price_rows(goods)
    height = 16 + levels.ROW_PITCH * len(goods)
    top = 220  # canvas pixels, under the heading
    return ui("Customer %d" % (i + 1), (1, 0.5), (-170, top + height / 2 - 360),
              (levels.ROW_WIDTH + 20, height),
              image("#00000066", 16, False), children=rows, active=False)


def price_heading():
    heading = ui("pricetext", (1, 0.5), (-170, -170), (levels.ROW_WIDTH + 20, 50),
                 text("Bill", 30, "#ffffff", True), active=False)
    levels.place_calculator(heading)
    calc = next(c for c in heading["children"] if c["name"] == levels.CALCULATOR)
    manager = next(c for c in calc["components"] if c["class"] == "Manager")
    manager["_cashierAI"] = HOLDER
    return heading


def performance_bar():
    fill = ui("performancebar", (0.5, 0.5), (0, 0), (348, 26),
              image("#2ecc71", 13, False, fillAmount=1))
    return ui("Performance", (0.5, 0), (0, 42), (364, 40), image("#2d3436d9", 20, False),
              # Pulses for a moment when a paid bill fills it up.
              {"class": "Animator", "clip": "pulse", "enabled": False},
              children=[fill,
                        # At its left, clear of the scan pictures below it.
                        ui("Caption", (0, 0.5), (-76, 0), (140, 30),
                           text("Reputation", 22, "#ffffff", True, "Right"))])


def hud():
    return [
        ui("EarningText", (0, 0), (150, 48), (240, 56), text("$0", 38, "#ffd32a", True, shrink_to=22)),
        performance_bar(),
        levels.icon_button("PauseButton", "icons/pause", (1, 0), (-70, 56), call("PauseButton")),
        levels.icon_button("SettingButton", "icons/settings", (1, 0), (-170, 56),
                           call("SettingButton")),
        checkout_prompt(),
    ]


def checkout_prompt():
    """The till's one line of what to do, at the foot of the screen as in the store: under
    the goods on the counter, right of the calculator, left of the bill."""
    line = ui("Label", (0.5, 0.5), (0, 0), (484, 48), text("", 30, "#ffffff", True, shrink_to=22))
    return ui("CheckoutPrompt", (0.5, 1), (60, -36), (500, 52), image("#1e272ec8", 30, False),
              {"class": "CheckoutPrompt", "label": "CheckoutPrompt/Label"}, children=[line])


def face(name, colour, happy, badge, badge_colour):
    """A round face with a badge under it, hidden until the verdict. It stands low in the
    middle of the screen: the pay-out view's register and money burst are above it, the
    calculator and the price list at its sides."""
    d = 170
    parts = [levels.picture("Face", "face_happy" if happy else "face_poor", (0.5, 0.5), (0, 0),
                            (d, d))]
    parts.append(ui("Badge", (0.5, 0.5), (0, d / 2 + 38), (260, 60), image(badge_colour, 20, False),
                    children=[ui("Label", (0.5, 0.5), (0, 0), (260, 60),
                                 text(badge, 32, "#ffffff", True))]))
    return ui(name, (0.5, 0.5), (0, 150), (d, d), children=parts, active=False)


INSTRUCTIONS = ("Take each good from the cart onto the counter.\n"
                "Drag every good over the red scanner light.\n"
                "Add up the prices on the calculator, then press \"=\".\n"
                "Right totals keep the customers happy.")


def keep_going():
    """On the game-over panel: a completed rewarded ad fills the bar a little, closes the
    panel and the shift goes on. Shut until its ad has loaded, when the ad behaviour gives
    it its press action."""
    path = "Canvas/Reputationscreen/WatchAdButton"
    return button("WatchAdButton", "Watch an ad to keep going", (0.5, 0.5), (0, 60), [],
                  size=(520, 90), color="#e67e22",
                  components=[{"class": "RewardedAdsButton", "_showAdButton": path}],
                  **{"Button": {"interactable": False}, "Label:Text": {"fontSize": 30}})


def panels():
    instructions = panel("instructionsBG", "Working the till", (800, 500), [
        ui("Message", (0.5, 0.5), (0, -10), (750, 240), text(INSTRUCTIONS, 28)),
        button("CloseInstructionsBG", "Start", (0.5, 1), (0, -70), call("CloseInstructionsBG"),
               color="#27ae60"),
    ])
    pause = panel("Pausescreen", "Paused", (760, 460), [
        button("resume", "Resume", (0.5, 0.5), (0, -20), call("resume")),
        scene_button("Restart", "Restart", (-140, -70), SCENE_NAME),
        scene_button("HomeButton", "Home", (140, -70), "Main Menu"),
    ])
    off = "#8395a7"
    settings = panel("Settingscreen", "Settings", (760, 460), [
        button("MusicOnButton", "Music: on", (0.5, 0.5), (-140, 10), call("MusicOn")),
        dict(button("MusicOffButton", "Music: off", (0.5, 0.5), (-140, 10), call("MusicOff"),
                    color=off), active=False),
        button("SoundOnButton", "Sound: on", (0.5, 0.5), (140, 10), call("SoundOn")),
        dict(button("SoundOffButton", "Sound: off", (0.5, 0.5), (140, 10), call("SoundOff"),
                    color=off), active=False),
        button("CloseSettingsButton", "Close", (0.5, 1), (0, -70), call("CloseSettingsButton")),
    ])
    rate = panel("rateusdialogue", "Enjoying the game?", (640, 360), [
        ui("Message", (0.5, 0.5), (0, -20), (560, 100),
           text("A rating in the store helps us make more of it.", 30)),
        button("RateNow", "Rate now", (0.5, 1), (-140, -70), call("RateNow")),
        button("RateLater", "Later", (0.5, 1), (140, -70), call("RateLater"), color=off),
    ])
    over = panel("Reputationscreen", "Shift over", (760, 460), [
        ui("Message", (0.5, 0.5), (0, -50), (680, 120),
           text("The customers have had enough of waiting. Your earnings are kept.", 32)),
        scene_button("Restart", "Restart", (-140, -70), SCENE_NAME),
        scene_button("HomeButton", "Home", (140, -70), "Main Menu"),
        keep_going(),
    ])
    # Each holds the shift's input but the rating question, which comes up with the end of
    # the shift, in front of it. Back presses the named button; the end has none to press.
    for o, holds_play, close in ((instructions, True, "CloseInstructionsBG"),
                                 (pause, True, "resume"),
                                 (settings, True, "CloseSettingsButton"), (over, True, None),
                                 (rate, False, "RateLater")):
        mark = {"class": "Panel", "holdsPlay": holds_play}
        if close:
            mark["closeButton"] = o["name"] + "/" + close
        o["components"] = [mark]
    return [instructions, pause, settings, over, rate]


def used_goods():
    seen = []
    for goods in CARTS:
        for g in goods:
            if g not in seen:
                seen.append(g)
    return [g for g in PRICES if g in seen]  # in catalogue order


# ---- putting it together ------------------------------------------------------------------------

def controller():
    settings = "Canvas/Settingscreen/"
    return {
        "class": CONTROLLER,
        "customers": ["Customers/Customer %d" % (i + 1) for i in range(len(CARTS))],
        "itemspricelist": ["Canvas/itemspricelist/Customer %d" % (i + 1)
                           for i in range(len(CARTS))],
        "counterpos": ["Till/Checkout Places/counterpos%d" % (i + 1) for i in range(PLACES)],
        "finalpos": "Till/Checkout Places/finalpos",
        "pooremoji": "Canvas/pooremoji",
        "awesomeemoji": "Canvas/awesomeemoji",
        "instructionsBG": "Canvas/instructionsBG",
        "Pausescreen": "Canvas/Pausescreen",
        "Settingscreen": "Canvas/Settingscreen",
        "rateusdialogue": "Canvas/rateusdialogue",
        "Reputationscreen": "Canvas/Reputationscreen",
        "MusicOffButton": settings + "MusicOffButton",
        "MusicOnButton": settings + "MusicOnButton",
        "SoundOffButton": settings + "SoundOffButton",
        "SoundOnButton": settings + "SoundOnButton",
        "cam": "Main Camera",
        "speed": 2.5,
        "performancebar": "Canvas/Performance/performancebar",
        "counterdrawer": "Till/Register/Drawer",
        "dollarblast": "Till/dollarblast",
        "pricetext": "Canvas/pricetext",
        "EarningText": "Canvas/EarningText",
    }


def camera():
    pos, rot = VIEWS[0]
    return obj("Main Camera", pos, rot, [{"class": "Camera", "fieldOfView": FIELD_OF_VIEW,
                                          "depth": 0}], tag="MainCamera")


def parts():
    """Each part of the till scene, by name, as its list of objects. The canvas itself is in
    the scene file; the last three parts are its children, drawn in this order."""
    check()
    lists = ui("itemspricelist", (0.5, 0.5), (0, 0), (1280, 720),
               children=[price_list(i, goods) for i, goods in enumerate(CARTS)])
    return {
        "controller": [obj(HOLDER, components=[controller()]), camera()],
        "room": [room()],
        "till": [till()],
        "customers": [lane(), customers()],
        "hud": hud(),
        "checkout_hud": [lists, price_heading(), levels.scan_pictures(used_goods()),
                         face("awesomeemoji", "#ffd32a", True, "Great!", "#27ae60"),
                         face("pooremoji", "#ff7675", False, "Wrong total", "#e74c3c")],
        "panels": panels(),
    }


def main():
    for name, objects in parts().items():
        phone_sizes.check(objects, "the till's " + name)
        scene_parts.write(scene_parts.cashier_part(name), objects)


if __name__ == "__main__":
    main()
