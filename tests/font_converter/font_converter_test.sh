#!/usr/bin/env bash
# quorvane-font's command line: every error gives its status (2 bad usage, 1 bad input), one
# line on standard error naming the problem, and leaves no file behind (nor touches files that
# were there); a good run writes exactly its two files, the same bytes on every run.
# Usage: font_converter_test.sh QUORVANE_FONT FIXTURE.bdf TWO_STRIKES.otb
set -uo pipefail
converter=$(realpath "$1") fixture=$(realpath "$2") strikes=$(realpath "$3")

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/out" "$work/a_directory"
echo "just some text, not a font" >"$work/not_a_font.bdf"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
spleen=/usr/share/fonts/X11/misc/spleen-8x16.pcf.gz

# expect_error STATUS PATTERN ARG...: the converter run in $work/out fails so.
expect_error() {
  local status=$1 pattern=$2
  shift 2
  (cd "$work/out" && "${converter[@]}" "$@") >"$work/stdout" 2>"$work/stderr"
  local got=$?
  local what="quorvane-font $*"
  [ "$got" -eq "$status" ] || fail "$what: status $got, not $status ($(cat "$work/stderr"))"
  [ ! -s "$work/stdout" ] || fail "$what: wrote to standard output"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$what: not one line: $(cat "$work/stderr")"
  grep -Eq "^quorvane-font: .*$pattern" "$work/stderr" ||
    fail "$what: '$(cat "$work/stderr")' does not match '$pattern'"
  [ -z "$(ls -A "$work/out")" ] || fail "$what: left $(ls -A "$work/out")"
  [ -z "$(find "$work" -name '*.tmp*')" ] || fail "$what: left $(find "$work" -name '*.tmp*')"
  echo "ok: $what -> $got: $(cat "$work/stderr")"
}

# Bad usage: status 2.
expect_error 2 "too few arguments" "$fixture"
expect_error 2 "too few arguments"
expect_error 2 "too many arguments" "$fixture" a b
expect_error 2 "unknown option '--sise'" --sise 10 "$fixture" outfont
expect_error 2 "--size needs a value" "$fixture" font --size
expect_error 2 "--size '0' is not a pixel size" --size 0 "$fixture" outfont
expect_error 2 "--size '1x' is not a pixel size" --size 1x "$fixture" outfont
expect_error 2 "--size '-3' is not a pixel size" --size -3 "$fixture" outfont
expect_error 2 "--range: no code points given" --range "" "$fixture" outfont
expect_error 2 "the range '0x42-0x41' is empty" --range 0x41,0x42-0x41 "$fixture" outfont
expect_error 2 "empty item between commas" --range 0x41,,0x42 "$fixture" outfont
expect_error 2 "'0xZZ' is not a number" --range 0xZZ "$fixture" outfont
expect_error 2 "'U\+' is not a number" --range U+ "$fixture" outfont
expect_error 2 "'65-': '' is not a number" --range 65- "$fixture" outfont
expect_error 2 "'0x110000' is beyond U\+10FFFF" --range 0x41-0x110000 "$fixture" outfont
expect_error 2 "'-5' is not a number" --range -5 "$fixture" outfont
expect_error 2 "'9lives' is not a C\+\+ identifier" --name 9lives "$fixture" outfont
expect_error 2 "'my-font' is not a C\+\+ identifier" "$fixture" my-font
expect_error 2 "'spleen-8x16' is not a C\+\+ identifier" "$fixture" ../out/spleen-8x16
expect_error 2 "'class' is a C\+\+ keyword" --name class "$fixture" outfont
expect_error 2 "'font' is a C\+\+ keyword or a name the font files use" "$fixture" font_dir/font
expect_error 2 "'glyphs' is a C\+\+ keyword or a name the font files use" --name glyphs "$fixture" outfont
expect_error 2 "'bitmaps' is a C\+\+ keyword or a name the font files use" "$fixture" a/bitmaps
expect_error 2 "'std' is a C\+\+ keyword or a name the font files use" --name std "$fixture" outfont
expect_error 2 "'draw_text' is a C\+\+ keyword or a name the font files use" --name draw_text "$fixture" outfont
expect_error 2 "'uint8_t' is a name of <cstdint>" --name uint8_t "$fixture" outfont
expect_error 2 "'INT_LEAST16_MAX' is a name of <cstdint>" --name INT_LEAST16_MAX "$fixture" outfont
expect_error 2 "'UINT64_C' is a name of <cstdint>" --name UINT64_C "$fixture" outfont
expect_error 2 "'a__b' is a reserved C\+\+ identifier" --name a__b "$fixture" outfont
expect_error 2 "'_Font' is a reserved C\+\+ identifier" --name _Font "$fixture" outfont
expect_error 2 "'_font' is a reserved C\+\+ identifier" --name _font "$fixture" outfont

