/*
 * Turns the card's mode, video memory and colour table into a frame of 0x00RRGGBB pixels, and
 * tells when that picture may have changed. RenderDisplay sizes the frame and hands it to one
 * renderer: text, planar and 8-bit modes look their colours up in a palette built from the DAC,
 * while deeper modes take them from the pixel's own bit fields. The packed and direct renderers
 * clip each row to the end of video memory and paint the rest black. DisplayWatch compares the
 * source bytes and generation counters with those of its last reported change, so ShownBytes must
 * cover what the renderers read.
 */
#include "platform/video_card/display.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "platform/video_card/code_page_437.h"
#include "platform/video_card/firmware_fonts.h"
#include "platform/video_card/video_card.h"

namespace dravik13::platform {

namespace {

using Palette = std::array<uint32_t, 256>;

constexpr uint32_t kBlack = 0;
constexpr unsigned kGlyphHeight = 16;
constexpr unsigned kPlaneBytes = 64u << 10;  // mode 12h: plane p at p * 64 KB

// Repeats the top two bits at the bottom so that the full range is reached: 63 gives 252 | 3 =
// 255, 32 gives 128 | 2 = 130, and 0 stays 0.
uint32_t Widen6(uint8_t value) { return uint32_t(value << 2 | value >> 4); }

// Converted once per frame, so that each pixel afterwards costs one array lookup.
Palette PaletteOf(const Dac& dac) {
  Palette palette;
  for (unsigned i = 0; i < 256; ++i) {
    const DacColor& color = dac.table()[i];
    palette[i] = Widen6(color.red) << 16 | Widen6(color.green) << 8 | Widen6(color.blue);
  }
  return palette;
}

// The bytes of video memory from `offset` on that a row of `rowBytes` may
// read: fewer than `rowBytes` where the row runs past the end.
size_t RowBytesAvailable(std::span<const uint8_t> vram, uint64_t offset, size_t rowBytes) {
  // Must come before the subtraction below, which would wrap around for an offset past the end.
  if (offset >= vram.size()) return 0;
  return std::min<uint64_t>(rowBytes, vram.size() - offset);
}

// Nothing is clipped here: the frame must have room for rows() * 16 lines of columns() * 8 pixels.
void RenderText(const VideoCard& card, const Palette& palette, uint32_t* out) {
  std::span<const uint8_t> page = card.textPage();
  unsigned columns = card.columns(), width = card.width();
  const uint8_t* font = firmware_fonts::kGlyphs8x16.data();
  for (unsigned row = 0; row < card.rows(); ++row) {
    for (unsigned column = 0; column < columns; ++column) {
      // A cell is a character byte followed by an attribute byte. With 80 columns, row 1, column 2
      // starts at (80 + 2) * 2 = 164.
      size_t cell = (size_t(row) * columns + column) * 2;
      uint8_t code = page[cell], attribute = page[cell + 1];
      // Bit 7 of the attribute brightens the background; nothing blinks.
      uint32_t foreground = palette[attribute & 0x0F], background = palette[attribute >> 4];
      const uint8_t* glyph = font + code * kGlyphHeight;
      uint32_t* cellOut = out + size_t(row) * kGlyphHeight * width + column * 8;
      for (unsigned line = 0; line < kGlyphHeight; ++line, cellOut += width) {
        uint8_t bits = glyph[line];
        // The shift happens in int, so the 80h test picks bit 7 - x and the glyph comes out left
        // to right.
        for (unsigned x = 0; x < 8; ++x) cellOut[x] = (bits << x) & 0x80 ? foreground : background;
      }
    }
  }
}

// Mode 12h: four planes of 80 bytes a line, the leftmost pixel in bit 7; the
// four bits of a pixel pick one of the 16 text colours.
void RenderPlanar(const VideoCard& card, const Palette& palette, uint32_t* out) {
  std::span<const uint8_t> vram = card.vram();
  unsigned width = card.width(), bytesPerLine = card.bytesPerLine();
  for (unsigned y = 0; y < card.height(); ++y) {
    for (unsigned x = 0; x < width; ++x) {
      // Pixel x = 10 lies in byte 1 of its line at bit 5. The display start is not applied in this
      // mode.
      size_t at = size_t(y) * bytesPerLine + x / 8;
      unsigned bit = 7 - x % 8, index = 0;
      for (unsigned plane = 0; plane < 4; ++plane)
        index |= ((vram[plane * kPlaneBytes + at] >> bit) & 1u) << plane;
      *out++ = palette[index];
    }
  }
}

void RenderPacked(const VideoCard& card, const Palette& palette, uint32_t* out) {
  std::span<const uint8_t> vram = card.vram();
  unsigned width = card.width();
  for (unsigned y = 0; y < card.height(); ++y, out += width) {
    // Computed in 64 bits, so a large start plus many long lines cannot wrap back into video
    // memory.
    uint64_t offset = card.displayStart() + uint64_t(y) * card.bytesPerLine();
    size_t shown = RowBytesAvailable(vram, offset, width);
    const uint8_t* source = vram.data() + offset;
    for (size_t x = 0; x < shown; ++x) out[x] = palette[source[x]];
    std::fill(out + shown, out + width, kBlack);
  }
}

// One channel of a direct-colour pixel: where it lies and its values widened
// to 8 bits by repeating the top bits into the low ones.
struct Channel {
  unsigned position = 0;
  uint32_t mask = 0;
  std::array<uint8_t, 256> widened{};

