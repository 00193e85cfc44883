// attachInterrupt: the core function, in C
#include <Arduino.h>

void probe_isr(void) {}
void probe(void) {
  attachInterrupt(digitalPinToInterrupt(27), probe_isr, FALLING);
}
