/*
 * Copies rectangles and single rows of pixels between the current surface and blocks of machine
 * memory, and images between the surface and an EMS block. The public entry points wrap an address
 * in a BlockBytes and hand on to the Into and From methods, which clip and then move whole rows.
 * EMS images reuse the row methods, so clipping applies to them too, and the sprite key on the way
 * to the surface. When referencePaths_ is set, the Into and From methods pass the call to their
 * plain versions before touching the block.
 */
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/keyed_pixels.h"
#include "video/library.h"
#include "video/library_rows.h"
#include "video/memory_driver_requests.h"

namespace dravik13::video {

namespace {

constexpr uint32_t kEmsPageBytes = 0x4000;
constexpr uint16_t kNoTransferPage = 0xFFFF;

// The part of row y from x1 to x2 (either way round) that lies on the
// surface, the same for both directions of transfer.
struct RowClip {
  int32_t left = 0;
  uint32_t count = 0;    // pixels on the surface
  uint32_t skipped = 0;  // pixels of the row left of the surface
  bool visible = false;
};

// Swapping first makes skipped count from the leftmost column whichever way round the ends came.
// With width 320, a row from 5 to -3 gives left 0, skipped 3 and count 6, so the caller starts
// three pixels into its buffer. A negative y becomes 32768 or more as unsigned, so one height test
// covers both edges.
RowClip ClipRow(int16_t y, int16_t x1, int16_t x2, const SurfaceState& state) {
  if (x1 >= x2) std::swap(x1, x2);
  const int32_t width = state.width;
  RowClip clip;
  clip.left = x1;
  const int32_t right = std::min<int32_t>(x2, width - 1);
  if (clip.left < 0) {
    clip.skipped = uint32_t(-clip.left);
    clip.left = 0;
  }
  if (right < 0 || clip.left >= width || uint16_t(y) >= state.height) return clip;
  clip.count = uint32_t(right - clip.left + 1);
  clip.visible = true;
  return clip;
}

}  // namespace

// --- Sprite blocks.

void Library::GetSprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t offset,
                        uint16_t segment) {
  BlockBytes block(machine_.memory(), platform::FarPtr{segment, offset});
  GetSpriteInto(x1, y1, x2, y2, block);
}

void Library::PutSprite(int16_t x, int16_t y, uint16_t offset, uint16_t segment) {
  BlockBytes block(machine_.memory(), platform::FarPtr{segment, offset});
  PutSpriteFrom(x, y, block);
}

void Library::GetSpriteInto(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockBytes& block) {
  if (referencePaths_) return ReferenceGetSprite(x1, y1, x2, y2, block);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || y2 < 0) return;
  // The header holds the asked-for width and height less one, not the clipped ones. It is written
  // before the remaining tests, so a rectangle wholly right of or below the surface still gets a
  // header, while one wholly left of or above it leaves the block untouched.
  block.WriteWord(0, uint16_t(x2 - x1));
  block.WriteWord(2, uint16_t(y2 - y1));
  const uint32_t size = state().bytesPerPixel;
  const uint32_t rowBytes = (uint32_t(uint16_t(x2 - x1)) + 1) * size;
  const int32_t width = state().width, height = state().height;
  int32_t left = x1, right = std::min<int32_t>(x2, width - 1);
  uint32_t column = 0;
  if (left < 0) {
    column = uint32_t(-left);
    left = 0;
  }
  if (left >= width || y1 >= height) return;
  const uint32_t bytes = uint32_t(right - left + 1) * size;
  const int32_t top = std::max<int32_t>(y1, 0), bottom = std::min<int32_t>(y2, height - 1);
  for (int32_t y = top; y <= bottom; ++y) {
    // Rows keep their full length in the block, and parts off the surface keep the bytes they had.
    // With x1 = -2, x2 = 5 and two-byte pixels, rowBytes is 16, and the copy starts 4 bytes into
    // each row and moves 12.
    uint32_t at = kSpriteHeaderBytes + uint32_t(y - y1) * rowBytes + column * size;
    if (uint8_t* row = block.BeginWrite(at, bytes))
      LoadBytes(LinearAddress(int16_t(left), int16_t(y)), row, bytes);
    block.EndWrite();
  }
}

