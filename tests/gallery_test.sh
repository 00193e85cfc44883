#!/usr/bin/env bash
# Checks that the committed gallery picture is what examples/gallery.cpp draws: renders it at
# scale 2 and compares the pixels (not the PNG bytes) with the committed file. The same for
# another snapshot program's picture (the font specimen), with the script that renders it.
# Usage: gallery_test.sh QUORVANE_GALLERY COMMITTED.png [SCRIPT]
set -uo pipefail
gallery=$1 committed=$2 script=${3:-scripts/gallery}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gallery" --scale 2 "$work/gallery.png" || fail "$(basename "$gallery") failed"
[ -f "$committed" ] || fail "$committed is missing; $script renders it"
[ "$(identify -format '%w x %h' "$committed")" = "800 x 600" ] ||
  fail "$committed is $(identify -format '%w x %h' "$committed"), not 800 x 600"
convert "$work/gallery.png" -depth 8 "rgb:$work/drawn.rgb"
convert "$committed" -depth 8 "rgb:$work/committed.rgb"
if ! cmp -s "$work/drawn.rgb" "$work/committed.rgb"; then
  differing=$(compare -metric AE -size 800x600 -depth 8 "rgb:$work/drawn.rgb" \
    "rgb:$work/committed.rgb" null: 2>&1)
  fail "$committed is not what $(basename "$gallery") draws ($differing of 480000 pixels differ): run $script and commit it"
fi
echo "PASS: $committed is current"
