// Stand-in for the window face in builds that do not have it yet.
#include "app/window_runner.h"

#include <cstdio>

int run_window(const app_options &, const char *name) {
  std::fprintf(stderr, "%s: this build has no window; run it with --headless\n", name);
  return 1;
}
