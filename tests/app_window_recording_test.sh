#!/usr/bin/env bash
# F11 in a real window: the window test app (tests/window_app.cpp) with full refreshes of 4 s, so
# that each phase lasts a second. F11 starts a recording (the title shows "● rec"); a key press
# makes the app refresh fully; F11 ends the recording: NAME-K.png, K the first free (past a file
# that exists), printed. Its frames, as PIL composes them, are the window's pictures in order:
# the first picture, the four phases, the key's picture while held, the four phases of the
# refresh its release makes, the new picture. (The key is held until the window shows it held:
# a press and release sent at once may fall into one loop of the app or into two.) A second
# recording is ended by closing the window once a refresh has begun: status 0, the file whole,
# its frames the first of those.
# Usage: app_window_recording_test.sh WINDOW_APP EXPAND_PLANE PYTHON
set -uo pipefail
app=$(realpath "$1") expand=$(realpath "$2") python=$3
check=$(dirname "$(realpath "$0")")/recording_frames.py

. "$(dirname "$0")/x_session.sh"
. "$(dirname "$0")/app_window.sh"
app_test_setup

headless_frames "
10 frame first.pbm
20 press down
100 frame held.pbm
110 release down
150 frame second.pbm
170 tap up
200 frame third.pbm
200 end" --timing 0,0,0
theme=paper scale=2
expected first "$work/headless/first.pbm" plane $scale 0 $theme
expected first_inverse "$work/headless/first.pbm" inverse $scale 0 $theme
expected lit "$work/headless/first.pbm" lit $scale 0 $theme
expected unlit "$work/headless/first.pbm" unlit $scale 0 $theme
expected held "$work/headless/held.pbm" plane $scale 0 $theme
expected held_inverse "$work/headless/held.pbm" inverse $scale 0 $theme
expected second "$work/headless/second.pbm" plane $scale 0 $theme
expected second_inverse "$work/headless/second.pbm" inverse $scale 0 $theme
expected third "$work/headless/third.pbm" plane $scale 0 $theme

read -r width height <"$work/first.size"
screen_for "$width" "$height"
start_x_session
start_app --timing 4000,0,0 --scale $scale --theme $theme
name=$(app_name)
echo "not a recording" >"$work/run/$name-1.png"
await first "the first picture"

count_lines() { [ "$(wc -l <"$work/stdout")" -ge "$1" ]; }
recording() { [[ "$(title)" == *" ● rec" ]]; }
not_recording() { ! recording; }
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers F11
poll 10 recording || fail "the title is \"$(title)\" while it records"
echo "title while it records: $(title)"
# Only the pictures that stay are awaited: a phase lasts a second, which screenshots taken on a
# loaded machine can miss; the recording, checked below, holds every phase.
xdotool keydown Down
await held "the picture with Down held, after the refresh"
xdotool keyup Down || fail "xdotool could not release Down"
await second "the new picture, after the refresh the release makes"
xdotool key --clearmodifiers F11
poll 10 count_lines 1 || fail "F11 printed nothing when it ended the recording"
[ "$(tail -1 "$work/stdout")" = "$name-2.png" ] ||
  fail "F11 printed \"$(tail -1 "$work/stdout")\", not $name-2.png"
poll 10 not_recording || fail "the title is \"$(title)\" after the recording"
[ "$(cat "$work/run/$name-1.png")" = "not a recording" ] || fail "F11 overwrote $name-1.png"
"$python" "$check" "$work/run/$name-2.png" "$width" "$height" \
  "$work"/{first,first_inverse,lit,unlit,held,held_inverse,lit,unlit,second}.rgb ||
  fail "the recording is not what the window showed"

# A second recording, ended by the close request in the middle of a refresh.
xdotool key --clearmodifiers F11
poll 10 recording || fail "the title is \"$(title)\" while it records again"
xdotool key --clearmodifiers Up
# The refresh has begun once the window no longer shows the picture before it. The close request
# lands in it, or on a loaded machine after it: either way the recording's frames begin as these.
left() { capture && ! cmp -s "$work/capture.rgb" "$work/$1.rgb"; }
poll 30 left second || fail "the window still shows the picture before the refresh Up makes"
note "the next refresh has begun"
close_app
[ "$(tail -1 "$work/stdout")" = "$name-3.png" ] ||
  fail "closing the window printed \"$(tail -1 "$work/stdout")\", not $name-3.png"
"$python" "$check" "$work/run/$name-3.png" "$width" "$height" --prefix \
  "$work"/{second,second_inverse,lit,unlit,third}.rgb || fail "the second recording is not what the window showed"
leftovers=$(ls -A "$work/run" | grep -v -x -e "$name-1.png" -e "$name-2.png" -e "$name-3.png")
[ -z "$leftovers" ] || fail "the recordings left other files: $leftovers"
echo "PASS"
