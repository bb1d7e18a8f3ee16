#include "platform/hosts/window/picture_placement.h"

#include <gtest/gtest.h>

namespace platform::window {
namespace {

TEST(FittingScale, LargestWholeFactorThatFitsBothWays) {
  struct Case {
    Size picture, room;
    int scale;
  } cases[] = {
      {{320, 200}, {1264, 960}, 3},  // the height would allow 4, the width only 3
      {{640, 480}, {1264, 960}, 1}, {{640, 480}, {1920, 1016}, 2},
      {{320, 200}, {320, 200}, 1},  {{1600, 1200}, {1024, 768}, 1},  // never below 1
      {{0, 0}, {1024, 768}, 1},                                      // no picture yet
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittingScale(c.picture, c.room), c.scale)
        << c.picture.width << "x" << c.picture.height << " in " << c.room.width << "x"
        << c.room.height;
}

TEST(PlacePicture, WholeFactorCentredWithBars) {
  struct Case {
    Size picture, output;
    Rect placed;
  } cases[] = {
      {{320, 200}, {640, 400}, {0, 0, 640, 400}},
      {{320, 200}, {700, 450}, {30, 25, 640, 400}},     // bars on all sides
      {{320, 200}, {1000, 400}, {180, 0, 640, 400}},    // a wide window: bars left and right
      {{320, 200}, {959, 1000}, {159, 300, 640, 400}},  // 3x would need 960 across
      {{320, 200}, {160, 100}, {0, 0, 160, 100}},       // too small: shrunk to fit
      {{320, 200}, {200, 200}, {0, 37, 200, 125}},      // shrunk, proportions kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacePicture(c.picture, c.output), c.placed)
        << c.output.width << "x" << c.output.height;
}

TEST(PicturePixelAt, MapsBackThroughScaleAndBarsAndClamps) {
  Rect placed{30, 25, 640, 400};  // 320x200 at twice the size
  Size picture{320, 200};
  struct Case {
    double x, y;
    Point pixel;
  } cases[] = {
      {30.5, 25.5, {0, 0}},                        // first output pixel of the picture
      {31.5, 26.5, {0, 0}},                        // second output pixel: still picture pixel 0
      {32.5, 27.5, {1, 1}},                        // third: the next picture pixel
      {669.5, 424.5, {319, 199}}, {0, 0, {0, 0}},  // on the bars: the nearest edge pixel
      {699, 449, {319, 199}},     {-40, 300, {0, 137}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PicturePixelAt(placed, picture, c.x, c.y), c.pixel) << c.x << "," << c.y;
}

}  // namespace
}  // namespace platform::window
