#!/usr/bin/env bash
# The recordings' figures: the menu's 10 s script (examples/menu/script.txt, scale 2) run with
# and without --record, interleaved, the median of each and their ratio, and the recording's
# size; a 10-minute run of the clock with --record, its time and size. Goals: the menu's
# recording at most 200 KB and its run at most 2x slower; the clock's in under 2 s and 2 MB.
# Usage: bench/recording.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$1 rounds=${2:-31}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples/menu" "$work/menu"

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
# run_us COMMAND...: the command's wall time in µs, its output dropped.
run_us() {
  local start
  start=$(now_us)
  "$@" >/dev/null
  echo $(($(now_us) - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

menu=("$build/quorvane-menu" --headless --scale 2 --script "$work/menu/script.txt")
for _ in $(seq "$rounds"); do
  run_us "${menu[@]}" >>"$work/plain"
  run_us "${menu[@]}" --record "$work/menu.png" >>"$work/recorded"
done
plain=$(median <"$work/plain") recorded=$(median <"$work/recorded")
size=$(stat -c %s "$work/menu.png")
printf 'menu, 10 s script at scale 2: %d us without a recording, %d us with one (%s x); the recording %d bytes (%s KB)\n' \
  "$plain" "$recorded" "$(awk -v a="$recorded" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')" \
  "$size" "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1000 }')"

clock=("$build/quorvane-clock" --headless --until 600000)
for _ in $(seq 5); do
  run_us "${clock[@]}" >>"$work/clock_plain"
  run_us "${clock[@]}" --record "$work/clock.png" >>"$work/clock_recorded"
done
plain=$(median <"$work/clock_plain") recorded=$(median <"$work/clock_recorded")
size=$(stat -c %s "$work/clock.png")
printf 'clock, 10 minutes at scale 2: %d us without a recording, %d us with one; the recording %d bytes (%s MB)\n' \
  "$plain" "$recorded" "$size" "$(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1000000 }')"
