#!/usr/bin/env bash
# Tests quorvane-snapshot, which needs no display: the default scene equals the committed golden
# frame; PNG and PBM hold the same picture as the window's expected frame; --scale, --frames,
# --compare and --update do what --help says; and every error path exits with its status and
# one line on stderr, leaving no file behind and the golden file as it was.
# COUNTING is the tool built with a scene whose refresh k lights the pixels (0 … k - 1, 0).
# Usage: snapshot_test.sh SNAPSHOT GOLDEN.pbm EXPECTED_FRAME COUNTING
set -uo pipefail
snapshot=$(realpath "$1") golden=$(realpath "$2") expected_frame=$(realpath "$3")
counting=$(realpath "$4")

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1
unset DISPLAY # headless, whatever the caller has

# run ARG...: runs the tool, leaving status, out (stdout) and err (stderr).
run() {
  "$snapshot" "$@" >"$work/.out" 2>"$work/.err"
  status=$? out=$(cat "$work/.out") err=$(cat "$work/.err")
}
# rgb FILE: the picture's pixels as raw 8-bit RGB, through ImageMagick (any format it reads).
rgb() { convert "$1" -depth 8 rgb:-; }
# pixel FILE X Y: "R,G,B" of one pixel.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tu1 | awk '{print $1 "," $2 "," $3}'; }

# --- the default scene against the committed golden frame ---
run --compare "$golden"
[ "$status" = 0 ] || fail "the default scene differs from $golden: $err"
[ -z "$out$err" ] || fail "a matching compare printed: $out$err"
[ ! -e "${golden%.pbm}.diff.png" ] || fail "a matching compare left ${golden%.pbm}.diff.png"
echo "default scene equals the golden frame"

# --- the files hold the window's picture ---
run --scale 2 frame.png
[ "$status" = 0 ] && [ -z "$out$err" ] || fail "--scale 2 frame.png: status $status: $err"
[ "$(identify -format '%w x %h' frame.png)" = "800 x 600" ] || fail "scale 2 PNG is not 800 x 600"
"$expected_frame" >expected.rgb || fail "expected_frame failed"
rgb frame.png | cmp -s - expected.rgb || fail "scale 2 PNG differs from the window's expected frame"
run frame.pbm && run frame1.png && run mixed.Pbm
cmp -s mixed.Pbm frame.pbm || fail "mixed.Pbm is not the PBM frame"
[ "$(identify -format '%m %w x %h' frame.pbm)" = "PBM 400 x 300" ] || fail "frame.pbm is not a 400 x 300 PBM"
cmp -s <(rgb frame.pbm) <(rgb frame1.png) || fail "the PBM and the PNG show different pictures"
cmp -s frame.pbm "$golden" || fail "frame.pbm is not byte for byte the golden file"
[ "$(head -c 11 frame.pbm)" = "$(printf 'P4\n400 300')" ] || fail "PBM header: $(head -c 11 frame.pbm | od -c)"
# PBM's 1 is black: the dark pixels (0, 0) … (7, 0) are one 0xFF byte, so viewers show white on
# black as the window does.
[ "$(od -An -tu1 -j 11 -N1 frame.pbm | tr -d ' ')" = 255 ] || fail "PBM bits are not the plane's inverted"
run --scale 3 big.pbm
[ "$(identify -format '%w x %h' big.pbm)" = "1200 x 900" ] || fail "scale 3 PBM is not 1200 x 900"
cmp -s <(convert big.pbm -sample 400x300 -depth 8 rgb:-) <(rgb frame.pbm) || fail "scale 3 PBM is not frame.pbm in 3 x 3 blocks"
echo "PNG at scale 2 equals the window's expected frame; PBM, inverted, the same picture"

