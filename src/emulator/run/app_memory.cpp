// The app's RAM lost and found: its data copied before the constructors run, put back at each
// wake, and its constructors (the entries of .init_array whose code is the app's) run again.
#include "emulator/run/app_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

// The linker's symbols (cmake/quorvane_sleep.ld and the default script); weak, so that a program
// linked without the script has none of them (nullptr).
extern "C" {
extern char __quorvane_app_text_start[] __attribute__((weak));
extern char __quorvane_app_text_end[] __attribute__((weak));
extern char __quorvane_app_data_start[] __attribute__((weak));
extern char __quorvane_app_data_end[] __attribute__((weak));
extern char __quorvane_app_bss_start[] __attribute__((weak));
extern char __quorvane_app_bss_end[] __attribute__((weak));
extern char __quorvane_keep_start[] __attribute__((weak));
extern char __quorvane_keep_end[] __attribute__((weak));
extern void (*__init_array_start[])() __attribute__((weak));
extern void (*__init_array_end[])() __attribute__((weak));
}

namespace {

// The app's .data as loaded: plain pointers, constant-initialized, as the copy is made before
// any dynamic initialization (a std::vector here would be built after it, and empty).
char *first_data = nullptr;
std::size_t first_size = 0;
bool restarted = false;

bool linked() {
  return __quorvane_app_data_start != nullptr && __quorvane_app_bss_start != nullptr &&
         __quorvane_app_text_start != nullptr;
}

// Before every constructor of the program's default priority, the app's among them.
__attribute__((constructor(101))) void copy_first_data() {
  if (!linked()) return;
  first_size = std::size_t(__quorvane_app_data_end - __quorvane_app_data_start);
  first_data = static_cast<char *>(std::malloc(first_size ? first_size : 1));
  if (first_data) std::memcpy(first_data, __quorvane_app_data_start, first_size);
}

bool app_code(void (*f)()) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(f);
  return a >= reinterpret_cast<std::uintptr_t>(__quorvane_app_text_start) &&
         a < reinterpret_cast<std::uintptr_t>(__quorvane_app_text_end);
}

} // namespace

bool app_memory_available() {
  return linked();
}

void app_memory_restore() {
  if (!linked()) return;
  restarted = true;
  if (first_data) std::memcpy(__quorvane_app_data_start, first_data, first_size);
  std::memset(__quorvane_app_bss_start, 0,
              std::size_t(__quorvane_app_bss_end - __quorvane_app_bss_start));
  if (!__init_array_start) return;
  for (void (**f)() = __init_array_start; f < __init_array_end; ++f)
    if (app_code(*f)) (*f)();
}

bool app_memory_holds(const void *p) {
  if (!linked()) return false;
  const char *c = static_cast<const char *>(p);
  const std::less<const char *> before;
  return (!before(c, __quorvane_app_data_start) && before(c, __quorvane_app_data_end)) ||
         (!before(c, __quorvane_app_bss_start) && before(c, __quorvane_app_bss_end));
}

bool app_memory_restarted() {
  return restarted;
}

std::size_t app_memory_kept_bytes() {
  return __quorvane_keep_start ? std::size_t(__quorvane_keep_end - __quorvane_keep_start) : 0;
}
