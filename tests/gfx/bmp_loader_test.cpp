#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drivers/dos.h"
#include "platform/drivers/keyboard.h"
#include "tests/gfx/picture_fixture.h"

namespace dravik13::gfx_test {
namespace {

class BmpLoaderTest : public PictureTest {
 protected:
  void Load(std::string name, int16_t x = 0, int16_t y = 0) { services->LoadBmp(name, x, y); }

  // On a 32-bit screen every pixel keeps its 8-bit components: they must be
  // exactly what ImageMagick read.
  void ExpectExactOn32Bits(const std::string& picture, int width, int height, int x, int y,
                           const std::string& reference = "") {
    // A picture is its own reference unless another file with the same pixels is named.
    const std::vector<Rgb> expected = ReferencePixels(reference.empty() ? picture : reference);
    // The size is asserted first because the loops index expected without a check.
    ASSERT_EQ(expected.size(), size_t(width * height)) << picture;
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const Rgb rgb = expected[size_t(row * width + column)];
        const uint32_t pixel = Stored(x + column, y + row);
        // The mask leaves out the top byte, which is not part of the colour.
        ASSERT_EQ(pixel & 0xFFFFFF, uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]))
            << picture << " at " << column << ", " << row;
      }
    EXPECT_EQ(ChangedOutside(x, y, width, height), 0) << picture;
  }

  // On an 8-bit screen the colour shown is the 6-bit DAC entry: within one
  // step of 8 of what ImageMagick read.
  // Only the part that lands on the screen is compared.
  void ExpectCloseOn8Bits(const std::string& picture, int width, int height, int x, int y) {
    const std::vector<Rgb> expected = ReferencePixels(picture);
    const std::array<Rgb, 256> dac = WholeDac();
    // At x = 600 a picture 125 wide shows 640 - 600 = 40 columns, while one 7 rows high at y = 470
    // shows them all. Rows are still indexed by the full width, since the reference holds the
    // uncut picture.
    const int shownWidth = std::min(width, 640 - x), shownHeight = std::min(height, 480 - y);
    for (int row = 0; row < shownHeight; ++row)
      for (int column = 0; column < shownWidth; ++column) {
        const Rgb want = expected[size_t(row * width + column)];
        const Rgb shown = dac[Stored(x + column, y + row)];
        for (int c = 0; c < 3; ++c) {
          // Scaling the 6-bit entry by 4 brings it to the 8-bit range. A component of 255 may be
          // shown as 62, and 255 - 4 * 62 = 7 is the widest gap accepted; a colour brighter than
          // the reference gives a negative difference and fails.
          const int difference = int(want[size_t(c)]) - 4 * shown[size_t(c)];
          ASSERT_TRUE(difference >= 0 && difference < 8)
              << picture << " at " << column << ", " << row << " component " << c;
        }
      }
    EXPECT_EQ(ChangedOutside(x, y, shownWidth, shownHeight), 0) << picture;
  }
};

struct ValidPicture {
  const char* file;
  int width, height;
  // Empty means the file is compared with ImageMagick's reading of itself. Otherwise this names a
  // picture whose pixels the file must reproduce.
  const char* reference = "";
};

