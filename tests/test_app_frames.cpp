// The script's frames and checks: what they show during and after refreshes, a golden that
// matches or not, and files that cannot be read or written.
#include "closing_line.h"
#include "test_app_run.h"

#include "draw/rect.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The tables below place pixels up to x 47 and y 47.
constexpr bool ROOMY = V_WIDTH >= 48 && V_HEIGHT >= 48;

// The colour at picture pixel (x, y) of a PNG frame: 'L' lit, 'U' unlit (white on black), '?'.
char png_pixel(const std::string &png, unsigned x, unsigned y) {
  sf::Image image;
  if (!image.loadFromMemory(png.data(), png.size())) return '!';
  const sf::Color c = image.getPixel(x, y);
  if (c == sf::Color(255, 255, 255)) return 'L';
  if (c == sf::Color(0, 0, 0)) return 'U';
  return '?';
}

// The plane's pixel (x, y) in a PBM frame: '#' lit, '.' unlit.
char pbm_pixel(const std::string &pbm, int x, int y) {
  Frame frame;
  std::string error;
  if (!decode_pbm(pbm, frame, error)) return '!';
  return frame_lit(frame, x, y) ? '#' : '.';
}

// Setup draws a 4 × 4 square at (8, 8), waits until 1000 ms and refreshes it in mode, then
// draws a second square at (20, 8) and never refreshes it.
void square_and_refresh(refresh_mode mode) {
  fill_rect(8, 8, 4, 4, true);
  board_delay(1000);
  panel_refresh(mode);
  fill_rect(20, 8, 4, 4, true);
}

TEST(AppFrames, FramesShowEachPhaseAtItsTime) {
  if (!ROOMY) GTEST_SKIP() << "its pixels need a display of 48 x 48 or more";
  struct Case {
    refresh_mode mode;
    int at;           // ms
    char square, off; // the PNG at the square and beside it
    char bits;        // the PBM at the square: S
  };
  const Case cases[] = {
      {refresh_full, 999, 'U', 'U', '.'},  // before
      {refresh_full, 1000, 'L', 'L', '.'}, // phase 1: the inverse of S (all unlit)
      {refresh_full, 1499, 'L', 'L', '.'},
      {refresh_full, 1500, 'L', 'L', '.'}, // phase 2: all lit
      {refresh_full, 1999, 'L', 'L', '.'},
      {refresh_full, 2000, 'U', 'U', '.'}, // phase 3: all unlit
      {refresh_full, 2499, 'U', 'U', '.'},
      {refresh_full, 2500, 'L', 'U', '.'}, // phase 4: D
      {refresh_full, 2999, 'L', 'U', '.'},
      {refresh_full, 3000, 'L', 'U', '#'}, // done
      {refresh_fast, 1000, 'U', 'L', '.'}, // the inverse of D
      {refresh_fast, 1499, 'U', 'L', '.'},
      {refresh_fast, 1500, 'L', 'U', '.'}, // D
      {refresh_fast, 2000, 'L', 'U', '#'},
      {refresh_partial, 999, 'U', 'U', '.'},
      {refresh_partial, 1000, 'L', 'U', '#'},
  };
  for (const Case &c : cases) {
    test_files.clear();
    const std::string t = std::to_string(c.at);
    const std::string script = t + " frame f.png\n" + t + " frame f.pbm\n9000 end\n";
    app_options options;
    options.scale = 1;
    const run_result r = run_app(
        options, script.c_str(), [&] { square_and_refresh(c.mode); }, [] { board_delay(500); });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(png_pixel(test_files["dir/f.png"], 9, 9), c.square) << c.mode << " at " << c.at;
    EXPECT_EQ(png_pixel(test_files["dir/f.png"], 40, 40), c.off) << c.mode << " at " << c.at;
    EXPECT_EQ(pbm_pixel(test_files["dir/f.pbm"], 9, 9), c.bits) << c.mode << " at " << c.at;
    EXPECT_EQ(pbm_pixel(test_files["dir/f.pbm"], 21, 9), '.') << "drawn but never refreshed";
  }
}

TEST(AppFrames, PngFramesAtScaleAndGapInTheTheme) {
  test_files.clear();
  app_options options;
  options.scale = 3, options.pixel_gap = 2, options.look = find_theme("lcd-green");
  const run_result r = run_app(
      options, "100 frame f.png\n", [] { square_and_refresh(refresh_partial); }, nullptr);
  ASSERT_EQ(r.status, 0) << r.err;
  // The partial refresh ran at 1000: at 100 the panel is still unlit.
  sf::Image image;
  const std::string &png = test_files["dir/f.png"];
  ASSERT_TRUE(image.loadFromMemory(png.data(), png.size()));
  EXPECT_EQ(image.getSize().x, unsigned(V_WIDTH * 3 + (V_WIDTH - 1) * 2));
  EXPECT_EQ(image.getSize().y, unsigned(V_HEIGHT * 3 + (V_HEIGHT - 1) * 2));
  EXPECT_EQ(image.getPixel(0, 0), sf::Color(155, 188, 15));
}

