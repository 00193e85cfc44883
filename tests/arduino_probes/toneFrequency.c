// toneFrequency: the tone a pin plays now (Quorvane's record)
#include <Arduino.h>

unsigned probe(void) {
  return toneFrequency(25);
}
