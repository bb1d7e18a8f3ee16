#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace dravik13::platform {

// The records the VESA BIOS Extensions fill in a program's buffer, laid out
// byte for byte as the VBE 2.0 standard gives them. All words are little
// endian; far pointers are offset word first, then segment word.
static_assert(std::endian::native == std::endian::little,
              "the blocks are copied into guest memory as they lie in host memory");

// Status in AH of every VBE call that exists (AL = 4Fh).
enum class VbeStatus : uint8_t {
  Success = 0x00,
  Failed = 0x01,
  NotSupportedByHardware = 0x02,
  InvalidInCurrentMode = 0x03,
};

// What AL holds after a VBE function that is supported.
constexpr uint8_t kVbeFunctionSupported = 0x4F;

#pragma pack(push, 1)

// 4F00h: controller information. A caller that puts "VBE2" in the signature
// before the call asks for the 512-byte form, with the OEM fields of VBE 2.0
// and the OEM scratch area; otherwise no more than the first 256 bytes are
// written.
struct VbeInfoBlock {
  char signature[4];        // 00h "VESA"
  uint16_t version;         // 04h BCD, 0200h = 2.0
  uint32_t oemString;       // 06h far pointer to an ASCIIZ name
  uint32_t capabilities;    // 0Ah bit 0: DAC switchable to 8 bits, bit 1: not VGA compatible
  uint32_t videoModes;      // 0Eh far pointer to the mode list, ended by FFFFh
  uint16_t totalMemory;     // 12h video memory in 64 KB units
  uint16_t oemSoftwareRev;  // 14h VBE 2.0 from here on
  uint32_t oemVendorName;   // 16h far pointer, ASCIIZ
  uint32_t oemProductName;  // 1Ah far pointer, ASCIIZ
  uint32_t oemProductRev;   // 1Eh far pointer, ASCIIZ
  uint8_t reserved[222];    // 22h
  uint8_t oemData[256];     // 100h only in the 512-byte form
};
static_assert(sizeof(VbeInfoBlock) == 512);
static_assert(offsetof(VbeInfoBlock, totalMemory) == 0x12);
static_assert(offsetof(VbeInfoBlock, oemData) == 256);
constexpr size_t kVbeInfoShortSize = 256;

// ModeAttributes bits.
namespace mode_attributes {
constexpr uint16_t kSupported = 1 << 0;     // the mode fits the hardware
constexpr uint16_t kExtendedInfo = 1 << 1;  // the optional fields below are valid
constexpr uint16_t kBiosOutput = 1 << 2;    // teletype output works in this mode
constexpr uint16_t kColor = 1 << 3;
constexpr uint16_t kGraphics = 1 << 4;
constexpr uint16_t kNotVgaCompatible = 1 << 5;
constexpr uint16_t kNoBankedWindow = 1 << 6;
constexpr uint16_t kLinearFrameBuffer = 1 << 7;
}  // namespace mode_attributes

// WinAAttributes / WinBAttributes bits.
namespace window_attributes {
constexpr uint8_t kRelocatable = 1 << 0;  // the window exists and can be moved
constexpr uint8_t kReadable = 1 << 1;
constexpr uint8_t kWritable = 1 << 2;
}  // namespace window_attributes

// MemoryModel values.
enum class MemoryModel : uint8_t {
  Text = 0x00,
  Cga = 0x01,
  Hercules = 0x02,
  Planar = 0x03,
  PackedPixel = 0x04,
  NonChain4 = 0x05,
  DirectColor = 0x06,
  Yuv = 0x07,
};

// 4F01h: mode information, always 256 bytes.
struct ModeInfoBlock {
  uint16_t modeAttributes;      // 00h
  uint8_t winAAttributes;       // 02h
  uint8_t winBAttributes;       // 03h
  uint16_t winGranularity;      // 04h KB
  uint16_t winSize;             // 06h KB
  uint16_t winASegment;         // 08h
  uint16_t winBSegment;         // 0Ah
  uint32_t winFuncPtr;          // 0Ch far pointer to the direct bank switch; 0 here
  uint16_t bytesPerScanLine;    // 10h
  uint16_t xResolution;         // 12h
  uint16_t yResolution;         // 14h
  uint8_t xCharSize;            // 16h
  uint8_t yCharSize;            // 17h
  uint8_t numberOfPlanes;       // 18h
  uint8_t bitsPerPixel;         // 19h
  uint8_t numberOfBanks;        // 1Ah
  uint8_t memoryModel;          // 1Bh
  uint8_t bankSize;             // 1Ch KB
  uint8_t numberOfImagePages;   // 1Dh pages that fit in video memory, minus one
  uint8_t reserved1;            // 1Eh always 1
  uint8_t redMaskSize;          // 1Fh
  uint8_t redFieldPosition;     // 20h
  uint8_t greenMaskSize;        // 21h
  uint8_t greenFieldPosition;   // 22h
  uint8_t blueMaskSize;         // 23h
  uint8_t blueFieldPosition;    // 24h
  uint8_t rsvdMaskSize;         // 25h
  uint8_t rsvdFieldPosition;    // 26h
  uint8_t directColorModeInfo;  // 27h
  uint32_t physBasePtr;         // 28h linear frame buffer; 0: none
  uint32_t offScreenMemOffset;  // 2Ch
  uint16_t offScreenMemSize;    // 30h
  uint8_t reserved2[206];       // 32h
};
static_assert(sizeof(ModeInfoBlock) == 256);
static_assert(offsetof(ModeInfoBlock, bytesPerScanLine) == 0x10);
static_assert(offsetof(ModeInfoBlock, bitsPerPixel) == 0x19);
static_assert(offsetof(ModeInfoBlock, numberOfImagePages) == 0x1D);
static_assert(offsetof(ModeInfoBlock, redMaskSize) == 0x1F);
static_assert(offsetof(ModeInfoBlock, blueMaskSize) == 0x23);
static_assert(offsetof(ModeInfoBlock, physBasePtr) == 0x28);

#pragma pack(pop)

}  // namespace dravik13::platform
