#pragma once

#include <cstdint>
#include <vector>

#include "platform/video_card/vbe_modes.h"

namespace dravik13::platform {

struct VideoCardConfig {
  bool vbe = true;                   // false: a card without VESA BIOS Extensions
  uint32_t memoryBytes = 16u << 20;  // at least 256 KB is fitted, whatever is asked
  uint16_t granularityKb = 64;       // a power of two from 1 to 64
  std::vector<VbeModeSpec> modes = StandardVbeModes();
  // false: window A reads and writes at A000h; window B answers the window
  // calls and keeps its position but shows nothing.
  // true: window A is the write window and window B the read window, both at
  // A000h, as on adapters with separate read and write banks.
  bool separateReadWriteWindows = false;
};

}  // namespace dravik13::platform
