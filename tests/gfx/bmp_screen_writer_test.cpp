/*
 * Checks the BMP file that the services write from the drawing surface. A test sets a video mode,
 * sets palette entries where it needs them, draws, saves, and then judges the file in one of two
 * ways: by comparing bytes at computed offsets, or by letting ImageMagick decode it and comparing
 * every pixel. The byte checks pin down headers, row order and padding, while the decoded ones
 * show that another program reads the same picture. The later tests turn to file names and to disk
 * faults, where an earlier dump must survive a failed save and no stray file may stay in the
 * folder.
 */
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/drivers/dos.h"
#include "tests/gfx/services_fixture.h"

namespace dravik13::gfx_test {
namespace {

using Rgb = std::array<uint8_t, 3>;

class BmpWriterTest : public ServicesTest {
 protected:
  // Drops the name the file was really saved under; tests that check it call SaveScreenBmp
  // themselves with the second argument.
  bool Save(std::string name = "Dravik13.bmp") { return services->SaveScreenBmp(name); }

  // The pixels ImageMagick reads from the file, top row first, as RGB.
  std::vector<uint8_t> PixelsAsImageMagickReadsThem(const std::string& name) {
    std::filesystem::path output = folder / "decoded.rgb";
    // The shell's exit status is 0 only if the first name exists, so a machine without it falls
    // back to plain convert.
    std::string tool = std::system("command -v convert-im6.q16 >/dev/null 2>&1") == 0
                           ? "convert-im6.q16"
                           : "convert";
    // The rgb: format at depth 8 is bare bytes with no header, three a pixel, so the size of the
    // output alone tells whether the dimensions were right.
    std::string command =
        tool + " '" + (folder / name).string() + "' -depth 8 'rgb:" + output.string() + "' 2>&1";
    // An EXPECT, since gtest's ASSERT macros can only return from void functions. After a failure
    // the caller's size check is what stops the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> pixels = FileBytes("decoded.rgb");
    // Removed so that a later call whose conversion fails cannot pick up these pixels as its own.
    std::filesystem::remove(output);
    return pixels;
  }

