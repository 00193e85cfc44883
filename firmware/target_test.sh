#!/bin/bash
# Runs the tour on the host and in QEMU on the Cortex-M4 board, and requires every reported
# line (step name, plane hash, lit pixel count) to be equal. Never waits longer than the bound.
#   target_test.sh HOST_TOUR QEMU FIRMWARE_ELF BOUND_SECONDS [BOARD_COMMAND_LINE]
# BOARD_COMMAND_LINE "fault" or "hang" makes the board fail on purpose, to show the messages.
set -u
host_tour=$1 qemu=$2 firmware=$3 bound=$4 command_line=${5:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$host_tour" >"$work/host" || fail "the host tour exited with status $?"

# Semihosting output goes to a file of its own, apart from anything QEMU says itself.
timeout --kill-after=5 "$bound" "$qemu" -M mps2-an386 -display none -monitor none -serial none \
  -chardev file,id=tour,path="$work/board" \
  -semihosting-config enable=on,target=native,chardev=tour \
  -kernel "$firmware" ${command_line:+-append "$command_line"} 2>"$work/qemu"
status=$?
touch "$work/board"
grep -v '^#' "$work/board" >"$work/board_steps"
step_line='^[a-z0-9_]* [0-9a-f]\{8\} [0-9]*$\|^end [0-9]*$'
last_step() { # where the board got to: the step after its last complete line
  local done next
  done=$(grep -c "$step_line" "$work/board_steps")
  next=$(sed -n "$((done + 1))p" "$work/host" | cut -d' ' -f1)
  echo "before step $((done + 1)) (${next:-none})"
}
[ $status -eq 124 ] || [ $status -eq 137 ] && fail "target hung past $bound s, $(last_step)"
if grep -q -v "$step_line" "$work/board_steps"; then
  fail "target faulted: $(grep -v "$step_line" "$work/board_steps" | head -1) $(last_step)"
fi
[ $status -eq 0 ] || fail "target faulted: QEMU exited with status $status $(last_step):" \
  "$(head -c 300 "$work/qemu")"

# Step by step: the first line that differs names its step.
paste -d'\n' "$work/host" "$work/board_steps" | paste - - -d'|' >"$work/pairs"
mismatch=$(awk -F'|' '$1 != $2 { print NR ": host \"" $1 "\", target \"" $2 "\""; exit }' \
  "$work/pairs")
[ -z "$mismatch" ] || fail "step $mismatch"
steps=$(wc -l <"$work/host")
tail -1 "$work/host" | grep -q "^end $((steps - 1))$" || fail "the host tour did not finish"
echo "$((steps - 1)) steps, $((2 * (steps - 1))) values (hash and lit count) equal on host and target"
grep '^#' "$work/board" | sed 's/^# /target: /'
