// BUFFER_LENGTH: Wire's buffer
#include <Arduino.h>
#include <Wire.h>

uint8_t probe_buffer[BUFFER_LENGTH];
