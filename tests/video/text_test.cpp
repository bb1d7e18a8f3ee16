/*
 * Checks text drawing pixel by pixel against glyph bytes the tests know beforehand. Firmware fonts
 * come from the test card, where FontByte gives each row, and user fonts are records the tests
 * write into the buffer segment themselves. A drawing test selects the font after Start, puts a
 * string in memory and draws it, then works out from GlyphBit or from its own record whether a
 * pixel shows the foreground or the background.
 */
#include <gtest/gtest.h>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

class TextTest : public VideoTest {
 protected:
  // The colour a cell pixel must show, from the glyph byte of the test font.
  static bool GlyphBit(uint8_t code, int row, int column) {
    // A glyph row is one byte in a pattern 16 columns long: columns 8 to 15 are background, and
    // column 16 starts again at the top bit of the byte.
    const int bit = column % 16;
    return bit < 8 && (FontByte(code, row) & (0x80 >> bit));
  }
};

TEST_F(TextTest, FirmwareFontsAreAskedForWithTheirSelectors) {
  Start();
  struct {
    int16_t font;
    uint8_t selector;
    int16_t width, height;
    uint16_t offset;
  } cases[] = {{0, 0x03, 8, 8, kFont8x8}, {1, 0x06, 8, 16, kFont8x16}, {2, 0x02, 8, 14, kFont8x14}};
  for (auto c : cases) {
    ClearRequests();
    library->SelectBiosFont(c.font);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].in.ax(), 0x1130);
    EXPECT_EQ(requests[0].in.bh(), c.selector);
    EXPECT_EQ(library->state().glyphWidth, c.width);
    EXPECT_EQ(library->state().glyphHeight, c.height);
    EXPECT_EQ(library->state().fontSegment, kFontSegment);
    EXPECT_EQ(library->state().fontOffset, c.offset);
  }
  // Font number 3 asks the firmware nothing and keeps the 14-row font of the last case.
  ClearRequests();
  library->SelectBiosFont(3);
  EXPECT_EQ(requests.size(), 0u);
  EXPECT_EQ(library->state().glyphHeight, 14);
}

TEST_F(TextTest, TwoLettersCoverTheirCellsBitForBit) {
  Start();
  library->SelectBiosFont(1);
  library->DrawText(100, 50, PutString(0, "AB"), kBufferSegment, 15, 1);
  // The loops take in two pixels on each side of the 16 by 16 block, where the screen must still
  // be 0.
  for (int y = 48; y < 68; ++y)
    for (int x = 98; x < 118; ++x) {
      const bool inside = x >= 100 && x <= 115 && y >= 50 && y <= 65;
      uint8_t expected = 0;
      if (inside) {
        const uint8_t code = x < 108 ? 'A' : 'B';
        expected = GlyphBit(code, y - 50, (x - 100) % 8) ? 15 : 1;
      }
      ASSERT_EQ(Screen8(x, y), expected) << x << "," << y;
    }
}

// A text stopped at column lastX: the cells before it whole, the cell it
// crosses up to lastX only, and nothing right of it.
TEST_F(TextTest, TextEndsAtItsLastColumn) {
  // The cells cover 100 to 107, 108 to 115 and 116 to 123. So 120 cuts the third after five
  // columns, 123 is its very last column, and 99 lies before the text and leaves the box whole.
  for (int16_t lastX : {int16_t(120), int16_t(123), int16_t(99)}) {
    SCOPED_TRACE(lastX);
    Start();
    library->SelectBiosFont(1);
    // Colour 7 is neither text colour, so a background pixel drawn too far shows.
    library->FillBox(90, 40, 140, 80, 7);
    library->DrawText(100, 50, PutString(0, "ABC"), kBufferSegment, 15, 1, lastX);
    for (int y = 48; y < 68; ++y)
      for (int x = 98; x < 128; ++x) {
        const bool inside = x >= 100 && x <= lastX && y >= 50 && y <= 65;
        int32_t expected = 7;
        if (inside) {
          const uint8_t code = uint8_t('A' + (x - 100) / 8);
          expected = GlyphBit(code, y - 50, (x - 100) % 8) ? 15 : 1;
        }
        ASSERT_EQ(library->GetPixel(int16_t(x), int16_t(y)), expected) << x << "," << y;
      }
  }
}

