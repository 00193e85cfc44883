// The options a program was built with, read before the command line's.
#include "emulator/run/builtin_options.h"

#include "snapshot/quote.h"

#include <vector>

namespace {

const char *const *builtin_args = nullptr;
int builtin_count = 0;

// An option as a shell would take it back: quoted when it holds a space or is empty.
std::string shown_arg(const char *arg) {
  const std::string text = printable(arg);
  if (!text.empty() && text.find_first_of(" '\"") == std::string::npos) return text;
  return "'" + text + "'";
}

} // namespace

void runtime_set_builtin_args(const char *const *args, int count) {
  builtin_args = args;
  builtin_count = args ? count : 0;
}

std::string builtin_args_text() {
  std::string text;
  for (int k = 0; k < builtin_count; ++k) text += (k ? " " : "") + shown_arg(builtin_args[k]);
  return text;
}

options_result parse_program_options(int argc, const char *const *argv, app_options *options,
                                     std::string *message) {
  std::vector<const char *> all;
  all.push_back(argc > 0 ? argv[0] : "app");
  for (int k = 0; k < builtin_count; ++k) all.push_back(builtin_args[k]);
  for (int k = 1; k < argc; ++k) all.push_back(argv[k]);
  const options_result result = parse_options(int(all.size()), all.data(), options, message);
  if (result == options_help && builtin_count > 0)
    *message += "\nBuilt into this program (the command line overrides them):\n  " +
                builtin_args_text() + "\n";
  if (result == options_bad && builtin_count > 0) {
    // The built-in options alone (a headless run, so that none is refused only for want of
    // --headless on the command line): when they are bad, the message says they are the build's.
    app_options probe;
    std::vector<const char *> own(all.begin(), all.begin() + 1 + builtin_count);
    own.push_back("--headless");
    std::string own_message;
    if (parse_options(int(own.size()), own.data(), &probe, &own_message) == options_bad)
      *message =
          "the options built into this program (" + builtin_args_text() + "): " + own_message;
  }
  return result;
}

options_result parse_builtin_options(app_options *options, std::string *message) {
  const std::string program = options->program;
  std::vector<const char *> all;
  all.push_back(program.c_str());
  for (int k = 0; k < builtin_count; ++k) all.push_back(builtin_args[k]);
  const options_result result = parse_options(int(all.size()), all.data(), options, message);
  options->program = program;
  if (result == options_bad)
    *message = "the options built into this page (" + builtin_args_text() + "): " + *message;
  return result;
}
