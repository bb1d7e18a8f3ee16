/*
 * Builds the 16 KB video ROM image in the machine's memory. Install clears the area, writes
 * signature, strings, mode list and fonts through a raw pointer, and maps the slot read-only last.
 * The assertions at the end stop the build if one font would run into the next.
 */
#include "platform/video_card/video_rom.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"
#include "platform/video_card/firmware_fonts.h"

namespace dravik13::platform::video_rom {

namespace {

constexpr char kOemText[] = "Dravik 13 virtual video card";
constexpr char kVendorText[] = "Dravik 13";
constexpr char kProductText[] = "Virtual VGA with VESA extensions";
constexpr char kRevisionText[] = "1.0";

void Put(uint8_t* rom, uint16_t offset, const void* bytes, size_t length) {
  std::memcpy(rom + offset, bytes, length);
}

}  // namespace

void Install(Memory& memory, const std::vector<uint16_t>& modeNumbers) {
  uint32_t base = uint32_t(kSegment) << 4;
  uint8_t* rom = memory.Ram() + base;
  // The single 0 byte of the alternate glyph tables at 0200h comes from this clearing; nothing
  // below writes it.
  std::memset(rom, 0, kSize);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = kSize / 512;
  Put(rom, kOemString, kOemText, sizeof kOemText);
  Put(rom, kVendorName, kVendorText, sizeof kVendorText);
  Put(rom, kProductName, kProductText, sizeof kProductText);
  Put(rom, kProductRevision, kRevisionText, sizeof kRevisionText);
  // At most 1535 modes, 3070 bytes from 0400h, so the FFFFh end mark still fits just below the
  // font at 1000h.
  size_t listed = std::min<size_t>(modeNumbers.size(), kModeListCapacity);
  for (size_t i = 0; i < listed; ++i) {
    rom[kModeList + 2 * i] = uint8_t(modeNumbers[i]);
    rom[kModeList + 2 * i + 1] = uint8_t(modeNumbers[i] >> 8);
  }
  rom[kModeList + 2 * listed] = rom[kModeList + 2 * listed + 1] = 0xFF;
  Put(rom, kFont8x8, firmware_fonts::kGlyphs8x8.data(), firmware_fonts::kGlyphs8x8.size());
  Put(rom, kFont8x14, firmware_fonts::kGlyphs8x14.data(), firmware_fonts::kGlyphs8x14.size());
  Put(rom, kFont8x16, firmware_fonts::kGlyphs8x16.data(), firmware_fonts::kGlyphs8x16.size());
  memory.MapRom(Memory::SlotOf(base));
}

static_assert(kFont8x8 + 256 * 8 <= kFont8x14);
static_assert(kFont8x14 + 256 * 14 <= kFont8x16);
static_assert(kFont8x16 + 256 * 16 <= kSize);

}  // namespace dravik13::platform::video_rom
