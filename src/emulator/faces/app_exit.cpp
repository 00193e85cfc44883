// The program's end after wakes: the app's constructors ran again at each wake and registered
// their destructors again; only the first registration of each is kept, so that each object is
// destroyed once. Linked with --wrap=__cxa_atexit (Quorvane::app's link options).
#include "emulator/run/app_memory.h"

extern "C" int __real___cxa_atexit(void (*destructor)(void *), void *object, void *dso);

extern "C" int __wrap___cxa_atexit(void (*destructor)(void *), void *object, void *dso) {
  if (app_memory_restarted() && app_memory_holds(object)) return 0;
  return __real___cxa_atexit(destructor, object, dso);
}
