/*
 * Hands EpdBase the panel's C table, kept by reference, and the pins.
 */
#include <Arduino.h>

#include "gdey/Gdey042.h"

Gdey042::Gdey042(int8_t cs, int8_t dc, int8_t rst, int8_t busy)
    : EpdBase(epd_gdey042_table, cs, dc, rst, busy) {}
