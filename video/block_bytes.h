#pragma once

#include <cstdint>
#include <vector>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Memory;
}

namespace dravik13::video {

// The bytes of a sprite block, a row buffer or an image row, counted from its
// start: either a piece of the library's own memory, or conventional memory at
// a segment and offset, where (as offsets are 16-bit) a block running past the
// segment's end continues at its start. Reads and writes of one range at a
// time; pointers are valid until the next call.
class BlockBytes {
 public:
  BlockBytes(uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  BlockBytes(platform::Memory& memory, platform::FarPtr base) : memory_(&memory), base_(base) {}

  uint16_t ReadWord(uint32_t offset);
  void WriteWord(uint32_t offset, uint16_t value);
  // nullptr only for a range outside the library's own memory.
  const uint8_t* Read(uint32_t offset, uint32_t length);
  uint8_t* BeginWrite(uint32_t offset, uint32_t length);
  void EndWrite();

 private:
  bool Inside(uint32_t offset, uint32_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  platform::FarPtr At(uint32_t offset) const { return base_ + uint16_t(offset); }
  bool Straight(uint32_t offset, uint32_t length) const {
    return uint32_t(At(offset).offset) + length <= 0x10000;
  }

  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  platform::Memory* memory_ = nullptr;
  platform::FarPtr base_{};
  std::vector<uint8_t> scratch_;
  uint32_t pendingOffset_ = 0;
  bool pending_ = false;
};

}  // namespace dravik13::video
