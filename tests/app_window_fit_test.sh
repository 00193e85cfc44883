#!/usr/bin/env bash
# A --scale whose window would be larger than the screen: the window test app (tests/window_app.cpp)
# asked for scale 16 on a 1280 × 1024 screen opens at the largest scale that fits, says so in a
# line, and shows its picture there pixel for pixel.
# Usage: app_window_fit_test.sh WINDOW_APP EXPAND_PLANE
set -uo pipefail
app=$(realpath "$1") expand=$(realpath "$2")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

headless_frames "
10 frame plane.pbm
10 end" --timing 0,0,0
read -r width height < <(head -2 "$work/headless/plane.pbm" | tail -1)
x_screen_size=1280x1024
fits=16
while [ $fits -gt 1 ] && { [ $((fits * width)) -gt 1280 ] || [ $((fits * height)) -gt 1024 ]; }; do
  fits=$((fits - 1))
done
expected fitted "$work/headless/plane.pbm" plane $fits 0 paper
start_x_session
start_app --timing 0,0,0 --theme paper --scale 16
await fitted "the picture at scale $fits"
line="$(app_name): --scale 16 makes a window of $((16 * width)) x $((16 * height)) pixels, larger than the screen's 1280 x 1024: scale $fits instead"
grep -qxF "$line" "$work/stderr" || fail "no line on the scale: $(cat "$work/stderr")"
echo "$line"
close_app
echo "PASS"
