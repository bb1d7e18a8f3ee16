// The plain versions of spans, boxes, outlines and pixel columns: a pixel at
// a time, in the order the operations are defined. The fast paths in
// fills.cpp and surface.cpp must leave the same pixels and make the same
// firmware and driver requests in the same order.

#include <algorithm>
#include <cstring>
#include <utility>

#include "video/library.h"
#include "video/library_addressing.h"

namespace dravik13::video {

void Library::ReferenceStorePixel(uint32_t linear, uint32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  // Its bank selected first; a pixel that runs past the bank's end selects
  // the next one for its rest.
  StoreBytes(linear, bytes, std::min<uint32_t>(state().bytesPerPixel, 4));
}

void Library::ReferenceFillSpan(int16_t y, int16_t x1, int16_t x2, Color colour) {
  if (x1 >= x2) std::swap(x1, x2);
  const int32_t width = state().width;
  const int32_t left = std::max<int32_t>(x1, 0), right = std::min<int32_t>(x2, width - 1);
  if (right < 0 || left >= width || uint16_t(y) >= state().height) return;
  const uint32_t value = PackColor(colour);
  // Addressed once, then a pixel after the other.
  uint32_t linear = LinearAddress(int16_t(left), y);
  for (int32_t x = left; x <= right; ++x, linear += state().bytesPerPixel)
    ReferenceStorePixel(linear, value);
}

void Library::ReferenceClearScreen(Color colour) {
  // One row past the end on both axes, trimmed by the span's clipping.
  for (int32_t y = 0; y <= state().height; ++y)
    ReferenceFillSpan(int16_t(y), 0, int16_t(state().width), colour);
}

void Library::ReferenceFillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (y1 > y2) std::swap(y1, y2);
  for (int32_t y = y1; y <= y2; ++y) ReferenceFillSpan(int16_t(y), x1, x2, colour);
}

void Library::ReferenceDrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const uint32_t value = PackColor(colour);
  // The walk round the outline: top and bottom rows whole, the rows between
  // at x1 and then x2, no pixel twice.
  int32_t x = x1, y = y1;
  while (y <= y2) {
    if (InsideSurface(int16_t(x), int16_t(y)))
      ReferenceStorePixel(LinearAddress(int16_t(x), int16_t(y)), value);
    if (y == y1 || y == y2) {
      if (++x > x2) {
        x = x1;
        ++y;
      }
    } else if (x == x1 && x1 != x2) {
      x = x2;
    } else {
      x = x1;
      ++y;
    }
  }
}

void Library::ReferencePutPixelColumn(int16_t x, int16_t y, const Color* colours, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) PutPixel(x, int16_t(y + i), colours[i]);
}

}  // namespace dravik13::video
