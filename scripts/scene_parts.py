#!/usr/bin/env python3
"""Scene parts: files of objects that a scene kept by hand composes with
{"include": "scenes/store/NAME.json"} entries, each in its own place: the store's parts under
scenes/store/, the till's under scenes/cashier/. Every part is written
whole by the one script that owns it, from that script's own inputs, so no script reads
or edits what another wrote.
"""
import json
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                        "content"))
STORE = "scenes/store"
CASHIER = "scenes/cashier"


def path(relative, content=CONTENT):
    return os.path.join(content, relative)


def write(relative, objects, content=CONTENT):
    """Writes the part `relative` (to the content folder) as {"objects": [...]}."""
    target = path(relative, content)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w") as f:
        f.write(json.dumps({"objects": objects}, indent=2, ensure_ascii=False) + "\n")


def store_part(name):
    """The content-relative file of one part of the store scene."""
    return "%s/%s.json" % (STORE, name)


def cashier_part(name):
    """The content-relative file of one part of the till scene."""
    return "%s/%s.json" % (CASHIER, name)
