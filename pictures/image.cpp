/*
 * Refuses empty or oversized dimensions with a printable reason, before the readers size their
 * pixel buffers from them.
 */
#include "pictures/image.h"

namespace dravik13::pictures {

std::optional<std::string> CheckSize(int64_t width, int64_t height, const Limits& limits) {
  if (width <= 0 || height <= 0)
    return "the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) +
           ")";
  // Sides are tested first, so both factors fit in 31 bits and the product cannot overflow.
  if (width > limits.largestSide || height > limits.largestSide ||
      uint64_t(width) * uint64_t(height) > limits.largestPixelCount)
    return "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) +
           ")";
  return std::nullopt;
}

}  // namespace dravik13::pictures
