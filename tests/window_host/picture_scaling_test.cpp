/*
 * Checks how a picture is scaled into a rectangle of a target buffer, and the two row calculations
 * that tell which rows to redraw. The drawing tests share one helper that fills the target with a
 * marker value first, so a pixel wrongly touched shows up as clearly as one wrongly missed. Row
 * spans include their first number and stop before their second.
 */
#include "platform/hosts/window/picture_scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace dravik13::platform::window {
namespace {

// A 3 x 2 picture whose pixels are all different.
Frame SmallPicture() {
  return Frame{3, 2, {0x110000, 0x002200, 0x000033, 0x440000, 0x005500, 0x000066}};
}

constexpr uint32_t kCanary = 0xDEADBEEF;

// Everything the target holds after drawing `frame` at `placed`, rows `rows`.
std::vector<uint32_t> Drawn(const Frame& frame, Size target, Rect placed, RowSpan rows) {
  std::vector<uint32_t> pixels(size_t(target.width * target.height), kCanary);
  ScalePicture(frame, placed, rows, {pixels.data(), target.width, target});
  return pixels;
}

TEST(PictureScalingTest, AWholeNumberEnlargementRepeatsEveryPixelAsASquare) {
  const uint32_t a = 0x110000, b = 0x002200, c = 0x000033, d = 0x440000, e = 0x005500, f = 0x000066,
                 z = kCanary;
  // Twice the size, one pixel of bars left and above, one right and below.
  EXPECT_EQ(Drawn(SmallPicture(), {8, 6}, {1, 1, 6, 4}, {0, 6}),
            (std::vector<uint32_t>{z, z, z, z, z, z, z, z,  //
                                   z, a, a, b, b, c, c, z,  //
                                   z, a, a, b, b, c, c, z,  //
                                   z, d, d, e, e, f, f, z,  //
                                   z, d, d, e, e, f, f, z,  //
                                   z, z, z, z, z, z, z, z}));
}

TEST(PictureScalingTest, ASmallerOutputTakesTheNearestPixels) {
  Frame wide{4, 1, {1, 2, 3, 4}};
  // Two output pixels cover four source pixels, so each steps by two: columns 0 and 2, holding 1
  // and 3, with no blending.
  EXPECT_EQ(Drawn(wide, {2, 1}, {0, 0, 2, 1}, {0, 1}), (std::vector<uint32_t>{1, 3}));
}

TEST(PictureScalingTest, OnlyTheOutputRowsAskedForAreDrawn) {
  const Frame picture = SmallPicture();
  const Rect placed{0, 0, 9, 6};  // three times the size
  // Picture row 1 alone, enlarged three times, becomes output rows 3 to 5.
  const RowSpan rows = OutputRowsOf({1, 2}, picture.height, placed);
  EXPECT_EQ(rows, (RowSpan{3, 6}));
  std::vector<uint32_t> drawn = Drawn(picture, {9, 6}, placed, rows);
  // The first column is enough: picture row 1 starts with 0x440000, and rows above the span must
  // keep the marker.
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(drawn[size_t(y * 9)], y < 3 ? kCanary : 0x440000u) << "row " << y;
}

TEST(PictureScalingTest, ChangedRowsSpanTheFirstToTheLastDifference) {
  const std::vector<uint32_t> before{1, 1, 2, 2, 3, 3, 4, 4};
  EXPECT_EQ(ChangedRows(before, before, 2), std::nullopt);
  EXPECT_EQ(ChangedRows(before, {1, 1, 9, 2, 3, 3, 4, 4}, 2), (RowSpan{1, 2}));
  // Indexes 2 and 7 differ, which are rows 1 and 3; the equal row 2 between them is included.
  EXPECT_EQ(ChangedRows(before, {1, 1, 9, 2, 3, 3, 4, 9}, 2), (RowSpan{1, 4}));
  EXPECT_EQ(ChangedRows(before, {1, 1, 2, 2}, 2), (RowSpan{0, 2}));  // another size
}

}  // namespace
}  // namespace dravik13::platform::window
