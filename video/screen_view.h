#pragma once

#include <cstdint>

#include "video/surface_state.h"

namespace dravik13::video {

// While it lives, the screen is the current surface, whatever surface the
// program draws on: its saved size and line length, the given origins and
// sprite key. The pointer and the page flip work on what the
// display shows, never on an EMS surface that happens to be current.
// The EMS surface's bank stays in the frame meanwhile, so its cache holds.
class ScreenView {
 public:
  ScreenView(SurfaceState& state, int16_t xOrigin, int16_t yOrigin, int32_t spriteKey)
      : state_(state),
        surfaceSegment_(state.surfaceSegment),
        width_(state.width),
        height_(state.height),
        bytesPerLine_(state.bytesPerLine),
        xOrigin_(state.xOrigin),
        yOrigin_(state.yOrigin),
        spriteKey_(state.spriteKey) {
    state_.surfaceSegment = kScreenSegment;
    state_.width = state_.savedWidth;
    state_.height = state_.savedHeight;
    state_.bytesPerLine = state_.savedBytesPerLine;
    state_.xOrigin = xOrigin;
    state_.yOrigin = yOrigin;
    state_.spriteKey = spriteKey;
  }
  ~ScreenView() {
    state_.surfaceSegment = surfaceSegment_;
    state_.width = width_;
    state_.height = height_;
    state_.bytesPerLine = bytesPerLine_;
    state_.xOrigin = xOrigin_;
    state_.yOrigin = yOrigin_;
    state_.spriteKey = spriteKey_;
  }
  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;

 private:
  SurfaceState& state_;
  uint16_t surfaceSegment_, width_, height_, bytesPerLine_;
  int16_t xOrigin_, yOrigin_;
  int32_t spriteKey_;
};

}  // namespace dravik13::video
