#include <algorithm>
#include <cstring>
#include <utility>

#include "video/library.h"
#include "video/library_rows.h"

namespace dravik13::video {

namespace {

// The packed colour repeated so that it can be stored four bytes at a time.
uint32_t FillPatternOf(uint32_t packed, uint16_t bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1:
      return (packed & 0xFF) * 0x01010101u;
    case 2:
      return (packed & 0xFFFF) * 0x00010001u;
    default:
      return packed;
  }
}

// The two ends of `count` rows a line apart, from `row` down; where the row
// after them starts.
template <uint32_t Size>
uint8_t* StoreBoxSides(uint8_t* row, uint32_t line, uint32_t rowBytes, uint32_t count,
                       uint32_t value) {
  for (uint32_t i = 0; i < count; ++i, row += line) {
    std::memcpy(row, &value, Size);
    std::memcpy(row + rowBytes - Size, &value, Size);
  }
  return row;
}

// `count` rows of `length` bytes a line apart from `row` down, each filled as
// FillPattern would: the stores a row takes are chosen once for the box.
void FillPatternRows(uint8_t* row, uint32_t line, uint32_t count, uint32_t pattern,
                     uint32_t length) {
  const unsigned bits = (length & 3) * 8;
  const uint32_t tail = bits ? (pattern >> bits | pattern << (32 - bits)) : pattern;
  if (length >= 4 && length <= 8) {
    for (uint32_t i = 0; i < count; ++i, row += line) {
      std::memcpy(row, &pattern, 4);
      std::memcpy(row + length - 4, &tail, 4);
    }
  } else if (length > 8 && length <= 16) {
    const uint64_t head8 = pattern * 0x100000001ull, tail8 = tail * 0x100000001ull;
    for (uint32_t i = 0; i < count; ++i, row += line) {
      std::memcpy(row, &head8, 8);
      std::memcpy(row + length - 8, &tail8, 8);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i, row += line) FillPattern(row, pattern, length);
  }
}

}  // namespace

void Library::FillSpan(int16_t y, int16_t x1, int16_t x2, Color colour) {
  if (referencePaths_) return ReferenceFillSpan(y, x1, x2, colour);
  if (x1 >= x2) std::swap(x1, x2);
  const int32_t width = state().width;
  int32_t left = x1, right = x2;
  if (right >= width) right = width - 1;
  if (left < 0) left = 0;
  if (right < 0 || left >= width || uint16_t(y) >= state().height) return;
  uint32_t length = uint32_t(right - left + 1) << state().pixelShift;
  FillBytes(LinearAddress(int16_t(left), y),
            FillPatternOf(PackColor(colour), state().bytesPerPixel), length);
}

void Library::ClearScreen(Color colour) {
  if (referencePaths_) return ReferenceClearScreen(colour);
  // Rows with no gap between them are one run of bytes, filled bank by bank
  // in the order the rows would be.
  const uint32_t rowBytes = uint32_t(state().width) << state().pixelShift;
  if (state().width > 0 && state().height > 0 && rowBytes == state().bytesPerLine &&
      uint32_t(uint16_t(state().yOrigin)) + state().height <= 0x10000 && state().xOrigin == 0) {
    FillBytes(LinearAddress(0, 0), FillPatternOf(PackColor(colour), state().bytesPerPixel),
              rowBytes * state().height);
    return;
  }
  // One row past the end on both axes: the span clipping trims them away.
  for (int32_t y = 0; y <= state().height; ++y)
    FillSpan(int16_t(y), 0, int16_t(state().width), colour);
}

void Library::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (referencePaths_) return ReferenceFillBox(x1, y1, x2, y2, colour);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 >= x2) std::swap(x1, x2);
  // Every row is the same span: clipped, packed and addressed once, then
  // stepped down a line at a time. Rows wholly above or below the surface
  // would each be rejected by the span.
  const int32_t width = state().width;
  const int32_t left = std::max<int32_t>(x1, 0), right = std::min<int32_t>(x2, width - 1);
  const int32_t top = std::max<int32_t>(y1, 0);
  const int32_t bottom = std::min<int32_t>(y2, int32_t(state().height) - 1);
  if (right < 0 || left >= width || top > bottom) return;
  const uint32_t length = uint32_t(right - left + 1) << state().pixelShift;
  const uint32_t pattern = FillPatternOf(PackColor(colour), state().bytesPerPixel);
  // Most boxes lie in one bank: one bank selection, as the first row would
  // make it, and no look at the window for the rows after it.
  const uint32_t count = uint32_t(bottom - top + 1);
  if (uint8_t* rows = OneBankRows(int16_t(left), int16_t(top), count, length))
    return FillPatternRows(rows, state().bytesPerLine, count, pattern, length);
  FillBoxRows(int16_t(left), int16_t(top), count, pattern, length);
}

void Library::FillBoxRows(int16_t x, int16_t y, uint32_t count, uint32_t pattern, uint32_t length) {
  HeldBank held;
  DownwardWalk rows = WalkDown(x, y);
  for (uint32_t i = 0;; ++i) {
    FillBytes(held, rows.linear, pattern, length);
    if (i + 1 == count) break;
    rows.Next();
  }
}

