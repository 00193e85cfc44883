// TinyEPD: an e-paper panel with an SSD16xx-class (SSD1680, SSD1681, SSD1683) or UC81xx-class
// (UC8176, IL0398) controller on SPI, with chip select, data/command, reset and BUSY pins.
// Draw into it (MonoGfx: lines, rectangles, text through print), then update() for a full
// refresh, or updateWindow() for a partial one of a region (its x widened to whole bytes).
// The first refresh after begin() is always full: the controller's RAM holds noise until then.
// A black/white/red panel: setThreeColour(true) before begin(), then draw the red on red() (its
// MONO_BLACK is red); every update is a full one of both layers (the colour waveform has no
// partial refresh that keeps the red), and updateWindow() is one too.
#ifndef TINY_EPD_H
#define TINY_EPD_H

#include <Arduino.h>
#include <MonoGfx.h>
#include <SPI.h>

enum TinyEPDController { TINY_EPD_SSD16XX, TINY_EPD_UC81XX };

class TinyEPD : public MonoGfx {
public:
  // The panel's size as its controller scans it: width sources, height gates.
  TinyEPD(TinyEPDController controller, int16_t width, int16_t height, int8_t cs, int8_t dc,
          int8_t rst, int8_t busy);

  // Resets and sets up the controller; false when it stays busy.
  bool begin(uint32_t spi_clock = 4000000);
  // A full refresh (it flashes) of the whole buffer.
  bool update();
  // A partial refresh of x, y, w, h (no flash; what changed is driven).
  bool updateWindow(int16_t x, int16_t y, int16_t w, int16_t h);
  // Deep sleep (the RAM kept); begin() wakes it.
  void sleep();
  // A black/white/red panel (before begin()): a second layer, red(), its bits 1 red.
  void setThreeColour(bool on) { three_colour = on; }
  MonoGfx &red() { return red_layer; }
  // How long the last BUSY wait took, in ms.
  uint32_t lastBusyMs() const { return busy_ms; }

private:
  TinyEPDController kind;
  int8_t cs_pin, dc_pin, rst_pin, busy_pin;
  SPISettings settings;
  bool full_done = false;
  bool three_colour = false;
  MonoGfx red_layer;
  uint32_t busy_ms = 0;

  void resetPulse();
  bool waitIdle();
  void command(uint8_t code);
  void data(uint8_t byte);
  void command(uint8_t code, const uint8_t *bytes, size_t n);
  // The buffer's bytes of rows y0 … y1 - 1 and byte columns b0 … b1 - 1, inverted (the RAM's
  // bit 1 is white), as the data of a command already sent.
  void sendRegion(int16_t b0, int16_t b1, int16_t y0, int16_t y1);
  // The same of a layer, inverted or as it is.
  void sendLayer(const uint8_t *layer, bool invert, int16_t b0, int16_t b1, int16_t y0, int16_t y1);
  bool updateColour();
  void ssdWindow(int16_t b0, int16_t b1, int16_t y0, int16_t y1);
  bool ssdActivate(uint8_t sequence);
  bool ucRefresh();
};

#endif
