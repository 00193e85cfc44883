#!/usr/bin/env bash
# A program compiled for one display size does not link with a toolkit built for another: the
# link fails with an undefined reference naming the program's size. Against this build's toolkit
# library, and with each of clang++, g++ (-O2, also dropping unused sections) and
# arm-none-eabi-g++ (-Os, one section per function and object, unused ones dropped, as the
# Cortex-M4 firmware is linked) on a toolkit of three files built here. Those compilers that are
# not installed are left out and named. The same for the planes (QUORVANE_PLANES, 1 or 2): a
# program of the other count at the toolkit's size fails to link, naming its planes and size.
# Usage: link_size_test.sh CXX TOOLKIT_LIBRARY SOURCE_DIR WIDTH HEIGHT [PLANES]
set -uo pipefail
cxx=$1 library=$2 source=$3 width=$4 height=$5 planes=${6:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1
# Another size: the default's, or 250 x 122 at the default.
if [ "$width x $height" = "400 x 300" ]; then other_w=250 other_h=122; else other_w=400 other_h=300; fi

# A program that draws through set_pixel (inline, so compiled at the program's size) and a
# toolkit function.
cat >program.cpp <<'CPP'
#include "display/bit_buffer.h"
#include "draw/rect.h"
int main() {
  fill_rect(0, 0, V_WIDTH, V_HEIGHT, true);
  set_pixel(V_WIDTH - 1, V_HEIGHT - 1, false);
  return get_pixel(V_WIDTH - 1, V_HEIGHT - 1) ? 1 : 0;
}
CPP

# links NAME COMMAND...: the link succeeds. refused NAME SYMBOL COMMAND...: it fails naming SYMBOL.
links() {
  local name=$1; shift
  "$@" >link.log 2>&1 || fail "$name: the program at the toolkit's size did not link: $(tail -5 link.log)"
}
refused() {
  local name=$1 symbol=$2; shift 2
  "$@" >link.log 2>&1 && fail "$name: a program at another size linked"
  grep -q "undefined reference to \`$symbol'" link.log ||
    fail "$name: the link failed without naming $symbol: $(tail -5 link.log)"
  echo "$name: $(grep -o "undefined reference to \`$symbol'" link.log | head -1)"
}

size=(-DQUORVANE_WIDTH="$width" -DQUORVANE_HEIGHT="$height" -DQUORVANE_PLANES="$planes")
other=(-DQUORVANE_WIDTH="$other_w" -DQUORVANE_HEIGHT="$other_h" -DQUORVANE_PLANES="$planes")
# The plane's symbol names a two-plane build's planes.
two=""
[ "$planes" = 2 ] && two=two_planes_
symbol=quorvane_display_${two}${other_w}x${other_h}
# The other count of planes, at the toolkit's size.
if [ "$planes" = 2 ]; then other_planes=1 other_two=""; else other_planes=2 other_two=two_planes_; fi
other_count=(-DQUORVANE_WIDTH="$width" -DQUORVANE_HEIGHT="$height" -DQUORVANE_PLANES="$other_planes")
planes_symbol=quorvane_display_${other_two}${width}x${height}
flags=(-std=c++17 -Wall -Wextra -Wpedantic -Werror -I"$source/src")

# This build's toolkit library.
links "$(basename "$cxx"), this build's toolkit" "$cxx" "${flags[@]}" -O2 "${size[@]}" program.cpp "$library" -o same
./same || fail "the program at the toolkit's size did not run"
refused "$(basename "$cxx"), this build's toolkit" "$symbol" \
  "$cxx" "${flags[@]}" -O2 "${other[@]}" program.cpp "$library" -o other
refused "$(basename "$cxx"), this build's toolkit, $other_planes plane(s)" "$planes_symbol" \
  "$cxx" "${flags[@]}" -O2 "${other_count[@]}" program.cpp "$library" -o other_count

# Each compiler on a small toolkit of its own at this build's size.
toolkit_files=(display/bit_buffer.cpp display/span.cpp draw/rect.cpp)
for compiler in clang++ g++ arm-none-eabi-g++; do
  if ! command -v "$compiler" >/dev/null; then
    echo "$compiler: not installed, left out"
    continue
  fi
  if [ "$compiler" = arm-none-eabi-g++ ]; then
    ar=arm-none-eabi-ar
    options=(-Os -mthumb -mcpu=cortex-m4 -ffunction-sections -fdata-sections)
    link_options=(-specs=nano.specs -specs=nosys.specs -Wl,--gc-sections)
  else
    ar=ar options=(-O2 -ffunction-sections -fdata-sections) link_options=(-Wl,--gc-sections)
  fi
  objects=()
  for file in "${toolkit_files[@]}"; do
    object=$compiler-$(basename "$file" .cpp).o
    "$compiler" "${flags[@]}" "${options[@]}" "${size[@]}" -c "$source/src/$file" -o "$object" ||
      fail "$compiler did not compile $file"
    objects+=("$object")
  done
  rm -f "$compiler.a" && "$ar" rcs "$compiler.a" "${objects[@]}"
  links "$compiler" "$compiler" "${flags[@]}" "${options[@]}" "${size[@]}" program.cpp "$compiler.a" \
    "${link_options[@]}" -o "$compiler-same"
  refused "$compiler" "$symbol" "$compiler" "${flags[@]}" "${options[@]}" "${other[@]}" program.cpp \
    "$compiler.a" "${link_options[@]}" -o "$compiler-other"
done
echo PASS
