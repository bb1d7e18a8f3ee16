#include "platform/hosts/window/picture_placement.h"

#include <gtest/gtest.h>

namespace dravik13::platform::window {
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

TEST(FittingScale, TheEditorsScreenOnCommonDesktops) {
  // A desktop larger than 1280 by 960 takes the 640 by 480 screen twice.
  struct Case {
    Size desktop;
    int scale;
  } cases[] = {
      {{1280, 1024}, 2}, {{1280, 960}, 2},  {{1920, 1080}, 2}, {{1920, 1200}, 2},
      {{2560, 1440}, 3}, {{3840, 2160}, 4}, {{1279, 1024}, 1}, {{1366, 768}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittingScale({640, 480}, c.desktop), c.scale)
        << c.desktop.width << "x" << c.desktop.height;
}

TEST(PlaceWindow, WhollyOnTheDesktopWithItsFrameWhereItFits) {
  const WindowFrame openbox{20, 1, 5, 1};
  struct Case {
    const char* what;
    Size window;
    Rect usable;
    WindowFrame frame;
    Point at;
  } cases[] = {
      {"no frame: centred", {1280, 960}, {0, 0, 1920, 1080}, {}, {320, 60}},
      {"frame: centred with it", {1280, 960}, {0, 0, 1920, 1080}, openbox, {320, 67}},
      {"fills the width: the side borders go", {1280, 960}, {0, 0, 1280, 1024}, openbox, {0, 39}},
      {"exactly the desktop", {1280, 1024}, {0, 0, 1280, 1024}, openbox, {0, 0}},
      {"room for part of the title bar", {1280, 1010}, {0, 0, 1280, 1024}, openbox, {0, 14}},
      {"a panel at the top", {1280, 960}, {0, 30, 1920, 1050}, {}, {320, 75}},
      {"a second display", {640, 480}, {1920, 0, 1280, 1024}, {}, {2240, 272}},
      {"larger than the desktop", {1920, 1440}, {0, 0, 1280, 1024}, openbox, {0, 0}},
  };
  for (const Case& c : cases) {
    const Point at = PlaceWindow(c.window, c.usable, c.frame);
    EXPECT_EQ(at, c.at) << c.what;
    const bool frameFits = c.window.width + c.frame.left + c.frame.right <= c.usable.width &&
                           c.window.height + c.frame.top + c.frame.bottom <= c.usable.height;
    EXPECT_EQ(WindowInside(at, c.window, c.usable, c.frame), frameFits) << c.what;
  }
}

TEST(WindowInside, TheFrameCounts) {
  const Rect usable{0, 0, 1280, 1024};
  const WindowFrame frame{20, 1, 5, 1};
  EXPECT_TRUE(WindowInside({1, 20}, {640, 480}, usable, frame));
  EXPECT_FALSE(WindowInside({0, 20}, {640, 480}, usable, frame));  // the left border is off
  EXPECT_FALSE(WindowInside({1, 19}, {640, 480}, usable, frame));  // the title bar is off
  EXPECT_FALSE(WindowInside({320, 140}, {1280, 960}, {0, 0, 1920, 1080}, {}));  // the bottom
  EXPECT_TRUE(WindowInside({0, 0}, {1280, 1024}, usable, {}));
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
}  // namespace dravik13::platform::window
