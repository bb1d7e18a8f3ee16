/*
 * Loads picture files and draws a small hand-made picture on an emulated machine, then checks the
 * result through the library's pixels and the card's colour table. Each test gets its own machine,
 * on which the fixture builds the library, the EMS manager and the services. The tests that look
 * at pixels set a 640x480 mode first, because its depth decides whether a pixel reads back as a
 * palette index or as a packed colour.
 */
#include "images/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

using namespace dravik13;

namespace {

namespace fs = std::filesystem;

// What the colour table holds at `index`, as 6-bit components.
std::array<uint8_t, 3> ColourAt(platform::Machine& machine, uint8_t index) {
  machine.Out(0x3C7, index);
  // The reads must happen in this order, red, green, blue; a braced list guarantees left-to-right
  // evaluation, which function arguments would not.
  return {machine.In(0x3C9), machine.In(0x3C9), machine.In(0x3C9)};
}

// A 3x2 indexed picture: indices 0, 1, 2 / 2, 1, 0 of red, green and blue;
// its last pixel uncovered.
dravik13::Picture ThreeColours() {
  pictures::Image image;
  image.width = 3;
  image.height = 2;
  image.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  image.indices = {0, 1, 2, 2, 1, 0};
  // One flag per pixel, row by row: the 0 belongs to pixel (2, 1), whose index 0 would otherwise
  // show as red.
  image.covered = {1, 1, 1, 1, 1, 0};
  return dravik13::Picture(std::move(image));
}

class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    library = std::make_unique<video::Library>(machine);
    ems = std::make_unique<ems::Manager>(machine);
    // Built last, since it is constructed from the other two.
    services = std::make_unique<gfx::Services>(*library, *ems, machine);
  }
  void TearDown() override {
    // The reverse of the building order, so the services go before the library and the manager
    // they were given.
    services.reset();
    ems.reset();
    library.reset();
  }
  uint32_t Pixel(int16_t x, int16_t y) { return uint32_t(library->GetPixel(x, y)); }

  platform::Machine machine;
  std::unique_ptr<video::Library> library;
  std::unique_ptr<ems::Manager> ems;
  std::unique_ptr<gfx::Services> services;
};

// The size and depth a file must load with: 8 for pixels that are palette indices, 32 for full
// colours.
struct FileCase {
  const char* file;
  int32_t width, height;
  int depth;
};

TEST_F(PictureTest, EveryFormatTheReaderTakesLoadsWithoutTouchingTheScreen) {
  services->SetMode640x480(8);
  // The fill of 7 and the noted entry 9 are compared again after the loads, so a load that drew at
  // the top left or changed that entry would show.
  library->ClearScreen(7);
  const auto colour9 = ColourAt(machine, 9);
  const FileCase cases[] = {
      {"pictures/magick_v5_rle8.bmp", 37, 23, 8}, {"pictures/rle4.bmp", 21, 9, 8},
      {"pictures/magick_8bit.pcx", 37, 23, 8},    {"pictures/magick_87a.gif", 37, 23, 8},
      {"pictures/magick_rgba8.png", 37, 23, 32},
  };
  for (const FileCase& c : cases) {
    platform::Result<dravik13::Picture> picture =
        dravik13::LoadPicture(fs::path(D13_TEST_DATA) / c.file);
    ASSERT_TRUE(picture) << c.file << ": " << picture.message();
    EXPECT_EQ(picture->width(), c.width) << c.file;
    EXPECT_EQ(picture->height(), c.height) << c.file;
    EXPECT_EQ(picture->depth(), c.depth) << c.file;
    // A 37x23 picture thus takes 851 bytes at 8 bits and 3404 at 32. The RLE4 file counts as 8
    // bits too, one byte per index.
    const size_t bytesPerPixel = c.depth == 8 ? 1 : 4;
    EXPECT_EQ(picture->pixels().size(),
              size_t(picture->width()) * size_t(picture->height()) * bytesPerPixel);
    EXPECT_EQ(picture->palette().empty(), c.depth == 32) << c.file;
  }
  EXPECT_EQ(Pixel(0, 0), 7u);
  EXPECT_EQ(ColourAt(machine, 9), colour9);
}

