#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::apps {

// A block of conventional memory from DOS (interrupt 21h, 48h), given back
// (49h) when the object goes; segment 0 when DOS had none to give.
class DosBlock {
 public:
  DosBlock(platform::Machine& machine, uint32_t bytes);
  ~DosBlock();
  DosBlock(const DosBlock&) = delete;
  DosBlock& operator=(const DosBlock&) = delete;

  bool valid() const { return segment_ != 0; }
  uint16_t segment() const { return segment_; }
  platform::FarPtr at(uint16_t offset = 0) const { return {segment_, offset}; }

 private:
  platform::Machine& machine_;
  uint16_t segment_ = 0;
};

}  // namespace dravik13::apps
