// Recordings in-process: the option and the script's record and stop lines, and the frames of a
// run read back from the animated PNG's chunks (the face keeps the file in memory; the test of
// tests/recording_test.py decodes whole recordings with PIL).
#include "test_app_run.h"

#include "draw/rect.h"
#include "emulator/run/script.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

TEST(RecordingOptions, RecordTakesAPngFile) {
  for (const char *file : {"r.png", "R.PNG", "out/run.Png", "/tmp/a b.png"}) {
    app_options o;
    std::string message;
    EXPECT_EQ(parse({"--record", file}, &o, &message), options_run) << file << ": " << message;
    EXPECT_EQ(o.record, file);
    EXPECT_FALSE(o.headless) << "a window records too";
  }
  for (const char *file : {"r.gif", "r.pbm", "r.png.txt", "r.png/x", "r", ""}) {
    app_options o;
    std::string message;
    EXPECT_EQ(parse({"--headless", "--record", file}, &o, &message), options_bad) << file;
    EXPECT_EQ(message, std::string("--record '") + file +
                           "' is not a file ending in .png (an animated PNG) (see --help)");
  }
  app_options o;
  std::string help;
  ASSERT_EQ(parse({"--help"}, &o, &help), options_help);
  EXPECT_NE(help.find("--record FILE.png"), std::string::npos);
  EXPECT_NE(help.find("F11"), std::string::npos);
}

TEST(RecordingScript, RecordAndStop) {
  script s;
  std::string error;
  ASSERT_TRUE(parse_script("100 record a.png\n200 stop\n200 record /tmp/B.PNG\n", &s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].action, action_record);
  EXPECT_EQ(event_path(s, s.events[0]), "a.png");
  EXPECT_EQ(s.events[1].action, action_stop);
  EXPECT_EQ(s.events[1].time_ms, 200u);
  EXPECT_EQ(event_path(s, s.events[2]), "/tmp/B.PNG");
}

TEST(RecordingScript, ErrorsNameTheirLine) {
  struct Case {
    const char *text, *error;
  };
  const Case cases[] = {
      {"100 record a.gif\n", "1: record 'a.gif' does not end in .png (an animated PNG)"},
      {"100 record a.pbm\n", "1: record 'a.pbm' does not end in .png (an animated PNG)"},
      {"100 record\n", "1: record takes one file name (without spaces)"},
      {"100 record a.png b.png\n", "1: record takes one file name (without spaces)"},
      {"100 stop\n", "1: stop without a recording (record FILE.png starts one)"},
      {"100 record a.png\n200 stop now\n", "2: stop takes nothing after it"},
      {"100 record a.png\n# on\n200 record b.png\n",
       "3: record while the recording of line 1 is on (stop it first)"},
      {"100 record a.png\n200 stop\n300 stop\n",
       "3: stop without a recording (record FILE.png starts one)"},
  };
  for (const Case &c : cases) {
    script s;
    std::string error;
    std::uint32_t line = 0;
    EXPECT_FALSE(parse_script(c.text, &s, &error, &line)) << c.text;
    EXPECT_EQ(std::to_string(line) + ": " + error, c.error);
  }
}

TEST(RecordingRun, RecordLinesBesideRecordOptionAreAnError) {
  app_options options;
  options.record = "all.png";
  const run_result r = run_app(
      options, "100 tap up\n500 record part.png\n900 end\n", [] {}, [] { board_delay(10); });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "dir/script.txt:2: record while --record records the whole run");
}

std::uint32_t be32(const std::string &s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

struct frame_control {
  std::uint32_t x, y, w, h, delay_ms;
  bool operator==(const frame_control &o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h && delay_ms == o.delay_ms;
  }
};
std::ostream &operator<<(std::ostream &out, const frame_control &f) {
  return out << f.w << "x" << f.h << "+" << f.x << "+" << f.y << " for " << f.delay_ms << " ms";
}

// The fcTL chunks of an APNG, after checking that acTL counts them, that they and the fdAT
// chunks are numbered in order, and that each disposes of nothing and replaces its rectangle.
std::vector<frame_control> frames_of(const std::string &png) {
  std::vector<frame_control> frames;
  std::uint32_t declared = 0, sequence = 0;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t n = be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    const std::size_t body = at + 8;
    if (type == "acTL") declared = be32(png, body);
    if (type == "fcTL" || type == "fdAT") {
      EXPECT_EQ(be32(png, body), sequence++) << type;
    }
    if (type == "fcTL") {
      frames.push_back(
          {be32(png, body + 12), be32(png, body + 16), be32(png, body + 4), be32(png, body + 8),
           std::uint32_t(std::uint8_t(png[body + 20])) << 8 | std::uint8_t(png[body + 21])});
      EXPECT_EQ(png.substr(body + 22, 4), std::string("\x03\xE8\0\0", 4)) << "ms; none; source";
    }
    at = body + n + 4;
  }
  EXPECT_EQ(declared, frames.size());
  return frames;
}

