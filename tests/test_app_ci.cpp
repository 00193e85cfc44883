// Runs as CI sees them: expects the run never reaches, goldens updated from the frames, an
// output folder, the JUnit report, and messages that quote what they were given printably.
#include "closing_line.h"
#include "test_app_run.h"

#include "draw/rect.h"
#include "snapshot/frame.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Setup draws a 4 × 4 square at (8, 8), waits until 1000 ms and fully refreshes it (1000 …
// 2999); the loop waits. From 3000 on the panel shows the square.
void square_setup() {
  fill_rect(8, 8, 4, 4, true);
  board_delay(1000);
  panel_refresh();
}
void idle_loop() {
  // Nothing is drawn here, so the panel keeps setup's square, and expects at different times after
  // 3000 see the same picture.
  board_delay(100);
}

// The PBM of the blank panel, and of the square alone.
std::string blank_pbm() {
  // The plane is shared with the app under test, so it is cleared first: a square left by an
  // earlier run would otherwise end up in the golden.
  clear_bit_buffer();
  return encode_pbm(frame_from_plane(), 1);
}
std::string square_pbm() {
  clear_bit_buffer();
  // This is the same rectangle that square_setup draws. Change both together, or the goldens made
  // here stop matching the panel. The square stays in the plane on return.
  fill_rect(8, 8, 4, 4, true);
  return encode_pbm(frame_from_plane(), 1);
}

// Counts newlines, so a last line without one is not counted.
int lines(const std::string &text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

// An expect counts as reached when its time is no later than the run's end, so 3000 passes with an
// end at 3000 and is missed with one at 2999. One that is missed fails the run with status 1, and
// the closing line counts it apart from the failed ones.
TEST(AppCi, ExpectsTheRunNeverReachesFail) {
  struct Case {
    const char *what;
    // The row with -1 sets no limit and leaves the end to the script's own `end` event.
    std::int64_t until;
    const char *script;
    int status;
    // A null err skips the comparison of messages. The expects text is compared with the tail of
    // the closing line, after its energy part is taken off.
    const char *err, *expects;
  };
  // In the first row the run stops at 4000: the expect at 3000 passes, and those at 5000 and 7000
  // are reported by their script lines, 2 and 4. The frame at 6000 is missed too, but gets no
  // message and no count.
  const Case cases[] = {
      {"--until before the last expects", 4000,
       "3000 expect golden/square.pbm\n5000 expect golden/square.pbm\n6000 frame f.png\n"
       "7000 expect golden/blank.pbm\n",
       1,
       "app: dir/script.txt:2: expect at 5000 ms: not reached: the run ended at 4000 ms\n"
       "app: dir/script.txt:4: expect at 7000 ms: not reached: the run ended at 4000 ms\n",
       "expects 1 passed, 0 failed, 2 not reached\n"},
      {"an expect at --until is reached", 3000, "3000 expect golden/square.pbm\n", 0, "",
       "expects 1 passed, 0 failed, 0 not reached\n"},
      {"an expect a millisecond past it is not", 2999, "3000 expect golden/square.pbm\n", 1,
       "app: dir/script.txt:1: expect at 3000 ms: not reached: the run ended at 2999 ms\n",
       "expects 0 passed, 0 failed, 1 not reached\n"},
      {"an expect at the end is reached", -1, "3000 expect golden/square.pbm\n3000 end\n", 0, "",
       "expects 1 passed, 0 failed, 0 not reached\n"},
      {"a failed one and one not reached", 3500,
       "3000 expect golden/blank.pbm\n3600 expect golden/blank.pbm\n", 1, nullptr,
       "expects 0 passed, 1 failed, 1 not reached\n"},
  };
  for (const Case &c : cases) {
    // test_files stands for the disk and outlives a run, so each case starts from an empty one.
    // The goldens go under dir/ because the script is dir/script.txt and its relative paths start
    // from there.
    test_files.clear();
    test_files["dir/golden/square.pbm"] = square_pbm();
    test_files["dir/golden/blank.pbm"] = blank_pbm();
    app_options options;
    options.until_ms = c.until;
    const run_result r = run_app(options, c.script, square_setup, idle_loop);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.err) {
      EXPECT_EQ(r.err, c.err) << c.what;
    }
    const std::string out = without_energy(r.out);
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of the test saying what failed.
    ASSERT_GE(out.size(), std::string(c.expects).size());
    EXPECT_EQ(out.substr(out.size() - std::string(c.expects).size()), c.expects) << c.what;
    // The closing line is the whole of the output here; messages about expects go to err.
    EXPECT_EQ(lines(r.out), 1) << r.out;
  }
}

