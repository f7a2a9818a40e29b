#!/usr/bin/env python3
"""The smallest sizes a finger and an eye need, measured where the canvas is smallest: a
phone held sideways at 390 CSS px height shows the 720 px canvas at 390 px, so one CSS px is
720 / 390 canvas px. Every touch target is at least 48 CSS px both ways and every text at
least 12 CSS px there (bigger screens only scale them up).

check(objects, where) walks the UI under `objects` (scene objects as the content scripts
write them, prefabs applied with their "set" values) and fails naming the first object
under the minimum.
"""
import copy
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))

CANVAS_HEIGHT = 720
PHONE_HEIGHT = 390  # CSS px: the smallest phone held sideways (844x390)
MIN_TOUCH_CSS = 48
MIN_TEXT_CSS = 12


def canvas_px(css):
    """Canvas pixels that show as `css` CSS pixels at the smallest phone height."""
    return css * CANVAS_HEIGHT / PHONE_HEIGHT


def css_px(canvas):
    return canvas * PHONE_HEIGHT / CANVAS_HEIGHT


# Rounded so the content can use them as whole sizes: 89 and 22 canvas px.
MIN_TOUCH = math.ceil(canvas_px(MIN_TOUCH_CSS))
MIN_TEXT = round(canvas_px(MIN_TEXT_CSS))

_prefabs = {}


def _prefab(relative, content):
    key = (relative, content)
    if key not in _prefabs:
        with open(os.path.join(content, relative)) as f:
            _prefabs[key] = json.load(f)["object"]
    return copy.deepcopy(_prefabs[key])


def _component(o, cls):
    return next((c for c in o.get("components", []) if c["class"] == cls), None)


def _find(o, path):
    for name in [p for p in path.split("/") if p]:
        o = next((c for c in o.get("children", []) if c["name"] == name), None)
        if o is None:
            return None
    return o


def resolved(o, content=CONTENT):
    """`o` with its prefab (if any) and the prefab's "set" values applied."""
    if "prefab" not in o:
        return o
    base = _prefab(o["prefab"], content)
    for key, fields in o.get("set", {}).items():
        path, _, cls = key.rpartition(":")
        target = _find(base, path)
        comp = target and _component(target, cls)
        if comp is not None:
            comp.update(fields)
    for k, v in o.items():
        if k in ("prefab", "set"):
            continue
        if k == "children":
            base["children"] = base.get("children", []) + v
        elif k == "components":
            base["components"] = base.get("components", []) + v
        else:
            base[k] = v
    return base


def _scale(o):
    s = o.get("scale", 1)
    if isinstance(s, (int, float)):
        s = (s, s)
    elif isinstance(s, dict):
        s = (s.get("x", 1), s.get("y", 1))
    # A panel kept at scale 0 grows to its full size when it opens: measured open.
    return tuple(v if v else 1 for v in s[:2])


def walk(o, parent=((0, 0), (1280, 720)), parent_scale=(1, 1), content=CONTENT, out=None,
         above=()):
    """(object, (min, size) in canvas px, scale, the objects above it) for every object under
    `o` that has a rectangle, prefabs applied."""
    out = [] if out is None else out
    o = resolved(o, content)
    sx, sy = _scale(o)
    scale = (parent_scale[0] * sx, parent_scale[1] * sy)
    rt = _component(o, "RectTransform")
    here = parent
    if rt:
        (px, py), (pw, ph) = parent
        ax, ay = rt.get("anchor", (0.5, 0.5))
        vx, vy = rt.get("pivot", (0.5, 0.5))
        x, y = rt.get("position", (0, 0))
        w, h = rt.get("size", (100, 100))
        w, h = abs(w * scale[0]), abs(h * scale[1])
        cx, cy = px + ax * pw + x * parent_scale[0], py + ay * ph + y * parent_scale[1]
        here = ((cx - vx * w, cy - vy * h), (w, h))
        if rt.get("fillScreen"):
            here = parent  # the window's whole, but what it holds keeps to the canvas
        out.append((o, here, scale, above))
    for child in o.get("children", []):
        walk(child, here, scale, content, out, above + (o,))
    return out


