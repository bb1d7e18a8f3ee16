#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "gfx/dos_requests.h"

namespace dravik13::video {
class Library;
}

namespace dravik13::gfx {

// The size tables of the images kept in expanded and extended memory, in the
// graphics services' extended-memory block after the user font:
//
//   4100 + 4h   EMS image h: height - 1, then width - 1 (two words)
//   5124 + 2s   image slot s: the EMS handle bound to it
//   5636 + 2h   XMS image h: width - 1
//   6148 + 2h   XMS image h: height - 1
//
// h and s are the low bytes of a handle and of a slot number, so every table
// has 256 entries and no handle can reach outside its table: handles 1 and
// 257 share one entry.
class ImageSizeTables {
 public:
  struct Size {
    int16_t widthMinus1 = 0;
    int16_t heightMinus1 = 0;
  };

  // xmsHandle 0 means no block is held: then nothing is stored and every
  // lookup finds no entry.
  ImageSizeTables(video::Library& library, DosRequests& dos, uint16_t xmsHandle);

  void SetEmsSize(uint16_t handle, Size size);
  std::optional<Size> EmsSize(uint16_t handle);
  void SetSlotHandle(int16_t slot, uint16_t handle);
  std::optional<uint16_t> SlotHandle(int16_t slot);
  void SetXmsSize(uint16_t handle, Size size);
  std::optional<Size> XmsSize(uint16_t handle);

 private:
  // One or two words at a byte offset of the block, through a conventional
  // buffer of the tables' own.
  void Put(uint32_t offset, uint16_t first, std::optional<uint16_t> second = std::nullopt);
  std::optional<uint16_t> GetWord(uint32_t offset);
  using WordPair = std::pair<uint16_t, uint16_t>;
  std::optional<WordPair> GetWordPair(uint32_t offset);

  video::Library& library_;
  DosRequests& dos_;
  uint16_t xmsHandle_;
  ConventionalBlock buffer_;
};

}  // namespace dravik13::gfx
