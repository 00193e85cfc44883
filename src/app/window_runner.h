// The window face: the app in a window with the panel's picture, keys, wheel and F12. Returns
// the program's status.
#pragma once

#include "app/runtime.h"

int run_window(const app_options &options, const char *name);
