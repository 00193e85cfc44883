# Sourced by the tests of an app's window (after x_session.sh): start the app, find its window,
# capture it, compare the capture with a picture made independently of the app runtime, close it.
# The test sets: app (the program), expand (tests/expand_plane).

# The themes' colours, lit then unlit, as R,G,B.
declare -A THEME_LIT=([white-on-black]=255,255,255 [paper]=26,26,26 [oled-blue]=110,200,255
  [lcd-green]=40,56,24 [black-on-white]=0,0,0 [oled-white]=236,242,248)
declare -A THEME_UNLIT=([white-on-black]=0,0,0 [paper]=236,234,226 [oled-blue]=0,0,0
  [lcd-green]=155,188,15 [black-on-white]=255,255,255 [oled-white]=0,0,0)

# The program's name, as its window's title starts.
app_name() { basename "$app"; }

app_test_setup() {
  window_test_setup
  # The failure report: the shared one, then this program's window and output.
  fail() {
    echo "FAIL: $*"
    x_report "$(app_name)"
    if [ -n "${window:-}" ]; then
      echo "--- the app's window $window:"
      timeout 5 xwininfo -id "$window" 2>&1 | grep -E 'Absolute|Width|Height|Map State'
      timeout 5 xprop -id "$window" _NET_WM_NAME WM_STATE 2>&1
    fi
    echo "--- the app's standard output:"; tail -20 "$work/stdout" 2>/dev/null
    echo "--- the app's standard error:"; tail -20 "$work/stderr" 2>/dev/null
    exit 1
  }
  mkdir -p "$work/run"
}

# headless_frames SCRIPT_TEXT OPTIONS...: runs the app headless at scale 1 on a script in
# $work/headless/script.txt; its frames land in $work/headless.
headless_frames() {
  local text=$1; shift
  mkdir -p "$work/headless"
  printf '%s\n' "$text" >"$work/headless/script.txt"
  "$app" --headless --scale 1 --pixel-gap 0 --script "$work/headless/script.txt" "$@" \
    >"$work/headless/stdout" 2>"$work/headless/stderr" ||
    fail "the headless run failed: $(cat "$work/headless/stdout" "$work/headless/stderr")"
}

# expected NAME PBM MODE SCALE GAP THEME: $work/NAME.rgb, the window's picture of that plane.
expected() {
  "$expand" "$2" "$3" "$4" "$5" "${THEME_LIT[$6]}" "${THEME_UNLIT[$6]}" "$work/$1.rgb" \
    >"$work/$1.size" || fail "expand_plane failed on $2"
}

# screen_for WIDTH HEIGHT: a screen for start_x_session that holds a window of that client area
# with room for its frame wherever openbox places it; at least 1280 × 1024.
screen_for() {
  local w=$(($1 + 200)) h=$(($2 + 300))
  x_screen_size=$((w > 1280 ? w : 1280))x$((h > 1024 ? h : 1024))
}

# start_app OPTIONS...: starts the app in $work/run and waits for its window to be viewable;
# sets app_pid and window.
start_app() {
  (cd "$work/run" && LP_NUM_THREADS=2 exec "$app" "$@" >"$work/stdout" 2>"$work/stderr") &
  app_pid=$!
  pids+=("$app_pid")
  note "started $(app_name) $* (pid $app_pid)"
  window=""
  find_window() {
    kill -0 "$app_pid" 2>/dev/null || fail "$(app_name) ended before its window was viewable"
    window=$(xdotool search --all --pid "$app_pid" --name "^$(app_name) " 2>/dev/null | head -1)
    [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'
  }
  # Generous: on a loaded machine the software renderer may take seconds to map the window.
  poll 30 find_window || fail "no viewable window of $(app_name)"
  note "window $window is viewable"
  # xwd reads a window only while it is wholly on the screen, and openbox may place a large one
  # partly off it: to the top left corner.
  xdotool windowmove "$window" 0 0 2>/dev/null
  on_screen() {
    local x y w h size=${x_screen_size:-1280x1024}
    read -r x y w h < <(xwininfo -id "$window" 2>/dev/null | awk '
      /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
      /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}')
    [ -n "$h" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
      [ $((x + w)) -le "${size%x*}" ] && [ $((y + h)) -le "${size#*x}" ]
  }
  poll 30 on_screen || fail "the window is not wholly on the screen"
}

# capture: the window's client area as raw RGB in $work/capture.rgb, its size in capture_size.
capture() {
  xwd -silent -id "$window" >"$work/capture.xwd" 2>"$work/xwd.log" &&
    convert xwd:"$work/capture.xwd" -depth 8 "rgb:$work/capture.rgb" 2>/dev/null &&
    capture_size=$(identify -format '%wx%h' xwd:"$work/capture.xwd" 2>/dev/null)
}
shows() { capture && cmp -s "$work/capture.rgb" "$work/$1.rgb"; }

# differing NAME: how the last capture differs from $work/NAME.rgb.
differing() {
  local size
  read -r w h <"$work/$1.size"
  size=${w}x$h
  [ -s "$work/capture.rgb" ] || { echo "no capture: $(head -c 200 "$work/xwd.log")"; return; }
  [ "${capture_size:-}" = "$size" ] || { echo "the window is $capture_size, not $size"; return; }
  echo "$(compare -metric AE -size "$size" -depth 8 "rgb:$work/capture.rgb" "rgb:$work/$1.rgb" \
    null: 2>&1) pixels differ"
}

# await NAME WHAT [SECONDS]: waits until the window shows $work/NAME.rgb.
await() {
  poll "${3:-30}" shows "$1" || fail "the window never showed $2 ($(differing "$1"))"
  note "the window shows $2"
}

# title: the window's title (xprop writes UTF-8 as it is only in a UTF-8 locale).
title() { LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# close_app: the window manager's close request; the app, running until then, must end with
# status 0. There is no bound on how soon: after the request openbox, the X server and the app
# with its renderer's threads must each be given a core before it is gone, and on a machine with
# some ten programs ready to run on each core that takes well over a second (its time is
# printed). The minute is only there so that an app ignoring the request fails with a report
# rather than at the test's time-out.
CLOSE_HANG_S=60
close_app() {
  local asked
  kill -0 "$app_pid" 2>/dev/null || fail "$(app_name) ended before the close request"
  asked=$(now_ms)
  wmctrl -ic "$window" || fail "wmctrl could not ask $window to close"
  note "asked $window to close"
  exited() { ! kill -0 "$app_pid" 2>/dev/null; }
  poll "$CLOSE_HANG_S" exited || fail "still running $CLOSE_HANG_S s after the close request"
  note "$(app_name) has ended"
  wait "$app_pid"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status after the close request"
  echo "the close request ended it in $(($(now_ms) - asked)) ms (or less), status 0"
}
