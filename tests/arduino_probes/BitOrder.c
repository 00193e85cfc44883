// BitOrder: LSBFIRST and MSBFIRST's type, taken by SPISettings and shiftOut
#include <Arduino.h>

BitOrder probe_order = MSBFIRST;
void probe(void) {
  shiftOut(1, 2, probe_order, 0x5A);
}
