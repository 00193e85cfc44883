#!/usr/bin/env bash
# Runs every command README.md shows, as a newcomer would, on a copy of the sources (the real tree
# is never touched; the copy and its builds are kept in COPY_DIR, so later runs build only what
# changed) with a HOME of its own, so that an install to ~/.local stays inside the test.
#
# Each shell block of the README (```sh) comes right after an HTML comment, which a reader does
# not see, saying how its commands are run, one kind for the whole block or one for each command
# (a command is a line that is not only a comment; a line ending in \ goes on on the next):
#   <!-- readme-test: run; window; fails 1 -->
#   run        the command exits with status 0
#   fails N    the command exits with status N
#   window     the command opens a window (under a private Xvfb); then it is ended
#   page       the command opens a page (chromium FILE): FILE opens in headless Chromium and
#              draws its panel
#   suite      a step of scripts/test itself (what CI runs): not run again here
# A kind followed by "needs TOOL..." is skipped, and says so, where a tool is missing. Two marks
# stand elsewhere: "same-as FILE" before any block (the block is FILE, byte for byte) and
# "to-come FILE..." on its own (links to documents that other work adds; each must still be
# missing). A shell block without a mark fails, as does a link to a file or a heading that is
# not there.
# Usage: readme_test.sh SOURCE_DIR COPY_DIR
set -uo pipefail
source_dir=$(realpath "$1") copy=$2
mkdir -p "$copy"
copy=$(realpath "$copy")

