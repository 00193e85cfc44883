// The runners' options and the headless script's lines.
#include "emulator/run/runtime.h"
#include "emulator/run/script.h"
#include "snapshot/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The program's name is given with a folder in front, so that parsing also has to strip it:
// TheRunsOptionsForCi expects o.program to be my_app. The vector is a copy, and the insertion
// leaves the caller's row as it was.
options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "/some/folder/my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

// An empty command line is a good one, and these are the values that the other tests rely on for
// options they leave out.
TEST(AppOptions, Defaults) {
  app_options o;
  std::string message;
  ASSERT_EQ(parse({}, &o, &message), options_run);
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.pixel_gap, 0);
  EXPECT_STREQ(o.look->name, "white-on-black");
  // The times are indexed by the kind of refresh. The tests below use the plain indices 0, 1 and 2
  // for the same full, fast and partial.
  EXPECT_EQ(o.timing_ms[refresh_full], 2000u);
  EXPECT_EQ(o.timing_ms[refresh_fast], 1000u);
  EXPECT_EQ(o.timing_ms[refresh_partial], 300u);
  // -1 stands for no end time. It cannot be mistaken for a given one, because 0 is a valid
  // --until.
  EXPECT_EQ(o.until_ms, -1);
  // What follows the last slash is the name, and a path without a slash is the name already.
  EXPECT_EQ(program_name("/some/folder/my_app"), "my_app");
  EXPECT_EQ(program_name("my_app"), "my_app");
}

// The rows take both spellings, a separate value and one after an equals sign, and the ends of the
// ranges: scale 1 and 16, gap 0 and 4, times 0 and 60000.
TEST(AppOptions, GoodValues) {
  struct Case {
    std::vector<const char *> args;
    int scale, gap;
    const char *theme;
    std::uint32_t full, fast, partial;
    // Needs 64 bits and a sign, as it holds both -1 and the largest time, 4294967295.
    std::int64_t until;
  };
  const Case cases[] = {
      {{"--scale", "1"}, 1, 0, "white-on-black", 2000, 1000, 300, -1},
      {{"--scale=16", "--pixel-gap", "4"}, 16, 4, "white-on-black", 2000, 1000, 300, -1},
      {{"--theme", "paper", "--pixel-gap=0"}, 2, 0, "paper", 2000, 1000, 300, -1},
      {{"--theme=lcd-green"}, 2, 0, "lcd-green", 2000, 1000, 300, -1},
      {{"--timing", "0,0,0"}, 2, 0, "white-on-black", 0, 0, 0, -1},
      {{"--timing=60000,1,299"}, 2, 0, "white-on-black", 60000, 1, 299, -1},
      {{"--headless", "--until", "0"}, 2, 0, "white-on-black", 2000, 1000, 300, 0},
      {{"--headless", "--until=4294967295"}, 2, 0, "white-on-black", 2000, 1000, 300, 4294967295},
  };
  for (const Case &c : cases) {
    app_options o;
    std::string message;
    // An ASSERT, because the fields of a refused command line say nothing about the values in the
    // row.
    ASSERT_EQ(parse(c.args, &o, &message), options_run) << c.args[0] << ": " << message;
    EXPECT_EQ(o.scale, c.scale) << c.args[0];
    EXPECT_EQ(o.pixel_gap, c.gap) << c.args[0];
    EXPECT_STREQ(o.look->name, c.theme) << c.args[0];
    EXPECT_EQ(o.timing_ms[0], c.full) << c.args[0];
    EXPECT_EQ(o.timing_ms[1], c.fast) << c.args[0];
    EXPECT_EQ(o.timing_ms[2], c.partial) << c.args[0];
    EXPECT_EQ(o.until_ms, c.until) << c.args[0];
  }
}

