// TinyOLED: a 128 x 64 or 128 x 32 OLED module with an SSD1306 controller, on I2C (Wire, at its
// address) or on 4-wire SPI (chip select, data/command and reset pins). Draw into it (MonoGfx),
// then display() sends the whole buffer.
#ifndef TINY_OLED_H
#define TINY_OLED_H

#include <Arduino.h>
#include <MonoGfx.h>
#include <SPI.h>
#include <Wire.h>

class TinyOLED : public MonoGfx {
public:
  // On I2C at address (0x3C or 0x3D); reset_pin -1 when the module has none wired.
  TinyOLED(int16_t width, int16_t height, TwoWire *wire, uint8_t address, int8_t reset_pin = -1);
  // On SPI with its chip select, data/command and reset pins.
  TinyOLED(int16_t width, int16_t height, int8_t cs_pin, int8_t dc_pin, int8_t reset_pin);

  // Resets the module, sets it up for its size, clears it and turns it on; false when it does
  // not answer on I2C.
  bool begin();
  void display();
  void setContrast(uint8_t contrast);
  void invert(bool on);
  void sleep(bool on);

private:
  TwoWire *wire;
  uint8_t address;
  int8_t cs, dc, rst;
  bool ok = true;

  void commands(const uint8_t *list, size_t n);
  void command(uint8_t c) { commands(&c, 1); }
};

#endif
