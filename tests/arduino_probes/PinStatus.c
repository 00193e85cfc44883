// PinStatus: the type of the levels and of digitalRead
#include <Arduino.h>

void probe(void) {
  PinStatus s = digitalRead(4);
  digitalWrite(5, s == HIGH ? LOW : HIGH);
}
