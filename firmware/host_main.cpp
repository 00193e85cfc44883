// The tour on the host, for comparison with the board: one line per step on stdout.
#include "tour.h"

#include <cstdio>

void tour_output(const char *line) {
  std::puts(line);
}

int main() {
  run_tour();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
