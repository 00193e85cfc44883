// The options built into a program (quorvane_add_app … PINS, OPTIONS): read before the command
// line's, which override them; listed by --help; a bad one named as the build's.
#include "emulator/run/builtin_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct builtin_case {
  std::vector<const char *> builtin; // the program's built-in options
  std::vector<const char *> given;   // the command line after the program's name
  options_result result;
  const char *theme;   // the run's theme, for options_run
  int scale;           // the run's scale, for options_run
  const char *message; // the message, for options_bad
};

// Each case with its built-in options registered, and none afterwards.
struct Builtin : ::testing::TestWithParam<builtin_case> {
  void TearDown() override { runtime_set_builtin_args(nullptr, 0); }
};

TEST_P(Builtin, ComeBeforeTheCommandLine) {
  const builtin_case &c = GetParam();
  runtime_set_builtin_args(c.builtin.data(), int(c.builtin.size()));
  std::vector<const char *> argv = {"/some/folder/my_app"};
  argv.insert(argv.end(), c.given.begin(), c.given.end());
  app_options options;
  std::string message;
  ASSERT_EQ(parse_program_options(int(argv.size()), argv.data(), &options, &message), c.result)
      << message;
  if (c.result == options_run) {
    EXPECT_STREQ(options.look->name, c.theme);
    EXPECT_EQ(options.scale, c.scale);
  } else {
    EXPECT_EQ(message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Builtin,
    ::testing::Values(
        builtin_case{{}, {}, options_run, "white-on-black", 2, ""},
        builtin_case{{"--theme", "paper", "--scale", "3"}, {}, options_run, "paper", 3, ""},
        // The command line's come after, and override.
        builtin_case{
            {"--theme", "paper", "--scale", "3"}, {"--scale", "1"}, options_run, "paper", 1, ""},
        builtin_case{{"--theme=paper"}, {"--theme", "lcd-green"}, options_run, "lcd-green", 2, ""},
        // A built-in option that is good with the command line's (--until with its --headless).
        builtin_case{{"--until", "700"}, {"--headless"}, options_run, "white-on-black", 2, ""},
        // A bad built-in option is the build's; a bad one of the command line its own.
        builtin_case{
            {"--theme", "sepia"},
            {},
            options_bad,
            "",
            0,
            "the options built into this program (--theme sepia): --theme 'sepia' is "
            "not a theme (white-on-black, paper, oled-blue, lcd-green, black-on-white, oled-white, "
            "oled-yellow-blue) "
            "(see --help)"},
        builtin_case{{"--zoom", "2"},
                     {"--headless"},
                     options_bad,
                     "",
                     0,
                     "the options built into this program (--zoom 2): unknown option '--zoom' "
                     "(see --help)"},
        builtin_case{{"--theme", "paper"},
                     {"--scale", "0"},
                     options_bad,
                     "",
                     0,
                     "--scale '0' is not a whole number from 1 to 16 (see --help)"},
        builtin_case{
            {"--until", "700"}, {}, options_bad, "", 0, "--until needs --headless (see --help)"}));

TEST(BuiltinOptions, HelpEndsWithThem) {
  const char *const builtin[] = {"--pins",        "cs=10,dc=9", "--script",
                                 "my script.txt", "--theme",    "paper"};
  runtime_set_builtin_args(builtin, 6);
  EXPECT_EQ(builtin_args_text(), "--pins cs=10,dc=9 --script 'my script.txt' --theme paper");
  const char *const argv[] = {"my_app", "--help"};
  app_options options;
  std::string message;
  EXPECT_EQ(parse_program_options(2, argv, &options, &message), options_help);
  const std::string end = "\nBuilt into this program (the command line overrides them):\n"
                          "  --pins cs=10,dc=9 --script 'my script.txt' --theme paper\n";
  ASSERT_GE(message.size(), end.size());
  EXPECT_EQ(message.substr(message.size() - end.size()), end);
  runtime_set_builtin_args(nullptr, 0);
  EXPECT_EQ(builtin_args_text(), "");
  message.clear();
  EXPECT_EQ(parse_program_options(2, argv, &options, &message), options_help);
  EXPECT_EQ(message.find("Built into"), std::string::npos);
}

TEST(BuiltinOptions, ThePageTakesThemAlone) {
  const char *const builtin[] = {"--theme", "paper", "--pins", "cs=10"};
  runtime_set_builtin_args(builtin, 4);
  app_options options;
  options.program = "page";
  std::string message;
  EXPECT_EQ(parse_builtin_options(&options, &message), options_run) << message;
  EXPECT_STREQ(options.look->name, "paper");
  EXPECT_EQ(options.pins[wire_cs], 10);
  EXPECT_EQ(options.program, "page");
  const char *const bad[] = {"--scale", "99"};
  runtime_set_builtin_args(bad, 2);
  EXPECT_EQ(parse_builtin_options(&options, &message), options_bad);
  EXPECT_EQ(message, "the options built into this page (--scale 99): --scale '99' is not a whole "
                     "number from 1 to 16 (see --help)");
  runtime_set_builtin_args(nullptr, 0);
}

} // namespace
