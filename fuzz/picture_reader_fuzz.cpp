// The picture reader on arbitrary bytes, every format through its one entry:
// nothing may be read or written outside a buffer, and every image it gives
// must hold what its sizes promise.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pictures/picture_reader.h"

using namespace dravik13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pictures::Limits limits;
  // Large enough for every seed, small enough to keep each run quick.
  limits.largestPixelCount = size_t(1) << 22;
  pictures::Decoded decoded = pictures::DecodePicture(std::span(data, size), limits);
  if (!decoded) return 0;
  const pictures::Image& image = decoded.image();
  const size_t pixels = image.pixelCount();
  if (image.width <= 0 || image.height <= 0) __builtin_trap();
  if (!image.covered.empty() && image.covered.size() != pixels) __builtin_trap();
  if (image.indexed()) {
    if (image.indices.size() != pixels || image.palette.size() > 256) __builtin_trap();
    for (uint8_t index : image.indices)
      if (index >= image.palette.size()) __builtin_trap();
  } else if (image.rgba.size() != pixels * 4) {
    __builtin_trap();
  }
  return 0;
}
