// Our PNG encoder: the frames, difference pictures and recordings of every runner.
#include "emulator/run/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// --- checksums ---

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> CRC_TABLE = make_crc_table();

// CRC-32 (ISO 3309, as PNG's chunks use) of n bytes at p.
std::uint32_t crc32(const std::uint8_t *p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = CRC_TABLE[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Adler-32 (zlib's check of the uncompressed data): the sums are reduced every 5552 bytes, the
// most that cannot overflow 32 bits.
std::uint32_t adler32(const std::uint8_t *p, std::size_t n) {
  std::uint32_t a = 1, b = 0;
  while (n > 0) {
    std::size_t step = n < 5552 ? n : 5552;
    n -= step;
    // Sixteen bytes at a time: a gains their sum, b 16·a and their sum weighted 16, 15, … 1,
    // the same as byte by byte, in sums that do not wait on each other.
    for (; step >= 16; step -= 16, p += 16) {
      std::uint32_t sum = 0, weighted = 0;
      for (std::uint32_t k = 0; k < 16; ++k) sum += p[k], weighted += (16 - k) * p[k];
      b += 16 * a + weighted, a += sum;
    }
    for (; step > 0; --step, ++p) a += *p, b += a;
    a %= 65521, b %= 65521;
  }
  return b << 16 | a;
}

// --- deflate with the fixed Huffman codes ---

// Bits written least significant first, as deflate packs them.
struct bit_writer {
  std::vector<std::uint8_t> &out;
  std::uint64_t bits = 0;
  int count = 0;
};

void put_bits(bit_writer &w, std::uint32_t value, int n) {
  w.bits |= std::uint64_t(value) << w.count;
  w.count += n;
  while (w.count >= 8) {
    w.out.push_back(std::uint8_t(w.bits));
    w.bits >>= 8;
    w.count -= 8;
  }
}

void flush_bits(bit_writer &w) {
  if (w.count > 0) w.out.push_back(std::uint8_t(w.bits));
  w.bits = 0, w.count = 0;
}

// A Huffman code is sent from its most significant bit: reversed for put_bits.
std::uint32_t reversed(std::uint32_t code, int n) {
  std::uint32_t r = 0;
  for (int i = 0; i < n; ++i) r = r << 1 | ((code >> i) & 1);
  return r;
}

// The fixed code of literal/length symbol s (0 … 287), already reversed, and its length.
struct code {
  std::uint16_t bits;
  std::uint8_t length;
};

std::array<code, 288> make_literal_codes() {
  std::array<code, 288> codes{};
  for (std::uint32_t s = 0; s < 288; ++s) {
    std::uint32_t value;
    int length;
    if (s < 144)
      value = 0x30 + s, length = 8;
    else if (s < 256)
      value = 0x190 + (s - 144), length = 9;
    else if (s < 280)
      value = s - 256, length = 7;
    else
      value = 0xC0 + (s - 280), length = 8;
    codes[s] = {std::uint16_t(reversed(value, length)), std::uint8_t(length)};
  }
  return codes;
}
const std::array<code, 288> LITERAL_CODES = make_literal_codes();

constexpr std::uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t DISTANCE_BASE[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int MIN_MATCH = 3, MAX_MATCH = 258, WINDOW = 32768;

void put_literal(bit_writer &w, std::uint8_t byte) {
  put_bits(w, LITERAL_CODES[byte].bits, LITERAL_CODES[byte].length);
}

// The index of the last base at or below value.
template <std::size_t N> int code_of(const std::uint16_t (&base)[N], int value) {
  int c = 0;
  while (c + 1 < int(N) && base[c + 1] <= value) ++c;
  return c;
}

void put_match(bit_writer &w, int length, int distance) {
  const int l = code_of(LENGTH_BASE, length);
  const code &lc = LITERAL_CODES[257 + l];
  put_bits(w, lc.bits, lc.length);
  put_bits(w, std::uint32_t(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
  const int d = code_of(DISTANCE_BASE, distance);
  put_bits(w, reversed(std::uint32_t(d), 5), 5);
  put_bits(w, std::uint32_t(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

// How many bytes from data + i repeat those distance before them, at most limit.
int match_length(const std::uint8_t *data, std::size_t i, int distance, int limit) {
  const std::uint8_t *p = data + i, *q = p - distance;
  int n = 0;
  // Eight bytes at a time while they are equal (the pictures are mostly long runs), then bytes.
  for (std::uint64_t a, b; n + 8 <= limit; n += 8) {
    std::memcpy(&a, p + n, 8), std::memcpy(&b, q + n, 8);
    if (a != b) break;
  }
  while (n < limit && p[n] == q[n]) ++n;
  return n;
}

constexpr int HASH_BITS = 14;

std::uint32_t hash3(const std::uint8_t *p) {
  const std::uint32_t v =
      std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  return (v * 2654435761u) >> (32 - HASH_BITS);
}

// data as one final deflate block with the fixed codes. At each position the longest of the
// matches that these pictures are made of is taken, greedily: a run (distance 1, or one pixel
// back), the row above (distance stride, where it is within the window), and the last position
// whose next three bytes hashed the same; the shorter distance where they are as long; a literal
// where none reaches 3 bytes.
void deflate_fixed(const std::uint8_t *data, std::size_t n, std::size_t pixel_bytes,
                   std::size_t stride, std::vector<std::uint8_t> &out) {
  bit_writer w{out};
  put_bits(w, 1, 1); // BFINAL: the only block
  put_bits(w, 1, 2); // BTYPE 01: fixed Huffman codes
  // The last position whose next three bytes had each hash; NONE where none had.
  constexpr std::size_t NONE = ~std::size_t(0);
  std::vector<std::size_t> last(std::size_t(1) << HASH_BITS, NONE);
  const std::size_t candidates[3] = {1, pixel_bytes, stride};
  for (std::size_t i = 0; i < n;) {
    const std::size_t left = n - i;
    const int limit = left < std::size_t(MAX_MATCH) ? int(left) : MAX_MATCH;
    int best_length = 0, best_distance = 0;
    if (limit >= MIN_MATCH) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t distance = candidates[c];
        // A later candidate can only tie with a match as long as it can be, and a tie goes to
        // the earlier one.
        if (distance > std::size_t(WINDOW) || distance > i ||
            (c > 0 && distance == candidates[c - 1]) || best_length == limit)
          continue;
        const int length = match_length(data, i, int(distance), limit);
        if (length > best_length) best_length = length, best_distance = int(distance);
      }
      std::size_t &slot = last[hash3(data + i)];
      if (slot != NONE && i - slot <= std::size_t(WINDOW) && best_length < limit) {
        const int distance = int(i - slot);
        const int length = match_length(data, i, distance, limit);
        if (length > best_length) best_length = length, best_distance = distance;
      }
      slot = i;
    }
    if (best_length >= MIN_MATCH) {
      put_match(w, best_length, best_distance);
      i += std::size_t(best_length);
    } else {
      put_literal(w, data[i]);
      ++i;
    }
  }
  put_bits(w, LITERAL_CODES[256].bits, LITERAL_CODES[256].length); // end of block
  flush_bits(w);
}

// --- the picture ---

void put_u32(std::vector<std::uint8_t> &out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_u32(std::string &out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(std::uint8_t(v >> shift)));
}

// A chunk of n bytes at data (at most 2^31 - 1, as PNG allows): its length, type and data, then
// the CRC of type and data as they stand in png.
void put_chunk(std::string &png, const char type[5], const std::uint8_t *data, std::size_t n) {
  put_u32(png, std::uint32_t(n));
  const std::size_t typed = png.size();
  png.append(type, 4);
  png.append(reinterpret_cast<const char *>(data), n);
  put_u32(png, crc32(reinterpret_cast<const std::uint8_t *>(png.data()) + typed, n + 4));
}

void put_chunk(std::string &png, const char type[5], const std::vector<std::uint8_t> &data) {
  put_chunk(png, type, data.data(), data.size());
}

std::uint32_t pixel_at(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The colours of an opaque picture in the order they first appear, and each pixel's index
// among them; false where a pixel is not opaque or there are more than 256.
bool make_palette(const std::uint8_t *rgba, std::size_t pixels, std::vector<std::uint32_t> &colours,
                  std::vector<std::uint8_t> &indices) {
  // Open addressing over 512 slots (at most 256 in use): the colour, and its index + 1.
  constexpr std::size_t SLOTS = 512;
  std::uint32_t keys[SLOTS];
  std::uint16_t values[SLOTS] = {};
  indices.resize(pixels);
  std::uint32_t previous = 0;
  std::uint8_t previous_index = 0;
  for (std::size_t n = 0; n < pixels; ++n) {
    const std::uint32_t colour = pixel_at(rgba + 4 * n);
    if (n > 0 && colour == previous) {
      indices[n] = previous_index;
      continue;
    }
    if ((colour & 0xFF) != 0xFF) return false;
    std::size_t slot = (colour * 2654435761u) >> 23; // 9 bits
    while (values[slot] != 0 && keys[slot] != colour) slot = (slot + 1) % SLOTS;
    if (values[slot] == 0) {
      if (colours.size() == 256) return false;
      colours.push_back(colour);
      keys[slot] = colour;
      values[slot] = std::uint16_t(colours.size());
    }
    previous = colour;
    previous_index = std::uint8_t(values[slot] - 1);
    indices[n] = previous_index;
  }
  return true;
}

} // namespace

std::string encode_png(const std::uint8_t *rgba, int width, int height) {
  if (!rgba || width < 1 || height < 1) return std::string();
  const std::size_t w = std::size_t(width), h = std::size_t(height);
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices;
  const bool palette = make_palette(rgba, w * h, colours, indices);
  int depth = 8;
  if (palette)
    depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
  // The rows as PNG holds them before compression: a filter byte (0, none), then the pixels.
  const std::size_t row_bytes = palette ? (w * std::size_t(depth) + 7) / 8 : w * 4;
  const std::size_t stride = row_bytes + 1;
  std::vector<std::uint8_t> raw(stride * h, 0);
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t *row = raw.data() + y * stride + 1;
    if (!palette) {
      std::memcpy(row, rgba + y * w * 4, w * 4);
      continue;
    }
    const std::uint8_t *index = indices.data() + y * w;
    if (depth == 8) {
      std::memcpy(row, index, w);
      continue;
    }
    // Packed, the leftmost pixel in the most significant bits.
    const int per_byte = 8 / depth;
    for (std::size_t x = 0; x < w; ++x)
      row[x / per_byte] |= std::uint8_t(index[x] << (8 - depth * int(x % per_byte + 1)));
  }

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::vector<std::uint8_t> header;
  put_u32(header, std::uint32_t(width));
  put_u32(header, std::uint32_t(height));
  header.push_back(std::uint8_t(depth));
  header.push_back(palette ? 3 : 6); // colour type: palette, or RGBA
  header.push_back(0);               // deflate
  header.push_back(0);               // adaptive filtering, every row type 0 here
  header.push_back(0);               // not interlaced
  put_chunk(png, "IHDR", header);
  if (palette) {
    std::vector<std::uint8_t> entries;
    for (const std::uint32_t c : colours)
      entries.insert(entries.end(),
                     {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8)});
    put_chunk(png, "PLTE", entries);
  }
  // zlib: deflate with a 32 KB window, no preset dictionary, "fastest" (0x78 0x01), the data,
  // then its Adler-32.
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  stream.reserve(raw.size() / 8 + 64);
  deflate_fixed(raw.data(), raw.size(), palette ? 1 : 4, stride, stream);
  put_u32(stream, adler32(raw.data(), raw.size()));
  // Chunks of at most 1 GB, well within PNG's limit on a chunk's length.
  constexpr std::size_t IDAT_BYTES = std::size_t(1) << 30;
  for (std::size_t at = 0; at < stream.size(); at += IDAT_BYTES)
    put_chunk(png, "IDAT", stream.data() + at,
              stream.size() - at < IDAT_BYTES ? stream.size() - at : IDAT_BYTES);
  put_chunk(png, "IEND", {});
  return png;
}

// ---- Animated PNG
// --------------------------------------------------------------------------------

namespace {

// zlib around deflate_fixed, for rows of one byte a pixel with their filter bytes.
std::vector<std::uint8_t> zlib_of(const std::vector<std::uint8_t> &raw, std::size_t stride) {
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  stream.reserve(raw.size() / 8 + 64);
  deflate_fixed(raw.data(), raw.size(), 1, stride, stream);
  put_u32(stream, adler32(raw.data(), raw.size()));
  return stream;
}

} // namespace

std::string apng_head(int width, int height, std::uint32_t frames, const std::uint32_t *colours,
                      int count) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::vector<std::uint8_t> header;
  put_u32(header, std::uint32_t(width));
  put_u32(header, std::uint32_t(height));
  header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit palette indices, deflate, no interlace
  put_chunk(png, "IHDR", header);
  std::vector<std::uint8_t> control;
  put_u32(control, frames);
  put_u32(control, 0); // plays: for ever
  put_chunk(png, "acTL", control);
  std::vector<std::uint8_t> entries(std::size_t(APNG_COLOURS) * 3, 0);
  for (int i = 0; i < count && i < APNG_COLOURS; ++i) {
    entries[std::size_t(i) * 3] = std::uint8_t(colours[i] >> 16);
    entries[std::size_t(i) * 3 + 1] = std::uint8_t(colours[i] >> 8);
    entries[std::size_t(i) * 3 + 2] = std::uint8_t(colours[i]);
  }
  put_chunk(png, "PLTE", entries);
  return png;
}

std::string apng_frame(std::uint32_t *sequence, int x, int y, int width, int height,
                       std::uint32_t delay_ms, const std::vector<std::uint8_t> &rows) {
  const bool first = *sequence == 0;
  std::vector<std::uint8_t> control;
  put_u32(control, (*sequence)++);
  put_u32(control, std::uint32_t(width));
  put_u32(control, std::uint32_t(height));
  put_u32(control, std::uint32_t(x));
  put_u32(control, std::uint32_t(y));
  control.insert(control.end(), {std::uint8_t(delay_ms >> 8), std::uint8_t(delay_ms), 0x03, 0xE8});
  control.push_back(0); // APNG_DISPOSE_OP_NONE
  control.push_back(0); // APNG_BLEND_OP_SOURCE
  std::string out;
  put_chunk(out, "fcTL", control);

  const std::vector<std::uint8_t> stream = zlib_of(rows, std::size_t(width) + 1);
  // Chunks of at most 1 GB, each fdAT numbered and led by its number.
  constexpr std::size_t PART = std::size_t(1) << 30;
  for (std::size_t at = 0; at < stream.size(); at += PART) {
    const std::size_t n = stream.size() - at < PART ? stream.size() - at : PART;
    if (first) {
      put_chunk(out, "IDAT", stream.data() + at, n);
      continue;
    }
    std::vector<std::uint8_t> data;
    data.reserve(n + 4);
    put_u32(data, (*sequence)++);
    data.insert(data.end(), stream.data() + at, stream.data() + at + n);
    put_chunk(out, "fdAT", data);
  }
  return out;
}

std::string apng_tail() {
  std::string out;
  put_chunk(out, "IEND", {});
  return out;
}

// ---- Reading a PNG: a golden of a colour panel
// -------------------------------------------------

namespace {

// Bits read least significant first, as deflate packs them.
struct bit_reader {
  const std::uint8_t *p;
  std::size_t n, at = 0;
  std::uint32_t bits = 0;
  int count = 0;
  bool over = false; // read past the end
};

std::uint32_t get_bits(bit_reader &r, int n) {
  while (r.count < n) {
    if (r.at >= r.n) {
      r.over = true;
      return 0;
    }
    r.bits |= std::uint32_t(r.p[r.at++]) << r.count;
    r.count += 8;
  }
  const std::uint32_t v = r.bits & ((1u << n) - 1);
  r.bits >>= n, r.count -= n;
  return v;
}

// A canonical Huffman code: the number of codes of each length and the symbols in code order.
struct huffman {
  std::uint16_t counts[16];
  std::uint16_t symbols[288];
};

bool build_huffman(huffman &h, const std::uint8_t *lengths, int n) {
  std::memset(h.counts, 0, sizeof h.counts);
  for (int k = 0; k < n; ++k) ++h.counts[lengths[k]];
  h.counts[0] = 0;
  int left = 1;
  for (int len = 1; len < 16; ++len) {
    left = left * 2 - h.counts[len];
    if (left < 0) return false; // over-subscribed
  }
  std::uint16_t offsets[16];
  offsets[1] = 0;
  for (int len = 1; len < 15; ++len) offsets[len + 1] = std::uint16_t(offsets[len] + h.counts[len]);
  for (int k = 0; k < n; ++k)
    if (lengths[k]) h.symbols[offsets[lengths[k]]++] = std::uint16_t(k);
  return true;
}

int decode_symbol(bit_reader &r, const huffman &h) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len < 16; ++len) {
    code |= int(get_bits(r, 1));
    if (r.over) return -1;
    const int count = h.counts[len];
    if (code - first < count) return h.symbols[index + code - first];
    index += count, first = (first + count) << 1, code <<= 1;
  }
  return -1;
}

constexpr std::uint16_t READ_LENGTH_BASE[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t READ_LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t READ_DIST_BASE[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t READ_DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A zlib stream inflated into out, at most limit bytes; false on any fault.
bool inflate(const std::uint8_t *p, std::size_t n, std::size_t limit,
             std::vector<std::uint8_t> &out) {
  if (n < 6 || (p[0] & 0x0F) != 8 || ((p[0] << 8) | p[1]) % 31 != 0 || (p[1] & 0x20)) return false;
  bit_reader r{p + 2, n - 2};
  bool last = false;
  huffman lit, dist;
  while (!last) {
    last = get_bits(r, 1) != 0;
    const std::uint32_t type = get_bits(r, 2);
    if (r.over) return false;
    if (type == 0) {
      r.bits = 0, r.count = 0; // to the byte's edge
      if (r.at + 4 > r.n) return false;
      const std::size_t len = std::size_t(r.p[r.at]) | std::size_t(r.p[r.at + 1]) << 8;
      const std::size_t nlen = std::size_t(r.p[r.at + 2]) | std::size_t(r.p[r.at + 3]) << 8;
      r.at += 4;
      if ((len ^ 0xFFFF) != nlen || r.at + len > r.n || out.size() + len > limit) return false;
      out.insert(out.end(), r.p + r.at, r.p + r.at + len);
      r.at += len;
      continue;
    }
    std::uint8_t lengths[320];
    if (type == 1) {
      for (int k = 0; k < 288; ++k) lengths[k] = k < 144 ? 8 : k < 256 ? 9 : k < 280 ? 7 : 8;
      for (int k = 0; k < 30; ++k) lengths[288 + k] = 5;
      build_huffman(lit, lengths, 288);
      build_huffman(dist, lengths + 288, 30);
    } else if (type == 2) {
      const int hlit = int(get_bits(r, 5)) + 257, hdist = int(get_bits(r, 5)) + 1,
                hclen = int(get_bits(r, 4)) + 4;
      static const std::uint8_t ORDER[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
      std::uint8_t code_lengths[19] = {};
      for (int k = 0; k < hclen; ++k) code_lengths[ORDER[k]] = std::uint8_t(get_bits(r, 3));
      huffman codes;
      if (r.over || !build_huffman(codes, code_lengths, 19)) return false;
      int k = 0;
      while (k < hlit + hdist) {
        const int sym = decode_symbol(r, codes);
        if (sym < 0) return false;
        if (sym < 16) {
          lengths[k++] = std::uint8_t(sym);
          continue;
        }
        int repeat, value = 0;
        if (sym == 16) {
          if (k == 0) return false;
          value = lengths[k - 1], repeat = 3 + int(get_bits(r, 2));
        } else if (sym == 17) {
          repeat = 3 + int(get_bits(r, 3));
        } else {
          repeat = 11 + int(get_bits(r, 7));
        }
        if (k + repeat > hlit + hdist) return false;
        while (repeat--) lengths[k++] = std::uint8_t(value);
      }
      if (r.over || !build_huffman(lit, lengths, hlit) ||
          !build_huffman(dist, lengths + hlit, hdist))
        return false;
    } else {
      return false;
    }
    for (;;) {
      const int sym = decode_symbol(r, lit);
      if (sym < 0) return false;
      if (sym < 256) {
        if (out.size() >= limit) return false;
        out.push_back(std::uint8_t(sym));
        continue;
      }
      if (sym == 256) break;
      if (sym > 285) return false;
      const std::size_t len =
          READ_LENGTH_BASE[sym - 257] + get_bits(r, READ_LENGTH_EXTRA[sym - 257]);
      const int d = decode_symbol(r, dist);
      if (d < 0 || d > 29) return false;
      const std::size_t back = READ_DIST_BASE[d] + get_bits(r, READ_DIST_EXTRA[d]);
      if (r.over || back > out.size() || out.size() + len > limit) return false;
      for (std::size_t k = 0; k < len; ++k) out.push_back(out[out.size() - back]);
    }
  }
  return true;
}

std::uint32_t get_u32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

bool decode_png(const std::string &file, int *width, int *height, std::vector<std::uint8_t> *rgba,
                std::string *error) {
  const auto *p = reinterpret_cast<const std::uint8_t *>(file.data());
  const std::size_t n = file.size();
  static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n < 8 || std::memcmp(p, SIGNATURE, 8) != 0) return *error = "not a PNG file", false;
  std::uint32_t w = 0, h = 0;
  int depth = 0, type = -1;
  std::uint8_t palette[256][4] = {};
  int palette_size = 0;
  std::vector<std::uint8_t> data;
  bool ended = false;
  for (std::size_t at = 8; at < n && !ended;) {
    if (n - at < 12) return *error = "a PNG chunk is cut short", false;
    const std::uint32_t len = get_u32(p + at);
    if (len > n - at - 12) return *error = "a PNG chunk is cut short", false;
    const std::uint8_t *kind = p + at + 4, *body = p + at + 8;
    if (crc32(kind, len + 4) != get_u32(body + len))
      return *error = "a PNG chunk's CRC is wrong", false;
    if (std::memcmp(kind, "IHDR", 4) == 0) {
      if (len != 13) return *error = "a bad PNG header", false;
      w = get_u32(body), h = get_u32(body + 4), depth = body[8], type = body[9];
      if (body[10] || body[11] || body[12])
        return *error = "an interlaced or unknown PNG layout is not read", false;
    } else if (std::memcmp(kind, "PLTE", 4) == 0) {
      palette_size = int(len / 3 > 256 ? 256 : len / 3);
      for (int k = 0; k < palette_size; ++k)
        palette[k][0] = body[3 * k], palette[k][1] = body[3 * k + 1],
        palette[k][2] = body[3 * k + 2], palette[k][3] = 255;
    } else if (std::memcmp(kind, "tRNS", 4) == 0 && type == 3) {
      for (std::uint32_t k = 0; k < len && k < 256; ++k) palette[k][3] = body[k];
    } else if (std::memcmp(kind, "IDAT", 4) == 0) {
      data.insert(data.end(), body, body + len);
    } else if (std::memcmp(kind, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + len;
  }
  const int channels = type == 0   ? 1
                       : type == 2 ? 3
                       : type == 3 ? 1
                       : type == 4 ? 2
                       : type == 6 ? 4
                                   : 0;
  const bool depth_ok = type == 3   ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                        : type == 0 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                                    : depth == 8;
  if (!channels || !depth_ok) return *error = "a PNG of a colour type or depth not read", false;
  if (w == 0 || h == 0 || w > 16384 || h > 16384)
    return *error = "a PNG of no size or too large", false;
  const std::size_t stride = (std::size_t(w) * std::size_t(channels) * std::size_t(depth) + 7) / 8;
  const std::size_t bpp = std::max<std::size_t>(1, std::size_t(channels) * std::size_t(depth) / 8);
  std::vector<std::uint8_t> raw;
  const std::size_t want = (stride + 1) * h;
  if (!inflate(data.data(), data.size(), want, raw) || raw.size() != want)
    return *error = "the PNG's pixel data does not inflate to its size", false;
  // Unfiltered row by row, then expanded to RGBA.
  std::vector<std::uint8_t> prior(stride, 0), row(stride);
  rgba->assign(std::size_t(w) * h * 4, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t *in = raw.data() + y * (stride + 1);
    const int filter = in[0];
    if (filter > 4) return *error = "a PNG row of an unknown filter", false;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= bpp ? row[x - bpp] : 0, b = prior[x], c = x >= bpp ? prior[x - bpp] : 0;
      int v = in[1 + x];
      if (filter == 1)
        v += a;
      else if (filter == 2)
        v += b;
      else if (filter == 3)
        v += (a + b) / 2;
      else if (filter == 4) {
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = std::uint8_t(v);
    }
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t *out = rgba->data() + (std::size_t(y) * w + x) * 4;
      if (type == 3 || type == 0) {
        const std::size_t bit = std::size_t(x) * std::size_t(depth);
        const int v = (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1 << depth) - 1);
        if (type == 3) {
          if (v >= palette_size) return *error = "a PNG pixel outside its palette", false;
          std::memcpy(out, palette[v], 4);
        } else {
          const std::uint8_t g = std::uint8_t(v * 255 / ((1 << depth) - 1));
          out[0] = out[1] = out[2] = g, out[3] = 255;
        }
      } else {
        const std::uint8_t *px = row.data() + std::size_t(x) * std::size_t(channels);
        if (type == 2)
          out[0] = px[0], out[1] = px[1], out[2] = px[2], out[3] = 255;
        else if (type == 4)
          out[0] = out[1] = out[2] = px[0], out[3] = px[1];
        else
          std::memcpy(out, px, 4);
      }
    }
    prior.swap(row);
  }
  *width = int(w), *height = int(h);
  return true;
}
