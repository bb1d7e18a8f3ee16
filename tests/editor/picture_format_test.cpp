// The picture-file layout byte for byte, and the free-format reader.
#include "editor/picture_format.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace dravik13::editor::picture_format {
namespace {

// Pins down the picture file in both directions: WritePicture must give exact bytes, and
// ReadPicture must accept looser layouts or refuse the file with one fault. A file is a title
// line, a size line and then (width + 1) x (height + 1) values, column by column, where the writer
// sets the extra column and row to 0. WritePicture asks a callback for each cell's colour, so the
// tests need no grid. The last test joins both halves by writing back what was read.
std::string Repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(PictureFormatWriter, EmptySixteenBySixteenIsTheKnown1475Bytes) {
  const std::string file = WritePicture(16, 16, [](int16_t, int16_t) { return 0; });
  // 20 bytes of title, 10 of size line and 289 values of 5 bytes: 20 + 10 + 1445 = 1475.
  EXPECT_EQ(file.size(), 1475u);
  // The escapes spell the size line " 16  16 " byte by byte. Two blanks meet in the middle: the
  // first number's trailing one and the second's sign position.
  const std::string expected = std::string("Dravik version 2.5\r\n") +
                               "\x20\x31\x36\x20\x20\x31\x36\x20\r\n" + Repeat(" 0 \r\n", 289);
  EXPECT_EQ(file, expected);
}

TEST(PictureFormatWriter, TenByFortyHasItsSizeLineAndZeroExtraColumnAndRow) {
  const std::string file = WritePicture(10, 40, [](int16_t, int16_t) { return 25; });
  const std::string header = "Dravik version 2.5\r\n\x20\x31\x30\x20\x20\x34\x30\x20\r\n";
  ASSERT_EQ(file.substr(0, header.size()), header);
  // 11 columns of 41 values: 40 cells of colour 25 then the extra row's 0,
  // and a last column of zeros.
  const std::string cellColumn = Repeat(" 25 \r\n", 40) + " 0 \r\n";
  const std::string expected = header + Repeat(cellColumn, 10) + Repeat(" 0 \r\n", 41);
  EXPECT_EQ(file, expected);
}

TEST(PictureFormatWriter, NumbersCarryASignCharacterAndATrailingBlank) {
  EXPECT_EQ(FormatNumber(25), "\x20\x32\x35\x20");
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(-1), "-1 ");
  // Written as a subtraction because 2147483648 does not fit in an int, so the smallest value has
  // no plain literal.
  EXPECT_EQ(FormatNumber(-2147483647 - 1), "-2147483648 ");
}

