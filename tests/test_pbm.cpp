/*
 * Checks the PBM encoder and decoder against rasters built by hand, and the frame comparison
 * against pixels changed on purpose. A frame holds 1 for a lit pixel while P4 holds 1 for black,
 * so the expected rasters are inverted by a helper here, not by the encoder under test. Random
 * frames come from fixed seeds, so a failure repeats. The decoder's cases start from a valid
 * header and raster and alter one thing, then compare the error text; the comparison's cases start
 * from equal frames and flip or light chosen pixels.
 */
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Must stay above HEADER, which is built from it: globals in one source file are initialised in
// the order they are written.
const std::string SIZE = std::to_string(V_WIDTH) + " " + std::to_string(V_HEIGHT);
const std::string HEADER = "P4\n" + SIZE + "\n";

// A frame as a plane copy is: any bytes, padding past the last column 0.
Frame random_frame(std::uint32_t seed) {
  std::mt19937 random(seed);
  Frame frame;
  for (std::uint8_t &byte : frame) byte = std::uint8_t(random());
  // Counting y from 1 makes y * ROW_BYTES - 1 the last byte of the row above; at 50 bytes a row, y
  // = 1 gives byte 49. Without the mask the random padding would make whole-frame comparisons
  // fail, since a decoded frame holds 0 there.
  for (int y = 1; y <= V_HEIGHT; ++y) frame[y * ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
  return frame;
}

Frame dark_frame() {
  Frame frame{};
  return frame;
}

std::size_t byte_of(int x, int y) {
  return std::size_t(y) * ROW_BYTES + x / 8;
}
void flip(Frame &frame, int x, int y) {
  // The leftmost pixel is the top bit: x = 10 is byte 1 of its row, mask 0x20. Flipping the same
  // pixel twice restores it, whereas light() may be repeated.
  frame[byte_of(x, y)] ^= std::uint8_t(0x80 >> (x % 8));
}
void light(Frame &frame, int x, int y) {
  frame[byte_of(x, y)] |= std::uint8_t(0x80 >> (x % 8));
}

// The frame's bytes inverted, each pixel's bit 1 for dark; padding bits set as padding_bit says.
std::string inverted_raster(const Frame &frame, bool padding_bit = false) {
  std::string raster;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const bool last = i % ROW_BYTES == ROW_BYTES - 1;
    const std::uint8_t mask = last ? ROW_LAST_BYTE_MASK : 0xFF;
    // With a mask of 0xF0, a last byte of 0xA0 becomes 0x50, or 0x5F when padding_bit is set. The
    // & 0xFF is needed because ~mask is a negative int after promotion.
    raster += char((~frame[i] & mask) | (padding_bit ? ~mask & 0xFF : 0));
  }
  return raster;
}

// Whether pixel (x, y) of a P4 image width pixels wide, with its header of header bytes, is
// black (bit 1); and whether all the bits past the width of every row are 0.
bool pbm_black(const std::string &pbm, std::size_t header, int width, int x, int y) {
  // Rows are rounded up to whole bytes: a width of 803 takes 101.
  const std::size_t row = (std::size_t(width) + 7) / 8;
  return (std::uint8_t(pbm[header + row * y + x / 8]) >> (7 - x % 8)) & 1;
}
bool pbm_padding_clear(const std::string &pbm, std::size_t header, int width, int height) {
  const std::size_t row = (std::size_t(width) + 7) / 8;
  // When the width is a multiple of 8 the inner loop has nothing to visit and the answer is true.
  // Otherwise pbm_black is asked for columns past the width, which still lie inside the row's last
  // byte.
  for (int y = 0; y < height; ++y)
    for (int x = width; x < int(8 * row); ++x)
      if (pbm_black(pbm, header, width, x, y)) return false;
  return true;
}

} // namespace

TEST(Pbm, AtScaleOneTheRasterIsThePlaneInverted) {
  const Frame frame = random_frame(7);
  EXPECT_EQ(encode_pbm(frame, 1), HEADER + inverted_raster(frame));
}

