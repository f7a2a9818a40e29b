#!/usr/bin/env python3
"""Writes the menu scenes from scratch:

  content/scenes/splash.json          "Splash": the artwork for three seconds; makes
                                      the ads object, which lives on from there
  content/scenes/main_menu.json       "Main Menu": money, play, settings, shop, links,
                                      a watch-ad button; holds the sound controller and
                                      the review prompt, which counts the menu's starts
  content/scenes/mode_selection.json  "Mode Selection": the store levels or the till
  content/scenes/level_selection.json "Level Selection": twenty levels, locks and stars

Laid out for a phone held sideways on the 1280x720 canvas: every touch target and text is
big enough at the smallest phone's height (phone_sizes.py), and nothing sits in the banner
strip at the top centre. The store room of
dress_store stands behind the menus; the UI pieces come from build_levels.
Run it again after changing anything here; it writes each scene anew. The scene index
(content/scenes.json) and the start-up file (content/game.json) are kept by hand.
  python3 build_menus.py [content-dir]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_levels as levels  # noqa: E402
import dress_store as store  # noqa: E402
import phone_sizes  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))
HOLDER = "Script Holder"
LEVELS = 20
STARS = 3
GRID_COLUMNS = 5
CANVAS = (1280, 720)
BANNER = (440, 64)  # the banner strip, top centre (prefabs/ad_banner.json)

obj, vec, model = store.obj, store.vec, store.model
ui, text, image, button, panel = levels.ui, levels.text, levels.image, levels.button, levels.panel

SCENES = {
    "Splash": "scenes/splash.json",
    "Main Menu": "scenes/main_menu.json",
    "Mode Selection": "scenes/mode_selection.json",
    "Level Selection": "scenes/level_selection.json",
}

GREEN, ORANGE, BLUE, PINK = "#27ae60", "#ff9f1a", "#2e86de", "#e84393"
PURPLE, TEAL, YELLOW, NAVY = "#8e44ad", "#00b894", "#ffd32a", "#1e3799"
GREY = "#8395a7"
INK = "#2d3436"


# ---- pieces ------------------------------------------------------------------------------

def call(controller, op, argument=None):
    c = {"object": HOLDER, "call": "%s.%s" % (controller, op)}
    if argument is not None:
        c["argument"] = argument
    return [c]


def loads(scene):
    return {"class": "SceneLoadAction", "sceneName": scene}


ADS_MANAGER = {"name": "AdsManager", "prefab": "prefabs/ads_manager.json"}


def rewarded(button_path):
    """The rewarded ad behind a watch-ad button. The button starts shut and takes its press
    action from the behaviour once the ad has loaded, so the content gives it none."""
    return {"class": "RewardedAdsButton", "_showAdButton": button_path}


def watch_ad_button(name, label, anchor, pos, path, size=(260, 90), colour=None, **kw):
    return button(name, label, anchor, pos, [], size=size, color=colour or GREEN,
                  components=[rewarded(path)], **{"Button": {"interactable": False}}, **kw)


def canvas(children):
    return obj("Canvas", components=[{"class": "Canvas", "referenceSize": list(CANVAS)}],
               children=children)


def camera(pos, rot, background="#8ecae6", fov=55):
    return obj("Main Camera", pos, rot,
               [{"class": "Camera", "fieldOfView": fov, "background": background}],
               tag="MainCamera")


def title(caption, subtitle=None, x=24, size=40):
    """A game-style heading at the top left, clear of the banner."""
    parts = [ui("Title", (0, 0), (x + 195, 64), (390, 80), text(caption, size, YELLOW, True))]
    if subtitle:
        parts.append(ui("Subtitle", (0, 0), (x + 195, 118), (390, 36),
                        text(subtitle, 26, "#ffffff", True)))
    return parts


def with_children(o, children):
    o["children"] = o.get("children", []) + children
    return o


def hint(caption, y, size=26, color="#ffffff"):
    return ui("Hint", (0.5, 0.5), (0, y), (360, 80), text(caption, size, color, True))


def padlock(y=0, scale=1.0):
    """The padlock picture."""
    side = int(80 * scale)
    return levels.picture("Padlock", "lock", (0.5, 0.5), (0, y), (side, side))


# ---- the 3D backdrop ---------------------------------------------------------------------

def backdrop(extras=()):
    """The store room with its shelves and goods, and whatever stands in front of it."""
    return [store.store()] + list(extras)


def standing(name, model_name, pos, yaw, clip=None):
    comps = [model(model_name)]
    if clip:
        comps.append({"class": "Animator", "clip": clip})
    return obj(name, pos, (0, yaw, 0), comps)


# ---- Splash ------------------------------------------------------------------------------

def splash():
    goods = ["red_milk", "yellow_lemon", "orange_bottle", "blue_cookies", "green_apple",
             "red_wine_bottle", "purple_grapes"]
    props = [obj("Cart", (0, 0, 0), (0, 200, 0),
                 [model("cart_0"), {"class": "Animator", "clip": "spin", "speed": 0.35}], scale=1.2)]
    # A ring of goods floating round the cart, each bobbing at its own pace.
    for i, g in enumerate(goods):
        a = math.radians(-150 + i * 50)
        pos = (1.45 * math.sin(a), 0.55 + 0.25 * (i % 3), -0.2 - 0.9 * math.cos(a) * 0.5)
        props.append(obj(g, pos, (0, 25 * i, 0),
                         [model(g), {"class": "Animator", "clip": "bob", "speed": 0.7 + 0.1 * i}],
                         scale=1.8))
    floor = store.box("Floor", (0, -0.5, 0), (30, 1, 30), "#ffe08a")
    children = [
        ui("Title", (0.5, 0), (0, 130), (900, 120), text("SUPERMARKET", 96, YELLOW, True)),
        ui("Subtitle", (0.5, 0), (0, 212), (900, 50),
           text("Shop the list, work the till", 34, "#ffffff", True)),
        ui("Loading", (0.5, 1), (0, -56), (400, 44), text("Loading...", 28, "#ffffff", True)),
    ]
    # The first scene of every run makes the ads object; started anywhere else, the game
    # makes it first (game.json's survivors).
    return {"objects": [
        obj(HOLDER, components=[{"class": "Splash"}]),
        ADS_MANAGER,
        camera((0, 1.75, -3.6), (14, 0, 0), "#ff9f43", 50),
        floor, obj("Props", children=props), canvas(children)]}


# ---- Main Menu ---------------------------------------------------------------------------

PROMOTED = [("Tarvessa", PURPLE), ("Mirelune", TEAL), ("Cobbleton", ORANGE),
            ("Pendrake", PINK)]


def money_pill():
    coin = levels.picture("Coin", "coin", (0, 0.5), (34, 0), (48, 48))
    return ui("Money", (1, 0), (-180, 58), (320, 90), image("#1e3799d9", 45, False), children=[
        coin,
        ui("EarningText", (0.5, 0.5), (-10, 0), (160, 60), text("0", 36, "#ffffff", True, shrink_to=22)),
        button("PlusButton", "+", (1, 0.5), (-45, 0), call("MainMenu", "PlusButton"),
               size=(90, 90), color=GREEN, round_=True,
               **{"Label:Text": {"color": "#ffffff", "fontSize": 38}}),
    ])


def promoted_column():
    tiles = [ui("More Games", (1, 0), (-110, 150), (200, 36), text("More games", 24, "#ffffff", True))]
    for i, (name, colour) in enumerate(PROMOTED):
        tile = button(name, name, (1, 0), (-110, 214 + i * 98), call("MainMenu", name),
                      size=(190, 90), color=colour, **{"Label:Text": {"fontSize": 26}})
        tiles.append(tile)
    tiles.append(button("MoreAppsButton", "More apps", (1, 0), (-110, 214 + 4 * 98 + 6),
                        call("MainMenu", "MoreAppsButton"), size=(190, 90), color=NAVY,
                        **{"Label:Text": {"fontSize": 26}}))
    return tiles


def switch_pair(name, label, x):
    on = button(name + "OnButton", label + ": ON", (0.5, 0.5), (x, 10),
                call("MainMenu", name + "On"), size=(260, 90), color=GREEN)
    off = dict(button(name + "OffButton", label + ": OFF", (0.5, 0.5), (x, 10),
                      call("MainMenu", name + "Off"), size=(260, 90), color=GREY),
               active=False)
    return [on, off]


def closed_by(o, close):
    """A panel Back closes by its `close` button. The menu's two may be up together, and
    neither holds what is below it."""
    o["components"] = [{"class": "Panel", "holdsPlay": False,
                        "closeButton": o["name"] + "/" + close}]
    return o


def settings_panel():
    caption = ui("Caption", (0.5, 0.5), (0, -78), (680, 40),
                 text("Tap a switch to turn it on or off", 26, GREY, True))
    return closed_by(panel("SettingDialogue", "Settings", (760, 460),
                 [caption] + switch_pair("Music", "Music", -150) +
                 switch_pair("Sound", "Sound", 150) + [
                     button("Privacy", "Privacy policy", (0.5, 1), (-150, -70),
                            call("MainMenu", "Privacy"), size=(260, 90), color=BLUE,
                            **{"Label:Text": {"fontSize": 26}}),
                     button("CloseSettingsButton", "Close", (0.5, 1), (150, -70),
                            call("MainMenu", "CloseSettingsButton"), size=(260, 90),
                            color=PINK),
                 ]), "CloseSettingsButton")


def shop_panel():
    def card(name, label, sub, x, colour, scene):
        b = button(name, label, (0.5, 0.5), (x, -10), call("MainMenu", "PlusButton"),
                   size=(300, 190), color=colour, components=[loads(scene)],
                   **{"Label:Text": {"fontSize": 40}, "Label:RectTransform": {"position": [0, -24]}})
        return with_children(b, [hint(sub, 50, 22)])
    return closed_by(panel("ShopDialogue", "Shop", (760, 460), [
        card("CharactersButton", "Characters", "Dress up your shopper", -165, PURPLE,
             "Character Selection"),
        card("CartsButton", "Carts", "Pick a cart to push", 165, TEAL, "Cart Selection"),
        button("CloseShopButton", "Close", (0.5, 1), (0, -62), call("MainMenu", "CloseShopButton"),
               size=(240, 90), color=PINK),
    ]), "CloseShopButton")


def main_menu():
    settings = "Canvas/SettingDialogue/"
    controller = {
        "class": "MainMenu",
        "MusicOnButton": settings + "MusicOnButton",
        "SoundOnButton": settings + "SoundOnButton",
        "MusicOffButton": settings + "MusicOffButton",
        "SoundOffButton": settings + "SoundOffButton",
        "SettingDialogue": "Canvas/SettingDialogue",
        "ShopDialogue": "Canvas/ShopDialogue",
        "earning": "Canvas/Money/EarningText",
    }
    play = button("PlayButton", "PLAY", (0.5, 1), (-60, -250), call("MainMenu", "PlayButton"),
                  size=(360, 120), color=GREEN,
                  components=[loads("Mode Selection"), {"class": "Animator", "clip": "pulse"}],
                  **{"Label:Text": {"fontSize": 60}})
    row = [
        button("ShopButton", "Shop", (0.5, 1), (-300, -100), call("MainMenu", "ShopButton"),
               size=(210, 90), color=ORANGE),
        button("SettingsButton", "Settings", (0.5, 1), (-60, -100),
               call("MainMenu", "SettingsButton"), size=(210, 90), color=BLUE),
        button("RateUsButton", "Rate us", (0.5, 1), (180, -100), call("MainMenu", "RateUsButton"),
               size=(210, 90), color=PINK),
    ]
    watch = watch_ad_button("WatchAdButton", "Watch ad: +$50", (0, 0), (174, 196),
                            "Canvas/WatchAdButton", size=(300, 90), colour=ORANGE,
                            **{"Label:Text": {"fontSize": 30}})
    ui_children = (title("SUPERMARKET", "Shop, scan and pay", size=46) + [money_pill(), watch, play] + row +
                   promoted_column() + [settings_panel(), shop_panel()])
    people = [standing("Shopper", "character_2", (-2.3, 0, -12.6), 160),
              standing("Cart", "cart_3", (-1.2, 0, -12.9), 215)]
    return {"objects": [
        obj(HOLDER, components=[controller]),
        {"name": "Sound Controller", "prefab": "prefabs/sound_controller.json"},
        obj("Review Prompt", components=[{"class": "Testing"}]),
        camera((0.4, 1.55, -16.3), (6, 0, 0)),
    ] + backdrop(people) + [canvas(ui_children)]}


# ---- Mode Selection ----------------------------------------------------------------------

def mode_card(name, label, sub, x, colour, op, scene):
    b = button(name, label, (0.5, 0.5), (x, 20), call("ModeSelection", op), size=(400, 360),
               color=colour, components=[loads(scene)],
               **{"Label:Text": {"fontSize": 56}, "Label:RectTransform": {"position": [0, -40]}})
    return with_children(b, [hint(sub, 60, 28)])


def watch_ad_lock(x):
    """Over the till card, a sibling drawn after it: its picture takes the finger, and the
    controller keeps the card's button shut while it is shown."""
    caption = ui("Caption", (0.5, 0.5), (0, 40), (360, 90),
                 text("Watch an ad to unlock the till", 30, "#ffffff", True))
    # A completed ad hides the lock by its name; the button has no other press.
    watch = watch_ad_button("WatchAdButton", "Watch ad", (0.5, 0.5), (0, 122),
                            "Canvas/Modes/WatchAdLock/WatchAdButton")
    return ui("WatchAdLock", (0.5, 0.5), (x, 20), (400, 360), image("#1e272e", 24, True),
              children=[padlock(-80, 1.3), caption, watch])