# Bad input: status 1.
expect_error 1 "cannot read $work/missing.bdf: No such file or directory" "$work/missing.bdf" outfont
expect_error 1 "cannot read $work/a_directory: not a file" "$work/a_directory" outfont
expect_error 1 "not_a_font.bdf is not a font file FreeType reads" "$work/not_a_font.bdf" outfont
expect_error 1 "proportional.bdf has no size 12 px \(it has 10\)" --size 12 "$fixture" outfont
expect_error 1 "two_strikes.otb has several sizes: choose one with --size \(8, 12\)" "$strikes" outfont
expect_error 1 "two_strikes.otb has no size 10 px \(it has 8, 12\)" --size 10 "$strikes" outfont
expect_error 1 "DejaVuSans.ttf is a scalable font: give its pixel size with --size" "$dejavu" outfont
expect_error 1 "has no glyph in the code points U\+0042-U\+0056" --range 0x42-0x56 "$fixture" outfont
expect_error 1 "has no glyph in the code points U\+0000-U\+001F" --range 0-31 "$fixture" outfont
expect_error 1 "cannot write $work/nowhere/outfont.h: No such file or directory" \
  "$fixture" "$work/nowhere/outfont"
# The final name taken by a folder: the rename fails, and the temporary files go.
mkdir "$work/taken.h"
expect_error 1 "cannot write $work/taken.h: Is a directory" "$fixture" "$work/taken"
rmdir "$work/taken.h"
# The data file's name taken by a folder: the run fails, and the header that was there before
# is as it was (the same file, the same bytes).
mkdir "$work/kept" "$work/kept/font.cpp" && echo old >"$work/kept/font.h" &&
  ln "$work/kept/font.h" "$work/kept_link"
"$converter" --name kept "$fixture" "$work/kept/font" 2>"$work/stderr" && fail "font.cpp a folder: status 0"
grep -qx "quorvane-font: cannot write $work/kept/font.cpp: Is a directory" "$work/stderr" ||
  fail "font.cpp a folder: '$(cat "$work/stderr")'"
[ "$(cat "$work/kept/font.h")" = old ] && [ "$work/kept/font.h" -ef "$work/kept_link" ] ||
  fail "a failed run replaced the header that was there"
[ "$(ls -A "$work/kept" | tr '\n' ' ')" = "font.cpp font.h " ] || fail "a failed run left $(ls -A "$work/kept")"
rm -r "$work/kept" "$work/kept_link"
expect_error 1 "cannot write $work/not_a_font.bdf/outfont.h: Not a directory" "$fixture" \
  "$work/not_a_font.bdf/outfont"
# A file it may not read, a folder it may not write in. As root the modes stop neither: run as
# nobody then, from a copy of the converter in a folder of its own (nobody may not reach the
# build folder, under /root say).
as_user=() user_converter=$converter
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  bin=$(mktemp -d) && chmod 755 "$bin" && cp "$converter" "$bin/" || fail "cannot copy the converter"
  trap 'chmod -R u+rwx "$work"; rm -rf "$work" "$bin"' EXIT
  user_converter=$bin/$(basename "$converter")
