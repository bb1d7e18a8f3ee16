#include <set>
#include <string>
#include <vector>

#include "platform/drivers/dos.h"
#include "tests/gfx/picture_fixture.h"

namespace dravik13::gfx_test {
namespace {

class PcxLoaderTest : public PictureTest {
 protected:
  void Load(std::string name, int16_t x = 0, int16_t y = 0) { services->LoadPcx(name, x, y); }

  // The colour shown is the DAC entry, the file's component over 4.05: within
  // 8 of what ImageMagick read. Entry 0 keeps the display's own colour, so
  // pixels of index 0 are only checked to be there.
  void ExpectClose(const std::string& picture, int width, int height, int x, int y) {
    const std::vector<Rgb> expected = ReferencePixels(picture);
    ASSERT_EQ(expected.size(), size_t(width * height));
    const std::array<Rgb, 256> dac = WholeDac();
    const int shownWidth = std::min(width, 640 - x), shownHeight = std::min(height, 480 - y);
    for (int row = 0; row < shownHeight; ++row)
      for (int column = 0; column < shownWidth; ++column) {
        const uint32_t index = Stored(x + column, y + row);
        ASSERT_NE(index, uint32_t(kCanary)) << column << ", " << row;
        if (index == 0) continue;
        const Rgb want = expected[size_t(row * width + column)];
        for (int c = 0; c < 3; ++c) {
          const int difference = int(want[size_t(c)]) - 4 * dac[index][size_t(c)];
          ASSERT_TRUE(difference >= 0 && difference <= 8)
              << picture << " at " << column << ", " << row << " component " << c;
        }
      }
  }
};

TEST_F(PcxLoaderTest, PicturesShowWhatImageMagickReads) {
  struct Case {
    const char* file;
    int width, height;
  };
  // Lines of an odd length; runs up to the longest one byte can count.
  // A padding byte after xmax that is not 0, which must not be drawn.
  for (Case c : {Case{"pcx/plasma_13x7.pcx", 13, 7}, Case{"pcx/stripes_150x4.pcx", 150, 4},
                 Case{"pcx/padded_lines_13x7.pcx", 13, 7}}) {
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 9}, std::pair{600, 477}}) {
      Screen(8);
      Load(Install(c.file), int16_t(x), int16_t(y));
      ExpectClose(c.file, c.width, c.height, x, y);
      EXPECT_EQ(ChangedOutside(x, y, c.width, c.height), 0) << c.file;
    }
  }
}

TEST_F(PcxLoaderTest, TheColourTableOfAWorkedExampleLeavingEntry0) {
  Screen(8);
  SetDac(0, 7, 8, 9);
  Load(Install("pcx/run_crosses_line.pcx"));
  EXPECT_EQ(Dac(1), (Rgb{62, 31, 0}));
  EXPECT_EQ(Dac(2), (Rgb{2, 4, 7}));
  EXPECT_EQ(Dac(0), (Rgb{7, 8, 9}));
}

// 4.05 in single precision is 4246733 / 2^20, so the whole part of c / 4.05
// is the q with q * 4246733 <= c * 2^20 < (q + 1) * 4246733, checked here in
// whole numbers. A quotient rounded to single precision before its whole part
// is taken comes out whole for 81 and 162 (20 and 40).
TEST_F(PcxLoaderTest, EveryComponentValueGivesTheWholePartOfItsQuotientBy405) {
  static_assert(4.05f == 4246733.0f / 1048576.0f);
  // One pixel, then a table whose entry i is (i, i + 85, i + 170) mod 256:
  // every value from 0 to 255 stands in some component of entries 1 to 255.
  std::vector<uint8_t> file(128, 0);
  file[0] = 10;  // manufacturer
  file[3] = 8;   // bits per pixel; xmin, ymin, xmax, ymax all 0
  file[66] = 1;  // bytes per line
  file.push_back(1);
  file.push_back(0x0C);
  for (int entry = 0; entry < 256; ++entry)
    for (int step : {0, 85, 170}) file.push_back(uint8_t(entry + step));
  WriteFile("values.pcx", file);
  Screen(8);
  Load("values.pcx");

  std::set<uint32_t> tried;
  for (int entry = 1; entry < 256; ++entry) {
    const Rgb shown = Dac(uint8_t(entry));
    for (int c = 0; c < 3; ++c) {
      const uint64_t value = uint8_t(entry + 85 * c), whole = shown[size_t(c)];
      EXPECT_TRUE(whole * 4246733 <= value << 20 && value << 20 < (whole + 1) * 4246733)
          << value << " gave " << whole;
      tried.insert(uint32_t(value));
    }
  }
  EXPECT_EQ(tried.size(), 256u);
  EXPECT_EQ(Dac(81)[0], 19);
  EXPECT_EQ(Dac(162)[0], 39);
  EXPECT_EQ(Dac(255)[0], 62);
  EXPECT_EQ(Dac(171)[1], 0);  // green 0
}

TEST_F(PcxLoaderTest, RunsCrossLineEndsAndAnEmptyRunDrawsNothing) {
  // Lines of 4: a run of 10 in colour 1, whose end starts the next line and
  // whose pixels past xmax are not drawn; then C0h with colour 2, and 2, 2,
  // 1, 1 one by one.
  Screen(8);
  Load(Install("pcx/run_crosses_line.pcx"), 5, 6);
  for (int x = 5; x < 9; ++x) EXPECT_EQ(Stored(x, 6), 1u) << x;
  EXPECT_EQ(Stored(5, 7), 2u);
  EXPECT_EQ(Stored(6, 7), 2u);
  EXPECT_EQ(Stored(7, 7), 1u);
  EXPECT_EQ(Stored(8, 7), 1u);
  EXPECT_EQ(ChangedOutside(5, 6, 4, 2), 0);
}