// Each bad option: one line naming it, and nothing of it taken.
TEST(AppOptions, BadValuesNameTheOption) {
  // A number must fill its whole argument and fit its range: 2x is refused for its tail, and
  // twenty nines, too many for 64 bits, are refused and not wrapped into something valid. Later
  // rows hold options that are well formed but lack the one they depend on, such as --until
  // without --headless, or --update without --script.
  struct Case {
    std::vector<const char *> args;
    const char *message;
  };
  const Case cases[] = {
      {{"--scale", "0"}, "--scale '0' is not a whole number from 1 to 16 (see --help)"},
      {{"--scale", "17"}, "--scale '17' is not a whole number from 1 to 16 (see --help)"},
      {{"--scale=2x"}, "--scale '2x' is not a whole number from 1 to 16 (see --help)"},
      {{"--scale", "-1"}, "--scale '-1' is not a whole number from 1 to 16 (see --help)"},
      {{"--scale", "99999999999999999999"},
       "--scale '99999999999999999999' is not a whole number from 1 to 16 (see --help)"},
      {{"--scale"}, "--scale needs a value (see --help)"},
      {{"--pixel-gap", "5"}, "--pixel-gap '5' is not a whole number from 0 to 4 (see --help)"},
      {{"--theme", "sepia"},
       "--theme 'sepia' is not a theme (white-on-black, paper, oled-blue, lcd-green, "
       "black-on-white, oled-white, oled-yellow-blue) (see --help)"},
      {{"--timing", "1,2"},
       "--timing '1,2' is not three times in ms from 0 to 60000, as "
       "FULL,FAST,PARTIAL (see --help)"},
      {{"--timing", "1,2,3,4"},
       "--timing '1,2,3,4' is not three times in ms from 0 to 60000, "
       "as FULL,FAST,PARTIAL (see --help)"},
      {{"--timing", "60001,2,3"},
       "--timing '60001,2,3' is not three times in ms from 0 to "
       "60000, as FULL,FAST,PARTIAL (see --help)"},
      {{"--timing", "1,,3"},
       "--timing '1,,3' is not three times in ms from 0 to 60000, as "
       "FULL,FAST,PARTIAL (see --help)"},
      {{"--timing", "1,-2,3"},
       "--timing '1,-2,3' is not three times in ms from 0 to 60000, as "
       "FULL,FAST,PARTIAL (see --help)"},
      {{"--timing", " 1,2,3"},
       "--timing ' 1,2,3' is not three times in ms from 0 to 60000, as "
       "FULL,FAST,PARTIAL (see --help)"},
      {{"--headless", "--until", "4294967296"},
       "--until '4294967296' is not a time from 0 to 4294967295 ms, in ms or with a unit (ms, s, "
       "min, "
       "h, d) (see --help)"},
      {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
      {{"-x"}, "unknown option '-x' (see --help)"},
      {{"stray"}, "unknown option 'stray' (see --help)"},
      {{"--script", "s.txt"}, "--script needs --headless (see --help)"},
      {{"--until", "5"}, "--until needs --headless (see --help)"},
      {{"--out", "o"}, "--out needs --headless (see --help)"},
      {{"--update"}, "--update needs --headless (see --help)"},
      {{"--headless", "--update"},
       "--update needs --script: it writes the goldens of the script's expects (see --help)"},
      {{"--junit", "r.xml"}, "--junit needs --headless (see --help)"},
      {{"--headless", "--out="}, "--out '' is not a folder (see --help)"},
      {{"--headless", "--junit="}, "--junit '' is not a file (see --help)"},
      {{"--update=yes"}, "--update takes no value (see --help)"},
      // What the option quotes is made printable.
      {{"--scale", "\x1b[2J\t\xff"},
       "--scale '\\x1b[2J\\t\\xff' is not a whole number from 1 to 16 (see --help)"},
      {{"--\x01"}, "unknown option '--\\x01' (see --help)"},
  };
  for (const Case &c : cases) {
    app_options o;
    std::string message;
    EXPECT_EQ(parse(c.args, &o, &message), options_bad) << c.args[0];
    // The whole text is compared, so a change to a range, to the list of themes or to the wording
    // has to be made here too.
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(message.find('\n'), std::string::npos);
    // The three times are taken together or not at all. If they were stored one by one, '1,2'
    // would leave 2 here before its missing third number was noticed.
    EXPECT_EQ(o.timing_ms[1], 1000u) << "a bad --timing leaves the times as they were";
  }
}

// --panel-colours, and a colour module's --panel setting it (an option after it overriding it);
// the page's parameter the same; a bad value named with its choices.
TEST(AppOptions, PanelColours) {
  // For the colours the last option wins, whichever of the two it is: grey4 and then GDEY042Z98
  // gives bwr, while GDEY042Z98 and then bw gives bw.
  const struct {
    std::vector<const char *> args;
    panel_colour_set colours;
  } cases[] = {
      {{}, colours_bw},
      {{"--panel-colours", "bwr"}, colours_bwr},
      {{"--panel-colours=grey4"}, colours_grey4},
      {{"--panel-colours", "bwr", "--panel-colours", "bw"}, colours_bw},
      {{"--panel", "GDEY042Z98"}, colours_bwr},
      {{"--panel", "4.2in-uc8176-bwr"}, colours_bwr},
      {{"--panel", "GDEY029T94-grey4"}, colours_grey4},
      {{"--panel", "GDEY042T81"}, colours_bw},
      {{"--panel-colours", "grey4", "--panel", "GDEY042Z98"}, colours_bwr},
      {{"--panel", "GDEY042Z98", "--panel-colours", "bw"}, colours_bw},
  };
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    // The last argument is the label, since it tells the rows apart better than the first. The
    // empty row needs its own text because back() on an empty vector is undefined.
    const char *first = c.args.empty() ? "(none)" : c.args.back();
    const options_result result = parse(c.args, &o, &message);
    // A module fits only a build of its own size, so this refusal is expected for some rows in
    // each build. Only this message is passed over; a refusal for another reason still fails at
    // the ASSERT below.
    if (result == options_bad && message.find("build it with PANEL") != std::string::npos)
      continue; // a module of another size than the build's
    ASSERT_EQ(result, options_run) << first << ": " << message;
    EXPECT_EQ(o.panel_colours, c.colours) << first;
  }
  app_options o;
  std::string message;
  EXPECT_EQ(parse({"--panel-colours", "red"}, &o, &message), options_bad);
  EXPECT_EQ(message,
            "--panel-colours 'red' is not a panel's colours (bw, bwr, grey4) (see --help)");
  std::string error;
  // The page's parameter takes the same values but words its error differently: the name without
  // dashes, then the choices, and no pointer to --help.
  EXPECT_TRUE(set_page_option("panel-colours", "grey4", &o, &error)) << error;
  EXPECT_EQ(o.panel_colours, colours_grey4);
  EXPECT_FALSE(set_page_option("panel-colours", "rgb", &o, &error));
  EXPECT_EQ(error, "panel-colours=rgb: not a panel's colours; one of bw, bwr, grey4");
  EXPECT_EQ(parse({"--help"}, &o, &message), options_help);
  EXPECT_NE(message.find("--panel-colours"), std::string::npos);
}

