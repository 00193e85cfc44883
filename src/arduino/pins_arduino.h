// The emulated board's pins, as a board's pins_arduino.h names them: the SPI and I2C pins, the
// built-in LED, the analog inputs and the fast-pin macros. Every value here is a constant, the
// same whatever --pins says: SS is --pins cs's default (5), so a library given SS as its chip
// select drives the panel while cs keeps that default; with --pins cs=N, give the library N.
// The SPI and I2C data and clock pins are the common ESP32 ones; the emulated buses do not
// go through pins, so they have no wire of --pins.
// Included by Arduino.h.
#pragma once

#include <stdint.h>

#define PIN_SPI_SS (5)
#define PIN_SPI_MOSI (23)
#define PIN_SPI_MISO (19)
#define PIN_SPI_SCK (18)
#define PIN_WIRE_SDA (21)
#define PIN_WIRE_SCL (22)
static const uint8_t SS = PIN_SPI_SS;
static const uint8_t MOSI = PIN_SPI_MOSI;
static const uint8_t MISO = PIN_SPI_MISO;
static const uint8_t SCK = PIN_SPI_SCK;
static const uint8_t SDA = PIN_WIRE_SDA;
static const uint8_t SCL = PIN_WIRE_SCL;

#define LED_BUILTIN 2
#define BUILTIN_LED LED_BUILTIN

// Pins 0 … 255 (as --pins takes them); A0 … A7 are pins of their own, away from the defaults of
// --pins (analogRead reads 0 on every pin).
#define NUM_DIGITAL_PINS 256
#define NUM_ANALOG_INPUTS 8
#define PIN_A0 (36)
#define PIN_A1 (37)
#define PIN_A2 (38)
#define PIN_A3 (39)
#define PIN_A4 (40)
#define PIN_A5 (41)
#define PIN_A6 (42)
#define PIN_A7 (43)
static const uint8_t A0 = PIN_A0;
static const uint8_t A1 = PIN_A1;
static const uint8_t A2 = PIN_A2;
static const uint8_t A3 = PIN_A3;
static const uint8_t A4 = PIN_A4;
static const uint8_t A5 = PIN_A5;
static const uint8_t A6 = PIN_A6;
static const uint8_t A7 = PIN_A7;
#define analogInputToDigitalPin(p) (((p) < NUM_ANALOG_INPUTS) ? (p) + PIN_A0 : -1)
#define digitalPinHasPWM(p) ((p) < NUM_DIGITAL_PINS)
#define digitalPinIsValid(p) ((p) >= 0 && (p) < NUM_DIGITAL_PINS)

// The fast-pin macros as the 32-bit cores define them: 32 pins a port (ports 1 … 8, 0 is
// NOT_A_PORT), registers of 32 bits. A library's *portOutputRegister(port) |= mask sets the pin
// HIGH as digitalWrite would, taken at the next core call (before any SPI byte is sent); the
// mode register's bit makes the pin an OUTPUT (1) or an INPUT (0); the input register reads the
// pins' levels as of the last core call (a loop that only reads it sees no time pass: wait with
// digitalRead or delay).
#define NOT_A_PIN 0
#define NOT_A_PORT 0
#define digitalPinToPort(P) ((uint8_t)(((P) / 32) + 1))
#define digitalPinToBitMask(P) ((uint32_t)1 << ((P) % 32))
#define portOutputRegister(port) (arduino_port_output(port))
#define portInputRegister(port) (arduino_port_input(port))
#define portModeRegister(port) (arduino_port_mode(port))
