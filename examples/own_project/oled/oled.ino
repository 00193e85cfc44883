// The thermostat's setpoint on a 128 x 64 OLED module (SSD1306 on I2C): up and down move it by
// half a degree. TinyOLED and MonoGfx are the package's own example libraries.
#include <TinyOLED.h>
#include <Wire.h>

const int BUTTON_UP = 32, BUTTON_DOWN = 33;

TinyOLED oled(128, 64, &Wire, 0x3C);
int setpoint = 205; // tenths of a degree
bool up_was_down = false, down_was_down = false;

void setup() {
  pinMode(BUTTON_UP, INPUT_PULLUP);
  pinMode(BUTTON_DOWN, INPUT_PULLUP);
  if (oled.begin()) show();
}

void loop() {
  const bool up = digitalRead(BUTTON_UP) == LOW, down = digitalRead(BUTTON_DOWN) == LOW;
  if (up && !up_was_down) setpoint += 5;
  if (down && !down_was_down) setpoint -= 5;
  if (up != up_was_down || down != down_was_down) show();
  up_was_down = up, down_was_down = down;
  delay(10);
}

void show() {
  oled.fillScreen(MONO_BLACK);
  oled.setTextColor(MONO_WHITE);
  oled.setTextSize(1);
  oled.setCursor(4, 4);
  oled.print(F("Setpoint"));
  oled.setTextSize(3);
  oled.setCursor(4, 24);
  oled.printf("%d.%d", setpoint / 10, setpoint % 10);
  oled.drawRect(0, 0, 128, 64, MONO_WHITE);
  oled.display();
}