// A last column left of the surface, with a cell across the left edge:
// nothing is drawn anywhere.
TEST_F(TextTest, ALastColumnLeftOfTheSurfaceDrawsNothing) {
  for (int16_t lastX : {int16_t(-1), int16_t(-2), int16_t(-4)}) {
    SCOPED_TRACE(lastX);
    Start();
    library->SelectBiosFont(1);
    library->FillBox(0, 40, 30, 80, 7);
    // From x = -6 the first cell reaches columns 0 and 1 and the second covers 2 to 9, so without
    // the limit both would be visible.
    library->DrawText(-6, 50, PutString(0, "AB"), kBufferSegment, 15, 1, lastX);
    for (int y = 40; y <= 80; ++y)
      for (int x = 0; x <= 30; ++x)
        ASSERT_EQ(library->GetPixel(int16_t(x), int16_t(y)), 7) << x << "," << y;
  }
}

// Texts in more pairs of colours than are kept ready, each pair back again
// after others: every text in its own colours.
TEST_F(TextTest, TextsInTurnsOfManyColourPairs) {
  Start();
  library->SelectBiosFont(1);
  // Five different pairs, then the first and the fifth again, all drawn at one place: a text in
  // colours left from an earlier pair fails at once.
  const std::pair<int, int> pairs[] = {{15, 1}, {14, 2}, {13, 3}, {12, 4},
                                       {11, 5}, {15, 1}, {11, 5}};
  for (int turn = 0; turn < 2; ++turn)
    for (const auto& [front, back] : pairs) {
      library->DrawText(40, 30, PutString(0, "Hi"), kBufferSegment, front, back);
      for (int y = 30; y < 46; ++y)
        for (int x = 40; x < 56; ++x)
          ASSERT_EQ(Screen8(x, y),
                    GlyphBit(x < 48 ? 'H' : 'i', y - 30, (x - 40) % 8) ? front : back)
              << front << " on " << back << " at " << x << "," << y;
    }
}

TEST_F(TextTest, TransparentColoursLeaveTheScreen) {
  for (uint16_t mode : {0x101, 0x110, 0x111}) {
    Start(mode);
    library->SelectBiosFont(0);
    library->FillBox(0, 0, 50, 50, 0x00020304);
    const uint16_t text = PutString(0, "x");
    const bool wide = mode != 0x101;
    auto at = [&](int x, int y) -> uint32_t { return wide ? Screen16(x, y) : Screen8(x, y); };
    const uint32_t box = at(0, 0);
    // Colour -1 leaves the pixels as they are: the first text has no background, the second no
    // foreground, and the box shows through there.
    library->DrawText(0, 0, text, kBufferSegment, 0x00010101, -1);
    library->DrawText(10, 0, text, kBufferSegment, -1, 0);
    // The colour has 1 in each component: 1 at bits 10, 5 and 0 makes 0x0421, at bits 11, 5 and 0
    // makes 0x0821, and in 8 bits the low byte 0x01 remains.
    const uint32_t foreground = wide ? (mode == 0x110 ? 0x0421u : 0x0821u) : 0x01u;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const bool set = GlyphBit('x', row, column);
        EXPECT_EQ(at(column, row), set ? foreground : box) << mode;
        EXPECT_EQ(at(10 + column, row), set ? box : 0u) << mode;
      }
  }
}

TEST_F(TextTest, ClippingAtTheRightAndTopEdges) {
  Start();
  library->SelectBiosFont(1);
  // Four columns fit, 636 to 639; the second letter would start at 644. Column 640 of row 10 would
  // be the first byte of row 11, hence the check below.
  library->DrawText(636, 10, PutString(0, "MN"), kBufferSegment, 15, 1);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(Screen8(636 + column, 10 + row), GlyphBit('M', row, column) ? 15 : 1);
  EXPECT_EQ(Screen8(0, 11), 0);  // nothing wraps to the next row
  // Glyph row 0 falls above the screen, so glyph row 1 lands on screen row 0.
  library->DrawText(0, -1, PutString(0, "Q"), kBufferSegment, 15, 1);
  for (int row = 1; row < 16; ++row) EXPECT_EQ(Screen8(3, row - 1), GlyphBit('Q', row, 3) ? 15 : 1);
  EXPECT_EQ(Screen8(0, 479), 0);
}

