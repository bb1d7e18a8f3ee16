// The plain versions of sprites and row transfers: a pixel at a time, in the
// order the operations are defined. The fast paths in sprites.cpp and
// surface.cpp (whole rows, keyed rows a vector at a time, one look at the
// window for a sprite in one bank) must leave the same pixels and make the
// same firmware and driver requests in the same order.

#include <algorithm>
#include <cstring>
#include <utility>

#include "video/block_bytes.h"
#include "video/library.h"
#include "video/library_addressing.h"

namespace dravik13::video {

namespace {

// Row y from x1 to x2, either way round, cut to the surface: its first
// column on it, how many of the row's pixels lie left of the surface, and how
// many lie on it (0 when the row is not drawn at all).
struct ReferenceRowClip {
  int32_t left = 0;
  uint32_t skipped = 0, count = 0;
};

ReferenceRowClip ClipReferenceRow(int16_t y, int16_t x1, int16_t x2, const SurfaceState& state) {
  if (x1 >= x2) std::swap(x1, x2);
  const int32_t width = state.width;
  ReferenceRowClip clip;
  clip.left = x1;
  const int32_t right = std::min<int32_t>(x2, width - 1);
  if (clip.left < 0) {
    clip.skipped = uint32_t(-clip.left);
    clip.left = 0;
  }
  if (right < 0 || clip.left >= width || uint16_t(y) >= state.height)
    clip.count = 0;
  else
    clip.count = uint32_t(right - clip.left + 1);
  return clip;
}

uint32_t PixelFrom(const uint8_t* bytes, uint32_t size) {
  uint32_t value = 0;
  std::memcpy(&value, bytes, size);
  return value;
}

}  // namespace

void Library::ReferenceGetSprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 BlockBytes& block) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || y2 < 0) return;
  block.WriteWord(0, uint16_t(x2 - x1));
  block.WriteWord(2, uint16_t(y2 - y1));
  const uint32_t size = state().bytesPerPixel;
  const uint32_t rowBytes = (uint32_t(uint16_t(x2 - x1)) + 1) * size;
  const int32_t width = state().width, height = state().height;
  int32_t left = x1;
  const int32_t right = std::min<int32_t>(x2, width - 1);
  uint32_t column = 0;
  if (left < 0) {
    column = uint32_t(-left);
    left = 0;
  }
  if (left >= width || y1 >= height) return;
  for (int32_t y = y1; y <= y2; ++y) {
    if (uint16_t(y) >= height) continue;
    uint32_t at = kSpriteHeaderBytes + uint32_t(y - y1) * rowBytes + column * size;
    uint32_t linear = LinearAddress(int16_t(left), int16_t(y));
    for (int32_t x = left; x <= right; ++x, at += size, linear += size) {
      uint8_t bytes[4] = {};
      LoadBytes(linear, bytes, size);
      if (uint8_t* pixel = block.BeginWrite(at, size)) std::memcpy(pixel, bytes, size);
      block.EndWrite();
    }
  }
}

void Library::ReferencePutSprite(int16_t x, int16_t y, BlockBytes& block) {
  const uint16_t w = block.ReadWord(0), h = block.ReadWord(2);
  const uint32_t size = state().bytesPerPixel;
  const uint32_t rowBytes = (uint32_t(w) + 1) * size;
  int32_t x2 = int16_t(x + w), y2 = int16_t(y + h);
  if (x2 < 0 || y2 < 0) return;
  const int32_t width = state().width, height = state().height;
  int32_t left = x, top = y;
  uint32_t source = kSpriteHeaderBytes;
  if (x2 >= width) x2 = width - 1;
  if (left < 0) {
    source += uint32_t(-left) * size;
    left = 0;
  }
  if (left >= width || top >= height) return;
  if (top < 0) {
    source += uint32_t(-top) * rowBytes;
    top = 0;
  }
  if (y2 >= height) y2 = height - 1;
  if (x2 < left || y2 < top) return;
  const uint32_t columns = uint32_t(x2 - left + 1);
  // The destination moves on a line a row, the source a row of the block.
  uint32_t linear = LinearAddress(int16_t(left), int16_t(top));
  for (int32_t row = top; row <= y2; ++row, linear += state().bytesPerLine, source += rowBytes)
    ReferenceStoreRow(linear, block, source, columns);
}

void Library::ReferenceStoreRow(uint32_t linear, BlockBytes& source, uint32_t from,
                                uint32_t count) {
  const uint32_t size = state().bytesPerPixel;
  const int32_t key = state().spriteKey;
  for (uint32_t i = 0; i < count; ++i, linear += size, from += size) {
    const uint8_t* pixel = source.Read(from, size);
    if (!pixel) continue;
    // The bank is selected whether or not the key leaves the pixel out.
    SelectBank(uint16_t(linear >> 16));
    if (key >= 0 && PixelFrom(pixel, size) == uint32_t(key)) continue;
    uint8_t bytes[4];
    std::memcpy(bytes, pixel, size);
    StoreBytes(linear, bytes, size);
  }
}

void Library::ReferencePutRow(int16_t y, int16_t x1, int16_t x2, BlockBytes& source) {
  const ReferenceRowClip clip = ClipReferenceRow(y, x1, x2, state());
  if (clip.count == 0) return;
  ReferenceStoreRow(LinearAddress(int16_t(clip.left), y), source,
                    clip.skipped * state().bytesPerPixel, clip.count);
}

void Library::ReferenceGetRow(int16_t y, int16_t x1, int16_t x2, BlockBytes& destination) {
  const ReferenceRowClip clip = ClipReferenceRow(y, x1, x2, state());
  const uint32_t size = state().bytesPerPixel;
  uint32_t at = clip.skipped * size;
  uint32_t linear = LinearAddress(int16_t(clip.left), y);
  for (uint32_t i = 0; i < clip.count; ++i, at += size, linear += size) {
    uint8_t bytes[4] = {};
    LoadBytes(linear, bytes, size);
    if (uint8_t* pixel = destination.BeginWrite(at, size)) std::memcpy(pixel, bytes, size);
    destination.EndWrite();
  }
}

}  // namespace dravik13::video
