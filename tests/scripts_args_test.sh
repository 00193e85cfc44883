#!/usr/bin/env bash
# scripts/run's and scripts/watch's command lines: --help exits 0, options without "--" say what
# to write instead, a misspelt program names the nearest ones and lists them all. Each case
# before anything is built (the unknown program through common.sh's unknown_target, which
# scripts/run calls once the build's targets are known).
# Usage: scripts_args_test.sh SOURCE_DIR
set -uo pipefail
root=$1
failures=0
# check NAME STATUS EXPECTED_TEXT COMMAND...: the command's status and a line of its output.
check() {
  local name=$1 status=$2 text=$3
  shift 3
  local out got
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: status $got (wanted $status), output:"
    echo "$out" | sed 's/^/  /'
    echo "  (wanted a line with: $text)"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}
for script in run watch; do
  check "$script --help" 0 "usage: scripts/$script [TARGET] [-- ARGS...]" "$root/scripts/$script" --help
  check "$script -h" 0 "quorvane-menu" "$root/scripts/$script" -h
  check "$script without --" 2 \
    "the program's options go after --: scripts/$script quorvane-menu -- --theme paper" \
    "$root/scripts/$script" quorvane-menu --theme paper
  check "$script options only" 2 "the program's options go after --: scripts/$script quorvane -- --scale 3" \
    "$root/scripts/$script" --scale 3
done
nearest() {
  (. "$root/scripts/common.sh" && unknown_target "$1" "${PROGRAMS[@]}")
}
check "misspelt program" 0 "quorvane-countr is not a program of the build: did you mean quorvane-counter?" \
  nearest quorvane-countr
check "the programs listed" 0 "the programs: quorvane quorvane-snapshot" nearest quorvane-countr
check "one nearest" 0 "did you mean quorvane-oled-i2c?" nearest quorvane-oled-i2p
check "two nearest" 0 "did you mean quorvane-oled-i2c or quorvane-oled-spi?" nearest quorvane-oled-xxx
check "three nearest" 0 "did you mean quorvane-clock, quorvane-font, quorvane-menu," nearest quorvane-oled
check "none near" 0 "xyz is not a program of the build" nearest xyz
[ $failures -eq 0 ] && echo PASS || { echo "$failures failed"; exit 1; }
