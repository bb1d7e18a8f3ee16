#pragma once

#include <array>
#include <cstdint>

#include "platform/far_ptr.h"
#include "video/color.h"
#include "video/library.h"

namespace dravik13::video {

// The in-memory form of a rectangle of raw pixels: two header words (width - 1,
// height - 1), then the rows, top first, packed with no gap, in the surface's
// stored pixel format.
constexpr uint16_t kSpriteHeaderBytes = 4;

// A sprite block with room for 16 by 16 pixels of up to 4 bytes, as the
// software pointer keeps its images. The header words stay 15 and 15.
struct PointerBlock {
  static constexpr int kSide = 16;
  std::array<uint8_t, kSpriteHeaderBytes + kSide * kSide * 4> bytes{15, 0, 15, 0};
  uint8_t* pixels() { return bytes.data() + kSpriteHeaderBytes; }
  const uint8_t* pixels() const { return bytes.data() + kSpriteHeaderBytes; }
};
static_assert(sizeof(PointerBlock) == 4 + 1024);

// The extended-memory driver's move record (Extended Memory Move Structure):
//   0  length in bytes (32)
//   4  source handle (0 = conventional memory)
//   6  source offset (32; with handle 0: offset low word, segment high word)
//  10  destination handle
//  12  destination offset, same rule
struct XmsMoveRecord {
  uint32_t length = 0;
  uint16_t sourceHandle = 0;
  uint32_t sourceOffset = 0;
  uint16_t destinationHandle = 0;
  uint32_t destinationOffset = 0;
};
constexpr uint16_t kXmsMoveRecordBytes = 16;

// Offsets of the fields the library reads from the two 256-byte VBE blocks.
namespace vbe_info {
constexpr uint16_t kSignature = 0x00;    // "VESA"
constexpr uint16_t kVersion = 0x04;      // word
constexpr uint16_t kTotalMemory = 0x12;  // word, 64 KB units
}  // namespace vbe_info
namespace mode_info {
constexpr uint16_t kWinGranularity = 0x04;      // word, KB
constexpr uint16_t kBytesPerScanLine = 0x10;    // word
constexpr uint16_t kXResolution = 0x12;         // word
constexpr uint16_t kYResolution = 0x14;         // word
constexpr uint16_t kBitsPerPixel = 0x19;        // byte
constexpr uint16_t kNumberOfImagePages = 0x1D;  // byte
constexpr uint16_t kReserved = 0x1E;            // byte, 1 by the standard
}  // namespace mode_info

constexpr uint16_t kScreenSegment = 0xA000;
constexpr uint16_t kNoEmsBank = 0xFFFF;

// The video library's one record of state, alive for the whole run.
struct SurfaceState {
  // --- The current surface and its banks.
  std::array<uint8_t, 256> vbeInfo = InitialVbeInfo();    // VbeInfoBlock filled by DetectVesa
  std::array<uint8_t, 256> modeInfo = InitialModeInfo();  // ModeInfoBlock filled by InitMode
  uint16_t bytesPerLine = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;  // 8, 15, 16 or 32
  uint8_t pageCount = 0;     // image pages beyond the first
  uint16_t bytesPerPixel = 1;
  uint8_t pixelShift = 0;                    // log2 of bytesPerPixel
  uint16_t surfaceSegment = kScreenSegment;  // A000h: the screen; else the EMS page frame
  int16_t xOrigin = 0, yOrigin = 0;
  int16_t drawPage = 0;
  uint16_t savedWidth = 0, savedHeight = 0, savedBytesPerLine = 0;
  uint16_t modeHeight = 0;
  uint16_t windowShift = 0;    // log2(64 KB / window granularity)
  uint16_t currentWindow = 0;  // VESA window position last programmed, granularity units
  uint16_t emsFrame = 0;
  uint16_t emsSurfaceHandle = 0;
  uint16_t emsBank = kNoEmsBank;  // 64 KB bank of the EMS surface now in the frame

  // --- Sprites and row transfers.
  int32_t spriteKey = -1;  // raw stored value; negative: no key
  uint16_t transferHandle = 0;
  uint16_t transferPage = 0;

  // --- The software mouse pointer.
  int16_t mouseX = 0, mouseY = 0;
  uint16_t mouseButtons = 0;
  int16_t pointerVisible = 0;
  int16_t pointerX = 0, pointerY = 0;
  int32_t pointerKey = 0x000000FF;
  PointerBlock pointerImage;
  PointerBlock pointerSave;
  PointerBlock pageFlipSave;

  // --- Text.
  uint16_t fontSegment = 0, fontOffset = 0;
  int16_t glyphWidth = 0;
  int16_t glyphHeight = 0;

  // --- Extended memory.
  platform::FarPtr xmsEntry{};  // 0 until the driver has been found
  XmsMoveRecord xmsMove;

  // --- Display pages and scrolling.
  int16_t displayPage = 0;
  int16_t displayXOrigin = 0, displayYOrigin = 0;
  int16_t scrollX = 0, scrollY = 0;
  uint32_t fixedPages = 0;  // bit n: page n ignores the scroll position

  static constexpr std::array<uint8_t, 256> InitialVbeInfo() {
    std::array<uint8_t, 256> block{};
    block[vbe_info::kVersion + 1] = 0x01;  // version word 0100h
    return block;
  }
  static constexpr std::array<uint8_t, 256> InitialModeInfo() {
    std::array<uint8_t, 256> block{};
    block[mode_info::kReserved] = 1;
    return block;
  }
};

// The record is placed in the storage once, at the library's start, and has no
// const or reference members, so the storage's address is the record's.
// std::launder here would hide the record from the optimiser's view of the
// library object and cost the text and outline paths about 5 %.
inline SurfaceState& Library::state() { return *reinterpret_cast<SurfaceState*>(stateStorage_); }
inline const SurfaceState& Library::state() const {
  return *reinterpret_cast<const SurfaceState*>(stateStorage_);
}

}  // namespace dravik13::video
