#!/usr/bin/env python3
"""Writes the game's sound clips into content/audio/ as 16-bit mono WAV files.

Everything is synthesised here from sine partials, filtered noise and envelopes, with a
fixed seed per clip, so running it again gives the same bytes. Standard library only.

The effect cues are levelled to one loudness (the RMS of their loudest 50 ms), so no cue
stands out from the others; the musics are songs of four sections, long enough not to be
heard going round, at a lower sample rate to keep the files small.

    python3 scripts/make_clips.py [--out DIR]
"""

import argparse
import math
import os
import random
import struct
import wave

EFFECT_RATE = 22050
MUSIC_RATE = 16000  # the musics: their top is the hats, under 8 kHz
RATE = EFFECT_RATE  # the rate of the clip being made; main sets it per clip
TAU = 2.0 * math.pi

CUE_LOUDNESS_DB = -16.0  # RMS of a cue's loudest window, dB below full scale
LOUDNESS_WINDOW = 0.05   # seconds; a cue shorter than that is measured whole


# ---- building blocks -----------------------------------------------------------------------


def seconds(n):
    return int(round(n * RATE))


def buffer(duration):
    return [0.0] * seconds(duration)


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    letter, rest = name[0], name[1:]
    semis = steps[letter]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def add(out, start, samples, gain=1.0, wrap=False):
    """Mixes `samples` into `out` at sample `start`. With `wrap`, what runs past the end
    comes back in at the start, which is what keeps a loop's ringing notes seamless."""
    n = len(out)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        out[j] += s * gain


def envelope(n, attack, decay, sustain=0.0, release=0.0, hold=None):
    """Per-sample ADSR gains; the sustain runs to `hold` samples (default: all of it)."""
    a, r = max(1, seconds(attack)), seconds(release)
    hold = n - r if hold is None else hold
    env = []
    for i in range(n):
        if i < a:
            g = i / a
        else:
            g = sustain + (1.0 - sustain) * math.exp(-(i - a) / max(1.0, decay * RATE))
        if r and i >= hold:
            g *= max(0.0, 1.0 - (i - hold) / r)
        env.append(g)
    return env


def tone(freq, duration, partials=((1, 1.0),), attack=0.005, decay=0.3, sustain=0.0,
         release=0.02, vibrato=0.0, glide_to=None, partial_decay=0.0):
    """Additive voice: `partials` are (multiple, level) pairs, kept under the Nyquist limit.
    `partial_decay` makes upper partials die away faster, the way struck things do."""
    n = seconds(duration)
    env = envelope(n, attack, decay, sustain, release)
    out = [0.0] * n
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        s = 0.0
        for k, (mult, level) in enumerate(partials):
            fk = f * mult
            phase[k] += TAU * fk / RATE
            if fk < RATE * 0.45:
                damp = math.exp(-partial_decay * (mult - 1) * t) if partial_decay else 1.0
                s += level * damp * math.sin(phase[k])
        out[i] = s * env[i]
    return out


class Biquad:
    """RBJ cookbook filter; `set` may be called every sample for sweeps."""

    def __init__(self, kind, freq, q=0.707):
        self.kind = kind
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(freq, q)

    def set(self, freq, q=0.707):
        w = TAU * min(freq, RATE * 0.45) / RATE
        cw, alpha = math.cos(w), math.sin(w) / (2.0 * q)
        if self.kind == "low":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        elif self.kind == "high":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        else:  # band, peak gain 1
            b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
        self.b = (b0 / a0, b1 / a0, b2 / a0)
        self.a = (a1 / a0, a2 / a0)

    def __call__(self, x):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        y = b0 * x + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def filtered(samples, *filters):
    out = []
    for s in samples:
        for f in filters:
            s = f(s)
        out.append(s)
    return out


def shaped(samples, env):
    return [s * g for s, g in zip(samples, env)]


def normalise(out, peak=0.89):
    top = max(abs(s) for s in out) or 1.0
    return [s * peak / top for s in out]


def loudness_db(out, window=LOUDNESS_WINDOW):
    """RMS of the loudest `window` seconds of `out`, in dB of full scale: how loud a cue
    sounds when it plays, whatever silence or ringing it has around that."""
    n = max(1, min(len(out), seconds(window)))
    acc = sum(s * s for s in out[:n])
    best = acc
    for i in range(n, len(out)):
        acc += out[i] * out[i] - out[i - n] * out[i - n]
        best = max(best, acc)
    return 10.0 * math.log10(max(best / n, 1e-12))


