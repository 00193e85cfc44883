#!/usr/bin/env bash
# Installs this build into a temporary prefix and builds examples/own_project against it as an
# outside project would (find_package(Quorvane) with CMAKE_PREFIX_PATH and nothing else), at the
# display size the package was built for (WIDTH x HEIGHT), then runs that program's window
# through the window test, checked against the example's own snapshot program (WINDOW_TEST "-":
# its snapshot alone, no window). The example's drawing compiled for another size does not link
# with the package's toolkit: the link names the size. Where the build installs the package's
# web part (emscripten at hand), the same example's page is built from the same prefix with
# emcmake and checked in headless Chromium against the example's app; a package without it
# says in one line how to get it.
# Usage: package_test.sh BUILD_DIR EXAMPLE_DIR CXX_COMPILER WINDOW_TEST WIDTH HEIGHT
set -uo pipefail
build=$1 example=$2 cxx=$3 window_test=$4 width=$5 height=$6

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

# A copy of the example, so that the script test's failure can be shown with a golden changed.
cp -r "$example" "$work/own_project"
cmake -S "$work/own_project" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 ||
  fail "the example did not configure against the package: $(tail -20 "$work/configure.log")"
cmake --build "$work/example" -j 4 >"$work/build.log" 2>&1 ||
  fail "the example did not build against the package: $(tail -20 "$work/build.log")"
[ -f "$work/example/quorvane_fonts_panel_drawing/fonts/panel_digits.cpp" ] ||
  fail "quorvane_add_font() did not convert the example's digits.bdf"
echo "examples/own_project built against the installed package, its own font converted"
# Its page needs emcmake, and the native configure says so in the project's own words.
grep -q '^-- Not an emscripten build: no web pages (configure with emcmake cmake for them)$' \
  "$work/configure.log" || fail "no word on the page in the native configure: $(cat "$work/configure.log")"

# The package's size reaches the project: its snapshot is WIDTH x HEIGHT.
grep -q "QUORVANE_WIDTH=$width;QUORVANE_HEIGHT=$height" "$prefix/lib/cmake/Quorvane/QuorvaneTargets.cmake" ||
  fail "the package's toolkit does not carry QUORVANE_WIDTH=$width and QUORVANE_HEIGHT=$height"
(cd "$work" && DISPLAY= "$work/example/my_panel_snapshot" panel.pbm) || fail "the example's snapshot failed"
[ "$(head -c $((${#width} + ${#height} + 5)) "$work/panel.pbm")" = "$(printf 'P4\n%s %s\n' "$width" "$height")" ] ||
  fail "the example's snapshot is not $width x $height: $(head -c 16 "$work/panel.pbm" | od -c)"
echo "the example draws at the package's $width x $height"

# The same drawing compiled for another size, linked with the package's toolkit: refused.
if [ "$width x $height" = "400 x 300" ]; then other_w=250 other_h=122; else other_w=400 other_h=300; fi
fonts=$work/example/quorvane_fonts_panel_drawing
printf '#include "panel.h"\nint main() { draw_thermostat(215, 205); }\n' >"$work/main.cpp"
if "$cxx" -std=c++17 -I"$prefix/include/quorvane" -I"$fonts" -I"$example" \
  -DQUORVANE_WIDTH=$other_w -DQUORVANE_HEIGHT=$other_h "$work/main.cpp" "$example/panel.cpp" \
  "$fonts/fonts/panel_digits.cpp" "$prefix/lib/libquorvane_toolkit.a" -o "$work/mismatch" \
  >"$work/mismatch.log" 2>&1; then
  fail "the example's drawing at $other_w x $other_h linked with the $width x $height toolkit"
fi
grep -q "undefined reference to \`quorvane_display_${other_w}x${other_h}'" "$work/mismatch.log" ||
  fail "the mismatched link failed for another reason: $(tail -5 "$work/mismatch.log")"
