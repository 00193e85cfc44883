#!/usr/bin/env bash
# Runs the window test app (tests/window_app.cpp, whose picture shows its input counters) in a
# real window on its own Xvfb with openbox, sends it keys and the mouse wheel with xdotool, and
# checks that the window shows what the same app shows headless after the same input, pixel for
# pixel: each key and wheel direction as the right button or encoder step, a key held as held,
# no press added by key repeat. Then the title, F12's
# files (NAME-K.png, K the first free, the picture as the window shows it, an existing file never
# overwritten), a resize changing nothing, and the close request ending it with status 0.
# Usage: app_window_test.sh WINDOW_APP EXPAND_PLANE
set -uo pipefail
app=$(realpath "$1") expand=$(realpath "$2")

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

# What the app shows after each step of the input below, from its headless run.
headless_frames "
# every button and both directions of the encoder
100 tap up
110 tap down
120 tap down
130 tap left
140 tap left
150 tap left
160 tap right
170 tap select
180 tap select
190 tap back
200 tap back
210 tap back
220 turn 5
230 turn -2
300 frame typed.pbm
# Down held
400 press down
500 frame held.pbm
600 release down
700 frame released.pbm
1000 end" --timing 0,0,0
for frame in typed held released; do
  expected "$frame" "$work/headless/$frame.pbm" plane 2 1 paper
done

read -r width height <"$work/typed.size"
screen_for "$width" "$height"
start_x_session
start_app --timing 0,0,0 --scale 2 --pixel-gap 1 --theme paper
name=$(app_name)
capture || fail "cannot capture the window"
[ "$capture_size" = "${width}x$height" ] ||
  fail "the window is $capture_size, not ${width}x$height"
echo "window $window, ${capture_size}"
# Nothing on standard error at start that is not about the app (SFML's vertical-sync notice).
[ ! -s "$work/stderr" ] || fail "at start $name said on standard error: $(head -3 "$work/stderr")"
# Before any input only the app's first refresh has happened.
# The counts, then the energy account's charge so far and current now.
expected_title="$name — full 1 · fast 0 · partial 0 (0 since a full refresh)"
got_title() { [[ "$(title)" == "$expected_title · "*" mAh · "*" now" ]]; }
poll 10 got_title || fail "title is \"$(title)\", not \"$expected_title\""
echo "title: $(title)"

xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers Up Down Down Left Left Left Right Return space Escape BackSpace BackSpace
# Wheel towards the user (button 5) is clockwise, Page Down too; away (4) and Page Up the other way.
xdotool mousemove --window "$window" 100 100 click 5 click 5 click 5 click 4
xdotool key --clearmodifiers Next Next Next Prior Prior Prior Next
await typed "every key's and wheel's count"
echo "keys and wheel: every button and the encoder counted as the app says"

# Down held past the X server's key repeat delay (660 ms): its repeats add nothing.
xdotool keydown Down
await held "Down held"
sleep 1.5 # time for some 20 repeats
xdotool keyup Down || fail "xdotool could not release Down"
# On a failure, whether the release was not seen (the window still shows Down held) or a repeat
# was taken for a press (it shows one press more).
if ! poll 30 shows released; then
  shows held && fail "the window still shows Down held 30 s after its release ($(differing released))"
  fail "the window never showed Down released, one press in all ($(differing released))"
fi
note "the window shows Down released, one press in all"
echo "a key held: held while down, one press, key repeat added nothing"

# F12: NAME-1.png, NAME-2.png, then past a file that exists, then the first free one again.
count_lines() { [ "$(wc -l <"$work/stdout")" -ge "$1" ]; }
f12() {
  local lines
  lines=$(wc -l <"$work/stdout")
  xdotool key F12
  poll 20 count_lines $((lines + 1)) || fail "F12 printed nothing"
  [ "$(tail -1 "$work/stdout")" = "$1" ] || fail "F12 printed \"$(tail -1 "$work/stdout")\", not $1"
  [ -s "$work/run/$1" ] || fail "F12 printed $1 but there is no such file"
  convert "$work/run/$1" -depth 8 "rgb:$work/f12.rgb" || fail "$1 is not a picture"
  [ "$(identify -format '%wx%h' "$work/run/$1")" = "${width}x$height" ] ||
    fail "$1 is $(identify -format '%wx%h' "$work/run/$1"), not ${width}x$height"
  cmp -s "$work/f12.rgb" "$work/released.rgb" || fail "$1 is not the panel as the window shows it"
}
f12 "$name-1.png"
f12 "$name-2.png"
echo "not a picture" >"$work/run/$name-3.png"
f12 "$name-4.png"
[ "$(cat "$work/run/$name-3.png")" = "not a picture" ] || fail "F12 overwrote $name-3.png"
rm "$work/run/$name-1.png"
f12 "$name-1.png"
leftovers=$(ls -A "$work/run" | grep -v -x -e "$name-1.png" -e "$name-2.png" -e "$name-3.png" -e "$name-4.png")
[ -z "$leftovers" ] || fail "F12 left other files: $leftovers"
note "F12 done"
echo "F12: $name-1.png, -2, past an existing -3 to -4, then the free -1; each the window's picture"

# A resize (where the window manager allows it) changes nothing once the size is back.
xdotool windowsize "$window" 500 400 2>/dev/null
note "resized"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "the resize ended the program"
xdotool windowsize "$window" "$width" "$height" 2>/dev/null
await released "the same picture after a resize"
echo "a resize changed nothing"

close_app
[ "$(wc -l <"$work/stdout")" = 4 ] || fail "printed more than the pictures' names: $(cat "$work/stdout")"
echo "PASS"