TEST(AppOptions, TheRunsOptionsForCi) {
  app_options o;
  std::string message;
  // With both --headless and --script present, --update is accepted; BadValuesNameTheOption has
  // the refusals when one of them is missing.
  ASSERT_EQ(
      parse({"--headless", "--script", "s.txt", "--out", "build/o", "--update", "--junit=r.xml"},
            &o, &message),
      options_run)
      << message;
  EXPECT_EQ(o.out, "build/o");
  EXPECT_TRUE(o.update);
  EXPECT_EQ(o.junit, "r.xml");
  EXPECT_EQ(o.program, "my_app") << "the program's name, for its messages";
  // The escape byte becomes the four visible characters \x1b, so a program's name put into a
  // message cannot steer the terminal. The bytes after it are printable and stay as they are.
  EXPECT_EQ(program_name("bin/a\x1b]0;b"), "a\\x1b]0;b");
}

TEST(AppOptions, HelpListsEveryOption) {
  app_options o;
  std::string message;
  // Help is the result even though a valid option stands before it, and its text comes back in the
  // string that otherwise carries the error.
  ASSERT_EQ(parse({"--scale", "3", "--help"}, &o, &message), options_help);
  for (const char *option : {"--scale", "--pixel-gap", "--theme", "--timing", "--headless",
                             "--script", "--until", "--out", "--update", "--junit", "--help",
                             "white-on-black", "paper", "oled-blue", "lcd-green", "black-on-white"})
    EXPECT_NE(message.find(option), std::string::npos) << option;
}