// A script that is empty, or holds just comments and blank lines, is refused before the app
// starts, which `ran` staying false proves. It differs from a null script, which means a run
// without one.
TEST(AppCi, AScriptOfNoEventsIsAnError) {
  bool ran = false;
  for (const char *text : {"", "# nothing yet\n\n   \n"}) {
    const run_result r = run_app(
        app_options(), text, [&] { ran = true; }, nullptr);
    // Status 2 means that the run could not start; 1 means that it ran and something in it failed.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dir/script.txt: no events");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(ran);
}

// Old pictures are planted in both places where a diff could be, so each pass shows that the right
// one goes and also that the other is left alone.
TEST(AppCi, APassingExpectRemovesAnOldDiffPicture) {
  for (const bool out : {false, true}) {
    test_files.clear();
    test_files["dir/golden/square.pbm"] = square_pbm();
    test_files["dir/golden/square.diff.png"] = "an old failure";
    test_files["o/golden/square.diff.png"] = "an old failure";
    app_options options;
    if (out) options.out = "o";
    const run_result r =
        run_app(options, "3000 expect golden/square.pbm\n", square_setup, idle_loop);
    EXPECT_EQ(r.status, 0) << r.err;
    // With --out the diff pictures are DIR's: only that one goes.
    EXPECT_EQ(test_files.count("o/golden/square.diff.png"), out ? 0u : 1u);
    EXPECT_EQ(test_files.count("dir/golden/square.diff.png"), out ? 1u : 0u);
  }
}

TEST(AppCi, FramesWhoseNameEndsInPbmOfAnyCaseArePbm) {
  test_files.clear();
  const run_result r =
      run_app(app_options(), "3000 frame a.Pbm\n3000 frame b.pBm\n3000 frame c.PNG\n", square_setup,
              idle_loop);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test_files["dir/a.Pbm"], square_pbm());
  EXPECT_EQ(test_files["dir/b.pBm"], square_pbm());
  // A PNG file starts with a byte that is not text, and the letters follow it, hence the three
  // characters from index 1.
  EXPECT_EQ(test_files["dir/c.PNG"].substr(1, 3), "PNG");
}

