/*
 * Toggles by polling: update() compares elapsed millis(), so it must be called more often than
 * period.
 */
#include "Blinker.h"

void Blinker::begin() {
  pinMode(pin, OUTPUT);
  digitalWrite(pin, LOW);
  last = millis();
}

bool Blinker::update() {
  const unsigned long now = millis();
  if (now - last < period) return false;
  last = now;
  on = !on;
  digitalWrite(pin, on ? HIGH : LOW);
  return true;
}
