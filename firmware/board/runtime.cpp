// The little that the C and C++ libraries expect from the system, for a firmware without a
// heap or an operating system. A literal takes draw_string's const char * form, but a
// std::string built for the other form may allocate (strings longer than 15 bytes) or report an
// error; both end the run with a message instead of pulling in malloc, signals and an exit path
// of newlib's.
#include "semihosting.h"

#include <cstddef>

namespace {

[[noreturn]] void stop(const char *reason) {
  semihosting_write(reason);
  semihosting_exit(false);
}

} // namespace

void *operator new(std::size_t) {
  stop("operator new: this firmware has no heap\n");
}

void *operator new[](std::size_t) {
  stop("operator new[]: this firmware has no heap\n");
}

// Never given anything to free, since new never returns.
void operator delete(void *) noexcept {}
void operator delete[](void *) noexcept {}
void operator delete(void *, std::size_t) noexcept {}
void operator delete[](void *, std::size_t) noexcept {}

// Where libstdc++ goes for an error it would have thrown (built without exceptions, it
// aborts), and where __builtin_trap's library fallback would go.
extern "C" void abort() {
  stop("abort\n");
}
