/* Blinker's board check, in C as libraries keep such parts: the Arduino builder's macros are on
   the command line of every compilation, the C ones too. */
#if !defined(ARDUINO) || ARDUINO < 100
#error "Blinker needs the Arduino 1.0 API: ARDUINO is not defined for this C file"
#endif
#if !defined(ARDUINO_ARCH_QUORVANE) || !defined(ARDUINO_QUORVANE_BOARD) || !defined(F_CPU)
#error "the board's macros are not defined for this C file"
#endif

#include <Arduino.h>

unsigned long blinker_cpu_mhz(void) {
  return F_CPU / 1000000UL;
}
