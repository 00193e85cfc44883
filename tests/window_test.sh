#!/usr/bin/env bash
# Runs quorvane in a real window on its own Xvfb with the openbox window manager, and checks:
# the window's title and size; after the first refresh its picture equals the expected frame
# pixel for pixel; key presses, mouse motion and a resize neither end it nor change the frame;
# the window manager's close request ends it with status 0 and nothing printed.
# The expected frame comes from the window's own refresh code run headless: the snapshot
# program of the same scene, at scale 2.
# Usage: window_test.sh QUORVANE --snapshot SNAPSHOT [--screenshot OUT.png]
set -uo pipefail
[ "$2" = --snapshot ] || { echo "usage: $0 QUORVANE --snapshot SNAPSHOT [--screenshot OUT.png]"; exit 2; }
quorvane=$1 snapshot=$3
shift 3
screenshot=""
[ "${1:-}" = --screenshot ] && screenshot=$2

. "$(dirname "$0")/x_session.sh"
window_test_setup

start_x_session
LP_NUM_THREADS=2 "$quorvane" >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=("$app")
note "started $quorvane (pid $app)"

window_info() { xwininfo -name Quorvane >"$work/info" 2>/dev/null; }
poll 10 window_info || fail "no window titled Quorvane"
window=$(awk '/Window id:/ {print $4}' "$work/info")
note "window $window exists"
width=$(awk '/^ *Width:/ {print $2}' "$work/info")
height=$(awk '/^ *Height:/ {print $2}' "$work/info")
echo "window $window, client area ${width}x${height}"
[ "$width" = 800 ] && [ "$height" = 600 ] || fail "client area is ${width}x${height}, not 800x600"
# Nothing on standard error at start (SFML's vertical-sync notice is not about the program).
[ ! -s "$work/stderr" ] || fail "at start the program said on standard error: $(head -3 "$work/stderr")"

"$snapshot" --scale 2 "$work/expected.png" &&
  convert "$work/expected.png" -depth 8 "rgb:$work/expected.rgb" || fail "$snapshot failed"
# xwd can read a window only while it is viewable and wholly on the screen: say where it is when
# a capture fails.
where() {
  xwininfo -id "$window" 2>&1 | awk '/Absolute upper-left|Map State/ {printf "%s ", $0}'
}
capture() {
  xwd -silent -id "$window" 2>"$work/xwd.log" | convert xwd:- -depth 8 "rgb:$work/capture.rgb" 2>/dev/null
}
shows_expected_frame() { capture && cmp -s "$work/capture.rgb" "$work/expected.rgb"; }
differing_pixels() {
  [ -s "$work/capture.rgb" ] ||
    { echo "no capture: xwd said $(head -c 200 "$work/xwd.log"); window: $(where)"; return; }
  echo "$(compare -metric AE -size 800x600 -depth 8 "rgb:$work/capture.rgb" \
    "rgb:$work/expected.rgb" null: 2>&1) pixels differ"
}

# Generous bounds: on a loaded machine the software renderer may take seconds to map the window.
poll 20 shows_expected_frame || fail "window never showed the expected frame ($(differing_pixels))"
note "window shows the expected frame"
echo "window shows the expected frame"
if [ -n "$screenshot" ]; then
  convert -size 800x600 -depth 8 "rgb:$work/capture.rgb" "png:$screenshot" && echo "saved $screenshot"
fi

# Input and a resize: the program ignores them all.
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers a Escape Return space F1 q
xdotool mousemove --window "$window" 10 10 mousemove --window "$window" 400 300 click 1
xdotool windowsize --sync "$window" 500 400
sleep 0.6 # a refresh in the resized window
kill -0 "$app" 2>/dev/null || fail "input or resize ended the program"
xdotool windowsize --sync "$window" 800 600
poll 20 shows_expected_frame || fail "frame changed after input and resize ($(differing_pixels))"
kill -0 "$app" 2>/dev/null || fail "input or resize ended the program"
echo "input and resize changed nothing"

# The close request that the window's close button sends. There is no bound on how soon it ends
# the program: the window manager, the X server and the program with its renderer's threads must
# each be given a core first, which on a machine with some ten programs ready to run on each core
# takes well over a second (its time is printed). The minute only turns a program that ignores
# the request into a report rather than the test's time-out.
asked=$(now_ms)
wmctrl -c Quorvane || fail "wmctrl could not ask the window to close"
note "asked the window to close"
exited() { ! kill -0 "$app" 2>/dev/null; }
poll 60 exited || fail "still running 60 s after the close request"
note "the program has ended"
wait "$app"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
[ ! -s "$work/stdout" ] || fail "printed on standard output: $(head -c 200 "$work/stdout")"
echo "the close request ended it in $(($(now_ms) - asked)) ms (or less) with status 0, nothing printed"
echo "PASS"