TEST(AppCi, OutTakesFramesAndDiffsGoldensStayBesideTheScript) {
  test_files.clear();
  test_files["dir/golden/blank.pbm"] = blank_pbm();
  app_options options;
  // The slash at the end must not be doubled when paths are joined: f.pbm is expected at
  // build/o/f.pbm.
  options.out = "build/o/";
  const run_result r = run_app(options,
                               "3000 frame f.pbm\n"
                               "3000 frame sub/deeper/g.png\n"
                               "3000 frame /abs/h.pbm\n"
                               "3000 expect golden/blank.pbm\n",
                               square_setup, idle_loop);
  // The one failure is the expect, as the golden is blank and the panel shows the square. It is
  // what makes the diff picture checked below.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(test_files.count("build/o/f.pbm"), 1u);
  EXPECT_EQ(test_files.count("build/o/sub/deeper/g.png"), 1u);
  EXPECT_EQ(test_files.count("/abs/h.pbm"), 1u) << "an absolute path is where it says";
  EXPECT_EQ(test_files.count("build/o/golden/blank.diff.png"), 1u);
  // The sum is 0 only if both files are absent beside the script.
  EXPECT_EQ(test_files.count("dir/f.pbm") + test_files.count("dir/golden/blank.diff.png"), 0u);
  EXPECT_NE(r.err.find("diff picture: build/o/golden/blank.diff.png\n"), std::string::npos)
      << r.err;
  // An absolute path's folders are made too.
  EXPECT_EQ(test_folders, (std::set<std::string>{"build", "build/o", "build/o/sub",
                                                 "build/o/sub/deeper", "build/o/golden", "/abs"}));
  // output_path is given no options: it answers for the run that was started last, so these checks
  // must come before the next run_app.
  EXPECT_EQ(output_path("x.png"), "build/o/x.png");
  EXPECT_EQ(output_path("/x.png"), "/x.png");

  // The folder is made before the run, even for a script that writes nothing; one that cannot
  // be made stops it there.
  options.out = "made";
  EXPECT_EQ(run_app(options, "100 tap up\n", nullptr, idle_loop).status, 0);
  // Comparing the whole set also shows that the folders of the run before are forgotten.
  EXPECT_EQ(test_folders, std::set<std::string>{"made"});
  options.out = "unmakable";
  const run_result bad = run_app(options, "100 frame f.png\n", nullptr, idle_loop);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "--out: cannot create the folder 'unmakable': Permission denied");
  // A folder inside it that cannot be made is the frame's failure, named.
  test_files.clear();
  options.out = "o";
  const run_result inside = run_app(options, "100 frame unmakable/f.png\n", nullptr, idle_loop);
  EXPECT_EQ(inside.status, 1);
  EXPECT_EQ(inside.err,
            "app: dir/script.txt:1: frame at 100 ms: cannot write 'o/unmakable/f.png': cannot "
            "create the folder 'o/unmakable': Permission denied\n");
}

// With update on, an expect writes the panel's picture where the golden differs, is missing or
// cannot be read as one, and then counts as passed. A golden that already matches gets no line in
// the output.
TEST(AppCi, UpdateWritesTheGoldensThatChanged) {
  test_files.clear();
  test_files["dir/golden/same.pbm"] = square_pbm();
  test_files["dir/golden/old.pbm"] = blank_pbm();
  test_files["dir/golden/old.diff.png"] = "an old failure";
  test_files["dir/golden/junk.pbm"] = "not a PBM";
  app_options options;
  options.update = true;
  const run_result r = run_app(options,
                               "3000 expect golden/same.pbm\n"
                               "3000 expect golden/old.pbm\n"
                               "3000 expect golden/new.pbm\n"
                               "3000 expect golden/junk.pbm\n",
                               square_setup, idle_loop);
  EXPECT_EQ(r.status, 0) << r.err;
  // Updates are news, not failures, so they are printed to out and err stays empty.
  EXPECT_EQ(r.err, "");
  // The search starts at size - 2 to step over the final newline and find the one before the
  // closing line. What is kept is everything up to there, which is the update lines alone. The 16
  // pixels are the 4 × 4 square against a blank golden.
  EXPECT_EQ(r.out.substr(0, r.out.rfind('\n', r.out.size() - 2) + 1),
            "dir/script.txt:2: updated 'dir/golden/old.pbm' (16 pixels changed)\n"
            "dir/script.txt:3: updated 'dir/golden/new.pbm' (new)\n"
            "dir/script.txt:4: updated 'dir/golden/junk.pbm' (it was not a golden of the display: "
            "not a binary PBM (P4) file)\n");
  EXPECT_NE(without_energy(r.out).find("expects 4 passed, 0 failed, 0 not reached\n"),
            std::string::npos);
  for (const char *golden : {"same", "old", "new", "junk"})
    EXPECT_EQ(test_files["dir/golden/" + std::string(golden) + ".pbm"], square_pbm()) << golden;
  // An updated golden makes its old diff picture out of date, so that goes as it does after a
  // pass.
  EXPECT_EQ(test_files.count("dir/golden/old.diff.png"), 0u);

  // A golden that cannot be written fails the run; one never reached is not updated.
  test_files.clear();
  // The end falls between the two expects: the one at 3000 is tried and the one at 4000 is not.
  options.until_ms = 3500;
  const run_result bad =
      run_app(options, "3000 expect unwritable/a.pbm\n4000 expect golden/later.pbm\n", square_setup,
              idle_loop);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "app: dir/script.txt:1: expect at 3000 ms: cannot write 'dir/unwritable/a.pbm': "
            "Permission denied\n"
            "app: dir/script.txt:2: expect at 4000 ms: not reached: the run ended at 3500 ms\n");
  EXPECT_EQ(test_files.count("dir/golden/later.pbm"), 0u);
}

