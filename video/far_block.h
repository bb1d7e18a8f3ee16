#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::video {

// Conventional memory for the library's far-address operations (PutSprite,
// GetSprite, PutRow, GetRow, TextureTriangle, SetPointerShape, SetUserFont,
// DrawText, the XMS transfers): a DOS block (function 48h) freed (49h) when
// the FarBlock goes. Offsets into it are 16-bit, so it holds at most 64 KB.
//
//   video::FarBlock text = video::FarBlock::String(machine, "Hello");
//   library.DrawText(10, 10, text.offset(), text.segment(), 15, -1);
class FarBlock {
 public:
  static constexpr uint32_t kLargest = 0x10000;

  // `bytes` (at most kLargest) zero-filled bytes; not valid() when DOS has no room.
  FarBlock(platform::Machine& machine, uint32_t bytes);
  // The text and a terminating zero (text past its first zero byte is left out).
  static FarBlock String(platform::Machine& machine, std::string_view text);
  // A copy of a sprite block (or any bytes): see SpriteBlock.
  static FarBlock Bytes(platform::Machine& machine, std::span<const uint8_t> bytes);
  ~FarBlock();
  FarBlock(FarBlock&& other) noexcept;
  FarBlock& operator=(FarBlock&&) = delete;
  FarBlock(const FarBlock&) = delete;
  FarBlock& operator=(const FarBlock&) = delete;

  bool valid() const { return valid_; }
  uint32_t size() const { return size_; }
  uint16_t segment() const { return segment_; }
  uint16_t offset() const { return 0; }
  platform::FarPtr at(uint16_t offset = 0) const { return platform::FarPtr{segment_, offset}; }
  // As the XMS transfers take a conventional address: segment high, offset low.
  uint32_t linear() const { return uint32_t(segment_) << 16; }

  // Copies bytes in at `offset` / out from it; nothing past size() is touched
  // (a write is cut short there, a read gives what lies within).
  void Write(uint32_t offset, std::span<const uint8_t> bytes);
  std::vector<uint8_t> Read(uint32_t offset, uint32_t count) const;

 private:
  platform::Machine& machine_;
  uint16_t segment_ = 0;
  uint32_t size_ = 0;
  bool valid_ = false;
};

// A sprite block as the library's sprite operations read it: width - 1 and
// height - 1 as 16-bit little-endian words, then the rows, top first, of
// width x height pixels of bytesPerPixel bytes each (taken from `pixels`,
// zeros where it is short).
std::vector<uint8_t> SpriteBlock(uint16_t width, uint16_t height, uint32_t bytesPerPixel,
                                 std::span<const uint8_t> pixels);

}  // namespace dravik13::video
