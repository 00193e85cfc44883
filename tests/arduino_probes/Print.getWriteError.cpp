// Print.getWriteError: Print::getWriteError
#include <Arduino.h>

// Returning the result as int requires getWriteError's type to convert to it.
int probe(Print &out) {
  return out.getWriteError();
}
