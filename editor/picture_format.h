#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text layout of picture files (".gfx"), apart from any screen or file.
//
// As written, in lines ended by CR LF:
//
//   Dravik version 2.5
//    W  H                    the grid size
//    v                       (W + 1) x (H + 1) values, one a line, column by
//    ...                     column, each column from row 0 down; the extra
//                            last column and row hold 0
//
// A number is a sign character (a blank, or "-"), its digits and one blank.
//
// Read as free-format numbers: blanks and line ends before a value are
// skipped, a value is an optional sign and digits ending at a blank, a comma
// or a line end, so only the order and the count of the values matter. A file
// whose first field (up to the first comma or line end, leading blanks
// skipped) does not contain "Dravik" has the older layout: no header, 289
// values of a 16 by 16 grid.
namespace dravik13::editor::picture_format {

// The extension of the editor's picture files.
inline constexpr std::string_view kPictureExtension = ".gfx";

inline constexpr std::string_view kVersionLine = "Dravik version 2.5";
// The grid sizes a file may declare: what the cell arrays can hold.
constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 40;
constexpr int kOlderLayoutSize = 16;

// " 25 ", "-1 ", " 0 ".
std::string FormatNumber(int32_t value);

// The whole file for a grid of width x height cells, colour(c, r) giving each.
std::string WritePicture(int16_t width, int16_t height,
                         const std::function<int32_t(int16_t column, int16_t row)>& colour);

enum class ReadFault {
  kNone,
  kNotANumber,      // a value that is not an integer of its width
  kEndedEarly,      // the file ends before every value is read
  kSizeOutOfRange,  // a declared size outside 1..40
};

// What a file read as a picture holds. values has (width + 1) x (height + 1)
// entries in file order, so the value of (c, r) is values[c * (height + 1) + r].
struct Picture {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<int32_t> values;

  int32_t at(int column, int row) const { return values[size_t(column) * (height + 1) + row]; }
};

struct ReadResult {
  ReadFault fault = ReadFault::kNone;
  Picture picture;
};

// Reads a whole file. Nothing about the grid is decided until every value is
// read, so a refused file changes nothing.
ReadResult ReadPicture(std::string_view bytes);

// "Input past end of file" and the like, for messages.
std::string_view FaultText(ReadFault fault);

}  // namespace dravik13::editor::picture_format
