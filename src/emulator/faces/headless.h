// The headless face: the app on the emulated clock, driven by its script, its frames written to
// files. Returns the run's status (0, 1, or 2 for a script that cannot be read or understood).
#pragma once

#include "emulator/run/runtime.h"

int run_headless(const app_options &options, const char *name);