// At 400 × 300: 800 × 600, 100 bytes a row. Each pixel a 2 × 2 block, the padding past the
// image's width 0.
TEST(Pbm, AtScaleTwoEveryPixelIsATwoByTwoBlock) {
  Frame frame = dark_frame();
  light(frame, 0, 0);
  light(frame, V_WIDTH - 1, V_HEIGHT - 1);
  light(frame, V_WIDTH - 1, 0);
  const std::string pbm = encode_pbm(frame, 2);
  const int width = 2 * V_WIDTH, height = 2 * V_HEIGHT;
  const std::string header = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  // An ASSERT, because the pixel reads below index the string by this size.
  ASSERT_EQ(pbm.size(), header.size() + std::size_t(width + 7) / 8 * height);
  EXPECT_EQ(pbm.substr(0, header.size()), header);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Halving maps output columns 0 and 1 to pixel 0, 2 and 3 to pixel 1, and so on, so each
      // source pixel is checked at all four of its copies.
      const int px = x / 2, py = y / 2;
      const bool lit =
          (px == 0 && py == 0) || (px == V_WIDTH - 1 && (py == 0 || py == V_HEIGHT - 1));
      ASSERT_EQ(pbm_black(pbm, header.size(), width, x, y), !lit) << x << ", " << y;
    }
  EXPECT_TRUE(pbm_padding_clear(pbm, header.size(), width, height));
  // These byte values hold only at this size: 800 columns fill their bytes exactly, so the last
  // doubled pixel takes the two lowest bits of the final byte.
  if (V_WIDTH == 400 && V_HEIGHT == 300) {
    EXPECT_EQ(std::uint8_t(pbm[header.size()]), 0x3F); // (0, 0) lit: PBM bits 0, so white
    EXPECT_EQ(std::uint8_t(pbm.back()), 0xFC);         // (399, 299) lit
  }
}

// Another program's P4 file may hold anything in the bits past the last column: they are no
// pixels, and the frame read holds 0 there, as the plane does.
TEST(Pbm, PaddingBitsOfAFileAreNotRead) {
  const Frame frame = random_frame(8);
  Frame decoded = dark_frame();
  std::string error;
  ASSERT_TRUE(decode_pbm(HEADER + inverted_raster(frame, true), decoded, error)) << error;
  // Compares every byte, padding included, so a bit copied from the file's padding would show.
  EXPECT_EQ(decoded, frame);
}

TEST(Pbm, DecodeReadsWhatEncodeWrites) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    const Frame frame = random_frame(seed);
    Frame decoded = dark_frame();
    std::string error;
    ASSERT_TRUE(decode_pbm(encode_pbm(frame, 1), decoded, error)) << error;
    EXPECT_EQ(decoded, frame);
  }
}

TEST(Pbm, HeaderMayHoldCommentsAndAnyWhitespace) {
  const Frame frame = random_frame(4);
  Frame decoded = dark_frame();
  std::string error;
  // The header ends with a single whitespace byte, here a carriage return. The raster begins right
  // after it, and its random bytes may look like whitespace, so a reader that skipped more would
  // shift the image.
  const std::string header = "P4 # made elsewhere\n# a second comment\n" + std::to_string(V_WIDTH) +
                             "\t\r\n  " + std::to_string(V_HEIGHT) + "\r";
  ASSERT_TRUE(decode_pbm(header + inverted_raster(frame), decoded, error)) << error;
  EXPECT_EQ(decoded, frame);
}

