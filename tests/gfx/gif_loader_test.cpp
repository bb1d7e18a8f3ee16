#include <set>
#include <string>
#include <vector>

#include "platform/drivers/dos.h"
#include "tests/gfx/picture_fixture.h"

namespace dravik13::gfx_test {
namespace {

class GifLoaderTest : public PictureTest {
 protected:
  void Load(std::string name, int16_t limitX = 640, int16_t limitY = 480) {
    services->LoadGif(name, limitX, limitY);
  }

  // The DAC holds each component over 4: within 4 of what was read or encoded.
  bool Shows(int x, int y, Rgb want, const std::array<Rgb, 256>& dac) const {
    const Rgb shown = dac[Stored(x, y) & 0xFF];
    for (int c = 0; c < 3; ++c) {
      const int difference = int(want[size_t(c)]) - 4 * shown[size_t(c)];
      if (difference < 0 || difference > 3) return false;
    }
    return true;
  }
  // Rows of the picture at its own place; `rows` empty for every row.
  void ExpectRows(const std::string& picture, int width, int height, int left, int top,
                  std::set<int> rows = {}, int limitX = 640) {
    const std::vector<Rgb> expected = ReferencePixels(picture);
    ASSERT_EQ(expected.size(), size_t(width * height)) << picture;
    const std::array<Rgb, 256> dac = WholeDac();
    for (int row = 0; row < height; ++row) {
      if (!rows.empty() && !rows.count(row)) continue;
      for (int column = 0; column < std::min(width, limitX - left); ++column)
        ASSERT_TRUE(Shows(left + column, top + row, expected[size_t(row * width + column)], dac))
            << picture << " at " << column << ", " << row;
    }
  }
  uint8_t BackgroundOf(const std::string& picture) { return DataFile(picture).at(11); }
};

struct ValidPicture {
  const char* file;
  int width, height;
};

// ImageMagick's pictures, plain and interlaced at every short height, and
// streams encoded for the tests: a table that fills with no clear code and
// keeps its 12-bit codes, a late clear, long strings of one colour.
const ValidPicture kPictures[] = {
    {"gif/plasma_13x7.gif", 13, 7},
    {"gif/interlaced_11x16.gif", 11, 16},
    {"gif/interlaced_11x20.gif", 11, 20},
    {"gif/interlaced_6x1.gif", 6, 1},
    {"gif/interlaced_6x2.gif", 6, 2},
    {"gif/interlaced_6x3.gif", 6, 3},
    {"gif/interlaced_6x4.gif", 6, 4},
    {"gif/interlaced_6x5.gif", 6, 5},
    {"gif/interlaced_6x6.gif", 6, 6},
    {"gif/interlaced_6x7.gif", 6, 7},
    {"gif/two_colours_8x4.gif", 8, 4},
    {"gif/noise_200x100.gif", 200, 100},
    {"gif/no_clear_when_full_64x64.gif", 64, 64},
    {"gif/late_clear_64x64.gif", 64, 64},
    {"gif/one_colour_4000x3.gif", 4000, 3},
    {"gif/extension_first.gif", 4, 2},
    {"gif/screen_0x0.gif", 3, 2},
};

TEST_F(GifLoaderTest, PicturesShowWhatWasEncodedAndNothingElse) {
  for (const ValidPicture& picture : kPictures) {
    Screen(8);
    Load(Install(picture.file));
    ExpectRows(picture.file, picture.width, picture.height, 0, 0);
    // The background box covers the screen, row 0 and column 0 included.
    const uint32_t background = BackgroundOf(picture.file);
    for (int x = std::min(picture.width, 640); x < 640; ++x)
      EXPECT_EQ(Stored(x, 0), background) << picture.file << " at " << x;
    for (int y = std::max(picture.height, 1); y < 480; ++y)
      EXPECT_EQ(Stored(0, y), background) << picture.file << " at 0, " << y;
  }
}

// Exactly the pixels where the picture may draw: x below limitX, y below limitY.
TEST_F(GifLoaderTest, TheBackgroundBoxCoversExactlyTheLimitRectangle) {
  Screen(8);
  Load(Install("gif/plasma_13x7.gif"), 30, 20);
  const uint32_t background = BackgroundOf("gif/plasma_13x7.gif");
  EXPECT_EQ(Stored(29, 19), background);
  EXPECT_EQ(Stored(0, 19), background);
  EXPECT_EQ(Stored(0, 10), background);
  EXPECT_EQ(Stored(13, 0), background);
  EXPECT_EQ(Stored(30, 10), uint32_t(kCanary));
  EXPECT_EQ(Stored(10, 20), uint32_t(kCanary));
  EXPECT_EQ(Stored(30, 20), uint32_t(kCanary));
  EXPECT_EQ(ChangedOutside(0, 0, 30, 20), 0);
}

TEST_F(GifLoaderTest, ColourIndicesAreDrawnAsTheyAre) {
  // Grey table, so an index is its own grey: 0, 1, 200, 255, 3 twice.
  Screen(8);
  Load(Install("gif/code_size_8_greys.gif"));
  const uint32_t expected[] = {0, 1, 200, 255, 3};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Stored(i % 5, i / 5), expected[i % 5]) << i;
  EXPECT_EQ(Stored(8, 8), 7u) << "the background index";
  // Indices past the colour table are drawn the same.
  Screen(8);
  Load(Install("gif/pixels_past_table.gif"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stored(i, 0), expected[i]) << i;
  // A background index far past a table of four is only a colour.
  Screen(8);
  Load(Install("gif/background_200.gif"));
  EXPECT_EQ(Stored(5, 5), 200u);
}

TEST_F(GifLoaderTest, TheGlobalTableFillsTheDacFromEntry0) {
  Screen(8);
  FillDac(9, 9, 9);
  Load(Install("gif/entry_255_128_3.gif"));
  EXPECT_EQ(Dac(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Dac(1), (Rgb{63, 32, 0}));
  EXPECT_EQ(Dac(2), (Rgb{9, 9, 9}));  // past the table's two entries
}

TEST_F(GifLoaderTest, InterlacedRowsComeInTheirPassOrder) {
  // Stopping at row 9: pass 0 gives rows 0 and 8, pass 1 row 4, and the next
  // row, 12, is past the limit.
  Screen(8);
  Load(Install("gif/interlaced_11x16.gif"), 640, 9);
  ExpectRows("gif/interlaced_11x16.gif", 11, 16, 0, 0, {0, 4, 8});
  const uint32_t background = BackgroundOf("gif/interlaced_11x16.gif");
  for (int row : {1, 2, 3, 5, 6, 7})
    for (int x = 0; x < 11; ++x) EXPECT_EQ(Stored(x, row), background) << x << ", " << row;
  for (int x = 0; x < 640; ++x) EXPECT_EQ(Stored(x, 9), uint32_t(kCanary)) << x;
  // Stopping at row 13: pass 1 goes on to row 12, pass 2 gives 2, 6 and 10,
  // and its next row, 14, is past the limit.
  Screen(8);
  Load("interlaced_11x16.gif", 640, 13);
  ExpectRows("gif/interlaced_11x16.gif", 11, 16, 0, 0, {0, 2, 4, 6, 8, 10, 12});
  for (int x = 1; x < 11; ++x) EXPECT_EQ(Stored(x, 1), background);
}

TEST_F(GifLoaderTest, APlainPictureStopsAtTheRowLimit) {
  Screen(8);
  Load(Install("gif/noise_200x100.gif"), 640, 10);
  ExpectRows("gif/noise_200x100.gif", 200, 100, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const uint32_t background = BackgroundOf("gif/noise_200x100.gif");
  for (int x = 200; x < 640; ++x) EXPECT_EQ(Stored(x, 9), background);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(Stored(x, 10), uint32_t(kCanary));
}

TEST_F(GifLoaderTest, PixelsAreDrawnOnlyLeftOfTheColumnLimit) {
  Screen(8);
  Load(Install("gif/noise_200x100.gif"), 50, 480);
  ExpectRows("gif/noise_200x100.gif", 200, 100, 0, 0, {}, 50);
  const uint32_t background = BackgroundOf("gif/noise_200x100.gif");
  for (int y = 0; y < 480; ++y) {
    if (y >= 100) {
      EXPECT_EQ(Stored(49, y), background);
    }
    EXPECT_EQ(Stored(50, y), uint32_t(kCanary));
  }
}

TEST_F(GifLoaderTest, OtherFilesAreRefusedWithTheirMessages) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"gif/gif89a.gif", "Not a GIF87a file.(GIF89a)"},
      {"gif/signature_short.gif", "Not a GIF87a file.(GIF8)"},
      {"gif/aspect_49.gif", "Bad screen descriptor."},
      {"gif/unknown_separator.gif", "Unknown extension type."},
      {"gif/table_cut.gif", "Unknown extension type."},
      {"gif/local_colour_table.gif", "Can't handle local colormaps."},
  };
  for (const Case& c : cases) {
    Screen(8);
    std::string name = Install(c.file);
    Refusal refusal = RefusalOf([&] { Load(name); });
    EXPECT_EQ(refusal.status, platform::kExitFatal) << c.file;
    EXPECT_TRUE(refusal.fileClosedBeforeWait) << c.file;
    EXPECT_TRUE(refusal.textModeAfter) << c.file;
    Screen(8);
    EXPECT_EQ(refusal.messageCells, PrintedMessage(c.message)) << c.file;
  }
}

TEST_F(GifLoaderTest, TheExtensionIsAddedUnlessTheNameEndsInIt) {
  Screen(8);
  Install("gif/plasma_13x7.gif", "picture.gif");
  std::string name = "picture.gif";
  int16_t limitX = 640, limitY = 480;
  services->LoadGif(name, limitX, limitY, &name);
  EXPECT_EQ(name, "picture.gif");
  name = "picture";
  services->LoadGif(name, limitX, limitY, &name);
  EXPECT_EQ(name, "picture.GIF");
  name = "PICTURE.Gif";
  services->LoadGif(name, limitX, limitY, &name);
  EXPECT_EQ(name, "PICTURE.Gif");
  ExpectRows("gif/plasma_13x7.gif", 13, 7, 0, 0);
}

// Damaged and hostile files end quietly, keeping what was drawn.
TEST_F(GifLoaderTest, EmptyOrFarAwayImagesDrawNoPixels) {
  for (const char* file :
       {"gif/width_0.gif", "gif/height_0.gif", "gif/far_outside.gif", "gif/straddles_limits.gif",
        "gif/code_size_12.gif", "gif/code_size_255.gif", "gif/clear_then_table_code.gif",
        "gif/clear_then_end.gif"}) {
    Screen(8);
    Load(Install(file), 32767, 480);
    // Only the background box: every pixel is index 0.
    int other = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) other += Stored(x, y) != 0;
    EXPECT_EQ(other, 0) << file;
    EXPECT_EQ(machine->dos().files().OpenFileCount(), 0) << file;
  }
}

