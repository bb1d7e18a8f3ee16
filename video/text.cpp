#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/library_rows.h"

namespace dravik13::video {

namespace {

struct BiosFont {
  uint8_t selector;
  int16_t width, height;
};
constexpr BiosFont kBiosFonts[] = {{0x03, 8, 8}, {0x06, 8, 16}, {0x02, 8, 14}};

// A string has at most one segment of characters; one without its zero byte
// ends there rather than running round the segment for ever.
constexpr uint32_t kLongestText = 0x10000;

// For each glyph byte, byte i all ones where column i (bit 7 - i) is set.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
  std::array<uint64_t, 256> spread{};
  for (uint32_t bits = 0; bits < 256; ++bits)
    for (uint32_t column = 0; column < 8; ++column)
      spread[bits] |= uint64_t(bits >> (7 - column) & 1) * (uint64_t(0xFF) << (8 * column));
  return spread;
}();

}  // namespace

void Library::SelectBiosFont(int16_t font) {
  if (font < 0 || font > 2) return;
  const BiosFont& chosen = kBiosFonts[font];
  platform::FarPtr glyphs = firmware::GetFontPointer(machine_, chosen.selector);
  state().fontSegment = glyphs.segment;
  state().fontOffset = glyphs.offset;
  state().glyphWidth = chosen.width;
  state().glyphHeight = chosen.height;
}

void Library::SetUserFont(uint16_t offset, uint16_t segment) {
  const platform::Memory& memory = machine_.memory();
  state().glyphWidth = int16_t(memory.Read16(platform::FarPtr{segment, offset}));
  state().glyphHeight = int16_t(memory.Read16(platform::FarPtr{segment, uint16_t(offset + 2)}));
  state().fontSegment = segment;
  state().fontOffset = uint16_t(offset + 4);
}

void Library::DrawText(int16_t x, int16_t y, uint16_t textOffset, uint16_t textSegment,
                       Color foreground, Color background, int16_t lastX) {
  if (referencePaths_)
    return ReferenceDrawText(x, y, textOffset, textSegment, foreground, background, lastX);
  const bool foregroundShown = foreground >= 0, backgroundShown = background >= 0;
  if (!foregroundShown && !backgroundShown) return;
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  const uint32_t foregroundValue = PackColor(foreground), backgroundValue = PackColor(background);
  const platform::Memory& memory = machine_.memory();
  const int32_t cellWidth = state().glyphWidth, cellHeight = state().glyphHeight;
  // The right edge of what may be drawn: the surface's, or lastX's if nearer.
  const int32_t width = std::min<int32_t>(state().width, int32_t(lastX) + 1);
  // A last column left of the surface leaves nothing to draw; a cell across
  // the left edge would otherwise have an empty, negative run of columns.
  if (cellWidth <= 0 || cellHeight <= 0 || width <= 0) return;
  if (cellWidth <= 8) PrepareGlyphRows(foreground, background);

  // Visible columns of one cell row, as pixels to store and runs of them.
  std::vector<uint8_t>& row = scratch_;
  row.resize(size_t(cellWidth) * size);
  std::vector<uint8_t>& shown = shownScratch_;
  shown.resize(size_t(cellWidth));

  int32_t cellX = x;
  for (uint32_t index = 0; index < kLongestText; ++index, cellX += cellWidth) {
    const uint8_t code = memory.Read8(platform::FarPtr{textSegment, uint16_t(textOffset + index)});
    if (code == 0) break;
    if (cellX >= width) break;  // this cell and all after it lie past the right edge
    if (cellX + cellWidth <= 0) continue;
    const int32_t first = std::max<int32_t>(0, -cellX);
    const int32_t last = std::min<int32_t>(cellWidth, width - cellX) - 1;
    const uint16_t glyph = uint16_t(state().fontOffset + code * uint16_t(cellHeight));
    const uint8_t* glyphBytes =
        uint32_t(glyph) + uint32_t(cellHeight) <= 0x10000
            ? memory.ReadableSpan(platform::FarPtr{state().fontSegment, glyph},
                                  uint32_t(cellHeight))
            : nullptr;
    const bool narrow = cellWidth <= 8;
    if (cellWidth == 8 && first == 0 && last == 7 && foregroundShown && backgroundShown) {
      // Whole cells in both colours: every row one store of its eight pixels.
      switch (size) {
        case 1:
          DrawWholeCell<1>(cellX, y, glyph, glyphBytes, cellHeight);
          continue;
        case 2:
          DrawWholeCell<2>(cellX, y, glyph, glyphBytes, cellHeight);
          continue;
        default:
          DrawWholeCell<4>(cellX, y, glyph, glyphBytes, cellHeight);
          continue;
      }
    }
    for (int32_t line = 0; line < cellHeight; ++line) {
      const int32_t rowY = y + line;
      if (uint32_t(rowY) >= state().height) continue;
      const uint8_t bits =
          glyphBytes ? glyphBytes[line]
                     : memory.Read8(platform::FarPtr{state().fontSegment, uint16_t(glyph + line)});
      const uint32_t linear = LinearAddress(int16_t(cellX + first), int16_t(rowY));
      const uint32_t count = uint32_t(last - first + 1);
      if (narrow) {
        StoreCellRow(linear, glyphRows_->pixels.data() + (size_t(bits) * 8 + size_t(first)) * size,
                     glyphRows_->shown.data() + size_t(bits) * 8 + size_t(first), count);
        continue;
      }
      for (int32_t column = first; column <= last; ++column) {
        // Columns 8 to 15 of every 16 show the background: the glyph byte
        // sits in the high half of a 16-bit pattern that rotates left.
        const int32_t bit = column % 16;
        const bool set = bit < 8 && (bits >> (7 - bit) & 1);
        shown[size_t(column)] = set ? foregroundShown : backgroundShown;
        PutPixelBytes(row.data() + size_t(column) * size, set ? foregroundValue : backgroundValue,
                      size);
      }
      StoreCellRow(linear, row.data() + size_t(first) * size, shown.data() + first, count);
    }
  }
}