TEST(Pbm, DecodeRefusesAnythingButADisplaySizedP4) {
  const std::string raster(BIT_BUFFER_SIZE, '\xFF');
  const std::string w = std::to_string(V_WIDTH), h = std::to_string(V_HEIGHT);
  const std::string display = "pixels, not the display's " + w + " x " + h;
  const std::string bytes = std::to_string(BIT_BUFFER_SIZE);
  // Each message need only be the start of the error. The wrong sizes expect the dimensions to be
  // named even where the raster's length is wrong too, so that check has to come before the byte
  // count. The twenty nines exceed 64 bits.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a binary PBM (P4) file"},
      {"P1\n" + SIZE + "\n" + raster, "not a binary PBM (P4) file"},
      {"P5\n" + SIZE + "\n255\n" + raster, "not a binary PBM (P4) file"},
      {"\x89PNG\r\n", "not a binary PBM (P4) file"},
      {"P4" + SIZE + "\n" + raster, "malformed PBM header"},
      {"P4\n" + w + "\n", "malformed PBM header"},
      {"P4\n" + SIZE, "malformed PBM header"},
      {"P4\n" + w + " x" + h + "\n" + raster, "malformed PBM header"},
      {"P4\n" + SIZE + "#\n" + raster, "malformed PBM header"},
      {"P4\n99999999999999999999 " + h + "\n" + raster, "malformed PBM header"},
      {"P4\n" + std::to_string(V_WIDTH + 1) + " " + h + "\n" + raster,
       std::to_string(V_WIDTH + 1) + " x " + h + " " + display},
      {"P4\n" + w + " " + std::to_string(V_HEIGHT - 1) + "\n" + raster,
       w + " x " + std::to_string(V_HEIGHT - 1) + " " + display},
      {"P4\n" + std::to_string(2 * V_WIDTH) + " " + std::to_string(2 * V_HEIGHT) + "\n" + raster +
           raster + raster + raster,
       std::to_string(2 * V_WIDTH) + " x " + std::to_string(2 * V_HEIGHT) + " pixels"},
      {HEADER, "truncated: 0 of " + bytes + " image bytes"},
      {HEADER + raster.substr(1),
       "truncated: " + std::to_string(BIT_BUFFER_SIZE - 1) + " of " + bytes + " image bytes"},
      {HEADER + raster + "\n", "1 bytes after the image"},
  };
  for (const auto &[bytes, message] : cases) {
    SCOPED_TRACE(bytes.substr(0, 20));
    Frame frame = dark_frame();
    std::string error;
    EXPECT_FALSE(decode_pbm(bytes, frame, error));
    // A prefix comparison; an empty or shorter error still fails it.
    EXPECT_EQ(error.compare(0, message.size(), message), 0) << error;
  }
}

// A reader takes at most PBM_FILE_LIMIT + 1 bytes of any file: a header that fits is decoded
// from them, and a longer file is known to be too long.
TEST(Pbm, AFileReadInPartIsDecodedOrRefused) {
  const std::string raster(BIT_BUFFER_SIZE, '\xFF');
  const std::string comment = "# " + std::string(PBM_HEADER_LIMIT, 'c') + "\n";
  Frame frame = dark_frame();
  std::string error;
  // The 5 counts "P4\n" and the two other newlines, so the run of # characters, a single comment,
  // pads the header to exactly the limit.
  const std::string longest_header =
      "P4\n" + std::string(PBM_HEADER_LIMIT - 5 - SIZE.size(), '#') + "\n" + SIZE + "\n";
  ASSERT_EQ(longest_header.size(), PBM_HEADER_LIMIT);
  EXPECT_TRUE(decode_pbm(longest_header + raster, frame, error)) << error;
  // The comment alone is longer than the limit, so the size after it is beyond what a header may
  // take.
  EXPECT_FALSE(decode_pbm("P4\n" + comment + SIZE + "\n" + raster, frame, error));
  EXPECT_EQ(error, "a PBM header longer than " + std::to_string(PBM_HEADER_LIMIT) + " bytes");
  // The first PBM_FILE_LIMIT + 1 bytes of a long file: at least the rest, or its whole size.
  const std::string cut =
      (HEADER + raster + std::string(PBM_FILE_LIMIT, '\0')).substr(0, PBM_FILE_LIMIT + 1);
  // The part read, less the header and the image. Without the file's size this is only a lower
  // bound, hence "at least"; given the size, as below, the count is exact.
  const std::string rest = std::to_string(PBM_FILE_LIMIT + 1 - HEADER.size() - BIT_BUFFER_SIZE);
  EXPECT_FALSE(decode_pbm(cut, frame, error));
  EXPECT_EQ(error, "at least " + rest + " bytes after the image");
  EXPECT_FALSE(decode_pbm(cut, frame, error, 10000000000));
  EXPECT_EQ(error, std::to_string(10000000000 - HEADER.size() - BIT_BUFFER_SIZE) +
                       " bytes after the image");
  // A long file given whole, with its size: exactly what follows the image.
  const std::string whole = HEADER + raster + std::string(PBM_FILE_LIMIT, '\0');
  EXPECT_FALSE(decode_pbm(whole, frame, error, whole.size()));
  EXPECT_EQ(error, std::to_string(PBM_FILE_LIMIT) + " bytes after the image");
}

