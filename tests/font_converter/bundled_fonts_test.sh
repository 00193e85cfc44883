#!/usr/bin/env bash
# Checks that the committed fonts in src/fonts/ are byte for byte what scripts/fonts makes with
# the converter as it is now, from the same Debian files (exit 77, skipped, where the files on
# this machine are others).
# Usage: bundled_fonts_test.sh QUORVANE_FONT SOURCE_DIR
set -uo pipefail
converter=$1 source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$source/scripts/fonts" "$converter" "$work" >"$work/log" 2>&1 ||
  fail "scripts/fonts failed: $(tail -3 "$work/log")"
rm "$work/log"
# The committed fonts were made from particular Debian files (src/fonts/SOURCES): where this
# machine's are others (another release's fonts-spleen, say), there is nothing to compare with.
# (Their files and checksums count; a package's version may change without them.)
if ! cmp -s <(cut -d' ' -f1,4,5 "$work/SOURCES") <(cut -d' ' -f1,4,5 "$source/src/fonts/SOURCES"); then
  echo "SKIP: this machine's font files are not those src/fonts/ was made from:"
  diff "$source/src/fonts/SOURCES" "$work/SOURCES"
  exit 77
fi
rm "$work/SOURCES"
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
