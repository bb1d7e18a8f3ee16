/*
 * Moves rectangles of pixels between the screen and images held in expanded (EMS) or extended
 * (XMS) memory. Storing or defining an image records its size in the size tables; drawing or
 * selecting it looks that size up by handle, so the recording has to come first. Sizes travel as
 * width - 1 and height - 1, the form the tables keep. The methods build their DOS request object
 * and tables anew for each call, and XMS transfers also borrow a conventional row buffer for that
 * time.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "gfx/dos_requests.h"
#include "gfx/image_size_tables.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

using Size = ImageSizeTables::Size;

// The extent of the rectangle between two corners, as the tables keep it.
Size RectangleSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Widened to 32 bits, the subtraction cannot overflow, and the absolute value makes the order of
  // the corners irrelevant. Columns 10 and 19 yield 9 for a rectangle ten pixels wide.
  return Size{int16_t(std::abs(int32_t(x1) - x2)), int16_t(std::abs(int32_t(y1) - y2))};
}

// The row buffer of an XMS image transfer. The library moves a row through it
// from the byte of the first visible column, so columns left of the screen
// push the row further in; offsets in the buffer wrap at the end of a
// segment, which bounds that push. Up to a segment more than one scan line
// is therefore needed, and a DOS block of that size is asked for directly.
class XmsRowBuffer {
 public:
  XmsRowBuffer(DosRequests& dos, int16_t x, const video::SurfaceState& surface) : dos_(dos) {
    // Widening before the negation keeps x = -32768 representable. With x = -10, 2 bytes a pixel
    // and 1280 bytes a line, 20 bytes are skipped, 1302 are needed, and rounding up asks for 82
    // paragraphs, which is 1312 bytes.
    const uint32_t skipped = x < 0 ? uint32_t(-int32_t(x)) * surface.bytesPerPixel : 0;
    const uint32_t bytes = std::min<uint32_t>(skipped, 0x10000) + surface.bytesPerLine + 2u;
    segment_ = dos.AllocateParagraphs(uint16_t((bytes + 15) / 16));
    if (!segment_) return;
    std::vector<uint8_t> zeros(bytes, 0);
    dos.machine().memory().Write(platform::FarPtr{*segment_, 0}, zeros.data(), bytes);
  }
  // Frees through the request object it refers to, so a buffer must be declared after its
  // DosRequests and go out of scope first.
  ~XmsRowBuffer() {
    if (segment_) dos_.FreeBlock(*segment_);
  }
  // A copy would free the same DOS block a second time.
  XmsRowBuffer(const XmsRowBuffer&) = delete;
  XmsRowBuffer& operator=(const XmsRowBuffer&) = delete;

  bool valid() const { return segment_.has_value(); }
  uint16_t segment() const { return *segment_; }

 private:
  DosRequests& dos_;
  std::optional<uint16_t> segment_;
};

}  // namespace

// Only records the size and binds the slot; no pixels move. The caller gives full dimensions, so
// 640 by 480 is stored as 639 and 479.
bool Services::DefineEmsImage(uint16_t handle, int16_t width, int16_t height, int16_t slot) {
  if (!HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  tables.SetEmsSize(handle, Size{int16_t(width - 1), int16_t(height - 1)});
  tables.SetSlotHandle(slot, handle);
  return true;
}

bool Services::CaptureEmsImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle) {
  if (!HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const Size size = RectangleSize(x1, y1, x2, y2);
  tables.SetEmsSize(handle, size);
  // The rectangle between the two corners, whichever way round they come.
  library_.ScreenToEms(std::min(x1, x2), std::min(y1, y2), handle, 0, 0, size.widthMinus1,
                       size.heightMinus1, size.widthMinus1, size.heightMinus1);
  return true;
}

bool Services::CaptureEmsImage(int16_t imageX, int16_t imageY, uint16_t handle, int16_t x1,
                               int16_t y1, int16_t x2, int16_t y2) {
  if (!HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const Size rectangle = RectangleSize(x1, y1, x2, y2);
  // The image reaches from its own origin to the far edge of the rectangle placed at (imageX,
  // imageY): 100 columns placed at imageX 20 give 99 + 20 = 119, an image 120 wide. This size
  // replaces whatever the handle had recorded before.
  const Size image{int16_t(rectangle.widthMinus1 + imageX),
                   int16_t(rectangle.heightMinus1 + imageY)};
  tables.SetEmsSize(handle, image);
  library_.ScreenToEms(std::min(x1, x2), std::min(y1, y2), handle, imageX, imageY,
                       image.widthMinus1, image.heightMinus1, image.widthMinus1,
                       image.heightMinus1);
  return true;
}

bool Services::DrawEmsImage(int16_t x, int16_t y, uint16_t handle) {
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  // No separate check for the block is needed here: with a zero XMS handle the lookup finds
  // nothing and the draw is refused.
  const std::optional<Size> size = tables.EmsSize(handle);
  if (!size) return false;
  library_.EmsToScreen(x, y, handle, 0, 0, size->widthMinus1, size->heightMinus1, size->widthMinus1,
                       size->heightMinus1);
  return true;
}

bool Services::DrawEmsImagePart(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1,
                                int16_t x2, int16_t y2) {
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const std::optional<Size> size = tables.EmsSize(handle);
  if (!size) return false;
  library_.EmsToScreen(x, y, handle, x1, y1, x2, y2, size->widthMinus1, size->heightMinus1);
  return true;
}

// Follows two tables, from slot to handle and from handle to size, and stops at the first lookup
// that fails.
bool Services::SelectEmsImage(int16_t slot) {
  if (!HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const std::optional<uint16_t> handle = tables.SlotHandle(slot);
  if (!handle) return false;
  const std::optional<Size> size = tables.EmsSize(*handle);
  if (!size) return false;
  // The surface takes full dimensions, so the 1 taken off when the size was stored is added back.
  library_.SetEmsSurface(*handle, int16_t(size->widthMinus1 + 1), int16_t(size->heightMinus1 + 1));
  return true;
}

bool Services::StoreXmsImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle) {
  if (handle == 0 || !HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const Size size = RectangleSize(x1, y1, x2, y2);
  tables.SetXmsSize(handle, size);
  // The buffer is sized from the leftmost visible or hidden column, so the corners must be put in
  // order before it is built.
  const int16_t left = std::min(x1, x2), top = std::min(y1, y2);
  XmsRowBuffer buffer(dos, left, library_.state());
  if (!buffer.valid()) return false;
  library_.ScreenToXms(buffer.segment(), 0, left, top, handle, size.widthMinus1, size.heightMinus1);
  return true;
}

bool Services::DrawXmsImage(int16_t x, int16_t y, uint16_t handle) {
  if (handle == 0) return false;
  DosRequests dos(machine_, in_, out_);
  ImageSizeTables tables(library_, dos, state_.XmsHandle);
  const std::optional<Size> size = tables.XmsSize(handle);
  if (!size) return false;
  // Sized from the destination column, because an image drawn partly off the left edge needs the
  // extra room.
  XmsRowBuffer buffer(dos, x, library_.state());
  if (!buffer.valid()) return false;
  library_.XmsToScreen(buffer.segment(), 0, x, y, handle, size->widthMinus1, size->heightMinus1);
  return true;
}

}  // namespace dravik13::gfx