  // Paints `colours` at their positions and checks that ImageMagick reads back
  // `expected` there and `background` everywhere else.
  void ExpectImageMagickSees(const std::map<std::pair<int, int>, Rgb>& expected, Rgb background,
                             int width, int height) {
    // Saves the surface as it is now, so the caller must have finished drawing. A failed ASSERT
    // here leaves this helper only, and the calling test runs on.
    ASSERT_TRUE(Save());
    std::vector<uint8_t> pixels = PixelsAsImageMagickReadsThem("Dravik13.bmp");
    // Must come before the loop, which indexes the vector unchecked: 320 by 200 needs 192000
    // bytes.
    ASSERT_EQ(pixels.size(), size_t(width) * height * 3);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        auto found = expected.find({x, y});
        Rgb want = found == expected.end() ? background : found->second;
        // For (319, 199) at width 320 this is (199 * 320 + 319) * 3 = 191997, the last three
        // bytes.
        const uint8_t* got = &pixels[(size_t(y) * width + x) * 3];
        // The count goes up only on a mismatch and covers all of them, but just the first five are
        // printed, so a wholly wrong picture does not flood the log.
        if (Rgb{got[0], got[1], got[2]} != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(got[0]) << "," << int(got[1])
                        << "," << int(got[2]);
      }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(BmpWriterTest, EightBitHeadersDescribeTheWholeScreen) {
  SetMode(640, 480, 8);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes. At 8
  // bits, 640 is already a multiple of four, so the rows carry no padding.
  ASSERT_EQ(file.size(), 1078u + 640 * 480);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct Field {
    size_t at, width;
    uint32_t value;
  };
  // Offsets count from the start of the file, and the width of 2 or 4 picks the reader below. The
  // positive height at 22 is what marks the rows as bottom-up, and 0 at 46 stands for a full table
  // of 256 colours.
  for (Field field : {Field{2, 4, 1078 + 640 * 480}, Field{6, 4, 0}, Field{10, 4, 1078},
                      Field{14, 4, 40}, Field{18, 4, 640}, Field{22, 4, 480}, Field{26, 2, 1},
                      Field{28, 2, 8}, Field{30, 4, 0}, Field{34, 4, 640 * 480}, Field{38, 4, 0},
                      Field{42, 4, 0}, Field{46, 4, 0}, Field{50, 4, 0}}) {
    uint32_t value = field.width == 2 ? Le16(file, field.at) : Le32(file, field.at);
    EXPECT_EQ(value, field.value) << "field at " << field.at;
  }
}

TEST_F(BmpWriterTest, ThePaletteWidensTheColourTable) {
  SetMode(320, 200, 8);
  SetDac(1, 63, 0, 10);
  SetDac(2, 10, 30, 50);
  SetDac(255, 50, 63, 30);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  // Guards the iterators in entry: index 255 ends at 58 + 4 * 255 = 1078.
  ASSERT_GE(file.size(), 1078u);
  auto entry = [&](int index) {
    return std::vector<uint8_t>(file.begin() + 54 + 4 * index, file.begin() + 58 + 4 * index);
  };
  // Blue, green, red, 0; 10 -> 41, 30 -> 122, 50 -> 203, 63 -> 255.
  EXPECT_EQ(entry(1), (std::vector<uint8_t>{41, 0, 255, 0}));
  // Red 10, green 30, blue 50 come back reversed. The values equal component * 255 / 63 rounded
  // up: 30 gives 121.4, so 122.
  EXPECT_EQ(entry(2), (std::vector<uint8_t>{203, 122, 41, 0}));
  EXPECT_EQ(entry(255), (std::vector<uint8_t>{122, 255, 203, 0}));
}

TEST_F(BmpWriterTest, EightBitRowsGoBottomUpAsStored) {
  SetMode(320, 200, 8);
  // The bottom left pixel must be the first byte after the palette, and the top right one the last
  // byte of the file.
  library->PutPixel(0, 199, 7);
  library->PutPixel(319, 0, 9);
  library->PutPixel(5, 1, 3);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  ASSERT_EQ(file.size(), 1078u + 320 * 200);
  EXPECT_EQ(file[1078], 7);
  EXPECT_EQ(file.back(), 9);
  // Screen row 1 is file row 199 - 1 = 198. The check of the byte before it catches a shift by one
  // column.
  EXPECT_EQ(file[1078 + 198 * 320 + 5], 3);
  EXPECT_EQ(file[1078 + 198 * 320 + 4], 0);
}

TEST_F(BmpWriterTest, FifteenBitPixelsBecomeThreeBytesOfEightTimesEachField) {
  SetMode(320, 200, 15);
  // The colour argument holds red from bit 16, green from bit 8 and blue from bit 0, each in the
  // field's own range, here 0 to 31.
  library->PutPixel(0, 199, 0x001F1F1F);  // stored 7FFFh
  library->PutPixel(1, 199, 0x00010203);  // red 1, green 2, blue 3
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  // No palette follows the headers here, so pixels start at 54. Rows are 320 * 3 = 960 bytes, a
  // multiple of four.
  ASSERT_EQ(file.size(), 54u + 960 * 200);
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(Le16(file, 28), 24u);
  EXPECT_EQ(Le32(file, 34), 960u * 200);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 60),
            (std::vector<uint8_t>{248, 248, 248, 24, 16, 8}));
}

TEST_F(BmpWriterTest, ThirtyTwoBitPixelsDropTheirFourthByte) {
  SetMode(320, 200, 32);
  // The lowest byte is blue, so the file holds 10h, 20h, 30h and the 40h on top is lost.
  library->PutPixel(0, 199, 0x40302010);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  ASSERT_EQ(file.size(), 54u + 960 * 200);
  EXPECT_EQ(Le32(file, 34), 960u * 200);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 57),
            (std::vector<uint8_t>{0x10, 0x20, 0x30}));
}

