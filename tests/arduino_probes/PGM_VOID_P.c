// PGM_VOID_P: a pointer into program memory
#include <Arduino.h>

const uint8_t probe_data[] PROGMEM = {1};
PGM_VOID_P probe_p = probe_data;
