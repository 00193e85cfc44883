// Blinker: toggles a pin every period milliseconds, without delay().
#ifndef BLINKER_H
#define BLINKER_H

#include <Arduino.h>

class Blinker {
public:
  Blinker(uint8_t pin, unsigned long period) : pin(pin), period(period) {}
  void begin();
  void setPeriod(unsigned long ms) { period = ms; }
  // Toggles the pin when its period is over; true when it did.
  bool update();
  bool isOn() const { return on; }

private:
  uint8_t pin;
  unsigned long period, last = 0;
  bool on = false;
};

#endif
