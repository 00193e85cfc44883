// Binary PBM (P4) files of a frame. P4's raster is the plane's own layout, row-major and most
// significant bit leftmost, but in PBM 1 means black: every bit is the plane's, inverted.
#pragma once

#include "snapshot/frame.h"

#include <string>

// "P4\n<width> <height>\n" and the raster, each pixel an N × N block. At scale 1 the raster is
// the plane's BIT_BUFFER_SIZE bytes, each inverted (the padding past the last column 0).
std::string encode_pbm(const Frame &frame, int scale);

// Reads a P4 file of exactly the display's size (V_WIDTH × V_HEIGHT) into frame. Returns false,
// with error saying what is wrong, for anything else: another format, another size, a short or
// overlong raster.
bool decode_pbm(const std::string &bytes, Frame &frame, std::string &error);
