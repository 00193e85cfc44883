#!/bin/bash
# Runs the firmware's instruction-count benchmark in QEMU with -icount shift=0 (one instruction
# per virtual nanosecond, so every figure is the same on any machine under any load) and prints
# its table: instructions per call of each case.
#   icount_bench.sh QEMU FIRMWARE_ELF
set -u
qemu=$1 firmware=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout --kill-after=5 120 "$qemu" -M mps2-an386 -display none -monitor none -serial none \
  -icount shift=0 -chardev file,id=bench,path="$work/out" \
  -semihosting-config enable=on,target=native,chardev=bench \
  -kernel "$firmware" -append bench 2>"$work/qemu"
status=$?
touch "$work/out"
cases=$(grep -c '^[a-z0-9_]* [0-9]*$' "$work/out")
if [ $status -ne 0 ] || ! grep -q "^end $((cases - 1))$" "$work/out"; then
  echo "FAIL: the benchmark did not finish (QEMU status $status): $(head -c 300 "$work/qemu")"
  exit 1
fi
printf '%-26s %14s\n' "Cortex-M4 case" "instructions"
grep -v '^end ' "$work/out" | while read -r name count; do printf '%-26s %14s\n' "$name" "$count"; done
