#include "platform/hosts/window/picture_scaling.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace dravik13::platform::window {
namespace {

// The picture coordinate that output coordinate `at` (from the placed
// picture's edge) falls on, for a picture of `pictureSize` shown `shownSize` wide.
int PictureCoordinate(int at, int pictureSize, int shownSize) {
  return int(int64_t(at) * pictureSize / shownSize);
}

}  // namespace

std::optional<RowSpan> ChangedRows(const std::vector<uint32_t>& before,
                                   const std::vector<uint32_t>& now, int width) {
  if (width <= 0) return std::nullopt;
  const int rows = int(now.size() / size_t(width));
  if (before.size() != now.size()) return RowSpan{0, rows};
  auto rowDiffers = [&](int row) {
    const size_t start = size_t(row) * size_t(width);
    return std::memcmp(before.data() + start, now.data() + start, size_t(width) * 4) != 0;
  };
  int first = 0;
  while (first < rows && !rowDiffers(first)) ++first;
  if (first == rows) return std::nullopt;
  int end = rows;
  while (!rowDiffers(end - 1)) --end;
  return RowSpan{first, end};
}

RowSpan OutputRowsOf(RowSpan rows, int height, Rect placed) {
  // The first output row whose picture row is at least `row`.
  auto firstShowing = [&](int row) {
    return placed.y + int((int64_t(row) * placed.height + height - 1) / height);
  };
  return RowSpan{firstShowing(rows.first), firstShowing(rows.end)};
}

void ScalePicture(const Frame& frame, Rect placed, RowSpan outputRows, PixelTarget target) {
  assert(placed.x >= 0 && placed.y >= 0 && placed.x + placed.width <= target.size.width &&
         placed.y + placed.height <= target.size.height);
  const int first = std::max(outputRows.first, placed.y);
  const int end = std::min(outputRows.end, placed.y + placed.height);
  int drawnRow = -1;  // the picture row the previous output row showed
  for (int y = first; y < end; ++y) {
    uint32_t* out = target.pixels + size_t(y) * size_t(target.pitch) + placed.x;
    const int row = PictureCoordinate(y - placed.y, frame.height, placed.height);
    // The rows of one enlarged picture row are the same: copy the one above.
    if (row == drawnRow) {
      std::memcpy(out, out - target.pitch, size_t(placed.width) * 4);
      continue;
    }
    const uint32_t* in = frame.pixels.data() + size_t(row) * size_t(frame.width);
    for (int x = 0; x < placed.width; ++x)
      out[x] = in[PictureCoordinate(x, frame.width, placed.width)];
    drawnRow = row;
  }
}

}  // namespace dravik13::platform::window
