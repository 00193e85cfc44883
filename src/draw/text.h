// Text in the 6 × 8 column font: one glyph or a one-line string, at scale 1 or at an integer
// scale. Text only lights pixels; a glyph's empty cells leave what is underneath. Bytes outside
// 0x20–0x7F have no glyph and draw nothing, but a string still gives them their advance.
#pragma once

#include <string>

// The glyph of c with its top-left corner at (x, y).
void draw_char_vcol(int x, int y, char c);

// s on one line from (x, y), glyph cells (6 + spacing) columns apart. The const char * form
// takes a zero-terminated string (a literal picks it, and builds no std::string); nullptr draws
// nothing.
void draw_string(int x, int y, const std::string &s, int spacing);
void draw_string(int x, int y, const char *s, int spacing);

// The glyph of c with every font pixel a scale × scale block; a scale below 1 counts as 1.
void draw_char_scaled(int x, int y, char c, int scale);

// s on one line from (x, y) at scale, glyph cells (6 + spacing) × scale pixels apart.
void draw_string_scaled(int x, int y, const std::string &s, int scale, int spacing);
void draw_string_scaled(int x, int y, const char *s, int scale, int spacing);