template <uint32_t Size>
void Library::DrawBoxSides(int16_t x1, int16_t x2, int16_t top, int16_t bottom, bool leftShown,
                           bool rightShown, uint32_t value, HeldBank& outer) {
  HeldBank held = outer;  // a local the stores below cannot be taken to change
  auto plot = [&](uint32_t linear) {
    if (uint8_t* pixel = HeldRow(held, linear, Size)) {
      std::memcpy(pixel, &value, Size);
      return;
    }
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    StoreBytes(linear, bytes, Size);
  };
  // Both ends of a row are a fixed distance apart and step down together.
  DownwardWalk lefts = WalkDown(x1, top), rights = WalkDown(x2, top);
  const uint32_t line = state().bytesPerLine;
  for (int32_t y = top;;) {
    // The rows from here whose shown ends all lie in the held bank, before
    // the line number wraps, are stored straight through its view.
    const uint32_t run = RowsInHeldBank(held, leftShown ? lefts.linear : rights.linear,
                                        rightShown ? rights.linear : lefts.linear, Size, lefts.row,
                                        uint32_t(bottom - y + 1));
    if (run > 0) {
      uint8_t* left = held.window + uint16_t(lefts.linear);
      uint8_t* right = held.window + uint16_t(rights.linear);
      for (uint32_t i = 0; i < run; ++i, left += line, right += line) {
        if (leftShown) std::memcpy(left, &value, Size);
        if (rightShown) std::memcpy(right, &value, Size);
      }
      y += int32_t(run);
      if (y > bottom) break;
      lefts.Skip(run - 1);
      rights.Skip(run - 1);
    } else {
      if (leftShown) plot(lefts.linear);
      if (rightShown) plot(rights.linear);
      if (y == bottom) break;
      ++y;
    }
    lefts.Next();
    rights.Next();
  }
  outer = held;
}

uint32_t Library::RowsInHeldBank(const HeldBank& held, uint32_t first, uint32_t last, uint32_t size,
                                 uint16_t row, uint32_t rows) const {
  // A column that wraps round 16 bits may put the last pixel first.
  const uint32_t low = std::min(first, last), high = std::max(first, last);
  if (!held.window || held.generation != window_->generation() || low >> 16 != held.bank ||
      high >> 16 != held.bank || uint32_t(uint16_t(high)) + size > BankWindow::kSize)
    return 0;
  const uint32_t room = (BankWindow::kSize - size - uint16_t(high)) / state().bytesPerLine + 1;
  return std::min({rows, room, 0x10000u - row});
}

// An outline wholly on the surface and in one bank, through the window
// looked at once; false, with nothing drawn, for any other. The top and
// bottom rows are one two-row fill: within the bank the order of the stores
// makes no difference.
bool Library::DrawBoxInOneBank(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t value,
                               uint32_t pattern) {
  const uint32_t size = state().bytesPerPixel;
  if (x1 < 0 || y1 < 0 || x2 >= int32_t(state().width) || y2 >= int32_t(state().height) ||
      y2 - y1 < 2 || (size != 1 && size != 2 && size != 4))
    return false;
  const uint32_t rowBytes = uint32_t(x2 - x1 + 1) * size;
  uint8_t* top = OneBankRows(x1, y1, uint32_t(y2 - y1 + 1), rowBytes);
  if (!top) return false;
  const uint32_t line = state().bytesPerLine;
  const uint32_t sides = uint32_t(y2 - y1 - 1);
  FillPatternRows(top, line * (sides + 1), 2, pattern, rowBytes);
  switch (size) {
    case 1:
      StoreBoxSides<1>(top + line, line, rowBytes, sides, value);
      break;
    case 2:
      StoreBoxSides<2>(top + line, line, rowBytes, sides, value);
      break;
    default:
      StoreBoxSides<4>(top + line, line, rowBytes, sides, value);
      break;
  }
  return true;
}

void Library::DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (referencePaths_) return ReferenceDrawBox(x1, y1, x2, y2, colour);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const uint32_t value = PackColor(colour);
  const uint32_t pattern = FillPatternOf(value, state().bytesPerPixel);
  if (!DrawBoxInOneBank(x1, y1, x2, y2, value, pattern))
    DrawBoxAnywhere(x1, y1, x2, y2, value, pattern);
}

void Library::DrawBoxAnywhere(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t value,
                              uint32_t pattern) {
  // Top and bottom rows whole, the rows between at their two ends only, no
  // pixel twice, in the order of a walk round the outline.
  const int32_t width = state().width, height = state().height;
  const int32_t left = std::max<int32_t>(x1, 0), right = std::min<int32_t>(x2, width - 1);
  HeldBank held;
  auto edgeRow = [&](int16_t y) {
    if (right < 0 || left >= width || uint16_t(y) >= height) return;
    FillBytes(held, LinearAddress(int16_t(left), y), pattern,
              uint32_t(right - left + 1) << state().pixelShift);
  };
  edgeRow(y1);
  const bool leftShown = uint16_t(x1) < width, rightShown = x2 != x1 && uint16_t(x2) < width;
  const int32_t top = std::max<int32_t>(int32_t(y1) + 1, 0);
  const int32_t bottom = std::min<int32_t>(int32_t(y2) - 1, height - 1);
  if ((leftShown || rightShown) && top <= bottom) {
    switch (std::min<uint32_t>(state().bytesPerPixel, 4)) {
      case 1:
        DrawBoxSides<1>(x1, x2, int16_t(top), int16_t(bottom), leftShown, rightShown, value, held);
        break;
      case 2:
        DrawBoxSides<2>(x1, x2, int16_t(top), int16_t(bottom), leftShown, rightShown, value, held);
        break;
      default:
        DrawBoxSides<4>(x1, x2, int16_t(top), int16_t(bottom), leftShown, rightShown, value, held);
        break;
    }
  }
  if (y2 != y1) edgeRow(y2);
}

}  // namespace dravik13::video
