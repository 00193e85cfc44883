#!/usr/bin/env bash
# Runs the compatibility sketch (examples/compat_sketch: PanelKit, MonoGfx, PanelMeter) in a real
# window on its own Xvfb with openbox, its panel an emulated SSD1683 driven through the fast-pin
# registers: after the first refresh and after each press of Enter (the select pin, polled) the
# window must show, pixel for pixel, what the same sketch's headless run shows after the same
# input. Then the close request ends it with status 0.
# Usage: arduino_compat_window_test.sh SKETCH_PROGRAM
set -uo pipefail
app=$(realpath "$1")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

options=(--controller ssd1683 --timing 0,0,0 --scale 1 --theme paper)
headless_frames "
500 frame start.png
1000 tap select
1500 frame one.png
2000 tap select
2500 frame two.png
3000 end" "${options[@]}"
for frame in start one two; do
  convert "png:$work/headless/$frame.png" -depth 8 "rgb:$work/$frame.rgb" ||
    fail "cannot read the headless frame $frame.png"
  identify -format '%w %h' "png:$work/headless/$frame.png" >"$work/$frame.size"
done

read -r width height <"$work/start.size"
screen_for "$width" "$height"
start_x_session
start_app "${options[@]}"
await start "the first full refresh"
xdotool windowactivate --sync "$window" 2>/dev/null
# Each key held a while, as a finger would: the polled pin is read LOW at least once.
hold() {
  xdotool keydown "$1" || fail "xdotool could not press $1"
  sleep 0.2
  xdotool keyup "$1" || fail "xdotool could not release $1"
}
hold Return
await one "one press: its full refresh"
hold Return
await two "two presses"
grep -q "refresh 3 for 2 presses" "$work/stdout" ||
  fail "the sketch's Serial output is not as expected: $(cat "$work/stdout")"
close_app
echo PASS
