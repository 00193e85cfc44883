// A plain PNG writer (8-bit RGBA, stored deflate blocks) that stands in for the compressing
// encoder until it is in this branch. The same bytes on every platform.
#include <algorithm>
#include <cstdint>
#include <string>

std::string encode_png(const std::uint8_t *rgba, int width, int height);

namespace {

std::uint32_t crc_of(const std::string &bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= std::uint8_t(bytes[i]);
    // The subtraction gives a mask of all ones when the low bit is 1 and of zeros otherwise, so
    // the polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void put32(std::string *out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(char(v >> s));
}

void chunk(std::string *out, const char *type, const std::string &data) {
  put32(out, std::uint32_t(data.size()));
  // The checksum covers the type and the data but not the length, so it starts here.
  const std::size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  put32(out, crc_of(*out, start));
}

} // namespace

std::string encode_png(const std::uint8_t *rgba, int width, int height) {
  std::string png("\x89PNG\r\n\x1a\n", 8), header;
  put32(&header, std::uint32_t(width)), put32(&header, std::uint32_t(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);
  chunk(&png, "IHDR", header);
  std::string raw;
  const std::size_t row = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    raw.push_back(0), raw.append(reinterpret_cast<const char *>(rgba) + row * y, row);
  std::string z("\x78\x01", 2);
  std::uint32_t a = 1, b = 0;
  // Adler-32 over the rows with their filter bytes; b needs the a just updated.
  for (const char c : raw) a = (a + std::uint8_t(c)) % 65521, b = (b + a) % 65521;
  // A stored block's length has 16 bits, hence the cut at 65535: 400 x 300 pixels make 480300
  // bytes, seven full blocks and one of 21555. The at == 0 test gives empty data its one final
  // block.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(char(last));
    z.push_back(char(n)), z.push_back(char(n >> 8));
    z.push_back(char(~n)), z.push_back(char(~n >> 8));
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  put32(&z, (b << 16) | a);
  chunk(&png, "IDAT", z);
  chunk(&png, "IEND", "");
  return png;
}
