#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

// The video library's requests of the video BIOS and its VESA extensions
// (interrupt 10h). Each is one interrupt; the VBE calls hand back their status
// word (AX) for callers that want it, though the library never examines it.
namespace dravik13::video::firmware {

constexpr uint8_t kVideoInterrupt = 0x10;
constexpr uint16_t kVbeSuccess = 0x004F;  // AX of a VBE call that did what was asked

void SetVideoMode(platform::Machine& machine, uint8_t mode);  // AH = 00h
// AX = 1130h, BH = selector (03h 8x8, 06h 8x16, 02h 8x14): ES:BP of glyph 0.
platform::FarPtr GetFontPointer(platform::Machine& machine, uint8_t selector);

uint16_t GetVbeControllerInfo(platform::Machine& machine, platform::FarPtr buffer);  // 4F00h
uint16_t GetVbeModeInfo(platform::Machine& machine, uint16_t mode,
                        platform::FarPtr buffer);                // 4F01h
uint16_t SetVbeMode(platform::Machine& machine, uint16_t mode);  // 4F02h
uint16_t GetVbeMode(platform::Machine& machine);                 // 4F03h: BX
// 4F05h, BH = 00h: window 0 (A) or 1 (B) to position, in granularity units.
uint16_t SetVbeWindow(platform::Machine& machine, uint8_t window, uint16_t position);

struct ScanLineLength {
  uint16_t status = 0;
  uint16_t bytesPerLine = 0;   // BX
  uint16_t pixelsPerLine = 0;  // CX
  uint16_t maximumLines = 0;   // DX
};
ScanLineLength SetScanLineLength(platform::Machine& machine, uint16_t pixels);  // 4F06h BL 00h
ScanLineLength GetScanLineLength(platform::Machine& machine);                   // 4F06h BL 01h
// 4F07h, BX = 0000h.
uint16_t SetDisplayStart(platform::Machine& machine, uint16_t firstPixel, uint16_t firstLine);

// VGA input status register 1 (port 3DAh); bit 3 is 1 during the vertical retrace.
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
uint8_t ReadInputStatus(platform::Machine& machine);

}  // namespace dravik13::video::firmware
