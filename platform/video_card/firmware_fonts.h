#pragma once

#include <array>
#include <cstdint>

namespace dravik13::platform::firmware_fonts {

// The video ROM's three fonts for code page 437, one byte per glyph row, the
// leftmost pixel in bit 7, glyph after glyph from code 0. They are made at
// build time from the system's console fonts (see cmake/fonts.cmake); a code
// whose character the console font has no glyph for is blank.
extern const std::array<uint8_t, 256 * 8> kGlyphs8x8;
extern const std::array<uint8_t, 256 * 14> kGlyphs8x14;
extern const std::array<uint8_t, 256 * 16> kGlyphs8x16;

}  // namespace dravik13::platform::firmware_fonts
