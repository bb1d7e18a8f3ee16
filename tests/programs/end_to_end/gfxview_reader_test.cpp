// gfxview on the pictures people have: each fixture shown headless, the
// screen dumped with "d", and the dump compared pixel for pixel with what
// ImageMagick decodes from the file, allowing only the colour table's 6-bit
// rounding (or, for truecolour on a screen of indices, the colour cube's step).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../pictures/magick_reference.h"
#include "folder_test.h"
#include "program_run.h"
#include "screenshot.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;
using pictures_test::DecodeWithMagick;
using pictures_test::MagickPicture;

// Keys (if any), then what the display shows (the host's screenshot) and the
// dump, which holds the whole logical screen whatever part is shown.
std::string DumpScript(const std::string& keys) {
  return "wait 2\n" + keys + "screenshot shown.bmp\nkey d\nwait 2\nkey q\n";
}

// How far a shown component may lie from the file's.
enum class Rounding {
  kExact,       // a 32-bit screen: the file's own bytes
  kSixBits,     // through the colour table's 6 bits a component
  kFiveBits,    // a 15-bit screen
  kColourCube,  // truecolour on a screen of indices: the nearest of 6 levels or a grey
};

int Slack(Rounding rounding) {
  switch (rounding) {
    case Rounding::kExact:
      return 1;  // partly transparent pixels blend over black, rounded
    case Rounding::kSixBits:
    case Rounding::kFiveBits:
      return 7;
    case Rounding::kColourCube:
      return 48;  // the nearest of cube and greys, by distance, and the 6 bits
  }
  return 0;
}

struct ShownFile {
  const char* fixture;  // under tests/data/pictures
  std::vector<std::string> options;
  Rounding rounding;
  int x = 0, y = 0;  // where the picture goes
  // ImageMagick's own widening of narrow bit fields differs by this much.
  int magickSlack = 0;
  // The specified PCX loader leaves colour 0 as the screen had it (black).
  bool entry0KeepsScreen = false;
  // Keys that scroll the display, and the picture's pixel then at its top left.
  std::string keys = "";
  int scrollX = 0, scrollY = 0;
};

void PrintTo(const ShownFile& file, std::ostream* out) { *out << file.fixture; }

class GfxviewReaderTest : public FolderTest, public testing::WithParamInterface<ShownFile> {};

// Index 0 of a screen of indices or black: what a fresh screen shows.
bool IsUntouched(const Picture& dump, int x, int y) {
  return dump.indices.empty() ? dump.At(x, y) == 0 : dump.IndexAt(x, y) == 0;
}

// The dump holds the logical screen: the picture as ImageMagick decodes it,
// at its place, and nothing beside it.
void ExpectShows(const Picture& shown, const ShownFile& file, const MagickPicture& want) {
  const auto visible = [&](int x, int y) { return x < shown.width && y < shown.height; };
  const int slack = Slack(file.rounding) + file.magickSlack;
  int wrong = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      if (!visible(file.x + x, file.y + y)) continue;
      const uint8_t* rgba = want.At(x, y);
      const int sx = file.x + x, sy = file.y + y;
      bool right;
      if (file.entry0KeepsScreen && shown.IndexAt(sx, sy) == 0 && shown.At(sx, sy) == 0) continue;
      if (rgba[3] == 0 || (file.rounding != Rounding::kExact && rgba[3] < 128)) {
        right = IsUntouched(shown, sx, sy);
      } else {
        const uint32_t pixel = shown.At(sx, sy);
        right = true;
        for (int c = 0; c < 3; ++c) {
          int expected = rgba[c];
          if (file.rounding == Rounding::kExact) expected = (expected * rgba[3] + 127) / 255;
          const int got = int(pixel >> (16 - 8 * c) & 0xFF);
          right = right && std::abs(got - expected) <= slack;
        }
      }
      if (!right && ++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shown.At(sx, sy)
                      << " for " << int(rgba[0]) << "," << int(rgba[1]) << "," << int(rgba[2])
                      << "," << int(rgba[3]) << std::dec;
    }
  EXPECT_EQ(wrong, 0);
  // Nothing is drawn beside the picture (a GIF's background covers the screen).
  if (std::string_view(file.fixture).ends_with(".gif")) return;
  int outside = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const bool inside =
          x >= file.x && x < file.x + want.width && y >= file.y && y < file.y + want.height;
      if (!inside && !IsUntouched(shown, x, y) && ++outside <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") beside the picture shows " << std::hex
                      << shown.At(x, y) << std::dec;
    }
  EXPECT_EQ(outside, 0);
}

