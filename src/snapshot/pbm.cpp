#include "snapshot/pbm.h"

#include <algorithm>

std::string encode_pbm(const Frame &frame, int scale) {
  const int width = V_WIDTH * scale, height = V_HEIGHT * scale;
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  std::string row((width + 7) / 8, '\0');
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < width; ++x)
      if (!frame_lit(frame, x / scale, y / scale)) row[x / 8] |= char(0x80 >> (x % 8));
    pbm += row;
  }
  return pbm;
}

namespace {

bool is_pbm_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next header number at bytes[at]: whitespace and '#' comments (to the end of the line)
// come before it. Numbers above 10^6 are not image sizes; reading stops there.
bool read_header_number(const std::string &bytes, std::size_t &at, long &number) {
  const std::size_t start = at;
  while (at < bytes.size() && (is_pbm_space(bytes[at]) || bytes[at] == '#'))
    if (bytes[at] == '#')
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    else
      ++at;
  if (at == start || at == bytes.size() || bytes[at] < '0' || bytes[at] > '9') return false;
  number = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && number <= 1000000)
    number = number * 10 + (bytes[at++] - '0');
  return number <= 1000000;
}

} // namespace

bool decode_pbm(const std::string &bytes, Frame &frame, std::string &error,
                std::uint64_t file_size) {
  std::size_t at = 2;
  long width = 0, height = 0;
  if (bytes.compare(0, 2, "P4") != 0) return error = "not a binary PBM (P4) file", false;
  // The header ends with exactly one whitespace character; the raster follows.
  if (!read_header_number(bytes, at, width) || !read_header_number(bytes, at, height) ||
      at == bytes.size() || !is_pbm_space(bytes[at++]))
    return error = at > PBM_HEADER_LIMIT
                       ? "a PBM header longer than " + std::to_string(PBM_HEADER_LIMIT) + " bytes"
                       : "malformed PBM header",
           false;
  if (at > PBM_HEADER_LIMIT)
    return error = "a PBM header longer than " + std::to_string(PBM_HEADER_LIMIT) + " bytes", false;
  if (width != V_WIDTH || height != V_HEIGHT)
    return error = std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, not the display's " + std::to_string(V_WIDTH) + " x " +
                   std::to_string(V_HEIGHT),
           false;
  const std::size_t raster = bytes.size() - at;
  if (raster < frame.size())
    return error = "truncated: " + std::to_string(raster) + " of " + std::to_string(frame.size()) +
                   " image bytes",
           false;
  if (raster > frame.size()) {
    // Of a file read only in part, its whole size says how much follows; without it, at least
    // what was read.
    const bool cut = bytes.size() > PBM_FILE_LIMIT && file_size < bytes.size();
    const std::uint64_t after =
        std::max<std::uint64_t>(file_size, bytes.size()) - at - frame.size();
    return error = (cut ? "at least " : "") + std::to_string(after) + " bytes after the image",
           false;
  }
  // P4 rows end in padding as the plane's do, but its padding bits may be anything: they are
  // cleared, as the plane's always are.
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] =
        std::uint8_t(~bytes[at + i] & (i % ROW_BYTES == ROW_BYTES - 1 ? ROW_LAST_BYTE_MASK : 0xFF));
  return true;
}
