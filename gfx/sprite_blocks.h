#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/dos_requests.h"

namespace dravik13::gfx {

// The bytes of the sprite block that the first two words of `sprite` describe
// (width - 1, height - 1, then the rows) at `bytesPerPixel`; nullopt when the
// vector is shorter than that or the block would not lie in one segment, as
// the library's 16-bit offsets need.
std::optional<uint32_t> WholeSpriteBlockBytes(const std::vector<uint8_t>& sprite,
                                              uint32_t bytesPerPixel);

// The bytes of the block that holds a rectangle of (w + 1) by (h + 1) pixels,
// or nullopt when it would not lie in one segment.
std::optional<uint32_t> SpriteBlockBytesFor(uint16_t w, uint16_t h, uint32_t bytesPerPixel);

// A caller's sprite block copied into conventional memory for the library,
// and copied back on request. Not valid when the sprite is not a whole block
// or DOS has no room.
class ConventionalSprite {
 public:
  // The first `bytes` bytes of the sprite, which must hold that many.
  ConventionalSprite(DosRequests& dos, const std::vector<uint8_t>& sprite, uint32_t bytes);

  bool valid() const { return block_.valid(); }
  platform::FarPtr at() const { return block_.at(); }
  void CopyBackTo(std::vector<uint8_t>& sprite) const;

 private:
  DosRequests& dos_;
  ConventionalBlock block_;
};

}  // namespace dravik13::gfx
