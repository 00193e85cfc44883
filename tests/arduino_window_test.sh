#!/usr/bin/env bash
# Runs the e-paper sketch (examples/epaper_sketch) in a real window on its own Xvfb with openbox,
# its panel an emulated SSD1683: the keys become the button pins' levels (Enter the select pin,
# read by an interrupt; Up polled) and Page Down / Page Up the encoder's quadrature edges, read
# by interrupts. After each input the window must show, pixel for pixel, what the same sketch's
# headless run shows after the same input (its PNG frames, ghosts of the partial refreshes and
# all). Then the close request ends it with status 0.
# Usage: arduino_window_test.sh SKETCH_PROGRAM
set -uo pipefail
app=$(realpath "$1")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

options=(--controller ssd1683 --timing 0,0,0 --scale 1 --theme paper)
headless_frames "
500 frame start.png
1000 tap select
1500 frame select.png
2000 tap up
2500 frame up.png
3000 turn 1
3500 frame turned.png
4000 turn -1
4500 frame back.png
5000 end" "${options[@]}"
for frame in start select up turned back; do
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
# Each key held a while, as a finger would: a polled pin is read LOW at least once.
hold() {
  xdotool keydown "$1" || fail "xdotool could not press $1"
  sleep 0.2
  xdotool keyup "$1" || fail "xdotool could not release $1"
}
hold Return
await select "select counted by its interrupt"
hold Up
await up "up polled: the level one higher"
xdotool key Next
await turned "Page Down: one encoder step by the interrupts"
xdotool key Prior
await back "Page Up: one step back"
grep -q "selects 1, encoder 0, level 6" "$work/stdout" ||
  fail "the sketch's Serial output is not as expected: $(cat "$work/stdout")"
close_app
echo PASS
