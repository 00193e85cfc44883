// yield: the core's weak yield, which delay calls
#include <Arduino.h>

void probe(void) {
  yield();
}
