#!/usr/bin/env python3
"""The content scripts' size check (scripts/phone_sizes.py) on small made-up layouts: where
it must fail, naming the object, and where a layout is fine."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import phone_sizes as ps  # noqa: E402


def rect(anchor, pos, size, **extra):
    r = {"class": "RectTransform", "anchor": list(anchor), "position": list(pos), "size": list(size)}
    r.update(extra)
    return r


def target(name, pos, size, **extra):
    o = {"name": name, "components": [rect((0.5, 0.5), pos, size), {"class": "Button"}]}
    o.update(extra)
    return o


def label(name, font, shrink=None, scale=None):
    t = {"class": "Text", "text": name, "fontSize": font}
    if shrink is not None:
        t["minFontSize"] = shrink
    o = {"name": name, "components": [rect((0.5, 0.5), (0, 0), (400, 60)), t]}
    if scale is not None:
        o["scale"] = scale
    return o


def canvas(*children):
    return [{"name": "Canvas", "components": [{"class": "Canvas"}], "children": list(children)}]


class PhoneSizesTest(unittest.TestCase):
    def test_the_minimums_are_48_and_12_css_px_at_390_px_height(self):
        self.assertEqual((ps.MIN_TOUCH, ps.MIN_TEXT), (89, 22))

    def test_what_is_too_small_is_named(self):
        cases = [
            ("a key one pixel short", target("Key 7", (0, 0), (120, 88)), "Key 7"),
            ("a narrow close", target("Close", (0, 0), (60, 120)), "Close"),
            ("a text under 22", label("Caption", 20), "Caption"),
            ("a text that may shrink under 22", label("Money", 36, shrink=14), "Money"),
            ("a text shrunk by its parent's scale",
             {"name": "List", "scale": [0.75, 0.75, 1],
              "components": [rect((0.5, 0.5), (0, 0), (300, 300))],
              "children": [label("Row", 24)]}, "Row"),
        ]
        for what, o, name in cases:
            with self.subTest(what):
                with self.assertRaises(AssertionError) as e:
                    ps.check(canvas(o), "Scene")
                self.assertIn("Scene: " + name + ":", str(e.exception))

    def test_big_enough_and_apart_passes(self):
        ps.check(canvas(target("A", (-100, 0), (90, 90)), target("B", (0, 0), (90, 90)),
                        label("Big", 30, shrink=22),
                        # A panel kept at scale 0 until it opens is measured open.
                        {"name": "Panel", "scale": [0, 0, 0], "active": False,
                         "components": [rect((0.5, 0.5), (0, 0), (600, 400))],
                         "children": [label("Title", 30)]}), "Scene")

    def test_crowding(self):
        on, off = target("On", (0, 0), (200, 90)), target("Off", (0, 0), (200, 90), active=False)
        popup = {"name": "Popup", "active": False, "components": [rect((0.5, 0.5), (0, 0), (600, 400))],
                 "children": [target("OK", (0, 20), (200, 90))]}
        ps.check(canvas(on, off, popup), "a switch's two sides and a popup over them")
        with self.assertRaises(AssertionError) as e:
            ps.check(canvas(on, target("Near", (150, 40), (200, 90))), "Scene")
        self.assertIn("On overlaps Near", str(e.exception))
        with self.assertRaises(AssertionError) as e:
            ps.check(canvas(target("Edge", (620, 0), (90, 90))), "Scene")
        self.assertIn("Edge reaches off the canvas", str(e.exception))

    def test_a_prefab_takes_its_set_values(self):
        small = {"name": "Go", "prefab": "prefabs/ui/button.json",
                 "set": {"RectTransform": {"size": [240, 60]}, "Label:Text": {"fontSize": 30}}}
        with self.assertRaises(AssertionError) as e:
            ps.check(canvas(small), "Scene")
        self.assertIn("Go: a touch target of 240x60", str(e.exception))
        ps.check(canvas({"name": "Go", "prefab": "prefabs/ui/button.json"}), "the prefab as it is")

    def test_a_full_screen_dim_lays_out_what_it_holds_in_the_canvas(self):
        dim = {"name": "Dim", "components": [rect((0.5, 0.5), (0, 0), (1280, 720), fillScreen=True)],
               "children": [target("OK", (0, 0), (200, 90))]}
        (_o, (at, size), _s, _a), = [w for w in ps.walk(canvas(dim)[0]) if w[0]["name"] == "OK"]
        self.assertEqual((at, size), ((540, 315), (200, 90)))


if __name__ == "__main__":
    unittest.main()
