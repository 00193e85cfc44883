#!/usr/bin/env bash
# docs/panels.md's catalogue is --list-panels' table: the lines between its markers are what the
# program prints, byte for byte.
# Usage: panels_doc_test.sh PROGRAM DOC
set -uo pipefail
program=$1 doc=$2
printed=$("$program" --list-panels) || { echo "FAIL: $program --list-panels failed"; exit 1; }
written=$(sed -n '/^<!-- panels: begin -->$/,/^<!-- panels: end -->$/p' "$doc" | sed '1d;$d')
[ -n "$written" ] || { echo "FAIL: no table between the markers in $doc"; exit 1; }
if [ "$printed" != "$written" ]; then
  echo "FAIL: $doc's table is not --list-panels' (write it with: $program --list-panels):"
  diff <(echo "$written") <(echo "$printed")
  exit 1
fi
echo "PASS: $doc's table is --list-panels', $(wc -l <<<"$printed") lines"