template <uint32_t Size>
void Library::DrawWholeCell(int32_t cellX, int32_t y, uint16_t glyph, const uint8_t* glyphBytes,
                            int32_t cellHeight) {
  const platform::Memory& memory = machine_.memory();
  const uint8_t* pixels = glyphRows_->pixels.data();
  const int32_t top = std::max<int32_t>(y, 0);
  const int32_t bottom = std::min<int32_t>(y + cellHeight, int32_t(state().height)) - 1;
  if (top > bottom) return;
  if (glyphBytes) {
    // A cell in one bank: its rows a line apart through one look at the window.
    if (uint8_t* at =
            OneBankRows(int16_t(cellX), int16_t(top), uint32_t(bottom - top + 1), 8 * Size)) {
      for (int32_t line = top - y; line <= bottom - y; ++line, at += state().bytesPerLine)
        std::memcpy(at, pixels + size_t(glyphBytes[line]) * 8 * Size, 8 * Size);
      return;
    }
  }
  HeldBank held;
  DownwardWalk rows = WalkDown(int16_t(cellX), int16_t(top));
  for (int32_t rowY = top;; ++rowY) {
    const int32_t line = rowY - y;
    const uint8_t bits =
        glyphBytes ? glyphBytes[line]
                   : memory.Read8(platform::FarPtr{state().fontSegment, uint16_t(glyph + line)});
    const uint8_t* row = pixels + size_t(bits) * 8 * Size;
    if (uint8_t* at = HeldRow(held, rows.linear, 8 * Size))
      std::memcpy(at, row, 8 * Size);
    else
      StoreBytes(rows.linear, row, 8 * Size);
    if (rowY == bottom) break;
    rows.Next();
  }
}

void Library::PrepareGlyphRows(Color foreground, Color background) {
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  for (GlyphRows& kept : glyphRowsKept_)
    if (kept.valid && kept.foreground == foreground && kept.background == background &&
        kept.size == size && kept.bitsPerPixel == state().bitsPerPixel) {
      glyphRows_ = &kept;
      return;
    }
  glyphRows_ = &glyphRowsKept_[nextGlyphRows_];
  nextGlyphRows_ = (nextGlyphRows_ + 1) % glyphRowsKept_.size();
  GlyphRows& rows = *glyphRows_;
  rows.valid = true;
  rows.foreground = foreground;
  rows.background = background;
  rows.size = size;
  rows.bitsPerPixel = state().bitsPerPixel;
  rows.pixels.resize(256 * 8 * size);
  rows.shown.resize(256 * 8);
  const uint32_t foregroundValue = PackColor(foreground), backgroundValue = PackColor(background);
  if (size == 1) {
    // Eight pixels and eight flags a row as two words: each glyph bit spread
    // to a byte of ones picks the foreground's byte or the background's.
    const uint64_t ones = 0x0101010101010101ull;
    const uint64_t front = (foregroundValue & 0xFF) * ones, back = (backgroundValue & 0xFF) * ones;
    const uint64_t frontShown = foreground >= 0 ? ones : 0, backShown = background >= 0 ? ones : 0;
    for (uint32_t bits = 0; bits < 256; ++bits) {
      const uint64_t set = kSpreadBits[bits];
      const uint64_t pixels = (front & set) | (back & ~set);
      const uint64_t shown = (frontShown & set) | (backShown & ~set);
      std::memcpy(rows.pixels.data() + bits * 8, &pixels, 8);
      std::memcpy(rows.shown.data() + bits * 8, &shown, 8);
    }
    return;
  }
  for (uint32_t bits = 0; bits < 256; ++bits)
    for (uint32_t column = 0; column < 8; ++column) {
      const bool set = bits >> (7 - column) & 1;
      rows.shown[bits * 8 + column] = set ? foreground >= 0 : background >= 0;
      PutPixelBytes(rows.pixels.data() + (bits * 8 + column) * size,
                    set ? foregroundValue : backgroundValue, size);
    }
}

void Library::StoreCellRow(uint32_t linear, const uint8_t* pixels, const uint8_t* shown,
                           uint32_t count) {
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  if (count == 8) {  // a whole narrow cell row: its eight flags as one word
    uint64_t flags;
    std::memcpy(&flags, shown, 8);
    if (flags == 0) return;
    if (size == 1 && flags == 0x0101010101010101ull) {
      if (uint8_t* row = WritableRow(linear, 8)) {
        std::memcpy(row, pixels, 8);
        return;
      }
    }
  }
  uint32_t visible = 0;
  for (uint32_t i = 0; i < count; ++i) visible += shown[i];
  if (visible == 0) return;
  if (visible == count) {
    StoreBytes(linear, pixels, count * size);
    return;
  }
  if (uint8_t* row = WritableRow(linear, count * size)) {
    for (uint32_t i = 0; i < count; ++i)
      if (shown[i]) {
        if (size == 1)
          row[i] = pixels[i];
        else if (size == 2)
          std::memcpy(row + i * 2, pixels + i * 2, 2);
        else
          std::memcpy(row + i * 4, pixels + i * 4, 4);
      }
    return;
  }
  // Across a bank end: runs of shown pixels, each selecting its banks in turn.
  for (uint32_t i = 0; i < count;) {
    while (i < count && !shown[i]) ++i;
    const uint32_t start = i;
    while (i < count && shown[i]) ++i;
    if (i > start) StoreBytes(linear + start * size, pixels + start * size, (i - start) * size);
  }
}

}  // namespace dravik13::video
