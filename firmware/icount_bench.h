// The cost of each primitive family on the Cortex-M4, in instructions per call, for QEMU's
// instruction counting: run with -icount shift=0 (one instruction per virtual nanosecond) every
// timer reading is an instruction count, the same on any machine under any load.
#pragma once

#include <cstdint>

// Runs every case and reports each through tour_output as "case-name instructions", then
// "end <cases>". ticks() reads a counter running at ticks_per_second of virtual time, counting
// down and wrapping at 2^24.
void run_icount_bench(std::uint32_t (*ticks)(), std::uint32_t ticks_per_second);