// Each stands near an edge: row padding of 0 to 3 bytes, odd nibble counts,
// the 24-bit padding, the larger information header, rows stored top first,
// fields that must not matter.
const ValidPicture kIndexedPictures[] = {
    {"bmp/plasma_13x7_8bit.bmp", 13, 7},
    {"bmp/width124_8bit.bmp", 124, 3},
    {"bmp/width125_8bit.bmp", 125, 3},
    {"bmp/width126_8bit.bmp", 126, 3},
    {"bmp/width127_8bit.bmp", 127, 3},
    {"bmp/width9_4bit.bmp", 9, 4},
    {"bmp/width10_4bit.bmp", 10, 4},
    {"bmp/header124_8bit.bmp", 13, 7},
    {"bmp/top_down_8bit.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    {"bmp/planes_0.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    {"bmp/colours_used_huge.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    {"bmp/colours_used_2.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    {"bmp/sizes_gigabytes.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    // Bytes after the pixels move no row.
    {"bmp/plasma_13x7_8bit_trailing_bytes.bmp", 13, 7},
    {"bmp/width9_4bit_trailing_bytes.bmp", 9, 4},
    {"bmp/plasma_13x7_8bit_40_trailing_bytes.bmp", 13, 7},
    // Rows stored without their padding, which ImageMagick reads only padded.
    {"bmp/plasma_13x7_8bit_unpadded.bmp", 13, 7, "bmp/plasma_13x7_8bit.bmp"},
    {"bmp/width9_4bit_unpadded.bmp", 9, 4, "bmp/width9_4bit.bmp"},
};
// Rows of 15, 18 and 21 bytes are padded to 16, 20 and 24, so the padding is 1, 2 and 3 bytes.
const ValidPicture kTrueColourPictures[] = {
    {"bmp/width5_24bit.bmp", 5, 3},
    {"bmp/width6_24bit.bmp", 6, 3},
    {"bmp/width7_24bit.bmp", 7, 3},
};

TEST_F(BmpLoaderTest, IndexedAndTrueColourPicturesOnA32BitScreenAreExactlyWhatImageMagickReads) {
  std::vector<ValidPicture> all(std::begin(kIndexedPictures), std::end(kIndexedPictures));
  all.insert(all.end(), std::begin(kTrueColourPictures), std::end(kTrueColourPictures));
  for (const ValidPicture& picture : all) {
    Screen(32);
    Load(Install(picture.file), 21, 17);
    ExpectExactOn32Bits(picture.file, picture.width, picture.height, 21, 17, picture.reference);
  }
}

// A picture cut at the left edge by an odd or an even count of columns shows
// the rest exactly as it would uncut, on every depth: in 4-bit rows two
// pixels share a byte, and the cut may split one.
TEST_F(BmpLoaderTest, APictureCutAtTheLeftEdgeShowsTheRestAsUncut) {
  const ValidPicture pictures[] = {{"bmp/width9_4bit.bmp", 9, 4},
                                   {"bmp/width10_4bit.bmp", 10, 4},
                                   {"bmp/plasma_13x7_8bit.bmp", 13, 7},
                                   {"bmp/width7_24bit.bmp", 7, 3}};
  for (const ValidPicture& picture : pictures)
    for (int16_t bits : {8, 15, 32})
      for (int cut : {1, 2, 3}) {
        Screen(bits);
        Load(Install(picture.file), 0, 5);
        // The uncut picture gives the baseline: its columns from cut onwards, row by row. The
        // second load starts at -cut, so column c must then stand at c - cut and the two lists
        // match in order. With a 4-bit row, a cut of 1 or 3 starts at the second pixel of a byte
        // and a cut of 2 at the first.
        std::vector<uint32_t> uncut;
        for (int row = 0; row < picture.height; ++row)
          for (int column = cut; column < picture.width; ++column)
            uncut.push_back(Stored(column, 5 + row));
        Screen(bits);
        Load(Install(picture.file), int16_t(-cut), 5);
        std::vector<uint32_t> shown;
        for (int row = 0; row < picture.height; ++row)
          for (int column = cut; column < picture.width; ++column)
            shown.push_back(Stored(column - cut, 5 + row));
        EXPECT_EQ(shown, uncut) << picture.file << " on " << bits << " bits, cut by " << cut;
        EXPECT_EQ(ChangedOutside(0, 5, picture.width - cut, picture.height), 0)
            << picture.file << " on " << bits << " bits, cut by " << cut;
      }
}

TEST_F(BmpLoaderTest, TrueColourPixelsOn32BitsCarryTheByte20h) {
  Screen(32);
  Load(Install("bmp/two_pixels_24bit.bmp"));
  // The colour is (255, 128, 8), or FF8008h, below a top byte of 20h.
  EXPECT_EQ(Stored(0, 0), 0x20FF8008u);
  EXPECT_EQ(Stored(1, 0), 0x200A141Eu);
}

TEST_F(BmpLoaderTest, IndexedPicturesOnAn8BitScreenShowTheirColoursThroughTheDac) {
  for (const ValidPicture& picture : kIndexedPictures) {
    // Files with a reference of their own are variants of another picture and are left to the
    // 32-bit test.
    if (*picture.reference) continue;
    Screen(8);
    Load(Install(picture.file), 600, 470);  // partly off the screen's right and bottom
    ExpectCloseOn8Bits(picture.file, picture.width, picture.height, 600, 470);
  }
}

TEST_F(BmpLoaderTest, TheDacEntryOfAWorkedExample) {
  Screen(8);
  // The filler differs from every expected component, so a DAC entry the load missed can't pass.
  FillDac(9, 9, 9);
  Load(Install("bmp/entry_255_128_3_8bit.bmp"));
  // The expected entry keeps the top five bits of each component: 255 becomes 248 and 248 / 4 =
  // 62, 128 gives 32, and 3 drops to 0. The pixels themselves stay plain indices into the DAC.
  EXPECT_EQ(Dac(1), (Rgb{62, 32, 0}));
  EXPECT_EQ(Stored(0, 0), 0u);
  EXPECT_EQ(Stored(1, 0), 1u);
}

TEST_F(BmpLoaderTest, AnEightBitPictureSetsAll256DacEntriesWhateverItDeclares) {
  // The picture uses 40 colours and says 2; the zero entries after them land too.
  Screen(8);
  // With every entry at full white beforehand, a zero from 40 onwards can only come from the
  // file's table.
  FillDac(63, 63, 63);
  Load(Install("bmp/colours_used_2.bmp"));
  const std::array<Rgb, 256> dac = WholeDac();
  for (int i = 40; i < 256; ++i) EXPECT_EQ(dac[size_t(i)], (Rgb{0, 0, 0})) << i;
}

TEST_F(BmpLoaderTest, FifteenAndSixteenBitScreensGetTheColoursPacked) {
  // (255, 128, 8) and (10, 20, 30) worked out by hand for each packing.
  struct Case {
    int16_t bits;
    uint32_t first, second;
  };
  // In 15 bits the first colour is 31 << 10 | 16 << 5 | 1 = 0x7E01. In 16 bits green has six bits
  // and red moves up one: 31 << 11 | 32 << 5 | 1 = 0xFC01.
  for (Case c : {Case{15, 0x7E01, 0x0443}, Case{16, 0xFC01, 0x08A3}}) {
    Screen(c.bits);
    Load(Install("bmp/two_pixels_24bit.bmp"));
    EXPECT_EQ(Stored(0, 0), c.first) << c.bits;
    EXPECT_EQ(Stored(1, 0), c.second) << c.bits;
  }
  // Indexed pictures go through their colour table: the components shown
  // are those ImageMagick read, to the packing's precision.
  for (int16_t bits : {int16_t(15), int16_t(16)}) {
    Screen(bits);
    Load(Install("bmp/plasma_13x7_8bit.bmp"), 5, 5);
    const std::vector<Rgb> expected = ReferencePixels("bmp/plasma_13x7_8bit.bmp");
    for (int i = 0; i < 13 * 7; ++i) {
      const uint32_t pixel = Stored(5 + i % 13, 5 + i / 13);
      // Green is the field that differs: five bits in steps of 8 on a 15-bit screen, six bits in
      // steps of 4 on a 16-bit one. Red starts just above it, at bit 10 or 11.
      const int greenBits = bits == 15 ? 5 : 6;
      const int red = int(pixel >> (5 + greenBits)) << 3, blue = int(pixel & 0x1F) << 3;
      const int green = int(pixel >> 5 & ((1 << greenBits) - 1)) << (8 - greenBits);
      EXPECT_LT(expected[size_t(i)][0] - red, 8);
      EXPECT_LT(expected[size_t(i)][1] - green, 1 << (8 - greenBits));
      EXPECT_LT(expected[size_t(i)][2] - blue, 8);
      // The lower bounds hold the packing to truncation: a component rounded up would come out
      // above the reference.
      EXPECT_GE(expected[size_t(i)][0] - red, 0);
      EXPECT_GE(expected[size_t(i)][1] - green, 0);
      EXPECT_GE(expected[size_t(i)][2] - blue, 0);
    }
    EXPECT_EQ(ChangedOutside(5, 5, 13, 7), 0);
  }
}

TEST_F(BmpLoaderTest, ATrueColourPictureOnAn8BitScreenChangesNothing) {
  Screen(8);
  FillDac(1, 2, 3);
  Load(Install("bmp/width5_24bit.bmp"));
  // The load returns without a refusal, but it must leave pixels and DAC as they were and close
  // the file it opened.
  EXPECT_EQ(ChangedAnywhere(), 0);
  EXPECT_EQ(Dac(0), (Rgb{1, 2, 3}));
  EXPECT_EQ(machine->dos().files().OpenFileCount(), 0);
}

// Each row is one read of the stride. An indexed file's stride is its pixel
// data shared out among the rows when that is a row's length, padded (16
// bytes for 13 pixels of 8 bits) or not (13); else (bytes after the rows:
// 152 / 7 is 21) the padded length. A 24-bit row of 5 pixels is 15 bytes and
// 16 with its padding.
TEST_F(BmpLoaderTest, RowsAreReadWholeAtTheirStride) {
  struct Case {
    const char* file;
    size_t rows;
    uint16_t stride;
  };
  for (Case c : {Case{"bmp/width5_24bit.bmp", 3, 16}, Case{"bmp/plasma_13x7_8bit.bmp", 7, 16},
                 Case{"bmp/plasma_13x7_8bit_unpadded.bmp", 7, 13},
                 Case{"bmp/plasma_13x7_8bit_40_trailing_bytes.bmp", 7, 16},
                 Case{"bmp/width9_4bit_unpadded.bmp", 4, 5}}) {
    Screen(32);
    std::vector<uint16_t> rowReads;
    machine->SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
      if (vector == 0x21 && in.ah() == 0x3F && in.cx() != 54 && in.cx() != 1024 && in.cx() != 64)
        rowReads.push_back(in.cx());
    });
    Load(Install(c.file));
    machine->SetInterruptObserver(nullptr);
    EXPECT_EQ(rowReads, std::vector<uint16_t>(c.rows, c.stride)) << c.file;
  }
}

// One 13 by 7 picture stored three ways shows the same on every depth.
TEST_F(BmpLoaderTest, RowsPaddedUnpaddedOrFollowedByBytesShowOnePicture) {
  for (int16_t bits : {8, 15, 32}) {
    std::vector<std::vector<uint32_t>> shown;
    for (const char* file : {"bmp/plasma_13x7_8bit.bmp", "bmp/plasma_13x7_8bit_unpadded.bmp",
                             "bmp/plasma_13x7_8bit_40_trailing_bytes.bmp"}) {
      Screen(bits);
      Load(Install(file), 3, 2);
      shown.emplace_back();
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 13; ++column)
          shown.back().push_back(Stored(3 + column, 2 + row));
      EXPECT_EQ(ChangedOutside(3, 2, 13, 7), 0) << file << " on " << bits << " bits";
    }
    EXPECT_EQ(shown[1], shown[0]) << "unpadded, on " << bits << " bits";
    EXPECT_EQ(shown[2], shown[0]) << "40 bytes after the rows, on " << bits << " bits";
  }
}

