#!/usr/bin/env bash
# Plays many monkey seeds, nproc at a time, each followed by autoplay taking over; prints a
# line for each failing seed and a total, and for each failing seed writes a scenario that
# reproduces it, cut down to the inputs that matter.
#
# Usage: monkey.sh [--seconds S] [--seeds A-B] [--scene NAME] [--level N] [--ads MODE]
#                  [--fps N] [--no-autoplay] [--out DIR] [--bin PATH]
#   --seconds S    monkey seconds a seed (default 10)
#   --seeds A-B    the seeds (default 1-200)
#   --scene NAME   the scene to start in (default the game's first, the splash)
#   --level N      the store level (with --scene "Customer Mode")
#   --ads MODE     the ad stand-in's mode (default ok, so the monkey meets the ads)
#   --no-autoplay  stop after the monkey; only the invariants can fail a seed
#   --out DIR      where the reproducers go (default build/monkey)
#   --bin PATH     the game (default build/supermarket)
# A reproducer replays as `supermarket --headless --save F --fresh-save ARGS --script FILE`,
# ARGS being its `# args:` line. Exit status 0 when every seed passed, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
exec python3 - "$@" <<'PY'
import argparse, os, re, shutil, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

p = argparse.ArgumentParser(prog="monkey.sh")
p.add_argument("--seconds", type=float, default=10.0)
p.add_argument("--seeds", default="1-200")
p.add_argument("--scene", default="")
p.add_argument("--level", type=int)
p.add_argument("--ads", default="ok")
p.add_argument("--fps", type=float, default=60.0)
p.add_argument("--no-autoplay", action="store_true")
p.add_argument("--out", default="build/monkey")
p.add_argument("--bin", default="build/supermarket")
a = p.parse_args()
m = re.fullmatch(r"(\d+)-(\d+)", a.seeds)
if not m or int(m[1]) > int(m[2]):
    sys.exit("monkey.sh: --seeds takes A-B, A no greater than B")
seeds = range(int(m[1]), int(m[2]) + 1)
if not os.access(a.bin, os.X_OK):
    sys.exit(f"monkey.sh: no game at {a.bin}: build it first (scripts/build.sh build)")
os.makedirs(a.out, exist_ok=True)
work = tempfile.mkdtemp(prefix="monkey-")

# The options a seed and its replay share.
game = []
if a.scene:
    game += ["--scene", a.scene]
if a.level:
    game += ["--level", str(a.level)]
game += ["--ads", a.ads, "--fps", f"{a.fps:g}"]
if not a.no_autoplay:
    game += ["--autoplay"]
frame = 1.0 / a.fps


def play(extra, tag):
    db = os.path.join(work, tag + ".db")
    log = os.path.join(work, tag + ".log")
    r = subprocess.run([a.bin, "--headless", "--save", db, "--fresh-save", *game, *extra,
                        "--log", log], capture_output=True, text=True)
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    return r.returncode, r.stdout, r.stderr, lines


def signature(status, out, err):
    """How a run failed, without the numbers that move when inputs are dropped."""
    if status == 0:
        return None
    found = re.search(r"invariant ([\w-]+)", err)
    if found:
        return "invariant " + found[1]
    said = [l for l in out.splitlines() if l.startswith("autoplay: ") and "takes over" not in l]
    if said:
        return re.sub(r"\d+(\.\d+)?", "#", said[-1])
    return f"exit status {status}"


def message(status, out, err):
    found = re.search(r"invariant .*", err)
    if found:
        return found[0]
    said = [l for l in out.splitlines() if l.startswith("autoplay: ") and "takes over" not in l]
    return said[-1] if said else f"exit status {status}: {err.strip()[-200:]}"


def groups(lines):
    """The monkey's inputs: a touch from its press to its lift is one, any other line one."""
    out, touch = [], None
    for line in lines:
        if touch is not None:
            touch.append(line)
            if line.startswith("pointer up"):
                out.append(touch)
                touch = None
        elif line.startswith("pointer down"):
            touch = [line]
        else:
            out.append([line])
    if touch:
        out.append(touch)
    return out


