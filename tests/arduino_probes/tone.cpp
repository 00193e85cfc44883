// tone: a tone, recorded (toneFrequency)
#include <Arduino.h>

unsigned probe() {
  tone(25, 440);
  tone(25, 880, 100);
  return toneFrequency(25);
}
