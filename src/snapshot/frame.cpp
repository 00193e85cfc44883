/*
 * Copies the bit plane into a Frame, enlarges RGBA images by whole pixel blocks, and sorts file
 * names into kinds by extension.
 */
#include "snapshot/frame.h"

#include <algorithm>
#include <cstring>

Frame frame_from_plane() {
  Frame frame;
  std::memcpy(frame.data(), bit_buffer, frame.size());
  return frame;
}

std::vector<std::uint8_t> scale_rgba(const std::uint8_t *rgba, int scale) {
  const std::size_t row_bytes = std::size_t(V_WIDTH) * scale * 4;
  std::vector<std::uint8_t> scaled(row_bytes * V_HEIGHT * scale);
  for (int y = 0; y < V_HEIGHT; ++y) {
    // One scaled row from the source row, then copies of it for the block's other rows.
    std::uint8_t *first = &scaled[row_bytes * y * scale];
    // At scale 3, source pixel x = 2 fills pixels 6 to 8 of the enlarged row.
    for (int x = 0; x < V_WIDTH; ++x)
      for (int k = 0; k < scale; ++k)
        std::memcpy(first + 4 * (std::size_t(x) * scale + k), rgba + 4 * (y * V_WIDTH + x), 4);
    for (int k = 1; k < scale; ++k) std::memcpy(first + row_bytes * k, first, row_bytes);
  }
  return scaled;
}

frame_kind frame_kind_of(const std::string &path) {
  const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "a.png/b" has no extension and is
  // frame_unknown.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return frame_unknown;
  std::string ext = path.substr(dot);
  for (char &c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".pbm" ? frame_pbm : ext == ".png" ? frame_png : frame_unknown;
}
