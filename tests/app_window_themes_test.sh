#!/usr/bin/env bash
# Each theme's colours and the pixel gap in the real window, exact: the window test app
# (tests/window_app.cpp, whose picture holds a checkerboard of single pixels) in every theme, each
# at another scale and gap, its screenshot compared pixel for pixel with the app's plane expanded
# here from the themes' table (lit and unlit colours, gaps of the unlit colour).
# Usage: app_window_themes_test.sh WINDOW_APP EXPAND_PLANE
set -uo pipefail
app=$(realpath "$1") expand=$(realpath "$2")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

headless_frames "
10 frame plane.pbm
10 end" --timing 0,0,0

# theme, scale, gap: every theme, every gap, scales 1 to 3; and a module of the catalogue whose
# looks are the theme (--panel, its times overridden after it), through its controller.
looks="white-on-black,1,0 paper,2,1 oled-blue,3,2 lcd-green,1,3 black-on-white,1,4 oled-white,2,0"
looks+=" paper,1,2,GDEY042T81"
# A screen that holds the largest picture, with room for the window's frame.
most_width=0 most_height=0
for look in $looks; do
  IFS=, read -r theme scale gap panel <<<"$look"
  expected "$theme$panel" "$work/headless/plane.pbm" plane "$scale" "$gap" "$theme"
  read -r w h <"$work/$theme$panel.size"
  most_width=$((w > most_width ? w : most_width)) most_height=$((h > most_height ? h : most_height))
done
screen_for $most_width $most_height
start_x_session
for look in $looks; do
  IFS=, read -r theme scale gap panel <<<"$look"
  if [ -n "$panel" ]; then
    start_app --panel "$panel" --timing 0,0,0 --scale "$scale" --pixel-gap "$gap"
  else
    start_app --timing 0,0,0 --theme "$theme" --scale "$scale" --pixel-gap "$gap"
  fi
  await "$theme$panel" "the app's picture in $theme${panel:+ (--panel $panel)} at scale $scale, gap $gap"
  echo "$theme${panel:+ (--panel $panel)} at scale $scale, gap $gap: $(cat "$work/$theme$panel.size" | tr ' ' x), every pixel exact"
  close_app
done
echo "PASS"
