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
for option in --scale --pixel-gap --theme --timing --headless --script --until --out --update --junit; do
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
one_line "$work/err" "$name: order.txt:3: time 50 is before the line above's 100"
printf '100 wiggle\n' >"$work/word.txt"
run 2 --headless --script word.txt
one_line "$work/err" "$name: word.txt:1: 'wiggle' is not an event"
run 2 --headless --script missing.txt
one_line "$work/err" "cannot read the script 'missing.txt'"
[ ! -s "$work/out" ] || fail "a script that cannot run printed: $(cat "$work/out")"

# Frames and checks, with paths from the script's folder.
mkdir -p "$work/s/golden" "$work/s/taken.png"
echo "a file, not a folder" >"$work/s/plain"
cp "$goldens"/*.pbm "$work/s/golden/"
first=$(ls "$work/s/golden" | head -1)
other=$(ls "$work/s/golden" | sed -n 2p)
cat >"$work/s/script.txt" <<SCRIPT
2500 frame  f.pbm
2500 frame  f.png
2500 frame  plain/f.png      # a file where its folder would be (a missing one is made)
2500 frame  taken.png        # a folder of that name
2500 expect golden/$other    # not what the panel shows at the start
2600 end
SCRIPT
run 1 --headless --scale 3 --pixel-gap 1 --script s/script.txt
[ "$(wc -l <"$work/err")" = 3 ] || fail "not one line for each failure: $(cat "$work/err")"
grep -q "^$name: s/script.txt:3: frame at 2500 ms: cannot write 's/plain/f.png': Not a directory" "$work/err" ||
  fail "no line for the file in the folder's way: $(cat "$work/err")"
grep -q "frame at 2500 ms: cannot write 's/taken.png': " "$work/err" ||
  fail "no line for the folder in the way: $(cat "$work/err")"
grep -Eq "^$name: s/script.txt:5: expect at 2500 ms: [0-9]+ pixels differ from 's/golden/$other', within x [0-9]+-[0-9]+, y [0-9]+-[0-9]+, the first at \([0-9]+, [0-9]+\); diff picture: s/golden/${other%.pbm}.diff.png" "$work/err" ||
  fail "no line for the difference: $(cat "$work/err")"
[ -f "$work/s/golden/${other%.pbm}.diff.png" ] || fail "no diff picture"
[ "$(identify -format '%w %h' "$work/s/f.png")" = "1599 1199" ] ||
  fail "the PNG frame is not 400 × 3 + 399 by 300 × 3 + 299"
head -c 2 "$work/s/f.pbm" | grep -q P4 || fail "the PBM frame is not P4"
[ -z "$(ls -A "$work/s/taken.png")" ] || fail "something was left in the folder in the way"
[ "$(ls -A "$work/s" | sort | tr '\n' ' ')" = "f.pbm f.png golden plain script.txt taken.png " ] ||
  fail "files other than the frames were left: $(ls -A "$work/s")"
one_line "$work/out" "2600 ms, "

# The frame of the start as a golden: the run passes, and the old diff picture beside the
# golden goes.
cp "$work/s/f.pbm" "$work/s/golden/start.pbm"
touch "$work/s/golden/start.diff.png"
printf '2500 expect golden/start.pbm\n' >"$work/s/pass.txt"
run 0 --headless --script s/pass.txt
[ ! -s "$work/err" ] || fail "a matching expect printed: $(cat "$work/err")"
[ ! -e "$work/s/golden/start.diff.png" ] || fail "a passing expect left the old diff picture"

# --- Bad input: one line, a documented status, never a crash ---
# A control byte or a NUL in a line, quoted printably and whole.
printf '100 tap up\n1\0\033[2J tap up\n' >"$work/nul.txt"
run 2 --headless --script nul.txt
one_line "$work/err" "$name: nul.txt:2: '1\\x00\\x1b[2J' is not a time in ms"
# A script of no events.
printf '# only comments\n\n   \n' >"$work/empty.txt"
run 2 --headless --script empty.txt
one_line "$work/err" "$name: empty.txt: no events"
[ ! -s "$work/out" ] || fail "a script of no events ran: $(cat "$work/out")"
: >"$work/nothing.txt"
run 2 --headless --script nothing.txt
one_line "$work/err" "$name: nothing.txt: no events"
# Devices and folders are refused; a pipe and standard input are read.
run 2 --headless --script /dev/zero
one_line "$work/err" "cannot read the script '/dev/zero': a device, not a file"
run 2 --headless --script s
one_line "$work/err" "cannot read the script 's': Is a directory"
printf '100 tap up\n200 end\n' >"$work/short.txt"
(cd "$work" && "$program" --headless --script - <short.txt >out 2>err)
[ $? = 0 ] && grep -q "^200 ms, " "$work/out" || fail "--script - did not read standard input: $(cat "$work/err")"
(cd "$work" && "$program" --headless --script <(printf '150 tap up\n') >out 2>err)
[ $? = 0 ] && grep -q "^150 ms, " "$work/out" || fail "a pipe as the script: $(cat "$work/err")"
# Too long, as a file (sparse: nothing is written to disk) and as an endless pipe.
printf '0 tap up\n' >"$work/huge.txt" && truncate -s $((64 << 20 | 1)) "$work/huge.txt"
run 2 --headless --script huge.txt
one_line "$work/err" "$name: huge.txt: larger than 64 MiB, the most a script may hold"
(cd "$work" && "$program" --headless --script <(yes '0 tap up') >out 2>err)
status=$?
[ "$status" = 2 ] || fail "an endless pipe as the script: status $status"
one_line "$work/err" "larger than 64 MiB, the most a script may hold"
# An expect of a device, of a folder and of a huge file: status 1, one line each.
ln -s /dev/zero "$work/s/golden/zero.pbm"
mkdir "$work/s/golden/folder.pbm"
printf 'P4\n%s\n' "$(head -2 "$work/s/f.pbm" | tail -1)" >"$work/s/golden/huge.pbm"
truncate -s 10G "$work/s/golden/huge.pbm"
printf '100 expect golden/zero.pbm\n100 expect golden/folder.pbm\n100 expect golden/huge.pbm\n' >"$work/s/bad.txt"
run 1 --headless --script s/bad.txt
[ "$(wc -l <"$work/err")" = 3 ] || fail "not one line for each bad golden: $(cat "$work/err")"
grep -q "^$name: s/bad.txt:1: expect at 100 ms: cannot read 's/golden/zero.pbm': a device, not a file$" "$work/err" &&
  grep -q "^$name: s/bad.txt:2: expect at 100 ms: cannot read 's/golden/folder.pbm': Is a directory$" "$work/err" &&
  grep -q "^$name: s/bad.txt:3: expect at 100 ms: 's/golden/huge.pbm': 10737403229 bytes after the image$" "$work/err" ||
  fail "the bad goldens: $(cat "$work/err")"
rm -f "$work/s/golden/huge.pbm"
# A frame named .Pbm is a PBM, as the parser takes it.
printf '2500 frame mixed.Pbm\n' >"$work/s/mixed.txt"
run 0 --headless --script s/mixed.txt
cmp -s "$work/s/mixed.Pbm" "$work/s/f.pbm" || fail "mixed.Pbm is not the PBM frame"
# A long script stays small: ten megabytes of events in well under the 148 MB it once took.
yes '5 tap up' | head -n 1111111 >"$work/long.txt" # 10 MB
(cd "$work" && /usr/bin/time -f '%M' -o rss "$program" --headless --script long.txt >out 2>err)
[ $? = 0 ] || fail "the long script: $(cat "$work/err")"
[ "$(cat "$work/rss")" -lt 60000 ] || fail "the long script took $(cat "$work/rss") kB"

# --- For CI: expects never reached, --out, --update, --junit ---
run 1 --headless --script s/pass.txt --until 2000
one_line "$work/err" "$name: s/pass.txt:1: expect at 2500 ms: not reached: the run ended at 2000 ms"
grep -q "; expects 0 passed, 0 failed, 1 not reached; energy " "$work/out" || fail "closing line: $(cat "$work/out")"
# --out: frames and diffs into the folder (made, with its parents), goldens from the script's.
cat >"$work/s/ci.txt" <<SCRIPT
2500 frame  deep/f.png
2500 expect golden/start.pbm
2500 expect golden/$other
3000 expect golden/later.pbm  # no such file yet
SCRIPT
snapshot_of_s=$(ls -A "$work/s" "$work/s/golden" | md5sum)
run 1 --headless --script s/ci.txt --out o/p --junit report.xml
[ -f "$work/o/p/deep/f.png" ] && [ -f "$work/o/p/golden/${other%.pbm}.diff.png" ] ||
  fail "--out did not take the frame and the diff picture: $(find "$work/o")"
[ "$(ls -A "$work/s" "$work/s/golden" | md5sum)" = "$snapshot_of_s" ] || fail "--out wrote beside the script"
grep -q "diff picture: o/p/golden/${other%.pbm}.diff.png$" "$work/err" || fail "--out's diff: $(cat "$work/err")"
python3 - "$work/report.xml" "$name" "$other" <<'PY' || fail "the JUnit report: $(cat "$work/report.xml")"
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
name, other = sys.argv[2], sys.argv[3]
assert suite.tag == 'testsuite' and suite.get('name') == 's/ci.txt', suite.attrib
assert (suite.get('tests'), suite.get('failures'), suite.get('errors')) == ('3', '1', '1'), suite.attrib
cases = suite.findall('testcase')
assert [c.get('name') for c in cases] == ['golden/start.pbm', 'golden/' + other, 'golden/later.pbm']
assert all(c.get('classname') == name for c in cases)
assert [c.get('time') for c in cases] == ['2.500', '2.500', '3.000']
assert not list(cases[0])
failure = cases[1].find('failure')
assert 'pixels differ' in failure.get('message') and 'within x ' in failure.get('message')
assert failure.get('message').endswith('diff picture: o/p/golden/' + other[:-4] + '.diff.png')
assert "cannot read 's/golden/later.pbm'" in cases[2].find('error').get('message')
PY
touch "$work/plain"
run 2 --headless --script s/pass.txt --out plain/o
one_line "$work/err" "$name: --out: cannot create the folder 'plain/o': Not a directory"
# --update: writes the goldens that changed, one line each, then the run passes.
cp "$work/s/golden/$other" "$work/other.pbm"
run 0 --headless --script s/ci.txt --out o/p --update
[ "$(grep -c updated "$work/out")" = 2 ] || fail "--update did not name the two goldens that changed: $(cat "$work/out")"
grep -q "^s/ci.txt:3: updated 's/golden/$other' ([0-9]* pixels changed)$" "$work/out" &&
  grep -q "^s/ci.txt:4: updated 's/golden/later.pbm' (new)$" "$work/out" || fail "--update's lines: $(cat "$work/out")"
cmp -s "$work/s/golden/$other" "$work/s/f.pbm" || fail "--update did not write the frame as a frame line does"
[ ! -e "$work/o/p/golden/${other%.pbm}.diff.png" ] || fail "--update left the old diff picture"
run 0 --headless --script s/ci.txt --out o/p --update
[ "$(wc -l <"$work/out")" = 1 ] || fail "--update of goldens already equal printed: $(cat "$work/out")"
run 0 --headless --script s/ci.txt --out o/p
chmod 555 "$work/s/golden"
printf '2500 expect golden/unwritable.pbm\n' >"$work/s/ro.txt"
if [ "$(id -u)" != 0 ]; then
  run 1 --headless --script s/ro.txt --update
  one_line "$work/err" "cannot write 's/golden/unwritable.pbm'"
fi
chmod 755 "$work/s/golden"
# --update needs a script; frames and goldens make their folders; a missing golden says how to
# make it.
run 2 --headless --update
one_line "$work/err" "--update needs --script"
printf '2500 frame shots/after.png\n2500 expect golden/new/none.pbm\n' >"$work/s/made.txt"
run 1 --headless --script s/made.txt
[ -s "$work/s/shots/after.png" ] || fail "a frame's folder was not made"
one_line "$work/err" "cannot read 's/golden/new/none.pbm': No such file or directory; run with --update to make it"
run 0 --headless --script s/made.txt --update
[ -s "$work/s/golden/new/none.pbm" ] || fail "--update did not make the golden's folder"
run 0 --headless --script s/made.txt
echo PASS