def levelled(out, target_db=CUE_LOUDNESS_DB):
    """`out` scaled to the cue loudness; a cue too peaky to get there unclipped is a
    design fault, so it is refused rather than clipped."""
    gain = 10.0 ** ((target_db - loudness_db(out)) / 20.0)
    out = [s * gain for s in out]
    peak = max(abs(s) for s in out)
    assert peak <= 0.98, "peak %.2f: too peaky to reach %.0f dB" % (peak, target_db)
    return out


def rms_db(out):
    return 10.0 * math.log10(max(sum(s * s for s in out) / max(1, len(out)), 1e-12))


def fade_edges(out, fade_in=0.002, fade_out=0.01):
    """One-shots start and end at silence so they never click."""
    a, r = max(1, seconds(fade_in)), max(1, seconds(fade_out))
    n = len(out)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(r, n)):
        out[n - 1 - i] *= i / r
    return out


def loop_crossfade(longer, length, overlap):
    """Turns `length + overlap` samples of a sound that has no period of its own (noise)
    into a loop of `length`: the tail past the end is faded into the head, equal power."""
    out = longer[:length]
    f = seconds(overlap)
    for i in range(f):
        x = i / f
        out[i] = longer[i] * math.sin(x * math.pi / 2) + longer[length + i] * math.cos(x * math.pi / 2)
    return out


