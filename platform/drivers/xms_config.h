/*
 * Sets whether the XMS driver answers, its pool size and handles.
 */
#pragma once

#include <cstdint>

namespace dravik13::platform {

struct XmsConfig {
  bool installed = true;
  uint32_t totalKb = 16 * 1024;
  uint16_t handleCount = 32;
};

}  // namespace dravik13::platform
