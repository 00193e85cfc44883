# Sourced by the tests that need a real display: a private Xvfb with the openbox window manager,
# and, when such a test fails, everything needed to tell why from its output alone.
# The test defines: work (its own temporary folder), the pids array (killed at exit) and
# fail MESSAGE (which calls x_report before exiting); window_test_setup defines them for a test
# of one program's window.

# now_ms: milliseconds since the epoch.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
started_at=$(now_ms)
# note TEXT: one line of the test's timeline, stamped with the seconds since the test started.
note() {
  local ms=$(($(now_ms) - started_at))
  printf '%4d.%03d s  %s (uptime %s)\n' $((ms / 1000)) $((ms % 1000)) "$*" "$(cut -d' ' -f1 /proc/uptime)" >>"$work/timeline"
}

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or SECONDS have passed
# (counted in milliseconds: bash's whole-second SECONDS would give as little as SECONDS - 1).
poll() {
  local deadline=$(($(now_ms) + $1 * 1000)); shift
  until "$@"; do [ "$(now_ms)" -lt $deadline ] || return 1; sleep 0.05; done
}

# start_x_session: Xvfb on a display number it picks itself, then openbox on it; exports DISPLAY.
# The screen is 1280 × 1024, or x_screen_size (WIDTHxHEIGHT) where the test sets it.
start_x_session() {
  note "starting Xvfb"
  # Xvfb writes its display number to fd 3 once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${x_screen_size:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  poll 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  note "Xvfb on $DISPLAY"
  # A window mapped while openbox is still starting can stay unmapped for good: openbox 3.6
  # reads the X events that arrive during its start-up into a queue of its own, and its main loop
  # looks at that queue only when more events come in. It owns the screen (what wmctrl -m sees)
  # long before that, so the program is started only once openbox has run its --startup command,
  # which it does after its start-up, just before its main loop.
  printf '#!/bin/sh\ncut -d" " -f1 /proc/uptime >"%s"\n' "$work/openbox.ready" >"$work/openbox-ready.sh"
  chmod +x "$work/openbox-ready.sh"
  # Its own cache and configuration folders: nothing shared with other tests or the user's files.
  XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config \
    openbox --startup "$work/openbox-ready.sh" >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  pids+=("$openbox_pid")
  # Generous: on a loaded machine its start (theme, fonts) may take seconds.
  poll 60 test -s "$work/openbox.ready" || fail "openbox did not finish starting"
  wmctrl -m >/dev/null 2>&1 || fail "openbox finished starting but does not own the screen"
  note "openbox (pid $openbox_pid) has started (at uptime $(cat "$work/openbox.ready"))"
}

# x_report [WINDOW_NAME]: prints the timeline, the logs of Xvfb and openbox, what owns the
# screen, and the state of every window of that name.
x_report() {
  local name=${1:-Quorvane} id
  echo "--- timeline"; note "failed"; cat "$work/timeline"
  echo "--- load: $(cat /proc/loadavg)"
  echo "--- Xvfb ($DISPLAY):"; tail -20 "$work/xvfb.log" 2>/dev/null
  echo "--- openbox (pid ${openbox_pid:-none}): $(ps -o stat=,etime=,time= -p "${openbox_pid:-0}" 2>/dev/null || echo 'not running')"
  tail -20 "$work/openbox.log" 2>/dev/null
  tail -20 "$work/cache/openbox/openbox.log" 2>/dev/null
  echo "--- window manager: $(timeout 5 wmctrl -m 2>&1 | tr '\n' ' ')"
  echo "--- client list: $(timeout 5 wmctrl -l 2>&1 | tr '\n' ' ')"
  for id in $(timeout 5 xwininfo -root -tree 2>/dev/null | awk -v n="\"$name\":" '$2 == n {print $1}'); do
    echo "--- window $id:"
    timeout 5 xwininfo -id "$id" 2>&1 | grep -E 'Absolute|Width|Height|Map State|Override'
    timeout 5 xprop -id "$id" WM_STATE _NET_WM_STATE WM_NAME WM_NORMAL_HINTS 2>&1
    timeout 5 xwininfo -children -id "$id" 2>&1 | grep -E 'Parent window|Root window'
  done
}

# window_test_setup: work, the pids killed (and work removed) at exit, and fail MESSAGE, which
# prints the report and the program's standard error (its test writes it to $work/stderr).
window_test_setup() {
  work=$(mktemp -d)
  pids=()
  trap window_test_cleanup EXIT
  fail() {
    echo "FAIL: $*"
    x_report Quorvane
    echo "--- the program's standard error:"; tail -20 "$work/stderr" 2>/dev/null
    exit 1
  }
}
window_test_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
