// PGM_P: a pointer into program memory
#include <Arduino.h>

const char probe_text[] PROGMEM = "text";
PGM_P probe_p = probe_text;
