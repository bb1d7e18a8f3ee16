/*
 * Checks the 24-bit BMP encoder byte by byte, then the file writer against the encoder, and
 * finally both against ImageMagick. PatternFrame supplies pixels whose colours follow from their
 * position, so the expected bytes can be worked out from x and y. Because the encoder's layout is
 * checked on its own, the writer's test need only compare the file with EncodeBmp24's result.
 */
#include "platform/hosts/screenshot_bmp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/scratch_tag.h"

namespace dravik13::platform {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order. The casts come
// before the shifts because a byte of 80h or more moved up 24 bits would not fit an int.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Every pixel different in each channel, so a swapped channel, a row read the
// wrong way up or a wrong stride shows.
Frame PatternFrame(int width, int height) {
  // Pixels are 0xRRGGBB, top row first: (1, 2) gives 1182EDh.
  Frame frame{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.pixels.push_back(uint32_t(0x10 + x) << 16 | uint32_t(0x80 + y) << 8 |
                             uint32_t(0xF0 - x - y));
  return frame;
}

struct SizeCase {
  int width, height;
  uint32_t rowBytes;  // 3 bytes a pixel, padded to a multiple of 4
};
class BmpEncodeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(BmpEncodeTest, HeadersAndBottomUpPaddedRowsAreAsTheFormatLaysThemOut) {
  const SizeCase c = GetParam();
  std::vector<uint8_t> bmp = EncodeBmp24(PatternFrame(c.width, c.height));
  // A 2 by 3 picture has 6 bytes of colour a row, padded to 8, so the file is 54 + 24 = 78 bytes.
  ASSERT_EQ(bmp.size(), 54 + c.rowBytes * uint32_t(c.height));
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 6), 0u);
  // Pixels start after the 14-byte file header and the 40-byte information header.
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), uint32_t(c.width));
  // A positive height is what marks the rows as stored bottom first.
  EXPECT_EQ(Le32(bmp, 22), uint32_t(c.height));
  EXPECT_EQ(Le16(bmp, 26), 1);
  EXPECT_EQ(Le16(bmp, 28), 24);
  EXPECT_EQ(Le32(bmp, 30), 0u);
  EXPECT_EQ(Le32(bmp, 34), c.rowBytes * uint32_t(c.height));
  EXPECT_EQ(Le32(bmp, 46), 0u);
  for (int y = 0; y < c.height; ++y) {
    size_t row = 54 + size_t(c.height - 1 - y) * c.rowBytes;  // bottom row first
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(bmp[row + 3 * size_t(x)], 0xF0 - x - y) << x << "," << y;  // blue
      EXPECT_EQ(bmp[row + 3 * size_t(x) + 1], 0x80 + y) << x << "," << y;  // green
      EXPECT_EQ(bmp[row + 3 * size_t(x) + 2], 0x10 + x) << x << "," << y;  // red
    }
    for (size_t pad = 3 * size_t(c.width); pad < c.rowBytes; ++pad) EXPECT_EQ(bmp[row + pad], 0);
  }
}

// Widths 1 to 4 need 1, 2, 3 and 0 bytes of padding, which covers every possible remainder.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpEncodeTest,
                         testing::Values(SizeCase{1, 1, 4}, SizeCase{2, 3, 8}, SizeCase{3, 2, 12},
                                         SizeCase{4, 2, 12}, SizeCase{5, 1, 16}));

TEST(BmpEncodeTest, AnEmptyOrShortFrameGivesAValidFileAndReadsNothingPastThePixels) {
  std::vector<uint8_t> empty = EncodeBmp24(Frame{});
  ASSERT_EQ(empty.size(), 54u);
  EXPECT_EQ(Le32(empty, 18), 0u);

  // Three white pixels where 16 are needed: the size still follows the stated 4 by 4, but every
  // pixel byte is 0, even for the three that exist.
  Frame shortFrame{4, 4, std::vector<uint32_t>(3, 0xFFFFFF)};
  std::vector<uint8_t> bmp = EncodeBmp24(shortFrame);
  ASSERT_EQ(bmp.size(), 54u + 12 * 4);
  for (size_t i = 54; i < bmp.size(); ++i) EXPECT_EQ(bmp[i], 0);

  // A negative width counts as empty although the height is positive, leaving only the headers.
  std::vector<uint8_t> negative = EncodeBmp24(Frame{-5, 3, {}});
  EXPECT_EQ(negative.size(), 54u);
}

TEST(BmpWriteTest, WritesTheEncodingAndReportsAnUnwritableFile) {
  Frame frame = PatternFrame(3, 3);
  std::string path =
      testing::TempDir() + "bmp_write_test_" + testing_support::ScratchTag() + ".bmp";
  std::string error;
  ASSERT_TRUE(WriteBmp24(frame, path, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, EncodeBmp24(frame));
  std::remove(path.c_str());

  EXPECT_FALSE(WriteBmp24(frame, "/nonexistent/dir/x.bmp", error));
  EXPECT_FALSE(error.empty());
}

// ImageMagick as an independent reader: the file must open in other programs
// and show the same pixels.
TEST(BmpWriteTest, ImageMagickReadsTheSamePixels) {
  if (std::system("command -v convert-im6.q16 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick is not installed";
  Frame frame = PatternFrame(5, 3);
  std::string bmp = testing::TempDir() + "bmp_im_test_" + testing_support::ScratchTag() + ".bmp";
  std::string ppm = testing::TempDir() + "bmp_im_test_" + testing_support::ScratchTag() + ".ppm";
  std::string error;
  ASSERT_TRUE(WriteBmp24(frame, bmp, error)) << error;
  // Without compression the PPM is written as text (P3), so its numbers can be read with >>.
  ASSERT_EQ(std::system(("convert-im6.q16 " + bmp + " -compress none ppm:" + ppm).c_str()), 0);
  std::ifstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  ASSERT_EQ(magic, "P3");
  ASSERT_EQ(width, 5);
  ASSERT_EQ(height, 3);
  ASSERT_EQ(maximum, 255);
  // PPM rows run from the top, as the frame's do, so a picture stored upside down would fail here.
  for (uint32_t expected : frame.pixels) {
    uint32_t r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    EXPECT_EQ(r << 16 | g << 8 | b, expected);
  }
  std::remove(bmp.c_str());
  std::remove(ppm.c_str());
}

}  // namespace
}  // namespace dravik13::platform
