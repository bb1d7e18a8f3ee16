/*
 * Works out, in whole pixels, where the window goes on the desktop and the picture in the window,
 * and leads an output point back to its picture pixel. The functions keep no state; PicturePixelAt
 * expects the rectangle PlacePicture gave for the same picture.
 */
#include "platform/hosts/window/picture_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dravik13::platform::window {

int FittingScale(Size picture, Size room) {
  if (picture.width <= 0 || picture.height <= 0) return 1;
  // A 640x400 picture in 1920x1080 gives min(3, 2) = 2.
  return std::max(1, std::min(room.width / picture.width, room.height / picture.height));
}

namespace {

// One direction of PlaceWindow: the start of a window `length` long, with
// `before` and `after` of frame, in the usable stretch from `start`.
int PlaceAlong(int length, int start, int room, int before, int after) {
  const int left = room - length;  // what the window leaves of the room
  if (left < 0) return start;
  // Too little room for the whole frame: the leading side gets its share first. With 20 left and a
  // `before` of 30, the window starts at 20 and ends at the room's edge.
  if (left < before + after) return start + std::min(before, left);
  return start + before + (left - before - after) / 2;
}

}  // namespace

Point PlaceWindow(Size window, Rect usable, WindowFrame frame) {
  return Point{PlaceAlong(window.width, usable.x, usable.width, frame.left, frame.right),
               PlaceAlong(window.height, usable.y, usable.height, frame.top, frame.bottom)};
}

bool WindowInside(Point at, Size window, Rect usable, WindowFrame frame) {
  return at.x - frame.left >= usable.x && at.y - frame.top >= usable.y &&
         at.x + window.width + frame.right <= usable.x + usable.width &&
         at.y + window.height + frame.bottom <= usable.y + usable.height;
}

Rect PlacePicture(Size picture, Size output) {
  if (picture.width <= 0 || picture.height <= 0 || output.width <= 0 || output.height <= 0)
    return Rect{0, 0, std::max(output.width, 0), std::max(output.height, 0)};
  int scale = std::min(output.width / picture.width, output.height / picture.height);
  Size shown{picture.width * scale, picture.height * scale};
  // 640x400 in 320x240: the width is tighter, giving 320x200. The products are 64-bit so they
  // cannot overflow.
  if (scale == 0) {
    // Shrink by the direction that needs it most; the other keeps the proportion.
    if (int64_t(output.width) * picture.height <= int64_t(output.height) * picture.width)
      shown = {output.width, int(int64_t(output.width) * picture.height / picture.width)};
    else
      shown = {int(int64_t(output.height) * picture.width / picture.height), output.height};
    // Rounding down can reach 0 for a very thin output.
    shown = {std::max(shown.width, 1), std::max(shown.height, 1)};
  }
  return Rect{(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width,
              shown.height};
}

Point PicturePixelAt(Rect placed, Size picture, double x, double y) {
  if (placed.width <= 0 || placed.height <= 0 || picture.width <= 0 || picture.height <= 0)
    return Point{};
  auto along = [](double at, int start, int shown, int pixels) {
    // 320 pixels shown 640 wide from 40: point 45.5 gives 2.75, so pixel 2.
    double pixel = std::floor((at - start) * pixels / shown);
    return int(std::clamp(pixel, 0.0, double(pixels - 1)));
  };
  return Point{along(x, placed.x, placed.width, picture.width),
               along(y, placed.y, placed.height, picture.height)};
}

}  // namespace dravik13::platform::window
