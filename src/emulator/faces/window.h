// The window face of the app runtime: the panel in an SFML window, keys and the mouse wheel as
// the app's buttons and encoder, F12 for a picture of the panel.
#pragma once

#include "emulator/run/runtime.h"

// Opens a window titled by name and runs the app in it; returns only when the run cannot start
// (1: no display or no window; 2: a bad script), having printed one line on standard error.
// Otherwise the program ends inside: status 0 when the window is closed.
int run_window(const app_options &options, const char *name);
