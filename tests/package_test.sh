#!/usr/bin/env bash
# Installs this build into a temporary prefix and builds examples/own_project against it as an
# outside project would (find_package(Quorvane) with CMAKE_PREFIX_PATH and nothing else), then
# runs that program's window through the window test, checked against the example's own
# snapshot program.
# Usage: package_test.sh BUILD_DIR EXAMPLE_DIR CXX_COMPILER WINDOW_TEST
set -uo pipefail
build=$1 example=$2 cxx=$3 window_test=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
[ -f "$prefix/include/quorvane/draw/line.h" ] || fail "headers not under include/quorvane/"
[ ! -e "$prefix/include/draw" ] || fail "headers loose in the include root"
[ -f "$prefix/lib/cmake/Quorvane/QuorvaneConfigVersion.cmake" ] || fail "no package version file"
# The bundled fonts' headers with their licenses, the converter and quorvane_add_font().
for font in spleen_5x8 spleen_6x12 spleen_8x16 spleen_12x24 spleen_16x32 spleen_32x64 \
  fixed_6x13 fixed_9x15 fixed_10x20; do
  grep -q "^extern const font $font;$" "$prefix/include/quorvane/fonts/$font.h" ||
    fail "fonts/$font.h not installed"
done
[ -f "$prefix/include/quorvane/fonts/LICENSE.spleen" ] && [ -f "$prefix/include/quorvane/fonts/LICENSE.fixed" ] ||
  fail "the fonts' licenses not installed beside them"
[ -x "$prefix/bin/quorvane-font" ] || fail "quorvane-font not installed"
grep -q "quorvane_add_font" "$prefix/lib/cmake/Quorvane/QuorvaneFont.cmake" || fail "no quorvane_add_font()"
echo "installed into $prefix"

cmake -S "$example" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 ||
  fail "the example did not configure against the package: $(tail -20 "$work/configure.log")"
cmake --build "$work/example" -j 4 >"$work/build.log" 2>&1 ||
  fail "the example did not build against the package: $(tail -20 "$work/build.log")"
[ -f "$work/example/quorvane_fonts_panel_drawing/fonts/panel_digits.cpp" ] ||
  fail "quorvane_add_font() did not convert the example's digits.bdf"
echo "examples/own_project built against the installed package, its own font converted"

# The thermostat as an app from the package (Quorvane::app), its script run headless.
[ -f "$prefix/include/quorvane/app/app.h" ] && [ -f "$prefix/include/quorvane/app/runtime.h" ] ||
  fail "the app headers not installed"
mkdir -p "$work/app_run"
cp -r "$example/app_script.txt" "$example/golden" "$work/app_run/"
"$work/example/my_panel_app" --headless --script "$work/app_run/app_script.txt" >"$work/app.log" 2>&1 ||
  fail "the app from the package did not pass its script: $(cat "$work/app.log")"
grep -q "^3500 ms, .* partial 2, " "$work/app.log" || fail "the app's run was not as expected: $(cat "$work/app.log")"
echo "examples/own_project's app built against the package, its script passed"

# A version the package does not have is refused.
mkdir -p "$work/newer"
cat >"$work/newer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(wants_newer LANGUAGES CXX)
find_package(Quorvane 99 CONFIG REQUIRED)
CMAKE
if cmake -S "$work/newer" -B "$work/newer/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/newer.log" 2>&1; then
  fail "find_package(Quorvane 99) was accepted"
fi
grep -q "version" "$work/newer.log" || fail "find_package(Quorvane 99) failed for another reason"
echo "find_package(Quorvane 99) refused"

"$window_test" "$work/example/my_panel" --snapshot "$work/example/my_panel_snapshot" || fail "the example's window test failed"
echo "PASS"