TEST_F(BmpLoaderTest, RowsOffTheScreenAreNeitherReadNorDrawn) {
  Screen(32);
  int rowReads = 0;
  machine->SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
    rowReads += vector == 0x21 && in.ah() == 0x3F && in.cx() == 16;
  });
  // At (-4, -5) only rows 5 and 6 and columns 4 to 12 of the 13 by 7 picture reach the screen.
  // That makes two row reads and a visible patch of 9 by 2.
  Load(Install("bmp/plasma_13x7_8bit.bmp"), -4, -5);
  machine->SetInterruptObserver(nullptr);
  EXPECT_EQ(rowReads, 2);
  const std::vector<Rgb> expected = ReferencePixels("bmp/plasma_13x7_8bit.bmp");
  for (int row = 5; row < 7; ++row)
    for (int column = 4; column < 13; ++column) {
      const Rgb rgb = expected[size_t(row * 13 + column)];
      EXPECT_EQ(Stored(column - 4, row - 5) & 0xFFFFFF,
                uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
    }
  EXPECT_EQ(ChangedOutside(0, 0, 9, 2), 0);
  // Far away in every direction: nothing at all, not even at a wrapped position.
  for (auto [x, y] :
       {std::pair{32760, 0}, std::pair{-32768, 0}, std::pair{0, 32767}, std::pair{639, 479}}) {
    Screen(8);
    // The file put in place at the start of the test is loaded again under its plain name.
    Load("plasma_13x7_8bit.bmp", int16_t(x), int16_t(y));
    // Only the load at (639, 479) may touch the last pixel, so that one is exempt for all four. At
    // x = 32760 the later columns pass 32767, where a 16-bit position would wrap to the negative
    // side.
    EXPECT_EQ(ChangedOutside(639, 479, 1, 1), 0) << x << ", " << y;
  }
}