fi
"${as_user[@]}" test -x "$user_converter" || fail "cannot run $user_converter as another user"
chmod 755 "$work" && chmod 555 "$work/out"
cp "$fixture" "$work/unreadable.bdf" && chmod 600 "$work/unreadable.bdf"
cp "$fixture" "$work/readable.bdf" && chmod 644 "$work/readable.bdf"
real_converter=$converter converter=(${as_user[@]+"${as_user[@]}"} "$user_converter")
expect_error 1 "cannot read $work/unreadable.bdf: Permission denied" "$work/unreadable.bdf" outfont
expect_error 1 "cannot write outfont.h: Permission denied" "$work/readable.bdf" outfont
if [ "$(id -u)" = 0 ]; then
  # A data file the run may not replace (root's, in a sticky folder), beside a header it may: the
  # header is renamed into place, the second rename fails, and the header that was there before
  # is put back, the same file with the same bytes.
  mkdir -m 1777 "$work/sticky" && echo old >"$work/sticky/font.cpp" &&
    echo old >"$work/sticky/font.h" && chown 65534:65534 "$work/sticky/font.h"
  inode=$(stat -c %i "$work/sticky/font.h")
  "${converter[@]}" --name kept "$work/readable.bdf" "$work/sticky/font" 2>"$work/stderr" &&
    fail "a data file it may not replace: status 0"
  grep -qx "quorvane-font: cannot write $work/sticky/font.cpp: Operation not permitted" "$work/stderr" ||
    fail "a data file it may not replace: '$(cat "$work/stderr")'"
  [ "$(cat "$work/sticky/font.h")" = old ] && [ "$(stat -c %i "$work/sticky/font.h")" = "$inode" ] ||
    fail "a failed second rename did not put the header back"
  [ "$(ls -A "$work/sticky" | tr '\n' ' ')" = "font.cpp font.h " ] ||
    fail "a failed second rename left $(ls -A "$work/sticky")"
  rm -r "$work/sticky"
fi
converter=$real_converter
chmod 700 "$work/out"

