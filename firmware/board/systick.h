// The Cortex-M4's SysTick timer as a free-running counter of core clock ticks, for measuring.
#pragma once

#include <cstdint>

// The board's core clock: SysTick counts at this rate with its processor clock source.
constexpr std::uint32_t CORE_CLOCK_HZ = 25000000; // mps2-an386

// Starts SysTick counting down from its largest value, wrapping every 2^24 ticks.
void systick_start();

// The current count; ticks between two reads are (earlier - later) mod 2^24.
std::uint32_t systick_now();
