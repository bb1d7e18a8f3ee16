// The plain version of lines: Bresenham's walk with every pixel clipped,
// addressed and stored on its own. The fast path in lines_and_shapes.cpp
// (addresses stepped for a line with both ends on the surface) must leave
// the same pixels and make the same firmware and driver requests in the
// same order.

#include <cstdlib>

#include "video/library.h"
#include "video/library_addressing.h"

namespace dravik13::video {

void Library::ReferenceDrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour,
                                uint16_t pattern) {
  const uint32_t value = PackColor(colour);
  const int32_t dx = std::abs(int32_t(x2) - x1), dy = std::abs(int32_t(y2) - y1);
  const int32_t stepX = x2 < x1 ? -1 : 1, stepY = y2 < y1 ? -1 : 1;
  const bool xMajor = dy < dx;  // equal distances go y-major
  const int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int32_t d = 2 * minor - major;
  int32_t x = x1, y = y1;
  for (int32_t n = 0; n <= major; ++n) {
    const bool drawn = pattern & 0x8000;
    pattern = uint16_t(pattern << 1 | pattern >> 15);
    if (drawn && x >= 0 && x < state().width && y >= 0 && y < state().height)
      ReferenceStorePixel(LinearAddress(int16_t(x), int16_t(y)), value);
    if (d < 0) {
      (xMajor ? x : y) += xMajor ? stepX : stepY;
      d += 2 * minor;
    } else {
      x += stepX;
      y += stepY;
      d += 2 * (minor - major);
    }
  }
}

}  // namespace dravik13::video
