/*
 * Gathers a decoder's pixels into one contiguous piece of a row, clipped to the surface width and
 * height. PutColours and Run clip their span and ask Continue to join it to the pending piece or
 * start a new one. Flush copies the piece to conventional memory, where PutRow takes it.
 */
#include "gfx/pixel_rows.h"

#include <algorithm>

#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

PixelRows::PixelRows(DosRequests& dos, video::Library& library) : dos_(dos), library_(library) {
  const video::SurfaceState& surface = library_.state();
  width_ = surface.width;
  height_ = library_.GetScreenHeight();
  // pending_ gets its room only past this return, so a decoder must check active() before drawing
  // through here.
  if (surface.bitsPerPixel != 8 || surface.spriteKey >= 0 || width_ == 0) return;
  // The reference versions take the row buffer as well, so that the DOS
  // requests are the same, and then put every pixel on its own.
  block_.emplace(dos_, uint32_t(width_), false);
  active_ = block_->valid() && !library_.UsesReferencePaths();
  pending_.resize(size_t(width_));
}

void PixelRows::PutColours(int64_t x, int64_t y, const uint16_t* colours, int64_t count) {
  // With x = -3, count = 10 and a width of 320, first is 0 and last is 6, so colours[3] to
  // colours[9] are kept.
  const int64_t first = std::max<int64_t>(x, 0), last = std::min(x + count - 1, width_ - 1);
  if (!Continue(y, first, last)) return;
  std::transform(colours + (first - x), colours + (last - x + 1), pending_.begin() + pendingCount_,
                 [](uint16_t colour) { return uint8_t(colour); });
  pendingCount_ += last - first + 1;
}

void PixelRows::Run(int64_t x, int64_t y, int64_t count, uint8_t colour) {
  const int64_t first = std::max<int64_t>(x, 0), last = std::min(x + count - 1, width_ - 1);
  if (!Continue(y, first, last)) return;
  std::fill_n(pending_.begin() + pendingCount_, last - first + 1, colour);
  pendingCount_ += last - first + 1;
}

bool PixelRows::Continue(int64_t y, int64_t first, int64_t last) {
  if (y < 0 || y >= height_ || first > last) return false;
  // A gap, a step back or a new row ends the piece. Pieces therefore go out in drawing order, and
  // none outgrows the one surface row that pending_ holds.
  if (y != pendingY_ || first != pendingX_ + pendingCount_) {
    Flush();
    pendingX_ = first;
    pendingY_ = y;
  }
  return true;
}

void PixelRows::Flush() {
  if (pendingCount_ == 0) return;
  dos_.machine().memory().Write(block_->at(), pending_.data(), size_t(pendingCount_));
  library_.PutRow(int16_t(pendingY_), int16_t(pendingX_), int16_t(pendingX_ + pendingCount_ - 1),
                  block_->at().offset, block_->segment());
  pendingCount_ = 0;
}

}  // namespace dravik13::gfx
