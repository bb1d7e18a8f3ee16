#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/hosts/window/picture_placement.h"
#include "platform/video_card/display.h"

namespace dravik13::platform::window {

// Rows [first, end) of a picture.
struct RowSpan {
  int first = 0;
  int end = 0;
  bool operator==(const RowSpan&) const = default;
};

// The rows in which two pictures of `width` pixels a row differ, from the
// first differing row to the last; nothing when they are the same. Pictures
// of different sizes differ in every row of `now`.
std::optional<RowSpan> ChangedRows(const std::vector<uint32_t>& before,
                                   const std::vector<uint32_t>& now, int width);

// 0x00RRGGBB pixels to draw into: `pixels` points at the top-left one, rows
// are `pitch` pixels apart.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  Size size;
};

// The output rows that show picture rows `rows` when the picture of `height`
// rows is placed at `placed`.
RowSpan OutputRowsOf(RowSpan rows, int height, Rect placed);

// Draws the output rows `outputRows` of `frame` placed at `placed` (which
// lies inside `target`): each output pixel takes the picture pixel it falls
// on, so a whole-number enlargement repeats every pixel as a square and a
// smaller output picks the nearest pixels.
void ScalePicture(const Frame& frame, Rect placed, RowSpan outputRows, PixelTarget target);

}  // namespace dravik13::platform::window
