// The Arduino core's API on Quorvane's runners: the emulated board's pins, time, interrupts,
// Serial, and through SPI.h and Wire.h the emulated panel controller. Written from the API's
// documented behaviour; sketches and the libraries written for the core build against it
// unchanged. C and C++ sources alike may include it.
//
// ARDUINO, ARDUINO_ARCH_QUORVANE, ARDUINO_QUORVANE_BOARD and F_CPU are not defined here: they
// are compile definitions of Quorvane::arduino, on the command line of every source of a sketch
// and of its libraries, as the Arduino builder gives them (a library's .c file that never
// includes this header sees the same ARDUINO as its .cpp files). No AVR or ESP macros are
// defined, so libraries take their generic paths.
#pragma once

#include <ctype.h>
#include <inttypes.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
#include <cmath>
#include <cstdlib>
#else
#include <stdbool.h>
#endif

#include "binary.h"
#include "esp_sleep.h"
#include "pgmspace.h"

// The pin levels and interrupt modes, the pin modes and the bit orders as the core API's enums
// declare them; each name is also a macro of its own name, so that a library's #ifdef HIGH or
// #ifndef LSBFIRST sees it (in an #if expression they are not numbers).
typedef enum { LOW = 0, HIGH = 1, CHANGE = 2, FALLING = 3, RISING = 4 } PinStatus;
typedef enum {
  INPUT = 0x0,
  OUTPUT = 0x1,
  INPUT_PULLUP = 0x2,
  INPUT_PULLDOWN = 0x3,
  OUTPUT_OPENDRAIN = 0x4
} PinMode;
typedef enum { LSBFIRST = 0, MSBFIRST = 1 } BitOrder;
#define LOW LOW
#define HIGH HIGH
#define CHANGE CHANGE
#define FALLING FALLING
#define RISING RISING
#define INPUT INPUT
#define OUTPUT OUTPUT
#define INPUT_PULLUP INPUT_PULLUP
#define INPUT_PULLDOWN INPUT_PULLDOWN
#define OUTPUT_OPENDRAIN OUTPUT_OPENDRAIN
#define LSBFIRST LSBFIRST
#define MSBFIRST MSBFIRST
typedef uint8_t pin_size_t;

#include "pins_arduino.h"

#define DEC 10
#define HEX 16
#define OCT 8
#define BIN 2

#define PI 3.1415926535897932384626433832795
#define HALF_PI 1.5707963267948966192313216916398
#define TWO_PI 6.283185307179586476925286766559
#define DEG_TO_RAD 0.017453292519943295769236907684886
#define RAD_TO_DEG 57.295779513082320876798154814105
#define EULER 2.718281828459045235360287471352

#define NOT_AN_INTERRUPT -1

typedef uint8_t byte;
typedef bool boolean;
typedef uint16_t word;

#define radians(deg) ((deg)*DEG_TO_RAD)
#define degrees(rad) ((rad)*RAD_TO_DEG)

#define bit(b) (1UL << (b))
#define bitRead(value, b) (((value) >> (b)) & 0x01)
#define bitSet(value, b) ((value) |= (1UL << (b)))
#define bitClear(value, b) ((value) &= ~(1UL << (b)))
#define bitToggle(value, b) ((value) ^= (1UL << (b)))
#define bitWrite(value, b, bitvalue) ((bitvalue) ? bitSet(value, b) : bitClear(value, b))
#define _BV(b) (1UL << (b))
#define lowByte(w) ((uint8_t)((w)&0xff))
#define highByte(w) ((uint8_t)((w) >> 8))

#define interrupts() arduino_interrupts(true)
#define noInterrupts() arduino_interrupts(false)

#define digitalPinToInterrupt(p) ((p) <= 255 ? (p) : NOT_AN_INTERRUPT)

#define clockCyclesPerMicrosecond() (F_CPU / 1000000L)
#define clockCyclesToMicroseconds(a) ((a) / clockCyclesPerMicrosecond())
#define microsecondsToClockCycles(a) ((a)*clockCyclesPerMicrosecond())

