#!/usr/bin/env bash
# The weather station's week headless (examples/weather_station): status 0 and no fault, every
# golden frame matched, Serial (a line a wake, then the closing line) exactly golden/serial.txt,
# the recording of its first two hours, and the same sketch with the module's power cut while
# the board sleeps: its driver trusts the panel, and each wake's partial refresh is named.
# Usage: weather_station_test.sh PROGRAM EXAMPLE_DIR PYTHON
set -uo pipefail
program=$1 example=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$example" "$work/example"
(cd "$work/example" && "$program" --headless --panel GDEY042T81 --script script.txt --until 7d \
  >"$work/out" 2>"$work/err")
status=$?
[ "$status" = 0 ] || fail "status $status: $(tail -3 "$work/out") $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "it printed errors: $(cat "$work/err")"
diff "$example/golden/serial.txt" "$work/out" >"$work/diff" ||
  fail "Serial differs from golden/serial.txt: $(head -20 "$work/diff")"

# The recording of the first two hours: the power-on's full refresh in its phases, 7 partial
# refreshes and the 9th wake's full one in its phases: 15 frames that change more than the one
# pixel of the frames that only carry a long stretch on; the last frame held a second, after the
# last change at 7200.946 s (the end of that full refresh).
"$python" - "$work/example/first_hours.png" <<'PY' || fail "the recording"
import os, sys
sys.path.insert(0, os.environ.get("TESTS_DIR", "."))
from apng import controls
frames = controls(sys.argv[1])
changes = [f for f in frames if f["w"] * f["h"] > 1]
total = sum(f["delay"] for f in frames)
if len(changes) != 15 or frames[-1]["delay"] != 1000 or total != 7201946:
    sys.exit(f"FAIL: {len(changes)} frames of changes, the last held {frames[-1]['delay']} ms, "
             f"{total} ms in all")
PY

# The module's supply cut while the board sleeps: the controller wakes with its RAM lost and the
# sketch's kept driver refreshes partially: a fault at each of the three wakes, status 1.
(cd "$work" && "$program" --headless --panel GDEY042T81 --panel-power cut --until 1h >out 2>err)
status=$?
[ "$status" = 1 ] || fail "cut: status $status"
[ "$(grep -c 'differential update after a power cut with no full one since: the panel lost its old picture$' "$work/err")" = 3 ] ||
  fail "cut: $(cat "$work/err")"
grep -q 'partials since full: at most 3;.*, faults 3; energy ' "$work/out" || fail "cut: $(cat "$work/out")"
echo PASS
