#pragma once

#include <cstdint>

namespace dravik13::gfx {

// A 6-bit colour-table intensity as the screen writer puts it into its files:
// times 4.05 in single precision, rounded, so 63 gives 255 and 10 gives 41.
uint8_t WidenDac(uint8_t value);

}  // namespace dravik13::gfx