TEST_F(BmpWriterTest, SixteenBitPixelsAreWidenedToo) {
  SetMode(320, 200, 16);
  library->PutPixel(0, 199, 0x001F3F1F);  // every bit of 5:6:5 set
  // Green has six bits and is multiplied by 4 rather than 8: green 2 gives 8, red 1 gives 8, blue
  // 3 gives 24.
  library->PutPixel(1, 199, 0x00010203);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  ASSERT_EQ(file.size(), 54u + 960 * 200);
  EXPECT_EQ(Le16(file, 28), 24u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 60),
            (std::vector<uint8_t>{248, 252, 248, 24, 8, 8}));
}

TEST_F(BmpWriterTest, PaddedLinesGiveFileRowsOfTheHeadersWidth) {
  // 15 bits, 320 pixels in lines of 1024 bytes: file rows of 960 bytes, as
  // the header's width of 320 says, not rows in proportion to the line.
  config.video.modes = {platform::VbeModeSpec{0x10D, 320, 200, 15, {}, 1024}};
  SetMode(320, 200, 15);
  // The premise of the test: 320 pixels take 640 bytes, leaving 384 unused in each line. Scaling
  // the whole line would give 512 * 3 = 1536 bytes a row instead of 960.
  ASSERT_EQ(library->GetBytesPerLine(), 1024);
  library->PutPixel(319, 199, 0x001F1F1F);
  library->PutPixel(0, 198, 0x001F0000);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  ASSERT_EQ(file.size(), 54u + 960 * 200);
  EXPECT_EQ(Le32(file, 18), 320u);
  EXPECT_EQ(Le32(file, 34), 960u * 200);
  // The bottom row's last pixel, then the next row up starts with red.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54 + 957, file.begin() + 54 + 963),
            (std::vector<uint8_t>{248, 248, 248, 0, 0, 248}));
  ExpectImageMagickSees({{{319, 199}, {248, 248, 248}}, {{0, 198}, {248, 0, 0}}}, {0, 0, 0}, 320,
                        200);
}

TEST_F(BmpWriterTest, ImageMagickReadsTheEightBitPixels) {
  SetMode(320, 200, 8);
  // Pixels not drawn hold index 0, so this entry fixes the background that the comparison expects.
  SetDac(0, 0, 0, 0);
  SetDac(1, 63, 0, 10);
  SetDac(2, 10, 30, 50);
  SetDac(3, 63, 63, 63);
  // The corners are coloured so that a picture flipped either way differs: its neighbours along
  // both edges have other colours than (0, 0).
  library->PutPixel(0, 0, 1);
  library->PutPixel(319, 0, 2);
  library->PutPixel(0, 199, 3);
  library->PutPixel(319, 199, 1);
  library->PutPixel(100, 50, 2);
  ExpectImageMagickSees({{{0, 0}, {255, 0, 41}},
                         {{319, 0}, {41, 122, 203}},
                         {{0, 199}, {255, 255, 255}},
                         {{319, 199}, {255, 0, 41}},
                         {{100, 50}, {41, 122, 203}}},
                        {0, 0, 0}, 320, 200);
}

TEST_F(BmpWriterTest, ImageMagickReadsTheFifteenBitPixels) {
  SetMode(320, 200, 15);
  library->PutPixel(0, 0, 0x001F0000);
  library->PutPixel(319, 0, 0x00001F00);
  library->PutPixel(0, 199, 0x0000001F);
  // Three different fields, so that swapped red and blue would show: 1, 2, 3 become 8, 16, 24.
  library->PutPixel(319, 199, 0x00010203);
  ExpectImageMagickSees({{{0, 0}, {248, 0, 0}},
                         {{319, 0}, {0, 248, 0}},
                         {{0, 199}, {0, 0, 248}},
                         {{319, 199}, {8, 16, 24}}},
                        {0, 0, 0}, 320, 200);
}

TEST_F(BmpWriterTest, ImageMagickReadsTheSixteenBitPixels) {
  SetMode(320, 200, 16);
  library->PutPixel(0, 0, 0x001F0000);
  library->PutPixel(319, 0, 0x00003F00);
  library->PutPixel(0, 199, 0x0000001F);
  ExpectImageMagickSees({{{0, 0}, {248, 0, 0}}, {{319, 0}, {0, 252, 0}}, {{0, 199}, {0, 0, 248}}},
                        {0, 0, 0}, 320, 200);
}

