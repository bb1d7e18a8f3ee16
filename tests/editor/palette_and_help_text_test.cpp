// The palette-file reader and the help text's lines, without a screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "editor/help_viewer.h"
#include "editor/palette_format.h"

namespace dravik13::editor {
namespace {

using palette_format::ReadPaletteTable;

// Checks ReadPaletteTable on palette files built in memory, then the help text's line splitter,
// its line lookup and the shipped help file itself. PaletteFile writes a seven-byte header whose
// last two bytes are the declared length, low byte first, then dataBytes bytes running 1 to 200
// and round again. Declared and real length are separate arguments so that a case can make them
// disagree. The data holds no 0, so a 0 in the resulting table marks a byte that did not come from
// the file.
std::string PaletteFile(uint16_t declared, size_t dataBytes, uint8_t mark = 0xFD) {
  std::string file = {char(mark), 0, char(0xA0), 0, 0, char(declared & 0xFF), char(declared >> 8)};
  for (size_t i = 0; i < dataBytes; ++i) file += char(1 + i % 200);
  return file;
}

TEST(PaletteTable, GreyScaleFileGivesEntryKAsKOverFour) {
  // Declares 1024 bytes but adds none, because the loop below appends the 256 four-byte entries: 7
  // + 1024 = 1031.
  std::string file = PaletteFile(1024, 0);
  for (int k = 0; k < 256; ++k) file += std::string{char(k / 4), char(k / 4), char(k / 4), 0};
  ASSERT_EQ(file.size(), 1031u);
  auto table = ReadPaletteTable(file);
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0], 0);
  EXPECT_EQ((*table)[4 * 255 + 0], 63);
  EXPECT_EQ((*table)[4 * 255 + 2], 63);
  // Second byte of entry 100: 100 / 4 = 25.
  EXPECT_EQ((*table)[4 * 100 + 1], 25);
}

struct PaletteCase {
  const char* name;
  std::string file;
  size_t expectedDataBytes;  // the bytes taken from the file; the rest are 0
};

class PaletteTableCases : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTableCases, TakesTheDeclaredBytesItHoldsAndZeroesTheRest) {
  const PaletteCase& c = GetParam();
  auto table = ReadPaletteTable(c.file);
  ASSERT_TRUE(table);
  for (size_t i = 0; i < table->size(); ++i) {
    const uint8_t expected = i < c.expectedDataBytes ? uint8_t(1 + i % 200) : 0;
    ASSERT_EQ((*table)[i], expected) << "byte " << i;
  }
}

// The bytes taken are the least of the declared length, the bytes present and the table's 1024.
// EndsBeforeItsDeclaredLength declares 1024 and holds 100, so 100 are taken; LongerThanATable
// declares 65535 and holds 1500, so the table's 1024 is the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteTableCases,
    ::testing::Values(PaletteCase{"Complete", PaletteFile(1024, 1024), 1024},
                      // Twelve entries, the rest black.
                      PaletteCase{"FortyEightBytes", PaletteFile(48, 48), 48},
                      PaletteCase{"MarkNotChecked", PaletteFile(48, 48, 0x00), 48},
                      PaletteCase{"DeclaresLessThanItHolds", PaletteFile(48, 1024), 48},
                      PaletteCase{"DeclaresMoreThanATable", PaletteFile(2000, 2000), 1024},
                      PaletteCase{"LongerThanATable", PaletteFile(65535, 1500), 1024},
                      PaletteCase{"EndsBeforeItsDeclaredLength", PaletteFile(1024, 100), 100},
                      PaletteCase{"HeaderOnly", PaletteFile(1024, 0), 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PaletteTable, FileTooShortForAHeaderIsRefused) {
  EXPECT_FALSE(ReadPaletteTable(""));
  // Six bytes are one short of a header. The length is passed because the literal contains zero
  // bytes, and without it the string would stop after the first byte.
  EXPECT_FALSE(ReadPaletteTable(std::string("\xFD\x00\xA0\x00\x00\x00", 6)));
}

TEST(HelpLines, SplitsAtEveryKindOfLineEnd) {
  // A carriage return with its line feed is one line end, so the doubled pair after "four" gives
  // exactly one empty line.
  auto lines = help::SplitLines("one\r\ntwo\nthree\rfour\r\n\r\nsix");
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "six"}));
}

TEST(HelpLines, TextWithoutLineEndsIsOneLine) {
  EXPECT_EQ(help::SplitLines("just words"), (std::vector<std::string>{"just words"}));
  // Empty text has no lines at all, not one empty line.
  EXPECT_TRUE(help::SplitLines("").empty());
}

TEST(HelpLines, LongLinesAreCutAndNulShowsAsBlank) {
  auto lines = help::SplitLines(std::string(300, 'x') + "\n" + std::string("a\0b", 3));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(80, 'x'));
  EXPECT_EQ(lines[1], "a b");
}

TEST(HelpLines, AtMost4000LinesAndEmptyPastTheEnd) {
  std::string text;
  for (int i = 0; i < 4100; ++i) text += std::to_string(i) + "\r\n";
  auto lines = help::SplitLines(text);
  ASSERT_EQ(lines.size(), 4000u);
  EXPECT_EQ(lines[3999], "3999");
  EXPECT_EQ(help::LineAt(lines, 3999), "3999");
  EXPECT_EQ(help::LineAt(lines, 4000), "");
  // This index does not fit in 32 bits: cut down to them it would be 0 and wrongly give the first
  // line.
  EXPECT_EQ(help::LineAt(lines, 1LL << 40), "");
  EXPECT_EQ(help::LineAt(lines, -1), "");
}

TEST(HelpLines, EndOfTextMarkEndsTheText) {
  // The mark also closes the line it stands on, so "b" is kept without a line end and "c" is
  // dropped.
  EXPECT_EQ(help::SplitLines("a\r\nb\x1A\r\nc\r\n"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace dravik13::editor

namespace dravik13::editor {
namespace {

TEST(HelpText, ShippedTextFitsThePageAndNamesEveryCommand) {
  std::ifstream in(std::string(D13_SOURCE_DIR) + "/data/drive_c/velmor~1/dravik13.txt",
                   std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // A file that cannot be opened reads as empty text, so this stops the test before the checks
  // below.
  ASSERT_FALSE(text.empty());
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // The file is opened in binary and getline splits at the line feed only, so the carriage
    // return would count as an 81st character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 80u) << "line " << count + 1;
    ++count;
  }
  // SplitLines keeps 80 characters and 4000 lines, so anything beyond these limits would be lost
  // from the help screen.
  EXPECT_LE(count, 4000);
  for (const char* word :
       {"New", "Save", "Load",    "Exit",     "Help",         "Grid",     "Pixel",
        "Box", "Line", "Ellipse", "Copy",     "Paste",        "Lighting", "Space",
        "Esc", "PgUp", "PgDn",    "temp.gfx", "Dravik13.bmp", ".pal",     "fill style"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // Every hotkey has a line of its own that begins with it.
  for (const char* key : {"]", "[", "p", "y", "x", "r", "f", "t", "j",      "s",     "l",
                          "d", "g", "n", "o", "u", "a", "h", "q", "Ctrl+Z", "Ctrl+Y"})
    EXPECT_NE(text.find(std::string("\n  ") + key + "  "), std::string::npos) << key;
  EXPECT_NE(text.find("Ctrl+Shift+Z"), std::string::npos);
  EXPECT_EQ(text.find("no undo"), std::string::npos);
}

}  // namespace
}  // namespace dravik13::editor