TEST_F(PictureTest, AMissingFileOrAnotherKindOfFileSaysWhy) {
  platform::Result<dravik13::Picture> missing = dravik13::LoadPicture("/nowhere/x.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "cannot open /nowhere/x.png");
  const fs::path text = fs::path(D13_SOURCE_DIR) / "README.md";
  platform::Result<dravik13::Picture> wrong = dravik13::LoadPicture(text);
  ASSERT_FALSE(wrong);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the path.
  EXPECT_EQ(wrong.message().rfind(text.string() + ": ", 0), 0u) << wrong.message();

  // A file of 2 GB (sparse: it takes no room) is refused before it is read.
  const fs::path huge =
      fs::temp_directory_path() / ("d13-huge-picture-" + std::to_string(::getpid()) + ".bmp");
  { std::ofstream(huge) << "BM"; }
  // The stream above is closed by its braces before the file grows to 2,147,483,648 bytes, one
  // more than a signed 32-bit number holds.
  fs::resize_file(huge, uintmax_t(2) << 30);
  platform::Result<dravik13::Picture> tooLarge = dravik13::LoadPicture(huge);
  // Removed before the assertions, which would leave the test early and the file behind.
  fs::remove(huge);
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.message(), huge.string() + ": larger than any picture read");
}

TEST_F(PictureTest, AnEightBitPictureReachesTheScreenThroughTheChosenPaletteUse) {
  services->SetMode640x480(8);
  const dravik13::Picture picture = ThreeColours();
  // The standard table: 4 is red, 2 green, 1 blue, 9 bright blue...
  library->ClearScreen(15);
  dravik13::DrawPicture(*library, picture, 10, 10, dravik13::PaletteUse::kRawIndices);
  // The last of the four is the uncovered pixel (2, 1): it keeps the 15 of the clear, where
  // drawing it would give 0.
  EXPECT_EQ((std::vector<uint32_t>{Pixel(10, 10), Pixel(11, 10), Pixel(12, 10), Pixel(12, 11)}),
            (std::vector<uint32_t>{0, 1, 2, 15}));
  EXPECT_EQ(ColourAt(machine, 0), (std::array<uint8_t, 3>{0, 0, 0}));

  // Nearest: the standard table's brightest red, green and blue (28h, 2Fh, 20h).
  dravik13::DrawPicture(*library, picture, 10, 10, dravik13::PaletteUse::kNearestColours);
  // Looks up the colour behind whatever index was drawn, so the test does not depend on which
  // entry was chosen. The picture's 255 is 63 in six bits.
  EXPECT_EQ(ColourAt(machine, uint8_t(Pixel(10, 10))), (std::array<uint8_t, 3>{63, 0, 0}));
  EXPECT_EQ(ColourAt(machine, uint8_t(Pixel(11, 10))), (std::array<uint8_t, 3>{0, 63, 0}));
  EXPECT_EQ(ColourAt(machine, uint8_t(Pixel(12, 10))), (std::array<uint8_t, 3>{0, 0, 63}));
  EXPECT_EQ(ColourAt(machine, 0), (std::array<uint8_t, 3>{0, 0, 0}));

  // With no palette use given, the indices stay as they are and the picture's own colours go into
  // the table: entry 0 turns from black to red.
  dravik13::DrawPicture(*library, picture, 10, 10);
  EXPECT_EQ(Pixel(11, 10), 1u);
  EXPECT_EQ(ColourAt(machine, 0), (std::array<uint8_t, 3>{63, 0, 0}));
  EXPECT_EQ(ColourAt(machine, 2), (std::array<uint8_t, 3>{0, 0, 63}));
}

TEST_F(PictureTest, ASpriteBlockOfThePictureDrawsWhatDrawPictureDraws) {
  // At 32 bits a colour is stored as it is given, so it serves as the key.
  services->SetMode640x480(32);
  const dravik13::Picture picture = ThreeColours();
  const int32_t background = library->PackRgb(10, 20, 30);
  library->ClearScreen(background);
  dravik13::DrawPicture(*library, picture, 0, 0);
  // ToSpriteBlock has no parameter for the key, so it is set on the library before the block is
  // made.
  library->SetSpriteKey(background);
  const std::vector<uint8_t> sprite = dravik13::ToSpriteBlock(*library, picture);
  // Four bytes ahead of the pixels, then six pixels of four bytes: 28 in all.
  ASSERT_EQ(sprite.size(), 4u + 3 * 2 * 4);
  services->PutSpriteFrom(100, 0, sprite);
  for (int16_t y = 0; y < 2; ++y)
    for (int16_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel(100 + x, y), Pixel(x, y)) << x << "," << y;
  // The loop compares two drawings only with each other and would pass if both left the screen
  // alone; these two lines check actual colours.
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(102, 1), uint32_t(background));  // uncovered: the key, left out
}

}  // namespace
