// Binary PBM (P4) files of a frame. P4's raster is the plane's own layout, row-major and most
// significant bit leftmost, but in PBM 1 means black: every bit is the plane's, inverted.
#pragma once

#include "snapshot/frame.h"

#include <string>

// "P4\n<width> <height>\n" and the raster, each pixel an N × N block. At scale 1 the raster is
// the plane's BIT_BUFFER_SIZE bytes, each inverted (the padding past the last column 0).
std::string encode_pbm(const Frame &frame, int scale);

// The longest header decode_pbm takes ("P4", the two sizes, whitespace and comments), and so
// the most bytes a PBM file of the display can hold: to decode a file, or to know that it is
// not one, a reader never needs more than its first PBM_FILE_LIMIT + 1 bytes.
constexpr std::size_t PBM_HEADER_LIMIT = 4096;
constexpr std::size_t PBM_FILE_LIMIT = PBM_HEADER_LIMIT + BIT_BUFFER_SIZE;

// Reads a P4 file of exactly the display's size (V_WIDTH × V_HEIGHT) into frame. Returns false,
// with error saying what is wrong, for anything else: another format, another size, a header
// longer than PBM_HEADER_LIMIT, a short or overlong raster. bytes may be a longer file's first
// PBM_FILE_LIMIT + 1 bytes: the file is then too long, whatever the rest holds, and file_size,
// when given, is the whole file's (for the count of bytes after the image).
bool decode_pbm(const std::string &bytes, Frame &frame, std::string &error,
                std::uint64_t file_size = 0);
