#!/usr/bin/env bash
# Installs this build into a temporary prefix and builds a small outside project against it:
# programs with options built in (quorvane_add_app … OPTIONS), listed by --help and overridden
# by the command line, a bad built-in option named as the build's; an app and a library of its
# own at a size the package was not built for (quorvane_sized_libraries, SIZE); a sketch naming
# one of the package's Arduino libraries by name; a panel named by an alias in another case, built
# at the catalogue's size and started with --panel and the catalogue's name. Then each mistake
# in such a call (an unknown panel, a panel listed but not emulated, a bad size, PANEL with SIZE,
# an unknown library) stops the configure step with its one message.
# Usage: package_options_test.sh BUILD_DIR CXX_COMPILER
set -uo pipefail
build=$1 cxx=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
[ -f "$prefix/share/quorvane/src/emulator/board/panels.def" ] || fail "the catalogue is not installed"
[ -f "$prefix/share/quorvane/arduino_libraries/TinyEPD/library.properties" ] ||
  fail "the example Arduino libraries are not installed"
[ -x "$prefix/bin/quorvane-sketch" ] || fail "quorvane-sketch is not installed"
read -r width height < <(sed -n 's/^set(Quorvane_\(WIDTH\|HEIGHT\) \([0-9]*\))$/\2/p' \
  "$prefix/lib/cmake/Quorvane/QuorvaneConfig.cmake" | paste -sd ' ')
[ -n "$height" ] || fail "no package size in QuorvaneConfig.cmake"

project=$work/project
mkdir -p "$project/sketch"
cat >"$project/app.cpp" <<'CPP'
#include "app/app.h"
#include "display/bit_buffer.h"
void app_setup() {
  set_pixel(0, 0, true);
  set_pixel(V_WIDTH - 1, V_HEIGHT - 1, true);
  panel_refresh();
}
void app_loop() { board_delay(100); }
CPP
# A drawing of the project's own, compiled at the size of the app that links it.
cat >"$project/drawing.cpp" <<'CPP'
#include "display/bit_buffer.h"
void draw_frame() {
  for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, 0, true), set_pixel(x, V_HEIGHT - 1, true);
}
CPP
cat >"$project/framed.cpp" <<'CPP'
#include "app/app.h"
void draw_frame();
void app_setup() { draw_frame(); panel_refresh(); }
void app_loop() { board_delay(100); }
CPP
cat >"$project/sketch/sketch.ino" <<'INO'
#include <MonoGfx.h>
MonoGfx canvas(16, 8);
void setup() { Serial.begin(115200); Serial.println(canvas.allocate() ? "drawn" : "no memory"); }
void loop() { delay(100); }
INO
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(options_probe LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Quorvane CONFIG REQUIRED)
quorvane_add_app(themed app.cpp OPTIONS --theme paper --scale 3)
quorvane_add_app(bad_builtin app.cpp OPTIONS --theme sepia)
quorvane_sized_libraries(SIZE 64x32)
add_library(drawing_64x32 STATIC drawing.cpp)
target_link_libraries(drawing_64x32 PUBLIC Quorvane::toolkit_${QUORVANE_SIZE})
quorvane_add_app(framed framed.cpp SIZE 64×32 LIBRARIES drawing_64x32)
quorvane_add_sketch(named sketch/sketch.ino LIBRARIES MonoGfx)
quorvane_add_app(by_alias app.cpp PANEL 2.13IN-SSD1680)
CMAKE
cmake -S "$project" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  >"$work/configure.log" 2>&1 || fail "the project did not configure: $(tail -20 "$work/configure.log")"
cmake --build "$work/build" -j 8 >"$work/build.log" 2>&1 ||
  fail "the project did not build: $(tail -30 "$work/build.log")"
echo "built against the package ($width x $height): themed, bad_builtin, framed (64 x 32), named, by_alias"

# frame PROGRAM OPTIONS...: the program's headless picture at 100 ms into $work/frame.pbm and
# $work/frame.png; its output in $work/run.out.
frame() {
  local program=$1; shift
  printf '100 frame frame.pbm\n100 frame frame.png\n100 end\n' >"$work/frame.script"
  rm -f "$work/frame.pbm" "$work/frame.png"
  "$work/build/$program" --headless --timing 0,0,0 --script "$work/frame.script" "$@" >"$work/run.out" 2>&1
}
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
pbm_size() { sed -n 2p "$1"; }