def seconds(line):
    words = line.split()
    if words[0] == "wait":
        return float(words[1])
    if words[0] == "joystick":
        return float(words[3])
    return frame  # a pointer or key line plays one frame


def render(kept, all_groups):
    """The kept inputs, each dropped one a wait as long as it took, waits side by side as one."""
    lines, owed = [], 0.0
    for i, g in enumerate(all_groups):
        if i in kept:
            for line in g:
                if line.startswith("wait "):
                    owed += seconds(line)
                    continue
                if owed > 0:
                    lines.append(f"wait {owed:.4f}")
                    owed = 0.0
                lines.append(line)
        else:
            owed += sum(seconds(l) for l in g)
    if owed > 0:
        lines.append(f"wait {owed:.4f}")
    return lines


header = "# args: " + " ".join(f'"{w}"' if " " in w else w for w in game + ["--invariants"])


def replay(lines, tag):
    path = os.path.join(work, tag + ".txt")
    with open(path, "w") as f:
        f.write(header + "\n" + "\n".join(lines) + "\n")
    db = os.path.join(work, tag + ".db")
    r = subprocess.run([a.bin, "--headless", "--save", db, "--fresh-save", *game, "--invariants",
                        "--script", path], capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def cut_down(seed, inputs, wanted):
    """Drops inputs, in chunks and then one by one, while the replay fails the same way."""
    all_groups = groups(inputs)
    kept = set(range(len(all_groups)))
    n = 0
    chunk = max(1, len(all_groups) // 2)
    while True:
        order = sorted(kept)
        dropped_any = False
        for start in range(0, len(order), chunk):
            trial = kept - set(order[start:start + chunk])
            if trial == kept:
                continue
            n += 1
            if signature(*replay(render(trial, all_groups), f"s{seed}-{n}")) == wanted:
                kept = trial
                dropped_any = True
        if chunk == 1 and not dropped_any:
            break
        if not dropped_any or chunk > 1:
            chunk = max(1, chunk // 2)
    return render(kept, all_groups)


def run_seed(seed):
    status, out, err, log = play(["--monkey", f"{a.seconds:g}", "--seed", str(seed)], f"s{seed}")
    wanted = signature(status, out, err)
    if wanted is None:
        return seed, None
    inputs = [l[len("monkey> "):] for l in log if l.startswith("monkey> ")]
    # The whole run first: a failure its own replay does not show is no reproducer.
    if signature(*replay(render(set(range(len(groups(inputs)))), groups(inputs)),
                         f"s{seed}-full")) != wanted:
        return seed, (message(status, out, err), None, len(inputs), 0)
    small = cut_down(seed, inputs, wanted)
    name = re.sub(r"[^a-z0-9]+", "_", (a.scene or "splash").lower()).strip("_")
    if a.level:
        name += f"_level{a.level}"
    path = os.path.join(a.out, f"{name}-seed{seed}.txt")
    with open(path, "w") as f:
        f.write(header + "\n")
        f.write(f"# monkey seed {seed}, {a.seconds:g} s: {message(status, out, err)}\n")
        f.write("\n".join(small) + "\n")
    return seed, (message(status, out, err), path, len(inputs), len(small))


jobs = os.cpu_count() or 4
failed = 0
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for seed, failure in pool.map(run_seed, seeds):
        if failure is None:
            continue
        failed += 1
        text, path, before, after = failure
        if path:
            print(f"seed {seed}: {text}\n  -> {path} ({before} lines cut to {after})", flush=True)
        else:
            print(f"seed {seed}: {text}\n  -> its replay does not fail the same way", flush=True)
where = a.scene or "the splash"
if a.level:
    where += f" level {a.level}"
print(f"monkey: {failed} of {len(seeds)} seeds failed in {where}, {a.seconds:g} s each"
      + ("" if a.no_autoplay else " and autoplay taking over"))
shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if failed else 0)
PY