TEST_F(GifLoaderTest, DecodingEndsAtTheFirstCodeAboveTheNextFreeOne) {
  Screen(8);
  Load(Install("gif/code_above_next_free.gif"));
  EXPECT_EQ(Stored(0, 0), 0u);
  EXPECT_EQ(Stored(1, 0), 0u);  // the background box
  EXPECT_EQ(Stored(0, 1), 0u);
}

TEST_F(GifLoaderTest, PixelsBeyondTheImageAreNotDrawn) {
  // Six pixels sent for a 2 by 2 image: the last two belong nowhere.
  Screen(8);
  Load(Install("gif/more_pixels_than_image.gif"));
  EXPECT_EQ(Stored(0, 0), 0u);
  EXPECT_EQ(Stored(1, 0), 1u);
  EXPECT_EQ(Stored(0, 1), 2u);
  EXPECT_EQ(Stored(1, 1), 3u);
  EXPECT_EQ(Stored(0, 2), 0u) << "background only";
  EXPECT_EQ(Stored(1, 2), 0u) << "background only";
  EXPECT_EQ(Stored(2, 0), 0u) << "background only";
}

TEST_F(GifLoaderTest, DataThatRunsOutKeepsWhatWasDrawn) {
  // No end code and no trailer: all six pixels.
  Screen(8);
  Load(Install("gif/no_end_code.gif"));
  const uint32_t pixels[] = {0, 1, 2, 3, 3, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Stored(i % 3, i / 3), pixels[i]) << i;
  // A sub-block longer than the file, data with no terminating block; a huge
  // image rectangle with six pixels in it; odd code sizes.
  for (const char* file :
       {"gif/sub_block_past_end.gif", "gif/data_without_terminator.gif", "gif/huge_image.gif",
        "gif/code_size_0.gif", "gif/code_size_1.gif", "gif/code_size_9.gif"}) {
    Screen(8);
    Load(Install(file));
    EXPECT_EQ(machine->dos().files().OpenFileCount(), 0) << file;
  }
  Screen(8);
  Load("huge_image.gif");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Stored(i, 0), pixels[i]) << i;
  EXPECT_EQ(Stored(6, 0), BackgroundOf("gif/huge_image.gif"));
}

