#!/usr/bin/env bash
# Runs an example app's script headless from its own folder with --out: status 0, the closing
# line, every golden matched, every committed picture (golden/*.png) made again pixel for pixel
# in the output folder, the JUnit report of the expects, and nothing written into the example.
# Usage: app_example_test.sh PROGRAM EXAMPLE_DIR [OPTION...] (the options before the script's)
set -uo pipefail
program=$1 example=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The example's files with their contents and times: a run must change none and add none.
listing() { find "$example" -printf '%P %s %T@\n' | sort; }
before=$(listing)
"$program" "$@" --headless --script "$example/script.txt" --out "$work/out" --junit "$work/report.xml" \
  >"$work/out.txt" 2>"$work/err"
status=$?
cat "$work/out.txt" "$work/err"
[ "$status" = 0 ] || fail "status $status"
[ ! -s "$work/err" ] || fail "it printed errors"
[ "$(wc -l <"$work/out.txt")" = 1 ] || fail "not one closing line"
expects=$(grep -Ec '^[0-9]+ +expect ' "$example/script.txt")
grep -Eq "^[0-9]+ ms, [0-9]+ loops, refreshes: full [0-9]+, fast [0-9]+, partial [0-9]+; partials since full: at most [0-9]+; expects $expects passed, 0 failed, 0 not reached(, faults 0)?; energy [0-9]+\\.[0-9]{3} mAh \\(panel [0-9]+\\.[0-9]{3}, board [0-9]+\\.[0-9]{3}\\) at 3\\.3 V\$" "$work/out.txt" ||
  fail "the closing line is not as expected"
[ "$(listing)" = "$before" ] || fail "the run wrote into the example's folder: $(diff <(echo "$before") <(listing))"
for picture in "$example"/golden/*.png; do
  [ -e "$picture" ] || continue
  # A golden an expect compares with is read, not made.
  grep -Eq "^[0-9]+ +expect +golden/$(basename "$picture")( |\$)" "$example/script.txt" && continue
  made=$work/out/golden/$(basename "$picture")
  [ -f "$made" ] || fail "the script did not write $(basename "$picture") into the output folder"
  differ=$(compare -metric AE "$picture" "$made" null: 2>&1)
  [ "$differ" = 0 ] || fail "$(basename "$picture") differs from the committed one in $differ pixels"
done
python3 - "$work/report.xml" "$expects" <<'PY' || fail "the JUnit report is not as expected"
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
cases = suite.findall('testcase')
assert suite.tag == 'testsuite' and suite.get('failures') == '0' and suite.get('errors') == '0'
assert len(cases) == int(sys.argv[2]) == int(suite.get('tests')), len(cases)
assert all(c.get('name').startswith('golden/') and not list(c) for c in cases)
PY
echo PASS