TEST(FrameDiff, CountsDifferingPixelsAndBoundsThem) {
  const Frame frame = random_frame(5);
  FrameDifference same = compare_frames(frame, frame);
  EXPECT_EQ(same.pixels, 0);
  // No difference is reported as an empty box, its right edge before its left.
  EXPECT_LT(same.right, same.left);

  // At 400 × 300: (101, 120), (103, 120) and the last pixel, (399, 299).
  const int x = V_WIDTH / 4 + 1, y = V_HEIGHT * 2 / 5;
  Frame other = frame;
  flip(other, 0, 0);
  flip(other, x, y), flip(other, x + 2, y);
  flip(other, V_WIDTH - 1, V_HEIGHT - 1);
  FrameDifference d = compare_frames(frame, other);
  EXPECT_EQ(d.pixels, 4);
  EXPECT_EQ(std::make_tuple(d.left, d.top, d.right, d.bottom),
            std::make_tuple(0, 0, V_WIDTH - 1, V_HEIGHT - 1));

  other = frame;
  flip(other, x, y), flip(other, x + 2, y);
  // The frames are passed the other way round here; the count and box do not depend on the order.
  d = compare_frames(other, frame);
  EXPECT_EQ(d.pixels, 2);
  EXPECT_EQ(std::make_tuple(d.left, d.top, d.right, d.bottom), std::make_tuple(x, y, x + 2, y));

  Frame inverted;
  // This inverts the padding bits as well, so the expected count also shows that they are not
  // counted as pixels.
  for (std::size_t i = 0; i < frame.size(); ++i) inverted[i] = std::uint8_t(~frame[i]);
  EXPECT_EQ(compare_frames(frame, inverted).pixels, V_WIDTH * V_HEIGHT);
}

TEST(FrameDiff, PictureColoursEachPixelByWhereItIsLit) {
  Frame now = dark_frame(), golden = dark_frame();
  // One pixel for each way the two frames can be lit; (0, 0) stays dark in both.
  light(now, 1, 0), light(golden, 1, 0); // both
  light(now, 2, 0);                      // only now
  light(golden, 3, 0);                   // only golden
  const std::vector<std::uint8_t> rgba = diff_picture(now, golden);
  ASSERT_EQ(rgba.size(), std::size_t(V_WIDTH) * V_HEIGHT * 4);
  const auto is = [&](int x, int y, const std::uint8_t *colour) {
    // Four bytes a pixel, row by row with no padding, unlike a frame's rows.
    return std::memcmp(&rgba[4 * (y * V_WIDTH + x)], colour, 4) == 0;
  };
  EXPECT_TRUE(is(0, 0, DIFF_BOTH_DARK));
  EXPECT_TRUE(is(1, 0, DIFF_BOTH_LIT));
  EXPECT_TRUE(is(2, 0, DIFF_ONLY_NOW));
  EXPECT_TRUE(is(3, 0, DIFF_ONLY_GOLDEN));
  EXPECT_TRUE(is(V_WIDTH - 1, V_HEIGHT - 1, DIFF_BOTH_DARK));
}