// set_option takes the short name without dashes, so --pixel-gap is gap here. Its error for an
// unknown name still puts the dashes in front, unlike that of set_page_option below.
TEST(AppOptions, SetOptionByNameAsThePageGivesThem) {
  app_options o;
  std::string error;
  EXPECT_TRUE(set_option("gap", "3", &o, &error));
  EXPECT_EQ(o.pixel_gap, 3);
  EXPECT_TRUE(set_option("timing", "5,6,7", &o, &error));
  EXPECT_EQ(o.timing_ms[2], 7u);
  EXPECT_FALSE(set_option("colour", "red", &o, &error));
  EXPECT_EQ(error, "unknown option '--colour'");
}

// The page's address: each bad parameter worded as the address gives it, the option unchanged.
TEST(AppOptions, PageOptionsNameTheAddressParameter) {
  struct Case {
    const char *name, *value, *message;
  };
  // Some of these are good options on the command line, such as headless, out and junit, but the
  // page does not offer them and they are refused like the unknown zoom. The last row has an empty
  // name and an empty value, which leaves just the equals sign to quote.
  const Case cases[] = {
      {"theme", "foo",
       "theme=foo: not a theme; one of white-on-black, paper, oled-blue, lcd-green, "
       "black-on-white, oled-white, oled-yellow-blue"},
      {"scale", "0", "scale=0: not a whole number from 1 to 16"},
      {"scale", "two", "scale=two: not a whole number from 1 to 16"},
      {"gap", "5", "gap=5: not a whole number from 0 to 4"},
      {"timing", "1,2", "timing=1,2: not three times in ms from 0 to 60000, as FULL,FAST,PARTIAL"},
      {"zoom", "3", "zoom=3: not an option"},
      {"headless", "1", "headless=1: not an option"},
      {"out", "frames", "out=frames: not an option"},
      {"junit", "report.xml", "junit=report.xml: not an option"},
      {"", "", "=: not an option"},
  };
  for (const Case &c : cases) {
    app_options o;
    std::string error;
    EXPECT_FALSE(set_page_option(c.name, c.value, &o, &error)) << c.name;
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.pixel_gap, 0);
    // Compares the pointer and not the name: the default look is the first entry of THEMES itself,
    // and a refused theme must leave it there.
    EXPECT_EQ(o.look, &THEMES[0]);
  }
  app_options o;
  std::string error;
  // Two good parameters in turn on the same options: the second must not undo the first.
  EXPECT_TRUE(set_page_option("theme", "paper", &o, &error));
  EXPECT_TRUE(set_page_option("gap", "1", &o, &error));
  EXPECT_STREQ(o.look->name, "paper");
  EXPECT_EQ(o.pixel_gap, 1);
}

TEST(Script, EventsAndPaths) {
  // The text mixes what a script may hold between its events: whole-line and trailing comments, an
  // empty line, runs of spaces, a tab and a Windows line end.
  const std::string text = "# time event\n"
                           "\n"
                           "0 press up\n"
                           "500   press   down        # held from 500 on\n"
                           "650\trelease down\r\n"
                           "700 tap select\n"
                           "900 turn 3\n"
                           "900 turn -2\n"
                           "1000 frame menu.png\n"
                           "1000 expect golden/menu.pbm\n"
                           "1000 frame /tmp/abs.PBM\n"
                           "5000 end # done\n"
                           "# trailing comment\n";
  script parsed;
  std::string error;
  ASSERT_TRUE(parse_script(text, &parsed, &error)) << error;
  const std::vector<script_event> &events = parsed.events;
  // An ASSERT, because the checks below index up to events[9].
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].action, action_press);
  EXPECT_EQ(events[0].which, button_up);
  EXPECT_EQ(events[0].line, 3u);
  EXPECT_EQ(events[1].time_ms, 500u);
  EXPECT_EQ(events[1].which, button_down);
  EXPECT_EQ(events[2].action, action_release);
  EXPECT_EQ(events[3].action, action_tap);
  EXPECT_EQ(events[3].which, button_select);
  EXPECT_EQ(events[4].value, 3);
  // Steps are signed, and two events at the same time, here 900, both stay, in the order they were
  // written.
  EXPECT_EQ(events[5].value, -2);
  // Paths as the script writes them; the run takes them from the script's folder or --out's.
  EXPECT_EQ(event_path(parsed, events[6]), "menu.png");
  EXPECT_EQ(events[7].action, action_expect);
  EXPECT_EQ(event_path(parsed, events[7]), "golden/menu.pbm");
  // An absolute path and an extension in capitals come through unchanged.
  EXPECT_EQ(event_path(parsed, events[8]), "/tmp/abs.PBM");
  EXPECT_EQ(events[9].action, action_end);
  EXPECT_EQ(events[9].line, 12u);
  // The slash stays on the folder, so a file name can be appended directly; a bare file name gives
  // an empty folder, which leaves the name as it is.
  EXPECT_EQ(folder_of("a/b/script.txt"), "a/b/");
  EXPECT_EQ(folder_of("script.txt"), "");
}

