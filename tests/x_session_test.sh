#!/usr/bin/env bash
# Checks the X tests' set-up against the start-up race it exists to avoid. openbox owns the screen
# (what wmctrl -m sees) well before its main loop runs; a window mapped in between can stay
# unmapped for good, because openbox reads the map request into a start-up queue of its own that
# its main loop looks at only when further events arrive. Here a long menu makes openbox's start
# take a second or more after it owns the screen, as a loaded machine does: once start_x_session
# has returned, the program's window must be mapped.
# Usage: x_session_test.sh QUORVANE
set -uo pipefail
quorvane=$1

. "$(dirname "$0")/x_session.sh"
window_test_setup

# openbox reads its menu from the configuration folder start_x_session gives it.
mkdir -p "$work/config/openbox"
awk 'BEGIN {
  print "<?xml version=\"1.0\"?><openbox_menu xmlns=\"http://openbox.org/3.4/menu\">"
  print "<menu id=\"root-menu\" label=\"Menu\">"
  for (i = 0; i < 20000; i++)
    printf "<item label=\"%d\"><action name=\"Execute\"><command>true</command>" \
      "</action></item>\n", i
  print "</menu></openbox_menu>"
}' >"$work/config/openbox/menu.xml"

start_x_session
LP_NUM_THREADS=2 "$quorvane" >"$work/stdout" 2>"$work/stderr" &
pids+=($!)
note "started $quorvane (pid $!)"
mapped() { xwininfo -name Quorvane 2>/dev/null | grep -q 'Map State: IsViewable'; }
poll 20 mapped || fail "the window was not mapped"
note "window mapped"
echo "PASS: the window was mapped"
cat "$work/timeline"
