// The Arduino core's emulated board, inside the core: time, the pins' lines and their edges,
// the interrupts they raise, the serial input, and the lines to the emulated panel controller.
// Every function of the core's API that touches the board is a runner call: it services the
// window, lets a little time pass on the emulated clock, and runs the interrupts due. (Its name
// keeps it from hiding a sketch's own board.h on the include path.)
#pragma once

#include "emulator/run/runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "Arduino.h"

// The run begins (as the runtime readies it, before setup): the wiring from the run's options,
// every pin an input at rest, no interrupt attached.
void arduino_start();
// A runner call: the window serviced, 1 µs on the emulated clock, the edges due taken.
void arduino_tick();
// Lets us pass, taking each edge (and running its interrupts) at its time.
void arduino_wait_us(std::uint64_t us);
// Applies the edges due by now, running the interrupts attached to them in their order (unless
// interrupts are off, or one is running).
void arduino_take_edges();
// The level of an output wire's line (cs, dc, rst): what the sketch writes to its pin while the
// pin is an OUTPUT; HIGH (the module's pull-up) otherwise.
bool arduino_line_high(wire w);
// The runtime's input hook: buttons and the encoder become edges of their pins' lines, serial
// lines bytes for Serial to read.
void arduino_input(input_kind kind, int value, const std::string &text, std::uint64_t time_us);
// The serial bytes not read yet.
std::string &arduino_serial_input();

// A pin's mode and output as pinMode and digitalWrite set them, and its level as digitalRead
// reads it, without the runner call.
void arduino_set_mode(std::uint8_t pin, std::uint8_t mode);
void arduino_set_output(std::uint8_t pin, bool high);
PinStatus arduino_level(std::uint8_t pin);
// The fast-pin registers (ports.cpp): a pin's output and mode as they now are, and the
// registers' writes applied to the pins (at the start of every runner call).
void arduino_port_note(std::uint8_t pin, bool high, bool output);
void arduino_sync_ports();
void arduino_ports_start();
void arduino_eeprom_start();
// The board woke from deep sleep (sleep.cpp): woken_by the button that woke it, or -1.
void arduino_sleep_woken(int woken_by);
// Preferences as a run starts: read from --nvs's file, or none.
void arduino_preferences_start();
// WiFi as a run starts and at each wake: its mode off, no network named.
void arduino_wifi_start();
// Tones, the EEPROM and the port registers as a run starts.
void arduino_devices_start();

// The lines to the emulated panel controller (nothing there without a --controller).
void arduino_bus_spi(bool data, std::uint8_t byte);
// A byte sent over SPI while the cs line is high: it reaches nobody, and the board sums them up.
void arduino_bus_spi_deselected();
// The pin the sketch seems to drive as the module's chip select instead of cs's: the last pin wired
// to none of the board's lines that it drove LOW after HIGH, an OUTPUT that is LOW now; -1: none.
int arduino_driven_cs();
bool arduino_bus_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
void arduino_bus_reset_line(bool low);
bool arduino_bus_busy();
