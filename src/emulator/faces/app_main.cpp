// main for an app: the options, then the headless run or the window.
#include "emulator/faces/headless.h"
#include "emulator/faces/window.h"
#include "emulator/run/builtin_options.h"
#include "emulator/run/runtime.h"

#include <cstdio>

// Turns the parse result into an exit or a run. The same message string serves both outcomes that
// stop early: text for stdout with status 0 on help or print, and the complaint for stderr with
// status 2 on bad options. Only options_run gets past the switch.
int main(int argc, char **argv) {
  const std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  app_options options;
  options.name = name;
  std::string message;
  switch (parse_program_options(argc, argv, &options, &message)) {
  case options_help:
    std::printf("Usage: %s [options]\n\nRuns the app in a window, or with --headless on an "
                "emulated clock.\n\n%s",
                name.c_str(), message.c_str());
    return 0;
  case options_print:
    std::fputs(message.c_str(), stdout);
    return 0;
  case options_bad:
    std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
    return 2;
  case options_run:
    break;
  }
  return options.headless ? run_headless(options, name.c_str()) : run_window(options, name.c_str());
}
