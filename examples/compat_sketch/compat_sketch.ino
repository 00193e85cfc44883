// A sketch on libraries written as the widely used display libraries are: PanelKit (the src/
// layout with nested folders, a C file, fast pins, SS as its chip select), MonoGfx (the flat
// layout) and PanelMeter (header-only). Each select press counts, is kept in EEPROM, and is
// shown by a full refresh; Serial tells what was drawn.
#include <EEPROM.h>
#include <PanelKit.h>
#include <PanelMeter.h>
#include <inttypes.h>

const int BUTTON_SELECT = 27;
const int COUNT_ADDRESS = 0;

Gdey042 epd; // chip select SS, data/command 17, reset 16, BUSY 4
bool select_was_down = false;

void setup() {
  Serial.begin(115200);
  pinMode(BUTTON_SELECT, INPUT_PULLUP);
  String title = String("PanelKit ") + PANEL_KIT_VERSION + " on " + Gdey042::name();
  Serial.println(title + ", panel " + PanelSize{uint16_t(epd.width()), uint16_t(epd.height())});
  if (!epd.begin()) {
    Serial.println(F("no panel"));
    return;
  }
  const uint8_t erased = EEPROM.read(COUNT_ADDRESS);
  Serial.printf("EEPROM byte 0 at start: 0x%02X of %u\n", erased, EEPROM.length());
  uint32_t count = 0;
  EEPROM.put(COUNT_ADDRESS, count);
  show(count);
}

void loop() {
  const bool down = digitalRead(BUTTON_SELECT) == LOW;
  if (down && !select_was_down) {
    uint32_t count;
    EEPROM.get(COUNT_ADDRESS, count);
    EEPROM.put(COUNT_ADDRESS, ++count);
    show(count);
  }
  select_was_down = down;
  delay(10);
}

void show(uint32_t count) {
  epd.fillScreen(MONO_WHITE);
  epd.drawRect(0, 0, epd.width(), epd.height(), MONO_BLACK);
  epd.setTextSize(3);
  epd.setCursor(20, 20);
  epd.print(F("PanelKit"));
  epd.setTextSize(2);
  epd.setCursor(20, 80);
  epd.print(String("presses: ") + count);
  char volts[32];
  epd.setCursor(20, 120);
  epd.print(panelKitVolts(volts, "battery", 3.3 + 0.125 * count));
  panelMeter(epd, 20, 170, 360, 30, long(count), 5);
  const unsigned long start = millis();
  epd.display();
  const uint32_t took = uint32_t(millis() - start);
  Serial.printf("refresh %" PRIu32 " for %" PRIu32 " presses in %" PRIu32 " ms, %s\n",
                epd.refreshes(), count, took, volts);
}
