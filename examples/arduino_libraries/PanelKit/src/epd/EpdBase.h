// EpdBase: an SSD16xx-class e-paper controller on SPI (chip select, data/command, reset, BUSY),
// a MonoGfx frame buffer to draw on, and full refreshes of it.
#ifndef EPD_BASE_H
#define EPD_BASE_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif
#include <MonoGfx.h>
#include <SPI.h>

#include "epd/epd_tables.h"

// The fast-pin registers' type, as the cores give them.
#if defined(__AVR__)
typedef volatile uint8_t EpdPortReg;
typedef uint8_t EpdPortMask;
#else
typedef volatile uint32_t EpdPortReg;
typedef uint32_t EpdPortMask;
#endif

class EpdBase : public MonoGfx {
public:
  EpdBase(const epd_panel_table &table, int8_t cs, int8_t dc, int8_t rst, int8_t busy);

  // Resets and sets the controller up; false (and a message on Serial) when it stays busy or
  // the panel's table is not as this library was compiled for.
  bool begin(uint32_t spi_clock = 4000000);
  // A full refresh of the whole buffer.
  bool display();
  uint32_t lastBusyMs() const { return busy_ms; }
  uint32_t refreshes() const { return refresh_count; }

protected:
  const epd_panel_table &table;
  int8_t cs_pin, dc_pin, rst_pin, busy_pin;
  BitOrder bit_order = MSBFIRST;
  SPISettings settings;
  uint32_t busy_ms = 0, refresh_count = 0;
#ifdef portOutputRegister
  EpdPortReg *cs_port = nullptr, *dc_port = nullptr;
  EpdPortMask cs_mask = 0, dc_mask = 0;
#endif

  void csLow();
  void csHigh();
  void dcCommand();
  void dcData();
  bool waitIdle();
  void command(uint8_t code);
  void command(uint8_t code, const uint8_t *bytes, size_t n);
  void sendBuffer();
};

#endif
