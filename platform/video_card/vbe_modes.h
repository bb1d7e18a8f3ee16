#pragma once

#include <cstdint>
#include <vector>

namespace dravik13::platform {

// Where the colour channels of a direct-colour pixel lie: size and lowest bit
// of each field, as the mode information reports them.
struct ColorMasks {
  uint8_t redSize = 0, redPosition = 0;
  uint8_t greenSize = 0, greenPosition = 0;
  uint8_t blueSize = 0, bluePosition = 0;
  uint8_t reservedSize = 0, reservedPosition = 0;
  friend constexpr bool operator==(const ColorMasks&, const ColorMasks&) = default;
};

// The usual layout for a depth: 5:5:5 with the top bit spare at 15 bits, 5:6:5
// at 16, 8:8:8 at 24, 8:8:8 and a spare byte at 32; none for 8 bits.
ColorMasks StandardMasks(uint8_t bitsPerPixel);

// One entry of the card's VBE mode table: a banked packed-pixel (8 bits) or
// direct-colour (15, 16, 24, 32 bits) mode.
struct VbeModeSpec {
  uint16_t number = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 8;
  ColorMasks masks = {};      // all zero: StandardMasks(bitsPerPixel)
  uint16_t bytesPerLine = 0;  // 0: width times the bytes of a pixel, no padding
};

// What the card derives from a table entry.
unsigned BytesPerPixel(uint8_t bitsPerPixel);
uint16_t DefaultBytesPerLine(const VbeModeSpec& mode);
ColorMasks MasksOf(const VbeModeSpec& mode);
// The character cell height the firmware uses on a screen this tall.
uint8_t CharHeightFor(uint16_t height);

// The card's own table: every screen size the graphics services ask for at 8,
// 15, 16, 24 and 32 bits. Sizes and depths the VBE standard numbers (100h
// 640x400x8, 101h 640x480x8, ... 11Bh 1280x1024x24) carry those numbers; the
// rest are numbered from 120h on, size by size, in the order 8, 15, 16, 24,
// 32 bits.
std::vector<VbeModeSpec> StandardVbeModes();

}  // namespace dravik13::platform
