// MonoGfx: a one-bit frame buffer to draw on, with text through Print (print, println, printf)
// in its own 5 x 8 font, scaled by whole numbers. A display library derives from it and sends
// the buffer to its panel. Bits: 1 is ink (black on paper, lit on an OLED), rows of
// (width + 7) / 8 bytes, the leftmost pixel in bit 7.
#ifndef MONO_GFX_H
#define MONO_GFX_H

#include <Arduino.h>

#define MONO_WHITE 0
#define MONO_BLACK 1
#define MONO_INVERSE 2

class MonoGfx : public Print {
public:
  MonoGfx(int16_t width, int16_t height);
  virtual ~MonoGfx();

  // The buffer, allocated once; false when memory is short.
  bool allocate();
  uint8_t *getBuffer() { return buffer; }
  int16_t width() const { return w; }
  int16_t height() const { return h; }

  void fillScreen(uint8_t color);
  void drawPixel(int16_t x, int16_t y, uint8_t color);
  bool getPixel(int16_t x, int16_t y) const;
  void drawFastHLine(int16_t x, int16_t y, int16_t length, uint8_t color);
  void drawFastVLine(int16_t x, int16_t y, int16_t length, uint8_t color);
  void drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t color);
  void drawRect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t color);
  void fillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t color);
  void drawCircle(int16_t cx, int16_t cy, int16_t r, uint8_t color);

  void setCursor(int16_t x, int16_t y) { cursor_x = x, cursor_y = y; }
  int16_t getCursorX() const { return cursor_x; }
  int16_t getCursorY() const { return cursor_y; }
  void setTextSize(uint8_t size) { text_size = size ? size : 1; }
  void setTextColor(uint8_t color) { text_color = color; }
  // The box a text takes at the current size (without wrapping).
  int16_t textWidth(const char *text) const;

  size_t write(uint8_t c) override;
  using Print::write;

protected:
  uint8_t *buffer = nullptr;
  int16_t w, h;
  uint16_t rowBytes() const { return uint16_t((w + 7) / 8); }

private:
  int16_t cursor_x = 0, cursor_y = 0;
  uint8_t text_size = 1, text_color = MONO_BLACK;
  void drawChar(int16_t x, int16_t y, char c);
};

#endif
