#pragma once

namespace dravik13::platform::window {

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

// What the desktop's window manager draws around a window, in pixels; all 0
// where none is drawn (or none runs).
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const WindowFrame&) const = default;
};

// The largest whole number of times `picture` fits into `room` in both
// directions, never less than 1.
int FittingScale(Size picture, Size room);

// Where the top-left corner of a window of `window` pixels goes on a desktop
// whose usable area is `usable`: the window itself always wholly inside it
// where it fits (at its top-left corner where it does not), its frame too as
// far as the room allows, the title bar first; centred in what is left.
Point PlaceWindow(Size window, Rect usable, WindowFrame frame);

// Whether the window at `at`, with its frame, lies wholly inside `usable`.
bool WindowInside(Point at, Size window, Rect usable, WindowFrame frame);

// Where the picture goes in an output of `output` pixels: enlarged by the
// largest whole factor that fits, so every picture pixel stays the same
// square, and centred with bars around it. An output smaller than the picture
// gets it shrunk to fit, keeping its proportions.
Rect PlacePicture(Size picture, Size output);

// The picture pixel shown at output point (x, y) of a picture placed at
// `placed`; points on the bars give the nearest pixel of the edge.
Point PicturePixelAt(Rect placed, Size picture, double x, double y);

}  // namespace dravik13::platform::window
