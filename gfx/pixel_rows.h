#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/dos_requests.h"

namespace dravik13::video {
class Library;
}

namespace dravik13::gfx {

// Pixels that a decoder produces one at a time, handed to the library a row
// piece at a time: on an 8-bit screen with no sprite key, a piece put with
// PutRow stores exactly the bytes that PutPixel would, one call instead of
// hundreds. Pixels off the surface are dropped before they are kept, so
// every piece lies on it. Elsewhere active() is false and the decoder draws
// its own way.
class PixelRows {
 public:
  // The pieces go to the library at Flush, and at nothing else: a decoder
  // flushes once it stops, whatever stopped it.
  PixelRows(DosRequests& dos, video::Library& library);
  PixelRows(const PixelRows&) = delete;
  PixelRows& operator=(const PixelRows&) = delete;

  bool active() const { return active_; }
  void Put(int64_t x, int64_t y, uint8_t colour) {
    // Most pixels continue the piece on its right.
    if (y == pendingY_ && x == pendingX_ + pendingCount_ && x < width_) {
      pending_[size_t(pendingCount_++)] = colour;
      return;
    }
    Run(x, y, 1, colour);
  }
  // count colours from (x, y) rightwards, each kept as its low byte, as
  // count Puts would keep them.
  void PutColours(int64_t x, int64_t y, const uint16_t* colours, int64_t count);
  // count pixels from (x, y) rightwards.
  void Run(int64_t x, int64_t y, int64_t count, uint8_t colour);
  void Flush();

 private:
  // Whether the pixels first..last of row y lie on the surface; when they
  // do not carry on the pending piece, that piece goes out first.
  bool Continue(int64_t y, int64_t first, int64_t last);

  DosRequests& dos_;
  video::Library& library_;
  bool active_ = false;
  int64_t width_ = 0, height_ = 0;
  std::optional<ConventionalBlock> block_;
  static constexpr int64_t kNoRow = INT64_MIN;  // no piece begun
  std::vector<uint8_t> pending_;                // room for a whole surface row
  int64_t pendingX_ = 0, pendingY_ = kNoRow, pendingCount_ = 0;
};

}  // namespace dravik13::gfx
