/*
 * Calls the video BIOS and checks what it leaves in the registers, video memory and the palette.
 * Tests set a mode or cursor with Video, whose first four arguments are AX, BX, CX and DX, and
 * later calls act on that state. Text is read back at B800h, mode 13h pixels at A000h, and colours
 * through ports or the card's table. Glyphs are compared with console font files that a separate
 * reader here decodes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/video_card/display.h"
#include "platform/video_card/video_card.h"
#include "tests/platform/video_card_fixture.h"

namespace dravik13::platform::testing {
namespace {

class BiosVideoTest : public VideoCardTest {
 protected:
  void Print(const std::string& text) {
    // Teletype output, one call per character. Without the uint8_t cast a negative char such as
    // 82h would be sign-extended and overwrite the 0Eh in AH.
    for (char c : text) Video(uint16_t(0x0E00 | uint8_t(c)));
  }
  void PlaceCursor(uint8_t row, uint8_t column, uint8_t page = 0) {
    // BH takes the page, DH the row and DL the column. Nothing is limited here, so tests can also
    // place the cursor off the screen.
    Video(0x0200, uint16_t(page << 8), 0, uint16_t(row << 8 | column));
  }
  uint8_t CharAt(unsigned row, unsigned column) {
    // A cell is two bytes, character then attribute: row 1, column 0 of 80 columns is at (1 * 80 +
    // 0) * 2 = 160. The width comes from the card, so this also works with 40 columns.
    return memory().Read8(FarPtr{0xB800, uint16_t((row * card().columns() + column) * 2)});
  }
  std::string RowText(unsigned row) {
    std::string text;
    for (unsigned column = 0; column < card().columns(); ++column)
      text += char(CharAt(row, column));
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(BiosVideoTest, ThePcStartsIn80ColumnText) {
  Cpu out = Video(0x0F00);
  EXPECT_EQ(out.al(), 0x03);
  EXPECT_EQ(out.ah(), 80);
  EXPECT_EQ(out.bh(), 0);
  EXPECT_TRUE(card().isText());
  EXPECT_EQ(memory().Read16(FarPtr{0xB800, 0}), 0x0720);  // blank, grey on black
}

struct BiosModeCase {
  uint8_t mode;
  // Graphics modes report columns as well, counted in characters 8 pixels wide: 320 / 8 = 40.
  uint8_t columns;
  uint16_t width, height;
  bool text;
};

constexpr BiosModeCase kBiosModes[] = {
    {0x00, 40, 320, 400, true}, {0x01, 40, 320, 400, true},  {0x02, 80, 640, 400, true},
    {0x03, 80, 640, 400, true}, {0x12, 80, 640, 480, false}, {0x13, 40, 320, 200, false},
};

TEST_F(BiosVideoTest, ModeSetAndCurrentMode) {
  for (const BiosModeCase& c : kBiosModes) {
    SCOPED_TRACE(std::to_string(c.mode));
    Video(c.mode);
    Cpu out = Video(0x0F00);
    EXPECT_EQ(out.al(), c.mode);
    EXPECT_EQ(out.ah(), c.columns);
    // The VBE call for the current mode must agree with the BIOS one, though the mode was set
    // through the BIOS.
    EXPECT_EQ(Video(0x4F03).bx(), c.mode);
    EXPECT_EQ(card().isText(), c.text);
    EXPECT_EQ(card().width(), c.width);
    EXPECT_EQ(card().height(), c.height);
  }
}

TEST_F(BiosVideoTest, Mode13hIsLinearAtA000h) {
  Video(0x0013);
  memory().Write8(FarPtr{0xA000, 63999}, 0x2B);  // pixel (319, 199)
  memory().Write8(FarPtr{0xA000, 320}, 0x2C);    // pixel (0, 1)
  // The offset in the card's memory equals the offset in the A000h window: 199 * 320 + 319 =
  // 63999.
  EXPECT_EQ(card().vram()[63999], 0x2B);
  EXPECT_EQ(card().vram()[320], 0x2C);
  EXPECT_EQ(card().bytesPerLine(), 320);
  Video(0x0093);  // bit 7: keep video memory
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 63999}), 0x2B);
  Video(0x0013);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 63999}), 0x00);
}

TEST_F(BiosVideoTest, EachModeDecodesOnlyItsOwnMemory) {
  // Text: A000h is not decoded.
  memory().Write8(FarPtr{0xA000, 0}, 0x12);
  // An address the current mode does not decode reads as FFh, and the write before it is lost.
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0}), 0xFF);
  memory().Write8(FarPtr{0xB800, 2}, 'x');
  Video(0x0013);
  // Graphics: B800h is not decoded, and the text survives underneath.
  EXPECT_EQ(memory().Read8(FarPtr{0xB800, 2}), 0xFF);
  // 83h is mode 3 with bit 7 set. Plain mode 3 would clear the text that this is about to look
  // for.
  Video(0x0083);
  EXPECT_EQ(memory().Read8(FarPtr{0xB800, 2}), 'x');
}

TEST_F(BiosVideoTest, TextModeSetClearsUnlessBit7) {
  // Character 41h, 'A', in the low byte and attribute 1Eh in the high one.
  memory().Write16(FarPtr{0xB800, 0}, 0x1E41);
  Video(0x0083);
  EXPECT_EQ(memory().Read16(FarPtr{0xB800, 0}), 0x1E41);
  Video(0x0003);
  EXPECT_EQ(memory().Read16(FarPtr{0xB800, 0}), 0x0720);
}

TEST_F(BiosVideoTest, UnknownModesChangeNothing) {
  Video(0x0013);
  Video(0x0055);
  EXPECT_EQ(Video(0x0F00).al(), 0x13);
}

TEST_F(BiosVideoTest, CursorPositionPerPage) {
  PlaceCursor(11, 22);
  PlaceCursor(3, 4, 1);
  Cpu out = Video(0x0300, 0x0000);
  EXPECT_EQ(out.dh(), 11);
  EXPECT_EQ(out.dl(), 22);
  // BH selects the page, so each page's cursor is read back without making that page the visible
  // one.
  out = Video(0x0300, 0x0100);
  EXPECT_EQ(out.dh(), 3);
  EXPECT_EQ(out.dl(), 4);
  Video(0x0003);
  EXPECT_EQ(Video(0x0300).dx(), 0);  // a mode set homes the cursor
}

TEST_F(BiosVideoTest, TeletypeWritesAndMovesTheCursor) {
  Print("AB\r\nC");
  EXPECT_EQ(RowText(0), "AB");
  EXPECT_EQ(RowText(1), "C");
  Cpu cursor = Video(0x0300);
  EXPECT_EQ(cursor.dh(), 1);
  EXPECT_EQ(cursor.dl(), 1);
  // The cursor is in column 1: the first backspace takes it to 0, the second has no effect, and D
  // then replaces the C.
  Print("\b\bD\a");  // backspace stops at column 0, the bell prints nothing
  EXPECT_EQ(RowText(1), "D");
  EXPECT_EQ(Video(0x0300).dl(), 1);
  EXPECT_EQ(memory().Read8(FarPtr{0xB800, 160 + 1}), 0x07);  // the attribute is kept
}

TEST_F(BiosVideoTest, TeletypeWrapsAtTheRightEdge) {
  PlaceCursor(5, 78);
  Print("xyz");
  EXPECT_EQ(CharAt(5, 78), 'x');
  EXPECT_EQ(CharAt(5, 79), 'y');
  EXPECT_EQ(CharAt(6, 0), 'z');
}

TEST_F(BiosVideoTest, ALineFeedOnTheLastRowScrolls) {
  for (int row = 0; row < 25; ++row) {
    // Each row is reached by placing the cursor, since a line feed after the last row would scroll
    // the screen too early.
    PlaceCursor(uint8_t(row), 0);
    Print("row " + std::to_string(row));
  }
  memory().Write8(FarPtr{0xB800, 24 * 160 + 1}, 0x1F);  // attribute under the cursor
  PlaceCursor(24, 0);
  Print("\n");
  EXPECT_EQ(RowText(0), "row 1");
  EXPECT_EQ(RowText(23), "row 24");
  EXPECT_EQ(RowText(24), "");
  // The row that scrolls in takes the attribute found under the cursor, not the default 07h.
  EXPECT_EQ(memory().Read8(FarPtr{0xB800, 24 * 160 + 1}), 0x1F);
  EXPECT_EQ(Video(0x0300).dh(), 24);
}

TEST_F(BiosVideoTest, ACursorOffTheScreenWritesNothingOutsideTheText) {
  // The BIOS call accepts this position; it is the printing that must bring the cursor back within
  // the 25 rows.
  PlaceCursor(200, 250);
  Print("Q");
  Print("R");
  Cpu cursor = Video(0x0300);
  EXPECT_LT(cursor.dh(), 25);
  PlaceCursor(100, 0);
  Video(0x0900 | 'W', 0x0007, 5000);  // 09h from an off-screen cursor writes nothing
  // Reading the character at an off-screen cursor gives 0 instead of a byte from beyond the text.
  EXPECT_EQ(Video(0x0800).al(), 0);
  PlaceCursor(24, 78);
  // Only two cells are left from column 78 of the last row, so 5000 copies must end after two. The
  // 25 rows take 80 * 25 * 2 = 4000 bytes, which makes offset 4000 the first one past them.
  Video(0x0900 | 'W', 0x001E, 5000);  // runs to the end of the page and stops
  EXPECT_EQ(CharAt(24, 79), 'W');
  EXPECT_EQ(memory().Read8(FarPtr{0xB800, 4000}), ' ');  // the next page is untouched
}

TEST_F(BiosVideoTest, ScrollWindowUpAndDown) {
  for (int row = 0; row < 5; ++row) {
    PlaceCursor(uint8_t(row), 0);
    Print(std::string(1, char('a' + row)));
  }
  // AL is the number of lines, CX the top left corner and DX the bottom right one: 0427h is row 4,
  // column 27h = 39.
  Video(0x0601, 0x0700, 0x0000, 0x0427);  // rows 0-4, columns 0-39, up one line
  EXPECT_EQ(RowText(0), "b");
  EXPECT_EQ(RowText(4), "");
  // The rows now hold b, c, d, e and a blank. Moving down two puts b on row 2 and pushes e out of
  // the window.
  Video(0x0702, 0x0700, 0x0000, 0x0427);  // down two
  EXPECT_EQ(RowText(2), "b");
  EXPECT_EQ(RowText(0), "");
}

TEST_F(BiosVideoTest, TextScreenLinesKeepsTheNonBlankRowsTrimmed) {
  PlaceCursor(11, 23);
  Print("Thank you for using Dravik 13 v2.5");
  PlaceCursor(2, 0);
  Print("  indented   ");
  PlaceCursor(20, 0);
  Print("caf\x82");  // code page 437: e acute
  // Rows come back from top to bottom, not in the order printed. Blank rows are left out, indents
  // stay, and characters are turned into UTF-8.
  EXPECT_EQ(TextScreenLines(machine()),
            (std::vector<std::string>{"  indented",
                                      std::string(23, ' ') + "Thank you for using Dravik 13 v2.5",
                                      "caf\xC3\xA9"}));
  Video(0x0013);
  EXPECT_TRUE(TextScreenLines(machine()).empty());
}

TEST_F(BiosVideoTest, TextScreenLinesOf40Columns) {
  Video(0x0001);
  Print("forty");
  PlaceCursor(23, 35);
  // 35 + 5 = 40 columns. Row 23 has a row below it, so wrapping after the last column need not
  // scroll the screen.
  Print("edge!");  // fills the row to its last column
  EXPECT_EQ(TextScreenLines(machine()),
            (std::vector<std::string>{"forty", std::string(35, ' ') + "edge!"}));
}

// The console font's own glyph for a Unicode character, read here with no
// help from the card: PSF1 header, glyphs, then the Unicode table.
std::vector<uint8_t> ConsoleGlyph(const std::string& file, char32_t character) {
  gzFile gz = gzopen((std::string(D13_CONSOLE_FONTS_DIR) + "/" + file).c_str(), "rb");
  EXPECT_NE(gz, nullptr) << file;
  if (!gz) return {};
  std::vector<uint8_t> bytes(1 << 20);
  int length = gzread(gz, bytes.data(), unsigned(bytes.size()));
  gzclose(gz);
  // gzread returns -1 on failure; that becomes length 0, and the header check below then gives an
  // empty result.
  bytes.resize(size_t(std::max(length, 0)));
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) return {};
  // Bit 0 of the mode byte means 512 glyphs. The height is also the bytes per glyph, as each row
  // of 8 pixels is one byte.
  unsigned glyphs = bytes[2] & 1 ? 512 : 256, height = bytes[3];
  // The Unicode table follows the glyphs: with 256 of 16 bytes it starts at 4 + 4096 = 4100.
  size_t at = 4 + size_t(glyphs) * height;
  for (unsigned glyph = 0; glyph < glyphs; ++glyph) {
    bool sequence = false;
    // Each glyph has a list of little-endian 16-bit values ended by FFFFh. After FFFEh come
    // combining sequences, whose parts must not count as a match for a single character.
    for (; at + 1 < bytes.size(); at += 2) {
      unsigned point = bytes[at] | bytes[at + 1] << 8;
      if (point == 0xFFFF) break;
      if (point == 0xFFFE) sequence = true;
      if (!sequence && point == character) {
        auto first = bytes.begin() + long(4 + glyph * height);
        return std::vector<uint8_t>(first, first + height);
      }
    }
    // The break leaves the position on the FFFFh, so this steps over it to the next glyph's list.
    at += 2;
  }
  return {};
}

struct FontCase {
  uint8_t selector;
  unsigned height;
  const char* file;
  // The byte by which the BIOS font is indexed; the Unicode character after it finds the same
  // glyph in the file.
  uint8_t code;
  char32_t character;
};

constexpr FontCase kFontCases[] = {
    {0x06, 16, "Uni2-VGA16.psf.gz", 'A', U'A'},
    {0x06, 16, "Uni2-VGA16.psf.gz", 'g', U'g'},
    {0x06, 16, "Uni2-VGA16.psf.gz", 0x82, U'\u00E9'},
    {0x06, 16, "Uni2-VGA16.psf.gz", 0xC9, U'\u2554'},       // box drawing, double down and right
    {0x06, 16, "FullGreek-VGA16.psf.gz", 0x03, U'\u2665'},  // the heart Uni2 lacks at 8x16
    {0x06, 16, "FullGreek-VGA16.psf.gz", 0xDC, U'\u2584'},  // lower half block
    {0x02, 14, "Uni2-VGA14.psf.gz", 'A', U'A'},
    {0x02, 14, "Uni2-VGA14.psf.gz", 0xE1, U'\u00DF'},
    {0x03, 8, "Uni2-VGA8.psf.gz", 'A', U'A'},
    {0x03, 8, "Uni2-VGA8.psf.gz", 0x7E, U'~'},
    {0x03, 8, "Uni2-VGA8.psf.gz", 0xB0, U'\u2591'},  // past 127: the table continues
};

TEST_F(BiosVideoTest, FontPointersLandOnTheConsoleFontsGlyphs) {
  for (const FontCase& c : kFontCases) {
    SCOPED_TRACE(std::string(c.file) + " code " + std::to_string(c.code));
    std::vector<uint8_t> expected = ConsoleGlyph(c.file, c.character);
    ASSERT_EQ(expected.size(), c.height);
    Cpu out = Video(0x1130, uint16_t(c.selector << 8));
    // ES:BP points at glyph 0, so 'A' in the 16-line font lies 65 * 16 = 1040 bytes further on.
    FarPtr glyph{out.es, uint16_t(out.bp() + c.code * c.height)};
    std::vector<uint8_t> actual(c.height);
    memory().Read(glyph, actual.data(), actual.size());
    EXPECT_EQ(actual, expected);
  }
}

TEST_F(BiosVideoTest, FontPointerExtras) {
  Cpu low = Video(0x1130, 0x0300), high = Video(0x1130, 0x0400);
  EXPECT_EQ(high.es, low.es);
  // Selector 03h gives the first 128 glyphs and 04h the rest, 128 * 8 = 1024 bytes later in the
  // same table.
  EXPECT_EQ(high.bp(), low.bp() + 128 * 8);
  Cpu vector1F = Video(0x1130, 0x0000);
  EXPECT_EQ(vector1F.es, high.es);
  EXPECT_EQ(vector1F.bp(), high.bp());
  Cpu font16 = Video(0x1130, 0x0600);
  EXPECT_EQ(font16.cx(), 16);  // the text mode's character height
  EXPECT_EQ(font16.dl(), 24);  // rows minus one
  Video(0x0013);
  // CX follows the current mode, not the font asked for: the 16-line font is requested, yet mode
  // 13h reports 8.
  EXPECT_EQ(Video(0x1130, 0x0600).cx(), 8);
  // The ROM keeps its glyphs.
  FarPtr a{font16.es, uint16_t(font16.bp() + 'A' * 16 + 5)};
  uint8_t before = memory().Read8(a);
  // The inverted byte differs from the old one whatever that was, so reading the old value back
  // proves the write was dropped.
  memory().Write8(a, uint8_t(~before));
  EXPECT_EQ(memory().Read8(a), before);
}

struct PaletteEntry {
  uint8_t index, red, green, blue;
};

// The standard VGA 256-colour table, 6-bit values.
constexpr PaletteEntry kStandardEntries[] = {
    {0, 0x00, 0x00, 0x00},   {1, 0x00, 0x00, 0x2A},   {6, 0x2A, 0x15, 0x00},
    {7, 0x2A, 0x2A, 0x2A},   {9, 0x15, 0x15, 0x3F},   {15, 0x3F, 0x3F, 0x3F},
    {16, 0x00, 0x00, 0x00},  {20, 0x0E, 0x0E, 0x0E},  {31, 0x3F, 0x3F, 0x3F},
    {32, 0x00, 0x00, 0x3F},  {36, 0x3F, 0x00, 0x3F},  {40, 0x3F, 0x00, 0x00},
    {44, 0x3F, 0x3F, 0x00},  {48, 0x00, 0x3F, 0x00},  {52, 0x00, 0x3F, 0x3F},
    {55, 0x00, 0x10, 0x3F},  {56, 0x1F, 0x1F, 0x3F},  {80, 0x2D, 0x2D, 0x3F},
    {104, 0x00, 0x00, 0x1C}, {112, 0x1C, 0x00, 0x00}, {176, 0x00, 0x00, 0x10},
    {247, 0x0B, 0x0C, 0x10}, {248, 0x00, 0x00, 0x00}, {255, 0x00, 0x00, 0x00},
};

TEST_F(BiosVideoTest, EveryModeSetLoadsTheStandardColourTable) {
  for (uint16_t mode : {0x0013, 0x0003, 0x4F02}) {
    machine().Out(0x3C8, 0);
    // Three writes make one entry and the index then moves on, so 768 writes fill the table. No
    // entry checked below contains 21h, so colours left from before cannot pass.
    for (int i = 0; i < 3 * 256; ++i) machine().Out(0x3C9, 0x21);
    // 4F02h is not a mode number here but selects the VBE path, which sets mode 101h.
    if (mode == 0x4F02)
      SetVbeMode(0x101);
    else
      Video(mode);
    for (const PaletteEntry& e : kStandardEntries) {
      // Port 3C7h sets the entry to read; the next three reads of 3C9h give red, green and blue in
      // that order.
      machine().Out(0x3C7, e.index);
      EXPECT_EQ(machine().In(0x3C9), e.red) << int(e.index);
      EXPECT_EQ(machine().In(0x3C9), e.green) << int(e.index);
      EXPECT_EQ(machine().In(0x3C9), e.blue) << int(e.index);
    }
  }
}

TEST_F(BiosVideoTest, PaletteServices) {
  Video(0x1010, 0x0005, 0x2211, 0x3300);  // entry 5: red DH, green CH, blue CL
  Cpu out = Video(0x1015, 0x0005);
  EXPECT_EQ(out.dh(), 0x33);
  EXPECT_EQ(out.ch(), 0x22);
  EXPECT_EQ(out.cl(), 0x11);
  const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  memory().Write(kBuffer, block, 6);
  Video(0x1012, 0x00FF, 2, kBuffer.offset, kBuffer);  // 255 and the end: one entry only
  EXPECT_EQ(card().dac().table()[255], (DacColor{1, 2, 3}));
  // The second triple must not wrap round to entry 0, which stays black.
  EXPECT_EQ(card().dac().table()[0], (DacColor{0, 0, 0}));
  Paint(kBuffer, 6, 0xCC);
  Video(0x1017, 0x0004, 2, kBuffer.offset, kBuffer);
  EXPECT_EQ(At(kBuffer, 0), 0x2A);  // entry 4, red
  EXPECT_EQ(At(kBuffer, 3), 0x33);  // entry 5, red
  // Two entries fill offsets 0 to 5, so the byte after them must be unchanged.
  EXPECT_EQ(At(kBuffer, 6), 0xCC);
}

}  // namespace
}  // namespace dravik13::platform::testing
