#!/usr/bin/env bash
# A black/white/red module headless (GDEY042Z98, driven by the test app's own bytes): the colour
# refresh's phases, its end and the differential after it against PNG goldens, decoded pixel by
# pixel; a golden changed by one pixel fails; a PBM frame or expect of the red picture is refused
# by name (status 1), and one of a black and white picture is not.
# Usage: colour_panel_test.sh PROGRAM FOLDER
set -uo pipefail
program=$1 folder=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$program" --panel GDEY042Z98 --scale 1 --headless "$@"; }

run --script "$folder/script.txt" --out "$work/out" >"$work/out.txt" 2>"$work/err"
status=$?
cat "$work/out.txt" "$work/err"
[ "$status" = 0 ] || fail "status $status"
[ ! -s "$work/err" ] || fail "it printed errors"
grep -q "expects 7 passed, 0 failed, 0 not reached" "$work/out.txt" || fail "not 7 expects passed"
[ -s "$work/out/colour.png" ] || fail "no colour.png frame"

# The goldens are what they say: one changed pixel fails, naming it.
cp -r "$folder" "$work/changed"
python3 - "$work/changed/golden/colour.png" <<'PY' || fail "cannot change the golden"
import struct, sys, zlib
path = sys.argv[1]
data = open(path, 'rb').read()
# Read the palette PNG back, change pixel (0, 0) to another palette index, write it again.
chunks, at = [], 8
while at < len(data):
    n, = struct.unpack('>I', data[at:at + 4])
    chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + n]))
    at += 12 + n
head = dict(chunks)[b'IHDR']
w, h, depth, kind = struct.unpack('>IIBB', head[:10])
assert kind == 3 and depth == 2, (kind, depth)
raw = bytearray(zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT')))
raw[1] ^= 0x40  # pixel 0 of row 0: another index
out = data[:8]
for k, c in chunks:
    if k == b'IDAT':
        c = zlib.compress(bytes(raw))
    if k in (b'IDAT', b'IHDR', b'PLTE', b'IEND'):
        out += struct.pack('>I', len(c)) + k + c + struct.pack('>I', zlib.crc32(k + c) & 0xFFFFFFFF)
open(path, 'wb').write(out)
PY
run --script "$work/changed/script.txt" --out "$work/out2" >"$work/out.txt" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a changed golden: status $status"
grep -q "expect at 16000 ms: 1 picture pixels differ from '.*golden/colour.png', the first at (0, 0); the frame now: " "$work/err" ||
  fail "a changed golden: $(cat "$work/err")"
[ -s "$work/out2/golden/colour.diff.png" ] || fail "no picture of the frame beside the failed golden"

# PBM holds black and white: the red picture refused by name, a black and white one taken.
printf '16000 frame f.pbm\n16000 expect g.pbm\n16000 end\n' >"$work/pbm.txt"
run --script "$work/pbm.txt" >"$work/out.txt" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a PBM of red: status $status"
[ "$(grep -c "a PBM holds black and white only, and the panel shows red (at (200, 100)): use a .png" "$work/err")" = 2 ] ||
  fail "a PBM of red: $(cat "$work/err")"
[ ! -e "$work/f.pbm" ] || fail "a PBM of red was written"
printf '500 frame f.pbm\n500 end\n' >"$work/white.txt"
run --script "$work/white.txt" >"$work/out.txt" 2>"$work/err" || fail "a PBM of white: $(cat "$work/err")"
[ -s "$work/f.pbm" ] || fail "no PBM of a white panel"
# panel_colours() is what the run says: on a black/white glass the app refreshes nothing.
run --until 1000 --panel-colours bw >"$work/out.txt" 2>"$work/err" || fail "--panel-colours bw: $(cat "$work/err")"
grep -q "refreshes: full 0, fast 0, partial 0" "$work/out.txt" || fail "--panel-colours bw: $(cat "$work/out.txt")"

# A recording of it: the white panel, its inverse and all black (one frame: the old picture was
# white), all white, the new black and white, then the red; each for its phase's share.
run --until 17000 --record "$work/rec.png" >"$work/out.txt" 2>"$work/err" || fail "the recording: $(cat "$work/err")"
python3 - "$work/rec.png" <<'PY' || fail "the recording's frames are not the phases"
import struct, sys
d = open(sys.argv[1], 'rb').read()
at, delays = 8, []
while at < len(d):
    n, k = struct.unpack('>I4s', d[at:at + 8])
    if k == b'fcTL':
        delays.append(struct.unpack('>H', d[at + 8 + 20:at + 8 + 22])[0])
    at += 12 + n
# 15085 ms: 3/20 + 2/20 = 3771 ms black, 2/20 = 1508 white, 3/20 = 2263 the new black and white.
assert len(delays) == 5 and delays[1:4] == [3771, 1508, 2263], delays
PY
echo "PASS: the colour panel's phases and pictures, PBM refusing red"
