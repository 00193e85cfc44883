// PNG files of frames, written the same way in the desktop runners and in WebAssembly: plain
// C++17 with our own deflate, so that both give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file of width × height pixels from rgba, 4 bytes a pixel (R, G, B, A), row-major. The
// same bytes on every platform. Pictures of at most 256 colours, all opaque, are written with
// a palette (colour type 3) at the smallest bit depth that holds them (1, 2, 4 or 8); others as
// 8-bit RGBA (colour type 6). Every row is unfiltered (filter type 0); the data is one deflate
// block with the fixed Huffman codes. An empty string when width or height is below 1 or rgba
// is null.
std::string encode_png(const std::uint8_t *rgba, int width, int height);
// A PNG file's pixels as RGBA, 4 bytes a pixel, row-major (a golden of a colour panel): any
// 8-bit or palette or grey PNG, not interlaced. False with error set to a few words.
bool decode_png(const std::string &file, int *width, int *height, std::vector<std::uint8_t> *rgba,
                std::string *error);

// ---- Animated PNG (APNG), written a frame at a time
// ---------------------------------------------- Every frame is indices into one palette of
// APNG_COLOURS entries, 8 bits a pixel (colour type 3), so that a colour first seen late still
// fits. A writer puts apng_head first, then each frame, then apng_tail, and once the frames are all
// known writes apng_head again over the first bytes with the final count and colours: it is the
// same length whatever they are.
constexpr int APNG_COLOURS = 256;
// The signature, IHDR, acTL (frames; plays 0: it loops for ever) and PLTE: the count colours
// (0xRRGGBB) first, black after them.
std::string apng_head(int width, int height, std::uint32_t frames, const std::uint32_t *colours,
                      int count);
// One frame: its fcTL (numbered *sequence, which counts on through its data chunks) placing
// width × height pixels at x, y on the canvas for delay_ms / 1000 s (0 … 65535),
// APNG_DISPOSE_OP_NONE and APNG_BLEND_OP_SOURCE: it replaces its rectangle, the rest stays.
// rows holds them as PNG does before compression: height rows of 1 + width bytes, each a filter
// byte 0 (none) and the row's indices; one deflate block with the fixed codes, as encode_png.
// The first frame (*sequence 0) is the whole canvas and is also the PNG's own picture (IDAT);
// each later one is fdAT.
std::string apng_frame(std::uint32_t *sequence, int x, int y, int width, int height,
                       std::uint32_t delay_ms, const std::vector<std::uint8_t> &rows);
// IEND.
std::string apng_tail();
