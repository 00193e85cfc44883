// The board's smaller devices: tone (recorded, silent), pulseIn on the run's clock, the numbers
// as text of avr-libc (itoa, utoa, ltoa, ultoa, dtostrf), and their state as a run starts.
#include "quorvane_board.h"

#include <cstdio>
#include <cstring>

namespace {

struct tone_state {
  unsigned int frequency = 0;
  std::uint64_t end_us = 0; // 0: until noTone
};
tone_state tones[NUM_DIGITAL_PINS];

// value's digits in base (2 … 36, lower case) before end; returns where they start.
char *digits_before(unsigned long long value, int base, char *end) {
  if (base < 2 || base > 36) base = 10;
  do {
    const int d = int(value % unsigned(base));
    value /= unsigned(base);
    *--end = char(d < 10 ? '0' + d : 'a' + d - 10);
  } while (value);
  return end;
}

// The text of value (negative only in base 10) into buffer.
char *number_text(long long value, unsigned long long as_unsigned, int base, char *buffer) {
  char digits[72];
  char *end = digits + sizeof digits;
  char *p;
  if (base == 10 && value < 0) {
    p = digits_before(0ull - (unsigned long long)value, 10, end);
    *--p = '-';
  } else {
    p = digits_before(base == 10 ? (unsigned long long)value : as_unsigned, base, end);
  }
  const std::size_t n = std::size_t(end - p);
  std::memcpy(buffer, p, n);
  buffer[n] = 0;
  return buffer;
}

} // namespace

void arduino_devices_start() {
  for (tone_state &t : tones) t = tone_state();
  arduino_ports_start();
  arduino_eeprom_start();
}

void tone(uint8_t pin, unsigned int frequency, unsigned long duration) {
  arduino_tick();
  tones[pin].frequency = frequency;
  tones[pin].end_us = duration ? runtime_now_us() + std::uint64_t(duration) * 1000 : 0;
}
void noTone(uint8_t pin) {
  arduino_tick();
  tones[pin] = tone_state();
}
unsigned int toneFrequency(uint8_t pin) {
  const tone_state &t = tones[pin];
  if (t.end_us && runtime_now_us() >= t.end_us) return 0;
  return t.frequency;
}

unsigned long pulseIn(uint8_t pin, uint8_t state, unsigned long timeout) {
  const int level = state != LOW ? HIGH : LOW;
  const std::uint64_t start = micros();
  const auto waited_out = [&] { return micros() - start >= timeout; };
  while (digitalRead(pin) == level) // a pulse under way at the call is not measured
    if (waited_out()) return 0;
  while (digitalRead(pin) != level)
    if (waited_out()) return 0;
  const std::uint64_t begun = micros();
  while (digitalRead(pin) == level)
    if (waited_out()) return 0;
  return (unsigned long)(micros() - begun);
}
unsigned long pulseInLong(uint8_t pin, uint8_t state, unsigned long timeout) {
  return pulseIn(pin, state, timeout);
}

char *itoa(int value, char *buffer, int base) {
  return number_text(value, (unsigned int)value, base, buffer);
}
char *utoa(unsigned int value, char *buffer, int base) {
  return number_text((long long)value, value, base, buffer);
}
char *ltoa(long value, char *buffer, int base) {
  return number_text(value, (unsigned long)value, base, buffer);
}
char *ultoa(unsigned long value, char *buffer, int base) {
  // Through as_unsigned, whatever base: an unsigned long above LLONG_MAX stays positive.
  char digits[72];
  char *end = digits + sizeof digits;
  char *p = digits_before(value, base, end);
  const std::size_t n = std::size_t(end - p);
  std::memcpy(buffer, p, n);
  buffer[n] = 0;
  return buffer;
}
char *dtostrf(double value, signed char width, unsigned char precision, char *buffer) {
  std::sprintf(buffer, "%*.*f", int(width), int(precision), value);
  return buffer;
}
