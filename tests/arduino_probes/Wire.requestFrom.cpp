// Wire.requestFrom: TwoWire::requestFrom, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

// Mixes uint8_t, int, size_t and bool arguments, since overloads that differ only in integer
// widths can tie. The last call adds a register address, 0x10, and its size of one byte before the
// stop flag.
void probe() {
  const uint8_t a = 0x3C, n = 2;
  (void)Wire.requestFrom(a, n);
  (void)Wire.requestFrom(a, n, uint8_t(1));
  (void)Wire.requestFrom((uint8_t)a, (uint8_t)n, (uint8_t) true);
  (void)Wire.requestFrom(a, n, true);
  (void)Wire.requestFrom(0x3C, 2);
  (void)Wire.requestFrom(0x3C, 2, 1);
  (void)Wire.requestFrom(0x3C, 2, true);
  (void)Wire.requestFrom(a, sizeof(int));
  (void)Wire.requestFrom(int(a), size_t(2), false);
  (void)Wire.requestFrom(a, n, uint32_t(0x10), uint8_t(1), uint8_t(1));
}
