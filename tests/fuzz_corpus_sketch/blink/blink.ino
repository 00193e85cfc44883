// Blinks the LED pin by a library's timer and tells on Serial; the select button (pin 27,
// LOW while held) doubles the rate while it is held.
#include <Blinker.h>

Blinker blinker(LED_BUILTIN, 500);

void setup() {
  Serial.begin(115200);
  pinMode(27, INPUT_PULLUP);
  blinker.begin();
}

void loop() {
  blinker.setPeriod(digitalRead(27) == LOW ? 250 : 500);
  if (blinker.update()) {
    Serial.print(millis());
    Serial.println(blinker.isOn() ? F(" on") : F(" off"));
  }
}