TEST(Script, EachErrorNamesItsLine) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case cases[] = {
      {"100 tap up\n50 tap up\n", "2: time 50 is before the line above's 100"},
      {"abc tap up\n", "1: 'abc' is not a time in ms from 0 to 4294967295"},
      {"-5 tap up\n", "1: '-5' is not a time in ms from 0 to 4294967295"},
      {"4294967296 end\n", "1: '4294967296' is not a time in ms from 0 to 4294967295"},
      {"\n\n100\n", "3: a time without an event"},
      {"100 jump up\n",
       "1: 'jump' is not an event: press, release, tap, turn, frame, "
       "expect, record, stop, serial, expect-serial, expect-serial-file, expect-energy or end"},
      {"100 press middle\n", "1: 'middle' is not a button: up, down, left, right, select or back"},
      {"100 press\n", "1: press takes one button: up, down, left, right, select or back"},
      {"100 tap up down\n", "1: tap takes one button: up, down, left, right, select or back"},
      {"100 turn\n", "1: turn takes a number of steps from -1000000 to 1000000"},
      {"100 turn 2x\n", "1: turn takes a number of steps from -1000000 to 1000000"},
      {"100 turn 1000001\n", "1: turn takes a number of steps from -1000000 to 1000000"},
      {"100 frame a.jpg\n", "1: frame 'a.jpg' does not end in .png or .pbm"},
      {"100 frame\n", "1: frame takes one file name (without spaces)"},
      {"100 expect a.gif\n", "1: expect 'a.gif' does not end in .pbm or .png"},
      {"100 expect a b.pbm\n", "1: expect takes one file name (without spaces)"},
      {"100 end now\n", "1: end takes nothing after it"},
      {"100 end\n200 tap up\n", "2: an event after end"},
  };
  for (const Case &c : cases) {
    script parsed;
    std::string error;
    // Real lines start at 1, so a 0 left here would show in the comparison that the parser did not
    // set it.
    std::uint32_t line = 0;
    EXPECT_FALSE(parse_script(c.text, &parsed, &error, &line)) << c.text;
    // The parser gives the line and the text separately, and they are joined here only to compare
    // both at once.
    EXPECT_EQ(std::to_string(line) + ": " + error, c.error);
  }
}

