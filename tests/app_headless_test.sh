#!/usr/bin/env bash
# An app's program headless: --help, bad options and script lines (status 2, one line), files
# that cannot be read or written (status 1, one line each, nothing partial left), an expect that
# fails (status 1, the diff picture beside the golden), and PNG frames' sizes.
# Usage: app_headless_test.sh PROGRAM GOLDEN_DIR (an app whose first full refresh ends by 2000 ms)
set -uo pipefail
program=$1 goldens=$2
name=$(basename "$program")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run EXPECTED_STATUS ARGS…: runs the program in $work, its output in $work/out and $work/err.
run() {
  local want=$1
  shift
  (cd "$work" && "$program" "$@" >out 2>err)
  local status=$?
  [ "$status" = "$want" ] || fail "$* gave status $status, not $want: $(cat "$work/err")"
}
one_line() { # FILE TEXT: FILE is one line holding TEXT
  [ "$(wc -l <"$1")" = 1 ] || fail "not one line in $(basename "$1"): $(cat "$1")"
  grep -qF -- "$2" "$1" || fail "'$2' not in: $(cat "$1")"
}

run 0 --help
for option in --scale --pixel-gap --theme --timing --headless --script --until; do
  grep -q -- "$option" "$work/out" || fail "--help does not list $option"
done

run 2 --frobnicate
one_line "$work/err" "$name: unknown option '--frobnicate'"
run 2 --headless --scale 0
one_line "$work/err" "--scale '0'"
run 2 --headless --timing 1,2
one_line "$work/err" "--timing '1,2'"
run 2 --headless --theme
one_line "$work/err" "--theme needs a value"

printf '100 tap up\n# fine\n50 tap down\n' >"$work/order.txt"
run 2 --headless --script order.txt
one_line "$work/err" "$name: order.txt: line 3: time 50 is before the line above's 100"
printf '100 wiggle\n' >"$work/word.txt"
run 2 --headless --script word.txt
one_line "$work/err" "line 1: 'wiggle' is not an event"
run 2 --headless --script missing.txt
one_line "$work/err" "cannot read the script 'missing.txt'"
[ ! -s "$work/out" ] || fail "a script that cannot run printed: $(cat "$work/out")"

# Frames and checks, with paths from the script's folder.
mkdir -p "$work/s/golden" "$work/s/taken.png"
cp "$goldens"/*.pbm "$work/s/golden/"
first=$(ls "$work/s/golden" | head -1)
other=$(ls "$work/s/golden" | sed -n 2p)
cat >"$work/s/script.txt" <<SCRIPT
2500 frame  f.pbm
2500 frame  f.png
2500 frame  nowhere/f.png    # no such folder
2500 frame  taken.png        # a folder of that name
2500 expect golden/$other    # not what the panel shows at the start
2600 end
SCRIPT
run 1 --headless --scale 3 --pixel-gap 1 --script s/script.txt
[ "$(wc -l <"$work/err")" = 3 ] || fail "not one line for each failure: $(cat "$work/err")"
grep -q "frame at 2500 ms: cannot write 's/nowhere/f.png': No such file or directory" "$work/err" ||
  fail "no line for the missing folder: $(cat "$work/err")"
grep -q "frame at 2500 ms: cannot write 's/taken.png': " "$work/err" ||
  fail "no line for the folder in the way: $(cat "$work/err")"
grep -Eq "expect at 2500 ms: [0-9]+ pixels differ from 's/golden/$other', the first at \([0-9]+, [0-9]+\); diff picture: s/golden/${other%.pbm}.diff.png" "$work/err" ||
  fail "no line for the difference: $(cat "$work/err")"
[ -f "$work/s/golden/${other%.pbm}.diff.png" ] || fail "no diff picture"
[ "$(identify -format '%w %h' "$work/s/f.png")" = "1599 1199" ] ||
  fail "the PNG frame is not 400 × 3 + 399 by 300 × 3 + 299"
head -c 2 "$work/s/f.pbm" | grep -q P4 || fail "the PBM frame is not P4"
[ -z "$(ls -A "$work/s/taken.png")" ] || fail "something was left in the folder in the way"
[ "$(ls -A "$work/s" | sort | tr '\n' ' ')" = "f.pbm f.png golden script.txt taken.png " ] ||
  fail "files other than the frames were left: $(ls -A "$work/s")"
one_line "$work/out" "2600 ms, "

# The frame of the start as a golden: the run passes.
cp "$work/s/f.pbm" "$work/s/golden/start.pbm"
printf '2500 expect golden/start.pbm\n' >"$work/s/pass.txt"
run 0 --headless --script s/pass.txt
[ ! -s "$work/err" ] || fail "a matching expect printed: $(cat "$work/err")"
echo PASS
