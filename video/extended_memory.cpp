/*
 * Moves byte runs and image rows between extended memory, conventional memory and the banked
 * display window by way of the XMS driver. Each transfer becomes a move record that XmsMove hands
 * to the driver, with handle 0 marking the conventional side. An image is clipped once against the
 * surface, then goes row by row: straight through the window where that is possible, otherwise
 * through the caller's conventional buffer. The driver's entry point is kept in the shared state
 * and looked for when first needed.
 */
#include <algorithm>
#include <cstdio>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/library.h"
#include "video/library_addressing.h"
#include "video/memory_driver_requests.h"

namespace dravik13::video {

namespace {

constexpr uint32_t kWindowBytes = 0x10000;

// Segment high, offset low, not a linear sum: A000h and 1234h give A0001234h. Stored
// little-endian, the offset word comes first, as in any far pointer.
uint32_t ConventionalAddress(uint16_t segment, uint16_t offset) {
  return uint32_t(segment) << 16 | offset;
}

void PutDword(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

// Clipping of an image of (maxX + 1) by (maxY + 1) pixels placed with its
// top-left corner at (x, y), the same for both directions of transfer.
struct ImageClip {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t skippedBytes = 0;  // into each image row, for columns left of the surface
  uint32_t blockOffset = 0;   // of the first visible pixel in the block
  // A whole image row in the block, hidden columns included: the step from one row to the next.
  uint32_t rowBytes = 0;
  bool visible = false;
};

// Cuts at the left and top move the starting point in the block; cuts at the right and bottom only
// shorten the transfer. With x = -3, y = -2, maxX = 9 and 2-byte pixels, rowBytes is 20,
// skippedBytes 6 and blockOffset 6 + 2 * 20 = 46.
ImageClip ClipImage(int16_t x, int16_t y, int16_t maxX, int16_t maxY, const SurfaceState& state) {
  ImageClip clip;
  const uint32_t size = state.bytesPerPixel;
  const int32_t width = state.width, height = state.height;
  clip.rowBytes = (uint32_t(uint16_t(maxX)) + 1) * size;
  clip.left = x;
  clip.top = y;
  clip.right = int16_t(x + maxX);
  clip.bottom = int16_t(y + maxY);
  if (clip.right < 0 || clip.bottom < 0) return clip;
  if (clip.right >= width) clip.right = width - 1;
  if (clip.left < 0) {
    clip.skippedBytes = uint32_t(-clip.left) * size;
    clip.blockOffset = clip.skippedBytes;
    clip.left = 0;
  }
  if (clip.left >= width || clip.top >= height) return clip;
  if (clip.top < 0) {
    clip.blockOffset += uint32_t(-clip.top) * clip.rowBytes;
    clip.top = 0;
  }
  if (clip.bottom >= height) clip.bottom = height - 1;
  clip.visible = clip.right >= clip.left && clip.bottom >= clip.top;
  return clip;
}

}  // namespace

// Gives -1 when a driver is installed and 0 when none is, in which case the stored entry point
// stays as it was.
int16_t Library::DetectXms() {
  if (!memory_driver::XmsInstalled(machine_)) return 0;
  state().xmsEntry = memory_driver::GetXmsEntry(machine_);
  return -1;
}

// A null entry point means no driver found so far, so until one is found each call looks again.
bool Library::XmsReady() {
  if (state().xmsEntry == platform::FarPtr{}) DetectXms();
  return !(state().xmsEntry == platform::FarPtr{});
}

// Folds every failure into handle 0, which XmsPut, XmsGet and the image transfers turn away.
uint16_t Library::XmsAlloc(uint32_t size) {
  const platform::Result<uint16_t> handle = TryXmsAlloc(size);
  return handle ? *handle : 0;
}

// The driver counts in kilobytes, and the size is turned into enough of them by a shift and one
// more: 1000 bytes ask for 1 KB, 65536 bytes for 65 KB.
platform::Result<uint16_t> Library::TryXmsAlloc(uint32_t size) {
  if (!XmsReady()) return platform::Result<uint16_t>::Failure("No extended-memory driver");
  const memory_driver::XmsAnswer answer =
      memory_driver::XmsAllocateAny(machine_, state().xmsEntry, (size >> 10) + 1);
  // A refused allocation leaves DX meaning nothing (some drivers leave the
  // size asked for there), which must not pass for a handle.
  if (answer.ax == 1) return answer.dx;
  char text[48];
  std::snprintf(text, sizeof text, "Extended memory refused (error %02Xh)", unsigned(answer.bl));
  return platform::Result<uint16_t>::Failure(text);
}

uint16_t Library::XmsFree(uint16_t handle) {
  if (!XmsReady()) return 0;
  return memory_driver::XmsRelease(machine_, state().xmsEntry, handle).ax;
}

// Rounded down to whole 64 KB units: 1000 KB free gives 15 * 65536 = 983040 bytes, and anything
// under 64 KB gives 0.
uint32_t Library::XmsFreeMemory() {
  if (!XmsReady()) return 0;
  const uint16_t freeKb = memory_driver::XmsQueryFree(machine_, state().xmsEntry).dx;
  return uint32_t(freeKb / 64) * 65536;
}

// The record is packed by hand because the driver's layout has no padding: its second dword sits
// at offset 6, where a compiler would not normally place one. The entry point must be known by
// now; XmsPut and XmsGet see to that.
uint16_t Library::XmsMove() {
  uint8_t record[kXmsMoveRecordBytes];
  const XmsMoveRecord& move = state().xmsMove;
  PutDword(record + 0, move.length);
  PutWord(record + 4, move.sourceHandle);
  PutDword(record + 6, move.sourceOffset);
  PutWord(record + 10, move.destinationHandle);
  PutDword(record + 12, move.destinationOffset);
  // The driver reads the record through a far address, so it has to lie in the machine's memory
  // and not in a host variable.
  const platform::FarPtr at = records_ + 512;
  machine_.memory().Write(at, record, sizeof record);
  return memory_driver::XmsMove(machine_, state().xmsEntry, at).ax;
}

// Handle 0 names conventional memory to the driver, its offset a segment and
// an offset: a failed allocation's 0 would have a move write over the
// interrupt vectors. No move is made with it.
uint16_t Library::XmsPut(uint16_t handle, uint32_t source, uint32_t length, uint32_t offset) {
  if (handle == 0 || !XmsReady()) return 0;
  state().xmsMove = XmsMoveRecord{length, 0, source, handle, offset};
  return XmsMove();
}

uint16_t Library::XmsGet(uint16_t handle, uint32_t destination, uint32_t length, uint32_t offset) {
  if (handle == 0 || !XmsReady()) return 0;
  state().xmsMove = XmsMoveRecord{length, handle, offset, 0, destination};
  return XmsMove();
}

void Library::XmsToScreen(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                          uint16_t handle, int16_t maxX, int16_t maxY) {
  XmsImageTransfer(bufferSegment, bufferOffset, x, y, handle, maxX, maxY, /*toSurface=*/true);
}

void Library::ScreenToXms(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                          uint16_t handle, int16_t maxX, int16_t maxY) {
  XmsImageTransfer(bufferSegment, bufferOffset, x, y, handle, maxX, maxY, /*toSurface=*/false);
}

void Library::XmsImageTransfer(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                               uint16_t handle, int16_t maxX, int16_t maxY, bool toSurface) {
  if (handle == 0 || !XmsReady()) return;
  const ImageClip clip = ClipImage(x, y, maxX, maxY, state());
  if (!clip.visible) return;
  const uint32_t count = uint32_t(clip.right - clip.left + 1);
  // Hidden left columns keep their place in the buffer, so it needs room up to the last visible
  // pixel of a whole image row, not just for the visible part.
  const uint16_t buffer = uint16_t(bufferOffset + clip.skippedBytes);
  uint32_t linear = LinearAddress(int16_t(clip.left), int16_t(clip.top));
  uint32_t blockOffset = clip.blockOffset;
  for (int32_t row = clip.top; row <= clip.bottom; ++row) {
    if (toSurface)
      XmsRowToSurface(linear, handle, blockOffset, count, bufferSegment, buffer);
    else
      SurfaceRowToXms(linear, handle, blockOffset, count, bufferSegment, buffer);
    linear += state().bytesPerLine;
    blockOffset += clip.rowBytes;
  }
}

// The direct way needs two things: no sprite key, since the driver copies every byte and cannot
// leave pixels out, and a row that ends inside the window. 640 bytes at offset FF00h would reach
// 10180h, so they go through the buffer.
void Library::XmsRowToSurface(uint32_t linear, uint16_t handle, uint32_t blockOffset,
                              uint32_t count, uint16_t bufferSegment, uint16_t bufferOffset) {
  const uint32_t length = count * state().bytesPerPixel;
  // The bank comes first, as the driver writes to whichever one the window shows.
  SelectBank(uint16_t(linear >> 16));
  const uint16_t offset = uint16_t(linear);
  if (state().spriteKey < 0 && offset + length <= kWindowBytes) {
    // Straight from the block into the window.
    XmsGet(handle, ConventionalAddress(state().surfaceSegment, offset), length, blockOffset);
    return;
  }
  XmsGet(handle, ConventionalAddress(bufferSegment, bufferOffset), length, blockOffset);
  BlockBytes pixels(machine_.memory(), platform::FarPtr{bufferSegment, bufferOffset});
  if (const uint8_t* source = pixels.Read(0, length))
    StorePixels(linear, source, count, state().spriteKey);
}

void Library::SurfaceRowToXms(uint32_t linear, uint16_t handle, uint32_t blockOffset,
                              uint32_t count, uint16_t bufferSegment, uint16_t bufferOffset) {
  const uint32_t length = count * state().bytesPerPixel;
  SelectBank(uint16_t(linear >> 16));
  const uint16_t offset = uint16_t(linear);
  if (offset + length <= kWindowBytes) {
    // Straight from the window into the block.
    XmsPut(handle, ConventionalAddress(state().surfaceSegment, offset), length, blockOffset);
    return;
  }
  BlockBytes pixels(machine_.memory(), platform::FarPtr{bufferSegment, bufferOffset});
  if (uint8_t* destination = pixels.BeginWrite(0, length)) LoadBytes(linear, destination, length);
  // The write is ended before the driver is asked to read the same buffer.
  pixels.EndWrite();
  XmsPut(handle, ConventionalAddress(bufferSegment, bufferOffset), length, blockOffset);
}

}  // namespace dravik13::video