TEST_P(GfxviewReaderTest, ShowsWhatImageMagickReads) {
  const ShownFile& file = GetParam();
  const fs::path source = fs::path(D13_TEST_DATA) / "pictures" / file.fixture;
  const MagickPicture want = DecodeWithMagick(source);
  ASSERT_TRUE(want.valid()) << "ImageMagick (convert, installed by scripts/setup.sh) cannot read "
                            << source;
  fs::copy_file(source, folder_ / file.fixture);
  std::ofstream(folder_ / "dump.script") << DumpScript(file.keys);
  std::vector<std::string> arguments = file.options;
  arguments.push_back(file.fixture);
  if (file.x != 0 || file.y != 0) {
    arguments.push_back(std::to_string(file.x));
    arguments.push_back(std::to_string(file.y));
  }
  RunResult run = RunProgram(D13_GFXVIEW, arguments,
                             {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "dump.script"}},
                             folder_.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture dump = ReadScreenDump(folder_ / "gfxview.bmp");
  ASSERT_GT(dump.width, 0) << "no dump";
  ExpectShows(dump, file, want);
  if (file.keys.empty()) return;
  // The display shows the dump's part at the scroll position, each component
  // within the two ways of widening 6 bits to 8.
  const Picture display = ReadBmp24(folder_ / "shown.bmp");
  ASSERT_GT(display.width, 0) << "no screenshot";
  ASSERT_LE(display.width + file.scrollX, dump.width);
  ASSERT_LE(display.height + file.scrollY, dump.height);
  int wrong = 0;
  for (int y = 0; y < display.height; ++y)
    for (int x = 0; x < display.width; ++x) {
      const uint32_t got = display.At(x, y), dumped = dump.At(x + file.scrollX, y + file.scrollY);
      bool right = true;
      for (int shift : {0, 8, 16})
        right = right && std::abs(int(got >> shift & 0xFF) - int(dumped >> shift & 0xFF)) <= 3;
      if (!right && ++wrong <= 3)
        ADD_FAILURE() << "display (" << x << ", " << y << ") shows " << std::hex << got
                      << " where the dump has " << dumped << std::dec;
    }
  EXPECT_EQ(wrong, 0);
}

