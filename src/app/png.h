// PNG files of frames, written the same way in the desktop runners and in WebAssembly: plain
// C++17 with our own deflate, so that both give the same bytes.
#pragma once

#include <cstdint>
#include <string>

// A PNG file of width × height pixels from rgba, 4 bytes a pixel (R, G, B, A), row-major. The
// same bytes on every platform. Pictures of at most 256 colours, all opaque, are written with
// a palette (colour type 3) at the smallest bit depth that holds them (1, 2, 4 or 8); others as
// 8-bit RGBA (colour type 6). Every row is unfiltered (filter type 0); the data is one deflate
// block with the fixed Huffman codes. An empty string when width or height is below 1 or rgba
// is null.
std::string encode_png(const std::uint8_t *rgba, int width, int height);