// The text between the first `from` after `at` and the following `to`.
std::string between(const std::string &text, const std::string &from, const std::string &to,
                    std::size_t at = 0) {
  // If `from` is not found, the result is a text saying so, which then shows up in the failed
  // comparison.
  const std::size_t start = text.find(from, at);
  if (start == std::string::npos) return "(no " + from + ")";
  const std::size_t stop = text.find(to, start + from.size());
  // When `to` is missing, stop is npos and the count comes out larger than what is left, so substr
  // returns the rest of the text.
  return text.substr(start + from.size(), stop - start - from.size());
}

TEST(AppCi, JunitReportOfTheExpects) {
  test_files.clear();
  test_files["dir/golden/square.pbm"] = square_pbm();
  test_files["dir/golden/blank.pbm"] = blank_pbm();
  // The name holds four characters that need escaping in an XML attribute. Its expect passes, so
  // the name is tested apart from any message.
  test_files["dir/g&<\"'.pbm"] = square_pbm();
  app_options options;
  options.junit = "report.xml";
  options.until_ms = 5000;
  const run_result r = run_app(options,
                               "3000 expect golden/square.pbm\n"
                               "3100 expect golden/blank.pbm\n"
                               "3200 expect missing.pbm\n"
                               "3300 frame unwritable/f.png\n"
                               "3400 expect g&<\"'.pbm\n"
                               "6000 expect golden/square.pbm\n",
                               square_setup, idle_loop);
  EXPECT_EQ(r.status, 1);
  // This is a reference into test_files, so it must not be used after the clear further down.
  const std::string &xml = test_files["report.xml"];
  EXPECT_EQ(xml.substr(0, xml.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // The six cases are five expects and the frame that could not be written. Two pass; the
  // differing picture and the expect not reached are failures; the missing golden and the
  // unwritten frame are errors. The time is the run's end, 5000 ms, in seconds.
  EXPECT_EQ(between(xml, "<testsuite ", ">"),
            "name=\"dir/script.txt\" tests=\"6\" failures=\"2\" errors=\"2\" skipped=\"0\" "
            "time=\"5.000\"");
  // The slash at the end shows that a passed case is an element with no content.
  EXPECT_EQ(between(xml, "<testcase ", ">"),
            "name=\"golden/square.pbm\" classname=\"app\" time=\"3.000\"/");
  // Quotes inside the message are escaped, so the next plain quote ends the attribute and
  // `between` gets all of it. The square from (8, 8), 4 wide and 4 high, gives the ranges 8-11.
  EXPECT_EQ(between(xml, "<failure message=\"", "\""),
            "app: dir/script.txt:2: expect at 3100 ms: 16 pixels differ from "
            "&apos;dir/golden/blank.pbm&apos;, "
            "within x 8-11, y 8-11, the first at (8, 8); diff picture: dir/golden/blank.diff.png");
  // The first "missing" is in the name of the third case, so the search from there finds the case
  // after it, the frame.
  EXPECT_EQ(between(xml, "<testcase ", ">", xml.find("missing")),
            "name=\"frame unwritable/f.png\" classname=\"app\" time=\"3.300\"");
  EXPECT_NE(xml.find("name=\"g&amp;&lt;&quot;&apos;.pbm\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<error message=\"app: dir/script.txt:3: expect at 3200 ms: cannot read "
                     "&apos;dir/missing.pbm&apos;: No such file or directory; run with --update to "
                     "make it\" type=\"file\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<failure message=\"app: dir/script.txt:6: expect at 6000 ms: not reached: "
                     "the run ended at 5000 ms\""),
            std::string::npos)
      << xml;
  // "</testsuite>" has 12 characters and the newline makes 13, so nothing may follow the closing
  // tag.
  EXPECT_EQ(xml.substr(xml.size() - 13), "</testsuite>\n");

  // A script that cannot run is the report's one error.
  test_files.clear();
  // Setup and loop can be null because the script is refused before either would be called.
  const run_result bad = run_app(options, "10 wiggle\n", nullptr, nullptr);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(test_files["report.xml"].find("tests=\"1\" failures=\"0\" errors=\"1\""),
            std::string::npos)
      << test_files["report.xml"];
  EXPECT_NE(test_files["report.xml"].find(
                "<error message=\"dir/script.txt:1: &apos;wiggle&apos; is not an event"),
            std::string::npos)
      << test_files["report.xml"];
}

// Every message about a place in a file says it as FILE:LINE: what (editors jump to it): a
// script's line not understood or not allowed, and every event's failure, each of its lines.
TEST(AppCi, OneStyleForFileAndLine) {
  struct Case {
    const char *what;
    const char *script;
    bool record;
    // The status also decides how the case is run: the rows with 1 get a time limit.
    int status;
    const char *first; // the message's first line, its place and the start of what
  };
  const Case cases[] = {
      {"a line not understood", "10 tap up\n\n10 wiggle\n", false, 2,
       "dir/script.txt:3: 'wiggle' is not an event"},
      {"a time out of order", "10 tap up\n5 tap up\n", false, 2,
       "dir/script.txt:2: time 5 is before the line above's 10"},
      {"an escape not understood", "10 serial a\\q\n", false, 2,
       "dir/script.txt:1: serial takes text whose escapes are"},
      {"a record beside --record", "10 tap up\n20 record r.png\n", true, 2,
       "dir/script.txt:2: record while --record records the whole run"},
      {"a missing golden", "3000 expect golden/none.pbm\n", false, 1,
       "app: dir/script.txt:1: expect at 3000 ms: cannot read 'dir/golden/none.pbm'"},
      {"a golden that is no PBM", "3000 expect golden/bad.pbm\n", false, 1,
       "app: dir/script.txt:1: expect at 3000 ms: 'dir/golden/bad.pbm': "},
      {"a golden that differs", "3000 expect golden/blank.pbm\n", false, 1,
       "app: dir/script.txt:1: expect at 3000 ms: 16 pixels differ"},
      {"a frame not written", "# a comment\n3000 frame unwritable/f.png\n", false, 1,
       "app: dir/script.txt:2: frame at 3000 ms: cannot write"},
      {"a recording not written", "3000 record unwritable/r.png\n3100 stop\n", false, 1,
       "app: dir/script.txt:1: record at 3000 ms: cannot write"},
      {"an expect not reached", "1000 tap up\n99999 expect golden/blank.pbm\n", false, 1,
       "app: dir/script.txt:2: expect at 99999 ms: not reached"},
      {"a Serial line not printed", "3000 expect-serial hello\n", false, 1,
       "app: dir/script.txt:1: expect-serial at 3000 ms: no line of the Serial output so far is "
       "'hello'; it printed nothing"},
  };
  for (const Case &c : cases) {
    test_files.clear();
    test_files["dir/golden/blank.pbm"] = blank_pbm();
    // A header for 3 × 3 pixels, far smaller than the display. The row checks the message up to
    // the colon after the file's name, not the reason that follows.
    test_files["dir/golden/bad.pbm"] = "P4\n3 3\n...";
    app_options options;
    if (c.record) options.record = "all.png";
    // A script without `end` runs until its last event, so without this limit the expect at 99999
    // would be reached.
    if (c.status == 1) options.until_ms = 5000;
    const run_result r = run_app(options, c.script, square_setup, idle_loop);
    EXPECT_EQ(r.status, c.status) << c.what;
    // Only the start is compared. If err is shorter than `first`, compare returns a value other
    // than 0 and the check fails without reading past the end.
    EXPECT_EQ(r.err.compare(0, std::strlen(c.first), c.first), 0) << c.what << ": " << r.err;
    // The search covers the whole text, so a later line of the message cannot give its place in
    // another style either.
    EXPECT_EQ(r.err.find(": line "), std::string::npos) << c.what << ": " << r.err;
  }
}

// Frames, recordings and goldens written by --update make the folders they need, beside the
// script as inside --out's; a missing golden says how to make it, and --update makes it.
TEST(AppCi, FilesMakeTheirFolders) {
  struct Case {
    const char *what;
    const char *script;
    const char *record; // --record
    bool update;
    const char *file;              // a file the run wrote
    std::set<std::string> folders; // among the folders it made
  };
  const Case cases[] = {
      {"a frame",
       "3000 frame shots/after.png\n",
       "",
       false,
       "dir/shots/after.png",
       {"dir", "dir/shots"}},
      {"a recording",
       "100 record clips/a/r.png\n3100 stop\n",
       "",
       false,
       "dir/clips/a/r.png",
       {"dir/clips", "dir/clips/a"}},
      {"--record", "3000 tap up\n", "runs/all.png", false, "runs/all.png", {"runs"}},
      {"a golden, --update",
       "3000 expect golden/new/square.pbm\n",
       "",
       true,
       "dir/golden/new/square.pbm",
       {"dir/golden", "dir/golden/new"}},
      {"a Serial golden, --update",
       "3000 expect-serial-file serial/out.txt\n",
       "",
       true,
       "dir/serial/out.txt",
       {"dir/serial"}},
  };
  for (const Case &c : cases) {
    // Starting with no files makes the two golden rows create theirs, as --update has nothing to
    // compare with.
    test_files.clear();
    app_options options;
    options.record = c.record;
    options.update = c.update;
    const run_result r = run_app(options, c.script, square_setup, idle_loop);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(test_files.count(c.file), 1u) << c.what;
    // The named folders must be among those made, but others may be there too, so a row need not
    // list them all.
    for (const std::string &folder : c.folders)
      EXPECT_EQ(test_folders.count(folder), 1u) << c.what << ": " << folder;
  }
  // The golden that --update made is then compared.
  test_files.clear();
  const run_result missing =
      run_app(app_options(), "3000 expect golden/square.pbm\n", square_setup, idle_loop);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "app: dir/script.txt:1: expect at 3000 ms: cannot read "
                         "'dir/golden/square.pbm': No such file or directory; run with --update "
                         "to make it\n");
  app_options update;
  update.update = true;
  // The files are not cleared between these runs: the golden written here is the one that the
  // plain run after it reads and passes.
  EXPECT_EQ(run_app(update, "3000 expect golden/square.pbm\n", square_setup, idle_loop).status, 0);
  EXPECT_EQ(
      run_app(app_options(), "3000 expect golden/square.pbm\n", square_setup, idle_loop).status, 0);
}

TEST(AppCi, MessagesQuoteInputPrintably) {
  // The length is given because the text contains a zero byte, at which a plain C string would
  // end. A backslash is doubled so that it cannot be taken for the start of an escape; the space
  // and ~ are printable and stay.
  EXPECT_EQ(printable(std::string("a\tb\nc\rd\\e\0f\x7f\x1b\xff\x80 ~", 17)),
            "a\\tb\\nc\\rd\\\\e\\x00f\\x7f\\x1b\\xff\\x80 ~");
  EXPECT_EQ(printable(std::string(200, 'x')), std::string(200, 'x'));
  // One byte over the limit of 200 is cut, and the three bytes added are an ellipsis in UTF-8.
  EXPECT_EQ(printable(std::string(201, 'x')), std::string(200, 'x') + "\xe2\x80\xa6");
  // The limit counts bytes of the input, not characters printed: 199 and the \x01 make 200,
  // although they print as 203, and the \x02 is dropped.
  EXPECT_EQ(printable(std::string(199, 'x') + "\x01\x02"),
            std::string(199, 'x') + "\\x01\xe2\x80\xa6");

  test_files.clear();
  // The script may hold such bytes in a file's name; they are escaped when the message quotes the
  // path.
  const run_result r =
      run_app(app_options(), "100 frame unwritable/\x01\xff.png\n", nullptr, idle_loop);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "app: dir/script.txt:1: frame at 100 ms: cannot write "
                   "'dir/unwritable/\\x01\\xff.png': Permission denied\n");
}

} // namespace
