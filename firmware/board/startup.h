// What the start-up code knows about the run.
#pragma once

#include <cstdint>

// How deep the stack has gone since reset, from the paint left in its unused part.
std::uint32_t stack_bytes_used();

// The size of the stack (board.ld).
std::uint32_t stack_bytes();

// The firmware's own entry point, called at reset once the C++ run time is set up; 0 means
// success. (Not main: C++ does not let a program call main itself.)
int board_main();