mkdir frames && run --frames 3 frames/f.png
[ "$status" = 0 ] || fail "--frames 3: status $status: $err"
[ "$(ls frames | tr '\n' ' ')" = "f-0001.png f-0002.png f-0003.png " ] || fail "--frames 3 wrote: $(ls frames)"
for f in frames/*; do cmp -s <(rgb "$f") <(rgb frame1.png) || fail "$f is not the scene's frame"; done
echo "--frames 3 wrote f-0001.png … f-0003.png"
mkdir counted && "$counting" --frames 12 counted/c.pbm || fail "--frames 12 of the counting scene failed"
lit_pixels() { convert "$1" -format '%[fx:round(mean*w*h)]' info:; }
k=0
for f in counted/*; do # in the order the names sort
  k=$((k + 1))
  [ "$(lit_pixels "$f")" = "$k" ] || fail "$f is not refresh $k: $(lit_pixels "$f") pixels lit"
done
[ "$k" = 12 ] || fail "--frames 12 wrote $k files"
echo "--frames 12: successive refreshes of a scene with state, in name order"

run --help
[ "$status" = 0 ] && grep -q "1 is black" <<<"$out" && grep -q magenta <<<"$out" || fail "--help: $status $out"
run --version
[ "$status" = 0 ] && [[ $out =~ ^quorvane-snapshot\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $out"

# --- error paths: status, one line on stderr, nothing written, the golden file unchanged ---
cp "$golden" golden.pbm
mkdir taken.png readonly && chmod 555 readonly
listing() { find "$work" -path "$work/.out" -o -path "$work/.err" -o -print | sort; }
before=$(listing)
golden_sum=$(md5sum <golden.pbm)
# check_error STATUS MESSAGE ARG...: the tool fails with STATUS and a line containing MESSAGE.
check_error() {
  local want=$1 message=$2; shift 2
  run "$@"
  [ "$status" = "$want" ] || fail "$*: status $status, not $want ($err)"
  [ -z "$out" ] || fail "$*: printed on stdout: $out"
  [ "$(wc -l <"$work/.err")" = 1 ] && grep -qF -- "$message" <<<"$err" || fail "$*: stderr: $err"
  [ "$(listing)" = "$before" ] || fail "$*: files changed: $(diff <(echo "$before") <(listing))"
  [ "$(md5sum <golden.pbm)" = "$golden_sum" ] || fail "$*: the golden file changed"
  echo "  $want  $*: $err"
}
echo "bad usage (status 2):"
check_error 2 "unknown option '--bogus'" --bogus out.png
check_error 2 "unknown option '-s'" -s 2 out.png
check_error 2 "--scale '0' is not a whole number from 1 to 8" --scale 0 out.png
check_error 2 "--scale '-1'" --scale -1 out.png
check_error 2 "--scale '2.5'" --scale 2.5 out.png
check_error 2 "--scale 'x'" --scale=x out.png
check_error 2 "--scale '9'" --scale 9 out.png
check_error 2 "--scale '99999999999999999999'" --scale 99999999999999999999 out.png
check_error 2 "--scale needs a value" out.png --scale
check_error 2 "--frames '0' is not a whole number from 1 to 9999" --frames 0 out.png
check_error 2 "--frames '10000'" --frames 10000 out.png
check_error 2 "--frames ''" --frames= out.png
check_error 2 "'out.gif' does not end in .png or .pbm" out.gif
check_error 2 "'out' does not end in .png or .pbm" out
check_error 2 "'png' does not end in .png or .pbm" png
check_error 2 "no output file given"
check_error 2 "more than one output file" a.png b.png
check_error 2 "the golden file 'golden.png' does not end in .pbm" --compare golden.png
check_error 2 "--update needs --compare" --update out.pbm
check_error 2 "--frames and --compare do not go together" --frames 2 --compare golden.pbm
echo "write errors (status 1):"
check_error 1 "cannot write 'missing/out.png': No such file or directory" missing/out.png
check_error 1 "cannot write 'golden.pbm/out.pbm': Not a directory" golden.pbm/out.pbm
check_error 1 "cannot write 'taken.png': Is a directory" taken.png
check_error 1 "cannot write 'frames-missing/f-0001.pbm'" --frames 2 frames-missing/f.pbm
# As root the folder's mode does not stop a write: run as nobody then, from a copy of the tool
# in a folder of its own, since nobody may not reach the build folder (under /root, say).
as_user=() user_snapshot=$snapshot
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  bin=$(mktemp -d) && chmod 755 "$bin" && cp "$snapshot" "$bin/" || fail "cannot copy the tool"
  trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" "$bin"' EXIT
  user_snapshot=$bin/$(basename "$snapshot")
fi
snapshot_as_user() { "${as_user[@]}" "$user_snapshot" "$@"; }
"${as_user[@]}" test -x "$user_snapshot" || fail "cannot run $user_snapshot as another user"
real_snapshot=$snapshot snapshot=snapshot_as_user
chmod 755 "$work" # the other user may enter the folder but not write in readonly/
check_error 1 "cannot write 'readonly/out.png': Permission denied" readonly/out.png
check_error 1 "cannot write 'readonly/out.pbm': Permission denied" readonly/out.pbm
snapshot=$real_snapshot
echo "golden files that cannot be compared (status 1):"
printf 'P1\n400 300\n' >text.pbm
head -c 5000 golden.pbm >short.pbm
cat golden.pbm golden.pbm >long.pbm
convert -size 10x10 xc:white small.pbm
cp frame1.png png.pbm
mkdir folder.pbm
before=$(listing)
check_error 1 "cannot read 'absent.pbm': No such file or directory" --compare absent.pbm
check_error 1 "cannot read 'folder.pbm': Is a directory" --compare folder.pbm
check_error 1 "'text.pbm': not a binary PBM (P4) file" --compare text.pbm
check_error 1 "'png.pbm': not a binary PBM (P4) file" --compare png.pbm
check_error 1 "'short.pbm': truncated: 4989 of 15000 image bytes" --compare short.pbm
check_error 1 "'long.pbm': 15011 bytes after the image" --compare long.pbm
check_error 1 "'small.pbm': 10 x 10 pixels, not the display's 400 x 300" --compare small.pbm
check_error 1 "'taken.png': Is a directory" --compare taken.png/../golden.pbm --update taken.png
# Read with a bound: a device, and a file of ten gigabytes (sparse), are refused at once.
ln -s /dev/zero zero.pbm
printf 'P4\n400 300\n' >huge.pbm && truncate -s 10G huge.pbm
before=$(listing)
check_error 1 "cannot read 'zero.pbm': a device, not a file" --compare zero.pbm
check_error 1 "'huge.pbm': 10737403229 bytes after the image" --compare huge.pbm
rm -f zero.pbm huge.pbm
# Names are quoted printably, whole up to 200 bytes.
before=$(listing)
check_error 1 "cannot read 'a\\tb\\x01\\xff.pbm': No such file or directory" --compare "$(printf 'a\tb\001\377.pbm')"
check_error 2 "'$(printf 'x%.0s' {1..200})…' does not end in .png or .pbm" "$(printf 'x%.0s' {1..300})"
cp short.pbm readonly/g.pbm # root may write there; the other user may not
before=$(listing) && snapshot=snapshot_as_user
check_error 1 "cannot write 'readonly/g.pbm': Permission denied" --compare readonly/g.pbm --update
cmp -s readonly/g.pbm short.pbm || fail "a failed --update changed the golden file"
snapshot=$real_snapshot
# A write cut short (here by a 4 KiB file size limit, as a full disk would) leaves the file that
# was there before; the PNG encoder does not report it, the read-back does.
snapshot_small_files() { (trap '' XFSZ && ulimit -f 4 && exec "$real_snapshot" "$@"); }
cp short.pbm out.pbm && cp short.pbm out.png
before=$(listing) && snapshot=snapshot_small_files
check_error 1 "cannot write 'out.pbm': File too large" out.pbm
check_error 1 "cannot write 'out.png'" --scale 8 out.png
check_error 1 "cannot write 'golden.pbm': File too large" --compare golden.pbm --update
snapshot=$real_snapshot
cmp -s out.pbm short.pbm && cmp -s out.png short.pbm || fail "a cut-short write changed the file"

# --- a golden frame that differs: count, box, diff picture; then --update ---
# set_byte FILE OFFSET VALUE
set_byte() { printf "\\$(printf %o "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
get_byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
header=11 # "P4\n400 300\n"
cp golden.pbm changed.pbm
# (0, 0) lit only in the golden file: PBM bit 7 of byte 0 cleared. (10, 10), the H's corner,
# lit only now: pixel 4010 is bit 5 (0x20) of byte 501, set in PBM to mean dark.
set_byte changed.pbm $header $(($(get_byte changed.pbm $header) & 0x7F))
set_byte changed.pbm $((header + 501)) $(($(get_byte changed.pbm $((header + 501))) | 0x20))
changed_sum=$(md5sum <changed.pbm)
run --scale 2 --compare changed.pbm
[ "$status" = 1 ] || fail "a differing golden file: status $status"
grep -qF "2 pixels differ from 'changed.pbm', within x 0-10, y 0-10; diff picture: changed.diff.png" <<<"$err" ||
  fail "differing golden file: $err"
[ "$(md5sum <changed.pbm)" = "$changed_sum" ] || fail "compare changed the golden file"
[ "$(identify -format '%w x %h' changed.diff.png)" = "800 x 600" ] || fail "diff picture not at --scale 2"
for spot in "0 0 255,0,255 magenta" "21 21 0,255,0 green" "22 20 255,255,255 white" "10 10 0,0,0 black"; do
  set -- $spot
  [ "$(pixel changed.diff.png "$1" "$2")" = "$3" ] || fail "diff picture at ($1, $2): $(pixel changed.diff.png "$1" "$2"), not $4"
done
echo "differing golden: $err"
run --compare changed.pbm --update
[ "$status" = 0 ] && [ "$out" = "updated changed.pbm" ] || fail "--update: status $status: $out $err"
cmp -s changed.pbm golden.pbm || fail "--update did not write the frame"
run --compare changed.pbm
[ "$status" = 0 ] || fail "compare after --update: status $status: $err"
[ ! -e changed.diff.png ] || fail "a matching compare kept the old diff picture"
echo "--update rewrote it; the next compare matched and removed the diff picture"
run --compare new.pbm --update
[ "$status" = 0 ] && cmp -s new.pbm golden.pbm || fail "--update did not create a missing golden file"
[ "$(stat -c %a new.pbm)" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
  fail "new file mode $(stat -c %a new.pbm), not 0666 less the umask"
ls -a | grep -q 'XXXXXX\|^\.[a-z].*\.[A-Za-z0-9]\{6\}' && fail "temporary files left: $(ls -a)"
echo "PASS"
