// The screen: a title, a frame and the status box that partial refreshes redraw.

void drawScreen() {
  epd.fillScreen(MONO_WHITE);
  epd.drawRect(0, 0, epd.width(), epd.height(), MONO_BLACK);
  epd.drawRect(4, 4, epd.width() - 8, epd.height() - 8, MONO_BLACK);
  epd.setTextColor(MONO_BLACK);
  epd.setTextSize(3);
  epd.setCursor(40, 30);
  epd.print(F("Hello, e-paper"));
  epd.setTextSize(2);
  epd.setCursor(40, 80);
  epd.print(F("Arduino over SPI"));
  epd.drawLine(40, 110, 360, 110, MONO_BLACK);
  epd.drawCircle(340, 50, 16, MONO_BLACK);
  drawStatus(0, 0);
}

void drawStatus(int count, long position) {
  epd.fillRect(STATUS_X, STATUS_Y, STATUS_W, STATUS_H, MONO_WHITE);
  epd.drawRect(STATUS_X, STATUS_Y, STATUS_W, STATUS_H, MONO_BLACK);
  epd.setTextSize(2);
  epd.setCursor(STATUS_X + 10, STATUS_Y + 10);
  epd.print(F("select: "));
  epd.print(count);
  epd.setCursor(STATUS_X + 10, STATUS_Y + 34);
  epd.print(F("encoder: "));
  epd.print(position);
  epd.setCursor(STATUS_X + 10, STATUS_Y + 58);
  epd.print(F("level: "));
  epd.print(level);
  // The level as a bar of ten cells.
  for (int i = 0; i < 10; i++) {
    const int16_t x = STATUS_X + 10 + i * 30;
    if (i < level)
      epd.fillRect(x, STATUS_Y + 84, 26, 16, MONO_BLACK);
    else
      epd.drawRect(x, STATUS_Y + 84, 26, 16, MONO_BLACK);
  }
}
