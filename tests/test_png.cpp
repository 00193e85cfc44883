// The PNG encoder: every file decoded again by SFML and compared pixel for pixel; its chunks'
// CRCs and its zlib stream (inflated by zlib, which checks the Adler-32) checked apart from the
// encoder's own code; the colour type and bit depth chosen for each number of colours.
#include "emulator/run/png.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct picture {
  int width, height;
  std::vector<std::uint8_t> rgba;
};

// CRC-32 bit by bit, apart from the encoder's table.
std::uint32_t reference_crc(const std::string &bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    c ^= std::uint8_t(byte);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

std::uint32_t big_endian(const std::string &s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

struct chunk {
  std::string type, data;
};

// The chunks after the signature, each CRC checked; fails the test on a malformed file.
std::vector<chunk> read_chunks(const std::string &png) {
  std::vector<chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  for (std::size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) {
      ADD_FAILURE() << "a chunk cut short at " << at;
      break;
    }
    const std::size_t length = big_endian(png, at);
    if (png.size() - at - 12 < length) {
      ADD_FAILURE() << "a chunk longer than the file at " << at;
      break;
    }
    const std::string typed = png.substr(at + 4, 4 + length);
    EXPECT_EQ(big_endian(png, at + 8 + length), reference_crc(typed)) << typed.substr(0, 4);
    chunks.push_back({typed.substr(0, 4), typed.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

// What a well-formed file says of itself: its bit depth and colour type, its palette's size
// (0 without one); and its inflated rows, checked for size and filter bytes.
struct header {
  int depth = 0, colour_type = 0, palette_size = 0;
};

header check_structure(const std::string &png, int width, int height) {
  const std::vector<chunk> chunks = read_chunks(png);
  header h;
  if (chunks.size() < 3) {
    ADD_FAILURE() << chunks.size() << " chunks";
    return h;
  }
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_EQ(chunks.back().data, "");
  const std::string &ihdr = chunks.front().data;
  EXPECT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(big_endian(ihdr, 0), std::uint32_t(width));
  EXPECT_EQ(big_endian(ihdr, 4), std::uint32_t(height));
  h.depth = std::uint8_t(ihdr[8]), h.colour_type = std::uint8_t(ihdr[9]);
  EXPECT_EQ(ihdr.substr(10), std::string(3, '\0')); // deflate, filtering 0, not interlaced
  std::string stream;
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
    if (chunks[i].type == "PLTE") {
      EXPECT_TRUE(stream.empty()) << "PLTE after IDAT";
      EXPECT_EQ(chunks[i].data.size() % 3, 0u);
      h.palette_size = int(chunks[i].data.size() / 3);
    } else {
      EXPECT_EQ(chunks[i].type, "IDAT");
      stream += chunks[i].data;
    }
  }
  const int channels = h.colour_type == 3 ? 1 : 4;
  const std::size_t stride = (std::size_t(width) * channels * h.depth + 7) / 8 + 1;
  // One byte more than the rows need, so that a stream that inflates to too much shows.
  std::vector<std::uint8_t> rows(stride * std::size_t(height) + 1);
  uLongf size = uLongf(rows.size());
  EXPECT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef *>(stream.data()),
                       uLong(stream.size())),
            Z_OK);
  EXPECT_EQ(size, stride * std::size_t(height));
  for (int y = 0; y < height; ++y) EXPECT_EQ(rows[std::size_t(y) * stride], 0) << "row " << y;
  return h;
}

// SFML's decoder gives back every pixel.
void expect_decodes_to(const std::string &png, const picture &p) {
  sf::Image image;
  ASSERT_TRUE(image.loadFromMemory(png.data(), png.size()));
  ASSERT_EQ(image.getSize(), sf::Vector2u(unsigned(p.width), unsigned(p.height)));
  const std::uint8_t *decoded = image.getPixelsPtr();
  for (std::size_t n = 0; n < p.rgba.size(); n += 4)
    ASSERT_TRUE(std::equal(decoded + n, decoded + n + 4, p.rgba.begin() + std::ptrdiff_t(n)))
        << "pixel (" << n / 4 % unsigned(p.width) << ", " << n / 4 / unsigned(p.width) << ")";
}

// width × height pixels of count opaque colours (each used: the first count pixels take them in
// turn), the rest random among them, in blocks of scale × scale pixels as a magnified panel is.
picture random_picture(int width, int height, int count, int scale, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) // distinct: i in the blue and green bytes, the red random
    colours[std::size_t(i)] = std::uint32_t(random() & 0xFF) << 24 | std::uint32_t(i) << 8 | 0xFF;
  picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  const int cells_x = (width + scale - 1) / scale;
  std::vector<std::uint32_t> cells(std::size_t(cells_x) * ((height + scale - 1) / scale));
  for (std::size_t i = 0; i < cells.size(); ++i)
    cells[i] = colours[i < colours.size() ? i : random() % colours.size()];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = cells[std::size_t(y / scale) * cells_x + std::size_t(x / scale)];
      std::uint8_t *px = &p.rgba[(std::size_t(y) * width + x) * 4];
      px[0] = std::uint8_t(c >> 24), px[1] = std::uint8_t(c >> 16), px[2] = std::uint8_t(c >> 8);
      px[3] = std::uint8_t(c);
    }
  return p;
}

header encode_and_check(const picture &p) {
  const std::string png = encode_png(p.rgba.data(), p.width, p.height);
  const header h = check_structure(png, p.width, p.height);
  expect_decodes_to(png, p);
  return h;
}

} // namespace

