#!/usr/bin/env bash
# Runs a sketch built from the installed package at a size of its own (examples/own_project's
# my_oled, 128 x 64, or my_badge, 122 x 250) in a real window on its own Xvfb with openbox, with
# the options built into it (its controller, wiring and theme) and no others but the scale: the
# window must show, pixel for pixel, what the same program's headless run shows (its PNG frame).
# Then the close request ends it with status 0.
# Usage: package_window_test.sh SKETCH_PROGRAM
set -uo pipefail
app=$(realpath "$1")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

options=(--timing 0,0,0 --scale 1)
headless_frames "
4000 frame shown.png
4000 end" "${options[@]}"
convert "png:$work/headless/shown.png" -depth 8 "rgb:$work/shown.rgb" ||
  fail "cannot read the headless frame shown.png"
identify -format '%w %h' "png:$work/headless/shown.png" >"$work/shown.size"
read -r width height <"$work/shown.size"
screen_for "$width" "$height"
start_x_session
start_app "${options[@]}"
await shown "the sketch's picture at $width x $height"
close_app
echo "$(app_name): its window shows its headless frame, $width x $height"
echo PASS