TEST(PictureFormatWriter, ValuesRunColumnByColumn) {
  // Cell (c, r) holds 10 c + r, so the order shows in the values.
  const std::string file = WritePicture(2, 3, [](int16_t c, int16_t r) { return 10 * c + r; });
  // Three columns of four values for a 2 by 3 grid: each column ends with the extra row's 0, and
  // the third is the extra column.
  EXPECT_EQ(file,
            "Dravik version 2.5\r\n 2  3 \r\n"
            " 0 \r\n 1 \r\n 2 \r\n 0 \r\n"
            " 10 \r\n 11 \r\n 12 \r\n 0 \r\n"
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

struct ReadCase {
  const char* name;
  std::string file;
  ReadFault fault;
  // Not compared when a fault is expected, so the refused cases simply give 0.
  int width, height;
  // Expected values at a few places: column, row, value.
  std::vector<std::array<int32_t, 3>> cells;
};

// Lets a failing case print its name instead of the whole structure.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class PictureFormatReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PictureFormatReader, ReadsOrRefusesTheWholeFile) {
  const ReadCase& c = GetParam();
  const ReadResult result = ReadPicture(c.file);
  EXPECT_EQ(result.fault, c.fault);
  // After a refusal only the fault is checked; nothing is assumed about the picture.
  if (c.fault != ReadFault::kNone) return;
  EXPECT_EQ(result.picture.width, c.width);
  EXPECT_EQ(result.picture.height, c.height);
  // The count must be right before cells are looked up, so a wrong one ends the test here.
  ASSERT_EQ(result.picture.values.size(), size_t(c.width + 1) * size_t(c.height + 1));
  for (const auto& [column, row, value] : c.cells)
    EXPECT_EQ(result.picture.at(column, row), value) << column << "," << row;
}

std::string Values(size_t count, std::string_view value = " 7 \r\n") {
  return Repeat(value, count);
}

// Counts are chosen to the value. "CurrentLayout" gives 5 + 7 = 12 values for 3 x 4 places, and
// its fifth, 8, opens column 1 because column 0 takes four. "OlderLayout" needs 1 + 288 = 289, and
// "EndsOneValueEarly" has 11 of 12. The size faults differ: 99999 does not fit in 16 bits and is
// refused as a number, while 32767 fits and is refused as a size above 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFormatReader,
    ::testing::Values(
        ReadCase{"CurrentLayout",
                 "Dravik version 2.5\r\n 2  3 \r\n 5 \r\n 6 \r\n 7 \r\n 0 \r\n 8 \r\n" + Values(7),
                 ReadFault::kNone,
                 2,
                 3,
                 {{0, 0, 5}, {0, 1, 6}, {0, 2, 7}, {1, 0, 8}}},
        // No header: 16 by 16, and the first value comes from the first line.
        ReadCase{"OlderLayout",
                 " 42 \r\n" + Values(288),
                 ReadFault::kNone,
                 16,
                 16,
                 {{0, 0, 42}, {0, 1, 7}, {15, 15, 7}}},
        ReadCase{"DravikAnywhereBeforeTheFirstComma",
                 "  my Dravik picture, 1, 1\n 9 \n 0 \n 0 \n 0 \n",
                 ReadFault::kNone,
                 1,
                 1,
                 {{0, 0, 9}}},
        // After the first comma it no longer counts: the older layout, whose
        // first value "12" is followed by a word.
        ReadCase{"DravikAfterTheFirstComma",
                 "12, Dravik\r\n" + Values(288),
                 ReadFault::kNotANumber,
                 0,
                 0,
                 {}},
        ReadCase{"NegativeValuesAndValuesAbove255",
                 "Dravik version 2.5\r\n 1  1 \r\n-1 \r\n 300 \r\n 0 \r\n 0 \r\n",
                 ReadFault::kNone,
                 1,
                 1,
                 {{0, 0, -1}, {0, 1, 300}}},
        // Only the order and the count of the values matter.
        ReadCase{"FreeFormat",
                 "Dravik\n1,1\n\n   4   ,5,\t6 7",
                 ReadFault::kNone,
                 1,
                 1,
                 {{0, 0, 4}, {0, 1, 5}, {1, 0, 6}, {1, 1, 7}}},
        ReadCase{"TrailingValuesAreIgnored",
                 "Dravik\r\n1 1\r\n1 2 3 4 5 6 7\r\n",
                 ReadFault::kNone,
                 1,
                 1,
                 {{1, 1, 4}}},
        ReadCase{"LargestGrid",
                 "Dravik\r\n40 40\r\n" + Values(41 * 41),
                 ReadFault::kNone,
                 40,
                 40,
                 {{39, 39, 7}}},
        ReadCase{"EndsOneValueEarly",
                 "Dravik version 2.5\r\n 2  3 \r\n" + Values(11),
                 ReadFault::kEndedEarly,
                 0,
                 0,
                 {}},
        ReadCase{"EmptyFile", "", ReadFault::kEndedEarly, 0, 0, {}},
        ReadCase{"HeaderOnly", "Dravik version 2.5\r\n", ReadFault::kEndedEarly, 0, 0, {}},
        ReadCase{"EndOfTextMarkEndsTheFile",
                 "Dravik\r\n1 1\r\n1 2\x1A 3 4\r\n",
                 ReadFault::kEndedEarly,
                 0,
                 0,
                 {}},
        ReadCase{
            "WordForAValue", "Dravik\r\n1 1\r\n1 two 3 4\r\n", ReadFault::kNotANumber, 0, 0, {}},
        ReadCase{"DigitsRunIntoLetters",
                 "Dravik\r\n1 1\r\n1 2x 3 4\r\n",
                 ReadFault::kNotANumber,
                 0,
                 0,
                 {}},
        ReadCase{
            "FractionalValue", "Dravik\r\n1 1\r\n1 2.5 3 4\r\n", ReadFault::kNotANumber, 0, 0, {}},
        ReadCase{"SignAlone", "Dravik\r\n1 1\r\n1 - 3 4\r\n", ReadFault::kNotANumber, 0, 0, {}},
        ReadCase{"EmptyFieldBetweenCommas",
                 "Dravik\r\n1 1\r\n1,,3,4\r\n",
                 ReadFault::kNotANumber,
                 0,
                 0,
                 {}},
        ReadCase{"ValueBeyond32Bits",
                 "Dravik\r\n1 1\r\n1 2147483648 3 4\r\n",
                 ReadFault::kNotANumber,
                 0,
                 0,
                 {}},
        ReadCase{"HugeNegativeValue",
                 "Dravik\r\n1 1\r\n1 -21474836480 3 4\r\n",
                 ReadFault::kNotANumber,
                 0,
                 0,
                 {}},
        ReadCase{"Smallest32BitValue",
                 "Dravik\r\n1 1\r\n-2147483648 2 3 4\r\n",
                 ReadFault::kNone,
                 1,
                 1,
                 {{0, 0, -2147483647 - 1}}},
        ReadCase{
            "WidthZero", "Dravik\r\n0 16\r\n" + Values(17), ReadFault::kSizeOutOfRange, 0, 0, {}},
        ReadCase{"HeightNegative", "Dravik\r\n16 -3\r\n", ReadFault::kSizeOutOfRange, 0, 0, {}},
        ReadCase{"WidthFortyOne",
                 "Dravik\r\n41 16\r\n" + Values(42 * 17),
                 ReadFault::kSizeOutOfRange,
                 0,
                 0,
                 {}},
        // A size whose value count would overflow is refused before any is read.
        ReadCase{
            "SizeBeyondSixteenBits", "Dravik\r\n99999 99999\r\n", ReadFault::kNotANumber, 0, 0, {}},
        ReadCase{"SizeLargestSixteenBit",
                 "Dravik\r\n32767 32767\r\n",
                 ReadFault::kSizeOutOfRange,
                 0,
                 0,
                 {}}));

TEST(PictureFormatRoundTrip, WhatIsReadWritesBackTheSameBytes) {
  // Width and height differ, so swapping them or reading row by row would change the bytes.
  std::string file =
      WritePicture(13, 7, [](int16_t c, int16_t r) { return (c * 7 + r * 3) % 256; });
  const ReadResult read = ReadPicture(file);
  ASSERT_EQ(read.fault, ReadFault::kNone);
  // The callback supplies only the 13 by 7 cells; the extra zeros are written afresh. The bytes
  // can match because the file came from WritePicture: a free-format file would come back in the
  // standard layout.
  const std::string again =
      WritePicture(read.picture.width, read.picture.height,
                   [&](int16_t c, int16_t r) { return read.picture.at(c, r); });
  EXPECT_EQ(again, file);
}

}  // namespace
}  // namespace dravik13::editor::picture_format
