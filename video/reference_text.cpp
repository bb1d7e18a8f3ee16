// The plain version of text: every pixel of every cell picked from its glyph
// bit, in the order the operation is defined. The fast paths in text.cpp
// (glyph rows made ahead for a pair of colours, whole cells in one bank
// through one look at the window) must leave the same pixels and make the
// same firmware and driver requests in the same order.

#include <algorithm>

#include "platform/machine.h"
#include "video/library.h"
#include "video/library_addressing.h"

namespace dravik13::video {

namespace {

// A string has at most one segment of characters.
constexpr uint32_t kLongestText = 0x10000;

}  // namespace

void Library::ReferenceDrawText(int16_t x, int16_t y, uint16_t textOffset, uint16_t textSegment,
                                Color foreground, Color background, int16_t lastX) {
  const platform::Memory& memory = machine_.memory();
  const uint32_t foregroundValue = PackColor(foreground), backgroundValue = PackColor(background);
  const int32_t cellWidth = state().glyphWidth, cellHeight = state().glyphHeight;
  if (cellWidth <= 0 || cellHeight <= 0) return;
  // Columns right of lastX are left alone, as those past the surface's edge are.
  const int32_t width = std::min<int32_t>(state().width, int32_t(lastX) + 1);
  int32_t cellX = x;
  for (uint32_t index = 0; index < kLongestText; ++index, cellX += cellWidth) {
    const uint8_t code = memory.Read8(platform::FarPtr{textSegment, uint16_t(textOffset + index)});
    if (code == 0) break;
    const uint16_t glyph = uint16_t(state().fontOffset + code * uint16_t(cellHeight));
    for (int32_t line = 0; line < cellHeight; ++line) {
      // The glyph byte in the high half of a 16-bit pattern rotated left a
      // column at a time: bit 7 - (k mod 16) for column k while k mod 16 is
      // below 8, background for the other eight.
      uint16_t pattern = uint16_t(
          memory.Read8(platform::FarPtr{state().fontSegment, uint16_t(glyph + line)}) << 8);
      for (int32_t column = 0; column < cellWidth; ++column) {
        const bool set = pattern & 0x8000;
        pattern = uint16_t(pattern << 1 | pattern >> 15);
        const Color colour = set ? foreground : background;
        const int32_t px = cellX + column, py = y + line;
        if (colour < 0 || px < 0 || px >= width || uint32_t(py) >= state().height) continue;
        ReferenceStorePixel(LinearAddress(int16_t(px), int16_t(py)),
                            set ? foregroundValue : backgroundValue);
      }
    }
  }
}

}  // namespace dravik13::video
