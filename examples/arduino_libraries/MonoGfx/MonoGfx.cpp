/*
 * Draws shapes and bitmap-font text into a heap buffer of one bit a pixel. allocate() has to
 * succeed first: while the buffer is null, drawing does nothing. Lines, rectangles, circles and
 * glyphs all end in drawPixel(), which clips and applies the colour, so they may run over the
 * edges; fillScreen() writes whole bytes instead. write() keeps the text cursor and hands each
 * glyph to drawChar().
 */
#include "MonoGfx.h"

#include "utility/MonoFont.h"

MonoGfx::MonoGfx(int16_t width, int16_t height) : w(width), h(height) {}

MonoGfx::~MonoGfx() {
  free(buffer);
}

// Calling it again keeps the buffer and its picture. A new one starts zeroed; after a failure the
// buffer stays null and a later call tries again.
bool MonoGfx::allocate() {
  if (!buffer) buffer = (uint8_t *)calloc(size_t(rowBytes()) * h, 1);
  return buffer != nullptr;
}

void MonoGfx::fillScreen(uint8_t color) {
  if (!buffer) return;
  if (color == MONO_INVERSE) {
    for (size_t i = 0; i < size_t(rowBytes()) * h; i++) buffer[i] ^= 0xFF;
  } else {
    memset(buffer, color ? 0xFF : 0x00, size_t(rowBytes()) * h);
  }
}

void MonoGfx::drawPixel(int16_t x, int16_t y, uint8_t color) {
  if (!buffer || x < 0 || y < 0 || x >= w || y >= h) return;
  // The leftmost pixel is the top bit: x = 10 is byte 1, mask 0x20. The offset is computed in
  // size_t, as a 16-bit int could overflow.
  uint8_t &b = buffer[size_t(y) * rowBytes() + x / 8];
  const uint8_t mask = 0x80 >> (x & 7);
  if (color == MONO_INVERSE)
    b ^= mask;
  else if (color)
    b |= mask;
  else
    b &= ~mask;
}

bool MonoGfx::getPixel(int16_t x, int16_t y) const {
  if (!buffer || x < 0 || y < 0 || x >= w || y >= h) return false;
  return buffer[size_t(y) * rowBytes() + x / 8] & (0x80 >> (x & 7));
}

void MonoGfx::drawFastHLine(int16_t x, int16_t y, int16_t length, uint8_t color) {
  for (int16_t i = 0; i < length; i++) drawPixel(x + i, y, color);
}

void MonoGfx::drawFastVLine(int16_t x, int16_t y, int16_t length, uint8_t color) {
  for (int16_t i = 0; i < length; i++) drawPixel(x, y + i, color);
}

void MonoGfx::drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t color) {
  const int16_t dx = abs(x1 - x0), dy = -abs(y1 - y0);
  const int16_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int16_t error = dx + dy;
  for (;;) {
    drawPixel(x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    // Both tests need the error from before either step, hence the copy. From (0,0) to (3,1) the
    // pixels are (0,0), (1,0), (2,1), (3,1).
    const int16_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void MonoGfx::drawRect(int16_t x, int16_t y, int16_t rw, int16_t rh, uint8_t color) {
  if (rw <= 0 || rh <= 0) return;
  drawFastHLine(x, y, rw, color);
  drawFastHLine(x, y + rh - 1, rw, color);
  // The columns skip the corner rows, which the horizontal sides have already drawn.
  drawFastVLine(x, y + 1, rh - 2, color);
  drawFastVLine(x + rw - 1, y + 1, rh - 2, color);
}

void MonoGfx::fillRect(int16_t x, int16_t y, int16_t rw, int16_t rh, uint8_t color) {
  for (int16_t j = 0; j < rh; j++) drawFastHLine(x, y + j, rw, color);
}

void MonoGfx::drawCircle(int16_t cx, int16_t cy, int16_t r, uint8_t color) {
  // The midpoint circle: the eight octants from one.
  int16_t x = r, y = 0, error = 1 - r;
  // For r = 3 the offsets (x, y) are (3,0), (3,1), (2,2); a negative r draws nothing.
  while (x >= y) {
    drawPixel(cx + x, cy + y, color);
    drawPixel(cx - x, cy + y, color);
    drawPixel(cx + x, cy - y, color);
    drawPixel(cx - x, cy - y, color);
    drawPixel(cx + y, cy + x, color);
    drawPixel(cx - y, cy + x, color);
    drawPixel(cx + y, cy - x, color);
    drawPixel(cx - y, cy - x, color);
    y++;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      x--;
      error += 2 * (y - x) + 1;
    }
  }
}

int16_t MonoGfx::textWidth(const char *text) const {
  return int16_t(strlen(text) * (MONO_FONT_WIDTH + 1) * text_size);
}

void MonoGfx::drawChar(int16_t x, int16_t y, char c) {
  if (c < MONO_FONT_FIRST || c > MONO_FONT_LAST) c = '?';
  for (uint8_t row = 0; row < MONO_FONT_HEIGHT; row++) {
    const uint8_t bits = pgm_read_byte(&MONO_FONT[c - MONO_FONT_FIRST][row]);
    for (uint8_t col = 0; col < MONO_FONT_WIDTH; col++) {
      // Clear bits are skipped, so the background shows through.
      if (!bitRead(bits, 7 - col)) continue;
      if (text_size == 1)
        drawPixel(x + col, y + row, text_color);
      else
        fillRect(x + col * text_size, y + row * text_size, text_size, text_size, text_color);
    }
  }
}

// Text never wraps: past the right edge it is clipped until a '\n'. Each byte returns 1, the
// ignored '\r' too.
size_t MonoGfx::write(uint8_t c) {
  if (c == '\n') {
    cursor_x = 0;
    cursor_y += MONO_FONT_HEIGHT * text_size;
  } else if (c != '\r') {
    drawChar(cursor_x, cursor_y, char(c));
    cursor_x += (MONO_FONT_WIDTH + 1) * text_size;
  }
  return 1;
}
