#!/usr/bin/env python3
"""Builds the store scene's screen furniture, as two parts under content/scenes/store/:
  - hud.json: the clock, the money, the joystick and the pause and settings buttons;
  - panels.json: the panels that open over the level (objective, pause, settings, time up,
    success, store complete, rating), each marked with the button Back presses on it and
    whether it holds the level's input;
  - paid.json: the "PAID" stamp and the banknotes of a right total (PaidShow), under the
    cover, so the fade after the payment takes them with the register view;
  - cover.json: the black cover the level fades in from, over the view and the heads-up
    display but under every panel (the scene includes it before the ATM's screens), so a
    fade never hides the objective or a notice.
The level controller finds them by the paths its part gives (build_levels.py). Run it again
after changing anything here: it writes both whole.
  python3 build_store_hud.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_levels as levels  # noqa: E402
import phone_sizes  # noqa: E402
import scene_parts  # noqa: E402

ui, text, image, button, panel = levels.ui, levels.text, levels.image, levels.button, levels.panel
CONTROLLER = "Script Holder:MainScript."
SCENE_NAME = "Customer Mode"
PANEL_SIZE = (760, 460)


def op(name):
    return [CONTROLLER + name]


def loads(scene):
    return [{"class": "SceneLoadAction", "sceneName": scene}]


def hud():
    knob = ui("Knob", (0.5, 0.5), (0, 0), (96, 96), image("#ffffffc0", 48, False))
    return [
        ui("TimeText", (0.5, 0), (0, 48), (220, 64), text("00:00", 48, "#ffffff", True),
           {"class": "Animator", "clip": "pulse", "enabled": False}),
        ui("EarningText", (0, 0), (150, 48), (240, 56), text("$0", 38, "#ffd32a", True, shrink_to=22)),
        ui("joystick", (0, 1), (190, -190), (220, 220), {"class": "Image", "color": "#ffffff40",
                                                         "cornerRadius": 110},
           {"class": "Joystick", "radius": 90}, children=[knob], active=False),
        levels.icon_button("PauseButton", "icons/pause", (1, 0), (-70, 56), op("PauseButton")),
        levels.icon_button("SettingButton", "icons/settings", (1, 0), (-170, 56),
                           op("SettingButton")),
        checkout_prompt(),
        list_complete(),
    ]


def list_complete():
    """The moment the last good of the list is picked: under the clock, over the aisles, and
    gone again before the checkout."""
    line = ui("Label", (0.5, 0.5), (0, 0), (420, 64), text("List complete!", 40, "#ffffff", True))
    return ui("ListComplete", (0.5, 0), (0, 150), (440, 80), image("#27ae60f0", 40, False),
              {"class": "ListCompleteShow"}, children=[line], active=False)


def checkout_prompt():
    """The checkout's one line of what to do, at the foot of the screen: under the scan
    pictures, between the docked list and the calculator at the left and the priced list at
    the right, clear of the goods above."""
    line = ui("Label", (0.5, 0.5), (0, 0), (484, 48), text("", 30, "#ffffff", True, shrink_to=22))
    return ui("CheckoutPrompt", (0.5, 1), (60, -36), (500, 52),
              image("#1e272ec8", 30, False),
              {"class": "CheckoutPrompt", "label": "CheckoutPrompt/Label"}, children=[line])


def two_ways(left, right):
    """The two buttons at the foot of a panel."""
    return [button(*left[:2], (0.5, 1), (-140, -70), *left[2:]),
            button(*right[:2], (0.5, 1), (140, -70), *right[2:])]


def store_complete():
    """Shown when the level number is past the last level: every level has been done."""
    return panel("storecompletescreen", "Store complete!", PANEL_SIZE, [
        ui("Message", (0.5, 0.5), (0, -30), (680, 120),
           text("You have shopped all twenty levels of the store. Well done!", 32)),
        button("HomeButton", "Home", (0.5, 1), (-240, -70), op("HomeButton"),
               size=(210, 90), components=loads("Main Menu")),
        button("LevelsButton", "Levels", (0.5, 1), (0, -70), op("LevelsButton"),
               size=(210, 90), components=loads("Level Selection")),
        button("PlayFromFirstLevel", "Play again", (0.5, 1), (240, -70),
               op("PlayFromFirstLevel"), size=(210, 90), components=loads(SCENE_NAME)),
    ])


def objective():
    return panel("Objectivescreen", "Objective", PANEL_SIZE, [
        ui("ObjText", (0.5, 0.5), (0, -10), (680, 200), text("", 34)),
        button("OkObjectiveButton", "OK", (0.5, 1), (0, -70), op("OkObjectiveButton")),
    ])


def pause():
    return panel("Pausescreen", "Paused", PANEL_SIZE, [
        button("resume", "Resume", (0.5, 0.5), (0, -20), op("resume")),
        *two_ways(("Restart", "Restart", op("Restart")), ("HomeButton", "Home", op("HomeButton"))),
    ])


def settings():
    off = "#8395a7"

    def switch(name, caption, operation, x, shown=True, color=None):
        o = button(name, caption, (0.5, 0.5), (x, 10), op(operation), color=color)
        if not shown:
            o["active"] = False
        return o
    return panel("Settingscreen", "Settings", PANEL_SIZE, [
        switch("MusicOnButton", "Music: on", "MusicOn", -140),
        switch("MusicOffButton", "Music: off", "MusicOff", -140, False, off),
        switch("SoundOnButton", "Sound: on", "SoundOn", 140),
        switch("SoundOffButton", "Sound: off", "SoundOff", 140, False, off),
        button("CloseSettingsButton", "Close", (0.5, 1), (0, -70), op("CloseSettingsButton")),
    ])


def watch_ad_for_time():
    """On the time-up panel: a completed rewarded ad puts 30 s on the clock. Shut until its
    ad has loaded, when the ad behaviour gives it its press action."""
    path = "Canvas/timesupscreen/WatchAdButton"
    return button("WatchAdButton", "Watch an ad: +30 s", (0.5, 0.5), (0, 60), [],
                  size=(380, 90), color="#e67e22",
                  components=[{"class": "RewardedAdsButton", "_showAdButton": path}],
                  **{"Button": {"interactable": False}, "Label:Text": {"fontSize": 30}})


def times_up():
    return panel("timesupscreen", "Time's up!", PANEL_SIZE, [
        ui("Message", (0.5, 0.5), (0, -30), (680, 80), text("The store is closing.", 32)),
        *two_ways(("Restart", "Retry", op("Restart")), ("HomeButton", "Home", op("HomeButton"))),
        watch_ad_for_time(),
    ])


STARS = [(-120, -60, 90), (0, -80, 100), (120, -60, 90)]
STAR_OUTLINE = "#ffffff"  # the empty slot's own picture, untinted


def success():
    """The stars pop one by one into empty outlines while the money counts up (the panel's
    CompletionShow)."""
    def star(n, x, y, side):
        return ui("star%d" % n, (0.5, 0.5), (x, y), (side, side),
                  {"class": "Image", "sprite": "star", "color": "#ffffff"}, active=False)

    def outline(n, x, y, side):
        return ui("Star Outline %d" % n, (0.5, 0.5), (x, y), (side, side),
                  {"class": "Image", "sprite": "star_outline", "color": STAR_OUTLINE,
                   "raycastTarget": False})
    o = panel("successcreen", "Well done!", PANEL_SIZE, [
        *[outline(n + 1, *s) for n, s in enumerate(STARS)],
        *[star(n + 1, *s) for n, s in enumerate(STARS)],
        ui("successscreenearningtext", (0.5, 0.5), (0, 40), (400, 60),
           text("$0", 40, "#27ae60", True)),
        *two_ways(("HomeButton", "Home", op("HomeButton")),
                  ("nextbutton", "Next", op("NextButton"))),
    ])
    o["components"] = [{"class": "CompletionShow",
                        "earningText": "successcreen/successscreenearningtext",
                        "stars": ["successcreen/star%d" % n for n in (1, 2, 3)]}]
    return o


def rate_us():
    later = button("RateLater", "Later", (0.5, 1), (140, -70), op("RateLater"), color="#8395a7")
    return panel("rateusdialogue", "Enjoying the game?", (640, 360), [
        button("RateNow", "Rate now", (0.5, 1), (-140, -70), op("RateNow")), later])


def marked(o, holds_play, close=None):
    """Marks a panel for the engine: Back presses its `close` button, and one that holds the
    play (the clock stands still under it, or the level is over) keeps every press and key
    from the level below it."""
    mark = {"class": "Panel", "holdsPlay": holds_play}
    if close:
        mark["closeButton"] = o["name"] + "/" + close
    o.setdefault("components", []).append(mark)
    return o


def panels():
    # The buttons that leave the level load their scene themselves.
    out = [marked(store_complete(), True), marked(objective(), True, "OkObjectiveButton"),
           marked(pause(), True, "resume"), marked(settings(), True, "CloseSettingsButton"),
           marked(times_up(), True), marked(success(), True),
           # Over the completion panel: it holds nothing itself.
           marked(rate_us(), False, "RateLater")]
    for screen in out[2:]:
        for b in screen["children"]:
            target = {"Restart": SCENE_NAME, "HomeButton": "Main Menu",
                      "nextbutton": SCENE_NAME}.get(b["name"])
            if target and "components" not in b:
                b["components"] = loads(target)
    return out


PAID_AT = (760, 250)   # the stamp's middle: clear of the calculator at the left
NOTES = 7


def paid():
    x, y = PAID_AT
    stamp = ui("Stamp", (0, 0), (x, y), (320, 120), image("#ffffffee", 22, False),
               children=[ui("Ring", (0.5, 0.5), (0, 0), (296, 96), image("#27ae60", 16, False),
                            children=[ui("Label", (0.5, 0.5), (0, 0), (280, 90),
                                         text("PAID", 72, "#ffffff", True))])],
               active=False)
    # Out of the till under the stamp, drawn behind it.
    notes = [levels.picture("Banknote %d" % (i + 1), "banknote", (0, 0),
                            (x - 45 + 15 * i, y + 210), (112, 56), active=False)
             for i in range(NOTES)]
    layer = ui("Paid", (0, 0), (640, 360), (1280, 720),
               {"class": "PaidShow", "stamp": "Paid/Stamp",
                "notes": ["Paid/Banknote %d" % (i + 1) for i in range(NOTES)]},
               children=notes + [stamp], active=False)
    return [layer]


def cover():
    return [ui("BlackBg", (0.5, 0.5), (0, 0), (4000, 4000),
               {"class": "Image", "color": "#000000ff", "raycastTarget": False})]


def main():
    for name, part in (("hud", hud()), ("panels", panels())):
        phone_sizes.check(part, "the store's " + name)
    scene_parts.write(scene_parts.store_part("hud"), hud())
    scene_parts.write(scene_parts.store_part("panels"), panels())
    scene_parts.write(scene_parts.store_part("paid"), paid())
    scene_parts.write(scene_parts.store_part("cover"), cover())


if __name__ == "__main__":
    main()