TEST_F(PcxLoaderTest, RunsAreCutAtTheScreenEdgesWithoutWrapping) {
  for (auto [x, y] : {std::pair{635, 0}, std::pair{-3, 0}, std::pair{32767, 0},
                      std::pair{32760, 479}, std::pair{0, -32768}}) {
    Screen(8);
    Load(Install("pcx/run_crosses_line.pcx"), int16_t(x), int16_t(y));
    const int first = std::max(x, 0), last = std::min(x + 3, 639);
    for (int column = 0; column < 640; ++column) {
      const bool inRun = y == 0 && column >= first && column <= last;
      EXPECT_EQ(Stored(column, 0) == 1u, inRun) << x << ": column " << column;
    }
    if (y == 0) {
      EXPECT_EQ(ChangedOutside(0, 0, 640, 2), 0) << x;
    }
  }
}

TEST_F(PcxLoaderTest, OtherKindsAreRefusedWithTheirMessages) {
  struct Case {
    const char* file;
    const char* message;
  };
  for (Case c : {Case{"pcx/manufacturer_5.pcx", "Unknown type."},
                 Case{"pcx/bits_1.pcx", "Not an 8 bit image."},
                 Case{"pcx/three_planes_24bit.pcx", "Not a single plane image."}}) {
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

TEST_F(PcxLoaderTest, AMissingFileDrawsNothingAndIsNotCreated) {
  Screen(8);
  const std::array<Rgb, 256> before = WholeDac();
  std::string name = "absent";
  int16_t x = 0, y = 0;
  services->LoadPcx(name, x, y, &name);
  EXPECT_EQ(name, "absent.PCX");
  EXPECT_FALSE(std::filesystem::exists(folder / "absent.PCX"));
  EXPECT_EQ(ChangedAnywhere(), 0);
  EXPECT_EQ(WholeDac(), before);
  EXPECT_EQ(machine->dos().files().OpenFileCount(), 0);

  // Blanks stay before the extension; a dot anywhere keeps the name.
  name = "two words ";
  services->LoadPcx(name, x, y, &name);
  EXPECT_EQ(name, "two words .PCX");
  name = "v1.0";
  services->LoadPcx(name, x, y, &name);
  EXPECT_EQ(name, "v1.0");
}

TEST_F(PcxLoaderTest, HeadersWhoseSizesCannotBeStillDecodeNoFurtherThanTheFile) {
  struct Case {
    const char* file;
    bool drawsThePicture;  // the 13 by 7 plasma, as the good file shows it
  };
  const Case cases[] = {
      {"pcx/ymax_below_ymin.pcx", true},
      {"pcx/xmax_below_xmin.pcx", true},
      {"pcx/ymax_ffff.pcx", true},
      {"pcx/rows_huge.pcx", true},
      {"pcx/bytes_per_line_0.pcx", false},
      {"pcx/bytes_per_line_4.pcx", false},
      {"pcx/bytes_per_line_ffff.pcx", false},
      {"pcx/ends_after_run_count.pcx", false},
  };
  for (const Case& c : cases) {
    Screen(8);
    Load(Install(c.file), 100, 100);
    EXPECT_EQ(machine->dos().files().OpenFileCount(), 0) << c.file;
    if (c.drawsThePicture) ExpectClose("pcx/plasma_13x7.pcx", 13, 7, 100, 100);
  }
  // Lines of 0 bytes: every element starts a line of its own, a column.
  Screen(8);
  Load("bytes_per_line_0.pcx", 100, 100);
  EXPECT_EQ(ChangedOutside(100, 100, 64, 481), 0);
  // Runs of one pixel until the file ends after a count: 800 pixels in lines of 40.
  Screen(8);
  Load("ends_after_run_count.pcx");
  EXPECT_EQ(ChangedOutside(0, 0, 40, 20), 0);
  EXPECT_EQ(Stored(39, 19), 1u);
}

TEST_F(PcxLoaderTest, AFileWithoutRoomForItsColourTableLeavesTheDacAlone) {
  for (const char* file : {"pcx/no_room_for_palette.pcx", "pcx/header_only_60.pcx"}) {
    Screen(8);
    FillDac(5, 6, 7);
    Load(Install(file));
    EXPECT_EQ(ChangedAnywhere(), 0) << file;
    EXPECT_EQ(Dac(1), (Rgb{5, 6, 7})) << file;
  }
  // Just the header and the table: colours, and nothing to draw.
  Screen(8);
  Load(Install("pcx/palette_only.pcx"));
  EXPECT_EQ(Dac(1), (Rgb{62, 31, 0}));
  EXPECT_EQ(ChangedAnywhere(), 0);
}

}  // namespace
}  // namespace dravik13::gfx_test

namespace dravik13::gfx_test {
namespace {

TEST_F(PcxLoaderTest, ASpriteKeyChangesNoPixel) {
  Screen(8);
  Load(Install("pcx/stripes_150x4.pcx"));
  std::vector<uint32_t> plain;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 150; ++x) plain.push_back(Stored(x, y));
  Screen(8);
  library->SetSpriteKey(int32_t(plain[0]));
  Load("stripes_150x4.pcx");
  for (int i = 0; i < 600; ++i) ASSERT_EQ(Stored(i % 150, i / 150), plain[size_t(i)]) << i;
}

}  // namespace
}  // namespace dravik13::gfx_test
