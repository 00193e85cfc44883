#include "semihosting.h"

namespace {

constexpr int SYS_WRITE0 = 0x04;
constexpr int SYS_GET_CMDLINE = 0x15;
constexpr int SYS_EXIT = 0x18;
// SYS_EXIT's reasons: on 32-bit ARM the reason itself is the argument, not a pointer to it.
constexpr int ADP_STOPPED_APPLICATION_EXIT = 0x20026;
constexpr int ADP_STOPPED_RUN_TIME_ERROR = 0x20023;

// The operation goes in r0 and its argument in r1; the result comes back in r0. The debugger
// may read and write memory through the argument, hence the clobber.
int semihosting_call(int operation, const void *argument) {
  register int r0 __asm__("r0") = operation;
  register const void *r1 __asm__("r1") = argument;
  __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

} // namespace

void semihosting_write(const char *text) {
  semihosting_call(SYS_WRITE0, text);
}

void semihosting_exit(bool success) {
  semihosting_call(SYS_EXIT, reinterpret_cast<const void *>(success ? ADP_STOPPED_APPLICATION_EXIT
                                                                    : ADP_STOPPED_RUN_TIME_ERROR));
  for (;;) { // not reached under a debugger that honours SYS_EXIT
  }
}

void semihosting_command_line(char *buffer, int size) {
  struct {
    char *buffer;
    int size;
  } block = {buffer, size};
  if (size <= 0) return;
  if (semihosting_call(SYS_GET_CMDLINE, &block) != 0) block.size = 0;
  buffer[block.size < size ? block.size : size - 1] = '\0';
}
