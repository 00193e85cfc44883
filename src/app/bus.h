// The wires between the board and a panel's controller: an SPI bus with its D/C, reset and BUSY
// lines, and an I2C bus. Whoever runs the app defines them, as it defines app/app.h's runner
// functions: the desktop runners route them to the emulated controller (--controller), the
// board's own code drives its SPI peripheral and three GPIOs. Portable like the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

// One byte with D/C low, chip select held around it.
void bus_command(std::uint8_t code);
// n bytes with D/C high, chip select held around them.
void bus_data(const std::uint8_t *bytes, std::size_t n);
// The reset line low for 10 ms, then high again. Board time passes; it does not wait on BUSY.
void bus_reset();
// The BUSY line's level now: true = high (an SSD16xx is busy while high, a UC81xx while low).
bool bus_busy();
// One I2C write: START, the 7-bit address with the write bit, the bytes, STOP. False when no
// device acknowledges the address.
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