void Library::PutSpriteFrom(int16_t x, int16_t y, BlockBytes& block) {
  if (referencePaths_) return ReferencePutSprite(x, y, block);
  uint16_t w, h;
  if (const uint8_t* header = block.Read(0, kSpriteHeaderBytes)) {
    w = uint16_t(header[0] | header[1] << 8);
    h = uint16_t(header[2] | header[3] << 8);
  } else {
    w = block.ReadWord(0);
    h = block.ReadWord(2);
  }
  const uint32_t size = state().bytesPerPixel;
  const uint32_t rowBytes = (uint32_t(w) + 1) * size;
  // The far corner is kept in 16 bits. At x = 100 a width word of 32767 wraps it to -32669 and
  // nothing is drawn; a larger one can wrap to a column left of x, which the later test of x2
  // against left turns away.
  int32_t x2 = int16_t(x + w), y2 = int16_t(y + h);
  if (x2 < 0 || y2 < 0) return;
  const int32_t width = state().width, height = state().height;
  int32_t left = x, top = y;
  uint32_t source = kSpriteHeaderBytes;
  if (x2 >= width) x2 = width - 1;
  if (left < 0) {
    source += uint32_t(-left) * size;
    left = 0;
  }
  if (left >= width || top >= height) return;
  if (top < 0) {
    source += uint32_t(-top) * rowBytes;
    top = 0;
  }
  if (y2 >= height) y2 = height - 1;
  // Without this test the unsigned columns and count below would wrap to huge values.
  if (x2 < left || y2 < top) return;
  SpriteRows rows;
  rows.linear = LinearAddress(int16_t(left), int16_t(top));
  rows.source = source;
  rows.rowBytes = rowBytes;
  rows.columns = uint32_t(x2 - left + 1);
  rows.count = uint32_t(y2 - top + 1);
  // A block that fits its segment is looked at once, not once per row.
  const uint64_t blockBytes = kSpriteHeaderBytes + uint64_t(rowBytes) * (uint32_t(h) + 1);
  const uint8_t* whole = blockBytes <= 0x10000 ? block.Read(0, uint32_t(blockBytes)) : nullptr;
  switch (size) {
    case 1:
      return PutSpriteRows<uint8_t>(rows, whole, block);
    case 2:
      return PutSpriteRows<uint16_t>(rows, whole, block);
    case 4:
      return PutSpriteRows<uint32_t>(rows, whole, block);
    // Other sizes, such as three bytes, have no pixel type here; void compiles out the direct
    // paths and leaves each row to StorePixels.
    default:
      return PutSpriteRows<void>(rows, whole, block);
  }
}

template <typename Pixel>
void Library::PutSpriteRows(const SpriteRows& rows, const uint8_t* whole, BlockBytes& block) {
  const int32_t key = state().spriteKey;
  const uint32_t line = state().bytesPerLine, size = state().bytesPerPixel;
  const uint32_t bytes = rows.columns * size;
  uint32_t linear = rows.linear, source = rows.source;
  if constexpr (!std::is_void_v<Pixel>) {
    // A sprite wholly inside one bank: the window looked at once, then row
    // after row with nothing but the pixels.
    const uint64_t end = uint64_t(linear) + uint64_t(rows.count - 1) * line + bytes;
    // end is one past the last byte, so end - 1 is tested. Two rows of 16 bytes at 0xFF00 with a
    // line of 640 end at 0x10190, in the next bank, and take the loop below. Sprites without a key
    // go there too, where memcpy can copy their rows.
    if (whole && key >= 0 && linear >> 16 == (end - 1) >> 16) {
      if (uint8_t* destination = WritableRow(linear, uint32_t(end - linear))) {
        const uint8_t* pixels = whole + source;
        for (uint32_t row = 0; row < rows.count;
             ++row, destination += line, pixels += rows.rowBytes)
          StoreKeyed<Pixel>(destination, pixels, rows.columns, uint32_t(key));
        return;
      }
    }
  }
  HeldBank held;
  for (uint32_t row = 0; row < rows.count; ++row, linear += line, source += rows.rowBytes) {
    const uint8_t* pixels = whole ? whole + source : block.Read(source, bytes);
    // A row the block cannot give is left out, but linear and source still step, so later rows
    // land in their own places.
    if (!pixels) continue;
    uint8_t* destination = nullptr;
    if constexpr (!std::is_void_v<Pixel>) destination = HeldRow(held, linear, bytes);
    if (!destination)
      StorePixels(linear, pixels, rows.columns, key);
    else if (key < 0)
      std::memcpy(destination, pixels, bytes);
    else if constexpr (!std::is_void_v<Pixel>)
      StoreKeyed<Pixel>(destination, pixels, rows.columns, uint32_t(key));
  }
}

// --- Rows.

void Library::PutRow(int16_t y, int16_t x1, int16_t x2, uint16_t offset, uint16_t segment) {
  BlockBytes source(machine_.memory(), platform::FarPtr{segment, offset});
  PutRowFrom(y, x1, x2, source);
}

void Library::GetRow(int16_t y, int16_t x1, int16_t x2, uint16_t offset, uint16_t segment) {
  BlockBytes destination(machine_.memory(), platform::FarPtr{segment, offset});
  GetRowInto(y, x1, x2, destination);
}

