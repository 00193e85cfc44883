// The wires between the app's microcontroller and its panel's controller. Portable like
// app/app.h: the desktop runners define these over an emulated controller, the board over its
// SPI, I2C and GPIO pins. Each call lets the bus's time pass.
#pragma once

#include <cstddef>
#include <cstdint>

void bus_command(std::uint8_t code);                     // one byte with D/C low (chip select held)
void bus_data(const std::uint8_t *bytes, std::size_t n); // bytes with D/C high
void bus_reset(); // the reset line low 10 ms, then high (board time passes; no BUSY wait)
bool bus_busy();  // the BUSY line's level: true = high
// One I2C transfer (START, address, bytes, STOP); false when no device acknowledges the address.
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
