/*
 * Moves sprites between the caller's vectors and the drawing surface. Both calls settle the
 * block's size first, then stage it in conventional memory, since the library takes a segment and
 * offset. Only GetSpriteInto copies the result back.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include "gfx/dos_requests.h"
#include "gfx/services.h"
#include "gfx/sprite_blocks.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

void Services::GetSpriteInto(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                             std::vector<uint8_t>& sprite) {
  const int16_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int16_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  // A rectangle wholly above or left of the surface writes nothing at all.
  if (right < 0 || bottom < 0) return;
  // Corners 10 and 25 give 15, the width less one that the size function expects. The int
  // difference of two 16-bit corners is at most 65535, so the cast loses nothing.
  const std::optional<uint32_t> bytes = SpriteBlockBytesFor(
      uint16_t(right - left), uint16_t(bottom - top), library_.state().bytesPerPixel);
  if (!bytes) return;
  // Pixels outside the surface keep what the caller's block held there.
  if (sprite.size() < *bytes) sprite.resize(*bytes, 0);
  DosRequests dos(machine_, in_, out_);
  // The old contents go in before GetSprite runs; otherwise CopyBackTo would overwrite the pixels
  // it left alone with whatever the unfilled block held.
  ConventionalSprite block(dos, sprite, *bytes);
  if (!block.valid()) return;
  library_.GetSprite(x1, y1, x2, y2, block.at().offset, block.at().segment);
  block.CopyBackTo(sprite);
}

void Services::PutSpriteFrom(int16_t x, int16_t y, const std::vector<uint8_t>& sprite) {
  const std::optional<uint32_t> bytes =
      WholeSpriteBlockBytes(sprite, library_.state().bytesPerPixel);
  if (!bytes) return;
  DosRequests dos(machine_, in_, out_);
  ConventionalSprite block(dos, sprite, *bytes);
  if (!block.valid()) return;
  library_.PutSprite(x, y, block.at().offset, block.at().segment);
}

}  // namespace dravik13::gfx
