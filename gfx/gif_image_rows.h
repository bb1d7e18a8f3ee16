#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/pixel_rows.h"
#include "video/library.h"

namespace dravik13::gfx {

// Where the next pixel goes: rows left to right, plain or in the four passes
// of an interlaced image. Positions stay 32-bit, so no image rectangle can
// wrap a 16-bit coordinate round onto the screen.
class PixelPlacement {
 public:
  PixelPlacement(uint32_t left, uint32_t top, uint32_t width, uint32_t height, bool interlaced)
      : left_(left),
        top_(top),
        width_(width),
        bottom_(top + height),
        interlaced_(interlaced),
        y_(top),
        complete_(width == 0 || height == 0) {}

  int32_t x() const { return int32_t(left_ + column_); }
  int32_t y() const { return int32_t(y_); }
  // The place within the current row, 0 at the image's left edge.
  uint32_t column() const { return column_; }
  // Past the last pixel of the image: nothing more belongs to it.
  bool complete() const { return complete_; }

  // Pixels left in the current row.
  uint32_t rowLeft() const { return width_ - column_; }

  // count pixels onwards, fewer than the rest of the row.
  void AdvanceWithinRow(uint32_t count) {
    assert(count < rowLeft());
    column_ += count;
  }
  // count pixels onwards, at most the rest of the row.
  void Advance(uint32_t count);

 private:
  struct Pass {
    uint32_t start, step;
  };
  static constexpr std::array<Pass, 4> kPasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

  uint32_t left_, top_, width_, bottom_;
  bool interlaced_;
  uint32_t column_ = 0, y_;
  size_t pass_ = 0;
  bool complete_;
};

// An image's rectangle on the screen, and how its rows follow each other.
struct ImageRectangle {
  uint32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
};

// The decoded strings of colours, put where they belong within the limits:
// the sink GifLzw decodes into. On a screen that takes whole rows, each image
// row is gathered here and handed over in two pieces: its first pixel as soon
// as it is decoded, so the row before goes out exactly when a pixel at a time
// would send it, then the rest once the row is complete or Finish is called.
// Elsewhere each pixel is put as it comes.
class ImageRows {
 public:
  ImageRows(PixelRows& rows, video::Library& library, const ImageRectangle& image, int16_t limitX,
            int16_t limitY);
  ImageRows(const ImageRows&) = delete;
  ImageRows& operator=(const ImageRows&) = delete;

  const PixelPlacement& placement() const { return placement_; }
  // Whether decoding goes on: the image has pixels left above the row limit.
  bool open() const { return !placement_.complete() && placement_.y() < limitY_; }

  // Where a string of count colours can be written straight into its row
  // with nothing to hand over: the row was begun before it and goes on after
  // it, as most strings are. Nothing otherwise: then Draw the string.
  uint16_t* Inside(uint32_t count) {
    const uint32_t column = placement_.column();
    return column + count < insideEnd_ ? &row_[column] : nullptr;
  }
  // The count colours just written at Inside.
  void TookInside(uint32_t count) { placement_.AdvanceWithinRow(count); }

  // count colours from wherever they are; those past the image's last pixel
  // belong nowhere. Answers whether decoding goes on. Kept out of line, as
  // it runs about twice a row, so the decoding loop's own values stay in
  // registers.
  [[gnu::noinline]] bool Draw(const uint16_t* colours, uint32_t count);

  // Decoding has stopped: the row begun and not ended goes out as far as it
  // was decoded. (A screen that takes no whole rows has had every pixel already.)
  void Finish();

 private:
  void Gathered(uint32_t count);
  void Hand(uint32_t index, uint32_t count);
  void PutPixels(const uint16_t* colours, uint32_t count);

  PixelRows& rows_;
  video::Library& library_;
  PixelPlacement placement_;
  const int32_t left_, limitX_, limitY_;
  std::vector<uint16_t> row_;  // the current image row, when whole rows are taken
  // Strings that end before this column lie Inside the row: 0 while there
  // is no row to write into or its next pixel starts it.
  uint32_t insideEnd_ = 0;
};

}  // namespace dravik13::gfx
