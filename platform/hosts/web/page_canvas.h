#pragma once

#include <cstdint>
#include <vector>

#include "platform/video_card/display.h"

namespace dravik13::platform::web {

// The page's <canvas id="screen">: it takes a frame's size and pixels, and
// the page scales it by whole steps to fit (page.js).
class PageCanvas {
 public:
  // Draws `frame` when it differs from the one drawn last; tells whether it did.
  bool Show(const Frame& frame);

 private:
  Frame shown_;
  std::vector<uint8_t> rgba_;  // the frame as the canvas takes it: R, G, B, A bytes
};

}  // namespace dravik13::platform::web