std::vector<ShownFile> ShownFiles() {
  using R = Rounding;
  const std::vector<std::string> byPicture;
  std::vector<ShownFile> files = {
      // BMP as ImageMagick writes it, and what it does not write.
      {"magick_v5_24bit.bmp", byPicture, R::kExact},
      {"magick_v5_rle8.bmp", byPicture, R::kSixBits},
      {"magick_v5_4bit.bmp", byPicture, R::kSixBits},
      {"magick_v5_32bit_alpha.bmp", byPicture, R::kExact},
      {"magick_v5_16bit_565.bmp", byPicture, R::kExact, 0, 0, 1},
      {"magick_v5_16bit_555.bmp", byPicture, R::kExact, 0, 0, 1},
      {"magick_v3_24bit.bmp", byPicture, R::kExact},
      {"magick_v3_8bit.bmp", byPicture, R::kSixBits},
      {"magick_os2_core_24bit.bmp", byPicture, R::kExact},
      {"top_down_8bit.bmp", byPicture, R::kSixBits},
      {"top_down_24bit.bmp", byPicture, R::kExact},
      {"rle8_jumps_literals.bmp", byPicture, R::kSixBits},
      {"rle4.bmp", byPicture, R::kSixBits},
      {"one_bit.bmp", byPicture, R::kSixBits},
      {"one_bit_top_down.bmp", byPicture, R::kSixBits},
      // ImageMagick: 4-bit fields shifted, so 15 (alpha too) reads 240.
      {"bitfields_16bit_4444.bmp", byPicture, R::kExact, 0, 0, 32},
      {"bitfields_32bit_high.bmp", byPicture, R::kExact},
      {"bitfields_32bit_top_down.bmp", byPicture, R::kExact},
      {"os2_core_8bit.bmp", byPicture, R::kSixBits},
      {"os2_core_1bit.bmp", byPicture, R::kSixBits},
      {"large_560x1000.bmp", byPicture, R::kSixBits},
      // PCX.
      {"magick_8bit.pcx", byPicture, R::kSixBits, 0, 0, 0, true},
      {"magick_24bit.pcx", byPicture, R::kExact},
      {"planes_4x1bit.pcx", byPicture, R::kSixBits},
      {"one_plane_4bit.pcx", byPicture, R::kSixBits},
      {"padded_8bit.pcx", byPicture, R::kSixBits, 0, 0, 0, true},
      // GIF.
      {"magick_89a.gif", byPicture, R::kSixBits},
      {"magick_87a.gif", byPicture, R::kSixBits},
      {"magick_interlaced.gif", byPicture, R::kSixBits},
      {"magick_transparent.gif", byPicture, R::kSixBits},
      {"extensions_first.gif", byPicture, R::kSixBits},
      {"frame_inside_screen.gif", byPicture, R::kSixBits},
      {"local_table.gif", byPicture, R::kSixBits},
      {"transparent_index.gif", byPicture, R::kSixBits},
      {"large_900x700.gif", byPicture, R::kSixBits},
      // PNG of every colour type and depth.
      {"magick_rgb8.png", byPicture, R::kExact},
      {"magick_rgb16.png", byPicture, R::kExact},
      {"magick_rgba8.png", byPicture, R::kExact},
      {"magick_palette8.png", byPicture, R::kSixBits},
      {"magick_interlaced.png", byPicture, R::kExact},
      {"grey_1bit.png", byPicture, R::kExact},
      {"grey_2bit.png", byPicture, R::kExact},
      {"grey_4bit.png", byPicture, R::kExact},
      {"grey_8bit.png", byPicture, R::kExact},
      {"grey_16bit.png", byPicture, R::kExact, 0, 0, 1},
      {"palette_1bit.png", byPicture, R::kSixBits},
      {"palette_2bit.png", byPicture, R::kSixBits},
      {"palette_4bit.png", byPicture, R::kSixBits},
      {"palette_8bit.png", byPicture, R::kSixBits},
      {"palette_transparent.png", byPicture, R::kSixBits},
      {"rgb_16bit.png", byPicture, R::kExact},
      {"rgb_transparent_colour.png", byPicture, R::kExact},
      {"grey_alpha_8bit.png", byPicture, R::kExact},
      {"grey_alpha_16bit.png", byPicture, R::kExact},
      {"rgba_16bit.png", byPicture, R::kExact},
      {"grey_transparent_level.png", byPicture, R::kExact},
      // Other screens and places than the picture chooses.
      {"magick_rgb8.png", {"-m", "640x480x8"}, R::kColourCube},
      {"magick_v5_24bit.bmp", {"-m", "800x600x8"}, R::kColourCube},
      {"magick_89a.gif", {"-m", "640x480x32"}, R::kExact},
      {"magick_v5_4bit.bmp", {"-m", "800x600x32"}, R::kExact},
      {"magick_8bit.pcx", {"-m", "640x480x32"}, R::kExact},
      {"magick_rgb8.png", {"-m", "640x480x15"}, R::kFiveBits},
      {"magick_89a.gif", byPicture, R::kSixBits, 100, 50},
      {"magick_v5_rle8.bmp", byPicture, R::kSixBits, 620, 470},
      // Past the screen: the display scrolls over the logical screen, and stops
      // at its edges.
      {"magick_v5_rle8.bmp", byPicture, R::kSixBits, 620, 470, 0, false,
       "key right\nkey down\nkey down\n", 16, 13},
      {"large_900x700.gif", byPicture, R::kSixBits, 0, 0, 0, false,
       "key pgdn\nkey pgdn\nkey right\nkey right\nkey left\nkey right\nkey right\n", 48, 220},
      {"large_560x1000.bmp", byPicture, R::kSixBits, 0, 0, 0, false,
       "key pgdn\nkey up\nkey right\n", 0, 464},
      {"large_900x700_87a.gif", byPicture, R::kSixBits, 0, 0, 0, false, "key pgdn\nkey right\n", 16,
       220},
      {"large_560x1000.bmp", byPicture, R::kSixBits, 0, 0, 0, false,
       "key pgdn\nkey pgdn\nkey home\nkey down\n", 0, 16},
  };
  return files;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GfxviewReaderTest, testing::ValuesIn(ShownFiles()),
                         [](const testing::TestParamInfo<ShownFile>& c) {
                           std::string name = c.param.fixture;
                           for (const std::string& option : c.param.options) name += "_" + option;
                           if (c.param.x || c.param.y)
                             name += "_at_" + std::to_string(c.param.x) + "_" +
                                     std::to_string(c.param.y);
                           if (!c.param.keys.empty())
                             name += "_scrolled_" + std::to_string(c.param.scrollX) + "_" +
                                     std::to_string(c.param.scrollY);
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace dravik13::end_to_end
