// A sketch's app: app_setup runs setup() once and app_loop runs loop(), on the app runtime's
// runners (Quorvane::app gives the program its main). Compiled into each program that links
// Quorvane::arduino.
#include "app/app.h"
#include "emulator/run/runtime.h"
#include "quorvane_board.h"

#include "Arduino.h"

namespace {

// The core hears the input from the start: a press at 0 is a LOW pin in setup.
const bool hooked = (runtime_set_input_hook(arduino_input), true);

} // namespace

void app_setup() {
  (void)hooked; // the hook readied the board as the run started (arduino_start)
  setup();
}

void app_loop() {
  arduino_take_edges(); // the edges while the runner passed time since the last loop
  loop();
}
