#!/usr/bin/env python3
"""Whether two recordings show the same: the same frames with the same delays and rectangles,
and the same pixels in each frame as PIL composes them.

Usage: recording_same.py MADE.png COMMITTED.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apng import ImageChops, composed, controls  # noqa: E402

made, committed = sys.argv[1], sys.argv[2]
try:
    a, b = controls(made), controls(committed)
except (AssertionError, OSError) as e:
    sys.exit(f"FAIL: {e}")
if a != b:
    sys.exit(f"FAIL: {len(a)} frames made, {len(b)} committed; the first that differs: "
             f"{next((x, y) for x, y in zip(a + [None], b + [None]) if x != y)}")
for i, (x, y) in enumerate(zip(composed(made), composed(committed))):
    box = ImageChops.difference(x, y).getbbox()
    if box is not None:
        sys.exit(f"FAIL: frame {i} differs in {box}")
print(f"the same {len(a)} frames")
