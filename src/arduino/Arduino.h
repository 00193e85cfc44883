// The Arduino core's API on Quorvane's runners: the emulated board's pins, time, interrupts,
// Serial, and through SPI.h and Wire.h the emulated panel controller. Written from the API's
// documented behaviour; sketches and the libraries written for the core build against it
// unchanged. No AVR or ESP macros are defined, so libraries take their generic paths.
#pragma once

#define ARDUINO 10819
#define ARDUINO_ARCH_QUORVANE 1

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
#include <cmath>
#include <cstdlib>
#endif

#include "binary.h"
#include "pgmspace.h"

#define HIGH 0x1
#define LOW 0x0

#define INPUT 0x0
#define OUTPUT 0x1
#define INPUT_PULLUP 0x2
#define INPUT_PULLDOWN 0x3

#define LSBFIRST 0
#define MSBFIRST 1

#define CHANGE 1
#define FALLING 2
#define RISING 3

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
#define LED_BUILTIN 2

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
#define lowByte(w) ((uint8_t)((w)&0xff))
#define highByte(w) ((uint8_t)((w) >> 8))

#define interrupts() arduino_interrupts(true)
#define noInterrupts() arduino_interrupts(false)

#define digitalPinToInterrupt(p) ((p) <= 255 ? (p) : NOT_AN_INTERRUPT)

#define clockCyclesPerMicrosecond() 240L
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
int digitalRead(uint8_t pin);
int analogRead(uint8_t pin);              // 0: the emulated board has no analog inputs
void analogWrite(uint8_t pin, int value); // recorded (analogWritten)
int analogWritten(uint8_t pin);           // the last value analogWrite gave pin, 0 before
void analogReference(uint8_t mode);
void analogReadResolution(int bits);
void analogWriteResolution(int bits);

unsigned long millis(void);
unsigned long micros(void);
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
void noTone(uint8_t pin);

// Defined by the sketch.
void setup(void);
void loop(void);

#ifdef __cplusplus
} // extern "C"

long random(long max);
long random(long min, long max);
void tone(uint8_t pin, unsigned int frequency, unsigned long duration = 0);
uint16_t makeWord(uint16_t w);
uint16_t makeWord(uint8_t h, uint8_t l);
#define word(...) makeWord(__VA_ARGS__)

#include "HardwareSerial.h"
#include "Print.h"
#include "Printable.h"
#include "Stream.h"
#include "WString.h"
#endif
