#!/usr/bin/env python3
"""Recordings decoded by an independent reader (PIL) and held against the headless runner's own
frames: each composed frame's pixels equal the `frame` picture at every time it stands for (its
first and last millisecond, and times between), so each delay is the time its picture was
shown; every frame after the first is exactly the rectangle that changed; the chunks are sound
(CRCs, sequence numbers, the frame count in acTL, dispose and blend); the last frame holds a
second; the animation loops; no temporary is left.

Usage: recording_test.py MENU_PROGRAM RECORDING_APP_PROGRAM
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apng  # noqa: E402
from apng import Image, ImageChops, controls  # noqa: E402

menu, app = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
work = tempfile.mkdtemp(prefix="recording_test.")
failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL: " + text)


def run(program, folder, script, options):
    """Runs the program headless on script (written into folder); returns the completed run."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    return subprocess.run([program, "--headless", "--script", path] + options, cwd=folder,
                          capture_output=True, text=True)


def merged(*parts):
    """Script lines from several parts, in time order (a stable sort: each part keeps its order)."""
    lines = [l for p in parts for l in p.splitlines() if l.strip()]
    return "".join(l + "\n" for l in sorted(lines, key=lambda l: int(l.split()[0])))


def check(name, program, folder, inputs, options, recording, start, end):
    """The recording (a file in folder) of the run of inputs with options, from start to end ms."""
    path = os.path.join(folder, recording)
    try:
        frames = controls(path)
    except (AssertionError, OSError, struct.error) as e:
        return fail(f"{name}: {e}")
    composed = apng.composed(path)
    if len(composed) != len(frames):
        return fail(f"{name}: PIL reads {len(composed)} frames, the file has {len(frames)}")
    width, height = composed[0].size
    if frames[-1]["delay"] != 1000:
        fail(f"{name}: the last frame holds {frames[-1]['delay']} ms, not 1000")
    first = frames[0]
    if (first["x"], first["y"], first["w"], first["h"]) != (0, 0, width, height):
        fail(f"{name}: the first frame is not the whole canvas: {first}")
    for i in range(1, len(frames)):
        f = frames[i]
        box = ImageChops.difference(composed[i - 1], composed[i]).getbbox()
        rect = (f["x"], f["y"], f["x"] + f["w"], f["y"] + f["h"])
        # A frame that changes nothing continues a stretch longer than an fcTL's 65535 ms.
        if box is None and (rect != (0, 0, 1, 1) or frames[i - 1]["delay"] != 65535):
            fail(f"{name}: frame {i} changes nothing")
        elif box is not None and box != rect:
            fail(f"{name}: frame {i} is {rect}, the pixels that changed {box}")
        if f["delay"] < 1:
            fail(f"{name}: frame {i} has a delay of {f['delay']} ms")
    # The time of the run each frame begins at, and the times to look at: each frame's first and
    # last millisecond, and up to 8 between them.
    begins, t = [], start
    for f in frames:
        begins.append(t)
        t += f["delay"]
    samples = {}
    for i, b in enumerate(begins):
        stop = begins[i + 1] - 1 if i + 1 < len(frames) else end
        if stop > end:
            fail(f"{name}: frame {i} goes on past the recording's end at {end} ms")
            stop = end
        step = max(25, (stop - b) // 8)
        for at in list(range(b, stop, step)) + [stop]:
            samples[at] = i
    if begins[-1] > end:
        return fail(f"{name}: the last frame begins at {begins[-1]} ms, after the end at {end}")
    before = "".join(l + "\n" for l in inputs.splitlines() if int(l.split()[0]) <= end)
    script = merged(before, "".join(f"{at} frame at{at}.png\n" for at in samples))
    script += f"{end} end\n"
    check_folder = os.path.join(work, name + "-frames")
    result = run(program, check_folder, script, options)
    if result.returncode != 0:
        return fail(f"{name}: the run of its frames gave status {result.returncode}: {result.stderr}")
    wrong = 0
    pixels = [c.tobytes() for c in composed]
    for at, i in sorted(samples.items()):
        picture = Image.open(os.path.join(check_folder, f"at{at}.png")).convert("RGB")
        if picture.size != (width, height):
            return fail(f"{name}: the frames are {picture.size}, the recording {width} x {height}")
        if picture.tobytes() != pixels[i]:
            wrong += 1
            if wrong <= 3:
                box = ImageChops.difference(picture, composed[i]).getbbox()
                fail(f"{name}: at {at} ms the recording's frame {i} differs from the frame in {box}")
    print(f"{name}: {len(frames)} frames, {os.path.getsize(path)} bytes, "
          f"{len(samples)} times compared")


def no_leftovers(name, folder, expected):
    extra = set(os.listdir(folder)) - set(expected)
    if extra:
        fail(f"{name}: files left beside the recordings: {sorted(extra)}")


MENU_INPUTS = """2200 press down
2400 release down
2500 tap down
3600 turn -1
3800 turn 3
4600 tap select
7100 tap back
7200 tap up
"""
APP_INPUTS = """600 tap up
900 tap up
1200 tap down
1600 tap select
2200 tap left
2500 tap right
3600 tap up
3601 tap up
"""


# Parts of a run in script lines: two recordings back to back, the second stopped by the end.
folder = os.path.join(work, "menu-parts")
script = merged(MENU_INPUTS, "500 record a.png\n3000 stop\n3000 record b.png\n9000 stop\n",
                "9500 record c.png\n10000 end\n")
result = run(menu, folder, script, [])
if result.returncode != 0 or result.stderr:
    fail(f"menu-parts: status {result.returncode}: {result.stderr}")
else:
    no_leftovers("menu-parts", folder, ["script.txt", "a.png", "b.png", "c.png"])
    check("menu-a", menu, folder, MENU_INPUTS, [], "a.png", 500, 3000)
    check("menu-b", menu, folder, MENU_INPUTS, [], "b.png", 3000, 9000)
    check("menu-c", menu, folder, MENU_INPUTS, [], "c.png", 9500, 10000)

# Whole runs with --record, in every look, ended by --until or the script's end.
RUNS = [
    ("menu-until", menu, MENU_INPUTS + "10000 end\n", ["--until", "6000"], 6000),
    ("app-looks", app, APP_INPUTS + "4500 end\n",
     ["--theme", "paper", "--scale", "2", "--pixel-gap", "1", "--timing", "400,200,100"], 4500),
    ("app-instant", app, APP_INPUTS + "4500 end\n",
     ["--theme", "oled-blue", "--scale", "1", "--timing", "0,0,0"], 4500),
    ("app-long", app, "1000 tap up\n70000 tap down\n71000 end\n", ["--scale", "1"], 71000),
    # Through emulated controllers: an e-paper's refreshes by our driver over the bus, an OLED's
    # glass shown at once (each at the display sizes its glass fits).
    ("menu-ssd1683", menu, MENU_INPUTS + "8000 end\n", ["--controller", "ssd1683"], 8000),
    ("menu-ssd1306", menu, MENU_INPUTS + "8000 end\n", ["--controller", "ssd1306"], 8000),
]
for name, program, script, options, end in RUNS:
    folder = os.path.join(work, name)
    result = run(program, folder, script, options + ["--record", "whole.png"])
    # A controller whose glass or RAM the display does not fit refuses the option itself.
    refused = f"{os.path.basename(program)}: --controller {options[-1]}"
    if "--controller" in options and result.returncode == 2 and result.stderr.startswith(refused):
        print(f"{name}: not at this display's size: {result.stderr.strip()}")
        continue
    if result.returncode != 0 or result.stderr:
        fail(f"{name}: status {result.returncode}: {result.stderr}")
        continue
    no_leftovers(name, folder, ["script.txt", "whole.png"])
    inputs = "".join(l + "\n" for l in script.splitlines() if not l.endswith(" end"))
    check(name, program, folder, inputs, options, "whole.png", 0, end)

# Files that cannot be written: status 1, one line naming where the recording was asked for, the
# run goes on, and nothing is left behind. (A missing folder is made; one that is a file is not.)
ERRORS = [
    ("--record under a file", "10 tap up\n900 end\n", ["--record", "plain/r.png"],
     "recording_app: --record: cannot write 'plain/r.png': Not a directory"),
    ("record under a file", "100 record plain/r.png\n900 end\n", [],
     "recording_app: {folder}/script.txt:1: record at 100 ms: cannot write "
     "'{folder}/plain/r.png': Not a directory"),
    ("record over a folder", "100 record taken.png\n500 stop\n900 end\n", [],
     "recording_app: {folder}/script.txt:1: record at 100 ms: cannot write '{folder}/taken.png': "
     "Is a directory"),
]
for name, script, options, message in ERRORS:
    folder = os.path.join(work, "errors", name.replace(" ", "-"))
    os.makedirs(os.path.join(folder, "taken.png"))
    with open(os.path.join(folder, "plain"), "w") as plain:
        plain.write("a file, not a folder\n")
    result = run(app, folder, script + "", options + ["--scale", "1"])
    wanted = message.format(folder=folder)
    if result.returncode != 1 or result.stderr != wanted + "\n":
        fail(f"{name}: status {result.returncode}, {result.stderr!r}, not 1 and {wanted!r}")
    if result.stdout.count("\n") != 1 or not result.stdout.startswith("900 ms,"):
        fail(f"{name}: the run did not go on to its end: {result.stdout!r}")
    no_leftovers(name, folder, ["script.txt", "taken.png", "plain"])

if failures == 0:
    subprocess.run(["rm", "-rf", work])
    print("PASS")
sys.exit(1 if failures else 0)
