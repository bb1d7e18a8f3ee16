#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "video/firmware_requests.h"
#include "video/library.h"

namespace video {

namespace {

struct BiosFont {
  uint8_t selector;
  int16_t width, height;
};
constexpr BiosFont kBiosFonts[] = {{0x03, 8, 8}, {0x06, 8, 16}, {0x02, 8, 14}};

// A string has at most one segment of characters; one without its zero byte
// ends there rather than running round the segment for ever.
constexpr uint32_t kLongestText = 0x10000;

}  // namespace

void Library::SelectBiosFont(int16_t font) {
  if (font < 0 || font > 2) return;
  const BiosFont& chosen = kBiosFonts[font];
  platform::FarPtr glyphs = firmware::GetFontPointer(machine_, chosen.selector);
  state_.fontSegment = glyphs.segment;
  state_.fontOffset = glyphs.offset;
  state_.glyphWidth = chosen.width;
  state_.glyphHeight = chosen.height;
}

void Library::SetUserFont(uint16_t offset, uint16_t segment) {
  const platform::Memory& memory = machine_.memory();
  state_.glyphWidth = int16_t(memory.Read16(platform::FarPtr{segment, offset}));
  state_.glyphHeight = int16_t(memory.Read16(platform::FarPtr{segment, uint16_t(offset + 2)}));
  state_.fontSegment = segment;
  state_.fontOffset = uint16_t(offset + 4);
}

void Library::DrawText(int16_t x, int16_t y, uint16_t textOffset, uint16_t textSegment,
                       Color foreground, Color background) {
  const bool foregroundShown = foreground >= 0, backgroundShown = background >= 0;
  if (!foregroundShown && !backgroundShown) return;
  const uint32_t size = std::min<uint32_t>(state_.bytesPerPixel, 4);
  const uint32_t foregroundValue = PackColor(foreground), backgroundValue = PackColor(background);
  const platform::Memory& memory = machine_.memory();
  const int32_t cellWidth = state_.glyphWidth, cellHeight = state_.glyphHeight;
  const int32_t width = state_.width;
  if (cellWidth <= 0 || cellHeight <= 0) return;

  // Visible columns of one cell row, as pixels to store and runs of them.
  std::vector<uint8_t>& row = scratch_;
  row.resize(size_t(cellWidth) * size);
  std::vector<uint8_t> shown(static_cast<size_t>(cellWidth));

  int32_t cellX = x;
  for (uint32_t index = 0; index < kLongestText; ++index, cellX += cellWidth) {
    const uint8_t code = memory.Read8(platform::FarPtr{textSegment, uint16_t(textOffset + index)});
    if (code == 0) break;
    if (cellX >= width) break;  // this cell and all after it lie past the right edge
    if (cellX + cellWidth <= 0) continue;
    const int32_t first = std::max<int32_t>(0, -cellX);
    const int32_t last = std::min<int32_t>(cellWidth, width - cellX) - 1;
    const uint16_t glyph = uint16_t(state_.fontOffset + code * uint16_t(cellHeight));
    for (int32_t line = 0; line < cellHeight; ++line) {
      const int32_t rowY = y + line;
      if (uint32_t(rowY) >= state_.height) continue;
      const uint8_t bits =
          memory.Read8(platform::FarPtr{state_.fontSegment, uint16_t(glyph + line)});
      for (int32_t column = first; column <= last; ++column) {
        // Columns 8 to 15 of every 16 show the background: the glyph byte
        // sits in the high half of a 16-bit pattern that rotates left.
        const int32_t bit = column % 16;
        const bool set = bit < 8 && (bits >> (7 - bit) & 1);
        shown[size_t(column)] = set ? foregroundShown : backgroundShown;
        const uint32_t value = set ? foregroundValue : backgroundValue;
        std::memcpy(row.data() + size_t(column) * size, &value, size);
      }
      const uint32_t linear = LinearAddress(int16_t(cellX + first), int16_t(rowY));
      for (int32_t column = first; column <= last;) {
        while (column <= last && !shown[size_t(column)]) ++column;
        const int32_t start = column;
        while (column <= last && shown[size_t(column)]) ++column;
        if (column > start)
          StoreBytes(linear + uint32_t(start - first) * size, row.data() + size_t(start) * size,
                     uint32_t(column - start) * size);
      }
    }
  }
}

}  // namespace video
