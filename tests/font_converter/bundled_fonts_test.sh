#!/usr/bin/env bash
# Checks that the committed fonts in src/fonts/ are byte for byte what scripts/fonts makes with
# the converter as it is now.
# Usage: bundled_fonts_test.sh QUORVANE_FONT SOURCE_DIR
set -uo pipefail
converter=$1 source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$source/scripts/fonts" "$converter" "$work" >"$work/log" 2>&1 ||
  fail "scripts/fonts failed: $(tail -3 "$work/log")"
rm "$work/log"
count=0
for made in "$work"/*; do
  name=$(basename "$made")
  [ -f "$source/src/fonts/$name" ] || fail "src/fonts/$name is missing: run scripts/fonts and commit it"
  cmp -s "$made" "$source/src/fonts/$name" ||
    fail "src/fonts/$name is not what quorvane-font makes now: run scripts/fonts and commit it"
  count=$((count + 1))
done
[ "$count" -eq 18 ] || fail "scripts/fonts made $count files, not the 18 of nine fonts"
echo "PASS: the $count files of the nine bundled fonts are current"
