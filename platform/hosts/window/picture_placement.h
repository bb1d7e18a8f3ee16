#pragma once

namespace platform::window {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The largest whole number of times `picture` fits into `room` in both
// directions, never less than 1.
int FittingScale(Size picture, Size room);

// Where the picture goes in an output of `output` pixels: enlarged by the
// largest whole factor that fits, so every picture pixel stays the same
// square, and centred with bars around it. An output smaller than the picture
// gets it shrunk to fit, keeping its proportions.
Rect PlacePicture(Size picture, Size output);

// The picture pixel shown at output point (x, y) of a picture placed at
// `placed`; points on the bars give the nearest pixel of the edge.
Point PicturePixelAt(Rect placed, Size picture, double x, double y);

}  // namespace platform::window
