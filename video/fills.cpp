#include <algorithm>
#include <cstring>
#include <utility>

#include "video/library.h"

namespace video {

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

}  // namespace

void Library::FillSpan(int16_t y, int16_t x1, int16_t x2, Color colour) {
  if (x1 >= x2) std::swap(x1, x2);
  const int32_t width = state_.width;
  int32_t left = x1, right = x2;
  if (right >= width) right = width - 1;
  if (left < 0) left = 0;
  if (right < 0 || left >= width || uint16_t(y) >= state_.height) return;
  uint32_t length = uint32_t(right - left + 1) << state_.pixelShift;
  FillBytes(LinearAddress(int16_t(left), y), FillPatternOf(PackColor(colour), state_.bytesPerPixel),
            length);
}

void Library::ClearScreen(Color colour) {
  // Rows with no gap between them are one run of bytes, filled bank by bank
  // in the order the rows would be.
  const uint32_t rowBytes = uint32_t(state_.width) << state_.pixelShift;
  if (state_.width > 0 && state_.height > 0 && rowBytes == state_.bytesPerLine &&
      uint32_t(uint16_t(state_.yOrigin)) + state_.height <= 0x10000 && state_.xOrigin == 0) {
    FillBytes(LinearAddress(0, 0), FillPatternOf(PackColor(colour), state_.bytesPerPixel),
              rowBytes * state_.height);
    return;
  }
  // One row past the end on both axes: the span clipping trims them away.
  for (int32_t y = 0; y <= state_.height; ++y)
    FillSpan(int16_t(y), 0, int16_t(state_.width), colour);
}

void Library::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (y1 > y2) std::swap(y1, y2);
  // Rows wholly above or below the surface would each be rejected by the span.
  int32_t top = std::max<int32_t>(y1, 0);
  int32_t bottom = std::min<int32_t>(y2, int32_t(state_.height) - 1);
  for (int32_t y = top; y <= bottom; ++y) FillSpan(int16_t(y), x1, x2, colour);
}

void Library::DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Top and bottom rows whole, the rows between at their two ends only, no
  // pixel twice. A span stores exactly what the outline's pixels would.
  FillSpan(y1, x1, x2, colour);
  uint32_t value = PackColor(colour);
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  const uint32_t size = std::min<uint32_t>(state_.bytesPerPixel, 4);
  auto plot = [&](int16_t x, int16_t y) {
    if (!InsideSurface(x, y)) return;
    const uint32_t linear = LinearAddress(x, y);
    uint8_t* pixel = WritableRow(linear, size);
    if (!pixel) return StoreBytes(linear, bytes, size);
    if (size == 1)
      *pixel = bytes[0];
    else if (size == 2)
      std::memcpy(pixel, bytes, 2);
    else
      std::memcpy(pixel, bytes, 4);
  };
  int32_t top = std::max<int32_t>(int32_t(y1) + 1, 0);
  int32_t bottom = std::min<int32_t>(int32_t(y2) - 1, int32_t(state_.height) - 1);
  for (int32_t y = top; y <= bottom; ++y) {
    plot(x1, int16_t(y));
    if (x2 != x1) plot(x2, int16_t(y));
  }
  if (y2 != y1) FillSpan(y2, x1, x2, colour);
}

}  // namespace video