TEST(AppFrames, ExpectMatchingAGolden) {
  test_files.clear();
  // The golden: the square alone, as the panel holds it after the refresh.
  clear_bit_buffer();
  fill_rect(8, 8, 4, 4, true);
  test_files["dir/golden/square.pbm"] = encode_pbm(frame_from_plane(), 1);
  const run_result r = run_app(
      app_options(), "3000 expect golden/square.pbm\n", [] { square_and_refresh(refresh_full); },
      nullptr);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test_files.count("dir/golden/square.diff.png"), 0u);
}

TEST(AppFrames, ExpectDifferingWritesADiffAndFails) {
  if (!ROOMY) GTEST_SKIP() << "its pixels need a display of 48 x 48 or more";
  test_files.clear();
  clear_bit_buffer();
  fill_rect(8, 8, 4, 4, true);
  set_pixel(9, 9, false); // only the panel has it: green
  set_pixel(30, 2, true); // only the golden has it: magenta
  test_files["dir/golden/square.pbm"] = encode_pbm(frame_from_plane(), 1);
  const run_result r = run_app(
      app_options(),
      "2999 expect golden/square.pbm\n" // still the old S: all unlit
      "3000 expect golden/square.pbm\n"
      "3000 frame after.pbm\n",
      [] { square_and_refresh(refresh_full); }, nullptr);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "app: dir/script.txt:1: expect at 2999 ms: 16 pixels differ from "
                   "'dir/golden/square.pbm', within x 8-30, y 2-11, the first at (30, 2); diff "
                   "picture: dir/golden/square.diff.png\n"
                   "app: dir/script.txt:2: expect at 3000 ms: 2 pixels differ from "
                   "'dir/golden/square.pbm', within x 9-30, y 2-9, the first at (30, 2); diff "
                   "picture: dir/golden/square.diff.png\n");
  EXPECT_NE(without_energy(r.out).find("; expects 0 passed, 2 failed, 0 not reached\n"),
            std::string::npos)
      << r.out;
  sf::Image diff;
  const std::string &png = test_files["dir/golden/square.diff.png"];
  ASSERT_TRUE(diff.loadFromMemory(png.data(), png.size()));
  EXPECT_EQ(diff.getPixel(9, 9), sf::Color(0, 255, 0));     // lit only now
  EXPECT_EQ(diff.getPixel(30, 2), sf::Color(255, 0, 255));  // lit only in the golden
  EXPECT_EQ(diff.getPixel(8, 8), sf::Color(255, 255, 255)); // both
  EXPECT_EQ(diff.getPixel(0, 0), sf::Color(0, 0, 0));
  EXPECT_EQ(test_files.count("dir/after.pbm"), 1u) << "the run goes on after a difference";
}

TEST(AppFrames, FilesThatCannotBeReadOrWritten) {
  test_files.clear();
  test_files["dir/bad.pbm"] = "P4\n3 3\n...";
  const run_result r = run_app(app_options(),
                               "10 expect missing.pbm\n"
                               "20 expect bad.pbm\n"
                               "30 frame unwritable/f.png\n"
                               "40 frame ok.pbm\n",
                               nullptr, nullptr);
  EXPECT_EQ(r.status, 1);
  // Each names the program and the script's line.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "app: dir/script.txt:1: expect at 10 ms: cannot read 'dir/missing.pbm': No such file "
            "or directory; run with --update to make it\n");
  EXPECT_NE(r.err.find("app: dir/script.txt:2: expect at 20 ms: 'dir/bad.pbm': "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("app: dir/script.txt:3: frame at 30 ms: cannot write "
                       "'dir/unwritable/f.png': Permission denied\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(test_files.count("dir/ok.pbm"), 1u);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3);
}

TEST(AppFrames, ScriptsThatCannotBeRunStopBeforeTheApp) {
  bool ran = false;
  run_result r = run_app(
      app_options(), "10 tap up\n5 tap up\n", [&] { ran = true; }, nullptr);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dir/script.txt:2: time 5 is before the line above's 10");
  test_files.clear();
  app_options options;
  options.script = "nowhere.txt";
  r = run_app(
      options, nullptr, [&] { ran = true; }, nullptr);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "cannot read the script 'nowhere.txt': No such file or directory");
  EXPECT_FALSE(ran);
}

} // namespace
