#!/usr/bin/env bash
# The menu example's script headless with each e-paper controller emulated: its refreshes go
# through our driver over the emulated bus, and every golden still matches with no fault; the
# bus trace decodes it; a glass larger than the RAM is a bad option.
# Usage: app_controller_test.sh PROGRAM EXAMPLE_DIR
set -uo pipefail
program=$1 example=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$example" "$work/example"
for controller in ssd1683 uc8176; do
  "$program" --headless --script "$work/example/script.txt" --controller $controller \
    --bus-trace "$work/$controller.trace" >"$work/out" 2>"$work/err"
  status=$?
  cat "$work/out" "$work/err"
  [ "$status" = 0 ] || fail "$controller: status $status"
  [ ! -s "$work/err" ] || fail "$controller: it printed errors"
  grep -Eq '^[0-9]+ ms, [0-9]+ loops, refreshes: full [0-9]+, fast [0-9]+, partial [0-9]+; partials since full: at most [0-9]+; expects [0-9]+ passed, 0 failed, 0 not reached, faults 0; energy [0-9]+\.[0-9]{3} mAh \(panel [0-9]+\.[0-9]{3}, board [0-9]+\.[0-9]{3}\) at 3\.3 V$' "$work/out" ||
    fail "$controller: the closing line is not as expected"
  grep -q '^0.000 ms: power on: '$controller "$work/$controller.trace" || fail "$controller: no power on in the trace"
  grep -Eq '^[0-9]+\.[0-9]{3} ms: full 2000 ms$' "$work/$controller.trace" || fail "$controller: no full refresh in the trace"
  grep -Eq '^[0-9]+\.[0-9]{3} ms: differential 300 ms, [0-9]+ pixels driven$' "$work/$controller.trace" ||
    fail "$controller: no differential refresh in the trace"
  ! grep -q 'fault' "$work/$controller.trace" || fail "$controller: a fault in the trace"
done
# The trace is the same run after run.
"$program" --headless --script "$work/example/script.txt" --controller ssd1683 \
  --bus-trace "$work/again.trace" >/dev/null 2>&1
cmp -s "$work/ssd1683.trace" "$work/again.trace" || fail "the trace differs from one run to the next"

"$program" --headless --controller ssd1680 --until 10 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "a glass larger than the RAM: status $status"
grep -q 'larger than its RAM' "$work/err" || fail "a glass larger than the RAM: $(cat "$work/err")"
"$program" --headless --bus-trace "$work/x" --until 10 >"$work/out" 2>"$work/err"
[ $? = 2 ] || fail "--bus-trace without --controller is not a bad option"
echo PASS
