// Reset and fault handling for the Cortex-M4: the vector table, the C++ run-time set-up
// (.data copied from flash, .bss zeroed, constructors run), then board_main.
#include "startup.h"

#include "semihosting.h"

#include <cstdint>

// Laid out by board.ld.
extern "C" {
extern std::uint32_t __data_load[], __data_start[], __data_end[], __bss_start[], __bss_end[];
extern std::uint32_t __stack_bottom[], __stack_top[];
extern void (*__init_array_start[])(), (*__init_array_end[])();
}

namespace {

// What the unused part of the stack holds, so that its depth can be measured afterwards.
constexpr std::uint32_t STACK_PAINT = 0x5EC0DE5Au;

// Every fault (an access to unmapped memory, an undefined instruction, a bad stack) and every
// exception nothing asked for ends up here: say so and stop the run with a failure, so that a
// test sees it at once instead of waiting for a core stuck in a loop.
void fault_handler() {
  semihosting_write("hard fault\n");
  semihosting_exit(false);
}

} // namespace

extern "C" [[noreturn]] void reset_handler() {
  // The FPU is off after reset; code built for it may use its registers anywhere, so it goes
  // on first: full access for coprocessors 10 and 11 (CPACR, bits 20-23).
  volatile std::uint32_t &cpacr = *reinterpret_cast<volatile std::uint32_t *>(0xE000ED88);
  cpacr = cpacr | (0xFu << 20);
  __asm__ volatile("dsb\n isb" ::: "memory");

  const std::uint32_t *from = __data_load;
  for (std::uint32_t *to = __data_start; to < __data_end;) *to++ = *from++;
  for (std::uint32_t *to = __bss_start; to < __bss_end;) *to++ = 0;
  // Paint the stack below this function's frame (with some room to spare).
  std::uint32_t *sp;
  __asm__ volatile("mov %0, sp" : "=r"(sp));
  for (std::uint32_t *word = __stack_bottom; word < sp - 16;) *word++ = STACK_PAINT;

  for (void (**constructor)() = __init_array_start; constructor < __init_array_end; ++constructor)
    (*constructor)();
  semihosting_exit(board_main() == 0);
}

std::uint32_t stack_bytes_used() {
  const std::uint32_t *word = __stack_bottom;
  while (word < __stack_top && *word == STACK_PAINT) ++word;
  return std::uint32_t(reinterpret_cast<const char *>(__stack_top) -
                       reinterpret_cast<const char *>(word));
}

std::uint32_t stack_bytes() {
  return std::uint32_t(reinterpret_cast<const char *>(__stack_top) -
                       reinterpret_cast<const char *>(__stack_bottom));
}

namespace {

// The first 16 entries of the table: the stack pointer's reset value, then the processor's
// own exceptions. No interrupt is enabled, so the table stops there.
using handler = void (*)();
struct vector_table {
  const void *initial_stack;
  handler exceptions[15];
};

} // namespace

extern "C" __attribute__((section(".vectors"), used))
const vector_table vectors = {__stack_top,
                              {
                                  reset_handler,
                                  fault_handler,                      // NMI
                                  fault_handler,                      // HardFault
                                  fault_handler,                      // MemManage
                                  fault_handler,                      // BusFault
                                  fault_handler,                      // UsageFault
                                  nullptr, nullptr, nullptr, nullptr, // reserved
                                  fault_handler,                      // SVCall
                                  fault_handler,                      // DebugMonitor
                                  nullptr,                            // reserved
                                  fault_handler,                      // PendSV
                                  fault_handler,                      // SysTick
                              }};
