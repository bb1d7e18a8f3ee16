#pragma once

#include <cstdint>
#include <vector>

namespace dravik13::platform {

struct EmsConfig {
  bool installed = true;
  uint16_t totalPages = 512;  // 16 KB each: 8 MB
  // Mappable pages besides the four of the page frame, by segment (a multiple of
  // 400h above A000h, outside the frame), e.g. kExtraEmsPages and kExtraEmsPages + 400h.
  // They get physical page numbers 4, 5, ... in the order given.
  std::vector<uint16_t> extraMappableSegments;
};

}  // namespace dravik13::platform