# A failure leaves files that were there as they were.
echo old >"$work/out/outfont.h" && echo old >"$work/out/outfont.cpp"
(cd "$work/out" && "$converter" --range 0x42 "$fixture" outfont) 2>/dev/null && fail "no glyph: status 0"
[ "$(cat "$work/out/outfont.h" "$work/out/outfont.cpp")" = "old
old" ] || fail "a failed run changed the files that were there"
[ "$(ls -A "$work/out" | wc -l)" -eq 2 ] || fail "a failed run left $(ls -A "$work/out")"
rm "$work/out/outfont.h" "$work/out/outfont.cpp"

# Good runs: exactly two files, IDENT from the base name, the same bytes every time and from
# wherever the font file is named.
"$converter" --size 10 "$fixture" "$work/out/tiny" || fail "the fixture did not convert"
[ "$(ls "$work/out" | tr '\n' ' ')" = "tiny.cpp tiny.h " ] || fail "wrote $(ls "$work/out")"
grep -q '^extern const font tiny;$' "$work/out/tiny.h" || fail "tiny.h does not declare tiny"
grep -q '^#include "draw/font.h"$' "$work/out/tiny.h" || fail "tiny.h does not include draw/font.h"
grep -q '^#include "tiny.h"$' "$work/out/tiny.cpp" || fail "tiny.cpp does not include tiny.h"
grep -q '0x1F600' "$work/out/tiny.cpp" && fail "U+1F600 is outside the default code points"
grep -q '^  {0x0041,' "$work/out/tiny.cpp" || fail "no A in the default code points"
# Over the files of an earlier run: replaced, nothing else left.
"$converter" --size 10 "$fixture" "$work/out/tiny" || fail "the run over tiny.h and tiny.cpp failed"
[ "$(ls "$work/out" | tr '\n' ' ')" = "tiny.cpp tiny.h " ] || fail "the second run left $(ls "$work/out")"
mkdir "$work/again" && cp "$fixture" "$work/again/"
(cd "$work/again" && "$converter" proportional.bdf tiny) || fail "the second run failed"
cmp "$work/out/tiny.h" "$work/again/tiny.h" && cmp "$work/out/tiny.cpp" "$work/again/tiny.cpp" ||
  fail "two runs differ"
"$converter" --range 'U+41,0x57,105-106' --name picked "$fixture" "$work/out/picked" ||
  fail "a range list failed"
[ "$(grep -c '^  {0x' "$work/out/picked.cpp")" -eq 4 ] || fail "picked: not the 4 glyphs A W i j"
# The ink's reach over the glyphs picked: the hyphen's one row (4 up) and U+1F600 (6 up to 3 up,
# clear of the baseline) alone; none at all for the two glyphs without ink.
"$converter" --range 0x2D,0x1F600 --name raised "$fixture" "$work/out/raised" &&
  "$converter" --range 0x20,0xA0 --name blank "$fixture" "$work/out/blank" || fail "ink ranges failed"
[ "$(grep '^extern' "$work/out/raised.cpp")" = "extern const font raised = {glyphs, 2, bitmaps, 8, 3, 11, 6, -2};" ] ||
  fail "raised: not the reach of the hyphen and U+1F600"
[ "$(grep '^extern' "$work/out/blank.cpp")" = "extern const font blank = {glyphs, 2, bitmaps, 8, 3, 11, 0, 0};" ] ||
  fail "blank: glyphs without ink reach somewhere"
# A BDF glyph with a BBX and no BITMAP section (FreeType gives it no pixels at all) is blank: it
# keeps its advance, and the font's other glyphs convert.
sed -e '/^STARTCHAR A$/,/^ENDCHAR$/{/^BITMAP$/,/^ENDCHAR$/{/^ENDCHAR$/!d}}' "$fixture" >"$work/no_bitmap.bdf"
[ "$(grep -c '^BITMAP' "$work/no_bitmap.bdf")" -eq "$(($(grep -c '^BITMAP' "$fixture") - 1))" ] ||
  fail "no_bitmap.bdf: not one BITMAP section fewer"
"$converter" --range 0x41,0x57 --name no_bitmap "$work/no_bitmap.bdf" "$work/out/no_bitmap" ||
  fail "a glyph without BITMAP did not convert"
"$converter" --range 0x41,0x57 --name with_bitmap "$fixture" "$work/out/with_bitmap" || fail "A and W"
[ "$(grep '^  {0x0041,' "$work/out/no_bitmap.cpp")" = "  {0x0041, 0, 6, 0, 0, 0, 0}," ] ||
  fail "the glyph without BITMAP: $(grep '^  {0x0041,' "$work/out/no_bitmap.cpp")"
diff <(grep '^  {0x0057,' "$work/out/with_bitmap.cpp" | cut -d, -f1,3-) \
  <(grep '^  {0x0057,' "$work/out/no_bitmap.cpp" | cut -d, -f1,3-) || fail "W changed beside A"
"$converter" --range all --size 20 --name dejavu "$dejavu" "$work/out/dejavu" ||
  fail "DejaVu Sans --range all failed"
[ "$(grep -c '^  {0x' "$work/out/dejavu.cpp")" -gt 3000 ] || fail "DejaVu Sans: too few glyphs"
if [ -f "$spleen" ]; then
  "$converter" "$spleen" "$work/out/spleen" || fail "a one-strike PCF without --size failed"
  "$converter" --size 16 "$spleen" "$work/out/spleen16" || fail "--size 16 of spleen failed"
  cmp -s "$work/out/spleen.cpp" <(sed 's/spleen16/spleen/g' "$work/out/spleen16.cpp") ||
    fail "--size 16 picked another strike than the only one"
fi
# A font of two strikes: --size picks each (our own two_strikes.otb, made by make_two_strikes.py).
"$converter" --size 8 "$strikes" "$work/out/small" && "$converter" --size 12 "$strikes" "$work/out/large" ||
  fail "the strikes of two_strikes.otb did not convert"
[ "$(grep -E '^  \{0x|^extern' "$work/out/small.cpp")" = "  {0x0041, 0, 6, 5, 6, 0, 6},
  {0x0042, 6, 6, 5, 6, 0, 6},
extern const font small = {glyphs, 2, bitmaps, 7, 1, 8, 6, 0};" ] || fail "--size 8 is not the 8-pixel strike"
[ "$(grep -E '^  \{0x|^extern' "$work/out/large.cpp")" = "  {0x0041, 0, 8, 7, 8, 1, 8},
  {0x0042, 8, 8, 7, 8, 1, 8},
extern const font large = {glyphs, 2, bitmaps, 10, 2, 12, 8, 0};" ] || fail "--size 12 is not the 12-pixel strike"
# Names near the refused ones are fine, and their files compile (when a compiler is there).
for name in fonts glyph_set uint8 INT8_MAXIMUM BIG_FONT font_ f_1; do
  "$converter" --name "$name" "$fixture" "$work/out/near_$name" || fail "--name $name refused"
  if command -v c++ >/dev/null; then
    c++ -std=c++17 -fsyntax-only -I"$(dirname "$fixture")/../../src" "$work/out/near_$name.cpp" ||
      fail "near_$name.cpp does not compile"
  fi
done
"$converter" --help | grep -q "^usage: quorvane-font" || fail "--help"
echo "PASS"
