/*
 * Gives access to ranges of a block through a direct pointer where the bytes lie in one piece, and
 * through a scratch buffer otherwise. A write is a pair: BeginWrite hands out the place to fill,
 * EndWrite stores it if it was scratch.
 */
#include "video/block_bytes.h"

#include <cstring>

#include "platform/memory.h"

namespace dravik13::video {

uint16_t BlockBytes::ReadWord(uint32_t offset) {
  const uint8_t* bytes = Read(offset, 2);
  return bytes ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
}

void BlockBytes::WriteWord(uint32_t offset, uint16_t value) {
  if (uint8_t* bytes = BeginWrite(offset, 2)) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
  }
  EndWrite();
}

const uint8_t* BlockBytes::Read(uint32_t offset, uint32_t length) {
  if (!memory_) return Inside(offset, length) ? data_ + offset : nullptr;
  if (Straight(offset, length)) {
    if (const uint8_t* span = memory_->ReadableSpan(At(offset), length)) return span;
  }
  scratch_.resize(length);
  if (Straight(offset, length)) {
    memory_->Read(At(offset), scratch_.data(), length);
  } else {
    // Past the segment's end the 16-bit offset wraps, so two bytes at FFFFh come from FFFFh and
    // 0000h.
    for (uint32_t i = 0; i < length; ++i) scratch_[i] = memory_->Read8(At(offset + i));
  }
  return scratch_.data();
}

uint8_t* BlockBytes::BeginWrite(uint32_t offset, uint32_t length) {
  pending_ = false;
  if (!memory_) return Inside(offset, length) ? data_ + offset : nullptr;
  if (Straight(offset, length)) {
    if (uint8_t* span = memory_->WritableSpan(At(offset), length)) return span;
  }
  // The scratch does not hold the range's present bytes, and EndWrite stores all of it, so the
  // caller must fill the whole length.
  scratch_.resize(length);
  pendingOffset_ = offset;
  pending_ = true;
  return scratch_.data();
}

void BlockBytes::EndWrite() {
  if (!pending_) return;
  pending_ = false;
  // The length is the scratch's size, so a Read between BeginWrite and EndWrite could change what
  // is stored.
  const uint32_t length = uint32_t(scratch_.size());
  if (Straight(pendingOffset_, length)) {
    memory_->Write(At(pendingOffset_), scratch_.data(), length);
  } else {
    for (uint32_t i = 0; i < length; ++i) memory_->Write8(At(pendingOffset_ + i), scratch_[i]);
  }
}

}  // namespace dravik13::video
