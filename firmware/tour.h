// A tour of the toolkit that runs unchanged on the host and on the Cortex-M4 board: the default
// scene, then every primitive with ordinary arguments, off the display, at the int limits and
// darkening a lit background. After each step it reports one line, "step-name hash lit", with
// the FNV-1a hash of the 15000 plane bytes (8 hex digits) and the count of lit pixels, so that
// the two builds can be compared line by line.
#pragma once

// Runs every step and reports each through tour_output; the last line is "end <steps>".
void run_tour();

// Where the lines go: each program that runs the tour defines it (stdout on the host,
// semihosting on the board). line has no newline of its own.
void tour_output(const char *line);