TEST_F(GifLoaderTest, AMissingFileIsRefusedAndNotCreated) {
  Screen(8);
  Refusal refusal = RefusalOf([&] { Load("absent"); });
  EXPECT_EQ(refusal.status, platform::kExitFatal);
  EXPECT_FALSE(std::filesystem::exists(folder / "absent.GIF"));
  Screen(8);
  EXPECT_EQ(refusal.messageCells, PrintedMessage("Not a GIF87a file.()"));
}

}  // namespace
}  // namespace dravik13::gfx_test

namespace dravik13::gfx_test {
namespace {

// The same indices whichever way they reach the screen: a sprite key set,
// which rows must not honour, or a 32-bit screen, where an index is a colour.
TEST_F(GifLoaderTest, IndicesAreTheSameWithASpriteKeyAndOnA32BitScreen) {
  Screen(8);
  Load(Install("gif/noise_200x100.gif"));
  std::vector<uint32_t> plain;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) plain.push_back(Stored(x, y));
  for (int16_t bits : {int16_t(8), int16_t(32)}) {
    Screen(bits);
    if (bits == 8) library->SetSpriteKey(int32_t(plain[0]));
    Load("noise_200x100.gif");
    for (int i = 0; i < 200 * 100; ++i)
      ASSERT_EQ(Stored(i % 200, i / 200), plain[size_t(i)]) << bits << " bits, pixel " << i;
  }
}

// Pictures made with the grey table keep each index as the red of their .rgb.
std::vector<uint8_t> IndicesOf(const std::string& picture) {
  std::vector<uint8_t> indices;
  for (const Rgb& pixel : ReferencePixels(picture)) indices.push_back(pixel[0]);
  return indices;
}

// Every index where it belongs, within the limits; the canary beyond them.
TEST_F(GifLoaderTest, CodesSplitAcrossShortSubBlocksAndFileBlocksComeOutWhole) {
  const std::string file = "gif/sub_blocks_1_to_13_120x100.gif";
  // Longer than a block of the file as it is read, so codes straddle those too.
  ASSERT_GT(DataFile(file).size(), 16384u);
  const std::vector<uint8_t> indices = IndicesOf(file);
  const std::string name = Install(file);
  struct Limits {
    int16_t x, y;
  };
  for (const Limits limits : {Limits{640, 480}, Limits{77, 51}}) {
    Screen(8);
    Load(name, limits.x, limits.y);
    for (int y = 0; y < std::min(100, int(limits.y)); ++y)
      for (int x = 0; x < std::min(120, int(limits.x)); ++x)
        ASSERT_EQ(Stored(x, y), indices[size_t(y * 120 + x)]) << limits.x << ": " << x << ", " << y;
    EXPECT_EQ(ChangedOutside(0, 0, limits.x, limits.y), 0) << limits.x;
  }
}

TEST_F(GifLoaderTest, AnImageOverTheScreensCornerShowsWhatLiesOnTheScreen) {
  // 37 by 23, interlaced, at (620, 457): 20 columns of each row show.
  const std::string file = "gif/corner_37x23_interlaced.gif";
  const std::vector<uint8_t> indices = IndicesOf(file);
  const std::string name = Install(file);
  for (const int16_t limitX : {int16_t(640), int16_t(630)}) {
    Screen(8);
    Load(name, limitX, 480);
    for (int y = 457; y < 480; ++y)
      for (int x = 620; x < 640; ++x) {
        const uint32_t want = x < limitX ? indices[size_t((y - 457) * 37 + x - 620)] : kCanary;
        ASSERT_EQ(Stored(x, y), want) << limitX << ": " << x << ", " << y;
      }
    EXPECT_EQ(Stored(619, 479), BackgroundOf(file));
    EXPECT_EQ(Stored(620, 456), BackgroundOf(file));
    EXPECT_EQ(ChangedOutside(0, 0, limitX, 480), 0);
  }
}

// Data that runs out part-way along a row, where the screen takes no whole
// rows: what was decoded stays, as on a plain 8-bit screen.
TEST_F(GifLoaderTest, DataEndingMidRowKeepsTheSamePixelsWithASpriteKeyAndOnA32BitScreen) {
  for (const char* file : {"gif/data_without_terminator.gif", "gif/sub_block_past_end.gif"}) {
    Screen(8);
    const std::string name = Install(file);
    Load(name);
    std::vector<uint32_t> plain;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) plain.push_back(Stored(x, y));
    for (int16_t bits : {int16_t(8), int16_t(32)}) {
      Screen(bits);
      if (bits == 8) library->SetSpriteKey(int32_t(plain[0]));
      Load(name);
      for (int i = 0; i < 20 * 20; ++i)
        ASSERT_EQ(Stored(i % 20, i / 20), plain[size_t(i)])
            << file << ", " << bits << " bits, pixel " << i;
    }
  }
}

}  // namespace
}  // namespace dravik13::gfx_test
