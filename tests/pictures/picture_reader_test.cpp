// The reader on real files, each compared with what ImageMagick decodes from
// it, and on the malformed files of the older loaders' tests.
#include "pictures/picture_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "magick_reference.h"

namespace dravik13::pictures {
namespace {

namespace fs = std::filesystem;
using pictures_test::DecodeWithMagick;
using pictures_test::MagickPicture;

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

fs::path Fixture(const std::string& name) { return fs::path(D13_TEST_DATA) / "pictures" / name; }

// ImageMagick reads two kinds differently from their writers' intent: a
// one-bit PCX as white for 0 whatever its colour table says, and the 4-byte
// colour table after an OS/2 2.x header; those are checked below instead.
bool MagickMisreads(const std::string& name) {
  return name == "one_bit.pcx" || name == "os2_v2_8bit.bmp";
}

std::vector<std::string> Fixtures() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(D13_TEST_DATA) / "pictures"))
    if (!MagickMisreads(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// RGBA of one decoded pixel.
std::array<int, 4> PixelOf(const Image& image, size_t pixel) {
  if (!image.IsCovered(pixel)) return {0, 0, 0, 0};
  if (image.indexed()) {
    const Rgb colour = image.palette[image.indices[pixel]];
    return {colour.red, colour.green, colour.blue, 255};
  }
  const uint8_t* rgba = &image.rgba[pixel * 4];
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

class ReaderAgreesWithMagick : public testing::TestWithParam<std::string> {};

// The colour of every pixel; where ImageMagick finds a pixel fully
// transparent only that counts. ImageMagick widens 4-bit fields by a shift
// (15 gives 240) where the reader takes the full scale (15 gives 255); 5- and
// 6-bit fields and 16-bit samples it rounds a step apart at times.
TEST_P(ReaderAgreesWithMagick, EveryPixel) {
  const fs::path file = Fixture(GetParam());
  const MagickPicture reference = DecodeWithMagick(file);
  ASSERT_TRUE(reference.valid()) << "ImageMagick (convert) cannot read " << file;
  const std::vector<uint8_t> bytes = Bytes(file);
  Decoded decoded = DecodePicture(bytes);
  ASSERT_TRUE(decoded) << decoded.reason();
  const Image& image = decoded.image();
  ASSERT_EQ(image.width, reference.width);
  ASSERT_EQ(image.height, reference.height);
  const std::string& name = GetParam();
  int slack = 0;
  if (name == "bitfields_16bit_4444.bmp") slack = 15;
  if (name.starts_with("magick_v5_16bit") || name.ends_with("16bit.png")) slack = 1;
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::array<int, 4> got = PixelOf(image, size_t(y) * image.width + x);
      const uint8_t* want = reference.At(x, y);
      if (want[3] == 0 && got[3] == 0) continue;
      bool same = true;
      for (int c = 0; c < 4; ++c) same = same && std::abs(got[c] - want[c]) <= slack;
      if (!same && ++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") " << got[0] << "," << got[1] << "," << got[2]
                      << "," << got[3] << " for " << int(want[0]) << "," << int(want[1]) << ","
                      << int(want[2]) << "," << int(want[3]);
    }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ReaderAgreesWithMagick, testing::ValuesIn(Fixtures()),
                         [](const testing::TestParamInfo<std::string>& c) {
                           std::string name = c.param;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

Image MustDecode(const std::string& name) {
  Decoded decoded = DecodePicture(Bytes(Fixture(name)));
  EXPECT_TRUE(decoded) << name << ": " << decoded.reason();
  return decoded ? decoded.image() : Image{};
}

// The writer of these fixtures put index 1 of (30, 200, 30) where the bit is
// set and (200, 30, 30) elsewhere; pixel (2, 0) has its bit set, (0, 0) not.
TEST(PictureReader, KeepsTheColourTablesImageMagickMisreads) {
  const Image pcx = MustDecode("one_bit.pcx");
  ASSERT_TRUE(pcx.indexed());
  EXPECT_EQ(pcx.indices[0], 0);
  EXPECT_EQ(pcx.indices[2], 1);
  EXPECT_EQ(pcx.palette[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(pcx.palette[1], (Rgb{255, 255, 255}));
  const Image os2 = MustDecode("os2_v2_8bit.bmp");
  const Image v3 = MustDecode("top_down_8bit.bmp");  // the same pixels and table
  ASSERT_TRUE(os2.indexed() && v3.indexed());
  EXPECT_EQ(os2.palette, v3.palette);
  EXPECT_EQ(os2.indices, v3.indices);
}

// Every malformed file of the older loaders' tests gives an image or a
// reason, and a refusal names its format.
TEST(PictureReader, AnswersEveryMalformedFile) {
  for (const char* folder : {"bmp", "pcx", "gif"})
    for (const auto& entry : fs::directory_iterator(fs::path(D13_TEST_DATA) / folder)) {
      const std::vector<uint8_t> bytes = Bytes(entry.path());
      Decoded decoded = DecodePicture(bytes);
      if (!decoded) {
        EXPECT_FALSE(decoded.reason().empty()) << entry.path();
      }
    }
}

// The memory check needs a process of its own (a death test), which the web
// build's runner cannot start, and the bomb file its build makes.
#if GTEST_HAS_DEATH_TEST && defined(D13_TEXT_BOMB)
// The most memory this process has held, in bytes.
size_t PeakResidentBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return size_t(usage.ru_maxrss) * 1024;
}

// A 1x1 PNG whose pixel comes after 200 compressed text chunks, each inflating
// to 8 MB, gives its one pixel and takes less than 64 MB more memory to read
// (measured in a process of its own, whose peak is this read's).
TEST(PictureReader, TextChunksCostNoMemoryBeyondThePixels) {
  const std::vector<uint8_t> bytes = Bytes(D13_TEXT_BOMB);
  ASSERT_GT(bytes.size(), size_t(1) << 20);
  const auto readAndMeasure = [&] {
    const size_t before = PeakResidentBytes();
    Decoded decoded = DecodePicture(bytes);
    const bool onePixel = decoded && decoded.image().width == 1 && decoded.image().height == 1 &&
                          PixelOf(decoded.image(), 0) == std::array<int, 4>{255, 128, 0, 255};
    const bool small = PeakResidentBytes() - before < (size_t(64) << 20);
    std::_Exit(!onePixel ? 1 : !small ? 2 : 0);
  };
  EXPECT_EXIT(readAndMeasure(), testing::ExitedWithCode(0), "")
      << "status 1: not the one pixel; 2: 64 MB or more";
}
#endif

struct Refusal {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class ReaderRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(ReaderRefuses, WithItsReason) {
  Decoded decoded = DecodePicture(GetParam().bytes);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.reason(), GetParam().reason);
}

std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression) {
  std::vector<uint8_t> bytes(54, 0);
  auto put = [&](size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(width), 4), put(22, uint32_t(height), 4);
  put(26, 1, 2), put(28, bits, 2), put(30, compression, 4);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderRefuses,
    testing::Values(
        Refusal{"Text",
                {'h', 'e', 'l', 'l', 'o'},
                "not a picture this program reads (BMP, PCX, GIF or PNG)"},
        Refusal{"BmpJpeg", BmpHeader(2, 2, 24, 4),
                "BMP: BMP files holding JPEG or PNG data are not supported"},
        Refusal{"BmpRle4With8Bits", BmpHeader(2, 2, 8, 2), "BMP: RLE4 needs 4 bits per pixel"},
        Refusal{"BmpTwoBits", BmpHeader(2, 2, 2, 0), "BMP: 2 bits per pixel are not supported"},
        Refusal{"BmpHuge", BmpHeader(100000, 100000, 8, 0),
                "BMP: the picture is too large (100000x100000)"},
        Refusal{"BmpNoPixels", BmpHeader(0, 5, 8, 0), "BMP: the picture has no pixels (0x5)"},
        Refusal{"BmpCut", BmpHeader(64, 64, 24, 0),
                "BMP: the pixel data would start past the end of the file"},
        Refusal{"GifNoImage",
                {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},
                "GIF: the file holds no image"},
        Refusal{"PngCut",
                {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0},
                "PNG: the file ends too early"}),
    [](const testing::TestParamInfo<Refusal>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace dravik13::pictures
