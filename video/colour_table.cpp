#include <cstdint>
#include <limits>

#include "platform/machine.h"
#include "video/library.h"
#include "video/library_addressing.h"

namespace dravik13::video {

namespace {

// The VGA colour table's ports: an index written to 3C7h starts a read, to
// 3C8h a write; then three data bytes (red, green, blue) follow at 3C9h.
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

}  // namespace

Library::DacColor Library::GetColorEntry(uint8_t index) {
  machine_.Out(kDacReadIndex, index);
  DacColor colour;
  colour.red = machine_.In(kDacData);
  colour.green = machine_.In(kDacData);
  colour.blue = machine_.In(kDacData);
  return colour;
}

void Library::SetColorEntry(uint8_t index, DacColor colour) {
  machine_.Out(kDacWriteIndex, index);
  machine_.Out(kDacData, uint8_t(colour.red & 0x3F));
  machine_.Out(kDacData, uint8_t(colour.green & 0x3F));
  machine_.Out(kDacData, uint8_t(colour.blue & 0x3F));
}

Color Library::PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
  switch (state().bitsPerPixel) {
    case 15:
      return Color(uint32_t(red >> 3) << 16 | uint32_t(green >> 3) << 8 | uint32_t(blue >> 3));
    case 16:
      return Color(uint32_t(red >> 3) << 16 | uint32_t(green >> 2) << 8 | uint32_t(blue >> 3));
    case 32:
      return Color(uint32_t(red) << 16 | uint32_t(green) << 8 | blue);
    default:
      break;
  }
  // The entry nearest in the table as it stands, first of equals.
  auto distance = [](int a, int b) { return (a - b) * (a - b); };
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 0; index < 256; ++index) {
    const DacColor entry = GetColorEntry(uint8_t(index));
    const int d = distance(entry.red << 2 | entry.red >> 4, red) +
                  distance(entry.green << 2 | entry.green >> 4, green) +
                  distance(entry.blue << 2 | entry.blue >> 4, blue);
    if (d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace dravik13::video
