#pragma once

#include <cstdint>

#include "video/library.h"
#include "video/surface_state.h"

// The library's own units: where a pixel of the current surface lies and how
// its bank is reached, kept inline for the fast paths that ask at every row.

namespace dravik13::video {

inline uint32_t Library::LinearAddress(int16_t x, int16_t y) const {
  const uint16_t row = uint16_t(y + state().yOrigin);
  const uint16_t column = uint16_t(x + state().xOrigin);
  return uint32_t(row) * state().bytesPerLine + uint16_t(column << state().pixelShift);
}

inline void Library::SelectBank(uint16_t bank) {
  if (state().surfaceSegment == kScreenSegment) {
    if (uint16_t(bank << state().windowShift) != state().currentWindow) SelectVesaBank(bank);
  } else if (bank != state().emsBank) {
    MapEmsBank(bank);
  }
}

inline Library::DownwardWalk Library::WalkDown(int16_t x, int16_t y) const {
  const uint32_t columnBytes = uint16_t(uint16_t(x + state().xOrigin) << state().pixelShift);
  return DownwardWalk{LinearAddress(x, y), columnBytes, state().bytesPerLine,
                      uint16_t(y + state().yOrigin)};
}

inline bool Library::InsideSurface(int16_t x, int16_t y) const {
  return uint16_t(x) < state().width && uint16_t(y) < state().height;
}

inline uint32_t Library::PackColor(Color colour) const {
  const uint32_t c = uint32_t(colour);
  const uint32_t red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
  switch (state().bitsPerPixel) {
    case 8:
      return c & 0xFF;
    case 15:
      return (red & 0x3F) << 10 | (green & 0x1F) << 5 | (blue & 0x1F);
    case 16:
      return (red & 0x1F) << 11 | (green & 0x3F) << 5 | (blue & 0x1F);
    default:
      return c;
  }
}

}  // namespace dravik13::video
