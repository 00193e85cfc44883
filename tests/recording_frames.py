#!/usr/bin/env python3
"""Checks a recording made in a window against the pictures the window showed: its chunks are
sound, its last frame holds a second, and its frames as PIL composes them are the given raw RGB
pictures in order (with --prefix, the first of them: a recording that a close cut short).

Usage: recording_frames.py RECORDING.png WIDTH HEIGHT [--prefix] PICTURE.rgb...
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apng import composed, controls  # noqa: E402

path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
prefix = sys.argv[4] == "--prefix"
pictures = sys.argv[5 if prefix else 4:]


def fail(text):
    sys.exit(f"FAIL: {os.path.basename(path)}: {text}")


try:
    frames = controls(path)
except (AssertionError, OSError) as e:
    fail(str(e))
if frames[-1]["delay"] != 1000:
    fail(f"the last frame holds {frames[-1]['delay']} ms, not 1000")
shown = composed(path)
if shown[0].size != (width, height):
    fail(f"{shown[0].size[0]} x {shown[0].size[1]}, not {width} x {height}")
names = [os.path.basename(p) for p in pictures]
found = []
for frame in shown:
    match = [n for n, p in zip(names, pictures) if open(p, "rb").read() == frame.tobytes()]
    found.append(match[0] if match else "another picture")
wanted = names[:len(found)] if prefix else names
if found != wanted:
    fail(f"its frames are {found}, not {wanted}")
print(f"{os.path.basename(path)}: {', '.join(found)}")
