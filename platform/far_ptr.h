#pragma once

#include <cstdint>

namespace dravik13::platform {

// A real-mode address. The linear address is segment * 16 + offset, wrapped at
// 1 MB the way an 8086 without the A20 line wraps it.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  constexpr uint32_t Linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
  // The same segment with the offset moved on; the offset wraps inside the segment.
  constexpr FarPtr operator+(uint16_t delta) const {
    return FarPtr{segment, uint16_t(offset + delta)};
  }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

}  // namespace dravik13::platform