TEST(Script, ErrorsQuoteTheLinePrintably) {
  // Longer than the 200 characters a message quotes: the rest is cut and an ellipsis, three bytes
  // in UTF-8, takes its place. The last row's word has exactly 200 and is quoted whole, without
  // the ellipsis.
  const std::string long_word(300, 'w');
  struct Case {
    std::string text, error;
  };
  // The first text is built with a length because a plain literal would end at its zero byte. A
  // backslash in the script is doubled in the quote, which keeps it apart from the backslash that
  // begins an escape such as \x7f.
  const Case cases[] = {
      {std::string("100 tap up\n1\0 tap up\n", 20),
       "2: '1\\x00' is not a time in ms from 0 to 4294967295"},
      {"100 t\xffp up\n", "1: 't\\xffp' is not an event: press, release, tap, turn, "
                          "frame, expect, record, stop, serial, expect-serial, expect-serial-file, "
                          "expect-energy or end"},
      {"100 press \x1b[2J\n",
       "1: '\\x1b[2J' is not a button: up, down, left, right, select or back"},
      {"100 frame a\\b\x7f.jpg\n", "1: frame 'a\\\\b\\x7f.jpg' does not end in .png or .pbm"},
      {"100 " + long_word + "\n",
       "1: '" + long_word.substr(0, 200) +
           "\xe2\x80\xa6' is not an event: press, release, "
           "tap, turn, frame, expect, record, stop, serial, expect-serial, "
           "expect-serial-file, expect-energy or end"},
      {"100 tap " + std::string(200, 'b') + "\n",
       "1: '" + std::string(200, 'b') + "' is not a button: up, down, left, right, select or back"},
  };
  for (const Case &c : cases) {
    script parsed;
    std::string error;
    std::uint32_t line = 0;
    EXPECT_FALSE(parse_script(c.text, &parsed, &error, &line));
    EXPECT_EQ(std::to_string(line) + ": " + error, c.error);
  }
}

TEST(Script, NoEventsIsAnError) {
  // Text that holds only empty lines, blanks, comments or a Windows line end counts as no script
  // at all. The line argument is left out here, as the error belongs to no single line.
  for (const char *text : {"", "\n\n", "# only a comment\n   \t\n# and another", " \r\n"}) {
    script parsed;
    std::string error;
    EXPECT_FALSE(parse_script(text, &parsed, &error)) << text;
    EXPECT_EQ(error, "no events");
  }
}

TEST(Script, FrameKindIgnoresCase) {
  struct Case {
    const char *path;
    frame_kind kind;
  };
  // The kind comes from the end of the path alone. In a.pbm/x the extension belongs to the folder,
  // pbm has no dot, and .pbmx only begins like a known one; the three are unknown.
  const Case cases[] = {
      {"a.pbm", frame_pbm},       {"a.PBM", frame_pbm},       {"x.Pbm", frame_pbm},
      {"x.pBm", frame_pbm},       {"d.png/x.PNG", frame_png}, {"a.Png", frame_png},
      {"a.pbm/x", frame_unknown}, {"pbm", frame_unknown},     {"a.pbmx", frame_unknown}};
  for (const Case &c : cases) EXPECT_EQ(frame_kind_of(c.path), c.kind) << c.path;
  script parsed;
  std::string error;
  // The parser must ignore case in the same way, or a script could be refused for a file name that
  // frame_kind_of accepts.
  ASSERT_TRUE(parse_script("1 frame x.pBm\n2 expect y.PbM\n", &parsed, &error)) << error;
  EXPECT_TRUE(parse_script("1 expect y.Png\n", &parsed, &error)) << error; // a colour golden
  EXPECT_FALSE(parse_script("1 expect y.Pgm\n", &parsed, &error));
}

TEST(Script, EventsAreCompactAndPathsKeptOnce) {
  // A bound on memory for long scripts. An event this small has no room for its path as a string,
  // so event_path needs the script as well as the event.
  EXPECT_LE(sizeof(script_event), 16u);
  std::string text;
  // Three events a round, 3000 in all, at the same time 5, with 2000 uses of only two different
  // paths.
  for (int i = 0; i < 1000; ++i) text += "5 frame golden/a.png\n5 expect golden/b.pbm\n5 tap up\n";
  script parsed;
  std::string error;
  ASSERT_TRUE(parse_script(text, &parsed, &error)) << error;
  EXPECT_EQ(parsed.events.size(), 3000u);
  // The capacity must equal the count. A vector grown by doubling from one element would stand at
  // 4096 here, with 1096 places unused.
  EXPECT_EQ(parsed.events.capacity(), 3000u) << "room for more events than the script has";
  ASSERT_EQ(parsed.paths.size(), 2u);
  // The last round fills the indices 2997 to 2999, in the order frame, expect, tap, so these two
  // are its frame and its expect. They show that events this late still find the shared paths.
  EXPECT_EQ(event_path(parsed, parsed.events[2999 - 2]), "golden/a.png");
  EXPECT_EQ(event_path(parsed, parsed.events[2999 - 1]), "golden/b.pbm");
}

} // namespace
