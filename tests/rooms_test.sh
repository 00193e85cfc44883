#!/usr/bin/env bash
# The include rules of the rooms (scripts/rooms): the tree holds to them and the committed
# pictures are the includes' own; a fixture tree with a chip that includes the run and another
# chip fails, naming both includes.
set -u
root=$1 fixture=$2
fail() {
  echo "FAIL: $*"
  exit 1
}
out=$("$root/scripts/rooms" --src "$root/src" --doc "$root/docs/architecture.md" \
  --svg "$root/docs/rooms.svg" 2>&1) || fail "the tree breaks a rule, or a picture is stale: $out"
echo "$out"
grep -q '^floor 0: .*toolkit' <<<"$out" || fail "the toolkit is not on floor 0"
out=$("$root/scripts/rooms" --src "$fixture/src" 2>&1) && fail "a wrong include passed: $out"
echo "$out"
grep -q 'src/emulator/chips/ssd16xx.cpp:4: #include "emulator/run/runtime.h": the chips room may not include the run room' <<<"$out" ||
  fail "the chip's include of the run is not named"
grep -q 'src/emulator/chips/ssd16xx.cpp:3: #include "emulator/chips/uc81xx.h": a chip includes only its own family' <<<"$out" ||
  fail "the chip's include of another chip is not named"
[ "$(grep -c 'may not include\|never another chip' <<<"$out")" = 2 ] || fail "more than the two wrong includes named"
echo "rooms: ok"
