/*
 * Measures sprite blocks from their dimensions or header, and carries them between a caller's
 * vector and conventional memory. The size functions come first: their result tells
 * ConventionalSprite how many bytes it may copy out of the vector.
 */
#include "gfx/sprite_blocks.h"

#include "platform/machine.h"

namespace dravik13::gfx {

namespace {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint64_t kSegmentBytes = 0x10000;

uint16_t HeaderWord(const std::vector<uint8_t>& sprite, size_t at) {
  return uint16_t(sprite[at] | sprite[at + 1] << 8);
}

}  // namespace

std::optional<uint32_t> SpriteBlockBytesFor(uint16_t w, uint16_t h, uint32_t bytesPerPixel) {
  // Computed in 64 bits because the largest dimensions overflow 32. A 320 by 200 sprite has w =
  // 319 and h = 199: 64004 bytes at one byte a pixel fit, 128004 at two do not.
  const uint64_t bytes = kHeaderBytes + (uint64_t(w) + 1) * (uint64_t(h) + 1) * bytesPerPixel;
  if (bytes > kSegmentBytes) return std::nullopt;
  return uint32_t(bytes);
}

std::optional<uint32_t> WholeSpriteBlockBytes(const std::vector<uint8_t>& sprite,
                                              uint32_t bytesPerPixel) {
  // Checked before the header words are read, since they index the vector directly. A vector
  // longer than its block is accepted.
  if (sprite.size() < kHeaderBytes) return std::nullopt;
  std::optional<uint32_t> bytes =
      SpriteBlockBytesFor(HeaderWord(sprite, 0), HeaderWord(sprite, 2), bytesPerPixel);
  if (!bytes || *bytes > sprite.size()) return std::nullopt;
  return bytes;
}

ConventionalSprite::ConventionalSprite(DosRequests& dos, const std::vector<uint8_t>& sprite,
                                       uint32_t bytes)
    : dos_(dos), block_(dos, bytes, /*zeroFilled=*/false) {
  if (valid()) dos_.machine().memory().Write(block_.at(), sprite.data(), block_.size());
}

void ConventionalSprite::CopyBackTo(std::vector<uint8_t>& sprite) const {
  if (valid()) dos_.machine().memory().Read(block_.at(), sprite.data(), block_.size());
}

}  // namespace dravik13::gfx