TEST_F(TextTest, ControlCodesAreGlyphsToo) {
  Start();
  library->SelectBiosFont(0);
  // Code 0xFF must count as 255: taken as a signed char it would index before the font.
  library->DrawText(0, 0, PutString(0, "\r\n\x01\xFF"), kBufferSegment, 15, 1);
  const uint8_t codes[] = {13, 10, 1, 255};
  for (int cell = 0; cell < 4; ++cell)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        EXPECT_EQ(Screen8(cell * 8 + column, row), GlyphBit(codes[cell], row, column) ? 15 : 1);
  EXPECT_EQ(Screen8(0, 8), 0);
  // An empty string draws no cell at all, not even background.
  library->DrawText(100, 100, PutString(0, ""), kBufferSegment, 15, 1);
  EXPECT_EQ(Screen8(100, 100), 0);
}

TEST_F(TextTest, AUserFontWithWideCells) {
  Start();
  // Glyph width 12, height 3; glyph c is rows c, c + 1, c + 2.
  std::vector<uint8_t> record = {12, 0, 3, 0};
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < 3; ++row) record.push_back(uint8_t(code + row));
  // The record starts at 0x100 and the text at 0 of the same segment, so a text must end before
  // 0x100. The glyphs follow the two words for width and height, at 0x104.
  PutBytes(0x100, record);
  library->SetUserFont(0x100, kBufferSegment);
  EXPECT_EQ(library->state().fontOffset, 0x104);
  library->DrawText(0, 0, PutString(0, "\xF0\x81"), kBufferSegment, 15, 1);
  const uint8_t expected[2][3] = {{0xF0, 0xF1, 0xF2}, {0x81, 0x82, 0x83}};
  for (int cell = 0; cell < 2; ++cell)
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 12; ++column) {
        const bool set = column < 8 && (expected[cell][row] & (0x80 >> column));
        EXPECT_EQ(Screen8(cell * 12 + column, row), set ? 15 : 1) << cell << "," << column;
      }
  EXPECT_EQ(Screen8(24, 0), 0);
}

TEST_F(TextTest, CellsWiderThanSixteenRepeatTheGlyph) {
  Start();
  std::vector<uint8_t> record = {20, 0, 1, 0};
  for (int code = 0; code < 256; ++code) record.push_back(0xA5);
  PutBytes(0x100, record);
  library->SetUserFont(0x100, kBufferSegment);
  library->DrawText(0, 0, PutString(0, "a"), kBufferSegment, 15, 1);
  const char* expected = "W.W..W.W........W.W.";  // 0xA5 then 8 background, then 0xA again
  for (int column = 0; column < 20; ++column)
    EXPECT_EQ(Screen8(column, 0), expected[column] == 'W' ? 15 : 1) << column;
}

// A record holds 256 glyphs of as many rows as its height says, taller than
// 16 too; glyph c row r here is c + r, so a row from the wrong glyph shows.
TEST_F(TextTest, AUserFontIsAsTallAsItsRecordSays) {
  for (uint8_t height : {17, 20, 40}) {
    SCOPED_TRACE(int(height));
    Start();
    std::vector<uint8_t> record = {8, 0, height, 0};
    for (int code = 0; code < 256; ++code)
      for (int row = 0; row < height; ++row) record.push_back(uint8_t(code + row));
    PutBytes(0x100, record);
    library->SetUserFont(0x100, kBufferSegment);
    EXPECT_EQ(library->state().glyphHeight, height);
    library->DrawText(0, 0, PutString(0, "A\xFF"), kBufferSegment, 15, 1);
    for (int y = 0; y < height + 2; ++y)
      for (int x = 0; x < 16; ++x) {
        // Glyph c starts c * height bytes into the table. The sum wraps as in the record: row 1 of
        // glyph 0xFF is 0x00, not 0x100.
        const uint8_t glyphRow = uint8_t((x < 8 ? 'A' : 0xFF) + y);
        const int expected = y >= height ? 0 : (glyphRow & (0x80 >> (x % 8))) ? 15 : 1;
        ASSERT_EQ(Screen8(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(TextTest, TextAcrossABankEndMatchesTextInOneBank) {
  Start(0x101, 4);
  library->SelectBiosFont(1);
  // Rows 95 to 110 hold the end of bank 0 (row 102 crosses it at x = 256).
  library->DrawText(240, 95, PutString(0, "Bank"), kBufferSegment, 15, 1);
  // This text changes bank too, but between rows 204 and 205, so none of its rows is split as row
  // 102 is above.
  library->DrawText(240, 200, PutString(0, "Bank"), kBufferSegment, 15, 1);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 32; ++column)
      ASSERT_EQ(Screen8(240 + column, 95 + row), Screen8(240 + column, 200 + row));
}

}  // namespace
}  // namespace dravik13::video::testing