def mode_selection():
    cards = ui("Modes", (0.5, 0.5), (0, 0), CANVAS, children=[
        mode_card("StoreButton", "Shopper", "Twenty trips round the store", -230, ORANGE,
                  "GenericButton", "Level Selection"),
        mode_card("CashierButton", "Cashier", "Work a shift at the till", 230, TEAL,
                  "GenericButtonforcashiermode", "Cashier Mode"),
        watch_ad_lock(230),
    ])
    bottom = [
        button("BackButton", "Back", (0, 1), (120, -64), call("ModeSelection", "BackButton"),
               size=(200, 90), color=GREY, components=[loads("Main Menu")]),
        button("Tarvessa", "Play Tarvessa", (0.5, 1), (0, -64), call("ModeSelection", "Tarvessa"),
               size=(280, 90), color=PURPLE),
        button("RateUsButton", "Rate us", (1, 1), (-120, -64), call("ModeSelection", "RateUsButton"),
               size=(200, 90), color=PINK),
    ]
    controller = {
        "class": "ModeSelection",
        "modeselectionbutton": "Canvas/Modes/StoreButton",
        "unlock": "Canvas/Modes/WatchAdLock/Caption",
        "watchadlock": "Canvas/Modes/WatchAdLock",
        "lockedbutton": "Canvas/Modes/CashierButton",
    }
    props = [standing("Cart", "cart_1", (-3.3, 0, -12.6), 150),
             standing("Shopper", "character_5", (3.6, 0, -12.2), 200)]
    return {"objects": [
        obj(HOLDER, components=[controller]),
        camera((0.2, 2.1, -16.8), (10, -4, 0)),
    ] + backdrop(props) + [canvas(title("Choose a mode") + [cards] + bottom)]}