void Library::PutRowFrom(int16_t y, int16_t x1, int16_t x2, BlockBytes& source) {
  if (referencePaths_) return ReferencePutRow(y, x1, x2, source);
  const RowClip clip = ClipRow(y, x1, x2, state());
  if (!clip.visible) return;
  const uint32_t size = state().bytesPerPixel;
  if (const uint8_t* pixels = source.Read(clip.skipped * size, clip.count * size))
    StorePixels(LinearAddress(int16_t(clip.left), y), pixels, clip.count, state().spriteKey);
}

void Library::GetRowInto(int16_t y, int16_t x1, int16_t x2, BlockBytes& destination) {
  if (referencePaths_) return ReferenceGetRow(y, x1, x2, destination);
  const RowClip clip = ClipRow(y, x1, x2, state());
  if (!clip.visible) return;
  const uint32_t size = state().bytesPerPixel, bytes = clip.count * size;
  if (uint8_t* pixels = destination.BeginWrite(clip.skipped * size, bytes))
    LoadBytes(LinearAddress(int16_t(clip.left), y), pixels, bytes);
  destination.EndWrite();
}

// --- Images in an EMS block, one 16 KB page at a time through physical page 0.

void Library::EmsToScreen(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                          int16_t y2, int16_t maxX, int16_t maxY) {
  EmsImageTransfer(x, y, handle, x1, y1, x2, y2, maxX, maxY, /*toSurface=*/true);
}

void Library::ScreenToEms(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                          int16_t y2, int16_t maxX, int16_t maxY) {
  EmsImageTransfer(x, y, handle, x1, y1, x2, y2, maxX, maxY, /*toSurface=*/false);
  // Physical page 0 no longer holds what it held for an EMS surface.
  state().emsBank = kNoEmsBank;
}

void Library::MapTransferPage(uint16_t handle, uint16_t page) {
  if (page == state().transferPage) return;
  memory_driver::MapPage(machine_, 0, page, handle);
  state().transferPage = page;
}

void Library::EmsImageTransfer(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1,
                               int16_t x2, int16_t y2, int16_t maxX, int16_t maxY, bool toSurface) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int32_t column = x, row = y, left = x1, top = y1, right = x2, bottom = y2;
  if (left < 0) {
    // left is negative here, so subtracting it moves the destination right by the columns cut off:
    // x = 10 with x1 = -4 starts at column 14 from image column 0.
    column -= left;
    left = 0;
  }
  if (top < 0) {
    row -= top;
    top = 0;
  }
  right = std::min<int32_t>(right, maxX);
  bottom = std::min<int32_t>(bottom, maxY);
  if (top > maxY || left > maxX || bottom < 0 || right < 0) return;
  // transferPage is a page number within one handle, so it means nothing once the handle changes.
  if (handle != state().transferHandle) {
    state().transferPage = kNoTransferPage;
    state().transferHandle = handle;
  }
  const uint32_t size = state().bytesPerPixel;
  const uint32_t count = uint32_t(right - left + 1);
  const uint32_t rowBytes = (uint32_t(uint16_t(maxX)) + 1) * size;
  const int32_t lastColumn = column + int32_t(count) - 1;
  // The image is maxX + 1 pixels wide, with no header and no padding between rows. With maxX = 319
  // and one-byte pixels, row 51, column 100 is byte 16420: page 1, offset 36.
  uint32_t linear = (uint32_t(top) * (uint32_t(uint16_t(maxX)) + 1) + uint32_t(left)) * size;
  auto transfer = [&](int32_t from, int32_t to, uint16_t offset) {
    BlockBytes frame(machine_.memory(), platform::FarPtr{state().emsFrame, offset});
    if (toSurface)
      PutRowFrom(int16_t(row), int16_t(from), int16_t(to), frame);
    else
      GetRowInto(int16_t(row), int16_t(from), int16_t(to), frame);
  };
  for (int32_t imageRow = top; imageRow <= bottom && row < state().height;
       ++imageRow, ++row, linear += rowBytes) {
    if (row < 0) continue;
    const uint16_t page = uint16_t(linear >> 14);
    const uint16_t offset = uint16_t(linear & (kEmsPageBytes - 1));
    MapTransferPage(handle, page);
    if (offset + count * size <= kEmsPageBytes) {
      transfer(column, lastColumn, offset);
      continue;
    }
    // The row runs over the end of the page. Offset 16320 with 320 one-byte pixels ends at 16640,
    // so 256 pixels lie in the next page and split falls 64 columns in. Pixels of 1, 2 or 4 bytes
    // do not straddle the edge, because their size divides the page and offsets are multiples of
    // it.
    const uint32_t inNextPage = ((offset + count * size) & (kEmsPageBytes - 1)) / size;
    const int32_t split = column + int32_t(count - inNextPage);
    transfer(column, split - 1, offset);
    // Both pieces come through physical page 0, so the first must be moved before this mapping
    // replaces it. The second then starts at offset 0 of the frame.
    MapTransferPage(handle, uint16_t(page + 1));
    transfer(split, lastColumn, 0);
  }
}

}  // namespace dravik13::video
