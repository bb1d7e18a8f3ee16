#pragma once

#include <cstdint>
#include <vector>

#include "platform/far_ptr.h"

namespace dravik13::platform {

class Memory;

// The video ROM at C000h: what the firmware hands out pointers to.
//
//   0000h  ROM signature 55h AAh and the size in 512-byte blocks
//   0100h  the OEM strings of the controller information
//   0200h  the (empty) alternate 9-pixel glyph tables, a single 0 byte
//   0400h  the VBE mode list, ended by FFFFh
//   1000h  8x8 font, codes 0-255 (the upper half at 1400h)
//   1800h  8x14 font
//   2600h  8x16 font
//
// The ROM is one 16 KB slot, mapped read-only.
namespace video_rom {
constexpr uint16_t kSegment = 0xC000;
constexpr uint16_t kOemString = 0x0100;
constexpr uint16_t kVendorName = 0x0140;
constexpr uint16_t kProductName = 0x0160;
constexpr uint16_t kProductRevision = 0x0190;
constexpr uint16_t kAlternateGlyphs = 0x0200;
constexpr uint16_t kModeList = 0x0400;
constexpr uint16_t kModeListEnd = 0x1000;
constexpr uint16_t kFont8x8 = 0x1000;
constexpr uint16_t kFont8x8Upper = kFont8x8 + 128 * 8;
constexpr uint16_t kFont8x14 = 0x1800;
constexpr uint16_t kFont8x16 = 0x2600;
constexpr uint16_t kSize = 0x4000;
// The mode list holds this many modes at most; a longer table is cut short.
constexpr unsigned kModeListCapacity = (kModeListEnd - kModeList) / 2 - 1;

constexpr FarPtr At(uint16_t offset) { return FarPtr{kSegment, offset}; }

// Writes the ROM's contents and maps its slot read-only.
void Install(Memory& memory, const std::vector<uint16_t>& modeNumbers);
}  // namespace video_rom

}  // namespace dravik13::platform