# ---- Level Selection ---------------------------------------------------------------------

ROW_COLOURS = [GREEN, BLUE, ORANGE, PINK]
CELL = (140, 104)
GAP = (24, 20)
GRID_TOP = 132


def level_cell(n):
    row, col = divmod(n - 1, GRID_COLUMNS)
    rows = (LEVELS + GRID_COLUMNS - 1) // GRID_COLUMNS
    width = GRID_COLUMNS * CELL[0] + (GRID_COLUMNS - 1) * GAP[0]
    x = -width / 2 + CELL[0] / 2 + col * (CELL[0] + GAP[0])
    y = GRID_TOP + CELL[1] / 2 + row * (CELL[1] + GAP[1]) - CANVAS[1] / 2
    assert GRID_TOP + rows * CELL[1] + (rows - 1) * GAP[1] < CANVAS[1] - 100, "the grid reaches the buttons"
    # As the content leaves it every level is locked: face hidden, lock shown.
    face = ui("Face", (0.5, 0.5), (0, -10), CELL, text(str(n), 50, "#ffffff", True),
              active=False)
    lock = ui("Lock", (0.5, 0.5), (0, 0), CELL, image("#1e272ee6", 18, False), children=[
        padlock(-4, 0.8),
        ui("Number", (0, 0), (24, 20), (40, 30), text(str(n), 22, "#dfe6e9", True))])
    stars = ui("Stars", (0.5, 1), (0, -20), (120, 30), children=[
        ui("Star %d" % k, (0.5, 0.5), ((k - 2) * 36, 0), (30, 30),
           image("#ffffff", 0, False, sprite="star"), active=False) for k in range(1, STARS + 1)])
    comps = [image(ROW_COLOURS[row % len(ROW_COLOURS)], 20),
             {"class": "Button",
              "onClick": [{"object": HOLDER, "call": "LevelSelection.LevelNumber", "argument": n}]}]
    if n == 1:
        comps.append(loads("Customer Mode"))  # the others get theirs once they are open
    # Child 0 is the face and child 1 the lock: the controller finds them by position.
    return ui("Level %d" % n, (0.5, 0.5), (x, y), CELL, *comps, children=[face, lock, stars])


