#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: scripts/make_fuzz_corpus.py OUT_DIR

One folder per target under OUT_DIR, each input a small file that reaches one part of
what the target reads: script lines of every command, content files from the game's own
folder and a few broken on purpose, scenes of drawn things at and past the sizes they may
have, save files (an empty one, one the store wrote, text) and logs beside them, and
calculator key chains. Run again at any time: the same seeds come out (but for the random
salts SQLite puts in a log's header).
"""
import json
import pathlib
import shutil
import sqlite3
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def scenario_lines(out):
    seeds = {
        "wait": "wait 0.5\nwait scene \"Customer Mode\"\n",
        "numbers": "joystick 0.5 -1 2\npointer down 640 360\nwait 1e39\nwait nan\nwait 0x10\n",
        "values": 'set Totalprice 12.5\nset price1 "$1.99"\ncall A B C [1, {"x": 2}]\n',
        "texts": 'expect text "Total Amount Input" "62.45"\nexpect log bill paid # comment\n',
        "prefs": "pref ToatlEarning 250\nexpect pref ToatlEarning 250\n",
        "utf8": "press \"Caf\u00e9\"\nkey \u00f7\nkey \u00b1\n",
        "broken": b"pref \"K\xff\" 5\nexpect text T \xc3\x28\r\n\"unclosed\n",
        "deep": "set Totalprice " + "[" * 200 + "]" * 200 + "\n",
    }
    for name, text in seeds.items():
        write(out, name, text)
    for script in sorted((ROOT / "tests" / "scenarios").glob("*.txt"))[:6]:
        write(out, "scenario-" + script.stem, script.read_bytes()[:4096])


def content_files(out):
    for name in ["game.json", "scenes.json", "settings.json", "ads.json",
                 "prefabs/loading_screen.json", "prefabs/save_notice.json"]:
        path = ROOT / "content" / name
        if path.exists():
            write(out, name.replace("/", "-"), path.read_bytes())
    for path in sorted((ROOT / "content" / "models").glob("*.json"))[:4]:
        write(out, "model-" + path.name, path.read_bytes())
    write(out, "deep", '{"object": ' + "[" * 150 + "]" * 150 + "}")
    write(out, "float", '{"objects": [{"name": "X", "position": [0, 1e39, 0]}]}')
    write(out, "overflow", '{"objects": [{"name": "X", "scale": 1e400}]}')
    write(out, "strings", '{"a": "\\u00e9\\ud83d\\uded2", "b": "[{\\"}"}')
    write(out, "not-object", "[1, 2, 3]")


def loader_files(out):
    content_files(out)
    small = [p for p in sorted((ROOT / "content" / "prefabs").glob("*.json"))
             if p.stat().st_size < 65536]
    for path in small[:8]:
        write(out, "prefab-" + path.name, path.read_bytes())
    write(out, "uses-prefab", '{"objects": [{"name": "A", "prefab": "prefabs.json"},'
          ' {"name": "B", "children": [{"name": "C", "components": [{"class": "Text"}]}]}]}')


def drawn_files(out):
    # A stage as the game's scenes build one, then sizes at and past what a collider may reach.
    def mesh(name, shape="Box", **place):
        entry = {"name": name, "components": [{"class": "MeshRenderer", "shape": shape}]}
        entry.update(place)
        return entry

    def scene(*objects):
        return json.dumps({"objects": list(objects)})

    write(out, "stage", scene(
        mesh("Floor", position=[0, -0.5, -1], scale=[14, 1, 12]),
        {"name": "Shelf", "position": [2, 0, 3], "rotation": [0, 90, 0],
         "children": [mesh("Top", position=[0, 1, 0], scale=[2, 0.05, 0.5]),
                      mesh("Tin", "Cylinder", position=[0, 1.1, 0], scale=0.1)]},
        {"name": "Crate", "prefab": "prefabs.json", "position": [-3, 0, 0]}))
    write(out, "far", scene(mesh("Box", position=[9999, 0, 0])))
    write(out, "wide", scene(mesh("Plane", "Plane", scale=[19999, 1, 19999])))
    write(out, "nested", scene({"name": "Hall", "scale": 100,
                                "children": [mesh("Rack", position=[99, 0, 0], scale=0.99)]}))
    write(out, "tilted", scene(mesh("Sign", position=[0, 2, 0], rotation=[45, 30, 10],
                                    scale=[12, 0.01, 3])))


def save_files(out, scratch):
    write(out, "empty", b"")
    write(out, "text", "not a database at all\n")
    db = scratch / "progress.db"
    con = sqlite3.connect(db)
    # The smallest pages, so that a store of a few rows is a few hundred bytes, not kilobytes.
    con.execute("PRAGMA page_size=512")
    con.execute("PRAGMA journal_mode=DELETE")
    con.execute("PRAGMA user_version=1")
    con.execute("CREATE TABLE progress (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    con.executemany("INSERT INTO progress VALUES (?, ?)",
                    [("ToatlEarning", 250), ("UnlockedLevels", 3), ("Level1Star1", 1)])
    con.commit()
    con.close()
    write(out, "store", db.read_bytes())
    con = sqlite3.connect(db)
    con.execute("INSERT OR REPLACE INTO progress VALUES ('bad', 'text')")
    con.execute("INSERT OR REPLACE INTO progress VALUES ('big', 9999999999)")
    con.commit()
    con.close()
    write(out, "bad-rows", db.read_bytes())
    data = bytearray(db.read_bytes())
    data[100:120] = b"\xff" * 20
    write(out, "damaged", bytes(data))


def wal_files(out, scratch):
    """The store and its write-ahead log as a run leaves them: commits not yet checkpointed."""
    db = scratch / "wal.db"
    con = sqlite3.connect(db, isolation_level=None)
    con.execute("PRAGMA page_size=512")
    con.execute("PRAGMA journal_mode=WAL")
    con.execute("PRAGMA wal_autocheckpoint=0")
    con.execute("PRAGMA user_version=1")
    con.execute("CREATE TABLE progress (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    con.execute("INSERT INTO progress VALUES ('ToatlEarning', 100)")
    con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for value in (250, 400):
        con.execute("INSERT OR REPLACE INTO progress VALUES ('ToatlEarning', ?)", (value,))
    con.execute("INSERT INTO progress VALUES ('UnlockedLevels', 3)")
    # Read while the connection holds the log open: closing would checkpoint it away.
    main, log = db.read_bytes(), pathlib.Path(str(db) + "-wal").read_bytes()
    con.close()

    def pair(name, main, log):
        write(out, name, struct.pack(">H", len(main)) + main + log)

    pair("commits", main, log)
    pair("torn", main, log[:len(log) - 300])  # the last frame half written
    flipped = bytearray(log)
    flipped[-100] ^= 0x10  # a bit of the last commit's page
    pair("flipped", main, bytes(flipped))
    pair("no-file", b"", log)


def calculator(out):
    def amount(cents):
        return struct.pack(">I", cents)

    # sums: bill of two prices, then entries and operator bytes (odd: "+", even: "-").
    write(out, "sum-62.45", b"\x01" + amount(1751) + amount(4494) + amount(1751) + b"\x01"
          + amount(4494) + b"\x01")
    write(out, "sum-20000", b"\x01" + amount(2000000) + amount(0) + amount(2000001) + b"\x00"
          + amount(1) + b"\x01")
    # any keys: the bill, then key indices (digits 0-9, "." 10, "%" 11, "±" 12, "c" 13,
    # "+" 14, "-" 15, "x" 16, "÷" 17, "=" 18, "Q" 19, "" 20).
    write(out, "keys-divide", b"\x00" + amount(500) + bytes([5, 17, 0, 18, 18, 13, 5, 18]))
    write(out, "keys-huge", b"\x00" + amount(500) + bytes([9] * 15 + [16] + [9] * 15 + [18] * 3))
    write(out, "keys-percent", b"\x00" + amount(0) + bytes([1, 10, 2, 5, 11, 12, 14, 19, 18]))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: scripts/make_fuzz_corpus.py OUT_DIR")
    out = pathlib.Path(sys.argv[1])
    scratch = out / ".scratch"
    shutil.rmtree(out, ignore_errors=True)
    scratch.mkdir(parents=True)
    scenario_lines(out / "fuzz_scenario_line")
    content_files(out / "fuzz_content_file")
    loader_files(out / "fuzz_content_loader")
    drawn_files(out / "fuzz_drawn_sizes")
    save_files(out / "fuzz_save_store", scratch)
    wal_files(out / "fuzz_save_wal", scratch)
    calculator(out / "fuzz_calculator")
    shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