# Built-in options: listed by --help, applied, overridden by the command line.
"$work/build/themed" --help >"$work/help.txt" || fail "themed --help: status $?"
[ "$(tail -2 "$work/help.txt")" = "Built into this program (the command line overrides them):
  --theme paper --scale 3" ] || fail "themed --help: $(tail -3 "$work/help.txt")"
frame themed || fail "themed: $(cat "$work/run.out")"
[ "$(png_width "$work/frame.png")" = $((width * 3)) ] || fail "the built-in --scale 3 not applied"
frame themed --scale 1 || fail "themed --scale 1: $(cat "$work/run.out")"
[ "$(png_width "$work/frame.png")" = "$width" ] || fail "--scale 1 did not override the built-in 3"
echo "themed: --help lists its built-in options, --scale 3 applies, the command line's --scale 1 overrides it"
"$work/build/bad_builtin" --headless --until 100 >"$work/bad.out" 2>&1
status=$?
[ $status = 2 ] || fail "a bad built-in option: status $status"
[ "$(cat "$work/bad.out")" = "bad_builtin: the options built into this program (--theme sepia): --theme 'sepia' is not a theme (white-on-black, paper, oled-blue, lcd-green, black-on-white, oled-white, oled-yellow-blue) (see --help)" ] ||
  fail "a bad built-in option: $(cat "$work/bad.out")"
echo "a bad built-in option: $(cat "$work/bad.out")"

# A size the package was not built for: its libraries made in the project, once.
frame framed || fail "framed: $(cat "$work/run.out")"
[ "$(pbm_size "$work/frame.pbm")" = "64 32" ] || fail "framed is not 64 x 32: $(pbm_size "$work/frame.pbm")"
# Its two lit rows (0 in a PBM, which writes the dark pixels as 1).
python3 - "$work/frame.pbm" <<'PY' || fail "framed's picture is not its own drawing"
import sys
data = open(sys.argv[1], "rb").read().split(b"\n", 2)[2]
rows = [data[y * 8:(y + 1) * 8] for y in range(32)]
assert rows[0] == b"\x00" * 8 and rows[31] == b"\x00" * 8, rows[0]
assert all(r == b"\xff" * 8 for r in rows[1:31]), rows[1]
PY
[ "$(grep -c '^-- Quorvane at 64 x 32: ' "$work/configure.log")" = 1 ] || fail "the 64 x 32 libraries not made once"
echo "framed: 64 x 32 with a drawing library of the project's own at that size"

# A library by name: the package's MonoGfx.
"$work/build/named" --headless --until 300 >"$work/named.out" 2>&1 || fail "named: $(cat "$work/named.out")"
grep -q '^drawn' "$work/named.out" || fail "named: $(cat "$work/named.out")"
echo "named: LIBRARIES MonoGfx is the package's"

# PANEL by an alias in another case: the catalogue's size and name.
made=$work/build/quorvane_builtin/by_alias.cpp
grep -q '"--panel", "GDEY0213B74"' "$made" || fail "by_alias does not start with --panel GDEY0213B74: $(cat "$made")"
frame by_alias || fail "by_alias: $(cat "$work/run.out")"
[ "$(pbm_size "$work/frame.pbm")" = "122 250" ] || fail "by_alias is not 122 x 250: $(pbm_size "$work/frame.pbm")"
echo "by_alias: PANEL 2.13IN-SSD1680 is the GDEY0213B74, 122 x 250"

# The mistakes, each its own project: the call, then the message it stops with.
cases=(
  "PANEL GDEY042T8|no panel GDEY042T8 in the catalogue ($prefix/share/quorvane/src/emulator/board/panels.def); did you mean GDEY042T81?"
  "PANEL gdey0579t93|the panel GDEY0579T93 (792 x 272) is listed but not emulated: Quorvane has no emulation of its controllers"
  "SIZE 0x64|SIZE 0x64 is not WIDTHxHEIGHT, each a whole number from 1 to 8192 (SIZE 128x64)"
  "SIZE 9000x10|SIZE 9000x10 is not WIDTHxHEIGHT, each a whole number from 1 to 8192 (SIZE 128x64)"
  "PANEL GDEY042T81 SIZE 400x300|PANEL GDEY042T81 sets the size; give PANEL or SIZE, not both"
  "LIBRARIES NoSuchLibrary|the library NoSuchLibrary is not a folder, nor one of the package's (MonoGfx, PanelKit, PanelMeter, TinyEPD, TinyOLED)"
)
for entry in "${cases[@]}"; do
  call=${entry%%|*} expected=${entry#*|}
  mkdir -p "$work/bad"
  cp "$project/sketch/sketch.ino" "$work/bad/"
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(bad LANGUAGES CXX)\nfind_package(Quorvane CONFIG REQUIRED)\nquorvane_add_sketch(bad sketch.ino %s)\n' \
    "$call" >"$work/bad/CMakeLists.txt"
  rm -rf "$work/bad-build"
  if cmake -S "$work/bad" -B "$work/bad-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$work/bad.log" 2>&1; then
    fail "$call: configured"
  fi
  # CMake wraps the message: its lines joined.
  tr -s ' \n' '  ' <"$work/bad.log" | grep -qF "quorvane_add_sketch(bad): $expected" ||
    fail "$call: not the message '$expected': $(cat "$work/bad.log")"
  echo "$call: $expected"
done
echo PASS
