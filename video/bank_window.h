#pragma once

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace dravik13::video {

// The 64 KB window at one segment (the VESA window or the EMS page frame) as
// host memory. The host pointers are resolved once and kept until a mapping of
// the machine's memory changes (a bank switch, an EMS map); where the window is
// not one contiguous piece of host memory (an EMS bank whose pages lie apart, a
// page that is not mapped) every access goes through the machine's memory
// instead. Each access stays inside the window: offset + length <= 10000h.
class BankWindow {
 public:
  static constexpr uint32_t kSize = 0x10000;

  explicit BankWindow(platform::Memory& memory) : memory_(memory) {}

  void Store(uint16_t segment, uint16_t offset, const uint8_t* source, uint32_t length);
  void Load(uint16_t segment, uint16_t offset, uint8_t* destination, uint32_t length);
  // Repeats the four bytes of pattern, starting with byte `phase` of it.
  void Fill(uint16_t segment, uint16_t offset, uint32_t pattern, uint32_t phase, uint32_t length);
  // Direct host views of the whole window, or nullptr. Each is looked up
  // only when asked for: most drawing after a bank switch only writes.
  uint8_t* Writable(uint16_t segment) {
    if (write_.Stale(segment, memory_)) RefreshWritable(segment);
    return write_.view;
  }
  const uint8_t* Readable(uint16_t segment) {
    if (read_.Stale(segment, memory_)) RefreshReadable(segment);
    return read_.view;
  }
  // Changes whenever a pointer of Writable or Readable may have gone stale.
  uint64_t generation() const { return memory_.mappingGeneration(); }

 private:
  // A view and the segment and mappings it was looked up for.
  template <typename Pointer>
  struct View {
    Pointer view = nullptr;
    uint16_t segment = 0;
    uint64_t generation = ~uint64_t(0);
    bool Stale(uint16_t at, const platform::Memory& memory) const {
      return at != segment || generation != memory.mappingGeneration();
    }
  };
  void RefreshWritable(uint16_t segment);
  void RefreshReadable(uint16_t segment);

  platform::Memory& memory_;
  View<uint8_t*> write_;
  View<const uint8_t*> read_;
};

// One pixel of 1, 2 or 4 bytes, with stores of a fixed width.
inline void PutPixelBytes(uint8_t* at, uint32_t value, uint32_t size) {
  switch (size) {
    case 1:
      *at = uint8_t(value);
      break;
    case 2:
      std::memcpy(at, &value, 2);
      break;
    default:
      std::memcpy(at, &value, 4);
  }
}

// Fills length bytes with the repeated four bytes of pattern (little-endian,
// byte 0 first).
void FillLongPattern(uint8_t* destination, uint32_t pattern, uint32_t length);
inline void FillPattern(uint8_t* destination, uint32_t pattern, uint32_t length) {
  if (length < 4 || length > 16) return FillLongPattern(destination, pattern, length);
  // The short rows of small boxes, in place: whole stores of four, the last
  // one overlapping the one before it and so starting at its own phase.
  for (uint32_t done = 0; done + 4 <= length; done += 4)
    std::memcpy(destination + done, &pattern, 4);
  const unsigned bits = (length & 3) * 8;
  const uint32_t tail = bits ? (pattern >> bits | pattern << (32 - bits)) : pattern;
  std::memcpy(destination + length - 4, &tail, 4);
}

}  // namespace dravik13::video
