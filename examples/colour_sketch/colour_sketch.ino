// A three-colour e-paper sketch: TinyEPD on a 400 x 300 black/white/red panel, the black drawn
// on the panel's own layer and the red on red(), one full colour refresh, its time on Serial.
// Built for an SSD1683 module, or (with EPAPER_UC8176 defined) a UC8176 one.
#include <SPI.h>
#include <TinyEPD.h>

const int EPD_CS = 5, EPD_DC = 17, EPD_RST = 16, EPD_BUSY = 4;

#ifdef EPAPER_UC8176
TinyEPD epd(TINY_EPD_UC81XX, 400, 300, EPD_CS, EPD_DC, EPD_RST, EPD_BUSY);
#else
TinyEPD epd(TINY_EPD_SSD16XX, 400, 300, EPD_CS, EPD_DC, EPD_RST, EPD_BUSY);
#endif

void setup() {
  Serial.begin(115200);
  epd.setThreeColour(true);
  if (!epd.begin()) {
    Serial.println(F("no panel"));
    return;
  }
  epd.fillScreen(MONO_WHITE);
  epd.setTextSize(3);
  epd.setCursor(20, 20);
  epd.print(F("Three colours"));
  epd.drawRect(20, 80, 360, 180, MONO_BLACK);
  // The red: a band across the box, a circle, and text; red wins where it meets black.
  MonoGfx &red = epd.red();
  red.fillScreen(MONO_WHITE);
  red.fillRect(20, 150, 360, 40, MONO_BLACK);
  red.drawCircle(200, 170, 60, MONO_BLACK);
  red.setTextSize(2);
  red.setCursor(40, 230);
  red.print(F("red wins"));
  const unsigned long start = millis();
  const bool done = epd.update();
  Serial.printf("colour refresh %s in %lu ms\n", done ? "done" : "failed", millis() - start);
}

void loop() {
  delay(1000);
}
