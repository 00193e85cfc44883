#!/usr/bin/env bash
# Deep sleep headless: the app's globals back at their first values at each start and the
# survivors kept, the wake causes, a button's early wake, the panel through the sleep, both
# --panel-power modes against our drivers and a broken one, the Arduino core's deep sleep with
# RTC_DATA_ATTR, and Preferences kept by --nvs across runs.
# Usage: sleep_test.sh SLEEP_APP KEEP_SKETCH SLEEP_CLOCK
set -uo pipefail
app=$1 sketch=$2 clock=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# run MODE EXPECTED_STATUS ARGS…: the app headless, its output in $work/out and $work/err.
run() {
  local mode=$1 want=$2
  shift 2
  (cd "$work" && SLEEP_APP=$mode "$app" --headless "$@" >out 2>err)
  local status=$?
  [ "$status" = "$want" ] || fail "$mode $* gave status $status, not $want: $(cat "$work/out" "$work/err")"
}
same() { # FILE TEXT: FILE holds exactly TEXT
  [ "$(tr -d '\r' <"$1")" = "$2" ] || fail "$(basename "$1") is
$(cat "$1")
not
$2"
}

# The cycle: three loops, then a minute's sleep; select tapped at 90 s wakes the second sleep early.
printf '90000 tap select\n' >"$work/script.txt"
run cycle 0 --script script.txt --until 200s
same "$work/out" "boot 1 cause 0 millis 0 value 7 loops 0 text first calls 1 select 0
boot 2 cause 1 millis 0 value 7 loops 0 text first calls 1 select 0
boot 3 cause 2 millis 0 value 7 loops 0 text first calls 1 select 1
boot 4 cause 1 millis 0 value 7 loops 0 text first calls 1 select 0
200000 ms, 12 loops, refreshes: full 0, fast 0, partial 0; partials since full: at most 0; expects 0 passed, 0 failed, 0 not reached; energy 0.048 mAh (panel 0.047, board 0.001) at 3.3 V"
[ ! -s "$work/err" ] || fail "the cycle printed errors: $(cat "$work/err")"

# A press of a button the app did not ask to wake it is lost in the sleep.
printf '30000 tap up\n' >"$work/script.txt"
run cycle 0 --script script.txt --until 61s
grep -q '^boot 2 cause 1 ' "$work/out" || fail "a press of up woke the board: $(cat "$work/out")"

# The panel keeps its picture through the sleep: frames inside it are the one drawn before.
printf '1000 frame a.pbm\n59000 frame b.pbm\n61000 frame c.pbm\n' >"$work/script.txt"
run panel 0 --script script.txt --timing 0,0,0
cmp -s "$work/a.pbm" "$work/b.pbm" || fail "the glass changed inside the sleep"
cmp -s "$work/a.pbm" "$work/c.pbm" && fail "the second start did not draw"

# Our drivers through both power modes: kept, the second start's refresh is partial; cut, the
# controller wakes in its power-on state and our driver's first refresh is full. No faults.
for controller in ssd1683 uc8176; do
  run panel 0 --controller "$controller" --panel-power kept --until 200s
  grep -q 'refreshes: full 1, fast 0, partial 3;.* faults 0; energy ' "$work/out" ||
    fail "$controller kept: $(cat "$work/out")"
  run panel 0 --controller "$controller" --panel-power cut --until 200s --bus-trace trace.txt
  grep -q 'refreshes: full 4, fast 0, partial 0;.* faults 0; energy ' "$work/out" ||
    fail "$controller cut: $(cat "$work/out")"
  grep -q 'power cut: the board sleeps' "$work/trace.txt" || fail "$controller: no cut in the trace"
done
# A driver that trusts the panel after a cut: a fault at each wake's partial refresh, named, in
# the minute after the wake, status 1; with the power kept, none.
run broken 0 --controller ssd1683 --panel-power kept --until 130s
grep -q 'faults 0; energy ' "$work/out" || fail "broken driver, kept: $(cat "$work/out")"
run broken 1 --controller ssd1683 --panel-power cut --until 130s
[ "$(grep -Ec '^sleep_app: panel: (6|12)[0-9]{4}\.[0-9]{3} ms: differential update after a power cut with no full one since: the panel lost its old picture$' "$work/err")" = 2 ] ||
  fail "broken driver, cut: $(cat "$work/err")"
grep -q 'refreshes: full 1, fast 0, partial 2; partials since full: at most 2;.* faults 2; energy ' \
  "$work/out" || fail "broken driver, cut: $(cat "$work/out")"

# Bad values.
run cycle 2 --panel-power off
grep -q "panel-power 'off' is not kept or cut" "$work/err" || fail "$(cat "$work/err")"
run cycle 2 --until 3weeks
grep -q "until '3weeks'" "$work/err" || fail "$(cat "$work/err")"

# The sketch: Preferences through sleeps and, with --nvs, across runs; RTC memory through
# sleeps only; a plain global lost at each; select (armed at the second start) wakes it at 15 s.
printf '15000 tap select\n' >"$work/script.txt"
(cd "$work" && "$sketch" --headless --script script.txt --until 30s --nvs nvs.txt >out 2>err) ||
  fail "the sketch: $(cat "$work/err")"
same "$work/out" "count 0 starts 1 plain 1 cause 0 millis 0 name none
count 1 starts 2 plain 1 cause 4 millis 0 name seen	once
count 2 starts 3 plain 1 cause 2 millis 0 name seen	once
count 3 starts 4 plain 1 cause 4 millis 0 name seen	once
30000 ms, 0 loops, refreshes: full 0, fast 0, partial 0; partials since full: at most 0; expects 0 passed, 0 failed, 0 not reached; energy 0.007 mAh (panel 0.007, board 0.000) at 3.3 V"
(cd "$work" && "$sketch" --headless --until 5s --nvs nvs.txt >out 2>err) || fail "$(cat "$work/err")"
grep -q '^count 4 starts 1 plain 1 cause 0 ' "$work/out" || fail "a second run: $(cat "$work/out")"
(cd "$work" && "$sketch" --headless --until 5s >out 2>err) || fail "$(cat "$work/err")"
grep -q '^count 0 starts 1 ' "$work/out" || fail "without --nvs: $(cat "$work/out")"

# The clock: a day of wakes, one a minute, the hour's full refresh.
(cd "$work" && "$clock" --headless --until 1d >out 2>err) || fail "the clock: $(cat "$work/err")"
grep -q '^86400000 ms, 0 loops, refreshes: full 24, fast 0, partial 1416;' "$work/out" ||
  fail "the clock: $(cat "$work/out")"
echo PASS
