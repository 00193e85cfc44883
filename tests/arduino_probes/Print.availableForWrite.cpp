// Print.availableForWrite: Print::availableForWrite
#include <Arduino.h>

// Needs the method both through a Print reference and on Serial itself.
int probe(Print &out) {
  return out.availableForWrite() + Serial.availableForWrite();
}