TEST_F(BmpWriterTest, ImageMagickReadsTheThirtyTwoBitPixels) {
  SetMode(320, 200, 32);
  library->PutPixel(0, 0, 0x00FF0000);
  library->PutPixel(319, 0, 0x0000FF00);
  library->PutPixel(0, 199, 0x000000FF);
  library->PutPixel(319, 199, 0x7F102030);
  ExpectImageMagickSees({{{0, 0}, {255, 0, 0}},
                         {{319, 0}, {0, 255, 0}},
                         {{0, 199}, {0, 0, 255}},
                         {{319, 199}, {0x10, 0x20, 0x30}}},
                        {0, 0, 0}, 320, 200);
}

// The dump is the page drawn on, whichever page the display shows.
TEST_F(BmpWriterTest, TheDumpHoldsThePageDrawnOnWhicheverIsShown) {
  struct Case {
    int16_t drawn, shown;
  };
  for (Case c : {Case{1, 0}, Case{0, 1}, Case{2, 2}}) {
    SCOPED_TRACE(testing::Message() << "page " << c.drawn << " drawn, " << c.shown << " shown");
    SetMode(320, 200, 8);
    ASSERT_GE(library->GetPageCount(), 2);
    SetDac(1, 63, 0, 10);
    SetDac(2, 10, 30, 50);
    for (int16_t page = 0; page <= 2; ++page) {
      library->SetDrawPage(page);
      // The pages not drawn on are filled with another index, so a dump taken from one of them
      // fails at nearly every pixel.
      library->ClearScreen(page == c.drawn ? 1 : 3);
    }
    // The loop leaves page 2 selected, so the page under test has to be chosen again before the
    // marks are drawn.
    library->SetDrawPage(c.drawn);
    library->PutPixel(0, 0, 2);
    library->PutPixel(319, 199, 2);
    library->ShowPage(c.shown);
    ExpectImageMagickSees({{{0, 0}, {41, 122, 203}}, {{319, 199}, {41, 122, 203}}}, {255, 0, 41},
                          320, 200);
    const std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
    EXPECT_EQ(Le32(file, 18), 320u);
    EXPECT_EQ(Le32(file, 22), 200u);
  }
}

// An EMS image of 13 pixels a row drawn on: rows of 13 bytes padded to 16 in
// the file (and of 39 bytes to 40 in 24 bits), so other programs read them.
TEST_F(BmpWriterTest, AnEmsSurfaceOfAnOddWidthGivesPaddedRows) {
  for (int16_t bits : {8, 32}) {
    SCOPED_TRACE(bits);
    SetMode(320, 200, bits);
    SetDac(1, 63, 0, 10);
    SetDac(2, 10, 30, 50);
    // Room for the larger case, 4 bytes a pixel, or 260 bytes; the 8-bit round needs only 65 of
    // them.
    services->DefineEmsImage(ems->EmsAllocate(13 * 5 * 4), 13, 5, 1);
    ASSERT_TRUE(services->SelectEmsImage(1));
    // The 32-bit values spell out what palette entries 1 and 2 widen to, 255, 0, 41 and 41, 122,
    // 203, so both rounds share one expectation.
    const int32_t back = bits == 8 ? 1 : 0x00FF0029, mark = bits == 8 ? 2 : 0x00297ACB;
    library->ClearScreen(back);
    // The last pixel of a row lies right before the padding, and the first pixel of the bottom row
    // opens the file's data; wrong padding would move one of them.
    library->PutPixel(12, 0, mark);
    library->PutPixel(0, 4, mark);
    ExpectImageMagickSees({{{12, 0}, {41, 122, 203}}, {{0, 4}, {41, 122, 203}}}, {255, 0, 41}, 13,
                          5);
    const std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
    const uint32_t row = bits == 8 ? 16 : 40, offset = bits == 8 ? 1078 : 54;
    EXPECT_EQ(file.size(), offset + row * 5);
    EXPECT_EQ(Le32(file, 18), 13u);
    EXPECT_EQ(Le32(file, 22), 5u);
    // The image size counts the padding: 16 * 5 = 80 bytes at 8 bits, 40 * 5 = 200 at 24.
    EXPECT_EQ(Le32(file, 34), row * 5);
  }
}