work=$(mktemp -d)
pids=()
group=""
cleanup() {
  [ -n "$group" ] && kill -- "-$group" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_session.sh"
unset DISPLAY # set once this test has a display of its own
failures=0
fail() {
  echo "FAIL: $*"
  exit 1
}
problem() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

readme=$source_dir/README.md
mapfile -t lines <"$readme"

# --- links: every relative link to a file that is there, every #anchor to a heading ---
to_come=()
for line in "${lines[@]}"; do
  [[ $line =~ ^\<!--\ readme-test:\ to-come\ (.*)\ --\>$ ]] && read -ra to_come <<<"${BASH_REMATCH[1]}"
done
# slug TEXT: the anchor a heading gets: lower case, no punctuation, spaces as hyphens.
slug() { tr 'A-Z' 'a-z' <<<"$1" | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'; }
anchors=" "
for line in "${lines[@]}"; do
  [[ $line =~ ^#+\ (.*)$ ]] && anchors+="$(slug "${BASH_REMATCH[1]}") "
done
while read -r target; do
  case $target in
  http://* | https://* | mailto:*) continue ;;
  '#'*)
    [[ $anchors == *" ${target#\#} "* ]] || problem "the link $target names no heading of the README"
    continue
    ;;
  esac
  file=${target%%#*}
  if [[ " ${to_come[*]} " == *" $file "* ]]; then
    [ ! -e "$source_dir/$file" ] || problem "$file is there now: link it as any other (drop it from to-come)"
  elif [ ! -e "$source_dir/$file" ]; then
    problem "the link $target names no file"
  fi
done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](\(.*\))$/\1/' | sort -u)
echo "links checked: $(grep -o '](\([^)]*\))' "$readme" | sort -u | wc -l) targets"

# --- the blocks ---
# Each block: its line number, its kinds and its commands, in files under $work/blocks.
mkdir -p "$work/blocks"
blocks=0 mark="" mark_line=0 in_block=""
for ((i = 0; i < ${#lines[@]}; ++i)); do
  line=${lines[i]}
  if [ -n "$in_block" ]; then
    if [ "$line" = '```' ]; then
      in_block=""
      continue
    fi
    printf '%s\n' "$line" >>"$work/blocks/$blocks.text"
    continue
  fi
  if [[ $line =~ ^\<!--\ readme-test:\ (.*)\ --\>$ ]]; then
    [[ ${BASH_REMATCH[1]} == to-come\ * ]] && continue
    mark=${BASH_REMATCH[1]} mark_line=$((i + 1))
    [[ ${lines[i + 1]:-} == '```'* ]] || problem "README line $mark_line: the mark is not right before a block"
    continue
  fi
  if [[ $line == '```'* ]]; then
    blocks=$((blocks + 1)) in_block=${line#'```'}
    [ -n "$in_block" ] || in_block=text
    : >"$work/blocks/$blocks.text"
    echo "$((i + 2))" >"$work/blocks/$blocks.line"
    echo "$in_block" >"$work/blocks/$blocks.language"
    if [ "$mark_line" = "$i" ]; then echo "$mark" >"$work/blocks/$blocks.mark"; fi
    mark="" mark_line=0
    case $in_block in
    sh | bash | shell | console)
      [ -f "$work/blocks/$blocks.mark" ] || problem "README line $((i + 1)): a shell block without a readme-test mark"
      ;;
    esac
  fi
done
[ -z "$in_block" ] || problem "the README ends inside a block"

# The same-as blocks: the file, byte for byte.
for ((b = 1; b <= blocks; ++b)); do
  [ -f "$work/blocks/$b.mark" ] || continue
  read -r kind file <"$work/blocks/$b.mark"
  [ "$kind" = same-as ] || continue
  if cmp -s "$work/blocks/$b.text" "$source_dir/$file"; then
    echo "README line $(cat "$work/blocks/$b.line"): the block is $file"
  else
    problem "README line $(cat "$work/blocks/$b.line"): the block is not $file: $(diff "$work/blocks/$b.text" "$source_dir/$file" | head -5)"
  fi
done
[ "$failures" = 0 ] || fail "$failures problems in the README"

# --- the copy: the sources as they are now, without their builds ---
find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name home -exec rm -rf {} +
(cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -C "$copy" -xf - ||
  fail "cannot copy the sources into $copy"
rm -rf "$copy/home"
mkdir -p "$copy/home"
export HOME=$copy/home
# A few build jobs, not one a core: the other tests run beside this one (CMake's own setting,
# which the scripts and cmake --build follow).
export CMAKE_BUILD_PARALLEL_LEVEL=3

started_x=""
need_x() {
  [ -n "$started_x" ] && return
  start_x_session
  started_x=yes
}
windows() { [ -n "$(wmctrl -l 2>/dev/null)" ]; }
# alive: the command has not ended (an ended one that is not yet waited for is a zombie).
alive() { [ -r "/proc/$group/stat" ] && [ "$(awk '{ print $3 }' "/proc/$group/stat")" != Z ]; }
window_or_end() { windows || ! alive; }

# run_command KIND COMMAND: runs one command of the README in the copy as KIND says.
run_command() {
  local kind=$1 command=$2 tool status log=$work/command.log
  if [[ $kind == *" needs "* ]]; then
    for tool in ${kind#* needs }; do
      if ! command -v "$tool" >/dev/null; then
        echo "skipped (no $tool): $command"
        return
      fi
    done
    kind=${kind%% needs *}
  fi
  case $kind in
  run | "fails "*)
    local wanted=0
    [ "$kind" = run ] || wanted=${kind#fails }
    (cd "$copy" && bash -c "$command") </dev/null >"$log" 2>&1
    status=$?
    if [ "$status" = "$wanted" ]; then
      echo "ran (status $status): $command"
    else
      problem "$command: status $status, not $wanted; its last lines:"
      tail -25 "$log"
    fi
    ;;
  window)
    need_x
    (cd "$copy" && exec setsid bash -c "$command") </dev/null >"$log" 2>&1 &
    group=$!
    # Generous: the first command builds what it opens.
    if ! poll 900 window_or_end || ! windows; then
      wait "$group"
      problem "$command: no window (status $?); its last lines:"
      tail -25 "$log"
    else
      echo "opened a window ($(wmctrl -l | awk '{ $1 = $2 = $3 = ""; print }' | sed 's/^ *//' | head -1)): $command"
    fi
    kill -- "-$group" 2>/dev/null
    wait "$group" 2>/dev/null
    group=""
    poll 30 eval '! windows' || problem "$command: its window stayed after it ended"
    ;;
  page)
    local page chromium
    read -ra page <<<"${command%%#*}" # chromium FILE, its comment apart
    page=${page[${#page[@]} - 1]}
    chromium=$(command -v chromium || command -v chromium-browser)
    if (cd "$copy" && node "$source_dir/tests/web/web_test.js" offline --page "$page" \
      --app "$copy/build/quorvane-counter" --chromium "$chromium") >"$log" 2>&1; then
      echo "opened the page ($(grep -o '^page [0-9]* bytes' "$log")): $command"
    else
      problem "$command: the page did not open; its last lines:"
      tail -25 "$log"
    fi
    ;;
  suite)
    case $command in
    scripts/test* | QUORVANE_TARGET_TESTS=OFF\ scripts/test* | "cmake --build build"* | "ctest --test-dir build"*)
      echo "a step of the test suite, which CI runs: $command" ;;
    *) problem "$command: marked suite, but it is no step of scripts/test" ;;
    esac
    ;;
  *) problem "$command: unknown kind '$kind'" ;;
  esac
}

commands=0
for ((b = 1; b <= blocks; ++b)); do
  [ -f "$work/blocks/$b.mark" ] || continue
  mark=$(cat "$work/blocks/$b.mark")
  [[ $mark == same-as\ * ]] && continue
  at=$(cat "$work/blocks/$b.line")
  # The block's commands: comment-only and empty lines dropped, continued lines joined.
  block_commands=()
  pending=""
  while IFS= read -r line; do
    if [[ $line == *\\ ]]; then
      pending+="${line%\\} "
      continue
    fi
    line=$pending$line
    pending=""
    [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
    block_commands+=("$line")
  done <"$work/blocks/$b.text"
  IFS=';' read -ra kinds <<<"$mark"
  for k in "${!kinds[@]}"; do kinds[k]=$(sed 's/^ *//; s/ *$//' <<<"${kinds[k]}"); done
  if [ ${#kinds[@]} = 1 ]; then
    for ((k = 1; k < ${#block_commands[@]}; ++k)); do kinds[k]=${kinds[0]}; done
  elif [ ${#kinds[@]} != ${#block_commands[@]} ]; then
    problem "README line $at: ${#kinds[@]} kinds for ${#block_commands[@]} commands"
    continue
  fi
  for k in "${!block_commands[@]}"; do
    run_command "${kinds[k]}" "${block_commands[k]}"
    commands=$((commands + 1))
  done
done

[ "$commands" -gt 0 ] || fail "no commands found in the README"
[ "$failures" = 0 ] || fail "$failures of the README's $commands commands did not do what it says"
echo "PASS: the README's $commands commands"
