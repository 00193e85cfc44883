#!/usr/bin/env bash
# The pages' size: every example page of the web build is at most 300,000 bytes, and the figures
# docs/performance.md gives for menu.html and clock.html, and the README's for menu.html, are
# within a tenth of what the build makes (emscripten's releases differ by a few per cent).
# Usage: page_size_test.sh WEB_BUILD SOURCE_DIR
set -uo pipefail
pages=$1/examples/web source=$2
BOUND=300000
fail() { echo "FAIL: $*"; exit 1; }

found=0
for page in "$pages"/*.html; do
  [ -f "$page" ] || continue
  found=$((found + 1))
  size=$(stat -c %s "$page")
  echo "$(basename "$page"): $size bytes"
  [ "$size" -le $BOUND ] || fail "$(basename "$page") is $size bytes, more than $BOUND"
done
[ "$found" -ge 2 ] || fail "no pages in $pages"

# near WHAT FIGURE MEASURED: FIGURE within a tenth of MEASURED.
near() {
  [ -n "$2" ] || fail "$1: no figure found"
  [ $(($2 * 10)) -ge $(($3 * 9)) ] && [ $(($2 * 10)) -le $(($3 * 11)) ] ||
    fail "$1 says $2 bytes; the build makes $3"
  echo "$1: $2 bytes, the build $3"
}
figure() { grep -o "$1" "$2" | head -1 | tr -dc 0-9; }
menu=$(stat -c %s "$pages/menu.html") clock=$(stat -c %s "$pages/clock.html")
near "docs/performance.md's menu.html" "$(figure '`menu.html` is [0-9,]* bytes' "$source/docs/performance.md")" "$menu"
near "docs/performance.md's clock.html" "$(figure '`clock.html` [0-9,]*' "$source/docs/performance.md")" "$clock"
kb=$(figure 'menu.html`, [0-9]* KB' "$source/README.md")
near "the README's menu.html" "${kb:+$((kb * 1000))}" "$menu"
echo PASS
