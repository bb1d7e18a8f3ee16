#include "gfx/gif_image_rows.h"

#include <algorithm>

namespace dravik13::gfx {

void PixelPlacement::Advance(uint32_t count) {
  column_ += count;
  if (column_ < width_) return;
  column_ = 0;
  y_ += interlaced_ ? kPasses[pass_].step : 1;
  if (y_ < bottom_) return;
  if (!interlaced_) {
    complete_ = true;
    return;
  }
  // Passes that start below a short image have no rows at all.
  do {
    if (++pass_ == kPasses.size()) {
      complete_ = true;
      return;
    }
    y_ = top_ + kPasses[pass_].start;
  } while (y_ >= bottom_);
}

ImageRows::ImageRows(PixelRows& rows, video::Library& library, const ImageRectangle& image,
                     int16_t limitX, int16_t limitY)
    : rows_(rows),
      library_(library),
      placement_(image.left, image.top, image.width, image.height, image.interlaced),
      left_(int32_t(image.left)),
      limitX_(limitX),
      limitY_(limitY) {
  if (rows_.active()) row_.resize(image.width);
}

bool ImageRows::Draw(const uint16_t* colours, uint32_t count) {
  while (count > 0 && !placement_.complete()) {
    const uint32_t piece = std::min(count, placement_.rowLeft());
    if (row_.empty()) {
      PutPixels(colours, piece);
      placement_.Advance(piece);
    } else {
      std::copy_n(colours, piece, &row_[placement_.column()]);
      Gathered(piece);
    }
    colours += piece;
    count -= piece;
  }
  return open();
}

void ImageRows::Finish() {
  if (!row_.empty() && !placement_.complete() && placement_.x() > left_)
    Hand(1, uint32_t(placement_.x() - left_ - 1));
}

// The count colours just copied into the row, at most the rest of it.
void ImageRows::Gathered(uint32_t count) {
  const bool rowEnds = count == placement_.rowLeft();
  if (placement_.column() == 0) Hand(0, 1);
  if (rowEnds) Hand(1, uint32_t(row_.size() - 1));
  placement_.Advance(count);
  // A row begun and not yet ended takes strings Inside it.
  insideEnd_ = placement_.column() > 0 ? uint32_t(row_.size()) : 0;
}

// count gathered colours of the current row from index, within the limits.
void ImageRows::Hand(uint32_t index, uint32_t count) {
  const int32_t x = left_ + int32_t(index), y = placement_.y();
  if (count == 0 || x >= limitX_ || y >= limitY_) return;
  rows_.PutColours(x, y, &row_[index], std::min<int64_t>(count, limitX_ - x));
}

void ImageRows::PutPixels(const uint16_t* colours, uint32_t count) {
  const int32_t x = placement_.x(), y = placement_.y();
  if (x >= limitX_ || y >= limitY_) return;
  const int32_t shown = std::min<int32_t>(int32_t(count), limitX_ - x);
  // Both limits hold 16-bit values, so a pixel inside them has 16-bit coordinates.
  for (int32_t i = 0; i < shown; ++i)
    library_.PutPixel(int16_t(x + i), int16_t(y), video::Color(colours[i]));
}

}  // namespace dravik13::gfx