// The number of colours picks the palette's bit depth, past 256 RGBA; odd sizes leave the last
// byte of each packed row part used.
TEST(Png, ColourCountsPickTheDepth) {
  const struct {
    int width, height, colours;
    int depth, colour_type;
  } cases[] = {
      {1, 1, 1, 1, 3},   {7, 3, 2, 1, 3},     {9, 2, 2, 1, 3},     {17, 5, 2, 1, 3},
      {5, 7, 3, 2, 3},   {3, 3, 4, 2, 3},     {13, 3, 5, 4, 3},    {11, 4, 16, 4, 3},
      {17, 3, 17, 8, 3}, {16, 16, 256, 8, 3}, {19, 21, 257, 8, 6}, {300, 7, 1000, 8, 6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.colours) + " colours");
    const header h = encode_and_check(random_picture(c.width, c.height, c.colours, 1, 5));
    EXPECT_EQ(h.depth, c.depth);
    EXPECT_EQ(h.colour_type, c.colour_type);
    EXPECT_EQ(h.palette_size, c.colour_type == 3 ? c.colours : 0);
  }
}

// Every width from 1 to 33 at each palette depth, in single pixels and in magnified blocks.
TEST(Png, EveryWidthAtEveryDepth) {
  for (const int colours : {2, 3, 9, 40})
    for (int width = 1; width <= 33; ++width)
      for (const int scale : {1, 3}) {
        SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(colours) + " colours");
        encode_and_check(random_picture(width, 1 + width % 5, std::min(colours, width), scale,
                                        std::uint32_t(width)));
      }
}

// A pixel that is not opaque sends the picture to RGBA, even with a few colours; its alpha
// comes back as it was, transparent black and white among them.
TEST(Png, AlphaIsKept) {
  for (const std::uint8_t alpha : {0, 1, 128, 254}) {
    picture p = random_picture(23, 9, 3, 2, alpha);
    std::uint8_t *last = &p.rgba[p.rgba.size() - 4];
    last[3] = alpha;
    p.rgba[3] = 0, p.rgba[7] = 0; // transparent, and not all of one colour
    p.rgba[4] = p.rgba[5] = p.rgba[6] = 0xFF;
    const header h = encode_and_check(p);
    EXPECT_EQ(h.colour_type, 6);
    EXPECT_EQ(h.palette_size, 0);
  }
}

// A panel magnified 8 times at 800 × 600 in 3 colours, as the runners write frames: well under
// 50 KB. The same picture unmagnified, whose rows share little, still comes back exactly.
TEST(Png, LargeFrames) {
  const picture panel = random_picture(800, 600, 3, 8, 11);
  const std::string png = encode_png(panel.rgba.data(), 800, 600);
  EXPECT_LT(png.size(), 50000u);
  EXPECT_EQ(check_structure(png, 800, 600).depth, 2);
  expect_decodes_to(png, panel);
  encode_and_check(random_picture(800, 600, 5, 1, 12));
  encode_and_check(random_picture(640, 480, 200, 4, 13));
}

// RGBA rows a whole deflate window long and just over it: the row above is a match only within
// the window's 32768 bytes (8191 pixels and the filter byte are 32765 bytes; 8192 are 32769).
TEST(Png, RowsAtTheWindowsLength) {
  for (const int width : {8191, 8192}) {
    picture p = random_picture(width, 4, 300, 16, std::uint32_t(width));
    // Rows 2 and 3 repeat rows 0 and 1: matches one row and two rows back.
    std::copy(p.rgba.begin(), p.rgba.begin() + std::ptrdiff_t(p.rgba.size() / 2),
              p.rgba.begin() + std::ptrdiff_t(p.rgba.size() / 2));
    SCOPED_TRACE(width);
    EXPECT_EQ(encode_and_check(p).colour_type, 6);
  }
}

TEST(Png, NothingForNoPicture) {
  const std::uint8_t pixel[4] = {1, 2, 3, 255};
  EXPECT_EQ(encode_png(nullptr, 1, 1), "");
  EXPECT_EQ(encode_png(pixel, 0, 1), "");
  EXPECT_EQ(encode_png(pixel, 1, 0), "");
  EXPECT_EQ(encode_png(pixel, -1, 1), "");
}

// ImageMagick reads the file too (it checks every CRC, as libpng does), where it is installed.
TEST(Png, ImageMagickAcceptsIt) {
  if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "no identify";
  const picture p = random_picture(37, 11, 5, 2, 3);
  // A name of this process's own: the plain and the sanitized tests run at the same time.
  const std::string path =
      testing::TempDir() + "quorvane_png_test_" + std::to_string(getpid()) + ".png";
  std::ofstream(path, std::ios::binary) << encode_png(p.rgba.data(), p.width, p.height);
  const std::string command = "identify -regard-warnings -format '%w %h' '" + path + "' 2>&1";
  std::FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_EQ(output, "37 11");
  std::remove(path.c_str());
}

// The bytes themselves, pinned: the desktop runners and WebAssembly must write the same file for
// the same frame, and a saved frame must not change unnoticed. A deliberate change of the
// encoder's output updates these CRCs (of the whole file) and sizes.
TEST(Png, TheSameBytesEverywhere) {
  const struct {
    picture p;
    std::size_t size;
    std::uint32_t crc;
  } cases[] = {
      {random_picture(800, 600, 3, 8, 11), 7165, 0x4B1BD09F},
      {random_picture(37, 11, 17, 2, 3), 335, 0xFA4ADF3E},
      {random_picture(61, 5, 300, 1, 4), 1265, 0xC539B0EC},
  };
  for (const auto &c : cases) {
    const std::string png = encode_png(c.p.rgba.data(), c.p.width, c.p.height);
    EXPECT_EQ(png.size(), c.size);
    EXPECT_EQ(reference_crc(png), c.crc);
  }
}
