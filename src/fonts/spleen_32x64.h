// Made by quorvane-font from spleen-32x64.pcf.gz (Spleen, 64 px).
// Code points: U+0020-U+007E, U+00A0-U+00FF, U+0100-U+017F, U+20AC, U+2026, U+2022,
// U+2190-U+2193, U+FFFD
// Regenerate it with quorvane-font; do not edit it.
#pragma once

#include "draw/font.h"

extern const font spleen_32x64;