def write(path, samples):
    data = struct.pack("<%dh" % len(samples),
                       *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


# ---- instruments -----------------------------------------------------------------------------

BELL = ((1, 1.0), (2, 0.45), (3, 0.2), (4.2, 0.12))
MARIMBA = ((1, 1.0), (4, 0.35), (9.9, 0.08))
SOFT_SQUARE = ((1, 1.0), (3, 0.28), (5, 0.12), (7, 0.05))
PLUCK_BASS = ((1, 1.0), (2, 0.5), (3, 0.2))
PAD = ((1, 1.0), (2, 0.25), (3, 0.1))


def kick(duration=0.25):
    n = seconds(duration)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (48 + 110 * math.exp(-t * 35)) / RATE
        out.append(math.sin(phase) * math.exp(-t * 14))
    return fade_edges(out, 0.001, 0.01)


def hat(rng, duration=0.05):
    n = seconds(duration)
    return filtered(shaped(noise(rng, n), envelope(n, 0.001, 0.012)), Biquad("high", 7000))


def snare(rng, duration=0.16):
    n = seconds(duration)
    body = tone(190, duration, ((1, 1.0), (1.6, 0.4)), attack=0.001, decay=0.04)
    rattle = filtered(shaped(noise(rng, n), envelope(n, 0.001, 0.05)), Biquad("band", 3500, 0.8))
    return [b * 0.5 + r * 0.9 for b, r in zip(body, rattle)]


class Song:
    """A loop on a beat grid: every event wraps around, so the last bar rings into the first."""

    def __init__(self, bpm, beats):
        self.beat = 60.0 / bpm
        self.out = buffer(self.beat * beats)

    def at(self, beat):
        return int(round(beat * self.beat * RATE))

    def put(self, beat, samples, gain):
        add(self.out, self.at(beat), samples, gain, wrap=True)


# ---- music --------------------------------------------------------------------------------


def menu_section(song, rng, start, chords, melody, drums="full", lift=1.0):
    """Four bars of the menu song from beat `start`: bass, off-beat stabs, the tune (at
    `lift` times its written pitch) and the kit, lighter in a "light" section."""
    for bar, (root, triad) in enumerate(chords):
        b = start + bar * 4
        for beat in (0, 1.5, 2, 3.5):
            hz = note_hz(root) * (2 if beat in (1.5, 3.5) else 1)
            song.put(b + beat, tone(hz, 0.45, PLUCK_BASS, decay=0.18, release=0.05), 0.42)
        for beat in (1, 3):  # off-beat chord stabs
            for name in triad:
                song.put(b + beat, tone(note_hz(name), 0.35, MARIMBA, decay=0.12,
                                        partial_decay=12), 0.13)
    for beat, name, length in melody:
        dur = length * song.beat
        song.put(start + beat, tone(note_hz(name) * lift, dur + 0.15, SOFT_SQUARE, attack=0.01,
                                    decay=0.25, sustain=0.55, release=0.12, vibrato=0.004),
                 0.22)
    for beat in range(16):
        at = start + beat
        if drums == "full":
            song.put(at, kick(), 0.55 if beat % 2 == 0 else 0.0)
            if beat % 2 == 1:
                song.put(at, snare(rng), 0.3)
        elif beat % 4 == 0:
            song.put(at, kick(), 0.45)
        song.put(at + 0.5, hat(rng), 0.16)
        song.put(at, hat(rng), 0.1)
    if drums == "full":  # a fill into the next section
        for sub in (14.5, 15, 15.25, 15.5, 15.75):
            song.put(start + sub, snare(rng), 0.22)


def music_menu():
    # C major, bouncy at 100 beats a minute: a tune, its answer, a bridge and the tune an
    # octave down, sixteen bars in all (38.4 s).
    rng = random.Random(101)
    song = Song(100, 64)
    verse = [("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]),
             ("F2", ["F4", "A4", "C5"]), ("G2", ["D4", "G4", "B4"])]
    bridge = [("F2", ["F4", "A4", "C5"]), ("G2", ["D4", "G4", "B4"]),
              ("E2", ["E4", "G4", "B4"]), ("A2", ["E4", "A4", "C5"])]
    tune = [  # (beat, note, beats long)
        (0, "E5", 0.5), (0.5, "G5", 0.5), (1, "C6", 1), (2, "B5", 0.5), (2.5, "G5", 0.5),
        (3, "E5", 1),
        (4, "A5", 0.5), (4.5, "C6", 0.5), (5, "E6", 1), (6, "D6", 0.5), (6.5, "C6", 0.5),
        (7, "A5", 1),
        (8, "F5", 0.5), (8.5, "A5", 0.5), (9, "C6", 0.75), (9.75, "A5", 0.25), (10, "F5", 0.5),
        (10.5, "G5", 0.5), (11, "A5", 1),
        (12, "G5", 0.5), (12.5, "B5", 0.5), (13, "D6", 0.5), (13.5, "B5", 0.5), (14, "G5", 1),
        (15, "D5", 1),
    ]
    answer = tune[:18] + [(12, "B5", 0.5), (12.5, "D6", 0.5), (13, "G5", 0.5),
                          (13.5, "B5", 0.5), (14, "C6", 2)]
    bridge_tune = [
        (0, "A5", 1.5), (1.5, "G5", 0.5), (2, "F5", 1), (3, "A5", 1),
        (4, "B5", 1.5), (5.5, "A5", 0.5), (6, "G5", 2),
        (8, "G5", 0.5), (8.5, "A5", 0.5), (9, "B5", 1), (10, "E6", 1), (11, "D6", 1),
        (12, "C6", 1), (13, "B5", 0.5), (13.5, "A5", 0.5), (14, "E5", 1), (15, "G5", 1),
    ]
    menu_section(song, rng, 0, verse, tune)
    menu_section(song, rng, 16, verse, answer)
    menu_section(song, rng, 32, bridge, bridge_tune, drums="light")
    menu_section(song, rng, 48, verse, tune, lift=0.5)
    return normalise(song.out, 0.8)


def store_section(song, rng, start, chords, melody, drums="full", gain=0.3):
    """Four bars of the store song from beat `start`: pad chords, walking bass, the marimba
    tune and a swung kit, sparser in a "light" section."""
    for bar, (root, chord) in enumerate(chords):
        b = start + bar * 4
        for name in chord:
            song.put(b, tone(note_hz(name), 4 * song.beat + 0.3, PAD, attack=0.25, decay=1.5,
                             sustain=0.6, release=0.3), 0.08)
        for beat, mult in ((0, 1), (2, 1), (2.5, 1.5), (3, 2)):
            song.put(b + beat, tone(note_hz(root) * mult, 0.6, PLUCK_BASS, decay=0.25,
                                    release=0.08), 0.38)
    for beat, name, length in melody:
        song.put(start + beat, tone(note_hz(name), length * song.beat + 0.5, MARIMBA,
                                    attack=0.003, decay=0.35, release=0.1, partial_decay=8),
                 gain)
    for beat in range(16):
        at = start + beat
        if beat % 4 in ((0, 2) if drums == "full" else (0,)):
            song.put(at, kick(), 0.35)
        if beat % 4 == 3 and drums == "full":
            song.put(at, snare(rng), 0.12)
        for sub in (0, 0.5):
            song.put(at + sub + (0.08 if sub else 0), hat(rng, 0.04), 0.08)  # light swing


def music_store():
    # F major, laid back at 90 beats a minute with seventh chords on a soft pad: a tune, a
    # variation, a bridge on other chords and the tune again, sixteen bars (42.7 s).
    rng = random.Random(202)
    song = Song(90, 64)
    verse = [("F2", ["A3", "C4", "E4"]), ("D2", ["F3", "A3", "C4"]),
             ("G2", ["Bb3", "D4", "F4"]), ("C2", ["Bb3", "E4", "G4"])]
    bridge = [("Bb2", ["D4", "F4", "A4"]), ("A2", ["C4", "E4", "G4"]),
              ("D2", ["F3", "A3", "C4"]), ("G2", ["Bb3", "D4", "F4"])]
    tune = [
        (0, "C5", 0.5), (0.5, "A4", 0.5), (1, "F4", 0.5), (2, "A4", 0.5), (2.5, "C5", 0.5),
        (3, "E5", 1),
        (4.5, "D5", 0.5), (5, "C5", 0.5), (5.5, "A4", 1), (7, "F4", 1),
        (8, "D5", 0.5), (8.5, "F5", 0.5), (9, "D5", 0.5), (9.5, "Bb4", 1), (11, "A4", 1),
        (12, "G4", 0.5), (12.5, "Bb4", 0.5), (13, "E5", 1), (14, "D5", 0.5), (14.5, "C5", 1.5),
    ]
    variation = [
        (0, "A4", 0.5), (0.5, "C5", 0.5), (1, "F5", 1), (2.5, "E5", 0.5), (3, "C5", 1),
        (4, "D5", 0.5), (4.5, "F5", 0.5), (5, "A5", 1), (6, "F5", 0.5), (6.5, "D5", 1.5),
        (8, "Bb4", 0.5), (8.5, "D5", 0.5), (9, "F5", 1), (10, "D5", 0.5), (10.5, "Bb4", 1.5),
        (12, "C5", 0.5), (12.5, "E5", 0.5), (13, "G5", 1), (14, "E5", 0.5), (14.5, "F5", 1.5),
    ]
    bridge_tune = [
        (0, "F5", 1.5), (1.5, "D5", 0.5), (2, "Bb4", 2),
        (4, "E5", 1.5), (5.5, "C5", 0.5), (6, "A4", 2),
        (8, "A4", 0.5), (9, "C5", 0.5), (10, "F5", 1), (11, "E5", 1),
        (12, "D5", 1), (13, "Bb4", 1), (14, "A4", 0.5), (14.5, "G4", 1.5),
    ]
    store_section(song, rng, 0, verse, tune)
    store_section(song, rng, 16, verse, variation)
    store_section(song, rng, 32, bridge, bridge_tune, drums="light", gain=0.26)
    store_section(song, rng, 48, verse, tune)
    return normalise(song.out, 0.75)


def store_ambience():
    # A far-off crowd murmur over the hum of the lights and cooling: 16 s, seamless.
    rng = random.Random(303)
    length, overlap = seconds(16.0), 0.5
    n = length + seconds(overlap)
    murmur = [0.0] * n
    # Voices: band-limited noise with a slowly wandering syllable rate and pitch region.
    for v in range(6):
        centre = rng.uniform(350, 900)
        band = Biquad("band", centre, 2.0)
        rate = rng.uniform(2.5, 5.0)
        phase = rng.uniform(0, TAU)
        swell_hz = rng.uniform(0.1, 0.3)
        for i in range(n):
            t = i / RATE
            if i % 64 == 0:
                band.set(centre * (1 + 0.25 * math.sin(TAU * 0.3 * t + v)), 2.0)
            syllables = max(0.0, math.sin(TAU * rate * t + phase + 2 * math.sin(TAU * 0.4 * t)))
            swell = 0.6 + 0.4 * math.sin(TAU * swell_hz * t + v)
            murmur[i] += band(rng.uniform(-1, 1)) * syllables * swell
    murmur = filtered(murmur, Biquad("low", 1400))
    loop = loop_crossfade(murmur, length, overlap)
    # Hum partials are whole cycles of the loop, so they need no crossfade.
    for i in range(length):
        t = i / RATE
        loop[i] = loop[i] * 0.55 + 0.035 * math.sin(TAU * 60 * t) + 0.025 * math.sin(TAU * 120 * t) \
            + 0.01 * math.sin(TAU * 180 * t) * (0.7 + 0.3 * math.sin(TAU * 0.125 * t))
    return normalise(loop, 0.5)


# ---- effects ------------------------------------------------------------------------------


def click():
    rng = random.Random(1)
    n = seconds(0.05)
    tick_noise = filtered(shaped(noise(rng, n), envelope(n, 0.0005, 0.004)), Biquad("band", 3000, 1.2))
    body = tone(1800, 0.05, ((1, 1.0), (2.7, 0.3)), attack=0.0005, decay=0.012)
    return fade_edges(normalise([a * 0.7 + b for a, b in zip(tick_noise, body)], 0.7))


def fail():
    # Three falling steps of a buzzy saw, the last one sagging further and trailing off.
    saw = tuple((k, 1.0 / k) for k in range(1, 16))
    out = buffer(1.25)
    for k, (start, hz, end_hz, dur) in enumerate(((0.0, 330, 300, 0.26), (0.3, 262, 235, 0.26),
                                                  (0.6, 208, 140, 0.62))):
        add(out, seconds(start), tone(hz, dur, saw, attack=0.01, decay=0.5, sustain=0.7,
                                      release=0.08, vibrato=0.012, glide_to=end_hz))
    out = filtered(out, Biquad("low", 2600))
    return fade_edges(normalise(out, 0.75))


def scanner_beep():
    # The till's read beep: one bright, steady tone, hard on and off.
    out = tone(2350, 0.16, ((1, 1.0), (3, 0.18), (5, 0.06)), attack=0.003, decay=10,
               sustain=1.0, release=0.012)
    return fade_edges(normalise(out, 0.6))


def win():
    out = buffer(1.6)
    arp = [("C5", 0.0), ("E5", 0.09), ("G5", 0.18), ("C6", 0.27), ("E6", 0.36)]
    for name, start in arp:
        add(out, seconds(start), tone(note_hz(name), 0.5, BELL, decay=0.25, partial_decay=4), 0.5)
    for name in ("C5", "E5", "G5", "C6"):
        add(out, seconds(0.5), tone(note_hz(name), 1.1, BELL, attack=0.01, decay=0.45,
                                    release=0.2, partial_decay=3, vibrato=0.003), 0.35)
    return fade_edges(normalise(out, 0.8))


def tick():
    rng = random.Random(7)
    n = seconds(0.04)
    snap = filtered(shaped(noise(rng, n), envelope(n, 0.0003, 0.003)), Biquad("band", 4200, 3))
    knock = tone(1100, 0.04, ((1, 1.0), (2.4, 0.4)), attack=0.0005, decay=0.008)
    return fade_edges(normalise([a + 0.5 * b for a, b in zip(snap, knock)], 0.6))


def unlock():
    # A glissando of glassy pings climbing up, with a shimmer under it.
    rng = random.Random(11)
    out = buffer(1.4)
    for k in range(22):
        start = 0.04 * k + rng.uniform(0, 0.015)
        hz = 1200 * 2 ** (k / 9.0) * rng.uniform(0.98, 1.02)
        add(out, seconds(start), tone(hz, 0.45, ((1, 1.0), (2.76, 0.25)), attack=0.002,
                                      decay=0.12, partial_decay=6), 0.3 + 0.02 * k)
    shimmer = tone(note_hz("E6"), 1.3, ((1, 1.0), (1.5, 0.5), (2, 0.3)), attack=0.3, decay=0.5,
                   vibrato=0.01)
    add(out, seconds(0.1), shimmer, 0.25)
    return fade_edges(normalise(out, 0.7))


def key_click():
    # A rubber calculator key: a dull, short knock with little top.
    rng = random.Random(13)
    n = seconds(0.045)
    thud = tone(620, 0.045, ((1, 1.0), (2.3, 0.3)), attack=0.001, decay=0.01)
    rub = filtered(shaped(noise(rng, n), envelope(n, 0.0005, 0.006)), Biquad("band", 1800, 1.0))
    return fade_edges(normalise([a + 0.4 * b for a, b in zip(thud, rub)], 0.55))


def popup():
    out = tone(330, 0.12, ((1, 1.0), (2, 0.15)), attack=0.002, decay=0.045, glide_to=990)
    return fade_edges(normalise(out, 0.65))


def cash_drawer():
    rng = random.Random(17)
    out = buffer(1.6)
    # Slide: rolling rumble from low-passed noise with a rattle, speeding up then stopping.
    n = seconds(0.32)
    slide_env = [math.sin(math.pi * i / n) ** 0.7 for i in range(n)]
    low = Biquad("band", 300, 1.5)
    rattle = [0.0] * n
    for i in range(n):
        low.set(250 + 500 * i / n, 1.5)
        rattle[i] = low(rng.uniform(-1, 1)) * (0.7 + 0.3 * math.sin(TAU * 38 * i / RATE))
    add(out, 0, filtered(shaped(rattle, slide_env), Biquad("low", 1800)), 1.2)
    # Stop: a wooden thunk as the drawer hits its end.
    add(out, seconds(0.3), tone(95, 0.12, ((1, 1.0), (2.1, 0.4)), attack=0.001, decay=0.03), 0.9)
    # Bell: two inharmonic partials ringing on.
    add(out, seconds(0.32), tone(2093, 1.25, ((1, 1.0), (2.76, 0.45), (5.4, 0.2)),
                                 attack=0.001, decay=0.4, partial_decay=3, vibrato=0.002), 0.5)
    return fade_edges(normalise(out, 0.8))


def atm_key():
    out = tone(1320, 0.09, ((1, 1.0), (3, 0.2), (5, 0.06)), attack=0.002, decay=10, sustain=1.0,
               release=0.015)
    return fade_edges(normalise(out, 0.55))


def money_burst():
    # A spill of coins: metallic clinks, thick at first then thinning out.
    rng = random.Random(19)
    out = buffer(1.3)
    t = 0.0
    while t < 0.95:
        hz = rng.uniform(2800, 5600)
        clink = tone(hz, 0.25, ((1, 1.0), (1.52, 0.6), (2.31, 0.35)), attack=0.0008,
                     decay=rng.uniform(0.03, 0.08), partial_decay=8)
        add(out, seconds(t), clink, rng.uniform(0.3, 1.0) * (1.0 - 0.6 * t))
        t += rng.uniform(0.008, 0.03) + t * 0.06
    n = seconds(0.5)
    jingle = filtered(shaped(noise(rng, n), envelope(n, 0.005, 0.15)), Biquad("high", 6000))
    add(out, 0, jingle, 0.15)
    return fade_edges(normalise(out, 0.75))


def swipe():
    # Air: noise through a band that sweeps up and back, loudest in the middle.
    rng = random.Random(23)
    n = seconds(0.32)
    band = Biquad("band", 500, 1.2)
    out = []
    for i in range(n):
        x = i / n
        band.set(450 + 3200 * math.sin(math.pi * x) ** 2, 1.2)
        out.append(band(rng.uniform(-1, 1)) * math.sin(math.pi * x) ** 1.5)
    return fade_edges(normalise(out, 0.6))


CLIPS = {
    "music_menu": music_menu, "music_store": music_store, "store_ambience": store_ambience,
    "click": click, "fail": fail, "scanner_beep": scanner_beep, "win": win, "tick": tick,
    "unlock": unlock, "key_click": key_click, "popup": popup, "cash_drawer": cash_drawer,
    "atm_key": atm_key, "money_burst": money_burst, "swipe": swipe,
}


# Looping beds and their sample rates (the murmur is all under 1.5 kHz), levelled by their
# own peaks; the rest are cues.
BEDS = {"music_menu": MUSIC_RATE, "music_store": MUSIC_RATE, "store_ambience": 11025}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "audio"))
    parser.add_argument("clips", nargs="*", help="only these clips (default: all)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    global RATE
    total = 0
    for name in args.clips or CLIPS:
        RATE = BEDS.get(name, EFFECT_RATE)
        samples = CLIPS[name]()
        if name not in BEDS:
            samples = levelled(samples)
        path = os.path.join(args.out, name + ".wav")
        write(path, samples)
        size = os.path.getsize(path)
        total += size
        level = rms_db(samples) if name in BEDS else loudness_db(samples)
        print("%-15s %6.2f s %8d bytes %6.1f dB" % (name, len(samples) / RATE, size, level))
    print("total %d bytes" % total)


if __name__ == "__main__":
    main()
