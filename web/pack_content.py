#!/usr/bin/env python3
"""Copies the content folder for the web package: the same files, except that the long
sound beds (music and ambience, most of the download) are carried as 8-bit samples, which
halves them; the game plays 8-bit PCM as it plays 16-bit. Files whose copy is already up to
date are left alone, and the stamp file is rewritten only when something changed, so the
web build packs the content again only then.
Usage: pack_content.py CONTENT_DIR OUT_DIR STAMP_FILE"""
import os
import shutil
import sys
import wave

BEDS = {"music_menu.wav", "music_store.wav", "store_ambience.wav"}


def to_8bit(src, dst):
    with wave.open(src, "rb") as w:
        params = w.getparams()
        frames = w.readframes(params.nframes)
    if params.sampwidth != 2:
        shutil.copyfile(src, dst)
        return
    out = bytearray(len(frames) // 2)
    for i in range(len(out)):
        s = int.from_bytes(frames[2 * i:2 * i + 2], "little", signed=True)
        out[i] = max(0, min(255, ((s + 128) >> 8) + 128))  # rounded, unsigned as WAV has it
    with wave.open(dst, "wb") as w:
        w.setnchannels(params.nchannels)
        w.setsampwidth(1)
        w.setframerate(params.framerate)
        w.writeframes(bytes(out))


def main():
    content, out, stamp = sys.argv[1:4]
    changed = False
    wanted = set()
    for folder, _, files in os.walk(content):
        rel = os.path.relpath(folder, content)
        os.makedirs(os.path.join(out, rel), exist_ok=True)
        for name in files:
            src = os.path.join(folder, name)
            dst = os.path.normpath(os.path.join(out, rel, name))
            wanted.add(dst)
            if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src):
                continue
            if name in BEDS:
                to_8bit(src, dst)
            else:
                shutil.copyfile(src, dst)
            changed = True
    for folder, _, files in os.walk(out):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in wanted:
                os.remove(path)
                changed = True
    if changed or not os.path.exists(stamp):
        with open(stamp, "w") as f:
            f.write("content packed\n")


if __name__ == "__main__":
    main()
