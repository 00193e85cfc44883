// FPSTR: program memory as a flash string
#include <Arduino.h>

const char probe_text[] PROGMEM = "text";
void probe() {
  Serial.print(FPSTR(probe_text));
}
