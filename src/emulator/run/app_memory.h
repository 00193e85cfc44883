// The app's RAM, as board_deep_sleep_ms loses it: the data of the program's own object files,
// which cmake/quorvane_sleep.ld (linked with every program of Quorvane::app) gathers into
// sections of their own. Their first bytes are copied before any constructor runs; a wake puts
// them back and runs the app's constructors again, as a device's start does. The survivors
// (QUORVANE_KEEP) are in a section of their own and stay.
#pragma once

#include <cstddef>

// Whether the program was linked with the app's sections (not the page's build, nor a program
// without Quorvane::app's link options).
bool app_memory_available();
// The app's data back at its first bytes and its constructors run again. Nothing without the
// sections.
void app_memory_restore();
// Whether p is inside the app's data (its destructors, registered again at each wake, are left
// out: the first registration destroys the object once at the program's end).
bool app_memory_holds(const void *p);
// Whether the app has been started again since the program began.
bool app_memory_restarted();
// The survivors' bytes (QUORVANE_KEEP), 0 without the sections.
std::size_t app_memory_kept_bytes();
