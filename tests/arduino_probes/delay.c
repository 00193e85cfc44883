// delay: a wait on the run's clock
#include <Arduino.h>

void probe(void) {
  delay(5);
}
