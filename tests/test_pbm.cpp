#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

const std::string HEADER = "P4\n400 300\n";

Frame random_frame(std::uint32_t seed) {
  std::mt19937 random(seed);
  Frame frame;
  for (std::uint8_t &byte : frame) byte = std::uint8_t(random());
  return frame;
}

Frame dark_frame() {
  Frame frame{};
  return frame;
}

void light(Frame &frame, int x, int y) {
  const int n = y * V_WIDTH + x;
  frame[n / 8] |= std::uint8_t(0x80 >> (n % 8));
}

std::string inverted_raster(const Frame &frame) {
  std::string raster;
  for (const std::uint8_t byte : frame) raster += char(~byte);
  return raster;
}

} // namespace

TEST(Pbm, AtScaleOneTheRasterIsThePlaneInverted) {
  const Frame frame = random_frame(7);
  EXPECT_EQ(encode_pbm(frame, 1), HEADER + inverted_raster(frame));
}

TEST(Pbm, AtScaleTwoEveryPixelIsATwoByTwoBlock) {
  Frame frame = dark_frame();
  light(frame, 0, 0);
  light(frame, 399, 299);
  const std::string pbm = encode_pbm(frame, 2);
  const std::string header = "P4\n800 600\n";
  ASSERT_EQ(pbm.size(), header.size() + 100 * 600);
  EXPECT_EQ(pbm.substr(0, header.size()), header);
  const auto byte = [&](int row, int column) {
    return std::uint8_t(pbm[header.size() + 100 * row + column]);
  };
  EXPECT_EQ(byte(0, 0), 0x3F); // (0, 0) lit: PBM bits 0, so white
  EXPECT_EQ(byte(1, 0), 0x3F);
  EXPECT_EQ(byte(2, 0), 0xFF);
  EXPECT_EQ(byte(0, 1), 0xFF);
  EXPECT_EQ(byte(597, 99), 0xFF);
  EXPECT_EQ(byte(598, 99), 0xFC);
  EXPECT_EQ(byte(599, 99), 0xFC); // (399, 299) lit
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
  const std::string header = "P4 # made elsewhere\n# a second comment\n400\t\r\n  300\r";
  ASSERT_TRUE(decode_pbm(header + inverted_raster(frame), decoded, error)) << error;
  EXPECT_EQ(decoded, frame);
}

TEST(Pbm, DecodeRefusesAnythingButADisplaySizedP4) {
  const std::string raster(BIT_BUFFER_SIZE, '\xFF');
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a binary PBM (P4) file"},
      {"P1\n400 300\n" + raster, "not a binary PBM (P4) file"},
      {"P5\n400 300\n255\n" + raster, "not a binary PBM (P4) file"},
      {"\x89PNG\r\n", "not a binary PBM (P4) file"},
      {"P4400 300\n" + raster, "malformed PBM header"},
      {"P4\n400\n", "malformed PBM header"},
      {"P4\n400 300", "malformed PBM header"},
      {"P4\n400 x300\n" + raster, "malformed PBM header"},
      {"P4\n400 300#\n" + raster, "malformed PBM header"},
      {"P4\n99999999999999999999 300\n" + raster, "malformed PBM header"},
      {"P4\n401 300\n" + raster, "401 x 300 pixels, not the display's 400 x 300"},
      {"P4\n400 299\n" + raster, "400 x 299 pixels, not the display's 400 x 300"},
      {"P4\n800 600\n" + raster + raster + raster + raster, "800 x 600 pixels"},
      {HEADER, "truncated: 0 of 15000 image bytes"},
      {HEADER + raster.substr(1), "truncated: 14999 of 15000 image bytes"},
      {HEADER + raster + "\n", "1 bytes after the image"},
  };
  for (const auto &[bytes, message] : cases) {
    SCOPED_TRACE(bytes.substr(0, 20));
    Frame frame = dark_frame();
    std::string error;
    EXPECT_FALSE(decode_pbm(bytes, frame, error));
    EXPECT_EQ(error.compare(0, message.size(), message), 0) << error;
  }
}

TEST(FrameDiff, CountsDifferingPixelsAndBoundsThem) {
  const Frame frame = random_frame(5);
  FrameDifference same = compare_frames(frame, frame);
  EXPECT_EQ(same.pixels, 0);
  EXPECT_LT(same.right, same.left);

  Frame other = frame;
  other[0] ^= 0x80;                   // (0, 0)
  other[50 * 120 + 12] ^= 0x05;       // (101, 120) and (103, 120)
  other[BIT_BUFFER_SIZE - 1] ^= 0x01; // (399, 299)
  FrameDifference d = compare_frames(frame, other);
  EXPECT_EQ(d.pixels, 4);
  EXPECT_EQ(std::make_tuple(d.left, d.top, d.right, d.bottom), std::make_tuple(0, 0, 399, 299));

  other = frame;
  other[50 * 120 + 12] ^= 0x05;
  d = compare_frames(other, frame);
  EXPECT_EQ(d.pixels, 2);
  EXPECT_EQ(std::make_tuple(d.left, d.top, d.right, d.bottom), std::make_tuple(101, 120, 103, 120));

  Frame inverted;
  for (std::size_t i = 0; i < frame.size(); ++i) inverted[i] = std::uint8_t(~frame[i]);
  EXPECT_EQ(compare_frames(frame, inverted).pixels, V_WIDTH * V_HEIGHT);
}

TEST(FrameDiff, PictureColoursEachPixelByWhereItIsLit) {
  Frame now = dark_frame(), golden = dark_frame();
  light(now, 1, 0), light(golden, 1, 0); // both
  light(now, 2, 0);                      // only now
  light(golden, 3, 0);                   // only golden
  const std::vector<std::uint8_t> rgba = diff_picture(now, golden);
  ASSERT_EQ(rgba.size(), std::size_t(V_WIDTH) * V_HEIGHT * 4);
  const auto is = [&](int x, int y, const std::uint8_t *colour) {
    return std::memcmp(&rgba[4 * (y * V_WIDTH + x)], colour, 4) == 0;
  };
  EXPECT_TRUE(is(0, 0, DIFF_BOTH_DARK));
  EXPECT_TRUE(is(1, 0, DIFF_BOTH_LIT));
  EXPECT_TRUE(is(2, 0, DIFF_ONLY_NOW));
  EXPECT_TRUE(is(3, 0, DIFF_ONLY_GOLDEN));
  EXPECT_TRUE(is(399, 299, DIFF_BOTH_DARK));
}