echo "at $other_w x $other_h against the $width x $height toolkit: $(grep -o "undefined reference to \`quorvane_display_${other_w}x${other_h}'" "$work/mismatch.log" | head -1)"

# The thermostat as an app from the package (Quorvane::app), its script run headless (its
# golden is drawn at the default size).
if [ "$width x $height" = "400 x 300" ]; then
  [ -f "$prefix/include/quorvane/app/app.h" ] && [ -f "$prefix/include/quorvane/app/runtime.h" ] ||
    fail "the app headers not installed"
  # Its script through quorvane_add_script_test: a CTest test, its JUnit report in the build
  # folder.
  report=$work/example/my_panel_app_script.xml
  ctest --test-dir "$work/example" -V >"$work/app.log" 2>&1 ||
    fail "the app from the package did not pass its script test: $(cat "$work/app.log")"
  grep -q "^[0-9]*: 3500 ms, .* partial 2; " "$work/app.log" || fail "the app's run was not as expected: $(cat "$work/app.log")"
  grep -q '<testcase name="golden/target.pbm" classname="my_panel_app"' "$report" && ! grep -q '<failure' "$report" ||
    fail "the script test's JUnit report: $(cat "$report" 2>&1)"
  echo "examples/own_project's app built against the package, its script test passed ($report)"
  # The golden changed: the test fails, the report says so, the diff picture is in the build folder.
  python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[-1] ^= 0xff; open(sys.argv[1], "wb").write(b)' "$work/own_project/golden/target.pbm"
  if ctest --test-dir "$work/example" >"$work/app-failing.log" 2>&1; then
    fail "the script test passed against a changed golden"
  fi
  grep -q '<failure message="[^"]*pixels differ' "$report" || fail "no failure in the report: $(cat "$report")"
  [ -f "$work/example/my_panel_app_script/golden/target.diff.png" ] ||
    fail "no diff picture in the build folder: $(find "$work/example/my_panel_app_script" 2>&1)"
  echo "against a changed golden the script test fails, with its failure in the report and the diff picture beside it"
else
  ctest --test-dir "$work/example" -N | grep -q "Total Tests: 2" ||
    fail "not the sketches' two script tests alone at $width x $height: $(ctest --test-dir "$work/example" -N)"
fi

# The sketches of other sizes from the same package, their toolkit and app runtime compiled in the
# example's build (once a size), their options built in: their script tests pass at the sizes of
# their goldens whatever the package's size.
for size in 128x64 122x250; do
  grep -q "^-- Quorvane at ${size%x*} x ${size#*x}: the toolkit and the app runtime are built from $prefix/share/quorvane/src$" \
    "$work/configure.log" || fail "no libraries of $size built in the example: $(cat "$work/configure.log")"
done
[ "$(grep -c '^-- Quorvane at ' "$work/configure.log")" = 2 ] || fail "the sizes' libraries not made once each"
ctest --test-dir "$work/example" -R '^my_(oled|badge)_script$' --output-on-failure >"$work/sketches.log" 2>&1 ||
  fail "the sketches' script tests: $(cat "$work/sketches.log")"
for sketch in my_oled:128:64 my_badge:122:250; do
  IFS=: read -r name w h <<<"$sketch"
  golden=$([ "$name" = my_oled ] && echo oled || echo badge)/golden/start.pbm
  [ "$(head -c $((${#w} + ${#h} + 5)) "$example/$golden")" = "$(printf 'P4\n%s %s\n' "$w" "$h")" ] ||
    fail "$golden is not $w x $h"
done
echo "the 128 x 64 OLED sketch and the 122 x 250 e-paper sketch built from the same package passed their scripts"
# The badge's module and wiring are built in (PANEL, PINS): --help lists them, and the command line's wiring overrides
# it (the sketch's pins then reach no controller: nothing is refreshed).
"$work/example/my_badge" --help >"$work/help.txt" || fail "my_badge --help: status $?"
grep -A1 '^Built into this program (the command line overrides them):$' "$work/help.txt" |
  grep -qx '  --panel GDEY0213B74 --pins cs=10,dc=9,rst=8,busy=7' ||
  fail "my_badge --help does not list its built-in options: $(tail -4 "$work/help.txt")"
"$work/example/my_badge" --headless --until 3000 >"$work/badge.out" 2>&1 || fail "my_badge: $(cat "$work/badge.out")"
grep -q '^3000 ms, .*refreshes: full 1, ' "$work/badge.out" || fail "my_badge did not refresh: $(cat "$work/badge.out")"
"$work/example/my_badge" --headless --until 3000 --pins cs=5,dc=17,rst=16,busy=4 >"$work/badge.out" 2>&1
grep -q '^3000 ms, .*refreshes: full 0, ' "$work/badge.out" ||
  fail "the command line's --pins did not override the built-in ones: $(cat "$work/badge.out")"
echo "my_badge starts with its built-in options, listed by --help; the command line overrides them"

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

# The page: the same CMakeLists.txt and the same CMAKE_PREFIX_PATH under emcmake.
if grep -q '^QUORVANE_WEB_PACKAGE:BOOL=ON$' "$build/CMakeCache.txt"; then
  [ -f "$prefix/lib/quorvane-web/cmake/Quorvane/QuorvaneTargets.cmake" ] ||
    fail "the web part is not installed under lib/quorvane-web/"
  grep -q "QUORVANE_WIDTH=$width;QUORVANE_HEIGHT=$height" \
    "$prefix/lib/quorvane-web/cmake/Quorvane/QuorvaneTargets.cmake" ||
    fail "the web part is not of the package's size"
  # Nothing from the environment: the package's own functions tell emscripten's tools where
  # Debian's node modules are.
  # No build type, as the README's commands give none: the page is built for size all the same.
  env -u NODE_PATH emcmake cmake -S "$example" -B "$work/example-web" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure-web.log" 2>&1 ||
    fail "the example did not configure under emcmake: $(tail -20 "$work/configure-web.log")"
  grep -q "^-- Quorvane for the web: the desktop programs my_panel, my_panel_snapshot, my_panel_app, my_oled, my_badge are left out" \
    "$work/configure-web.log" || fail "the desktop programs not named as left out: $(cat "$work/configure-web.log")"
  env -u NODE_PATH cmake --build "$work/example-web" -j 4 >"$work/build-web.log" 2>&1 ||
    fail "the example's page did not build: $(tail -20 "$work/build-web.log")"
  page=$work/example-web/my_panel_page.html
  [ -f "$page" ] || fail "no my_panel_page.html"
  [ -f "$work/example-web/quorvane_fonts_panel_drawing/fonts/panel_digits.cpp" ] ||
    fail "quorvane_add_font() did not convert the example's font under emcmake"
  [ "$(stat -c %s "$page")" -le 300000 ] || fail "my_panel_page.html is $(stat -c %s "$page") bytes, more than 300,000"
  echo "examples/own_project's page built from the same package with emcmake ($(stat -c %s "$page") bytes)"
  chromium=$(command -v chromium || command -v chromium-browser) || fail "no chromium to open the page"
  node "$(dirname "$0")/web/web_test.js" looks --page "$page" --app "$work/example/my_panel_app" \
    --chromium "$chromium" || fail "the example's page is not what its app shows"
  echo "the page shows in headless Chromium what the app from the package shows"
  # The sketches' pages, at their own sizes from the same package, with their built-in options.
  for sketch in my_oled my_badge; do
    [ -f "$work/example-web/${sketch}_page.html" ] || fail "no ${sketch}_page.html"
    node "$(dirname "$0")/web/web_test.js" looks --page "$work/example-web/${sketch}_page.html" \
      --app "$work/example/$sketch" --chromium "$chromium" || fail "the page of $sketch is not what it shows"
  done
  echo "the sketches' pages at 128 x 64 and 122 x 250 show in headless Chromium what the sketches show"

  # A package installed without its web part: emcmake against it says how to get it, in a line.
  cp -a "$prefix" "$work/no-web"
  rm -rf "$work/no-web/lib/quorvane-web"
  if emcmake cmake -S "$example" -B "$work/example-no-web" -DCMAKE_PREFIX_PATH="$work/no-web" \
    >"$work/no-web.log" 2>&1; then
    fail "emcmake configured against a package without its web part"
  fi
  grep -q "^Quorvane in $work/no-web has no web part: install emscripten (apt-get install emscripten), then build and install Quorvane again$" \
    "$work/no-web.log" || fail "no one line on the missing web part: $(cat "$work/no-web.log")"
  echo "without its web part: $(grep '^Quorvane in' "$work/no-web.log")"
fi

if [ "$window_test" != - ]; then
  "$window_test" "$work/example/my_panel" --snapshot "$work/example/my_panel_snapshot" || fail "the example's window test failed"
  # The sketches of other sizes in their windows, as their headless runs show them.
  for sketch in my_oled my_badge; do
    "$(dirname "$0")/package_window_test.sh" "$work/example/$sketch" || fail "the window of $sketch"
  done
fi
echo "PASS"
