/*
 * Turns a grid into picture file text and reads such text back. ReadPicture looks at the first
 * field with one reader to choose the layout, then takes the sizes and values in order with a
 * second reader from the first byte. The first fault ends the reading, and its code travels in the
 * result until FaultText words it for a message.
 */
#include "editor/picture_format.h"

#include <cstddef>
#include <limits>
#include <optional>

namespace dravik13::editor::picture_format {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfText = 0x1A;  // Ctrl-Z: DOS text files may end with it

// 2^32 lies beyond both 32-bit limits, yet ten times it plus a digit still fits easily in 64 bits.
constexpr int64_t kLargestMagnitude = int64_t(1) << 32;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Walks the bytes the way a free-format number read does.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  // The text of the next field up to a comma or a line end, leading blanks
  // skipped; the comma or line end is taken too.
  std::string_view TextField() {
    while (!AtEnd() && IsBlank(Peek())) ++at_;
    const size_t start = at_;
    while (!AtEnd() && Peek() != ',' && !IsLineEnd(Peek())) ++at_;
    std::string_view text = bytes_.substr(start, at_ - start);
    if (!AtEnd() && Peek() == ',') {
      ++at_;
    } else if (!AtEnd() && Peek() == '\r') {
      ++at_;
      // CR LF counts as one line end; a left-over LF would make a following TextField return an
      // empty field.
      if (!AtEnd() && Peek() == '\n') ++at_;
    } else if (!AtEnd()) {
      ++at_;
    }
    return text;
  }

  // The next number, if it lies within lowest..highest.
  std::optional<int64_t> Number(int64_t lowest, int64_t highest, ReadFault& fault) {
    while (!AtEnd() && (IsBlank(Peek()) || IsLineEnd(Peek()))) ++at_;
    if (AtEnd()) {
      fault = ReadFault::kEndedEarly;
      return std::nullopt;
    }
    bool negative = false;
    // Only one sign is taken, and digits must follow it directly: "- 5" ends with digits at 0 and
    // is refused.
    if (Peek() == '-' || Peek() == '+') negative = bytes_[at_++] == '-';
    int64_t magnitude = 0;
    size_t digits = 0;
    bool tooLong = false;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
      magnitude = magnitude * 10 + (Peek() - '0');
      // Past any 32-bit value: stop before the sum could overflow.
      if (magnitude > kLargestMagnitude) {
        tooLong = true;
        // Holding the magnitude here lets the loop run over the remaining digits without overflow;
        // tooLong refuses the number afterwards.
        magnitude = kLargestMagnitude;
      }
      ++digits;
      ++at_;
    }
    const bool endsWell = AtEnd() || IsBlank(Peek()) || IsLineEnd(Peek()) || Peek() == ',';
    const int64_t value = negative ? -magnitude : magnitude;
    if (digits == 0 || tooLong || !endsWell || value < lowest || value > highest) {
      fault = ReadFault::kNotANumber;
      return std::nullopt;
    }
    while (!AtEnd() && IsBlank(Peek())) ++at_;
    // One comma belongs to the number before it, so "5 , 6" reads as 5 and 6, while in "5,,6" the
    // second read meets a comma and fails as kNotANumber.
    if (!AtEnd() && Peek() == ',') ++at_;
    return value;
  }

 private:
  // Ctrl-Z ends the input wherever it stands, so bytes after it are not read. Peek checks no
  // bounds, so each call needs AtEnd tested first.
  bool AtEnd() const { return at_ >= bytes_.size() || bytes_[at_] == kEndOfText; }
  char Peek() const { return bytes_[at_]; }

  // A view, not a copy: the bytes must outlive the reader and the text TextField returns.
  std::string_view bytes_;
  size_t at_ = 0;
};

bool HasCurrentLayout(std::string_view bytes) {
  // A reader of its own leaves the one in ReadPicture at the start, so an older file keeps its
  // first value.
  FieldReader reader(bytes);
  return reader.TextField().find("Dravik") != std::string_view::npos;
}

}  // namespace

std::string FormatNumber(int32_t value) {
  // Widened first, because -2147483648 has no positive counterpart in 32 bits.
  const int64_t wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  return text;
}

std::string WritePicture(int16_t width, int16_t height,
                         const std::function<int32_t(int16_t column, int16_t row)>& colour) {
  std::string file;
  // Only an estimate: a two-digit value takes 6 bytes with its line end, and the string grows if
  // values are longer.
  file.reserve(32 + size_t(width + 1) * size_t(height + 1) * 6);
  file += kVersionLine;
  file += kLineEnd;
  file += FormatNumber(width) + FormatNumber(height);
  file += kLineEnd;
  for (int16_t c = 0; c <= width; ++c) {
    for (int16_t r = 0; r <= height; ++r) {
      // colour is called only for cells inside the grid; the extra column and row get their 0
      // without it.
      file += FormatNumber(c < width && r < height ? colour(c, r) : 0);
      file += kLineEnd;
    }
  }
  return file;
}

ReadResult ReadPicture(std::string_view bytes) {
  ReadResult result;
  FieldReader reader(bytes);
  Picture& picture = result.picture;
  if (HasCurrentLayout(bytes)) {
    reader.TextField();
    constexpr int64_t kLowest = std::numeric_limits<int16_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int16_t>::max();
    std::optional<int64_t> width = reader.Number(kLowest, kHighest, result.fault);
    if (!width) return result;
    std::optional<int64_t> height = reader.Number(kLowest, kHighest, result.fault);
    if (!height) return result;
    // A width of 41 is a readable number and ends here as kSizeOutOfRange, whereas 40000 does not
    // fit 16 bits and has already failed as kNotANumber.
    if (*width < kSmallestSize || *width > kLargestSize || *height < kSmallestSize ||
        *height > kLargestSize) {
      result.fault = ReadFault::kSizeOutOfRange;
      return result;
    }
    picture.width = int16_t(*width);
    picture.height = int16_t(*height);
  } else {
    picture.width = picture.height = kOlderLayoutSize;
  }
  const size_t count = size_t(picture.width + 1) * size_t(picture.height + 1);
  picture.values.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::optional<int64_t> value = reader.Number(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max(), result.fault);
    // The values are incomplete on this path, so a caller must check fault before using
    // Picture::at.
    if (!value) return result;
    picture.values.push_back(int32_t(*value));
  }
  return result;
}

std::string_view FaultText(ReadFault fault) {
  switch (fault) {
    case ReadFault::kNone:
      // The empty text doubles as the sign of success: PaintPictureFromFile goes on only when its
      // failure text is empty.
      return "";
    case ReadFault::kNotANumber:
      return "Bad number in file";
    case ReadFault::kEndedEarly:
      return "Input past end of file";
    case ReadFault::kSizeOutOfRange:
      return "Picture size out of range";
  }
  return "";
}

}  // namespace dravik13::editor::picture_format