def level_selection():
    grid = ui("Grid", (0.5, 0.5), (0, 0), CANVAS, children=[level_cell(n) for n in range(1, LEVELS + 1)])
    bottom = [
        button("BackButton", "Back", (0, 1), (120, -56), call("LevelSelection", "Back"),
               size=(200, 90), color=GREY, components=[loads("Mode Selection")]),
        button("Tarvessa", "Play Tarvessa", (0.5, 1), (0, -56), call("LevelSelection", "Tarvessa"),
               size=(280, 90), color=PURPLE),
        # Unlocks one more level; the controller shuts it once its reward is spent.
        watch_ad_button("WatchAd", "Watch ad: +1 level", (1, 1), (-170, -56), "Canvas/WatchAd",
                        size=(300, 90), **{"Label:Text": {"fontSize": 26}}),
    ]
    controller = {
        "class": "LevelSelection",
        "Levels": ["Canvas/Grid/Level %d" % n for n in range(1, LEVELS + 1)],
        "WatchAd": "Canvas/WatchAd",
    }
    for n in range(1, LEVELS + 1):
        controller["Level%dstars" % n] = ["Canvas/Grid/Level %d/Stars/Star %d" % (n, k)
                                          for k in range(1, STARS + 1)]
    backing = ui("Backing", (0.5, 0), (0, GRID_TOP + 238), (860, 508), image("#ffffff59", 30, False))
    return {"objects": [
        obj(HOLDER, components=[controller]),
        camera((-5.5, 1.7, -11.5), (4, 0, 0)),
    ] + backdrop() + [canvas(title("Choose a level") + [backing, grid] + bottom)]}


# ---- checks and writing ------------------------------------------------------------------

def check(name, scene):
    phone_sizes.check(scene["objects"], name, apart=("WatchAdLock",))
    cv = next(o for o in scene["objects"] if o["name"] == "Canvas")
    bx0 = (CANVAS[0] - BANNER[0]) / 2
    for o, ((x, y), (w, h)), _scale, _above in phone_sizes.walk(cv):
        if o is cv or (w, h) == CANVAS:
            continue
        if y < BANNER[1] and x < bx0 + BANNER[0] and x + w > bx0:
            raise AssertionError("%s: %s lies under the banner strip" % (name, o["name"]))


def build():
    scenes = {"Splash": splash(), "Main Menu": main_menu(), "Mode Selection": mode_selection(),
              "Level Selection": level_selection()}
    for name, scene in scenes.items():
        check(name, scene)
    return scenes


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else CONTENT
    for name, scene in build().items():
        with open(os.path.join(content, SCENES[name]), "w") as f:
            f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
