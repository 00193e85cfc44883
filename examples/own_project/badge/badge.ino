// A name badge on a 2.13-inch e-paper panel, 122 x 250 on an SSD1680 (its glass on 122 of the
// chip's 128 sources), wired to pins of its own: select counts the visitors, shown by a partial
// refresh of their box. TinyEPD (which brings MonoGfx) is the package's own example library.
#include <SPI.h>
#include <TinyEPD.h>

const int EPD_CS = 10, EPD_DC = 9, EPD_RST = 8, EPD_BUSY = 7;
const int BUTTON_SELECT = 27;
const int16_t BOX_X = 8, BOX_Y = 180, BOX_W = 106, BOX_H = 40;

TinyEPD epd(TINY_EPD_SSD16XX, 122, 250, EPD_CS, EPD_DC, EPD_RST, EPD_BUSY);
int visitors = 0;
bool select_was_down = false;

void drawVisitors() {
  epd.fillRect(BOX_X, BOX_Y, BOX_W, BOX_H, MONO_WHITE);
  epd.drawRect(BOX_X, BOX_Y, BOX_W, BOX_H, MONO_BLACK);
  epd.setTextSize(2);
  epd.setCursor(BOX_X + 6, BOX_Y + 12);
  epd.printf("seen %d", visitors);
}

void setup() {
  pinMode(BUTTON_SELECT, INPUT_PULLUP);
  if (!epd.begin()) return;
  epd.fillScreen(MONO_WHITE);
  epd.setTextColor(MONO_BLACK);
  epd.fillRect(0, 0, 122, 40, MONO_BLACK);
  epd.setTextColor(MONO_WHITE);
  epd.setTextSize(2);
  epd.setCursor(8, 12);
  epd.print(F("HELLO"));
  epd.setTextColor(MONO_BLACK);
  epd.setTextSize(3);
  epd.setCursor(8, 80);
  epd.print(F("Ada"));
  epd.drawLine(8, 120, 113, 120, MONO_BLACK);
  drawVisitors();
  epd.update();
}

void loop() {
  const bool down = digitalRead(BUTTON_SELECT) == LOW;
  if (down && !select_was_down) {
    ++visitors;
    drawVisitors();
    epd.updateWindow(BOX_X, BOX_Y, BOX_W, BOX_H);
  }
  select_was_down = down;
  delay(10);
}
