#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "gfx/picture_file.h"

namespace dravik13::gfx {

// The image data's codes, least significant bit first, across sub-blocks.
// Bytes are taken as the codes need them; where a sub-block and the bytes
// already fetched both hold a word, a word's worth is taken at once, which
// never asks the file for more than taking them one at a time would.
class GifCodes {
 public:
  // What Next answers once the data has run out: the end of the file, or the
  // terminating sub-block of length 0 where more bits were needed.
  static constexpr uint32_t kNoData = 0xFFFFFFFF;

  explicit GifCodes(ByteStream& in) : in_(in) {}

  // The next code of width bits, mask holding width ones.
  uint32_t Next(uint32_t width, uint32_t mask) {
    if (bitCount_ < width && !TakeWord() && !TakeBytes(width)) return kNoData;
    const uint32_t code = uint32_t(bits_) & mask;
    bits_ >>= width;
    bitCount_ -= width;
    return code;
  }

 private:
  static_assert(std::endian::native == std::endian::little);
  static constexpr uint32_t kWordBytes = sizeof(uint64_t);

  // As many whole bytes as the bit store has room for, when a word of them
  // is at hand within the sub-block.
  bool TakeWord() {
    const std::span<const uint8_t> ready = in_.buffered();
    if (blockLeft_ < kWordBytes || ready.size() < kWordBytes) return false;
    uint64_t word;
    std::memcpy(&word, ready.data(), kWordBytes);
    const uint32_t taken = (63 - bitCount_) / 8;
    bits_ |= (word & ((uint64_t(1) << (8 * taken)) - 1)) << bitCount_;
    bitCount_ += 8 * taken;
    blockLeft_ -= taken;
    in_.Skip(taken);
    return true;
  }

  // A byte at a time, across sub-blocks, until width bits are held.
  [[gnu::noinline]] bool TakeBytes(uint32_t width) {
    while (bitCount_ < width) {
      if (blockLeft_ == 0) {
        blockLeft_ = in_.Next();
        if (in_.ended() || blockLeft_ == 0) return false;
      }
      const uint8_t byte = in_.Next();
      if (in_.ended()) return false;
      --blockLeft_;
      bits_ |= uint64_t(byte) << bitCount_;
      bitCount_ += 8;
    }
    return true;
  }

  ByteStream& in_;
  uint64_t bits_ = 0;
  uint32_t bitCount_ = 0;
  uint32_t blockLeft_ = 0;
};

}  // namespace dravik13::gfx