#ifdef __cplusplus
// min, max and the rest as templates rather than macros: each argument is evaluated once, and
// the standard library's std::min and std::max stay usable.
template <class T, class L> auto min(const T &a, const L &b) -> decltype((b < a) ? b : a) {
  return (b < a) ? b : a;
}
template <class T, class L> auto max(const T &a, const L &b) -> decltype((b < a) ? b : a) {
  return (a < b) ? b : a;
}
template <class T, class L, class H>
auto constrain(const T &x, const L &low, const H &high) -> decltype(x < low ? low : x) {
  return x < low ? low : (high < x ? high : x);
}
template <class T> auto sq(const T &x) -> decltype(x * x) {
  return x * x;
}
using std::abs;
#endif

#ifdef __cplusplus
extern "C" {
#endif

void pinMode(uint8_t pin, uint8_t mode);
void digitalWrite(uint8_t pin, uint8_t value);
PinStatus digitalRead(uint8_t pin);
int analogRead(uint8_t pin);              // 0: the emulated board has no analog inputs
void analogWrite(uint8_t pin, int value); // recorded (analogWritten)
int analogWritten(uint8_t pin);           // the last value analogWrite gave pin, 0 before
void analogReference(uint8_t mode);
void analogReadResolution(int bits);
void analogWriteResolution(int bits);

unsigned long millis(void);
unsigned long micros(void);
// Waits ms on the run's clock, calling yield() while it waits (a sketch may define its own).
void delay(unsigned long ms);
void delayMicroseconds(unsigned int us);
void yield(void);

void attachInterrupt(int interrupt, void (*isr)(void), int mode);
void detachInterrupt(int interrupt);
void arduino_interrupts(int enabled);

long map(long x, long in_min, long in_max, long out_min, long out_max);
void randomSeed(unsigned long seed);

void shiftOut(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order, uint8_t value);
uint8_t shiftIn(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order);
// The length in µs of the next pulse of pin at state (HIGH or LOW): the pin's leaving state if it
// is there at the call, its coming to state, its leaving it again. 0 when that has not happened
// within timeout µs of the call.
unsigned long pulseIn(uint8_t pin, uint8_t state, unsigned long timeout);
unsigned long pulseInLong(uint8_t pin, uint8_t state, unsigned long timeout);
void noTone(uint8_t pin);
// The frequency of the tone that tone() plays on pin now: 0 before, after noTone or once its
// duration has passed.
unsigned int toneFrequency(uint8_t pin);

// Numbers as text into buffer (which must hold them), as avr-libc writes them: digits 0-9 and
// a-z in base 2 … 36; in base 10 a negative value has a minus sign, in any other base it is
// written as its type's unsigned value. They return buffer.
char *itoa(int value, char *buffer, int base);
char *utoa(unsigned int value, char *buffer, int base);
char *ltoa(long value, char *buffer, int base);
char *ultoa(unsigned long value, char *buffer, int base);
// value with precision digits after the point (rounded), right-aligned in width characters
// (left-aligned for a negative width), as printf's "%*.*f" writes it.
char *dtostrf(double value, signed char width, unsigned char precision, char *buffer);

// The registers of the fast-pin macros (pins_arduino.h): writes to the output and mode registers
// drive the pins at the next core call; the input register holds the pins' levels as of the last
// core call.
volatile uint32_t *arduino_port_output(uint8_t port);
volatile uint32_t *arduino_port_mode(uint8_t port);
volatile uint32_t *arduino_port_input(uint8_t port);

// Defined by the sketch.
void setup(void);
void loop(void);

#ifdef __cplusplus
} // extern "C"

unsigned long pulseIn(uint8_t pin, uint8_t state, unsigned long timeout = 1000000UL);
unsigned long pulseInLong(uint8_t pin, uint8_t state, unsigned long timeout = 1000000UL);
long random(long max);
long random(long min, long max);
void tone(uint8_t pin, unsigned int frequency, unsigned long duration = 0);
uint16_t makeWord(uint16_t w);
uint16_t makeWord(uint8_t h, uint8_t l);
#define word(...) makeWord(__VA_ARGS__)

#include "Esp.h"
#include "HardwareSerial.h"
#include "Print.h"
#include "Printable.h"
#include "Stream.h"
#include "WCharacter.h"
#include "WString.h"

// A string in program memory as a flash string, as the ESP cores name it.
#define FPSTR(pointer) (reinterpret_cast<const __FlashStringHelper *>(pointer))
#endif
