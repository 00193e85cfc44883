// Print.clearWriteError: Print::clearWriteError
#include <Arduino.h>

// Calls through a Print reference, so a method only on Serial would fail.
void probe(Print &out) {
  out.clearWriteError();
}
