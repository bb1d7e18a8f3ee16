// Pictures from elsewhere as cells: scaled to fit, each colour its nearest
// palette entry.
#include "editor/picture_import.h"

#include <gtest/gtest.h>

namespace dravik13::editor::picture_import {
namespace {

// An indexed picture whose pixel (x, y) holds index x % 4 + 4 * (y % 4).
pictures::Image Indexed(int width, int height) {
  pictures::Image image;
  image.width = width;
  image.height = height;
  image.palette.assign(256, pictures::Rgb{});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.indices.push_back(uint8_t(x % 4 + 4 * (y % 4)));
  return image;
}

struct Fit {
  const char* name;
  int width, height, fittedWidth, fittedHeight;
};

TEST(FitWithin, KeepsTheAspectToTheNearestPixelAndAtLeastOne) {
  for (const Fit& fit : {Fit{"wide", 80, 40, 40, 20}, Fit{"long strip", 100, 7, 40, 3},
                         Fit{"tall thread", 3, 90, 1, 40}, Fit{"fits already", 40, 12, 40, 12},
                         Fit{"square", 41, 41, 40, 40}}) {
    const pictures::Image fitted = FitWithin(Indexed(fit.width, fit.height), 40);
    EXPECT_EQ(fitted.width, fit.fittedWidth) << fit.name;
    EXPECT_EQ(fitted.height, fit.fittedHeight) << fit.name;
    EXPECT_EQ(fitted.indices.size(), size_t(fit.fittedWidth) * fit.fittedHeight) << fit.name;
  }
  // Halved, each new pixel is the old one under its centre: x 2i + 1.
  const pictures::Image halved = FitWithin(Indexed(80, 80), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(halved.indices[size_t(y) * 40 + x], (2 * x + 1) % 4 + 4 * ((2 * y + 1) % 4));
}

TEST(CellsOf, NearestEntryOrOwnIndexAndZeroWhereTransparent) {
  Palette target{};
  target[7] = {250, 0, 0};
  target[9] = {0, 0, 250};
  pictures::Image image;
  image.width = 3;
  image.height = 1;
  image.palette.assign(256, pictures::Rgb{});
  image.palette[1] = {255, 10, 10};  // nearest to 7
  image.palette[2] = {10, 10, 255};  // nearest to 9
  image.indices = {1, 2, 2};
  image.covered = {1, 1, 0};
  const picture_format::Picture nearest = CellsOf(image, target, false);
  ASSERT_EQ(nearest.width, 3);
  ASSERT_EQ(nearest.height, 1);
  EXPECT_EQ(nearest.at(0, 0), 7);
  EXPECT_EQ(nearest.at(1, 0), 9);
  EXPECT_EQ(nearest.at(2, 0), 0);
  EXPECT_EQ(nearest.at(3, 0), 0);  // the extra column
  const picture_format::Picture own = CellsOf(image, target, true);
  EXPECT_EQ(own.at(0, 0), 1);
  EXPECT_EQ(own.at(1, 0), 2);
}

}  // namespace
}  // namespace dravik13::editor::picture_import
