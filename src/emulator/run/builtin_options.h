// The options a program was built with (quorvane_add_app, quorvane_add_sketch and
// quorvane_add_web_app with PANEL, PINS or OPTIONS): a source made for the program registers
// them before main, and each runner reads them before its own, the command line's or the page's
// address's, which therefore override them.
#pragma once

#include "emulator/run/runtime.h"

#include <string>

// Registers the built-in options, argv-style ("--panel", "GDEY042T81", "--theme", "paper"). Called
// once, before main, by the program's made source; args must live for the whole run.
void runtime_set_builtin_args(const char *const *args, int count);
// The built-in options as one line ("--panel GDEY042T81 --theme paper"); empty when there are none.
std::string builtin_args_text();
// parse_options over argv[0], the built-in options, then argv[1 …]: the command line's come last
// and so override them. A bad built-in option is named as one; the --help text ends with them.
options_result parse_program_options(int argc, const char *const *argv, app_options *options,
                                     std::string *message);
// The built-in options alone, as the page's runner takes them before its address's.
options_result parse_builtin_options(app_options *options, std::string *message);