TEST_F(BmpLoaderTest, AFileCutShortDrawsTheRowsItHoldsAndZeroForTheRest) {
  Screen(32);
  Load(Install("bmp/cut_short.bmp"));
  const std::vector<Rgb> expected = ReferencePixels("bmp/plasma_13x7_8bit.bmp");
  const std::vector<uint8_t> file = DataFile("bmp/plasma_13x7_8bit.bmp");
  // The colour table starts at byte 54 with blue, green and red of entry 0. Pixels missing from
  // the file count as index 0 and so take this colour.
  const uint32_t entry0 = uint32_t(file[56] << 16 | file[55] << 8 | file[54]);
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 13; ++column) {
      const Rgb rgb = expected[size_t(row * 13 + column)];
      const uint32_t shown = Stored(column, row) & 0xFFFFFF;
      if (row >= 3)  // the four bottom rows are whole
        EXPECT_EQ(shown, uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
      else if (row == 2 && column < 6)
        EXPECT_EQ(shown, uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
      else
        EXPECT_EQ(shown, entry0) << column << ", " << row;
    }
}

// The product 65536 * 65537 wraps to 65536 in 32 bits, so the claimed size can look small. The
// file is still accepted, and the work has to be bounded by the screen.
TEST_F(BmpLoaderTest, HugeDimensionsInATinyFileCostNoMoreThanTheScreen) {
  Screen(8);
  Load(Install("bmp/size_overflow_4bit.bmp"));
  // 65536 by 65537 claimed: only the screen's rows and columns are looked at.
  EXPECT_EQ(ChangedOutside(0, 0, 640, 480), 0);
  EXPECT_EQ(machine->dos().files().OpenFileCount(), 0);
}

// Pairs a file with the exact text that must be on the screen when it is refused.
struct RefusedPicture {
  const char* file;
  const char* message;
};

TEST_F(BmpLoaderTest, FilesOfAnotherKindOrImpossibleSizesAreRefusedWithTheirMessage) {
  const RefusedPicture cases[] = {
      {"bmp/rle8.bmp", "Unknown type."},
      {"bmp/compression3.bmp", "Unknown type."},
      {"bmp/bits1.bmp", "Bit type not supported"},
      {"bmp/bits16.bmp", "Bit type not supported"},
      // "BM" and nothing else: the bits per pixel read as 0.
      {"bmp/signature_only.bmp", "Bit type not supported"},
      {"bmp/shorter_than_header.bmp", "Unknown type."},
      {"bmp/header_size_12.bmp", "Unknown type."},
      {"bmp/header_size_0.bmp", "Unknown type."},
      {"bmp/header_size_huge.bmp", "Unknown type."},
      {"bmp/width_0.bmp", "Unknown type."},
      {"bmp/width_negative.bmp", "Unknown type."},
      {"bmp/height_0.bmp", "Unknown type."},
      {"bmp/height_intmin.bmp", "Unknown type."},
      {"bmp/width_huge.bmp", "Unknown type."},
      {"bmp/offset_past_end.bmp", "Unknown type."},
      {"bmp/offset_in_headers.bmp", "Unknown type."},
      {"bmp/offset_7fffffff.bmp", "Unknown type."},
  };
  for (const RefusedPicture& c : cases) {
    Screen(8);
    std::string name = Install(c.file);
    // The load runs inside RefusalOf, which reports how the program ended: exit status, the wait
    // for a key, whether the file was closed before that wait, and the text mode and message left
    // behind.
    Refusal refusal = RefusalOf([&] { Load(name); });
    EXPECT_EQ(refusal.status, platform::kExitFatal) << c.file;
    EXPECT_TRUE(refusal.waitedForKey) << c.file;
    EXPECT_TRUE(refusal.fileClosedBeforeWait) << c.file;
    EXPECT_TRUE(refusal.textModeAfter) << c.file;
    // The key that ended the wait must have been taken from the buffer.
    EXPECT_FALSE(machine->keyboard().HasKey()) << c.file;
    // The refusal left text mode, so the screen is set again before PrintedMessage supplies the
    // cells to compare with.
    Screen(8);
    EXPECT_EQ(refusal.messageCells, PrintedMessage(c.message)) << c.file;
  }
}

TEST_F(BmpLoaderTest, TheRightSignatureDoesNotSaveACompressedFile) {
  Screen(8);
  std::string name = Install("bmp/rle8.bmp");
  Refusal refusal = RefusalOf([&] { Load(name); });
  Screen(8);
  EXPECT_EQ(refusal.messageCells, PrintedMessage("Unknown type."));
}

TEST_F(BmpLoaderTest, NamesWithoutADotGetTheExtension) {
  Screen(32);
  Install("bmp/width5_24bit.bmp", "picture.bmp");
  std::string name = "picture  ";
  int16_t x = 0, y = 0;
  // The string serves as the name to load and as the place where the name actually used comes
  // back: the blanks go first, then the extension is added.
  services->LoadBmp(name, x, y, &name);
  EXPECT_EQ(name, "picture.bmp");
  ExpectExactOn32Bits("bmp/width5_24bit.bmp", 5, 3, 0, 0);

  // A name with a dot anywhere is used as it stands.
  Install("bmp/width5_24bit.bmp", "v1.0");
  name = "v1.0";
  services->LoadBmp(name, x, y, &name);
  EXPECT_EQ(name, "v1.0");
}

TEST_F(BmpLoaderTest, AnEmptyNameDoesNothing) {
  Screen(8);
  int requests = 0;
  machine->SetInterruptObserver(
      [&](uint8_t vector, const platform::Cpu&) { requests += vector == 0x21; });
  std::string name;
  int16_t x = 0, y = 0;
  services->LoadBmp(name, x, y, &name);
  // Not one DOS call is made, so no file is even looked for.
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(name, "");
}

TEST_F(BmpLoaderTest, AMissingFileIsRefusedAndNotCreated) {
  Screen(8);
  // The name has no dot, so the file looked for is absent.bmp.
  Refusal refusal = RefusalOf([&] { Load("absent"); });
  EXPECT_EQ(refusal.status, platform::kExitFatal);
  EXPECT_FALSE(std::filesystem::exists(folder / "absent.bmp"));
  Screen(8);
  EXPECT_EQ(refusal.messageCells, PrintedMessage("Unknown type."));
}

}  // namespace
}  // namespace dravik13::gfx_test