TEST_F(BmpWriterTest, ANameWithoutADotGetsTheExtensionAfterItsBlanksGo) {
  SetMode(320, 200, 8);
  std::string savedAs;
  ASSERT_TRUE(services->SaveScreenBmp("shot  ", &savedAs));
  EXPECT_EQ(savedAs, "shot.bmp");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"shot.bmp"}));
}

TEST_F(BmpWriterTest, ANameWithADotAnywhereIsUsedAsItIs) {
  SetMode(320, 200, 8);
  std::filesystem::create_directory(folder / "pics.old");
  // The only dot is in the directory's name, yet it is enough to keep the extension off. The
  // backslash is the DOS separator.
  const std::string name = "pics.old\\screen";
  std::string savedAs;
  ASSERT_TRUE(services->SaveScreenBmp(name, &savedAs));
  EXPECT_EQ(savedAs, name);
  EXPECT_EQ(std::filesystem::file_size(folder / "pics.old" / "screen"), 1078u + 320 * 200);
}

TEST_F(BmpWriterTest, AnEmptyNameWritesNothing) {
  SetMode(320, 200, 8);
  // Given other text first, so the check below proves that the name is written even when the call
  // returns false.
  std::string savedAs = "unchanged";
  EXPECT_FALSE(services->SaveScreenBmp("", &savedAs));
  EXPECT_EQ(savedAs, "");
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(BmpWriterTest, AShorterDumpReplacesALongerFileExactly) {
  // Longer than the 65078 bytes of the new dump, so writing over it without cutting it would leave
  // EEh bytes at the end.
  WriteFile("Dravik13.bmp", std::vector<uint8_t>(500000, 0xEE));
  SetMode(320, 200, 8);
  library->PutPixel(319, 0, 9);
  ASSERT_TRUE(Save());
  std::vector<uint8_t> file = FileBytes("Dravik13.bmp");
  ASSERT_EQ(file.size(), 1078u + 320 * 200);
  EXPECT_EQ(file.back(), 9);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Dravik13.bmp"}));
}

TEST_F(BmpWriterTest, ADumpThatCannotBeWrittenLeavesTheEarlierOneWhole) {
  struct Case {
    const char* name;
    std::function<void(platform::DosFaults&)> fault;
  };
  // The two limits stop the save at different depths: 20000 bytes hold the headers and some 59
  // rows, while 65077 is a single byte short of the whole file.
  const Case cases[] = {
      {"disk full mid-way", [](platform::DosFaults& f) { f.diskSpace = 20000; }},
      {"disk full in the last row", [](platform::DosFaults& f) { f.diskSpace = 1078 + 64000 - 1; }},
      {"write fault",
       [](platform::DosFaults& f) { f.failing[0x40] = platform::DosError::kWriteFault; }},
      {"cannot create",
       [](platform::DosFaults& f) { f.failing[0x3C] = platform::DosError::kAccessDenied; }},
  };
  SetMode(320, 200, 8);
  std::vector<uint8_t> earlier(3000, 0x5A);
  for (const Case& test : cases) {
    // Restored in each round, before the fault is set, so that every case starts from the same
    // file and a working disk.
    WriteFile("Dravik13.bmp", earlier);
    test.fault(machine->dos().faults());
    EXPECT_FALSE(Save()) << test.name;
    machine->dos().faults() = {};
    EXPECT_EQ(FileBytes("Dravik13.bmp"), earlier) << test.name;
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Dravik13.bmp"})) << test.name;
  }
}

TEST_F(BmpWriterTest, AReadOnlyEarlierFileStaysAndNothingIsLeftBeside) {
  SetMode(320, 200, 8);
  std::vector<uint8_t> earlier(3000, 0x5A);
  WriteFile("Dravik13.bmp", earlier);
  std::filesystem::permissions(folder / "Dravik13.bmp", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
  // POSIX lets a rename replace a read-only file, so the save has to honour the file's mode
  // itself.
  EXPECT_FALSE(Save());
  EXPECT_EQ(FileBytes("Dravik13.bmp"), earlier);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Dravik13.bmp"}));
}

TEST_F(BmpWriterTest, AFailedFirstDumpLeavesNoFileBehind) {
  SetMode(320, 200, 8);
  // As DOS functions, 5Ah creates a temporary file, 40h writes and 56h renames, so the save is
  // broken at its start, in the middle and at its end.
  for (const auto& [function, error] : {std::pair{0x5A, platform::DosError::kAccessDenied},
                                        std::pair{0x40, platform::DosError::kWriteFault},
                                        std::pair{0x56, platform::DosError::kAccessDenied}}) {
    machine->dos().faults().failing[uint8_t(function)] = error;
    EXPECT_FALSE(Save()) << function;
    EXPECT_EQ(services->DumpFailure(), uint16_t(error)) << function;
    // Assigning a default value clears every fault; otherwise the next round would still fail at
    // this one's function.
    machine->dos().faults() = {};
    EXPECT_TRUE(FolderEntries().empty()) << function;
  }
  // Running out of space is reported by a code of the services' own, not by a DosError. 5000 bytes
  // get past the headers, so the save fails among the rows.
  machine->dos().faults().diskSpace = 5000;
  EXPECT_FALSE(Save());
  EXPECT_EQ(services->DumpFailure(), gfx::Services::kDumpDiskFull);
  machine->dos().faults() = {};
  EXPECT_TRUE(FolderEntries().empty());
}

// What the dump's name holds at every moment the disk could be caught by a
// crash: each sync (as if it took long) and each write. It is always the
// earlier dump or the whole new one, never nothing nor a part.
TEST_F(BmpWriterTest, TheNameHoldsTheEarlierOrTheWholeNewDumpAtEverySync) {
  SetMode(320, 200, 8);
  const std::vector<uint8_t> earlier(3000, 0x5A);
  WriteFile("Dravik13.bmp", earlier);
  // An empty optional means the name did not exist, which is kept apart from a file of no bytes.
  std::vector<std::optional<std::vector<uint8_t>>> seen;
  const auto look = [&] {
    const std::filesystem::path path = folder / "Dravik13.bmp";
    seen.push_back(std::filesystem::exists(path) ? std::optional(FileBytes("Dravik13.bmp"))
                                                 : std::nullopt);
  };
  // The first round replaces the 3000 filler bytes, the second a real dump of the same size as the
  // new one.
  for (int dump = 0; dump < 2; ++dump) {
    // Each round adds a pixel in a new column, so the dump before and the dump after differ and a
    // mixture of them equals neither.
    library->PutPixel(dump, 0, 9);
    const std::vector<uint8_t> before = FileBytes("Dravik13.bmp");
    seen.clear();
    machine->dos().faults().beforeSync = look;
    machine->dos().faults().duringWrite = look;
    ASSERT_TRUE(Save());
    // Takes the hooks away before the finished file is read, so that seen holds moments of the
    // save alone.
    machine->dos().faults() = {};
    const std::vector<uint8_t> after = FileBytes("Dravik13.bmp");
    ASSERT_EQ(after.size(), 1078u + 320 * 200);
    // Without this the loop below would pass even if neither hook had ever run.
    ASSERT_FALSE(seen.empty());
    for (size_t i = 0; i < seen.size(); ++i) {
      ASSERT_TRUE(seen[i].has_value()) << "dump " << dump << ", moment " << i << ": no file";
      EXPECT_TRUE(*seen[i] == before || *seen[i] == after) << "dump " << dump << ", moment " << i;
    }
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Dravik13.bmp"}));
  }
}

}  // namespace
}  // namespace dravik13::gfx_test
