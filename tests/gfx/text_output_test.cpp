#include "tests/gfx/services_fixture.h"
#include "video/surface_state.h"

namespace dravik13::gfx_test {
namespace {

class TextOutputTest : public ServicesTest {
 protected:
  void SetUp() override {
    SetMode(320, 200, 8);
    library->ClearScreen(5);
  }

  // Takes the text as a std::string, so it can carry a zero byte in the middle.
  void Print(int16_t x, int16_t y, std::string text, int32_t foreground, int32_t background) {
    services->PrintText(x, y, text, foreground, background);
  }

  // The colours of a rectangle, row by row.
  std::vector<int32_t> Pixels(int x1, int y1, int x2, int y2) {
    std::vector<int32_t> pixels;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) pixels.push_back(library->GetPixel(int16_t(x), int16_t(y)));
    return pixels;
  }
  std::vector<int32_t> Screen() { return Pixels(0, 0, 319, 199); }

  // A font record of 8 by 8 glyphs in which code c's row r is `row(c, r)`.
  static std::vector<uint8_t> EightByEightFont(uint8_t (*row)(int code, int r)) {
    // Width is at byte 0, height at byte 2, and glyphs start at byte 4. With 8 rows of one byte
    // each, code c's row r is at 4 + 8 * c + r, so 'A' (65) begins at 524; the 256 glyphs use 2052
    // bytes and the rest stays zero.
    std::vector<uint8_t> record(4100, 0);
    record[0] = 8;
    record[2] = 8;
    for (int code = 0; code < 256; ++code)
      for (int r = 0; r < 8; ++r) record[4 + 8 * code + r] = row(code, r);
    return record;
  }
};

TEST_F(TextOutputTest, AnEmptyTextDrawsNothing) {
  std::vector<int32_t> before = Screen();
  Print(10, 10, "", 1, 2);
  EXPECT_EQ(Screen(), before);
}

TEST_F(TextOutputTest, AZeroByteEndsTheText) {
  Print(10, 10, "AB", 1, 2);
  // The plain two-letter text serves as the reference picture.
  std::vector<int32_t> expected = Screen();
  library->ClearScreen(5);
  // The explicit length of 5 is needed: built from the literal alone, the string would stop at the
  // zero byte and the test would prove nothing.
  Print(10, 10, std::string("AB\0CD", 5), 1, 2);
  EXPECT_EQ(Screen(), expected);
}

TEST_F(TextOutputTest, NegativeColoursLeaveTheirPixelsAlone) {
  // Every pixel of the firmware glyph cells is either foreground or background.
  Print(10, 10, "Hi", 1, 2);
  // Two cells of 8 by 16 pixels side by side fill this 16 by 16 square exactly.
  std::vector<int32_t> both = Pixels(10, 10, 25, 25);
  library->ClearScreen(5);
  Print(10, 10, "Hi", 1, -1);
  std::vector<int32_t> foregroundOnly = Pixels(10, 10, 25, 25);
  library->ClearScreen(5);
  Print(10, 10, "Hi", -1, 2);
  std::vector<int32_t> backgroundOnly = Pixels(10, 10, 25, 25);
  int strokes = 0;
  for (size_t i = 0; i < both.size(); ++i) {
    ASSERT_TRUE(both[i] == 1 || both[i] == 2);
    strokes += both[i] == 1;
    // Where the two-colour picture shows a stroke, the foreground-only one must too; elsewhere the
    // 5 from ClearScreen has to remain. The next check is the mirror case.
    EXPECT_EQ(foregroundOnly[i], both[i] == 1 ? 1 : 5);
    EXPECT_EQ(backgroundOnly[i], both[i] == 2 ? 2 : 5);
  }
  // Guards against blank glyphs, with which the comparisons above would pass without testing the
  // foreground.
  EXPECT_GT(strokes, 10);
}

TEST_F(TextOutputTest, ALoadedEightByEightFontDrawsItsOwnGlyphs) {
  // Code c's glyph: row r has bit 7 - r set, a diagonal; code 'B' is solid.
  WriteFile("diag.fnt", EightByEightFont([](int code, int r) -> uint8_t {
              return code == 'B' ? 0xFF : uint8_t(0x80 >> r);
            }));
  // The file was written in lower case; asking in upper case checks that the name is matched
  // without regard to case.
  std::string name = "DIAG.FNT";
  services->LoadFont(name);
  EXPECT_EQ(services->state().UserFontLoaded, 1);
  Print(20, 30, "AB", 1, 2);
  // The two cells cover x 20 to 35 and y 30 to 37; the loops add a margin of two pixels to catch
  // drawing outside them.
  for (int y = 28; y <= 39; ++y)
    for (int x = 18; x <= 37; ++x) {
      int32_t expected = 5;
      // Bit 7 is the leftmost pixel: row 3 holds 0x80 >> 3 = 0x10, which lights x = 23 at y = 33,
      // where both differences are 3.
      if (y >= 30 && y < 38 && x >= 20 && x < 28) expected = (x - 20 == y - 30) ? 1 : 2;
      if (y >= 30 && y < 38 && x >= 28 && x < 36) expected = 1;
      EXPECT_EQ(library->GetPixel(int16_t(x), int16_t(y)), expected) << x << "," << y;
    }
}

// The record PrintText draws from holds 16 rows a glyph: a loaded font that
// says 40 is drawn 16 rows high, so no glyph row comes from past the record.
TEST_F(TextOutputTest, ALoadedFontTallerThanItsRecordIsDrawnSixteenRowsHigh) {
  std::vector<uint8_t> record = {8, 0, 40, 0};
  record.resize(4 + 256 * 16, 0);
  for (int row = 0; row < 16; ++row) record[4 + 255 * 16 + row] = 0x80;  // glyph 255: a bar
  record.resize(record.size() + 64 * 16, 0xFF);  // what the file holds past the record
  WriteFile("tall.fnt", record);
  ASSERT_TRUE(services->LoadFont("tall.fnt"));
  Print(0, 0, "\xFF", 15, -1);
  EXPECT_EQ(library->state().glyphHeight, 16);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(library->GetPixel(int16_t(x), int16_t(y)), x == 0 && y < 16 ? 15 : 5)
          << x << "," << y;
}

TEST_F(TextOutputTest, AShortFontFileLeavesTheRestZero) {
  // Width 8, height 8, and code 0's glyph only: every other glyph is empty.
  std::vector<uint8_t> record = EightByEightFont([](int, int) -> uint8_t { return 0xFF; });
  // Leaves 12 bytes, so the glyph for 'A' at byte 524 lies far beyond the end of the file.
  record.resize(4 + 8);
  WriteFile("short.fnt", record);
  std::string name = "short.fnt";
  services->LoadFont(name);
  Print(0, 0, "A", 1, 2);
  // An empty glyph still has its 8 by 8 cell, painted wholly in the background colour; the pixels
  // just right of it and below it keep 5.
  EXPECT_EQ(Pixels(0, 0, 7, 7), std::vector<int32_t>(64, 2));
  EXPECT_EQ(library->GetPixel(8, 0), 5);
  EXPECT_EQ(library->GetPixel(0, 8), 5);
}

TEST_F(TextOutputTest, LoadingAMissingFontCreatesNoFileAndGivesAnEmptyFont) {
  std::string name = "nothere.fnt";
  std::vector<int32_t> before = Screen();
  services->LoadFont(name);
  // The flag is set even though the file is missing, so printing uses the empty font and does not
  // fall back to the firmware's.
  EXPECT_EQ(services->state().UserFontLoaded, 1);
  EXPECT_TRUE(FolderEntries().empty());
  // Glyphs of no width and no height: nothing is drawn.
  Print(10, 10, "ABC", 1, 2);
  EXPECT_EQ(Screen(), before);
}

TEST_F(TextOutputTest, TheFontBlockIsAllocatedOnceAndFreedAtShutdown) {
  EXPECT_EQ(services->state().XmsHandle, 0);
  // Taken before the first allocation, as the level to which shutdown must return.
  uint32_t freeBefore = library->XmsFreeMemory();
  services->EnsureXmsBlock();
  uint16_t handle = services->state().XmsHandle;
  EXPECT_NE(handle, 0);
  // A second call must keep the handle; a fresh block here would leave the first one without an
  // owner.
  services->EnsureXmsBlock();
  EXPECT_EQ(services->state().XmsHandle, handle);
  EXPECT_LT(library->XmsFreeMemory(), freeBefore);
  // Equal free memory afterwards shows that the whole block was given back.
  services->ShutdownGraphics();
  EXPECT_EQ(library->XmsFreeMemory(), freeBefore);
}

}  // namespace
}  // namespace dravik13::gfx_test
