#!/usr/bin/env bash
# Runs an example app's script headless on a copy of its folder: status 0, the closing line,
# every golden matched, and every committed picture (golden/*.png) made again pixel for pixel.
# Usage: app_example_test.sh PROGRAM EXAMPLE_DIR
set -uo pipefail
program=$1 example=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$example" "$work/example"
rm -f "$work"/example/golden/*.png
"$program" --headless --script "$work/example/script.txt" >"$work/out" 2>"$work/err"
status=$?
cat "$work/out" "$work/err"
[ "$status" = 0 ] || fail "status $status"
[ ! -s "$work/err" ] || fail "it printed errors"
[ "$(wc -l <"$work/out")" = 1 ] || fail "not one closing line"
grep -Eq '^[0-9]+ ms, [0-9]+ loops, refreshes: full [0-9]+, fast [0-9]+, partial [0-9]+, at most [0-9]+ partial without a full one$' "$work/out" ||
  fail "the closing line is not as expected"
for picture in "$example"/golden/*.png; do
  [ -e "$picture" ] || continue
  made=$work/example/golden/$(basename "$picture")
  [ -f "$made" ] || fail "the script did not write $(basename "$picture")"
  differ=$(compare -metric AE "$picture" "$made" null: 2>&1)
  [ "$differ" = 0 ] || fail "$(basename "$picture") differs from the committed one in $differ pixels"
done
echo PASS