  // Fills the table once per channel, so converting a pixel needs only a shift, a mask and a
  // lookup. A field of size 0 leaves the table zero and the channel contributes nothing.
  Channel(uint8_t size, uint8_t fieldPosition) : position(fieldPosition) {
    unsigned bits = std::min<unsigned>(size, 8);
    mask = bits ? (1u << bits) - 1 : 0;
    // A 10-bit field at bit 20 is read as 8 bits from bit 22.
    position = fieldPosition + (size - bits);  // wider than 8 bits: keep the top 8
    for (unsigned value = 0; value <= mask && bits; ++value) {
      uint32_t wide = 0;
      // Lays copies of the value side by side from bit 7 down until the byte is full. For 5 bits
      // the shifts are 3 and -2, so 16 becomes 128 | 4 = 132 and 31 becomes 255; a 1-bit field
      // gives 0 or 255.
      for (int shift = 8 - int(bits); shift > -int(bits); shift -= int(bits))
        wide |= shift >= 0 ? value << shift : value >> -shift;
      widened[value] = uint8_t(wide);
    }
  }
  uint32_t operator()(uint32_t pixel) const { return widened[(pixel >> position) & mask]; }
};

template <unsigned kBytes>
uint32_t LoadPixel(const uint8_t* at) {
  // Starts at zero because 2- and 3-byte pixels leave the upper bytes unwritten. Copying exactly
  // kBytes also keeps the last pixel from reading beyond its row.
  uint32_t value = 0;
  std::memcpy(&value, at, kBytes);  // video memory is little endian, as the host is
  return value;
}

// The usual 32-bit layout is already 0x00RRGGBB once the spare byte is dropped.
void RenderStandard32Rows(const VideoCard& card, uint32_t* out) {
  std::span<const uint8_t> vram = card.vram();
  unsigned width = card.width();
  for (unsigned y = 0; y < card.height(); ++y, out += width) {
    uint64_t offset = card.displayStart() + uint64_t(y) * card.bytesPerLine();
    // The division drops a pixel that is cut by the end of video memory; it is painted black with
    // the rest.
    size_t shown = RowBytesAvailable(vram, offset, size_t(width) * 4) / 4;
    std::memcpy(out, vram.data() + offset, shown * 4);
    for (size_t x = 0; x < shown; ++x) out[x] &= 0x00FFFFFF;
    std::fill(out + shown, out + width, kBlack);
  }
}

template <unsigned kBytes>
void RenderDirectRows(const VideoCard& card, uint32_t* out) {
  ColorMasks masks = card.masks();
  // Built before the row loop, since each constructor fills up to 256 entries.
  Channel red(masks.redSize, masks.redPosition), green(masks.greenSize, masks.greenPosition),
      blue(masks.blueSize, masks.bluePosition);
  std::span<const uint8_t> vram = card.vram();
  unsigned width = card.width();
  for (unsigned y = 0; y < card.height(); ++y, out += width) {
    uint64_t offset = card.displayStart() + uint64_t(y) * card.bytesPerLine();
    size_t shown = RowBytesAvailable(vram, offset, size_t(width) * kBytes) / kBytes;
    const uint8_t* source = vram.data() + offset;
    for (size_t x = 0; x < shown; ++x, source += kBytes) {
      uint32_t pixel = LoadPixel<kBytes>(source);
      out[x] = red(pixel) << 16 | green(pixel) << 8 | blue(pixel);
    }
    std::fill(out + shown, out + width, kBlack);
  }
}

void RenderDirect(const VideoCard& card, uint32_t* out) {
  // Depths 15 and 16 both take two bytes and differ only in their masks.
  switch (BytesPerPixel(card.bitsPerPixel())) {
    case 2:
      return RenderDirectRows<2>(card, out);
    case 3:
      return RenderDirectRows<3>(card, out);
    default:
      // The comparison includes the reserved field, so a layout that differs only there takes the
      // general path, which ignores that field.
      if (card.masks() == StandardMasks(32)) return RenderStandard32Rows(card, out);
      return RenderDirectRows<4>(card, out);
  }
}

bool IsBlank(uint8_t code) { return code == ' ' || code == 0; }

}  // namespace

void RenderDisplay(const Machine& machine, Frame& frame) {
  const VideoCard& card = machine.video();
  frame.width = card.width();
  frame.height = card.height();
  // Old pixels may survive the resize, so a renderer has to write the whole frame.
  frame.pixels.resize(size_t(frame.width) * frame.height);
  uint32_t* out = frame.pixels.data();
  if (card.isText()) return RenderText(card, PaletteOf(card.dac()), out);
  if (card.isPlanar()) return RenderPlanar(card, PaletteOf(card.dac()), out);
  if (card.bitsPerPixel() == 8) return RenderPacked(card, PaletteOf(card.dac()), out);
  RenderDirect(card, out);
}

namespace {

// The bytes of video memory the display is made from, at most `bytes` from
// `offset` on.
std::span<const uint8_t> VideoBytes(const VideoCard& card, uint64_t offset, uint64_t bytes) {
  std::span<const uint8_t> vram = card.vram();
  if (offset >= vram.size()) return {};
  return vram.subspan(size_t(offset), size_t(std::min<uint64_t>(bytes, vram.size() - offset)));
}

// Gives the bytes that DisplayWatch compares. In packed and direct modes they include any padding
// between rows, so a write there counts as a change although the picture stays the same.
std::span<const uint8_t> ShownBytes(const VideoCard& card) {
  if (card.isText()) return card.textPage();
  const uint64_t rows = uint64_t(card.height()) * card.bytesPerLine();
  // The four planes of mode 12h lie kPlaneBytes apart: all of them.
  if (card.isPlanar()) return VideoBytes(card, 0, 3 * uint64_t(kPlaneBytes) + rows);
  return VideoBytes(card, card.displayStart(), rows);
}

}  // namespace

// A look that returns true stores the new state, so two hosts sharing one watch would take changes
// from each other. A colour-table write counts even in direct-colour modes, which do not use the
// table.
bool DisplayWatch::Changed(const Machine& machine) {
  const VideoCard& card = machine.video();
  std::span<const uint8_t> shown = ShownBytes(card);
  // The counters are compared first because they are cheap. The size test must precede std::equal,
  // which would otherwise read past the end of shown_.
  const bool same = looked_ && displayGeneration_ == card.displayGeneration() &&
                    dacGeneration_ == card.dac().generation() && shown_.size() == shown.size() &&
                    std::equal(shown.begin(), shown.end(), shown_.begin());
  if (same) return false;
  looked_ = true;
  displayGeneration_ = card.displayGeneration();
  dacGeneration_ = card.dac().generation();
  shown_.assign(shown.begin(), shown.end());
  return true;
}

std::vector<std::string> TextScreenLines(const Machine& machine) {
  const VideoCard& card = machine.video();
  std::vector<std::string> lines;
  if (!card.isText()) return lines;
  std::span<const uint8_t> page = card.textPage();
  for (unsigned row = 0; row < card.rows(); ++row) {
    const uint8_t* cells = page.data() + size_t(row) * card.columns() * 2;
    // Trimming looks at character codes only, so a trailing space with a coloured background is
    // dropped too.
    unsigned length = card.columns();
    while (length > 0 && IsBlank(cells[(length - 1) * 2])) --length;
    // Because blank rows are skipped, an index in the result is not a screen row number.
    if (length == 0) continue;
    std::string line;
    for (unsigned column = 0; column < length; ++column) {
      uint8_t code = cells[column * 2];
      // Code 0 inside a row becomes a space, which keeps the later characters in their columns.
      AppendUtf8(line, code == 0 ? U' ' : kCodePage437[code]);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace dravik13::platform
