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
# The committed fonts were made from particular Debian files (src/fonts/SOURCES): a font whose
# file here is another (another release's fonts-spleen, say) has nothing to be compared with.
# (Files and checksums count; a package's version may change without them.)
count=0 others=""
while read -r name package version file sum; do
  if ! grep -qx "$name [^ ]* [^ ]* $file $sum" "$source/src/fonts/SOURCES"; then
    others+=" $name ($package $version)"
    continue
  fi
  for made in "$work/$name.h" "$work/$name.cpp"; do
    part=$(basename "$made")
    [ -f "$source/src/fonts/$part" ] || fail "src/fonts/$part is missing: run scripts/fonts and commit it"
    cmp -s "$made" "$source/src/fonts/$part" ||
      fail "src/fonts/$part is not what quorvane-font makes now: run scripts/fonts and commit it"
    count=$((count + 1))
  done
done <"$work/SOURCES"
[ "$(wc -l <"$work/SOURCES")" -eq 9 ] || fail "scripts/fonts made $(wc -l <"$work/SOURCES") fonts, not nine"
[ -z "$others" ] || echo "not compared, made from other files here than src/fonts/SOURCES records:$others"
if [ "$count" -eq 0 ]; then
  echo "SKIP: no font file here is one src/fonts/ was made from"
  exit 77
fi
echo "PASS: the $count files of the bundled fonts made from the same files are current"
