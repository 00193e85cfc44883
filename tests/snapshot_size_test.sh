#!/usr/bin/env bash
# quorvane-snapshot at the size it is built for: its PNG and PBM files are WIDTH x HEIGHT (and
# twice that at --scale 2), its own frame compares equal, and a golden frame of another size is
# an error, status 1, one line naming both sizes. Needs no display; runs at every size.
# Usage: snapshot_size_test.sh SNAPSHOT WIDTH HEIGHT
set -uo pipefail
snapshot=$(realpath "$1") width=$2 height=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1
unset DISPLAY

"$snapshot" frame.pbm && "$snapshot" --scale 2 frame.png || fail "the snapshot failed"
[ "$(head -c $((${#width} + ${#height} + 5)) frame.pbm)" = "$(printf 'P4\n%s %s\n' "$width" "$height")" ] ||
  fail "PBM header: $(head -c 16 frame.pbm | od -c)"
row=$(((width + 7) / 8))
[ "$(($(stat -c %s frame.pbm) - ${#width} - ${#height} - 5))" = $((row * height)) ] ||
  fail "the PBM raster is not $height rows of $row bytes"
[ "$(identify -format '%w x %h' frame.png)" = "$((2 * width)) x $((2 * height))" ] ||
  fail "scale 2 PNG is $(identify -format '%w x %h' frame.png)"
"$snapshot" --compare frame.pbm || fail "the frame differs from itself"
echo "frame.pbm is $width x $height, frame.png at scale 2 $((2 * width)) x $((2 * height))"

# A golden frame of another size: one pixel wider and as tall, and 10 x 7.
for other in "$((width + 1)) $height" "10 7"; do
  set -- $other
  { printf 'P4\n%s %s\n' "$1" "$2"; head -c $((($1 + 7) / 8 * $2)) /dev/zero; } >other.pbm
  "$snapshot" --compare other.pbm >out 2>err
  status=$?
  [ $status = 1 ] || fail "--compare of a $1 x $2 golden: status $status"
  [ "$(wc -l <err)" = 1 ] &&
    grep -qF "'other.pbm': $1 x $2 pixels, not the display's $width x $height" err ||
    fail "--compare of a $1 x $2 golden: $(cat err)"
  echo "  1  $(cat err)"
done
echo PASS