// A 4 × 4 square at (8, 8) in a full refresh at 0, another at (24, 8) by a partial refresh at
// 1000; the run ends at 2000.
void squares() {
  fill_rect(8, 8, 4, 4, true);
  panel_refresh(refresh_full);
  board_delay(1000 - 400);
  fill_rect(24, 8, 4, 4, true);
  panel_refresh_region(refresh_partial, 24, 8, 4, 4);
}

TEST(RecordingRun, AFrameForEachChangeForAsLongAsItWasShown) {
  if (V_WIDTH < 32 || V_HEIGHT < 16) GTEST_SKIP() << "its squares need 32 x 16 pixels";
  test_files.clear();
  app_options options;
  options.scale = 1;
  options.timing_ms[refresh_full] = 400, options.timing_ms[refresh_partial] = 100;
  options.record = "whole.png";
  const run_result r = run_app(options, "2000 end\n", squares, [] { board_delay(50); });
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(test_files.count("whole.png"), 1u);
  // The flash: the inverse of a blank panel and then all lit (one picture for 200 ms), all
  // unlit; then the first square until the partial refresh, which changes only the second
  // square's byte-wide columns: 24 … 31; the last frame holds a second.
  const std::vector<frame_control> expected = {
      {0, 0, V_WIDTH, V_HEIGHT, 200},
      {0, 0, V_WIDTH, V_HEIGHT, 100},
      {8, 8, 4, 4, 700},
      {24, 8, 4, 4, 1000},
  };
  EXPECT_EQ(frames_of(test_files["whole.png"]), expected);
}

TEST(RecordingRun, PartsOfARunAndTheirErrors) {
  if (V_WIDTH < 32 || V_HEIGHT < 16) GTEST_SKIP() << "its squares need 32 x 16 pixels";
  test_files.clear();
  app_options options;
  options.scale = 2, options.pixel_gap = 1;
  options.timing_ms[refresh_full] = 400, options.timing_ms[refresh_partial] = 100;
  const run_result r = run_app(options,
                               "300 record a.png\n"
                               "300 stop\n"
                               "500 record unwritable/b.png\n"
                               "900 stop\n"
                               "950 record c.png\n"
                               "2000 end\n",
                               squares, [] { board_delay(50); });
  EXPECT_EQ(r.status, 1) << "a recording that cannot be written fails the run";
  EXPECT_EQ(r.err, "app: dir/script.txt:3: record at 500 ms: cannot write 'dir/unwritable/b.png': "
                   "Permission denied\n");
  // A recording begun and stopped at once: the picture then, held a second. One stopped by the
  // run's end: the square until the partial refresh at 1000, then its change (with its gaps).
  const std::uint32_t W = V_WIDTH * 3 - 1, H = V_HEIGHT * 3 - 1;
  EXPECT_EQ(frames_of(test_files["dir/a.png"]), (std::vector<frame_control>{{0, 0, W, H, 1000}}));
  EXPECT_EQ(frames_of(test_files["dir/c.png"]),
            (std::vector<frame_control>{{0, 0, W, H, 50}, {72, 24, 11, 11, 1000}}));
  EXPECT_EQ(test_files.count("dir/unwritable/b.png"), 0u);
}

TEST(RecordingRun, OutFolderAndJunitReport) {
  test_files.clear();
  app_options options;
  options.out = "out";
  options.junit = "report.xml";
  const run_result r = run_app(
      options,
      "100 record parts/a.png\n"
      "200 stop\n"
      "300 record unwritable/b.png\n"
      "400 end\n",
      [] {}, [] { board_delay(50); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(test_files.count("out/parts/a.png"), 1u) << "a script's recording goes into --out";
  EXPECT_EQ(test_files.count("dir/parts/a.png"), 0u);
  // One that cannot be written is an error of the report, named after its record line.
  const std::string &xml = test_files["report.xml"];
  EXPECT_NE(xml.find("<testcase name=\"record unwritable/b.png\" classname=\"app\" time=\"0.300\">"
                     "\n    <error message=\"app: dir/script.txt:3: record at 300 ms: cannot write "
                     "&apos;out/unwritable/b.png&apos;: Permission denied\" type=\"file\">"),
            std::string::npos)
      << xml;
}

} // namespace
