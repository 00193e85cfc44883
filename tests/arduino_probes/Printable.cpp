// Printable: a printable class
#include <Arduino.h>

struct Probe : Printable {
  size_t printTo(Print &p) const override { return p.print(1); }
};
void probe() {
  Serial.print(Probe());
}
