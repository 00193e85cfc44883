#!/usr/bin/env bash
# A full refresh's phases in the real window: the window test app (tests/window_app.cpp) with
# full refreshes of 8 s, so that each of the four phases lasts 2 s and screenshots land in each
# of them whatever the machine's load. After the app's first refresh, a key press makes it draw
# another picture and refresh fully: the window must show, in order, the inverse of the old
# picture, all lit, all unlit and the new picture, pixel for pixel. A press during that refresh
# is not lost (the next refresh starts once it ends), the title counts the refreshes, and the
# close request ends the app in the middle of a refresh with status 0.
# Usage: app_window_refresh_test.sh WINDOW_APP EXPAND_PLANE
set -uo pipefail
app=$(realpath "$1") expand=$(realpath "$2")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

headless_frames "
10 frame first.pbm
20 tap down
100 frame second.pbm
100 end" --timing 0,0,0
theme=lcd-green
expected first "$work/headless/first.pbm" plane 1 0 $theme
expected first_inverse "$work/headless/first.pbm" inverse 1 0 $theme
expected lit "$work/headless/first.pbm" lit 1 0 $theme
expected unlit "$work/headless/first.pbm" unlit 1 0 $theme
expected second "$work/headless/second.pbm" plane 1 0 $theme
expected second_inverse "$work/headless/second.pbm" inverse 1 0 $theme

read -r width height <"$work/first.size"
screen_for "$width" "$height"
start_x_session
start_app --timing 8000,0,0 --scale 1 --theme $theme
name=$(app_name)
# The app's first refresh, however far it got before the window was mapped, ends with its picture.
await first "the first picture"
echo "the first refresh ended with the app's picture"

xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers Down
await first_inverse "phase 1: the inverse of what it showed" 10
await lit "phase 2: all lit" 10
# A press during the refresh: the app sees it once the refresh returns.
xdotool key --clearmodifiers Up
await unlit "phase 3: all unlit" 10
await second "phase 4: the new picture" 10
echo "a full refresh showed its four phases in order: inverse, lit, unlit, the new picture"
expected_title="$name — full 2 · fast 0 · partial 0 (0 since a full refresh)"
[[ "$(title)" == "$expected_title · "*" mAh · "*" now" ]] || fail "title is \"$(title)\", not \"$expected_title\""
echo "title: $(title)"

await second_inverse "the next refresh, for the press made during the last one" 10
echo "the press made during a refresh started the next refresh"
close_app
echo "PASS"
