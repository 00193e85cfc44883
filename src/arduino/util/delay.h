// <util/delay.h> as libraries written first for AVR boards include it: _delay_ms and _delay_us
// wait on the run's clock as delay and delayMicroseconds do (a fraction of a µs is waited as a
// whole one). For C and C++ sources.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
void delay(unsigned long ms);
void delayMicroseconds(unsigned int us);
#ifdef __cplusplus
}
#endif

static inline void _delay_us(double us) {
  if (!(us > 0)) return;
  const unsigned long whole = (unsigned long)us;
  delay(whole / 1000);
  delayMicroseconds((unsigned int)(whole % 1000) + (us > (double)whole ? 1u : 0u));
}

static inline void _delay_ms(double ms) {
  if (!(ms > 0)) return;
  const unsigned long whole = (unsigned long)ms;
  delay(whole);
  if (ms > (double)whole) _delay_us((ms - (double)whole) * 1000.0);
}