def problems(objects, content=CONTENT):
    """Why each touch target or text under `objects` is too small at the phone height."""
    found = []
    for top in objects:
        for o, (_at, (w, h)), scale, _above in walk(top, content=content):
            button = _component(o, "Button")
            if button is not None and (w < MIN_TOUCH or h < MIN_TOUCH):
                found.append("%s: a touch target of %gx%g canvas px (%.0fx%.0f CSS px at %d px "
                             "height), under %d CSS px" % (o.get("name"), w, h, css_px(w), css_px(h),
                                                           PHONE_HEIGHT, MIN_TOUCH_CSS))
            text = _component(o, "Text")
            if text is not None:
                size = text.get("fontSize", 32)
                if text.get("minFontSize", 0) > 0:
                    size = min(size, text["minFontSize"])
                size *= abs(scale[1])
                if size < MIN_TEXT - 0.01:
                    found.append("%s: text of %g canvas px (%.1f CSS px at %d px height), under "
                                 "%d CSS px" % (o.get("name"), size, css_px(size), PHONE_HEIGHT,
                                                MIN_TEXT_CSS))
    return found


def _overlap(a, b):
    (ax, ay), (aw, ah) = a
    (bx, by), (bw, bh) = b
    return min(ax + aw, bx + bw) - max(ax, bx) > 1 and min(ay + ah, by + bh) - max(ay, by) > 1


def _popup(above, apart):
    """The first object above that starts hidden (a panel shown on its own) or is named in
    `apart` (shown instead of what lies under it), or None."""
    return next((id(a) for a in above
                 if a.get("active", True) is False or a.get("name") in apart), None)


def crowding(objects, content=CONTENT, apart=()):
    """Touch targets shown together that overlap one another or reach off the canvas. Two in
    the very same place take turns (an on and off switch), one inside another is part of it,
    and what lies under an object named in `apart` is not shown with what it holds."""
    found = []
    for top in objects:
        targets = [(o, r, above) for o, r, _s, above in walk(top, content=content)
                   if _component(o, "Button") is not None]
        for i, (o, r, above) in enumerate(targets):
            (x, y), (w, h) = r
            if x < -0.5 or y < -0.5 or x + w > 1280.5 or y + h > 720.5:
                found.append("%s reaches off the canvas (%g, %g, %g x %g)" % (o.get("name"), x, y,
                                                                             w, h))
            for other, r2, above2 in targets[i + 1:]:
                if r == r2 or _popup(above, apart) != _popup(above2, apart) or \
                        not _overlap(r, r2):
                    continue
                if any(a is o for a in above2) or any(a is other for a in above):
                    continue
                found.append("%s overlaps %s" % (o.get("name"), other.get("name")))
    return found


def check(objects, where, content=CONTENT, apart=()):
    """Fails naming the first touch target or text under the minimum, or touch targets that
    crowd one another (crowding)."""
    found = problems(objects, content) + crowding(objects, content, apart)
    assert not found, "%s: %s" % (where, found[0]) + (
        " (and %d more)" % (len(found) - 1) if len(found) > 1 else "")


if __name__ == "__main__":
    # Lists every problem in the content as written, for laying things out.
    import glob
    import sys
    content = sys.argv[1] if len(sys.argv) > 1 else CONTENT
    for path in sorted(glob.glob(os.path.join(content, "**", "*.json"), recursive=True)):
        with open(path) as f:
            try:
                data = json.load(f)
            except ValueError:
                continue
        objects = data.get("objects") if isinstance(data, dict) else None
        if objects is None and isinstance(data, dict) and "object" in data:
            objects = [data["object"]]
        if not objects or not isinstance(objects, list):
            continue
        for p in problems(objects, content) + crowding(objects, content):
            print("%s: %s" % (os.path.relpath(path, content), p))
